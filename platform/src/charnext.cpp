// platform/src/charnext.cpp - stepping through UTF-16 text by character

#include "win/text.h"

LPWSTR CharNextW(LPCWSTR lpsz) {
  if (lpsz == nullptr) return nullptr;
  if (*lpsz == 0) return const_cast<LPWSTR>(lpsz);
  const bool pair = *lpsz >= 0xD800 && *lpsz <= 0xDBFF && lpsz[1] >= 0xDC00 && lpsz[1] <= 0xDFFF;
  return const_cast<LPWSTR>(lpsz + (pair ? 2 : 1));
}
