// tests/platform/gdi/path_test.cpp - recorded figures, their points and kinds, and filling them

#include "gdi_canvas.h"

#include "host/host.h"
#include "host/printhost.h"
#include "win/error.h"
#include "win/gdi.h"

#include <gtest/gtest.h>

namespace path_test {

using gdi_test::kBlackWhite;
using gdi_test::MemoryCanvas;
using Picture = std::vector<std::string>;

struct Recorded {
  std::vector<POINT> points;
  std::vector<BYTE> kinds;
};

Recorded readPath(HDC dc) {
  Recorded r;
  int n = GetPath(dc, nullptr, nullptr, 0);
  if (n <= 0) return r;
  r.points.resize(static_cast<size_t>(n));
  r.kinds.resize(static_cast<size_t>(n));
  EXPECT_EQ(GetPath(dc, r.points.data(), r.kinds.data(), n), n);
  return r;
}

class PathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    host::setFontFamilies(
        {{u"Box Test", std::filesystem::path(QV_FIXTURES_DIR) / "fonts" / "box_test.ttf"}});
  }
};

TEST_F(PathTest, TextGivesAFigurePerContour) {
  MemoryCanvas c(4, 4);
  LOGFONTW lf{};
  lf.lfHeight = -16;
  std::u16string_view face = u"Box Test";
  std::copy(face.begin(), face.end(), lf.lfFaceName);
  HFONT f = CreateFontIndirectW(&lf);
  SelectObject(c.dc(), f);
  SetBkMode(c.dc(), TRANSPARENT);
  ASSERT_TRUE(BeginPath(c.dc()));
  ASSERT_TRUE(TextOutW(c.dc(), 0, 0, u"AB", 2));
  ASSERT_TRUE(EndPath(c.dc()));
  Recorded r = readPath(c.dc());
  ASSERT_EQ(r.points.size(), 16u);  // four closed four-point figures
  for (size_t i = 0; i < 16; ++i) {
    BYTE want = i % 4 == 0 ? PT_MOVETO : i % 4 == 3 ? PT_LINETO | PT_CLOSEFIGURE : PT_LINETO;
    EXPECT_EQ(r.kinds[i], want) << i;
  }
  // The outer frame of "A" spans x 1..7 and, above the baseline at 12, y 2..12; that of
  // "B" lies one advance (8) further right.
  for (size_t figure : {0u, 8u}) {
    LONG minX = 1000, maxX = -1000, minY = 1000, maxY = -1000;
    for (size_t i = figure; i < figure + 4; ++i) {
      minX = std::min(minX, r.points[i].x);
      maxX = std::max(maxX, r.points[i].x);
      minY = std::min(minY, r.points[i].y);
      maxY = std::max(maxY, r.points[i].y);
    }
    LONG shift = figure == 0 ? 0 : 8;
    EXPECT_EQ(minX, 1 + shift);
    EXPECT_EQ(maxX, 7 + shift);
    EXPECT_EQ(minY, 2);
    EXPECT_EQ(maxY, 12);
  }
  SelectObject(c.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST_F(PathTest, EllipseIsFourBeziersInThirteenPoints) {
  MemoryCanvas c(4, 4);
  BeginPath(c.dc());
  ASSERT_TRUE(Ellipse(c.dc(), 0, 0, 101, 51));
  EndPath(c.dc());
  Recorded r = readPath(c.dc());
  ASSERT_EQ(r.points.size(), 13u);
  EXPECT_EQ(r.kinds[0], PT_MOVETO);
  for (size_t i = 1; i < 12; ++i) EXPECT_EQ(r.kinds[i], PT_BEZIERTO) << i;
  EXPECT_EQ(r.kinds[12], PT_BEZIERTO | PT_CLOSEFIGURE);
  EXPECT_EQ(r.points[0].x, r.points[12].x);
  EXPECT_EQ(r.points[0].y, r.points[12].y);
  // The ends of the axes: right, top, left, bottom.
  EXPECT_EQ(r.points[0].x, 100);
  EXPECT_EQ(r.points[3].y, 0);
  EXPECT_EQ(r.points[6].x, 0);
  EXPECT_EQ(r.points[9].y, 50);
}

TEST_F(PathTest, ShortArrayOrNoEndedPathGivesMinusOne) {
  MemoryCanvas c(4, 4);
  POINT pts[4];
  BYTE kinds[4];
  BeginPath(c.dc());
  Rectangle(c.dc(), 0, 0, 3, 3);
  SetLastError(0);
  EXPECT_EQ(GetPath(c.dc(), pts, kinds, 4), -1);  // still recording
  EndPath(c.dc());
  EXPECT_EQ(GetPath(c.dc(), pts, kinds, 3), -1);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(GetPath(c.dc(), pts, kinds, 4), 4);
  EXPECT_EQ(pts[2].x, 2);  // the right and bottom edges left out
  EXPECT_EQ(pts[2].y, 2);
  EXPECT_EQ(kinds[3], PT_LINETO | PT_CLOSEFIGURE);
  // Nothing was drawn while recording.
  EXPECT_EQ(c.at(0, 0), RGB(255, 255, 255));
}

// A rectangle's figure put the other way round, then a second rectangle: filled under
// WINDING the two make a ring (borders are built so).
TEST_F(PathTest, ReversedRectangleAndASecondOneFillAsARing) {
  MemoryCanvas c(8, 8);
  BeginPath(c.dc());
  Rectangle(c.dc(), 0, 0, 9, 9);
  EndPath(c.dc());
  Recorded outer = readPath(c.dc());
  BeginPath(c.dc());
  Rectangle(c.dc(), 2, 2, 7, 7);
  EndPath(c.dc());
  Recorded inner = readPath(c.dc());
  ASSERT_EQ(outer.points.size(), 4u);
  std::reverse(outer.points.begin(), outer.points.end());

  SetPolyFillMode(c.dc(), WINDING);
  SelectObject(c.dc(), GetStockObject(BLACK_BRUSH));
  BeginPath(c.dc());
  for (const Recorded* r : {&outer, &inner}) {
    MoveToEx(c.dc(), r->points[0].x, r->points[0].y, nullptr);
    for (size_t i = 1; i < r->points.size(); ++i) LineTo(c.dc(), r->points[i].x, r->points[i].y);
    CloseFigure(c.dc());
  }
  EndPath(c.dc());
  ASSERT_TRUE(FillPath(c.dc()));
  EXPECT_EQ(c.picture(kBlackWhite), (Picture{"########", "########", "##....##", "##....##",
                                             "##....##", "##....##", "########", "########"}));
  EXPECT_EQ(GetPath(c.dc(), nullptr, nullptr, 0), -1);  // a filled path is used up
}

TEST_F(PathTest, StrokePathDrawsTheFiguresWithThePen) {
  MemoryCanvas c(5, 4);
  BeginPath(c.dc());
  MoveToEx(c.dc(), 0, 1, nullptr);
  LineTo(c.dc(), 4, 1);
  LineTo(c.dc(), 4, 3);
  EndPath(c.dc());
  ASSERT_TRUE(StrokePath(c.dc()));
  // Each line leaves out its last pixel, where the next one begins.
  EXPECT_EQ(c.picture(kBlackWhite), (Picture{".....", "#####", "....#", "....."}));
  EXPECT_FALSE(StrokePath(c.dc()));
  EXPECT_EQ(GetLastError(), ERROR_CAN_NOT_COMPLETE);
}

}  // namespace path_test
