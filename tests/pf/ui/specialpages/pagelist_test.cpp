// tests/pf/ui/specialpages/pagelist_test.cpp - page lists: parser, check, messages, bounds
// The page-list features of the sample ("InsertPages" pages 0-9999, "ExceptionPages"
// 1-9999, blanks, commas, "-" and digits only) give the bounds and text rules.

#include "qvui/specialpages/pagelist.h"

#include "qvpf/checkstring.h"
#include "qvpf/datamgr.h"
#include "sp_pages_sample.h"
#include "win/user.h"

#include "host/messagebox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pagelist_test {

using namespace Qvpf;
using Ranges = std::vector<PageRange>;

// The bounds stored for a missing side of a dash: "-3" gives {kOpenS, 3} and "9-" gives {9,
// kOpenE}. kOpenE is also what a number too large to hold becomes, so {kOpenE, kOpenE} is a
// saturated number, not an open range.
constexpr int32_t kOpenS = kPageOpenStart;
constexpr int32_t kOpenE = kPageOpenEnd;

// --- the parser ------------------------------------------------------------------------

struct ParseCase {
  const char* name;
  const char* text;
  Ranges ranges;
};

// A dash after a finished pair begins a new range with an open start: in "1-3-5" the 1-3 is
// complete, so "-5" becomes {kOpenS, 5}. Blanks around a dash keep one range together ("3 - 5"),
// while a blank between complete ranges separates them without a comma ("-3 7-").
const ParseCase kParse[] = {
    {"ItemsRangesOpenEnd", "1, 3-5, 9-", {{1, 1}, {3, 5}, {9, kOpenE}}},
    {"OnePage", "7", {{7, 7}}},
    {"OpenStart", "-3", {{kOpenS, 3}}},
    {"ChainOfDashes", "1-3-5", {{1, 3}, {kOpenS, 5}}},
    {"BlanksAroundTheDash", "3 - 5", {{3, 5}}},
    {"WordsOfOneItem", "-3 7-", {{kOpenS, 3}, {7, kOpenE}}},
    {"EmptyItemsAndLeadingCommas", " ,, 2 ,,4, ", {{2, 2}, {4, 4}}},
    {"LoneDash", "-", {{kOpenS, kOpenE}}},
    {"TwoDashes", "--", {{kOpenS, kOpenE}, {kOpenS, kOpenE}}},
    {"DashDashAfterANumber", "9--", {{9, kOpenE}, {kOpenS, kOpenE}}},
    {"OtherCharactersSkipped", "a5b", {{5, 5}}},
    {"DashBeforeALetter", "-x", {{kOpenS, kOpenE}}},
    {"NumberDashLetter", "5-x", {{5, kOpenE}}},
    {"SaturatesAtTheLargestPage", "99999999999", {{kOpenE, kOpenE}}},
    {"Empty", "", {}},
};

class ParsePageListTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParsePageListTest, GivesTheRanges) {
  Ranges ranges = {{100, 200}};  // appended to, never cleared
  ParsePageList(GetParam().text, ranges);
  // The range put in beforehand has to stay in front: for "7" the result is {100, 200}, {7, 7},
  // and for an empty text it is {100, 200} alone.
  Ranges expected = {{100, 200}};
  expected.insert(expected.end(), GetParam().ranges.begin(), GetParam().ranges.end());
  EXPECT_EQ(ranges, expected);
}

// The case name becomes part of the test's name, so names in the table must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Texts, ParsePageListTest, ::testing::ValuesIn(kParse),
                         [](const auto& i) { return std::string(i.param.name); });

// --- the check, without text rules -----------------------------------------------------

struct CheckCase {
  const char* name;
  const char16_t* text;
  // Both bounds are inclusive: "9999" passes with a highest page of 9999 and "10000" does not; "0"
  // passes only where the lowest page is 0.
  int32_t lowest;
  int32_t highest;
  int32_t code;
};

// Open bounds are counted per comma item: "-3 7-" is one item with two and is refused, "-3, 7-"
// has one in each and passes. A lone dash is open on both sides, so it is refused too. "5-3 -2 4-"
// breaks two rules and reports the reversed pair. "9-" is valid although its end is kOpenE, while
// the saturated "99999999999" is out of range.
const CheckCase kCheck[] = {
    {"Valid", u"1, 3-5, 9-", 1, 9999, kPagesValid},
    {"EmptyIsValid", u"", 1, 9999, kPagesValid},
    {"Reversed", u"5-3", 1, 9999, kPagesReversed},
    {"TwoOpenBoundsInOneItem", u"-3 7-", 1, 9999, kPagesTwoOpenBounds},
    {"OpenBoundsInTwoItems", u"-3, 7-", 1, 9999, kPagesValid},
    {"LoneDash", u"-", 1, 9999, kPagesTwoOpenBounds},
    {"TwoDashes", u"--", 1, 9999, kPagesTwoOpenBounds},
    {"BelowTheLowest", u"0", 1, 9999, kPagesOutOfRange},
    {"ZeroAllowed", u"0", 0, 9999, kPagesValid},
    {"AboveTheHighest", u"10000", 1, 9999, kPagesOutOfRange},
    {"HighestIncluded", u"9999", 1, 9999, kPagesValid},
    {"PastTheLargestNumber", u"99999999999", 1, 9999, kPagesOutOfRange},
    {"RangeBeforeReversedAndOpen", u"5-3 -2 4-", 1, 9999, kPagesReversed},
    {"NoDigit", u"abc", 1, 9999, kPagesNoDigit},
    {"DashBeforeALetterMakesNoPage", u"3, -x", 1, 9999, kPagesTwoOpenBounds},
    {"OutOfRangeBeforeReversed", u"9-10000", 1, 9999, kPagesOutOfRange},
};

class ValidatePageListTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(ValidatePageListTest, GivesTheCode) {
  const CheckCase& c = GetParam();
  // Null rules leave out the character check, so the code comes from the digits and ranges alone.
  EXPECT_EQ(ValidatePageList(c.text, nullptr, c.lowest, c.highest), c.code);
}

INSTANTIATE_TEST_SUITE_P(Texts, ValidatePageListTest, ::testing::ValuesIn(kCheck),
                         [](const auto& i) { return std::string(i.param.name); });

// --- over the sample -------------------------------------------------------------------

using PageListSampleTest = pftest::SPPagesSampleTest;

// With rules, the characters are checked before anything else: "abc" gives kPagesTextRefused here
// but kPagesNoDigit without them. "1;2" does contain digits, so its refusal can only come from the
// semicolon.
TEST_F(PageListSampleTest, TextRulesRefuseLettersBeforeTheDigitCheck) {
  CCheckStringCode rules(&m_mgr, "InsertPages");
  EXPECT_EQ(ValidatePageList(u"abc", &rules, 0, 9999), kPagesTextRefused);
  EXPECT_EQ(ValidatePageList(u"1;2", &rules, 0, 9999), kPagesTextRefused);
  EXPECT_EQ(ValidatePageList(u"1, 3 - 5", &rules, 0, 9999), kPagesValid);
  // Without rules letters pass, and a text without digits is refused for that.
  EXPECT_EQ(ValidatePageList(u"abc", nullptr, 0, 9999), kPagesNoDigit);
}

TEST_F(PageListSampleTest, DisplayInfoReadsThePageBounds) {
  struct Bounds {
    const char* feature;
    int32_t lowest, highest, maxLength;
  };
  // "MailboxPassword" is no page list: its page bounds read as 0, yet its maximum length of 12 is
  // still found.
  for (const Bounds& b : {Bounds{"InsertPages", 0, 9999, 64}, Bounds{"ExceptionPages", 1, 9999, 64},
                          Bounds{"MailboxPassword", 0, 0, 12}}) {
    // An object binds to a feature once; a second SetFeature returns false even for the same
    // feature, hence a new object in each round.
    CDspInfo_Pages info(&m_data, nullptr);
    ASSERT_TRUE(info.SetFeature(b.feature)) << b.feature;
    EXPECT_EQ(info.GetMinPage(), b.lowest) << b.feature;
    EXPECT_EQ(info.GetMaxPage(), b.highest) << b.feature;
    EXPECT_EQ(info.GetMaxLength(), b.maxLength) << b.feature;
    EXPECT_FALSE(info.SetFeature(b.feature)) << "bound again";
  }
  // The base answers 0 for any other display information.
  CDspInfo_Text text(&m_data, nullptr);
  // The feature is a page list here as well, but bound through the text class its page bounds stay
  // 0.
  ASSERT_TRUE(text.SetFeature("InsertPages"));
  EXPECT_EQ(text.GetMaxPage(), 0);
  EXPECT_EQ(text.GetMinPage(), 0);
}

TEST_F(PageListSampleTest, MessagesByCode) {
  struct Shown {
    int32_t code;
    const char16_t* textPart;  // of the text the code's string id holds
  };
  // The first three codes share one text; only the reversed pair and the two open bounds have
  // their own.
  const Shown cases[] = {{kPagesTextRefused, u"takes page numbers"},
                         {kPagesNoDigit, u"takes page numbers"},
                         {kPagesOutOfRange, u"takes page numbers"},
                         {kPagesReversed, u"ends before it starts"},
                         {kPagesTwoOpenBounds, u"only one end open"}};
  for (const Shown& s : cases) {
    // Boxes recorded in an earlier round would spoil the count of one below. The queued answer is
    // what the shown box returns, and ShowPageListMessage passes it on.
    host::clearMessageBoxes();
    host::queueMessageBoxAnswer(IDOK);
    EXPECT_EQ(ShowPageListMessage(s.code, &m_data, "ExceptionPages", nullptr), IDOK);
    const auto boxes = host::messageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << s.code;
    EXPECT_EQ(boxes[0].caption, u"Page List") << s.code;
    EXPECT_NE(boxes[0].text.find(s.textPart), std::u16string::npos) << s.code;
    EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION)) << s.code;
  }
  // The last round leaves its box recorded, so it is cleared before checking that a valid list and
  // a code without a message show nothing and return 0.
  host::clearMessageBoxes();
  EXPECT_EQ(ShowPageListMessage(kPagesValid, &m_data, "ExceptionPages", nullptr), 0);
  EXPECT_EQ(ShowPageListMessage(6, &m_data, "ExceptionPages", nullptr), 0);
  EXPECT_TRUE(host::messageBoxes().empty());
}

}  // namespace pagelist_test
