// tests/pf/framework/attr/attr_text_test.cpp - display texts, variants and cutting texts
#include "qvpf/attrquery.h"

#include "qvpf/reshandler.h"
#include "sample_printer.h"
#include "vnf/sample_desc.h"

#include "host/system.h"
#include "win/system.h"
#include "win/text.h"

#include <gtest/gtest.h>

#include <string>

namespace attr_text_test {

using namespace Qvpf;

// --- SelectTextVariant ------------------------------------------------------------------

struct VariantCase {
  // Used as the suffix of the generated test name, so it must be unique within the table and hold
  // only letters and digits.
  const char* name;
  const char* key;
  std::u16string text;
  std::u16string expected;
};

// A text is a head followed by pairs of key and variant, all separated by carriage returns. The
// head is the answer when nothing fits. An empty key sets a default that a later one replaces: key
// "z" on H, ("", D1), ("y", T), ("", D2) gives D2. A pair without its variant, or a lone separator
// at the end, ends the scan.
const VariantCase kVariants[] = {
    {"NoVariants", "x", u"Plain", u"Plain"},
    {"MatchingKey", "x", u"H\rx\rT", u"T"},
    {"OtherKey", "x", u"H\ry\rT", u"H"},
    {"EmptyKeyIsDefault", "x", u"H\r\rD\ry\rT", u"D"},
    {"EmptyAskedKeyTakesEmptyEntry", "", u"H\r\rD\ry\rT", u"D"},
    {"LaterEmptyKeyReplacesDefault", "z", u"H\r\rD1\ry\rT\r\rD2", u"D2"},
    {"MatchBeforeDefault", "y", u"H\r\rD\ry\rT", u"T"},
    {"TrailingCrGivesHead", "x", u"H\ry\rT\r", u"H"},
    {"KeyWithoutTextEndsScan", "x", u"H\ry\rT\rx", u"H"},
    {"SecondEntryMatches", "b", u"H\ra\rA\rb\rB", u"B"},
    {"ControlNameKey", "BTN_T007_Versions", u"About\rBTN_T007_Versions\rVersions", u"Versions"},
    {"Utf8Key", "\xC3\xA9", u"H\r\u00E9\rAccent", u"Accent"},
};

class SelectTextVariantTest : public ::testing::TestWithParam<VariantCase> {};

TEST_P(SelectTextVariantTest, PicksTheVariant) {
  EXPECT_EQ(SelectTextVariant(GetParam().key, GetParam().text), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Cases, SelectTextVariantTest, ::testing::ValuesIn(kVariants),
                         [](const auto& i) { return std::string(i.param.name); });

// --- TruncateAtCharBoundary / TruncateToByteLength ----------------------------------------

struct CutCase {
  const char* name;
  std::u16string text;
  // Counted in UTF-16 units, so a character outside the basic plane takes two. A limit of 0 leaves
  // the text alone and does not empty it.
  size_t limit;
  // Asks for the end-of-text checks even when the text is within the limit. "a", D800, "b" with
  // limit 5 keeps the lone high half without it and loses it with it. A lone low half goes either
  // way.
  bool force;
  // A selector half left at the end takes the character before it along. "x" plus U+E0100 is x,
  // DB40, DD00; limit 2 leaves x, DB40, and both go, so the result is empty.
  std::u16string expected;
  // True exactly when the text was changed, not when the call succeeded.
  bool result;
};

// U+1F600 is D83D DE00; U+E0100 (a variation selector) is DB40 DD00.
const CutCase kCuts[] = {
    {"ZeroLimit", u"abc", 0, false, u"abc", false},
    {"EmptyText", u"", 5, true, u"", false},
    {"PlainCut", u"abcdef", 3, false, u"abc", true},
    {"FitsUnchanged", u"abc", 3, false, u"abc", false},
    {"PairCutAfterHighHalf", u"\U0001F600", 1, false, u"", true},
    {"PairKeptWhole", u"a\U0001F600b", 3, false, u"a\U0001F600", true},
    {"PairSplitAtLimit", u"ab\U0001F600", 3, false, u"ab", true},
    {"LoneLowRemoved",
     u"a\xDC00"
     u"b",
     5, false, u"ab", true},
    {"LoneHighKeptInShortText",
     u"a\xD800"
     u"b",
     5, false,
     u"a\xD800"
     u"b",
     false},
    {"LoneHighRemovedWithForce",
     u"a\xD800"
     u"b",
     5, true, u"ab", true},
    {"SelectorHalfTakesCharBefore", u"ab\xDB40", 3, true, u"a", true},
    {"SelectorHalfTakesPairBefore", u"a\U0001F600\xDB40", 4, true, u"a", true},
    {"SelectorCutFromItsLowHalf", u"x\U000E0100", 2, false, u"", true},
};

class TruncateAtCharBoundaryTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(TruncateAtCharBoundaryTest, CutsAtWholeCharacters) {
  // The function cuts in place and the parameter is const, so each case works on its own copy.
  std::u16string text = GetParam().text;
  EXPECT_EQ(TruncateAtCharBoundary(text, GetParam().limit, GetParam().force), GetParam().result);
  EXPECT_EQ(text, GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Cases, TruncateAtCharBoundaryTest, ::testing::ValuesIn(kCuts),
                         [](const auto& i) { return std::string(i.param.name); });

struct ByteCase {
  const char* name;
  std::u16string text;
  UINT codePage;
  // Counted in bytes of the text once encoded in codePage, not in UTF-16 units. Unlike the cut
  // above, a limit of 0 empties the text.
  size_t limit;
  std::u16string expected;
  bool result;
};

// Only whole characters are kept. "a" and two CJK characters take 1 + 3 + 3 = 7 bytes in UTF-8;
// with limit 5 the first two fit in 4 bytes and the third would make 7, so it goes.
const ByteCase kByteCuts[] = {
    {"CjkCharOverUtf8Limit", u"\u65E5", CP_UTF8, 2, u"", true},
    {"FitsUtf8", u"\u65E5\u672C", CP_UTF8, 6, u"\u65E5\u672C", false},
    {"Utf8WholeCharacters", u"a\u65E5\u672C", CP_UTF8, 5, u"a\u65E5", true},
    {"Utf8PairGoesWhole", u"ab\U0001F600", CP_UTF8, 5, u"ab", true},
    {"AnsiUnits", u"abcdef", 1252, 4, u"abcd", true},
    {"AnsiFits", u"abc", 1252, 3, u"abc", false},
    {"ZeroLimitEmptiesText", u"abc", 1252, 0, u"", true},
};

class TruncateToByteLengthTest : public ::testing::TestWithParam<ByteCase> {};

TEST_P(TruncateToByteLengthTest, CutsToTheByteLimit) {
  std::u16string text = GetParam().text;
  EXPECT_EQ(TruncateToByteLength(text, GetParam().codePage, GetParam().limit), GetParam().result);
  EXPECT_EQ(text, GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Cases, TruncateToByteLengthTest, ::testing::ValuesIn(kByteCuts),
                         [](const auto& i) { return std::string(i.param.name); });

// The empty text counts as blank, but a tab does not, so this is narrower than a usual white-space
// test.
TEST(IsBlankTextTest, SpacesAndIdeographicSpacesOnly) {
  EXPECT_TRUE(IsBlankText(u""));
  EXPECT_TRUE(IsBlankText(u" \u3000 "));
  EXPECT_FALSE(IsBlankText(u" a "));
  EXPECT_FALSE(IsBlankText(u"\t"));
}

// --- FormatTenthsText / FormatFormSizeText ----------------------------------------------

class FormSizeTextTest : public pftest::SamplePrinterTest {};

TEST_F(FormSizeTextTest, TenthsUseTheDecimalPattern) {
  CResourceHandler resources(vnftest::kSampleFolder);
  const std::u16string libraries = u"tq7140res.dll";
  // The number is in tenths: 85 is 8.5 and is put together with the separator passed in. 2970 has
  // no tenth left over, so neither separator nor zero is shown.
  EXPECT_EQ(FormatTenthsText(&resources, libraries, u",", 85), u"8,5");
  EXPECT_EQ(FormatTenthsText(&resources, libraries, u".", 2970), u"297");
  // Without the pattern a number with a tenth has no text; a whole number needs none.
  EXPECT_EQ(FormatTenthsText(&resources, u"tq7140ui.dll", u".", 85), u"");
  EXPECT_EQ(FormatTenthsText(nullptr, libraries, u".", 110), u"11");
}

TEST_F(FormSizeTextTest, MetricSystemShowsWholeMillimetres) {
  // LOCALE_IMEASURE is "0" for metric and "1" for the U.S. system. Each test sets the value it
  // needs before it formats a size.
  host::setLocaleInfo(LOCALE_IMEASURE, u"0");
  EXPECT_EQ(FormatFormSizeText(m_printer, u"A4", u".", 210000, 297000), u"A4 (210 x 297 mm)");
  // Sizes come in thousandths of a millimetre and are cut, not rounded: 210999 shows as 210 and
  // 297500 as 297.
  EXPECT_EQ(FormatFormSizeText(m_printer, u"Odd", u".", 210999, 297500), u"Odd (210 x 297 mm)");
}

TEST_F(FormSizeTextTest, UsSystemShowsTenthsOfAnInch) {
  host::setLocaleInfo(LOCALE_IMEASURE, u"1");
  // 215.9 mm is 8.5 in; 210 mm is 8.27 in, shown 8.2; 279.4 mm is exactly 11 in.
  EXPECT_EQ(FormatFormSizeText(m_printer, u"Letter", u".", 215900, 279400),
            u"Letter (8.5 x 11 in.)");
  // 297 mm is 11.69 in and shows as 11,6, so tenths are cut off as well. The separator argument
  // reaches both numbers.
  EXPECT_EQ(FormatFormSizeText(m_printer, u"A4", u",", 210000, 297000), u"A4 (8,2 x 11,6 in.)");
}

}  // namespace attr_text_test
