// platform/include/win/propidl.h - property values and property specifiers
#pragma once

#include "win/com.h"

#include <cstring>

using VARTYPE = USHORT;
using PROPID = ULONG;

inline constexpr VARTYPE VT_EMPTY = 0;
inline constexpr VARTYPE VT_I4 = 3;
inline constexpr VARTYPE VT_BSTR = 8;
inline constexpr VARTYPE VT_UI4 = 19;
inline constexpr VARTYPE VT_LPWSTR = 31;
inline constexpr VARTYPE VT_CLSID = 72;

inline constexpr ULONG PRSPEC_LPWSTR = 0;
inline constexpr ULONG PRSPEC_PROPID = 1;

struct PROPVARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONG lVal;
    ULONG ulVal;
    LONGLONG hVal;
    CLSID* puuid;    ///< VT_CLSID: from CoTaskMemAlloc
    BSTR bstrVal;    ///< VT_BSTR: from SysAllocString
    LPWSTR pwszVal;  ///< VT_LPWSTR: from CoTaskMemAlloc
  };
};
using LPPROPVARIANT = PROPVARIANT*;

struct PROPSPEC {
  ULONG ulKind;
  union {
    PROPID propid;
    LPWSTR lpwstr;
  };
};

/// Empties a value that owns nothing (every byte zero, VT_EMPTY).
inline void PropVariantInit(PROPVARIANT* pvar) { std::memset(pvar, 0, sizeof *pvar); }

/// Frees what the value owns (BSTR, CLSID, wide string) and leaves it VT_EMPTY.
HRESULT PropVariantClear(PROPVARIANT* pvar);
