// pf/ui/src/printticket/ptprovider.cpp - COemPTProvider

#include "qvui/printticket/ptprovider.h"

#include "qvui/entry/ui_entry.h"
#include "qvui/printticket/ptnode.h"
#include "win/error.h"
#include "win/sync.h"

#include <memory>
#include <new>

namespace {

/// The private namespace as a new BSTR of its exact length.
HRESULT PrivateNamespace(BSTR* out) {
  *out = nullptr;
  size_t length = 0;
  if (!PtTextLength(kPtPrivateNamespace, &length)) return E_INVALIDARG;
  *out = PtAllocBstr(kPtPrivateNamespace, length);
  return *out == nullptr ? E_OUTOFMEMORY : S_OK;
}

}  // namespace

HRESULT CreatePrintTicketProvider(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  auto* provider = new (std::nothrow) COemPTProvider;
  if (provider == nullptr) return E_OUTOFMEMORY;
  // Counted only once the object exists, so that this call pairs with UiObjectDeleted in the
  // destructor and a failed allocation leaves the count as it was.
  UiObjectCreated();
  const HRESULT hr = provider->QueryInterface(iid, out);
  // Drops the creation reference. After a successful QueryInterface the caller's reference
  // remains; if the interface was refused, this release destroys the object and *out stays null.
  provider->Release();
  return hr;
}

COemPTProvider::~COemPTProvider() {
  // Gives back the reference that PublishDriverInterface obtained through QueryInterface.
  if (m_coreHelper != nullptr) m_coreHelper->Release();
  UiObjectDeleted();
}

HRESULT COemPTProvider::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IPrintOemPrintTicketProvider)) {
    *out = static_cast<IPrintOemPrintTicketProvider*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG COemPTProvider::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_refs)); }

ULONG COemPTProvider::Release() {
  // The decremented value is kept in a local because m_refs cannot be read once the object has
  // deleted itself.
  const LONG n = InterlockedDecrement(&m_refs);
  if (n == 0) delete this;
  return static_cast<ULONG>(n);
}

// The one-element array comes from CoTaskMemAlloc, since the caller frees it under COM rules.
// Version 1 is also the only one BindPrinter accepts.
HRESULT COemPTProvider::GetSupportedVersions(HANDLE, INT* versions[], INT* count) {
  if (versions == nullptr || count == nullptr) return E_INVALIDARG;
  *versions = static_cast<INT*>(CoTaskMemAlloc(sizeof(INT)));
  if (*versions == nullptr) return E_OUTOFMEMORY;
  (*versions)[0] = 1;
  *count = 1;
  return S_OK;
}

HRESULT COemPTProvider::BindPrinter(HANDLE printer, INT version, POEMPTOPTS options, INT* count,
                                    BSTR** namespaces) {
  if (printer == nullptr || options == nullptr || count == nullptr || namespaces == nullptr)
    return E_INVALIDARG;
  *namespaces = nullptr;
  *count = 0;
  // The outputs are already cleared here, so a refused version, such as 2, leaves the caller with
  // no array and a count of 0.
  if (version != 1) return E_VERSION_NOT_SUPPORTED;
  m_printer = printer;
  *options = OEMPT_DEFAULT;
  auto* array = static_cast<BSTR*>(CoTaskMemAlloc(sizeof(BSTR)));
  if (array == nullptr) return E_OUTOFMEMORY;
  const HRESULT hr = PrivateNamespace(&array[0]);
  // The array belongs to this method until *namespaces is set, so a failed text frees it here.
  if (FAILED(hr)) {
    CoTaskMemFree(array);
    return hr;
  }
  *namespaces = array;
  *count = 1;
  return S_OK;
}

// Keeps one core helper for the life of the provider, trying the Uni interface before the PS one.
// The choice sets m_postScript, which decides whether the later conversions edit their documents.
HRESULT COemPTProvider::PublishDriverInterface(IUnknown* unknown) {
  if (unknown == nullptr) return E_INVALIDARG;
  // A second call keeps the first helper; replacing the pointer would lose its reference.
  if (m_coreHelper != nullptr) return S_OK;
  void* helper = nullptr;
  if (SUCCEEDED(unknown->QueryInterface(IID_IPrintCoreHelperUni, &helper)) && helper != nullptr) {
    m_coreHelper = static_cast<IPrintCoreHelperUni*>(helper);
    m_postScript = false;
    return S_OK;
  }
  helper = nullptr;
  if (SUCCEEDED(unknown->QueryInterface(IID_IPrintCoreHelperPS, &helper)) && helper != nullptr) {
    m_coreHelper = static_cast<IPrintCoreHelperPS*>(helper);
    m_postScript = true;
    return S_OK;
  }
  return E_FAIL;
}

HRESULT COemPTProvider::QueryDeviceDefaultNamespace(BSTR* uri) {
  if (uri == nullptr) return E_INVALIDARG;
  return PrivateNamespace(uri);
}

HRESULT COemPTProvider::ConvertPrintTicketToDevMode(IXMLDOMDocument2* ticket, ULONG devmodeSize,
                                                    PDEVMODE devmode, ULONG privateSize,
                                                    PVOID privateDevmode) {
  if (ticket == nullptr || devmode == nullptr || privateDevmode == nullptr || devmodeSize == 0 ||
      privateSize == 0)
    return E_INVALIDARG;
  // Marking the devmode is optional: with no helper published the conversion still succeeds and
  // the devmode is left as it came.
  if (m_coreHelper == nullptr) return S_OK;
  const PRINT_FEATURE_OPTION mark = {"IsSetByPrintTicket", "True"};
  DWORD written = 0, result = 0;
  m_coreHelper->SetOptions(devmode, devmodeSize, TRUE, &mark, 1, &written, &result);
  return S_OK;
}

// Drops two features from the document's root node, for both the ticket and the capabilities.
// Without a helper or a node tree the document stays unchanged, and the callers still report
// success.
void COemPTProvider::RemoveCoreFeatures(IXMLDOMDocument2* document) {
  std::unique_ptr<CPtDocumentNode> root;
  if (m_coreHelper == nullptr || FAILED(CPtDocumentNode::Create(document, m_coreHelper, &root)))
    return;
  root->RemoveFeature(kPtKeywordsNamespace, u"JobNUpAllDocumentsContiguously");
  root->RemoveFeature(kPtPrivateNamespace, u"JobIsSetByPrintTicket");
}

HRESULT COemPTProvider::ConvertDevModeToPrintTicket(ULONG devmodeSize, PDEVMODE devmode,
                                                    ULONG privateSize, PVOID privateDevmode,
                                                    IXMLDOMDocument2* ticket) {
  if (ticket == nullptr || devmode == nullptr || privateDevmode == nullptr || devmodeSize == 0 ||
      privateSize == 0)
    return E_INVALIDARG;
  // With the PS helper the ticket is left as it stands.
  if (m_postScript) return S_OK;
  RemoveCoreFeatures(ticket);
  return S_OK;
}

HRESULT COemPTProvider::CompletePrintCapabilities(IXMLDOMDocument2*,
                                                  IXMLDOMDocument2* capabilities) {
  if (capabilities == nullptr) return E_INVALIDARG;
  if (m_postScript) return S_OK;
  RemoveCoreFeatures(capabilities);
  return S_OK;
}

HRESULT COemPTProvider::ExpandIntentOptions(IXMLDOMDocument2*) { return S_OK; }

HRESULT COemPTProvider::ValidatePrintTicket(IXMLDOMDocument2* ticket) {
  return ticket == nullptr ? E_INVALIDARG : S_NO_CONFLICT;
}
