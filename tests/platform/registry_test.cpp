// tests/platform/registry_test.cpp - registry keys, values, enumeration and persistence

#include "host/registry.h"
#include "win/error.h"
#include "win/registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace registry_test {

// Exercises the extended registry calls on the host's registry: creating and opening keys, sizing
// and reading values, access rights, deletion, enumeration, and saving to and loading from a file.
// Each test begins with host::resetAll and builds its own keys, often through create, which opens
// with full access unless told otherwise. The size arguments are both input and output in these
// calls, so the tests set them again before a call that depends on the capacity.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { host::resetAll(); }

  // Uses EXPECT because ASSERT can't be used in a function that returns a value; on failure the
  // caller gets whatever handle the call left, null at the start. Closing the handle is up to the
  // caller.
  HKEY create(HKEY root, const char16_t* path, REGSAM sam = KEY_ALL_ACCESS) {
    HKEY h = nullptr;
    EXPECT_EQ(
        RegCreateKeyExW(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, sam, nullptr, &h, nullptr),
        ERROR_SUCCESS);
    return h;
  }
};

TEST_F(RegistryTest, ConstantsHaveThePlatformValues) {
  EXPECT_EQ(REG_SZ, 1u);
  EXPECT_EQ(REG_EXPAND_SZ, 2u);
  EXPECT_EQ(REG_BINARY, 3u);
  EXPECT_EQ(REG_DWORD, 4u);
  EXPECT_EQ(REG_MULTI_SZ, 7u);
  // KEY_READ holds the query right (1) but not the set right (2), and KEY_WRITE the other way
  // round. AccessRightsOfTheHandleAreChecked relies on that split.
  EXPECT_EQ(KEY_READ, 0x20019u);
  EXPECT_EQ(KEY_WRITE, 0x20006u);
  EXPECT_EQ(KEY_ALL_ACCESS, 0xF003Fu);
  EXPECT_EQ(reinterpret_cast<ULONG_PTR>(HKEY_CURRENT_USER), 0x80000001u);
}

TEST_F(RegistryTest, CreateReportsDispositionAndNamesIgnoreCase) {
  HKEY h = nullptr;
  DWORD disp = 0;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Ravelline\\Drv", 0, nullptr,
                            REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &h, &disp),
            ERROR_SUCCESS);
  EXPECT_EQ(disp, REG_CREATED_NEW_KEY);
  RegCloseKey(h);
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\ravelline\\DRV", 0, nullptr,
                            REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &h, &disp),
            ERROR_SUCCESS);
  EXPECT_EQ(disp, REG_OPENED_EXISTING_KEY);
  RegCloseKey(h);
  // The spelling of the first creation is kept.
  EXPECT_EQ(host::regSubKeys(HKEY_CURRENT_USER, u"software"),
            std::vector<std::u16string>{u"Ravelline"});
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Missing", 0, KEY_READ, &h),
            ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, QueryProbesSizeAndAnswersMoreData) {
  HKEY h = create(HKEY_CURRENT_USER, u"Software\\T");
  const BYTE data[6] = {1, 2, 3, 4, 5, 6};
  ASSERT_EQ(RegSetValueExW(h, u"Bin", 0, REG_BINARY, data, 6), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(h, u"Empty", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);

  DWORD type = 0, size = 0;
  // A null buffer with a size pointer asks only for the type and the byte count.
  EXPECT_EQ(RegQueryValueExW(h, u"Bin", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_EQ(size, 6u);
  BYTE small[4] = {};
  size = 4;
  // The 4-byte buffer can't take 6 bytes, so the call fails but writes the needed size back. The
  // lower-case name also shows that value names ignore case.
  EXPECT_EQ(RegQueryValueExW(h, u"bin", nullptr, &type, small, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 6u);
  BYTE big[8] = {};
  size = 8;
  EXPECT_EQ(RegQueryValueExW(h, u"Bin", nullptr, &type, big, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(std::memcmp(big, data, 6), 0);
  // Starts at 99 so that the 0 below must come from the call. An empty value is found with size 0,
  // unlike a missing one.
  size = 99;
  EXPECT_EQ(RegQueryValueExW(h, u"Empty", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(RegQueryValueExW(h, u"None", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(h);
}

TEST_F(RegistryTest, EmptyNameIsTheDefaultValue) {
  HKEY h = create(HKEY_CURRENT_USER, u"Software\\T");
  DWORD v = 0x40;
  ASSERT_EQ(RegSetValueExW(h, u"", 0, REG_BINARY, reinterpret_cast<BYTE*>(&v), 4), ERROR_SUCCESS);
  DWORD out = 0, size = 4;
  // Written under the empty name and read through null: both mean the same value. The two deletes
  // below show it again, as the second finds nothing left.
  EXPECT_EQ(RegQueryValueExW(h, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(&out), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(out, 0x40u);
  EXPECT_EQ(RegDeleteValueW(h, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueW(h, u""), ERROR_FILE_NOT_FOUND);
  RegCloseKey(h);
}

TEST_F(RegistryTest, AccessRightsOfTheHandleAreChecked) {
  create(HKEY_CURRENT_USER, u"Software\\T");
  HKEY h = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\T", 0, KEY_READ, &h), ERROR_SUCCESS);
  DWORD v = 1;
  EXPECT_EQ(RegSetValueExW(h, u"x", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4),
            ERROR_ACCESS_DENIED);
  RegCloseKey(h);
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\T", 0, KEY_WRITE, &h), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExW(h, u"x", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_SUCCESS);
  DWORD size = 4;
  // Even asking for the size needs the query right, which KEY_WRITE doesn't include.
  EXPECT_EQ(RegQueryValueExW(h, u"x", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
  RegCloseKey(h);
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\T", 0, KEY_QUERY_VALUE, &h),
            ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExW(h, u"x", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  RegCloseKey(h);
}

TEST_F(RegistryTest, DeleteKeyRefusesSubKeysButTreeDeleteTakesAll) {
  RegCloseKey(create(HKEY_CURRENT_USER, u"Software\\T\\A\\B"));
  // A key with subkeys can't be removed by this call, and the error is the same one as for missing
  // rights.
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\T\\A"), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(host::regKeyExists(HKEY_CURRENT_USER, u"Software\\T\\A\\B"));
  // Opened before the tree is deleted, to see what a handle answers once its key is gone:
  // ERROR_KEY_DELETED, not a missing value.
  HKEY open = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\T\\A\\B", 0, KEY_READ, &open),
            ERROR_SUCCESS);
  EXPECT_EQ(SHDeleteKeyW(HKEY_CURRENT_USER, u"software\\t"), ERROR_SUCCESS);
  EXPECT_FALSE(host::regKeyExists(HKEY_CURRENT_USER, u"Software\\T"));
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(open, u"x", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
  RegCloseKey(open);
  EXPECT_EQ(SHDeleteKeyW(HKEY_CURRENT_USER, u"Software\\T"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(create(HKEY_CURRENT_USER, u"Software\\Leaf"));
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Leaf"), ERROR_SUCCESS);
}

TEST_F(RegistryTest, EnumeratesWithTheDocumentedLimits) {
  HKEY h = create(HKEY_CURRENT_USER, u"Software\\E");
  // Keys are made as beta, Alpha but come back by name, Alpha first. The values below come back in
  // the order they were set.
  RegCloseKey(create(h, u"beta"));
  RegCloseKey(create(h, u"Alpha"));
  const BYTE four[4] = {1, 0, 0, 0};
  RegSetValueExW(h, u"second", 0, REG_DWORD, four, 4);
  RegSetValueExW(h, u"first", 0, REG_BINARY, four, 3);

  WCHAR name[16];
  DWORD cch = 16;
  ASSERT_EQ(RegEnumKeyExW(h, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(name), u"Alpha");
  // The length comes back without the terminator, though the capacity passed in has to include it.
  EXPECT_EQ(cch, 5u);
  cch = 4;  // "beta" needs 5 with its terminator
  EXPECT_EQ(RegEnumKeyExW(h, 1, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  cch = 16;
  EXPECT_EQ(RegEnumKeyExW(h, 2, name, &cch, nullptr, nullptr, nullptr, nullptr),
            ERROR_NO_MORE_ITEMS);

  DWORD type = 0, cb = 0;
  cch = 16;
  ASSERT_EQ(RegEnumValueW(h, 0, name, &cch, nullptr, &type, nullptr, &cb), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(name), u"second");  // order made
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(cb, 4u);
  BYTE data[2];
  cch = 16;
  // The value holds 3 bytes, so 2 are too few; the call fails and reports 3.
  cb = 2;
  EXPECT_EQ(RegEnumValueW(h, 1, name, &cch, nullptr, &type, data, &cb), ERROR_MORE_DATA);
  EXPECT_EQ(cb, 3u);
  cch = 16;
  EXPECT_EQ(RegEnumValueW(h, 2, name, &cch, nullptr, nullptr, nullptr, nullptr),
            ERROR_NO_MORE_ITEMS);

  DWORD subKeys = 0, maxSub = 0, values = 0, maxName = 0, maxData = 0;
  ASSERT_EQ(RegQueryInfoKeyW(h, nullptr, nullptr, nullptr, &subKeys, &maxSub, nullptr, &values,
                             &maxName, &maxData, nullptr, nullptr),
            ERROR_SUCCESS);
  // The longest names are counted in characters without the terminator: 5 for "Alpha", 6 for
  // "second". The largest data is in bytes, 4 from the REG_DWORD. A caller sizing a name buffer
  // has to add one.
  EXPECT_EQ(subKeys, 2u);
  EXPECT_EQ(maxSub, 5u);
  EXPECT_EQ(values, 2u);
  EXPECT_EQ(maxName, 6u);
  EXPECT_EQ(maxData, 4u);
  RegCloseKey(h);
}

TEST_F(RegistryTest, SavedRegistryLoadsBackAfterReset) {
  // Brackets, quotes, a percent sign and a non-ASCII letter are there to test the file's escaping,
  // since a text format may use such characters itself.
  host::setRegString(HKEY_CURRENT_USER, u"Software\\Q [x]", u"Name \"%\"", u"Wert \u00e9");
  host::setRegDword(HKEY_LOCAL_MACHINE, u"SYSTEM\\P", u"", 7);
  host::setRegValue(HKEY_CURRENT_USER, u"Software\\Q [x]\\Sub", u"empty", REG_BINARY, {});
  auto file = host::rootDir() / "saved.reg";
  ASSERT_TRUE(host::saveRegistry(file));
  // The copy lies outside the host's directory, so the load doesn't depend on what the reset does
  // there.
  auto copy = std::filesystem::temp_directory_path() / "qv-registry-test.reg";
  std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
  host::resetAll();
  // Proves that the registry is empty of the key first, so what is found below must come from the
  // file.
  EXPECT_FALSE(host::regKeyExists(HKEY_CURRENT_USER, u"Software\\Q [x]"));
  ASSERT_TRUE(host::loadRegistry(copy));
  std::filesystem::remove(copy);
  EXPECT_EQ(host::regString(HKEY_CURRENT_USER, u"software\\q [x]", u"Name \"%\""), u"Wert \u00e9");
  auto dw = host::regValue(HKEY_LOCAL_MACHINE, u"SYSTEM\\P", u"");
  ASSERT_TRUE(dw);
  EXPECT_EQ(dw->type, REG_DWORD);
  // A REG_DWORD is stored with its low byte first, so 7 becomes 7, 0, 0, 0.
  EXPECT_EQ(dw->data, (std::vector<uint8_t>{7, 0, 0, 0}));
  auto empty = host::regValue(HKEY_CURRENT_USER, u"Software\\Q [x]\\Sub", u"empty");
  // A value with no data has to come back as present and empty, not be dropped.
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->data.empty());
}

TEST_F(RegistryTest, LoadRejectsForeignFiles) {
  auto file = host::rootDir() / "bad.reg";
  // The stream is a temporary that closes at the end of this statement, so the text is on disk
  // before the load reads it.
  std::ofstream(file) << "REGEDIT4\n";
  host::setRegDword(HKEY_CURRENT_USER, u"Software\\Keep", u"v", 1);
  EXPECT_FALSE(host::loadRegistry(file));
  EXPECT_FALSE(host::loadRegistry(host::rootDir() / "missing.reg"));
  // A refused or missing file must leave the present keys alone, so a load can't clear the
  // registry before it has accepted the file.
  EXPECT_TRUE(host::regKeyExists(HKEY_CURRENT_USER, u"Software\\Keep"));
}

}  // namespace registry_test
