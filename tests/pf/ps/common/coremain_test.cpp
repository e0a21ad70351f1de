// tests/pf/ps/common/coremain_test.cpp - the printer library and the helper log
#include "qvps/coremain.h"

#include "qvpf/jobowner.h"

#include "host/host.h"
#include "host/jobowner.h"
#include "host/module.h"
#include "host/sample_device.h"
#include "host/system.h"
#include "win/module.h"
#include "win/resource.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace coremain_test {

using namespace Qvps;

// Checks the helper log and the loading of the printer library on a simulated host with its own
// clock, files and modules. The library's file name is put together from the folder prefix in the
// settings, a name string of the string module and ".fpl", and it is looked for in the driver
// folder. The settings and the loaded library are shared by the whole process, so the fixture
// resets both before and after each test.
constexpr char16_t kTempLog[] = u"C:\\Users\\User\\AppData\\Local\\Temp\\qvps.log";

class CoreMainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Done before the host is reset, because the library handle was handed out by that host.
    FreePrinterLibrary();
    GetCoreMainSettings() = CoreMainSettings{};
    host::resetAll();
    host::installSampleDevice();
    // The third field is the day of the week, so this is 16 December 2026, 01:02:03, the stamp
    // expected in the log lines.
    host::setClock(SYSTEMTIME{2026, 12, 3, 16, 1, 2, 3, 0});
  }
  void TearDown() override {
    FreePrinterLibrary();
    GetCoreMainSettings() = CoreMainSettings{};
    Qvpf::SetPluginModule(nullptr);
  }
  // The plug-in's module in the driver folder, and the sample's library naming "tq7140".
  void PlugInAndNames() {
    ASSERT_NE(host::loadDriverModuleStandIn(), nullptr);
    Qvpf::SetPluginModule(GetModuleHandleW(u"pdui.dll"));
    const std::u16string ui = std::u16string(host::kDriverFolder) + u"\\tq7140ui.dll";
    m_strings = LoadLibraryExW(ui.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(m_strings, nullptr);
    GetCoreMainSettings().stringModule = m_strings;
  }
  static std::string Log() {
    // Binary mode keeps the CR LF pairs that the expected texts spell out.
    std::ifstream in(host::hostPath(kTempLog), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  HMODULE m_strings = nullptr;
};

TEST_F(CoreMainTest, LogIsNotWrittenWithTheInitialSettings) {
  // A name alone does not switch the log on; the threshold has to be raised too. A null format is
  // an error even while the log is off.
  GetCoreMainSettings().logName = u"qvps";
  EXPECT_EQ(WriteHelperLog(kLogAssert, "coremain", 1, "f", "%s", "x"), 0);
  EXPECT_FALSE(std::filesystem::exists(host::hostPath(kTempLog)));
  EXPECT_EQ(WriteHelperLog(kLogError, nullptr, 0, nullptr, nullptr), -1);
}

TEST_F(CoreMainTest, LogLinesAboveTheThreshold) {
  GetCoreMainSettings().logThreshold = kLogWarn;
  GetCoreMainSettings().logName = u"qvps";
  // A message below the threshold is dropped but still counts as success.
  EXPECT_EQ(WriteHelperLog(kLogInfo, "a.cpp", 1, "f", "below"), 0);
  EXPECT_EQ(WriteHelperLog(kLogWarn, "src\\ps\\coremain.cpp", 77, "Load", "value %d\n", 5), 0);
  EXPECT_EQ(WriteHelperLog(kLogError, nullptr, 0, nullptr, "%s", std::string(300, 'x').c_str()), 0);
  // The folder is cut from the source path, and the message's own LF becomes one CR LF. The text
  // after the time stamp is limited to 255 characters: "QVPS[ERROR]: " takes 13, which leaves 242
  // of the 300.
  const std::string expected =
      "2026/12/16 01:02:03 QVPS[WARN]: coremain.cpp(77): Load: value 5\r\n"
      "2026/12/16 01:02:03 QVPS[ERROR]: " +
      std::string(255 - 13, 'x') + "\r\n";
  EXPECT_EQ(Log(), expected);
}

TEST_F(CoreMainTest, LoadsThePrinterLibraryOnceAsData) {
  PlugInAndNames();
  ASSERT_TRUE(LoadPrinterLibrary());
  HMODULE library = GetPrinterLibrary();
  ASSERT_NE(library, nullptr);
  const std::u16string path = std::u16string(host::kDriverFolder) + u"\\tq7140.fpl";
  EXPECT_EQ(host::moduleLoadCount(path), 1);
  WCHAR text[16] = {};
  // Resources can still be read from a module loaded as data.
  EXPECT_EQ(LoadStringW(library, 8308, text, 16), 2);
  EXPECT_EQ(std::u16string(text), u"30");
  EXPECT_EQ(GetProcAddress(library, "OupmFunction"), nullptr) << "no code of it runs";
  EXPECT_TRUE(LoadPrinterLibrary());
  EXPECT_EQ(GetPrinterLibrary(), library);
  EXPECT_EQ(host::moduleLoadCount(path), 1) << "the second call does nothing";
}

TEST_F(CoreMainTest, NoNameOrNoFileLoadsNothing) {
  ASSERT_NE(host::loadDriverModuleStandIn(), nullptr);
  Qvpf::SetPluginModule(GetModuleHandleW(u"pdui.dll"));
  EXPECT_FALSE(LoadPrinterLibrary()) << "the main module has no string 2";

  PlugInAndNames();
  GetCoreMainSettings().logThreshold = kLogError;
  GetCoreMainSettings().logName = u"qvps";
  // The prefix goes in front of the file name, so the driver folder has no such file and the load
  // fails with 126, module not found.
  GetCoreMainSettings().folderPrefix = u"missing_";
  EXPECT_FALSE(LoadPrinterLibrary());
  EXPECT_EQ(GetPrinterLibrary(), nullptr);
  EXPECT_EQ(Log(),
            "2026/12/16 01:02:03 QVPS[ERROR]: coremain(609): LoadPrinterLibrary: Cannot load the "
            "Printer DLL [name = missing_tq7140.fpl, err = 126].\r\n");
}

TEST_F(CoreMainTest, NameOutsideTheDriverFolderIsRefused) {
  PlugInAndNames();
  const std::u16string outside = u"C:\\Windows\\System32\\spool\\drivers\\x64\\tq7140.fpl";
  // The module exists at the outside path, so a load that followed a prefix there would succeed
  // and be counted.
  host::registerModule({u"tq7140.fpl", outside, {}, u""});
  for (const char16_t* prefix : {u"..\\", u"C:\\Windows\\", u"sub/"}) {
    GetCoreMainSettings().folderPrefix = prefix;
    EXPECT_FALSE(LoadPrinterLibrary()) << host::toUtf8(prefix);
  }
  EXPECT_EQ(host::moduleLoadCount(outside), 0);
}

}  // namespace coremain_test
