// tests/pf/render/spool/rm_driver_test.cpp - printer and driver information, the driver
// folder and the driver's registry path

#include "render_test_base.h"

#include "qvrender/rm_memory.h"
#include "qvrender/rm_spool.h"

namespace rm_driver_test {

using rendertest::RenderTest;

// Checks the printer and driver look-ups that return memory the caller must release with RmFree:
// information structures, the driver folder, file paths in it and the registry path. The text
// results pass through one helper that copies them, frees them and turns null into "<null>", so
// success and failure compare in the same way. The folder cases register the printer again with
// another driver path before asking.
std::u16string taken(LPWSTR text) {
  std::u16string s = text != nullptr ? std::u16string(text) : u"<null>";
  // Runs after the copy into s, and for null results too, so RmFree has to accept null.
  RmFree(text);
  return s;
}

TEST_F(RenderTest, PrinterAndDriverInformationCopies) {
  PRINTER_INFO_5W* p5 = RmGetPrinterInfo5(m_printer);
  ASSERT_NE(p5, nullptr);
  EXPECT_EQ(std::u16string(p5->pPrinterName), host::kSamplePrinterName);
  EXPECT_EQ(std::u16string(p5->pPortName), u"LPT1:");
  RmFree(p5);
  auto* d3 = static_cast<DRIVER_INFO_3W*>(RmGetPrinterDriverInfo(m_printer, 3));
  ASSERT_NE(d3, nullptr);
  EXPECT_EQ(std::u16string(d3->pName), host::kSampleDriverName);
  RmFree(d3);
  EXPECT_EQ(RmGetPrinterInfo5(nullptr), nullptr);
  EXPECT_EQ(RmGetPrinterDriverInfo(nullptr, 2), nullptr);
}

struct FolderCase {
  const char* name;
  const char16_t* driverPath;
  const char16_t* folder;
};

class RmDriverFolderTest : public RenderTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(RmDriverFolderTest, FolderBeforeTheFirstDll) {
  auto setup = host::printer(host::kSamplePrinterName);
  ASSERT_TRUE(setup.has_value());
  setup->driverPath = GetParam().driverPath;
  // The open handle is replaced once the changed printer is registered; TearDown closes the new
  // one.
  ClosePrinter(m_printer);
  host::addPrinter(*setup);
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &m_printer, nullptr));
  EXPECT_EQ(taken(RmGetDriverDirectory(m_printer)), GetParam().folder);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, RmDriverFolderTest,
    ::testing::Values(FolderCase{"Capitals", u"C:\\Drivers\\3\\UNIDRV.DLL", u"C:\\Drivers\\3\\"},
                      FolderCase{"LowerCase", u"C:\\Drivers\\3\\unidrv.dll", u"C:\\Drivers\\3\\"},
                      FolderCase{"FirstDllCounts", u"C:\\old.dll\\3\\unidrv.dll", u"C:\\"},
                      FolderCase{"NoDll", u"C:\\Drivers\\3\\unidrv.drv", u"<null>"}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(RenderTest, DriverFolderAndFilePathOfTheSample) {
  const std::u16string folder = std::u16string(host::kDriverFolder) + u"\\";
  EXPECT_EQ(taken(RmGetDriverDirectory(m_printer)), folder);  // "unidrv.dll" in lower case
  EXPECT_EQ(taken(RmGetDriverFilePath(m_printer, u"tq7140res.dll")), folder + u"tq7140res.dll");
  EXPECT_EQ(taken(RmGetDriverFilePath(m_printer, nullptr)), u"<null>");
  EXPECT_EQ(taken(RmGetDriverFilePath(m_printer, u"")), u"<null>");
  EXPECT_EQ(taken(RmGetDriverFilePath(nullptr, u"x.dll")), u"<null>");
}

TEST_F(RenderTest, RegistryKeyPathHasItsBackslash) {
  EXPECT_EQ(taken(RmGetDriverRegistryKeyPath(m_printer)), u"Software\\Ravelline\\TQ7140\\");
}

}  // namespace rm_driver_test
