// tests/pf/render/job/place/poster_finishing_test.cpp - the poster matrix and tile walk,
// and the finishing turn from position codes and from the sample's device data

#include "job/job_test_base.h"

#include "qvrender/pg_place.h"

#include <gtest/gtest.h>

namespace poster_finishing_test {

using Qvpf::PageLayout;
using Qvpf::PosterLayout;

Qvpf::PaperGeometry a4() {
  Qvpf::PaperGeometry g{};
  g.code = 9;
  g.width = 2100, g.length = 2970;
  g.printableWidth = 2000, g.printableLength = 2870;
  g.centreX = g.centreY = 50;
  g.left = g.right = g.top = g.bottom = 50;
  return g;
}

PageLayout posterLayout(int columns, int rows, bool landscape) {
  PageLayout l{};
  l.logical = l.physical = a4();
  l.logical.turned = landscape ? 1 : 0;
  l.xResolution = l.yResolution = 254;
  l.zoomPercent = 100;
  l.scaleX = l.scaleY = 10000;
  l.nupCount = l.nupColumns = l.nupRows = 1;
  l.nupOrder = 3;
  l.posterColumns = static_cast<SHORT>(columns);
  l.posterRows = static_cast<SHORT>(rows);
  return l;
}

TEST(PosterLayoutTest, TwoByTwoPortraitWalksRowsByWholeTiles) {
  const PageLayout l = posterLayout(2, 2, false);
  PosterLayout p{};
  ASSERT_EQ(Qvpf::PosterComputeLayout(nullptr, 0, &l, &p), 0);
  EXPECT_GT(p.matrix.m11, 0);
  EXPECT_GT(p.matrix.m22, 0);
  EXPECT_EQ(p.rowMajor, 1u);
  EXPECT_EQ(p.rowStep, 1);
  EXPECT_EQ(p.firstRow, 0);
  EXPECT_EQ(p.lastRow, 1);
  EXPECT_EQ(p.lastColumn, 1);
  EXPECT_FLOAT_EQ(p.tileWidth, 2000);
  EXPECT_FLOAT_EQ(p.tileHeight, 2870);
  // The page of 2000 x 2870 fills the 4000 x 5740 poster: twice the size.
  EXPECT_NEAR(p.matrix.m11, 2.0f, 1e-5);
  const Qvpf::XlMatrix t3 = Qvpf::PosterTileMatrix(p, 3);
  EXPECT_FLOAT_EQ(t3.dx, p.matrix.dx - 2000);
  EXPECT_FLOAT_EQ(t3.dy, p.matrix.dy - 2870);
  const Qvpf::XlMatrix t1 = Qvpf::PosterTileMatrix(p, 1);
  EXPECT_FLOAT_EQ(t1.dx, p.matrix.dx - 2000);
  EXPECT_FLOAT_EQ(t1.dy, p.matrix.dy);
}

TEST(PosterLayoutTest, TwoByOneTurnsThePageAQuarterAndWalksBySigns) {
  const PageLayout l = posterLayout(2, 1, false);
  PosterLayout p{};
  ASSERT_EQ(Qvpf::PosterComputeLayout(nullptr, 0, &l, &p), 0);
  EXPECT_FLOAT_EQ(p.matrix.m11, 0);
  EXPECT_FLOAT_EQ(p.matrix.m22, 0);
  ASSERT_NE((p.matrix.m12 > 0), (p.matrix.m21 > 0));
  EXPECT_EQ(p.rowMajor, 0u);
  EXPECT_EQ(p.rowStep, -1);
  EXPECT_EQ(p.firstRow, 0);  // one row
  const Qvpf::XlMatrix t1 = Qvpf::PosterTileMatrix(p, 1);
  // Column by column over one row: tile 1 is the second column.
  EXPECT_FLOAT_EQ(t1.dx, p.matrix.dx - p.tileWidth);
  EXPECT_FLOAT_EQ(t1.dy, p.matrix.dy);
  // A landscape page takes the three-quarter turn, which its own quarter turn undoes.
  const PageLayout wide = posterLayout(2, 1, true);
  ASSERT_EQ(Qvpf::PosterComputeLayout(nullptr, 0, &wide, &p), 0);
  EXPECT_FLOAT_EQ(p.matrix.m12, 0);
  EXPECT_EQ(p.rowMajor, 1u);
}

TEST(PosterLayoutTest, WalkRefusesAMatrixThatIsNoQuarterTurn) {
  PosterLayout p{};
  p.columns = p.rows = 2;
  p.matrix = Qvpf::XlMatrix{1, 1, 0, 1, 0, 0};
  EXPECT_EQ(Qvpf::PosterInitWalk(&p), -1);
  p.matrix = Qvpf::XlMatrix{0, -1, -1, 0, 0, 0};
  ASSERT_EQ(Qvpf::PosterInitWalk(&p), 0);
  EXPECT_EQ(p.rowMajor, 1u);
  p.matrix = Qvpf::XlMatrix{0, 1, -1, 0, 0, 0};
  ASSERT_EQ(Qvpf::PosterInitWalk(&p), 0);
  EXPECT_EQ(p.rowMajor, 0u);
  EXPECT_EQ(p.firstRow, 1);
  EXPECT_EQ(p.lastRow, 0);
  EXPECT_EQ(Qvpf::PosterComputeLayout(nullptr, 0, nullptr, &p), -1);
}

class FinishingTurnTest : public jobtest::JobTest {};

TEST_F(FinishingTurnTest, PositionCodesAgainstTheCurrentSide) {
  const Qvpf::PaperGeometry paper = a4();
  WORD positions[2] = {257, 0};
  Qvpf::FinishingTurnInput in{1, &paper, 3, 0, 0, 1, 0, positions};
  EXPECT_EQ(Qvpf::FinishingGetTurnAngle(nullptr, &in), 270);
  in.nup = 2;
  EXPECT_EQ(Qvpf::FinishingGetTurnAngle(nullptr, &in), 0);
  positions[0] = 1542;  // paper 9 requires side 2
  in.nup = 1;
  in.landscape = 0;
  EXPECT_EQ(Qvpf::FinishingGetTurnAngle(nullptr, &in), 90);
  in.landscape = 1;
  EXPECT_EQ(Qvpf::FinishingGetTurnAngle(nullptr, &in), 0);
  // An unknown first code takes the second; explicit sides.
  positions[0] = 999;
  positions[1] = 771;
  in.mode = 1;
  in.side = 1;
  EXPECT_EQ(Qvpf::FinishingGetTurnAngle(nullptr, &in), 90);
  in.side = 2;
  EXPECT_EQ(Qvpf::FinishingGetTurnAngle(nullptr, &in), 0);
}

TEST_F(FinishingTurnTest, SideZeroFallsBackToTheDeviceData) {
  Qvpf::RenderPDev* pdev = Open();
  ASSERT_NE(pdev, nullptr);
  // Tray 1: paper 9 -> 1, paper 1 -> 2; tray 3: paper 9 -> 1. The tray-2 record is of
  // type 6, which the tray query does not reach.
  EXPECT_EQ(Qvpf::FinishingSideFromDeviceData(pdev, 1, 0, 9), 1);
  EXPECT_EQ(Qvpf::FinishingSideFromDeviceData(pdev, 1, 0, 1), 2);
  EXPECT_EQ(Qvpf::FinishingSideFromDeviceData(pdev, 3, 0, 9), 1);
  EXPECT_EQ(Qvpf::FinishingSideFromDeviceData(pdev, 1, 0, 5), 0);
  EXPECT_EQ(Qvpf::FinishingSideFromDeviceData(pdev, 2, 0, 9), 0);
  EXPECT_EQ(Qvpf::FinishingSideFromDeviceData(pdev, 0, 0, 9), 0);
  EXPECT_EQ(Qvpf::FinishingSideFromDeviceData(pdev, 1, 0, 0), 0);
  const Qvpf::PaperGeometry paper = a4();
  const WORD none[2] = {0, 0};
  Qvpf::FinishingTurnInput in{1, &paper, 1, 0, 0, 1, 0, none};
  EXPECT_EQ(Qvpf::FinishingGetTurnAngle(pdev, &in), 270);  // required 1, landscape: side 2
  in.landscape = 0;
  EXPECT_EQ(Qvpf::FinishingGetTurnAngle(pdev, &in), 0);
  in.tray = 7;  // no record for the tray
  EXPECT_EQ(Qvpf::FinishingGetTurnAngle(pdev, &in), 0);
}

}  // namespace poster_finishing_test
