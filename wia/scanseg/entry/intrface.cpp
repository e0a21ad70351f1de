// wia/scanseg/entry/intrface.cpp - the class factory and exports of scanseg
// The WIA service loads the filter by its class id; the driver's installation registers it,
// so DllRegisterServer and DllUnregisterServer write nothing.

#include "qvwia/filter_class.h"
#include "qvwia/module_lock.h"
#include "scanseg/segfilter.h"
#include "win/module.h"

namespace scanseg {

inline constexpr CLSID CLSID_ScanSegFilter = {
    0x267CD719, 0x2569, 0x4749, {0x8C, 0xAE, 0x51, 0x7D, 0x64, 0x3C, 0xD9, 0x51}};

/// The one class factory of the module; it holds no data.
using CFilterClass = qvwia::CFilterClass<CSegFilter>;

CFilterClass g_filterClass;
HINSTANCE g_module = nullptr;

}  // namespace scanseg

extern "C" {

QV_DLLEXPORT HRESULT DllCanUnloadNow() { return qvwia::ModuleLockCount() == 0 ? S_OK : S_FALSE; }

QV_DLLEXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  if (ppv == nullptr) return E_INVALIDARG;
  *ppv = nullptr;
  if (rclsid != scanseg::CLSID_ScanSegFilter) return CLASS_E_CLASSNOTAVAILABLE;
  return scanseg::g_filterClass.QueryInterface(riid, ppv);
}

QV_DLLEXPORT BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  scanseg::g_module = instance;
  if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
  return TRUE;
}

QV_DLLEXPORT HRESULT DllRegisterServer() { return S_OK; }
QV_DLLEXPORT HRESULT DllUnregisterServer() { return S_OK; }

QV_DLLEXPORT extern const QV_ORDINAL_EXPORT QvOrdinalExports[];
const QV_ORDINAL_EXPORT QvOrdinalExports[] = {
    {1, "DllCanUnloadNow"},   {2, "DllGetClassObject"},   {3, "DllMain"},
    {4, "DllRegisterServer"}, {5, "DllUnregisterServer"}, {0, nullptr},
};

}  // extern "C"
