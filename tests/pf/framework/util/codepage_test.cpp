// tests/pf/framework/util/codepage_test.cpp - code-page conversions

#include "qvpf/codepage.h"

#include "host/text.h"
#include "win/text.h"

#include <gtest/gtest.h>

namespace codepage_test {

using namespace Qvpf;

class CodePageTest : public ::testing::Test {
 protected:
  void SetUp() override { host::resetAll(); }  // ANSI code page 1252
};

TEST_F(CodePageTest, Utf8RoundTripsAndEndsAtFirstNull) {
  const std::string utf8 = "A\xc3\xa9\xe6\x97\xa5\xf0\x9f\x98\x80";  // A, e acute, sun, emoji
  const std::u16string wide = u"A\u00e9\u65e5\U0001F600";
  EXPECT_EQ(Utf8ToWide(utf8), wide);
  EXPECT_EQ(WideToUtf8(wide), utf8);
  EXPECT_EQ(Utf8ToWide(""), u"");
  EXPECT_EQ(WideToUtf8(u""), "");
  // The length argument keeps the embedded null inside the std::string; conversion still ends
  // there, so "cd" is dropped in both directions.
  EXPECT_EQ(Utf8ToWide(std::string("ab\0cd", 5)), u"ab");
  EXPECT_EQ(WideToUtf8(std::u16string(u"ab\0cd", 5)), "ab");
}

TEST_F(CodePageTest, InvalidInputGivesReplacementCharacters) {
  // The literal is split because a hex escape takes every hex digit that follows: in one piece,
  // the escape would swallow the b.
  EXPECT_EQ(Utf8ToWide("a\xff"
                       "b"),
            u"a\uFFFDb");
  // A character the ANSI page lacks comes out as the default character, not as nothing.
  EXPECT_EQ(WideToAnsi(u"x\u65e5y"), "x?y");
}

TEST_F(CodePageTest, AnsiFollowsTheSystemCodePage) {
  EXPECT_EQ(AnsiToWide("caf\xe9"), u"caf\u00e9");
  EXPECT_EQ(WideToAnsi(u"caf\u00e9"), "caf\xe9");
  EXPECT_EQ(Utf8ToAnsi("caf\xc3\xa9"), "caf\xe9");
  EXPECT_EQ(AnsiToUtf8("caf\xe9"), "caf\xc3\xa9");

  host::setAnsiCodePage(932);
  EXPECT_EQ(AnsiToWide("\x93\xfa\x96\x7b"), u"\u65e5\u672c");  // Shift JIS "Japan"
  EXPECT_EQ(Utf8ToAnsi("\xe6\x97\xa5\xe6\x9c\xac"), "\x93\xfa\x96\x7b");
  // The explicit code page wins over the ANSI page 932 set above. Neither byte is valid UTF-8
  // here, so each gives its own U+FFFD.
  EXPECT_EQ(MultiByteToWide("\x93\xfa", CP_UTF8), u"\uFFFD\uFFFD");
}

TEST_F(CodePageTest, BufferFormCountsTheTerminator) {
  WCHAR* out = nullptr;
  // Four units: a, b, the two bytes of e acute as one, and the terminator. The caller frees the
  // array with delete[].
  ASSERT_EQ(MultiByteToWideBuffer("ab\xc3\xa9", &out, CP_UTF8), 4);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(std::u16string(out), u"ab\u00e9");
  EXPECT_EQ(out[3], u'\0');
  delete[] out;

  WCHAR sentinel = 0;
  // Pointing at a local shows whether a failing call writes to the output at all; even a null
  // stored there would be noticed.
  WCHAR* untouched = &sentinel;
  EXPECT_EQ(MultiByteToWideBuffer(nullptr, &untouched, CP_UTF8), 0);
  EXPECT_EQ(untouched, &sentinel);
  EXPECT_EQ(MultiByteToWideBuffer("x", &untouched, 12345), 0);  // no such code page
  EXPECT_EQ(untouched, &sentinel);
}

}  // namespace codepage_test
