// pf/ui/src/entry/ui_entry.cpp - the COM entry of the UI plug-in pdui

#include "qvui/entry/ui_entry.h"

#include "qvui/specialpages/sp_listviewdisplayinfo.h"
#include "win/error.h"

namespace {

HINSTANCE g_module = nullptr;

}  // namespace

BOOL UiProcessAttach(HINSTANCE module) {
  g_module = module;
  Qvpf::SPDisplayInfoMapAttach();
  return TRUE;
}

// Process-wide objects go in reverse order of their creation.
void UiProcessDetach() {
  Qvpf::SPDisplayInfoMapDetach();
  g_module = nullptr;
}

HINSTANCE UiModule() { return g_module; }

HRESULT UiDllGetClassObject(REFCLSID, REFIID, LPVOID* out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT UiDllCanUnloadNow() { return S_OK; }
