// tests/pf/render/job/place/booklet_place_test.cpp - booklet subsets, sheet sides and the
// saddle-stitch page order

#include "qvrender/pg_place.h"

#include "host/system.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace booklet_place_test {

using Qvpf::BookletPair;

// Checks the booklet arithmetic with plain numbers: splitting pages into subsets, counting sheet
// sides, finding the page for a side and half, mirroring corners and sizing a two-up cell.
// Expected values are worked out by hand, and pages, sides and halves count from zero. The fixture
// resets the host before each test so that no state carries over.
class BookletPlaceTest : public testing::Test {
 protected:
  void SetUp() override { host::resetAll(); }
};

TEST_F(BookletPlaceTest, FiftyPagesSplitIntoSubsetsOfFiveFourAndFourSheets) {
  // A null array only asks for the count; a real one is filled and the result becomes 0. 50 pages
  // need 13 sheets of four, split 5 + 4 + 4 under the limit of five, so the last subset has 16
  // slots for 14 pages.
  EXPECT_EQ(Qvpf::BookletSplitSubsets(50, FALSE, 5, nullptr), 3);
  BookletPair p[3]{};
  ASSERT_EQ(Qvpf::BookletSplitSubsets(50, FALSE, 5, p), 0);
  EXPECT_EQ(p[0].first, 0);
  EXPECT_EQ(p[0].last, 19);
  EXPECT_EQ(p[1].first, 20);
  EXPECT_EQ(p[1].last, 35);
  EXPECT_EQ(p[2].first, 36);
  EXPECT_EQ(p[2].last, 49);
  BookletPair r[3]{};
  ASSERT_EQ(Qvpf::BookletSplitSubsets(50, TRUE, 5, r), 0);
  // The reversed order swaps the subsets in the array, while each still runs from its lower to its
  // higher page.
  EXPECT_EQ(r[2].first, 0);
  EXPECT_EQ(r[0].last, 49);
}

TEST_F(BookletPlaceTest, NoPagesOrNoSheetsPerSubsetFail) {
  EXPECT_EQ(Qvpf::BookletSplitSubsets(0, FALSE, 5, nullptr), -1);
  EXPECT_EQ(Qvpf::BookletSplitSubsets(10, FALSE, 0, nullptr), -1);
}

TEST_F(BookletPlaceTest, SheetSidesWithAndWithoutCover) {
  EXPECT_EQ(Qvpf::BookletSheetSides(0, 7, FALSE), 4);
  EXPECT_EQ(Qvpf::BookletSheetSides(0, 7, TRUE), 5);
  // The cover adds a side only to the subset that begins at page 0; this one stays at 4.
  EXPECT_EQ(Qvpf::BookletSheetSides(8, 15, TRUE), 4);
}

TEST_F(BookletPlaceTest, FourPageBookletOrderByDirection) {
  using Sides = std::vector<std::pair<WORD, WORD>>;
  auto sides = [](LONG direction) {
    Sides s;
    for (LONG i = 0; i < 2; ++i)
      s.push_back({Qvpf::BookletMapPage(0, 3, i, 1, 0, direction, FALSE),
                   Qvpf::BookletMapPage(0, 3, i, 1, 1, direction, FALSE)});
    return s;
  };
  // Direction swaps the order of the sides, not the two halves within a side.
  EXPECT_EQ(sides(1), (Sides{{3, 0}, {1, 2}}));
  EXPECT_EQ(sides(0), (Sides{{1, 2}, {3, 0}}));
}

TEST_F(BookletPlaceTest, EmptySlotsBeyondTheLastPage) {
  // Pages 0-5 fill two sheets of eight slots; every slot shows up once.
  std::vector<int> seen(8, 0);
  int empty = 0;
  for (LONG side = 0; side < 4; ++side)
    for (LONG half = 0; half < 2; ++half) {
      const WORD page = Qvpf::BookletMapPage(0, 5, side, 1, half, 1, FALSE);
      if (page == Qvpf::kBookletEmptySlot)
        ++empty;
      else
        ++seen.at(page);
    }
  // Eight slots less six pages leaves two empty; at() throws on a page number above 7.
  EXPECT_EQ(empty, 2);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(seen[i], 1) << i;
}

TEST_F(BookletPlaceTest, CornersMirrorOnOddSheets) {
  EXPECT_EQ(Qvpf::XfMapCorner(0, 0, 2), 2);
  // A corner outside the known range, here 9, is treated as 4, the centre, which no mirroring
  // moves.
  EXPECT_EQ(Qvpf::XfMapCorner(0, 0, 9), 4);
  EXPECT_EQ(Qvpf::XfMapCorner(1, 0, 0), 1);
  EXPECT_EQ(Qvpf::XfMapCorner(1, 0, 2), 3);
  EXPECT_EQ(Qvpf::XfMapCorner(1, 1, 0), 3);
  EXPECT_EQ(Qvpf::XfMapCorner(1, 1, 1), 2);
  EXPECT_EQ(Qvpf::XfMapCorner(3, 1, 4), 4);
}

TEST_F(BookletPlaceTest, NupCellIsHalfTheTurnedSheet) {
  Qvpf::PaperGeometry a4{};
  a4.printableWidth = 2000;
  a4.printableLength = 2870;
  a4.left = a4.right = a4.top = a4.bottom = 50;
  float rect[4], size[2];
  // s = min(2000 / 2870, 0.5 * 2870 / 2000) = 0.6969
  Qvpf::XfComputeNupCell(254, &a4, 50, 50, 0, 0, rect, size);
  const float s = 2000.0f / 2870.0f;
  EXPECT_FLOAT_EQ(rect[0], 50);
  EXPECT_FLOAT_EQ(rect[1], 50 + 2000 / s);
  EXPECT_FLOAT_EQ(rect[2], 50 + 0.5f * 2870 / s);
  EXPECT_FLOAT_EQ(rect[3], 50);
  EXPECT_FLOAT_EQ(size[0], 100 + 0.5f * 2870 / s);
  EXPECT_FLOAT_EQ(size[1], 100 + 2000 / s);
  Qvpf::XfComputeNupCell(254, &a4, 50, 50, 100, 20, rect, size);
  // The two extra distances are divided by s as well, so 120 takes about 172 off the right edge.
  EXPECT_FLOAT_EQ(rect[2], 50 + 0.5f * 2870 / s - 100 / s - 20 / s);
}

}  // namespace booklet_place_test
