// platform/include/host/printticket.h - the print system's PrintTicket conversion service
// It plays what the spooler's conversion does with a Unidrv plug-in's PrintTicket
// provider: loads the plug-in, gets the provider from its DllGetClassObject, asks for
// its versions, binds it to the printer, publishes the core helper, then runs the
// conversions over documents loaded from text (host/xml.h) and writes each back.
#pragma once

#include "host/host.h"
#include "win/error.h"
#include "win/printticket.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class PrintTicketService {
 public:
  /// What the set-up gave; the service stands only when every step succeeded.
  struct Startup {
    HRESULT hr = S_OK;       ///< the first failed step's result
    std::string failedStep;  ///< "LoadLibraryW", "DllGetClassObject", "CreateInstance",
                             ///< "GetSupportedVersions", "BindPrinter", "PublishDriverInterface"
  };
  /// One conversion: the provider's result and the document written back (empty for an
  /// empty document).
  struct Result {
    HRESULT hr = S_OK;
    std::string document;
  };

  /// Starts the conversion of \p printerName with the provider that \p modulePath serves
  /// under \p clsid. \returns null when a step failed (\p startup says which).
  static std::unique_ptr<PrintTicketService> start(std::u16string_view printerName,
                                                   std::u16string_view modulePath,
                                                   const CLSID& clsid, Startup* startup = nullptr);
  ~PrintTicketService();
  PrintTicketService(const PrintTicketService&) = delete;
  PrintTicketService& operator=(const PrintTicketService&) = delete;

  IPrintOemPrintTicketProvider* provider() const { return m_provider; }
  /// The core helper the provider was given (IPrintCoreHelperUni or IPrintCoreHelperPS).
  IUnknown* coreHelper() const { return m_helper; }
  HANDLE printer() const { return m_printer; }
  const std::vector<INT>& versions() const { return m_versions; }
  /// The namespaces BindPrinter declared, and each BSTR's own length.
  const std::vector<std::u16string>& namespaces() const { return m_namespaces; }
  const std::vector<UINT>& namespaceLengths() const { return m_namespaceLengths; }
  OEMPTOPTS options() const { return m_options; }

  /// \p devmode is a whole DEVMODE: public part, the core's private part, then the
  /// plug-in's part (the rest of the driver data), which the provider is handed apart.
  Result devModeToPrintTicket(std::vector<uint8_t>& devmode, std::string_view ticket);
  Result printTicketToDevMode(std::string_view ticket, std::vector<uint8_t>& devmode);
  /// Without \p ticket the provider is given none.
  Result completePrintCapabilities(std::optional<std::string_view> ticket,
                                   std::string_view capabilities);
  Result expandIntentOptions(std::string_view ticket);
  Result validatePrintTicket(std::string_view ticket);

 private:
  PrintTicketService() = default;

  HMODULE m_module = nullptr;
  HANDLE m_printer = nullptr;
  IUnknown* m_helper = nullptr;
  IPrintOemPrintTicketProvider* m_provider = nullptr;
  std::vector<INT> m_versions;
  std::vector<std::u16string> m_namespaces;
  std::vector<UINT> m_namespaceLengths;
  OEMPTOPTS m_options = 0;
};

/// \p devmode (public and core private part) grown by a plug-in part of \p size bytes
/// (zeros) at the end of its driver data.
std::vector<uint8_t> withPluginPart(std::vector<uint8_t> devmode, WORD size);

}  // namespace host
