// tests/vek/core/crop/vek_cropqvrle_test.cpp - the run-length crop
// Coded lines are written as their 32-bit values; T is the end mark's value.
#include "core/crop/source/vek_cropqvrle.h"

#include <gtest/gtest.h>

#include "core/crop/source/vek_crop.h"
#include "support/vek_test_qvrle.h"

namespace vek {
namespace vek_cropqvrle_test {

using test::le_bytes;
using test::make_coded_source;
using test::T;

class CropQVRLETest : public test::EngineTest {};

// Columns 10..19 of lines 1..3 of a 40 x 6 image. The lines below the window hold a run
// outside the width, which a read would report: they must never be read.
TEST_F(CropQVRLETest, ClipsAndShiftsRuns) {
  VEK_Engine* src =
      make_coded_source(manager, 40, 6, le_bytes({0,  39, T,  T,          // above: dropped
                                                  5,  12, 15, 30, T,  T,  // (0, 2), (5, 9)
                                                  0,  9,  20, 25, T,  T,  // both outside
                                                  10, 10, T,  T,          // (0, 0)
                                                  50, 60, T,  T,  70, 80, T, T}));
  VEK_Engine* e = VEK_Crop(&manager).engine(src, 10, 1, 10, 3);
  ASSERT_NE(dynamic_cast<VEK_CropQVRLEEngine*>(e), nullptr);
  EXPECT_EQ(e->header()->width, 10u);
  EXPECT_EQ(e->header()->height, 3u);
  EXPECT_EQ(e->header()->encode_type(), VEK_EncodeType_qv_rle::instance());
  EXPECT_EQ(test::drain(e), le_bytes({0, 2, 5, 9, T, T, T, T, 0, 0, T, T}));
  test::expectNoError(manager);
}

TEST_F(CropQVRLETest, SizesAreClippedToTheImage) {
  // x = 30, width 50 on 40 columns keeps 10; a height of 2^32 + 5 keeps all lines below y
  // (its low 32 bits would keep 5).
  VEK_Engine* src = make_coded_source(
      manager, 40, 8, le_bytes({0, 39, T, T, 0, 39, T, T, 0, 39, T, T, 0,  39, T, T,
                                0, 39, T, T, 0, 39, T, T, 0, 39, T, T, 35, 36, T, T}));
  VEK_Engine* e = VEK_Crop(&manager).engine(src, 30, 1, 50, (uint64_t{1} << 32) + 5);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->header()->width, 10u);
  EXPECT_EQ(e->header()->height, 7u);
  EXPECT_EQ(test::drain(e), le_bytes({0, 9, T, T, 0, 9, T, T, 0, 9, T, T, 0, 9,
                                      T, T, 0, 9, T, T, 0, 9, T, T, 5, 6, T, T}));
  test::expectNoError(manager);
}

TEST_F(CropQVRLETest, WholeImageGivesTheUpstream) {
  VEK_Engine* src = make_coded_source(manager, 40, 2, le_bytes({T, T, T, T}));
  EXPECT_EQ(VEK_CropQVRLE(&manager).engine(src, 0, 0, 40, 2), src);
  EXPECT_EQ(VEK_Crop(&manager).engine(src, 0, 0, uint64_t{1} << 40, uint64_t{1} << 40), src);
  test::expectNoError(manager);
}

TEST_F(CropQVRLETest, Refusals) {
  struct Case {
    uint32_t x, y, w, h;
    bool raw;
    uint32_t code;
    int32_t line;
  };
  const Case cases[] = {{40, 0, 5, 1, false, 0x80800000, 120},
                        {0, 2, 5, 1, false, 0x80800000, 120},
                        {0, 0, 0, 1, false, 0x80800000, 120},
                        {0, 0, 5, 0, false, 0x80800000, 120},
                        {1, 0, 5, 1, true, 0x81000000, 131}};
  for (const Case& c : cases) {
    VEK_Engine* src = make_coded_source(manager, 40, 2, le_bytes({T, T, T, T}));
    if (c.raw) src = lines(header(40, 2, 1, 1), std::vector<uint8_t>(10, 0));
    EXPECT_EQ(VEK_CropQVRLE(&manager).engine(src, c.x, c.y, c.w, c.h), nullptr);
    EXPECT_EQ(static_cast<uint32_t>(manager.status().code()), c.code);
    EXPECT_STREQ(manager.status().function(), "VEK_CropQVRLEEngine::initiate()");
    EXPECT_EQ(manager.status().line(), c.line);
    manager.reset();
  }
  EXPECT_EQ(VEK_CropQVRLE(&manager).engine(nullptr, 0, 0, 1, 1), nullptr);
  expectReport(0x80800000, "VEK_CropQVRLE::engine()", "vek_cropqvrle");
}

}  // namespace vek_cropqvrle_test
}  // namespace vek
