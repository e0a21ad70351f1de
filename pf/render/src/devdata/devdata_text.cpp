// pf/render/src/devdata/devdata_text.cpp - code-page conversions of the render module

#include "qvrender/devdata.h"
#include "qvrender/rm_memory.h"
#include "win/text.h"

#include <cstring>

UINT RmChooseCodePage(UINT requested) {
  CPINFO info;
  if (requested != 0 && GetCPInfo(requested, &info)) return requested;
  return GetACP();
}

LPSTR RmWideToAnsiAlloc(LPCWSTR text, UINT codePage) {
  if (text == nullptr) return nullptr;
  const UINT cp = RmChooseCodePage(codePage);
  // First pass: one byte per character, two for those that become a double-byte sequence.
  size_t bytes = 1;
  for (LPCWSTR p = text; *p != 0; ++p) {
    char probe[8];
    int n = WideCharToMultiByte(cp, 0, p, 1, probe, sizeof probe, nullptr, nullptr);
    bytes += n >= 2 ? 2 : 1;
  }
  auto* out = static_cast<LPSTR>(RmAlloc(bytes));
  if (out == nullptr) return nullptr;
  WideCharToMultiByte(cp, 0, text, -1, out, static_cast<int>(bytes), nullptr, nullptr);
  out[bytes - 1] = 0;
  return out;
}

// The bytes of \p text up to its first null, at most \p bytes, not cutting a double-byte
// character in two.
static int RmAnsiLength(LPCSTR text, size_t bytes, UINT cp) {
  size_t i = 0;
  while (i < bytes && text[i] != 0) {
    if (IsDBCSLeadByteEx(cp, static_cast<BYTE>(text[i]))) {
      if (i + 1 >= bytes || text[i + 1] == 0) break;
      i += 2;
    } else {
      i += 1;
    }
  }
  return static_cast<int>(i);
}

LPWSTR RmAnsiToWideAlloc(LPCSTR text, size_t bytes, UINT codePage) {
  if (text == nullptr) return nullptr;
  const UINT cp = RmChooseCodePage(codePage);
  int length = RmAnsiLength(text, bytes, cp);
  int chars = length == 0 ? 0 : MultiByteToWideChar(cp, 0, text, length, nullptr, 0);
  auto* out = static_cast<LPWSTR>(RmAlloc((size_t(chars) + 1) * sizeof(WCHAR)));
  if (out == nullptr) return nullptr;
  if (chars > 0) MultiByteToWideChar(cp, 0, text, length, out, chars);
  return out;
}

int RmAnsiToWideBuffer(LPCSTR text, LPWSTR out, int outChars, UINT codePage) {
  if (out == nullptr || outChars <= 0) return 0;
  out[0] = 0;
  if (text == nullptr) return 0;
  LPWSTR wide = RmAnsiToWideAlloc(text, std::strlen(text), codePage);
  if (wide == nullptr) return 0;
  lstrcpynW(out, wide, outChars);
  RmFree(wide);
  return lstrlenW(out);
}
