// tests/pf/framework/adc/bidiexe_test.cpp - the status program, its registry values and the
// local web monitor
#include "adc_device.h"

#include "qvpf/adcinfo.h"
#include "qvpf/bidiexe.h"
#include "qvpf/userreg.h"

#include "host/registry.h"
#include "host/shell.h"
#include "win/registry.h"
#include "win/shell.h"

namespace adctest {
namespace {

// Runs the status program's registry writes, reference counter and launches against a simulated
// host, then compares what the host recorded. Tests first shape the input, through the description
// keywords in m_data or the printer record held by the host, and only then call the code under
// test. Registry results are read back under m_printer from the "Printer Bidi" section, while
// launches are read from the host's lists of shell executions and process starts. The monitor
// tests build on the same fixture and add machine-wide registry entries.
class BidiTest : public AdcRunTest {
 protected:
  /// Adds \p path to the driver's dependent files.
  void AddDependentFile(const std::u16string& path) {
    auto setup = host::printer(host::kSamplePrinterName);
    // A fatal assertion leaves only this helper, so the calling test would carry on without the
    // added file.
    ASSERT_TRUE(setup.has_value());
    setup->dependentFiles.push_back(path);
    // The record edited above is a local copy; handing it back is what makes the new file visible
    // to the driver code.
    host::addPrinter(*setup);
  }
  // The result of the read is dropped, so an empty return does not tell a missing value from an
  // empty one.
  std::u16string Value(const std::u16string& name) {
    std::u16string text;
    Qvpf::ReadUserRegString(m_printer, u"Printer Bidi", name, text);
    return text;
  }
  Qvpf::BidiRegKey Key() { return {m_printer}; }
};

TEST_F(BidiTest, RegistryValuesForTheStatusProgram) {
  // With the sample's own help file gone, the two .chm entries added below are the candidates for
  // HelpFileID.
  host::removeSampleHelpFile();
  AddDependentFile(u"C:\\Drivers\\x\\device.chm");
  AddDependentFile(u"C:\\Drivers\\x\\other.CHM");
  ASSERT_TRUE(Qvpf::WriteBidiRegistryValues(Key(), &m_data));
  EXPECT_EQ(Value(u"DeviceAddress"), u"192.168.0.10");
  EXPECT_EQ(Value(u"SNMPCNString"), u"public");
  EXPECT_EQ(Value(u"DataFileName"), u"tq7140bidi.dat");
  EXPECT_EQ(Value(u"CorvathFileName"), u"tq7140dev.dll");
  // The first of the two candidates is expected, stripped of its folder and followed by a comma
  // and the number.
  EXPECT_EQ(Value(u"HelpFileID"), u"device.chm,11250");
  DWORD interval = 0;
  ASSERT_TRUE(Qvpf::ReadUserRegDword(m_printer, u"Printer Bidi", u"PollingInterval", interval));
  EXPECT_EQ(interval, 10u);
}

TEST_F(BidiTest, TheFirstMissingValueEndsTheWrite) {
  // No help file among the dependent files: everything before it is written.
  host::removeSampleHelpFile();
  EXPECT_FALSE(Qvpf::WriteBidiRegistryValues(Key(), &m_data));
  // This value is written ahead of the help file lookup and so survives the failure, while
  // PollingInterval comes after it and stays absent.
  EXPECT_EQ(Value(u"CorvathFileName"), u"tq7140dev.dll");
  DWORD interval = 0;
  EXPECT_FALSE(Qvpf::ReadUserRegDword(m_printer, u"Printer Bidi", u"PollingInterval", interval));
  // Now the help file exists but the data file name is empty. That value comes earlier in the
  // order, so the write stops before it reaches HelpFileID.
  m_data.keywords["*BidiDAT:"] = "";
  AddDependentFile(u"C:\\Drivers\\x\\device.chm");
  EXPECT_FALSE(Qvpf::WriteBidiRegistryValues(Key(), &m_data));
  EXPECT_EQ(Value(u"HelpFileID"), u"");
}

TEST_F(BidiTest, ReferenceCounterNeverBelowZero) {
  DWORD count = 99;
  // Decrementing a counter that was never stored fails and must not create the value, which the
  // read below confirms.
  EXPECT_FALSE(Qvpf::DecrementBidiReferenceCounter(Key()));
  EXPECT_FALSE(Qvpf::ReadUserRegDword(m_printer, u"Printer Bidi", u"ReferenceCounter", count));
  EXPECT_TRUE(Qvpf::IncrementBidiReferenceCounter(Key()));
  EXPECT_TRUE(Qvpf::IncrementBidiReferenceCounter(Key()));
  EXPECT_TRUE(Qvpf::DecrementBidiReferenceCounter(Key()));
  ASSERT_TRUE(Qvpf::ReadUserRegDword(m_printer, u"Printer Bidi", u"ReferenceCounter", count));
  EXPECT_EQ(count, 1u);
  // The count has gone 1, 2, 1 and now reaches 0; one more decrement is refused and the stored 0
  // stays.
  EXPECT_TRUE(Qvpf::DecrementBidiReferenceCounter(Key()));
  EXPECT_FALSE(Qvpf::DecrementBidiReferenceCounter(Key()));
  ASSERT_TRUE(Qvpf::ReadUserRegDword(m_printer, u"Printer Bidi", u"ReferenceCounter", count));
  EXPECT_EQ(count, 0u);
}

TEST_F(BidiTest, StatusProgramCommandLines) {
  Qvpf::CBidiExe bidi;
  // Init has to succeed before the path is read or Run can launch anything.
  ASSERT_TRUE(bidi.Init(&m_data));
  EXPECT_EQ(bidi.ProgramPath(), vnftest::kSampleFolder + u"tq7140bidi.exe");
  EXPECT_TRUE(bidi.Run(false));
  EXPECT_TRUE(bidi.Run(true));
  // ShellExecute reports failure with values of 32 or less, so 2 makes Run return false. The
  // attempt is still recorded, hence three runs below.
  host::setShellExecuteResult(2);
  EXPECT_FALSE(bidi.Run(false));
  const auto runs = host::shellExecutions();
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].owner, nullptr);
  EXPECT_FALSE(runs[0].verb.has_value());
  EXPECT_EQ(runs[0].file, bidi.ProgramPath());
  EXPECT_EQ(runs[0].parameters, u"\"Ravelline TQ7140\"");
  EXPECT_FALSE(runs[0].directory.has_value());
  EXPECT_EQ(runs[0].show, SW_SHOW);
  // Passing true to Run appends -u after the quoted printer name.
  EXPECT_EQ(runs[1].parameters, u"\"Ravelline TQ7140\" -u");
}

TEST_F(BidiTest, NoProgramStartsNothing) {
  // An empty name, a path that climbs to a parent folder and an absolute path are all refused by
  // Init.
  for (const char* program : {"", "..\\tools\\bidi.exe", "C:\\bidi.exe"}) {
    m_data.keywords["*BidiEXE:"] = program;
    Qvpf::CBidiExe bidi;
    EXPECT_FALSE(bidi.Init(&m_data)) << program;
    // Run returns true even after a failed Init, so its result alone does not show that a program
    // was started.
    EXPECT_TRUE(bidi.Run(true)) << program;
  }
  EXPECT_TRUE(host::shellExecutions().empty());
  Qvpf::CBidiExe none;
  EXPECT_FALSE(none.Init(nullptr));
}

class WebMonitorTest : public BidiTest {
 protected:
  // The trailing backslash matters: Register appends the Drivers subkey directly to this text.
  static constexpr char16_t kRegKey[] = u"SOFTWARE\\Ravelline\\Local Monitor\\";
  static constexpr char16_t kProgram[] = u"C:\\Program Files\\Ravelline\\lmon.exe";
  // Passing false leaves out the entry for the driver, so the monitor is installed but not
  // registered for this driver.
  void Register(bool driver = true) {
    host::setRegString(HKEY_LOCAL_MACHINE, kRegKey, u"Monitor", kProgram);
    if (driver)
      host::setRegString(HKEY_LOCAL_MACHINE,
                         std::u16string(kRegKey) + u"Drivers\\" + host::kSampleDriverName,
                         u"Installed", u"1");
  }
  // A new control is built for each call, so keyword changes made between calls are in place when
  // it is constructed.
  bool Start() { return Qvpf::CADCInfomationControl(nullptr, &m_data).StartLocalWebMonitor(); }
};

TEST_F(WebMonitorTest, StartsTheRegisteredMonitorForThePrinter) {
  Register();
  ASSERT_TRUE(Start());
  const auto starts = host::processStarts();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].applicationName, kProgram);
  // The program path is quoted because it contains a blank, whereas the printer name after /L:
  // goes in without quotes.
  EXPECT_EQ(starts[0].commandLine,
            u"\"C:\\Program Files\\Ravelline\\lmon.exe\" /L:Ravelline TQ7140");
  EXPECT_FALSE(starts[0].inheritHandles);
  EXPECT_EQ(starts[0].creationFlags, 0u);
  EXPECT_FALSE(starts[0].currentDirectory.has_value());
  // Windows ignores the show value unless this flag is set, so the two are checked together.
  EXPECT_EQ(starts[0].startupFlags, STARTF_USESHOWWINDOW);
  EXPECT_EQ(starts[0].showWindow, SW_SHOW);
  // A successful CreateProcess returns a process and a thread handle, and both must be closed by
  // the time Start returns.
  EXPECT_EQ(host::openProcessHandles(), 0);
}

TEST_F(WebMonitorTest, StartsNothingUnlessTheDriverIsRegistered) {
  Register(false);
  EXPECT_FALSE(Start());
  // Both registry entries exist after the next call, so the empty keyword alone is what stops this
  // start.
  m_data.keywords["*LEWSMonitorRegVal:"] = "";
  Register();
  EXPECT_FALSE(Start());
  EXPECT_TRUE(host::processStarts().empty());
  m_data.keywords.erase("*LEWSMonitorRegVal:");
  host::setCreateProcessResult(false);
  EXPECT_FALSE(Start());
  // With the keyword absent the code gets as far as creating the process. The host records that
  // failed attempt, so the count goes from 0 to 1 although Start returns false.
  EXPECT_EQ(host::processStarts().size(), 1u);
}

TEST_F(WebMonitorTest, PrinterNamesThatCouldAddArgumentsStartNothing) {
  Register();
  for (const char16_t* name : {u"Front \"Desk\"", u"Line\nBreak"}) {
    auto setup = host::printer(host::kSamplePrinterName);
    ASSERT_TRUE(setup.has_value());
    setup->name = name;
    host::addPrinter(*setup);
    HANDLE other = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(name), &other, nullptr));
    // Start takes the printer name through the manager's handle, so switching the handle is what
    // puts the odd name to the test.
    m_mgr.SetPrinterHandle(other);
    EXPECT_FALSE(Start()) << host::toUtf8(name);
    // The manager still holds this closed handle; the next pass, or the reset after the loop,
    // replaces it before Start runs again.
    ClosePrinter(other);
  }
  EXPECT_TRUE(host::processStarts().empty());
  // Blanks keep the unquoted form.
  m_mgr.SetPrinterHandle(m_printer);
  EXPECT_TRUE(Start());
}

}  // namespace
}  // namespace adctest
