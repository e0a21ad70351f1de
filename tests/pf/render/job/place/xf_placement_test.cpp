// tests/pf/render/job/place/xf_placement_test.cpp - page matrices of N-up layouts: the
// hand-computed cases and a table of layouts whose pages must land inside their cells
// At 254 dpi one tenth of a millimetre is one device unit, so the values read directly.

#include "qvrender/pg_place.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

namespace xf_placement_test {

using Qvpf::PageLayout;
using Qvpf::PaperGeometry;
using Qvpf::XlMatrix;

// Checks where N-up pages land on the sheet, first with layouts small enough to work out by hand
// and then with a sweep over combinations of grid, orientation, order, corner, duplex, binding and
// scale. layout() builds a valid A4 layout, a test changes a few fields, and place() and cell()
// ask for the page matrix and the cell rectangle. apply() then carries page points through the
// matrix so that both can be compared in sheet coordinates. Page points start at the corner of the
// printable area, sheet points at the paper edge.
struct Pt {
  float x, y;
};
// Points are row vectors: m11 and m21 feed x, m12 and m22 feed y. For a quarter turn m11 and m22
// are 0, so the new x comes from the old y alone.
Pt apply(const XlMatrix& m, float x, float y) {
  return {x * m.m11 + y * m.m21 + m.dx, x * m.m12 + y * m.m22 + m.dy};
}

/// A4 with 5 mm borders; no paper offset, so sheet coordinates run from the paper edge.
PaperGeometry a4() {
  PaperGeometry g{};
  g.code = 9;
  g.width = 2100, g.length = 2970;
  g.printableWidth = 2000, g.printableLength = 2870;
  g.centreX = g.centreY = 50;
  g.left = g.right = g.top = g.bottom = 50;
  return g;
}

// Reads l->landscape for pageTurned, so that field must be set before the call. A count that is
// not in the grid would leave the old columns and rows.
void setNup(PageLayout* l, int nup) {
  static const std::vector<std::tuple<int, int, int>> kGrid = {
      {1, 1, 1}, {2, 1, 2}, {4, 2, 2}, {8, 2, 4}, {9, 3, 3}, {16, 4, 4}, {32, 4, 8}};
  for (const auto& [n, c, r] : kGrid)
    if (n == nup) l->nupColumns = c, l->nupRows = r;
  l->nupCount = nup;
  // These grids have twice as many rows as columns, which makes the cells of a portrait sheet
  // wider than high: 2-up gives 2000 x 1435. Portrait pages must therefore turn to fill them.
  l->cellsTurned = nup == 2 || nup == 8 || nup == 32 ? 1 : 0;
  l->pageTurned = l->landscape ^ l->cellsTurned;
}

PageLayout layout(int nup = 1, bool landscapePage = false, bool landscapeSheet = false) {
  PageLayout l{};
  l.logical = a4();
  l.logical.turned = landscapePage ? 1 : 0;
  // The physical paper stays portrait even for a landscape sheet; only the landscape flag tells
  // them apart.
  l.physical = a4();
  l.xResolution = l.yResolution = 254;
  l.zoomPercent = 100;
  l.scaleX = l.scaleY = 10000;
  l.posterColumns = l.posterRows = 1;
  l.nupOrder = 3;
  l.landscape = landscapeSheet ? 1 : 0;
  setNup(&l, nup);
  return l;
}

XlMatrix place(const PageLayout& l, int index = 0, int side = 0) {
  XlMatrix m{};
  // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that returns
  // a value; on failure the caller gets whatever is in m.
  EXPECT_EQ(Qvpf::XfComputeNupPlacement(nullptr, 0, &m, &l, index, side), 0);
  return m;
}

RECTL cell(const PageLayout& l, int index, int side = 0) {
  RECTL r{};
  EXPECT_EQ(Qvpf::XfComputePageRect(&r, 0, &l, index, side), 0);
  return r;
}

void expectPt(Pt p, float x, float y) {
  EXPECT_NEAR(p.x, x, 0.05f);
  EXPECT_NEAR(p.y, y, 0.05f);
}

TEST(XfPlacementTest, OneUpKeepsThePageInPlace) {
  const XlMatrix m = place(layout());
  expectPt(apply(m, 0, 0), 50, 50);
  expectPt(apply(m, 2000, 2870), 2050, 2920);
  EXPECT_FLOAT_EQ(m.m11, 1);
  EXPECT_FLOAT_EQ(m.m22, 1);
}

TEST(XfPlacementTest, TwoUpPortraitTurnsThePagesWithTheSmallerFit) {
  const PageLayout l = layout(2);
  const XlMatrix m = place(l);
  // The turned page lays its 2870 along the 2000 of the cell and its 2000 along the 1435. That
  // allows 0.697 and 0.7175, and the smaller factor keeps both sides inside.
  const float h = std::min(2000.0f / 2870.0f, 1435.0f / 2000.0f);
  EXPECT_FLOAT_EQ(m.m11, 0);
  EXPECT_FLOAT_EQ(m.m22, 0);
  // Absolute values, since this test leaves open which way the page turns.
  EXPECT_NEAR(std::abs(m.m12), h, 1e-6);
  EXPECT_NEAR(std::abs(m.m21), h, 1e-6);
}

TEST(XfPlacementTest, FourUpImageOrderThreeWalksFromTheTopLeft) {
  PageLayout l = layout(4);
  const RECTL c0 = cell(l, 0), c1 = cell(l, 1), c2 = cell(l, 2);
  EXPECT_EQ(c0.left, 50);
  EXPECT_EQ(c0.top, 50);
  // Half of the printable 2000 x 2870 is 1000 x 1435, added to the 50 border. Order 3 goes right
  // and then down.
  EXPECT_EQ(c0.right, 1050);
  EXPECT_EQ(c0.bottom, 1485);
  EXPECT_EQ(c1.left, 1050);
  EXPECT_EQ(c1.top, 50);
  EXPECT_EQ(c2.left, 50);
  EXPECT_EQ(c2.top, 1485);
  // Order 5 also begins in the top row but walks from right to left.
  l.nupOrder = 5;
  EXPECT_EQ(cell(l, 0).left, 1050);
  EXPECT_EQ(cell(l, 1).left, 50);
  EXPECT_EQ(cell(l, 1).top, 50);
}

TEST(XfPlacementTest, CornerFourCentresAndTheLongEdgeBackSideMirrorsCornerZero) {
  PageLayout l = layout();
  l.zoomOn = 1;
  l.zoomPercent = 50;  // a 1000 x 1435 page in a 2000 x 2870 cell
  l.borderKind = 4;
  // The spare room is 1000 x 1435; half of it plus the border gives 50 + 500 and 50 + 717.5.
  expectPt(apply(place(l), 0, 0), 550, 767.5f);
  l.borderKind = 0;
  l.duplexBinding = 2;
  expectPt(apply(place(l, 0, 0), 0, 0), 50, 50);
  // On the back side the page moves to the right end of the cell, 50 + 1000, and keeps its height
  // on the sheet.
  expectPt(apply(place(l, 0, 1), 0, 0), 1050, 50);
}

TEST(XfPlacementTest, BindingMarginShiftsOrNarrowsThePrintableArea) {
  PageLayout l = layout();
  l.bindingEdge = 1;
  l.bindingMargin[0] = 200;
  RECTL r = cell(l, 0);
  // The margin is measured from the paper edge and replaces the 50 border instead of adding to it.
  // Without fitItem the area keeps its width of 2000, so its right edge passes the 2100 wide
  // paper.
  EXPECT_EQ(r.left, 200);
  EXPECT_EQ(r.right, 2200);
  l.fitItem = 1;
  r = cell(l, 0);
  EXPECT_EQ(r.left, 200);
  // With fitItem the right border stays where it was and the area shrinks to 1850.
  EXPECT_EQ(r.right, 2050);
}

TEST(XfPlacementTest, TurnModeTwoTurnsPortraitPagesOnly) {
  PageLayout l = layout();
  l.shiftKind = 2;
  const XlMatrix m = place(l);
  EXPECT_FLOAT_EQ(m.m11, -1);
  // After a half turn the page origin lands on the far corner of the printable area, 50 + 2000 and
  // 50 + 2870.
  expectPt(apply(m, 0, 0), 2050, 2920);
  l = layout(1, true, true);
  const XlMatrix plain = place(l);
  l.shiftKind = 2;
  const XlMatrix same = place(l);
  EXPECT_FLOAT_EQ(same.m12, plain.m12);
  EXPECT_FLOAT_EQ(same.m21, plain.m21);
  EXPECT_FLOAT_EQ(same.dx, plain.dx);
  EXPECT_FLOAT_EQ(same.dy, plain.dy);
  l.shiftKind = 1;
  // Kind 1 is the counterpart: it turns the landscape page that kind 2 left alone.
  EXPECT_FLOAT_EQ(place(l).m12, -plain.m12);
}

TEST(XfPlacementTest, ExplicitScalesHalveAndDoubleWithoutTheCellFit) {
  PageLayout l = layout();
  l.scaleMode = 1;
  l.scaleX = 5000;
  l.scaleY = 20000;
  const XlMatrix m = place(l);
  // 10000 stands for full size. The 20000 of scaleY appears in m11 and the 5000 of scaleX in m22,
  // so each value acts on the other axis. The page becomes 4000 wide, twice its cell, because no
  // fit is applied.
  EXPECT_FLOAT_EQ(m.m11, 2.0f);
  EXPECT_FLOAT_EQ(m.m22, 0.5f);
}

TEST(XfPlacementTest, ZeroSizedPagesOrCellsFail) {
  PageLayout l = layout();
  l.physical.printableWidth = 0;
  XlMatrix m{};
  EXPECT_EQ(Qvpf::XfComputeNupPlacement(nullptr, 0, &m, &l, 0, 0), -1);
  l = layout();
  l.logical.printableLength = 0;
  EXPECT_EQ(Qvpf::XfComputeNupPlacement(nullptr, 0, &m, &l, 0, 0), -1);
  l = layout();
  // Page indexes end at 31, the last page of a 32-up sheet, and the side must be 0 or 1.
  EXPECT_EQ(Qvpf::XfComputeNupPlacement(nullptr, 0, &m, &l, 32, 0), -1);
  EXPECT_EQ(Qvpf::XfComputeNupPlacement(nullptr, 0, &m, &l, 0, 2), -1);
  EXPECT_EQ(Qvpf::XfComputeNupPlacement(nullptr, 0, nullptr, &l, 0, 0), -1);
}

TEST(XfPlacementTest, TenthMillimetresConvertWithTheAxisResolution) {
  PageLayout l{};
  l.xResolution = 600;
  l.yResolution = 300;
  // 254 tenths of a millimetre are one inch, so the result equals the resolution; 1 selects the x
  // axis and 2 the y axis.
  EXPECT_FLOAT_EQ(Qvpf::XfTenthMmToDevice(&l, 254, 1), 600.0f);
  EXPECT_FLOAT_EQ(Qvpf::XfTenthMmToDevice(&l, 254, 2), 300.0f);
  // 100 x 600 / 254 is 236.2, and the integer form gives 236.
  EXPECT_EQ(Qvpf::XfTenthMmToDeviceInt(&l, 100, 1), 236);
  l.xResolution = 0;
  // A resolution of 0 leaves the value in tenths of a millimetre, as if it were 254 dpi.
  EXPECT_FLOAT_EQ(Qvpf::XfTenthMmToDevice(&l, 254, 1), 254.0f);
  float v = 7;
  EXPECT_EQ(Qvpf::XfTenthMmToDeviceEx(nullptr, &v, 1, 1), -1);
  // On failure the output keeps its old value.
  EXPECT_FLOAT_EQ(v, 7.0f);
}

// Every page of every layout of the table lands inside its own cell, and the cells of
// one sheet side do not overlap.
TEST(XfPlacementTest, EveryLayoutPlacesEachPageInsideItsCell) {
  for (const int nup : {1, 2, 4, 8, 9, 16, 32})
    for (const bool pageLand : {false, true})
      for (const bool sheetLand : {false, true})
        for (int order = 0; order <= 6; ++order)
          for (int corner = 0; corner <= 4; ++corner)
            for (int duplex = 0; duplex <= 2; ++duplex)
              for (int edge = 0; edge <= 4; ++edge)
                for (int scale = 0; scale < (nup == 1 ? 3 : 1); ++scale) {
                  PageLayout l = layout(nup, pageLand, sheetLand);
                  l.nupOrder = order;
                  l.borderKind = corner;
                  l.duplexBinding = duplex;
                  l.bindingEdge = edge;
                  l.bindingMargin[0] = 150;
                  l.bindingMargin[1] = 250;
                  // Odd edges narrow the area and even ones shift it, so both treatments of the
                  // margin are covered.
                  l.fitItem = edge % 2;
                  if (scale == 1) l.zoomOn = 1, l.zoomPercent = 80;
                  // Unequal scales on a page turned against the sheet: see below.
                  if (scale == 2)
                    l.scaleMode = 1, l.scaleX = 5000,
                    l.scaleY = pageLand == sheetLand ? 7500 : 5000;
                  for (int side = 0; side <= 1; ++side) {
                    // Starts empty for each side, since only cells on the same side must keep
                    // apart.
                    std::vector<RECTL> cells;
                    for (int i = 0; i < nup; ++i) {
                      // Written only when a check fails: the loop runs this some 300,000 times.
                      const auto where = [&] {
                        return testing::Message()
                               << "nup " << nup << " page " << pageLand << " sheet " << sheetLand
                               << " order " << order << " corner " << corner << " duplex " << duplex
                               << " edge " << edge << " scale " << scale << " side " << side
                               << " page " << i;
                      };
                      const XlMatrix m = place(l, i, side);
                      const RECTL c = cell(l, i, side);
                      // Size of the printable page as the page itself sees it, with width and
                      // height swapped for landscape.
                      const float w = pageLand ? 2870 : 2000, h = pageLand ? 2000 : 2870;
                      for (const Pt corner2 : {Pt{0, 0}, Pt{w, 0}, Pt{0, h}, Pt{w, h}}) {
                        const Pt p = apply(m, corner2.x, corner2.y);
                        // One unit of slack, because cells are whole numbers while the matrix
                        // works in floating point.
                        EXPECT_GE(p.x, c.left - 1.0f) << where();
                        EXPECT_LE(p.x, c.right + 1.0f) << where();
                        EXPECT_GE(p.y, c.top - 1.0f) << where();
                        EXPECT_LE(p.y, c.bottom + 1.0f) << where();
                      }
                      // Compares with the earlier cells only, which covers each pair once.
                      // Neighbours may share an edge: two cells are apart if one ends where the
                      // other begins on either axis.
                      for (const RECTL& o : cells)
                        EXPECT_TRUE(o.right <= c.left + 1 || c.right <= o.left + 1 ||
                                    o.bottom <= c.top + 1 || c.bottom <= o.top + 1)
                            << where();
                      cells.push_back(c);
                    }
                  }
                }
}

TEST(XfPlacementTest, WalkModesOfTheTable) {
  struct Case {
    int nup, rotated, order, mode;
  };
  // The same order can give another mode once the cells are rotated: order 3 is mode 4 for an
  // upright 4-up but mode 1 for a rotated 8-up. In the 1-up rows the order makes no difference.
  const Case cases[] = {
      {1, 0, 0, 4}, {1, 1, 6, 4}, {2, 0, 1, 5},  {2, 0, 0, 1},  {2, 1, 3, 1}, {2, 1, 2, 5},
      {4, 0, 3, 4}, {4, 0, 4, 5}, {4, 0, 5, 6},  {4, 0, 6, 7},  {8, 1, 3, 1}, {8, 1, 4, 0},
      {8, 1, 5, 5}, {8, 1, 6, 4}, {16, 0, 0, 4}, {16, 1, 2, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Qvpf::XfWalkMode(c.nup, c.rotated, c.order), c.mode)
        << c.nup << "/" << c.rotated << "/" << c.order;
}

}  // namespace xf_placement_test
