// pf/ui/src/printticket/ptdomhelper.cpp - CPtDomHelper: document, QNames, element search

#include "qvui/printticket/ptdomhelper.h"

#include "printticket/pt_ref.h"
#include "win/error.h"

#include <string>
#include <vector>

// Builds, finds and removes nodes of an XML document through MSXML, with names given as namespace
// plus local name. Init must succeed first: it keeps the document, its root element and a
// namespace manager, which the other methods share until ReleaseAll. MakeQName asks GetPrefix for
// the prefix in scope at the root, and both creation and search by tag name use its result. Names
// are measured by PtTextLength, which refuses null and text with no terminator within kPtMaxText
// characters. Returned strings and interfaces belong to the caller, and S_FALSE reports that
// something was not found.
bool PtTextLength(LPCWSTR text, size_t* length) {
  if (text == nullptr) return false;
  // The bound counts the terminator, so the longest accepted text has kPtMaxText - 1 characters;
  // length is not written on failure.
  for (size_t i = 0; i < kPtMaxText; ++i) {
    if (text[i] == 0) {
      *length = i;
      return true;
    }
  }
  return false;
}

// The length comes separately, so part of a longer string can be copied; SysAllocStringLen adds
// the terminator. The caller frees the result.
BSTR PtAllocBstr(LPCWSTR text, size_t length) {
  return SysAllocStringLen(text, static_cast<UINT>(length));
}

namespace {

HRESULT GiveBstr(std::u16string_view text, BSTR* out) {
  *out = PtAllocBstr(text.data(), text.size());
  // Empty text still gives a non-null BSTR of length 0, so null can stand for a failed allocation.
  return *out == nullptr ? E_OUTOFMEMORY : S_OK;
}

std::u16string_view ViewOf(BSTR b) { return {b, SysStringLen(b)}; }

}  // namespace

CPtDomHelper::~CPtDomHelper() { ReleaseAll(); }

void CPtDomHelper::ReleaseAll() {
  if (m_namespaces != nullptr) m_namespaces->Release();
  if (m_root != nullptr) m_root->Release();
  if (m_document != nullptr) m_document->Release();
  // Clearing the pointers lets Init, a failed Init and the destructor call this one after another
  // without a double release.
  m_namespaces = nullptr;
  m_root = nullptr;
  m_document = nullptr;
}

HRESULT CPtDomHelper::Init(IXMLDOMDocument2* document, IPrintCoreHelper* helper) {
  if (document == nullptr || helper == nullptr) return E_INVALIDARG;
  // Comes after the argument check, so null arguments leave the earlier state in place. The old
  // document is released before the new one gains a reference, so the caller must hold its own.
  ReleaseAll();
  m_document = document;
  m_document->AddRef();
  HRESULT hr = helper->CreateInstanceOfMSXMLObject(CLSID_MXNamespaceManager60, nullptr, 0,
                                                   IID_IMXNamespaceManager,
                                                   reinterpret_cast<void**>(&m_namespaces));
  // A success code with a null pointer counts as failure, so a successful Init means that the
  // document, root and manager are all set.
  if (SUCCEEDED(hr) && m_namespaces == nullptr) hr = E_FAIL;
  if (SUCCEEDED(hr)) {
    hr = m_document->get_documentElement(&m_root);
    if (SUCCEEDED(hr) && m_root == nullptr) hr = E_FAIL;
  }
  if (FAILED(hr)) {
    ReleaseAll();
    return hr;
  }
  return S_OK;
}

HRESULT CPtDomHelper::GetPrefix(LPCWSTR uri, BSTR* prefix) {
  *prefix = nullptr;
  if (m_namespaces == nullptr || m_root == nullptr) return E_FAIL;
  // The lookup uses the declarations in scope at the root element, so a prefix declared further
  // down is not found.
  HRESULT hr = m_namespaces->pushNodeContext(m_root, VARIANT_TRUE);
  if (FAILED(hr)) return hr;
  std::vector<WCHAR> buffer(kPtMaxText, 0);
  INT count = static_cast<INT>(kPtMaxText);
  const HRESULT found = m_namespaces->getPrefix(uri, 0, buffer.data(), &count);
  // Popped before the result is judged, so that the returns below leave the shared manager's
  // context stack balanced.
  m_namespaces->popContext();
  if (found == E_INVALIDARG) return E_INVALIDARG;  // a prefix longer than any text may be
  if (FAILED(found) || count <= 0) {
    hr = GiveBstr(u"", prefix);
    // S_FALSE with an empty string means no prefix; as a success code it lets MakeQName go on with
    // the bare name.
    return FAILED(hr) ? hr : S_FALSE;
  }
  size_t length = 0;
  if (!PtTextLength(buffer.data(), &length)) return E_INVALIDARG;
  return GiveBstr({buffer.data(), length}, prefix);
}

// With a URI bound to psk, PageMediaSize becomes psk:PageMediaSize; a null URI or one without a
// prefix leaves the bare name.
HRESULT CPtDomHelper::MakeQName(LPCWSTR uri, LPCWSTR name, BSTR* qname) {
  if (name == nullptr || qname == nullptr) return E_INVALIDARG;
  *qname = nullptr;
  size_t nameLength = 0, uriLength = 0;
  if (!PtTextLength(name, &nameLength)) return E_INVALIDARG;
  if (uri == nullptr) return GiveBstr({name, nameLength}, qname);
  if (!PtTextLength(uri, &uriLength)) return E_INVALIDARG;
  PtBstr prefix;
  const HRESULT hr = GetPrefix(uri, prefix.put());
  if (FAILED(hr)) return hr;
  if (SysStringLen(prefix.get()) == 0) return GiveBstr({name, nameLength}, qname);
  std::u16string text(ViewOf(prefix.get()));
  text += u':';
  text.append(name, nameLength);
  // Keeps the result, terminator included, within kPtMaxText, so that PtTextLength accepts it
  // later.
  if (text.size() >= kPtMaxText) return E_INVALIDARG;
  return GiveBstr(text, qname);
}

HRESULT CPtDomHelper::CountElements(IXMLDOMNodeList* list, LONG* count) {
  if (list == nullptr || count == nullptr) return E_INVALIDARG;
  return list->get_length(count);
}

HRESULT CPtDomHelper::CreateElement(IXMLDOMNode* parent, LPCWSTR uri, LPCWSTR name,
                                    IXMLDOMElement** element) {
  if (element != nullptr) *element = nullptr;
  if (parent == nullptr || m_document == nullptr) return E_INVALIDARG;
  PtBstr qname;
  HRESULT hr = MakeQName(uri, name, qname.put());
  if (FAILED(hr)) return hr;
  size_t uriLength = 0;
  // The namespace is passed beside the qualified name because createNode takes it from this
  // argument, not from the prefix.
  PtBstr uriText(uri != nullptr && PtTextLength(uri, &uriLength) ? PtAllocBstr(uri, uriLength)
                                                                 : nullptr);
  VARIANT type;
  VariantInit(&type);
  type.vt = VT_I4;
  type.lVal = NODE_ELEMENT;
  PtRef<IXMLDOMNode> node;
  hr = m_document->createNode(type, qname.get(), uriText.get(), node.put());
  if (FAILED(hr)) return hr;
  PtRef<IXMLDOMNode> appended;
  hr = parent->appendChild(node.get(), appended.put());
  if (FAILED(hr)) return hr;
  if (element == nullptr) return S_OK;
  return node->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(element));
}

HRESULT CPtDomHelper::CreateAttribute(IXMLDOMElement* element, LPCWSTR attrUri, LPCWSTR attrName,
                                      LPCWSTR valueUri, LPCWSTR valueName,
                                      IXMLDOMAttribute** attribute) {
  if (attribute != nullptr) *attribute = nullptr;
  if (element == nullptr || m_document == nullptr) return E_INVALIDARG;
  PtBstr attrQName, valueQName;
  HRESULT hr = MakeQName(attrUri, attrName, attrQName.put());
  if (SUCCEEDED(hr)) hr = MakeQName(valueUri, valueName, valueQName.put());
  if (FAILED(hr)) return hr;
  size_t uriLength = 0;
  PtBstr uriText(attrUri != nullptr && PtTextLength(attrUri, &uriLength)
                     ? PtAllocBstr(attrUri, uriLength)
                     : nullptr);
  VARIANT type;
  VariantInit(&type);
  type.vt = VT_I4;
  type.lVal = NODE_ATTRIBUTE;
  PtRef<IXMLDOMNode> node;
  hr = m_document->createNode(type, attrQName.get(), uriText.get(), node.put());
  if (FAILED(hr)) return hr;
  PtRef<IXMLDOMAttribute> made;
  hr = PtQuery(node.get(), IID_IXMLDOMAttribute, &made);
  if (FAILED(hr)) return hr;
  // The value is set before the attribute joins the element, so a failure up to here leaves the
  // element unchanged.
  hr = made->put_text(valueQName.get());
  if (FAILED(hr)) return hr;
  PtRef<IXMLDOMAttribute> old;
  // Replaces an attribute of the same name; the replaced one comes back in old and is released at
  // scope end. Both SetName methods of the node wrappers rely on this to rename.
  hr = element->setAttributeNode(made.get(), old.put());
  if (FAILED(hr)) return hr;
  if (attribute != nullptr) *attribute = made.detach();
  return S_OK;
}

HRESULT CPtDomHelper::GetRoot(IXMLDOMElement** root) {
  if (root == nullptr) return E_INVALIDARG;
  *root = m_root;
  if (m_root == nullptr) return E_FAIL;
  m_root->AddRef();
  return S_OK;
}

HRESULT CPtDomHelper::GetNthElement(IXMLDOMNodeList* list, LONG index, IXMLDOMElement** element) {
  if (list == nullptr || element == nullptr) return E_INVALIDARG;
  *element = nullptr;
  PtRef<IXMLDOMNode> node;
  HRESULT hr = list->get_item(index, node.put());
  // An index past the end gives S_FALSE and a null element, so callers must compare with S_OK
  // rather than use SUCCEEDED.
  if (hr != S_OK || !node) return FAILED(hr) ? hr : S_FALSE;
  return node->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(element));
}

HRESULT CPtDomHelper::GetAttributeByName(IXMLDOMElement* element, LPCWSTR name,
                                         IXMLDOMAttribute** attribute) {
  if (element == nullptr || attribute == nullptr) return E_INVALIDARG;
  *attribute = nullptr;
  size_t length = 0;
  if (!PtTextLength(name, &length)) return E_INVALIDARG;
  PtBstr text(PtAllocBstr(name, length));
  if (text.get() == nullptr) return E_OUTOFMEMORY;
  return element->getAttributeNode(text.get(), attribute);
}

HRESULT CPtDomHelper::GetElementsByTagName(IXMLDOMNode* parent, LPCWSTR uri, LPCWSTR name,
                                           IXMLDOMNodeList** list) {
  if (list == nullptr) return E_INVALIDARG;
  *list = nullptr;
  // A null parent means a search from the root element.
  if (parent == nullptr) parent = m_root;
  if (parent == nullptr) return E_FAIL;
  PtBstr qname;
  HRESULT hr = MakeQName(uri, name, qname.put());
  if (FAILED(hr)) return hr;
  PtRef<IXMLDOMElement> element;
  // Elements and documents each have their own getElementsByTagName, hence two attempts; another
  // node type ends with the error of the second query. The search covers all descendants, not just
  // children.
  if (SUCCEEDED(PtQuery(parent, IID_IXMLDOMElement, &element)))
    return element->getElementsByTagName(qname.get(), list);
  PtRef<IXMLDOMDocument> document;
  hr = PtQuery(parent, IID_IXMLDOMDocument, &document);
  if (FAILED(hr)) return hr;
  return document->getElementsByTagName(qname.get(), list);
}

HRESULT CPtDomHelper::FindElementByAttribute(IXMLDOMNodeList* list, LPCWSTR name, LPCWSTR text,
                                             IXMLDOMElement** element) {
  if (list == nullptr || element == nullptr) return E_INVALIDARG;
  *element = nullptr;
  size_t nameLength = 0, textLength = 0;
  if (!PtTextLength(name, &nameLength) || !PtTextLength(text, &textLength)) return E_INVALIDARG;
  PtBstr attributeName(PtAllocBstr(name, nameLength));
  if (attributeName.get() == nullptr) return E_OUTOFMEMORY;
  const std::u16string_view wanted(text, textLength);
  for (;;) {
    PtRef<IXMLDOMNode> node;
    // nextNode moves the list's own position and nothing resets it here, so a second call with the
    // same list goes on after the last match.
    HRESULT hr = list->nextNode(node.put());
    if (FAILED(hr)) return hr;
    if (!node) return S_FALSE;
    PtRef<IXMLDOMElement> candidate;
    if (FAILED(PtQuery(node.get(), IID_IXMLDOMElement, &candidate))) continue;
    PtRef<IXMLDOMAttribute> attribute;
    if (candidate->getAttributeNode(attributeName.get(), attribute.put()) != S_OK || !attribute)
      continue;
    PtBstr value;
    if (FAILED(attribute->get_text(value.put()))) continue;
    // Compares the text exactly, case and prefix included: psk:A4 does not match ns0:A4 even if
    // both prefixes name one namespace.
    if (ViewOf(value.get()) == wanted) {
      *element = candidate.detach();
      return S_OK;
    }
  }
}

HRESULT CPtDomHelper::RemoveChild(IXMLDOMNode* parent, IXMLDOMNode* child) {
  if (parent == nullptr || child == nullptr) return E_INVALIDARG;
  PtRef<IXMLDOMNode> removed;
  // removeChild fails unless child is a direct child of parent; the removed node it hands back is
  // released at scope end.
  return parent->removeChild(child, removed.put());
}

HRESULT CPtDomHelper::GetNamespaceOfQName(LPCWSTR qname, BSTR* uri) {
  if (qname == nullptr || uri == nullptr) return E_INVALIDARG;
  *uri = nullptr;
  if (m_namespaces == nullptr || m_root == nullptr) return E_FAIL;
  PtBstr prefix;
  HRESULT hr = PrefixOf(qname, prefix.put());
  if (FAILED(hr)) return hr;
  hr = m_namespaces->pushNodeContext(m_root, VARIANT_TRUE);
  if (FAILED(hr)) return hr;
  std::vector<WCHAR> buffer(kPtMaxText, 0);
  INT count = static_cast<INT>(kPtMaxText);
  const HRESULT found = m_namespaces->getURI(prefix.get(), nullptr, buffer.data(), &count);
  m_namespaces->popContext();
  // A prefix that cannot be resolved gives an empty URI and S_FALSE, not an error; GetNameParts
  // lets that pass.
  if (found != S_OK) {
    hr = GiveBstr(u"", uri);
    return FAILED(hr) ? hr : S_FALSE;
  }
  size_t length = 0;
  if (!PtTextLength(buffer.data(), &length)) return E_INVALIDARG;
  return GiveBstr({buffer.data(), length}, uri);
}

HRESULT CPtDomHelper::LocalNameOf(LPCWSTR qname, BSTR* name) {
  if (name == nullptr) return E_INVALIDARG;
  *name = nullptr;
  size_t length = 0;
  if (!PtTextLength(qname, &length)) return E_INVALIDARG;
  const std::u16string_view text(qname, length);
  const size_t colon = text.find(u':');
  // Cuts at the first colon: psk:A4 gives A4, and a name without a colon comes back whole.
  return GiveBstr(colon == std::u16string_view::npos ? text : text.substr(colon + 1), name);
}

HRESULT CPtDomHelper::PrefixOf(LPCWSTR qname, BSTR* prefix) {
  if (prefix == nullptr) return E_INVALIDARG;
  *prefix = nullptr;
  size_t length = 0;
  if (!PtTextLength(qname, &length)) return E_INVALIDARG;
  const std::u16string_view text(qname, length);
  // psk:A4 gives psk; without a colon the prefix is an empty string, not null.
  const size_t colon = text.find(u':');
  return GiveBstr(
      colon == std::u16string_view::npos ? std::u16string_view() : text.substr(0, colon), prefix);
}
