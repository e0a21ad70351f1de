// pf/framework/src/scrambler/base64.cpp - Base64 of the text scrambler
// The decoder is lenient by design: white space anywhere is skipped and characters
// outside the alphabet decode as 255 instead of failing.

#include "qvpf/scrambler.h"

#include <array>

namespace Qvpf {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr BYTE kNotInAlphabet = 255;

constexpr std::array<BYTE, 128> MakeDecodeTable() {
  std::array<BYTE, 128> t{};
  for (auto& v : t) v = kNotInAlphabet;
  for (int i = 0; i < 64; ++i) t[static_cast<BYTE>(kAlphabet[i])] = static_cast<BYTE>(i);
  return t;
}
constexpr std::array<BYTE, 128> kDecode = MakeDecodeTable();

BYTE Value(BYTE c) { return c < 128 ? kDecode[c] : kNotInAlphabet; }

}  // namespace

bool IsBase64Space(int c) { return (c >= 9 && c <= 13) || c == 32; }

int Base64Encode(const BYTE* in, int32_t len, BYTE* out, int32_t* outLen, int32_t capacity) {
  if (in == nullptr || out == nullptr || outLen == nullptr) return -1;
  if (len < 1 || capacity < 1) return -2;
  const int64_t textLen = 4 * ((static_cast<int64_t>(len) + 2) / 3);
  if (capacity < textLen + 1) return -3;  // room for the caller's terminator
  int32_t n = 0;
  int32_t i = 0;
  for (; len - i >= 3; i += 3) {
    const BYTE b0 = in[i], b1 = in[i + 1], b2 = in[i + 2];
    out[n++] = kAlphabet[b0 >> 2];
    out[n++] = kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
    out[n++] = kAlphabet[((b1 & 15) << 2) | (b2 >> 6)];
    out[n++] = kAlphabet[b2 & 63];
  }
  if (len - i == 1) {
    const BYTE b0 = in[i];
    out[n++] = kAlphabet[b0 >> 2];
    out[n++] = kAlphabet[(b0 & 3) << 4];
    out[n++] = '=';
    out[n++] = '=';
  } else if (len - i == 2) {
    const BYTE b0 = in[i], b1 = in[i + 1];
    out[n++] = kAlphabet[b0 >> 2];
    out[n++] = kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
    out[n++] = kAlphabet[(b1 & 15) << 2];
    out[n++] = '=';
  }
  *outLen = n;
  return 0;
}

int Base64Decode(const BYTE* text, int32_t len, BYTE* out, int32_t* outLen, int32_t capacity) {
  if (text == nullptr || out == nullptr || outLen == nullptr) return -1;
  if (len < 1 || capacity < 1) return -2;
  const int64_t groupChars = 4 * ((static_cast<int64_t>(len) + 3) / 4);
  if (capacity < groupChars / 4 * 3) return -3;
  // Nothing at or past len is read: the text ends there or at a zero, whichever is first.
  // Every three bytes written take four characters, so the output stays in the capacity.
  int32_t n = 0;
  int64_t i = 0;
  auto at = [&](int64_t k) -> BYTE { return k < len ? text[k] : 0; };
  auto skipSpace = [&] {
    while (IsBase64Space(at(i))) ++i;
  };
  skipSpace();
  while (at(i) != 0) {
    const BYTE c1 = at(i++);
    skipSpace();
    const BYTE c2 = at(i);
    if (c2 == 0) break;
    ++i;
    skipSpace();
    const BYTE c3 = at(i);
    if (c3 == 0) break;
    ++i;
    out[n++] = static_cast<BYTE>((Value(c1) << 2) | (Value(c2) >> 4));
    skipSpace();
    const BYTE c4 = at(i);
    if (c4 == 0 || c3 == '=') break;
    ++i;
    out[n++] = static_cast<BYTE>((Value(c2) << 4) | (Value(c3) >> 2));
    skipSpace();
    if (c4 == '=') break;
    out[n++] = static_cast<BYTE>((Value(c3) << 6) | Value(c4));
  }
  *outLen = n;
  return 0;
}

}  // namespace Qvpf
