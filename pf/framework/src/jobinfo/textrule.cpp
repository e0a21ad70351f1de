// pf/framework/src/jobinfo/textrule.cpp - length, blank and cut rules of job-header texts
// Double-byte characters are those of the ANSI code page (IsDBCSLeadByte): Shift_JIS under
// 932, and no character is split or merged under any other code page.

#include "qvpf/jobinfo.h"

#include "win/text.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace Qvpf {

namespace textrule_detail {

// Whether \p b may follow a lead byte of the ANSI code page.
bool IsAnsiTrailByte(BYTE b) {
  if (GetACP() == 932) return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
  return b >= 0x40 && b != 0x7F && b != 0xFF;
}

// The ANSI code page's ideographic space (U+3000), when it is a double-byte character.
bool AnsiIdeographicSpace(BYTE out[2]) {
  const WCHAR space[] = {0x3000, 0};
  BOOL usedDefault = FALSE;
  char bytes[4] = {};
  // A code page without this character would yield a substitute; the flag and usedDefault make
  // that case visible.
  int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, space, 1, bytes, sizeof bytes, nullptr,
                              &usedDefault);
  if (n != 2 || usedDefault) return false;
  out[0] = BYTE(bytes[0]);
  out[1] = BYTE(bytes[1]);
  return true;
}

}  // namespace textrule_detail

namespace trd = textrule_detail;

// Text without a single character does not count as blank: null and empty both give 0.
DWORD IsAllSpaces(const char* text, DWORD flags) {
  if (text == nullptr || text[0] == '\0') return 0;
  const bool singleByte = (flags & kTextRuleSingleByte) != 0;
  BYTE wide[2] = {};
  const bool haveWide = !singleByte && trd::AnsiIdeographicSpace(wide);
  const auto* p = reinterpret_cast<const BYTE*>(text);
  while (*p != 0) {
    if (!singleByte && IsDBCSLeadByte(*p)) {
      // A lead byte just before the terminator ends the test here, as a step of two would jump
      // past the terminator.
      if (p[1] == 0) return 0;
      if (!haveWide || p[0] != wide[0] || p[1] != wide[1]) return 0;
      p += 2;
      continue;
    }
    if (*p != 0x20) return 0;
    ++p;
  }
  return 0x10000;
}

// Returns 1 for accepted text, or 0 with the reason in code. On success code still holds
// kTextRuleEmpty, so it means something only with a result of 0. The cut comes first, and the
// later tests judge what it left.
int ApplyTextFieldRule(char* text, DWORD flags, int minLen, int maxLen, int* code) {
  int ignored = 0;
  if (code == nullptr) code = &ignored;
  *code = kTextRuleEmpty;
  if (text == nullptr || text[0] == '\0') return 0;
  size_t len = std::strlen(text);

  if (flags & kTextRuleLengthOnly) {
    // In this mode a negative maxLen rejects every non-empty text, whereas the too-long test
    // further down ignores a maxLen of zero or less.
    if (maxLen >= 0 && len <= static_cast<size_t>(maxLen)) return 1;
    *code = kTextRuleTooLong;
    return 0;
  }

  // Equal length counts too: the terminator is rewritten in place, but the scan below can still
  // drop half a character at the end. The cut stays in the caller's text even if a later test
  // rejects it.
  if ((flags & kTextRuleCut) && maxLen >= 0 && len >= static_cast<size_t>(maxLen)) {
    const auto n = static_cast<size_t>(maxLen);
    text[n] = '\0';
    if (flags & kTextRuleDbcsCut) {
      auto* b = reinterpret_cast<BYTE*>(text);
      size_t i = 0;
      while (i < n) {
        if (IsDBCSLeadByte(b[i])) {
          if (i + 1 < n && trd::IsAnsiTrailByte(b[i + 1])) {
            i += 2;
            continue;
          }
          // Under code page 932, bytes 41 82 A0 with a maxLen of 2 are first cut to 41 82; 82 has
          // lost its second byte and goes too, leaving 41.
          if (i == n - 1) {
            text[i] = '\0';  // a lead byte without its second byte
            break;
          }
        }
        ++i;
      }
    }
    len = std::strlen(text);
    // Nothing survived the cut, and code still says kTextRuleEmpty.
    if (len == 0) return 0;
  }

  if (maxLen > 0 && len > static_cast<size_t>(maxLen)) {
    *code = kTextRuleTooLong;
    return 0;
  }
  if ((flags & 0xFFFF) != 0 && (flags & kTextRuleNoBlank) && IsAllSpaces(text, flags) != 0) {
    *code = kTextRuleBlank;
    return 0;
  }
  if (minLen > 0 && len < static_cast<size_t>(minLen)) {
    *code = kTextRuleTooShort;
    return 0;
  }
  return 1;
}

// The rule runs on an ANSI copy, so minLen and maxLen count bytes, not wide characters. The
// caller's text changes only after the copy has been accepted.
int ApplyTextFieldRuleWide(WCHAR* text, DWORD flags, int minLen, int maxLen, int* code) {
  int ignored = 0;
  if (code == nullptr) code = &ignored;
  *code = kTextRuleEmpty;
  if (text == nullptr) return 0;
  BOOL usedDefault = FALSE;
  int bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, nullptr, 0, nullptr,
                                  &usedDefault);
  // Text with a character the code page cannot express is reported as kTextRuleBlank, the same as
  // a failed conversion.
  if (bytes <= 0 || usedDefault) {
    *code = kTextRuleBlank;
    return 0;
  }
  std::vector<char> copy(std::max<size_t>(size_t(bytes), size_t(std::max(maxLen, 0)) + 1), '\0');
  if (WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, copy.data(), bytes, nullptr,
                          &usedDefault) != bytes ||
      usedDefault) {
    *code = kTextRuleBlank;
    return 0;
  }
  int result = ApplyTextFieldRule(copy.data(), flags, minLen, maxLen, code);
  if (result != 1) return result;
  int chars = MultiByteToWideChar(CP_ACP, 0, copy.data(), -1, nullptr, 0);
  // The caller's buffer size is unknown, so the copy goes back only if it fits in the space of the
  // original text; otherwise that text stays as it was and the result is still 1.
  if (chars <= 0 || static_cast<size_t>(chars) > wcslen(text) + 1) return result;
  std::vector<WCHAR> back(static_cast<size_t>(chars));
  if (MultiByteToWideChar(CP_ACP, 0, copy.data(), -1, back.data(), chars) == chars)
    std::memcpy(text, back.data(), back.size() * sizeof(WCHAR));
  return result;
}

int TruncateDbcsText(size_t byteLimit, char* text) {
  if (text == nullptr) return 0;
  auto* b = reinterpret_cast<BYTE*>(text);
  size_t i = 0;
  while (b[i] != 0) {
    // A lead byte directly before the terminator counts as one byte, so the walk cannot step over
    // the end.
    const size_t step = IsDBCSLeadByte(b[i]) && b[i + 1] != 0 ? 2 : 1;
    // A character that fits only partly is dropped whole: with a limit of 2, bytes 41 82 A0 under
    // code page 932 become 41.
    if (i + step > byteLimit) {
      text[i] = '\0';
      break;
    }
    i += step;
  }
  return 1;
}

}  // namespace Qvpf
