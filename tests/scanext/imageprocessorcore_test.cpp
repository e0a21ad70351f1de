// tests/scanext/imageprocessorcore_test.cpp - the colour, gray and mono processors
#include "scanext/imageprocessorcore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace vek {
namespace imageprocessorcore_test {

// Gray input table diagonal of the default model, nodes 0-16, in hundredths.
constexpr int kDiagonal[17] = {0,     1150,  2360,  3631,  4962,  6353,  7804,  9316, 10888,
                               12520, 14212, 15964, 17777, 19650, 21583, 23576, 25500};

// The gray tone curve: on the diagonal only the two diagonal nodes of a cell weigh, by
// sixteenths; worked out exactly and cut toward zero.
int GrayCurve(int g) {
  // For g = 100, k is 6 and r is 4: (12 * 7804 + 4 * 9316) / 1600 = 81. The divisor takes out the
  // sixteenths and the hundredths together. As k is at most 15, k + 1 stays inside the table.
  const int k = g / 16, r = g % 16;
  return ((16 - r) * kDiagonal[k] + r * kDiagonal[k + 1]) / 1600;
}

// The selector exists only while the constructor runs, but p is used long after. SelectTables must
// therefore leave the processor with nothing that depends on the selector object or its stack
// memory.
template <class P>
struct Built {
  explicit Built(int32_t brightness, int32_t contrast, int32_t model = 0) {
    alignas(kTableSelectorAlign) unsigned char memory[kTableSelectorSize];
    IImageProcessingTableSelector* s = ConstructTableSelector(model, memory);
    p.SelectTables(brightness, contrast, *s);
    s->~IImageProcessingTableSelector();
  }
  P p;
};

TEST(GrayProcessorTest, InputTableTurns255Into253) {
  Built<Gray1chImageProcessor> b(0, 0);
  const uint8_t in = 255;
  uint8_t out = 0;
  b.p.ApplyInputTable(&in, &out);
  EXPECT_EQ(out, 253);  // 0.0625 x 235.76 + 0.9375 x 255 = 253.8
}

TEST(GrayProcessorTest, BrightnessPlusFiveIsTheToneCurvePlus100) {
  Built<Gray1chImageProcessor> b(5, 0);
  for (int g = 0; g < 256; ++g) {
    const uint8_t in = static_cast<uint8_t>(g);
    uint8_t out = 0;
    b.p.ProcessPixel(&in, &out);
    // The tone curve is cut to a whole number before the 100 is added, since the brightness curve
    // is indexed by a byte. Input 100 gives 81 + 100 = 181. Contrast 0 is the identity for gray
    // and adds nothing.
    ASSERT_EQ(out, std::min(GrayCurve(g) + 100, 255)) << g;
  }
}

TEST(GrayProcessorTest, ContrastActsOnGrayButNotOnMono) {
  Built<Gray1chImageProcessor> gray(-2, 5);
  Built<Mono1chImageProcessor> mono(-2, 5);
  Built<Mono1chImageProcessor> mono_flat(-2, -5);
  int differ = 0;
  for (int g = 0; g < 256; ++g) {
    const uint8_t in = static_cast<uint8_t>(g);
    uint8_t go = 0, mo = 0, mf = 0;
    gray.p.ProcessPixel(&in, &go);
    mono.p.ProcessPixel(&in, &mo);
    mono_flat.p.ProcessPixel(&in, &mf);
    // Mono: only the input table and the brightness curve act.
    ASSERT_EQ(mo, std::clamp(GrayCurve(g) - 40, 0, 255)) << g;
    // The two mono processors differ only in contrast, at opposite ends of the range, so equal
    // output shows that contrast has no effect.
    ASSERT_EQ(mo, mf);
    // Gray and mono may agree at single inputs, as at 0, where both give 0, so differences are
    // counted over the whole range.
    differ += go != mo;
  }
  EXPECT_GT(differ, 0);
}

TEST(ColorProcessorTest, BrightnessPlusOneLowersOnlyInvertedLightness) {
  Built<Color3chImageProcessor> b(1, 0);
  const uint8_t pixels[][3] = {{0, 0, 0}, {255, 255, 255}, {200, 30, 90}, {17, 128, 250}};
  for (const auto& px : pixels) {
    uint8_t in_space[3], contrasted[3], brightened[3];
    b.p.ApplyInputTable(px, in_space);
    b.p.ApplyContrastCurve(in_space, contrasted);
    b.p.ApplyBrightnessCurve(contrasted, brightened);
    EXPECT_EQ(contrasted[0], in_space[0]);
    // Channel 0 is inverted, so taking 20 away makes the pixel lighter.
    EXPECT_EQ(brightened[0], std::max(in_space[0] - 20, 0));
    for (int c = 1; c < 3; ++c) {
      EXPECT_LE(std::abs(contrasted[c] - in_space[c]), 1);
      // Compared with the contrast stage and not with in_space, because contrast level 0 may
      // already have moved these channels by one.
      EXPECT_EQ(brightened[c], contrasted[c]);
    }
  }
}

TEST(ColorProcessorTest, BrightnessLightensNeutralGray) {
  Built<Color3chImageProcessor> neutral(0, 0), bright(2, 0);
  const uint8_t gray[3] = {100, 100, 100};
  uint8_t n[3], b[3];
  neutral.p.ProcessPixel(gray, n);
  bright.p.ProcessPixel(gray, b);
  for (int c = 0; c < 3; ++c) {
    // The way through the input and output tables is not exact, so a neutral pixel may come back
    // off by up to 2.
    EXPECT_LE(std::abs(n[c] - 100), 2) << c;
    EXPECT_GT(b[c], n[c] + 30) << c;
  }
}

TEST(ProcessorTest, ConstructsTheProcessorOfEachKind) {
  alignas(kImageProcessorAlign) unsigned char memory[kImageProcessorSize];
  for (ImageKind kind : {kImageKindColor, kImageKindGray, kImageKindMono}) {
    ImageProcessorCore* p = ConstructImageProcessor(kind, memory);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->kind(), kind);
    // The next round builds in the same memory, so this object has to be destroyed first.
    p->~ImageProcessorCore();
  }
  // A kind outside the three gives null, which callers must check before use.
  EXPECT_EQ(ConstructImageProcessor(static_cast<ImageKind>(3), memory), nullptr);
}

}  // namespace imageprocessorcore_test
}  // namespace vek
