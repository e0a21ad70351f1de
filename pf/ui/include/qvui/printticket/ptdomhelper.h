// pf/ui/include/qvui/printticket/ptdomhelper.h - the PrintSchema DOM toolkit
// CPtDomHelper holds one PrintTicket or PrintCapabilities document with its document
// element and a namespace manager, and builds QNames from the prefixes the document
// element declares. CPtSchemaHelper adds the PrintSchema framework's elements
// (psf:Feature, psf:Option, psf:Property, psf:ScoredProperty, psf:Value). Every BSTR made
// here is exactly as long as its text; every text is shorter than kPtMaxText characters.
#pragma once

#include "win/msxml.h"
#include "win/printcore.h"
#include "win/types.h"

/// The plug-in's own PrintTicket namespace.
inline constexpr WCHAR kPtPrivateNamespace[] = u"urn:qvpf:printticket:keywords";
inline constexpr WCHAR kPtKeywordsNamespace[] =
    u"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords";
inline constexpr WCHAR kPtFrameworkNamespace[] =
    u"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework";
inline constexpr WCHAR kPtXsdNamespace[] = u"http://www.w3.org/2001/XMLSchema";
inline constexpr WCHAR kPtXsiNamespace[] = u"http://www.w3.org/2001/XMLSchema-instance";
/// Texts must end within this many characters.
inline constexpr size_t kPtMaxText = 10000;

/// The length of \p text when it ends within kPtMaxText characters.
/// \returns false for null or an unterminated text.
bool PtTextLength(LPCWSTR text, size_t* length);
/// A BSTR of exactly \p length characters of \p text; nullptr when out of memory.
BSTR PtAllocBstr(LPCWSTR text, size_t length);

class CPtDomHelper {
 public:
  CPtDomHelper() = default;
  CPtDomHelper(const CPtDomHelper&) = delete;
  CPtDomHelper& operator=(const CPtDomHelper&) = delete;
  /// Releases the document, its element and the namespace manager.
  virtual ~CPtDomHelper();

  /// Keeps \p document, makes the namespace manager through \p helper's
  /// CreateInstanceOfMSXMLObject and takes the document element. E_INVALIDARG for a null
  /// argument; any failure (E_FAIL for a document without element) releases all three.
  virtual HRESULT Init(IXMLDOMDocument2* document, IPrintCoreHelper* helper);
  /// \p name, or "prefix:name" with the first prefix the document element's context gives
  /// for \p uri (none, or an empty one: \p name alone). E_INVALIDARG for a null name or
  /// out pointer, or a text of kPtMaxText characters or more.
  virtual HRESULT MakeQName(LPCWSTR uri, LPCWSTR name, BSTR* qname);
  virtual HRESULT CountElements(IXMLDOMNodeList* list, LONG* count);
  /// A new element \p uri : \p name appended to \p parent; \p element (may be null) gets it.
  virtual HRESULT CreateElement(IXMLDOMNode* parent, LPCWSTR uri, LPCWSTR name,
                                IXMLDOMElement** element);
  /// Sets the attribute \p attrUri : \p attrName of \p element to the QName of
  /// \p valueUri : \p valueName.
  virtual HRESULT CreateAttribute(IXMLDOMElement* element, LPCWSTR attrUri, LPCWSTR attrName,
                                  LPCWSTR valueUri, LPCWSTR valueName,
                                  IXMLDOMAttribute** attribute);
  /// The document element (a new reference).
  virtual HRESULT GetRoot(IXMLDOMElement** root);
  /// S_FALSE and null past the list's end.
  virtual HRESULT GetNthElement(IXMLDOMNodeList* list, LONG index, IXMLDOMElement** element);
  /// The attribute of that QName; S_FALSE and null when missing.
  virtual HRESULT GetAttributeByName(IXMLDOMElement* element, LPCWSTR name,
                                     IXMLDOMAttribute** attribute);
  /// The elements \p uri : \p name at any depth below \p parent (null: the document
  /// element).
  virtual HRESULT GetElementsByTagName(IXMLDOMNode* parent, LPCWSTR uri, LPCWSTR name,
                                       IXMLDOMNodeList** list);
  /// The first node of the rest of \p list whose attribute \p name has exactly the text
  /// \p text (case-sensitive); S_FALSE and null when the list ends.
  virtual HRESULT FindElementByAttribute(IXMLDOMNodeList* list, LPCWSTR name, LPCWSTR text,
                                         IXMLDOMElement** element);
  /// Takes \p child out of \p parent; E_INVALIDARG when it is not its child.
  virtual HRESULT RemoveChild(IXMLDOMNode* parent, IXMLDOMNode* child);
  /// The URI the prefix of \p qname stands for at the document element (the default
  /// namespace without a prefix); S_FALSE and an empty text when unbound.
  virtual HRESULT GetNamespaceOfQName(LPCWSTR qname, BSTR* uri);
  /// The part after the colon (the whole name without one).
  virtual HRESULT LocalNameOf(LPCWSTR qname, BSTR* name);
  /// The part before the colon (empty without one).
  virtual HRESULT PrefixOf(LPCWSTR qname, BSTR* prefix);

  IXMLDOMDocument2* Document() const { return m_document; }

 protected:
  /// The first prefix bound to \p uri in the document element's context; S_FALSE and an
  /// empty text when none is.
  HRESULT GetPrefix(LPCWSTR uri, BSTR* prefix);

 private:
  void ReleaseAll();

  IXMLDOMDocument2* m_document = nullptr;
  IXMLDOMElement* m_root = nullptr;
  IMXNamespaceManager* m_namespaces = nullptr;
};

class CPtSchemaHelper : public CPtDomHelper {
 public:
  /// psf:Feature below \p parent (null: the document element) named \p uri : \p name.
  virtual HRESULT CreateFeature(IXMLDOMNode* parent, LPCWSTR uri, LPCWSTR name,
                                IXMLDOMElement** feature);
  /// psf:Option with "name" and "constrained" for those given (non-null names).
  virtual HRESULT CreateOption(IXMLDOMNode* parent, LPCWSTR uri, LPCWSTR name,
                               LPCWSTR constrainedUri, LPCWSTR constrained,
                               IXMLDOMElement** option);
  virtual HRESULT CreateProperty(IXMLDOMNode* parent, LPCWSTR uri, LPCWSTR name,
                                 IXMLDOMElement** property);
  virtual HRESULT CreateScoredProperty(IXMLDOMNode* parent, LPCWSTR uri, LPCWSTR name,
                                       IXMLDOMElement** property);
  /// psf:Value of type xsd:integer holding \p value in decimal.
  virtual HRESULT CreateIntegerValue(IXMLDOMNode* parent, LONG value, IXMLDOMElement** element);
  /// psf:Value holding \p text; with a type name, xsi:type is its QName.
  virtual HRESULT CreateValue(IXMLDOMNode* parent, LPCWSTR typeUri, LPCWSTR typeName, LPCWSTR text,
                              IXMLDOMElement** element);
  /// The first psf:Feature at any depth below \p parent whose "name" is the QName of
  /// \p uri : \p name; S_FALSE and null when none is.
  virtual HRESULT FindFeature(IXMLDOMNode* parent, LPCWSTR uri, LPCWSTR name,
                              IXMLDOMElement** feature);
  virtual HRESULT FindOption(IXMLDOMNode* parent, LPCWSTR uri, LPCWSTR name,
                             IXMLDOMElement** option);
  /// The first psf:Option below \p parent; S_FALSE and null when none is.
  virtual HRESULT GetFirstOption(IXMLDOMNode* parent, IXMLDOMElement** option);
  virtual HRESULT FindProperty(IXMLDOMNode* parent, LPCWSTR uri, LPCWSTR name,
                               IXMLDOMElement** property);
  virtual HRESULT FindScoredProperty(IXMLDOMNode* parent, LPCWSTR uri, LPCWSTR name,
                                     IXMLDOMElement** property);
  virtual HRESULT GetFirstValue(IXMLDOMNode* parent, IXMLDOMElement** value);

 private:
  HRESULT CreateNamed(IXMLDOMNode* parent, LPCWSTR element, LPCWSTR uri, LPCWSTR name,
                      IXMLDOMElement** out);
  HRESULT FindNamed(IXMLDOMNode* parent, LPCWSTR element, LPCWSTR uri, LPCWSTR name,
                    IXMLDOMElement** out);
  HRESULT GetFirst(IXMLDOMNode* parent, LPCWSTR element, IXMLDOMElement** out);
};
