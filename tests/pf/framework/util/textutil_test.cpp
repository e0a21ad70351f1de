// tests/pf/framework/util/textutil_test.cpp - text edits, numbers, hex and encodings

#include "qvpf/textutil.h"

#include "host/host.h"
#include "qvpf/scrambler.h"
#include "win/error.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace textutil_test {

using namespace Qvpf;

// Keeps only ASCII letters and digits, since GoogleTest refuses signs and blanks in parameter
// names. Different texts can collapse to one name: "+1", " 1" and "-1" all become "1", which is
// why the callers append the index.
std::string Name(const char* s) {
  std::string out;
  for (const char* p = s; *p != '\0'; ++p)
    if ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9')) out += *p;
  return out;
}

struct WideCase {
  const char* name;
  std::u16string in, out;
};

class AcceleratorTest : public ::testing::TestWithParam<WideCase> {};
TEST_P(AcceleratorTest, RemovesMarks) {
  EXPECT_EQ(host::toUtf8(RemoveAcceleratorMarks(GetParam().in)), host::toUtf8(GetParam().out));
}
// A parenthesised group vanishes whole only when a single character follows the mark; in "a(&PX)"
// there are two, so just the mark goes. A doubled mark yields one literal '&', and pairs are taken
// from the left: in "&&&" the first two give '&' and the third is dropped.
const WideCase kAccelerator[] = {
    {"GroupVanishes", u"Print(&P)...", u"Print..."},
    {"DoubleBecomesSingle", u"Save && Exit", u"Save & Exit"},
    {"SingleVanishes", u"&File", u"File"},
    {"TripleBecomesSingle", u"&&&", u"&"},
    {"OpenGroupAtEndKeepsParenthesis", u"Print(&", u"Print("},
    {"TwoGroups", u"(&A)(&B)x", u"x"},
    {"LongGroupKeepsText", u"a(&PX)", u"a(PX)"},
    {"AfterJapaneseText", u"\u5370\u5237(&P)", u"\u5370\u5237"},
    {"Empty", u"", u""},
};
INSTANTIATE_TEST_SUITE_P(Texts, AcceleratorTest, ::testing::ValuesIn(kAccelerator),
                         [](const auto& i) { return std::string(i.param.name); });

class TrimTest : public ::testing::TestWithParam<WideCase> {};
TEST_P(TrimTest, KeepsFirstLine) {
  EXPECT_EQ(host::toUtf8(TrimToFirstLine(GetParam().in)), host::toUtf8(GetParam().out));
}
// The text is cut at "%s" or the line feed, whichever comes first, and then loses its trailing
// spaces: "First line  \nSecond" becomes "First line  " and then "First line". Tabs and carriage
// returns are not trimmed, and a text of spaces only is returned unchanged.
const WideCase kTrim[] = {
    {"CutAtFormat", u"Cannot print %s now", u"Cannot print"},
    {"CutAtLineFeed", u"First line  \nSecond", u"First line"},
    {"FormatBeforeLineFeed", u"A %s\nB", u"A"},
    {"OnlySpacesStay", u"   ", u"   "},
    {"TabsStay", u"Text\t ", u"Text\t"},
    {"CarriageReturnStays", u"Text\r\nmore", u"Text\r"},
    {"Empty", u"", u""},
};
INSTANTIATE_TEST_SUITE_P(Texts, TrimTest, ::testing::ValuesIn(kTrim),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(TextEditTest, RemovesOnlyLineFeedsAndUppercasesOnlyAscii) {
  EXPECT_EQ(RemoveLineFeeds(u"a\r\nb\n\nc"), u"a\rbc");
  EXPECT_EQ(ToUpperAscii("abz-AZ09\xe9\xff"), "ABZ-AZ09\xe9\xff");
}

// The value is ignored when ok is false; the tests then expect the output to keep its initial
// content.
struct UIntCase {
  const char* text;
  bool ok;
  uint32_t value;
};

class ParseUIntTest : public ::testing::TestWithParam<UIntCase> {};
TEST_P(ParseUIntTest, ParsesExactly) {
  // A marker value: a failed parse must leave the caller's variable alone.
  uint32_t v = 0xDEADBEEF;
  EXPECT_EQ(ParseUInt(GetParam().text, &v), GetParam().ok);
  EXPECT_EQ(v, GetParam().ok ? GetParam().value : 0xDEADBEEF);
}
// "10000000000" catches a weak overflow check. In 32 bits it wraps to 1410065408, which is still
// larger than the 1000000000 before the last digit, so testing for a smaller result would miss it.
// Empty text is a valid 0, and leading zeros do not select octal.
const UIntCase kUInt[] = {
    {"4294967295", true, 4294967295u},
    {"4294967296", false, 0},
    {"10000000000", false, 0},
    {"12a", false, 0},
    {"", true, 0},
    {"007", true, 7},
    {"+1", false, 0},
    {" 1", false, 0},
    {"-1", false, 0},
};
INSTANTIATE_TEST_SUITE_P(Edges, ParseUIntTest, ::testing::ValuesIn(kUInt), [](const auto& i) {
  return "t" + Name(i.param.text) + std::to_string(i.index);
});

struct IntCase {
  const char* text;
  bool ok;
  int32_t value;
};
class ParseIntTest : public ::testing::TestWithParam<IntCase> {};
TEST_P(ParseIntTest, ParsesExactly) {
  int32_t v = 12345;
  EXPECT_EQ(ParseInt(GetParam().text, &v), GetParam().ok);
  EXPECT_EQ(v, GetParam().ok ? GetParam().value : 12345);
}
// The negative range reaches one further than the positive, so 2147483648 is accepted only with a
// minus. A lone "-" has no digits and counts as 0, like empty text.
const IntCase kInt[] = {
    {"-2147483648", true, INT32_MIN},
    {"-2147483649", false, 0},
    {"2147483647", true, INT32_MAX},
    {"2147483648", false, 0},
    {"-", true, 0},
    {"+1", false, 0},
    {"-0", true, 0},
    {"-007", true, -7},
    {"-1x", false, 0},
    {"--1", false, 0},
    {"", true, 0},
};
INSTANTIATE_TEST_SUITE_P(Edges, ParseIntTest, ::testing::ValuesIn(kInt), [](const auto& i) {
  return "t" + Name(i.param.text) + std::to_string(i.index);
});

// Null text is treated like empty text, a valid 0, whereas a null output pointer is a failure.
TEST(ParseNumberTest, NullTextIsZeroAndNullOutputFails) {
  uint32_t u = 9;
  int32_t s = 9;
  EXPECT_TRUE(ParseUInt(nullptr, &u));
  EXPECT_EQ(u, 0u);
  EXPECT_TRUE(ParseInt(nullptr, &s));
  EXPECT_EQ(s, 0);
  EXPECT_FALSE(ParseUIntAutoRadix("1", nullptr));
  EXPECT_FALSE(ParseUInt("1", nullptr));
}

class ParseHexTest : public ::testing::TestWithParam<UIntCase> {};
TEST_P(ParseHexTest, ParsesHex32) {
  uint32_t v = 0xDEADBEEF;
  EXPECT_EQ(ParseHex32(GetParam().text, &v), GetParam().ok);
  EXPECT_EQ(v, GetParam().ok ? GetParam().value : 0xDEADBEEF);
}
// The limit is eight digits, not the value: "00000000a" is only 10 but has nine digits and fails.
// A "0x" prefix is refused here; ParseUIntAutoRadix is the one that accepts it.
const UIntCase kHex[] = {
    {"", true, 0},           {"FFFFFFFF", true, 0xFFFFFFFF}, {"1fF", true, 0x1FF},
    {"123456789", false, 0}, {"00000000a", false, 0},        {"g", false, 0},
    {"0x1", false, 0},
};
INSTANTIATE_TEST_SUITE_P(Edges, ParseHexTest, ::testing::ValuesIn(kHex), [](const auto& i) {
  return "t" + Name(i.param.text) + std::to_string(i.index);
});

class AutoRadixTest : public ::testing::TestWithParam<UIntCase> {};
TEST_P(AutoRadixTest, PicksRadix) {
  uint32_t v = 0xDEADBEEF;
  EXPECT_EQ(ParseUIntAutoRadix(GetParam().text, &v), GetParam().ok);
  EXPECT_EQ(v, GetParam().ok ? GetParam().value : 0xDEADBEEF);
}
// A prefix with nothing after it fails, although empty text succeeds in ParseHex32. Without a
// prefix the text is decimal, so "010" is ten.
const UIntCase kAutoRadix[] = {
    {"0x1F", true, 31},        {"0X1f", true, 31},
    {"0X", false, 0},          {"0x", false, 0},
    {"0x123456789", false, 0}, {"0xFFFFFFFF", true, 0xFFFFFFFF},
    {"010", true, 10},         {"4294967295", true, 4294967295u},
};
INSTANTIATE_TEST_SUITE_P(Edges, AutoRadixTest, ::testing::ValuesIn(kAutoRadix), [](const auto& i) {
  return "t" + Name(i.param.text) + std::to_string(i.index);
});

// The prefix is recognised only at the very start. After a blank, " 0x10" is read as decimal and
// stops at the x, giving 0. "0xFFFFFFFF" is clamped to the largest value and does not turn into
// -1.
TEST(StringToLongTest, FollowsStrtolClampedTo32Bits) {
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {
      {"0x10", 16},
      {"010", 10},
      {" 0x10", 0},  // radix 10 after the blank
      {"  -42", -42},
      {"12abc", 12},
      {"abc", 0},
      {"", 0},
      {"99999999999", INT32_MAX},
      {"-99999999999", INT32_MIN},
      {"0xFFFFFFFF", INT32_MAX},
      {"+7", 7},
  };
  for (const auto& c : cases) EXPECT_EQ(StringToLong(c.text), c.value) << c.text;
}

TEST(IntToStringTest, WritesDecimal) {
  EXPECT_EQ(IntToString(0), "0");
  // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
  // would not give an int expression.
  EXPECT_EQ(IntToString(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(IntToString(2147483647), "2147483647");
}

// Each division drops its remainder: 2100 * 1000 / 254 = 8267, * 72 / 100 = 5952, and (5952 + 5) /
// 10 = 595. Negative input is worked out on its magnitude and the sign put back, so -100 goes
// through 393, 282 and 28 to -28.
TEST(TenthMmToPointsTest, RoundsInIntegerSteps) {
  const struct {
    int32_t tenthMm, points;
  } cases[] = {
      {2100, 595},
      {2970, 842},
      {-100, -28},
      {0, 0},
      {5, 1},
      {4, 1},
      {1, 0},
      // ((2147483648 x 1000 / 254) x 72 / 100 + 5) / 10, without overflow
      {INT32_MIN, -608735522},
  };
  for (const auto& c : cases) EXPECT_EQ(TenthMmToPoints(c.tenthMm), c.points) << c.tenthMm;
}

// The fixed width of four digits lets HexToWString split the text again without separators.
TEST(HexTextTest, RendersFourDigitsPerUnit) {
  EXPECT_EQ(WStringToHex(u"A\u00e9"), "004100e9");
  EXPECT_EQ(WStringToHex(u"\U0001F600"), "d83dde00");  // each surrogate alone
  EXPECT_EQ(WStringToHex(u""), "");
}

// An incomplete last group is dropped and a group with a non-digit ends the reading, keeping what
// came before. A zero unit is left out but does not end it: "00000041" still gives "A".
TEST(HexTextTest, ReadsGroupsOfFour) {
  const struct {
    std::u16string hex, text;
  } cases[] = {
      {u"0041", u"A"},      {u"004", u""}, {u"0041zz00", u"A"},          {u"00000041", u"A"},
      {u"00E9", u"\u00e9"}, {u"", u""},    {u"d83dde00", u"\U0001F600"},
  };
  for (const auto& c : cases) EXPECT_EQ(HexToWString(c.hex), c.text) << host::toUtf8(c.hex);
}

TEST(HexBytesTest, RendersLowerCasePairs) {
  const BYTE bytes[] = {0x00, 0xAB, 0x0F, 0xFF};
  EXPECT_EQ(BytesToHex(bytes, 4), "00ab0fff");
  EXPECT_EQ(BytesToHex(bytes, 0), "");
}

// An odd last digit becomes the low half of its own byte, so "abc" gives AB and 0C, not C0. Since
// the capacity is unchanged on success, the caller has to derive the byte count from the text
// length.
TEST(HexBytesTest, ReadsPairsAndALastDigitAlone) {
  BYTE buf[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  uint32_t cap = 4;
  EXPECT_EQ(HexToBytes("abc", buf, &cap), S_OK);
  EXPECT_EQ(buf[0], 0xAB);
  EXPECT_EQ(buf[1], 0x0C);
  EXPECT_EQ(buf[2], 0xEE);
  EXPECT_EQ(cap, 4u);  // unchanged on success
  EXPECT_EQ(HexToBytes("", buf, &cap), S_OK);
  EXPECT_EQ(HexToBytes("00FF", buf, &cap), S_OK);
  EXPECT_EQ(buf[1], 0xFF);
}

// Seven digits need (7 + 1) / 2 = 4 bytes, more than the 2 offered, so the needed size is stored
// and the buffer stays as it was. A null buffer with capacity 0 is thus a way to ask for the size
// first.
TEST(HexBytesTest, ReportsNeededSizeWithoutCopying) {
  BYTE buf[2] = {0xEE, 0xEE};
  uint32_t cap = 2;
  EXPECT_EQ(HexToBytes("0102030", buf, &cap), E_OUTOFMEMORY);
  EXPECT_EQ(cap, 4u);
  EXPECT_EQ(buf[0], 0xEE);
  uint32_t probe = 0;
  EXPECT_EQ(HexToBytes("0102", nullptr, &probe), E_OUTOFMEMORY);
  EXPECT_EQ(probe, 2u);
}

// "ab zz" begins with a valid pair, yet the first byte keeps its marker: nothing is written unless
// the whole text is valid. Signs, blanks and a prefix are refused, although strtol would accept
// them.
TEST(HexBytesTest, RefusesAnythingButDigits) {
  for (const char* text : {"zz", "0g", "+1", "-1", " 1", "1 ", "0x01", "ab zz"}) {
    BYTE buf[8] = {0xEE};
    uint32_t cap = 8;
    EXPECT_EQ(HexToBytes(text, buf, &cap), E_FAIL) << text;
    EXPECT_EQ(buf[0], 0xEE) << text;
  }
  BYTE buf[1];
  EXPECT_EQ(HexToBytes("00", buf, nullptr), E_FAIL);
}

// A blank becomes '+', not "%20". Other characters are escaped byte by byte in upper-case hex, so
// a two-byte UTF-8 character gives two escapes.
TEST(UrlEncodeTest, KeepsOnlyLettersAndDigits) {
  EXPECT_EQ(UrlEncode("a b/c"), "a+b%2Fc");
  EXPECT_EQ(UrlEncode("Zz09"), "Zz09");
  EXPECT_EQ(UrlEncode("-._~"), "%2D%2E%5F%7E");
  EXPECT_EQ(UrlEncode("\xc3\xa9\x01"), "%C3%A9%01");  // UTF-8 of U+00E9, then a control
  EXPECT_EQ(UrlEncode(""), "");
}

TEST(SecretTextTest, RoundTrips) {
  for (const char* text : {"1", "12", "123", "1234", "pass word!", "\xe6\x97\xa5\xe6\x9c\xac"}) {
    const std::string stored = EncryptString(text);
    EXPECT_FALSE(stored.empty());
    EXPECT_NE(stored, text);
    EXPECT_EQ(DecryptString(stored), text);
  }
}

// Scrambling keeps the length, so one byte is encoded, and Base64 writes that as two characters
// and two fill signs.
TEST(SecretTextTest, OneCharacterGivesFourCharactersEndingInFill) {
  const std::string stored = EncryptString("7");
  ASSERT_EQ(stored.size(), 4u);
  EXPECT_EQ(stored.substr(2), "==");
}

TEST(SecretTextTest, EmptyAndUndecodableGiveEmpty) {
  EXPECT_EQ(EncryptString(""), "");
  EXPECT_EQ(DecryptString(""), "");
  EXPECT_EQ(DecryptString("QQ"), "");     // two characters decode to nothing
  EXPECT_EQ(DecryptString("  \t "), "");  // white space only
}

// Builds the stored form by hand, scrambling first and then encoding, to get a zero byte into the
// middle. Five bytes take 8 Base64 characters, which fit the 9-byte buffer.
TEST(SecretTextTest, DecryptStopsAtFirstZeroByte) {
  const BYTE plain[5] = {'a', 'b', 0, 'c', 'd'};
  BYTE scrambled[5];
  BYTE text[9] = {};
  int32_t n = 0, m = 0;
  ASSERT_EQ(XorScramble(plain, 5, scrambled, &n, 5), 0);
  ASSERT_EQ(Base64Encode(scrambled, n, text, &m, 9), 0);
  EXPECT_EQ(DecryptString(std::string(reinterpret_cast<char*>(text), m)), "ab");
}

TEST(SecretTextTest, DecryptSkipsWhiteSpace) {
  std::string stored = EncryptString("secret");
  // Position 2 lies inside the first group of four characters, so the blanks must be skipped
  // within a group and not just around the text.
  stored.insert(2, " \r\n");
  EXPECT_EQ(DecryptString(stored), "secret");
}

}  // namespace textutil_test
