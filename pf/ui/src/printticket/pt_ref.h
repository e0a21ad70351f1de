// pf/ui/src/printticket/pt_ref.h - one owned COM reference, released at scope end
#pragma once

#include "win/com.h"

#include <utility>

template <class T>
class PtRef {
 public:
  PtRef() = default;
  explicit PtRef(T* p) : m_p(p) {}
  PtRef(const PtRef&) = delete;
  PtRef& operator=(const PtRef&) = delete;
  ~PtRef() { reset(); }

  void reset(T* p = nullptr) {
    if (m_p != nullptr) m_p->Release();
    m_p = p;
  }
  T* get() const { return m_p; }
  T* operator->() const { return m_p; }
  explicit operator bool() const { return m_p != nullptr; }
  /// For an out parameter: releases what is held first.
  T** put() {
    reset();
    return &m_p;
  }
  T* detach() { return std::exchange(m_p, nullptr); }

 private:
  T* m_p = nullptr;
};

/// Asks \p from for \p iid into \p to.
template <class T>
HRESULT PtQuery(IUnknown* from, REFIID iid, PtRef<T>* to) {
  return from->QueryInterface(iid, reinterpret_cast<void**>(to->put()));
}

/// A BSTR freed at scope end.
class PtBstr {
 public:
  PtBstr() = default;
  explicit PtBstr(BSTR b) : m_b(b) {}
  PtBstr(const PtBstr&) = delete;
  PtBstr& operator=(const PtBstr&) = delete;
  ~PtBstr() { SysFreeString(m_b); }
  BSTR get() const { return m_b; }
  BSTR* put() {
    SysFreeString(m_b);
    m_b = nullptr;
    return &m_b;
  }
  BSTR detach() { return std::exchange(m_b, nullptr); }

 private:
  BSTR m_b = nullptr;
};
