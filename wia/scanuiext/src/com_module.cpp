// wia/scanuiext/src/com_module.cpp - the module object: class factories, registration and
// the lock count

#include "scanuiext/com_module.h"

#include "win/file.h"
#include "win/oleauto.h"

namespace scanuiext {
namespace {

/// The class factory of one map entry, cached by the module: the module's own reference
/// does not lock it, every further one does.
class CComClassFactory final : public IClassFactory {
 public:
  explicit CComClassFactory(CreatorFn create) : m_create(create) {}
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    if (riid != IID_IUnknown && riid != IID_IClassFactory) return E_NOINTERFACE;
    *ppv = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override {
    const ULONG r = ++m_refs;
    // The module's cached reference is the first, so the lock starts when an outside reference
    // makes the count 2. A first GetClassObject goes from 0 to 1 without a lock, then its
    // QueryInterface reaches 2 and locks.
    if (r == 2) Module().Lock();
    return r;
  }
  ULONG Release() override {
    const ULONG r = --m_refs;
    // Falling back to 1 leaves just the cached reference and ends the lock; 0 is reached once that
    // one is dropped too, as Term does.
    if (r == 0)
      delete this;
    else if (r == 1)
      Module().Unlock();
    return r;
  }
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    return m_create(outer, riid, ppv);
  }
  // These locks are separate from the reference count, so each TRUE needs its own FALSE before
  // DllCanUnloadNow can answer S_OK.
  HRESULT LockServer(BOOL lock) override {
    if (lock)
      Module().Lock();
    else
      Module().Unlock();
    return S_OK;
  }

 private:
  ~CComClassFactory() = default;
  ULONG m_refs = 0;
  CreatorFn m_create;
};

}  // namespace

CComModule& Module() {
  static CComModule module;
  return module;
}

void CComModule::Init(ObjectMapEntry* map, HINSTANCE instance) {
  // The map is kept by pointer, not copied: factories are cached in the caller's array, which must
  // stay alive until Term and end with a null clsid.
  m_map = map;
  m_instance = instance;
}

void CComModule::Term() {
  for (ObjectMapEntry* e = m_map; e != nullptr && e->clsid != nullptr; ++e) {
    if (e->cachedFactory != nullptr) e->cachedFactory->Release();
    // Clearing the slot keeps a second Term from releasing the factory again.
    e->cachedFactory = nullptr;
  }
}

HRESULT CComModule::GetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  for (ObjectMapEntry* e = m_map; e != nullptr && e->clsid != nullptr; ++e) {
    if (*e->clsid != clsid) continue;
    if (e->cachedFactory == nullptr) {
      auto* factory = new (std::nothrow) CComClassFactory(e->createInstance);
      if (factory == nullptr) return E_OUTOFMEMORY;
      factory->AddRef();  // the module's own reference
      e->cachedFactory = factory;
    }
    // An unsupported riid fails here, yet a fresh factory stays cached at count 1 and holds no
    // lock.
    return e->cachedFactory->QueryInterface(riid, ppv);
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT CComModule::RegisterServer() {
  for (ObjectMapEntry* e = m_map; e != nullptr && e->clsid != nullptr; ++e) {
    // No entry has a category map.
    if (HRESULT hr = e->updateRegistry(TRUE); FAILED(hr)) return hr;
  }
  WCHAR path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(m_instance, path, MAX_PATH);
  // For a path that does not fit, the call returns the buffer size, so a truncated path is refused
  // as well as a failed call.
  if (n == 0 || n >= MAX_PATH) return E_FAIL;
  ITypeLib* lib = nullptr;
  // REGKIND_NONE only loads the library; the explicit call below registers it.
  HRESULT hr = LoadTypeLibEx(path, REGKIND_NONE, &lib);
  if (FAILED(hr)) return hr;
  hr = RegisterTypeLib(lib, path, nullptr);
  lib->Release();
  return hr;
}

HRESULT CComModule::UnregisterServer() {
  for (ObjectMapEntry* e = m_map; e != nullptr && e->clsid != nullptr; ++e)
    if (HRESULT hr = e->updateRegistry(FALSE); FAILED(hr)) return hr;
  return S_OK;
}

void CComModule::ObjectMain(bool starting) {
  for (ObjectMapEntry* e = m_map; e != nullptr && e->clsid != nullptr; ++e)
    if (e->objectMain != nullptr) e->objectMain(starting);
}

}  // namespace scanuiext
