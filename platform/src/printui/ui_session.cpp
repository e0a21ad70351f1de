// platform/src/printui/ui_session.cpp - loading a UI plug-in as the core UI does
// The plug-in INI names the UI plug-in ("OEMConfigFile1"); the core asks its class
// factory for IPrintOemUI2, its signature and version, which helpers it wants, publishes
// the core helper and then its core UI interface.

#include "printui/ui_session.h"

#include "ddi/ddi_objects.h"
#include "host/module.h"
#include "host/printcore.h"
#include "host/printhost.h"
#include "host/printui.h"
#include "host/spooler.h"
#include "win/error.h"
#include "win/file.h"
#include "win/module.h"
#include "win/profile.h"
#include "win/spooler.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace qv::printui {
namespace {

// Anything larger is no private DEVMODE part but a fault of the plug-in.
constexpr DWORD kMaxPluginDevmode = 65536;

// Compares the last characters with ASCII case folded, so "X.PPD" ends with ".ppd". A tail longer
// than the string never matches.
bool endsWithNoCase(std::u16string_view s, std::u16string_view tail) {
  if (s.size() < tail.size()) return false;
  for (size_t i = 0; i < tail.size(); ++i) {
    char16_t a = s[s.size() - tail.size() + i], b = tail[i];
    if (a >= u'A' && a <= u'Z') a = static_cast<char16_t>(a + 32);
    if (b >= u'A' && b <= u'Z') b = static_cast<char16_t>(b + 32);
    if (a != b) return false;
  }
  return true;
}

// Stands in the procedure table given to the plug-in, so that a call through it gets a clean
// refusal with a needed size of 0 instead of jumping through a null pointer.
BOOL noDriverSetting(PVOID, PCSTR, PVOID, DWORD, PDWORD pcbNeeded, PDWORD) {
  if (pcbNeeded != nullptr) *pcbNeeded = 0;
  SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}
BOOL noUISetting(PVOID, PVOID, DWORD, DWORD) { return FALSE; }

}  // namespace

// Returns hr unchanged so that a call can be wrapped in place. The wrapped call is an argument and
// runs first, so its log entry comes after anything logged during it.
HRESULT logged(const std::string& name, HRESULT hr) {
  qv::ddi::logCall(host::CallSide::Plugin, "UI:" + name, hr);
  return hr;
}

// Finds how many driver bytes belong to the core, read from the size word the core keeps inside
// its own part. The plug-in's part starts right after them. Returns 0 when the buffer is too
// short, the word lies outside the driver data, or the size exceeds dmDriverExtra.
WORD corePartSize(const std::vector<uint8_t>& dm) {
  // dmDriverExtra must be wholly present, since it and the dmSize before it steer all reads below.
  if (dm.size() < offsetof(DEVMODEW, dmDriverExtra) + 2) return 0;
  DEVMODEW d{};
  std::memcpy(&d, dm.data(), std::min(dm.size(), sizeof d));
  // The part begins with its core's signature.
  const bool postScript = dm.size() >= d.dmSize + size_t{4} && d.dmDriverExtra >= 4 &&
                          std::memcmp(dm.data() + d.dmSize, "PSCR", 4) == 0;
  const size_t at = d.dmSize + (postScript ? kPScriptPrivateSizeOffset : kUnidrvPrivateSizeOffset);
  // The word must fit both in the driver data the DEVMODE declares and in the bytes really held,
  // as the two may differ.
  if (at + 2 > d.dmSize + size_t{d.dmDriverExtra} || at + 2 > dm.size()) return 0;
  // Little-endian, read by byte because the offset need not be aligned: 0x34 then 0x02 gives
  // 0x0234, or 564.
  const WORD size = static_cast<WORD>(dm[at] | (dm[at + 1] << 8));
  return size <= d.dmDriverExtra ? size : 0;
}

// Drops any earlier session first, then loads the module, creates the plug-in object and publishes
// the core's interfaces to it. When it returns false, neither module nor object is held. The
// printer handle stays the caller's: it is stored here and not closed by close(), so it must
// outlive the use of the session.
bool UiSession::open(std::u16string_view printerName, HANDLE printer) {
  close();
  m_name = printerName;
  m_printer = printer;
  const std::u16string path = host::uiPluginPath(printerName);
  if (path.empty()) return false;
  m_module = LoadLibraryW(path.c_str());
  qv::ddi::logCall(host::CallSide::Spooler, "LoadLibraryW", m_module != nullptr);
  if (m_module == nullptr) return false;
  using GetClassObject = HRESULT (*)(REFCLSID, REFIID, LPVOID*);
  auto getClass = reinterpret_cast<GetClassObject>(GetProcAddress(m_module, "DllGetClassObject"));
  IClassFactory* factory = nullptr;
  // A module without the export takes the same failure path as a factory that refuses.
  HRESULT hr = getClass == nullptr
                   ? E_NOINTERFACE
                   : getClass(CLSID_OEMUI, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  logged("DllGetClassObject", hr);
  if (FAILED(hr) || factory == nullptr) {
    close();
    return false;
  }
  hr = logged("CreateInstance",
              factory->CreateInstance(nullptr, IID_IPrintOemUI2, reinterpret_cast<void**>(&m_oem)));
  // The factory is needed for this one object only, so it is released whether or not the creation
  // worked.
  factory->Release();
  if (FAILED(hr) || m_oem == nullptr) {
    // A failed call may have left something in the pointer; clearing it keeps close() from calling
    // Release on it.
    m_oem = nullptr;
    close();
    return false;
  }
  DWORD value = 0, needed = 0;
  // Neither this result nor the version's stops the opening; both are only logged.
  logged("GetInfo:SIGNATURE", m_oem->GetInfo(OEMGI_GETSIGNATURE, &value, sizeof value, &needed));
  logged("GetInfo:VERSION", m_oem->GetInfo(OEMGI_GETVERSION, &value, sizeof value, &needed));
  DWORD helpers = 0;
  hr =
      logged("GetInfo:REQUESTEDHELPERINTERFACES",
             m_oem->GetInfo(OEMGI_GETREQUESTEDHELPERINTERFACES, &helpers, sizeof helpers, &needed));
  auto setup = host::printer(printerName);
  m_postScript = setup && endsWithNoCase(setup->dataFile, u".ppd");
  // The helper goes only to a plug-in that answered and set this bit, while the core UI interface
  // below is published in any case.
  if (SUCCEEDED(hr) && (helpers & OEMPUBLISH_IPRINTCOREHELPER) != 0) {
    m_helper = host::createCoreHelper(printerName);
    if (m_helper != nullptr)
      logged("PublishDriverInterface:helper", m_oem->PublishDriverInterface(m_helper));
  }
  m_coreUi = host::createRecordingCoreUI();
  logged("PublishDriverInterface:coreui", m_oem->PublishDriverInterface(m_coreUi));
  m_procs.DrvGetDriverSetting = noDriverSetting;
  m_procs.DrvUpdateUISetting = noUISetting;
  m_uiObject.cbSize = sizeof m_uiObject;
  // Points into this same session, so m_uiObject is valid only while the session exists at this
  // address.
  m_uiObject.pOemUIProcs = &m_procs;
  return true;
}

// The plug-in goes first, so it can give back its references to the core interfaces while they
// still exist, and the module goes last because the plug-in's code runs in Release. Every pointer
// is cleared, so a second call does nothing.
void UiSession::close() {
  // Release returns the remaining reference count, logged here as if it were an HRESULT: 0 reads
  // as S_OK.
  if (m_oem != nullptr) logged("Release", static_cast<HRESULT>(m_oem->Release()));
  m_oem = nullptr;
  if (m_coreUi != nullptr) m_coreUi->Release();
  m_coreUi = nullptr;
  if (m_helper != nullptr) m_helper->Release();
  m_helper = nullptr;
  if (m_module != nullptr) {
    using CanUnload = HRESULT (*)();
    auto canUnload = reinterpret_cast<CanUnload>(GetProcAddress(m_module, "DllCanUnloadNow"));
    // A plug-in without the export counts as S_FALSE and so stays loaded.
    const HRESULT hr = logged("DllCanUnloadNow", canUnload != nullptr ? canUnload() : S_FALSE);
    // A plug-in that still holds objects stays loaded for the rest of the process.
    if (hr == S_OK) qv::ddi::logCall(host::CallSide::Spooler, "FreeLibrary", FreeLibrary(m_module));
    m_module = nullptr;
  }
}

// Fills in the fields common to all modes; the caller sets the buffers and sizes its mode needs.
// The session must be open, as m_oem is used unchecked.
HRESULT UiSession::devMode(DWORD mode, OEMDMPARAM& param, const char* name) {
  param.cbSize = sizeof param;
  param.hPrinter = m_printer;
  param.hModule = m_module;
  return logged(std::string("DevMode:") + name, m_oem->DevMode(mode, &param));
}

// Sets size only on success. A part of exactly 65536 bytes still passes; a larger one sets
// ERROR_INVALID_PARAMETER, which DocumentPropertiesW keeps, while it turns other errors into
// ERROR_INVALID_DATA.
bool UiSession::pluginDevmodeSize(DWORD& size) {
  OEMDMPARAM param{};
  if (FAILED(devMode(OEMDM_SIZE, param, "SIZE"))) return false;
  if (param.cbBufSize > kMaxPluginDevmode) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  size = param.cbBufSize;
  return true;
}

// Opens a session of its own for each event, so the plug-in object keeps no state from one event
// to the next.
int documentEvent(std::u16string_view printerName, HANDLE printer, HDC dc, int event, ULONG cbIn,
                  PVOID in, ULONG cbOut, PVOID out) {
  UiSession s;
  if (!s.open(printerName, printer)) return DOCUMENTEVENT_UNSUPPORTED;
  INT result = DOCUMENTEVENT_UNSUPPORTED;
  const HRESULT hr =
      logged("DocumentEvent:" + std::to_string(event),
             s.oem()->DocumentEvent(printer, dc, event, cbIn, in, cbOut, out, &result));
  // A result the plug-in wrote before failing is dropped.
  return SUCCEEDED(hr) ? result : DOCUMENTEVENT_UNSUPPORTED;
}

// Fills info with the core's values first, so the plug-in changes only what it wants to. The
// DEVMODE is taken by value, which leaves the caller's copy untouched by the plug-in.
HRESULT queryJobAttributes(std::u16string_view printerName, HANDLE printer,
                           std::vector<uint8_t> devmode, ATTRIBUTE_INFO_4& info) {
  DEVMODEW dm{};
  std::memcpy(&dm, devmode.data(), std::min(devmode.size(), sizeof dm));
  info = ATTRIBUTE_INFO_4{};
  info.dwJobNumberOfPagesPerSide = 1;
  info.dwDrvNumberOfPagesPerSide = 1;
  // Zero or negative copies count as one; 3 stays 3.
  info.dwJobNumberOfCopies = dm.dmCopies > 0 ? static_cast<DWORD>(dm.dmCopies) : 1;
  info.dwDrvNumberOfCopies = info.dwJobNumberOfCopies;
  info.dmPrintQuality = dm.dmPrintQuality;
  info.dmYResolution = dm.dmYResolution;
  info.dwScalingPercentX = 100;
  info.dwScalingPercentY = 100;
  UiSession s;
  // The size is tested before opening, so a short DEVMODE never loads the plug-in. Even on this
  // failure info holds the core's values.
  if (devmode.size() < sizeof(DEVMODEW) || !s.open(printerName, printer)) return E_FAIL;
  return logged("QueryJobAttributes:4",
                s.oem()->QueryJobAttributes(printer, reinterpret_cast<PDEVMODEW>(devmode.data()), 4,
                                            reinterpret_cast<LPBYTE>(&info)));
}

}  // namespace qv::printui

namespace host {

std::u16string uiPluginPath(std::u16string_view printerName) {
  return oemFilePath(printerName, u"OEMConfigFile1");
}

std::u16string installUiPlugin(std::u16string_view printerName,
                               const std::filesystem::path& built) {
  // The build leaves the library's resources beside it, named as the library + ".qvres".
  std::filesystem::path resources = built;
  // Appends to the whole file name, so "a.dll" gives "a.dll.qvres" and the extension is not
  // replaced.
  resources += ".qvres";
  std::error_code ec;
  // The error code overload reports a failed lookup as false rather than throwing; an empty path
  // then stands for no resources.
  if (!std::filesystem::is_regular_file(resources, ec)) resources.clear();
  return installDriverLibrary(printerName, built, u"pdui.dll", resources);
}

bool hasUiPlugin(std::u16string_view printerName) {
  // Whether the file is there: loading it here would run the plug-in's DllMain.
  const std::u16string path = uiPluginPath(printerName);
  return !path.empty() && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace host

namespace host {

// Returns E_FAIL when the printer or its plug-in cannot be opened, else the plug-in's own result.
// Both strings are copied because the structure needs writable, null-terminated text, which a view
// does not promise.
HRESULT upgradeDriver(std::u16string_view printerName, std::u16string_view oldDriverFolder) {
  std::u16string name(printerName);
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name.data(), &printer, nullptr)) return E_FAIL;
  qv::printui::UiSession s;
  HRESULT hr = E_FAIL;
  if (s.open(name, printer)) {
    std::u16string folder(oldDriverFolder);
    DRIVER_UPGRADE_INFO_1 info{name.data(), folder.data()};
    hr = qv::printui::logged("UpgradePrinter",
                             s.oem()->UpgradePrinter(1, reinterpret_cast<PBYTE>(&info)));
  }
  // Closed by hand because the session still holds the printer handle; its destructor would run
  // only after ClosePrinter.
  s.close();
  ClosePrinter(printer);
  return hr;
}

HRESULT sendPrinterEvent(std::u16string_view printerName, int event, DWORD flags) {
  std::u16string name(printerName);
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name.data(), &printer, nullptr)) return E_FAIL;
  qv::printui::UiSession s;
  HRESULT hr = E_FAIL;
  if (s.open(name, printer))
    hr = qv::printui::logged("PrinterEvent:" + std::to_string(event),
                             s.oem()->PrinterEvent(name.data(), event, flags, 0));
  // As in upgradeDriver, the plug-in is released before the handle it was given is closed.
  s.close();
  ClosePrinter(printer);
  return hr;
}

}  // namespace host
