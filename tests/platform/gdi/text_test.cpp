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
      if (!(x >= 2 && x < 6 && y >= 3 && y < 11))
        want[static_cast<size_t>(y)][static_cast<size_t>(x)] = '#';
  EXPECT_EQ(c.picture(kBlackWhite), want);
}

TEST_F(GdiTextTest, OpaqueBackgroundFillsTheCellAndAlignmentMovesIt) {
  MemoryCanvas c(20, 16);
  UseFont f(c.dc(), font(-16));
  SetBkColor(c.dc(), RGB(0, 0, 0));
  SetTextColor(c.dc(), RGB(0, 0, 0));
  SetTextAlign(c.dc(), TA_RIGHT | TA_BASELINE);
  ASSERT_TRUE(TextOutW(c.dc(), 20, 12, u"A", 1));
  EXPECT_EQ(c.at(12, 0), RGB(0, 0, 0));  // the cell: x 12..19, rows 0..15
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

// --- Fonts under mapping modes -------------------------------------------------------------

struct MappedFontCase {
  const char* name;
  int mode;
  SIZE window, viewport;  // MM_ANISOTROPIC only
  LONG height;            // logical
  LONG tmHeight, tmAve;   // logical
  LONG helloRight, helloBottom;
};

class GdiMappedFontTest : public GdiTextTest,
                          public ::testing::WithParamInterface<MappedFontCase> {};

const MappedFontCase kMappedFontCases[] = {
    // Two logical units a pixel: an em of -32 is 16 pixels, its sizes given back doubled.
    {"HalfScale", MM_ANISOTROPIC, {2, 2}, {1, 1}, -32, 32, 16, 80, 32},
    {"DoubleScale", MM_ANISOTROPIC, {1, 1}, {2, 2}, -8, 8, 4, 20, 8},
    // 0.1 mm units at 96 dpi, y up: 42 units are 15.9 pixels (16), 16 pixels 42.3 units.
    {"LoMetric", MM_LOMETRIC, {0, 0}, {0, 0}, -42, 42, 21, 106, -42},
    {"Text", MM_TEXT, {0, 0}, {0, 0}, -16, 16, 8, 40, 16},
};

TEST_P(GdiMappedFontTest, HeightsAndMeasuresAreLogical) {
  const MappedFontCase& k = GetParam();
  MemoryCanvas c(16, 16);
  SetMapMode(c.dc(), k.mode);
  if (k.mode == MM_ANISOTROPIC) {
    SetWindowExtEx(c.dc(), k.window.cx, k.window.cy, nullptr);
    SetViewportExtEx(c.dc(), k.viewport.cx, k.viewport.cy, nullptr);
  }
  UseFont f(c.dc(), font(k.height));
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(c.dc(), &tm));
  EXPECT_EQ(tm.tmHeight, k.tmHeight);
  EXPECT_EQ(tm.tmAveCharWidth, k.tmAve);
  RECT r{0, 0, 0, 0};
  EXPECT_EQ(DrawTextW(c.dc(), u"Hello", -1, &r, DT_CALCRECT | DT_SINGLELINE), k.tmHeight);
  EXPECT_EQ(r.right, k.helloRight);
  EXPECT_EQ(r.bottom, k.helloBottom);
  SIZE size{};
  ASSERT_TRUE(GetTextExtentPoint32W(c.dc(), u"Hello", 5, &size));
  EXPECT_EQ(size.cx, k.helloRight);
  EXPECT_EQ(size.cy, k.tmHeight);
}

INSTANTIATE_TEST_SUITE_P(Modes, GdiMappedFontTest, ::testing::ValuesIn(kMappedFontCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GdiTextTest, AMappedFontDrawsTheSamePixelsAsItsDeviceSize) {
  MemoryCanvas device(10, 16), mapped(10, 16);
  {
    UseFont f(device.dc(), font(-16));
    SetBkMode(device.dc(), TRANSPARENT);
    TextOutW(device.dc(), 0, 0, u"A", 1);
  }
  SetMapMode(mapped.dc(), MM_ANISOTROPIC);
  SetWindowExtEx(mapped.dc(), 2, 2, nullptr);
  SetViewportExtEx(mapped.dc(), 1, 1, nullptr);
  UseFont f(mapped.dc(), font(-32));
  SetBkMode(mapped.dc(), TRANSPARENT);
  TextOutW(mapped.dc(), 0, 0, u"A", 1);
  SetMapMode(mapped.dc(), MM_TEXT);  // the picture probes device pixels
  EXPECT_EQ(mapped.picture(kBlackWhite), device.picture(kBlackWhite));
}

// --- Escapement, underline and strike-out ---------------------------------------------------

TEST_F(GdiTextTest, EscapementTurnsTheTextAboutItsOrigin) {
  MemoryCanvas c(16, 16);
  HFONT turned = font(-16);
  LOGFONTW lf{};
  GetObjectW(turned, sizeof lf, &lf);
  DeleteObject(turned);
  lf.lfEscapement = 900;
  UseFont f(c.dc(), CreateFontIndirectW(&lf));
  SetBkMode(c.dc(), TRANSPARENT);
  ASSERT_TRUE(TextOutW(c.dc(), 0, 16, u"A", 1));
  // Upright the frame is x 1..6 and rows 2..11 of the cell; a quarter turn anticlockwise
  // about the origin (x' = y, y' = -x) puts it at x 2..11, rows 9..14.
  Picture want(16, "................");
  for (int y = 9; y < 15; ++y)
    for (int x = 2; x < 12; ++x)
      if (!(x >= 3 && x < 11 && y >= 10 && y < 14))
        want[static_cast<size_t>(y)][static_cast<size_t>(x)] = '#';
  EXPECT_EQ(c.picture(kBlackWhite), want);
}

TEST_F(GdiTextTest, UnderlineAndStrikeOutAreBarsAcrossTheAdvance) {
  MemoryCanvas c(10, 16);
  HFONT plain = font(-16);
  LOGFONTW lf{};
  GetObjectW(plain, sizeof lf, &lf);
  DeleteObject(plain);
  lf.lfUnderline = 1;
  lf.lfStrikeOut = 1;
  UseFont f(c.dc(), CreateFontIndirectW(&lf));
  SetBkMode(c.dc(), TRANSPARENT);
  ASSERT_TRUE(TextOutW(c.dc(), 0, 0, u"A", 1));
  Picture got = c.picture(kBlackWhite);
  // The underline's centre 2 pixels below the baseline (12), the strike-out's top 4 above.
  EXPECT_EQ(got[14], "########..");
  EXPECT_EQ(got[8], "########..");
  EXPECT_EQ(got[13], "..........");
  EXPECT_EQ(got[15], "..........");
  EXPECT_EQ(got[7], ".#....#...");  // the frame's sides alone
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(c.dc(), &tm));
  EXPECT_EQ(tm.tmUnderlined, 1);
  EXPECT_EQ(tm.tmStruckOut, 1);
}

// --- DrawTextW: ellipses, tabs, edit-control lines, paths -----------------------------------

struct DrawTextCase {
  const char* name;
  const char16_t* text;
  LONG boxWidth;
  UINT format;
  LONG right;  // of DT_CALCRECT, 8 pixels a character
};

class GdiDrawTextCalcTest : public GdiTextTest,
                            public ::testing::WithParamInterface<DrawTextCase> {};

const DrawTextCase kDrawTextCases[] = {
    {"EllipsisCutsToFit", u"Hello world", 48, DT_SINGLELINE | DT_END_ELLIPSIS, 48},  // "Hel..."
    {"EllipsisNotNeeded", u"Hello world", 100, DT_SINGLELINE | DT_END_ELLIPSIS, 88},
    {"EllipsisAlone", u"Hello world", 20, DT_SINGLELINE | DT_END_ELLIPSIS, 24},
    {"WordEllipsis", u"Hello world", 52, DT_SINGLELINE | DT_WORD_ELLIPSIS, 48},
    {"NoEllipsisWidens", u"Hello world", 48, DT_SINGLELINE, 88},
    // A tab to the next multiple of 8 average widths (64 pixels) ...
    {"TabExpanded", u"a\tb", 0, DT_SINGLELINE | DT_EXPANDTABS, 72},
    {"TabsFromLineStart", u"abcdefghi\tb", 0, DT_SINGLELINE | DT_EXPANDTABS, 136},
    // ... or a character of its own (the box font's missing glyph) without DT_EXPANDTABS.
    {"TabAsCharacter", u"a\tb", 0, DT_SINGLELINE, 24},
};

TEST_P(GdiDrawTextCalcTest, MeasuresTheLineAsDrawn) {
  const DrawTextCase& k = GetParam();
  MemoryCanvas c(4, 4);
  UseFont f(c.dc(), font(-16));
  RECT r{0, 0, k.boxWidth, 0};
  EXPECT_EQ(DrawTextW(c.dc(), k.text, -1, &r, k.format | DT_CALCRECT), 16);
  EXPECT_EQ(r.right, k.right);
}

INSTANTIATE_TEST_SUITE_P(Lines, GdiDrawTextCalcTest, ::testing::ValuesIn(kDrawTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

// "&" prefixes: the underline is the font's (row 14 at -16) under the marked character's
// advance; row 7 shows a box glyph's two sides, so it tells which characters are drawn.
struct PrefixCase {
  const char* name;
  const char16_t* text;
  UINT format;
  const char* glyphRow;      // row 7 (and 23 for a second line)
  const char* underlineRow;  // row 14 (and 30 for a second line)
};

const PrefixCase kPrefixCases[] = {
    {"MarksTheNextCharacter", u"&Ab", 0, ".#....#..#....#.........", "########................"},
    {"MarksInTheMiddle", u"A&bc", 0, ".#....#..#....#..#....#.", "........########........"},
    {"DoubleIsOneAmpersand", u"A&&b", 0, ".#....#..#....#..#....#.", "........................"},
    {"NoPrefixDrawsTheAmpersand", u"&Ab", DT_NOPREFIX, ".#....#..#....#..#....#.",
     "........................"},
    {"HidePrefixLeavesTheUnderline", u"&Ab", DT_HIDEPREFIX, ".#....#..#....#.........",
     "........................"},
    {"PrefixOnlyDrawsTheUnderline", u"&Ab", DT_PREFIXONLY, "........................",
     "########................"},
    {"SecondLineKeepsItsMark", u"a &bc", DT_WORDBREAK,
     ".#....#.................|.#....#..#....#.........",
     "........................|########................"},
};

class GdiDrawTextPrefixTest : public GdiTextTest,
                              public ::testing::WithParamInterface<PrefixCase> {};

TEST_P(GdiDrawTextPrefixTest, UnderlinesTheMarkedCharacter) {
  const PrefixCase& k = GetParam();
  MemoryCanvas c(24, 32);
  UseFont f(c.dc(), font(-16));
  SetBkMode(c.dc(), TRANSPARENT);
  // 16 pixels wide: "a &bc" breaks after "a".
  RECT r{0, 0, (k.format & DT_WORDBREAK) != 0 ? 16 : 24, 32};
  ASSERT_GT(DrawTextW(c.dc(), k.text, -1, &r, k.format), 0);
  Picture got = c.picture(kBlackWhite);
  std::string glyphs = got[7], underline = got[14];
  if ((k.format & DT_WORDBREAK) != 0) {
    glyphs += "|" + got[23];
    underline += "|" + got[30];
  }
  EXPECT_EQ(glyphs, k.glyphRow);
  EXPECT_EQ(underline, k.underlineRow);
  EXPECT_EQ(got[13], std::string(24, '.'));  // the underline is one pixel thick
}

INSTANTIATE_TEST_SUITE_P(Prefixes, GdiDrawTextPrefixTest, ::testing::ValuesIn(kPrefixCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GdiTextTest, CalcRectMeasuresWithoutThePrefixMarks) {
  MemoryCanvas c(4, 4);
  UseFont f(c.dc(), font(-16));
  RECT r{0, 0, 0, 0};
  DrawTextW(c.dc(), u"&Ab", -1, &r, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(r.right, 16);
  r = RECT{0, 0, 0, 0};
  DrawTextW(c.dc(), u"A&&b", -1, &r, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(r.right, 24);
  r = RECT{0, 0, 0, 0};
  DrawTextW(c.dc(), u"&Ab", -1, &r, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
  EXPECT_EQ(r.right, 24);
}

TEST_F(GdiTextTest, EditControlDrawsNoPartlyVisibleLineAndEndsInAnEllipsis) {
  MemoryCanvas c(48, 40);
  UseFont f(c.dc(), font(-16));
  SetBkColor(c.dc(), RGB(0, 0, 0));  // opaque cells show what is drawn
  // "ab cd" and "ef" at 40 pixels; a 20-pixel box shows one line, "ab..." (40 pixels).
  RECT box{0, 0, 40, 20};
  EXPECT_EQ(
      DrawTextW(c.dc(), u"ab cd ef", -1, &box, DT_WORDBREAK | DT_EDITCONTROL | DT_END_ELLIPSIS),
      16);
  EXPECT_EQ(c.at(39, 15), RGB(0, 0, 0));
  EXPECT_EQ(c.at(0, 16), RGB(255, 255, 255));
  EXPECT_EQ(c.at(0, 19), RGB(255, 255, 255));
  // Without DT_EDITCONTROL the second line is drawn, clipped at the box's bottom.
  RECT all{0, 0, 40, 20};
  EXPECT_EQ(DrawTextW(c.dc(), u"ab cd ef", -1, &all, DT_WORDBREAK), 32);
  EXPECT_EQ(c.at(0, 19), RGB(0, 0, 0));
  EXPECT_EQ(c.at(0, 20), RGB(255, 255, 255));
}

TEST_F(GdiTextTest, DrawTextInAPathRecordsTheOutlines) {
  MemoryCanvas c(4, 4);
  UseFont f(c.dc(), font(-16));
  SetBkMode(c.dc(), TRANSPARENT);
  ASSERT_TRUE(BeginPath(c.dc()));
  RECT r{10, 20, 200, 100};
  EXPECT_EQ(DrawTextW(c.dc(), u"AB", -1, &r, DT_WORDBREAK), 16);
  ASSERT_TRUE(EndPath(c.dc()));
  ASSERT_EQ(GetPath(c.dc(), nullptr, nullptr, 0), 16);
  POINT pts[16];
  BYTE kinds[16];
  ASSERT_EQ(GetPath(c.dc(), pts, kinds, 16), 16);
  int closed = 0;
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(kinds[i] & ~PT_CLOSEFIGURE, i % 4 == 0 ? PT_MOVETO : PT_LINETO);
    closed += (kinds[i] & PT_CLOSEFIGURE) != 0;
    // Every point lies in the two cells at (10, 20): x 10..26, y 22..32.
    EXPECT_GE(pts[i].x, 11);
    EXPECT_LE(pts[i].x, 25);
    EXPECT_GE(pts[i].y, 22);
    EXPECT_LE(pts[i].y, 32);
  }
  EXPECT_EQ(closed, 4);
  EXPECT_EQ(c.at(1, 1), RGB(255, 255, 255));  // recorded, not drawn
}

// --- Saved DC states --------------------------------------------------------------------------

TEST_F(GdiTextTest, RestoreDcBringsBackWhatSaveDcKept) {
  MemoryCanvas c(4, 4);
  HDC dc = c.dc();
  HPEN red = CreatePen(PS_SOLID, 3, RGB(255, 0, 0));
  SetTextColor(dc, RGB(1, 2, 3));
  EXPECT_EQ(SaveDC(dc), 1);
  HGDIOBJ before = SelectObject(dc, red);
  SetTextColor(dc, RGB(9, 9, 9));
  SetMapMode(dc, MM_LOMETRIC);
  SetBkMode(dc, TRANSPARENT);
  IntersectClipRect(dc, 0, 0, 1, 1);
  EXPECT_EQ(SaveDC(dc), 2);
  SetTextColor(dc, RGB(7, 7, 7));
  EXPECT_TRUE(RestoreDC(dc, -1));  // back to state 2
  EXPECT_EQ(GetTextColor(dc), RGB(9, 9, 9));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), red);
  EXPECT_EQ(SaveDC(dc), 2);
  EXPECT_FALSE(DeleteObject(red));  // selected, and held by a saved state
  EXPECT_TRUE(RestoreDC(dc, 1));    // drops state 2 as well
  EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), before);
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  RECT clip{};
  GetClipBox(dc, &clip);
  EXPECT_EQ(clip.right, 4);
  EXPECT_FALSE(RestoreDC(dc, 1));  // used up
  EXPECT_FALSE(RestoreDC(dc, 0));
  EXPECT_TRUE(DeleteObject(red));
}

}  // namespace text_test
