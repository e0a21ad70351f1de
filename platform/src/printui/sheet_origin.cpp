// platform/src/printui/sheet_origin.cpp - settings sheets opened as the system opens them
// The printers folder opens the printer's properties, its printing defaults and the
// user's printing preferences; an application opens the document properties from its
// Print dialog. Each comes with its mode's flags and its own owner windows.

#include "host/printui.h"
#include "host/window.h"

#include "win/devmode.h"
#include "win/error.h"
#include "win/spooler.h"
#include "win/user.h"

#include <cstring>

namespace host {
namespace {

/// A DEVMODE the spooler keeps (level 8: the printer's, 9: the user's), whole.
std::vector<uint8_t> storedDevmode(HANDLE printer, DWORD level) {
  DWORD needed = 0;
  GetPrinterW(printer, level, nullptr, 0, &needed);
  std::vector<BYTE> buf(needed);
  if (needed < sizeof(PRINTER_INFO_8W) || !GetPrinterW(printer, level, buf.data(), needed, &needed))
    return {};
  const auto* info = reinterpret_cast<const PRINTER_INFO_8W*>(buf.data());
  if (info->pDevMode == nullptr) return {};
  const auto* b = reinterpret_cast<const uint8_t*>(info->pDevMode);
  return {b, b + info->pDevMode->dmSize + info->pDevMode->dmDriverExtra};
}

/// The windows a sheet is shown over, destroyed with it.
struct Owners {
  std::vector<HWND> windows;
  HWND add(std::u16string_view cls, std::u16string_view title, DWORD style, HWND parent) {
    HWND w = makeForeignWindow(cls, title, style, parent);
    if (w != nullptr) windows.push_back(w);
    return w;
  }
  ~Owners() {
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) DestroyWindow(*it);
  }
};

}  // namespace

LONG openSettingsSheet(std::u16string_view printerName, SheetOrigin origin,
                       std::vector<uint8_t>* devmode) {
  std::u16string name(printerName);
  const bool device = origin == SheetOrigin::PrinterProperties;
  const LONG failed = device ? FALSE : -1;
  // The printers folder asks for administration and falls back to what the user may do.
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE h = nullptr;
  bool mayChange = OpenPrinterW(name.data(), &h, &all) != FALSE;
  if (!mayChange && !OpenPrinterW(name.data(), &h, nullptr)) return failed;
  struct Closer {
    HANDLE h;
    ~Closer() { ClosePrinter(h); }
  } closer{h};

  Owners owners;
  HWND owner = nullptr;
  if (origin == SheetOrigin::Application) {
    HWND app =
        owners.add(u"QvApplication", u"Untitled - Application", WS_OVERLAPPEDWINDOW, nullptr);
    owner = owners.add(u"#32770", u"Print", WS_POPUP | WS_CAPTION, app);
  } else {
    HWND folder =
        owners.add(u"CabinetWClass", u"Devices and Printers", WS_OVERLAPPEDWINDOW, nullptr);
    owner = folder;
    if (origin == SheetOrigin::PrintingDefaults)
      owner = owners.add(u"#32770", name + u" Printing Defaults", WS_POPUP | WS_CAPTION, folder);
    if (origin == SheetOrigin::PrintingPreferences)
      owner = owners.add(u"#32770", name + u" Printing Preferences", WS_POPUP | WS_CAPTION, folder);
  }
  if (device) return PrinterPropertiesW(owner, h);

  const LONG size = DocumentPropertiesW(owner, h, name.data(), nullptr, nullptr, 0);
  if (size <= 0) return -1;
  std::vector<uint8_t> out(static_cast<size_t>(size), 0);
  DWORD mode = DM_IN_PROMPT | DM_OUT_BUFFER;
  std::vector<uint8_t> in;
  DWORD level = 0;
  if (origin != SheetOrigin::Application) {
    level = origin == SheetOrigin::PrintingDefaults ? 8 : 9;
    in = storedDevmode(h, level);
    // The user's preferences start from the printer's defaults until the user has some.
    if (in.empty() && level == 9) in = storedDevmode(h, 8);
    mode |= DM_USER_DEFAULT;
    if (!in.empty()) mode |= DM_IN_BUFFER;
  }
  // Only the printer's defaults need the right to administer it.
  if (!mayChange && origin == SheetOrigin::PrintingDefaults) mode |= DM_NOPERMISSION;
  const LONG answer =
      DocumentPropertiesW(owner, h, name.data(), reinterpret_cast<PDEVMODEW>(out.data()),
                          in.empty() ? nullptr : reinterpret_cast<PDEVMODEW>(in.data()), mode);
  if (answer < 0) return answer;
  if (answer == IDOK && (level == 9 || (level == 8 && mayChange))) {
    PRINTER_INFO_8W info{reinterpret_cast<PDEVMODEW>(out.data())};
    if (!SetPrinterW(h, level, reinterpret_cast<LPBYTE>(&info), 0)) return -1;
  }
  if (devmode != nullptr) *devmode = std::move(out);
  return answer;
}

}  // namespace host
