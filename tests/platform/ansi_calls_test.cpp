// tests/platform/ansi_calls_test.cpp - the ANSI module and spooler calls, path splitting
#include "host/host.h"
#include "host/sample_device.h"
#include "win/crt.h"
#include "win/module.h"
#include "win/spooler.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

// Checks three groups of calls: finding, loading and freeing kernel32 through the ANSI module
// functions, reading printer and driver records as ANSI texts, and cutting a path into its parts.
// The module and spooler tests begin with host::resetAll(), and the spooler test then installs the
// sample device before opening its printer. Records are read in two steps: a call without a buffer
// reports the size, and a second call fills a buffer of that size. The path test runs a table of
// inputs and needs no host state.
TEST(AnsiModuleTest, Kernel32IsAlwaysResident) {
  host::resetAll();
  HMODULE kernel = GetModuleHandleA("KERNEL32");
  ASSERT_NE(kernel, nullptr);
  EXPECT_EQ(GetModuleHandleA("kernel32.dll"), kernel);
  using LoadFn = HMODULE (*)(LPCSTR, HANDLE, DWORD);
  // The loader is called through the looked-up pointer, so the cast must match the real signature
  // of LoadLibraryExA.
  auto load = reinterpret_cast<LoadFn>(GetProcAddress(kernel, "LoadLibraryExA"));
  ASSERT_NE(load, nullptr);
  EXPECT_NE(GetProcAddress(kernel, "FreeLibrary"), nullptr);
  EXPECT_NE(GetProcAddress(kernel, "GetProcAddress"), nullptr);
  HMODULE again = load("Kernel32.dll", nullptr, 0);
  EXPECT_EQ(again, kernel);
  // Balances the load above. The module must still be found afterwards, under the same handle.
  EXPECT_TRUE(FreeLibrary(again));
  EXPECT_EQ(GetModuleHandleA("KERNEL32"), kernel);
  EXPECT_EQ(GetModuleHandleA("NoSuch"), nullptr);
  EXPECT_EQ(LoadLibraryExA("C:\\Missing\\none.dll", nullptr, LOAD_WITH_ALTERED_SEARCH_PATH),
            nullptr);
}

TEST(AnsiSpoolerTest, PrinterAndDriverInAnsiTexts) {
  host::resetAll();
  host::installSampleDevice();
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &printer, nullptr));
  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterA(printer, 2, nullptr, 0, &needed));
  // The texts lie behind the structure in the same buffer, so the size must exceed the bare
  // structure. The pointers read through p refer into info.
  ASSERT_GT(needed, sizeof(PRINTER_INFO_2A));
  std::vector<BYTE> info(needed);
  // One byte too few must fail as well, not return a cut-off record.
  EXPECT_FALSE(GetPrinterA(printer, 2, info.data(), needed - 1, &needed));
  ASSERT_TRUE(GetPrinterA(printer, 2, info.data(), needed, &needed));
  const auto* p = reinterpret_cast<const PRINTER_INFO_2A*>(info.data());
  EXPECT_STREQ(p->pPrinterName, "Ravelline TQ7140");
  EXPECT_STREQ(p->pPortName, "LPT1:");
  EXPECT_STREQ(p->pDriverName, "Ravelline TQ7140 PCL");
  EXPECT_EQ(p->pDevMode, nullptr);
  // Level 4 is refused even though a buffer is supplied.
  EXPECT_FALSE(GetPrinterA(printer, 4, info.data(), needed, &needed));

  GetPrinterDriverA(printer, nullptr, 3, nullptr, 0, &needed);
  std::vector<BYTE> driver(needed);
  ASSERT_TRUE(GetPrinterDriverA(printer, nullptr, 3, driver.data(), needed, &needed));
  const auto* d = reinterpret_cast<const DRIVER_INFO_3A*>(driver.data());
  EXPECT_STREQ(d->pName, "Ravelline TQ7140 PCL");
  const std::string folder = "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
  EXPECT_EQ(std::string(d->pDependentFiles), folder + "tq7140.vnf");
  // pDependentFiles is a run of texts, each with its own terminator, so the second begins one
  // character past the end of the first.
  const char* second = d->pDependentFiles + std::string(d->pDependentFiles).size() + 1;
  EXPECT_EQ(std::string(second), folder + "tq7140_finish.vnfi");
  ClosePrinter(printer);
}

TEST(SplitPathTest, DriveFolderNameAndExtension) {
  struct Case {
    const char* path;
    const char* drive;
    const char* dir;
    const char* name;
    const char* ext;
  };
  // The last dot of the file name starts the extension: "name.tar.gz" gives "name.tar" and ".gz".
  // The dot in "a/b.c/d" belongs to a folder and does not count.
  const Case cases[] = {{"C:\\Drivers\\x\\device.chm", "C:", "\\Drivers\\x\\", "device", ".chm"},
                        {"device", "", "", "device", ""},
                        {"a/b.c/d", "", "a/b.c/", "d", ""},
                        {"D:name.tar.gz", "D:", "", "name.tar", ".gz"},
                        {"\\\\server\\share\\", "", "\\\\server\\share\\", "", ""}};
  for (const Case& c : cases) {
    char drive[4], dir[64], name[32], ext[8];
    ASSERT_EQ(_splitpath_s(c.path, drive, sizeof drive, dir, sizeof dir, name, sizeof name, ext,
                           sizeof ext),
              0)
        << c.path;
    EXPECT_STREQ(drive, c.drive) << c.path;
    EXPECT_STREQ(dir, c.dir) << c.path;
    EXPECT_STREQ(name, c.name) << c.path;
    EXPECT_STREQ(ext, c.ext) << c.path;
  }
  // The folder "\long folder\" has 13 characters and cannot fit in 8. Both buffers start with a
  // text, so the checks below show that a failure empties even the drive, which would have fitted.
  char dir[8] = "x";
  char drive[3] = "y";
  EXPECT_EQ(_splitpath_s("C:\\long folder\\f", drive, sizeof drive, dir, sizeof dir, nullptr, 0,
                         nullptr, 0),
            ERANGE);
  EXPECT_STREQ(dir, "");
  EXPECT_STREQ(drive, "");
  // A null buffer must come with size 0; null with size 3 is an invalid argument, as is a null
  // path.
  EXPECT_EQ(_splitpath_s("C:\\f", nullptr, 3, nullptr, 0, nullptr, 0, nullptr, 0), EINVAL);
  EXPECT_EQ(_splitpath_s(nullptr, drive, sizeof drive, nullptr, 0, nullptr, 0, nullptr, 0), EINVAL);
}

}  // namespace
