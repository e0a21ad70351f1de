// wia/scanseg/src/segfilter.cpp - CSegFilter: reference count and the region search

#include "scanseg/segfilter.h"

#include "qvwia/module_lock.h"

namespace scanseg {

// Answers for one interface under two IIDs, ties the module lock to the object's reference count,
// and hands region detection to DetectItemRegions without its LONG argument.
HRESULT CSegFilter::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  if (riid != IID_IUnknown && riid != IID_IWiaSegmentationFilter) return E_NOINTERFACE;
  *ppv = static_cast<IWiaSegmentationFilter*>(this);
  AddRef();
  return S_OK;
}

ULONG CSegFilter::AddRef() {
  const ULONG n = ++m_refs;
  if (n == 1) qvwia::LockModule();
  return n;
}

ULONG CSegFilter::Release() {
  const ULONG left = --m_refs;
  if (left == 0) {
    delete this;
    // The object is already gone here, so only the local count may be used.
    qvwia::UnlockModule();
  }
  return left;
}

HRESULT CSegFilter::DetectRegions(LONG, IStream* input, IWiaItem2* item) {
  return DetectItemRegions(input, item);
}

}  // namespace scanseg
