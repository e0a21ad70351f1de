// tests/pf/render/xl/text_redmark_test.cpp - which text is red, its run direction, and the
// underline bar and shading of the red-text marks

#include "xl_test_base.h"

#include "qvrender/text_output.h"

#include "host/printhost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace text_redmark_test {

using xltest::Lines;

// Runs colours and strings through TextIsRedColour, glyph positions through TextRunDirection, and
// a red brush with a string and font through TextDrawRedMark, whose output is compared as decoded
// stream lines. The colour and bar cases are tables walked by parameterised tests; a case's name
// becomes part of the test name, so it must be unique and free of spaces. The mark fixture drains
// the stream at the end of its setup, so a test reads only what its own call wrote.
struct ColourCase {
  const char* name;
  BYTE r, g, b;
  int red;
};
// Hue, saturation and lightness on 0-255: red is H <= 8 or H >= 250, S >= 220 and
// 118 <= L <= 148.
constexpr ColourCase kColours[] = {
    {"PureRed", 255, 0, 0, 1},     // H 0, S 255, L 128
    {"LightRed", 255, 64, 64, 0},  // L 160
    {"DullRed", 220, 30, 30, 0},   // S 194
    {"DarkRed", 200, 0, 0, 0},     // L 100
    {"Crimson", 250, 0, 20, 1},    // H 252
    {"Scarlet", 255, 40, 0, 1},    // H 7
    {"Orange", 255, 60, 0, 0},     // H 10
    {"Magenta", 255, 0, 255, 0},   // H 213
    {"Grey", 128, 128, 128, 0},    // no hue at all
    {"Black", 0, 0, 0, 0},
};

class RedColourTest : public ::testing::TestWithParam<ColourCase> {
 protected:
  host::DdiArena m_arena;
};

TEST_P(RedColourTest, DecidesOnHueSaturationAndLightness) {
  const ColourCase& c = GetParam();
  // Both glyphs sit at y 10, a plain horizontal run, so the colour alone decides the result.
  STROBJ* s = m_arena.string(u"Ab", {{'A', nullptr, {0, 10}}, {'b', nullptr, {20, 10}}});
  // Red goes in bits 16 to 23 and blue in the low byte: Crimson (250, 0, 20) becomes 0xFA0014.
  const ULONG colour = ULONG{c.r} << 16 | ULONG{c.g} << 8 | c.b;
  EXPECT_EQ(Qvpf::TextIsRedColour(colour, s), c.red);
}

INSTANTIATE_TEST_SUITE_P(Colours, RedColourTest, ::testing::ValuesIn(kColours),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(RedTextTest, BlankAndScatteredStringsAreNeverRed) {
  host::DdiArena arena;
  constexpr ULONG kRed = 0xFF0000;
  EXPECT_EQ(Qvpf::TextIsRedColour(kRed, arena.string(u" \u3000 ", {{1, nullptr, {0, 0}},
                                                                   {2, nullptr, {9, 0}},
                                                                   {3, nullptr, {18, 0}}})),
            0);
  STROBJ* scattered = arena.string(u"ab", {{1, nullptr, {0, 0}}, {2, nullptr, {30, 40}}});
  // With the flags cleared, the direction has to come from the positions: (0,0) and (30,40) share
  // neither x nor y, so pure red is still refused.
  scattered->flAccel = 0;
  EXPECT_EQ(Qvpf::TextIsRedColour(kRed, scattered), 0);
  STROBJ* single = arena.string(u"a", {{1, nullptr, {0, 0}}});
  single->flAccel = 0;
  // One glyph has no run direction (TextRunDirection gives 0 for it), yet it counts as red, so
  // direction 0 alone must not rule a string out.
  EXPECT_EQ(Qvpf::TextIsRedColour(kRed, single), 1);
  STROBJ* column = arena.string(u"ab", {{1, nullptr, {5, 0}}, {2, nullptr, {5, 40}}});
  column->flAccel = 0;
  EXPECT_EQ(Qvpf::TextIsRedColour(kRed, column), 1);
}

// The result is 0 for no direction, 1 for a horizontal run and 2 for a vertical one. A set flag
// wins over the positions: the scattered pair gives 0 without flags, but 1 or 2 with them.
TEST(RedTextTest, RunDirectionComesFromTheFlagsElseFromThePositions) {
  const GLYPHPOS row[] = {{1, nullptr, {0, 7}}, {2, nullptr, {10, 7}}, {3, nullptr, {20, 7}}};
  const GLYPHPOS column[] = {{1, nullptr, {4, 0}}, {2, nullptr, {4, 10}}};
  const GLYPHPOS scattered[] = {{1, nullptr, {0, 0}}, {2, nullptr, {10, 10}}};
  STROBJ s{};
  EXPECT_EQ(Qvpf::TextRunDirection(&s, 1, row), 0);
  EXPECT_EQ(Qvpf::TextRunDirection(&s, 3, row), 1);
  EXPECT_EQ(Qvpf::TextRunDirection(&s, 2, column), 2);
  EXPECT_EQ(Qvpf::TextRunDirection(&s, 2, scattered), 0);
  s.flAccel = SO_HORIZONTAL;
  EXPECT_EQ(Qvpf::TextRunDirection(&s, 2, scattered), 1);
  s.flAccel = SO_VERTICAL;
  EXPECT_EQ(Qvpf::TextRunDirection(&s, 2, scattered), 2);
}

class RedMarkTest : public xltest::XlTest {
 protected:
  void SetUp() override {
    xltest::XlTest::SetUp();
    m_ifi.cjThis = sizeof m_ifi;
    m_ifi.fwdUnitsPerEm = 2048;
    pdev()->jobSettings.emphasisPrint = 3;
    take();
  }
  FONTOBJ* font(const XFORML& m) { return m_arena.deviceFont(1, &m_ifi, m); }
  // The background rectangle is set by hand because the expected bars are worked out from its
  // edges, not from the single glyph.
  STROBJ* text(RECTL background) {
    STROBJ* s = m_arena.string(u"R", {{1, nullptr, {background.left, background.bottom}}});
    s->rclBkGround = background;
    return s;
  }
  int mark(STROBJ* s, FONTOBJ* f) {
    return Qvpf::TextDrawRedMark(pdev(), m_arena.brush(0xFF0000), s, f);
  }

  IFIMETRICS m_ifi{};
  host::DdiArena m_arena;
};

struct BarCase {
  const char* name;
  XFORML m;
  RECTL background;
  const char* bar;
};
// Of the thickness t, t / 2 rounded down lies beyond the edge and the rest inside. 50 high gives
// (25 + 5) / 10 = 3, so about bottom 500 the bar runs from 498 to 501. The vertical case uses the
// width, 40, and the right edge, 140: t = 2, from 139 to 141.
const BarCase kBars[] = {
    // t = (|h| * 10 / 20 + 5) / 10: 40 high gives 2, from bottom - 1 to bottom + 1.
    {"Horizontal40",
     {0.02f, 0, 0, 0.02f, 0, 0},
     {100, 460, 300, 500},
     "Rectangle BoundingBox=sint16_box(100,499,300,501)"},
    // 30 high: t = 2 (155 / 10 = 15 / 10).
    {"Horizontal30",
     {0.02f, 0, 0, 0.02f, 0, 0},
     {10, 70, 110, 100},
     "Rectangle BoundingBox=ubyte_box(10,99,110,101)"},
    // 50 high: t = 3, one above the bottom line's half, one below.
    {"Horizontal50",
     {0.02f, 0, 0, 0.02f, 0, 0},
     {100, 450, 300, 500},
     "Rectangle BoundingBox=sint16_box(100,498,300,501)"},
    // Text running upwards: the bar stands at the right edge, from its width.
    {"Vertical",
     {0, -0.02f, 0.02f, 0, 0, 0},
     {100, 200, 140, 400},
     "Rectangle BoundingBox=sint16_box(139,200,141,400)"},
};

class RedBarTest : public RedMarkTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(RedBarTest, UnderlineBarLiesOnTheBottomEdge) {
  const BarCase& c = GetParam();
  ASSERT_EQ(mark(text(c.background), font(c.m)), 1);
  // Comparing the whole list also fixes the order: the null pen and the fill mode come before the
  // rectangle, so the box is filled without an outline.
  EXPECT_EQ(lines(),
            (Lines{"SetPenSource NullPen=ubyte(0)", "SetFillMode FillMode=ubyte(1)", c.bar}));
}

INSTANTIATE_TEST_SUITE_P(Bars, RedBarTest, ::testing::ValuesIn(kBars),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(RedMarkTest, RotatedTextGetsNoMarkAndSucceeds) {
  // The matrix turns the text by 45 degrees. The result is 1 with nothing written, so a caller can
  // tell a skipped mark from the failure that missing metrics give.
  ASSERT_EQ(mark(text({100, 460, 300, 500}), font({0.014f, 0.014f, -0.014f, 0.014f, 0, 0})), 1);
  EXPECT_TRUE(take().empty());
}

TEST_F(RedMarkTest, FontWithoutMetricsFails) {
  FONTOBJ* bare = m_arena.deviceFont(1, nullptr, {0.02f, 0, 0, 0.02f, 0, 0});
  EXPECT_EQ(mark(text({0, 0, 9, 9}), bare), 0);
  EXPECT_EQ(mark(text({0, 0, 9, 9}), nullptr), 0);
  EXPECT_TRUE(take().empty());
}

}  // namespace text_redmark_test
