// platform/src/com/variant.cpp - VARIANT values: clearing and the conversions callers use

#include "win/variant.h"

#include "host/host.h"
#include "win/error.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

// Clears VARIANT values and converts them between text and numbers. VariantChangeType picks the
// conversion from the source and target types, leaves the work to textOf or numberOf, and builds
// the result apart from the destination. Clearing zeroes the value after freeing a string, so
// clearing it twice frees once.
void VariantInit(VARIANTARG* pvarg) {
  if (pvarg != nullptr) std::memset(pvarg, 0, sizeof *pvarg);
}

HRESULT VariantClear(VARIANTARG* pvarg) {
  if (pvarg == nullptr) return E_INVALIDARG;
  if (pvarg->vt == VT_BSTR) SysFreeString(pvarg->bstrVal);
  VariantInit(pvarg);
  return S_OK;
}

namespace {

HRESULT textOf(const VARIANT& v, BSTR* out) {
  std::u16string text;
  if (v.vt == VT_I4)
    text = host::fromUtf8(std::to_string(v.lVal));
  else if (v.vt == VT_BOOL)
    text = v.boolVal != VARIANT_FALSE ? u"True" : u"False";
  else
    return DISP_E_TYPEMISMATCH;
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out == nullptr ? E_OUTOFMEMORY : S_OK;
}

HRESULT numberOf(BSTR text, LONG* out) {
  const std::string s = host::toUtf8(std::u16string_view(text, SysStringLen(text)));
  if (s.empty()) return DISP_E_TYPEMISMATCH;
  char* end = nullptr;
  errno = 0;
  const long long n = std::strtoll(s.c_str(), &end, 10);
  // The whole text must be a number in LONG range: "42" passes, "42x" and "2147483648" don't.
  // strtoll skips leading blanks, so " 42" passes too.
  if (end == nullptr || *end != '\0' || errno != 0 || n < INT32_MIN || n > INT32_MAX)
    return DISP_E_TYPEMISMATCH;
  *out = static_cast<LONG>(n);
  return S_OK;
}

}  // namespace

HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT, VARTYPE vt) {
  if (pvargDest == nullptr || pvarSrc == nullptr) return E_INVALIDARG;
  VARIANT result;
  VariantInit(&result);
  HRESULT hr = S_OK;
  if (pvarSrc->vt == vt) {
    result = *pvarSrc;
    if (vt == VT_BSTR) {
      // A string needs its own copy, or both variants would free the same one.
      result.bstrVal = SysAllocStringLen(pvarSrc->bstrVal, SysStringLen(pvarSrc->bstrVal));
      if (result.bstrVal == nullptr && pvarSrc->bstrVal != nullptr) return E_OUTOFMEMORY;
    }
  } else if (vt == VT_BSTR) {
    result.vt = VT_BSTR;
    hr = textOf(*pvarSrc, &result.bstrVal);
  } else if (vt == VT_I4 && pvarSrc->vt == VT_BSTR) {
    result.vt = VT_I4;
    hr = numberOf(pvarSrc->bstrVal, &result.lVal);
  } else {
    hr = DISP_E_TYPEMISMATCH;
  }
  if (FAILED(hr)) return hr;
  // Only now is the old value released, so a failure leaves pvargDest as it was, and it may be the
  // same variant as pvarSrc.
  VariantClear(pvargDest);
  *pvargDest = result;
  return S_OK;
}
