// tests/pf/render/xl/pclxl_raster_test.cpp - the test support's PCL XL rasterizer
// Small streams written byte by byte from the format's encodings: a session of 100 units
// an inch on a 1 x 1 inch custom page (100 x 100 pixels), then what is painted on it.

#include "pclxl_raster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kWhite = 0xFFFFFF, kRed = 0x0000FF, kBlue = 0xFF0000, kBlack = 0;

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// BeginSession (inch, 100 x 100), OpenDataSource, BeginPage (1 x 1 inch custom).
const Bytes kOpen = {0xC0, 0x00, 0xF8, 0x86, 0xD1, 0x64, 0x00, 0x64, 0x00, 0xF8, 0x89, 0x41, 0xC0,
                     0x00, 0xF8, 0x88, 0xC0, 0x01, 0xF8, 0x82, 0x48, 0xC0, 0x00, 0xF8, 0x28, 0xD1,
                     0x01, 0x00, 0x01, 0x00, 0xF8, 0x2F, 0xC0, 0x00, 0xF8, 0x30, 0x43};
// EndPage, CloseDataSource, EndSession.
const Bytes kClose = {0x44, 0x49, 0x42};
// SetColorSpace eRGB; SetPenSource NullPen.
const Bytes kRgb = {0xC0, 0x02, 0xF8, 0x03, 0x6A};
const Bytes kNoPen = {0xC0, 0x00, 0xF8, 0x05, 0x79};

Bytes brush(uint8_t r, uint8_t g, uint8_t b) {
  return {0xC8, 0xC0, 0x03, r, g, b, 0xF8, 0x0B, 0x63};
}
Bytes rectangle(uint8_t l, uint8_t t, uint8_t r, uint8_t b) {
  return {0xE0, l, t, r, b, 0xF8, 0x42, 0xA0};
}
Bytes rop(uint8_t code) { return {0xC0, code, 0xF8, 0x2C, 0x7B}; }
Bytes cursor(uint8_t x, uint8_t y) { return {0xD0, x, y, 0xF8, 0x4C, 0x6B}; }

pclxl::RasterResult run(const Bytes& ops) {
  const pclxl::Result d = pclxl::decodeOperators(ops);
  EXPECT_TRUE(d.ok) << d.error << " at " << d.errorOffset;
  return pclxl::rasterize(d.stream);
}

// The one page of a run that must succeed.
pclxl::RasterPage page(const Bytes& ops) {
  pclxl::RasterResult r = run(ops);
  EXPECT_TRUE(r.ok) << r.error;
  if (r.pages.size() != 1) {
    ADD_FAILURE() << r.pages.size() << " pages";
    return {};
  }
  return r.pages[0];
}

// How many pixels of the box [l, r) x [t, b) have \p color.
int count(const pclxl::RasterPage& p, int l, int t, int r, int b, uint32_t color) {
  int n = 0;
  for (int y = t; y < b; ++y)
    for (int x = l; x < r; ++x) n += p.at(x, y) == color;
  return n;
}

TEST(PclxlRasterTest, PagesTakeTheirMediaAtTheSessionsUnits) {
  const pclxl::RasterPage custom = page(cat({kOpen, kClose}));
  EXPECT_EQ(custom.width, 100);
  EXPECT_EQ(custom.height, 100);
  EXPECT_EQ(count(custom, 0, 0, 100, 100, kWhite), 100 * 100);

  // Millimetres, one unit each: A4 (MediaSize 2) is 210 x 297 units, painted at 25.4 dpi.
  const Bytes a4 = {0xC0, 0x01, 0xF8, 0x86, 0xD1, 0x01, 0x00, 0x01, 0x00, 0xF8, 0x89, 0x41, 0xC0,
                    0x00, 0xF8, 0x88, 0xC0, 0x01, 0xF8, 0x82, 0x48, 0xC0, 0x00, 0xF8, 0x28, 0xC0,
                    0x02, 0xF8, 0x25, 0x43, 0xC1, 0x03, 0x00, 0xF8, 0x31, 0x44, 0x49, 0x42};
  const pclxl::RasterPage p = page(a4);
  EXPECT_EQ(p.width, 210);
  EXPECT_EQ(p.height, 297);
  EXPECT_EQ(p.mediaSize, 2);
  EXPECT_EQ(p.copies, 3u);
}

TEST(PclxlRasterTest, RectangleCoversThePixelsWhoseCentresItHolds) {
  const pclxl::RasterPage p =
      page(cat({kOpen, kRgb, brush(255, 0, 0), kNoPen, rectangle(10, 20, 30, 40), kClose}));
  EXPECT_EQ(count(p, 10, 20, 30, 40, kRed), 20 * 20);
  EXPECT_EQ(count(p, 0, 0, 100, 100, kRed), 20 * 20);
  EXPECT_EQ(p.at(9, 20), kWhite);
  EXPECT_EQ(p.at(30, 39), kWhite);
}

TEST(PclxlRasterTest, PageOriginRotationAndScaleMoveTheDrawing) {
  // SetPageOrigin (50, 50), SetPageRotation 90, SetPageScale (2, 2): the angle turns the
  // user space counter-clockwise as seen, so user x runs up the page and user y to the
  // right; the user box (0, 0)-(10, 5) lands on device x 50..60, y 30..50.
  const Bytes ops = cat({kOpen,
                         {0xD3, 50, 0, 50, 0, 0xF8, 0x2A, 0x75},
                         {0xC3, 90, 0, 0xF8, 0x29, 0x76},
                         {0xD0, 2, 2, 0xF8, 0x2B, 0x77},
                         kRgb,
                         brush(255, 0, 0),
                         kNoPen,
                         rectangle(0, 0, 10, 5),
                         kClose});
  const pclxl::RasterPage p = page(ops);
  EXPECT_EQ(count(p, 50, 30, 60, 50, kRed), 10 * 20);
  EXPECT_EQ(count(p, 0, 0, 100, 100, kRed), 10 * 20);
  EXPECT_EQ(p.pageAngle, 90);
  // Upright, the page turns back: the box runs along x again.
  const pclxl::RasterPage u = pclxl::uprightPage(p);
  EXPECT_EQ(count(u, 50, 50, 70, 60, kRed), 20 * 10);
}

TEST(PclxlRasterTest, PageDefaultCtmDropsTheRotationBeforeIt) {
  // SetPageRotation 90, SetPageDefaultCTM, SetPageOrigin (0, 100), SetPageRotation 90:
  // only the second turn counts, so the user box (10, 20)-(30, 25) runs up the page from
  // its lower left corner: device x 20..25, y 70..90.
  const Bytes ops = cat({kOpen,
                         {0xC3, 90, 0, 0xF8, 0x29, 0x76},
                         {0x74},
                         {0xD3, 0, 0, 100, 0, 0xF8, 0x2A, 0x75},
                         {0xC3, 90, 0, 0xF8, 0x29, 0x76},
                         kRgb,
                         brush(255, 0, 0),
                         kNoPen,
                         rectangle(10, 20, 30, 25),
                         kClose});
  const pclxl::RasterPage p = page(ops);
  EXPECT_EQ(count(p, 20, 70, 25, 90, kRed), 5 * 20);
  EXPECT_EQ(count(p, 0, 0, 100, 100, kRed), 5 * 20);
  EXPECT_EQ(p.pageAngle, 90);
  const pclxl::RasterPage u = pclxl::uprightPage(p);
  EXPECT_EQ(count(u, 10, 20, 30, 25, kRed), 20 * 5);
}

TEST(PclxlRasterTest, RenderModeGrayscalePrintsEachColourAtItsLuminance) {
  const pclxl::Result d = pclxl::decodeOperators(
      cat({kOpen, kRgb, brush(255, 0, 0), kNoPen, rectangle(10, 10, 20, 20), kClose}));
  ASSERT_TRUE(d.ok) << d.error;
  struct Case {
    const char* pjl;
    uint32_t at;
  };
  // Red at 0.299: grey 76; the last RENDERMODE of the header counts.
  for (const Case& c :
       {Case{"@PJL SET RENDERMODE=GRAYSCALE\r\n", 0x4C4C4C},
        Case{"@PJL SET RENDERMODE = grayscale\r\n", 0x4C4C4C},
        Case{"@PJL SET RENDERMODE=COLOR\r\n", kRed},
        Case{"@PJL SET RENDERMODE=GRAYSCALE\r\n@PJL SET RENDERMODE=COLOR\r\n", kRed},
        Case{"", kRed}}) {
    pclxl::Stream stream = d.stream;
    stream.pjl = c.pjl;
    const pclxl::RasterResult r = pclxl::rasterize(stream);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.pages.size(), 1u);
    EXPECT_EQ(r.pages[0].at(15, 15), c.at) << c.pjl;
    EXPECT_EQ(r.pages[0].at(5, 5), kWhite) << c.pjl;
  }
}

struct RopCase {
  const char* name;
  uint8_t rop;
  uint32_t expected;  // a red path over blue
};

class PclxlRasterRopTest : public ::testing::TestWithParam<RopCase> {};

TEST_P(PclxlRasterRopTest, PathsMixRedPaintBlackSourceAndBlueDestination) {
  const pclxl::RasterPage p =
      page(cat({kOpen, kRgb, brush(0, 0, 255), kNoPen, rectangle(0, 0, 100, 100),
                rop(GetParam().rop), brush(255, 0, 0), rectangle(10, 10, 20, 20), kClose}));
  EXPECT_EQ(p.at(15, 15), GetParam().expected);
  EXPECT_EQ(p.at(25, 25), kBlue);
}

const RopCase kRops[] = {
    {"PaintOrSource", 252, kRed},  // the default ROP: P | S with S black
    {"SourceCopy", 0xCC, kBlack},
    {"PaintCopy", 0xF0, kRed},
    {"PaintXorDestination", 0x5A, 0xFF00FF},
    {"Destination", 0xAA, kBlue},
    {"Whiteness", 0xFF, kWhite},
};
INSTANTIATE_TEST_SUITE_P(Rops, PclxlRasterRopTest, ::testing::ValuesIn(kRops),
                         [](const auto& info) { return std::string(info.param.name); });

// BeginImage of a 4 x 2 gray image at the cursor, scaled to 8 x 4; one ReadImage block of
// \p compress mode with \p data.
Bytes grayImage(uint8_t compress, const Bytes& data) {
  Bytes b = {0xC0,
             0x01,
             0xF8,
             0x03,
             0x6A,  // eGray
             0xC0,
             0x00,
             0xF8,
             0x64,
             0xC0,
             0x02,
             0xF8,
             0x62,
             0xC1,
             0x04,
             0x00,
             0xF8,
             0x6C,
             0xC1,
             0x02,
             0x00,
             0xF8,
             0x6B,
             0xD1,
             0x08,
             0x00,
             0x04,
             0x00,
             0xF8,
             0x67,
             0xB0,
             0xC1,
             0x00,
             0x00,
             0xF8,
             0x6D,
             0xC1,
             0x02,
             0x00,
             0xF8,
             0x63,
             0xC0,
             compress,
             0xF8,
             0x65,
             0xB1,
             0xFB,
             uint8_t(data.size())};
  b.insert(b.end(), data.begin(), data.end());
  b.push_back(0xB2);
  return b;
}

TEST(PclxlRasterTest, ImagesScaleToTheirDestinationInEachCompression) {
  // Rows 00 40 80 FF and FF 80 40 00, padded to 4 bytes.
  const Bytes plain = {0x00, 0x40, 0x80, 0xFF, 0xFF, 0x80, 0x40, 0x00};
  const Bytes rle = {0x07, 0x00, 0x40, 0x80, 0xFF, 0xFF, 0x80, 0x40, 0x00};
  // Delta rows: the first replaces 4 bytes at 0, the second the same 4 bytes.
  const Bytes delta = {0x05, 0x00, 0x60, 0x00, 0x40, 0x80, 0xFF,
                       0x05, 0x00, 0x60, 0xFF, 0x80, 0x40, 0x00};
  for (const auto& [mode, data] :
       {std::pair{uint8_t(0), plain}, std::pair{uint8_t(1), rle}, std::pair{uint8_t(3), delta}}) {
    SCOPED_TRACE(int(mode));
    const pclxl::RasterPage p =
        page(cat({kOpen, rop(0xCC), cursor(10, 10), grayImage(mode, data), kClose}));
    EXPECT_EQ(p.at(10, 10), kBlack);
    EXPECT_EQ(p.at(13, 11), 0x404040u);
    EXPECT_EQ(p.at(16, 10), kWhite);
    EXPECT_EQ(p.at(10, 13), kWhite);
    EXPECT_EQ(p.at(17, 13), kBlack);
    EXPECT_EQ(count(p, 10, 10, 18, 14, 0x808080), 8);
  }
}

TEST(PclxlRasterTest, SourceTransparencyLeavesTheDestinationUnderWhitePixels) {
  const Bytes plain = {0x00, 0x40, 0x80, 0xFF, 0xFF, 0x80, 0x40, 0x00};
  const Bytes ops = cat({kOpen,
                         kRgb,
                         brush(0, 0, 255),
                         kNoPen,
                         rectangle(0, 0, 100, 100),
                         rop(0xCC),
                         {0xC0, 0x01, 0xF8, 0x2D, 0x7C},
                         cursor(10, 10),
                         grayImage(0, plain),
                         kClose});
  const pclxl::RasterPage p = page(ops);
  EXPECT_EQ(p.at(16, 10), kBlue);
  EXPECT_EQ(p.at(10, 10), kBlack);
}

// A 2 x 2 indexed 1-bit pattern (palette white, red) shown 4 x 4, as brush 7.
Bytes checkerPattern() {
  return {0xC0, 0x02, 0xF8, 0x03, 0xC0, 0x02, 0xF8, 0x02, 0xC8, 0xC0, 0x06, 0xFF,
          0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xF8, 0x06, 0x6A,  // RGB, palette white, red
          0xC0, 0x01, 0xF8, 0x64, 0xC0, 0x00, 0xF8, 0x62, 0xC1, 0x02, 0x00, 0xF8,
          0x6C, 0xC1, 0x02, 0x00, 0xF8, 0x6B, 0xD1, 0x04, 0x00, 0x04, 0x00, 0xF8,
          0x67, 0xC3, 0x07, 0x00, 0xF8, 0x69, 0xC0, 0x00, 0xF8, 0x68, 0xB3, 0xC1,
          0x00, 0x00, 0xF8, 0x6D, 0xC1, 0x02, 0x00, 0xF8, 0x63, 0xC0, 0x00, 0xF8,
          0x65, 0xB4, 0xFB, 0x08, 0x40, 0,    0,    0,    0x80, 0,    0,    0,  // rows 01, 10
          0xB5, 0xC3, 0x07, 0x00, 0xF8, 0x08, 0x63};
}

TEST(PclxlRasterTest, RasterPatternsTileAsBrushesAndPaintTransparencyShowsThrough) {
  for (const bool transparent : {false, true}) {
    SCOPED_TRACE(transparent);
    Bytes ops = cat({kOpen, kRgb, brush(0, 0, 255), kNoPen, rectangle(0, 0, 100, 100), rop(0xF0)});
    if (transparent) ops = cat({ops, {0xC0, 0x01, 0xF8, 0x2D, 0x78}});
    ops = cat({ops, checkerPattern(), rectangle(0, 0, 8, 8), kClose});
    const pclxl::RasterPage p = page(ops);
    const uint32_t white = transparent ? kBlue : kWhite;
    EXPECT_EQ(p.at(0, 0), white);
    EXPECT_EQ(p.at(2, 0), kRed);
    EXPECT_EQ(p.at(0, 2), kRed);
    EXPECT_EQ(p.at(3, 3), white);
    EXPECT_EQ(p.at(5, 6), kRed);  // the next tile
    EXPECT_EQ(p.at(9, 9), kBlue);
  }
}

TEST(PclxlRasterTest, ClipRectanglesKeepTheirInteriorOrExterior) {
  for (const uint8_t region : {uint8_t(0), uint8_t(1)}) {
    SCOPED_TRACE(int(region));
    const pclxl::RasterPage p =
        page(cat({kOpen,
                  {0xC0, region, 0xF8, 0x53, 0xE0, 20, 20, 40, 40, 0xF8, 0x42, 0x68},
                  kRgb,
                  brush(255, 0, 0),
                  kNoPen,
                  rectangle(0, 0, 100, 100),
                  kClose}));
    const int inside = count(p, 20, 20, 40, 40, kRed);
    EXPECT_EQ(inside, region == 0 ? 400 : 0);
    EXPECT_EQ(count(p, 0, 0, 100, 100, kRed), region == 0 ? 400 : 10000 - 400);
  }
}

TEST(PclxlRasterTest, PathsFillByTheirFillModeAndStrokeWithThePen) {
  // Two nested squares drawn the same way round: even-odd leaves the inner one empty.
  const Bytes squares = {0x85, 0xD0, 10,   10,   0xF8, 0x4C, 0x6B,  // NewPath, SetCursor
                         0xC0, 3,    0xF8, 0x4D, 0xC0, 0,    0xF8, 0x50, 0x9B, 0xFB, 6,    50,
                         10,   50,   50,   10,   50,   0x84,  // LinePath 3 points, CloseSubPath
                         0xD0, 20,   20,   0xF8, 0x4C, 0x6B, 0xC0, 3,    0xF8, 0x4D, 0xC0, 0,
                         0xF8, 0x50, 0x9B, 0xFB, 6,    40,   20,   40,   40,   20,   40,   0x84};
  for (const uint8_t mode : {uint8_t(0), uint8_t(1)}) {
    SCOPED_TRACE(int(mode));
    const pclxl::RasterPage p = page(cat({kOpen,
                                          kRgb,
                                          brush(255, 0, 0),
                                          kNoPen,
                                          {0xC0, mode, 0xF8, 0x46, 0x6E},
                                          squares,
                                          {0x86},
                                          kClose}));
    EXPECT_EQ(p.at(12, 12), kRed);
    EXPECT_EQ(p.at(30, 30), mode == 1 ? kWhite : kRed);
  }
  // A pen 4 units wide along y = 60 from x 10 to 90, without a brush.
  const Bytes line = {0xC0, 0x00, 0xF8, 0x04, 0x63,                          // NullBrush
                      0xC8, 0xC0, 0x03, 0,    0,    255,  0xF8, 0x0B, 0x79,  // blue pen
                      0xC0, 4,    0xF8, 0x4B, 0x7A, 0x85, 0xD0, 10,   60,   0xF8,
                      0x4C, 0x6B, 0xD0, 90,   60,   0xF8, 0x45, 0x9B, 0x86};
  const pclxl::RasterPage p = page(cat({kOpen, kRgb, line, kClose}));
  EXPECT_EQ(count(p, 10, 58, 90, 62, kBlue), 80 * 4);
  EXPECT_EQ(p.at(50, 57), kWhite);
  EXPECT_EQ(p.at(50, 62), kWhite);
}

// A bitmap font of 100 dots an inch, "Dots", with one character 0x41: 8 x 2 pixels,
// left 0, top 2, rows FF and 81; \p turn (SetCharAngle and the like) goes before the
// red text "AA" at (20, 30), 10 units apart along x.
Bytes bitmapFontText(const Bytes& turn) {
  const Bytes header = {0,   0,   0x02, 0x4E, 254, 0, 0, 1,  // format, orientation, 18N, bitmap
                        'B', 'R', 0,    0,    0,   4, 0, 100, 0, 100, 0xFF, 0xFF, 0, 0, 0, 0};
  const Bytes name = {0xC8, 0xC0, 0x04, 'D', 'o', 't', 's', 0xF8, 0xA8};
  return cat(
      {kOpen,
       name,
       {0xC0, 0x00, 0xF8, 0xA9, 0x4F},
       {0xC1, uint8_t(header.size()), 0x00, 0xF8, 0xA7, 0x50, 0xFB, uint8_t(header.size())},
       header,
       {0x51},
       name,
       {0x52},
       {0xC1, 0x41, 0x00, 0xF8, 0xA2, 0xC1, 12, 0, 0xF8, 0xA3, 0x53, 0xFB, 12,
        0,    0,    0,    0,    0,    2,    0,  8, 0,    2,    0xFF, 0x81, 0x54},
       turn,
       name,
       {0xC5, 0, 0, 0x48, 0x41, 0xF8, 0xA6, 0xC1, 0x4E, 0x02, 0xF8, 0xAA,
        0x6F},  // SetFont, CharSize 12.5, SymbolSet 18N
       kRgb,
       brush(255, 0, 0),
       cursor(20, 30),
       {0xC8, 0xC0, 0x02, 0x41, 0x41, 0xF8, 0xAB, 0xC8, 0xC0, 0x02, 10, 10, 0xF8, 0xAF, 0xA8},
       kClose});
}

TEST(PclxlRasterTest, BitmapFontCharactersStandOnTheCursorAndAdvanceBySpacing) {
  const pclxl::RasterPage p = page(bitmapFontText({}));
  EXPECT_EQ(count(p, 20, 28, 28, 29, kRed), 8);
  EXPECT_EQ(p.at(20, 29), kRed);
  EXPECT_EQ(p.at(21, 29), kWhite);
  EXPECT_EQ(count(p, 30, 28, 38, 29, kRed), 8);  // the second, 10 units on
  EXPECT_EQ(count(p, 0, 0, 100, 100, kRed), 2 * (8 + 2));
}

TEST(PclxlRasterTest, CharAngleTurnsCharactersCounterClockwiseAsSeen) {
  // CharAngle 90: the characters' x runs up the page, their rows stand left of the
  // cursor; the spacing still moves along the page's x.
  const pclxl::RasterPage up = page(bitmapFontText({0xC3, 90, 0, 0xF8, 0xA1, 0x64}));
  EXPECT_EQ(count(up, 18, 22, 19, 30, kRed), 8);  // the full row, going up from the cursor
  EXPECT_EQ(up.at(19, 29), kRed);                 // the second row's ends
  EXPECT_EQ(up.at(19, 22), kRed);
  EXPECT_EQ(up.at(19, 25), kWhite);
  EXPECT_EQ(count(up, 28, 22, 29, 30, kRed), 8);  // the second character, 10 units on
  EXPECT_EQ(count(up, 0, 0, 100, 100, kRed), 2 * (8 + 2));

  // CharAngle -90 turns them down the page, rows right of the cursor.
  const pclxl::RasterPage down = page(bitmapFontText({0xC3, 0xA6, 0xFF, 0xF8, 0xA1, 0x64}));
  EXPECT_EQ(count(down, 21, 30, 22, 38, kRed), 8);
  EXPECT_EQ(down.at(20, 30), kRed);
  EXPECT_EQ(down.at(20, 37), kRed);
  EXPECT_EQ(count(down, 0, 0, 100, 100, kRed), 2 * (8 + 2));
}

// A TrueType character of a square from (0, 0) to (side, side) font units, as glyph
// \p glyph: format 1, class 0, then the glyf record.
Bytes squareChar(uint8_t glyph, uint16_t side) {
  const uint8_t hi = uint8_t(side >> 8), lo = uint8_t(side);
  const uint16_t down = uint16_t(-side);
  const Bytes glyf = {0,
                      1,
                      0,
                      0,
                      0,
                      0,
                      hi,
                      lo,
                      hi,
                      lo,  // one contour and its box
                      0,
                      3,
                      0,
                      0,  // its last point; no instructions
                      1,
                      1,
                      1,
                      1,  // four points on the curve
                      0,
                      0,
                      0,
                      0,
                      hi,
                      lo,
                      0,
                      0,  // x: 0, 0, side, side
                      0,
                      0,
                      hi,
                      lo,
                      0,
                      0,
                      uint8_t(down >> 8),
                      uint8_t(down)};  // y: 0, side, side, 0
  Bytes data = {1, 0, 0, uint8_t(4 + glyf.size()), 0, glyph};
  data.insert(data.end(), glyf.begin(), glyf.end());
  return data;
}

// squareChar as a class 1 record: the glyph's left side bearing and advance width (font
// units) before its index.
Bytes squareCharWithMetrics(uint8_t glyph, uint16_t side, int16_t lsb, uint16_t advance) {
  Bytes data = squareChar(glyph, side);
  data[1] = 1;
  data[3] = uint8_t(data[3] + 4);
  data.insert(data.begin() + 4,
              {uint8_t(uint16_t(lsb) >> 8), uint8_t(lsb), uint8_t(advance >> 8), uint8_t(advance)});
  return data;
}

/// A page with the square font "Sq" (a header of one table: head, 1000 units an em, no
/// metrics) at size 40 in red: "A" of \p a drawn at (10, 50), then "B" of \p b downloaded,
/// then "A" drawn again at (50, 50) and "B" at (10, 90).
pclxl::RasterPage squareFontPage(const Bytes& a, const Bytes& b) {
  Bytes sfnt = {0,   1,   0, 0, 0, 1, 0, 0, 0, 0,  0, 0, 'h', 'e',
                'a', 'd', 0, 0, 0, 0, 0, 0, 0, 28, 0, 0, 0,   54};
  const Bytes head = {0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0x5F, 0x0F, 0x3C, 0xF5, 0, 0, 0x03, 0xE8};
  sfnt.insert(sfnt.end(), head.begin(), head.end());
  sfnt.resize(28 + 56, 0);
  Bytes header = {0, 0, 0x02, 0x4E, 1, 0, 0, 2, 'G', 'T', 0, 0, 0, uint8_t(sfnt.size())};
  header.insert(header.end(), sfnt.begin(), sfnt.end());
  header.insert(header.end(), {0xFF, 0xFF, 0, 0, 0, 0});
  const Bytes name = {0xC8, 0xC0, 0x02, 'S', 'q', 0xF8, 0xA8};
  auto download = [&](uint8_t code, const Bytes& data) {
    return cat({name,
                {0x52, 0xC1, code, 0x00, 0xF8, 0xA2, 0xC1, uint8_t(data.size()), 0, 0xF8, 0xA3,
                 0x53, 0xFB, uint8_t(data.size())},
                data,
                {0x54}});
  };
  auto text = [](uint8_t code) {
    return Bytes{0xC8, 0xC0, 0x01, code, 0xF8, 0xAB, 0xC8, 0xC0, 0x01, 0, 0xF8, 0xAF, 0xA8};
  };
  const Bytes ops =
      cat({kOpen,
           name,
           {0xC0, 0x00, 0xF8, 0xA9, 0x4F},
           {0xC1, uint8_t(header.size()), 0x00, 0xF8, 0xA7, 0x50, 0xFB, uint8_t(header.size())},
           header,
           {0x51},
           download(0x41, a),
           name,
           {0xC5, 0, 0, 0x20, 0x42, 0xF8, 0xA6, 0xC1, 0x4E, 0x02, 0xF8, 0xAA, 0x6F},  // size 40
           kRgb,
           brush(255, 0, 0),
           kNoPen,
           cursor(10, 50),
           text(0x41),
           download(0x42, b),
           cursor(50, 50),
           text(0x41),
           cursor(10, 90),
           text(0x42),
           kClose});
  return page(ops);
}

TEST(PclxlRasterTest, TrueTypeCharactersDownloadedLaterLeaveTheEarlierOnesDrawn) {
  // "A" of 500 units drawn, then "B" of 250 downloaded; "A" drawn again must still be there.
  const pclxl::RasterPage p = squareFontPage(squareChar(1, 500), squareChar(2, 250));
  EXPECT_EQ(count(p, 10, 30, 30, 50, kRed), 20 * 20);
  EXPECT_EQ(count(p, 50, 30, 70, 50, kRed), 20 * 20);
  EXPECT_EQ(count(p, 10, 80, 20, 90, kRed), 10 * 10);
  EXPECT_EQ(count(p, 0, 0, 100, 100, kRed), 2 * 20 * 20 + 10 * 10);
}

TEST(PclxlRasterTest, ClassOneCharactersStandOffTheCursorByTheirOwnLeftSideBearing) {
  // Without hmtx in the header the characters' own metrics place them: "A" 250 units
  // (10 pixels) right of the cursor, "B", which comes after "A" drew, 125 (5 pixels).
  const pclxl::RasterPage p = squareFontPage(squareCharWithMetrics(1, 500, 250, 750),
                                             squareCharWithMetrics(2, 250, 125, 400));
  EXPECT_EQ(count(p, 20, 30, 40, 50, kRed), 20 * 20);
  EXPECT_EQ(count(p, 60, 30, 80, 50, kRed), 20 * 20);
  EXPECT_EQ(count(p, 15, 80, 25, 90, kRed), 10 * 10);
  EXPECT_EQ(count(p, 0, 0, 100, 100, kRed), 2 * 20 * 20 + 10 * 10);
}

struct Refusal {
  const char* name;
  Bytes ops;
  const char* op;
  size_t offset;
  const char* why;
};

class PclxlRasterRefusalTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(PclxlRasterRefusalTest, NamesTheOperatorAndItsOffset) {
  const pclxl::RasterResult r = run(GetParam().ops);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.op, GetParam().op);
  EXPECT_EQ(r.offset, GetParam().offset);
  EXPECT_NE(r.error.find(GetParam().why), std::string::npos) << r.error;
}

const size_t kAfterOpen = 37;  // the first byte after kOpen

const Refusal kRefusals[] = {
    {"SessionWithoutUnits",
     {0xC0, 0x00, 0xF8, 0x86, 0x41},
     "BeginSession",
     4,
     "missing UnitsPerMeasure"},
    {"OrientationOutOfRange",
     cat({Bytes(kOpen.begin(), kOpen.begin() + 21),
          {0xC0, 0x04, 0xF8, 0x28, 0xC0, 0x02, 0xF8, 0x25, 0x43}}),
     "BeginPage", 29, "Orientation out of range"},
    {"UnknownMediaSize",
     cat({Bytes(kOpen.begin(), kOpen.begin() + 21), {0xC0, 0x63, 0xF8, 0x25, 0x43}}), "BeginPage",
     25, "MediaSize out of range"},
    {"DrawingOutsideAPage", cat({Bytes(kOpen.begin(), kOpen.begin() + 21), rectangle(1, 1, 2, 2)}),
     "Rectangle", 28, "outside a page"},
    {"IllegalAttribute", cat({kOpen, {0xC0, 0x01, 0xF8, 0x46, 0x7B}}), "SetROP", kAfterOpen + 4,
     "illegal attribute FillMode"},
    {"PatternOfNoSize",
     cat({kOpen, {0xC0, 0x01, 0xF8, 0x03, 0xC0, 0x02, 0xF8, 0x02, 0xC8, 0xC0, 0x02, 0x00, 0xFF,
                  0xF8, 0x06, 0x6A, 0xC0, 0x01, 0xF8, 0x64, 0xC0, 0x00, 0xF8, 0x62, 0xC1, 0x02,
                  0x00, 0xF8, 0x6C, 0xC1, 0x02, 0x00, 0xF8, 0x6B, 0xD1, 0x00, 0x00, 0x00, 0x00,
                  0xF8, 0x67, 0xC3, 0x00, 0x00, 0xF8, 0x69, 0xC0, 0x00, 0xF8, 0x68, 0xB3}}),
     "BeginRastPattern", kAfterOpen + 50, "DestinationSize out of range"},
    {"ReadImageWithoutImage",
     cat({kOpen, {0xC1, 0,    0,    0xF8, 0x6D, 0xC1, 1, 0, 0xF8, 0x63, 0xC0,
                  0,    0xF8, 0x65, 0xB1, 0xFB, 0x04, 0, 0, 0,    0}}),
     "ReadImage", kAfterOpen + 14, "no image begun"},
    {"ImageRowsShort", cat({kOpen, cursor(1, 1), grayImage(0, {0, 0, 0, 0})}), "ReadImage",
     kAfterOpen + 6 + 45, "image"},
    {"PopWithoutPush", cat({kOpen, {0x60}}), "PopGS", kAfterOpen, "stack empty"},
    {"UnknownFont",
     cat({kOpen,
          {0xC8, 0xC0, 0x01, 'X', 0xF8, 0xA8, 0xC0, 10, 0xF8, 0xA6, 0xC1, 0x4E, 0x02, 0xF8, 0xAA,
           0x6F}}),
     "SetFont", kAfterOpen + 15, "font \"X\" unknown"},
    {"SessionEndsWithAPageOpen", cat({kOpen, {0x49}}), "CloseDataSource", kAfterOpen,
     "page still open"},
    {"LineWithoutCursor", cat({kOpen, {0xD0, 1, 1, 0xF8, 0x45, 0x9B}}), "LinePath", kAfterOpen + 5,
     "no current cursor"},
};
INSTANTIATE_TEST_SUITE_P(Strict, PclxlRasterRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
