// tests/platform/gdi/blit_test.cpp - raster operations, monochrome rules and stretching

#include "gdi_canvas.h"

#include "host/host.h"
#include "win/gdi.h"

#include <gtest/gtest.h>

namespace blit_test {

using gdi_test::kBlackWhite;
using gdi_test::MemoryCanvas;
using Picture = std::vector<std::string>;

class BlitTest : public ::testing::Test {
 protected:
  void SetUp() override { host::resetAll(); }
};

// With pattern 0xF0, source 0xCC and destination 0xAA in every channel, bit i of the
// result is the operation's table entry i, so each channel comes out as the table byte.
TEST_F(BlitTest, EveryTernaryRasterOperationFollowsItsCode) {
  MemoryCanvas src(1, 1, RGB(0xCC, 0xCC, 0xCC));
  MemoryCanvas dst(1, 1);
  HBRUSH pattern = CreateSolidBrush(RGB(0xF0, 0xF0, 0xF0));
  SelectObject(dst.dc(), pattern);
  for (DWORD table = 0; table < 256; ++table) {
    SetPixel(dst.dc(), 0, 0, RGB(0xAA, 0xAA, 0xAA));
    ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, table << 16)) << table;
    auto t = static_cast<BYTE>(table);
    ASSERT_EQ(dst.at(0, 0), RGB(t, t, t)) << "table " << table;
  }
  SelectObject(dst.dc(), GetStockObject(WHITE_BRUSH));
  DeleteObject(pattern);
}

// The masks of a picture with magenta as its transparent colour: the colour image into a
// monochrome bitmap with magenta as the background, the mono mask back to colour
// inverted, then merged onto the image so that magenta turns white.
TEST_F(BlitTest, MagentaMaskThroughMonochromeBitmap) {
  const COLORREF magenta = RGB(255, 0, 255), red = RGB(200, 0, 0);
  MemoryCanvas image(3, 1, magenta);
  SetPixel(image.dc(), 1, 0, red);
  MemoryCanvas mono(3, 1, RGB(0, 0, 0), 1);
  SetBkColor(image.dc(), magenta);
  ASSERT_TRUE(BitBlt(mono.dc(), 0, 0, 3, 1, image.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(mono.picture(kBlackWhite), (Picture{".#."}));  // magenta became white

  MemoryCanvas mask(3, 1, RGB(0, 0, 255));
  ASSERT_TRUE(BitBlt(mask.dc(), 0, 0, 3, 1, mono.dc(), 0, 0, NOTSRCCOPY));
  EXPECT_EQ(mask.picture(kBlackWhite), (Picture{"#.#"}));  // transparent areas black

  ASSERT_TRUE(BitBlt(image.dc(), 0, 0, 3, 1, mask.dc(), 0, 0, MERGEPAINT));
  EXPECT_EQ(image.at(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(image.at(1, 0), red);

  // Composed on a blue background: mask with SRCPAINT, then the image with SRCAND.
  MemoryCanvas compose(3, 1, RGB(0, 0, 255));
  BitBlt(compose.dc(), 0, 0, 3, 1, mask.dc(), 0, 0, SRCPAINT);
  BitBlt(compose.dc(), 0, 0, 3, 1, image.dc(), 0, 0, SRCAND);
  EXPECT_EQ(compose.at(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(compose.at(1, 0), red);
  EXPECT_EQ(compose.at(2, 0), RGB(0, 0, 255));
}

TEST_F(BlitTest, MonochromeSourceTakesTheDestinationsTextAndBackgroundColours) {
  MemoryCanvas mono(2, 1, RGB(0, 0, 0), 1);
  SetPixel(mono.dc(), 1, 0, RGB(255, 255, 255));
  MemoryCanvas colour(2, 1);
  SetTextColor(colour.dc(), RGB(10, 20, 30));
  SetBkColor(colour.dc(), RGB(40, 50, 60));
  BitBlt(colour.dc(), 0, 0, 2, 1, mono.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(colour.at(0, 0), RGB(10, 20, 30));
  EXPECT_EQ(colour.at(1, 0), RGB(40, 50, 60));
}

TEST_F(BlitTest, OverlappingTransferReadsThePixelsBeforeIt) {
  MemoryCanvas c(4, 1);
  SetPixel(c.dc(), 0, 0, RGB(0, 0, 0));
  ASSERT_TRUE(BitBlt(c.dc(), 1, 0, 3, 1, c.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(c.picture(kBlackWhite), (Picture{"##.."}));
}

TEST_F(BlitTest, HalftoneAveragesATwoByTwoBlock) {
  MemoryCanvas src(2, 2);
  SetPixel(src.dc(), 0, 0, RGB(0, 0, 0));
  SetPixel(src.dc(), 1, 0, RGB(255, 255, 255));
  SetPixel(src.dc(), 0, 1, RGB(100, 0, 40));
  SetPixel(src.dc(), 1, 1, RGB(0, 100, 0));
  MemoryCanvas dst(1, 1);
  SetStretchBltMode(dst.dc(), HALFTONE);
  ASSERT_TRUE(StretchBlt(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, 2, 2, SRCCOPY));
  // (0 + 255 + 100 + 0) / 4 = 88.75, (0 + 255 + 0 + 100) / 4, (0 + 255 + 40 + 0) / 4 = 73.75
  EXPECT_EQ(dst.at(0, 0), RGB(89, 89, 74));
  // BLACKONWHITE keeps the dark bits of what it drops: black wins.
  SetStretchBltMode(dst.dc(), BLACKONWHITE);
  StretchBlt(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, 2, 2, SRCCOPY);
  EXPECT_EQ(dst.at(0, 0), RGB(0, 0, 0));
}

TEST_F(BlitTest, StretchDoublesAndMirrors) {
  MemoryCanvas src(2, 1);
  SetPixel(src.dc(), 0, 0, RGB(0, 0, 0));
  MemoryCanvas dst(4, 1);
  SetStretchBltMode(dst.dc(), COLORONCOLOR);
  StretchBlt(dst.dc(), 0, 0, 4, 1, src.dc(), 0, 0, 2, 1, SRCCOPY);
  EXPECT_EQ(dst.picture(kBlackWhite), (Picture{"##.."}));
  // A negative destination width draws right to left.
  StretchBlt(dst.dc(), 4, 0, -4, 1, src.dc(), 0, 0, 2, 1, SRCCOPY);
  EXPECT_EQ(dst.picture(kBlackWhite), (Picture{"..##"}));
}

TEST_F(BlitTest, TransferStopsAtTheClipAndTheSourceEdge) {
  MemoryCanvas src(2, 2, RGB(0, 0, 0));
  MemoryCanvas dst(4, 2);
  IntersectClipRect(dst.dc(), 0, 0, 4, 1);
  ASSERT_TRUE(BitBlt(dst.dc(), 1, 0, 3, 2, src.dc(), 0, 0, SRCCOPY));
  RECT box{};
  EXPECT_EQ(GetClipBox(dst.dc(), &box), SIMPLEREGION);
  EXPECT_EQ(box.bottom, 1);
  EXPECT_EQ(dst.at(1, 1), CLR_INVALID);  // outside the clip
  SelectClipRgn(dst.dc(), nullptr);
  EXPECT_EQ(dst.picture(kBlackWhite), (Picture{".##.", "...."}));
}

TEST_F(BlitTest, HugeExtentsWorkOnlyOnTheSurface) {
  MemoryCanvas src(2, 2, RGB(0, 0, 0));
  MemoryCanvas dst(3, 2);
  ASSERT_TRUE(StretchBlt(dst.dc(), -1000000000, 0, 2000000000, 2, src.dc(), 0, 0, 2, 2, SRCCOPY));
  EXPECT_EQ(dst.picture(kBlackWhite), (Picture{"###", "###"}));
  SelectObject(dst.dc(), GetStockObject(WHITE_BRUSH));
  ASSERT_TRUE(PatBlt(dst.dc(), -2000000000, -2000000000, 2100000000, 2100000000, PATCOPY));
  EXPECT_EQ(dst.picture(kBlackWhite), (Picture{"...", "..."}));
}

TEST_F(BlitTest, SourceDcMustExistWhenTheOperationReadsIt) {
  MemoryCanvas dst(1, 1);
  EXPECT_FALSE(BitBlt(dst.dc(), 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
  EXPECT_TRUE(BitBlt(dst.dc(), 0, 0, 1, 1, nullptr, 0, 0, BLACKNESS));
  EXPECT_EQ(dst.at(0, 0), RGB(0, 0, 0));
}

}  // namespace blit_test
