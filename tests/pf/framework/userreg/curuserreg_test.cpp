// tests/pf/framework/userreg/curuserreg_test.cpp - one key below HKEY_CURRENT_USER

#include "qvpf/curuserreg.h"

#include "host/registry.h"
#include "win/registry.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace curuserreg_test {

using namespace Qvpf;
using namespace std::string_view_literals;
using Bytes = std::vector<uint8_t>;
using Strings = std::vector<std::u16string>;

// Checks reading, writing, listing and deleting values and sub-keys through an accessor bound to
// one key path below HKEY_CURRENT_USER. The tests mostly work from one side: writers are judged by
// the raw bytes the host registry then holds, and readers get values seeded directly through the
// host, including malformed ones the writers would not produce. That way a writer and a reader
// sharing the same mistake cannot cancel out. The registry is the state all tests share, so it is
// reset before each one.
constexpr char16_t kKey[] = u"Software\\QvTest";

// Encodes text as little-endian UTF-16 bytes, so 'a' becomes 61 00. Without the terminator it
// builds the unterminated data that a reader must bound by the value's size.
Bytes utf16(std::u16string_view s, bool terminator = true) {
  Bytes b;
  for (char16_t c : s) {
    b.push_back(uint8_t(c & 0xFF));
    b.push_back(uint8_t(c >> 8));
  }
  if (terminator) b.insert(b.end(), {0, 0});
  return b;
}

// Fixture with an accessor on kKey and an emptied host registry for each test.
class CurrentUserRegAccessTest : public ::testing::Test {
 protected:
  void SetUp() override { host::resetAll(); }
  // Reads a stored value past the accessor. A missing value records a test failure and yields an
  // empty record, so the comparisons after it still run instead of dereferencing an empty
  // optional.
  static host::RegValue value(std::u16string_view name) {
    auto v = host::regValue(HKEY_CURRENT_USER, kKey, name);
    EXPECT_TRUE(v.has_value()) << host::toUtf8(name);
    return v.value_or(host::RegValue{});
  }
  // Constructed before SetUp resets the registry, so at that moment the key need not exist; the
  // tests create it afterwards.
  CCurrentUserRegAccess m_key{kKey};
};

// What each writer stores, byte for byte.
TEST_F(CurrentUserRegAccessTest, WritersStoreTheirTypes) {
  ASSERT_TRUE(m_key.WriteMultiString(u"Multi", {u"a", u"bc"}));
  // An empty list has no strings to end, so the closing terminator alone remains: 2 bytes, against
  // 12 for "a" and "bc" (2 + 3 + 1 characters).
  ASSERT_TRUE(m_key.WriteMultiString(u"Empty", {}));
  ASSERT_TRUE(m_key.WriteDword(u"Dword", 0x11223344));
  ASSERT_TRUE(m_key.WriteString(u"Text", u"Hi"));
  const BYTE data[] = {1, 2, 3};
  ASSERT_TRUE(m_key.WriteBinary(u"Bin", data, 3));
  // A null pointer is accepted with size 0, and the value is still created, with its type and no
  // data.
  ASSERT_TRUE(m_key.WriteBinary(u"NoBytes", nullptr, 0));

  EXPECT_EQ(value(u"Multi").type, REG_MULTI_SZ);
  EXPECT_EQ(value(u"Multi").data, (Bytes{'a', 0, 0, 0, 'b', 0, 'c', 0, 0, 0, 0, 0}));  // a\0bc\0\0
  EXPECT_EQ(value(u"Empty").type, REG_MULTI_SZ);
  EXPECT_EQ(value(u"Empty").data, (Bytes{0, 0}));  // one terminator
  EXPECT_EQ(value(u"Dword").type, REG_DWORD);
  EXPECT_EQ(value(u"Dword").data, (Bytes{0x44, 0x33, 0x22, 0x11}));
  EXPECT_EQ(value(u"Text").type, REG_SZ);
  EXPECT_EQ(value(u"Text").data, (Bytes{'H', 0, 'i', 0, 0, 0}));
  EXPECT_EQ(value(u"Bin").type, REG_BINARY);
  EXPECT_EQ(value(u"Bin").data, (Bytes{1, 2, 3}));
  EXPECT_EQ(value(u"NoBytes").type, REG_BINARY);
  EXPECT_TRUE(value(u"NoBytes").data.empty());
}

TEST_F(CurrentUserRegAccessTest, ReadsDemandTheirTypes) {
  host::setRegDword(HKEY_CURRENT_USER, kKey, u"Dword", 7);
  host::setRegString(HKEY_CURRENT_USER, kKey, u"Long", u"abc");  // 8 bytes
  host::setRegString(HKEY_CURRENT_USER, kKey, u"Short", u"a");   // 4 bytes
  // The sv suffix keeps the text behind the embedded null; a plain literal would convert to a view
  // ending at "ab" and the case would test nothing.
  host::setRegValue(HKEY_CURRENT_USER, kKey, u"Cut", REG_SZ, utf16(u"ab\0cd"sv));
  host::setRegValue(HKEY_CURRENT_USER, kKey, u"Open", REG_SZ, utf16(u"xy", false));
  host::setRegValue(HKEY_CURRENT_USER, kKey, u"Blank", REG_SZ, {});
  host::setRegValue(HKEY_CURRENT_USER, kKey, u"Expand", REG_EXPAND_SZ, utf16(u"x"));

  // A marker text: the three failed reads below must leave the caller's string unchanged.
  std::u16string text = u"untouched";
  EXPECT_FALSE(m_key.ReadString(u"Dword", text));  // a REG_DWORD reads as missing
  EXPECT_FALSE(m_key.ReadString(u"Expand", text));
  EXPECT_FALSE(m_key.ReadString(u"Missing", text));
  EXPECT_EQ(text, u"untouched");
  // The data holds "ab", a null and "cd"; the result ends at the first null, not at the value's
  // size.
  ASSERT_TRUE(m_key.ReadString(u"Cut", text));
  EXPECT_EQ(text, u"ab");
  ASSERT_TRUE(m_key.ReadString(u"Open", text));
  EXPECT_EQ(text, u"xy");
  ASSERT_TRUE(m_key.ReadString(u"Blank", text));
  EXPECT_EQ(text, u"");

  DWORD v = 99;
  EXPECT_FALSE(m_key.ReadDword(u"Long", v));  // more than 4 bytes
  EXPECT_EQ(v, 99u);
  // "a" with its terminator is 61 00 00 00, which reads as the little-endian number 0x61.
  ASSERT_TRUE(m_key.ReadDword(u"Short", v));  // any type of at most 4 bytes
  EXPECT_EQ(v, 0x61u);
  ASSERT_TRUE(m_key.ReadDword(u"Dword", v));
  EXPECT_EQ(v, 7u);
  EXPECT_FALSE(m_key.ReadDword(u"Missing", v));

  EXPECT_TRUE(ReadCurrentUserDword(kKey, u"Dword", v));
  // The key Made does not exist yet, so the write has to create it. The variable still holds 7
  // from the read above, so the 5 must come from the new value.
  ASSERT_TRUE(WriteCurrentUserDword(u"Software\\QvTest\\Made", u"N", 5));
  EXPECT_TRUE(ReadCurrentUserDword(u"Software\\QvTest\\Made", u"N", v));
  EXPECT_EQ(v, 5u);
}

TEST_F(CurrentUserRegAccessTest, BinaryReadsGiveTheSizeFirst) {
  host::setRegValue(HKEY_CURRENT_USER, kKey, u"Bin", REG_BINARY, {9, 8, 7, 6});
  host::setRegString(HKEY_CURRENT_USER, kKey, u"Text", u"a");
  DWORD size = 0;
  // A null buffer asks for the size alone and succeeds.
  ASSERT_TRUE(m_key.ReadBinary(u"Bin", nullptr, size));
  EXPECT_EQ(size, 4u);
  BYTE small[2] = {};
  // The size goes in as the buffer's capacity and comes out as the value's size, so it must be set
  // again before each read into a buffer.
  size = sizeof small;
  // 4 bytes do not fit in 2: the read fails, reports the 4 needed and writes none of the data.
  EXPECT_FALSE(m_key.ReadBinary(u"Bin", small, size));  // the capacity is never passed
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(small[0], 0);
  BYTE buf[8] = {};
  size = sizeof buf;
  ASSERT_TRUE(m_key.ReadBinary(u"Bin", buf, size));
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(Bytes(buf, buf + 4), (Bytes{9, 8, 7, 6}));
  // The type is checked even when only the size is asked for, so a REG_SZ is refused.
  EXPECT_FALSE(m_key.ReadBinary(u"Text", nullptr, size));
  EXPECT_FALSE(m_key.ReadBinary(u"Missing", nullptr, size));
}

TEST_F(CurrentUserRegAccessTest, MultiStrings) {
  // Three characters, 6 bytes, with no terminator at all: the end of the data has to end "b".
  host::setRegValue(HKEY_CURRENT_USER, kKey, u"Open", REG_MULTI_SZ, utf16(u"a\0b"sv, false));
  host::setRegValue(HKEY_CURRENT_USER, kKey, u"Stop", REG_MULTI_SZ, utf16(u"a\0\0b\0"sv));
  host::setRegValue(HKEY_CURRENT_USER, kKey, u"Sz", REG_SZ, utf16(u"a"));
  ASSERT_TRUE(m_key.WriteMultiString(u"Empty", {}));
  Strings list{u"old"};
  ASSERT_TRUE(m_key.ReadMultiString(u"Open", list));
  EXPECT_EQ(list, (Strings{u"a", u"b"}));  // never past the value's size
  ASSERT_TRUE(m_key.ReadMultiString(u"Stop", list));
  EXPECT_EQ(list, (Strings{u"a"}));  // up to the first empty string
  // A stored empty list reads as false, though the value exists; the output is cleared all the
  // same, so "a" from the previous read is gone.
  EXPECT_FALSE(m_key.ReadMultiString(u"Empty", list));
  EXPECT_TRUE(list.empty());
  EXPECT_FALSE(m_key.ReadMultiString(u"Sz", list));
}

TEST_F(CurrentUserRegAccessTest, Enumerations) {
  // The key's default value, whose name is empty. EnumValues leaves it out of the map, while
  // EnumValueNames lists it.
  host::setRegValue(HKEY_CURRENT_USER, kKey, u"", REG_BINARY, {0x40, 0, 0, 0});
  host::setRegString(HKEY_CURRENT_USER, kKey, u"Text", u"On");
  host::setRegValue(HKEY_CURRENT_USER, kKey, u"Nothing", REG_SZ, {});
  host::setRegDword(HKEY_CURRENT_USER, kKey, u"Letter", 0x41);  // data read as text: "A"
  host::setRegString(HKEY_CURRENT_USER, std::u16string(kKey) + u"\\B", u"", u"");
  host::setRegString(HKEY_CURRENT_USER, std::u16string(kKey) + u"\\A", u"", u"");
  // The stale entry must vanish: the map is replaced, not added to.
  std::map<std::u16string, std::u16string> values{{u"stale", u"x"}};
  ASSERT_TRUE(m_key.EnumValues(values));
  EXPECT_EQ(values, (std::map<std::u16string, std::u16string>{
                        {u"Text", u"On"}, {u"Nothing", u""}, {u"Letter", u"A"}}));
  Strings names;
  ASSERT_TRUE(m_key.EnumValueNames(names));
  EXPECT_EQ(names, (Strings{u"", u"Text", u"Nothing", u"Letter"}));
  Strings keys;
  ASSERT_TRUE(m_key.EnumSubKeys(keys));
  // Compared with the host's own listing, so the test does not fix an order for the two sub-keys.
  EXPECT_EQ(keys, host::regSubKeys(HKEY_CURRENT_USER, kKey));
  EXPECT_EQ(keys.size(), 2u);
  EXPECT_TRUE(m_key.KeyExists());
  EXPECT_FALSE(CCurrentUserRegAccess(u"Software\\Missing").KeyExists());
  // A missing key fails and also empties the list filled just before.
  EXPECT_FALSE(CCurrentUserRegAccess(u"Software\\Missing").EnumSubKeys(keys));
  EXPECT_TRUE(keys.empty());
}

TEST_F(CurrentUserRegAccessTest, EnumerationsStopAtWhatDoesNotFit) {
  host::setRegString(HKEY_CURRENT_USER, kKey, u"First", u"1");
  // The oversized value ends the enumeration instead of being skipped: "First" is kept and "After"
  // is never reached. The call still returns true, so the caller gets no sign that the list is
  // short.
  host::setRegValue(HKEY_CURRENT_USER, kKey, u"Big", REG_BINARY, Bytes(33161, 0x41));
  host::setRegString(HKEY_CURRENT_USER, kKey, u"After", u"2");
  std::map<std::u16string, std::u16string> values;
  ASSERT_TRUE(m_key.EnumValues(values));
  EXPECT_EQ(values, (std::map<std::u16string, std::u16string>{{u"First", u"1"}}));

  // The same rule for names: the 260-character name ends the listing, so "b" behind it is lost.
  const std::u16string longName(260, u'n');
  host::setRegString(HKEY_CURRENT_USER, u"Software\\Names", u"a", u"1");
  host::setRegString(HKEY_CURRENT_USER, u"Software\\Names", longName, u"2");
  host::setRegString(HKEY_CURRENT_USER, u"Software\\Names", u"b", u"3");
  Strings names;
  ASSERT_TRUE(CCurrentUserRegAccess(u"Software\\Names").EnumValueNames(names));
  EXPECT_EQ(names, (Strings{u"a"}));

  // Sub-keys come in name order: "a", then the 255-character name, then "z".
  host::setRegString(HKEY_CURRENT_USER, u"Software\\Keys\\a", u"", u"");
  // A 255-character sub-key name already ends the listing, so "z" is missing from the result.
  host::setRegString(HKEY_CURRENT_USER, u"Software\\Keys\\" + std::u16string(255, u'k'), u"", u"");
  host::setRegString(HKEY_CURRENT_USER, u"Software\\Keys\\z", u"", u"");
  Strings keys;
  ASSERT_TRUE(CCurrentUserRegAccess(u"Software\\Keys").EnumSubKeys(keys));
  EXPECT_EQ(keys, (Strings{u"a"}));
}

TEST_F(CurrentUserRegAccessTest, Deletions) {
  host::setRegString(HKEY_CURRENT_USER, std::u16string(kKey) + u"\\Leaf", u"v", u"1");
  host::setRegString(HKEY_CURRENT_USER, std::u16string(kKey) + u"\\Tree\\Below", u"v", u"1");
  host::setRegString(HKEY_CURRENT_USER, kKey, u"v", u"1");
  // DeleteSubKey removes a key that has values but no sub-keys. It does not recurse: Tree is
  // refused and Below stays intact.
  EXPECT_TRUE(m_key.DeleteSubKey(u"Leaf"));
  EXPECT_FALSE(m_key.DeleteSubKey(u"Tree"));  // has a sub-key of its own
  EXPECT_TRUE(host::regKeyExists(HKEY_CURRENT_USER, u"Software\\QvTest\\Tree\\Below"));
  EXPECT_FALSE(host::regKeyExists(HKEY_CURRENT_USER, u"Software\\QvTest\\Leaf"));
  EXPECT_TRUE(m_key.DeleteValue(u"v"));
  // The value is already gone, and deleting what does not exist reports false.
  EXPECT_FALSE(m_key.DeleteValue(u"v"));
  EXPECT_FALSE(CCurrentUserRegAccess(u"Software\\Missing").DeleteValue(u"v"));
}

}  // namespace curuserreg_test
