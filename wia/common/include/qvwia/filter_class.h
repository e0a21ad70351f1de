// wia/common/include/qvwia/filter_class.h - the class factory of a WIA filter module
// One static object per module, without data; its references and LockServer locks are
// counted in the module's lock count.
#pragma once

#include <new>

#include "qvwia/module_lock.h"
#include "win/wia.h"

namespace qvwia {

/// Makes \p Object, a filter created with reference count 0 whose first reference locks
/// the module.
template <class Object>
class CFilterClass final : public IClassFactory {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    if (riid != IID_IUnknown && riid != IID_IClassFactory) return E_NOINTERFACE;
    *ppv = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override {
    LockModule();
    return 2;
  }
  ULONG Release() override {
    UnlockModule();
    return 1;
  }
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    auto* object = new (std::nothrow) Object;
    if (object == nullptr) return WIA_ERROR_GENERAL_ERROR;
    object->AddRef();
    const HRESULT hr = object->QueryInterface(riid, ppv);
    object->Release();
    return hr;
  }
  HRESULT LockServer(BOOL lock) override {
    if (lock)
      LockModule();
    else
      UnlockModule();
    return S_OK;
  }
};

}  // namespace qvwia
