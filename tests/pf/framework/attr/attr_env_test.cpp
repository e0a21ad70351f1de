// tests/pf/framework/attr/attr_env_test.cpp - model groups, locale, process and registry
#include "qvpf/attrquery.h"

#include "vnf/sample_desc.h"

#include "host/host.h"
#include "host/registry.h"
#include "host/system.h"
#include "win/registry.h"
#include "win/system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace attr_env_test {

using namespace Qvpf;

// Checks queries whose answers depend on the model description or on the surrounding system:
// locale, environment variables, command line and registry. Fixture tests plant a value in the
// simulated host, call the query and compare, and the reset in SetUp keeps planted values from
// leaking into the next test. The model group tests need no host state and use plain TEST. Where a
// string query is expected to fail, its output is preset to "kept" to show that failure leaves the
// caller's string alone.
class AttrEnvTest : public ::testing::Test {
 protected:
  void SetUp() override { host::resetAll(); }
};

// The low four bits are cleared, so 0x7B5 becomes 0x7B0. Decimal 1973 is the same number and gives
// the same group, and a description without the keyword gives 0.
TEST(ModelGroupTest, ModelIdMaskedToItsGroup) {
  EXPECT_EQ(GetModelIdGroup(vnftest::DescriptionOf("*ModelID: 0x7B5\n").get()), 0x7B0);
  EXPECT_EQ(GetModelIdGroup(vnftest::DescriptionOf("*ModelID: 1973\n").get()), 0x7B0);
  EXPECT_EQ(GetModelIdGroup(vnftest::DescriptionOf("*ModelName: X\n").get()), 0);
}

TEST(ModelGroupTest, GroupSet) {
  for (int16_t g : {0x7B0, 0x7C0, 0x7D0, 0x800, 0x810, 0x820, 0x830, 0x840, 0x850, 0x860})
    EXPECT_TRUE(IsModelGroupInSet(g)) << g;
  // 0x7E0 and 0x7F0 lie between accepted groups, so a plain range check would be wrong. 0x7B1
  // shows that an id must be masked to its group before it is looked up.
  for (int16_t g : {0x7E0, 0x7F0, 0x7A0, 0x870, 0x7B1, 0}) EXPECT_FALSE(IsModelGroupInSet(g)) << g;
}

TEST_F(AttrEnvTest, CountryCodes) {
  struct Case {
    const char16_t* country;
    bool letter;
    bool trueTypeAsBitmap;
  };
  // Rows sit on both sides of the limits: 49 and 50, 59 and 60, 599 and 600. Codes 55 and 593 are
  // exceptions inside otherwise accepted ranges.
  const Case cases[] = {
      {u"1", true, false},   {u"2", true, false},    {u"49", false, false}, {u"50", true, false},
      {u"55", false, false}, {u"56", true, false},   {u"59", true, false},  {u"60", false, false},
      {u"500", true, false}, {u"593", false, false}, {u"599", true, false}, {u"600", false, false},
      {u"7", false, true},   {u"30", false, true},   {u"359", false, true}, {u"44", false, false}};
  for (const Case& c : cases) {
    host::setLocaleInfo(LOCALE_ICOUNTRY, c.country);
    EXPECT_EQ(IsLetterRegion(), c.letter) << std::string(c.country, c.country + 3);
    EXPECT_EQ(IsTrueTypeAsBitmapLocale(), c.trueTypeAsBitmap);
  }
}

TEST_F(AttrEnvTest, TempFolderFallsBackInOrder) {
  std::u16string folder = u"kept";
  ASSERT_TRUE(GetUserTempFolder(&folder));
  EXPECT_EQ(folder, u"C:\\Users\\User\\AppData\\Local\\Temp\\");

  host::setEnvironmentVariable(u"TMP", std::nullopt);
  // The value is set without a trailing backslash, yet the returned folder must end in one.
  host::setEnvironmentVariable(u"TEMP", u"D:\\Temp");
  ASSERT_TRUE(GetUserTempFolder(&folder));
  EXPECT_EQ(folder, u"D:\\Temp\\");

  host::setEnvironmentVariable(u"TEMP", std::nullopt);
  // The Windows folder is used only once both TMP and TEMP are gone.
  host::setEnvironmentVariable(u"windir", u"C:\\Windows");
  ASSERT_TRUE(GetUserTempFolder(&folder));
  EXPECT_EQ(folder, u"C:\\Windows\\");

  host::setEnvironmentVariable(u"windir", std::nullopt);
  folder = u"kept";
  // With all three variables unset there is nothing left to fall back on, so the call fails and
  // the folder is untouched.
  EXPECT_FALSE(GetUserTempFolder(&folder));
  EXPECT_EQ(folder, u"kept");
}

TEST_F(AttrEnvTest, ProcessExeName) {
  struct Case {
    const char16_t* line;
    const char16_t* name;
    bool splwow64;
  };
  // The name starts after the last backslash and ends at the closing quote or the first blank
  // after an unquoted path. Its case is kept, but the splwow64 check ignores case, accepts a
  // missing .exe and must match the whole name, so the .bak row fails.
  const Case cases[] = {
      {u"\"C:\\Windows\\splwow64.exe\" 8192", u"splwow64.exe", true},
      {u"C:\\Windows\\SPLWOW64 -x", u"SPLWOW64", true},
      {u"splwow64.exe.bak", u"splwow64.exe.bak", false},
      {u"\"C:\\Program Files\\App\\app.exe\" doc.txt", u"app.exe", false},
  };
  for (const Case& c : cases) {
    host::setCommandLine(c.line);
    std::u16string name;
    ASSERT_TRUE(GetProcessExeName(&name));
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(IsSplwow64Process(), c.splwow64);
  }
}

constexpr char16_t kWinlogon[] = u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";

// Writes raw bytes so that a test controls the exact size and whether a terminating zero is
// present.
void SetUserNameBytes(const std::vector<BYTE>& bytes) {
  host::setRegValue(HKEY_LOCAL_MACHINE, kWinlogon, u"DefaultUserName", REG_SZ, bytes);
}

// Stores the low byte first, as Windows does, so u'x' becomes 78 00. No terminator is added.
std::vector<BYTE> Utf16Bytes(std::u16string_view text) {
  std::vector<BYTE> bytes;
  for (char16_t u : text) {
    bytes.push_back(static_cast<BYTE>(u & 0xFF));
    bytes.push_back(static_cast<BYTE>(u >> 8));
  }
  return bytes;
}

TEST_F(AttrEnvTest, WinlogonUserNameSizeRule) {
  std::u16string name = u"kept";
  EXPECT_FALSE(GetWinlogonDefaultUserName(&name)) << "no key";

  host::setRegString(HKEY_LOCAL_MACHINE, kWinlogon, u"DefaultUserName", u"operator");
  ASSERT_TRUE(GetWinlogonDefaultUserName(&name));
  EXPECT_EQ(name, u"operator");

  // 256 bytes is the largest value taken; its text ends at the first zero or the data's end.
  SetUserNameBytes(Utf16Bytes(std::u16string(128, u'x')));
  // 128 units of two bytes make exactly 256 bytes with no zero at the end, so the reader must stop
  // at the data's length.
  ASSERT_TRUE(GetWinlogonDefaultUserName(&name));
  EXPECT_EQ(name, std::u16string(128, u'x'));
  // The explicit length of 5 keeps the embedded zero and the text after it, which a plain literal
  // conversion would cut off.
  SetUserNameBytes(Utf16Bytes(std::u16string(u"ab\0cd", 5)));
  ASSERT_TRUE(GetWinlogonDefaultUserName(&name));
  EXPECT_EQ(name, u"ab");

  name = u"kept";
  // One more unit makes 258 bytes, just over the limit.
  SetUserNameBytes(Utf16Bytes(std::u16string(129, u'x')));
  EXPECT_FALSE(GetWinlogonDefaultUserName(&name)) << "more than 256 bytes is refused";
  SetUserNameBytes({});
  EXPECT_FALSE(GetWinlogonDefaultUserName(&name)) << "an empty value is refused";
  EXPECT_EQ(name, u"kept");
}

}  // namespace attr_env_test
