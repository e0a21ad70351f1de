// platform/src/printui/ui_session.h - one call's binding of the core UI to a UI plug-in
// The core loads the plug-in for each call it serves and lets it go afterwards; the
// plug-in keeps itself loaded (a module reference) when it needs to outlive the call.
#pragma once

#include "win/docevent.h"
#include "win/printoemui.h"

#include <string>
#include <vector>

namespace qv::printui {

class UiSession {
 public:
  UiSession() = default;
  ~UiSession() { close(); }
  UiSession(const UiSession&) = delete;
  UiSession& operator=(const UiSession&) = delete;

  /// Loads the printer's UI plug-in, makes its IPrintOemUI2, asks GetInfo and publishes
  /// the core helper (when asked for) and the core UI. \p printer is a handle of the
  /// printer the caller keeps open. false when the driver has none or a step fails.
  bool open(std::u16string_view printerName, HANDLE printer);
  /// Releases the object; frees the library when DllCanUnloadNow says S_OK.
  void close();

  IPrintOemUI2* oem() const { return m_oem; }
  HMODULE module() const { return m_module; }
  HANDLE printer() const { return m_printer; }
  const std::u16string& printerName() const { return m_name; }
  bool postScript() const { return m_postScript; }
  POEMUIOBJ uiObject() { return &m_uiObject; }
  /// The plug-in's DevMode SIZE; false when it fails or asks for more than 65,536 bytes.
  bool pluginDevmodeSize(DWORD& size);
  /// Calls DevMode \p mode with the parameter block filled for this printer.
  HRESULT devMode(DWORD mode, OEMDMPARAM& param, const char* name);

 private:
  std::u16string m_name;
  HANDLE m_printer = nullptr;
  HMODULE m_module = nullptr;
  IPrintOemUI2* m_oem = nullptr;
  IUnknown* m_helper = nullptr;
  IPrintCoreUI2* m_coreUi = nullptr;
  OEMUIPROCS m_procs{};
  OEMUIOBJ m_uiObject{};
  bool m_postScript = false;
};

/// Logs a core-UI call of the plug-in and passes its answer on.
HRESULT logged(const std::string& name, HRESULT hr);

/// The core's DrvDocumentEvent: the plug-in's DocumentEvent for one event of a printer
/// DC. \returns its answer, DOCUMENTEVENT_UNSUPPORTED when the plug-in has none (or
/// fails the call).
int documentEvent(std::u16string_view printerName, HANDLE printer, HDC dc, int event, ULONG cbIn,
                  PVOID in, ULONG cbOut, PVOID out);

/// The plug-in's QueryJobAttributes level 4 for a job of \p devmode; \p info starts with
/// the job's own values. \returns its HRESULT, E_FAIL without a plug-in.
HRESULT queryJobAttributes(std::u16string_view printerName, HANDLE printer,
                           std::vector<uint8_t> devmode, ATTRIBUTE_INFO_4& info);

/// The core's size of its private part in a DEVMODE's driver data (the WORD where the
/// core of the part's signature keeps it); 0 when \p dm holds none within its driver data.
WORD corePartSize(const std::vector<uint8_t>& dm);

/// The printer's DEVMODE \p base (public part and core part) with the plug-in's part
/// (\p pluginSize bytes) made by DevMode DEFAULT; \p s null: the core's part only.
/// \p core gets the core part's size.
bool buildDevmode(UiSession* s, const std::vector<uint8_t>& base, DWORD pluginSize,
                  std::vector<uint8_t>& out, WORD& core);
/// Merges the public fields, the core part and the plug-in part (converted first when
/// its size differs) of \p in into \p out, made by buildDevmode. The caller's bytes are
/// read only within dmSize + dmDriverExtra; a plug-in part that claims more than the
/// driver data holds counts as missing.
void mergeInput(UiSession& s, const DEVMODEW* in, std::vector<uint8_t>& out, WORD core,
                DWORD pluginSize);

}  // namespace qv::printui
