// pf/framework/src/util/encode.cpp - form encoding and the stored form of secret settings

#include "qvpf/textutil.h"

#include "qvpf/scrambler.h"

#include <climits>
#include <vector>

namespace Qvpf {

// Encodes text for form data and converts secret settings to and from their stored form.
// EncryptString scrambles the bytes and then writes them as Base64; DecryptString undoes the two
// steps in reverse order. XOR with the same key is its own inverse, so both call XorScramble.
// Failures and empty input alike give an empty string.
std::string UrlEncode(std::string_view text) {
  static constexpr char kUpperDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (char ch : text) {
    // Unsigned, so that bytes from 0x80 up give digit indexes from 0 to 15: 0xC3 becomes %C3.
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      out += ch;
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kUpperDigits[c >> 4];
      out += kUpperDigits[c & 0xF];
    }
  }
  return out;
}

std::string EncryptString(std::string_view text) {
  // The Base64 text of n bytes is 4 x ceil(n / 3) long; keep it within 32 bits.
  if (text.empty() || text.size() > INT32_MAX / 2) return {};
  const auto len = static_cast<int32_t>(text.size());
  std::vector<BYTE> scrambled(text.size());
  int32_t scrambledLen = 0;
  if (XorScramble(reinterpret_cast<const BYTE*>(text.data()), len, scrambled.data(), &scrambledLen,
                  len) != 0)
    return {};
  // Five bytes give 4 x 2 + 1 = 9, one more than the Base64 text; the resize below cuts to the
  // real length.
  const int32_t capacity = 4 * ((scrambledLen + 2) / 3) + 1;
  std::string out(static_cast<size_t>(capacity), '\0');
  int32_t outLen = 0;
  if (Base64Encode(scrambled.data(), scrambledLen, reinterpret_cast<BYTE*>(out.data()), &outLen,
                   capacity) != 0)
    return {};
  out.resize(static_cast<size_t>(outLen));
  return out;
}

std::string DecryptString(const std::string& text) {
  if (text.empty() || text.size() > INT32_MAX / 2) return {};
  const auto len = static_cast<int32_t>(text.size());
  // An upper bound, rounded up to whole groups: 8 characters give 6 bytes. The real count comes
  // back in decodedLen.
  const int32_t capacity = (len + 3) / 4 * 3;
  std::vector<BYTE> decoded(static_cast<size_t>(capacity));
  int32_t decodedLen = 0;
  if (Base64Decode(reinterpret_cast<const BYTE*>(text.c_str()), len, decoded.data(), &decodedLen,
                   capacity) != 0 ||
      decodedLen == 0)
    return {};
  std::vector<BYTE> plain(static_cast<size_t>(decodedLen));
  int32_t plainLen = 0;
  if (XorScramble(decoded.data(), decodedLen, plain.data(), &plainLen, decodedLen) != 0) return {};
  std::string out(reinterpret_cast<const char*>(plain.data()), static_cast<size_t>(plainLen));
  // Text that held a zero byte when it was encrypted comes back cut there.
  if (size_t zero = out.find('\0'); zero != std::string::npos) out.erase(zero);
  return out;
}

}  // namespace Qvpf
