// tests/platform/gdi/raster_test.cpp - where fills, rectangles, lines and polygons put pixels

#include "gdi_canvas.h"

#include "host/host.h"
#include "win/gdi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace raster_test {

using gdi_test::kBlackWhite;
using gdi_test::MemoryCanvas;
using Picture = std::vector<std::string>;

// Grey has a character of its own so that a picture can tell a brush's fill, or an untouched grey
// canvas, from both the black of a pen and the white of the paper.
const std::map<COLORREF, char> kLegend = {
    {RGB(0, 0, 0), '#'}, {RGB(255, 255, 255), '.'}, {RGB(128, 128, 128), 'o'}};

// The host state is reset before each test body runs, so the canvases, which are locals of the
// bodies, are always created after the reset.
class RasterTest : public ::testing::Test {
 protected:
  void SetUp() override { host::resetAll(); }
  static HGDIOBJ stock(int i) { return GetStockObject(i); }
};

TEST_F(RasterTest, FillRectLeavesOutRightAndBottomEdges) {
  MemoryCanvas c(6, 4);
  // Covers columns 1 to 3 and rows 1 to 2; column 4 and row 3 stay white.
  RECT r{1, 1, 4, 3};
  EXPECT_EQ(FillRect(c.dc(), &r, static_cast<HBRUSH>(stock(BLACK_BRUSH))), 1);
  EXPECT_EQ(c.picture(kBlackWhite), (Picture{"......", ".###..", ".###..", "......"}));
  // A reversed rectangle is empty; a system colour index plus 1 is a brush.
  RECT reversed{4, 3, 1, 1};
  // Grey over the black just drawn: if the corners were put in order first, the same area would be
  // filled and (2, 2) would no longer be black.
  FillRect(c.dc(), &reversed, static_cast<HBRUSH>(stock(GRAY_BRUSH)));
  EXPECT_EQ(c.at(2, 2), RGB(0, 0, 0));
}

TEST_F(RasterTest, RectangleOutlineWithPenAndInsideWithBrush) {
  MemoryCanvas c(7, 5);
  HBRUSH grey = static_cast<HBRUSH>(stock(GRAY_BRUSH));
  SelectObject(c.dc(), grey);
  // The shape spans columns 1 to 5 and rows 1 to 4. The DC's initial pen takes the outermost pixel
  // on each side, which leaves columns 2 to 4 of rows 2 and 3 to the brush.
  ASSERT_TRUE(Rectangle(c.dc(), 1, 1, 6, 5));
  EXPECT_EQ(c.picture(kLegend), (Picture{".......", ".#####.", ".#ooo#.", ".#ooo#.", ".#####."}));

  // With the null pen the fill alone: one pixel narrower and lower than the rectangle.
  MemoryCanvas n(7, 5);
  SelectObject(n.dc(), grey);
  SelectObject(n.dc(), stock(NULL_PEN));
  Rectangle(n.dc(), 1, 1, 6, 5);
  EXPECT_EQ(n.picture(kLegend), (Picture{".......", ".oooo..", ".oooo..", ".oooo..", "......."}));
}

struct LineCase {
  const char* name;
  POINT from, to;
  Picture want;
};

class LineTest : public RasterTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineTest, OnePixelLineLeavesOutItsLastPixel) {
  const LineCase& lc = GetParam();
  MemoryCanvas c(5, 5);
  MoveToEx(c.dc(), lc.from.x, lc.from.y, nullptr);
  ASSERT_TRUE(LineTo(c.dc(), lc.to.x, lc.to.y));
  EXPECT_EQ(c.picture(kBlackWhite), lc.want);
  POINT now{};
  // MoveToEx hands back the position it replaces, so this reads where LineTo ended: at the end
  // point, although that pixel was not drawn.
  MoveToEx(c.dc(), 0, 0, &now);
  EXPECT_EQ(now.x, lc.to.x);
  EXPECT_EQ(now.y, lc.to.y);
}

// Shallow climbs 1 in 3: y is 0, 1/3 and 2/3 at x 0, 1 and 2, which rounds to rows 0, 0 and 1, and
// (3, 1) is left out. Point draws nothing, because its only pixel is also its last.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineTest,
    ::testing::Values(
        LineCase{"Right", {0, 1}, {4, 1}, {".....", "####.", ".....", ".....", "....."}},
        LineCase{"Left", {4, 1}, {0, 1}, {".....", ".####", ".....", ".....", "....."}},
        LineCase{"Down", {2, 0}, {2, 4}, {"..#..", "..#..", "..#..", "..#..", "....."}},
        LineCase{"Diagonal", {0, 0}, {4, 4}, {"#....", ".#...", "..#..", "...#.", "....."}},
        LineCase{"UpRight", {0, 4}, {4, 0}, {".....", "...#.", "..#..", ".#...", "#...."}},
        LineCase{"Shallow", {0, 0}, {3, 1}, {"##...", "..#..", ".....", ".....", "....."}},
        LineCase{"Point", {2, 2}, {2, 2}, {".....", ".....", ".....", ".....", "....."}}),
    [](const ::testing::TestParamInfo<LineCase>& i) { return std::string(i.param.name); });

TEST_F(RasterTest, XorPenDrawnTwiceLeavesThePicture) {
  MemoryCanvas c(4, 2);
  SetROP2(c.dc(), R2_XORPEN);
  SelectObject(c.dc(), stock(WHITE_PEN));
  MoveToEx(c.dc(), 0, 0, nullptr);
  // The end lies one past the last column, so all four pixels are drawn. White XOR white gives
  // black, and a second pass gives white again.
  LineTo(c.dc(), 4, 0);
  EXPECT_EQ(c.picture(kBlackWhite), (Picture{"####", "...."}));
  // The first line left the position at (4, 0); without this move the second would have no length
  // and draw nothing.
  MoveToEx(c.dc(), 0, 0, nullptr);
  LineTo(c.dc(), 4, 0);
  EXPECT_EQ(c.picture(kBlackWhite), (Picture{"....", "...."}));
}

// Two squares, the inner one drawn the same way round as the outer one or reversed.
void drawSquares(HDC dc, int fillMode, bool reverseInner) {
  POINT pts[8] = {{0, 0}, {6, 0}, {6, 6}, {0, 6}, {2, 2}, {4, 2}, {4, 4}, {2, 4}};
  // Swapping the second and fourth corner keeps the start at (2, 2) but walks the square the other
  // way round.
  if (reverseInner) std::swap(pts[5], pts[7]);
  INT counts[2] = {4, 4};
  SetPolyFillMode(dc, fillMode);
  // Without a pen the picture shows the fill alone; an outline would blur where the hole begins.
  SelectObject(dc, GetStockObject(NULL_PEN));
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  // A failed assertion returns from this helper only; the calling test goes on to compare its
  // picture.
  ASSERT_TRUE(PolyPolygon(dc, pts, counts, 2));
}

TEST_F(RasterTest, AlternateMakesARingWindingFillsUnlessTheInnerOneIsReversed) {
  const Picture ring = {"######", "######", "##..##", "##..##", "######", "######"};
  const Picture full(6, "######");
  // Inside the inner square ALTERNATE counts two edges crossed, which is even and so a hole in
  // either direction. WINDING sums directions: 1 + 1 = 2 fills, 1 - 1 = 0 leaves the hole.
  struct {
    int mode;
    bool reversed;
    const Picture& want;
  } cases[] = {{ALTERNATE, false, ring},
               {WINDING, false, full},
               {WINDING, true, ring},
               {ALTERNATE, true, ring}};
  for (const auto& k : cases) {
    MemoryCanvas c(6, 6);
    drawSquares(c.dc(), k.mode, k.reversed);
    EXPECT_EQ(c.picture(kBlackWhite), k.want) << k.mode << " " << k.reversed;
  }
}

TEST_F(RasterTest, PolygonSamplesPixelCentres) {
  // A triangle with a slanted edge: a pixel is in when its centre is.
  MemoryCanvas c(4, 4);
  SelectObject(c.dc(), stock(NULL_PEN));
  SelectObject(c.dc(), stock(BLACK_BRUSH));
  // The slanted edge is x + y = 4. Pixel (2, 0) has its centre at (2.5, 0.5), sum 3, and is in;
  // (3, 0) has sum 4, exactly on the edge, and is out.
  POINT tri[3] = {{0, 0}, {4, 0}, {0, 4}};
  ASSERT_TRUE(Polygon(c.dc(), tri, 3));
  EXPECT_EQ(c.picture(kBlackWhite), (Picture{"###.", "##..", "#...", "...."}));
}

TEST_F(RasterTest, HatchGapsTakeTheBackgroundUnlessTransparent) {
  HBRUSH cross = CreateHatchBrush(HS_CROSS, RGB(0, 0, 0));
  // The canvas is grey so that gaps painted in the white background colour differ from gaps left
  // alone. Nine columns show the pattern repeating: its vertical line is at 0 and again at 8.
  MemoryCanvas c(9, 2, RGB(128, 128, 128));
  RECT r{0, 0, 9, 2};
  SetBkColor(c.dc(), RGB(255, 255, 255));
  FillRect(c.dc(), &r, cross);
  EXPECT_EQ(c.picture(kLegend), (Picture{"#########", "#.......#"}));
  MemoryCanvas t(9, 2, RGB(128, 128, 128));
  SetBkMode(t.dc(), TRANSPARENT);
  FillRect(t.dc(), &r, cross);
  EXPECT_EQ(t.picture(kLegend), (Picture{"#########", "#ooooooo#"}));
  DeleteObject(cross);
}

TEST_F(RasterTest, DcBrushAndDcPenDrawInTheDcsColours) {
  MemoryCanvas c(4, 4);
  SetDCBrushColor(c.dc(), RGB(10, 200, 30));
  SetDCPenColor(c.dc(), RGB(200, 10, 30));
  SelectObject(c.dc(), stock(DC_BRUSH));
  SelectObject(c.dc(), stock(DC_PEN));
  Rectangle(c.dc(), 0, 0, 4, 4);
  EXPECT_EQ(c.at(0, 0), RGB(200, 10, 30));
  EXPECT_EQ(c.at(1, 1), RGB(10, 200, 30));
  // The stock handle stays the same; the fill must take the colour the DC holds at the time of
  // drawing, here over a pixel the pen had coloured.
  SetDCBrushColor(c.dc(), RGB(1, 2, 3));
  RECT r{0, 0, 1, 1};
  FillRect(c.dc(), &r, static_cast<HBRUSH>(stock(DC_BRUSH)));
  EXPECT_EQ(c.at(0, 0), RGB(1, 2, 3));
}

TEST_F(RasterTest, PatBltCombinesPatternAndDestination) {
  MemoryCanvas c(4, 1);
  SelectObject(c.dc(), stock(BLACK_BRUSH));
  ASSERT_TRUE(PatBlt(c.dc(), 0, 0, 2, 1, PATCOPY));
  // Inverts columns 1 and 2 of "##..": the black one turns white and the white one black.
  ASSERT_TRUE(PatBlt(c.dc(), 1, 0, 2, 1, DSTINVERT));
  EXPECT_EQ(c.picture(kBlackWhite), (Picture{"#.#."}));
  // A negative extent reaches left from the given point.
  ASSERT_TRUE(PatBlt(c.dc(), 4, 0, -1, 1, BLACKNESS));
  // From x 4 with width -1 only column 3 is touched.
  EXPECT_EQ(c.picture(kBlackWhite), (Picture{"#.##"}));
  EXPECT_FALSE(PatBlt(c.dc(), 0, 0, 1, 1, SRCCOPY));  // needs a source
}

TEST_F(RasterTest, WidePenDrawsRoundTips) {
  MemoryCanvas c(7, 7);
  HPEN wide = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
  SelectObject(c.dc(), wide);
  MoveToEx(c.dc(), 2, 3, nullptr);
  // Discs of radius 1.5 around both ends reach columns 1 and 5. The corner (1, 2) is 1.41 from (2,
  // 3), so the ends look square at this width.
  LineTo(c.dc(), 4, 3);
  EXPECT_EQ(c.picture(kBlackWhite),
            (Picture{".......", ".......", ".#####.", ".#####.", ".#####.", ".......", "......."}));
  // The wide pen has to leave the DC before it can be deleted.
  SelectObject(c.dc(), stock(BLACK_PEN));
  DeleteObject(wide);
}

// The pixels whose centres lie within half of \p width of the polyline through the centres
// of \p pts: the stroke with round joins and ends, by its definition.
Picture strokeByDistance(int w, int h, const std::vector<POINT>& pts, int width) {
  Picture out(static_cast<size_t>(h), std::string(static_cast<size_t>(w), '.'));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double best = 1e9;
      for (size_t i = 0; i + 1 < pts.size(); ++i) {
        // Pixel indices serve as coordinates directly: centres and points are both shifted by half
        // a pixel, which cancels out.
        double ax = pts[i].x, ay = pts[i].y, bx = pts[i + 1].x, by = pts[i + 1].y;
        double vx = bx - ax, vy = by - ay, len2 = vx * vx + vy * vy;
        // Clamping t to the segment makes the ends round, and a segment of no length counts as a
        // point instead of dividing by zero.
        double t = len2 == 0 ? 0 : std::clamp(((x - ax) * vx + (y - ay) * vy) / len2, 0.0, 1.0);
        double dx = x - (ax + t * vx), dy = y - (ay + t * vy);
        // The nearest segment decides, so a pixel covered by several is still marked once.
        best = std::min(best, std::sqrt(dx * dx + dy * dy));
      }
      // Dividing by 2.0 matters: with width 5 an integer half would be 2 and lose pixels such as
      // (0, 1), which is 2.24 from (2, 2).
      if (best <= width / 2.0) out[static_cast<size_t>(y)][static_cast<size_t>(x)] = '#';
    }
  return out;
}

TEST_F(RasterTest, WidePolylineIsOneShapeWithRoundJoins) {
  // Width 5: no pixel centre lies within 0.25 of the stroke's edge, so the 32-gon discs
  // give exactly the pixels of the round join.
  const std::vector<POINT> pts = {{2, 2}, {9, 2}, {9, 8}};
  // The canvas just holds the stroke: 2 pixels beyond the points reach column 0, column 11 and row
  // 10.
  Picture want = strokeByDistance(12, 11, pts, 5);
  HPEN wide = CreatePen(PS_SOLID, 5, RGB(0, 0, 0));
  MemoryCanvas copy(12, 11);
  SelectObject(copy.dc(), wide);
  ASSERT_TRUE(Polyline(copy.dc(), pts.data(), 3));
  EXPECT_EQ(copy.picture(kBlackWhite), want);
  SelectObject(copy.dc(), stock(BLACK_PEN));
  DeleteObject(wide);
  // Under R2_XORPEN a white pen turns each pixel of the shape black exactly once, the
  // overlaps of bands and discs included.
  HPEN white = CreatePen(PS_SOLID, 5, RGB(255, 255, 255));
  MemoryCanvas xored(12, 11);
  SelectObject(xored.dc(), white);
  SetROP2(xored.dc(), R2_XORPEN);
  ASSERT_TRUE(Polyline(xored.dc(), pts.data(), 3));
  // A pixel painted twice, as could happen around the corner (9, 2), would turn back to white and
  // show as a gap.
  EXPECT_EQ(xored.picture(kBlackWhite), want);
  SelectObject(xored.dc(), stock(BLACK_PEN));
  DeleteObject(white);
}

TEST_F(RasterTest, MonochromeSurfaceTakesTheNearestOfBlackAndWhite) {
  MemoryCanvas c(3, 1, RGB(255, 255, 255), 1);
  // 40 is nearer to 0 and 220 nearer to 255; the third pixel keeps the initial white.
  SetPixel(c.dc(), 0, 0, RGB(40, 40, 40));
  SetPixel(c.dc(), 1, 0, RGB(220, 220, 220));
  EXPECT_EQ(c.picture(kBlackWhite), (Picture{"#.."}));
  // Column 3 is just outside the three-pixel surface.
  EXPECT_EQ(GetPixel(c.dc(), 3, 0), CLR_INVALID);
}

}  // namespace raster_test
