// tests/vek/core/colorspace/vek_colorspace_netpbm_test.cpp - colour-type and data-type
// conversions against netpbm where the work is the same: inversions equal pnminvert, the
// x 257 and / 257 widths equal pamdepth (16-bit PNM samples are big-endian, the library's
// are in host order), sRGB to gray stays within one level of ppmtopgm
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "support/vek_test_chain.h"
#include "support/vek_test_pnm.h"
#include "vek/vek_colorspace.h"
#include "vek/vek_convertdatatype.h"

namespace vek {
namespace {

using test::Image;
using test::PnmFormat;

// Each entry holds a label, the bits per sample, the channels and the PNM magic number. P4 packs
// eight pixels into a byte; P5 serves both gray widths, with two bytes per sample at 16 bits.
const PnmFormat kPbm = {"Pbm", 1, 1, "P4"};
const PnmFormat kPgm = {"Pgm", 8, 1, "P5"};
const PnmFormat kPgm16 = {"Pgm16", 16, 1, "P5"};
const PnmFormat kPpm = {"Ppm", 8, 3, "P6"};

// Takes the image by value, so the caller's copy keeps its order. Swapping twice restores the
// data, so one function serves both directions. The bound i + 1 leaves a last odd byte alone.
Image byteSwapped(Image im) {
  for (size_t i = 0; i + 1 < im.data.size(); i += 2) std::swap(im.data[i], im.data[i + 1]);
  return im;
}

// The step runs later, inside runChain, so the lambda captures the colour pointer by value.
test::Step toColor(const VEK_ColorType* color) {
  return [color](VEK_Manager& m, VEK_Engine* up) { return VEK_ColorSpace(&m).engine(up, color); };
}

test::Step toWidth(uint16_t bits, double scale) {
  return [bits, scale](VEK_Manager& m, VEK_Engine* up) {
    return VEK_ConvertDataType(&m).engine(up, VEK_DataType_u_integer::instance(), bits, scale, 0);
  };
}

class ColorSpaceNetpbmTest : public ::testing::Test, public test::NetpbmFixture {
 protected:
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running, while TearDown still does its cleanup.
    if (!prepare({"pnminvert", "pamdepth", "ppmtopgm"})) GTEST_SKIP() << "netpbm is not installed";
  }
  void TearDown() override { cleanup(); }

  // A failed assertion leaves this helper but not the calling test, so the remaining conversions
  // are still compared.
  void expectSame(const char* command, const PnmFormat& f, const Image& in,
                  const test::Step& step) {
    Image want;
    ASSERT_TRUE(run(command, f, in, want));
    const test::Result got = test::runChain(in, step);
    ASSERT_TRUE(got.built);
    EXPECT_EQ(got.code, 0u);
    EXPECT_EQ(got.data, want.data);
  }
};

TEST_F(ColorSpaceNetpbmTest, InversionsEqualPnminvert) {
  {
    SCOPED_TRACE("sRGB to cmy");
    expectSame("pnminvert", kPpm, test::randomImage(67, 41, 8, 3, 1),
               toColor(VEK_ColorType_cmy::instance()));
  }
  {
    SCOPED_TRACE("gray to gray_reverse");
    expectSame("pnminvert", kPgm, test::randomImage(67, 41, 8, 1, 2),
               toColor(VEK_ColorType_gray_reverse::instance()));
  }
  {
    // PBM writes black as 1, but inversion flips the bits under either convention, so no
    // adjustment is needed. A row of 67 pixels ends inside a byte.
    SCOPED_TRACE("1-bit gray to gray_reverse");
    expectSame("pnminvert", kPbm, test::randomImage(67, 41, 1, 1, 3),
               toColor(VEK_ColorType_gray_reverse::instance()));
  }
}

TEST_F(ColorSpaceNetpbmTest, WidthsEqualPamdepth) {
  // 80 x 60 8-bit samples and 300 x 300 16-bit ones: both through the table route.
  const Image eight = test::randomImage(80, 60, 8, 1, 4);
  Image want16;
  ASSERT_TRUE(run("pamdepth 65535", kPgm, eight, kPgm16, want16));
  // 257 is 65535 / 255, so 255 maps to 65535 and 200 to 51400.
  const test::Result got16 = test::runChain(eight, toWidth(16, 257));
  ASSERT_TRUE(got16.built);
  EXPECT_EQ(got16.data, byteSwapped(want16).data);

  const Image sixteen = test::randomImage(300, 300, 16, 1, 5);
  Image want8;
  // Only the input for pamdepth is swapped to big-endian. The chain below gets the same samples in
  // host order, and the 8-bit results need no swap.
  ASSERT_TRUE(run("pamdepth 255", kPgm16, byteSwapped(sixteen), kPgm, want8));
  const test::Result got8 = test::runChain(sixteen, toWidth(8, 1.0 / 257));
  ASSERT_TRUE(got8.built);
  EXPECT_EQ(got8.data, want8.data);
}

TEST_F(ColorSpaceNetpbmTest, GrayWithinOneLevelOfPpmtopgm) {
  const Image in = test::randomImage(97, 53, 8, 3, 6);
  Image want;
  ASSERT_TRUE(run("ppmtopgm", kPpm, in, kPgm, want));
  const test::Result got = test::runChain(in, toColor(VEK_ColorType_gray::instance()));
  ASSERT_TRUE(got.built);
  // The sizes must match before the loop indexes both buffers.
  ASSERT_EQ(got.data.size(), want.data.size());
  int worst = 0;
  for (size_t i = 0; i < want.data.size(); ++i)
    worst = std::max(worst, std::abs(int{got.data[i]} - int{want.data[i]}));
  // The bound holds for the worst of the 97 x 53 = 5141 pixels, not for their average.
  EXPECT_LE(worst, 1);
}

}  // namespace
}  // namespace vek
