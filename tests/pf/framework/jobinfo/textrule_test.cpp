// tests/pf/framework/jobinfo/textrule_test.cpp - length, blank and cut rules of texts
#include "qvpf/jobinfo.h"

#include "host/host.h"
#include "host/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace textrule_test {

using namespace Qvpf;

// One call of ApplyTextFieldRule and what it must leave behind. A maxLen of 0 sets no upper limit.
// Codes: 1 for a blank text, 2 for too short, 3 for too long. Result 0 with code 0 means that the
// text is empty, either from the start or after the cut.
struct RuleCase {
  const char* name;
  UINT codePage;
  const char* text;
  DWORD flags;
  int minLen, maxLen;
  int result, code;
  const char* after;  // the text after the rule
};

// How the flags act: 0x20000 cuts instead of refusing, and 0x8 lets the cut respect double-byte
// pairs. 0x40000 refuses blanks only together with a low flag such as 0x1. 0x10000 checks the
// upper limit alone, so "abc" passes with a minimum of 9.
const RuleCase kRules[] = {
    // The lead byte 82 left alone at position 5 is dropped.
    {"CutDropsUnpairedLead932", 932, "ABCD\x82\xA0", 0x20008, 0, 5, 1, 0, "ABCD"},
    {"CutKeepsWholePair932", 932,
     "AB\x82\xA0"
     "CD",
     0x20008, 0, 4, 1, 0, "AB\x82\xA0"},
    // Without double-byte characters in the code page nothing is a lead byte.
    {"CutKeepsByte1252", 1252, "ABCD\x82\xA0", 0x20008, 0, 5, 1, 0, "ABCD\x82"},
    {"CutKeepsAccent1252", 1252, "caf\xE9s", 0x20008, 0, 4, 1, 0, "caf\xE9"},
    {"CutWithoutDbcsFlag932", 932, "ABCD\x82\xA0", 0x20000, 0, 5, 1, 0, "ABCD\x82"},
    {"CutToNothing", 932, "\x82\xA0", 0x20008, 0, 1, 0, 0, ""},
    {"BlankRefused", 1252, "   ", 0x40001, 0, 0, 0, 1, "   "},
    {"DoubleByteBlankRefused932", 932, "\x81\x40 ", 0x40001, 0, 0, 0, 1, "\x81\x40 "},
    {"SingleByteFlagNoDoubleBlank932", 932, "\x81\x40", 0x40010, 0, 0, 1, 0, "\x81\x40"},
    {"BlankWithoutLowFlags", 1252, "   ", 0x40000, 0, 0, 1, 0, "   "},
    {"TooShort", 1252, "abc", 0, 4, 0, 0, 2, "abc"},
    {"LengthOnlyTooLongNotCut", 1252, "abcd", 0x10000, 0, 3, 0, 3, "abcd"},
    {"LengthOnlyFits", 1252, "abc", 0x10000, 9, 3, 1, 0, "abc"},
    {"TooLong", 1252, "abcd", 0, 0, 3, 0, 3, "abcd"},
    {"Empty", 1252, "", 0x20008, 0, 5, 0, 0, ""},
    {"Passes", 1252, "abcd", 0x40001, 2, 8, 1, 0, "abcd"},
};

class TextRuleTest : public ::testing::TestWithParam<RuleCase> {
 protected:
  void SetUp() override { host::resetAll(); }
};

TEST_P(TextRuleTest, ChecksAndCuts) {
  const RuleCase& c = GetParam();
  host::setAnsiCodePage(c.codePage);
  // Zero-filled, as the copy below leaves out the terminator. The rule works in place, so the cut
  // shows in this buffer.
  std::vector<char> buffer(64, '\0');
  std::copy(c.text, c.text + std::strlen(c.text), buffer.begin());
  // No expected code is -1, so the rule has to write the code on success too.
  int code = -1;
  EXPECT_EQ(ApplyTextFieldRule(buffer.data(), c.flags, c.minLen, c.maxLen, &code), c.result);
  EXPECT_EQ(code, c.code);
  EXPECT_EQ(std::string(buffer.data()), std::string(c.after));
}

INSTANTIATE_TEST_SUITE_P(Table, TextRuleTest, ::testing::ValuesIn(kRules),
                         [](const auto& i) { return std::string(i.param.name); });

class TextRuleHelpersTest : public ::testing::Test {
 protected:
  void SetUp() override { host::resetAll(); }
};

// The answer for a blank text is 0x10000, not 1. In code page 932 the pair 81 40 is the
// double-byte space; flag 0x10 or code page 1252 makes it two ordinary bytes. Empty and null texts
// don't count as blank.
TEST_F(TextRuleHelpersTest, AllSpacesByCodePage) {
  host::setAnsiCodePage(932);
  EXPECT_EQ(IsAllSpaces("  ", 0), 0x10000u);
  EXPECT_EQ(IsAllSpaces(" \x81\x40", 0), 0x10000u);
  EXPECT_EQ(IsAllSpaces(" \x81\x40", 0x10), 0u) << "single-byte text";
  EXPECT_EQ(IsAllSpaces(" \x81", 0), 0u) << "a lead byte at the end";
  EXPECT_EQ(IsAllSpaces(" \x82\xA0", 0), 0u);
  EXPECT_EQ(IsAllSpaces("", 0), 0u);
  EXPECT_EQ(IsAllSpaces(nullptr, 0), 0u);
  host::setAnsiCodePage(1252);
  EXPECT_EQ(IsAllSpaces(" \x81\x40", 0), 0u);
  EXPECT_EQ(IsAllSpaces(" ", 0), 0x10000u);
}

TEST_F(TextRuleHelpersTest, TruncateKeepsWholeCharacters) {
  host::setAnsiCodePage(932);
  char text[] = "\x82\xA0\x82\xA2z";
  EXPECT_EQ(TruncateDbcsText(5, text), 1);
  EXPECT_STREQ(text, "\x82\xA0\x82\xA2z");
  // Three bytes would end on 82, the first half of the second pair, so that byte goes as well and
  // 2 bytes remain.
  EXPECT_EQ(TruncateDbcsText(3, text), 1);
  EXPECT_STREQ(text, "\x82\xA0");
  EXPECT_EQ(TruncateDbcsText(3, nullptr), 0);
  host::setAnsiCodePage(1252);
  char single[] = "\x82\xA0\x82";
  TruncateDbcsText(2, single);
  EXPECT_STREQ(single, "\x82\xA0");
}

TEST_F(TextRuleHelpersTest, WideRuleGoesThroughTheAnsiCodePage) {
  host::setAnsiCodePage(932);
  // The limit counts bytes of the ANSI form. These 5 wide characters become 6 bytes in code page
  // 932, so the last one is cut although 5 characters are within the limit of 5.
  WCHAR text[16] = u"ABCD\u3042";
  int code = -1;
  EXPECT_EQ(ApplyTextFieldRuleWide(text, 0x20008, 0, 5, &code), 1);
  EXPECT_EQ(std::u16string(text), u"ABCD");
  host::setAnsiCodePage(1252);
  // These characters don't exist in code page 1252. The call fails and leaves the wide text as it
  // was.
  WCHAR foreign[8] = u"\u65e5\u672c";
  EXPECT_EQ(ApplyTextFieldRuleWide(foreign, 0, 0, 0, &code), 0);
  EXPECT_EQ(code, 1) << "no ANSI form";
  EXPECT_EQ(std::u16string(foreign), u"\u65e5\u672c");
  WCHAR shortText[8] = u"ab";
  EXPECT_EQ(ApplyTextFieldRuleWide(shortText, 0, 3, 0, &code), 0);
  EXPECT_EQ(code, 2);
}

}  // namespace textrule_test
