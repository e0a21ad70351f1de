// tests/pf/render/xl/img_reduce_test.cpp - image resolution reduction: output sizes, the
// axis maps and rows averaged over their source area

#include "qvrender/img_reduce.h"

#include <gtest/gtest.h>

#include <vector>

namespace img_reduce_test {

using Bytes = std::vector<uint8_t>;

// A record of the right kind with no maps yet. The zeroed pointers matter: ImgReductionInit is
// what fills them, and the tests check that a refusal leaves them null.
ImageReduction record(WORD xResolution, WORD yResolution, WORD target) {
  ImageReduction r{};
  r.kind = kReductionKind;
  r.xResolution = xResolution;
  r.yResolution = yResolution;
  r.targetResolution = target;
  return r;
}

struct SizeCase {
  const char* name;
  DWORD width, destination, resolution, target;
  DWORD output;
};

// The plain result is destination x target / resolution. The third row gives 600 x 300 / 600 =
// 300, held to the 100 source pixels; the last gives 1 x 150 / 600 = 0, raised to 1.
const SizeCase kSizes[] = {
    // 150 pixels at 150 dpi would be a ratio of 20: n / 14 + 1 instead.
    {"RatioAbove14", 3000, 600, 600, 150, 215},
    {"OneThousandIntoThreeHundredDots", 1000, 300, 600, 300, 150},
    {"NeverMoreThanTheSource", 100, 600, 600, 300, 100},
    {"AtLeastOne", 10, 1, 600, 150, 1},
};

class ReducedSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ReducedSizeTest, PerAxis) {
  const SizeCase& c = GetParam();
  const ImageReduction r = record(WORD(c.resolution), WORD(c.resolution), WORD(c.target));
  DWORD w = 0, h = 0;
  // Both axes get the same numbers, so a difference between w and h would mean that the axes are
  // treated differently.
  ASSERT_EQ(ImgReducedSize(c.width, c.width, c.destination, c.destination, &w, &h, &r), 1);
  EXPECT_EQ(w, c.output);
  EXPECT_EQ(h, c.output);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReducedSizeTest, ::testing::ValuesIn(kSizes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReducedSizeRefusalTest, ZeroSizesAndOtherKinds) {
  ImageReduction r = record(600, 600, 150);
  DWORD w, h;
  EXPECT_EQ(ImgReducedSize(0, 10, 10, 10, &w, &h, &r), 0);
  EXPECT_EQ(ImgReducedSize(10, 10, 10, 0, &w, &h, &r), 0);
  r.targetResolution = 0;
  EXPECT_EQ(ImgReducedSize(10, 10, 10, 10, &w, &h, &r), 0);
  // The record is built anew because its target was just zeroed; otherwise the wrong kind would
  // not be the only reason for the refusal.
  r = record(600, 600, 150);
  r.kind = 2;
  EXPECT_EQ(ImgReducedSize(10, 10, 10, 10, &w, &h, &r), 0);
}

TEST(ReductionMapTest, SixAndTwoThirdsSourcePixelsAnOutputPixel) {
  std::vector<ReductionMapEntry> map(150);
  // A whole source pixel weighs 256. Output pixel 0 covers 0 to 6.667: pixels 0 to 5 in full and
  // 0.667 x 256 = 170 of pixel 6. Output pixel 1 takes the other 86 of pixel 6 and ends at 13.333,
  // which gives pixel 13 a weight of 85.
  ImgReductionBuildMap(map.data(), 1000, 150);
  auto entry = [](const ReductionMapEntry& e) {
    return std::vector<int>{e.first, e.firstWeight, e.last, e.lastWeight};
  };
  EXPECT_EQ(entry(map[0]), (std::vector<int>{0, 256, 6, 170}));
  EXPECT_EQ(entry(map[1]), (std::vector<int>{6, 86, 13, 85}));
  // The last entry ends on pixel 999 with full weight; an entry reaching 1,000 would read past the
  // row.
  EXPECT_EQ(map[149].last, 999);
  EXPECT_EQ(map[149].lastWeight, 256);
}

TEST(ReductionInitTest, RefusesWhatItCannotReduce) {
  ImageReduction r = record(600, 600, 150);
  EXPECT_EQ(ImgReductionInit(&r, 1000, 10, 50, 10), 0);  // ratio 20
  EXPECT_EQ(ImgReductionInit(&r, 10, 10, 11, 10), 0);    // larger than the source
  EXPECT_EQ(ImgReductionInit(&r, 10, 10, 0, 10), 0);
  // A refused init leaves no map, so nothing has to be freed before the next try.
  EXPECT_EQ(r.xMap, nullptr);
  // The same source width at a ratio of 6.67 is accepted.
  EXPECT_EQ(ImgReductionInit(&r, 1000, 10, 150, 10), 1);
  EXPECT_EQ(r.outputWidth, 150);
  ImgReductionFree(&r);
  EXPECT_EQ(r.xMap, nullptr);
}

/// A row of \p pixels pixels, every channel \p value.
Bytes grey(size_t pixels, uint8_t value) { return Bytes(pixels * 3, value); }

TEST(ReductionRowsTest, TwoByTwoBlocksAreAveraged) {
  ImageReduction r = record(600, 600, 300);
  ASSERT_EQ(ImgReductionInit(&r, 4, 4, 2, 2), 1);
  const Bytes row0 = {10, 10, 10, 20, 20, 20, 0, 0, 0, 0, 0, 0};
  const Bytes row1 = {30, 30, 30, 40, 40, 40, 255, 255, 255, 255, 255, 255};
  // 0 means that the row was added up but its output row is not complete. A positive answer is the
  // number of bytes ready in output, here 2 pixels x 3, and -1 is a refusal.
  EXPECT_EQ(ImgReductionAddRow(&r, row0.data(), 12, 24), 0);
  ASSERT_EQ(ImgReductionAddRow(&r, row1.data(), 12, 24), 6);
  // (100 x 256 + 512) / 1024 and (510 x 256 + 512) / 1024.
  EXPECT_EQ(Bytes(r.output, r.output + 6), (Bytes{25, 25, 25, 128, 128, 128}));
  ImgReductionFree(&r);
}

TEST(ReductionRowsTest, ARowBetweenTwoOutputRowsServesBoth) {
  // Three rows onto two: the middle one weighs 128 in each.
  ImageReduction r = record(600, 600, 300);
  // The width stays at 2, so only the vertical weights affect the results.
  ASSERT_EQ(ImgReductionInit(&r, 2, 3, 2, 2), 1);
  EXPECT_EQ(r.yMap[0].last, 1);
  EXPECT_EQ(r.yMap[0].lastWeight, 128);
  EXPECT_EQ(ImgReductionAddRow(&r, grey(2, 0).data(), 6, 24), 0);
  // This row completes the first output row, and its other half must be carried into the second.
  // Without that, the next result would be 192 instead of 160.
  ASSERT_EQ(ImgReductionAddRow(&r, grey(2, 96).data(), 6, 24), 6);
  EXPECT_EQ(Bytes(r.output, r.output + 6), grey(2, 32));  // (96 x 128 + 192) / 384
  ASSERT_EQ(ImgReductionAddRow(&r, grey(2, 192).data(), 6, 24), 6);
  EXPECT_EQ(Bytes(r.output, r.output + 6), grey(2, 160));  // (96 x 128 + 192 x 256 + 192) / 384
  // The image has no rows left.
  EXPECT_EQ(ImgReductionAddRow(&r, grey(2, 0).data(), 6, 24), -1);
  ImgReductionFree(&r);
}

TEST(ReductionRowsTest, ALargeFlatImageStaysFlat) {
  ImageReduction r = record(600, 600, 150);
  ASSERT_EQ(ImgReductionInit(&r, 1000, 100, 150, 15), 1);
  // Every input byte is 77, so any other output value would come from weights that do not add up
  // to the divisor. The ratio of 6.67 on both axes brings in the fractional weights.
  const Bytes row = grey(1000, 77);
  int outputs = 0;
  for (int y = 0; y < 100; ++y) {
    const int n = ImgReductionAddRow(&r, row.data(), DWORD(row.size()), 24);
    ASSERT_GE(n, 0) << y;
    if (n > 0) {
      ++outputs;
      EXPECT_EQ(Bytes(r.output, r.output + n), grey(150, 77));
    }
  }
  // 100 rows must give exactly the 15 that the init announced, with none lost or doubled by
  // rounding.
  EXPECT_EQ(outputs, 15);
  ImgReductionFree(&r);
}

TEST(ReductionRowsTest, RowsThatDoNotFitAreRefused) {
  ImageReduction r = record(600, 600, 300);
  ASSERT_EQ(ImgReductionInit(&r, 4, 4, 2, 2), 1);
  const Bytes row = grey(4, 1);
  // One fault at a time: 8 bits a pixel instead of 24, then 11 bytes where 4 pixels need 12, then
  // no row at all.
  EXPECT_EQ(ImgReductionAddRow(&r, row.data(), 12, 8), -1);
  EXPECT_EQ(ImgReductionAddRow(&r, row.data(), 11, 24), -1);
  EXPECT_EQ(ImgReductionAddRow(&r, nullptr, 12, 24), -1);
  ImgReductionFree(&r);
}

}  // namespace img_reduce_test
