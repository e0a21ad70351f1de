// tests/vek/core/scale/vek_scalenn_netpbm_test.cpp - nearest neighbour against pamscale
// -filter=point Random PGM and PPM images go through both nearest-neighbour operators and through
// "pamscale -filter=point". pamscale takes source pixel floor((i + 0.5) x f); where that
// product is a whole number its window ends on a pixel border and it gives the mean of the
// two pixels there, and the running sum of the engines may land one source pixel lower. The
// test finds those destination columns and rows itself and checks that every difference
// lies there and that ours is one of the two pixels.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "support/vek_test_chain.h"
#include "support/vek_test_pnm.h"
#include "vek/vek_scale.h"

namespace vek {
namespace vek_scalenn_netpbm_test {

using test::Image;
using test::PnmFormat;

const PnmFormat kFormats[] = {{"Pgm", 8, 1, "P5"}, {"Ppm", 8, 3, "P6"}};

struct Size {
  const char* name;
  uint64_t width, height;  // of a 36 x 30 input
};

// Steps of 2/3, 2/5 and 2/7 make (i + 0.5) x f whole at some indices.
const Size kSizes[] = {{"Smaller", 10, 4},    {"Larger", 101, 67},       {"TwoThirds", 54, 45},
                       {"TwoFifths", 90, 75}, {"TwoSevenths", 126, 105}, {"Mixed", 28, 45}};

class ScaleNNNetpbmTest : public ::testing::TestWithParam<std::tuple<PnmFormat, Size>>,
                          public test::NetpbmFixture {
 protected:
  void SetUp() override {
    if (!prepare({"pamscale"})) GTEST_SKIP() << "netpbm is not installed";
  }
  void TearDown() override { cleanup(); }
};

// Destination indices i of \p to where (i + 0.5) x from / to is a whole number.
std::set<uint64_t> wholeIndices(uint64_t from, uint64_t to) {
  std::set<uint64_t> s;
  for (uint64_t i = 0; i < to; ++i)
    if ((2 * i + 1) * from % (2 * to) == 0) s.insert(i);
  return s;
}

TEST_P(ScaleNNNetpbmTest, SameBytesAsPamscaleButAtWholeProducts) {
  const auto& format = std::get<0>(GetParam());
  const auto& size = std::get<1>(GetParam());
  const Image in = test::randomImage(36, 30, format.bits, format.channels, 23);
  Image expected;
  ASSERT_TRUE(run("pamscale -filter=point -xsize " + std::to_string(size.width) + " -ysize " +
                      std::to_string(size.height),
                  format, in, expected));
  test::Result r = test::runChain(in, [&](VEK_Manager& m, VEK_Engine* up) {
    VEK_Engine* e = VEK_ScaleWidthNN(&m).engine(up, size.width);
    return e == nullptr ? e : VEK_ScaleHeightNN(&m).engine(e, size.height);
  });
  ASSERT_TRUE(r.built);
  EXPECT_EQ(r.code, 0u);
  ASSERT_EQ(r.width, expected.width);
  ASSERT_EQ(r.height, expected.height);
  ASSERT_EQ(r.data.size(), expected.data.size());
  const std::set<uint64_t> xs = wholeIndices(36, size.width), ys = wholeIndices(30, size.height);
  const uint64_t ch = format.channels, line = size.width * ch, in_line = 36 * ch;
  uint64_t differences = 0;
  for (uint64_t y = 0; y < size.height; ++y) {
    for (uint64_t x = 0; x < size.width; ++x) {
      const uint64_t at = y * line + x * ch;
      if (std::equal(r.data.begin() + at, r.data.begin() + at + ch, expected.data.begin() + at))
        continue;
      ++differences;
      ASSERT_TRUE(xs.count(x) != 0 || ys.count(y) != 0) << x << ", " << y;
      // Ours is the exact source pixel, or the one before it where the product is whole.
      const uint64_t sx = (2 * x + 1) * 36 / (2 * size.width);
      const uint64_t sy = (2 * y + 1) * 30 / (2 * size.height);
      bool found = false;
      for (uint64_t dy = 0; dy <= ys.count(y); ++dy) {
        for (uint64_t dx = 0; dx <= xs.count(x); ++dx) {
          const uint64_t from = (sy - dy) * in_line + (sx - dx) * ch;
          found = found ||
                  std::equal(r.data.begin() + at, r.data.begin() + at + ch, in.data.begin() + from);
        }
      }
      EXPECT_TRUE(found) << x << ", " << y;
    }
  }
  if (xs.empty() && ys.empty()) {
    EXPECT_EQ(differences, 0u);
  }
}
INSTANTIATE_TEST_SUITE_P(Tools, ScaleNNNetpbmTest,
                         ::testing::Combine(::testing::ValuesIn(kFormats),
                                            ::testing::ValuesIn(kSizes)),
                         [](const auto& i) {
                           return std::string(std::get<0>(i.param).name) +
                                  std::get<1>(i.param).name;
                         });

}  // namespace vek_scalenn_netpbm_test
}  // namespace vek
