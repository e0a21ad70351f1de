// pf/framework/src/util/hexcodec.cpp - hexadecimal renderings of texts and bytes

#include "qvpf/textutil.h"

#include "util/hexdigit.h"

#include "win/error.h"

#include <algorithm>
#include <vector>

namespace Qvpf {
namespace {

// Converts UTF-16 text and raw bytes to lowercase hexadecimal and back. A text unit takes four
// digits, high digit first, and a byte takes two. Both decoders read digits through HexDigitValue,
// so they accept upper case as well. They treat bad input differently: HexToWString returns what
// it has decoded so far, while HexToBytes refuses the whole text.
constexpr char kLowerDigits[] = "0123456789abcdef";

}  // namespace

std::string WStringToHex(std::u16string_view text) {
  std::string out;
  out.reserve(text.size() * 4);
  for (char16_t unit : text)
    for (int shift = 12; shift >= 0; shift -= 4) out += kLowerDigits[(unit >> shift) & 0xF];
  return out;
}

// A length that is not a multiple of four gives an empty result. "00410042" gives "AB".
std::u16string HexToWString(std::u16string_view hex) {
  std::u16string out;
  if (hex.size() % 4 != 0) return out;
  for (size_t i = 0; i < hex.size(); i += 4) {
    uint32_t unit = 0;
    for (size_t k = 0; k < 4; ++k) {
      const int d = HexDigitValue(hex[i + k]);
      if (d < 0) return out;
      unit = (unit << 4) | static_cast<uint32_t>(d);
    }
    // Zero units are dropped, so a text with embedded or trailing terminators comes back shorter.
    if (unit != 0) out += static_cast<char16_t>(unit);
  }
  return out;
}

std::string BytesToHex(const BYTE* data, uint32_t count) {
  std::string out;
  if (data == nullptr) return out;
  out.reserve(static_cast<size_t>(count) * 2);
  for (uint32_t i = 0; i < count; ++i) {
    out += kLowerDigits[data[i] >> 4];
    out += kLowerDigits[data[i] & 0xF];
  }
  return out;
}

// Decodes into a local vector first, so a refused text leaves the buffer untouched. On
// E_OUTOFMEMORY the needed byte count is in *capacity; on success *capacity keeps the caller's
// value.
HRESULT HexToBytes(std::string_view hex, BYTE* buffer, uint32_t* capacity) {
  if (capacity == nullptr) return E_FAIL;
  // Stored values come from BytesToHex, so anything but hexadecimal digits is refused
  // (no sign, blank or "0x" as a general number parser would take).
  std::vector<BYTE> bytes;
  bytes.reserve((hex.size() + 1) / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = HexDigitValue(static_cast<unsigned char>(hex[i]));
    if (hi < 0) return E_FAIL;
    // An odd last digit becomes a byte of its own: "abc" gives 0xAB, 0x0C.
    if (i + 1 == hex.size()) {
      bytes.push_back(static_cast<BYTE>(hi));
      break;
    }
    const int lo = HexDigitValue(static_cast<unsigned char>(hex[i + 1]));
    if (lo < 0) return E_FAIL;
    bytes.push_back(static_cast<BYTE>((hi << 4) | lo));
  }
  if (*capacity < bytes.size()) {
    *capacity = static_cast<uint32_t>(bytes.size());
    return E_OUTOFMEMORY;
  }
  // Tested before the buffer, so an empty text succeeds even with a null buffer.
  if (bytes.empty()) return S_OK;
  if (buffer == nullptr) return E_FAIL;
  std::copy(bytes.begin(), bytes.end(), buffer);
  return S_OK;
}

}  // namespace Qvpf
