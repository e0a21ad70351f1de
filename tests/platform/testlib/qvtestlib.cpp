// tests/platform/testlib/qvtestlib.cpp - a real shared library the platform tests load
// Its DllMain logs attach and detach to the registry (and fails the attach when the
// value "FailAttach" is 1); its exports add numbers and work on printer data, so that a
// test sees the library and itself share one host state.

#include "core/event_log.h"

#include "win/actctx.h"
#include "win/error.h"
#include "win/file.h"
#include "win/isolation.h"
#include "win/module.h"
#include "win/registry.h"
#include "win/resource.h"
#include "win/spooler.h"

#include <string>

namespace {
HINSTANCE g_instance = nullptr;
HANDLE g_contextInside = nullptr;

INT_PTR CALLBACK IsolatedProc(HWND dlg, UINT msg, WPARAM, LPARAM) {
  if (msg != WM_INITDIALOG) return FALSE;
  GetCurrentActCtx(&g_contextInside);
  if (g_contextInside != nullptr) ReleaseActCtx(g_contextInside);
  EndDialog(dlg, 7);
  return TRUE;
}
}  // namespace

extern "C" {

QV_DLLEXPORT BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_instance = instance;
    qvtestlib::logEvent(u"attach");
    WCHAR path[MAX_PATH] = {};
    GetModuleFileNameW(instance, path, MAX_PATH);
    qvtestlib::writeText(u"ModulePath", path);
    return qvtestlib::readDword(u"FailAttach", 0) == 1 ? FALSE : TRUE;
  }
  if (reason == DLL_PROCESS_DETACH) qvtestlib::logEvent(u"detach");
  return TRUE;
}

QV_DLLEXPORT int QvTestAdd(int a, int b) { return a + b; }

/// Reads the DWORD printer data "Seed" of \p printer (key "PrinterDriverData\\QvTestLib"), writes twice its
/// value as "Doubled" and answers the seed; 0xFFFFFFFF when it cannot.
QV_DLLEXPORT DWORD QvTestDoubleSeed(LPCWSTR printer) {
  HANDLE h = nullptr;
  std::u16string name(printer);
  if (!OpenPrinterW(name.data(), &h, nullptr)) return 0xFFFFFFFFu;
  DWORD seed = 0;
  DWORD type = 0;
  DWORD needed = 0;
  DWORD result = 0xFFFFFFFFu;
  if (GetPrinterDataExW(h, u"PrinterDriverData\\QvTestLib", u"Seed", &type, reinterpret_cast<LPBYTE>(&seed),
                        sizeof seed, &needed) == ERROR_SUCCESS &&
      type == REG_DWORD) {
    DWORD doubled = seed * 2;
    if (SetPrinterDataExW(h, u"PrinterDriverData\\QvTestLib", u"Doubled", REG_DWORD,
                          reinterpret_cast<LPBYTE>(&doubled), sizeof doubled) == ERROR_SUCCESS)
      result = seed;
  }
  ClosePrinter(h);
  return result;
}

/// Shows the library's dialog 1 through the isolation-aware call (it ends itself with 7);
/// \p contextInside gets the context active in its WM_INITDIALOG.
QV_DLLEXPORT INT_PTR QvTestIsolatedDialog(HANDLE* contextInside) {
  g_contextInside = nullptr;
  const INT_PTR r =
      IsolationAwareDialogBoxParamW(g_instance, MAKEINTRESOURCEW(1), nullptr, IsolatedProc, 0);
  *contextInside = g_contextInside;
  return r;
}

/// QvTestAdd at ordinal 1, QvTestDoubleSeed at 7.
QV_DLLEXPORT extern const QV_ORDINAL_EXPORT QvOrdinalExports[];
const QV_ORDINAL_EXPORT QvOrdinalExports[] = {{1, "QvTestAdd"}, {7, "QvTestDoubleSeed"},
                                              {0, nullptr}};

}  // extern "C"

// Not exported: hidden visibility keeps it out of the export list.
int qvTestLibInternal() { return 5; }
