// wia/scanuiext/include/scanuiext/com_module.h - the module's COM framework
// A small module object in the manner of ATL: an object map of the classes with their
// creators, cached class factories and registration, the module lock count, and the object
// wrappers: CComObject (a plain object), CComAggObject around CComContainedObject (an
// aggregated one). Reference counts are single-threaded, as the classes are apartment-bound.
#pragma once

#include <new>

#include "win/com.h"
#include "win/error.h"

namespace scanuiext {

using CreatorFn = HRESULT (*)(IUnknown* outer, REFIID riid, void** ppv);

/// One class of the object map.
struct ObjectMapEntry {
  const CLSID* clsid;
  HRESULT (*updateRegistry)(BOOL registering);
  CreatorFn createInstance;
  void (*objectMain)(bool starting);
  IUnknown* cachedFactory;  ///< made at the first class-object request, released at Term
};

/// The module: its instance, lock count and object map.
class CComModule {
 public:
  void Init(ObjectMapEntry* map, HINSTANCE instance);
  /// Releases the cached class factories.
  void Term();
  HINSTANCE Instance() const { return m_instance; }
  LONG Lock() { return ++m_locks; }
  LONG Unlock() { return --m_locks; }
  LONG LockCount() const { return m_locks; }
  /// The class factory of \p clsid (made and cached on first use), asked for \p riid.
  /// CLASS_E_CLASSNOTAVAILABLE for a class outside the map; E_POINTER for a null \p ppv.
  HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void** ppv);
  /// Every entry's registration in map order, then the type library; the first failure.
  HRESULT RegisterServer();
  /// Every entry's unregistration in map order, stopping at the first failure.
  HRESULT UnregisterServer();
  /// Runs every entry's per-class initialisation.
  void ObjectMain(bool starting);

 private:
  ObjectMapEntry* m_map = nullptr;
  HINSTANCE m_instance = nullptr;
  LONG m_locks = 0;
};

/// The module of this library.
CComModule& Module();

/// The reference count of an object (not atomic).
class CComObjectRootEx {
 protected:
  ULONG InternalAddRef() { return ++m_refs; }
  ULONG InternalRelease() { return --m_refs; }
  ULONG m_refs = 0;
};

/// A plain object: \p T answers its interfaces in InternalQueryInterface (no reference
/// added); the wrapper counts references and locks the module while it lives.
template <class T>
class CComObject final : public T {
 public:
  CComObject() { Module().Lock(); }
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    *ppv = riid == IID_IUnknown ? T::InternalUnknown() : T::InternalQueryInterface(riid);
    if (*ppv == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return T::InternalAddRef(); }
  ULONG Release() override {
    const ULONG r = T::InternalRelease();
    if (r == 0) delete this;
    return r;
  }

 private:
  ~CComObject() { Module().Unlock(); }
};

/// \p T inside an aggregate: its IUnknown is the outer object's.
template <class T>
class CComContainedObject final : public T {
 public:
  explicit CComContainedObject(IUnknown* outer) : m_outer(outer) {}
  using T::InternalQueryInterface;
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    return m_outer->QueryInterface(riid, ppv);
  }
  ULONG AddRef() override { return m_outer->AddRef(); }
  ULONG Release() override { return m_outer->Release(); }

 private:
  IUnknown* m_outer;
};

/// The inner, non-delegating unknown of an aggregated \p T.
template <class T>
class CComAggObject final : public IUnknown {
 public:
  explicit CComAggObject(IUnknown* outer) : m_contained(outer) { Module().Lock(); }
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    if (riid == IID_IUnknown) {
      *ppv = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = m_contained.InternalQueryInterface(riid);
    if (*ppv == nullptr) return E_NOINTERFACE;
    static_cast<IUnknown*>(*ppv)->AddRef();  // the outer object's count
    return S_OK;
  }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    const ULONG r = --m_refs;
    if (r == 0) delete this;
    return r;
  }

 private:
  ~CComAggObject() { Module().Unlock(); }
  ULONG m_refs = 0;
  CComContainedObject<T> m_contained;
};

/// The creator of a map entry: the plain object, or with \p outer the aggregated form
/// (which must be asked for IUnknown).
template <class T>
HRESULT CreateComObject(IUnknown* outer, REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  IUnknown* object = nullptr;
  if (outer != nullptr) {
    if (riid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
    object = new (std::nothrow) CComAggObject<T>(outer);
  } else {
    object = static_cast<typename T::PrimaryInterface*>(new (std::nothrow) CComObject<T>);
  }
  if (object == nullptr) return E_OUTOFMEMORY;
  object->AddRef();
  const HRESULT hr = object->QueryInterface(riid, ppv);
  object->Release();
  return hr;
}

}  // namespace scanuiext
