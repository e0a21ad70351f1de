// tests/vek/qvextension/cropandrotate/vek_cropandrotate_test.cpp - straightening a document
#include "vek/vek_cropandrotate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/vek_test_chain.h"
#include "vek/vek_branch.h"

namespace vek {
namespace cropandrotate_test {

// Checks the straightening of a document: the angle and output region worked out from the region's
// size and the pair p and q, then whole chains that turn and crop an image. param() builds a
// region at the origin with inclusive edges, so w = 100 gives right = 99; w and h must be at least
// 1, since the edges are unsigned. cropAndRotate() runs a chain with a counting rotator and
// returns the image, the offsets and the number of turns asked of that rotator. Tables hold the
// geometry and the refused parameters.
VEK_CropAndRotate::Param param(uint64_t w, uint64_t h, uint64_t p, uint64_t q) {
  VEK_CropAndRotate::Param r;
  r.region.left = 0;
  r.region.right = w - 1;
  r.region.top = 0;
  r.region.bottom = h - 1;
  r.deskew_x = p;
  r.deskew_y = q;
  return r;
}

// Works on its own copy, so a table row can mark a region invalid within one expression.
VEK_CropAndRotate::Param invalid(VEK_CropAndRotate::Param p) {
  p.region.invalid = 1;
  return p;
}

struct Geometry {
  const char* name;
  uint64_t w, h, p, q;
  double angle;
  uint64_t left, right, top, bottom;
};

// The angle whose tangent is 20 / 80, in degrees, for the two tilted rows below.
const double kAtanQuarter = std::atan(0.25) * 180 / 3.14159265358979323846;  // 14.036243...

// A rectangle that touches the sides needs p * (w - p) = q * (h - q). TiltedLeft fulfils it (20 *
// 80 = 80 * 20) and turns by atan(20 / 80). CorrectedP does not (30 * 170 against 50 * 50), so p
// is replaced by the solution of p * (200 - p) = 2500, about 13.397, and atan(13.397 / 50) is 15
// degrees. The side sqrt(20^2 + 80^2) = 82.46 of TiltedLeft fits in the 83 columns 19..101.
const Geometry kGeometry[] = {
    {"TiltedLeft", 100, 100, 20, 80, -kAtanQuarter, 19, 101, 19, 101},
    {"TiltedRight", 100, 100, 80, 20, kAtanQuarter, 19, 101, 19, 101},
    {"CorrectedP", 200, 100, 30, 50, -15, 13, 206, 48, 99},
    {"Upright", 60, 40, 0, 0, 0, 0, 60, 0, 40},
    {"UprightPair", 60, 40, 0, 40, 0, 0, 60, 0, 40},
};

class CropAndRotateParamTest : public ::testing::TestWithParam<Geometry> {};

TEST_P(CropAndRotateParamTest, AngleAndOutputRegion) {
  const Geometry& g = GetParam();
  const VEK_CropAndRotateParam job(param(g.w, g.h, g.p, g.q));
  EXPECT_NEAR(job.angle, g.angle, 1e-9);
  EXPECT_EQ(job.output.left, g.left);
  EXPECT_EQ(job.output.right, g.right);
  EXPECT_EQ(job.output.top, g.top);
  EXPECT_EQ(job.output.bottom, g.bottom);
  EXPECT_EQ(job.output.invalid, 0);
}
INSTANTIATE_TEST_SUITE_P(Regions, CropAndRotateParamTest, ::testing::ValuesIn(kGeometry),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(CropAndRotateParamTest, SidesOfTheCorrectedDocument) {
  // 200 x 100, P 30, Q 50: p becomes (200 - sqrt(30000)) / 2 = 13.397...; the document is
  // 193.185... x 51.763... and lies in the region 13..206 x 48..99.
  const VEK_CropAndRotateParam job(param(200, 100, 30, 50));
  EXPECT_NEAR(job.angle, -15, 1e-9);
  // The edges are whole numbers: 206 - 13 = 193 is within 0.5 of the width, but 99 - 48 = 51
  // misses the height by 0.763, hence the wider tolerance below.
  EXPECT_NEAR(static_cast<double>(job.output.right - job.output.left), 193.185, 0.5);
  EXPECT_NEAR(static_cast<double>(job.output.bottom - job.output.top), 51.763, 1);
}

// With p and q both at half of the side, a turn by 45 degrees either way would straighten the
// document. The test pins the sign.
TEST(CropAndRotateParamTest, FortyFiveDegreesTakesTheNegativeBranch) {
  const VEK_CropAndRotateParam job(param(100, 100, 50, 50));
  EXPECT_NEAR(job.angle, -45, 1e-9);
}

/// Counts its calls and turns like the nearest-neighbour rotation.
class CountingRotate : public VEK_RotateNN {
 public:
  using VEK_RotateNN::VEK_RotateNN;
  // The count shows whether the engine used the rotator it was given or one of its own.
  VEK_Engine* transform(VEK_Engine* up, const VEK_AffineData<unsigned int>& d) override {
    ++calls;
    return VEK_RotateNN::transform(up, d);
  }
  int calls = 0;
};

// The offsets start at 99, which no test here expects, so an offset that is not written shows up.
struct Outcome {
  test::Result result;
  uint64_t offsets[2] = {99, 99};
  int rotator_calls = 0;
};

Outcome cropAndRotate(const test::Image& in, VEK_CropAndRotate::Param p, bool palette = false) {
  Outcome run;
  run.result = test::runChain(in, [&](VEK_Manager& m, VEK_Engine* up) {
    // Built in the manager's memory, so it is ended with destroy() and not with delete.
    CountingRotate* rotator = new (m.allocate(sizeof(CountingRotate))) CountingRotate(&m);
    p.rotator = rotator;
    VEK_Engine* src = up;
    if (palette) {
      VEK_Header h(&m);
      h.assign(*up->header());
      h.palette.bits = 8;
      h.palette.channels = 3;
      h.palette.entries = 256;
      // 256 entries of 3 channels, one byte each, make 768.
      h.palette.table = static_cast<uint8_t*>(m.callocate(768));
      h.color_type(VEK_ColorType_s_rgb::instance());
      // The samples pass through as they are; the new header merely declares them to be palette
      // indexes.
      src = VEK_RewriteHeader(&m).engine(up, &h);
    }
    VEK_Engine* e = VEK_CropAndRotate(&m).engine(src, p, run.offsets);
    // The count is read before destroy() ends the rotator. The turn is asked for while the engine
    // is being built, so the count is complete here.
    run.rotator_calls = rotator->calls;
    rotator->destroy();
    return e;
  });
  return run;
}

// The 100 x 100 region lies inside a larger image, yet the result is that of TiltedLeft: 101 - 19
// + 1 = 83 pixels each way. The offsets are the left and top edge of the output region.
TEST(CropAndRotateTest, TurnsAndCropsTheDocument) {
  const test::Image in = test::randomImage(120, 110, 8, 1, 2);
  VEK_CropAndRotate::Param p = param(100, 100, 20, 80);
  p.region.left = 10;
  p.region.right = 109;
  p.region.top = 5;
  p.region.bottom = 104;
  const Outcome run = cropAndRotate(in, p);
  EXPECT_EQ(run.result.code, 0u);
  EXPECT_EQ(run.result.width, 83u);
  EXPECT_EQ(run.result.height, 83u);
  EXPECT_EQ(run.offsets[0], 19u);
  EXPECT_EQ(run.offsets[1], 19u);
  EXPECT_EQ(run.rotator_calls, 1);  // 8 bits without palette: the given rotator
}

TEST(CropAndRotateTest, UprightDocumentIsOnlyCropped) {
  const test::Image in = test::randomImage(30, 20, 8, 3, 2);
  VEK_CropAndRotate::Param p = param(10, 8, 0, 0);
  p.region.left = 4;
  p.region.right = 13;
  p.region.top = 2;
  p.region.bottom = 9;
  const Outcome run = cropAndRotate(in, p);
  ASSERT_EQ(run.result.code, 0u);
  EXPECT_EQ(run.result.width, 10u);
  EXPECT_EQ(run.result.height, 8u);
  EXPECT_EQ(run.offsets[0], 0u);
  EXPECT_EQ(run.offsets[1], 0u);
  for (uint64_t y = 0; y < 8; ++y) {
    EXPECT_TRUE(std::equal(run.result.data.begin() + y * 30, run.result.data.begin() + y * 30 + 30,
                           in.data.begin() + (y + 2) * 90 + 12));
  }
}

// Interpolating between palette indexes would yield the index of an unrelated colour, and one bit
// has no values in between. The given rotator must therefore stay unused, whatever its kind.
TEST(CropAndRotateTest, OneBitAndPaletteImagesTurnWithNearestNeighbour) {
  const Outcome bw = cropAndRotate(test::randomImage(100, 100, 1, 1, 5), param(100, 100, 20, 80));
  EXPECT_EQ(bw.result.code, 0u);
  EXPECT_EQ(bw.result.width, 83u);
  EXPECT_EQ(bw.rotator_calls, 0);
  const Outcome indexed =
      cropAndRotate(test::randomImage(100, 100, 8, 1, 5), param(100, 100, 20, 80), true);
  EXPECT_EQ(indexed.result.code, 0u);
  EXPECT_EQ(indexed.rotator_calls, 0);
}

struct Refused {
  const char* name;
  uint16_t bits;
  VEK_CropAndRotate::Param p;
  uint32_t code;
};

class CropAndRotateRefusalTest : public ::testing::TestWithParam<Refused> {};

// The refusal comes while the chain is being built, so there is no engine to run.
TEST_P(CropAndRotateRefusalTest, IsReported) {
  const Refused& c = GetParam();
  const Outcome run = cropAndRotate(test::randomImage(50, 50, c.bits, 1, 1), c.p);
  EXPECT_FALSE(run.result.built);
  EXPECT_EQ(run.result.code, c.code);
}
// POutside puts p at 21 on a side of 20. SixteenBits has good parameters and fails on the sample
// size, hence its different code.
INSTANTIATE_TEST_SUITE_P(
    Cases, CropAndRotateRefusalTest,
    ::testing::Values(Refused{"OneByOne", 8, param(1, 1, 0, 0), 0x80800000u},
                      Refused{"POutside", 8, param(20, 20, 21, 5), 0x80800000u},
                      Refused{"InvalidRegion", 8, invalid(param(20, 20, 5, 5)), 0x80800000u},
                      Refused{"SixteenBits", 16, param(20, 20, 5, 5), 0x81000000u}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace cropandrotate_test
}  // namespace vek
