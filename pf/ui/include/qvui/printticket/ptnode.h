// pf/ui/include/qvui/printticket/ptnode.h - PrintSchema node wrappers
// Each wrapper holds one DOM node (a reference of its own) and the schema helper of its
// document (not owned; CPtDocumentNode owns it). Every operation that finds or makes a
// node gives a new wrapper that the caller owns. Text reads take a buffer and an in/out
// count of characters: a count below the text's length + 1 is set to that and the read
// answers false; otherwise the text and its terminator are copied.
#pragma once

#include "qvui/printticket/ptdomhelper.h"

#include <memory>

class CPtFeatureNode;
class CPtOptionNode;
class CPtPropertyNode;
class CPtValueNode;

class CPtNode {
 public:
  /// Takes a reference on \p node.
  CPtNode(CPtSchemaHelper* helper, IXMLDOMNode* node);
  CPtNode(const CPtNode&) = delete;
  CPtNode& operator=(const CPtNode&) = delete;
  virtual ~CPtNode();

  /// The node's "name" attribute as written (a QName). false (count 0) without one.
  virtual bool GetQNameText(WCHAR* buffer, DWORD* count);
  virtual IXMLDOMNode* GetNode() const { return m_node; }
  virtual CPtSchemaHelper* GetHelper() const { return m_helper; }

 protected:
  /// psf:Feature \p uri : \p name below this node.
  HRESULT CreateFeature(LPCWSTR uri, LPCWSTR name, std::unique_ptr<CPtFeatureNode>* feature);
  /// The first psf:Feature at any depth below this node of that name; S_FALSE when none.
  HRESULT FindFeature(LPCWSTR uri, LPCWSTR name, std::unique_ptr<CPtFeatureNode>* feature);
  /// Finds the feature and takes it out of this node. \returns true when it was removed
  /// (false when none was found or it is not this node's child).
  bool RemoveFeature(LPCWSTR uri, LPCWSTR name);
  HRESULT AppendChild(CPtNode* child);

  /// Reads \p text into the caller's buffer by the count rule.
  static bool ReadText(BSTR text, WCHAR* buffer, DWORD* count);
  bool RemoveFound(HRESULT findResult, IXMLDOMElement* found);

  CPtSchemaHelper* m_helper;
  IXMLDOMNode* m_node;
};

/// The document element of a ticket or capabilities document.
class CPtDocumentNode : public CPtNode {
 public:
  /// A wrapper over \p document's element with a schema helper made through \p helper.
  /// \returns its Init failure (E_INVALIDARG for nulls, the namespace manager's failure,
  /// E_FAIL for a document without element).
  static HRESULT Create(IXMLDOMDocument2* document, IPrintCoreHelper* helper,
                        std::unique_ptr<CPtDocumentNode>* out);
  ~CPtDocumentNode() override;

  using CPtNode::AppendChild;
  using CPtNode::CreateFeature;
  using CPtNode::FindFeature;
  using CPtNode::RemoveFeature;

 private:
  CPtDocumentNode(std::unique_ptr<CPtSchemaHelper> helper, IXMLDOMNode* root);
  std::unique_ptr<CPtSchemaHelper> m_ownHelper;
};

class CPtFeatureNode : public CPtNode {
 public:
  using CPtNode::CPtNode;

  /// Sets the "name" attribute to the QName of \p uri : \p name.
  virtual HRESULT SetName(LPCWSTR uri, LPCWSTR name);
  using CPtNode::AppendChild;
  using CPtNode::CreateFeature;
  using CPtNode::FindFeature;
  using CPtNode::RemoveFeature;
  virtual HRESULT CreateProperty(LPCWSTR uri, LPCWSTR name,
                                 std::unique_ptr<CPtPropertyNode>* property);
  virtual HRESULT CreateOption(LPCWSTR uri, LPCWSTR name, LPCWSTR constrainedUri,
                               LPCWSTR constrained, std::unique_ptr<CPtOptionNode>* option);
  virtual HRESULT FindOption(LPCWSTR uri, LPCWSTR name, std::unique_ptr<CPtOptionNode>* option);
  virtual HRESULT GetFirstOption(std::unique_ptr<CPtOptionNode>* option);
  virtual bool RemoveOption(LPCWSTR uri, LPCWSTR name);
  virtual bool RemoveFirstOption();
};

class CPtOptionNode : public CPtNode {
 public:
  using CPtNode::CPtNode;

  virtual HRESULT CreateScoredProperty(LPCWSTR uri, LPCWSTR name,
                                       std::unique_ptr<CPtPropertyNode>* property);
  virtual HRESULT FindScoredProperty(LPCWSTR uri, LPCWSTR name,
                                     std::unique_ptr<CPtPropertyNode>* property);
  virtual bool RemoveScoredProperty(LPCWSTR uri, LPCWSTR name);
  /// The "name" attribute's text, or without one the text of the first psf:Value of the
  /// psf:ScoredProperty "OptionName" (keywords namespace). false when neither is there.
  virtual bool GetName(WCHAR* buffer, DWORD* count);
  /// The name's namespace URI and local name (both BSTRs the caller frees).
  virtual HRESULT GetNameParts(BSTR* uri, BSTR* name);
  /// Sets the "name" attribute; an option without one gets it and loses its
  /// psf:ScoredProperty "OptionName".
  virtual HRESULT SetName(LPCWSTR uri, LPCWSTR name);
};

/// psf:Property or psf:ScoredProperty.
class CPtPropertyNode : public CPtNode {
 public:
  using CPtNode::CPtNode;

  virtual HRESULT CreateStringValue(LPCWSTR text, std::unique_ptr<CPtValueNode>* value);
  virtual HRESULT CreateQNameValue(LPCWSTR uri, LPCWSTR name, std::unique_ptr<CPtValueNode>* value);
  virtual HRESULT CreateIntegerValue(LONG number, std::unique_ptr<CPtValueNode>* value);
  virtual HRESULT GetFirstValue(std::unique_ptr<CPtValueNode>* value);
  virtual bool RemoveFirstValue();
};

class CPtValueNode : public CPtNode {
 public:
  using CPtNode::CPtNode;

  virtual bool GetText(WCHAR* buffer, DWORD* count);
};
