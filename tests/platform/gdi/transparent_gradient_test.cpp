// tests/platform/gdi/transparent_gradient_test.cpp - TransparentBlt's key colour, gradients

#include "gdi_canvas.h"

#include "host/host.h"
#include "win/error.h"
#include "win/gdi.h"

#include <gtest/gtest.h>

namespace transparent_gradient_test {

using gdi_test::kBlackWhite;
using gdi_test::MemoryCanvas;
using Picture = std::vector<std::string>;

class TransparentGradientTest : public ::testing::Test {
 protected:
  void SetUp() override { host::resetAll(); }
};

TEST_F(TransparentGradientTest, KeyColourIsLeftOutWhenStretched) {
  const COLORREF key = RGB(255, 0, 0);
  MemoryCanvas src(2, 2, key);
  SetPixel(src.dc(), 1, 0, RGB(0, 0, 0));
  SetPixel(src.dc(), 0, 1, RGB(0, 0, 0));
  MemoryCanvas dst(4, 4);
  ASSERT_TRUE(TransparentBlt(dst.dc(), 0, 0, 4, 4, src.dc(), 0, 0, 2, 2, key));
  EXPECT_EQ(dst.picture(kBlackWhite), (Picture{"..##", "..##", "##..", "##.."}));
  SetLastError(0);
  EXPECT_FALSE(TransparentBlt(dst.dc(), 0, 0, -4, 4, src.dc(), 0, 0, 2, 2, key));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(
      TransparentBlt(dst.dc(), 0, 0, 4, 4, reinterpret_cast<HDC>(0x1234), 0, 0, 2, 2, key));
}

TEST_F(TransparentGradientTest, RectanglesRunAcrossOrDown) {
  // Pixel i of 4 from 0 to 0xFF00: 0xFF00 * i / 4, its high byte.
  const int expected[4] = {0, 63, 127, 191};
  for (ULONG mode : {GRADIENT_FILL_RECT_H, GRADIENT_FILL_RECT_V}) {
    MemoryCanvas c(4, 4);
    TRIVERTEX v[2] = {{0, 0, 0, 0, 0, 0}, {4, 4, 0xFF00, 0, 0x8000, 0}};
    GRADIENT_RECT r{0, 1};
    ASSERT_TRUE(GradientFill(c.dc(), v, 2, &r, 1, mode));
    for (int i = 0; i < 4; ++i) {
      COLORREF got = mode == GRADIENT_FILL_RECT_H ? c.at(i, 2) : c.at(2, i);
      EXPECT_EQ(GetRValue(got), expected[i]) << mode << " " << i;
      EXPECT_EQ(GetBValue(got), (0x8000 * i / 4) >> 8) << mode << " " << i;
    }
  }
  // Corners given the other way round: the colours still run from the first vertex's side.
  MemoryCanvas c(4, 1);
  TRIVERTEX v[2] = {{4, 1, 0xFF00, 0, 0, 0}, {0, 0, 0, 0, 0, 0}};
  GRADIENT_RECT r{0, 1};
  ASSERT_TRUE(GradientFill(c.dc(), v, 2, &r, 1, GRADIENT_FILL_RECT_H));
  EXPECT_EQ(GetRValue(c.at(0, 0)), 0);
  EXPECT_EQ(GetRValue(c.at(3, 0)), 191);
  GRADIENT_RECT outside{0, 2};
  EXPECT_FALSE(GradientFill(c.dc(), v, 2, &outside, 1, GRADIENT_FILL_RECT_H));
  EXPECT_FALSE(GradientFill(c.dc(), v, 2, &r, 1, 3));  // no such mode
}

TEST_F(TransparentGradientTest, TriangleTakesItsCentresAndWeighsTheCorners) {
  MemoryCanvas c(8, 8);
  TRIVERTEX v[3] = {{0, 0, 0xFF00, 0, 0, 0}, {8, 0, 0, 0xFF00, 0, 0}, {0, 8, 0, 0, 0xFF00, 0}};
  GRADIENT_TRIANGLE t{0, 1, 2};
  ASSERT_TRUE(GradientFill(c.dc(), v, 3, &t, 1, GRADIENT_FILL_TRIANGLE));
  // Pixel (0, 0)'s centre weighs 14/16 of the first corner and 1/16 of each other one.
  EXPECT_EQ(c.at(0, 0), RGB(0xFF00 * 14 / 16 >> 8, 0xFF00 / 16 >> 8, 0xFF00 / 16 >> 8));
  // Inside are the centres with x + y < 8 - 1 (the long edge's centres are out).
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(c.at(x, y) != RGB(255, 255, 255), x + y < 7) << x << "," << y;
  EXPECT_EQ(c.at(6, 0), RGB(0xFF00 * 2 / 16 >> 8, 0xFF00 * 13 / 16 >> 8, 0xFF00 / 16 >> 8));
  GRADIENT_TRIANGLE outside{0, 1, 3};
  EXPECT_FALSE(GradientFill(c.dc(), v, 3, &outside, 1, GRADIENT_FILL_TRIANGLE));
}

}  // namespace transparent_gradient_test
