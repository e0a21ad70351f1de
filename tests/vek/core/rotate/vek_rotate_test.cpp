// tests/vek/core/rotate/vek_rotate_test.cpp - rotation by any angle
#include "vek/vek_rotate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "core/rotate/source/vek_rotate90.h"
#include "support/vek_test_chain.h"
#include "support/vek_test_lines.h"
#include "vek/vek_branch.h"
#include "support/vek_test_pnm.h"

namespace vek {
namespace rotate_test {

// source() hands the reader a bare pointer and size, so the fixture keeps every generated image in
// the images member while engines of the test may still read from it.
class RotateTest : public test::EngineTest {
 protected:
  /// A memory reader of a random image.
  VEK_Engine* source(uint64_t w, uint64_t h, uint16_t bits = 8, uint16_t channels = 1) {
    images.push_back(test::randomImage(w, h, bits, channels, 3));
    const test::Image& im = images.back();
    return VEK_ReadMemory(&manager).engine(&header(w, h, bits, channels), im.data.data(),
                                           im.data.size(), nullptr);
  }

  // A deque leaves existing elements in place on push_back, so a later source() call does not
  // disturb the image behind an earlier reader.
  std::deque<test::Image> images;
};

// Comparing pointers shows that a whole turn adds no engine at all, with or without fit; equal
// samples would not prove that.
TEST_F(RotateTest, WholeTurnsGiveTheUpstream) {
  for (double angle : {0.0, 360.0, -720.0}) {
    for (bool fit : {false, true}) {
      VEK_Engine* src = source(5, 4);
      EXPECT_EQ(VEK_RotateNN(&manager).engine(src, angle, nullptr, fit, false), src) << angle;
    }
  }
  test::expectNoError(manager);
}

// The failed cast shows that an exact 90 degrees with fit avoids the affine engine, and the header
// shows the swapped sides, 7 x 3 to 3 x 7.
TEST_F(RotateTest, QuarterTurnWithFitIsExact) {
  VEK_Engine* e = VEK_RotateNN(&manager).engine(source(7, 3), 90, nullptr, true, false);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(dynamic_cast<VEK_AffineNNEngine*>(e), nullptr);
  EXPECT_EQ(e->header()->width, 3u);
  EXPECT_EQ(e->header()->height, 7u);
}

// An angle off by a ten-millionth of a degree already counts as general. The predicate also
// depends on fit: -270 is a plain quarter turn with fit but general without it, while 1080, three
// whole turns, is not general even without fit.
TEST_F(RotateTest, NearlyQuarterTurnGoesThroughTheAffineEngine) {
  VEK_Engine* e = VEK_RotateNN(&manager).engine(source(7, 3), 89.9999999, nullptr, true, false);
  EXPECT_NE(dynamic_cast<VEK_AffineNNEngine*>(e), nullptr);
  EXPECT_TRUE(VEK_Rotate::is_general_angle(89.9999999, true));
  EXPECT_FALSE(VEK_Rotate::is_general_angle(-270, true));
  EXPECT_TRUE(VEK_Rotate::is_general_angle(-270, false));
  EXPECT_FALSE(VEK_Rotate::is_general_angle(1080, false));
}

TEST_F(RotateTest, AnglesThatAreNotFiniteAreRefused) {
  for (double angle :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(VEK_RotateNN(&manager).engine(source(3, 3), angle, nullptr, true, false), nullptr);
    test::expectStatus(manager, {0x80800000u, "VEK_Rotate::engine()", "vek_rotate", 61});
    // Clears the report of this round, so that the next angle is judged by its own status.
    manager.reset();
  }
  // The angle is finite here, so the null upstream is the sole reason to refuse; the last status
  // value, 56 instead of 61, tells the two refusals apart.
  EXPECT_EQ(VEK_RotateNN(&manager).engine(nullptr, 10, nullptr, true, false), nullptr);
  test::expectStatus(manager, {0x80800000u, "VEK_Rotate::engine()", "vek_rotate", 56});
}

// The expected size agrees with the span between pixel centres plus one: 99 cos 30 + 49 sin 30 + 1
// = 111.24 and 99 sin 30 + 49 cos 30 + 1 = 92.93, both cut to whole numbers. Turning the full 100
// x 50 box would give a height of 93.30 instead.
TEST_F(RotateTest, ThirtyDegreesWithFitGivesTheTurnedBox) {
  VEK_Engine* e = VEK_RotateNN(&manager).engine(source(100, 50), 30, nullptr, true, false);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->header()->width, 111u);
  EXPECT_EQ(e->header()->height, 92u);
}

TEST_F(RotateTest, SignedDataFailsInTheAffineEngine) {
  VEK_Engine* src = source(6, 6);
  VEK_Header s(&manager);
  // Copying the upstream header first leaves the data type as the one difference, so the refusal
  // can be put down to signedness. The function name checked below shows that it comes from the
  // affine engine, not from the rotation operator.
  s.assign(*src->header());
  s.data_type(VEK_DataType_s_integer::instance());
  VEK_Engine* relabelled = VEK_RewriteHeader(&manager).engine(src, &s);
  EXPECT_EQ(VEK_RotateNN(&manager).engine(relabelled, 10, nullptr, true, false), nullptr);
  EXPECT_EQ(static_cast<uint32_t>(manager.status().code()), 0x80800000u);
  EXPECT_STREQ(manager.status().function(), "VEK_AffineEngine::initiate()");
}

TEST(RotateFillTest, UncoveredCornersTakeTheFillValues) {
  test::Image in = test::randomImage(20, 20, 8, 3, 4);
  test::Result r = test::runChain(in, [](VEK_Manager& m, VEK_Engine* up) {
    VEK_Vector<unsigned int> fill(&m);
    fill.push_back(1);
    fill.push_back(2);
    fill.push_back(3);
    return VEK_RotateNN(&m).engine(up, 45, &fill, true, false);
  });
  ASSERT_EQ(r.code, 0u);
  // The turned square leaves the corners of its bounding box uncovered, so the first pixel is pure
  // fill, and its three bytes must follow the order of the fill vector.
  EXPECT_EQ(std::vector<uint8_t>(r.data.begin(), r.data.begin() + 3),
            (std::vector<uint8_t>{1, 2, 3}));
}

// A half turn without fit, and a quarter turn of a square, through the affine engine, are
// pamflip's exact flips.
struct Flip {
  const char* name;
  double angle;
  const char* command;
};

class RotateNetpbmTest : public ::testing::TestWithParam<std::tuple<test::PnmFormat, Flip>>,
                         public test::NetpbmFixture {
 protected:
  void SetUp() override {
    if (!prepare({"pamflip"})) GTEST_SKIP() << "netpbm is not installed";
  }
  // GoogleTest calls TearDown() after a skip in SetUp() as well, so cleanup() also runs when
  // prepare() has failed.
  void TearDown() override { cleanup(); }
};

TEST_P(RotateNetpbmTest, SameBytesAsPamflip) {
  const auto& format = std::get<0>(GetParam());
  const auto& flip = std::get<1>(GetParam());
  // pamflip -cw swaps the sides, so the quarter turn needs a square to keep its size. Neither 45
  // nor 61 is a multiple of 8, so one-bit rows end in a partly used byte.
  const uint64_t w = flip.angle == 90 ? 45 : 61;
  const test::Image in = test::randomImage(w, 45, format.bits, format.channels, 8);
  test::Image want;
  ASSERT_TRUE(run(flip.command, format, in, want));
  test::Result r = test::runChain(in, [&](VEK_Manager& m, VEK_Engine* up) {
    return VEK_RotateNN(&m).engine(up, flip.angle, nullptr, false, false);
  });
  EXPECT_EQ(r.code, 0u);
  EXPECT_EQ(r.data, want.data);  // channel order plays no part in a turn
}
INSTANTIATE_TEST_SUITE_P(Tools, RotateNetpbmTest,
                         ::testing::Combine(::testing::Values(test::PnmFormat{"Pbm", 1, 1, "P4"},
                                                              test::PnmFormat{"Pgm", 8, 1, "P5"},
                                                              test::PnmFormat{"Ppm", 8, 3, "P6"}),
                                            ::testing::Values(Flip{"R180", 180, "pamflip -r180"},
                                                              Flip{"Cw", 90, "pamflip -cw"})),
                         [](const auto& i) {
                           // Joins the format and flip names, as in PbmR180, which keeps each test
                           // name unique and alphanumeric.
                           return std::string(std::get<0>(i.param).name) +
                                  std::get<1>(i.param).name;
                         });

}  // namespace rotate_test
}  // namespace vek
