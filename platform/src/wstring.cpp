// platform/src/wstring.cpp - wide string helpers: lstr*, wcs* and CompareStringW

#include "win/text.h"
#include "win/error.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <string>

namespace {

using Traits = std::char_traits<char16_t>;

// Provides the wide string functions of the Windows API and the C runtime for 16-bit characters.
// The comparisons share one loop that takes a mapping per character, either none or one of the two
// case mappings, and go by code unit value without any locale. The number functions share one
// parser that returns magnitude and sign apart, and each caller applies its own range rule. The
// lstr functions accept null strings, while most of the wcs functions expect valid ones.
int sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

template <class Map>
int compareWith(const WCHAR* a, size_t an, const WCHAR* b, size_t bn, Map map) {
  // The common part decides first; if it is equal, the shorter string sorts first, so "ab" is less
  // than "abc". The lengths rule, not a terminator, so zeros inside the strings are compared too.
  size_t n = an < bn ? an : bn;
  for (size_t i = 0; i < n; ++i) {
    int d = int(map(a[i])) - int(map(b[i]));
    if (d != 0) return sign(d);
  }
  return an < bn ? -1 : an > bn ? 1 : 0;
}

WCHAR sameUnit(WCHAR c) { return c; }

// Tests the limit before it reads, so a buffer without a terminator is not read past max.
size_t boundedLength(const WCHAR* s, size_t max) {
  size_t n = 0;
  while (n < max && s[n] != 0) ++n;
  return n;
}

template <class T>
T parseInteger(const WCHAR* s, WCHAR** end, int base, bool& negative) {
  const WCHAR* p = s;
  while (*p == u' ' || (*p >= u'\t' && *p <= u'\r')) ++p;
  negative = false;
  // Steps past either sign, but records only a minus.
  if (*p == u'+' || *p == u'-') negative = *p++ == u'-';
  // Must come before the base 0 choice below, or "0x1F" would be taken as octal and stop at the x.
  if ((base == 0 || base == 16) && p[0] == u'0' && (p[1] == u'x' || p[1] == u'X')) {
    p += 2;
    base = 16;
  } else if (base == 0) {
    // The leading 0 is left in place as a digit, so a plain "0" still counts as a number.
    base = p[0] == u'0' ? 8 : 10;
  }
  T value = 0;
  const WCHAR* digits = p;
  for (;; ++p) {
    // Letters stand for 10 to 35 in either case; 99 is above any base up to 36 and so ends the
    // number.
    int d = *p >= u'0' && *p <= u'9'   ? *p - u'0'
            : *p >= u'a' && *p <= u'z' ? *p - u'a' + 10
            : *p >= u'A' && *p <= u'Z' ? *p - u'A' + 10
                                       : 99;
    if (d >= base) break;
    // For "1F" in base 16 the value goes 1, then 1 * 16 + 15 = 31.
    value = value * static_cast<T>(base) + static_cast<T>(d);
  }
  // Without a digit the end goes back to the very start, before blanks and sign, which tells the
  // caller that nothing was read.
  if (end != nullptr) *end = const_cast<WCHAR*>(p == digits ? s : p);
  return value;
}

}  // namespace

WCHAR qvUpperW(WCHAR c) {
  if (c < 0x80) return c >= u'a' && c <= u'z' ? WCHAR(c - 0x20) : c;
  // 0xF7 is the division sign, which sits among the letters but has no case.
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return WCHAR(c - 0x20);
  // The capital of this letter lies outside Latin-1, so no fixed offset reaches it.
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F) {
    // Pairs: upper even, lower odd, except 0x139..0x148 and 0x179..0x17E (upper odd).
    bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    // These have no partner next to them in this block; the parity rule would turn 0x149 into the
    // unrelated 0x148.
    if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    // So 0x13A becomes 0x139 here, while 0x101 becomes 0x100 by the line below.
    if (oddUpper) return (c & 1) == 0 ? WCHAR(c - 1) : c;
    return (c & 1) == 1 ? WCHAR(c - 1) : c;
  }
  // 0x3C2 is the final sigma; the offset would land on 0x3A2, which is no letter.
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return WCHAR(c - 0x20);
  if (c >= 0x430 && c <= 0x44F) return WCHAR(c - 0x20);
  if (c >= 0x450 && c <= 0x45F) return WCHAR(c - 0x50);
  if (c >= 0xFF41 && c <= 0xFF5A) return WCHAR(c - 0x20);
  return c;
}

// Mirrors qvUpperW range by range, so a change to one table usually needs the same change in the
// other.
WCHAR qvLowerW(WCHAR c) {
  if (c < 0x80) return c >= u'A' && c <= u'Z' ? WCHAR(c + 0x20) : c;
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return WCHAR(c + 0x20);
  if (c == 0x178) return 0xFF;
  if (c >= 0x100 && c <= 0x17F) {
    bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (c == 0x130 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    if (oddUpper) return (c & 1) == 1 ? WCHAR(c + 1) : c;
    return (c & 1) == 0 ? WCHAR(c + 1) : c;
  }
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return WCHAR(c + 0x20);
  if (c >= 0x410 && c <= 0x42F) return WCHAR(c + 0x20);
  if (c >= 0x400 && c <= 0x40F) return WCHAR(c + 0x50);
  if (c >= 0xFF21 && c <= 0xFF3A) return WCHAR(c + 0x20);
  return c;
}

int lstrlenW(LPCWSTR s) { return s == nullptr ? 0 : static_cast<int>(Traits::length(s)); }
int lstrlenA(LPCSTR s) { return s == nullptr ? 0 : static_cast<int>(std::strlen(s)); }

int lstrcmpW(LPCWSTR a, LPCWSTR b) {
  if (a == nullptr) a = u"";
  if (b == nullptr) b = u"";
  return compareWith(a, Traits::length(a), b, Traits::length(b), sameUnit);
}

// Folds to upper case, unlike _wcsicmp. That matters for characters between the two alphabets: "a"
// sorts before "_" here (0x41 against 0x5F) but after it there (0x61 against 0x5F).
int lstrcmpiW(LPCWSTR a, LPCWSTR b) {
  if (a == nullptr) a = u"";
  if (b == nullptr) b = u"";
  return compareWith(a, Traits::length(a), b, Traits::length(b), qvUpperW);
}

int lstrcmpiA(LPCSTR a, LPCSTR b) {
  if (a == nullptr) a = "";
  if (b == nullptr) b = "";
  for (;; ++a, ++b) {
    // Unsigned, so bytes from 0x80 up sort after ASCII; they are not folded.
    int ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
    if (ca >= 'a' && ca <= 'z') ca -= 0x20;
    if (cb >= 'a' && cb <= 'z') cb -= 0x20;
    if (ca != cb) return sign(ca - cb);
    if (ca == 0) return 0;
  }
}

LPWSTR lstrcpyW(LPWSTR dst, LPCWSTR src) {
  if (dst == nullptr) return nullptr;
  if (src == nullptr) src = u"";
  // The extra character is the terminator; move allows the two buffers to overlap.
  Traits::move(dst, src, Traits::length(src) + 1);
  return dst;
}

LPWSTR lstrcpynW(LPWSTR dst, LPCWSTR src, int maxChars) {
  if (dst == nullptr || maxChars <= 0) return dst;
  if (src == nullptr) src = u"";
  // maxChars counts the terminator, so 4 turns "hello" into "hel".
  size_t n = boundedLength(src, size_t(maxChars) - 1);
  Traits::move(dst, src, n);
  dst[n] = 0;
  return dst;
}

LPWSTR lstrcatW(LPWSTR dst, LPCWSTR src) {
  if (dst == nullptr) return nullptr;
  if (src == nullptr) return dst;
  Traits::move(dst + Traits::length(dst), src, Traits::length(src) + 1);
  return dst;
}

int CompareStringW(LCID /*locale*/, DWORD flags, LPCWSTR a, int aChars, LPCWSTR b, int bChars) {
  if (a == nullptr || b == nullptr || aChars < -1 || bChars < -1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // -1 asks for the length up to the terminator; any other count is taken as it is.
  size_t an = aChars == -1 ? Traits::length(a) : size_t(aChars);
  size_t bn = bChars == -1 ? Traits::length(b) : size_t(bChars);
  int r = (flags & NORM_IGNORECASE) != 0 ? compareWith(a, an, b, bn, qvUpperW)
                                         : compareWith(a, an, b, bn, sameUnit);
  // CSTR_EQUAL is 2, so the answers are 1, 2 and 3, which leaves 0 to mean failure.
  return r + CSTR_EQUAL;
}

size_t wcslen(const WCHAR* s) { return Traits::length(s); }
int wcscmp(const WCHAR* a, const WCHAR* b) {
  return compareWith(a, Traits::length(a), b, Traits::length(b), sameUnit);
}
int wcsncmp(const WCHAR* a, const WCHAR* b, size_t n) {
  return compareWith(a, boundedLength(a, n), b, boundedLength(b, n), sameUnit);
}
int _wcsicmp(const WCHAR* a, const WCHAR* b) {
  return compareWith(a, Traits::length(a), b, Traits::length(b), qvLowerW);
}
int _wcsnicmp(const WCHAR* a, const WCHAR* b, size_t n) {
  return compareWith(a, boundedLength(a, n), b, boundedLength(b, n), qvLowerW);
}

const WCHAR* wcschr(const WCHAR* s, WCHAR c) {
  for (;; ++s) {
    // Tested before the terminator, so searching for 0 finds the end of the string.
    if (*s == c) return s;
    if (*s == 0) return nullptr;
  }
}
WCHAR* wcschr(WCHAR* s, WCHAR c) {
  // The cast to const picks the other overload; without it this one would call itself.
  return const_cast<WCHAR*>(wcschr(const_cast<const WCHAR*>(s), c));
}

const WCHAR* wcsrchr(const WCHAR* s, WCHAR c) {
  const WCHAR* found = nullptr;
  for (;; ++s) {
    if (*s == c) found = s;
    if (*s == 0) return found;
  }
}
WCHAR* wcsrchr(WCHAR* s, WCHAR c) {
  return const_cast<WCHAR*>(wcsrchr(const_cast<const WCHAR*>(s), c));
}

const WCHAR* wcsstr(const WCHAR* s, const WCHAR* part) {
  std::u16string_view hay(s), needle(part);
  // An empty part is found at 0, so the result is then s itself.
  size_t at = hay.find(needle);
  return at == std::u16string_view::npos ? nullptr : s + at;
}
WCHAR* wcsstr(WCHAR* s, const WCHAR* part) {
  return const_cast<WCHAR*>(wcsstr(const_cast<const WCHAR*>(s), part));
}

int wcsncpy_s(WCHAR* dst, size_t dstChars, const WCHAR* src, size_t count) {
  if (dst == nullptr || dstChars == 0) return EINVAL;
  if (src == nullptr) {
    dst[0] = 0;
    return EINVAL;
  }
  size_t n = boundedLength(src, count);
  // Equality fails as well, since the terminator needs a place: four characters do not fit in 4.
  // Nothing is cut short; the target becomes empty.
  if (n >= dstChars) {
    dst[0] = 0;
    return ERANGE;
  }
  Traits::move(dst, src, n);
  dst[n] = 0;
  return 0;
}

int wcscpy_s(WCHAR* dst, size_t dstChars, const WCHAR* src) {
  return wcsncpy_s(dst, dstChars, src, static_cast<size_t>(-1));
}

int wcscat_s(WCHAR* dst, size_t dstChars, const WCHAR* src) {
  if (dst == nullptr || dstChars == 0) return EINVAL;
  size_t have = boundedLength(dst, dstChars);
  // No terminator within the buffer, so there is no end to append to.
  if (have == dstChars) {
    dst[0] = 0;
    return EINVAL;
  }
  if (src == nullptr) {
    dst[0] = 0;
    return EINVAL;
  }
  size_t n = Traits::length(src);
  // With 3 characters present and 2 to add, a size of 5 is refused and 6 is enough.
  if (have + n >= dstChars) {
    dst[0] = 0;
    return ERANGE;
  }
  Traits::move(dst + have, src, n + 1);
  return 0;
}

long wcstol(const WCHAR* s, WCHAR** end, int base) {
  bool negative = false;
  auto v = parseInteger<unsigned long long>(s, end, base, negative);
  // The sign goes on before the range checks, because the lowest long has a larger magnitude than
  // the highest.
  long long signedValue = negative ? -static_cast<long long>(v) : static_cast<long long>(v);
  if (signedValue > std::numeric_limits<long>::max()) {
    errno = ERANGE;
    return std::numeric_limits<long>::max();
  }
  if (signedValue < std::numeric_limits<long>::min()) {
    errno = ERANGE;
    return std::numeric_limits<long>::min();
  }
  return static_cast<long>(signedValue);
}

unsigned long wcstoul(const WCHAR* s, WCHAR** end, int base) {
  bool negative = false;
  auto v = parseInteger<unsigned long long>(s, end, base, negative);
  if (v > std::numeric_limits<unsigned long>::max()) {
    errno = ERANGE;
    return std::numeric_limits<unsigned long>::max();
  }
  auto r = static_cast<unsigned long>(v);
  // A minus wraps around as in C, so "-1" gives the largest unsigned long.
  return negative ? static_cast<unsigned long>(0UL - r) : r;
}

// The base is fixed at 10, so "0x10" stops at the x and gives 0.
int _wtoi(const WCHAR* s) { return static_cast<int>(wcstol(s, nullptr, 10)); }
