// platform/src/com/single_interface.h - IUnknown of a stand-in object that serves one
// interface: it answers IUnknown and Iid, counts its references and deletes itself at zero.
#pragma once

#include "win/com.h"
#include "win/error.h"

#include <atomic>

namespace qv {

template <class Interface, const IID& Iid>
class SingleInterface : public Interface {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    if (riid != IID_IUnknown && riid != Iid) return E_NOINTERFACE;
    *ppv = static_cast<Interface*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return static_cast<ULONG>(++m_refs); }
  ULONG Release() override {
    const LONG r = --m_refs;
    if (r == 0) delete this;
    return static_cast<ULONG>(r);
  }

 protected:
  virtual ~SingleInterface() = default;

 private:
  std::atomic<LONG> m_refs{1};
};

}  // namespace qv
