// pf/ui/src/printticket/ptschemahelper.cpp - CPtSchemaHelper: PrintSchema framework elements

#include "qvui/printticket/ptdomhelper.h"

#include "printticket/pt_ref.h"
#include "win/error.h"

// Builds and looks up print schema elements in an XML document, on top of generic DOM calls for
// elements, attributes and lists. Creation makes an element in the framework namespace, adds its
// attributes or text, and hands the reference out only when these steps have succeeded. Lookup by
// name turns a namespace and name into a qualified name, lists the elements with the wanted tag
// and compares their name attribute with it. The methods for features and properties just pick the
// tag and pass through shared helpers.
HRESULT CPtSchemaHelper::CreateNamed(IXMLDOMNode* parent, LPCWSTR element, LPCWSTR uri,
                                     LPCWSTR name, IXMLDOMElement** out) {
  if (out != nullptr) *out = nullptr;
  PtRef<IXMLDOMElement> root;
  // A null parent means the document root. The local root reference outlives the uses of parent
  // below, so the borrowed pointer stays valid.
  if (parent == nullptr) {
    HRESULT hr = GetRoot(root.put());
    if (FAILED(hr)) return hr;
    parent = root.get();
  }
  PtRef<IXMLDOMElement> made;
  HRESULT hr = CreateElement(parent, kPtFrameworkNamespace, element, made.put());
  if (SUCCEEDED(hr)) hr = CreateAttribute(made.get(), nullptr, u"name", uri, name, nullptr);
  // An error returns with the caller's pointer still null, and made releases its reference to the
  // element.
  if (FAILED(hr)) return hr;
  if (out != nullptr) *out = made.detach();
  return S_OK;
}

HRESULT CPtSchemaHelper::FindNamed(IXMLDOMNode* parent, LPCWSTR element, LPCWSTR uri, LPCWSTR name,
                                   IXMLDOMElement** out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  PtBstr qname;
  // The attribute holds a qualified name, so the comparison needs the text MakeQName builds, not
  // the bare name.
  HRESULT hr = MakeQName(uri, name, qname.put());
  if (FAILED(hr)) return hr;
  PtRef<IXMLDOMNodeList> list;
  hr = GetElementsByTagName(parent, kPtFrameworkNamespace, element, list.put());
  if (FAILED(hr)) return hr;
  // The search result goes back unchanged. S_FALSE passes a FAILED test as success, so a caller
  // has to look at the exact code or at *out.
  return FindElementByAttribute(list.get(), u"name", qname.get(), out);
}

HRESULT CPtSchemaHelper::GetFirst(IXMLDOMNode* parent, LPCWSTR element, IXMLDOMElement** out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  PtRef<IXMLDOMNodeList> list;
  HRESULT hr = GetElementsByTagName(parent, kPtFrameworkNamespace, element, list.put());
  if (FAILED(hr)) return hr;
  return GetNthElement(list.get(), 0, out);
}

HRESULT CPtSchemaHelper::CreateFeature(IXMLDOMNode* parent, LPCWSTR uri, LPCWSTR name,
                                       IXMLDOMElement** feature) {
  return CreateNamed(parent, u"Feature", uri, name, feature);
}

// Unlike CreateNamed, a null parent is an error here and both names may be absent. With neither
// given, the result is an Option element without attributes.
HRESULT CPtSchemaHelper::CreateOption(IXMLDOMNode* parent, LPCWSTR uri, LPCWSTR name,
                                      LPCWSTR constrainedUri, LPCWSTR constrained,
                                      IXMLDOMElement** option) {
  if (option != nullptr) *option = nullptr;
  if (parent == nullptr) return E_INVALIDARG;
  PtRef<IXMLDOMElement> made;
  HRESULT hr = CreateElement(parent, kPtFrameworkNamespace, u"Option", made.put());
  if (SUCCEEDED(hr) && name != nullptr)
    hr = CreateAttribute(made.get(), nullptr, u"name", uri, name, nullptr);
  if (SUCCEEDED(hr) && constrained != nullptr)
    hr = CreateAttribute(made.get(), nullptr, u"constrained", constrainedUri, constrained, nullptr);
  if (FAILED(hr)) return hr;
  if (option != nullptr) *option = made.detach();
  return S_OK;
}

HRESULT CPtSchemaHelper::CreateProperty(IXMLDOMNode* parent, LPCWSTR uri, LPCWSTR name,
                                        IXMLDOMElement** property) {
  return CreateNamed(parent, u"Property", uri, name, property);
}

HRESULT CPtSchemaHelper::CreateScoredProperty(IXMLDOMNode* parent, LPCWSTR uri, LPCWSTR name,
                                              IXMLDOMElement** property) {
  return CreateNamed(parent, u"ScoredProperty", uri, name, property);
}

// The number travels as text: 600 becomes "600" and goes to CreateValue with the xsd type integer.
HRESULT CPtSchemaHelper::CreateIntegerValue(IXMLDOMNode* parent, LONG value,
                                            IXMLDOMElement** element) {
  VARIANT number, text;
  VariantInit(&number);
  VariantInit(&text);
  number.vt = VT_I4;
  number.lVal = value;
  HRESULT hr = VariantChangeType(&text, &number, 0, VT_BSTR);
  if (FAILED(hr)) return hr;
  hr = CreateValue(parent, kPtXsdNamespace, u"integer", text.bstrVal, element);
  // The converted variant owns its string, so it is cleared whether or not CreateValue succeeded;
  // the VT_I4 variant owns nothing.
  VariantClear(&text);
  return hr;
}

HRESULT CPtSchemaHelper::CreateValue(IXMLDOMNode* parent, LPCWSTR typeUri, LPCWSTR typeName,
                                     LPCWSTR text, IXMLDOMElement** element) {
  if (element != nullptr) *element = nullptr;
  if (parent == nullptr || text == nullptr) return E_INVALIDARG;
  size_t length = 0;
  // The text is measured before an element is made, so unusable text leaves the document
  // untouched.
  if (!PtTextLength(text, &length)) return E_INVALIDARG;
  PtRef<IXMLDOMElement> made;
  HRESULT hr = CreateElement(parent, kPtFrameworkNamespace, u"Value", made.put());
  // A null typeName gives a Value without a type attribute.
  if (SUCCEEDED(hr) && typeName != nullptr)
    hr = CreateAttribute(made.get(), kPtXsiNamespace, u"type", typeUri, typeName, nullptr);
  if (FAILED(hr)) return hr;
  // put_text takes a BSTR, which carries its own length, so the plain text is copied first;
  // content frees that copy on return.
  PtBstr content(PtAllocBstr(text, length));
  if (content.get() == nullptr) return E_OUTOFMEMORY;
  hr = made->put_text(content.get());
  if (FAILED(hr)) return hr;
  if (element != nullptr) *element = made.detach();
  return S_OK;
}

HRESULT CPtSchemaHelper::FindFeature(IXMLDOMNode* parent, LPCWSTR uri, LPCWSTR name,
                                     IXMLDOMElement** feature) {
  return FindNamed(parent, u"Feature", uri, name, feature);
}

// Matches on the name attribute, so an option made with only a constrained value is not found this
// way; GetFirstOption does not look at names.
HRESULT CPtSchemaHelper::FindOption(IXMLDOMNode* parent, LPCWSTR uri, LPCWSTR name,
                                    IXMLDOMElement** option) {
  if (option == nullptr) return E_INVALIDARG;
  *option = nullptr;
  PtBstr qname;
  HRESULT hr = MakeQName(uri, name, qname.put());
  if (FAILED(hr)) return hr;
  PtRef<IXMLDOMNodeList> list;
  hr = GetElementsByTagName(parent, kPtFrameworkNamespace, u"Option", list.put());
  if (FAILED(hr)) return hr;
  hr = FindElementByAttribute(list.get(), u"name", qname.get(), option);
  if (hr == S_FALSE) list->reset();
  return hr;
}

HRESULT CPtSchemaHelper::GetFirstOption(IXMLDOMNode* parent, IXMLDOMElement** option) {
  return GetFirst(parent, u"Option", option);
}

HRESULT CPtSchemaHelper::FindProperty(IXMLDOMNode* parent, LPCWSTR uri, LPCWSTR name,
                                      IXMLDOMElement** property) {
  return FindNamed(parent, u"Property", uri, name, property);
}

HRESULT CPtSchemaHelper::FindScoredProperty(IXMLDOMNode* parent, LPCWSTR uri, LPCWSTR name,
                                            IXMLDOMElement** property) {
  return FindNamed(parent, u"ScoredProperty", uri, name, property);
}

HRESULT CPtSchemaHelper::GetFirstValue(IXMLDOMNode* parent, IXMLDOMElement** value) {
  return GetFirst(parent, u"Value", value);
}
