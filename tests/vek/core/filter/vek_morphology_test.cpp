// tests/vek/core/filter/vek_morphology_test.cpp - the expand and shrink filters
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/vek_test_chain.h"
#include "vek/vek_filter.h"

namespace vek {
namespace morphology_test {

using Picture = std::vector<std::string>;  // '#' is 255, '.' is 0

// The width comes from the first row, so the picture needs at least one row and all rows need the
// same length; otherwise data would not match width * height.
test::Image gray(const Picture& rows) {
  test::Image im;
  im.width = rows[0].size();
  im.height = rows.size();
  for (const auto& r : rows) {
    for (char c : r) im.data.push_back(c == '#' ? 255 : 0);
  }
  return im;
}

// Starts from '?' and keeps it for levels other than 0 and 255, so both a missing sample and an
// unexpected level differ from a drawn picture. The data must not exceed width * height, as the
// row index is not checked.
Picture picture(const test::Result& r) {
  Picture out(r.height, std::string(r.width, '?'));
  for (uint64_t i = 0; i < r.data.size(); ++i) {
    out[i / r.width][i % r.width] = r.data[i] == 255 ? '#' : r.data[i] == 0 ? '.' : '?';
  }
  return out;
}

// Pixels whose window w holds the target become mark; the others keep their level.
test::Result expand(const test::Image& im, VEK_KernelAttr w, uint8_t target, uint8_t mark) {
  return test::runChain(im, [&](VEK_Manager& m, VEK_Engine* up) {
    return VEK_ExpandFilter(&m).engine(up, w, target, mark);
  });
}
// The counterpart of expand(): a pixel is marked when its window is not filled with the target, so
// 255 and 0 erode white areas.
test::Result shrink(const test::Image& im, VEK_KernelAttr w, uint8_t target, uint8_t mark) {
  return test::runChain(im, [&](VEK_Manager& m, VEK_Engine* up) {
    return VEK_ShrinkFilter(&m).engine(up, w, target, mark);
  });
}

TEST(MorphologyTest, ExpandMakesASquareAndShrinkTakesItBack) {
  const Picture dot = {".......", ".......", "...#...", ".......", "......."};
  const Picture square = {".......", "..###..", "..###..", "..###..", "......."};
  test::Result grown = expand(gray(dot), {3, 3, 1, 1}, 255, 255);
  EXPECT_EQ(grown.code, 0u);
  EXPECT_EQ(picture(grown), square);
  // Only the centre of the 3 x 3 square has a window full of 255; the eight pixels around it see
  // at least one 0 and turn black.
  test::Result back = shrink(gray(square), {3, 3, 1, 1}, 255, 0);
  EXPECT_EQ(picture(back), dot);
}

TEST(MorphologyTest, ExpandWithAnOffCentreWindow) {
  // Window 3 x 2 with origin (0, 0): pixel x takes columns x..x+2 of lines y and y + 1.
  const Picture in = {"......", "....#.", "......"};
  EXPECT_EQ(picture(expand(gray(in), {3, 2, 0, 0}, 255, 255)),
            (Picture{"..###.", "..###.", "......"}));
}

TEST(MorphologyTest, ExpandMarksEveryWindowHoldingTheTargetAndKeepsTheRest) {
  // Gray levels 0..31: about half the windows hold the target 3, and the marking 200 is no
  // level of the image; a 5 x 4 window off its centre, borders repeated, against the rule.
  test::Image im = test::randomImage(29, 11, 8, 1, 4);
  // Masking keeps the low five bits, so the levels end at 31 and a 200 in the output can only come
  // from the marking.
  for (uint8_t& v : im.data) v &= 31;
  // Width 5, height 4, origin (3, 1): pixel (x, y) looks at columns x-3 to x+1 and lines y-1 to
  // y+2. The offsets 3 and 1 in the loops below are this origin.
  const VEK_KernelAttr w{5, 4, 3, 1};
  std::vector<uint8_t> want;
  for (int64_t y = 0; y < 11; ++y) {
    for (int64_t x = 0; x < 29; ++x) {
      bool hit = false;
      for (int64_t r = 0; r < 4; ++r) {
        for (int64_t c = 0; c < 5; ++c) {
          const int64_t sx = std::clamp<int64_t>(x + c - 3, 0, 28);
          const int64_t sy = std::clamp<int64_t>(y + r - 1, 0, 10);
          hit = hit || im.data[static_cast<size_t>(sy * 29 + sx)] == 3;
        }
      }
      // Hits are searched in the untouched input and written to a separate list, so a marked pixel
      // cannot influence its neighbours. Without a hit the original level stays, not 0.
      want.push_back(hit ? 200 : im.data[static_cast<size_t>(y * 29 + x)]);
    }
  }
  test::Result r = expand(im, w, 3, 200);
  EXPECT_EQ(r.code, 0u);
  EXPECT_EQ(r.data, want);
}

TEST(MorphologyTest, ShrinkBlackensTheBorderOfAWhiteImage) {
  const Picture white(4, std::string(5, '#'));
  EXPECT_EQ(picture(shrink(gray(white), {3, 3, 1, 1}, 255, 0)),
            (Picture{".....", ".###.", ".###.", "....."}));
}

TEST(MorphologyTest, RefusesOtherLayoutsAndThinWindows) {
  struct Case {
    uint16_t bits, channels;
    VEK_KernelAttr window;
    uint32_t code;
    int32_t line;
  };
  // In order: two channels, 16-bit samples, a window only one column wide, and an origin at column
  // 3 of a window whose columns end at 2. Layout faults and window faults carry different codes.
  const Case cases[] = {{8, 2, {3, 3, 1, 1}, 0x81000000u, 70},
                        {16, 1, {3, 3, 1, 1}, 0x81000000u, 70},
                        {8, 1, {1, 3, 0, 1}, 0x80800000u, 79},
                        {8, 1, {3, 3, 3, 1}, 0x80800000u, 75}};
  for (const Case& c : cases) {
    for (bool grow : {true, false}) {
      // Each case gets its own manager, so a status left by one refusal cannot satisfy the check
      // of the next.
      test::Image im = test::randomImage(4, 3, c.bits, c.channels, 1);
      test::TestManager manager;
      VEK_Header h(&manager);
      im.header(h);
      h.color_type(VEK_ColorType_none::instance());
      VEK_Engine* src =
          VEK_ReadMemory(&manager).engine(&h, im.data.data(), im.data.size(), nullptr);
      VEK_Engine* e = grow ? VEK_ExpandFilter(&manager).engine(src, c.window, 255, 255)
                           : VEK_ShrinkFilter(&manager).engine(src, c.window, 255, 0);
      // The check sits in the filter engine's initiate(), yet the caller only sees a null engine
      // from engine(); the reason has to be read from the manager's status.
      EXPECT_EQ(e, nullptr);
      test::expectStatus(
          manager,
          {c.code,
           grow ? "VEK_ExpandFilterEngine::initiate()" : "VEK_ShrinkFilterEngine::initiate()",
           grow ? "vek_expandfilterengine" : "vek_shrinkfilterengine", c.line});
      VEK_Status status(&manager);
      manager.terminate(status);
    }
  }
}

}  // namespace morphology_test
}  // namespace vek
