// pf/framework/src/attr/attr_number.cpp - the 16-bit check value, data-type sizes and dpi scaling
#include "qvpf/attrquery.h"

#include "win/gdi.h"

#include <array>
#include <cstdlib>
#include <string>

namespace Qvpf {
namespace {

// Small calculations on numbers and type names: a 16-bit check value over bytes, the byte size of
// a textual data type, and the scaling of lengths to a device's resolution. The check value uses
// two lookup tables built at compile time, one for the polynomial and one that reverses the bits
// of a byte. No function here keeps state between calls.
constexpr uint16_t kCrcPolynomial = 0x1021;

constexpr std::array<uint16_t, 256> MakeCrcTable() {
  std::array<uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned crc = i << 8;
    // Bits shifted past 16 are cut off by the cast below. For i = 1 the top bit is reached after
    // seven shifts, and the eighth gives 0x1021.
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? (crc << 1) ^ kCrcPolynomial : crc << 1;
    table[i] = static_cast<uint16_t>(crc);
  }
  return table;
}

// Mirrors the bit order, so 0x01 becomes 0x80 and 0x06 becomes 0x60.
constexpr std::array<uint8_t, 256> MakeReversalTable() {
  std::array<uint8_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned r = 0;
    for (int bit = 0; bit < 8; ++bit)
      if (i & (1u << bit)) r |= 0x80u >> bit;
    table[i] = static_cast<uint8_t>(r);
  }
  return table;
}

constexpr auto kCrcTable = MakeCrcTable();
constexpr auto kReversed = MakeReversalTable();

struct TypeSize {
  const char* prefix;
  uint32_t factor;
};
// Type names, matched as prefixes of the type text in this order.
constexpr TypeSize kTypeSizes[] = {{"BOOL", 1},   {"BYTE", 1},  {"WORD", 2}, {"DWORD", 4},
                                   {"CHAR", 1},   {"SHORT", 2}, {"LONG", 4}, {"FLOAT", 4},
                                   {"DOUBLE", 8}, {"STR", 2}};

}  // namespace

// Each reversed byte enters at the low end instead of being mixed into the table index, so the
// usual table-driven form gives other results. The bytes 80 00 00 give 0x0001, 0x0100 and then
// 0x1021; no bytes give 0.
uint16_t CalcCrc16(const BYTE* data, size_t length) {
  uint16_t crc = 0;
  for (size_t i = 0; i < length; ++i)
    crc = static_cast<uint16_t>(kCrcTable[crc >> 8] ^ kReversed[data[i]] ^ (crc << 8));
  return crc;
}

// "DWORD" gives 4 and "STR(32)" gives 2 * 32 = 64. An unknown type gives 0, and so does a count
// that is not a number; a missing closing bracket leaves the count at 1.
uint32_t GetDataTypeSize(std::string_view type) {
  uint32_t count = 1;
  if (const size_t open = type.find('('); open != std::string_view::npos) {
    if (const size_t close = type.find(')', open + 1); close != std::string_view::npos) {
      const std::string number(type.substr(open + 1, close - open - 1));
      count = static_cast<uint32_t>(std::atoi(number.c_str()));
    }
  }
  for (const TypeSize& t : kTypeSizes)
    if (type.starts_with(t.prefix)) return t.factor * count;
  return 0;
}

int ScaleForDpi(HDC dc, int length, int axis) {
  if (axis != LOGPIXELSX) axis = LOGPIXELSY;
  // A length of 10 at 144 dpi becomes 15. Fractions are cut off, not rounded: 3 at 120 dpi is 3.75
  // and gives 3.
  return static_cast<int>(GetDeviceCaps(dc, axis) / 96.0 * length);
}

}  // namespace Qvpf
