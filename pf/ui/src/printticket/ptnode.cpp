// pf/ui/src/printticket/ptnode.cpp - the PrintSchema node wrappers

#include "qvui/printticket/ptnode.h"

#include "printticket/pt_ref.h"
#include "win/error.h"

#include <new>

namespace {

/// A new wrapper of class \p T over \p element (taking its reference).
template <class T>
HRESULT Give(CPtSchemaHelper* helper, HRESULT hr, PtRef<IXMLDOMElement>& element,
             std::unique_ptr<T>* out) {
  if (out == nullptr) return S_OK;
  out->reset();
  // Without both S_OK and an element, out stays empty: an error passes through and the rest
  // becomes S_FALSE. Callers therefore compare with S_OK before they use the wrapper.
  if (hr != S_OK || !element) return FAILED(hr) ? hr : S_FALSE;
  // CPtNode's constructor adds a reference of its own, and element still releases the one it holds
  // when the caller's scope ends, so the counts stay balanced.
  auto* made = new (std::nothrow) T(helper, element.get());
  if (made == nullptr) return E_OUTOFMEMORY;
  out->reset(made);
  return S_OK;
}

}  // namespace

// Adds a reference to the node but merely borrows the helper. Wrappers handed out by a document
// node point to the helper it owns, so they must not be used once that document node is destroyed.
CPtNode::CPtNode(CPtSchemaHelper* helper, IXMLDOMNode* node) : m_helper(helper), m_node(node) {
  if (m_node != nullptr) m_node->AddRef();
}

CPtNode::~CPtNode() {
  if (m_node != nullptr) m_node->Release();
}

// Answers in two steps: with no buffer or too small a one it returns false and puts the needed
// size, terminator included, into count. The text psk:A4 needs 7. On success count keeps the value
// the caller passed.
bool CPtNode::ReadText(BSTR text, WCHAR* buffer, DWORD* count) {
  if (count == nullptr) return false;
  const DWORD needed = SysStringLen(text) + 1;
  if (buffer == nullptr || *count < needed) {
    *count = needed;
    return false;
  }
  for (DWORD i = 0; i + 1 < needed; ++i) buffer[i] = text[i];
  buffer[needed - 1] = 0;
  return true;
}

bool CPtNode::GetQNameText(WCHAR* buffer, DWORD* count) {
  PtRef<IXMLDOMElement> element;
  PtRef<IXMLDOMAttribute> name;
  PtBstr text;
  if (m_node == nullptr || FAILED(PtQuery(m_node, IID_IXMLDOMElement, &element)) ||
      m_helper->GetAttributeByName(element.get(), u"name", name.put()) != S_OK ||
      FAILED(name->get_text(text.put()))) {
    // A count of 0 marks a missing or unreadable name, since a buffer that is too small gets at
    // least 1.
    if (count != nullptr) *count = 0;
    return false;
  }
  return ReadText(text.get(), buffer, count);
}

HRESULT CPtNode::CreateFeature(LPCWSTR uri, LPCWSTR name,
                               std::unique_ptr<CPtFeatureNode>* feature) {
  PtRef<IXMLDOMElement> made;
  // The helper builds the element under this node and Give wraps it; the other Create and Find
  // methods of the wrappers follow the same two steps.
  const HRESULT hr = m_helper->CreateFeature(m_node, uri, name, made.put());
  return Give(m_helper, hr, made, feature);
}

HRESULT CPtNode::FindFeature(LPCWSTR uri, LPCWSTR name, std::unique_ptr<CPtFeatureNode>* feature) {
  PtRef<IXMLDOMElement> found;
  const HRESULT hr = m_helper->FindFeature(m_node, uri, name, found.put());
  return Give(m_helper, hr, found, feature);
}

// S_FALSE counts as not found, so a SUCCEEDED test would not do here. The caller still owns found,
// which must be a direct child of this node.
bool CPtNode::RemoveFound(HRESULT findResult, IXMLDOMElement* found) {
  if (findResult != S_OK || found == nullptr) return false;
  return SUCCEEDED(m_helper->RemoveChild(m_node, found));
}

bool CPtNode::RemoveFeature(LPCWSTR uri, LPCWSTR name) {
  PtRef<IXMLDOMElement> found;
  const HRESULT hr = m_helper->FindFeature(m_node, uri, name, found.put());
  return RemoveFound(hr, found.get());
}

HRESULT CPtNode::AppendChild(CPtNode* child) {
  if (child == nullptr || child->GetNode() == nullptr) return E_INVALIDARG;
  PtRef<IXMLDOMNode> appended;
  // The DOM moves a node that already has a parent, so child leaves its old place; its wrapper
  // stays valid through its own reference.
  return m_node->appendChild(child->GetNode(), appended.put());
}

// ---- the document element ----

HRESULT CPtDocumentNode::Create(IXMLDOMDocument2* document, IPrintCoreHelper* helper,
                                std::unique_ptr<CPtDocumentNode>* out) {
  if (out == nullptr) return E_INVALIDARG;
  out->reset();
  auto schema = std::unique_ptr<CPtSchemaHelper>(new (std::nothrow) CPtSchemaHelper);
  if (!schema) return E_OUTOFMEMORY;
  // Must come before GetRoot, which has no root to give until Init has succeeded.
  HRESULT hr = schema->Init(document, helper);
  if (FAILED(hr)) return hr;
  PtRef<IXMLDOMElement> root;
  hr = schema->GetRoot(root.put());
  if (FAILED(hr)) return hr;
  auto* made = new (std::nothrow) CPtDocumentNode(std::move(schema), root.get());
  if (made == nullptr) return E_OUTOFMEMORY;
  out->reset(made);
  return S_OK;
}

// The base is initialised before the member, so helper.get() is read before the move empties
// helper. The base keeps the raw pointer, and m_ownHelper keeps the object alive.
CPtDocumentNode::CPtDocumentNode(std::unique_ptr<CPtSchemaHelper> helper, IXMLDOMNode* root)
    : CPtNode(helper.get(), root), m_ownHelper(std::move(helper)) {}

CPtDocumentNode::~CPtDocumentNode() {
  // The node goes before the helper that holds its document.
  if (m_node != nullptr) m_node->Release();
  // Without this the base destructor, which runs after the helper is gone, would release the node
  // a second time.
  m_node = nullptr;
}

// ---- features ----

HRESULT CPtFeatureNode::SetName(LPCWSTR uri, LPCWSTR name) {
  PtRef<IXMLDOMElement> element;
  HRESULT hr = PtQuery(m_node, IID_IXMLDOMElement, &element);
  if (FAILED(hr)) return hr;
  // The null URI leaves the attribute's own name without a prefix, while its value becomes a
  // qualified name. An existing name is replaced.
  return m_helper->CreateAttribute(element.get(), nullptr, u"name", uri, name, nullptr);
}

HRESULT CPtFeatureNode::CreateProperty(LPCWSTR uri, LPCWSTR name,
                                       std::unique_ptr<CPtPropertyNode>* property) {
  PtRef<IXMLDOMElement> made;
  const HRESULT hr = m_helper->CreateProperty(m_node, uri, name, made.put());
  return Give(m_helper, hr, made, property);
}

HRESULT CPtFeatureNode::CreateOption(LPCWSTR uri, LPCWSTR name, LPCWSTR constrainedUri,
                                     LPCWSTR constrained, std::unique_ptr<CPtOptionNode>* option) {
  PtRef<IXMLDOMElement> made;
  const HRESULT hr =
      m_helper->CreateOption(m_node, uri, name, constrainedUri, constrained, made.put());
  return Give(m_helper, hr, made, option);
}

HRESULT CPtFeatureNode::FindOption(LPCWSTR uri, LPCWSTR name,
                                   std::unique_ptr<CPtOptionNode>* option) {
  PtRef<IXMLDOMElement> found;
  const HRESULT hr = m_helper->FindOption(m_node, uri, name, found.put());
  return Give(m_helper, hr, found, option);
}

HRESULT CPtFeatureNode::GetFirstOption(std::unique_ptr<CPtOptionNode>* option) {
  PtRef<IXMLDOMElement> found;
  const HRESULT hr = m_helper->GetFirstOption(m_node, found.put());
  return Give(m_helper, hr, found, option);
}

bool CPtFeatureNode::RemoveOption(LPCWSTR uri, LPCWSTR name) {
  PtRef<IXMLDOMElement> found;
  const HRESULT hr = m_helper->FindOption(m_node, uri, name, found.put());
  return RemoveFound(hr, found.get());
}

// Takes away one option per call and returns false when none is left, so repeated calls can empty
// the feature.
bool CPtFeatureNode::RemoveFirstOption() {
  PtRef<IXMLDOMElement> found;
  const HRESULT hr = m_helper->GetFirstOption(m_node, found.put());
  return RemoveFound(hr, found.get());
}

// ---- options ----

HRESULT CPtOptionNode::CreateScoredProperty(LPCWSTR uri, LPCWSTR name,
                                            std::unique_ptr<CPtPropertyNode>* property) {
  PtRef<IXMLDOMElement> made;
  const HRESULT hr = m_helper->CreateScoredProperty(m_node, uri, name, made.put());
  return Give(m_helper, hr, made, property);
}

HRESULT CPtOptionNode::FindScoredProperty(LPCWSTR uri, LPCWSTR name,
                                          std::unique_ptr<CPtPropertyNode>* property) {
  PtRef<IXMLDOMElement> found;
  const HRESULT hr = m_helper->FindScoredProperty(m_node, uri, name, found.put());
  return Give(m_helper, hr, found, property);
}

bool CPtOptionNode::RemoveScoredProperty(LPCWSTR uri, LPCWSTR name) {
  PtRef<IXMLDOMElement> found;
  const HRESULT hr = m_helper->FindScoredProperty(m_node, uri, name, found.put());
  return RemoveFound(hr, found.get());
}

bool CPtOptionNode::GetName(WCHAR* buffer, DWORD* count) {
  PtRef<IXMLDOMElement> element;
  PtRef<IXMLDOMAttribute> attribute;
  if (FAILED(PtQuery(m_node, IID_IXMLDOMElement, &element))) return false;
  // The attribute wins over the OptionName property; if it exists but cannot be read, the property
  // is not tried.
  if (m_helper->GetAttributeByName(element.get(), u"name", attribute.put()) == S_OK) {
    PtBstr text;
    if (FAILED(attribute->get_text(text.put()))) return false;
    return ReadText(text.get(), buffer, count);
  }
  std::unique_ptr<CPtPropertyNode> property;
  std::unique_ptr<CPtValueNode> value;
  // Compared with S_OK because S_FALSE leaves property or value empty, and the next step would use
  // a null pointer.
  if (FindScoredProperty(kPtKeywordsNamespace, u"OptionName", &property) != S_OK ||
      property->GetFirstValue(&value) != S_OK)
    return false;
  return value->GetText(buffer, count);
}

HRESULT CPtOptionNode::GetNameParts(BSTR* uri, BSTR* name) {
  if (uri == nullptr || name == nullptr) return E_INVALIDARG;
  *uri = nullptr;
  *name = nullptr;
  // Starts at 0 because GetName leaves count alone when there is no name; still 0 after the call
  // means none was found.
  DWORD count = 0;
  GetName(nullptr, &count);
  if (count == 0) return E_FAIL;
  // The count includes the terminator, so psk:A4 gives a buffer of 7 and c_str() below ends at the
  // right place.
  std::u16string text(count, u'\0');
  if (!GetName(text.data(), &count)) return E_FAIL;
  // An unknown prefix returns S_FALSE and passes the check with an empty URI.
  HRESULT hr = m_helper->GetNamespaceOfQName(text.c_str(), uri);
  if (FAILED(hr)) return hr;
  hr = m_helper->LocalNameOf(text.c_str(), name);
  if (FAILED(hr)) {
    // Frees the URI so that the caller gets both parts or neither.
    SysFreeString(*uri);
    *uri = nullptr;
  }
  return hr;
}

HRESULT CPtOptionNode::SetName(LPCWSTR uri, LPCWSTR name) {
  PtRef<IXMLDOMElement> element;
  HRESULT hr = PtQuery(m_node, IID_IXMLDOMElement, &element);
  if (FAILED(hr)) return hr;
  PtRef<IXMLDOMAttribute> existing;
  // Has to be read before CreateAttribute, after whose success the attribute exists in either
  // case.
  const bool named = m_helper->GetAttributeByName(element.get(), u"name", existing.put()) == S_OK;
  hr = m_helper->CreateAttribute(element.get(), nullptr, u"name", uri, name, nullptr);
  if (FAILED(hr) || named) return hr;
  // An option without the attribute may carry its old name in the OptionName property, which goes
  // so that two names do not stand side by side. The property may be absent, so the result is
  // ignored.
  RemoveScoredProperty(kPtKeywordsNamespace, u"OptionName");
  return S_OK;
}

// ---- properties and values ----

HRESULT CPtPropertyNode::CreateStringValue(LPCWSTR text, std::unique_ptr<CPtValueNode>* value) {
  PtRef<IXMLDOMElement> made;
  const HRESULT hr = m_helper->CreateValue(m_node, kPtXsdNamespace, u"string", text, made.put());
  return Give(m_helper, hr, made, value);
}

HRESULT CPtPropertyNode::CreateQNameValue(LPCWSTR uri, LPCWSTR name,
                                          std::unique_ptr<CPtValueNode>* value) {
  PtBstr qname;
  // Resolves the prefix first, since CreateValue is given finished text, such as psk:A4 for the
  // name A4.
  HRESULT hr = m_helper->MakeQName(uri, name, qname.put());
  if (FAILED(hr)) return hr;
  PtRef<IXMLDOMElement> made;
  hr = m_helper->CreateValue(m_node, kPtXsdNamespace, u"QName", qname.get(), made.put());
  return Give(m_helper, hr, made, value);
}

HRESULT CPtPropertyNode::CreateIntegerValue(LONG number, std::unique_ptr<CPtValueNode>* value) {
  PtRef<IXMLDOMElement> made;
  const HRESULT hr = m_helper->CreateIntegerValue(m_node, number, made.put());
  return Give(m_helper, hr, made, value);
}

HRESULT CPtPropertyNode::GetFirstValue(std::unique_ptr<CPtValueNode>* value) {
  PtRef<IXMLDOMElement> found;
  const HRESULT hr = m_helper->GetFirstValue(m_node, found.put());
  return Give(m_helper, hr, found, value);
}

// Returns false both when there is no value and when the removal fails.
bool CPtPropertyNode::RemoveFirstValue() {
  PtRef<IXMLDOMElement> found;
  const HRESULT hr = m_helper->GetFirstValue(m_node, found.put());
  return RemoveFound(hr, found.get());
}

bool CPtValueNode::GetText(WCHAR* buffer, DWORD* count) {
  PtBstr text;
  // A failed read leaves count untouched; otherwise it follows ReadText, so a null buffer can be
  // used to ask for the size.
  if (m_node == nullptr || FAILED(m_node->get_text(text.put()))) return false;
  return ReadText(text.get(), buffer, count);
}
