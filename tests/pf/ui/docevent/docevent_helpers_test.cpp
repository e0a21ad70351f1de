// tests/pf/ui/docevent/docevent_helpers_test.cpp - the job-management hand-over, the helper
// programs, the accounting web page and the customer text checks after a job started
// The object runs its document start on a DC of printer "P1", a second printer of the
// sample driver, whose rendering plug-in a responder plays; the case's settings go into
// the object's manager between STARTDOC and STARTDOCPOST, as the job's DEVMODE would
// bring them. The programs and the browser are the shell's recorders; the job-management
// library is its stand-in, installed where the registry says.
#include "ddmif/sample_ddmif.h"

#include "host_copy.h"
#include "printer_devmode.h"
#include "quenlib_install.h"

#include "host/gdi.h"
#include "host/quenlib.h"
#include "host/shell.h"
#include "host/spooler.h"
#include "host/system.h"
#include "qvpf/jobinfo.h"
#include "qvui/docevent/docevent.h"
#include "qvui/docevent/rendersenddata.h"
#include "win/gdi.h"
#include "win/user.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace docevent_helpers_test {
namespace {

using Settings = std::vector<std::pair<std::string, std::string>>;

// The using declarations make these members callable from the tests, which run single steps
// without a whole document event around them.
class HelperDocEvent : public Qvpf::CDocEventPCLPLW {
 public:
  using CDocEventPCLPLW::CDocEventPCLPLW;
  using CDocEventPCLPLW::IsJobManagementJob;
  using CDocEventPCLPLW::OpenAccountingWebPage;
  using CDocEventPCLPLW::RunFaxPopupProgram;
  using CDocEventPCLPLW::RunManualDuplexProgram;
  using CDocEventPCLPLW::SendToJobManagement;
};

class DocEventHelpersTest : public ddmiftest::DdmIfTest {
 protected:
  // Order counts: the printer is added before it is opened, the responder is in place before the
  // DC exists, and the description files are edited before the holder and the document object are
  // made. Tests that change m_printerName or m_descriptionEdits must therefore call TearDown,
  // change the field and call SetUp again.
  void SetUp() override {
    DdmIfTest::SetUp();
    // A fatal failure in the base's SetUp only leaves that function, so it has to be asked for
    // here.
    if (HasFatalFailure()) return;
    auto setup = host::printer(host::kSamplePrinterName);
    ASSERT_TRUE(setup);
    setup->name = m_printerName;
    host::addPrinter(*setup);
    ASSERT_TRUE(OpenPrinterW(m_printerName.data(), &m_p1, nullptr));
    m_devmode = pftest::PrinterDevmode(m_printer);
    host::setEscapeResponder([this](const host::EscapeRequest& r) { return Answer(r); });
    m_dc = CreateDCW(u"WINSPOOL", m_printerName.c_str(), nullptr, nullptr);
    ASSERT_NE(m_dc, nullptr);
    // The sample's accounting system takes writes and knows "None"; the manual-duplex
    // switch of the job settings is merged on top.
    const std::u16string vnf = std::u16string(host::kDriverFolder) + u"\\tq7140.vnf";
    pftest::EditHostCopy(vnf, "*Feature: AccountingSystem", "*DataType: \"char\"",
                         "*DataType: \"CHAR(16)\"");
    pftest::EditHostCopy(vnf, "*Feature: AccountingSystem", "*Option: Department\n",
                         "*Option: Department\n    *Option: None\n");
    pftest::AppendToHostCopy(vnf, "\n*INCLUDE: \"tq7140_jobsettings.vnfi\"\n");
    // A bypass tray, which the sample lacks.
    pftest::EditHostCopy(vnf, "*Feature: InputBin", "    *Option: Manual\n",
                         "    *Option: Bypass\n    *Option: Manual\n");
    // The text to be replaced also serves as the place to look for, so an edit needs no feature
    // name.
    for (const auto& [from, to] : m_descriptionEdits)
      pftest::EditHostCopy(Jobmgmt(), from, from, to);
    // The object gets a holder of its own, made after the edits, instead of the base fixture's
    // m_holder.
    m_ownHolder = std::make_unique<Qvpf::CVNFSingleton>();
    m_doc = std::make_unique<HelperDocEvent>(m_p1, m_ownHolder.get());
  }
  // The document object goes first, while the DC, the printer handle, the responder and the holder
  // it was given still exist. The null checks cover a SetUp that stopped half way.
  void TearDown() override {
    m_doc.reset();
    if (m_dc != nullptr) DeleteDC(m_dc);
    host::setEscapeResponder({});
    m_ownHolder.reset();
    if (m_p1 != nullptr) ClosePrinter(m_p1);
    DdmIfTest::TearDown();
  }
  // The rendering plug-in: the job's DEVMODE for QPDm 3, zero words for the others.
  int Answer(const host::EscapeRequest& r) {
    if (static_cast<uint32_t>(r.escape) != Qvpf::kEscapeQPDm) return 1;
    // An input shorter than four bytes leaves the sub-code 0 and so takes the zero-words answer
    // below.
    DWORD sub = 0;
    if (r.input.size() >= 4) std::memcpy(&sub, r.input.data(), 4);
    if (sub == 3) {
      // An empty output asks for the size. A buffer too small for the DEVMODE gets -1 and is left
      // unwritten; otherwise the bytes written are returned.
      if (r.output.empty()) return static_cast<int>(m_devmode.size());
      if (r.output.size() < m_devmode.size()) return -1;
      std::memcpy(r.output.data(), m_devmode.data(), m_devmode.size());
      return static_cast<int>(m_devmode.size());
    }
    if (r.output.size() != 8) return -1;
    std::memset(r.output.data(), 0, 8);
    return 8;
  }
  int StartDoc() {
    return m_doc->DocumentEvent(DOCUMENTEVENT_STARTDOC, m_dc, 0, nullptr, 0, nullptr, m_helper);
  }
  // Settings are applied in list order, so a later entry for the same feature wins. The narrow
  // setter is tried first; a feature that refuses it gets the wide one, with the text widened byte
  // by byte and not decoded as UTF-8.
  void Put(const Settings& settings) {
    for (const auto& [feature, option] : settings) {
      Qvpf::CDeviceModelMgr& mgr = m_doc->GetDeviceModelMgr();
      if (mgr.SetOptionString(feature, option) != S_OK) {
        EXPECT_EQ(mgr.SetOptionWide(feature, std::u16string(option.begin(), option.end())), S_OK)
            << feature;
      }
    }
  }
  /// STARTDOC, the settings, then STARTDOCPOST of job \p jobId.
  int StartJob(const Settings& settings, DWORD jobId = 15) {
    // Only an EXPECT is possible here, since a fatal assertion needs a function returning void.
    // The STARTDOCPOST result goes back to the caller, because some tests want 1 and others -1.
    EXPECT_EQ(StartDoc(), 1);
    Put(settings);
    return m_doc->DocumentEvent(DOCUMENTEVENT_STARTDOCPOST, m_dc, sizeof jobId, &jobId, 0, nullptr,
                                m_helper);
  }
  /// The program of \p name in the driver folder.
  static std::u16string Program(const char16_t* name) {
    return std::u16string(host::kDriverFolder) + u"\\" + name;
  }
  static std::u16string Jobmgmt() {
    return std::u16string(host::kDriverFolder) + u"\\tq7140_jobmgmt.vnfi";
  }

  /// Edits of the sample's job-management file made before the description is read.
  std::vector<std::pair<std::string, std::string>> m_descriptionEdits;
  // SetUp registers and opens the printer under this name, so a change takes effect only with the
  // next SetUp.
  std::u16string m_printerName = u"P1";
  HANDLE m_p1 = nullptr;
  // Taken from the sample printer, not from P1; the responder hands it out as the job's DEVMODE.
  std::vector<uint8_t> m_devmode;
  HDC m_dc = nullptr;
  std::unique_ptr<Qvpf::CVNFSingleton> m_ownHolder;
  std::unique_ptr<HelperDocEvent> m_doc;
};

// --- Helper programs ------------------------------------------------------------------

struct DuplexCase {
  const char* name;
  Settings settings;
  std::string tail;  ///< the command line after the quoted path
};

// The expected tails show the mapping: Tray1 and Auto give /TRAY:1, Tray2 gives 3 and Bypass 4;
// the short-edge option gives /DUPLEX:3, the long-edge one 2 and None 1. The 15 is StartJob's
// default job id and P1 the fixture's printer name.
const DuplexCase kDuplexCases[] = {
    {"ShortEdgeFromTray1",
     {{"InputBin", "Tray1"}, {"PrivateDuplex", "DuplexShortEdgeManual"}},
     " /ID:15 /LOCALE:1033 /TRAY:1 /PNAME:P1 /DUPLEX:3 /TRAYOPTION:0"},
    {"LongEdgeFromTray2",
     {{"InputBin", "Tray2"}, {"PrivateDuplex", "DuplexLongEdgeManual"}},
     " /ID:15 /LOCALE:1033 /TRAY:3 /PNAME:P1 /DUPLEX:2 /TRAYOPTION:0"},
    {"BypassTray",
     {{"InputBin", "Bypass"}, {"PrivateDuplex", "DuplexShortEdgeManual"}},
     " /ID:15 /LOCALE:1033 /TRAY:4 /PNAME:P1 /DUPLEX:3 /TRAYOPTION:0"},
    {"AutoWithoutManualDuplexOption",
     {{"InputBin", "Auto"}, {"PrivateDuplex", "None"}},
     " /ID:15 /LOCALE:1033 /TRAY:1 /PNAME:P1 /DUPLEX:1 /TRAYOPTION:0"},
};

TEST_P(DocEventHelpersTest, ManualDuplexProgramGetsTheJobsParts) {
  for (const DuplexCase& c : kDuplexCases) {
    SCOPED_TRACE(c.name);
    // The cases share one document object, so the records are cleared to leave exactly one start
    // per case.
    host::clearShellRecords();
    Settings settings = c.settings;
    settings.emplace_back("pfsst_ManualDuplex", "True");
    ASSERT_EQ(StartJob(settings), 1);
    const auto starts = host::processStarts();
    ASSERT_EQ(starts.size(), 1u);
    const std::u16string path = Program(u"tqmdup.exe");
    EXPECT_EQ(starts[0].applicationName, path);
    // The path is passed twice: bare as the application name, and quoted at the head of the
    // command line, so that a folder with blanks would still be one argument.
    EXPECT_EQ(starts[0].commandLine,
              u"\"" + path + u"\"" + std::u16string(c.tail.begin(), c.tail.end()));
    EXPECT_FALSE(starts[0].inheritHandles);
    EXPECT_EQ(starts[0].creationFlags, 0u);
    EXPECT_FALSE(starts[0].environment);
    EXPECT_FALSE(starts[0].currentDirectory);
    EXPECT_EQ(starts[0].startupFlags, 0u);
    EXPECT_EQ(host::openProcessHandles(), 0) << "both handles closed at once";
  }
  // Without the switch nothing starts.
  host::clearShellRecords();
  ASSERT_EQ(StartJob({{"pfsst_ManualDuplex", "False"}}), 1);
  EXPECT_TRUE(host::processStarts().empty());
}

// The pop-up is started by a direct call after STARTDOC; its command line carries the locale
// alone, with no job id or printer.
TEST_P(DocEventHelpersTest, FaxPopupProgramGetsTheLocale) {
  ASSERT_EQ(StartDoc(), 1);
  EXPECT_EQ(m_doc->RunFaxPopupProgram(), 1);
  const auto starts = host::processStarts();
  ASSERT_EQ(starts.size(), 1u);
  const std::u16string path = Program(u"tqfaxpop.exe");
  EXPECT_EQ(starts[0].applicationName, path);
  EXPECT_EQ(starts[0].commandLine, u"\"" + path + u"\" 1033");
}

// A failed start is not reported: the job goes on.
TEST_P(DocEventHelpersTest, FailedStartLetsTheJobGoOn) {
  host::setCreateProcessResult(false);
  ASSERT_EQ(StartJob({{"pfsst_ManualDuplex", "True"}}), 1);
  // The attempt is recorded although it failed, which proves that the start was tried and not
  // skipped.
  EXPECT_EQ(host::processStarts().size(), 1u);
  EXPECT_EQ(host::openProcessHandles(), 0);
}

struct NameCase {
  const char* name;
  const char* keywordLine;  ///< what "*MDupPopupEXE:" becomes ("" removes it)
};
// Each line replaces the sample's keyword line before the description is read. The cases cover no
// keyword, an empty value, a relative and an absolute path, and a name with a quote in it.
const NameCase kBadNames[] = {
    {"Missing", ""},
    {"Empty", "*MDupPopupEXE: \"\""},
    {"OtherFolder", "*MDupPopupEXE: \"..\\tools\\tqmdup.exe\""},
    {"AbsolutePath", "*MDupPopupEXE: \"C:\\Windows\\System32\\cmd.exe\""},
    {"Quote", "*MDupPopupEXE: \"tq\\\"mdup.exe\""},
};

TEST_P(DocEventHelpersTest, NoBareProgramNameStartsNothing) {
  for (const NameCase& c : kBadNames) {
    SCOPED_TRACE(c.name);
    // The description has to be read anew for each name, so the fixture is rebuilt inside the
    // loop. The pair keeps the framework's own SetUp and TearDown calls balanced.
    TearDown();
    m_descriptionEdits = {{"*MDupPopupEXE: \"tqmdup.exe\"", c.keywordLine}};
    SetUp();
    ASSERT_EQ(StartJob({{"pfsst_ManualDuplex", "True"}}), 1) << "the job goes on";
    // The direct call shows the -1 that the document event above does not pass on.
    EXPECT_EQ(m_doc->RunManualDuplexProgram(), -1);
    EXPECT_TRUE(host::processStarts().empty());
  }
}

// The printer name becomes the /PNAME: part, where a quote would change how the command line
// splits into arguments. The program is then not started, and the job still returns 1.
TEST_P(DocEventHelpersTest, PrinterNameWithAQuoteStartsNothing) {
  TearDown();
  m_printerName = u"P\"1";
  SetUp();
  ASSERT_EQ(StartJob({{"pfsst_ManualDuplex", "True"}}), 1);
  EXPECT_EQ(m_doc->RunManualDuplexProgram(), -1);
  EXPECT_TRUE(host::processStarts().empty());
}

// --- Accounting web page --------------------------------------------------------------

struct WebCase {
  const char* name;
  Settings settings;
  const char16_t* user;     ///< the log-on user
  const char16_t* address;  ///< null: nothing opened
};

// Without a SpecifyURL entry, the cases that use this set alone get the address the sample's
// settings already hold.
const Settings kWeb = {{"LaunchWebBrowser", "On"}, {"AccountIDSelection", "AccountID"}};

// The additions go behind kWeb's entries and Put applies them in order, so they override:
// LaunchWebBrowser is set to On and then to Off in the SwitchOff case.
Settings WebWith(const Settings& more) {
  Settings s = kWeb;
  s.insert(s.end(), more.begin(), more.end());
  return s;
}

// In the first case the user "a b&c" becomes "a+b%26c": the blank turns into a plus and the
// ampersand into its hex code. The second keeps the address's own upper and lower case. From the
// billing case on nothing may open, be it for the account kind, the missing user, the switch or
// the form of the address.
const WebCase kWebCases[] = {
    {"OwnerIsFormEncoded", kWeb, u"a b&c", u"https://accounting.example/usage?qvid=a+b%26c"},
    {"SchemeInAnyCase", WebWith({{"SpecifyURL", "HTTP://Acct.Example/u?x=1"}}), u"ann",
     u"HTTP://Acct.Example/u?x=1?qvid=ann"},
    {"BillingIdOpensNothing", WebWith({{"AccountIDSelection", "BillingID"}}), u"ann", nullptr},
    {"UnknownUserOpensNothing", kWeb, u"", nullptr},
    {"SwitchOff", WebWith({{"LaunchWebBrowser", "Off"}}), u"ann", nullptr},
    {"ScriptAddress", WebWith({{"SpecifyURL", "javascript:alert(1)"}}), u"ann", nullptr},
    {"FileAddress", WebWith({{"SpecifyURL", "file:///C:/Windows/notepad.exe"}}), u"ann", nullptr},
    {"ProgramPath", WebWith({{"SpecifyURL", "C:\\Windows\\System32\\calc.exe"}}), u"ann", nullptr},
    {"NoHost", WebWith({{"SpecifyURL", "https:///x"}}), u"ann", nullptr},
    {"Blank", WebWith({{"SpecifyURL", "https://a.example/x y"}}), u"ann", nullptr},
    {"Quote", WebWith({{"SpecifyURL", "https://a.example/\"x"}}), u"ann", nullptr},
};

TEST_P(DocEventHelpersTest, AccountingWebPageOpensOnlyAWebAddressForAKnownOwner) {
  for (const WebCase& c : kWebCases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    // The user is set after the rebuild and before the job starts, since the page is opened in the
    // course of StartJob.
    host::setUserName(c.user);
    ASSERT_EQ(StartJob(c.settings), 1);
    const auto opened = host::shellExecutions();
    // The job itself was still accepted above; only the page stays closed.
    if (c.address == nullptr) {
      EXPECT_TRUE(opened.empty());
      continue;
    }
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].owner, nullptr);
    EXPECT_EQ(opened[0].verb, u"open");
    EXPECT_EQ(opened[0].file, c.address);
    EXPECT_EQ(opened[0].parameters, u"");
    EXPECT_EQ(opened[0].directory, u"");
    EXPECT_EQ(opened[0].show, SW_SHOW);
  }
}

// The owner name by the accounting block's flags; nothing once the document started.
TEST_P(DocEventHelpersTest, OwnerNameFollowsTheAccountingFlags) {
  struct Case {
    uint32_t flags;
    const char16_t* expected;
  };
  // The pop-up's name wins when both the pop-up and the enter-name flags are set. The prompt flag
  // or enter-name alone takes the block's own owner name, and no flag at all falls back to the
  // record's UserName.
  const Case cases[] = {{Qvpf::kAccountPopup | Qvpf::kAccountEnterName, u"?qvid=pop"},
                        {Qvpf::kAccountFromPrompt, u"?qvid=own"},
                        {Qvpf::kAccountEnterName, u"?qvid=own"},
                        {0, u"?qvid=User"}};
  // STARTDOCPOST is held back, because the page is refused once the document has started; until
  // then it can be opened by direct calls, once per case.
  ASSERT_EQ(StartDoc(), 1);
  Put(kWeb);
  Qvpf::JobInfoRecord& record = m_doc->GetJobInfo();
  ASSERT_TRUE(record.SetText(Qvpf::JobInfoField::UserName, "User"));
  for (const Case& c : cases) {
    BYTE block[Qvpf::kAccountingBlockSize] = {};
    std::memcpy(block, &c.flags, 4);
    // Six bytes are the three UTF-16 units of the name; its terminator comes from the zeroed
    // block.
    std::memcpy(block + Qvpf::AccountingSlot::JobOwnerName.offset, u"own", 6);
    std::memcpy(block + Qvpf::AccountingSlot::PopupJobOwnerName.offset, u"pop", 6);
    ASSERT_TRUE(record.SetData(Qvpf::JobInfoField::AccountingBlock, block, sizeof block));
    host::clearShellRecords();
    EXPECT_TRUE(m_doc->OpenAccountingWebPage());
    ASSERT_EQ(host::shellExecutions().size(), 1u);
    EXPECT_EQ(host::shellExecutions()[0].file,
              u"https://accounting.example/usage" + std::u16string(c.expected));
  }
  // ShellExecute reports success by a value above 32, so 2 stands for a failed launch.
  host::setShellExecuteResult(2);
  EXPECT_FALSE(m_doc->OpenAccountingWebPage()) << "a failed launch";
  const DWORD jobId = 3;
  ASSERT_EQ(m_doc->DocumentEvent(DOCUMENTEVENT_STARTDOCPOST, m_dc, 4, const_cast<DWORD*>(&jobId), 0,
                                 nullptr, m_helper),
            1);
  // The launch result is still 2, so the false below would not prove enough by itself. The
  // records, cleared after STARTDOCPOST, show that no launch was even tried.
  host::clearShellRecords();
  EXPECT_FALSE(m_doc->OpenAccountingWebPage()) << "after the document started";
  EXPECT_TRUE(host::shellExecutions().empty());
}

// --- Job management -------------------------------------------------------------------

const std::vector<std::string> kProbe = {"Quenlib_SetLogMethodW", "Quenlib_Init", "Quenlib_Uninit"};

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The probe's three calls come first, then the hand-over opens the library again: log method,
// init, the two ids, the record, send, uninit. A balanced run leaves no open connection.
TEST_P(DocEventHelpersTest, JobIsHandedToTheLibraryWhenItIsOn) {
  ASSERT_TRUE(pftest::InstallQuenlib(QV_QUENLIB_BUILT));
  ASSERT_EQ(StartJob({{"UseTobrin", "On"}}), 1);
  EXPECT_EQ(host::quenlib().calls,
            Join(kProbe, {"Quenlib_SetLogMethodW", "Quenlib_Init", "Quenlib_GetClientIdW",
                          "Quenlib_GetJobIdW", "Quenlib_SetW", "Quenlib_Send", "Quenlib_Uninit"}));
  EXPECT_EQ(host::quenlib().sends, 1);
  EXPECT_EQ(host::quenlib().openConnections, 0);
  ASSERT_EQ(host::quenlib().sets.size(), 1u);
  EXPECT_EQ(host::quenlib().sets[0].job.size(), 1620u);
  EXPECT_STREQ(m_doc->GetJobInfo().GetText(Qvpf::JobInfoField::Reserved10), "QV-CLIENT.17");
}

TEST_P(DocEventHelpersTest, OnlyTheProbeRunsWhenTheJobDoesNotQualify) {
  ASSERT_TRUE(pftest::InstallQuenlib(QV_QUENLIB_BUILT));
  ASSERT_EQ(StartJob({{"UseTobrin", "Off"}}), 1);
  EXPECT_EQ(host::quenlib().calls, kProbe);

  // A "Form" job on the Unidrv kind is not handed over.
  host::quenlib().calls.clear();
  // The switch is turned on again, so the job type is the one thing left that can keep the job
  // back.
  Put({{"UseTobrin", "On"}});
  ASSERT_TRUE(m_doc->GetJobInfo().SetText(Qvpf::JobInfoField::JobType, "Form"));
  EXPECT_FALSE(m_doc->IsJobManagementJob());
  // Even when called directly, the hand-over repeats the check: the probe runs, but no record is
  // set.
  m_doc->SendToJobManagement();
  EXPECT_EQ(host::quenlib().calls, kProbe);
  EXPECT_TRUE(host::quenlib().sets.empty());
}

// The library gets the record but answers FALSE, so nothing is sent; the connection is closed all
// the same and the job goes on.
TEST_P(DocEventHelpersTest, RefusedRecordIsNotSent) {
  ASSERT_TRUE(pftest::InstallQuenlib(QV_QUENLIB_BUILT));
  host::quenlib().setResult = FALSE;
  ASSERT_EQ(StartJob({{"UseTobrin", "On"}}), 1);
  EXPECT_EQ(host::quenlib().sets.size(), 1u);
  EXPECT_EQ(host::quenlib().sends, 0);
  EXPECT_EQ(host::quenlib().openConnections, 0);
}

TEST_P(DocEventHelpersTest, MissingLibraryOrExportLetsTheJobPrint) {
  ASSERT_EQ(StartJob({{"UseTobrin", "On"}}), 1);
  EXPECT_TRUE(host::quenlib().calls.empty());
  // This build of the library has no send export. The call list stays empty, without even the
  // probe's three entries, so the exports are checked before the first of them is called.
  ASSERT_TRUE(pftest::InstallQuenlib(QV_QUENLIB_NOSEND_BUILT));
  ASSERT_EQ(StartJob({{"UseTobrin", "On"}}), 1);
  EXPECT_TRUE(host::quenlib().calls.empty());
}

// --- Customer text settings -----------------------------------------------------------

TEST_P(DocEventHelpersTest, CustomerTextsMustPassTheirRules) {
  struct Case {
    const char* name;
    Settings settings;
    int result;
  };
  // A letter outside ASCII in the first text, or the control character 0x7F in the second, makes
  // STARTDOCPOST return -1. With the switch off the same first text passes, as the rules are not
  // applied.
  const Case cases[] = {
      {"Plain", {{"pfsst_KV7731", "On"}, {"WRNTName", "Front desk"}, {"PLDMName", "A-1"}}, 1},
      {"FirstRefused", {{"pfsst_KV7731", "On"}, {"WRNTName", "Caf\xC3\xA9"}}, -1},
      {"SecondRefused", {{"pfsst_KV7731", "On"}, {"PLDMName", "Tab\x7F"}}, -1},
      {"SwitchOff", {{"pfsst_KV7731", "Off"}, {"WRNTName", "Caf\xC3\xA9"}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh object for each case keeps the texts of one from reaching the next.
    TearDown();
    SetUp();
    EXPECT_EQ(StartJob(c.settings), c.result);
  }
}

// Unidrv alone, because HelperDocEvent is built on the PCL/PLW class.
INSTANTIATE_TEST_SUITE_P(Unidrv, DocEventHelpersTest, ::testing::Values(host::CoreDriver::Unidrv));

}  // namespace
}  // namespace docevent_helpers_test
