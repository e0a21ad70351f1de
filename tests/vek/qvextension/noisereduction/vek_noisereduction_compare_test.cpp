// tests/vek/qvextension/noisereduction/vek_noisereduction_compare_test.cpp - the filters on
// random images: the 8-neighbour filter against pbmclean, the M x N filter by its properties
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/vek_test_chain.h"
#include "support/vek_test_labels.h"
#include "support/vek_test_pnm.h"
#include "vek/vek_noisereduction.h"

namespace vek {
namespace noisereduction_compare_test {

/// A random 1-bit image with about one pixel in \p sparseness set (padding bits clear).
test::Image sparseImage(uint64_t w, uint64_t h, unsigned sparseness, unsigned seed) {
  test::Image im;
  im.width = w;
  im.height = h;
  im.bits = 1;
  // Each row starts on a new byte: 101 pixels take 13 bytes and leave 3 padding bits, which stay 0
  // because x stops at w.
  const uint64_t line = (w + 7) / 8;
  im.data.assign(line * h, 0);
  // std::mt19937 gives the same sequence for a seed on every platform, so a seed named in a
  // failure message brings back the same image.
  std::mt19937 random(seed);
  for (uint64_t y = 0; y < h; ++y) {
    for (uint64_t x = 0; x < w; ++x) {
      if (random() % sparseness == 0) im.data[y * line + x / 8] |= 0x80u >> (x % 8);
    }
  }
  return im;
}

// The parameter is the filter's min_count. When prepare() fails, the skip keeps the test body from
// running, but googletest still calls TearDown(), so cleanup() runs in that case too.
class PbmcleanTest : public ::testing::TestWithParam<unsigned>, public test::NetpbmFixture {
 protected:
  void SetUp() override {
    if (!prepare({"pbmclean"})) GTEST_SKIP() << "netpbm is not installed";
  }
  void TearDown() override { cleanup(); }
};

// Sends one image through the external tool and through the filter and compares the packed bytes,
// padding bits included. The three seeds go from dense to sparser images, with about 1/2, 1/3 and
// 1/4 of the pixels set.
TEST_P(PbmcleanTest, SameBytesAsPbmclean) {
  const unsigned min_count = GetParam();
  for (unsigned seed = 0; seed < 3; ++seed) {
    const test::Image in = sparseImage(101, 67, 2 + seed, seed * 7 + min_count);
    test::Image want;
    // The filter counts the pixel itself, pbmclean only its neighbours, hence the minus one:
    // min_count 2 matches -minneighbors=1. The assertion is fatal because want is of no use after
    // a failed run.
    ASSERT_TRUE(run("pbmclean -black -minneighbors=" + std::to_string(min_count - 1),
                    {"Pbm", 1, 1, "P4"}, in, want));
    test::Result r = test::runChain(in, [&](VEK_Manager& m, VEK_Engine* up) {
      return VEK_NoiseReductionFilter8Neighbors(&m).engine(up, min_count);
    });
    EXPECT_EQ(r.code, 0u);
    EXPECT_EQ(r.width, 101u);
    EXPECT_EQ(r.height, 67u);
    EXPECT_EQ(r.data, want.data) << "seed " << seed;
  }
}
// Range() leaves out its end, so min_count runs from 2 to 9.
INSTANTIATE_TEST_SUITE_P(MinCounts, PbmcleanTest, ::testing::Range(2u, 10u));

/// The 8-connected components of a picture: component number of every pixel (0: clear).
std::vector<int> components(const test::Image& im, int& count) {
  // A flood fill with its own stack. The first unnumbered set pixel in row order starts a new
  // component, so the numbers run from 1 to count without gaps and can index arrays of count + 1.
  const uint64_t w = im.width, h = im.height, line = (w + 7) / 8;
  std::vector<int> id(w * h, 0);
  count = 0;
  std::vector<uint64_t> stack;
  for (uint64_t start = 0; start < w * h; ++start) {
    if (id[start] != 0 || !test::pixelAt(im.data, line, start % w, start / w)) continue;
    id[start] = ++count;
    stack.push_back(start);
    while (!stack.empty()) {
      const uint64_t p = stack.back();
      stack.pop_back();
      // Signed, because the neighbour left of column 0 or above row 0 is at -1, which would wrap
      // in uint64_t.
      const int64_t px = static_cast<int64_t>(p % w), py = static_cast<int64_t>(p / w);
      for (int64_t dy = -1; dy <= 1; ++dy) {
        for (int64_t dx = -1; dx <= 1; ++dx) {
          const int64_t x = px + dx, y = py + dy;
          // Without this check the index would join opposite edges: for w = 83, x = -1 on row 1
          // gives 82, the last pixel of row 0.
          if (x < 0 || y < 0 || x >= static_cast<int64_t>(w) || y >= static_cast<int64_t>(h))
            continue;
          const uint64_t q = static_cast<uint64_t>(y) * w + static_cast<uint64_t>(x);
          if (id[q] == 0 && test::pixelAt(im.data, line, q % w, q / w)) {
            // Numbered before it is pushed, so no pixel enters the stack twice.
            id[q] = count;
            stack.push_back(q);
          }
        }
      }
    }
  }
  return id;
}

// m limits the width of a removable speck, n its height.
struct MxNSize {
  unsigned m, n;
};

class MxNPropertyTest : public ::testing::TestWithParam<MxNSize> {};

// Every component is kept whole or removed whole, and a removed one fits in m x n: the
// filter never sets a pixel and never clears one with a set neighbour outside its box.
TEST_P(MxNPropertyTest, RemovesOnlyWholeFittingSpecks) {
  const unsigned m = GetParam().m, n = GetParam().n;
  for (unsigned seed = 0; seed < 6; ++seed) {
    // Widths 83 to 88 end a row at different bits of the last byte, 88 with no padding at all.
    const test::Image in = sparseImage(83 + seed, 40 + 3 * seed, 5 + seed % 3 * 4, seed + m * 31);
    test::Result r = test::runChain(in, [&](VEK_Manager& manager, VEK_Engine* up) {
      return VEK_NoiseReductionMxN(&manager).engine(up, m, n);
    });
    ASSERT_EQ(r.code, 0u);
    ASSERT_EQ(r.data.size(), in.data.size());
    int count = 0;
    const std::vector<int> id = components(in, count);
    std::vector<int> kept(count + 1, 0), removed(count + 1, 0);
    // The minima start at the largest value so that the first pixel of a component replaces them.
    std::vector<uint64_t> left(count + 1, UINT64_MAX), right(count + 1, 0),
        top(count + 1, UINT64_MAX), bottom(count + 1, 0);
    const uint64_t line = (in.width + 7) / 8;
    for (uint64_t y = 0; y < in.height; ++y) {
      for (uint64_t x = 0; x < in.width; ++x) {
        const bool before = test::pixelAt(in.data, line, x, y);
        const bool after = test::pixelAt(r.data, line, x, y);
        ASSERT_FALSE(after && !before) << "set at " << x << "," << y;
        if (!before) continue;
        const int c = id[y * in.width + x];
        (after ? kept : removed)[c] = 1;
        left[c] = std::min(left[c], x);
        right[c] = std::max(right[c], x);
        top[c] = std::min(top[c], y);
        bottom[c] = std::max(bottom[c], y);
      }
    }
    int removals = 0;
    for (int c = 1; c <= count; ++c) {
      EXPECT_FALSE(kept[c] && removed[c]) << "component cut, seed " << seed;
      if (!removed[c]) continue;
      ++removals;
      // Both ends belong to the box: columns 3 to 4 are 2 wide.
      EXPECT_LE(right[c] - left[c] + 1, m);
      EXPECT_LE(bottom[c] - top[c] + 1, n);
    }
    // A filter that returned its input unchanged would pass every check above; this one catches
    // it.
    EXPECT_GT(removals, 0) << "seed " << seed;
  }
}
// The 5x60 box is taller than all the images, which have at most 55 lines.
INSTANTIATE_TEST_SUITE_P(Sizes, MxNPropertyTest,
                         ::testing::Values(MxNSize{1, 1}, MxNSize{2, 2}, MxNSize{3, 2},
                                           MxNSize{8, 8}, MxNSize{5, 60}),
                         [](const auto& i) {
                           return std::to_string(i.param.m) + "x" + std::to_string(i.param.n);
                         });

}  // namespace noisereduction_compare_test
}  // namespace vek
