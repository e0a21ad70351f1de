// tests/pf/render/print/page_compare_test.cpp - the page checks' comparison and tolerances

#include "page_check.h"

#include <gtest/gtest.h>

namespace {

// A 40 x 40 white page with a 10 x 10 box of \p color at (x, y).
host::Picture expectedBox(int x, int y, COLORREF color) {
  host::Picture p;
  p.width = p.height = 40;
  p.pixels.assign(40 * 40, 0xFFFFFF);
  // Nothing clips the box, so x and y must lie within 0 to 30.
  for (int j = y; j < y + 10; ++j)
    for (int i = x; i < x + 10; ++i) p.pixels[size_t(j) * 40 + size_t(i)] = color;
  return p;
}

pclxl::RasterPage printedBox(int x, int y, uint32_t color) {
  // Built from the expected picture so that both sides share one layout and colour order.
  const host::Picture p = expectedBox(x, y, color);
  pclxl::RasterPage r;
  r.width = p.width;
  r.height = p.height;
  r.painted = true;
  r.pixels.assign(p.pixels.begin(), p.pixels.end());
  return r;
}

TEST(PageCompareTest, EdgesMayMoveWithinTheToleranceAndColoursWithinTheirs) {
  struct Case {
    const char* name;
    int dx;
    uint32_t color;
    bool same;
  } cases[] = {
      {"exact", 0, 0x0000FF, true},           {"one pixel over", 1, 0x0000FF, true},
      {"two pixels over", 2, 0x0000FF, true}, {"four pixels over", 4, 0x0000FF, false},
      {"a little darker", 0, 0x0000D8, true}, {"another colour", 0, 0x00FF00, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const pftest::PageDifference d = pftest::comparePages(
        expectedBox(10, 10, 0x0000FF), printedBox(10 + c.dx, 10, c.color), 40, 2);
    EXPECT_TRUE(d.why.empty());
    // Stays 100 even for a moved box, so only the expected page's ink counts.
    EXPECT_EQ(d.inked, 100u);
    EXPECT_EQ(d.differing == 0, c.same) << d.differing;
  }
}

TEST(PageCompareTest, PagesOfAnotherSizeDifferWhole) {
  pclxl::RasterPage wide = printedBox(0, 0, 0);
  wide.width = 20;
  // Cut along with the width so that the buffer still holds width times height pixels.
  wide.pixels.resize(20 * 40);
  const pftest::PageDifference d = pftest::comparePages(expectedBox(0, 0, 0), wide, 40, 2);
  EXPECT_EQ(d.why, "expected 40x40, printed 20x40");
}

}  // namespace
