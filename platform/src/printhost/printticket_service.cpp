// platform/src/printhost/printticket_service.cpp - the PrintTicket conversion service
// The conversions hand the provider documents loaded as the platform's DOM loads them;
// a refused text reaches it as an empty document.

#include "host/printticket.h"

#include "host/printcore.h"
#include "host/sample_device.h"
#include "host/xml.h"
#include "win/error.h"
#include "win/module.h"
#include "win/spooler.h"

#include <cstring>

namespace host {

namespace {

using GetClassObjectProc = HRESULT (*)(REFCLSID, REFIID, LPVOID*);

/// A document of \p text, released at scope end.
class Doc {
 public:
  // Neither the destructor nor the accessors test for null, so loadXmlDocument has to hand back a
  // document with one reference for any text.
  explicit Doc(std::string_view text) : m_doc(loadXmlDocument(text)) {}
  ~Doc() { m_doc->Release(); }
  // A copy would release the same reference twice; std::optional can still hold a Doc because
  // emplace builds it in place.
  Doc(const Doc&) = delete;
  Doc& operator=(const Doc&) = delete;
  IXMLDOMDocument2* get() const { return m_doc; }
  std::string text() const { return xmlDocumentText(m_doc); }

 private:
  IXMLDOMDocument2* m_doc;
};

/// The size of the core's private part at the start of the driver data (0 for none).
size_t corePartSize(const DEVMODEW* dm) {
  const BYTE* extra = DevmodeDriverExtra(dm);
  // The signature takes four bytes, so shorter driver data is treated as having no core part.
  if (dm->dmDriverExtra < 4) return 0;
  if (std::memcmp(extra, "UNID", 4) == 0) return kUnidrvCorePrivateSize;
  if (std::memcmp(extra, "PSCR", 4) == 0) return kPScriptCorePrivateSize;
  return 0;
}

/// The plug-in's part of \p devmode: pointer and size (0 when it has none).
std::pair<PVOID, ULONG> pluginPart(std::vector<uint8_t>& devmode) {
  // The checks run in this order because dmSize and dmDriverExtra can be read only once the buffer
  // is known to hold a whole DEVMODEW.
  if (devmode.size() < sizeof(DEVMODEW)) return {nullptr, 0};
  auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
  if (static_cast<size_t>(dm->dmSize) + dm->dmDriverExtra > devmode.size()) return {nullptr, 0};
  const size_t core = corePartSize(dm);
  // Driver data that the core part fills, or that is shorter than it, leaves the plug-in nothing;
  // 1000 bytes of driver data behind a 600-byte core part would leave it 400.
  if (core >= dm->dmDriverExtra) return {nullptr, 0};
  // The pointer aims into the caller's vector, so it holds only until that vector is resized.
  return {DevmodeDriverExtra(dm) + core, static_cast<ULONG>(dm->dmDriverExtra - core)};
}

}  // namespace

// Loads the module, gets the provider through its class factory, then takes it through versions,
// printer binding and the core helper in that order. Any failure returns null with the step and
// HRESULT in startup, and the half-built service's destructor gives back what was already
// obtained.
std::unique_ptr<PrintTicketService> PrintTicketService::start(std::u16string_view printerName,
                                                              std::u16string_view modulePath,
                                                              const CLSID& clsid,
                                                              Startup* startup) {
  Startup local;
  // With no startup from the caller the results go to a local, so the code below can write to s
  // without testing.
  Startup& s = startup != nullptr ? *startup : local;
  s = {};
  auto fail = [&](const char* step, HRESULT hr) {
    s.hr = hr;
    s.failedStep = step;
    return std::unique_ptr<PrintTicketService>();
  };
  std::unique_ptr<PrintTicketService> service(new PrintTicketService);
  const std::u16string path(modulePath);
  service->m_module = LoadLibraryW(path.c_str());
  if (service->m_module == nullptr) return fail("LoadLibraryW", E_FAIL);
  auto getClass =
      reinterpret_cast<GetClassObjectProc>(GetProcAddress(service->m_module, "DllGetClassObject"));
  if (getClass == nullptr) return fail("DllGetClassObject", E_FAIL);
  IClassFactory* factory = nullptr;
  HRESULT hr = getClass(clsid, IID_IClassFactory, reinterpret_cast<LPVOID*>(&factory));
  // A success code with a null pointer counts as failure too, reported as E_FAIL because hr itself
  // would read as success.
  if (FAILED(hr) || factory == nullptr) return fail("DllGetClassObject", FAILED(hr) ? hr : E_FAIL);
  hr = factory->CreateInstance(nullptr, IID_IPrintOemPrintTicketProvider,
                               reinterpret_cast<void**>(&service->m_provider));
  factory->Release();
  if (FAILED(hr) || service->m_provider == nullptr)
    return fail("CreateInstance", FAILED(hr) ? hr : E_FAIL);

  std::u16string name(printerName);
  // OpenPrinterW takes a non-const name, hence the copy. Its failure is reported under the same
  // step name as the provider's own BindPrinter below; E_INVALIDARG is what this one sets.
  if (!OpenPrinterW(name.data(), &service->m_printer, nullptr))
    return fail("BindPrinter", E_INVALIDARG);

  INT* versions = nullptr;
  INT count = 0;
  hr = service->m_provider->GetSupportedVersions(service->m_printer, &versions, &count);
  if (FAILED(hr)) return fail("GetSupportedVersions", hr);
  // The provider allocates the array and the caller frees it, so the values are copied out first.
  for (INT i = 0; versions != nullptr && i < count; ++i) service->m_versions.push_back(versions[i]);
  CoTaskMemFree(versions);

  BSTR* namespaces = nullptr;
  hr = service->m_provider->BindPrinter(service->m_printer, 1, &service->m_options, &count,
                                        &namespaces);
  if (FAILED(hr)) return fail("BindPrinter", hr);
  for (INT i = 0; namespaces != nullptr && i < count; ++i) {
    // The length comes from the BSTR's own prefix, so a namespace with an embedded null is kept
    // whole.
    const UINT length = SysStringLen(namespaces[i]);
    service->m_namespaces.emplace_back(namespaces[i], length);
    service->m_namespaceLengths.push_back(length);
    SysFreeString(namespaces[i]);
  }
  CoTaskMemFree(namespaces);

  service->m_helper = createCoreHelper(printerName);
  if (service->m_helper == nullptr) return fail("PublishDriverInterface", E_FAIL);
  hr = service->m_provider->PublishDriverInterface(service->m_helper);
  if (FAILED(hr)) return fail("PublishDriverInterface", hr);
  return service;
}

// The provider goes before FreeLibrary because its code lives in the module, and Release would
// otherwise call into unloaded memory. Null tests let this run on a service whose start stopped
// halfway.
PrintTicketService::~PrintTicketService() {
  if (m_provider != nullptr) m_provider->Release();
  if (m_helper != nullptr) m_helper->Release();
  if (m_printer != nullptr) ClosePrinter(m_printer);
  if (m_module != nullptr) FreeLibrary(m_module);
}

PrintTicketService::Result PrintTicketService::devModeToPrintTicket(std::vector<uint8_t>& devmode,
                                                                    std::string_view ticket) {
  Doc doc(ticket);
  // The provider gets the plug-in's part as a pointer into the same buffer that it gets as the
  // whole DEVMODE, so both views show the same bytes.
  const auto [part, partSize] = pluginPart(devmode);
  Result r;
  r.hr = m_provider->ConvertDevModeToPrintTicket(
      static_cast<ULONG>(devmode.size()),
      devmode.empty() ? nullptr : reinterpret_cast<PDEVMODE>(devmode.data()), partSize, part,
      doc.get());
  r.document = doc.text();
  return r;
}

PrintTicketService::Result PrintTicketService::printTicketToDevMode(std::string_view ticket,
                                                                    std::vector<uint8_t>& devmode) {
  Doc doc(ticket);
  const auto [part, partSize] = pluginPart(devmode);
  Result r;
  r.hr = m_provider->ConvertPrintTicketToDevMode(
      doc.get(), static_cast<ULONG>(devmode.size()),
      devmode.empty() ? nullptr : reinterpret_cast<PDEVMODE>(devmode.data()), partSize, part);
  // The document is read back after the call whatever hr says, so the caller also sees what a
  // failed conversion left in it.
  r.document = doc.text();
  return r;
}

PrintTicketService::Result PrintTicketService::completePrintCapabilities(
    std::optional<std::string_view> ticket, std::string_view capabilities) {
  // An absent ticket reaches the provider as a null pointer, while an empty string still becomes a
  // document.
  std::optional<Doc> base;
  if (ticket) base.emplace(*ticket);
  Doc caps(capabilities);
  Result r;
  r.hr = m_provider->CompletePrintCapabilities(base ? base->get() : nullptr, caps.get());
  r.document = caps.text();
  return r;
}

PrintTicketService::Result PrintTicketService::expandIntentOptions(std::string_view ticket) {
  Doc doc(ticket);
  Result r;
  r.hr = m_provider->ExpandIntentOptions(doc.get());
  r.document = doc.text();
  return r;
}

PrintTicketService::Result PrintTicketService::validatePrintTicket(std::string_view ticket) {
  Doc doc(ticket);
  Result r;
  r.hr = m_provider->ValidatePrintTicket(doc.get());
  r.document = doc.text();
  return r;
}

// Appends size zeroed bytes to the driver data and counts them in dmDriverExtra. A buffer too
// short for its own header or declared sizes comes back unchanged.
std::vector<uint8_t> withPluginPart(std::vector<uint8_t> devmode, WORD size) {
  if (devmode.size() < sizeof(DEVMODEW)) return devmode;
  auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
  const size_t end = static_cast<size_t>(dm->dmSize) + dm->dmDriverExtra;
  if (end > devmode.size()) return devmode;
  // Bytes past the declared end are dropped so that the new part directly follows the driver data:
  // 220 public and 100 driver bytes with a size of 16 give 336 bytes and a dmDriverExtra of 116.
  devmode.resize(end);
  dm = reinterpret_cast<DEVMODEW*>(devmode.data());
  // This must come before the insert, which may move the buffer and leave dm dangling.
  dm->dmDriverExtra = static_cast<WORD>(dm->dmDriverExtra + size);
  devmode.insert(devmode.end(), size, 0);
  return devmode;
}

}  // namespace host
