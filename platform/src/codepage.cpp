// platform/src/codepage.cpp - code-page conversion over glibc iconv
// Characters are converted one at a time, so that each unmappable one can get its best fit
// or the default character, as the platform does. ASCII passes straight through for the
// ANSI pages, which all hold it unchanged.

#include "win/text.h"
#include "win/error.h"

#include "host/text.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <iconv.h>
#include <map>
#include <mutex>
#include <string>

namespace {

// Converts text between UTF-16 and a code page, and describes the pages. A public call first
// resolves the page number and checks arguments and flags; UTF-8 is then handled by hand here,
// while other pages go one character at a time through the shared Converters, with fallbacks for
// what iconv refuses. The whole result is built in a string first and copied only if it fits, so a
// buffer that is too small is left untouched. The ANSI page is a process-wide atomic that the host
// can change.
std::atomic<UINT> g_ansiCodePage{1252};

const bool kCodePageResetRegistered = host::registerReset([] { g_ansiCodePage = 1252; });

// Turns the symbolic pages into real numbers; the Mac page is treated as the ANSI page. Other
// numbers pass unchanged, and the callers then refuse unknown ones through Converters::known.
UINT resolve(UINT codePage) {
  switch (codePage) {
    case CP_ACP:
    case CP_THREAD_ACP:
    case CP_MACCP: return g_ansiCodePage;
    case CP_OEMCP: return GetOEMCP();
    default: return codePage;
  }
}

// The gap from 0xA0 to 0xDF is left out because page 932 has its single-byte half-width katakana
// there, which must not swallow the next byte.
bool isLead932(BYTE c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool isTrail932(BYTE c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

bool isDoubleBytePage(UINT cp) { return cp == 932; }

// Windows gives these five 1252 bytes their own code points; glibc leaves them undefined.
bool is1252Hole(uint32_t c) {
  return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

// Best fit of Latin Extended-A (U+0100..U+017F): the letter without its mark; '?' none.
constexpr char kLatinExtABase[] =
    "AaAaAaCcCcCcCcDd"
    "DdEeEeEeEeEeGgGg"
    "GgGgHhHhIiIiIiIi"
    "Ii??JjKkkLlLlLlL"
    "lLlNnNnNnnNnOoOo"
    "OoOoRrRrRrSsSsSs"
    "SsTtTtTtUuUuUuUu"
    "UuUuWwYyYZzZzZzs";

// Best fit of Latin-1 letters (U+00C0..U+00FF) for pages that lack them (932).
constexpr char kLatin1Base[] =
    "AAAAAA?CEEEEIIII"
    "DNOOOOO?OUUUUY??"
    "aaaaaa?ceeeeiiii"
    "dnooooo?ouuuuy?y";

// '?' means that there is no fit, and callers rely on that. Full-width U+FF21 gives 0x20 + 0x21 =
// 0x41, the letter A.
char bestFit(uint32_t c) {
  if (c >= 0xC0 && c <= 0xFF) return kLatin1Base[c - 0xC0];
  if (c >= 0x100 && c <= 0x17F) return kLatinExtABase[c - 0x100];
  if (c >= 0xFF01 && c <= 0xFF5E) return static_cast<char>(c - 0xFF01 + 0x21);  // full width
  return '?';
}

// One iconv descriptor per page and direction, shared under a lock.
class Converters {
 public:
  // Converts \p in of code page \p cp to UTF-32; false when it is not a character there.
  bool toUnicode(UINT cp, const char* in, size_t n, uint32_t& out) {
    // Held for the whole conversion, since the descriptor carries state and is shared between
    // threads.
    std::lock_guard<std::mutex> g(m_lock);
    iconv_t cd = get(cp, true);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    // Puts the descriptor back in its initial state, so an earlier failed or partial input cannot
    // affect this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in);
    uint32_t buf[2] = {0, 0};
    char* dst = reinterpret_cast<char*>(buf);
    size_t inLeft = n, outLeft = sizeof buf;
    // Succeeds only if all input was used and exactly one code point came out, that is, 4 of the 8
    // bytes were written.
    if (iconv(cd, &src, &inLeft, &dst, &outLeft) == static_cast<size_t>(-1) || inLeft != 0 ||
        outLeft != sizeof buf - 4)
      return false;
    out = buf[0];
    return true;
  }

  // Converts code point \p c to code page \p cp; false when the page lacks it.
  bool fromUnicode(UINT cp, uint32_t c, std::string& out) {
    std::lock_guard<std::mutex> g(m_lock);
    iconv_t cd = get(cp, false);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    uint32_t in = c;
    char* src = reinterpret_cast<char*>(&in);
    char buf[8];
    char* dst = buf;
    size_t inLeft = 4, outLeft = sizeof buf;
    if (iconv(cd, &src, &inLeft, &dst, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
      return false;
    // The length is what iconv used of the buffer: a two-byte character leaves 6 of 8 bytes, so 2
    // are copied.
    out.assign(buf, sizeof buf - outLeft);
    return true;
  }

  bool known(UINT cp) {
    // Spares the lock for the page used last. Only pages found known are remembered, and
    // descriptors stay open until destruction, so the answer does not go stale.
    if (cp == m_lastKnown.load(std::memory_order_relaxed)) return true;
    std::lock_guard<std::mutex> g(m_lock);
    const bool known = get(cp, true) != reinterpret_cast<iconv_t>(-1);
    if (known) m_lastKnown.store(cp, std::memory_order_relaxed);
    return known;
  }

  ~Converters() {
    // Pages that failed to open are in the map too, as -1, and must not be closed.
    for (auto& [key, cd] : m_open)
      if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }

 private:
  // Caller holds m_lock. A failed open is stored as well, so asking again for an unknown page does
  // not call iconv_open again.
  iconv_t get(UINT cp, bool toUnicode) {
    auto key = std::make_pair(cp, toUnicode);
    auto it = m_open.find(key);
    if (it != m_open.end()) return it->second;
    std::string name = "CP" + std::to_string(cp);
    if (cp == 437) name = "IBM437";
    // iconv_open takes the target first. Naming the byte order keeps iconv from writing a byte
    // order mark, which would break the one-code-point check in toUnicode.
    iconv_t cd =
        toUnicode ? iconv_open("UTF-32LE", name.c_str()) : iconv_open(name.c_str(), "UTF-32LE");
    m_open.emplace(key, cd);
    return cd;
  }

  std::mutex m_lock;
  std::map<std::pair<UINT, bool>, iconv_t> m_open;
  std::atomic<UINT> m_lastKnown{0};  // a page found known (0: none yet)
};

Converters& converters() {
  static Converters c;
  return c;
}

void appendUtf16(std::u16string& out, uint32_t c) {
  if (c >= 0x10000) {
    // The 20 bits left are split into two halves of ten: U+1F600 leaves 0xF600, which gives 0xD83D
    // and 0xDE00.
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  } else {
    out += static_cast<char16_t>(c);
  }
}

// UTF-8 to UTF-16; false at the first invalid sequence when \p strict.
bool decodeUtf8(const BYTE* s, size_t n, bool strict, std::u16string& out) {
  size_t i = 0;
  while (i < n) {
    BYTE b = s[i];
    if (b < 0x80) {
      out += static_cast<char16_t>(b);
      ++i;
      continue;
    }
    // The lead byte tells the length; 0 marks a byte that cannot start a sequence, such as a stray
    // continuation byte.
    size_t len = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    uint32_t c = len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    size_t k = 1;
    // Stops at the first byte that is not a continuation or at the end of the input, so k is the
    // number of bytes that belong together.
    for (; len != 0 && k < len && i + k < n && (s[i + k] & 0xC0) == 0x80; ++k)
      c = (c << 6) | (s[i + k] & 0x3F);
    // Smallest code point each length may carry. The bytes C0 80 decode to 0, which is below 0x80,
    // so this overlong form is refused.
    static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    bool ok =
        len != 0 && k == len && c >= kMin[len] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
    if (!ok) {
      if (strict) return false;
      // For E2 82 41, k stops at 2, so one U+FFFD replaces the first two bytes and the 41 is then
      // read as the letter A.
      out += u'\uFFFD';
      i += k == 0 ? 1 : k;  // the bytes of a broken sequence count as one bad character
      continue;
    }
    appendUtf16(out, c);
    i += len;
  }
  return true;
}

bool decodePage(UINT cp, const BYTE* s, size_t n, bool strict, std::u16string& out) {
  auto& conv = converters();
  size_t i = 0;
  while (i < n) {
    BYTE b = s[i];
    if (b < 0x80) {
      out += static_cast<char16_t>(b);
      ++i;
      continue;
    }
    size_t len = 1;
    // A lead byte without a valid trail byte is taken alone, so the byte after it is not lost. In
    // 81 20 the 81 becomes the replacement character and the space is kept.
    if (isDoubleBytePage(cp) && isLead932(b)) len = i + 1 < n && isTrail932(s[i + 1]) ? 2 : 1;
    uint32_t c = 0;
    if (conv.toUnicode(cp, reinterpret_cast<const char*>(s + i), len, c)) {
      appendUtf16(out, c);
    } else if (cp == 1252 && is1252Hole(b)) {
      // Reached before the strict test, so these bytes convert even with MB_ERR_INVALID_CHARS.
      out += static_cast<char16_t>(b);
    } else {
      if (strict) return false;
      // Page 932 has its own replacement, the katakana middle dot; the other pages use a question
      // mark.
      out += cp == 932 ? u'\u30FB' : u'?';
    }
    i += len;
  }
  return true;
}

int finish(const std::u16string& text, LPWSTR dst, int dstChars) {
  // A size of 0 asks for the length needed, and dst is not touched. No terminator is added: the
  // text holds one only if the source length included it.
  if (dstChars == 0) return static_cast<int>(text.size());
  if (text.size() > static_cast<size_t>(dstChars)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  text.copy(dst, text.size());
  return static_cast<int>(text.size());
}

}  // namespace

namespace host {
void setAnsiCodePage(UINT codePage) { g_ansiCodePage = codePage; }
}  // namespace host

UINT GetACP() { return g_ansiCodePage; }

UINT GetOEMCP() {
  UINT acp = g_ansiCodePage;
  // With the default 1252 the OEM page is 437; any other ANSI page serves as both, as 932 does.
  return acp == 1252 ? 437 : acp;
}

BOOL IsDBCSLeadByteEx(UINT codePage, BYTE c) {
  return isDoubleBytePage(resolve(codePage)) && isLead932(c) ? TRUE : FALSE;
}

BOOL IsDBCSLeadByte(BYTE c) { return IsDBCSLeadByteEx(CP_ACP, c); }

BOOL GetCPInfo(UINT codePage, LPCPINFO info) {
  UINT cp = resolve(codePage);
  // UTF-8 is tested first because it is decoded here and does not depend on iconv.
  if (info == nullptr || (cp != CP_UTF8 && !converters().known(cp))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *info = CPINFO{};
  info->MaxCharSize = cp == CP_UTF8 ? 4 : isDoubleBytePage(cp) ? 2 : 1;
  info->DefaultChar[0] = '?';
  if (isDoubleBytePage(cp)) {
    // Pairs of first and last lead byte, the same ranges as in isLead932. The zeros left by the
    // initialisation end the list.
    info->LeadByte[0] = 0x81;
    info->LeadByte[1] = 0x9F;
    info->LeadByte[2] = 0xE0;
    info->LeadByte[3] = 0xFC;
  }
  return TRUE;
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcBytes, LPWSTR dst,
                        int dstChars) {
  // The only negative length allowed is -1, for terminated text. A null dst is accepted only for a
  // size query.
  if (src == nullptr || srcBytes == 0 || srcBytes < -1 || dstChars < 0 ||
      (dst == nullptr && dstChars != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  UINT cp = resolve(codePage);
  DWORD allowed = cp == CP_UTF8
                      ? MB_ERR_INVALID_CHARS
                      : MB_PRECOMPOSED | MB_COMPOSITE | MB_USEGLYPHCHARS | MB_ERR_INVALID_CHARS;
  if ((flags & ~allowed) != 0) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  if (cp != CP_UTF8 && !converters().known(cp)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto* s = reinterpret_cast<const BYTE*>(src);
  // With -1 the terminator is part of the input, so "ab" counts as 3 and the output is terminated
  // as well.
  size_t n = srcBytes == -1 ? std::char_traits<char>::length(src) + 1 : size_t(srcBytes);
  bool strict = (flags & MB_ERR_INVALID_CHARS) != 0;
  std::u16string text;
  text.reserve(n);  // a byte gives at most one UTF-16 unit
  bool ok = cp == CP_UTF8 ? decodeUtf8(s, n, strict, text) : decodePage(cp, s, n, strict, text);
  if (!ok) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  return finish(text, dst, dstChars);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcChars, LPSTR dst,
                        int dstBytes, LPCSTR defaultChar, LPBOOL usedDefaultChar) {
  if (src == nullptr || srcChars == 0 || srcChars < -1 || dstBytes < 0 ||
      (dst == nullptr && dstBytes != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  UINT cp = resolve(codePage);
  if (cp == CP_UTF8) {
    if ((flags & ~WC_ERR_INVALID_CHARS) != 0) {
      SetLastError(ERROR_INVALID_FLAGS);
      return 0;
    }
    // UTF-8 can write every code point, so the default character arguments have no use there and
    // must both be null.
    if (defaultChar != nullptr || usedDefaultChar != nullptr) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
  } else if ((flags & WC_ERR_INVALID_CHARS) != 0) {
    SetLastError(ERROR_INVALID_FLAGS);  // only UTF-8 knows that flag
    return 0;
  } else if (!converters().known(cp)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t n = srcChars == -1 ? std::char_traits<char16_t>::length(src) + 1 : size_t(srcChars);
  // ASCII alone is the same bytes in UTF-8 and every code page the platform knows.
  if (std::all_of(src, src + n, [](char16_t c) { return c < 0x80; })) {
    // Runs after the page and flag checks, so a bad call fails the same way for plain ASCII text
    // as for other text.
    if (usedDefaultChar != nullptr) *usedDefaultChar = FALSE;
    if (dstBytes == 0) return static_cast<int>(n);
    if (n > static_cast<size_t>(dstBytes)) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    std::transform(src, src + n, dst, [](char16_t c) { return static_cast<char>(c); });
    return static_cast<int>(n);
  }
  // Can be true only for UTF-8, since the other pages have refused the flag above.
  bool strict = (flags & WC_ERR_INVALID_CHARS) != 0;
  bool usedDefault = false;
  std::string out;
  std::string one;
  auto& conv = converters();
  for (size_t i = 0; i < n; ++i) {
    uint32_t c = src[i];
    bool lone = false;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && src[i + 1] >= 0xDC00 && src[i + 1] <= 0xDFFF) {
      // Joins a surrogate pair: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = U+1F600. The
      // extra step of i skips the low half.
      c = 0x10000 + ((c - 0xD800) << 10) + (src[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      lone = true;
    }
    if (cp == CP_UTF8) {
      if (lone) {
        if (strict) {
          SetLastError(ERROR_NO_UNICODE_TRANSLATION);
          return 0;
        }
        // Without the strict flag a lone surrogate becomes the replacement character, written as
        // EF BF BD.
        c = 0xFFFD;
      }
      if (c < 0x80) {
        out += static_cast<char>(c);
      } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
      } else if (c < 0x10000) {
        // U+20AC takes this branch: 0xE0 | 2, 0x80 | 2 and 0x80 | 0x2C give E2 82 AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
      } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
      }
      continue;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    // A lone surrogate is no character, so iconv is not asked; having no best fit either, it ends
    // at the default character.
    if (!lone && conv.fromUnicode(cp, c, one)) {
      out += one;
      continue;
    }
    // Mirrors decodePage, so the five bytes survive a round trip through UTF-16.
    if (cp == 1252 && is1252Hole(c)) {
      out += static_cast<char>(c);
      continue;
    }
    // A best fit is not reported as a default character: U+0141 on page 1252 becomes L and
    // usedDefault stays false. WC_NO_BEST_FIT_CHARS sends it on to the default instead.
    char fit = (flags & WC_NO_BEST_FIT_CHARS) != 0 ? '?' : bestFit(c);
    if (fit != '?') {
      out += fit;
      continue;
    }
    usedDefault = true;
    // On a double-byte page the default may itself be two bytes, recognised by a lead byte
    // followed by a non-zero one. Otherwise a single byte is used, or '?' when none was given.
    if (defaultChar != nullptr && IsDBCSLeadByteEx(cp, static_cast<BYTE>(defaultChar[0])) &&
        defaultChar[1] != '\0') {
      out.append(defaultChar, 2);
    } else {
      out += defaultChar != nullptr ? defaultChar[0] : '?';
    }
  }
  // Set before the size checks, so a size query or a buffer that is too small still tells the
  // caller whether text was lost.
  if (usedDefaultChar != nullptr) *usedDefaultChar = usedDefault ? TRUE : FALSE;
  if (dstBytes == 0) return static_cast<int>(out.size());
  if (out.size() > static_cast<size_t>(dstBytes)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  out.copy(dst, out.size());
  return static_cast<int>(out.size());
}
