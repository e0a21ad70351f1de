// platform/include/win/variant.h - automation values (VARIANT) and their conversion
// The kinds the XML DOM and its callers pass: empty, null, 32-bit integer, BSTR, boolean.
#pragma once

#include "win/com.h"
#include "win/propidl.h"

using VARIANT_BOOL = SHORT;
inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

inline constexpr VARTYPE VT_NULL = 1;
inline constexpr VARTYPE VT_BOOL = 11;

inline constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005u);

struct VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONG lVal;             ///< VT_I4
    VARIANT_BOOL boolVal;  ///< VT_BOOL
    BSTR bstrVal;          ///< VT_BSTR: from SysAllocString, owned by the value
    LONGLONG llVal;
  };
};
using VARIANTARG = VARIANT;

/// Empties a value that owns nothing (VT_EMPTY).
void VariantInit(VARIANTARG* pvarg);
/// Frees what the value owns and leaves it VT_EMPTY.
HRESULT VariantClear(VARIANTARG* pvarg);
/// Converts \p pvarSrc to \p vt into \p pvargDest (which may be the source): VT_I4 and
/// VT_BOOL to VT_BSTR (decimal text, "True"/"False"), VT_BSTR to VT_I4, a kind to itself.
/// DISP_E_TYPEMISMATCH for any other pair or a text that is no number.
HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags,
                          VARTYPE vt);
