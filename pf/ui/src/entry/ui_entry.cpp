// pf/ui/src/entry/ui_entry.cpp - the COM entry of the UI plug-in pdui

#include "qvui/entry/ui_entry.h"

#include "win/error.h"

namespace {

HINSTANCE g_module = nullptr;

}  // namespace

BOOL UiProcessAttach(HINSTANCE module) {
  g_module = module;
  return TRUE;
}

void UiProcessDetach() { g_module = nullptr; }

HINSTANCE UiModule() { return g_module; }

HRESULT UiDllGetClassObject(REFCLSID, REFIID, LPVOID* out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT UiDllCanUnloadNow() { return S_OK; }
