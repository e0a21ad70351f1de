// tests/vek/core/rotate/vek_rotate90qvrle_test.cpp - quarter turns of run-length images
// Coded lines are written as their 32-bit values; T is the end mark's value.
#include "core/rotate/source/vek_rotate90qvrle.h"

#include <gtest/gtest.h>

#include "core/rotate/source/vek_rotate90.h"
#include "support/vek_test_qvrle.h"

namespace vek {
namespace vek_rotate90qvrle_test {

using test::le_bytes;
using test::make_coded_source;
using test::T;

class Rotate90QVRLETest : public test::EngineTest {};

TEST_F(Rotate90QVRLETest, EmptyImageGivesEndMarksOfTheSwappedSize) {
  VEK_Engine* e =
      VEK_Rotate90(&manager).engine(make_coded_source(manager, 3, 2, le_bytes({T, T, T, T})), 90);
  ASSERT_NE(dynamic_cast<VEK_Rotate90QVRLEEngine*>(e), nullptr);
  EXPECT_EQ(e->header()->width, 2u);
  EXPECT_EQ(e->header()->height, 3u);
  EXPECT_EQ(test::drain(e), le_bytes({T, T, T, T, T, T}));
  test::expectNoError(manager);
}

TEST_F(Rotate90QVRLETest, VerticalStrokeGivesOneRunPerColumn) {
  // Columns 1 and 2 of all four lines of a 5 x 4 image.
  VEK_Engine* src =
      make_coded_source(manager, 5, 4, le_bytes({1, 2, T, T, 1, 2, T, T, 1, 2, T, T, 1, 2, T, T}));
  VEK_Engine* e = VEK_Rotate90QVRLE(&manager).engine(src, 90);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(test::drain(e), le_bytes({T, T, 0, 3, T, T, 0, 3, T, T, T, T, T, T}));
  test::expectNoError(manager);
}

TEST_F(Rotate90QVRLETest, RunsJoinOnlyOverNeighbouringLines) {
  // Column 0 is set in lines 3 and 5 (line 4 empty there) and column 1 in lines 3 and 4.
  VEK_Engine* src = make_coded_source(
      manager, 2, 6, le_bytes({T, T, T, T, T, T, 0, 1, T, T, 1, 1, T, T, 0, 0, T, T}));
  VEK_Engine* e = VEK_Rotate90QVRLE(&manager).engine(src, 90);
  ASSERT_NE(e, nullptr);
  // Input line i lands at position 5 - i.
  EXPECT_EQ(test::drain(e), le_bytes({0, 0, 2, 2, T, T, 1, 2, T, T}));
  test::expectNoError(manager);
}

std::vector<uint8_t> turned(VEK_Manager& m, int64_t angle) {
  // An L in a 4 x 3 image: line 0 (0, 0), line 1 (0, 0), line 2 (0, 3).
  VEK_Engine* src = make_coded_source(m, 4, 3, le_bytes({0, 0, T, T, 0, 0, T, T, 0, 3, T, T}));
  return test::drain(VEK_Rotate90QVRLE(&m).engine(src, angle));
}

TEST_F(Rotate90QVRLETest, AnglesAreReducedModulo360) {
  const std::vector<uint8_t> cw = le_bytes({0, 2, T, T, 0, 0, T, T, 0, 0, T, T, 0, 0, T, T});
  const std::vector<uint8_t> ccw = le_bytes({2, 2, T, T, 2, 2, T, T, 2, 2, T, T, 0, 2, T, T});
  EXPECT_EQ(turned(manager, 90), cw);
  EXPECT_EQ(turned(manager, 450), cw);
  EXPECT_EQ(turned(manager, 270), ccw);
  EXPECT_EQ(turned(manager, -90), ccw);
  EXPECT_EQ(turned(manager, 180), le_bytes({0, 3, T, T, 3, 3, T, T, 3, 3, T, T}));
  VEK_Engine* src = make_coded_source(manager, 4, 3, le_bytes({T, T, T, T, T, T}));
  EXPECT_EQ(VEK_Rotate90QVRLE(&manager).engine(src, -720), src);
  test::expectNoError(manager);
}

TEST_F(Rotate90QVRLETest, TwoHalfTurnsGiveTheRunsBack) {
  const std::vector<uint8_t> in =
      le_bytes({0, 2, 5, 9, 11, 11, T, T, T, T, 3, 14, T, T, 0, 0, 15, 15, T, T});
  VEK_Engine* once = VEK_Rotate90QVRLE(&manager).engine(make_coded_source(manager, 16, 4, in), 180);
  VEK_Engine* twice = VEK_Rotate90QVRLE(&manager).engine(once, 180);
  EXPECT_EQ(test::drain(twice), in);
  test::expectNoError(manager);
}

TEST_F(Rotate90QVRLETest, Refusals) {
  VEK_Engine* src = make_coded_source(manager, 4, 3, le_bytes({T, T, T, T, T, T}));
  EXPECT_EQ(VEK_Rotate90(&manager).engine(src, 45), nullptr);
  expectReport(0x80800000, "VEK_Rotate90QVRLE::engine()", "vek_rotate90qvrle");
  EXPECT_EQ(VEK_Rotate90QVRLE(&manager).engine(nullptr, 90), nullptr);
  expectReport(0x80800000, "VEK_Rotate90QVRLE::engine()", "vek_rotate90qvrle");
  // A raw image handed to the run-length turn.
  EXPECT_EQ(VEK_Rotate90QVRLE(&manager).engine(lines(header(8, 1, 1, 1), {0xF0}), 90), nullptr);
  expectReport(0x81000000, "VEK_Rotate90QVRLEEngine::initiate()", "vek_rotate90qvrleengine");
}

}  // namespace vek_rotate90qvrle_test
}  // namespace vek
