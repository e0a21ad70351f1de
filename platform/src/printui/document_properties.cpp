// platform/src/printui/document_properties.cpp - DocumentPropertiesW and PrinterPropertiesW
// The DEVMODE the core hands out is the printer's default (public part and core part)
// with the plug-in's part made by DevMode DEFAULT, an input DEVMODE merged in (its
// plug-in part converted first when its size differs); the sheets are the common sheet
// with the plug-in's sheet function added by CPSFUNC_ADD_PFNPROPSHEETUIW.

#include "printui/ui_session.h"

#include "host/spooler.h"
#include "win/compstui.h"
#include "win/error.h"
#include "win/spooler.h"
#include "win/user.h"

#include <cstring>

namespace qv::printui {
namespace {

/// The printer's name and default DEVMODE through its handle.
bool printerDefaults(HANDLE printer, std::u16string& name, std::vector<uint8_t>& devmode) {
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> buf(needed);
  if (needed == 0 || !GetPrinterW(printer, 2, buf.data(), needed, &needed)) return false;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buf.data());
  name = info->pPrinterName != nullptr ? info->pPrinterName : u"";
  devmode.clear();
  if (info->pDevMode != nullptr) {
    const auto* b = reinterpret_cast<const uint8_t*>(info->pDevMode);
    devmode.assign(b, b + info->pDevMode->dmSize + info->pDevMode->dmDriverExtra);
  }
  return true;
}

/// The sheets' context: the session, the DEVMODE being edited and the plug-in's block.
struct SheetContext {
  UiSession* session = nullptr;
  bool document = true;
  std::vector<uint8_t>* devmode = nullptr;
  WORD corePart = 0;
  OEMUIPSPARAM param{};
};

// The plug-in's sheet function as the core adds it: each reason goes to its sheet call.
LONG CALLBACK pluginSheet(PPROPSHEETUI_INFO info, LPARAM lParam) {
  if (info == nullptr) return -1;
  auto* param = reinterpret_cast<OEMUIPSPARAM*>(info->lParamInit);
  auto* c = param != nullptr ? static_cast<SheetContext*>(param->pOemEntry) : nullptr;
  if (c == nullptr) return -1;
  const std::string reason = std::to_string(info->Reason);
  const HRESULT hr = c->document ? logged("DocumentPropertySheets:" + reason,
                                          c->session->oem()->DocumentPropertySheets(info, lParam))
                                 : logged("DevicePropertySheets:" + reason,
                                          c->session->oem()->DevicePropertySheets(info, lParam));
  return SUCCEEDED(hr) ? 1 : -1;
}

// The core's own sheet function: the plug-in's pages, the core's standard ones hidden
// when the plug-in asks (the core has none of its own here).
LONG CALLBACK coreSheet(PPROPSHEETUI_INFO info, LPARAM lParam) {
  if (info == nullptr) return -1;
  auto* c = reinterpret_cast<SheetContext*>(info->lParamInit);
  if (info->Reason == PROPSHEETUI_REASON_INIT) {
    logged("HideStandardUI",
           c->session->oem()->HideStandardUI(c->document ? OEMCUIP_DOCPROP : OEMCUIP_PRNPROP));
    const LONG_PTR added = info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PFNPROPSHEETUIW,
                                                 reinterpret_cast<LPARAM>(pluginSheet),
                                                 reinterpret_cast<LPARAM>(&c->param));
    return added > 0 ? 1 : -1;
  }
  if (info->Reason == PROPSHEETUI_REASON_GET_INFO_HEADER && lParam != 0) {
    auto* header = reinterpret_cast<PPROPSHEETUI_INFO_HEADER>(lParam);
    header->pTitle = c->param.pPrinterName;
  }
  return 1;
}

LONG runSheet(HWND owner, SheetContext& c) {
  c.param.cbSize = sizeof c.param;
  c.param.poemuiobj = c.session->uiObject();
  c.param.hPrinter = c.session->printer();
  c.param.pPrinterName = const_cast<PWSTR>(c.session->printerName().c_str());
  c.param.hModule = c.session->module();
  if (c.devmode != nullptr && !c.devmode->empty()) {
    c.param.pPublicDM = reinterpret_cast<PDEVMODEW>(c.devmode->data());
    c.param.pOEMDM = c.devmode->data() + sizeof(DEVMODEW) + c.corePart;
  }
  c.param.pOemEntry = &c;
  DWORD result = 0;
  return CommonPropertySheetUIW(owner, coreSheet, reinterpret_cast<LPARAM>(&c), &result);
}

}  // namespace

void mergeInput(UiSession& s, const DEVMODEW* in, std::vector<uint8_t>& out, WORD core,
                DWORD pluginSize) {
  auto* dm = reinterpret_cast<DEVMODEW*>(out.data());
  const size_t inSize = in->dmSize + size_t{in->dmDriverExtra};
  const auto* inBytes = reinterpret_cast<const uint8_t*>(in);
  std::vector<uint8_t> input(inBytes, inBytes + inSize);
  DEVMODEW pub;
  std::memcpy(&pub, dm, sizeof pub);
  std::memcpy(&pub, input.data(), std::min<size_t>(in->dmSize, sizeof pub));
  pub.dmSize = dm->dmSize;
  pub.dmDriverExtra = dm->dmDriverExtra;
  pub.dmSpecVersion = dm->dmSpecVersion;
  pub.dmDriverVersion = dm->dmDriverVersion;
  std::memcpy(dm, &pub, sizeof pub);
  const WORD inCore = corePartSize(input);
  if (inCore == core && core != 0)
    std::memcpy(out.data() + sizeof(DEVMODEW), input.data() + in->dmSize, core);
  if (pluginSize == 0 || inCore == 0) return;
  const size_t at = in->dmSize + size_t{inCore};
  if (inSize < at + sizeof(OEM_DMEXTRAHEADER)) return;
  std::vector<uint8_t> part(input.begin() + static_cast<ptrdiff_t>(at), input.end());
  OEM_DMEXTRAHEADER header{};
  std::memcpy(&header, part.data(), sizeof header);
  // A part that claims more than the driver data holds counts as missing.
  if (header.dwSize < sizeof header || header.dwSize > part.size()) return;
  part.resize(header.dwSize);
  OEMDMPARAM param{};
  param.pPublicDMIn = dm;
  param.pPublicDMOut = dm;
  param.cbBufSize = pluginSize;
  uint8_t* mine = out.data() + sizeof(DEVMODEW) + core;
  if (header.dwSize != pluginSize) {
    std::vector<uint8_t> converted(mine, mine + pluginSize);
    param.pOEMDMIn = part.data();
    param.pOEMDMOut = converted.data();
    if (FAILED(s.devMode(OEMDM_CONVERT, param, "CONVERT"))) return;
    part = std::move(converted);
  }
  param.pOEMDMIn = part.data();
  param.pOEMDMOut = mine;
  s.devMode(OEMDM_MERGE, param, "MERGE");
}

bool buildDevmode(UiSession* s, const std::vector<uint8_t>& base, DWORD pluginSize,
                  std::vector<uint8_t>& out, WORD& core) {
  if (base.size() < sizeof(DEVMODEW)) {
    SetLastError(ERROR_INVALID_DATA);
    return false;
  }
  core = corePartSize(base);
  out.assign(sizeof(DEVMODEW) + core + pluginSize, 0);
  std::memcpy(out.data(), base.data(), sizeof(DEVMODEW) + core);
  auto* dm = reinterpret_cast<DEVMODEW*>(out.data());
  dm->dmSize = sizeof(DEVMODEW);
  dm->dmDriverExtra = static_cast<WORD>(core + pluginSize);
  if (s == nullptr || pluginSize == 0) return true;
  OEMDMPARAM param{};
  param.pPublicDMIn = dm;
  param.pPublicDMOut = dm;
  param.pOEMDMOut = out.data() + sizeof(DEVMODEW) + core;
  param.cbBufSize = pluginSize;
  // The plug-in builds its part after the core's: the public DEVMODE it is shown holds
  // the core's part only, and gets the plug-in's part when that is built.
  dm->dmDriverExtra = core;
  const bool built = SUCCEEDED(s->devMode(OEMDM_DEFAULT, param, "DEFAULT"));
  dm->dmDriverExtra = static_cast<WORD>(core + pluginSize);
  return built;
}

}  // namespace qv::printui

using namespace qv::printui;

LONG DocumentPropertiesW(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName, PDEVMODEW pDevModeOutput,
                         PDEVMODEW pDevModeInput, DWORD fMode) {
  HANDLE own = nullptr;
  if (hPrinter == nullptr) {
    if (pDeviceName == nullptr || !OpenPrinterW(pDeviceName, &own, nullptr)) {
      if (pDeviceName == nullptr) SetLastError(ERROR_INVALID_PARAMETER);
      return -1;
    }
    hPrinter = own;
  }
  struct Closer {
    HANDLE h;
    ~Closer() {
      if (h != nullptr) ClosePrinter(h);
    }
  } closer{own};
  if ((fMode & DM_IN_BUFFER) != 0 && pDevModeInput != nullptr &&
      pDevModeInput->dmSize < offsetof(DEVMODEW, dmFields) + sizeof(DWORD)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  std::u16string name;
  std::vector<uint8_t> base;
  if (!printerDefaults(hPrinter, name, base)) return -1;
  UiSession session;
  UiSession* s = session.open(name, hPrinter) ? &session : nullptr;
  DWORD pluginSize = 0;
  if (s != nullptr && !s->pluginDevmodeSize(pluginSize)) {
    if (GetLastError() != ERROR_INVALID_PARAMETER) SetLastError(ERROR_INVALID_DATA);
    return -1;
  }
  if (fMode == 0) {
    if (base.size() < sizeof(DEVMODEW)) return -1;
    return static_cast<LONG>(sizeof(DEVMODEW) + corePartSize(base) + pluginSize);
  }
  WORD core = 0;
  std::vector<uint8_t> devmode;
  if (!buildDevmode(s, base, pluginSize, devmode, core)) return -1;
  if ((fMode & DM_IN_BUFFER) != 0 && pDevModeInput != nullptr && s != nullptr)
    mergeInput(*s, pDevModeInput, devmode, core, pluginSize);
  LONG answer = IDOK;
  if ((fMode & DM_IN_PROMPT) != 0) {
    if (s == nullptr) {
      SetLastError(ERROR_NOT_SUPPORTED);
      return -1;
    }
    SheetContext c;
    c.session = s;
    c.devmode = &devmode;
    c.corePart = core;
    // The plug-in sees the mode: a stored default (DM_USER_DEFAULT), no permission.
    c.param.dwFlags = fMode;
    const LONG shown = runSheet(hWnd, c);
    if (shown == ERR_CPSUI_GETLASTERROR) return -1;
    answer = shown == CPSUI_OK ? IDOK : IDCANCEL;
  }
  if ((fMode & DM_OUT_BUFFER) != 0) {
    if (pDevModeOutput == nullptr) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return -1;
    }
    std::memcpy(pDevModeOutput, devmode.data(), devmode.size());
  }
  return answer;
}

BOOL PrinterPropertiesW(HWND hWnd, HANDLE hPrinter) {
  std::u16string name;
  std::vector<uint8_t> base;
  if (hPrinter == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!printerDefaults(hPrinter, name, base)) return FALSE;
  UiSession session;
  if (!session.open(name, hPrinter)) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  SheetContext c;
  c.session = &session;
  c.document = false;
  // Nothing may change unless the printer may be administered.
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE admin = nullptr;
  if (OpenPrinterW(name.data(), &admin, &all))
    ClosePrinter(admin);
  else
    c.param.dwFlags = DPS_NOPERMISSION;
  return runSheet(hWnd, c) != ERR_CPSUI_GETLASTERROR;
}
