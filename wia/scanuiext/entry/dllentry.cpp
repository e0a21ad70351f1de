// wia/scanuiext/entry/dllentry.cpp - the module entry and exports of scanuiext
// The object map holds the shell extension and the WIA dialog extension; the module keeps
// their class factories and counts the locks DllCanUnloadNow answers from.

#include "scanuiext/com_module.h"
#include "scanuiext/shellext.h"
#include "win/module.h"

namespace scanuiext {
namespace {

void emptyObjectMain(bool) {}

ObjectMapEntry g_objectMap[] = {
    {&CLSID_WIAShellExt, &CShellExt::UpdateRegistry, &CreateComObject<CShellExt>, &emptyObjectMain,
     nullptr},
    {&CLSID_WIAUIExtension, &CWiaUIExtension::UpdateRegistry, &CreateComObject<CWiaUIExtension>,
     &emptyObjectMain, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

}  // namespace
}  // namespace scanuiext

extern "C" {

QV_DLLEXPORT BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  using scanuiext::Module;
  if (reason == DLL_PROCESS_ATTACH) {
    Module().Init(scanuiext::g_objectMap, instance);
    Module().ObjectMain(true);
    DisableThreadLibraryCalls(instance);
  } else if (reason == DLL_PROCESS_DETACH) {
    Module().ObjectMain(false);
    Module().Term();
  }
  return TRUE;
}

QV_DLLEXPORT HRESULT DllCanUnloadNow() {
  return scanuiext::Module().LockCount() == 0 ? S_OK : S_FALSE;
}

QV_DLLEXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  return scanuiext::Module().GetClassObject(rclsid, riid, ppv);
}

QV_DLLEXPORT HRESULT DllRegisterServer() { return scanuiext::Module().RegisterServer(); }
QV_DLLEXPORT HRESULT DllUnregisterServer() { return scanuiext::Module().UnregisterServer(); }

// DllMain is the platform's entry point, not a numbered export.
QV_DLLEXPORT extern const QV_ORDINAL_EXPORT QvOrdinalExports[];
const QV_ORDINAL_EXPORT QvOrdinalExports[] = {
    {1, "DllCanUnloadNow"},
    {2, "DllGetClassObject"},
    {3, "DllRegisterServer"},
    {4, "DllUnregisterServer"},
    {0, nullptr},
};

}  // extern "C"
