// tests/vek/core/convert1to8xnbits/vek_expand_line_test.cpp - widening 1-bit lines by table
#include "core/convert1to8xnbits/source/vek_expand_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace vek {
namespace vek_expand_line_test {

// Checks that one-bit samples, read from the highest bit down, are replaced by two chosen levels
// through a prefilled table. The table must be filled for the same sample type before a line is
// expanded, and refilling it changes the levels.
TEST(ExpandLineTest, TableRowIsTheByteFirstBitFirst) {
  std::vector<uint8_t> table(kExpandTableSamples);
  vek_fill_expand_table<uint8_t>(table.data(), 0, 255);
  const uint8_t in[] = {0x80};
  std::vector<uint8_t> out(8, 7);
  vek_expand_line(in, out.data(), table.data(), 1, 0);
  EXPECT_EQ(out, (std::vector<uint8_t>{255, 0, 0, 0, 0, 0, 0, 0}));
  // zero above one inverts.
  vek_fill_expand_table<uint8_t>(table.data(), 255, 0);
  vek_expand_line(in, out.data(), table.data(), 1, 0);
  EXPECT_EQ(out, (std::vector<uint8_t>{0, 255, 255, 255, 255, 255, 255, 255}));
}

TEST(ExpandLineTest, PartialLastByteWritesOnlyItsSamples) {
  // 3 channels x 5 pixels: one full byte and 7 samples of the next.
  std::vector<int16_t> table(kExpandTableSamples);
  vek_fill_expand_table<int16_t>(table.data(), -5, 300);
  const uint8_t in[] = {0xA5, 0x3D};  // 10100101 0011110(1: not a sample)
  // The sixteenth entry is a guard: 15 samples are requested, so the 99 must survive.
  std::vector<int16_t> out(16, 99);
  // The last two arguments are the whole input bytes and the samples left over: 15 gives 1 and 7.
  vek_expand_line(in, out.data(), table.data(), 15 / 8, 15 % 8);
  const std::vector<int16_t> want = {300, -5, 300, -5,  -5,  300, -5, 300,
                                     -5,  -5, 300, 300, 300, 300, -5, 99};
  EXPECT_EQ(out, want);
}

TEST(ExpandLineTest, EveryByteValueExpands) {
  std::vector<uint16_t> table(kExpandTableSamples);
  vek_fill_expand_table<uint16_t>(table.data(), 1, 65535);
  for (unsigned v = 0; v < 256; ++v) {
    const uint8_t in[] = {static_cast<uint8_t>(v)};
    uint16_t out[8];
    vek_expand_line(in, out, table.data(), 1, 0);
    for (unsigned k = 0; k < 8; ++k) {
      // Output k comes from bit 7 - k, so v = 0x80 gives 65535 at k = 0 and 1 elsewhere.
      ASSERT_EQ(out[k], (v >> (7 - k)) & 1 ? 65535 : 1) << v << " bit " << k;
    }
  }
}

}  // namespace vek_expand_line_test
}  // namespace vek
