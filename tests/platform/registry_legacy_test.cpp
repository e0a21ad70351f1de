// tests/platform/registry_legacy_test.cpp - the older registry calls and the host's
// HKEY_LOCAL_MACHINE write denial

#include "host/registry.h"
#include "host/sample_device.h"
#include "win/error.h"
#include "win/registry.h"
#include "win/spooler.h"

#include <gtest/gtest.h>

namespace registry_legacy_test {

// Checks the short registry calls that take no access mask, and the host switch that refuses
// writes under HKEY_LOCAL_MACHINE. Each test starts from host::resetAll, sets up keys through the
// calls or the host helpers, and compares error codes with what is then stored. The denial tests
// put their data in place before turning the switch on, since later writes to that root through
// the registry calls fail.
class RegistryLegacyTest : public ::testing::Test {
 protected:
  void SetUp() override { host::resetAll(); }
};

TEST_F(RegistryLegacyTest, SetValueMakesTheKeyAndStoresTheTextWithItsTerminator) {
  // The size given is not used: the text's own length counts.
  ASSERT_EQ(RegSetValueW(HKEY_LOCAL_MACHINE, u"Software\\Q\\TempFile\\C:/T/a.tmp", REG_SZ,
                         u"[2026,12,16]", 3),
            ERROR_SUCCESS);
  // The empty name stands for the key's default value, the one RegSetValueW writes.
  auto v = host::regValue(HKEY_LOCAL_MACHINE, u"Software\\Q\\TempFile\\C:/T/a.tmp", u"");
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(v->type, REG_SZ);
  // The text has 12 characters; with the terminator that makes 13 of two bytes each, 26 in all,
  // although 3 was passed.
  EXPECT_EQ(v->data.size(), 13u * 2);
  // RegSetValueW takes REG_SZ only.
  EXPECT_EQ(RegSetValueW(HKEY_LOCAL_MACHINE, u"Software\\Q", REG_DWORD, u"1", 4),
            ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryLegacyTest, OpenAndEnumerateWalkTheSubKeys) {
  HKEY created = nullptr;
  // b is made before a, so the enumeration below shows name order and not creation order.
  ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, u"Software\\Q\\b", &created), ERROR_SUCCESS);
  RegCloseKey(created);
  ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, u"Software\\Q\\a", &created), ERROR_SUCCESS);
  RegCloseKey(created);

  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, u"Software\\Missing", &key), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, u"Software\\Q", &key), ERROR_SUCCESS);
  WCHAR name[8] = {};
  EXPECT_EQ(RegEnumKeyW(key, 0, name, 8), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(name), u"a");
  EXPECT_EQ(RegEnumKeyW(key, 1, name, 8), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(name), u"b");
  EXPECT_EQ(RegEnumKeyW(key, 2, name, 8), ERROR_NO_MORE_ITEMS);
  // The size counts characters with the terminator: "a" needs 2, so 1 is too small.
  EXPECT_EQ(RegEnumKeyW(key, 0, name, 1), ERROR_MORE_DATA);
  RegCloseKey(key);
}

TEST_F(RegistryLegacyTest, DeniedLocalMachineRefusesWritesButReads) {
  host::setRegString(HKEY_LOCAL_MACHINE, u"Software\\Q\\Old", u"", u"x");
  host::setLocalMachineWritesDenied(true);

  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, u"Software\\Q\\New", &key), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegSetValueW(HKEY_LOCAL_MACHINE, u"Software\\Q\\Old", REG_SZ, u"y", 0),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\Q\\Old"), ERROR_ACCESS_DENIED);
  // Opening still works under the denial; the refusal comes with each write through the handle.
  ASSERT_EQ(RegOpenKeyW(HKEY_LOCAL_MACHINE, u"Software\\Q\\Old", &key), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExW(key, u"v", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"z"), 4),
            ERROR_ACCESS_DENIED);
  // The null name is the default value, which exists here, so the refusal can't be mistaken for a
  // missing value.
  EXPECT_EQ(RegDeleteValueW(key, nullptr), ERROR_ACCESS_DENIED);
  WCHAR text[4] = {};
  DWORD size = sizeof(text);
  EXPECT_EQ(RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size),
            ERROR_SUCCESS);
  RegCloseKey(key);
  // The refused calls must leave nothing behind: the old text is unchanged and the new key was not
  // made.
  EXPECT_EQ(host::regString(HKEY_LOCAL_MACHINE, u"Software\\Q\\Old", u""), u"x");
  EXPECT_FALSE(host::regKeyExists(HKEY_LOCAL_MACHINE, u"Software\\Q\\New"));

  // The current user's keys stay writable.
  ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, u"Software\\Q", &key), ERROR_SUCCESS);
  RegCloseKey(key);
}

TEST_F(RegistryLegacyTest, DeniedLocalMachineLeavesTheSpoolersPrinterData) {
  host::installSampleDevice();
  host::setLocalMachineWritesDenied(true);
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &printer, nullptr));
  DWORD value = 7;
  // Windows keeps printer data under HKEY_LOCAL_MACHINE, but this write goes through the spooler
  // and not through the caller's registry rights, so the denial doesn't touch it.
  EXPECT_EQ(SetPrinterDataExW(printer, u"PrinterDriverData", u"QvLegacy", REG_DWORD,
                              reinterpret_cast<BYTE*>(&value), sizeof(value)),
            ERROR_SUCCESS);
  EXPECT_EQ(DeletePrinterDataExW(printer, u"PrinterDriverData", u"QvLegacy"), ERROR_SUCCESS);
  ClosePrinter(printer);
}

}  // namespace registry_legacy_test
