// pf/framework/src/util/number.cpp - exact number parsers, strtol form, points

#include "qvpf/textutil.h"

#include "util/hexdigit.h"

#include <climits>
#include <cstdlib>

namespace Qvpf {

// Turns decimal and hexadecimal text into 32-bit numbers, and tenths of a millimetre into points.
// The Parse functions demand that the whole text fits the form and write *value only on success; a
// null or empty text counts as 0. StringToLong is the lenient one: it takes the leading number and
// clamps it to the 32-bit range.
bool ParseUInt(const char* text, uint32_t* value) {
  if (value == nullptr) return false;
  uint64_t v = 0;
  for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
    if (!IsDigit(*p)) return false;
    v = v * 10 + static_cast<uint64_t>(*p - '0');
    // Testing after every digit keeps v small enough that the next multiplication by ten cannot
    // overflow 64 bits.
    if (v > UINT32_MAX) return false;
  }
  *value = static_cast<uint32_t>(v);
  return true;
}

bool ParseInt(const char* text, int32_t* value) {
  if (value == nullptr) return false;
  if (text == nullptr || text[0] != '-') {
    uint32_t u = 0;
    if (!ParseUInt(text, &u) || u > static_cast<uint32_t>(INT32_MAX)) return false;
    *value = static_cast<int32_t>(u);
    return true;
  }
  // Accumulated downwards so that the smallest value is reachable.
  int64_t v = 0;
  for (const char* p = text + 1; *p != '\0'; ++p) {
    if (!IsDigit(*p)) return false;
    v = v * 10 - (*p - '0');
    if (v < INT32_MIN) return false;
  }
  *value = static_cast<int32_t>(v);
  return true;
}

bool ParseHex32(const char* text, uint32_t* value) {
  if (value == nullptr) return false;
  uint32_t v = 0;
  int count = 0;
  for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
    const int d = HexDigitValue(static_cast<unsigned char>(*p));
    // Leading zeros count towards the eight digits.
    if (d < 0 || ++count > 8) return false;
    v = (v << 4) | static_cast<uint32_t>(d);
  }
  *value = v;
  return true;
}

bool ParseUIntAutoRadix(const char* text, uint32_t* value) {
  if (value == nullptr) return false;
  // A bare "0x" goes on to ParseUInt, which refuses it at the "x".
  if (text != nullptr && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') && text[2] != '\0')
    return ParseHex32(text + 2, value);
  return ParseUInt(text, value);
}

int32_t StringToLong(const std::string& text) {
  // The radix is given explicitly so that "010" is read as ten, not as octal.
  const int radix =
      text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') ? 16 : 10;
  const long v = std::strtol(text.c_str(), nullptr, radix);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

std::string IntToString(int32_t value) { return std::to_string(value); }

int32_t TenthMmToPoints(int32_t tenthMm) {
  // Widened before the negation, because the smallest int32_t has no positive counterpart in 32
  // bits.
  const int64_t m = tenthMm < 0 ? -static_cast<int64_t>(tenthMm) : tenthMm;
  // Works in tenths of a point and rounds at the end: 254 gives 1000, then 720, then 725 / 10 = 72
  // points.
  const int64_t points = ((m * 1000 / 254) * 72 / 100 + 5) / 10;
  return static_cast<int32_t>(tenthMm < 0 ? -points : points);
}

}  // namespace Qvpf
