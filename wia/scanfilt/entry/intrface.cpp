// wia/scanfilt/entry/intrface.cpp - the class factory and exports of scanfilt
// The WIA service loads the filter by its class id; the driver's installation registers it,
// so DllRegisterServer and DllUnregisterServer write nothing.

#include "qvwia/filter_class.h"
#include "qvwia/module_lock.h"
#include "scanfilt/imagefilter.h"
#include "win/module.h"

namespace scanfilt {

inline constexpr CLSID CLSID_ScanImageFilter = {
    0x4171EC10, 0xED95, 0x4EA6, {0xB9, 0xBA, 0xA1, 0xA7, 0x3A, 0x05, 0x7A, 0x5D}};

/// The one class factory of the module; it holds no data.
using CFilterClass = qvwia::CFilterClass<CImageFilter>;

CFilterClass g_filterClass;

}  // namespace scanfilt

extern "C" {

QV_DLLEXPORT HRESULT DllCanUnloadNow() { return qvwia::ModuleLockCount() == 0 ? S_OK : S_FALSE; }

QV_DLLEXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  if (rclsid != scanfilt::CLSID_ScanImageFilter) {
    if (ppv != nullptr) *ppv = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
  }
  if (ppv == nullptr) return E_POINTER;
  return scanfilt::g_filterClass.QueryInterface(riid, ppv);
}

QV_DLLEXPORT HRESULT DllRegisterServer() { return S_OK; }
QV_DLLEXPORT HRESULT DllUnregisterServer() { return S_OK; }

QV_DLLEXPORT extern const QV_ORDINAL_EXPORT QvOrdinalExports[];
const QV_ORDINAL_EXPORT QvOrdinalExports[] = {
    {1, "DllCanUnloadNow"},
    {2, "DllGetClassObject"},
    {3, "DllRegisterServer"},
    {4, "DllUnregisterServer"},
    {0, nullptr},
};

}  // extern "C"
