// tests/pf/render/xl/color_detect_test.cpp - colour tests of pixels and the colour collector

#include "qvrender/color_detect.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Qvpf::ColorCollector;
using Qvpf::RenderPDev;

// Checks the colour tests that decide whether pixels are grey or coloured, and the collector that
// gathers distinct colours. The pixel and palette checks return 1 for colour, 2 for grey by rule
// 1, 3 for grey by rule 2 and 4 when no decision is made. ColorDetectPixels and ColorDetectImage
// run such a check against the page state and record colour in jobState.pageColorMode, which then
// stops further testing; ColorDetectPixels also feeds the collector when that is active. A
// collector is reset with its active flag, maximum and ignore rule before colours are added.
constexpr DWORD kOutputBits = Qvpf::kPageJobStarted | Qvpf::kPageOutputBegun | Qvpf::kPageSideOpen;
constexpr DWORD kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kYellow = 0xFFFF00;

// Starts each test with a page being output, an undecided colour mode and an inactive collector;
// tests that need collecting reset it with 1 as the second argument.
class ColorDetectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pdev = std::make_unique<RenderPDev>();
    m_pdev->pageState = kOutputBits;
    ColorCollectorReset(&m_collector, 0, 15, 0);
  }
  std::unique_ptr<RenderPDev> m_pdev;
  ColorCollector m_collector{};
};

TEST(ColorIsNearGreyTest, MeanAndTolerance) {
  struct Case {
    BYTE a, b, c;
    int expected;
  };
  // The limit itself still counts as grey: 250, 247, 250 has mean 249, and 247 is exactly 2 below.
  // For 191, 191, 197 a tolerance of 5 would accept 197 against mean 193, so this case pins the
  // narrower tolerance for lighter means.
  const Case cases[] = {
      {128, 128, 128, 1}, {130, 126, 128, 1},  // mean 128, tolerance 5
      {250, 245, 250, 0},                      // mean 248.3, tolerance 2: 245 < 246.3
      {250, 247, 250, 1}, {134, 128, 128, 1},  // mean 130: 134 within 135
      {136, 128, 128, 0},                      // mean 130.7: 136 beyond 135.7
      {0, 0, 6, 1},       {0, 0, 9, 0},        // mean 3: 9 beyond 8
      {191, 191, 197, 0},                      // mean 193, tolerance 2
      {0, 0, 0, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ColorIsNearGrey(c.a, c.b, c.c), c.expected)
        << int(c.a) << "," << int(c.b) << "," << int(c.c);
}

TEST(ColorCheckTest, Rgb24ByRule) {
  const BYTE grey[] = {128, 128, 128, 0, 0, 0};
  const BYTE near[] = {128, 128, 128, 130, 126, 128};
  const BYTE colour[] = {128, 128, 128, 250, 245, 250};
  EXPECT_EQ(ColorCheckRgb24(grey, 2, 1, 1), 2);
  EXPECT_EQ(ColorCheckRgb24(grey, 2, 1, 2), 3);
  EXPECT_EQ(ColorCheckRgb24(near, 2, 1, 1), 1);
  EXPECT_EQ(ColorCheckRgb24(near, 2, 1, 2), 3);
  EXPECT_EQ(ColorCheckRgb24(colour, 2, 1, 2), 1);
  EXPECT_EQ(ColorCheckRgb24(colour, 2, 0, 1), 2);  // no rows
  EXPECT_EQ(ColorCheckRgb24(colour, 2, 0, 2), 3);
  EXPECT_EQ(ColorCheckRgb24(colour, 2, 1, 3), 4);
}

TEST(ColorCheckTest, IndexedDecidedFromPaletteOrPixels) {
  const BYTE blackWhite[] = {0, 0, 0, 255, 255, 255};
  // The pixels are not read when the palette is grey.
  EXPECT_EQ(ColorCheckIndexed(nullptr, 8, 1, blackWhite, 2, 1, 1), 2);
  EXPECT_EQ(ColorCheckIndexed(nullptr, 8, 1, blackWhite, 2, 1, 2), 3);

  std::vector<BYTE> palette(3 * 256, 40);
  palette[3 * 7] = 255, palette[3 * 7 + 1] = 0, palette[3 * 7 + 2] = 0;  // red, unused
  std::vector<BYTE> pixels(4 * 3, 1);
  EXPECT_EQ(ColorCheckIndexed(pixels.data(), 4, 3, palette.data(), 256, 8, 1), 2);
  EXPECT_EQ(ColorCheckIndexed(pixels.data(), 4, 3, palette.data(), 256, 8, 2), 3);
  pixels[11] = 7;  // the last pixel
  EXPECT_EQ(ColorCheckIndexed(pixels.data(), 4, 3, palette.data(), 256, 8, 1), 1);

  // 4 bits: rows of 3 pixels take 2 bytes, the second pixel of the row uses the low nibble.
  const BYTE rows4[] = {0x00, 0x00, 0x01, 0x00};
  // With two rows the low nibble of 0x01 selects the red entry; with one row that byte is out of
  // reach and the result is grey.
  const BYTE greyRed[] = {9, 9, 9, 200, 10, 10};
  EXPECT_EQ(ColorCheckIndexed(rows4, 3, 2, greyRed, 2, 4, 1), 1);
  EXPECT_EQ(ColorCheckIndexed(rows4, 3, 1, greyRed, 2, 4, 1), 2);
  // 1 bit, the last pixel of a 9-pixel row sits in the second byte's top bit.
  const BYTE rows1[] = {0x00, 0x80};
  EXPECT_EQ(ColorCheckIndexed(rows1, 9, 1, greyRed, 2, 1, 2), 1);
  // Eight pixels end with the first byte, so the set bit in the second is padding and must not
  // count.
  EXPECT_EQ(ColorCheckIndexed(rows1, 8, 1, greyRed, 2, 1, 2), 3);
  EXPECT_EQ(ColorCheckIndexed(rows1, 8, 1, greyRed, 2, 2, 1), 4);
}

TEST(ColorCheckTest, IndexBeyondPaletteCountsAsGrey) {
  const BYTE greyRed[] = {9, 9, 9, 200, 10, 10};
  const BYTE pixels[] = {5, 200, 255};
  EXPECT_EQ(ColorCheckIndexed(pixels, 3, 1, greyRed, 2, 8, 1), 2);
}

TEST_F(ColorDetectTest, PixelsSetPageColourOnlyWhileUndecidedAndOutput) {
  const BYTE red[] = {255, 0, 0};
  struct Case {
    DWORD pageState;
    LONG pageColorMode;
    LONG expectedResult;
    LONG expectedMode;
  };
  // An undecided page turns to mode 2 on red. A mode already set, or a page state without
  // kPageSideOpen, gives result 4 and leaves the mode alone.
  const Case cases[] = {
      {kOutputBits, 0, 1, 2},
      {kOutputBits, 1, 4, 1},
      {Qvpf::kPageJobStarted | Qvpf::kPageOutputBegun, 0, 4, 0},
  };
  for (const Case& c : cases) {
    m_pdev->pageState = c.pageState;
    m_pdev->jobState.pageColorMode = c.pageColorMode;
    LONG result = 0;
    EXPECT_EQ(ColorDetectPixels(&result, &m_collector, m_pdev.get(), red, 1, 1, nullptr, 0, 4, 24),
              0);
    EXPECT_EQ(result, c.expectedResult);
    EXPECT_EQ(m_pdev->jobState.pageColorMode, c.expectedMode);
  }
}

TEST_F(ColorDetectTest, PixelsGreyRuleSwitch) {
  const BYTE near[] = {130, 126, 128};
  LONG result = 0;
  ASSERT_EQ(ColorDetectPixels(&result, &m_collector, m_pdev.get(), near, 1, 1, nullptr, 0, 4, 24),
            0);
  EXPECT_EQ(result, 1);
  // The first call has set the mode to 2; without this the second would give 4 without a test.
  m_pdev->jobState.pageColorMode = 0;
  m_pdev->jobSettings.greyRuleSwitch = 1;
  ASSERT_EQ(ColorDetectPixels(&result, &m_collector, m_pdev.get(), near, 1, 1, nullptr, 0, 4, 24),
            0);
  EXPECT_EQ(result, 3);
  EXPECT_EQ(m_pdev->jobState.pageColorMode, 0);
}

TEST_F(ColorDetectTest, PixelsUnhandledFormatDoesNotFeedCollector) {
  ColorCollectorReset(&m_collector, 1, 15, 0);
  const BYTE px[] = {255, 0, 0, 0};
  LONG result = 0;
  EXPECT_EQ(ColorDetectPixels(&result, &m_collector, m_pdev.get(), px, 1, 1, nullptr, 0, 4, 16),
            -1);
  EXPECT_EQ(result, 4);
  // Although the collector is active, a depth of 16 is refused and no colour reaches it.
  EXPECT_EQ(m_collector.count, 0);
  EXPECT_EQ(m_pdev->jobState.pageColorMode, 0);
}

TEST_F(ColorDetectTest, PixelsMissingArguments) {
  const BYTE px[] = {1, 2, 3};
  EXPECT_EQ(ColorDetectPixels(nullptr, &m_collector, m_pdev.get(), px, 1, 1, nullptr, 0, 4, 24),
            -1);
  LONG result = 0;
  EXPECT_EQ(ColorDetectPixels(&result, nullptr, m_pdev.get(), px, 1, 1, nullptr, 0, 4, 24), -1);
  EXPECT_EQ(result, 4);
  // Cleared before the next call, so that a 4 found afterwards was written by that call.
  result = 0;
  EXPECT_EQ(ColorDetectPixels(&result, &m_collector, nullptr, px, 1, 1, nullptr, 0, 4, 24), -1);
  EXPECT_EQ(result, 4);
  result = 0;
  EXPECT_EQ(
      ColorDetectPixels(&result, &m_collector, m_pdev.get(), nullptr, 1, 1, nullptr, 0, 4, 24), -1);
  EXPECT_EQ(result, 4);
}

TEST_F(ColorDetectTest, PixelsFeedActiveCollectorEvenWhenDecided) {
  ColorCollectorReset(&m_collector, 1, 15, 0);
  // The decided mode skips the colour test, hence result 4, but the collector still takes both
  // pixels.
  m_pdev->jobState.pageColorMode = 2;
  const BYTE px[] = {255, 0, 0, 0, 0, 255};
  LONG result = 0;
  ASSERT_EQ(ColorDetectPixels(&result, &m_collector, m_pdev.get(), px, 2, 1, nullptr, 0, 4, 24), 0);
  EXPECT_EQ(result, 4);
  EXPECT_EQ(m_collector.count, 2);
  EXPECT_EQ(DWORD(m_collector.colours[0]), kRed);
  EXPECT_EQ(DWORD(m_collector.colours[1]), kBlue);
}

TEST_F(ColorDetectTest, PixelsShortPaletteNeverReadPast) {
  ColorCollectorReset(&m_collector, 1, 15, 0);
  // Two entries for 8 bits: index 200 lies beyond them.
  const BYTE palette[] = {255, 0, 0, 0, 0, 0};
  const BYTE px[] = {0, 200, 1};
  LONG result = 0;
  // Pixel 0 is red, which makes the result 1. Index 200 is collected as white, which rule 0
  // ignores, so two colours remain.
  ASSERT_EQ(ColorDetectPixels(&result, &m_collector, m_pdev.get(), px, 3, 1, palette, 2, 11, 8), 0);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(m_collector.count, 2);  // red and black; the index beyond the palette is white
}

TEST_F(ColorDetectTest, ImageRulesAndJobFixedColour) {
  const BYTE near[] = {130, 126, 128};
  EXPECT_EQ(ColorDetectImage(m_pdev.get(), near, 1, 1, nullptr, 0, 4, 24), 1);
  EXPECT_EQ(m_pdev->jobState.pageColorMode, 2);
  EXPECT_EQ(m_pdev->jobState.pageColorAnalysis, 2);
  // Fixed by the job: 1 without a test, even for grey pixels.
  const BYTE grey[] = {7, 7, 7};
  EXPECT_EQ(ColorDetectImage(m_pdev.get(), grey, 1, 1, nullptr, 0, 4, 24), 1);

  // A fresh device drops the colour mode that the calls above have fixed, which would otherwise
  // force 1.
  m_pdev = std::make_unique<RenderPDev>();
  m_pdev->jobSettings.greyRuleSwitch = 1;
  // No page being output: rule 1, and no state changes.
  EXPECT_EQ(ColorDetectImage(m_pdev.get(), grey, 1, 1, nullptr, 0, 4, 24), 2);
  // The switch has no effect outside page output: near grey is still colour here and becomes 3
  // once pageState is set.
  EXPECT_EQ(ColorDetectImage(m_pdev.get(), near, 1, 1, nullptr, 0, 4, 24), 1);
  EXPECT_EQ(m_pdev->jobState.pageColorAnalysis, 0);
  m_pdev->pageState = kOutputBits;
  EXPECT_EQ(ColorDetectImage(m_pdev.get(), near, 1, 1, nullptr, 0, 4, 24), 3);
  EXPECT_EQ(ColorDetectImage(m_pdev.get(), near, 1, 1, nullptr, 0, 4, 16), -1);
  EXPECT_EQ(ColorDetectImage(m_pdev.get(), nullptr, 1, 1, nullptr, 0, 4, 24), -1);
  EXPECT_EQ(ColorDetectImage(nullptr, near, 1, 1, nullptr, 0, 4, 24), -1);
}

TEST(ColorCollectorTest, MaximumThreeTurnsInactive) {
  ColorCollector c{};
  ColorCollectorReset(&c, 1, 3, 0);
  // The second red is a duplicate, so three colours fill the collector exactly and it stays
  // active.
  for (DWORD v : {kRed, kGreen, kRed, kBlue}) ASSERT_EQ(ColorCollectorAdd(&c, v), 0);
  EXPECT_EQ(c.count, 3);
  EXPECT_EQ(c.active, 1);
  ASSERT_EQ(ColorCollectorAdd(&c, kYellow), 0);
  // One colour too many lifts the count to maximum + 1 and clears active; yellow itself is not
  // stored, so its slot keeps white.
  EXPECT_EQ(c.count, 4);
  EXPECT_EQ(c.active, 0);
  EXPECT_EQ(DWORD(c.colours[0]), kRed);
  EXPECT_EQ(DWORD(c.colours[1]), kGreen);
  EXPECT_EQ(DWORD(c.colours[2]), kBlue);
  EXPECT_EQ(DWORD(c.colours[3]), 0xFFFFFFu);
}

TEST(ColorCollectorTest, IgnoreRules) {
  struct Case {
    int rule;
    std::vector<DWORD> fed;
    int result;
    WORD count;
    DWORD first;
  };
  // Rule 0 drops white; rule 1 drops white and black; rule 2 drops white and folds equal-channel
  // greys into black, so 0x0A0A0A and 0xC8C8C8 share one entry while 0x0A0A0B keeps its own. Rule
  // 3 is refused, and the first slot keeps its reset value.
  const Case cases[] = {
      {0, {0xFFFFFF, 0x000000}, 0, 1, 0x000000},
      {1, {0xFFFFFF, 0x000000, kRed}, 0, 1, kRed},
      {2, {0x0A0A0A, 0xC8C8C8, 0xFFFFFF}, 0, 1, 0x000000},
      {2, {0x0A0A0B}, 0, 1, 0x0A0A0B},
      {3, {kRed}, -1, 0, 0xFFFFFF},
  };
  for (const Case& k : cases) {
    ColorCollector c{};
    ColorCollectorReset(&c, 1, 15, k.rule);
    int rc = 0;
    for (DWORD v : k.fed) rc |= ColorCollectorAdd(&c, v);
    EXPECT_EQ(rc, k.result) << k.rule;
    EXPECT_EQ(c.count, k.count) << k.rule;
    EXPECT_EQ(DWORD(c.colours[0]), k.first) << k.rule;
  }
  EXPECT_EQ(ColorCollectorAdd(nullptr, kRed), -1);
  ColorCollector inactive{};
  ColorCollectorReset(&inactive, 0, 15, 0);
  // An inactive collector ignores the colour without an error, whereas ColorCollectorScan returns
  // -1 for one.
  EXPECT_EQ(ColorCollectorAdd(&inactive, kRed), 0);
  EXPECT_EQ(inactive.count, 0);
}

TEST(ColorCollectorTest, ScanDepths) {
  const BYTE palette[16 * 3] = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
  ColorCollector c{};
  // 1 bit, 10-pixel rows of 2 bytes: entry 0 and 1.
  const BYTE rows1[] = {0x00, 0x00, 0x00, 0x40};
  ColorCollectorReset(&c, 1, 15, 1);
  EXPECT_EQ(ColorCollectorScan(&c, rows1, 10, 1, 1, palette), 0);
  EXPECT_EQ(c.count, 0);  // black only, ignored
  // The second row's 0x40 is pixel 9, the last of ten, and selects red.
  EXPECT_EQ(ColorCollectorScan(&c, rows1, 10, 2, 1, palette), 0);
  EXPECT_EQ(c.count, 1);
  EXPECT_EQ(DWORD(c.colours[0]), kRed);
  // 4 bits, 3-pixel rows of 2 bytes; the unused low nibble of the second byte holds 3.
  const BYTE rows4[] = {0x12, 0x03};
  ColorCollectorReset(&c, 1, 15, 0);
  // The nibbles 1, 2 and 0 give red, green and black; the padding 3 would have added blue.
  EXPECT_EQ(ColorCollectorScan(&c, rows4, 3, 1, 4, palette), 0);
  EXPECT_EQ(c.count, 3);
  EXPECT_EQ(DWORD(c.colours[2]), 0u);
  // 8 bits needs a palette.
  const BYTE rows8[] = {3, 1};
  ColorCollectorReset(&c, 1, 15, 0);
  EXPECT_EQ(ColorCollectorScan(&c, rows8, 2, 1, 8, nullptr), -1);
  EXPECT_EQ(ColorCollectorScan(&c, rows8, 2, 1, 8, palette), 0);
  EXPECT_EQ(DWORD(c.colours[0]), kBlue);
  // 24 bits stops once full.
  const BYTE rows24[] = {255, 0, 0, 0, 255, 0, 0, 0, 255};
  // With a maximum of 1, red fills the collector and green overflows it, so count ends at 2 and
  // blue adds nothing.
  ColorCollectorReset(&c, 1, 1, 0);
  EXPECT_EQ(ColorCollectorScan(&c, rows24, 1, 3, 24, nullptr), 0);
  EXPECT_EQ(c.count, 2);
  EXPECT_EQ(c.active, 0);
  EXPECT_EQ(ColorCollectorScan(&c, rows24, 1, 3, 24, nullptr), -1);  // inactive
  ColorCollectorReset(&c, 1, 15, 0);
  EXPECT_EQ(ColorCollectorScan(&c, rows24, 1, 3, 16, nullptr), -1);
  EXPECT_EQ(ColorCollectorScan(&c, nullptr, 1, 3, 24, nullptr), -1);
}

}  // namespace
