// tests/pf/framework/attr/attr_number_test.cpp - the 16-bit check value, data-type sizes
// and dpi scaling
#include "qvpf/attrquery.h"

#include "host/gdi.h"
#include "win/gdi.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace attr_number_test {

using namespace Qvpf;

// Pins three calculations with tables of inputs and expected results: a check value over bytes,
// the byte size of a named data type, and a length scaled from 96 dpi. The check value rows run as
// separate parameterised tests, while the other two tables are looped over inside one test each.
// Only the scaling test touches the simulated host, which it resets before each row.
struct CrcCase {
  // Becomes part of the gtest name, so it must be unique and limited to letters and digits.
  const char* name;
  std::vector<BYTE> bytes;
  uint16_t crc;
};

const CrcCase kCrcs[] = {
    {"Empty", {}, 0x0000},
    {"Abc", {'a', 'b', 'c'}, 0xB788},
    // 0x5C reversed is 0x3A; the second byte shifts it up without a table term.
    {"BackslashZero", {0x5C, 0x00}, 0x3A00},
    {"ReversedLowBit", {0x01}, 0x0080},
};

class CalcCrc16Test : public ::testing::TestWithParam<CrcCase> {};

TEST_P(CalcCrc16Test, MatchesTheCheckValue) {
  // For the empty row data() may be null, so a size of zero must give 0 without reading.
  EXPECT_EQ(CalcCrc16(GetParam().bytes.data(), GetParam().bytes.size()), GetParam().crc);
}
INSTANTIATE_TEST_SUITE_P(Cases, CalcCrc16Test, ::testing::ValuesIn(kCrcs),
                         [](const auto& i) { return std::string(i.param.name); });

struct SizeCase {
  const char* type;
  uint32_t size;
};

// A missing or malformed count is taken as one, so "DWORD(" gives 4. STR takes two bytes per
// character, making STR(32) 64, and unknown or lower-case names give 0.
const SizeCase kSizes[] = {
    {"BOOL", 1},     {"BOOLEAN", 1},   {"BYTE(16)", 16}, {"WORD", 2},    {"WORD(3)", 6},
    {"DWORD", 4},    {"CHAR(32)", 32}, {"SHORT", 2},     {"LONG(2)", 8}, {"FLOAT", 4},
    {"DOUBLE", 8},   {"STR(32)", 64},  {"INT", 0},       {"char", 0},    {"DWORD(", 4},
    {"DWORD)(2", 4}, {"", 0},
};

TEST(GetDataTypeSizeTest, TypePrefixTimesCount) {
  for (const SizeCase& c : kSizes) EXPECT_EQ(GetDataTypeSize(c.type), c.size) << c.type;
}

struct DpiCase {
  int dpi;
  int length;
  int axis;
  int scaled;
};
// The result is length times dpi over 96: 10 * 144 / 96 is 15.
const DpiCase kDpis[] = {
    {144, 10, LOGPIXELSX, 15}, {144, 10, LOGPIXELSY, 15},
    // Any other axis, even one GetDeviceCaps answers, counts as LOGPIXELSY.
    {144, 10, 0, 15}, {144, 10, HORZRES, 15},
    // Truncated toward zero: 8.75 and -8.75.
    {120, 7, LOGPIXELSX, 8}, {120, -7, LOGPIXELSY, -8}, {96, 26, LOGPIXELSY, 26},
};

TEST(ScaleForDpiTest, ScalesA96DpiLengthToTheContext) {
  for (const DpiCase& c : kDpis) {
    host::resetAll();
    host::setScreenDpi(c.dpi);
    HDC dc = GetDC(nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(ScaleForDpi(dc, c.length, c.axis), c.scaled)
        << c.dpi << " dpi, length " << c.length << ", axis " << c.axis;
    ReleaseDC(nullptr, dc);
  }
  host::setScreenDpi(96);
  host::resetAll();
}

}  // namespace attr_number_test
