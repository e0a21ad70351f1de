// tests/pf/render/xl/img_rows_test.cpp - scan-line helpers: bits per pixel, row shifts,
// mirrored rows of each depth and the red/blue swap

#include "qvrender/img_rows.h"

#include "win/winddi.h"

#include <gtest/gtest.h>

#include <vector>

namespace img_rows_test {

using Bytes = std::vector<uint8_t>;

TEST(ImgRowsTest, BitsPerPixelOfEachFormat) {
  EXPECT_EQ(ImgBitsPerPixel(BMF_1BPP), 1u);
  EXPECT_EQ(ImgBitsPerPixel(BMF_4BPP), 4u);
  EXPECT_EQ(ImgBitsPerPixel(BMF_8BPP), 8u);
  EXPECT_EQ(ImgBitsPerPixel(BMF_16BPP), 16u);
  EXPECT_EQ(ImgBitsPerPixel(BMF_24BPP), 24u);
  EXPECT_EQ(ImgBitsPerPixel(BMF_32BPP), 32u);
  EXPECT_EQ(ImgBitsPerPixel(7), 0u);
  EXPECT_EQ(ImgBitsPerPixel(0), 0u);
}

TEST(ImgRowsTest, AOneBitRowAtXThreeIsShiftedLeftByThree) {
  // 10 pixels from bit 3 on: 1 0 1 1 0 0 1 1 1 0.
  const Bytes source = {0b00010110, 0b01110000};
  Bytes target(2, 0xEE);
  ImgShiftRow(source.data(), target.data(), 10, 3);
  EXPECT_EQ(target, (Bytes{0b10110011, 0b10000000}));
}

TEST(ImgRowsTest, MirroredRowsOfEachDepth) {
  // 1 bit, width 10: reversed, then shifted left by 6.
  Bytes row1 = {0b10110011, 0b10000000};
  ImgMirrorRow(row1.data(), 10, 2, 1);
  EXPECT_EQ(row1, (Bytes{0b01110011, 0b01000000}));
  // 4 bits, odd width: nibbles reversed, the row starting with the high nibble.
  Bytes row4 = {0x12, 0x34, 0x50};
  ImgMirrorRow(row4.data(), 5, 3, 4);
  EXPECT_EQ(row4, (Bytes{0x54, 0x32, 0x10}));
  Bytes row8 = {1, 2, 3};
  ImgMirrorRow(row8.data(), 3, 3, 8);
  EXPECT_EQ(row8, (Bytes{3, 2, 1}));
  Bytes row24 = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  ImgMirrorRow(row24.data(), 3, 9, 24);
  EXPECT_EQ(row24, (Bytes{7, 8, 9, 4, 5, 6, 1, 2, 3}));
}

TEST(ImgRowsTest, MirroringTwiceGivesTheRowBack) {
  for (DWORD width = 1; width <= 17; ++width) {
    Bytes row((width + 7) / 8);
    for (size_t i = 0; i < row.size(); ++i) row[i] = uint8_t(0x9D * (i + 1));
    // Only the row's own bits count: the bits past the width are zero.
    if (width % 8 != 0) row.back() = uint8_t(row.back() & (0xFF << (8 - width % 8)));
    Bytes mirrored = row;
    ImgMirrorRow(mirrored.data(), width, DWORD(row.size()), 1);
    ImgMirrorRow(mirrored.data(), width, DWORD(row.size()), 1);
    EXPECT_EQ(mirrored, row) << width;
  }
}

TEST(ImgRowsTest, RedAndBlueSwapInEveryPixel) {
  Bytes pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  ImgSwapRedBlue(pixels.data(), 2, 2);
  EXPECT_EQ(pixels, (Bytes{3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}));
}

}  // namespace img_rows_test
