// tests/pf/ui/watermark/watermarkpainter_test.cpp - CWatermarkPainter's sizes, places and tiles
// Drawn through a screen context on a white memory surface of 400 x 300 painter units with
// a paper rectangle of 360 x 280 centred on it; places are checked by where the ink lies.
#include "qvui/watermark/watermarkpainter.h"

#include "support/bmp_file.h"

#include "host/gdi.h"
#include "host/host.h"
#include "host/printhost.h"
#include "win/gdi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace watermarkpainter_test {
namespace {

using Qvpf::CWatermarkPainter;
using Qvpf::WMSize;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr int kPageW = 400, kPageH = 300;
// Its centre is (200, 150), the same as the page's, so centred marks can be checked against the
// page size.
constexpr RECT kPaper{20, 10, 380, 290};

// Holds one painter on a memory bitmap. The tests change m_record and the painter's factors
// directly, draw, and read the result back from the bitmap's pixels.
class PainterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Goes first, so that the dpi and font families set next are the ones in force for the test.
    host::resetAll();
    host::setScreenDpi(96);
    host::setFontFamilies(host::systemFontFamilies());
    m_dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kPageW;
    // Negative for a top-down bitmap, with row 0 at the top.
    info.bmiHeader.biHeight = -kPageH;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_old = SelectObject(m_dc, m_bitmap);
    // The new bitmap is all zeros, so black, and InkBox would count it as ink.
    Clear();
    // There is no device model manager here; the tests fill the record themselves in place of
    // stored settings.
    m_context = std::make_unique<Qvpf::CPaintDC>(m_dc, nullptr);
    m_graphics = std::make_unique<Qvpf::CGraphics>(m_context.get());
    MakePainter({0, 0, 0, 0});
  }
  void TearDown() override {
    // The painter holds a pointer to the graphics object, so it goes first. The bitmap must leave
    // the DC before it can be deleted.
    m_painter.reset();
    m_graphics.reset();
    SelectObject(m_dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
  }
  // Replaces the painter and with it the record, so a reference to m_record taken earlier is
  // dangling and must be fetched again. The defaults are a bold blue text of 24 points, 32 units
  // high at 96 dpi, centred and without border, offsets or turn.
  void MakePainter(const RECT& margins) {
    m_painter = std::make_unique<CWatermarkPainter>(m_graphics.get(), m_dc, kPageW, kPageH, kPaper,
                                                    margins);
    Qvpf::WatermarkRecord& r = m_painter->m_record;
    r.type = 0;
    SetText(u"Draft");
    r.logFont.lfHeight = 24;
    r.logFont.lfWeight = 700;
    const std::u16string face = u"DejaVu Sans";
    std::memcpy(r.logFont.lfFaceName, face.c_str(), (face.size() + 1) * 2);
    r.color = RGB(0, 0, 255);
    r.density = 100;
    r.position = 4;
    r.scale = 100;
  }
  void SetText(std::u16string_view text) {
    auto& r = m_painter->m_record;
    // The view's text is copied without a closing zero; clearing the whole field first supplies it
    // and removes what is left of a longer text. The new text must be shorter than the field.
    std::memset(r.text, 0, sizeof r.text);
    std::memcpy(r.text, text.data(), text.size() * 2);
  }
  void Clear() { PatBlt(m_dc, 0, 0, kPageW, kPageH, WHITENESS); }
  // Gives the half-open box of all pixels that aren't white, or left above right on a white page.
  // Ink adds up over several draws, so call Clear before measuring a new one.
  RECT InkBox() const {
    RECT box{kPageW, kPageH, 0, 0};
    for (int y = 0; y < kPageH; ++y)
      for (int x = 0; x < kPageW; ++x)
        if (GetPixel(m_dc, x, y) != kWhite) {
          box.left = std::min<LONG>(box.left, x);
          box.top = std::min<LONG>(box.top, y);
          box.right = std::max<LONG>(box.right, x + 1);
          box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    return box;
  }
  // Writes the bytes to the host file that stands for the drive path and returns the drive path,
  // the form the record's bitmapPath takes. The stream closes on return, so the file is complete
  // for the caller.
  static std::u16string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::u16string path = u"C:\\" + host::fromUtf8(name);
    const auto real = host::hostPath(path);
    std::filesystem::create_directories(real.parent_path());
    std::ofstream out(real, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    return path;
  }

  HDC m_dc = nullptr;
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_old = nullptr;
  // Declared in the order they depend on each other, as members are destroyed in reverse: the
  // painter before the graphics, the graphics before the context.
  std::unique_ptr<Qvpf::CPaintDC> m_context;
  std::unique_ptr<Qvpf::CGraphics> m_graphics;
  std::unique_ptr<CWatermarkPainter> m_painter;
};

struct PlaceCase {
  const char* name;
  int position, border, angle;
  // Left, top, right and bottom, in painter units, taken off the paper rectangle: with {30, 15, 0,
  // 0} a mark at the left top starts at 20 + 30 = 50 and 10 + 15 = 25.
  RECT margins;
  /// Which edges of the ink must meet which page coordinate (-1: not checked).
  int left, top, right, bottom;
  bool centred;
};

// A square border's outer edge is the ink's edge; a circle's ink box is its square.
constexpr PlaceCase kPlaces[] = {
    {"CentreSquare", 4, 2, 0, {0, 0, 0, 0}, -1, -1, -1, -1, true},
    {"CentreCircle", 4, 1, 0, {0, 0, 0, 0}, -1, -1, -1, -1, true},
    {"CentreCircleTurned", 4, 1, 30, {0, 0, 0, 0}, -1, -1, -1, -1, true},
    {"LeftTopSquare", 0, 2, 0, {0, 0, 0, 0}, 20, 10, -1, -1, false},
    {"RightBottomSquare", 8, 2, 0, {0, 0, 0, 0}, -1, -1, 380, 290, false},
    {"LeftTopMargins", 0, 2, 0, {30, 15, 0, 0}, 50, 25, -1, -1, false},
    {"RightTopMargins", 2, 2, 0, {0, 15, 40, 0}, -1, 25, 340, -1, false},
    {"LeftBottomCircle", 6, 1, 0, {0, 0, 0, 0}, 20, -1, -1, 290, false},
};

class PainterPlaceTest : public PainterTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(PainterPlaceTest, InkLiesWhereTheGridPutsIt) {
  const PlaceCase& c = GetParam();
  // Must come before the reference to the record is taken, since it makes a new painter.
  MakePainter(c.margins);
  auto& r = m_painter->m_record;
  r.position = c.position;
  r.border = c.border;
  r.angle = static_cast<int16_t>(c.angle);
  ASSERT_TRUE(m_painter->DrawText());
  const RECT ink = InkBox();
  // Without ink the box is inside out and the edge checks below would compare nonsense.
  ASSERT_LT(ink.left, ink.right) << "nothing drawn";
  if (c.centred) {
    EXPECT_NEAR((ink.left + ink.right) / 2.0, kPageW / 2.0, 1.5);
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, kPageH / 2.0, 1.5);
  }
  if (c.left >= 0) {
    EXPECT_NEAR(ink.left, c.left, 1);
  }
  if (c.top >= 0) {
    EXPECT_NEAR(ink.top, c.top, 1);
  }
  if (c.right >= 0) {
    EXPECT_NEAR(ink.right, c.right, 1);
  }
  if (c.bottom >= 0) {
    EXPECT_NEAR(ink.bottom, c.bottom, 1);
  }
  if (c.border == 1) {
    // The box runs along the middle of the pen, so the ink is wider by half a pen on each side.
    // Here the pen is 32 * 0.07 = 2.24 units.
    const WMSize box = m_painter->BoxSize();
    // The ring's outer side: half a pen width out, as whole units.
    EXPECT_NEAR(ink.right - ink.left, box.w + m_painter->PenWidth(), 3);
  }
}

INSTANTIATE_TEST_SUITE_P(Grid, PainterPlaceTest, ::testing::ValuesIn(kPlaces),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(PainterTest, TheCircleIgnoresTheAngle) {
  auto& r = m_painter->m_record;
  r.border = 1;
  r.position = 0;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // Placed at angle 0 first; the same steps at 60 degrees must then give the same corner.
  m_painter->GridPlace(m_painter->RotatedSize(m_painter->BoxSize()), x0, y0);
  r.angle = 60;
  const WMSize box = m_painter->BoxSize();
  m_painter->GridPlace(m_painter->RotatedSize(box), x1, y1);
  EXPECT_EQ(x0, x1);
  EXPECT_EQ(y0, y1);
  EXPECT_EQ(box.w, box.h);
  const WMSize t = m_painter->TextExtent();
  // The sum is cut to a whole number: a text of 80 x 60 has a diagonal of 100, and with a pen of
  // 2.24 the circle's box is 102.
  EXPECT_EQ(box.w, static_cast<int>(m_painter->PenWidth() + std::hypot(t.w, t.h)))
      << "the pen width and the diagonal of the text";
}

// An angle and border with the size that encloses the turned box.
struct TurnCase {
  int angle, border;
  WMSize expected;
};

// A box of 100 x 50.
constexpr TurnCase kTurns[] = {
    {0, 0, {100, 50}},   {45, 0, {106, 106}},  {90, 0, {50, 100}},   {135, 0, {106, 106}},
    {180, 0, {100, 50}}, {270, 2, {50, 100}},  {315, 0, {106, 106}}, {-45, 0, {106, 106}},
    {-90, 0, {50, 100}}, {405, 0, {106, 106}}, {45, 1, {100, 50}},
};

// At 45 degrees both sides become (100 + 50) * 0.7071 = 106.07, cut to 106. 405 and -45 must give
// the same as 45, and 90 or 270 swap the sides. With the circle, border 1, the size stays 100 x 50
// whatever the angle.
TEST_F(PainterTest, RotatedSizeFoldsTheAngle) {
  for (const TurnCase& c : kTurns) {
    m_painter->m_record.angle = static_cast<int16_t>(c.angle);
    m_painter->m_record.border = c.border;
    const WMSize s = m_painter->RotatedSize({100, 50});
    EXPECT_EQ(s.w, c.expected.w) << c.angle << " border " << c.border;
    EXPECT_EQ(s.h, c.expected.h) << c.angle << " border " << c.border;
  }
}

// Density mixes the colour with white and cuts the fraction: at 50 a channel of 0 becomes 127, 100
// becomes 177 and 255 stays. Without colour the channels are weighted into one grey, so full red
// gives 76 and full blue 25.
TEST_F(PainterTest, ColourFollowsDensityAndTheColourFlag) {
  struct Case {
    COLORREF color;
    int density;
    bool inColour;
    COLORREF expected;
  };
  for (const Case& c : {Case{RGB(255, 0, 0), 100, true, RGB(255, 0, 0)},
                        Case{RGB(255, 0, 0), 0, true, RGB(255, 255, 255)},
                        Case{RGB(0, 100, 255), 50, true, RGB(127, 177, 255)},
                        Case{RGB(255, 0, 0), 100, false, RGB(76, 76, 76)},
                        Case{RGB(0, 0, 255), 100, false, RGB(25, 25, 25)}}) {
    m_painter->m_record.color = c.color;
    m_painter->m_record.density = static_cast<int16_t>(c.density);
    m_painter->m_color = c.inColour;
    EXPECT_EQ(m_painter->Color(), c.expected)
        << std::hex << c.color << " " << std::dec << c.density << " " << c.inColour;
  }
}

TEST_F(PainterTest, FontAndPenScaleWithTheirFactors) {
  auto& r = m_painter->m_record;
  r.logFont.lfHeight = 36;
  r.logFont.lfWidth = 0;
  // 36 * 96 / 72 = 48. A negative height asks GDI for the character height and not the cell
  // height, so the sign matters.
  EXPECT_EQ(m_painter->ScaledFont().lfHeight, -48) << "36 points at 96 dpi";
  EXPECT_EQ(m_painter->ScaledFont().lfWidth, 0);
  m_painter->m_fontScale = 0.5f;
  EXPECT_EQ(m_painter->ScaledFont().lfHeight, -24);
  // The pen follows the scaled font, not the nominal one: 24 * 0.07 = 1.68.
  EXPECT_FLOAT_EQ(m_painter->PenWidth(), 24 * 0.07f) << "bold";
  r.logFont.lfWeight = 400;
  m_painter->m_drawScale = 2;
  // A normal weight takes the thinner factor, and the drawing scale multiplies the pen on top: 24
  // * 0.06 * 2 = 2.88.
  EXPECT_FLOAT_EQ(m_painter->PenWidth(), 24 * 0.06f * 2);
  r.type = 1;
  EXPECT_EQ(m_painter->PenWidth(), 0) << "a bitmap has no border";
  r.type = 0;
  // Measured after the type is back to text and before italic is set, so the slant is the only
  // difference between the two extents.
  const WMSize plain = m_painter->TextExtent();
  r.logFont.lfItalic = 1;
  // 0.2679492 is the tangent of 15 degrees: the slant pushes the top of the text to the right. A
  // text 28 units high gains 7.
  EXPECT_EQ(m_painter->TextExtent().w, plain.w + static_cast<int>(plain.h * 0.2679492f));
}

TEST_F(PainterTest, TilesRunColumnByColumnOverThePage) {
  Qvpf::CGraphics* g = m_graphics.get();
  // A painter of its own with a larger page, so that several columns and rows fit.
  CWatermarkPainter wide(g, m_dc, 1000, 800, {0, 0, 1000, 800}, {0, 0, 0, 0});
  const std::vector<POINT> tiles = wide.TileOrigins(300, 300);
  // Origins go on as long as they lie on the page: 0, 300, 600 and 900 across 1000, and 0, 300 and
  // 600 down 800. The last column and row run over the edge.
  ASSERT_EQ(tiles.size(), 12u) << "4 columns of 3";
  const POINT expected[] = {{0, 0}, {0, 300}, {0, 600}, {300, 0}, {300, 300}, {300, 600}};
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(tiles[i].x, expected[i].x) << i;
    EXPECT_EQ(tiles[i].y, expected[i].y) << i;
  }
  EXPECT_EQ(tiles.back().x, 900);
  EXPECT_EQ(tiles.back().y, 600);
  EXPECT_EQ(wide.TileOrigins(0, 300).size(), 1u) << "a step below a pixel draws one copy";
  EXPECT_EQ(wide.TileOrigins(300, -5).size(), 1u);
  // A page without any size has no tiles, not even the single copy that a step too small falls
  // back to.
  CWatermarkPainter empty(g, m_dc, 0, 0, {0, 0, 0, 0}, {0, 0, 0, 0});
  EXPECT_TRUE(empty.TileOrigins(10, 10).empty());
}

TEST_F(PainterTest, ATiledNegativeAngleStillCoversThePage) {
  auto& r = m_painter->m_record;
  r.repeatOnWholePage = 1;
  r.angle = -30;
  r.border = 2;
  ASSERT_TRUE(m_painter->DrawText());
  const RECT ink = InkBox();
  // Ink has to come within 40 units of each page edge, so a grid that the negative turn shifts off
  // one side would fail here.
  EXPECT_LT(ink.left, 40);
  EXPECT_LT(ink.top, 40);
  EXPECT_GT(ink.right, kPageW - 40);
  EXPECT_GT(ink.bottom, kPageH - 40);
}

struct FactorCase {
  const char* name;
  int bw, bh, scale, n;
  // Zero is only a marker in this table; the test then works out the factor from the budget.
  double expected;  ///< 0: the budget's own factor sqrt(B / bw / bh / n)
};

constexpr double kBudget = 13791008;

// With n tiles the factor is sqrt(15 / n) as long as the budget allows it: 30 tiles of 800 x 800
// get 0.707 and use 9.6 million. 100 tiles of 1000 x 1000 would need 100 million, so the budget
// brings them down to 0.371. Four tiles enlarged to 500 keep a factor of 1.
const FactorCase kFactors[] = {
    {"FewSmall", 10, 10, 100, 4, std::sqrt(15.0 / 4)},
    {"FewEnlarged", 100, 100, 500, 4, 1},
    {"ManyLarge", 1000, 1000, 100, 100, 0},
    {"LargeAtTheBudget", 1000, 800, 200, 20, 0},
    {"ManyUnderTheBudget", 800, 800, 100, 30, std::sqrt(15.0 / 30)},
    {"HugeFew", 4000, 4000, 100, 2, 0},
};

TEST_F(PainterTest, TileFactorKeepsAllTilesWithinTheBudget) {
  for (const FactorCase& c : kFactors) {
    const double g = CWatermarkPainter::TileFactor(c.bw, c.bh, c.scale, c.n);
    const double expected = c.expected != 0 ? c.expected : std::sqrt(kBudget / c.bw / c.bh / c.n);
    EXPECT_NEAR(g, expected, 1e-9) << c.name;
    // A factor above 1, such as 1.94 for FewSmall, doesn't count as a larger tile, so it is capped
    // before the area is added up.
    const double used = std::min(g, 1.0);
    // The factor applies to both sides, so the area shrinks with its square. The tiny slack is for
    // rounding in the cases that land exactly on the budget.
    EXPECT_LE(c.bw * used * c.bh * used * c.n, kBudget * (1 + 1e-9)) << c.name;
  }
}

TEST_F(PainterTest, PlacedRectNeedsOffsetsAndNoRepeat) {
  RECT rect{};
  auto& r = m_painter->m_record;
  r.border = 2;
  EXPECT_FALSE(m_painter->GetPlacedRect(&rect)) << "no offsets";
  EXPECT_FALSE(m_painter->GetPlacedRect(nullptr));
  r.horizontal = 100;  // 10 mm: 37.8 units to the right
  r.vertical = -50;    // 5 mm down
  r.repeatOnWholePage = 1;
  // Repeating wins even though offsets are set, as a tiled mark has no single place.
  EXPECT_FALSE(m_painter->GetPlacedRect(&rect)) << "repeated";
  r.repeatOnWholePage = 0;
  for (int angle : {0, 30}) {
    r.angle = static_cast<int16_t>(angle);
    ASSERT_TRUE(m_painter->GetPlacedRect(&rect));
    // Ink from the previous angle would otherwise widen the box.
    Clear();
    ASSERT_TRUE(m_painter->DrawText());
    const RECT ink = InkBox();
    // Within the rounding of half a pen width (the rectangle's edges are whole units).
    EXPECT_NEAR(ink.left, rect.left, 2) << angle;
    EXPECT_NEAR(ink.top, rect.top, 2) << angle;
    EXPECT_NEAR(ink.right, rect.right, 2) << angle;
    EXPECT_NEAR(ink.bottom, rect.bottom, 2) << angle;
    // 10 mm are 10 * 96 / 25.4 = 37.8 units. The centre must stay the same for both angles, since
    // the mark turns about it.
    EXPECT_NEAR((rect.left + rect.right) / 2.0, kPageW / 2.0 + 37.8, 1.5) << angle;
    // A vertical offset of -50 adds 18.9 to y: positive offsets go up while y grows downwards.
    EXPECT_NEAR((rect.top + rect.bottom) / 2.0, kPageH / 2.0 + 18.9, 1.5) << angle;
  }
  RECT bounds{};
  ASSERT_TRUE(m_painter->GetBounds(&bounds));
  // The loop has left the angle at 30, so the bounds are compared with the turned size and not
  // with the plain box.
  const WMSize turned = m_painter->RotatedSize(m_painter->BoxSize());
  EXPECT_EQ(bounds.right, turned.w);
  EXPECT_EQ(bounds.bottom, turned.h);
}

// Makes a 24-bit BMP in one colour. The resolution is written over bytes 38 and 42, the pels per
// metre of both axes; 0 is allowed and makes the painter use its default.
std::vector<uint8_t> SolidBmp(int w, int h, uint8_t b, uint8_t g, uint8_t r, int ppm) {
  qvtest::Bmp bmp(w, h, 24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = bmp.line(y) + 3 * x;
      p[0] = b;
      p[1] = g;
      p[2] = r;
    }
  std::vector<uint8_t> file = bmp.file();
  for (int at : {38, 42}) std::memcpy(file.data() + at, &ppm, 4);
  return file;
}

TEST_F(PainterTest, BitmapSizePlaceAndFailures) {
  auto& r = m_painter->m_record;
  r.type = 1;
  // Having no bitmap chosen counts as success with nothing drawn, unlike a path that can't be
  // opened.
  EXPECT_TRUE(m_painter->DrawBitmap()) << "an empty path";
  const std::u16string path = WriteFile("red.bmp", SolidBmp(20, 10, 0, 0, 255, 0));
  std::memcpy(r.bitmapPath, path.c_str(), (path.size() + 1) * 2);
  r.scale = 0;
  // A scale of 0 is refused although the file itself is good.
  EXPECT_FALSE(m_painter->DrawBitmap());
  r.scale = 200;
  RECT bounds{};
  ASSERT_TRUE(m_painter->GetBounds(&bounds));
  // 20 pixels at 3780 per metre (the default for 0) are 5.29 mm: 20 units at 96 dpi, twice.
  EXPECT_EQ(bounds.right, 40);
  EXPECT_EQ(bounds.bottom, 20);
  r.density = 50;
  r.position = 2;
  ASSERT_TRUE(m_painter->DrawBitmap());
  const RECT ink = InkBox();
  // A bitmap has no pen to round, so the place and the size are checked exactly here.
  EXPECT_EQ(ink.right, kPaper.right);
  EXPECT_EQ(ink.top, kPaper.top);
  EXPECT_EQ(ink.right - ink.left, 40);
  // At density 50 the red channel stays at 255 and the two zeros rise to 127.
  EXPECT_EQ(GetPixel(m_dc, ink.left + 5, ink.top + 5), RGB(255, 127, 127)) << "lightened";
  m_painter->m_color = false;
  Clear();
  ASSERT_TRUE(m_painter->DrawBitmap());
  // The ink box of the coloured drawing can be used again, as turning colour off changes neither
  // size nor place.
  const COLORREF grey = GetPixel(m_dc, ink.left + 5, ink.top + 5);
  EXPECT_EQ(GetRValue(grey), GetBValue(grey)) << "greyed";

  const std::u16string missing = u"C:\\missing.bmp";
  std::memcpy(r.bitmapPath, missing.c_str(), (missing.size() + 1) * 2);
  EXPECT_FALSE(m_painter->DrawBitmap());
  EXPECT_FALSE(m_painter->GetBounds(&bounds));
  // An offset is set so that the refusal comes from the missing file and not from the lack of
  // offsets.
  r.horizontal = 10;
  EXPECT_FALSE(m_painter->GetPlacedRect(&bounds));
}

TEST_F(PainterTest, SampleDrawsAShadowAndTheWatermark) {
  EXPECT_FALSE(m_painter->DrawSample()) << "at a drawing scale of 1";
  m_painter->m_drawScale = 0.5f;
  auto& r = m_painter->m_record;
  // The square adds solid lines, which gives more pixels of the exact colours counted below.
  r.border = 2;
  ASSERT_TRUE(m_painter->DrawSample());
  int blue = 0, shadow = 0;
  for (int y = 0; y < kPageH; ++y)
    for (int x = 0; x < kPageW; ++x) {
      const COLORREF c = GetPixel(m_dc, x, y);
      // Only exact matches count, so blended pixels at the edges of the letters are in neither
      // sum.
      blue += c == RGB(0, 0, 255);
      shadow += c == RGB(200, 200, 200);
    }
  EXPECT_GT(blue, 50);
  EXPECT_GT(shadow, 10);
  // A COLORREF keeps blue in its high byte, so this is the RGB(0, 0, 255) set by MakePainter and
  // not the shadow's grey.
  EXPECT_EQ(r.color, 0xFF0000u) << "the record keeps the last colour";
  SetText(u"");
  // An empty text is no failure for the sample either.
  EXPECT_TRUE(m_painter->DrawSample());
}

}  // namespace
}  // namespace watermarkpainter_test
