// twain/src/ds_text.cpp - ANSI and UTF-16 texts and fixed text fields

#include "qvtwain/ds_text.h"

#include "win/text.h"

#include <algorithm>
#include <cstring>

// Converts text between the system ANSI code page and UTF-16, and reads fixed-size character
// fields that may lack a terminator. Both conversions ask the API for the length first and then
// fill a string of exactly that size. Empty input or a failed length query gives an empty string.
std::u16string AnsiToWide(std::string_view text) {
  if (text.empty()) return {};
  // Every ANSI code page holds ASCII unchanged.
  if (std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; }))
    return std::u16string(text.begin(), text.end());
  int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) return {};
  std::u16string out(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

std::string WideToAnsi(std::u16string_view text) {
  if (text.empty()) return {};
  // The source length is passed explicitly, so n counts no terminator.
  int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                              nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr,
                      nullptr);
  return out;
}

std::string FieldText(const char* field, size_t size) {
  // strnlen stops at size, so a field filled to its last byte is taken whole.
  return std::string(field, strnlen(field, size));
}

std::u16string FieldText(const WCHAR* field, size_t size) {
  size_t n = 0;
  while (n < size && field[n] != 0) ++n;
  return std::u16string(field, n);
}
