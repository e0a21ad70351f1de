// platform/src/common/text.h - small UTF-16 helpers shared by the stand-in's areas
#pragma once

#include "win/types.h"

#include <cstring>
#include <string>
#include <string_view>

namespace qv {

/// Folds ASCII and Latin-1 letters to lower case, as the registry, the module table and
/// the spooler compare names.
inline char16_t foldCase(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
  return c;
}

inline std::u16string folded(std::u16string_view s) {
  std::u16string out(s);
  for (auto& c : out) c = foldCase(c);
  return out;
}

inline bool equalsNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (foldCase(a[i]) != foldCase(b[i])) return false;
  return true;
}

/// The text of a possibly null C string.
inline std::u16string_view view(LPCWSTR s) {
  return s == nullptr ? std::u16string_view() : std::u16string_view(s);
}

/// Narrow (Latin-1/ASCII) to UTF-16 and back, for texts that are plain ASCII.
inline std::u16string widen(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (unsigned char c : s) out += static_cast<char16_t>(c);
  return out;
}

/// Copies \p text with its terminator to \p out of \p capacity characters.
inline void copyZ(WCHAR* out, std::u16string_view text) {
  std::memcpy(out, text.data(), text.size() * sizeof(WCHAR));
  out[text.size()] = 0;
}

}  // namespace qv
