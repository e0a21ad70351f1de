// pf/ui/dll/pdui.cpp - the exports of the UI plug-in pdui

#include "qvui/entry/ui_entry.h"

#include "win/module.h"

extern "C" {

/// Only the low 16 bits of \p reason are read; thread attach and detach do nothing.
QV_DLLEXPORT BOOL DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  switch (reason & 0xFFFF) {
    case DLL_PROCESS_ATTACH: UiProcessAttach(module); break;
    case DLL_PROCESS_DETACH: UiProcessDetach(); break;
    default: break;
  }
  return TRUE;
}

QV_DLLEXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* out) {
  return UiDllGetClassObject(clsid, iid, out);
}

QV_DLLEXPORT HRESULT DllCanUnloadNow() { return UiDllCanUnloadNow(); }

/// Takes nothing, does nothing.
QV_DLLEXPORT int Pr_NotStealModule() { return 0; }

}  // extern "C"
