// tests/vek/core/channel/vek_channel_lines_test.cpp - channel reversal and interleaving of lines
#include "core/channel/source/vek_channel_lines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "support/vek_test_bits.h"

namespace vek {
namespace vek_channel_lines_test {

using test::bits;

// Rounds the bits of one line up to whole bytes: 9 pixels of 3 one-bit channels are 27 bits, and
// (27 + 7) / 8 gives 4 bytes. A count that is already a multiple of 8 gains no extra byte.
uint64_t lineBytes(uint64_t width, uint64_t channels, uint64_t bits_per_sample) {
  return (width * channels * bits_per_sample + 7) / 8;
}

TEST(ReverseChannels1bitTest, ThreeChannelsUseGroupAndSinglePixels) {
  // 9 pixels: the first 8 go through the three-byte group, the last one alone.
  const auto in = bits("100 110 001 000 111 010 011 101 100");
  const auto want = bits("001 011 100 000 111 010 110 101 001");
  ASSERT_EQ(in.size(), 4u);
  std::vector<uint8_t> out(4, 0xEE);
  vek_reverse_channels_1bit(in.data(), out.data(), 9, 3, 4);
  EXPECT_EQ(out, want);
}

TEST(ReverseChannels1bitTest, FourChannelsOddWidthClearsHalfByte) {
  std::vector<uint8_t> in = bits("1000 0110 1101");
  in[1] |= 0x0F;  // whatever the padding held
  std::vector<uint8_t> out(2, 0xEE);
  // Three 4-bit pixels take 12 bits, so the low half of the second byte is padding. It goes in as
  // ones and is expected back as zeros, so the reversal must not carry input padding into the
  // output.
  vek_reverse_channels_1bit(in.data(), out.data(), 3, 4, 2);
  EXPECT_EQ(out, bits("0001 0110 1011 0000"));
}

// Runs the dispatching function and the plain bit loop on the same random line. The seed is fixed,
// so a failing width comes back on the next run. The input's padding bits are random as well, and
// neither function may let them reach the output.
TEST(ReverseChannels1bitTest, FastPathsEqualPixelLoop) {
  std::mt19937 rng(120);
  std::uniform_int_distribution<int> byte(0, 255);
  for (uint16_t n = 2; n <= 6; ++n) {
    for (uint64_t width = 1; width <= 41; ++width) {
      const uint64_t len = lineBytes(width, n, 1);
      std::vector<uint8_t> in(len);
      for (auto& b : in) b = static_cast<uint8_t>(byte(rng));
      // 0xAA and 0x55 are complements, so a bit that both functions leave unwritten differs
      // between the two lines and fails the comparison.
      std::vector<uint8_t> fast(len, 0xAA), plain(len, 0x55);
      vek_reverse_channels_1bit(in.data(), fast.data(), width, n, len);
      vek_reverse_channels_1bit_generic(in.data(), plain.data(), width, n, len);
      ASSERT_EQ(fast, plain) << "channels " << n << " width " << width;
      if (len != 0 && (width * n) % 8 != 0) {
        // The remainder is the number of used bits in the last byte, and the shifted mask keeps
        // the rest. Width 3 with 3 channels gives 9 bits, remainder 1 and mask 0x7F. With
        // remainder 0 the mask would be 0xFF and hit real samples, hence the condition above.
        EXPECT_EQ(fast.back() & (0xFFu >> ((width * n) % 8)), 0u) << "padding bits";
      }
    }
  }
}

template <class T>
class ReverseChannelsTest : public ::testing::Test {};
using SampleTypes = ::testing::Types<uint8_t, uint16_t>;
TYPED_TEST_SUITE(ReverseChannelsTest, SampleTypes);

TYPED_TEST(ReverseChannelsTest, TurnsBgrIntoRgb) {
  using T = TypeParam;
  const T in[] = {1, 2, 3, 40, 50, 60};
  T out[6] = {};
  vek_reverse_channels(in, out, 2, 3);
  const T want[] = {3, 2, 1, 60, 50, 40};
  EXPECT_EQ(std::vector<T>(out, out + 6), std::vector<T>(want, want + 6));
}

// Starts at one channel, where the reversal must come out as a plain copy.
TYPED_TEST(ReverseChannelsTest, FastPathsEqualGenericLoop) {
  using T = TypeParam;
  std::mt19937 rng(121);
  std::uniform_int_distribution<unsigned> value(0, 0xFFFF);
  for (uint16_t n = 1; n <= 6; ++n) {
    for (uint64_t width : {1u, 2u, 7u, 33u}) {
      std::vector<T> in(width * n);
      // The draw covers 16 bits; for uint8_t the cast keeps the low byte.
      for (auto& s : in) s = static_cast<T>(value(rng));
      // Different fills again, so a sample that neither function writes shows up as 1 against 2.
      std::vector<T> fast(in.size(), 1), plain(in.size(), 2);
      vek_reverse_channels(in.data(), fast.data(), width, n);
      vek_reverse_channels_generic(in.data(), plain.data(), width, n);
      ASSERT_EQ(fast, plain) << "channels " << n << " width " << width;
    }
  }
}

// Both bytes of a sample differ, so reversing bytes instead of samples would be caught: the first
// result would read 0x0605 rather than 0x0506.
TEST(ReverseChannelsTest, SixteenBitSamplesKeepTheirBytes) {
  const uint16_t in[] = {0x0102, 0x0304, 0x0506};
  uint16_t out[3] = {};
  vek_reverse_channels(in, out, 1, 3);
  EXPECT_EQ(out[0], 0x0506);
  EXPECT_EQ(out[1], 0x0304);
  EXPECT_EQ(out[2], 0x0102);
}

// Output pixel k takes bit k of a, b and c in that order: the first bits 1, 0, 1 give 101, the
// second 0, 1, 1 give 011 and the third 1, 1, 0 give 110.
TEST(MergeChannels1bitTest, InterleavesOneBitPerInput) {
  const auto a = bits("101"), b = bits("011"), c = bits("110");
  const uint8_t* in[] = {a.data(), b.data(), c.data()};
  std::vector<uint8_t> out(2, 0xEE);
  vek_merge_channels_1bit(in, 3, out.data(), 3, 2);
  EXPECT_EQ(out, bits("101 011 110"));
}

TEST(MergeChannels1bitTest, FastPathsEqualBitLoop) {
  std::mt19937 rng(122);
  std::uniform_int_distribution<int> byte(0, 255);
  for (size_t n = 1; n <= 6; ++n) {
    for (uint64_t width = 1; width <= 41; ++width) {
      std::vector<std::vector<uint8_t>> lines(n, std::vector<uint8_t>(lineBytes(width, 1, 1)));
      std::vector<const uint8_t*> in;
      for (auto& line : lines) {
        for (auto& b : line) b = static_cast<uint8_t>(byte(rng));
        // The stored pointers stay valid because lines has its full size before the loop and no
        // inner vector is resized afterwards.
        in.push_back(line.data());
      }
      const uint64_t len = lineBytes(width, n, 1);
      std::vector<uint8_t> fast(len, 0xAA), plain(len, 0x55);
      vek_merge_channels_1bit(in.data(), n, fast.data(), width, len);
      vek_merge_channels_1bit_generic(in.data(), n, plain.data(), width, len);
      ASSERT_EQ(fast, plain) << "inputs " << n << " width " << width;
      if (len != 0 && (width * n) % 8 != 0) {
        EXPECT_EQ(fast.back() & (0xFFu >> ((width * n) % 8)), 0u) << "padding bits";
      }
    }
  }
}

TEST(MergeChannelsTest, ThreeGrayLinesGiveRgbPixels) {
  const uint8_t r[] = {1, 2}, g[] = {10, 20}, b[] = {100, 200};
  const uint8_t* in[] = {r, g, b};
  const uint16_t channels[] = {1, 1, 1};
  uint8_t out[6] = {};
  vek_merge_channels(in, channels, 3, out, 2);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 6), (std::vector<uint8_t>{1, 10, 100, 2, 20, 200}));
}

// The counts in channels say how many samples to take from each input per pixel: two from ab, then
// one from c. Pixel 0 becomes 1, 2, 50, and two pixels of three samples fill the six of out.
TEST(MergeChannelsTest, CopiesAllChannelsOfEachInput) {
  const uint16_t ab[] = {1, 2, 3, 4}, c[] = {50, 60};
  const uint16_t* in[] = {ab, c};
  const uint16_t channels[] = {2, 1};
  uint16_t out[6] = {};
  vek_merge_channels(in, channels, 2, out, 2);
  EXPECT_EQ(std::vector<uint16_t>(out, out + 6), (std::vector<uint16_t>{1, 2, 50, 3, 4, 60}));
}

// The types cover samples of 1, 2, 4 and 8 bytes, with signed and floating ones among them.
template <class T>
class MergeChannelsTypedTest : public ::testing::Test {};
using MergeTypes = ::testing::Types<uint8_t, int16_t, float, double>;
TYPED_TEST_SUITE(MergeChannelsTypedTest, MergeTypes);

TYPED_TEST(MergeChannelsTypedTest, FastPathsEqualGenericLoop) {
  using T = TypeParam;
  std::mt19937 rng(123);
  std::uniform_int_distribution<int> value(-100, 100);
  for (size_t n = 1; n <= 7; ++n) {
    for (uint16_t first : {1, 2}) {  // a two-channel first input leaves the fast paths
      const uint64_t width = 13;
      std::vector<uint16_t> channels(n, 1);
      channels[0] = first;
      std::vector<std::vector<T>> lines(n);
      std::vector<const T*> in;
      uint64_t total = 0;
      for (size_t k = 0; k < n; ++k) {
        lines[k].resize(width * channels[k]);
        // Whole numbers keep the comparison exact for float and double, and no NaN can occur that
        // would be unequal to itself. For uint8_t the negative draws wrap around.
        for (auto& s : lines[k]) s = static_cast<T>(value(rng));
        in.push_back(lines[k].data());
        total += channels[k];
      }
      // The output width follows the sum of the channel counts: three inputs with a two-channel
      // first one make 4 samples per pixel, 52 for the 13 pixels.
      std::vector<T> fast(width * total, T{1}), plain(width * total, T{2});
      vek_merge_channels(in.data(), channels.data(), n, fast.data(), width);
      vek_merge_channels_generic(in.data(), channels.data(), n, plain.data(), width);
      ASSERT_EQ(fast, plain) << "inputs " << n << " first channels " << first;
    }
  }
}

}  // namespace vek_channel_lines_test
}  // namespace vek
