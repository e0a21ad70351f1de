// tests/vek/core/convertgrayto1bit/vek_binarize_line_test.cpp - fixed-threshold binarisation
#include "core/convertgrayto1bit/source/vek_binarize_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/vek_test_bits.h"

namespace vek {
namespace vek_binarize_line_test {

using test::bits;

// Feeds lines of 8, 16 and 32-bit gray samples to vek_binarize_line and compares the packed bits
// with strings of 0 and 1. The typed tests run the same values for the three sample types, while a
// plain test uses values that need the full 16 or 32 bits. Output buffers in the typed tests start
// as 0xEE, so bits that are left unwritten show up as differences.
template <class T>
class BinarizeLineTest : public ::testing::Test {};
using GrayTypes = ::testing::Types<uint8_t, uint16_t, uint32_t>;
TYPED_TEST_SUITE(BinarizeLineTest, GrayTypes);

TYPED_TEST(BinarizeLineTest, SetsBitsStrictlyAboveThreshold) {
  using T = TypeParam;
  // Threshold 189: 189 stays 0, 190 is 1. Ten samples make a byte and two bits.
  const T in[] = {190, 189, 0, 255, 200, 189, 190, 10, 255, 100};
  std::vector<uint8_t> out(2, 0xEE);
  vek_binarize_line(in, out.data(), 10, 189, false);
  EXPECT_EQ(out, bits("10011010 10"));
  vek_binarize_line(in, out.data(), 10, 189, true);
  EXPECT_EQ(out, bits("01100101 01"));  // padding bits stay 0 reversed too
}

TYPED_TEST(BinarizeLineTest, PartialBytesKeepPaddingClear) {
  using T = TypeParam;
  // Widths 1 to 17 cover partial bytes, exactly one and two bytes, and one bit beyond each. At 17
  // the reversed result is FF FF 80: the seven padding bits are clear although the samples give
  // ones.
  for (uint64_t width = 1; width <= 17; ++width) {
    const std::vector<T> dark(width, 0);
    std::vector<uint8_t> out((width + 7) / 8, 0xEE);
    vek_binarize_line(dark.data(), out.data(), width, 0, true);
    const std::vector<uint8_t> ones = bits(std::string(width, '1'));
    EXPECT_EQ(out, ones) << width;
    // The buffer still holds the ones of the first call, so zeros must really be stored, not
    // merely left alone.
    vek_binarize_line(dark.data(), out.data(), width, 0, false);
    EXPECT_EQ(out, std::vector<uint8_t>(out.size(), 0)) << width;
  }
}

TYPED_TEST(BinarizeLineTest, LongLinesAtEveryThresholdEdge) {
  using T = TypeParam;
  // 45 samples: whole runs of sixteen, a byte and a partial byte; every sample value from
  // around the thresholds, bit by bit against the rule.
  std::vector<T> in(45);
  // Spreads the samples over 0 to 255 without a simple pattern: the first three are 0, 164 and (74
  // + 254) % 256 = 72.
  for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<T>((i * 37 + (i % 3) * 127) % 256);
  // At 255 no sample lies above the threshold, so the line is all zeros, or all ones when
  // reversed.
  for (uint64_t threshold : {0u, 1u, 127u, 128u, 254u, 255u}) {
    for (bool reverse : {false, true}) {
      std::string want;
      // The inequality flips the result of the comparison when reverse is set and leaves it alone
      // otherwise.
      for (T v : in) want += (v > threshold) != reverse ? '1' : '0';
      std::vector<uint8_t> out(6, 0xEE);
      vek_binarize_line(in.data(), out.data(), in.size(), threshold, reverse);
      EXPECT_EQ(out, bits(want)) << "threshold " << threshold << (reverse ? " reversed" : "");
    }
  }
}

// The third 32-bit sample, 65536, has 16 zero low bits. Comparing only those with 65535 would give
// 0, while the whole value lies above the threshold and gives 1.
TEST(BinarizeLineTest, WideSamplesCompareWhole) {
  const uint16_t in16[] = {65535, 65534, 256};
  std::vector<uint8_t> out(1);
  vek_binarize_line(in16, out.data(), 3, 65534, false);
  EXPECT_EQ(out, bits("100"));
  const uint32_t in32[] = {4294967295u, 4294967294u, 65536};
  vek_binarize_line(in32, out.data(), 3, 65535, false);
  EXPECT_EQ(out, bits("111"));
}

}  // namespace vek_binarize_line_test
}  // namespace vek
