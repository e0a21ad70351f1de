// tests/vek/core/errordiffusion/vek_errordiffusionline_test.cpp - the error-diffusion line
// step: thresholds, bit packing, kernels and share rounding
#include "vek/vek_errordiffusionline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace vek {
namespace vek_errordiffusionline_test {

// Error lines of one run: count lines of width + 2 margin entries.
struct ErrorLines {
  ErrorLines(int count, uint64_t width, uint64_t margin)
      : count(count), margin(margin), entries(width + 2 * margin) {
    for (int r = 0; r < count; ++r) {
      store[r].assign(entries, 0);
      rows[r] = store[r].data();
    }
  }
  int32_t at(int row, int64_t x) const { return rows[row][margin + x]; }
  void rotate() { vek_rotate_error_lines(rows, count, entries); }

  int count;
  uint64_t margin, entries;
  std::vector<int32_t> store[3];
  int32_t* rows[3] = {};
};

// A share rounded half away from zero, worked out on the magnitude.
int32_t Share(int32_t e, int32_t w, int32_t d) {
  const int32_t magnitude = static_cast<int32_t>(std::floor(std::abs(e) * w / double(d) + 0.5));
  return e < 0 ? -magnitude : magnitude;
}

TEST(ErrorShareTest, RoundsHalfAwayFromZero) {
  EXPECT_EQ(vek_error_share(-127, 7, 16), -56);  // (-889 - 8) / 16
  EXPECT_EQ(vek_error_share(127, 7, 16), 56);
  EXPECT_EQ(vek_error_share(8, 1, 16), 1);  // 0.5 -> 1
  EXPECT_EQ(vek_error_share(-8, 1, 16), -1);
  EXPECT_EQ(vek_error_share(7, 1, 16), 0);
  EXPECT_EQ(vek_error_share(-24, 1, 48), -1);
  EXPECT_EQ(vek_error_share(-23, 1, 48), 0);
  for (int32_t e = -300; e <= 300; ++e)
    for (int32_t w : {1, 3, 5, 7, 200}) ASSERT_EQ(vek_error_share(e, w, 48), Share(e, w, 48));
}

TEST(ErrorDiffusionLineTest, FirstLineOfConstant128) {
  const unsigned char in[2] = {128, 128};
  unsigned char out[1] = {0xAA};
  ErrorLines lines(2, 2, 1);
  vek_diffuse_line(in, out, 2, lines.rows, 1, kVEK_ConstType1);
  // Pixel 0: 128 >= 128, set, e = -127. Pixel 1 receives -56, sees 72 and stays clear.
  EXPECT_EQ(out[0], 0x80);
  // Next line: pixel 0 gave 3, 5 sixteenths and the rest (-24, -40, -7); pixel 1 (e = 72)
  // gave 14, 23 and the rest 3 after 32 to its right.
  EXPECT_EQ(lines.at(1, -1), -24);
  EXPECT_EQ(lines.at(1, 0), -40 + 14);
  EXPECT_EQ(lines.at(1, 1), -7 + 23);
  EXPECT_EQ(lines.at(1, 2), 3);
  EXPECT_EQ(lines.at(0, 1), -56);
  EXPECT_EQ(lines.at(0, 2), 32);
}

TEST(ErrorDiffusionLineTest, FirstPixel127StaysClear) {
  const unsigned char in[2] = {127, 0};
  unsigned char out[1] = {0xFF};
  ErrorLines lines(2, 2, 1);
  vek_diffuse_line(in, out, 2, lines.rows, 1, kVEK_ConstType1);
  EXPECT_EQ(out[0], 0x00);
  EXPECT_EQ(lines.at(0, 1), 56);  // e = 127
}

TEST(ErrorDiffusionLineTest, NegativeErrorSharesMirrorPositiveOnes) {
  // 247 is set and leaves e = -8; the second pixel then sees 4 - 4 = 0 and passes nothing.
  const unsigned char in[2] = {247, 4};
  unsigned char out[1] = {0};
  ErrorLines lines(2, 2, 1);
  vek_diffuse_line(in, out, 2, lines.rows, 1, kVEK_ConstType1);
  EXPECT_EQ(out[0], 0x80);
  EXPECT_EQ(lines.at(0, 1), -4);   // (-56 - 8) / 16
  EXPECT_EQ(lines.at(1, 0), -3);   // (-40 - 8) / 16
  EXPECT_EQ(lines.at(1, -1), -2);  // (-24 - 8) / 16
  EXPECT_EQ(lines.at(1, 1), 1);    // -8 - (-4) - (-3) - (-2)
}

// The kernels as tables of (line, column offset, weight); the remainder neighbour has
// weight -1. Weighted kernels give w[i] as 100 + i, so the index shows in the share.
struct Neighbour {
  int row, dx, weight;
};
struct KernelCase {
  const char* name;
  int lines, margin, divisor;
  std::vector<Neighbour> neighbours;
};

const unsigned char kWeights[12] = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111};

const KernelCase kKernels[] = {
    {"ConstType1", 2, 1, 16, {{0, 1, 7}, {1, -1, 3}, {1, 0, 5}, {1, 1, -1}}},
    {"ConstType2",
     3,
     2,
     48,
     {{0, 1, 7},
      {0, 2, 5},
      {1, -2, 3},
      {1, -1, 5},
      {1, 0, 7},
      {1, 1, 5},
      {1, 2, 3},
      {2, -2, 1},
      {2, -1, 3},
      {2, 0, 5},
      {2, 1, 3},
      {2, 2, 1}}},
    {"ConstType3", 2, 3, 16, {{0, 1, 8}, {1, -3, 1}, {1, -2, 1}, {1, -1, 2}, {1, 0, 4}}},
    {"Type1", 2, 1, 256, {{0, 1, 103}, {1, -1, 102}, {1, 0, 101}, {1, 1, -1}}},
    {"Type2",
     3,
     2,
     256,
     {{0, 1, 111},
      {0, 2, 110},
      {1, -2, 109},
      {1, -1, 108},
      {1, 0, 107},
      {1, 1, 106},
      {1, 2, 105},
      {2, -2, 104},
      {2, -1, 103},
      {2, 0, 102},
      {2, 1, 101},
      {2, 2, 100}}},
    {"Type3",
     2,
     3,
     256,
     {{0, 1, 108},
      {0, 2, 107},
      {0, 3, 106},
      {1, -3, 105},
      {1, -2, 104},
      {1, -1, 103},
      {1, 0, 102},
      {1, 1, 101},
      {1, 2, 100}}},
};

// Runs one pixel of value v through the named kernel on a line of width 1, so that every
// share lands in the error lines (past the edges, in the margins).
template <class T>
ErrorLines Impulse(const std::string& name, T v) {
  const T in[1] = {v};
  unsigned char out[1];
  ErrorLines lines(3, 1, 3);
  if (name == "ConstType1") vek_diffuse_line(in, out, 1, lines.rows, 3, kVEK_ConstType1);
  if (name == "ConstType2") vek_diffuse_line(in, out, 1, lines.rows, 3, kVEK_ConstType2);
  if (name == "ConstType3") vek_diffuse_line(in, out, 1, lines.rows, 3, kVEK_ConstType3);
  if (name == "Type1") {
    vek_diffuse_line(in, out, 1, lines.rows, 3,
                     vek_weighted_taps(kVEK_ConstType1.tap, kWeights, true));
  }
  if (name == "Type2") {
    vek_diffuse_line(in, out, 1, lines.rows, 3,
                     vek_weighted_taps(kVEK_ConstType2.tap, kWeights, false));
  }
  if (name == "Type3") {
    vek_diffuse_line(in, out, 1, lines.rows, 3, vek_weighted_taps(kVEK_Type3Taps, kWeights, false));
  }
  return lines;
}

class ErrorDiffusionKernelTest : public ::testing::TestWithParam<KernelCase> {
 protected:
  void Check(const ErrorLines& lines, int32_t e) {
    const KernelCase& k = GetParam();
    int32_t expected[3][7] = {};
    int32_t passed = 0;
    for (const Neighbour& n : k.neighbours) {
      const int32_t s = n.weight < 0 ? e - passed : Share(e, n.weight, k.divisor);
      passed += s;
      expected[n.row][n.dx + 3] += s;
    }
    for (int row = 0; row < 3; ++row)
      for (int dx = -3; dx <= 3; ++dx)
        EXPECT_EQ(lines.at(row, dx), expected[row][dx + 3]) << row << " " << dx << " e " << e;
  }
};

TEST_P(ErrorDiffusionKernelTest, Spreads8BitErrors) {
  for (unsigned char v : {0, 1, 60, 127, 128, 200, 247, 255}) {
    const int32_t e = v >= 128 ? v - 255 : v;
    Check(Impulse<unsigned char>(GetParam().name, v), e);
  }
}

TEST_P(ErrorDiffusionKernelTest, Spreads16BitErrors) {
  for (unsigned short v : {1000, 32767, 32768, 50000, 65535}) {
    const int32_t e = v >= 32768 ? v - 65535 : v;
    Check(Impulse<unsigned short>(GetParam().name, v), e);
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, ErrorDiffusionKernelTest, ::testing::ValuesIn(kKernels),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(ErrorDiffusionLineTest, SixteenBitThreshold) {
  const unsigned short in[3] = {32768, 32767, 65535};
  unsigned char out[1];
  ErrorLines lines(2, 3, 1);
  vek_diffuse_line(in, out, 3, lines.rows, 1, kVEK_ConstType1);
  // 32768 is set and leaves -32767; the second pixel sees 32767 - 14336 and stays clear.
  EXPECT_EQ(out[0], 0xA0);
  EXPECT_EQ(lines.at(0, 1), -14336);  // (-229369 - 8) / 16
}

TEST(ErrorDiffusionLineTest, PaddingBitsAreZero) {
  std::vector<unsigned char> in(10, 255);
  unsigned char out[2] = {0x55, 0x55};
  ErrorLines lines(2, 10, 1);
  vek_diffuse_line(in.data(), out, 10, lines.rows, 1, kVEK_ConstType1);
  EXPECT_EQ(out[0], 0xFF);
  EXPECT_EQ(out[1], 0xC0);
}

TEST(ErrorDiffusionLineTest, RotationClearsTheCurrentLineAndMovesItLast) {
  ErrorLines lines(3, 2, 2);
  for (int r = 0; r < 3; ++r) lines.store[r].assign(lines.entries, r + 1);
  int32_t* before[3] = {lines.rows[0], lines.rows[1], lines.rows[2]};
  lines.rotate();
  EXPECT_EQ(lines.rows[0], before[1]);
  EXPECT_EQ(lines.rows[1], before[2]);
  EXPECT_EQ(lines.rows[2], before[0]);
  for (uint64_t i = 0; i < lines.entries; ++i) EXPECT_EQ(lines.rows[2][i], 0);
}

// Over a whole image the set bits keep the mean level of the input.
TEST(ErrorDiffusionLineTest, KeepsTheMeanLevelOfAnImage) {
  constexpr uint64_t kW = 96, kH = 96;
  for (unsigned char level : {30, 128, 200}) {
    ErrorLines lines(3, kW, 3);
    std::vector<unsigned char> in(kW, level);
    unsigned char out[kW / 8];
    int set = 0;
    for (uint64_t y = 0; y < kH; ++y) {
      vek_diffuse_line(in.data(), out, kW, lines.rows, 3, kVEK_ConstType2);
      lines.rotate();
      for (unsigned char b : out) set += __builtin_popcount(b);
    }
    EXPECT_NEAR(set / double(kW * kH), level / 255.0, 0.01) << int(level);
  }
}

}  // namespace vek_errordiffusionline_test
}  // namespace vek
