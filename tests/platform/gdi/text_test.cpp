// tests/platform/gdi/text_test.cpp - metrics, measuring and drawing text of the box font
// The box font: 2048 units per em, ascent 1536, descent 512, every character 1024 wide and
// drawn as a frame (outer x 128..896, y 0..1280; hole x 256..768, y 128..1152).

#include "gdi_canvas.h"

#include "host/host.h"
#include "host/printhost.h"
#include "win/error.h"
#include "win/gdi.h"

#include <gtest/gtest.h>

#include <fstream>

namespace text_test {

using gdi_test::kBlackWhite;
using gdi_test::MemoryCanvas;
using Picture = std::vector<std::string>;

// A font made for a test and selected into a DC; put back and deleted at the end.
class UseFont {
 public:
  UseFont(HDC dc, HFONT font) : dc_(dc), font_(font), old_(SelectObject(dc, font)) {}
  ~UseFont() {
    SelectObject(dc_, old_);
    DeleteObject(font_);
  }
  UseFont(const UseFont&) = delete;
  UseFont& operator=(const UseFont&) = delete;

 private:
  HDC dc_;
  HFONT font_;
  HGDIOBJ old_;
};

class GdiTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    std::vector<host::FontFamily> families = {
        {u"Box Test", std::filesystem::path(QV_FIXTURES_DIR) / "fonts" / "box_test.ttf"}};
    for (auto& f : host::systemFontFamilies()) families.push_back(f);
    host::setFontFamilies(families);
  }

  static HFONT font(LONG height, const char16_t* face = u"Box Test", BYTE pitch = 0) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfPitchAndFamily = pitch;
    std::u16string_view name(face);
    std::copy(name.begin(), name.end(), lf.lfFaceName);
    return CreateFontIndirectW(&lf);
  }
};

TEST_F(GdiTextTest, MetricsComeFromTheFontsTables) {
  MemoryCanvas c(4, 4);
  UseFont f(c.dc(), font(-16));
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(c.dc(), &tm));
  EXPECT_EQ(tm.tmHeight, 16);
  EXPECT_EQ(tm.tmAscent, 12);
  EXPECT_EQ(tm.tmDescent, 4);
  EXPECT_EQ(tm.tmInternalLeading, 0);
  EXPECT_EQ(tm.tmAveCharWidth, 8);
  // A positive height is the cell: 24 pixels of cell are an em of 24 here.
  UseFont cell(c.dc(), font(24));
  ASSERT_TRUE(GetTextMetricsW(c.dc(), &tm));
  EXPECT_EQ(tm.tmHeight, 24);
  EXPECT_EQ(tm.tmAscent, 18);
  SIZE size{};
  ASSERT_TRUE(GetTextExtentPoint32W(c.dc(), u"abc", 3, &size));
  EXPECT_EQ(size.cx, 36);
  EXPECT_EQ(size.cy, 24);
}

TEST_F(GdiTextTest, CalcRectOfHelloIsFiveCellsWide) {
  MemoryCanvas c(4, 4);
  UseFont f(c.dc(), font(-16));
  RECT r{0, 0, 0, 0};
  EXPECT_EQ(DrawTextW(c.dc(), u"Hello", -1, &r, DT_CALCRECT | DT_SINGLELINE), 16);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 40);
  EXPECT_EQ(r.bottom, 16);
  // The prefix mark takes no room; two lines are twice the height.
  RECT two{0, 0, 0, 0};
  EXPECT_EQ(DrawTextW(c.dc(), u"&Ok\nLonger", -1, &two, DT_CALCRECT), 32);
  EXPECT_EQ(two.right, 48);
}

TEST_F(GdiTextTest, WordBreakMovesTheWordThatPassesTheEdge) {
  MemoryCanvas c(4, 4);
  UseFont f(c.dc(), font(-16));
  // 8 pixels a character: "ab cd" is 40 wide, a 32-pixel box holds "ab" then "cd ef".
  RECT r{0, 0, 48, 0};
  EXPECT_EQ(DrawTextW(c.dc(), u"ab cd ef", -1, &r, DT_CALCRECT | DT_WORDBREAK), 32);
  EXPECT_EQ(r.right, 40);
  // A word longer than the line stands alone.
  RECT narrow{0, 0, 16, 0};
  EXPECT_EQ(DrawTextW(c.dc(), u"abcdef g", -1, &narrow, DT_CALCRECT | DT_WORDBREAK), 32);
  EXPECT_EQ(narrow.right, 48);
}

TEST_F(GdiTextTest, GlyphIsFilledAsItsOutlineWithItsHole) {
  MemoryCanvas c(10, 16);
  UseFont f(c.dc(), font(-16));
  SetBkMode(c.dc(), TRANSPARENT);
  ASSERT_TRUE(TextOutW(c.dc(), 0, 0, u"A", 1));
  // Baseline at 12: the frame covers x 1..6 and rows 2..11, its hole x 2..5 and rows 3..10.
  Picture want(16, "..........");
  for (int y = 2; y < 12; ++y)
    for (int x = 1; x < 7; ++x)
      if (!(x >= 2 && x < 6 && y >= 3 && y < 11)) want[static_cast<size_t>(y)][static_cast<size_t>(x)] = '#';
  EXPECT_EQ(c.picture(kBlackWhite), want);
}

TEST_F(GdiTextTest, OpaqueBackgroundFillsTheCellAndAlignmentMovesIt) {
  MemoryCanvas c(20, 16);
  UseFont f(c.dc(), font(-16));
  SetBkColor(c.dc(), RGB(0, 0, 0));
  SetTextColor(c.dc(), RGB(0, 0, 0));
  SetTextAlign(c.dc(), TA_RIGHT | TA_BASELINE);
  ASSERT_TRUE(TextOutW(c.dc(), 20, 12, u"A", 1));
  EXPECT_EQ(c.at(12, 0), RGB(0, 0, 0));   // the cell: x 12..19, rows 0..15
  EXPECT_EQ(c.at(19, 15), RGB(0, 0, 0));
  EXPECT_EQ(c.at(11, 0), RGB(255, 255, 255));
}

TEST_F(GdiTextTest, UnknownFacesFallBackAsTheFontMapperDoes) {
  if (host::fontFamily(u"DejaVu Sans Mono") == nullptr) GTEST_SKIP() << "no DejaVu fonts";
  MemoryCanvas c(4, 4);
  HFONT fixed = font(-12, u"Courier New", 0x31);  // FIXED_PITCH | FF_MODERN
  HFONT dialog = font(-11, u"MS Shell Dlg");
  WCHAR name[64] = {};
  SelectObject(c.dc(), fixed);
  ASSERT_GT(GetTextFaceW(c.dc(), 64, name), 0);
  EXPECT_EQ(std::u16string(name), u"DejaVu Sans Mono");
  SelectObject(c.dc(), dialog);
  ASSERT_GT(GetTextFaceW(c.dc(), 64, name), 0);
  EXPECT_EQ(std::u16string(name), u"DejaVu Sans");
  SIZE size{};
  ASSERT_TRUE(GetTextExtentPoint32W(c.dc(), u"Hello", 5, &size));
  EXPECT_GT(size.cx, 0);
  SelectObject(c.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(fixed);
  DeleteObject(dialog);
}

TEST_F(GdiTextTest, FontFreeTypeCannotOpenIsRefused) {
  std::filesystem::path bad = host::rootDir() / "not_a_font.ttf";
  std::filesystem::create_directories(bad.parent_path());
  { std::ofstream(bad) << "this is no TrueType file"; }
  host::setFontFamilies({{u"Broken", bad}});
  MemoryCanvas c(4, 4);
  UseFont f(c.dc(), font(-16, u"Broken"));
  TEXTMETRICW tm{};
  EXPECT_FALSE(GetTextMetricsW(c.dc(), &tm));
  RECT r{0, 0, 0, 0};
  EXPECT_EQ(DrawTextW(c.dc(), u"x", 1, &r, DT_CALCRECT), 0);
}

}  // namespace text_test
