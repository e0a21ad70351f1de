// tests/platform/printer_access_test.cpp - a user who does not administer a printer

#include "host/sample_device.h"
#include "host/spooler.h"
#include "win/error.h"
#include "win/registry.h"
#include "win/spooler.h"

#include <gtest/gtest.h>

#include <vector>

namespace printer_access_test {

// Each test starts from a reset host with the sample printer installed, takes its handles through
// Open and tries two kinds of change with them: a registry value and a DEVMODE. Switching the
// user's administrator right on the host then shows which of those calls the spooler refuses.
class PrinterAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    host::installSampleDevice();
  }
  // Closing here rather than in the tests means that a test stopped by a failed ASSERT still gives
  // its handles back.
  void TearDown() override {
    for (HANDLE h : m_open) ClosePrinter(h);
  }

  /// Opens the sample printer asking for \p access (0: the default). Null when refused.
  HANDLE Open(ACCESS_MASK access) {
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
    HANDLE h = nullptr;
    // Access 0 passes no defaults structure at all, not one holding a zero access mask.
    if (!OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &h,
                      access != 0 ? &defaults : nullptr))
      return nullptr;
    m_open.push_back(h);
    return h;
  }
  static DWORD WriteValue(HANDLE h) {
    const DWORD v = 7;
    return SetPrinterDataExW(h, u"PrinterDriverData", u"Probe", REG_DWORD,
                             reinterpret_cast<const BYTE*>(&v), sizeof v);
  }
  static BOOL SetDevmode(HANDLE h, DWORD level) {
    std::vector<uint8_t> dm = host::defaultDevmode(host::kSamplePrinterName, host::CoreDriver::Unidrv);
    PRINTER_INFO_8W info{reinterpret_cast<DEVMODEW*>(dm.data())};
    // Levels 8 and 9 take structures of the same shape, a single DEVMODE pointer, so one variable
    // serves both. Level 8 is the printer-wide default, level 9 the user's own.
    if (level == 8) return SetPrinterW(h, 8, reinterpret_cast<LPBYTE>(&info), 0);
    return SetPrinterW(h, 9, reinterpret_cast<LPBYTE>(&info), 0);
  }

  std::vector<HANDLE> m_open;
};

TEST_F(PrinterAccessTest, AdministratorChangesThroughAnyHandle) {
  HANDLE use = Open(0);
  ASSERT_NE(use, nullptr);
  EXPECT_EQ(WriteValue(use), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_TRUE(SetDevmode(use, 8));
  EXPECT_NE(Open(PRINTER_ALL_ACCESS), nullptr);
}

TEST_F(PrinterAccessTest, NonAdministratorIsRefusedFullAccess) {
  host::setPrinterAdministrator(host::kSamplePrinterName, false);
  // Cleared first, so the error read below must come from the refused open and not from an earlier
  // call.
  SetLastError(0);
  EXPECT_EQ(Open(PRINTER_ALL_ACCESS), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(Open(PRINTER_ACCESS_ADMINISTER), nullptr);
  EXPECT_NE(Open(PRINTER_ACCESS_USE), nullptr);
}

TEST_F(PrinterAccessTest, NonAdministratorCannotChangePrinterWideSettings) {
  HANDLE before = Open(0);
  ASSERT_NE(before, nullptr);
  ASSERT_EQ(WriteValue(before), static_cast<DWORD>(ERROR_SUCCESS));
  host::setPrinterAdministrator(host::kSamplePrinterName, false);
  // A handle opened earlier loses nothing but what it never had: administer access.
  for (HANDLE h : {before, Open(PRINTER_ACCESS_USE)}) {
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(WriteValue(h), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(DeletePrinterDataExW(h, u"PrinterDriverData", u"Probe"),
              static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(SetDevmode(h, 8));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(SetDevmode(h, 9));  // the user's own DEVMODE
    DWORD v = 0, type = 0, needed = 0;
    EXPECT_EQ(GetPrinterDataExW(h, u"PrinterDriverData", u"Probe", &type,
                                reinterpret_cast<BYTE*>(&v), sizeof v, &needed),
              static_cast<DWORD>(ERROR_SUCCESS));
    // The 7 was stored while the user was still an administrator. Reading it back in both rounds
    // shows that the refused delete left it in place.
    EXPECT_EQ(v, 7u);
  }
}

TEST_F(PrinterAccessTest, ResetMakesTheUserAdministratorAgain) {
  host::setPrinterAdministrator(host::kSamplePrinterName, false);
  host::resetAll();
  host::installSampleDevice();
  EXPECT_NE(Open(PRINTER_ALL_ACCESS), nullptr);
}

}  // namespace printer_access_test
