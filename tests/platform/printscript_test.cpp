// tests/platform/printscript_test.cpp - parsing document scripts
// A malformed line is refused with its number before anything is printed.

#include "host/printhost.h"
#include "host/sample_device.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

struct BadLineCase {
  const char* name;
  const char* text;
  const char* error;  // the start of the message
};
const BadLineCase kBadLines[] = {
    {"UnknownCall", "doc \"x\"\npage\nsplat 1 2\n", "line 3: unknown call splat"},
    {"DocWithoutName", "doc x\n", "line 1: doc needs a quoted name"},
    {"UnterminatedText", "# a comment\n\ndoc \"x\n", "line 3: unterminated text"},
    {"NotANumber", "brush b solid red\n", "line 1: not a number: red"},
    {"NotAPoint", "fill b alternate 1,1 22\n", "line 1: not a point: 22"},
    {"OnePointFigure", "stroke b 1 5,5\n", "line 1: wrong number of words for stroke"},
    {"BezierNotInThrees", "stroke b 1 0,0 bezier 1,1 2,2\n",
     "line 1: Bezier points come in threes"},
    {"BadFillMode", "fill b even 0,0 1,1 2,2\n", "line 1: fill mode alternate or winding"},
    {"HatchOutOfRange", "brush b hatch 6 0\n", "line 1: hatch style 0 to 5"},
    {"PatternSize", "brush b pattern 2 2 1 2 3\n",
     "line 1: a pattern needs width x height colours"},
    {"ImageDepth", "bitblt 4x4x12 0 0 4 4\n", "line 1: bad image size: 4x4x12"},
    {"ImageShape", "copybits 4x4 0,0\n", "line 1: not an image size: 4x4"},
    {"ClipNotFour", "clip 0 0 10\n", "line 1: clip takes rectangles of four numbers"},
    {"AlphaRange", "alpha 2x2x32 0 0 2 2 300\n", "line 1: alpha 0 to 255"},
    {"OddHex", "escape 4608 123\n", "line 1: hex bytes come in pairs"},
    {"ResetWord", "reset sideways\n", "line 1: reset landscape or portrait"},
    {"HexNumber", "page\nline b 0x,1 2,2\n", "line 2: not a number: 0x"},
};

class PrintScriptTest : public ::testing::TestWithParam<BadLineCase> {
 protected:
  void SetUp() override { host::resetAll(); }
};

TEST_P(PrintScriptTest, RefusesTheMalformedLineWithItsNumber) {
  std::string error;
  EXPECT_FALSE(host::parsePrintScript(GetParam().text, &error).has_value());
  EXPECT_EQ(error.rfind(GetParam().error, 0), 0u) << error;
}
INSTANTIATE_TEST_SUITE_P(Lines, PrintScriptTest, ::testing::ValuesIn(kBadLines),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(PrintScriptFixtureTest, TheSampleScriptsParse) {
  for (const char* name : {"all_calls.qvdoc", "two_pages.qvdoc"}) {
    std::ifstream in(host::fixturesDir() / "print" / name, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(text.empty()) << name;
    std::string error;
    auto script = host::parsePrintScript(text, &error);
    ASSERT_TRUE(script.has_value()) << name << ": " << error;
    // Comments and blank lines are dropped; numbers are those of the text.
    EXPECT_EQ(script->lines.front().words.front(), "doc");
    EXPECT_EQ(script->lines.front().number, 2);
  }
}

TEST(PrintScriptWordsTest, QuotedTextKeepsItsBlanks) {
  auto script = host::parsePrintScript("devtext 1 50 b 0,0 \"two words\"  # note\n");
  ASSERT_TRUE(script.has_value());
  ASSERT_EQ(script->lines.size(), 1u);
  EXPECT_EQ(script->lines[0].words.size(), 6u);
  EXPECT_EQ(script->lines[0].words[5], "\"two words");
}

}  // namespace
