// tests/vek/core/rotate/vek_edgelist_test.cpp - output lines of quarter turns of run-length images
#include "vek/vek_edgelist.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/vek_test_qvrle.h"
#include "vek/vek_qvrlebuffer.h"

namespace vek::test {
namespace vek_edgelist_test {

using Pixels = std::vector<std::vector<bool>>;  // [y][x]

/// The `qv_rle` stream of \p image.
std::vector<uint8_t> encode(const Pixels& image) {
  std::vector<uint32_t> v;
  for (const auto& row : image) {
    for (uint32_t x = 0; x < row.size(); ++x) {
      if (!row[x] || (x > 0 && row[x - 1])) continue;
      uint32_t e = x;
      while (e + 1 < row.size() && row[e + 1]) ++e;
      v.push_back(x);
      v.push_back(e);
    }
    v.push_back(T);
    v.push_back(T);
  }
  std::vector<uint8_t> out;
  for (uint32_t x : v)
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(x >> (8 * i)));
  return out;
}

class EdgeListTest : public ::testing::Test {
 protected:
  /// Turns \p image by \p angle and gives the output lines as pixels.
  Pixels turn(const Pixels& image, uint32_t angle) {
    const uint32_t h = static_cast<uint32_t>(image.size());
    const uint32_t w = static_cast<uint32_t>(image[0].size());
    const bool quarter = angle != 180;
    const uint32_t ow = quarter ? h : w, oh = quarter ? w : h;
    VEK_Engine* src = make_coded_source(m, w, h, encode(image));
    EXPECT_NE(src, nullptr);
    VEK_SrcBuffer* sb = src->src_buffer();
    VEK_QVRLEBuffer* in = VEK_QVRLEBuffer::create(&m, sb, src->header());
    VEK_EdgeList* edges = VEK_EdgeList::create(&m, oh);
    EXPECT_NE(in, nullptr);
    EXPECT_NE(edges, nullptr);
    EXPECT_TRUE(edges->build_turn(*in, angle));
    Pixels out(oh, std::vector<bool>(ow));
    for (uint32_t k = 0; k < oh; ++k) {
      const auto& line = edges->line(k);
      for (uint32_t i = 0; i + 1 < line.count(); i += 2) {
        const uint32_t s = line.value(i), e = line.value(i + 1);
        EXPECT_LE(s, e);
        EXPECT_LT(e, ow);
        if (i > 0) {
          EXPECT_GE(s, line.value(i - 1) + 2) << "runs must be increasing, apart";
        }
        for (uint32_t x = s; x <= e && x < ow; ++x) out[k][x] = true;
      }
    }
    edges->end();
    in->end();
    sb->end();
    expectNoError(m);
    VEK_Status st(&m);
    m.terminate(st);
    return out;
  }
  TestManager m;
};

TEST_F(EdgeListTest, TurnsTheOnePixelExample) {
  // 3 x 2, only (2, 0) set
  const Pixels image = {{false, false, true}, {false, false, false}};
  // 90: a 2 x 3 image with the pixel at (1, 2)
  EXPECT_EQ(turn(image, 90), (Pixels{{false, false}, {false, false}, {false, true}}));
  // 270: at (0, 0)
  EXPECT_EQ(turn(image, 270), (Pixels{{true, false}, {false, false}, {false, false}}));
  // 180: at (0, 1)
  EXPECT_EQ(turn(image, 180), (Pixels{{false, false, false}, {true, false, false}}));
}

TEST_F(EdgeListTest, GapInAColumnGivesTwoRuns) {
  // column 1 set in lines 3 and 5 only, line 4 clear there; column 0 in lines 3 and 4
  Pixels image(7, std::vector<bool>(2));
  image[3][1] = image[5][1] = true;
  image[3][0] = image[4][0] = true;
  const Pixels out = turn(image, 270);                          // input line i is output position i
  EXPECT_EQ(out[0], (std::vector<bool>{0, 0, 0, 1, 0, 1, 0}));  // from column 1
  EXPECT_EQ(out[1], (std::vector<bool>{0, 0, 0, 1, 1, 0, 0}));  // from column 0
}

class EdgeListRandom : public EdgeListTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(EdgeListRandom, MovesEveryPixelWhereTheTurnSends) {
  const uint32_t angle = GetParam();
  std::mt19937 rng(angle);
  for (auto [w, h] : {std::pair<uint32_t, uint32_t>{1, 1}, {13, 5}, {40, 33}, {7, 130}}) {
    Pixels image(h, std::vector<bool>(w));
    for (auto& row : image)
      for (size_t x = 0; x < row.size(); ++x) row[x] = rng() % 3 == 0;
    const Pixels out = turn(image, angle);
    for (uint32_t y = 0; y < h; ++y) {
      for (uint32_t x = 0; x < w; ++x) {
        // 90: (x, y) -> (H - 1 - y, x); 180: (W - 1 - x, H - 1 - y); 270: (y, W - 1 - x)
        const bool got = angle == 90    ? out[x][h - 1 - y]
                         : angle == 180 ? out[h - 1 - y][w - 1 - x]
                                        : out[w - 1 - x][y];
        ASSERT_EQ(got, image[y][x]) << w << "x" << h << " at " << x << "," << y;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Angles, EdgeListRandom, ::testing::Values(90u, 180u, 270u),
                         [](const auto& i) { return "A" + std::to_string(i.param); });

}  // namespace vek_edgelist_test
}  // namespace vek::test
