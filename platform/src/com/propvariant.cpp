// platform/src/com/propvariant.cpp - PropVariantClear

#include "win/error.h"
#include "win/propidl.h"

// Frees the string or GUID that vt selects, then reinitialises the value so that a second clear
// finds nothing to free.
HRESULT PropVariantClear(PROPVARIANT* pvar) {
  if (pvar == nullptr) return S_OK;
  switch (pvar->vt) {
    case VT_BSTR: SysFreeString(pvar->bstrVal); break;
    case VT_CLSID: CoTaskMemFree(pvar->puuid); break;
    case VT_LPWSTR: CoTaskMemFree(pvar->pwszVal); break;
    default: break;
  }
  PropVariantInit(pvar);
  return S_OK;
}
