// tests/platform/text_test.cpp - code pages, wide strings and message formatting

#include "win/text.h"
#include "win/error.h"
#include "win/memory.h"

#include "host/system.h"
#include "host/text.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace text_test {

// Resets the simulated host before each test, so a code page set by one test does not reach the
// next.
class TextTest : public ::testing::Test {
 protected:
  void SetUp() override { host::resetAll(); }
};

// Takes ints so that values above 0x7F can be listed without narrowing errors from a signed char.
std::string toBytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

struct ToAnsiCase {
  const char* name;
  UINT codePage;
  DWORD flags;
  std::u16string text;
  // Null selects the system's default character, which the cases below expect to be "?".
  const char* defaultChar;
  std::string bytes;
  bool usedDefault;
};

// GoogleTest finds this overload by argument type and prints the case name instead of raw bytes
// when a case fails.
void PrintTo(const ToAnsiCase& c, std::ostream* os) { *os << c.name; }

class ToAnsiTest : public TextTest, public ::testing::WithParamInterface<ToAnsiCase> {};

TEST_P(ToAnsiTest, ConvertsWithBestFitAndDefault) {
  const auto& c = GetParam();
  // The call below passes CP_ACP, so the case's code page takes effect through the host setting.
  host::setAnsiCodePage(c.codePage);
  // 7 is neither TRUE nor FALSE, so the final check passes only if the function wrote the flag
  // itself.
  BOOL used = 7;
  // The first call has no buffer and asks for the size; the second gets exactly that many bytes.
  // With an explicit text length there is no terminator to make room for.
  int need = WideCharToMultiByte(CP_ACP, c.flags, c.text.data(), int(c.text.size()), nullptr, 0,
                                 c.defaultChar, &used);
  ASSERT_EQ(need, int(c.bytes.size()));
  std::string out(size_t(need), '\0');
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, c.flags, c.text.data(), int(c.text.size()), out.data(),
                                need, c.defaultChar, &used),
            need);
  EXPECT_EQ(out, c.bytes);
  EXPECT_EQ(used, c.usedDefault ? TRUE : FALSE);
}

// In the ShiftJis case the two ideographs take 2 bytes each, the half-width katakana and the
// backslash 1 each: 4 characters, 6 bytes.
INSTANTIATE_TEST_SUITE_P(
    Pages, ToAnsiTest,
    ::testing::Values(
        // 1252: e-acute 0xE9, euro sign 0x80.
        ToAnsiCase{"Latin", 1252, 0, u"A\u00e9\u20ac", nullptr, toBytes({0x41, 0xE9, 0x80}), false},
        // a-macron is not in 1252: best fit "a" unless refused, then the default.
        ToAnsiCase{"BestFit", 1252, 0, u"\u0101", nullptr, "a", false},
        ToAnsiCase{"NoBestFit", 1252, WC_NO_BEST_FIT_CHARS, u"\u0101", nullptr, "?", true},
        ToAnsiCase{"Unmappable", 1252, 0, u"x\u65e5", nullptr, "x?", true},
        ToAnsiCase{"OwnDefault", 1252, WC_NO_BEST_FIT_CHARS, u"\u65e5", "*", "*", true},
        // Shift-JIS: U+65E5 0x93FA, U+672C 0x967B, half-width katakana A 0xB1, yen sign
        // stays the backslash byte 0x5C.
        ToAnsiCase{"ShiftJis", 932, 0, u"\u65e5\u672c\uff71\\", nullptr,
                   toBytes({0x93, 0xFA, 0x96, 0x7B, 0xB1, 0x5C}), false},
        ToAnsiCase{"ShiftJisBestFit", 932, 0, u"\u00e9", nullptr, "e", false},
        ToAnsiCase{"ShiftJisDefault", 932, WC_NO_BEST_FIT_CHARS, u"\u00e9", nullptr, "?", true}),
    [](const auto& info) { return std::string(info.param.name); });

struct ToWideCase {
  const char* name;
  UINT codePage;
  DWORD flags;
  std::string bytes;
  std::u16string text;  // empty: the conversion fails with ERROR_NO_UNICODE_TRANSLATION
};

void PrintTo(const ToWideCase& c, std::ostream* os) { *os << c.name; }

class ToWideTest : public TextTest, public ::testing::WithParamInterface<ToWideCase> {};

TEST_P(ToWideTest, ConvertsOrRefuses) {
  const auto& c = GetParam();
  // Set for every case, but it matters where the case says CP_ACP; the others name their page
  // directly.
  host::setAnsiCodePage(932);
  WCHAR out[16] = {};
  SetLastError(0);
  int n = MultiByteToWideChar(c.codePage, c.flags, c.bytes.data(), int(c.bytes.size()), out, 16);
  // An empty expected text marks a refusal: both the zero count and the error code must be right,
  // since zero alone does not say why.
  if (c.text.empty()) {
    EXPECT_EQ(n, 0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
    return;
  }
  // Built from the returned count, because input with an explicit length gets no terminator in the
  // output.
  EXPECT_EQ(std::u16string(out, size_t(n)), c.text);
}

// In Utf8 the six bytes give one unit for e-acute and a surrogate pair for the emoji, so n is 3.
// In Utf8Broken 0xC3 lacks its trail byte: it becomes U+FFFD and the 0x28 after it is still read
// as "(". With the strict flag the same fault refuses the whole text.
INSTANTIATE_TEST_SUITE_P(
    Pages, ToWideTest,
    ::testing::Values(
        ToWideCase{"ShiftJisPair", CP_ACP, 0, toBytes({0x93, 0xFA, 0x96, 0x7B}), u"\u65e5\u672c"},
        ToWideCase{"ShiftJisHalfWidth", 932, 0, toBytes({0xB1, 0x5C}), u"\uff71\\"},
        ToWideCase{"ShiftJisBadTrail", 932, MB_ERR_INVALID_CHARS, toBytes({0x81, 0x20}), u""},
        ToWideCase{"Latin", 1252, 0, toBytes({0x80, 0xE9, 0x81}), u"\u20ac\u00e9\u0081"},
        ToWideCase{"Utf8", CP_UTF8, 0, toBytes({0xC3, 0xA9, 0xF0, 0x9F, 0x98, 0x80}),
                   u"\u00e9\U0001F600"},
        ToWideCase{"Utf8Broken", CP_UTF8, 0, toBytes({0x61, 0xC3, 0x28}), u"a\uFFFD("},
        ToWideCase{"Utf8BrokenStrict", CP_UTF8, MB_ERR_INVALID_CHARS, toBytes({0xC3, 0x28}), u""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextTest, SizeProbesCountTheTerminatorOnlyForMinusOne) {
  // Length -1 takes in the terminator, giving 3 + 1 = 4; the explicit 3 gives 3.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, nullptr, 0), 4);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 3, nullptr, 0), 3);
  host::setAnsiCodePage(932);
  // Two double-byte characters and the terminator: 2 * 2 + 1 = 5 bytes.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u65e5\u672c", -1, nullptr, 0, nullptr, nullptr), 5);

  WCHAR wide[4];
  // The filler makes an untouched element visible, which the check of wide[3] depends on in both
  // calls.
  std::fill(std::begin(wide), std::end(wide), u'#');
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, wide, 4), 4);
  EXPECT_EQ(wide[3], u'\0');
  std::fill(std::begin(wide), std::end(wide), u'#');
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 3, wide, 4), 3);
  EXPECT_EQ(wide[3], u'#');  // an explicit length writes no terminator

  SetLastError(0);
  // Four units including the terminator do not fit in three: the result is 0, not a shortened
  // count.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, wide, 3), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  char narrow[4];
  SetLastError(0);
  // Needs 5 bytes as measured above and gets 4.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u65e5\u672c", -1, narrow, 4, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST_F(TextTest, RefusesBadConversionParameters) {
  char out[8];
  BOOL used = FALSE;
  struct Case {
    UINT cp;
    DWORD flags;
    const char* def;
    BOOL* used;
    int len;
    DWORD error;
  };
  // Each row breaks one rule, so the expected error can be tied to it. The last row fails since
  // WC_ERR_INVALID_CHARS belongs to UTF-8 and not to an ANSI page.
  const Case cases[] = {
      {CP_UTF8, 0, "?", nullptr, -1, ERROR_INVALID_PARAMETER},  // UTF-8 takes no default
      {CP_UTF8, 0, nullptr, &used, -1, ERROR_INVALID_PARAMETER},
      {CP_UTF8, WC_NO_BEST_FIT_CHARS, nullptr, nullptr, -1, ERROR_INVALID_FLAGS},
      {CP_ACP, 0, nullptr, nullptr, 0, ERROR_INVALID_PARAMETER},  // nothing to convert
      {CP_ACP, WC_ERR_INVALID_CHARS, nullptr, nullptr, -1, ERROR_INVALID_FLAGS},
  };
  for (const auto& c : cases) {
    // Cleared in each round so that an error left by the previous row cannot pass for this one's.
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(c.cp, c.flags, u"a", c.len, out, 8, c.def, c.used), 0);
    EXPECT_EQ(GetLastError(), c.error);
  }
  SetLastError(0);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\xD800", 1, out, 8, nullptr, nullptr), 3);
  EXPECT_EQ(std::string(out, 3), toBytes({0xEF, 0xBF, 0xBD}));  // lone surrogate: U+FFFD
}

TEST_F(TextTest, KnowsLeadBytesOfTheDoubleBytePage) {
  struct Case {
    UINT cp;
    BYTE b;
    BOOL lead;
  };
  // The values sit on the edges of the Shift-JIS lead ranges 0x81 to 0x9F and 0xE0 to 0xFC, with
  // 0xA0 and 0xFD just outside. UTF-8 has no lead bytes in this sense, even though 0xE3 starts a
  // multi-byte sequence.
  const Case cases[] = {{932, 0x81, TRUE},  {932, 0x9F, TRUE},   {932, 0xA0, FALSE},
                        {932, 0xE0, TRUE},  {932, 0xFC, TRUE},   {932, 0xFD, FALSE},
                        {932, 0x5C, FALSE}, {1252, 0x81, FALSE}, {CP_UTF8, 0xE3, FALSE}};
  for (const auto& c : cases) EXPECT_EQ(IsDBCSLeadByteEx(c.cp, c.b), c.lead) << int(c.b);
  // 1252 is the page after the fixture's reset. The same byte 0x93 is then asked about under both
  // pages, so the answer must follow the setting.
  EXPECT_EQ(GetACP(), 1252u);
  EXPECT_FALSE(IsDBCSLeadByte(0x93));
  host::setAnsiCodePage(932);
  EXPECT_EQ(GetACP(), 932u);
  EXPECT_TRUE(IsDBCSLeadByte(0x93));
  EXPECT_TRUE(IsDBCSLeadByteEx(CP_ACP, 0x93));
}

struct MessageCase {
  const char* name;
  const char16_t* format;
  // One pointer-sized slot per insert, holding either a string pointer or an integer; the format
  // decides how it is read.
  std::vector<DWORD_PTR> args;
  std::u16string expected;
};

void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }

class FormatMessageTest : public TextTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(FormatMessageTest, FormatsInsertsFromAnArray) {
  const auto& c = GetParam();
  WCHAR out[64];
  // With FORMAT_MESSAGE_ARGUMENT_ARRAY the last parameter is a plain array of DWORD_PTR despite
  // its va_list type, hence the casts. The returned length leaves out the terminator.
  DWORD n =
      FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, c.format, 0, 0,
                     out, 64, reinterpret_cast<va_list*>(const_cast<DWORD_PTR*>(c.args.data())));
  ASSERT_EQ(n, c.expected.size());
  EXPECT_EQ(std::u16string(out), c.expected);
}

// Namespace-scope arrays, because the cases store their addresses as integers and use them later,
// when the tests run.
const char16_t kA4[] = u"A4";
const char16_t kWidth[] = u"210";
const char16_t kLength[] = u"297";

// An insert without a type is a wide string. "%2!04X!" prints 0xBEEF as BEEF, "%n" becomes CR LF,
// "%." and "%!" give the bare character, and "%0" ends the message at once.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatMessageTest,
    ::testing::Values(
        MessageCase{"InOrder",
                    u"%1 (%2 x %3 mm)",
                    {DWORD_PTR(kA4), DWORD_PTR(kWidth), DWORD_PTR(kLength)},
                    u"A4 (210 x 297 mm)"},
        MessageCase{"Reordered", u"%2,%1,%2", {DWORD_PTR(kA4), DWORD_PTR(kWidth)}, u"210,A4,210"},
        MessageCase{"PrintfInserts", u"%1!d! of %2!04X!", {DWORD_PTR(-3), 0xBEEF}, u"-3 of BEEF"},
        MessageCase{"Escapes", u"100%% a%nb%tc%.%!", {}, u"100% a\r\nb\tc.!"},
        MessageCase{"StopsAtZero", u"kept%0dropped", {}, u"kept"}),
    [](const auto& info) { return std::string(info.param.name); });

// Turns variable arguments into the va_list that FormatMessageW expects when the array flag is
// absent.
DWORD formatVa(DWORD flags, const WCHAR* format, LPWSTR buffer, DWORD size, ...) {
  va_list args;
  va_start(args, size);
  DWORD n = FormatMessageW(flags, format, 0, 0, buffer, size, &args);
  va_end(args);
  return n;
}

TEST_F(TextTest, FormatMessageAllocatesAndChecksItsBuffer) {
  LPWSTR text = nullptr;
  // With ALLOCATE_BUFFER the buffer argument is really the address of a pointer, which the call
  // fills in; size 0 sets no minimum. "Tray: 7/x" has 9 characters.
  DWORD n = formatVa(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_STRING, u"%1: %2!u!/%3",
                     reinterpret_cast<LPWSTR>(&text), 0, u"Tray", 7u, u"x");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(n, 9u);
  EXPECT_EQ(std::u16string(text), u"Tray: 7/x");
  // The allocated text belongs to the caller and goes back through LocalFree, which returns null
  // on success.
  EXPECT_EQ(LocalFree(text), nullptr);

  WCHAR small[10];
  SetLastError(0);
  EXPECT_EQ(formatVa(FORMAT_MESSAGE_FROM_STRING, u"%1: %2", small, 10, u"Tray", u"1234"), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);  // 11 characters with terminator
  // The counterpart that just fits: 9 characters and the terminator fill the 10 elements.
  EXPECT_EQ(formatVa(FORMAT_MESSAGE_FROM_STRING, u"%1: %2", small, 10, u"Tray", u"123"), 9u);

  SetLastError(0);
  // A format with an insert but no arguments is refused. With IGNORE_INSERTS below, the same null
  // is fine, since "%1!d!" is copied through as its 5 characters.
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_STRING, u"%1", 0, 0, small, 10, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_IGNORE_INSERTS, u"%1!d!", 0,
                           0, small, 10, nullptr),
            5u);
  EXPECT_EQ(std::u16string(small), u"%1!d!");
}

// Passes no size because wvsprintfW takes none; out must have room for the 1024 characters it may
// write.
int printTo(WCHAR* out, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  int n = wvsprintfW(out, format, args);
  va_end(args);
  return n;
}

TEST_F(TextTest, WsprintfConversions) {
  WCHAR out[1100];
  // Too large for 32 bits, so a conversion that dropped the upper half would print another number.
  int64_t big = -1234567890123LL;
  const char* narrow = "na\xe9";  // 1252 e-acute
  printTo(out, u"[%d|%5d|%-5d|%05d|%i]", 42, 42, 42, 42, -7);
  EXPECT_EQ(std::u16string(out), u"[42|   42|42   |00042|-7]");
  printTo(out, u"%x %X %#x %u", 255u, 255u, 255u, 4294967295u);
  EXPECT_EQ(std::u16string(out), u"ff FF 0xff 4294967295");
  // In a wide format %s takes a wide string, while %S and %hs take narrow ones. The narrow 0xE9
  // becomes U+00E9 through page 1252, and %.2s cuts "wide" to "wi".
  printTo(out, u"%s|%.2s|%6s|%S|%hs|%c", u"wide", u"wide", u"ab", narrow, "h", u'Z');
  EXPECT_EQ(std::u16string(out), u"wide|wi|    ab|na\u00e9|h|Z");
  // A null string is printed as "(null)" and does not fault.
  printTo(out, u"%I64d %lu %ld %s", big, 7ul, -8l, static_cast<const WCHAR*>(nullptr));
  EXPECT_EQ(std::u16string(out), u"-1234567890123 7 -8 (null)");

  std::u16string longText(2000, u'x');
  EXPECT_EQ(printTo(out, u"%s", longText.c_str()), 1023);  // wvsprintfW keeps 1024 at most
  EXPECT_EQ(out[1023], u'\0');
}

TEST_F(TextTest, StringCchPrintfCutsAndReports) {
  WCHAR out[8];
  std::fill(std::begin(out), std::end(out), u'#');
  EXPECT_EQ(StringCchPrintfW(out, 5, u"%s%d", u"ab", 12), S_OK);  // 4 characters fit in 5
  EXPECT_EQ(std::u16string(out), u"ab12");
  // "ab123" needs 6 elements with its terminator. The call reports that, yet leaves the first 4
  // characters properly terminated, unlike wcscpy_s, which empties its target.
  EXPECT_EQ(StringCchPrintfW(out, 5, u"%s%d", u"ab", 123), STRSAFE_E_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::u16string(out), u"ab12");
  EXPECT_EQ(out[5], u'#');  // nothing written beyond the given size
  // Floating point works here, whereas the wsprintf family does not support it.
  EXPECT_EQ(StringCchPrintfW(out, 8, u"%.2f", 2.5), S_OK);
  EXPECT_EQ(std::u16string(out), u"2.50");
  EXPECT_EQ(StringCchCopyW(out, 3, u"abc"), STRSAFE_E_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::u16string(out), u"ab");
  // The size is that of the whole buffer, not of the space left after "ab".
  EXPECT_EQ(StringCchCatW(out, 8, u"cd"), S_OK);
  EXPECT_EQ(std::u16string(out), u"abcd");
  size_t len = 0;
  EXPECT_EQ(StringCchLengthW(out, 8, &len), S_OK);
  EXPECT_EQ(len, 4u);
  // The terminator of "abcd" is at index 4, beyond the 4 elements the call may look at, so the
  // string counts as invalid.
  EXPECT_EQ(StringCchLengthW(out, 4, &len), STRSAFE_E_INVALID_PARAMETER);
}

TEST_F(TextTest, WideCompareAndCopyHelpers) {
  EXPECT_EQ(lstrlenW(nullptr), 0);
  EXPECT_EQ(lstrlenW(u"abc"), 3);
  // Case folding has to reach past ASCII: a-umlaut here, Cyrillic in the next check.
  EXPECT_EQ(lstrcmpiW(u"Tray\u00e41", u"TRAY\u00c41"), 0);
  EXPECT_EQ(lstrcmpiW(u"\u0430\u0431", u"\u0410\u0411"), 0);  // Cyrillic
  // By raw code "c" (0x63) would come after "D" (0x44); the result is less-than because case is
  // folded first.
  EXPECT_LT(lstrcmpiW(u"abc", u"ABD"), 0);
  EXPECT_GT(lstrcmpW(u"b", u"a"), 0);
  EXPECT_LT(lstrcmpW(u"ab", u"abc"), 0);
  // -1 measures up to the terminator and 6 is explicit; both describe six letters, so the two ways
  // of giving a length can be mixed.
  EXPECT_EQ(CompareStringW(0, NORM_IGNORECASE, u"Letter", -1, u"LETTER", 6), CSTR_EQUAL);
  EXPECT_EQ(CompareStringW(0, 0, u"Letter", -1, u"LETTER", 6), CSTR_GREATER_THAN);

  WCHAR buf[5];
  // The 5 includes the terminator, so 4 characters are copied.
  EXPECT_EQ(std::u16string(lstrcpynW(buf, u"abcdef", 5)), u"abcd");
  EXPECT_EQ(std::u16string(lstrcatW(lstrcpyW(buf, u"ab"), u"cd")), u"abcd");
  // Five characters plus a terminator do not fit in 5. The failure clears the target, as the next
  // check shows.
  EXPECT_EQ(wcscpy_s(buf, 5, u"abcde"), ERANGE);
  EXPECT_EQ(buf[0], u'\0');
  EXPECT_EQ(wcscpy_s(buf, 5, u"ab"), 0);
  EXPECT_EQ(wcscat_s(buf, 5, u"cd"), 0);
  EXPECT_EQ(_wcsicmp(buf, u"ABCD"), 0);
  EXPECT_EQ(wcsrchr(buf, u'c') - buf, 2);
  EXPECT_EQ(wcsstr(buf, u"bc") - buf, 1);
  EXPECT_EQ(wcschr(buf, u'x'), nullptr);
  WCHAR* end = nullptr;
  // Base 0 reads the prefix: leading space and sign are accepted, 0x selects hexadecimal, 0x1f is
  // 31, and end stops at the "!".
  EXPECT_EQ(wcstol(u" -0x1f!", &end, 0), -31);
  EXPECT_EQ(*end, u'!');
  EXPECT_EQ(_wtoi(u"123abc"), 123);
}

TEST_F(TextTest, ByteSizesInThreeFigures) {
  struct Case {
    LONGLONG size;
    std::u16string text;
  };
  // The platform's documented examples, then the unit steps.
  const Case cases[] = {{532, u"532 bytes"},   {1340, u"1.30 KB"},         {23506, u"22.9 KB"},
                        {2400016, u"2.28 MB"}, {2400000000LL, u"2.23 GB"}, {1023, u"1023 bytes"},
                        {1024, u"1.00 KB"},    {1048575, u"1023 KB"},      {1LL << 40, u"1.00 TB"}};
  WCHAR buf[32];
  for (const auto& c : cases) {
    EXPECT_EQ(StrFormatByteSizeW(c.size, buf, 32), buf);
    EXPECT_EQ(std::u16string(buf), c.text) << c.size;
  }
  EXPECT_EQ(std::u16string(StrFormatByteSizeW(1340, buf, 4)), u"1.3");  // cut to fit
}

TEST(Memory, StatusReportsTheHostsFreeVirtualMemory) {
  // These tests have no fixture, so the one that reads host state resets it itself.
  host::resetAll();
  MEMORYSTATUSEX status{};
  // dwLength is how the caller states the structure's size; the zeroed one is refused.
  EXPECT_FALSE(GlobalMemoryStatusEx(&status));  // no length set
  status.dwLength = sizeof status;
  ASSERT_TRUE(GlobalMemoryStatusEx(&status));
  EXPECT_GE(status.ullAvailVirtual, 1ULL << 30);
  // Shows that the figure follows the host setting: 512 << 20 bytes is 512 MB, below the 1 GB
  // minimum checked before.
  host::setAvailableVirtualMemory(512ULL << 20);
  ASSERT_TRUE(GlobalMemoryStatusEx(&status));
  EXPECT_EQ(status.ullAvailVirtual, 512ULL << 20);
}

TEST(Memory, GlobalBlocksLockAndFree) {
  HGLOBAL fixed = GlobalAlloc(GPTR, 16);
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(GlobalLock(fixed), fixed);  // a fixed block's handle is its address
  // GPTR asks for zeroed memory, and the last byte shows that the whole block was cleared.
  EXPECT_EQ(static_cast<BYTE*>(fixed)[15], 0);
  EXPECT_EQ(GlobalSize(fixed), 16u);

  HGLOBAL moveable = GlobalAlloc(GHND, 8);
  ASSERT_NE(moveable, nullptr);
  auto* p = static_cast<BYTE*>(GlobalLock(moveable));
  ASSERT_NE(p, nullptr);
  // For a moveable block the handle and the address differ; GlobalHandle leads back from one to
  // the other.
  EXPECT_NE(static_cast<void*>(p), moveable);
  EXPECT_EQ(p[7], 0);
  EXPECT_EQ(GlobalHandle(p), moveable);
  // A non-zero error is planted first, because GlobalUnlock returns FALSE both on failure and when
  // the lock count reaches zero. NO_ERROR afterwards tells that it was the second.
  SetLastError(5);
  EXPECT_FALSE(GlobalUnlock(moveable));
  EXPECT_EQ(GetLastError(), NO_ERROR);  // unlocked, no error

  // GlobalFree returns null on success and the handle itself on failure.
  EXPECT_EQ(GlobalFree(moveable), nullptr);
  EXPECT_EQ(GlobalFree(moveable), moveable);  // freed twice: refused, not corrupted
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(GlobalFree(fixed), nullptr);
}

TEST(Memory, HeapsOwnTheirBlocks) {
  // Starts with nothing committed and may not grow past 64 bytes. After the 32-byte block a
  // request for 40 would make 72 and fails, while the later 16 makes 48 and fits.
  HANDLE heap = HeapCreate(0, 0, 64);
  ASSERT_NE(heap, nullptr);
  auto* a = static_cast<BYTE*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, 32));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a[31], 0);
  EXPECT_EQ(HeapSize(heap, 0, a), 32u);
  EXPECT_EQ(HeapAlloc(heap, 0, 40), nullptr);  // beyond the heap's maximum
  void* other = HeapAlloc(GetProcessHeap(), 0, 4);
  // A block has to be freed through the heap it came from; the refusal leaves it intact, so the
  // process heap can still free it.
  EXPECT_FALSE(HeapFree(heap, 0, other));
  EXPECT_TRUE(HeapFree(GetProcessHeap(), 0, other));
  EXPECT_NE(HeapAlloc(heap, 0, 16), nullptr);
  EXPECT_TRUE(HeapDestroy(heap));  // frees what is left
  // The process heap is shared by the whole process and cannot be destroyed.
  EXPECT_FALSE(HeapDestroy(GetProcessHeap()));
}

}  // namespace text_test
