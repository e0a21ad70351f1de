// pf/ui/src/entry/oemuicf.cpp - the class factory of pdui

#include "qvui/entry/oemuicf.h"

#include "qvui/entry/oemui.h"
#include "qvui/entry/ui_entry.h"
#include "qvui/printticket/ptprovider.h"
#include "win/error.h"
#include "win/sync.h"

#include <new>

// Hands out the plug-in's COM objects: each request goes to a fresh IOemUI first, and an interface
// it refuses is tried on the PrintTicket provider unless the core is PostScript.
HRESULT COemUICF::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IClassFactory)) {
    *out = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG COemUICF::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_refs)); }

// The count is kept in a local because the members are gone after the delete.
ULONG COemUICF::Release() {
  const LONG n = InterlockedDecrement(&m_refs);
  if (n == 0) delete this;
  return static_cast<ULONG>(n);
}

HRESULT COemUICF::CreateInstance(IUnknown* outer, REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  auto* ui = new (std::nothrow) IOemUI;
  if (ui == nullptr) return E_OUTOFMEMORY;
  UiObjectCreated();
  const HRESULT hr = ui->QueryInterface(iid, out);
  // Drops the creation reference. After a successful query the caller's reference keeps the object
  // alive; after a failed one the object goes here.
  ui->Release();
  if (SUCCEEDED(hr)) return hr;
  // The PrintTicket provider is never built once the process has seen PScript5.
  if (UiIsPostScriptCore()) return hr;
  return CreatePrintTicketProvider(iid, out);
}

HRESULT COemUICF::LockServer(BOOL lock) {
  UiLockServer(lock != FALSE);
  return S_OK;
}
