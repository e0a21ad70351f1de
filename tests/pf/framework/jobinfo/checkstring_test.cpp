// tests/pf/framework/jobinfo/checkstring_test.cpp - character rules and length texts
#include "qvpf/checkstring.h"
#include "qvpf/lengthvalue.h"

#include "support/settings_mgr.h"

#include "host/host.h"
#include "host/text.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace checkstring_test {

using namespace Qvpf;

class CheckStringCodeTest : public ::testing::Test {
 protected:
  void SetUp() override { host::resetAll(); }
  // Stores the rule under "OwnerName" plus the keyword, replacing an earlier list of that name.
  // The tests take a new object from Check() after each change, so an object made earlier stands
  // for the earlier rules.
  void Rule(const char* keyword, std::vector<std::string> values) {
    m_settings.featureKeywords[std::string("OwnerName ") + keyword] = std::move(values);
  }
  CCheckStringCode Check() { return CCheckStringCode(&m_settings, "OwnerName"); }

  pftest::SettingsMgr m_settings;
};

TEST_F(CheckStringCodeTest, ReadsHexadecimalLists) {
  // The strings of one keyword are joined into a single byte list, with blanks around a number
  // ignored: 20 7E, then 30 39, then 41.
  Rule("*MinMaxSb:", {"20,7E", " 0x30 , 39", "41 42"});  // "41 42": only the first number
  Rule("*InhibitCharsDb:", {"zz,81,0"});                 // no digits; a written 0 counts
  const CCheckStringCode c = Check();
  EXPECT_EQ(c.SingleByteRanges(), (std::vector<BYTE>{0x20, 0x7E, 0x30, 0x39, 0x41}));
  EXPECT_EQ(c.InhibitedDoubleBytes(), (std::vector<BYTE>{0x81, 0x00}));
  EXPECT_TRUE(c.DoubleByteRanges().empty());

  // With an option name given, the rule is looked up under "OwnerName Entry" instead of the
  // feature alone, so the feature's own list does not show up in the result.
  m_settings.optionKeywords["OwnerName Entry *MinMaxSb:"] = {"1FF"};
  EXPECT_EQ(CCheckStringCode(&m_settings, "OwnerName", "Entry").SingleByteRanges(),
            (std::vector<BYTE>{0xFF}))
      << "the low byte";
}

TEST_F(CheckStringCodeTest, SingleByteRangesAndInhibitedBytes) {
  Rule("*MinMaxSb:", {"20,7E"});
  CCheckStringCode plain = Check();
  EXPECT_TRUE(plain.CheckText(u"Printable ASCII only", false));
  EXPECT_TRUE(plain.CheckText(u"say \"hi\"", false));
  EXPECT_FALSE(plain.CheckText(u"tab\there", false));
  EXPECT_FALSE(plain.CheckText(u"\u65e5", false)) << "no form in the device's code page";
  EXPECT_TRUE(plain.IsAllowedChars("abc"));
  // 7F is one past the upper bound 7E, so a single byte out of range fails the whole string.
  EXPECT_FALSE(plain.IsAllowedChars("a\x7F"));
  // The quote, 22, lies inside 20 to 7E. The inhibit list is applied on top of the ranges and
  // takes it out again.
  Rule("*InhibitCharsSb:", {"22"});
  CCheckStringCode noQuote = Check();
  EXPECT_FALSE(noQuote.CheckText(u"say \"hi\"", false));
  EXPECT_TRUE(noQuote.CheckText(u"say hi", false));
}

TEST_F(CheckStringCodeTest, WithoutRulesEveryTextPasses) {
  CCheckStringCode none = Check();
  EXPECT_TRUE(none.CheckText(u"tab\t\u00e9", false));
  EXPECT_TRUE(none.IsAllowedChars("\x01\xFF"));
  EXPECT_TRUE(none.IsAllowedChars(nullptr));
  Rule("*MinMaxDb:", {"81,40,9F,FC"});
  EXPECT_TRUE(Check().CheckText(u"anything", true)) << "single-byte only, no single-byte rule";
}

TEST_F(CheckStringCodeTest, DoubleByteRangesUnderCodePage932) {
  host::setAnsiCodePage(932);
  // Four bytes make one range: lowest lead, lowest trail, highest lead, highest trail. Here leads
  // run from 81 to 9F and trails from 40 to FC, so 88 9F fits while E0 40 fails on its lead byte.
  Rule("*MinMaxDb:", {"81,40,9F,FC"});
  CCheckStringCode db = Check();
  EXPECT_TRUE(db.IsAllowedChars("\x88\x9F"));
  EXPECT_FALSE(db.IsAllowedChars("\xE0\x40"));
  EXPECT_FALSE(db.IsAllowedChars("a")) << "no single-byte ranges";
  const BYTE in[] = {0x88, 0x9F}, out[] = {0xE0, 0x40};
  EXPECT_TRUE(db.IsInDoubleByteRange(in));
  EXPECT_FALSE(db.IsInDoubleByteRange(out));
  // U+4E9C is 88 9F in code page 932.
  EXPECT_TRUE(db.CheckText(u"\u4e9c", false));
  EXPECT_TRUE(db.CheckText(u"\u4e9c", true)) << "no single-byte rule: every text";

  Rule("*MinMaxSb:", {"20,7E"});
  // Inhibited double-byte characters are listed as lead and trail pairs. 88 9F is inside the
  // allowed range but is refused because it is named here.
  Rule("*InhibitCharsDb:", {"88,9F"});
  CCheckStringCode inhibited = Check();
  EXPECT_FALSE(inhibited.CheckText(u"a\u4e9c", false));
  EXPECT_TRUE(inhibited.CheckText(u"a", false));
  EXPECT_FALSE(inhibited.CheckText(u"\u4e9c", true)) << "single-byte only";

  Rule("*MinMaxDb:", {"81,40,9F"});  // not a multiple of four
  EXPECT_FALSE(Check().IsInDoubleByteRange(in));
}

TEST_F(CheckStringCodeTest, Utf8DeviceChecksUnicodeRanges) {
  m_settings.options["pfsst_PJLUTF8"] = "On";
  // Each group gives the first and last code unit, high byte first: U+0020 to U+007E and U+3040 to
  // U+309F. U+3042 falls into the second group, U+00E9 into neither.
  Rule("*MinMaxUnicode:", {"00,20,00,7E", "30,40,30,9F"});
  Rule("*MinMaxSb:", {"20,7E"});
  CCheckStringCode u = Check();
  EXPECT_TRUE(u.CheckText(u"abc \u3042", false));
  EXPECT_FALSE(u.CheckText(u"\u00e9", false));
  EXPECT_FALSE(u.CheckUnicode(u"tab\t"));
  Rule("*MinMaxUnicode:", {"00,20,00"});
  EXPECT_FALSE(Check().CheckUnicode(u"a")) << "a broken group list";
}

TEST(LengthValueTest, FormatsMillimetresInchesAndPoints) {
  char out[64];
  // The two numbers hold the same length in thousandths of a millimetre and in hundred-thousandths
  // of an inch: 210000 is 210.0 mm and 826772 is 8.26772 in. The first member is the decimal
  // separator.
  LengthValue a4{'.', 210000, 826772, false};
  ASSERT_TRUE(a4.Format(out, 1, LengthValue::kMillimetres));
  EXPECT_STREQ(out, "210.0");
  LengthValue inch{'.', 0, 827000, true};
  ASSERT_TRUE(inch.Format(out, 2, LengthValue::kInches));
  EXPECT_STREQ(out, "8.27");
  LengthValue comma{',', 297000, 1169291, true};
  comma.Format(out, 0, LengthValue::kMillimetres);
  EXPECT_STREQ(out, "297");
  comma.Format(out, 2, LengthValue::kInches);
  EXPECT_STREQ(out, "11,69");
  comma.Format(out, 1, LengthValue::kPoints);  // 841.88928 points
  EXPECT_STREQ(out, "841,9");
  EXPECT_EQ(comma.GetRounded(1, LengthValue::kStored), 297000u);
  // Half of the last kept decimal is added and nothing is cut yet: one decimal of a millimetre is
  // 100 thousandths, so 297000 becomes 297050. The stored unit comes back unrounded.
  EXPECT_EQ(comma.GetRounded(1, LengthValue::kMillimetres), 297050u);
  EXPECT_THROW(comma.GetRounded(1, 4), std::invalid_argument);
  try {
    comma.Format(out, 1, 7);
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Unknown aUnit(7).\n");
  }
}

TEST(LengthValueTest, LargeValuesDoNotWrap) {
  char out[64];
  LengthValue big{'.', 0xFFFFFFFFu, 0xFFFFFFFFu, true};
  // The product with 72 is about 309 billion, far beyond 32 bits, so the multiplication needs a
  // wider type to give this result.
  big.Format(out, 0, LengthValue::kPoints);  // 4294967295 x 72 / 100000 = 3092376.45
  EXPECT_STREQ(out, "3092376");
  // Millimetres keep three decimals, 4294967.295; the two further places asked for are filled with
  // zeros.
  big.Format(out, 5, LengthValue::kMillimetres);  // more decimals than the unit keeps
  EXPECT_STREQ(out, "4294967.29500");
}

}  // namespace checkstring_test
