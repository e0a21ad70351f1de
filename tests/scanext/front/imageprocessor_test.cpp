// tests/scanext/front/imageprocessor_test.cpp - ImageProcessing through the loaded library:
// the order and conditions of its steps, the threshold table, the edge erase, the quarter
// turns and the mirror against netpbm

#include <string>

#include "scanext/vek_devicebrightnessandcontrast.h"
#include "support/scanip_test_library.h"
#include "support/vek_test_pnm.h"
#include "vek/vek_convert1bit.h"
#include "vek/vek_errordiffusion.h"
#include "vek/vek_scale.h"

namespace vek::test {
namespace scanip_processing {

/// A gray page whose samples alternate 128 and 129 along each line.
Dib grayPair(int32_t w, int32_t h) {
  Dib d(1, 8, w, h);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) d.line(y)[x] = static_cast<uint8_t>(x % 2 == 0 ? 128 : 129);
  }
  return d;
}

bool bitAt(const Dib& d, int32_t x, int32_t y) { return (d.line(y)[x / 8] >> (7 - x % 8)) & 1; }

TEST_F(ScanipTest, ColourToOneBitIsGrayThenThreshold128) {
  Dib src(3, 8, 16, 2), dst(1, 1, 16, 2, 0xEE);
  for (int32_t y = 0; y < 2; ++y) {
    for (int32_t x = 0; x < 16; ++x) {
      std::fill_n(src.line(y) + 3 * x, 3, static_cast<uint8_t>(x % 2 == 0 ? 128 : 129));
    }
  }
  ASSERT_EQ(process(src, dst, [](ImageProcessingParam&) {}), 1);
  for (int32_t x = 0; x < 16; ++x) EXPECT_EQ(bitAt(dst, x, 1), x % 2 == 1) << x;  // 129 is white
}

TEST_F(ScanipTest, ColourToEightBitGrayKeepsThreeChannels) {
  Image page = randomImage(7, 3, 8, 3, 21);
  Dib src = Dib::of(page), dst(3, 8, 7, 3);
  ASSERT_EQ(process(src, dst,
                    [](ImageProcessingParam& p) {
                      p.destination.channels = 1;
                      p.destination.bits = 8;
                    }),
            1);
  EXPECT_EQ(dst.pixels, src.pixels);  // no gray conversion: the colour page as it was
}

struct ThresholdCase {
  const char* name;
  uint32_t dpi;
  int32_t level;
};
constexpr ThresholdCase kThresholds[] = {
    {"Dpi239Minus5", 239, -5},
    {"Dpi239Plus5", 239, 5},
    {"Dpi240Minus5", 240, -5},
    {"Dpi240Plus5", 240, 5},
    {"Dpi600Minus5", 600, -5},
    {"Dpi600Plus5", 600, 5},
    {"Dpi601Minus5", 601, -5},
    {"Dpi601Plus5", 601, 5},
    {"Dpi601Plus0", 601, 0},
    // Outside the table: clamped to its last column.
    {"LevelMinus40", 300, -40},
    {"LevelPlus9", 300, 9},
    {"LevelMinimum", 300, INT32_MIN},
};

class ThresholdTableTest : public ScanipTest,
                           public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(ThresholdTableTest, EveryCellIs128) {
  Dib src = grayPair(10, 2), dst(1, 1, 10, 2);
  ASSERT_EQ(process(src, dst,
                    [&](ImageProcessingParam& p) {
                      p.source.resolution = GetParam().dpi;
                      p.threshold = GetParam().level;
                      p.destination.channels = 1;
                      p.destination.bits = 1;
                    }),
            1);
  for (int32_t x = 0; x < 10; ++x) EXPECT_EQ(bitAt(dst, x, 0), x % 2 == 1) << x;
}
INSTANTIATE_TEST_SUITE_P(Cells, ThresholdTableTest, ::testing::ValuesIn(kThresholds),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(ScanipTest, ToneTakesBrightnessFirstAndTheMonoTablesForOneBit) {
  Image page = randomImage(24, 6, 8, 1, 31);
  for (bool one_bit : {false, true}) {
    Dib src = Dib::of(page), dst(1, one_bit ? 1 : 8, 24, 6);
    ASSERT_EQ(process(src, dst,
                      [&](ImageProcessingParam& p) {
                        p.brightness = 3;
                        p.contrast = -2;
                        p.destination.bits = one_bit ? 1 : 8;
                      }),
              1);
    Result expected = runChain(page, [&](VEK_Manager& m, VEK_Engine* e) -> VEK_Engine* {
      const VEK_DeviceBrightnessAndContrast::Param tone = {3, -2, one_bit ? uint8_t{1} : uint8_t{0},
                                                           0};
      e = VEK_DeviceBrightnessAndContrast(&m).engine(e, &tone);
      return one_bit ? VEK_ConvertGrayTo1Bit(&m).engine(e, 128, false) : e;
    });
    ASSERT_EQ(expected.code, 0u);
    EXPECT_EQ(dst.packed().data, expected.data) << one_bit;
  }
}

TEST_F(ScanipTest, ToneOnAOneBitSourceFails) {
  Dib src(1, 1, 16, 4), dst(1, 1, 16, 4);
  EXPECT_EQ(process(src, dst, [](ImageProcessingParam& p) { p.contrast = 1; }), 0);
}

TEST_F(ScanipTest, ErrorDiffusionIsTheSecondType) {
  Image page = randomImage(33, 9, 8, 1, 41);
  Dib src = Dib::of(page), dst(1, 1, 33, 9);
  ASSERT_EQ(process(src, dst,
                    [](ImageProcessingParam& p) {
                      p.destination.bits = 1;
                      p.error_diffusion = 1;
                    }),
            1);
  Result expected = runChain(
      page, [](VEK_Manager& m, VEK_Engine* e) { return VEK_ErrorDiffusion(&m).engine(e, 1); });
  ASSERT_EQ(expected.code, 0u);
  EXPECT_EQ(dst.packed().data, expected.data);
}

TEST_F(ScanipTest, ScalesOnlyWhenTheSizeDiffers) {
  Image page = randomImage(30, 20, 8, 3, 51);
  Dib src = Dib::of(page), dst(3, 8, 45, 26);
  ASSERT_EQ(process(src, dst, [](ImageProcessingParam&) {}), 1);
  // The reader reverses the channels and the writer turns them back: the scale of the
  // stored bytes.
  Result expected = runChain(
      page, [](VEK_Manager& m, VEK_Engine* e) { return VEK_ScaleCC(&m).engine(e, 45, 26); });
  ASSERT_EQ(expected.code, 0u);
  EXPECT_EQ(dst.packed().data, expected.data);
}

TEST_F(ScanipTest, AQuarterTurnOnAOneBitSourceWorks) {
  Dib src(1, 1, 9, 5, 0), dst(1, 1, 5, 9);
  src.line(0)[0] = 0x80;  // pixel (0, 0)
  ASSERT_EQ(process(src, dst,
                    [](ImageProcessingParam& p) {
                      p.destination.width = 9;  // the size before the turn
                      p.destination.height = 5;
                      p.rotation = 90;
                    }),
            1);
  // 90 without mirror turns by 270: (0, 0) goes to (0, W - 1).
  EXPECT_TRUE(bitAt(dst, 0, 8));
}

// ---- edge erase -------------------------------------------------------------------------

struct EraseCase {
  const char* name;
  int32_t width, height;
  int32_t left, top, right, bottom, centre;            // millimetres; at 254 dpi 1 mm is 10 pixels
  int32_t keep_x0, keep_x1;                            // kept columns [x0, x1)
  std::vector<std::pair<int32_t, int32_t>> keep_rows;  // kept lines [a, b)
};

const EraseCase kErase[] = {
    // Keep height (101 - 0) / 2 = 50: windows 0-49 and 50-99, line 100 erased.
    {"LeftOnlyOddHeight", 100, 101, 1, 0, 0, 0, 0, 10, 100, {{0, 50}, {50, 100}}},
    // L + Rt >= W: both W / 2, one column kept at W / 2.
    {"SidesCoverTheWidth", 100, 100, 6, 0, 5, 0, 0, 50, 51, {{0, 50}, {50, 100}}},
    // T + B + C >= H: keep height (H - (H - 1)) / 2 = 0, everything erased.
    {"BandsCoverTheHeight", 100, 100, 0, 5, 0, 5, 1, 0, 0, {}},
    // Equal top and bottom with a centre band: windows 10-39 and (100 + 20) / 2 = 60-89.
    {"CentreBand", 100, 100, 0, 1, 0, 1, 2, 0, 100, {{10, 40}, {60, 90}}},
    // Top 10, bottom 20: windows of 35 lines at 10 and ending at line H - B - 1 = 79.
    {"TopUnlikeBottom", 100, 100, 0, 1, 0, 2, 0, 0, 100, {{10, 45}, {45, 80}}},
    // A negative margin counts as larger than the image.
    {"NegativeLeft", 100, 100, -1, 0, 0, 0, 0, 50, 51, {{0, 50}, {50, 100}}},
    {"NegativeCentre", 60, 40, 0, 0, 0, 0, -1, 0, 0, {}},
    {"AllSides", 64, 48, 1, 1, 2, 1, 0, 10, 44, {{10, 24}, {24, 38}}},
};

class EdgeEraseTest : public ScanipTest, public ::testing::WithParamInterface<EraseCase> {
 protected:
  bool kept(int32_t x, int32_t y) const {
    const EraseCase& c = GetParam();
    if (x < c.keep_x0 || x >= c.keep_x1) return false;
    for (auto [a, b] : c.keep_rows) {
      if (y >= a && y < b) return true;
    }
    return false;
  }
  void margins(ImageProcessingParam& p) const {
    const EraseCase& c = GetParam();
    p.destination.resolution = 254;
    p.erase_left = c.left;
    p.erase_top = c.top;
    p.erase_right = c.right;
    p.erase_bottom = c.bottom;
    p.erase_centre = c.centre;
  }
};

TEST_P(EdgeEraseTest, ErasesOutsideTheKeepWindowsOnGray) {
  const EraseCase& c = GetParam();
  Dib src(1, 8, c.width, c.height, 0x21), dst(1, 8, c.width, c.height);
  ASSERT_EQ(process(src, dst, [&](ImageProcessingParam& p) { margins(p); }), 1);
  int wrong = 0;
  for (int32_t y = 0; y < c.height; ++y) {
    for (int32_t x = 0; x < c.width; ++x) {
      wrong += dst.line(y)[x] != (kept(x, y) ? 0x21 : 0xFF);
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_P(EdgeEraseTest, ErasesToWhiteBitsOnOneBitAndWhitePixelsOnColour) {
  const EraseCase& c = GetParam();
  Dib gray(1, 8, c.width, c.height, 0), bw(1, 1, c.width, c.height);
  ASSERT_EQ(process(gray, bw,
                    [&](ImageProcessingParam& p) {
                      margins(p);
                      p.destination.bits = 1;
                    }),
            1);
  Dib colour(3, 8, c.width, c.height, 0x40), out(3, 8, c.width, c.height);
  ASSERT_EQ(process(colour, out, [&](ImageProcessingParam& p) { margins(p); }), 1);
  int wrong = 0;
  for (int32_t y = 0; y < c.height; ++y) {
    for (int32_t x = 0; x < c.width; ++x) {
      wrong += bitAt(bw, x, y) != !kept(x, y);
      for (int k = 0; k < 3; ++k) wrong += out.line(y)[3 * x + k] != (kept(x, y) ? 0x40 : 0xFF);
    }
  }
  EXPECT_EQ(wrong, 0);
}
INSTANTIATE_TEST_SUITE_P(Margins, EdgeEraseTest, ::testing::ValuesIn(kErase),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- quarter turns and the mirror against pamflip ------------------------------------

struct FlipCase {
  const char* name;
  int32_t rotation, mirror;
  std::vector<const char*> pamflip;  // the steps on the picture as stored
};
const FlipCase kFlips[] = {
    // Without the mirror 90 and 270 exchange: the stored picture is bottom-up.
    {"Turn90", 90, 0, {"-ccw"}},
    {"Turn180", 180, 0, {"-r180"}},
    {"Turn270", 270, 0, {"-cw"}},
    {"MirrorOnly", 0, 1, {"-tb"}},
    {"Turn90Mirror", 90, 1, {"-cw", "-tb"}},
    {"Turn180Mirror", 180, 1, {"-r180", "-tb"}},
    {"Turn270Mirror", 270, 1, {"-ccw", "-tb"}},
};

class TurnTest : public ScanipTest,
                 public NetpbmFixture,
                 public ::testing::WithParamInterface<FlipCase> {
 protected:
  void TearDown() override {
    cleanup();
    ScanipTest::TearDown();
  }
};

TEST_P(TurnTest, EqualsPamflip) {
  if (!prepare({"pamflip"})) GTEST_SKIP() << "netpbm is not installed";
  const FlipCase& c = GetParam();
  const PnmFormat formats[] = {{"pgm", 8, 1, "P5"}, {"ppm", 8, 3, "P6"}, {"pbm", 1, 1, "P4"}};
  for (const PnmFormat& f : formats) {
    Image page = randomImage(37, 22, f.bits, f.channels, 61);
    const bool quarter = c.rotation % 180 != 0;
    Dib src = Dib::of(page), dst(f.channels, f.bits, quarter ? 22 : 37, quarter ? 37 : 22);
    ASSERT_EQ(process(src, dst,
                      [&](ImageProcessingParam& p) {
                        p.destination.channels = f.channels;
                        p.destination.bits = f.bits;
                        p.destination.width = 37;  // the size before the turn: no scaling
                        p.destination.height = 22;
                        p.rotation = c.rotation;
                        p.mirror = c.mirror;
                      }),
              1)
        << f.name;
    Image expected = page;
    for (const char* step : c.pamflip) {
      Image next;
      ASSERT_TRUE(run(std::string("pamflip ") + step, f, expected, next));
      expected = next;
    }
    EXPECT_EQ(dst.packed().data, expected.data) << f.name;
  }
}
INSTANTIATE_TEST_SUITE_P(Angles, TurnTest, ::testing::ValuesIn(kFlips),
                         [](const auto& i) { return std::string(i.param.name); });

class ThresholdNetpbmTest : public ScanipTest, public NetpbmFixture {
 protected:
  void TearDown() override {
    cleanup();
    ScanipTest::TearDown();
  }
};

// A set bit is white in the library and black in PBM: the complement of pamthreshold's
// page, whose cut 0.50392 lies between 128 / 255 and 129 / 255.
TEST_F(ThresholdNetpbmTest, ComplementEqualsPamthreshold) {
  if (!prepare({"pamthreshold", "pamtopnm"})) GTEST_SKIP() << "netpbm is not installed";
  Image page = randomImage(45, 17, 8, 1, 71);
  page.data[0] = 128;
  page.data[1] = 129;
  Dib src = Dib::of(page), dst(1, 1, 45, 17);
  ASSERT_EQ(process(src, dst, [](ImageProcessingParam& p) { p.destination.bits = 1; }), 1);
  Image expected;
  // pamthreshold writes a PAM; pamtopnm makes it the PBM.
  ASSERT_TRUE(run("sh -c 'pamthreshold -simple -threshold=0.50392 \"$0\" | pamtopnm'",
                  {"pgm", 8, 1, "P5"}, page, {"pbm", 1, 1, "P4"}, expected));
  Image ours = dst.packed();
  const uint64_t line = (45 + 7) / 8;
  for (uint64_t i = 0; i < ours.data.size(); ++i) {
    // The bits behind the last pixel stay 0 in both.
    const uint8_t tail = (i % line == line - 1) ? static_cast<uint8_t>(0xFF << (8 - 45 % 8)) : 0xFF;
    ours.data[i] = static_cast<uint8_t>(~ours.data[i] & tail);
  }
  EXPECT_EQ(ours.data, expected.data);
}

}  // namespace scanip_processing
}  // namespace vek::test
