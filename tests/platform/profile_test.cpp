// tests/platform/profile_test.cpp - INI files: lookups, truncation, writes and structs

#include "win/error.h"
#include "win/profile.h"

#include "host/host.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <thread>

namespace profile_test {

// Drives the private profile functions against a real file and checks both what they return and
// the exact bytes they leave behind. The fixture rewrites the same small INI file before each
// test, so the tests may alter it freely. Raw bytes go in and out past the profile functions,
// through host::hostPath, which turns the Windows path into one the standard library can open.
const char16_t kIni[] = u"C:\\Windows\\Temp\\qv.ini";

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    // The blanks around the equals sign, the quotes and the empty value are each relied on by a
    // lookup below.
    put(kIni,
        "; settings\r\n"
        "[Log]\r\n"
        "Log = 0x0003\r\n"
        "[DS]\r\n"
        "TRACE=1\r\n"
        "Name=\"Quoted Value\"\r\n"
        "Empty=\r\n");
  }

  // Replaces the whole file. Binary mode keeps CRLF and zero bytes as given, and the temporary
  // stream closes at the end of the statement, so the bytes are written before the next call reads
  // them.
  static void put(const char16_t* path, const std::string& bytes) {
    std::ofstream(host::hostPath(path), std::ios::binary) << bytes;
  }

  static std::string get(const char16_t* path) {
    std::ifstream in(host::hostPath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// One lookup and its outcome. A null section asks for the section names, and a null key for the
// key names of a section.
struct LookupCase {
  const char* name;
  const char16_t* section;
  const char16_t* key;
  const char16_t* defaultValue;
  DWORD size;
  std::u16string expected;  // including the terminators the call stores
  DWORD result;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LookupCase.
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class LookupTest : public ProfileTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(LookupTest, GivesTextAndDocumentedResult) {
  const auto& c = GetParam();
  // The filler makes a stray write visible. Every size must stay below 64, or the last check would
  // index past the text.
  std::u16string buf(64, u'#');
  DWORD n = GetPrivateProfileStringW(c.section, c.key, c.defaultValue, buf.data(), c.size, kIni);
  EXPECT_EQ(n, c.result);
  EXPECT_EQ(buf.substr(0, c.expected.size()), c.expected);
  EXPECT_EQ(buf[c.size], u'#');  // nothing beyond the given size
}

using namespace std::string_literals;

// The s suffix keeps embedded zeros, which a plain literal would lose. A cut value leaves room for
// one terminator, a cut list for two: size 5 gives Quot and 4, while size 8 gives TRACE with its
// zero and 6. List results count each name's own terminator but not the closing one, so the three
// keys give 6 + 5 + 6 = 17.
INSTANTIATE_TEST_SUITE_P(
    Cases, LookupTest,
    ::testing::Values(
        LookupCase{"Value", u"log", u"LOG", nullptr, 16, u"0x0003\0"s, 6},
        LookupCase{"QuotesRemoved", u"DS", u"name", nullptr, 32, u"Quoted Value\0"s, 12},
        LookupCase{"EmptyValue", u"DS", u"Empty", u"x", 32, u"\0"s, 0},
        LookupCase{"DefaultBlanksCut", u"DS", u"Missing", u"def  ", 32, u"def\0"s, 3},
        LookupCase{"NoDefault", u"Nope", u"x", nullptr, 32, u"\0"s, 0},
        LookupCase{"ValueCut", u"DS", u"Name", nullptr, 5, u"Quot\0"s, 4},  // size - 1
        LookupCase{"SectionNames", nullptr, nullptr, nullptr, 32, u"Log\0DS\0\0"s, 7},
        LookupCase{"SectionNamesCut", nullptr, nullptr, nullptr, 5, u"Log\0\0"s, 3},  // size - 2
        LookupCase{"KeyNames", u"ds", nullptr, nullptr, 32, u"TRACE\0Name\0Empty\0\0"s, 17},
        LookupCase{"KeyNamesCut", u"DS", nullptr, nullptr, 8, u"TRACE\0\0\0"s, 6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileTest, IntegersSectionsAndMissingFiles) {
  EXPECT_EQ(GetPrivateProfileIntW(u"ds", u"trace", 9, kIni), 1u);
  EXPECT_EQ(GetPrivateProfileIntW(u"DS", u"Missing", 7, kIni), 7u);
  WritePrivateProfileStringW(u"N", u"digits", u"102abc", kIni);
  WritePrivateProfileStringW(u"N", u"negative", u"-5", kIni);
  // Reading stops at the first character that is not a digit, so 102abc gives 102.
  EXPECT_EQ(GetPrivateProfileIntW(u"N", u"digits", 7, kIni), 102u);
  EXPECT_EQ(GetPrivateProfileIntW(u"N", u"negative", 7, kIni), 0u);  // below zero reads as 0
  EXPECT_EQ(GetPrivateProfileIntW(u"DS", u"TRACE", 7, u"C:\\none.ini"), 7u);

  WCHAR buf[64];
  DWORD n = GetPrivateProfileSectionW(u"DS", buf, 64, kIni);
  // Unlike a single lookup, the section listing keeps the quotes. The count is 8 + 20 + 7 = 35,
  // with one terminator for each line.
  EXPECT_EQ(std::u16string(buf, n), u"TRACE=1\0Name=\"Quoted Value\"\0Empty=\0"s);
  EXPECT_EQ(buf[n], u'\0');  // the list's closing terminator
  EXPECT_EQ(GetPrivateProfileSectionNamesW(buf, 64, u"C:\\none.ini"), 0u);

  char narrow[16];
  EXPECT_EQ(GetPrivateProfileStringA("Log", "Log", "", narrow, 16, "C:\\Windows\\Temp\\qv.ini"),
            6u);
  EXPECT_EQ(std::string(narrow), "0x0003");
  n = GetPrivateProfileSectionA("DS", narrow, 12, "C:\\Windows\\Temp\\qv.ini");
  EXPECT_EQ(n, 10u);
  EXPECT_EQ(std::string(narrow, 12), "TRACE=1\0Na\0\0"s);  // cut after size - 2
}

TEST_F(ProfileTest, WritesKeepOtherLines) {
  put(kIni, "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
  // The new key goes after the last line of its section and before the blank line, so the gap
  // ahead of [B] survives.
  ASSERT_TRUE(WritePrivateProfileStringW(u"a", u"z", u"3", kIni));
  EXPECT_EQ(get(kIni), "[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n");
  ASSERT_TRUE(WritePrivateProfileStringW(u"B", u"Y", u"two", kIni));
  ASSERT_TRUE(WritePrivateProfileStringW(u"C", u"k", u"v", kIni));
  // The replaced line takes the key's spelling from the call, so y becomes Y, and a new section is
  // appended at the end.
  EXPECT_EQ(get(kIni), "[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\nY=two\r\n[C]\r\nk=v\r\n");
  // A null value removes the key; a null key, as in the next call, removes the section with its
  // header.
  ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"x", nullptr, kIni));
  ASSERT_TRUE(WritePrivateProfileStringW(u"b", nullptr, nullptr, kIni));
  EXPECT_EQ(get(kIni), "[A]\r\nz=3\r\n\r\n[C]\r\nk=v\r\n");
  // Replaces all lines of the section. The literal's implicit zero supplies the second terminator
  // that ends the list.
  ASSERT_TRUE(WritePrivateProfileSectionW(u"C", u"p=1\0q=2\0", kIni));
  EXPECT_EQ(get(kIni), "[A]\r\nz=3\r\n\r\n[C]\r\np=1\r\nq=2\r\n");

  // A bare name lives in the Windows folder; a missing folder fails.
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"v", u"bare.ini"));
  EXPECT_EQ(get(u"C:\\Windows\\bare.ini"), "[S]\r\nk=v\r\n");
  EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"k", u"v", u"C:\\nodir\\x.ini"));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(ProfileTest, KeepsTheFileEncoding) {
  put(kIni, "\xFF\xFE[\0S\0]\0\r\0\n\0"s);
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"\u00e9", kIni));
  EXPECT_EQ(get(kIni), "\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0\xE9\0\r\0\n\0"s);
  put(kIni, "[S]\r\n");
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"\u00e9", kIni));
  EXPECT_EQ(get(kIni), "[S]\r\nk=\xE9\r\n");  // ANSI 1252
  WCHAR buf[8];
  GetPrivateProfileStringW(u"S", u"k", nullptr, buf, 8, kIni);
  EXPECT_EQ(std::u16string(buf), u"\u00e9");
}

TEST_F(ProfileTest, StructsCarryAChecksum) {
  const BYTE data[] = {0x01, 0x02, 0xFF};
  ASSERT_TRUE(WritePrivateProfileStructW(u"Q", u"Block", data, 3, kIni));
  WCHAR text[16];
  GetPrivateProfileStringW(u"Q", u"Block", nullptr, text, 16, kIni);
  EXPECT_EQ(std::u16string(text), u"0102FF02");  // bytes, then 0x102 mod 256

  // Only three bytes are asked for, so the fourth must keep its 0xAA.
  BYTE back[4] = {0xAA, 0xAA, 0xAA, 0xAA};
  ASSERT_TRUE(GetPrivateProfileStructW(u"q", u"block", back, 3, kIni));
  EXPECT_EQ(std::vector<BYTE>(back, back + 4), (std::vector<BYTE>{0x01, 0x02, 0xFF, 0xAA}));

  struct Case {
    const char16_t* value;
    UINT size;
    DWORD error;
  };
  // The good text has eight hex digits, three data bytes and a checksum. Size 2 would need six
  // digits and size 4 would need ten.
  const Case cases[] = {
      {u"0102FF02", 2, ERROR_BAD_LENGTH},  // not exactly the asked size
      {u"0102FF02", 4, ERROR_BAD_LENGTH},
      {u"0102FF03", 3, ERROR_INVALID_DATA},  // bad checksum
      {u"01G2FF02", 3, ERROR_INVALID_DATA},  // not hex
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(WritePrivateProfileStringW(u"Q", u"Block", c.value, kIni));
    BYTE out[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    // Cleared so that an error left by the previous case, which may have the same code, cannot
    // satisfy the check.
    SetLastError(0);
    EXPECT_FALSE(GetPrivateProfileStructW(u"Q", u"Block", out, c.size, kIni));
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(out[0], 0xAA);  // left alone
  }
  BYTE out[3];
  EXPECT_FALSE(GetPrivateProfileStructW(u"Q", u"Missing", out, 3, kIni));
}

// Each read sees the file as it stands, however it changed since the last: rewritten at
// once with the same size (within the clock tick that stamped it), rewritten later,
// replaced by another file with the old time, removed and put back.
TEST_F(ProfileTest, EveryReadSeesTheFileAsItStands) {
  WCHAR buf[16];
  auto trace = [&] {
    // Without this, text from an earlier read could pass for a fresh answer.
    buf[0] = 0;
    GetPrivateProfileStringW(u"DS", u"TRACE", u"none", buf, 16, kIni);
    return std::u16string(buf);
  };
  // One digit is all that varies, so the size never gives a change away.
  auto file = [](char digit) { return std::string("[DS]\r\nTRACE=") + digit + "\r\nName=abc\r\n"; };
  const auto real = host::hostPath(kIni);
  for (char d = '1'; d <= '5'; ++d) {
    put(kIni, file(d));
    EXPECT_EQ(trace(), std::u16string(1, char16_t(d)));
  }
  // Long after its stamp: a rewrite of the same size changes the time.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(trace(), u"5");
  EXPECT_EQ(trace(), u"5");
  put(kIni, file('6'));
  EXPECT_EQ(trace(), u"6");
  // A new file with the old time in place of the old one.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(trace(), u"6");
  // The old time is put on the new file before the rename, so once in place it matches its
  // predecessor in both size and time.
  const auto time = std::filesystem::last_write_time(real);
  auto other = real;
  other += ".new";
  std::ofstream(other, std::ios::binary) << file('7');
  std::filesystem::last_write_time(other, time);
  std::filesystem::rename(other, real);
  EXPECT_EQ(trace(), u"7");
  // The same file with its time put back: its change time moved.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(trace(), u"7");
  // Here the file is rewritten in place, so path, size and modification time all end up as they
  // were while the content differs.
  const auto time7 = std::filesystem::last_write_time(real);
  put(kIni, file('8'));
  std::filesystem::last_write_time(real, time7);
  EXPECT_EQ(trace(), u"8");
  std::filesystem::remove(real);
  SetLastError(0);
  // The default shows that nothing of the removed file is still served, and the last error tells
  // why.
  EXPECT_EQ(trace(), u"none");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  put(kIni, file('9'));
  EXPECT_EQ(trace(), u"9");
  // Its own writes, read back at once.
  for (const char16_t* v : {u"10", u"11", u"12"}) {
    ASSERT_TRUE(WritePrivateProfileStringW(u"DS", u"TRACE", v, kIni));
    EXPECT_EQ(trace(), v);
  }
}

}  // namespace profile_test
