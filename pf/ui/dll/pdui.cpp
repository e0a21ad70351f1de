// pf/ui/dll/pdui.cpp - the exports of the UI plug-in pdui

#include "qvui/entry/ui_entry.h"

#include "win/module.h"

extern "C" {

QV_DLLEXPORT BOOL DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) return UiProcessAttach(module);
  if (reason == DLL_PROCESS_DETACH) UiProcessDetach();
  return TRUE;
}

QV_DLLEXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* out) {
  return UiDllGetClassObject(clsid, iid, out);
}

QV_DLLEXPORT HRESULT DllCanUnloadNow() { return UiDllCanUnloadNow(); }

/// Takes nothing, does nothing.
QV_DLLEXPORT int Pr_NotStealModule() { return 0; }

}  // extern "C"
