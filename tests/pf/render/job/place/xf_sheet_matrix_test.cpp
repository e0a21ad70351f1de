// tests/pf/render/job/place/xf_sheet_matrix_test.cpp - the matrices of the current page
// of a PDEV: the logical page, the paper-offset shift, the effective orientation and the
// two halves of a booklet sheet

#include "qvrender/pg_place.h"

#include "host/system.h"

#include <gtest/gtest.h>

#include <memory>

namespace xf_sheet_matrix_test {

using Qvpf::XlMatrix;

// Checks the matrices that depend on the state of a whole PDEV, and the booklet matrix, which
// takes its own input record. The fixture builds a fresh PDEV with a plain 1-up A4 layout at 254
// dpi, where one device unit is a tenth of a millimetre. Tests change its layout or job state,
// compute a matrix and carry page points through it with apply().
struct Pt {
  float x, y;
};
Pt apply(const XlMatrix& m, float x, float y) {
  return {x * m.m11 + y * m.m21 + m.dx, x * m.m12 + y * m.m22 + m.dy};
}

Qvpf::PaperGeometry a4() {
  Qvpf::PaperGeometry g{};
  g.code = 9;
  g.width = 2100, g.length = 2970;
  g.printableWidth = 2000, g.printableLength = 2870;
  g.centreX = g.centreY = 50;
  g.left = g.right = g.top = g.bottom = 50;
  return g;
}

class XfSheetMatrixTest : public testing::Test {
 protected:
  void SetUp() override {
    // The host is reset before the PDEV is created, so each PDEV starts from the same host state.
    host::resetAll();
    m_pdev = std::make_unique<Qvpf::RenderPDev>();
    Qvpf::PageLayout& l = m_pdev->layout;
    l.logical = l.physical = a4();
    l.xResolution = l.yResolution = 254;
    l.zoomPercent = 100;
    l.scaleX = l.scaleY = 10000;
    l.posterColumns = l.posterRows = 1;
    l.nupCount = l.nupColumns = l.nupRows = 1;
    l.nupOrder = 3;
  }
  std::unique_ptr<Qvpf::RenderPDev> m_pdev;
};

TEST_F(XfSheetMatrixTest, LogicalPageMatrixUsesThePageIndexAndSideOfThePdev) {
  Qvpf::PageLayout& l = m_pdev->layout;
  l.nupCount = 4;
  l.nupColumns = l.nupRows = 2;
  // The index counts from zero, so 3 is the fourth cell, at the bottom right: 50 + 1000 across and
  // 50 + 1435 down.
  m_pdev->jobState.pagesOnSide = 3;
  XlMatrix m{};
  ASSERT_EQ(Qvpf::XfSetLogicalPageMatrix(m_pdev.get(), &m), 0);
  const Pt p = apply(m, 0, 0);
  EXPECT_NEAR(p.x, 1050, 0.05);
  EXPECT_NEAR(p.y, 1485, 0.05);
  EXPECT_EQ(Qvpf::XfSetLogicalPageMatrix(m_pdev.get(), nullptr), -1);
}

TEST_F(XfSheetMatrixTest, OffsetPlacementShiftsByDevicePixels) {
  XlMatrix plain{}, shifted{};
  ASSERT_EQ(Qvpf::XfComputeOffsetPlacement(m_pdev.get(), &plain, 0, 0, 0), 0);
  ASSERT_EQ(Qvpf::XfComputeOffsetPlacement(m_pdev.get(), &shifted, 100, 50, 0), 0);
  const Pt a = apply(plain, 0, 0), b = apply(shifted, 0, 0);
  EXPECT_NEAR(a.x, 50, 0.05);
  EXPECT_NEAR(a.y, 50, 0.05);
  EXPECT_NEAR(b.x - a.x, 100, 0.05);
  EXPECT_NEAR(b.y - a.y, 50, 0.05);
  // At 600 dpi 100 pixels are 42 tenths of a millimetre (integer division).
  m_pdev->layout.xResolution = m_pdev->layout.yResolution = 600;
  ASSERT_EQ(Qvpf::XfComputeOffsetPlacement(m_pdev.get(), &plain, 0, 0, 0), 0);
  ASSERT_EQ(Qvpf::XfComputeOffsetPlacement(m_pdev.get(), &shifted, 100, 0, 0), 0);
  // The shift passes through whole tenths of a millimetre: 100 x 254 / 600 is cut to 42, which
  // comes back as about 99.2 pixels instead of 100.
  EXPECT_NEAR(apply(shifted, 0, 0).x - apply(plain, 0, 0).x, 42.0f * 600 / 254, 0.05);
}

TEST_F(XfSheetMatrixTest, EffectiveLandscape) {
  // Without a PDEV the answer is landscape, so a caller cannot take true as proof of a valid PDEV.
  EXPECT_TRUE(Qvpf::PgIsEffectiveLandscape(nullptr));
  Qvpf::PageLayout& l = m_pdev->layout;
  EXPECT_FALSE(Qvpf::PgIsEffectiveLandscape(m_pdev.get()));
  l.logical.turned = 1;
  EXPECT_TRUE(Qvpf::PgIsEffectiveLandscape(m_pdev.get()));
  // 2-up portrait: the cells are turned against the sheet.
  l.logical.turned = 0;
  l.nupCount = 2;
  l.cellsTurned = 1;
  EXPECT_TRUE(Qvpf::PgIsEffectiveLandscape(m_pdev.get()));
  l.nupCount = 1;
  l.cellsTurned = 0;
  l.posterColumns = 2;
  EXPECT_TRUE(Qvpf::PgIsEffectiveLandscape(m_pdev.get()));
  m_pdev->jobSettings.booklet = 1;
  l.posterColumns = 1;
  EXPECT_TRUE(Qvpf::PgIsEffectiveLandscape(m_pdev.get()));
}

TEST_F(XfSheetMatrixTest, BookletHalvesShareTheTurnedSheet) {
  // A5 pages on an A4 sheet, 1-up.
  Qvpf::BookletInput in{};
  // The page's printable area is 1430 - 50 = 1380 by 2050 - 50 = 2000; the points tested below are
  // relative to it.
  in.paperWidth = 1480, in.paperHeight = 2100;
  in.x0 = 50, in.y1 = 2050, in.x1 = 1430, in.y0 = 50;
  in.sheetWidth = 2100, in.sheetHeight = 2970;
  in.sheetX0 = 50, in.sheetY1 = 2920, in.sheetX1 = 2050, in.sheetY0 = 50;
  in.xResolution = in.yResolution = 254;
  in.nup = 1;
  Pt centre[2];
  for (int half = 0; half < 2; ++half) {
    in.half = half;
    XlMatrix m{};
    ASSERT_EQ(Qvpf::XfComputePlacementMatrix(&m, &in), 0);
    for (const Pt c : {Pt{0, 0}, Pt{1380, 0}, Pt{0, 2000}, Pt{1380, 2000}}) {
      const Pt p = apply(m, c.x, c.y);
      // The limits are the full 2100 x 2970 sheet with half a unit for rounding, not its printable
      // area.
      EXPECT_GE(p.x, -0.5f) << half;
      EXPECT_LE(p.x, 2100.5f) << half;
      EXPECT_GE(p.y, -0.5f) << half;
      EXPECT_LE(p.y, 2970.5f) << half;
    }
    centre[half] = apply(m, 690, 1000);
  }
  // 1485 is half the sheet length. Exactly one of the two page centres must lie below it, so the
  // halves cannot land on top of each other; which half comes first is left open.
  EXPECT_NE(centre[0].y < 1485, centre[1].y < 1485);
  EXPECT_EQ(Qvpf::XfComputePlacementMatrix(nullptr, &in), -1);
}

}  // namespace xf_sheet_matrix_test
