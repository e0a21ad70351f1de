// tests/vek/core/constantcolor/vek_constantcolor_line_test.cpp - prepared constant lines
#include "core/constantcolor/source/vek_constantcolor_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace vek {
namespace vek_constantcolor_line_test {

// Calls the three line-filling functions on small buffers and compares the bytes with hand-worked
// patterns, covering bit packing, padding and sample order without an engine. Buffers compared
// whole start from other contents, so a skipped byte shows up.
TEST(ConstantColorLineTest, OneBitLines) {
  std::vector<uint8_t> line(2, 0x5A);
  const unsigned one[] = {1}, zero[] = {0}, rgb[] = {1, 0, 1}, big[] = {7};
  vek_fill_constant_1bit(line.data(), 2, 10, 1, one);
  EXPECT_EQ(line, (std::vector<uint8_t>{0xFF, 0xFF}));  // padding bits included
  vek_fill_constant_1bit(line.data(), 2, 10, 1, zero);
  EXPECT_EQ(line, (std::vector<uint8_t>{0x00, 0x00}));
  vek_fill_constant_1bit(line.data(), 2, 3, 3, rgb);
  EXPECT_EQ(line, (std::vector<uint8_t>{0xB6, 0x80}));  // 101 101 101 0000000
  vek_fill_constant_1bit(line.data(), 1, 1, 1, big);    // any non-zero value is 1
  EXPECT_EQ(line[0], 0xFF);
}

TEST(ConstantColorLineTest, PackedTwoAndFourBitLines) {
  std::vector<uint8_t> line(2, 0x5A);
  const uint8_t two[] = {2, 1}, four[] = {3};
  vek_fill_constant_packed(line.data(), 1, 2, 2, 2, two);
  EXPECT_EQ(line[0], 0x99);  // 10 01 10 01
  vek_fill_constant_packed(line.data(), 2, 3, 1, 4, four);
  // Three 4-bit samples take 12 bits, and the unused low half of the second byte is expected to be
  // 0, whereas the one-bit line of ones above keeps its padding set.
  EXPECT_EQ(line, (std::vector<uint8_t>{0x33, 0x30}));
}

TEST(ConstantColorLineTest, WholeSampleLines) {
  const int8_t values[] = {-1, 127};
  int8_t line[6] = {};
  vek_fill_constant_samples(line, 3, 2, values);
  const uint8_t want[] = {0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F};
  EXPECT_EQ(0, std::memcmp(line, want, sizeof want));
  // -0.0 compares equal to 0.0, so a lost sign would pass a value comparison; memcmp catches it.
  const double d[] = {-0.0, 1e300};
  double dl[2];
  vek_fill_constant_samples(dl, 1, 2, d);
  EXPECT_EQ(0, std::memcmp(dl, d, sizeof d));  // bit for bit
}

}  // namespace vek_constantcolor_line_test
}  // namespace vek
