// tests/platform/gdi/mapping_test.cpp - mapping modes, window and viewport, world transforms

#include "gdi_canvas.h"

#include "host/gdi.h"
#include "host/host.h"
#include "win/error.h"
#include "win/gdi.h"

#include <gtest/gtest.h>

namespace mapping_test {

using gdi_test::kBlackWhite;
using gdi_test::MemoryCanvas;
using Picture = std::vector<std::string>;

class MappingTest : public ::testing::Test {
 protected:
  void SetUp() override { host::resetAll(); }

  static POINT toDevice(HDC dc, POINT p) {
    EXPECT_TRUE(LPtoDP(dc, &p, 1));
    return p;
  }
  static POINT toLogical(HDC dc, POINT p) {
    EXPECT_TRUE(DPtoLP(dc, &p, 1));
    return p;
  }
  // Back to device units, so that GetPixel probes the surface itself.
  static void plain(HDC dc) {
    ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
    SetGraphicsMode(dc, GM_COMPATIBLE);
    SetMapMode(dc, MM_TEXT);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetViewportOrgEx(dc, 0, 0, nullptr);
  }
  // Each logical unit \p n device pixels on both axes.
  static void magnify(HDC dc, int n) {
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 1, 1, nullptr);
    SetViewportExtEx(dc, n, n, nullptr);
  }
  // y upwards, as a chart: window 4 x 4 over the 8 x 8 viewport, origin at the bottom left.
  static void chart(HDC dc) {
    ASSERT_EQ(SetMapMode(dc, MM_ANISOTROPIC), MM_TEXT);
    ASSERT_TRUE(SetWindowExtEx(dc, 4, 4, nullptr));
    ASSERT_TRUE(SetViewportExtEx(dc, 8, -8, nullptr));
    ASSERT_TRUE(SetViewportOrgEx(dc, 0, 8, nullptr));
  }
};

bool operator==(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }

TEST_F(MappingTest, AnisotropicRoundsHalfAwayFromZero) {
  MemoryCanvas c(4, 4);
  HDC dc = c.dc();
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 4, 4, nullptr);
  SetViewportExtEx(dc, 2, -2, nullptr);
  SetViewportOrgEx(dc, 10, 20, nullptr);
  // device = (logical * 2 / 4, logical * -2 / 4) + (10, 20).
  struct Case {
    POINT logical, device;
  } cases[] = {{{0, 0}, {10, 20}}, {{1, 1}, {11, 19}},  {{-1, -1}, {9, 21}},
               {{3, 3}, {12, 18}}, {{-3, -3}, {8, 22}}, {{4, -8}, {12, 24}}};
  for (const Case& k : cases) {
    POINT d = toDevice(dc, k.logical);
    EXPECT_EQ(d.x, k.device.x) << k.logical.x;
    EXPECT_EQ(d.y, k.device.y) << k.logical.y;
  }
  // The way back: (device - origin) * 4 / 2, y turned.
  POINT l = toLogical(dc, POINT{11, 19});
  EXPECT_EQ(l.x, 2);
  EXPECT_EQ(l.y, 2);
  // The window origin moves the logical point that lands on the viewport origin.
  SetWindowOrgEx(dc, 4, 4, nullptr);
  EXPECT_TRUE(toDevice(dc, POINT{4, 4}) == (POINT{10, 20}));
}

TEST_F(MappingTest, FixedModesFollowTheResolution) {
  struct Case {
    int dpi, mode;
    POINT logical, device;
  } cases[] = {
      {96, MM_LOMETRIC, {254, 254}, {96, -96}},  // 25.4 mm to the inch, y upwards
      {96, MM_LOMETRIC, {100, -100}, {38, 38}},  // 37.8 rounds up
      {144, MM_LOMETRIC, {254, 0}, {144, 0}},   {96, MM_HIMETRIC, {2540, 1270}, {96, -48}},
      {96, MM_LOENGLISH, {50, 25}, {48, -24}},  {120, MM_HIENGLISH, {1000, -500}, {120, 60}},
      {96, MM_TWIPS, {1440, -720}, {96, 48}},
  };
  for (const Case& k : cases) {
    host::setScreenDpi(k.dpi);
    MemoryCanvas c(2, 2);
    EXPECT_EQ(SetMapMode(c.dc(), k.mode), MM_TEXT);
    EXPECT_EQ(GetMapMode(c.dc()), k.mode);
    POINT d = toDevice(c.dc(), k.logical);
    EXPECT_EQ(d.x, k.device.x) << k.mode << " at " << k.dpi;
    EXPECT_EQ(d.y, k.device.y) << k.mode << " at " << k.dpi;
    // The extents are fixed in these modes.
    SIZE before{}, after{};
    GetWindowExtEx(c.dc(), &before);
    EXPECT_TRUE(SetWindowExtEx(c.dc(), 7, 7, nullptr));
    GetWindowExtEx(c.dc(), &after);
    EXPECT_EQ(after.cx, before.cx);
  }
}

TEST_F(MappingTest, ExtentsTakenOnlyWhereTheModeLetsThem) {
  MemoryCanvas c(2, 2);
  HDC dc = c.dc();
  SIZE s{};
  EXPECT_TRUE(SetWindowExtEx(dc, 10, 10, nullptr));  // MM_TEXT: accepted and ignored
  GetWindowExtEx(dc, &s);
  EXPECT_EQ(s.cx, 1);
  EXPECT_TRUE(toDevice(dc, POINT{5, 6}) == (POINT{5, 6}));

  SetMapMode(dc, MM_ANISOTROPIC);
  SetLastError(0);
  EXPECT_FALSE(SetWindowExtEx(dc, 0, 5, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(SetViewportExtEx(dc, 5, 0, nullptr));

  // Isotropic: the viewport keeps the smaller scale on both axes and its signs.
  SetMapMode(dc, MM_ISOTROPIC);
  SetWindowExtEx(dc, 100, 100, nullptr);
  SetViewportExtEx(dc, 200, -50, nullptr);
  GetViewportExtEx(dc, &s);
  EXPECT_EQ(s.cx, 50);
  EXPECT_EQ(s.cy, -50);
  EXPECT_TRUE(toDevice(dc, POINT{100, 100}) == (POINT{50, -50}));

  EXPECT_EQ(SetMapMode(dc, 9), 0);
  EXPECT_EQ(SetMapMode(reinterpret_cast<HDC>(0x7777), MM_TEXT), 0);
}

TEST_F(MappingTest, WorldTransformOnlyInAdvancedMode) {
  MemoryCanvas c(2, 2);
  HDC dc = c.dc();
  XFORM scaleMove{2, 0, 0, 2, 5, 7};
  EXPECT_FALSE(SetWorldTransform(dc, &scaleMove));
  EXPECT_EQ(SetGraphicsMode(dc, GM_ADVANCED), GM_COMPATIBLE);
  XFORM kept{};
  ASSERT_TRUE(GetWorldTransform(dc, &kept));
  ASSERT_TRUE(SetWorldTransform(dc, &scaleMove));
  EXPECT_TRUE(toDevice(dc, POINT{3, 4}) == (POINT{11, 15}));
  EXPECT_TRUE(toLogical(dc, POINT{11, 15}) == (POINT{3, 4}));
  // Not back to compatible while the transform is not the identity.
  EXPECT_EQ(SetGraphicsMode(dc, GM_COMPATIBLE), 0);
  ASSERT_TRUE(SetWorldTransform(dc, &kept));
  EXPECT_EQ(SetGraphicsMode(dc, GM_COMPATIBLE), GM_ADVANCED);

  // A quarter turn: x' = -y, y' = x; then the window-viewport step.
  SetGraphicsMode(dc, GM_ADVANCED);
  XFORM turn{0, 1, -1, 0, 0, 0};
  ASSERT_TRUE(SetWorldTransform(dc, &turn));
  EXPECT_TRUE(toDevice(dc, POINT{3, 4}) == (POINT{-4, 3}));
  SetViewportOrgEx(dc, 10, 10, nullptr);
  EXPECT_TRUE(toDevice(dc, POINT{3, 4}) == (POINT{6, 13}));
  EXPECT_TRUE(toLogical(dc, POINT{6, 13}) == (POINT{3, 4}));
  // No inverse, no transform.
  XFORM flat{1, 1, 1, 1, 0, 0};
  EXPECT_FALSE(SetWorldTransform(dc, &flat));
  EXPECT_TRUE(ModifyWorldTransform(dc, nullptr, MWT_IDENTITY));
  EXPECT_TRUE(toDevice(dc, POINT{3, 4}) == (POINT{13, 14}));
}

TEST_F(MappingTest, CombineAppliesTheFirstThenTheSecond) {
  XFORM scale{2, 0, 0, 3, 0, 0}, move{1, 0, 0, 1, 5, 7}, out{};
  ASSERT_TRUE(CombineTransform(&out, &scale, &move));
  EXPECT_EQ(out.eM11, 2.0f);
  EXPECT_EQ(out.eM22, 3.0f);
  EXPECT_EQ(out.eDx, 5.0f);
  EXPECT_EQ(out.eDy, 7.0f);
  ASSERT_TRUE(CombineTransform(&out, &move, &scale));
  EXPECT_EQ(out.eDx, 10.0f);
  EXPECT_EQ(out.eDy, 21.0f);

  MemoryCanvas c(2, 2);
  SetGraphicsMode(c.dc(), GM_ADVANCED);
  SetWorldTransform(c.dc(), &scale);
  // Right-multiplied: the translation after the scaling.
  ASSERT_TRUE(ModifyWorldTransform(c.dc(), &move, MWT_RIGHTMULTIPLY));
  EXPECT_TRUE(toDevice(c.dc(), POINT{1, 1}) == (POINT{7, 10}));
  ASSERT_TRUE(ModifyWorldTransform(c.dc(), &move, MWT_LEFTMULTIPLY));
  // (1, 1) + (5, 7) = (6, 8), scaled (12, 24), moved (17, 31).
  EXPECT_TRUE(toDevice(c.dc(), POINT{1, 1}) == (POINT{17, 31}));
}

TEST_F(MappingTest, FillRectOnAnUpwardChart) {
  MemoryCanvas c(8, 8);
  chart(c.dc());
  // A bar from the base line (x, 0)-(x + 1, 2): two device columns, four rows up from the
  // bottom.
  RECT bar{1, 0, 2, 2};
  EXPECT_EQ(FillRect(c.dc(), &bar, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 1);
  plain(c.dc());
  EXPECT_EQ(c.picture(kBlackWhite), (Picture{"........", "........", "........", "........",
                                             "..##....", "..##....", "..##....", "..##...."}));
}

TEST_F(MappingTest, PolylineAndRectangleInLogicalUnits) {
  MemoryCanvas c(8, 8);
  HDC dc = c.dc();
  HPEN thin = CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, thin);
  magnify(dc, 2);
  SetWindowOrgEx(dc, -1, 0, nullptr);
  // Logical (1, 1)-(3, 3) is device (4, 2)-(8, 6); the outline leaves out the right and
  // bottom device edges.
  ASSERT_TRUE(Rectangle(dc, 1, 1, 3, 3));
  // A line from logical (-1, 3) to (1, 3): device (0, 6) to (4, 6), its last pixel left out.
  const POINT line[2] = {{-1, 3}, {1, 3}};
  ASSERT_TRUE(Polyline(dc, line, 2));
  plain(dc);
  EXPECT_EQ(c.picture(kBlackWhite), (Picture{"........", "........", "....####", "....#..#",
                                             "....#..#", "....####", "####....", "........"}));
  SelectObject(dc, oldPen);
  DeleteObject(thin);
}

TEST_F(MappingTest, WidePenWidthIsLogical) {
  MemoryCanvas c(8, 8);
  HDC dc = c.dc();
  HPEN one = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, one);
  magnify(dc, 3);
  // A 1-unit pen three pixels wide: the line's middle column covers rows 2 .. 4.
  MoveToEx(dc, 0, 1, nullptr);
  LineTo(dc, 2, 1);
  plain(dc);
  EXPECT_EQ(c.at(3, 1), RGB(255, 255, 255));
  for (int y = 2; y <= 4; ++y) EXPECT_EQ(c.at(3, y), RGB(0, 0, 0)) << y;
  EXPECT_EQ(c.at(3, 5), RGB(255, 255, 255));
  SelectObject(dc, oldPen);
  DeleteObject(one);
}

TEST_F(MappingTest, TurnedRectangleFillsItsCorners) {
  MemoryCanvas c(6, 6);
  HDC dc = c.dc();
  SelectObject(dc, GetStockObject(NULL_PEN));
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  SetGraphicsMode(dc, GM_ADVANCED);
  XFORM turn{0, 1, -1, 0, 5, 0};  // x' = 5 - y, y' = x
  SetWorldTransform(dc, &turn);
  // Logical (0, 0)-(4, 2) turned: device x 3 .. 5, y 0 .. 4 (pixel centres inside).
  ASSERT_TRUE(Rectangle(dc, 0, 0, 4, 2));
  plain(dc);
  EXPECT_EQ(c.picture(kBlackWhite),
            (Picture{"...##.", "...##.", "...##.", "...##.", "......", "......"}));
}

TEST_F(MappingTest, PathPointsStayLogical) {
  MemoryCanvas c(8, 8);
  HDC dc = c.dc();
  magnify(dc, 2);
  BeginPath(dc);
  MoveToEx(dc, 1, 1, nullptr);
  LineTo(dc, 3, 1);
  Rectangle(dc, 1, 1, 3, 3);
  EndPath(dc);
  POINT pts[6];
  BYTE kinds[6];
  ASSERT_EQ(GetPath(dc, pts, kinds, 6), 6);
  EXPECT_TRUE(pts[0] == (POINT{1, 1}));
  EXPECT_TRUE(pts[1] == (POINT{3, 1}));
  // The rectangle drops its right and bottom device pixels: device 5 is logical 2.5,
  // rounded away from zero.
  const POINT box[4] = {{1, 1}, {3, 1}, {3, 3}, {1, 3}};
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(pts[2 + i] == box[i]) << i;
  EXPECT_EQ(kinds[2], PT_MOVETO);
  EXPECT_EQ(kinds[5], PT_LINETO | PT_CLOSEFIGURE);
  // Filled, the path is mapped again: logical (1, 1)-(3, 1) is device row 2, x 2 .. 6.
  SelectObject(dc, GetStockObject(NULL_PEN));
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  BeginPath(dc);
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, 2, 0);
  LineTo(dc, 2, 1);
  LineTo(dc, 0, 1);
  CloseFigure(dc);
  EndPath(dc);
  ASSERT_TRUE(FillPath(dc));
  plain(dc);
  EXPECT_EQ(c.picture(kBlackWhite), (Picture{"####....", "####....", "........", "........",
                                             "........", "........", "........", "........"}));
}

TEST_F(MappingTest, ClipRectanglesAreLogical) {
  MemoryCanvas c(6, 6);
  HDC dc = c.dc();
  SetViewportOrgEx(dc, 2, 2, nullptr);
  EXPECT_EQ(IntersectClipRect(dc, 0, 0, 2, 2), SIMPLEREGION);
  RECT box{};
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.right, 2);
  RECT all{-2, -2, 4, 4};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  plain(dc);
  SelectClipRgn(dc, nullptr);
  EXPECT_EQ(c.picture(kBlackWhite),
            (Picture{"......", "......", "..##..", "..##..", "......", "......"}));
}

TEST_F(MappingTest, BlitMirrorsWhenTheMappingTurnsAnAxis) {
  MemoryCanvas src(1, 2);
  SetPixel(src.dc(), 0, 0, RGB(0, 0, 0));
  MemoryCanvas c(3, 4);
  HDC dc = c.dc();
  // Moved by the viewport origin.
  SetViewportOrgEx(dc, 2, 0, nullptr);
  ASSERT_TRUE(BitBlt(dc, 0, 0, 1, 2, src.dc(), 0, 0, SRCCOPY));
  // Upwards from device row 4: the source's top row lands at the bottom.
  SetMapMode(dc, MM_ANISOTROPIC);
  SetViewportExtEx(dc, 1, -1, nullptr);
  SetViewportOrgEx(dc, 0, 4, nullptr);
  ASSERT_TRUE(BitBlt(dc, 0, 0, 1, 2, src.dc(), 0, 0, SRCCOPY));
  plain(dc);
  EXPECT_EQ(c.picture(kBlackWhite), (Picture{"..#", "...", "...", "#.."}));
}

}  // namespace mapping_test
