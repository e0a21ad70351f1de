// tests/scanext/SegmentationFilter/vek_calculatedeskewinfo_test.cpp - skew measurement of
// region masks: upright, tilted and irregular objects, the pair classes, scaling, errors
#include "scanext/vek_calculatedeskewinfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/vek_test_raster.h"
#include "support/vek_test_support.h"
#include "vek/vek_memory.h"

namespace vek {
namespace vek_calculatedeskewinfo_test {

using Region = VEK_CalculateDeskewInfo::Region;
using Result = VEK_CalculateDeskewInfo::Result;
using test::Polygon;

// What one measurement leaves behind. The defaults tell a run without an engine from a real one:
// mode and consistency stay -1, and the rank stays irregular until the engine writes another.
struct DeskewRun {
  bool built = false;
  Result result;
  Rank rank = kRankIrregular;
  int32_t mode = -1;
  int consistency = -1;
  uint32_t code = 0;
};

using Inspect = std::function<void(const VEK_CalculateDeskewInfoEngine&)>;

/// Measures \p mask (\p w x \p h, 0 or 255) given as the region \p region.
DeskewRun measure(uint64_t w, uint64_t h, const std::vector<uint8_t>& mask, const Region& region,
                  const VEK_ColorType* color = VEK_ColorType_gray_reverse::instance(),
                  const Inspect& inspect = {}) {
  // The engine gets the addresses of run.result and run.rank, so run has to exist before the
  // engine and outlive it.
  DeskewRun run;
  test::TestManager manager;
  VEK_Header header(&manager);
  test::setHeader(header, w, h, 8, 1, test::kU, color);
  // At 75 the edge window is 5 pixels and the jump limit 3, as the option test below checks.
  VEK_CalculateDeskewInfoOption option(75);
  VEK_Engine* reader = VEK_ReadMemory(&manager).engine(&header, mask.data(), mask.size(), nullptr);
  VEK_Engine* engine =
      VEK_CalculateDeskewInfo(&manager).engine(reader, &region, &run.result, &run.rank, &option);
  // A refused engine is not an error of this helper: the defaults stay, and the status collected
  // at the end still carries the code.
  if (engine != nullptr) {
    run.built = true;
    // The lines passed through are of no interest here. Running to the end matters because mode,
    // consistency, result and rank are read only afterwards.
    while (engine->execute()) {
    }
    // The engine's own values are read, and inspect is called, after the last execute() but before
    // end(). The inspector must not keep the reference, since the manager is terminated before
    // measure returns.
    const auto& e = static_cast<const VEK_CalculateDeskewInfoEngine&>(*engine);
    run.mode = e.mode();
    run.consistency = e.consistency();
    if (inspect) inspect(e);
    engine->end();
  }
  VEK_Status status(&manager);
  manager.terminate(status);
  // The cast lets the tests compare with unsigned literals such as 0x81000000u.
  run.code = static_cast<uint32_t>(status.code());
  return run;
}

/// The mask of \p p cut to the bounding box of its set pixels, as labelling gives it.
struct DrawnMask {
  uint64_t width, height;
  std::vector<uint8_t> pixels;
};
// Expects a polygon around the origin and moves it to the middle of a 512 x 512 canvas, so it may
// reach at most 256 pixels to either side. The 300 x 200 rectangle turned by 5 degrees reaches 150
// x cos 5 + 100 x sin 5 = 158.
DrawnMask drawMask(const Polygon& p) {
  constexpr uint64_t kCanvas = 512;
  Polygon moved;
  for (const auto& q : p) moved.push_back({q.x + kCanvas / 2.0, q.y + kCanvas / 2.0});
  const std::vector<uint8_t> canvas = test::solidMask(kCanvas, kCanvas, moved);
  // The minima start past the last pixel and the maxima at 0, so the first set pixel already fixes
  // all four sides.
  uint64_t x0 = kCanvas, y0 = kCanvas, x1 = 0, y1 = 0;
  for (uint64_t y = 0; y < kCanvas; ++y) {
    for (uint64_t x = 0; x < kCanvas; ++x) {
      if (canvas[y * kCanvas + x] == 0) continue;
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
  }
  // Both ends are inclusive, hence the + 1: columns 98 to 413 give a width of 316. The polygon has
  // to set at least one pixel, or the differences have no meaning.
  DrawnMask m{x1 - x0 + 1, y1 - y0 + 1, {}};
  for (uint64_t y = y0; y <= y1; ++y) {
    // Copies columns x0 to x1 of the line. The end iterator is exclusive, so it points one past
    // x1. The lines follow each other without padding, which gives the width x height bytes that
    // measure passes on.
    m.pixels.insert(m.pixels.end(), canvas.begin() + static_cast<std::ptrdiff_t>(y * kCanvas + x0),
                    canvas.begin() + static_cast<std::ptrdiff_t>(y * kCanvas + x1 + 1));
  }
  return m;
}

TEST(CalculateDeskewInfoTest, UprightRectangleFillingItsBoxIsReportedUnchanged) {
  const std::vector<uint8_t> mask(120 * 80, 255);
  const DeskewRun r = measure(120, 80, mask, {10, 20, 120, 80});
  ASSERT_TRUE(r.built);
  EXPECT_EQ(r.code, 0u);
  // Mode 3 stands for upright; the tilted cases below give 1 and 2.
  EXPECT_EQ(r.mode, 3);
  EXPECT_EQ(r.consistency, 0);
  EXPECT_EQ(r.rank, kRankRegular);
  EXPECT_EQ(r.result.x, 10);
  EXPECT_EQ(r.result.y, 20);
  EXPECT_EQ(r.result.width, 120u);
  EXPECT_EQ(r.result.height, 80u);
  // An object without tilt is reported as the pair (0, height), here 0 and 80, which makes the
  // tangent 0 / 80 = 0.
  EXPECT_EQ(r.result.deskew_x, 0u);
  EXPECT_EQ(r.result.deskew_y, 80u);
}

TEST(CalculateDeskewInfoTest, UprightRectangleInsideItsBoxIsMeasuredFromTheEdgeDistances) {
  // Rectangle columns 4..95, lines 3..56 of a 100 x 60 box: 92 x 54.
  std::vector<uint8_t> mask(100 * 60, 0);
  for (uint64_t y = 3; y <= 56; ++y) {
    for (uint64_t x = 4; x <= 95; ++x) mask[y * 100 + x] = 255;
  }
  const DeskewRun r = measure(100, 60, mask, {50, 70, 100, 60});
  EXPECT_EQ(r.mode, 3);
  EXPECT_EQ(r.consistency, 0);
  // The mask counts from the corner of its box, the result from that of the region's coordinates:
  // 50 + 4 = 54 and 70 + 3 = 73. The size follows from inclusive ends: 95 - 4 + 1 = 92 and 56 - 3
  // + 1 = 54.
  EXPECT_EQ(r.result.x, 54);
  EXPECT_EQ(r.result.y, 73);
  EXPECT_EQ(r.result.width, 92u);
  EXPECT_EQ(r.result.height, 54u);
  EXPECT_EQ(r.result.deskew_x, 0u);
  EXPECT_EQ(r.result.deskew_y, 54u);
}

struct TiltCase {
  const char* name;
  // Positive is clockwise. The deskew pair is unsigned, so the direction shows only in the mode.
  double degrees;
  int32_t mode;
};
// A clockwise turn lifts the top-left corner, which then lies on the left half of the top.
constexpr TiltCase kTilts[] = {{"Clockwise", 5.0, 1},
                               {"Counterclockwise", -5.0, 2},
                               {"Clockwise7", 7.0, 1},
                               {"Counterclockwise4", -4.0, 2}};

class CalculateDeskewTiltTest : public ::testing::TestWithParam<TiltCase> {};

TEST_P(CalculateDeskewTiltTest, TiltedRectangleGivesItsBoxAndTangent) {
  // The sign is dropped because the measured legs are never negative; 5 and -5 degrees both expect
  // 0.0875.
  const double degrees = GetParam().degrees, tangent = std::tan(std::fabs(degrees) * M_PI / 180);
  const DrawnMask m = drawMask(test::tiltedRectangle(0, 0, 300, 200, degrees));
  const DeskewRun r = measure(m.width, m.height, m.pixels, {7, 9, m.width, m.height});
  ASSERT_EQ(r.code, 0u);
  EXPECT_EQ(r.mode, GetParam().mode);
  // Class 1 is allowed as well as 0: one side may disagree after drawing on whole pixels, and the
  // other three still make the object regular.
  EXPECT_LE(r.consistency, 1);
  EXPECT_EQ(r.rank, kRankRegular);
  // The corners are the ends of the border runs at the steep sides, so the box is the drawn
  // one: a corner taken at the far end of its run would cut the box short by about the run,
  // 1 / tangent = 8 to 14 pixels.
  const double w = static_cast<double>(m.width), h = static_cast<double>(m.height);
  EXPECT_NEAR(static_cast<double>(r.result.width), w, 2);
  EXPECT_NEAR(static_cast<double>(r.result.height), h, 2);
  EXPECT_NEAR(static_cast<double>(r.result.x), 7, 2);
  EXPECT_NEAR(static_cast<double>(r.result.y), 9, 2);
  // Both legs must be positive before they are divided below; a failed check ends the test here.
  ASSERT_GT(r.result.deskew_x, 0u);
  ASSERT_GT(r.result.deskew_y, 0u);
  const double x = static_cast<double>(r.result.deskew_x),
               y = static_cast<double>(r.result.deskew_y);
  // The legs change places with the direction: mode 2 takes y / x, mode 1 x / y. At 5 degrees the
  // tolerance admits 0.0775 to 0.0975, about 4.4 to 5.6 degrees, so an angle wrong by one degree
  // fails.
  EXPECT_NEAR(r.mode == 2 ? y / x : x / y, tangent, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Turns, CalculateDeskewTiltTest, ::testing::ValuesIn(kTilts),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(CalculateDeskewInfoTest, SmallTiltStaysUprightAndKeepsItsTangent) {
  for (const double sign : {1.0, -1.0}) {
    SCOPED_TRACE(sign);
    // The angle is derived from the slope, so the expected tangent is 0.03 itself. That is about
    // 1.7 degrees, a rise of 9 pixels over the 300 pixel side, and still counts as upright.
    const double degrees = sign * std::atan(0.03) * 180 / M_PI;
    const DrawnMask m = drawMask(test::tiltedRectangle(0, 0, 300, 200, degrees));
    const DeskewRun r = measure(m.width, m.height, m.pixels, {0, 0, m.width, m.height});
    EXPECT_EQ(r.mode, 3);
    EXPECT_LE(r.consistency, 1);
    const double x = static_cast<double>(r.result.deskew_x),
                 y = static_cast<double>(r.result.deskew_y);
    ASSERT_GT(x, 0);
    ASSERT_GT(y, 0);
    // Mode 3 does not tell the direction, so the smaller leg is divided by the larger one. This
    // holds for both signs and admits 0.024 to 0.036.
    EXPECT_NEAR(std::min(x, y) / std::max(x, y), 0.03, 0.006);
  }
}

TEST(CalculateDeskewInfoTest, LShapeIsIrregularAndKeepsItsLabelRectangle) {
  const std::vector<uint8_t> mask =
      test::solidMask(200, 150, test::lShape(0, 0, 200, 150, 100, 75));
  const DeskewRun r = measure(200, 150, mask, {30, 40, 200, 150});
  ASSERT_EQ(r.code, 0u);
  // Classes from 2 upwards do not leave three agreeing sides, and the rank follows from that. The
  // test does not fix which of these classes the shape gets.
  EXPECT_GE(r.consistency, 2);
  EXPECT_EQ(r.rank, kRankIrregular);
  // An irregular object gives up its measured corners: the result repeats the region passed in,
  // with the upright pair (0, 150).
  EXPECT_EQ(r.result.x, 30);
  EXPECT_EQ(r.result.y, 40);
  EXPECT_EQ(r.result.width, 200u);
  EXPECT_EQ(r.result.height, 150u);
  EXPECT_EQ(r.result.deskew_x, 0u);
  EXPECT_EQ(r.result.deskew_y, 150u);
}

TEST(CalculateDeskewInfoTest, RightScanStopsBeforeColumnZero) {
  // 8 x 30, solid but for line 10, which holds only column 0; a distance of 7 would still
  // be inside the edge window.
  std::vector<uint8_t> mask(8 * 30, 255);
  for (uint64_t x = 1; x < 8; ++x) mask[10 * 8 + x] = 0;
  // Each start value differs from the expected one, so an inspector that is never called fails the
  // test.
  int64_t right_at_10 = 0, right_at_9 = -1, left_at_10 = -1;
  const DeskewRun r = measure(8, 30, mask, {0, 0, 8, 30}, VEK_ColorType_gray_reverse::instance(),
                              [&](const VEK_CalculateDeskewInfoEngine& e) {
                                right_at_10 = e.edge_distance(1, 10);
                                right_at_9 = e.edge_distance(1, 9);
                                left_at_10 = e.edge_distance(3, 30 - 1 - 10);
                              });
  EXPECT_EQ(r.mode, 3);
  // -1 means that no edge was found: the scan from the right does not look at column 0, while the
  // scan from the left finds the same pixel at distance 0.
  EXPECT_EQ(right_at_10, -1);
  EXPECT_EQ(right_at_9, 0);
  EXPECT_EQ(left_at_10, 0);
}

// Pairs in order (0,1), (0,2), (0,3), (1,2), (1,3), (2,3).
struct ClassCase {
  const char* name;
  // One flag per pair of the four sides, true where the two sides disagree.
  bool bad[6];
  // Decides between two triples that are both free of bad pairs; smaller values win.
  double value[6];
  int consistency;
  int excluded;  // -1: every side used
};
// The class does not grow with the number of bad pairs; what counts first is whether dropping one
// side removes them all. With (0,1) bad, dropping 0 or 1 would do. Without side 0 the values 0.03,
// 0.03 and 0.001 remain, without side 1 0.01, 0.01 and 0.001, so side 1 goes. With (0,1) and (2,3)
// bad, each triple still holds a bad pair.
constexpr ClassCase kClasses[] = {
    {"NoBadPair", {}, {}, 0, -1},
    {"OneBadPairDropsTheSideOfTheBetterTriple",
     {true, false, false, false, false, false},
     {0.1, 0.01, 0.01, 0.03, 0.03, 0.001},
     1,
     1},
    {"TieTakesTheFirstTriple", {true, false, false, false, false, false}, {}, 1, 0},
    {"OppositePairsLeaveNoGoodTriple", {true, false, false, false, false, true}, {}, 4, -1},
    {"ThreeBadPairsOfOneSide", {false, true, false, true, false, true}, {}, 1, 2},
    {"ThreeBadPairsSpreadOverTheSides", {true, true, false, false, true, false}, {}, 2, -1},
    {"FourBadPairs", {true, true, true, true, false, false}, {}, 3, -1},
    {"FiveBadPairs", {true, true, true, true, true, false}, {}, 2, -1},
    {"SixBadPairs", {true, true, true, true, true, true}, {}, 4, -1},
};

class DeskewConsistencyTest : public ::testing::TestWithParam<ClassCase> {};

TEST_P(DeskewConsistencyTest, ClassAndExcludedSide) {
  const ClassCase& c = GetParam();
  bool used[4] = {false, false, false, false};
  EXPECT_EQ(VEK_CalculateDeskewInfoEngine::consistency_class(c.bad, c.value, used), c.consistency);
  // The used flags are checked for class 1 alone, where exactly three must be set and the excluded
  // side left false.
  if (c.consistency == 1) {
    for (int k = 0; k < 4; ++k) EXPECT_EQ(used[k], k != c.excluded) << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Pairs, DeskewConsistencyTest, ::testing::ValuesIn(kClasses),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(CalculateDeskewInfoTest, OptionScalesItsPixelSizes) {
  struct Row {
    uint32_t r;
    int32_t window, jump;
  };
  // round(max(r, 50) / 75 x 5) and x 3, halves away from zero.
  for (const Row row : {Row{75, 5, 3}, Row{150, 10, 6}, Row{40, 3, 2}, Row{100, 7, 4}}) {
    const VEK_CalculateDeskewInfoOption o(row.r);
    // The row 40 is raised to 50 first: 50 / 75 x 5 = 3.33 gives 3, and 50 / 75 x 3 gives 2. The
    // row 100 gives 6.67, so 7, and 4.
    EXPECT_EQ(o.edge_window, row.window) << row.r;
    EXPECT_EQ(o.jump_limit, row.jump) << row.r;
    // These three are shares, not pixel sizes, and must stay the same at each resolution.
    EXPECT_DOUBLE_EQ(o.relative_window, 0.035);
    EXPECT_DOUBLE_EQ(o.straight_share, 0.9);
    EXPECT_DOUBLE_EQ(o.length_tolerance, 0.02);
  }
}

TEST(CalculateDeskewInfoTest, MissingRankIsRefused) {
  test::TestManager manager;
  VEK_Header header(&manager);
  test::setHeader(header, 4, 4, 8, 1, test::kU, VEK_ColorType_gray_reverse::instance());
  const std::vector<uint8_t> mask(16, 255);
  VEK_CalculateDeskewInfoOption option(75);
  Region region{0, 0, 4, 4};
  Result result;
  VEK_Engine* reader = VEK_ReadMemory(&manager).engine(&header, mask.data(), mask.size(), nullptr);
  // Everything but the rank is valid, so the refusal can only come from the null pointer in its
  // place.
  EXPECT_EQ(VEK_CalculateDeskewInfo(&manager).engine(reader, &region, &result, nullptr, &option),
            nullptr);
  test::expectStatus(
      manager, {0x80800000u, "VEK_CalculateDeskewInfo::engine()", "vek_calculatedeskewinfo", 64});
  VEK_Status status(&manager);
  manager.terminate(status);
}

// The mask must be declared as gray_reverse, the default of measure. The same pixels declared as
// gray are refused with a code of their own, different from that of a missing argument.
TEST(CalculateDeskewInfoTest, GrayMaskIsRefused) {
  const DeskewRun r =
      measure(4, 4, std::vector<uint8_t>(16, 255), {0, 0, 4, 4}, VEK_ColorType_gray::instance());
  EXPECT_FALSE(r.built);
  EXPECT_EQ(r.code, 0x81000000u);
}

TEST(CalculateDeskewInfoTest, NoMemoryForTheEdgeDistancesFailsTheEngine) {
  // 2 x 200: the plane takes 400 bytes, the distances 2 x 202 x 8 = 3232.
  test::TestManager manager;
  // The limit lies between the two sizes: 400 bytes still pass, 3232 do not. The reader is thus
  // built and the failure falls into the engine under test.
  manager.memory_manager().fail_above(3000);
  VEK_Header header(&manager);
  test::setHeader(header, 2, 200, 8, 1, test::kU, VEK_ColorType_gray_reverse::instance());
  const std::vector<uint8_t> mask(400, 255);
  VEK_CalculateDeskewInfoOption option(75);
  Region region{0, 0, 2, 200};
  Result result;
  Rank rank = kRankRegular;
  VEK_Engine* reader = VEK_ReadMemory(&manager).engine(&header, mask.data(), mask.size(), nullptr);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(VEK_CalculateDeskewInfo(&manager).engine(reader, &region, &result, &rank, &option),
            nullptr);
  EXPECT_EQ(static_cast<uint32_t>(manager.status().code()), 0x80010000u);
  VEK_Status status(&manager);
  manager.terminate(status);
}

}  // namespace vek_calculatedeskewinfo_test
}  // namespace vek
