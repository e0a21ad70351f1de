// platform/include/win/msxml.h - the XML DOM and the namespace manager of MSXML 6
// The interfaces a print plug-in gets its PrintTicket and PrintCapabilities documents
// through, and the namespace manager it makes with the core helper's
// CreateInstanceOfMSXMLObject. Only the methods the drivers call are declared, in the
// interfaces' own order. Names are QNames as written ("psf:Feature"); texts are BSTRs
// the caller frees. A getter of a missing thing answers S_FALSE and a null result.
#pragma once

#include "win/com.h"
#include "win/variant.h"

enum DOMNodeType {
  NODE_INVALID = 0,
  NODE_ELEMENT = 1,
  NODE_ATTRIBUTE = 2,
  NODE_TEXT = 3,
  NODE_DOCUMENT = 9,
};

struct IXMLDOMNodeList;
struct IXMLDOMAttribute;
struct IXMLDOMElement;

struct IXMLDOMNode : IUnknown {
  /// The QName of an element or attribute, "#text", "#document".
  virtual HRESULT get_nodeName(BSTR* name) = 0;
  virtual HRESULT get_nodeType(DOMNodeType* type) = 0;
  /// S_FALSE and null for a document or a node outside the tree.
  virtual HRESULT get_parentNode(IXMLDOMNode** parent) = 0;
  /// Appends \p newChild (an element or text node of the same document, not yet in the
  /// tree or moved from its place) as the last child. E_INVALIDARG for a node of another
  /// document, an attribute, or this node's own ancestor.
  virtual HRESULT appendChild(IXMLDOMNode* newChild, IXMLDOMNode** outNewChild) = 0;
  /// Takes \p childNode out of the tree; E_INVALIDARG when it is not a child of this node.
  virtual HRESULT removeChild(IXMLDOMNode* childNode, IXMLDOMNode** oldChild) = 0;
  /// The text of the node and everything below it.
  virtual HRESULT get_text(BSTR* text) = 0;
  /// Replaces the node's children (or an attribute's value) by one text.
  virtual HRESULT put_text(BSTR text) = 0;
  /// The node written as XML text.
  virtual HRESULT get_xml(BSTR* xml) = 0;
  /// The namespace URI of the node's name; S_FALSE and an empty text when it has none.
  virtual HRESULT get_namespaceURI(BSTR* uri) = 0;
  /// The name without its prefix.
  virtual HRESULT get_baseName(BSTR* name) = 0;

 protected:
  ~IXMLDOMNode() = default;
};

/// A snapshot of the nodes found, in document order.
struct IXMLDOMNodeList : IUnknown {
  /// S_FALSE and null outside 0 .. length - 1.
  virtual HRESULT get_item(LONG index, IXMLDOMNode** listItem) = 0;
  virtual HRESULT get_length(LONG* listLength) = 0;
  /// The next node of the walk; S_FALSE and null at the end.
  virtual HRESULT nextNode(IXMLDOMNode** nextItem) = 0;
  /// Starts the walk again.
  virtual HRESULT reset() = 0;

 protected:
  ~IXMLDOMNodeList() = default;
};

struct IXMLDOMAttribute : IXMLDOMNode {
  virtual HRESULT get_name(BSTR* name) = 0;
  /// The value as VT_BSTR.
  virtual HRESULT get_value(VARIANT* value) = 0;
  virtual HRESULT put_value(VARIANT value) = 0;

 protected:
  ~IXMLDOMAttribute() = default;
};

struct IXMLDOMElement : IXMLDOMNode {
  virtual HRESULT get_tagName(BSTR* tagName) = 0;
  /// The attribute of that QName as VT_BSTR; S_FALSE and VT_NULL when missing.
  virtual HRESULT getAttribute(BSTR name, VARIANT* value) = 0;
  virtual HRESULT setAttribute(BSTR name, VARIANT value) = 0;
  /// S_FALSE and null when missing.
  virtual HRESULT getAttributeNode(BSTR name, IXMLDOMAttribute** attributeNode) = 0;
  /// Adds \p domAttribute (made by createNode, not on an element); an attribute of the
  /// same name leaves and comes back in \p attributeNode (null when none).
  virtual HRESULT setAttributeNode(IXMLDOMAttribute* domAttribute,
                                   IXMLDOMAttribute** attributeNode) = 0;
  /// The elements of that QName below this one, at any depth ("*": all).
  virtual HRESULT getElementsByTagName(BSTR tagName, IXMLDOMNodeList** resultList) = 0;

 protected:
  ~IXMLDOMElement() = default;
};

struct IXMLDOMDocument : IXMLDOMNode {
  /// S_FALSE and null for an empty document.
  virtual HRESULT get_documentElement(IXMLDOMElement** documentElement) = 0;
  /// A new node outside the tree: \p type NODE_ELEMENT, NODE_ATTRIBUTE or NODE_TEXT (VT_I4),
  /// \p name a QName whose prefix (if any) stands for \p namespaceURI. E_INVALIDARG for
  /// another type or a name that is no QName.
  virtual HRESULT createNode(VARIANT type, BSTR name, BSTR namespaceURI, IXMLDOMNode** node) = 0;
  /// The elements of that QName in the whole document ("*": all).
  virtual HRESULT getElementsByTagName(BSTR tagName, IXMLDOMNodeList** resultList) = 0;
  /// Replaces the document by the one parsed from \p bstrXML. A text that is not
  /// well-formed, carries a document type declaration (DTDs are prohibited), or is longer
  /// than the parser's limit leaves the document empty: S_FALSE and VARIANT_FALSE.
  /// Nothing is ever fetched from the network.
  virtual HRESULT loadXML(BSTR bstrXML, VARIANT_BOOL* isSuccessful) = 0;

 protected:
  ~IXMLDOMDocument() = default;
};

struct IXMLDOMDocument2 : IXMLDOMDocument {
 protected:
  ~IXMLDOMDocument2() = default;
};

/// The namespace declarations in scope, as a stack of contexts.
struct IMXNamespaceManager : IUnknown {
  virtual HRESULT pushContext() = 0;
  /// Pushes a context with the declarations of \p contextNode (with \p fDeep also those of
  /// its ancestors that it does not override).
  virtual HRESULT pushNodeContext(IXMLDOMNode* contextNode, VARIANT_BOOL fDeep) = 0;
  /// E_FAIL when only the base context is left.
  virtual HRESULT popContext() = 0;
  /// The \p nIndex-th prefix bound to \p pwszNamespaceURI in the top context (the node's
  /// own declarations first, in the order written; the default namespace gives an empty
  /// prefix). \p pcchPrefix holds the buffer's size and gets the prefix's length; a null
  /// \p pwchPrefix asks for the length only. E_FAIL when there is no such prefix,
  /// E_INVALIDARG when the buffer is too small for the prefix and its terminator.
  virtual HRESULT getPrefix(const WCHAR* pwszNamespaceURI, LONG nIndex, WCHAR* pwchPrefix,
                            INT* pcchPrefix) = 0;
  /// The URI bound to \p pwchPrefix (empty: the default namespace) in the top context, or,
  /// with \p pContextNode, at that node; S_FALSE and an empty text when it is unbound.
  /// Buffer as getPrefix.
  virtual HRESULT getURI(const WCHAR* pwchPrefix, IXMLDOMNode* pContextNode, WCHAR* pwchUri,
                         INT* pcchUri) = 0;

 protected:
  ~IMXNamespaceManager() = default;
};

inline constexpr IID IID_IXMLDOMNode = {
    0x2933BF80, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
inline constexpr IID IID_IXMLDOMDocument = {
    0x2933BF81, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
inline constexpr IID IID_IXMLDOMNodeList = {
    0x2933BF82, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
inline constexpr IID IID_IXMLDOMAttribute = {
    0x2933BF85, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
inline constexpr IID IID_IXMLDOMElement = {
    0x2933BF86, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
inline constexpr IID IID_IXMLDOMDocument2 = {
    0x2933BF95, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
inline constexpr IID IID_IMXNamespaceManager = {
    0xC90352F6, 0x643C, 0x4FBC, {0xBB, 0x23, 0xE9, 0x96, 0xEB, 0x2D, 0x51, 0xFD}};
/// The namespace manager's class (MXNamespaceManager60).
inline constexpr CLSID CLSID_MXNamespaceManager60 = {
    0x88D96A11, 0xF192, 0x11D4, {0xA6, 0x5F, 0x00, 0x40, 0x96, 0x32, 0x51, 0xE5}};
