// pf/framework/src/util/codepage.cpp - conversions between code pages and UTF-16
// Each conversion probes the size (the input as a C string, terminator included), then
// converts into a buffer of that size.

#include "qvpf/codepage.h"

#include "win/text.h"

#include <vector>

namespace Qvpf {

// Converts strings between a code page and UTF-16, which is also the middle step between UTF-8 and
// ANSI. Text counts up to its first zero character, and a failed conversion gives an empty string,
// just as empty input does. MultiByteToWideBuffer does the same work for callers that want a raw
// array.
std::u16string MultiByteToWide(const std::string& text, UINT codePage) {
  const int needed = MultiByteToWideChar(codePage, 0, text.c_str(), -1, nullptr, 0);
  if (needed <= 0) return {};
  std::vector<WCHAR> buf(static_cast<size_t>(needed));
  if (MultiByteToWideChar(codePage, 0, text.c_str(), -1, buf.data(), needed) <= 0) return {};
  return std::u16string(buf.data());
}

std::string WideToMultiByte(const std::u16string& text, UINT codePage) {
  const int needed =
      WideCharToMultiByte(codePage, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return {};
  std::vector<char> buf(static_cast<size_t>(needed));
  if (WideCharToMultiByte(codePage, 0, text.c_str(), -1, buf.data(), needed, nullptr, nullptr) <= 0)
    return {};
  // Building from a C string drops the terminator, which needed includes: "ab" needs 3 and yields
  // length 2.
  return std::string(buf.data());
}

std::u16string Utf8ToWide(const std::string& text) { return MultiByteToWide(text, CP_UTF8); }
std::string WideToUtf8(const std::u16string& text) { return WideToMultiByte(text, CP_UTF8); }
std::u16string AnsiToWide(const std::string& text) { return MultiByteToWide(text, CP_ACP); }
std::string WideToAnsi(const std::u16string& text) { return WideToMultiByte(text, CP_ACP); }
// Characters that the ANSI code page lacks do not survive this.
std::string Utf8ToAnsi(const std::string& text) { return WideToAnsi(Utf8ToWide(text)); }
std::string AnsiToUtf8(const std::string& text) { return WideToUtf8(AnsiToWide(text)); }

// The caller owns the array and frees it with delete[]. The result counts the terminator, so "ab"
// returns 3, and 0 means failure.
int MultiByteToWideBuffer(const char* text, WCHAR** out, UINT codePage) {
  if (text == nullptr || out == nullptr) return 0;
  const int needed = MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
  if (needed <= 0) return 0;
  *out = new WCHAR[static_cast<size_t>(needed)];
  const int written = MultiByteToWideChar(codePage, 0, text, -1, *out, needed);
  if (written <= 0) {
    delete[] * out;
    *out = nullptr;
    return 0;
  }
  return written;
}

}  // namespace Qvpf
