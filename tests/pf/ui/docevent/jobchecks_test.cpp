// tests/pf/ui/docevent/jobchecks_test.cpp - job type, checks and pop-ups at the start of a
// document
// The document-event object runs its start of document on a printer DC of the sample
// printer whose rendering plug-in a responder plays; the case's settings are put into the
// object's manager just before the job type is decided, as the job's DEVMODE would bring
// them. Message boxes are scripted; each case says which boxes a user saw.
#include "devmode/sample_handler.h"

#include "host/printcore.h"
#include "host/sample_device.h"
#include "qvpf/corekind.h"
#include "qvpf/devmodehandler.h"
#include "qvpf/forms.h"
#include "qvpf/vnf_cache.h"
#include "win/spooler.h"

#include "host/acctool.h"
#include "host/adcdevice.h"
#include "host/dfax.h"
#include "host/jobowner.h"
#include "host/module.h"
#include "host/registry.h"
#include "host/spooler.h"
#include "qvpf/datamgr.h"
#include "qvpf/jobowner.h"
#include "qvpf/layouthandler.h"
#include "qvpf/reshandler.h"
#include "qvui/controls/systemuiinfo.h"
#include "qvui/entry/dfaxproxy.h"
#include "win/registry.h"
#include "host/file.h"
#include "host/gdi.h"
#include "host/printhost.h"
#include "host/messagebox.h"
#include "host/picture.h"
#include "host/system.h"
#include "host/window.h"
#include "qvpf/feature_special.h"
#include "qvpf/jobinfo.h"
#include "qvui/docevent/docevent.h"
#include "qvui/docevent/rendersenddata.h"
#include "win/error.h"
#include "win/file.h"
#include "win/gdi.h"
#include "win/user.h"

#include "golden_picture.h"
#include "host_copy.h"
#include "printer_devmode.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace jobchecks_test {

using Settings = std::vector<std::pair<std::string, std::string>>;

const std::u16string kVnf = std::u16string(host::kDriverFolder) + u"\\tq7140.vnf";
const std::u16string kCfg = std::u16string(host::kDriverFolder) + u"\\tq7140.cfg";
const std::u16string kJobs = std::u16string(host::kDriverFolder) + u"\\tq7140_jobs.vnfi";

using pftest::EditHostCopy;

/// The object with the case's settings put in before the job type is decided.
class CheckedDocEvent : public Qvpf::CDocEventPCLPLW {
 public:
  using CDocEventPCLPLW::CDocEventPCLPLW;
  using CDocEventPCLPLW::CheckFormOnSharedPrinter;
  using CDocEventPCLPLW::IsFaxJob;
  using CDocEventPCLPLW::ReadOneTimeFaxData;
  // DocumentEvent reaches this override during the start of a document, when the manager is
  // already bound. The case's settings go in first and the base class then decides from them; the
  // other way round it would decide from the DEVMODE alone.
  void SetJobType() override {
    for (const auto& [feature, option] : settings) {
      const std::u16string wide(option.begin(), option.end());
      // The narrow setter is tried first; an option it does not take with S_OK goes to the wide
      // one. Widening copies character by character, which suits the ASCII values of the cases.
      // Pairs are applied in order, so a later pair can build on or replace an earlier one.
      if (GetDeviceModelMgr().SetOptionString(feature, option) != S_OK) {
        EXPECT_EQ(GetDeviceModelMgr().SetOptionWide(feature, wide), S_OK) << feature;
      }
    }
    CDocEventPCLPLW::SetJobType();
  }
  Settings settings;
};

// The fixture builds the whole path of a job: an edited model, a printer with a default DEVMODE, a
// core helper, a responder for the renderer's escapes, a printer DC and the document-event object.
// StartDoc runs the object's start of document, and JobType, Boxes, m_lastError and m_escapes show
// what came of it. SetUp reads m_locale, m_attributes, m_fax, m_port, m_faxLibrary and the extra
// texts, so a derived fixture must set them in its constructor.
class JobChecksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    // CForm keeps state for the whole process, so it is cleared before and after each test.
    Qvpf::CForm::ResetProcessState();
    if (m_locale != 0) host::setUserLocale(m_locale);
    host::installSampleDevice(host::CoreDriver::Unidrv);
    // The storage options on top, a fax job type and the accounting tool's choice added.
    // The sample's accounting system spells its data type "char", which takes no writes.
    EditHostCopy(kVnf, "*Feature: AccountingSystem", "*DataType: \"char\"",
                 "*DataType: \"CHAR(16)\"");
    EditHostCopy(kVnf, "*Feature: AccountingSystem", "*Option: Department\n",
                 "*Option: Department\n    *Option: UseTool\n");
    EditHostCopy(kJobs, "*Feature: JobType", "*Option: Form\n",
                 "*Option: Form\n    *Option: Fax\n");
    std::ofstream(host::hostPath(kVnf), std::ios::app) << "\n*INCLUDE: \"tq7140_copies.vnfi\"\n"
                                                       << m_vnfExtra;
    if (!m_preConfig.empty())
      std::ofstream(host::hostPath(kCfg), std::ios::app) << "\r\n[Ravelline_TQ7140_PCL]\r\n"
                                                         << m_preConfig;
    if (m_fax) SetUpFax();
    // SetUpFax and this block each fetch the printer's record, change a part and add it back, both
    // before the printer is opened. Zero leaves the sample's attributes as they are.
    if (m_attributes != 0) {
      auto setup = host::printer(host::kSamplePrinterName);
      ASSERT_TRUE(setup);
      setup->attributes = m_attributes;
      host::addPrinter(*setup);
    }
    Qvpf::SetCoreKind(Qvpf::kCoreKindUnidrv);
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &m_printer, nullptr));
    m_holder = std::make_unique<Qvpf::CVNFSingleton>();
    m_helperUnknown = host::createCoreHelper(host::kSamplePrinterName);
    ASSERT_NE(m_helperUnknown, nullptr);
    void* core = nullptr;
    // The query asks for the Unidrv interface but the pointer is kept as its base, the type
    // DocumentEvent takes. It holds a reference of its own, so TearDown releases both pointers.
    ASSERT_EQ(m_helperUnknown->QueryInterface(IID_IPrintCoreHelperUni, &core), S_OK);
    m_helper = static_cast<IPrintCoreHelper*>(core);
    SeedPrinterDevmode();
    // An ASSERT inside SeedPrinterDevmode leaves only that method, so its failure has to be
    // checked here before the DEVMODE is read.
    if (HasFatalFailure()) return;
    m_devmode = pftest::PrinterDevmode(m_printer);
    // The responder is in place before the DC exists, so that escapes are answered from the start.
    // It hands out m_devmode, which was read just before.
    host::setEscapeResponder([this](const host::EscapeRequest& r) { return Answer(r); });
    m_dc = CreateDCW(u"WINSPOOL", host::kSamplePrinterName, nullptr, nullptr);
    ASSERT_NE(m_dc, nullptr);
    m_doc = std::make_unique<CheckedDocEvent>(m_printer, m_holder.get());
  }
  void TearDown() override {
    // The object goes first, as it was given the printer handle and a plain pointer to the holder.
    // The responder captures this fixture and is taken off before the fixture ends; the printer is
    // closed after its users are gone.
    m_doc.reset();
    if (m_dc != nullptr) DeleteDC(m_dc);
    host::setEscapeResponder({});
    m_holder.reset();
    Qvpf::SetPluginModule(nullptr);
    Qvpf::CForm::ResetProcessState();
    if (m_helper != nullptr) m_helper->Release();
    if (m_helperUnknown != nullptr) m_helperUnknown->Release();
    if (m_printer != nullptr) ClosePrinter(m_printer);
    Qvpf::SetCoreKind(Qvpf::kCoreKindNone);
  }
  /// The printer's default DEVMODE with the plug-in's default part, as the core keeps it.
  void SeedPrinterDevmode() {
    // The input has a public part only. The output needs room for the plug-in's part as well, so
    // the handler is asked for that size before the buffer is made.
    pftest::WholeDevmode in(host::CoreDriver::Unidrv, 0);
    Qvpf::CDevmodeHandler handler(m_printer, Qvpf::kDevmodeOwnerUi, m_holder.get());
    const DWORD partSize = handler.GetPrivateDevmodeSize();
    ASSERT_GT(partSize, 0u);
    pftest::WholeDevmode out(host::CoreDriver::Unidrv, partSize);
    OEMDMPARAM p{};
    p.cbSize = sizeof p;
    p.hPrinter = m_printer;
    p.pPublicDMIn = in.dm();
    p.pPublicDMOut = out.dm();
    p.pOEMDMOut = out.part();
    p.cbBufSize = partSize;
    // When the handler cannot give a default by itself, a manager is set up by hand. It gets its
    // handle, description, public DEVMODE and core helper before Initialize, and the handler then
    // builds the default from it into the same output.
    if (FAILED(handler.GetDefaultDevmode(&p))) {
      Qvpf::CDeviceModelMgr mgr;
      mgr.SetPrinterHandle(m_printer);
      mgr.SetDeviceDescription(m_holder->Get(m_printer));
      mgr.SetPublicDevmode(in.dm());
      mgr.SetCoreHelperUni(static_cast<IPrintCoreHelperUni*>(m_helper));
      ASSERT_EQ(mgr.Initialize(true), S_OK);
      ASSERT_EQ(handler.BuildDefaultDevmode(&p, &mgr), S_OK);
    }
    // Level 8 is the printer's global default DEVMODE; SetUp reads it back right after this into
    // m_devmode.
    PRINTER_INFO_8W info{out.dm()};
    ASSERT_TRUE(SetPrinterW(m_printer, 8, reinterpret_cast<LPBYTE>(&info), 0));
  }
  // The rendering plug-in: the job's DEVMODE for QPDm 3, words for the others.
  int Answer(const host::EscapeRequest& r) {
    // Each escape is noted before it is answered, refused ones included, so a test can search the
    // list for what was sent.
    m_escapes.push_back(static_cast<uint32_t>(r.escape));
    if (static_cast<uint32_t>(r.escape) != Qvpf::kEscapeQPDm) return m_escapeResult;
    DWORD sub = 0;
    // An input shorter than four bytes leaves the sub-request at 0, which gets two zero words if
    // the output holds eight bytes.
    if (r.input.size() >= 4) std::memcpy(&sub, r.input.data(), 4);
    if (sub == 3) {
      // Sub-request 3 works in two steps: an empty output asks for the size, a large enough one
      // gets the bytes, and one that is too small gets -1 with nothing written.
      if (r.output.empty()) return static_cast<int>(m_devmode.size());
      if (r.output.size() < m_devmode.size()) return -1;
      std::memcpy(r.output.data(), m_devmode.data(), m_devmode.size());
      return static_cast<int>(m_devmode.size());
    }
    if (r.output.size() != 8) return -1;
    // Only sub-request 2 carries m_streamed in its first word; the others read as zero.
    const DWORD word[2] = {sub == 2 ? m_streamed : 0u, 0};
    std::memcpy(r.output.data(), word, 8);
    return 8;
  }
  int StartDoc(const Settings& settings) {
    // The settings only wait here; SetJobType applies them while DocumentEvent runs.
    m_doc->settings = settings;
    // Cleared first and read straight after the event, so m_lastError cannot come from an earlier
    // call.
    SetLastError(0);
    const int rc =
        m_doc->DocumentEvent(DOCUMENTEVENT_STARTDOC, m_dc, 0, nullptr, 0, nullptr, m_helper);
    m_lastError = GetLastError();
    return rc;
  }
  std::string JobType() const { return m_doc->GetJobInfo().GetText(Qvpf::JobInfoField::JobType); }
  /// The captions of the boxes shown, in order.
  static std::vector<std::u16string> Boxes() {
    std::vector<std::u16string> captions;
    for (const host::MessageBoxRecord& b : host::messageBoxes()) captions.push_back(b.caption);
    return captions;
  }

  HANDLE m_printer = nullptr;
  std::unique_ptr<Qvpf::CVNFSingleton> m_holder;
  IUnknown* m_helperUnknown = nullptr;
  IPrintCoreHelper* m_helper = nullptr;
  /// The fax library beside the plug-in's module, a help file and the printer's port.
  void SetUpFax() {
    auto setup = host::printer(host::kSamplePrinterName);
    ASSERT_TRUE(setup);
    const std::u16string help = std::u16string(host::kDriverFolder) + u"\\tq7140.chm";
    std::ofstream(host::hostPath(help)) << "help";
    // The help file is listed among the driver's dependent files; FaxReplyTest expects this path
    // to reach the library's SetHelpFax.
    setup->dependentFiles.push_back(help);
    setup->portName = m_port;
    host::addPrinter(*setup);
    // An empty path installs no library, which is how FaxLibraryMissingTest gets an unbound proxy.
    if (!m_faxLibrary.empty()) {
      ASSERT_FALSE(host::installDriverLibrary(host::kSamplePrinterName, m_faxLibrary, u"tvdfax.dll")
                       .empty());
    }
    ASSERT_NE(host::loadDriverModuleStandIn(), nullptr);
    // The module has to be loaded above before GetModuleHandleW can find it by name; TearDown sets
    // it back to null.
    Qvpf::SetPluginModule(GetModuleHandleW(u"pdui.dll"));
  }
  LCID m_locale = 0;
  DWORD m_attributes = 0;
  bool m_fax = false;
  std::filesystem::path m_faxLibrary = QV_DFAX_BUILT;
  std::u16string m_port = u"USB001";
  std::string m_vnfExtra;
  std::string m_preConfig;
  std::vector<uint8_t> m_devmode;
  std::vector<uint32_t> m_escapes;
  int m_escapeResult = 1;
  DWORD m_streamed = 0;
  HDC m_dc = nullptr;
  std::unique_ptr<CheckedDocEvent> m_doc;
  DWORD m_lastError = 0;
};

// --- Job type and the secure-job messages ---------------------------------------------

struct StartCase {
  const char* name;
  Settings settings;
  std::vector<int> answers;  ///< buttons of the boxes, in order
  // 1 lets the document go on, -1 stops it.
  int result;
  std::string jobType;
  std::vector<std::u16string> boxes;
  DWORD lastError = 0;
};

// The user ID is included so that cases about storage or passcodes are not stopped earlier by the
// user ID box.
const Settings kSecure = {{"JobType", "SecurePrint"}, {"SecurePrintUserID", "ann"}};

// The base is taken by value, so kSecure stays unchanged; the added pairs come last and are
// applied last.
Settings With(Settings base, const Settings& more) {
  base.insert(base.end(), more.begin(), more.end());
  return base;
}

// Each row holds the settings, the scripted buttons and the expected outcome. With a minimum of 4,
// passcode "123" brings the Passcode box: OK returns 1 with the job turned into NormalPrint,
// Cancel returns -1 and leaves SecurePrint. "1234" brings no box, and a minimum of "x" counts as
// 0, so even an unset passcode passes. Mailbox numbers are compared as text rather than by value:
// "00" passes where "0" stops the job.
const StartCase kStartCases[] = {
    {"NormalPrintPasses", {}, {}, 1, "NormalPrint", {}},
    {"SecurePrintWithoutStorageBecomesNormal",
     With(kSecure, {{"HardDisk", "False"}}),
     {},
     1,
     "NormalPrint",
     {}},
    {"SecurePrintKeptByHardDisk", With(kSecure, {{"HardDisk", "True"}}), {}, 1, "SecurePrint", {}},
    {"SecurePrintKeptWithoutRamDiskCheck",
     With(kSecure, {{"HardDisk", "False"}, {"CheckNotRamDiskJobType", "True"}}),
     {},
     1,
     "SecurePrint",
     {}},
    {"SecurePrintKeptByRamDisk", With(kSecure, {{"RamDisk", "True"}}), {}, 1, "SecurePrint", {}},
    {"MailboxNeedsHardDisk",
     {{"JobType", "SaveToMailBox"}, {"RamDisk", "True"}},
     {},
     1,
     "NormalPrint",
     {}},
    {"FaxKeptByFaxKit2", {{"JobType", "Fax"}, {"FaxKit2", "True"}}, {}, -1, "Fax", {}},
    {"FaxWithoutFaxOptionIsNormalWithoutDialog", {{"JobType", "Fax"}}, {}, 1, "NormalPrint", {}},
    {"UnknownTypePassesUnchanged",
     {{"JobType", "DelayedPrint"}, {"HardDisk", "True"}},
     {},
     1,
     "DelayedPrint",
     {}},
    {"SecureWithoutUserId",
     {{"JobType", "SecurePrint"}, {"HardDisk", "True"}},
     {IDOK},
     -1,
     "SecurePrint",
     {u"User ID"}},
    {"SamplePrintNeedsNoPasscode",
     {{"JobType", "SamplePrint"},
      {"HardDisk", "True"},
      {"SecurePrintUserID", "ann"},
      {"MinDigitPasscode", "4"}},
     {},
     1,
     "SamplePrint",
     {}},
    {"ShortPasscodeOkPrintsNormal",
     With(kSecure,
          {{"HardDisk", "True"}, {"SecurePrintPasscode", "123"}, {"MinDigitPasscode", "4"}}),
     {IDOK},
     1,
     "NormalPrint",
     {u"Passcode"}},
    {"ShortPasscodeCancelStops",
     With(kSecure,
          {{"HardDisk", "True"}, {"SecurePrintPasscode", "123"}, {"MinDigitPasscode", "4"}}),
     {IDCANCEL},
     -1,
     "SecurePrint",
     {u"Passcode"}},
    {"PasscodeOfTheMinimumPasses",
     With(kSecure,
          {{"HardDisk", "True"}, {"SecurePrintPasscode", "1234"}, {"MinDigitPasscode", "4"}}),
     {},
     1,
     "SecurePrint",
     {}},
    {"PasscodeMinimumNotANumberIsZero",
     With(kSecure, {{"HardDisk", "True"}, {"MinDigitPasscode", "x"}}),
     {},
     1,
     "SecurePrint",
     {}},
    {"PublicMailBoxOnTolvarSkipsThePasscode",
     {{"JobType", "PublicMailBox"},
      {"HardDisk", "True"},
      {"pfsst_DevicePF", "Tolvar"},
      {"SecurePrintUserID", "ann"},
      {"MinDigitPasscode", "4"}},
     {},
     1,
     "PublicMailBox",
     {}},
    {"PublicMailBoxOnTolvarStillNeedsTheUserId",
     {{"JobType", "PublicMailBox"}, {"HardDisk", "True"}, {"pfsst_DevicePF", "Tolvar"}},
     {IDOK},
     -1,
     "PublicMailBox",
     {u"User ID"}},
    {"PublicMailBoxElsewhereChecksThePasscode",
     {{"JobType", "PublicMailBox"},
      {"HardDisk", "True"},
      {"SecurePrintUserID", "ann"},
      {"MinDigitPasscode", "4"}},
     {IDCANCEL},
     -1,
     "PublicMailBox",
     {u"Passcode"}},
    // Settings of the job.
    {"MailboxNumberOfTwoZerosPasses",
     {{"JobType", "SaveToMailBox"}, {"HardDisk", "True"}, {"MailboxNumber", "00"}},
     {},
     1,
     "SaveToMailBox",
     {}},
    {"MailboxNumberZeroStops",
     {{"JobType", "SaveToMailBox"}, {"HardDisk", "True"}, {"MailboxNumber", "0"}},
     {IDOK},
     -1,
     "SaveToMailBox",
     {u"Mailbox"}},
    {"ManualRetrievalNeedsADocumentName",
     {{"JobType", "SaveToMailBox"}, {"HardDisk", "True"}, {"RetrieveDocType", "Manual"}},
     {IDOK},
     -1,
     "SaveToMailBox",
     {u"Document Name"}},
    {"FormNotFixedNeedsNoName", {{"JobType", "Form"}}, {}, 1, "Form", {}},
    // The accounting pop-up.
    {"PopupWithUserIdAndNoAccountChoiceShowsNoDialog",
     {{"AccountingSystem", "Standard"},
      {"AccountMode", "User"},
      {"AccountPopup_User", "On"},
      {"AccountIDSelection", "UserID_AccountID"},
      {"SelectAccountingID", "None"}},
     {},
     1,
     "NormalPrint",
     {}},
    {"PopupOnlyWithTheStandardSystem",
     {{"AccountingSystem", "Department"}, {"AccountPopup_Admin", "On"}},
     {},
     1,
     "NormalPrint",
     {}},
    {"NoPopupNoOwnerAndAListedAccountStops",
     {{"AccountingSystem", "Department"},
      {"AccountPopup_Admin", "Off"},
      {"SelectAccountingID", "List"}},
     {IDOK},
     -1,
     "NormalPrint",
     {u"Job Owner"}},
    {"NoPopupWithAnOwnerNamePasses",
     {{"AccountPopup_Admin", "Off"},
      {"SelectAccountingID", "List"},
      {"JobOwnerName_LoginName", "ann"}},
     {},
     1,
     "NormalPrint",
     {}},
    {"ShortBillingPasswordStops",
     {{"AccountMode", "User"},
      {"AccountIDSelection", "UserID_AccountID"},
      {"SelectAccountingID", "None"},
      {"BillingID_User", "77"},
      {"BillingIDPassword_User", "12"},
      {"MinDigitPasscode", "4"}},
     {IDOK},
     -1,
     "NormalPrint",
     {u"Value Too Large"}},
    {"BillingPasswordWithoutBillingIdPasses",
     {{"AccountMode", "User"},
      {"AccountIDSelection", "UserID_AccountID"},
      {"SelectAccountingID", "None"},
      {"BillingIDPassword_User", "12"},
      {"MinDigitPasscode", "4"}},
     {},
     1,
     "NormalPrint",
     {}},
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class JobStartTest : public JobChecksTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(JobStartTest, DecidesTheJobAndShowsItsBoxes) {
  const StartCase& c = GetParam();
  // The buttons are queued before the start, since the boxes open and close inside StartDoc.
  for (int a : c.answers) host::queueMessageBoxAnswer(a);
  EXPECT_EQ(StartDoc(c.settings), c.result);
  EXPECT_EQ(JobType(), c.jobType);
  EXPECT_EQ(Boxes(), c.boxes);
  // Together with the scripted check below this pins the number of boxes: a leftover answer means
  // too few, an unscripted box means too many.
  EXPECT_EQ(host::pendingMessageBoxAnswers(), 0u);
  for (const host::MessageBoxRecord& b : host::messageBoxes()) EXPECT_TRUE(b.scripted);
  EXPECT_NE(m_lastError, ERROR_PRINT_CANCELLED) << "messages that only inform set no 63";
}

// The case names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Unidrv, JobStartTest, ::testing::ValuesIn(kStartCases),
                         [](const auto& i) { return std::string(i.param.name); });

// --- A Form job on a shared network printer, after the job was made ---------------------

struct SharedFormCase {
  const char* name;
  std::string pdl;
  int answer;  ///< of the one box, 0 for none
  int result;
  std::vector<std::u16string> boxes;
  bool escape;  ///< 20523 was sent with 1
};
// The PCL row answers OK and still gets -1, so its box only informs. In the other two rows the
// button decides, and the escape is sent only after OK.
const SharedFormCase kSharedForms[] = {
    {"PclIsRefused", "PCL", IDOK, -1, {u"Form Registration"}, false},
    {"OtherKindAsksAndTellsTheRenderer", "PS", IDOK, 1, {u"Form Registration"}, true},
    {"CancelStops", "HBPL", IDCANCEL, -1, {u"Form Registration"}, false},
};

class SharedFormTest : public JobChecksTest, public ::testing::WithParamInterface<SharedFormCase> {
 protected:
  // Set in the constructor, because SetUp puts the attributes into the printer's record before
  // opening it.
  SharedFormTest() { m_attributes = PRINTER_ATTRIBUTE_SHARED | PRINTER_ATTRIBUTE_NETWORK; }
};

TEST_P(SharedFormTest, AsksBeforeTheFormIsRegistered) {
  const SharedFormCase& c = GetParam();
  m_streamed = 2;
  ASSERT_EQ(StartDoc({{"JobType", "Form"}, {"PDLKind", c.pdl}}), 1);
  if (c.answer != 0) host::queueMessageBoxAnswer(c.answer);
  // The start itself has passed with 1 and may have sent escapes of its own; clearing them leaves
  // only those of STARTDOCPOST for the search below.
  m_escapes.clear();
  DWORD jobId = 5;
  EXPECT_EQ(m_doc->DocumentEvent(DOCUMENTEVENT_STARTDOCPOST, m_dc, sizeof jobId, &jobId, 0, nullptr,
                                 m_helper),
            c.result);
  EXPECT_EQ(Boxes(), c.boxes);
  const bool sent =
      std::find(m_escapes.begin(), m_escapes.end(), Qvpf::kEscapeSharedForm) != m_escapes.end();
  EXPECT_EQ(sent, c.escape);
}
INSTANTIATE_TEST_SUITE_P(Kinds, SharedFormTest, ::testing::ValuesIn(kSharedForms),
                         [](const auto& i) { return std::string(i.param.name); });

// The same Form job and renderer answer as in SharedFormTest, but m_attributes stays 0, so the
// sample printer keeps its own attributes and the job goes on without a box.
TEST_F(JobChecksTest, FormOnALocalPrinterAsksNothing) {
  m_streamed = 2;
  ASSERT_EQ(StartDoc({{"JobType", "Form"}}), 1);
  DWORD jobId = 5;
  EXPECT_EQ(m_doc->DocumentEvent(DOCUMENTEVENT_STARTDOCPOST, m_dc, sizeof jobId, &jobId, 0, nullptr,
                                 m_helper),
            1);
  EXPECT_TRUE(Boxes().empty());
}

// --- The direct-fax dialog and the one-time fax file ---------------------------------

const Settings kFaxJob = {{"JobType", "Fax"}, {"FaxModule", "True"}};
constexpr char16_t kTemp[] = u"C:\\Users\\User\\AppData\\Local\\Temp\\";
constexpr char16_t kPhonebookKey[] = u"Software\\Ravelline\\TQ7140\\Phonebook";

class FaxJobTest : public JobChecksTest {
 protected:
  FaxJobTest() { m_fax = true; }
  std::string Field(uint32_t index) const { return m_doc->GetJobInfo().GetText(index); }
};

struct ReplyCase {
  const char* name;
  std::string reply, line1, line2, data;
};
// Up to two line feeds split the reply. Two give three parts. With only one, the second part
// serves as both FaxLine2 and FaxData; with none, the whole reply fills all three fields. Further
// line feeds stay in FaxData, as in the last row, where it keeps "c", a line feed and "d".
const ReplyCase kReplies[] = {
    {"TwoLineFeeds", "Ann Lee\nSales\n0301234;0305678", "Ann Lee", "Sales", "0301234;0305678"},
    {"OneLineFeed", "Ann Lee\n0301234", "Ann Lee", "0301234", "0301234"},
    {"NoLineFeed", "0301234", "0301234", "0301234", "0301234"},
    {"LaterLineFeedsStayInTheData", "a\nb\nc\nd", "a", "b", "c\nd"},
};

class FaxReplyTest : public FaxJobTest, public ::testing::WithParamInterface<ReplyCase> {};

// The plain form on this model: callback, help file, then StartDocFax with the phone
// book's location, whose key now names the shared folder.
TEST_P(FaxReplyTest, SplitsTheReplyIntoTheFaxFields) {
  const ReplyCase& c = GetParam();
  host::directFax().reply = c.reply;
  ASSERT_EQ(StartDoc(kFaxJob), 1);
  auto& fax = host::directFax();
  EXPECT_EQ(fax.calls,
            (std::vector<std::string>{"SetupGDPCallbackAio", "SetHelpFax", "StartDocFax"}));
  EXPECT_EQ(fax.helpFile, std::u16string(host::kDriverFolder) + u"\\tq7140.chm");
  EXPECT_EQ(fax.location, kPhonebookKey);
  EXPECT_EQ(fax.flags, 0x100020u) << "the two bits that are always set";
  const auto folder = host::regValue(HKEY_CURRENT_USER, kPhonebookKey, u"");
  ASSERT_TRUE(folder.has_value()) << "the key's default value names the folder";
  EXPECT_EQ(Field(Qvpf::JobInfoField::FaxLine1), c.line1);
  EXPECT_EQ(Field(Qvpf::JobInfoField::FaxLine2), c.line2);
  EXPECT_EQ(Field(Qvpf::JobInfoField::FaxData), c.data);
}
INSTANTIATE_TEST_SUITE_P(Replies, FaxReplyTest, ::testing::ValuesIn(kReplies),
                         [](const auto& i) { return std::string(i.param.name); });

// 63 only after the user's cancel; a library's failure stops the job without it.
TEST_F(FaxJobTest, CancelledDialogSetsPrintCancelled) {
  // Result 0 is the user's cancel and 2 a failure of the library; both stop the job, and only the
  // last error tells them apart.
  host::directFax().result = 0;
  EXPECT_EQ(StartDoc(kFaxJob), -1);
  EXPECT_EQ(m_lastError, ERROR_PRINT_CANCELLED);
  host::directFax().result = 2;
  m_doc = std::make_unique<CheckedDocEvent>(m_printer, m_holder.get());
  EXPECT_EQ(StartDoc(kFaxJob), -1);
  EXPECT_NE(m_lastError, ERROR_PRINT_CANCELLED);
}

// kFaxJob has no SecurePrintUserID, so a user ID check applied to this job would show its box.
TEST_F(FaxJobTest, SecureCheckRunsAfterAFailedDialog) {
  host::directFax().result = 2;
  EXPECT_EQ(StartDoc(kFaxJob), -1);
  EXPECT_TRUE(Boxes().empty()) << "a fax job needs no user id";
}

// The whole answer buffer filled without a terminator is closed at its last byte.
TEST_F(FaxJobTest, UnterminatedReplyIsClosedInsideTheBuffer) {
  host::directFax().reply = "0123456789\n";
  // FaxLine2 can equal FaxLine1 only because the filled buffer holds the ten digits and the line
  // feed again after the first line. FaxData takes the rest and is not compared.
  host::directFax().fillBuffer = true;
  EXPECT_EQ(StartDoc(kFaxJob), 1);
  EXPECT_EQ(Field(Qvpf::JobInfoField::FaxLine1), "0123456789");
  EXPECT_EQ(Field(Qvpf::JobInfoField::FaxLine2), "0123456789");
}

struct OneTimeCase {
  const char* name;
  std::u16string path;
  size_t bytes;  ///< written to the path when it is a file of the case (0: empty file)
  bool write;
  bool dialog;  ///< the fax library's dialog ran
  bool fileKept;
};
const std::u16string kTempFile = std::u16string(kTemp) + u"fax1.txt";
// A file is read and deleted only when it lies directly in the temporary folder and holds 1 to
// 25,711 bytes; 25,712 is one too many. A refused file stays on disk and the dialog runs instead,
// so the job itself goes on in each row. Pipe names, subfolders and ".." parts are refused by the
// path.
const OneTimeCase kOneTime[] = {
    {"GoodFileIsReadAndDeleted", kTempFile, 12, true, false, false},
    {"PipeRunsTheDialog", u"\\\\.\\PIPE\\fax", 0, false, true, false},
    {"TooLargeFileIsKept", kTempFile, 25712, true, true, true},
    {"LargestFileIsRead", kTempFile, 25711, true, false, false},
    {"EmptyFileIsKept", kTempFile, 0, true, true, true},
    {"FileOutsideTheTemporaryFolderIsKept", u"C:\\Users\\User\\fax1.txt", 12, true, true, true},
    {"FileInASubfolderIsKept", std::u16string(kTemp) + u"sub\\fax1.txt", 12, true, true, true},
    {"ParentPartIsRefused", std::u16string(kTemp) + u"..\\fax1.txt", 12, false, true, false},
    {"MissingFileRunsTheDialog", kTempFile, 0, false, true, false},
};

class OneTimeFaxTest : public FaxJobTest, public ::testing::WithParamInterface<OneTimeCase> {};

TEST_P(OneTimeFaxTest, ReadsOnlyAFileOfTheTemporaryFolder) {
  const OneTimeCase& c = GetParam();
  const std::string content(c.bytes, 'f');
  if (c.write) {
    std::filesystem::create_directories(host::hostPath(c.path).parent_path());
    std::ofstream(host::hostPath(c.path), std::ios::binary) << content;
  }
  // The library's reply differs from the run of 'f' in the file, so FaxData shows which source was
  // used.
  host::directFax().reply = "dialog";
  Settings settings = kFaxJob;
  settings.emplace_back("FileNameOneTime", std::string(c.path.begin(), c.path.end()));
  ASSERT_EQ(StartDoc(settings), 1);
  const bool dialog = !host::directFax().calls.empty();
  EXPECT_EQ(dialog, c.dialog);
  EXPECT_EQ(Field(Qvpf::JobInfoField::FaxData), c.dialog ? "dialog" : content);
  // Rows that write nothing have no file to ask about; their fileKept is not looked at.
  if (c.write) {
    EXPECT_EQ(std::filesystem::exists(host::hostPath(c.path)), c.fileKept);
  }
}
INSTANTIATE_TEST_SUITE_P(Files, OneTimeFaxTest, ::testing::ValuesIn(kOneTime),
                         [](const auto& i) { return std::string(i.param.name); });

// --- The binding itself ---------------------------------------------------------------

/// A data manager over the object's bound manager, with the sample's string libraries.
class FaxProxyTest : public FaxJobTest {
 protected:
  // StartDoc runs first to bind the object's manager with the settings; calls it made to the
  // library are cleared so that a test sees only its own. The rest is built in order of
  // dependence: the data manager gets plain pointers to the model manager, resources and layout,
  // and the proxy gets pointers to the printer information and the data manager.
  void Bind(const Settings& settings) {
    ASSERT_EQ(StartDoc(settings), 1);
    host::directFax().calls.clear();
    m_resources = std::make_unique<Qvpf::CResourceHandler>(std::u16string(host::kDriverFolder));
    m_data.SetDeviceModelMgr(&m_doc->GetDeviceModelMgr());
    m_data.SetResourceHandler(m_resources.get());
    m_layout.Init(m_doc->GetDeviceModelMgr().GetDeviceDescription(), &m_doc->GetDeviceModelMgr());
    m_data.SetLayoutHandler(&m_layout);
    m_info = std::make_unique<Qvpf::CPrintingUIInfo>(m_printer);
    m_proxy = std::make_unique<Qvpf::CDFaxHandlerProxy>(m_info.get(), &m_data);
  }
  // The proxy goes before the base TearDown destroys m_doc, whose model manager the proxy reaches
  // through m_data.
  void TearDown() override {
    m_proxy.reset();
    FaxJobTest::TearDown();
  }
  std::unique_ptr<Qvpf::CResourceHandler> m_resources;
  Qvpf::CLayoutHandler m_layout;
  Qvpf::CDataMgr m_data;
  std::unique_ptr<Qvpf::CPrintingUIInfo> m_info;
  std::unique_ptr<Qvpf::CDFaxHandlerProxy> m_proxy;
  std::string m_answer;
  bool m_cancelled = false;
};

// "Letter" is the default paper size of the user's country in the United States.
struct FlagCase {
  const char* name;
  LCID locale;
  uint32_t flagsEx;
};
// The two values differ in bit 0x8 alone: 0x180036 | 0x8 = 0x18003E. Both also have bit 0x4, which
// GetOptionFlags leaves out for the same settings (0x180032).
const FlagCase kFlagCases[] = {
    {"Germany", 0x0407, 0x180036},
    {"UnitedStates", 0x0409, 0x18003E},
};

class FaxFlagTest : public FaxProxyTest, public ::testing::WithParamInterface<FlagCase> {
 protected:
  FaxFlagTest() { m_locale = GetParam().locale; }
};

TEST_P(FaxFlagTest, OptionFlagsFromTheSettings) {
  Bind({{"PDLKind", "PS"},
        {"PhonebookExpansion", "True"},
        {"AddressSpecifyingMethod", "Addressbook"}});
  // This is 0x100020, the bits that are always set, with 0x80000, 0x10 and 0x2 on top for these
  // settings.
  EXPECT_EQ(m_proxy->GetOptionFlags(), 0x180032u);
  EXPECT_EQ(m_proxy->GetOptionFlagsEx(), GetParam().flagsEx);
  host::directFax().reply = "x";
  Qvpf::DFaxPackedSlot slot;
  EXPECT_EQ(m_proxy->StartFaxJobEx(nullptr, m_answer, slot, m_cancelled), 1);
  EXPECT_EQ(host::directFax().flags, GetParam().flagsEx);
  EXPECT_EQ(host::directFax().printer, m_printer);
  EXPECT_EQ(host::directFax().liveRecords, 0) << "the library's record is released";
  // The packed block belongs to the caller, who frees it with delete[].
  delete[] slot.block;
  host::directFax().calls.clear();
  EXPECT_EQ(m_proxy->StartFaxJob(nullptr, m_answer, m_cancelled), 1);
  EXPECT_EQ(host::directFax().flags, 0x180032u);
}
INSTANTIATE_TEST_SUITE_P(Countries, FaxFlagTest, ::testing::ValuesIn(kFlagCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(FaxProxyTest, OptionFlagsOfTheOtherSettings) {
  Bind({{"ReentryFaxAddress", "On"},
        {"RestrictMultiaddressSend", "On"},
        {"AddressSpecifyingMethod", "Speeddial"}});
  // The three settings add three bits to the two constant ones; together they make 0x170020.
  EXPECT_EQ(m_proxy->GetOptionFlags(), 0x100020u | 0x10000u | 0x20000u | 0x40000u);
}

TEST_F(FaxProxyTest, AddressBookLocationOfTheModel) {
  Bind({});
  EXPECT_EQ(m_proxy->GetAddressBookLocation(), u"FaxAddress\\TQ7140");
  host::directFax().reply = "aio";
  // The Aio call hands the library the same location that GetAddressBookLocation returns, unlike
  // StartDocFax in FaxReplyTest, which gets the phone book's registry key.
  EXPECT_EQ(m_proxy->StartFaxJobAio(nullptr, m_answer, m_cancelled), 1);
  EXPECT_EQ(host::directFax().location, u"FaxAddress\\TQ7140");
  EXPECT_EQ(m_answer, "aio");
}

// The packed copy: the 72-byte header, then the multi-string and the texts in pointer
// order, each pointer of the copy into the block.
TEST_F(FaxProxyTest, PackedRecordPointsIntoItsBlock) {
  Bind({});
  auto& fax = host::directFax();
  fax.reply = "x";
  // Distinct values make the layout readable: the number is stored low byte first as 44 33 22 11,
  // and the fourth record byte is set to 4 so that its absence from the copy shows.
  fax.recordValue = 0x11223344;
  fax.recordBytes[0] = 1;
  fax.recordBytes[1] = 2;
  fax.recordBytes[2] = 3;
  fax.recordBytes[3] = 4;
  fax.recordList = std::vector<std::u16string>{u"a", u"bc"};
  // Texts 1 and 2 stay unset: texts[1] must come back null, and texts[3] must follow texts[0]
  // directly in the block.
  fax.recordTexts[0] = u"x";
  fax.recordTexts[3] = u"yz";
  Qvpf::DFaxPackedSlot slot;
  ASSERT_EQ(m_proxy->StartFaxJobEx(nullptr, m_answer, slot, m_cancelled), 1);
  ASSERT_NE(slot.block, nullptr);
  EXPECT_EQ(slot.allocated, 1u);
  const BYTE* b = slot.block;
  // value, bytes 4-6, byte 7 not set
  EXPECT_EQ(std::vector<BYTE>(b, b + 8), (std::vector<BYTE>{0x44, 0x33, 0x22, 0x11, 1, 2, 3, 0}));
  Qvpf::DFaxInfoRecord head{};
  // Copying the header out avoids reading a byte block through a record pointer; the copied
  // pointers still lead into the block.
  std::memcpy(&head, b, sizeof head);
  ASSERT_EQ(reinterpret_cast<const BYTE*>(head.list), b + sizeof head);
  // "a" NUL "bc" NUL NUL: 12 bytes, then "x" NUL (4) and "yz" NUL (6).
  const char16_t list[] = {u'a', 0, u'b', u'c', 0, 0};
  EXPECT_EQ(std::memcmp(head.list, list, sizeof list), 0);
  // The offsets are 72 + 12 = 84 for "x" and 84 + 4 = 88 for "yz"; the total is 88 + 6 = 94 bytes.
  EXPECT_EQ(reinterpret_cast<const BYTE*>(head.texts[0]), b + sizeof head + 12);
  EXPECT_EQ(std::u16string(head.texts[0]), u"x");
  EXPECT_EQ(head.texts[1], nullptr);
  EXPECT_EQ(reinterpret_cast<const BYTE*>(head.texts[3]), b + sizeof head + 16);
  EXPECT_EQ(std::u16string(head.texts[3]), u"yz");
  EXPECT_EQ(Qvpf::PackedDFaxInfoSize(head), sizeof head + 12 + 4 + 6);
  std::vector<std::u16string> texts;
  EXPECT_TRUE(Qvpf::CDFaxHandlerProxy::SplitMultiString(b, texts));
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"a", u"bc"}));
  // A second answer replaces the block.
  fax.recordList.reset();
  // The same slot goes in again and its old block is replaced, so b and the pointers in head must
  // not be used from here on, and only the last block is left to delete.
  ASSERT_EQ(m_proxy->StartFaxJobEx(nullptr, m_answer, slot, m_cancelled), 1);
  EXPECT_FALSE(Qvpf::CDFaxHandlerProxy::SplitMultiString(slot.block, texts));
  delete[] slot.block;
}

// The device-address callback during a job call: a USB port has no address.
TEST_F(FaxProxyTest, CallbackOnALocalPortGivesNoAddress) {
  Bind({});
  host::directFax().callBackDuringCall = true;
  host::directFax().reply = "x";
  // The callback must be registered before the job call, since the library calls back while
  // StartFaxJob runs.
  ASSERT_GT(m_proxy->SetupCallback(), 0);
  EXPECT_EQ(m_proxy->StartFaxJob(nullptr, m_answer, m_cancelled), 1);
  EXPECT_EQ(host::directFax().callbackResult, TRUE);
  // TRUE with flag 0 means the callback did its work and there was no address; a written address
  // gives flag 1, and a failed run gives FALSE and leaves the flag alone.
  EXPECT_EQ(host::directFax().callbackFlag, 0);
}

// On a network port the address comes from a device-configuration run; without the
// device's configuration library that run fails and the callback says so.
class FaxNetworkPortTest : public FaxProxyTest {
 protected:
  FaxNetworkPortTest() { m_port = u"IP_192.0.2.5"; }
};

TEST_F(FaxNetworkPortTest, CallbackWithoutAReachableDeviceFails) {
  Bind({});
  host::directFax().callBackDuringCall = true;
  host::directFax().reply = "x";
  ASSERT_GT(m_proxy->SetupCallback(), 0);
  EXPECT_EQ(m_proxy->StartFaxJob(nullptr, m_answer, m_cancelled), 1);
  EXPECT_EQ(host::directFax().callbackResult, FALSE);
  EXPECT_EQ(host::directFax().callbackFlag, 0xFFFF) << "nothing written";
}

// With the device's network library the run in mode 2 answers the scripted address: it is
// written with its terminator into the library's 256 bytes. The run reads the device's
// answer into 256 bytes of its own and closes it at the last, so a longer answer arrives
// cut to 255 characters and still fits.
struct AddressCase {
  const char* name;
  std::string address;  ///< the device's answer
  std::string written;
};
// 255 characters and the terminator are exactly 256 bytes. With "bc" added the device answers 257
// characters, and the run keeps the first 255, so both cases expect the same text.
const std::string kLongestAddress(255, 'a');
const AddressCase kAddressCases[] = {
    {"Address", "198.51.100.20", "198.51.100.20"},
    {"LongestAddressFillsTheBuffer", kLongestAddress, kLongestAddress},
    {"LongerAnswerIsCutByTheRun", kLongestAddress + "bc", kLongestAddress},
};

class FaxNetworkAddressTest : public FaxNetworkPortTest,
                              public ::testing::WithParamInterface<AddressCase> {
 protected:
  void SetUp() override {
    FaxNetworkPortTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_FALSE(
        host::installDriverLibrary(host::kSamplePrinterName, QV_ADC_NET_BUILT, u"tq7140adc.dll")
            .empty());
    host::adcNetwork().texts = {{"_QVZADC_NetworkAddress", GetParam().address}};
  }
};

TEST_P(FaxNetworkAddressTest, CallbackWritesTheDevicesAddress) {
  const AddressCase& c = GetParam();
  Bind({});
  host::directFax().callBackDuringCall = true;
  host::directFax().reply = "x";
  ASSERT_GT(m_proxy->SetupCallback(), 0);
  EXPECT_EQ(m_proxy->StartFaxJob(nullptr, m_answer, m_cancelled), 1);
  EXPECT_EQ(host::directFax().callbackResult, TRUE);
  EXPECT_EQ(host::directFax().callbackFlag, 1);
  EXPECT_EQ(host::directFax().callbackText, c.written) << "terminated inside the 256 bytes";
  EXPECT_EQ(host::adcNetwork().attributes["_QVZADC_Mode"], "2") << "the address-only run";
}
INSTANTIATE_TEST_SUITE_P(Addresses, FaxNetworkAddressTest, ::testing::ValuesIn(kAddressCases),
                         [](const auto& i) { return std::string(i.param.name); });

class FaxWithoutAioTest : public FaxProxyTest {
 protected:
  FaxWithoutAioTest() { m_faxLibrary = QV_DFAX_NOAIO_BUILT; }
};

TEST_F(FaxWithoutAioTest, PlainJobCallStillServed) {
  Bind({});
  host::directFax().reply = "plain";
  // m_cancelled stays false, so a call that this library does not serve is not taken for the
  // user's cancel. The same proxy then serves the plain call.
  EXPECT_EQ(m_proxy->StartFaxJobAio(nullptr, m_answer, m_cancelled), 0);
  EXPECT_FALSE(m_cancelled);
  EXPECT_EQ(m_proxy->StartFaxJob(nullptr, m_answer, m_cancelled), 1);
  EXPECT_EQ(m_answer, "plain");
}

class FaxLibraryMissingTest : public FaxProxyTest {
 protected:
  FaxLibraryMissingTest() { m_faxLibrary.clear(); }
};

TEST_F(FaxLibraryMissingTest, EveryOperationAnswersZero) {
  Bind({});
  EXPECT_FALSE(m_proxy->IsBound());
  Qvpf::DFaxPackedSlot slot;
  EXPECT_EQ(m_proxy->OpenPhonebook(nullptr), 0);
  EXPECT_EQ(m_proxy->StartFaxJob(nullptr, m_answer, m_cancelled), 0);
  EXPECT_EQ(m_proxy->StartFaxJobEx(nullptr, m_answer, slot, m_cancelled), 0);
  EXPECT_EQ(m_proxy->StartFaxJobAio(nullptr, m_answer, m_cancelled), 0);
  EXPECT_FALSE(m_cancelled);
  EXPECT_TRUE(host::directFax().calls.empty());
}

// The Enter User Details pop-up of the sample: Cancel stops the job as the user's cancel
// (63) after message 76; OK lets it print with the typed owner in the job's settings.
TEST_F(JobChecksTest, PopupCancelledStopsTheJob) {
  // The OK is for the message that follows the cancelled dialog, not for the dialog, which has a
  // script of its own.
  host::queueMessageBoxAnswer(IDOK);
  host::scriptDialog(u"#1921", [](HWND d) { host::click(GetDlgItem(d, IDCANCEL)); });
  EXPECT_EQ(StartDoc({{"AccountingSystem", "Standard"}, {"AccountPopup_Admin", "On"}}), -1);
  EXPECT_EQ(m_lastError, ERROR_PRINT_CANCELLED);
  EXPECT_EQ(Boxes(), std::vector<std::u16string>{u"User Details"});
  ASSERT_EQ(host::dialogs().size(), 1u);
  EXPECT_TRUE(host::dialogs()[0].scripted);
}

TEST_F(JobChecksTest, PopupOkLetsTheJobPrintWithTheTypedOwner) {
  host::scriptDialog(u"#1921", [](HWND d) {
    HWND name = GetDlgItem(d, 5221);
    host::focus(name);
    host::type(name, u"ann");
    // The focus moves on before OK is pressed, so the name field loses it as it would when a user
    // tabs to the next field.
    host::focus(GetDlgItem(d, 5223));
    host::click(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(StartDoc({{"AccountingSystem", "Standard"}, {"AccountPopup_Admin", "On"}}), 1);
  EXPECT_TRUE(Boxes().empty());
  std::u16string owner;
  // The owner is read from the model manager, which shows that the typed text was put into the
  // job's settings, not just held by the dialog.
  ASSERT_EQ(m_doc->GetDeviceModelMgr().GetOptionWide("JobOwnerName_Popup", owner), S_OK);
  EXPECT_EQ(owner, u"ann");
}

// --- The accounting tool's prompt at the start of a document --------------------------

class ToolPromptTest : public JobChecksTest {
 protected:
  void SetUp() override {
    JobChecksTest::SetUp();
    if (HasFatalFailure()) return;
    // The tool comes after the base SetUp, which resets the host and adds the UseTool option that
    // these tests choose.
    ASSERT_TRUE(host::installAccountingTool(host::kSamplePrinterName, QV_ACCTOOL_BUILT));
  }
};

TEST_F(ToolPromptTest, AcceptedCredentialsAreKeptScrambled) {
  host::accountingTool().answer =
      host::accountingAnswer({"UserID=ann", "AccountID=77", "Password=abcdefghijkl"});
  ASSERT_EQ(StartDoc({{"AccountingSystem", "UseTool"}}), 1);
  EXPECT_TRUE(m_doc->IsCredentialAccepted());
  EXPECT_EQ(std::u16string(m_doc->GetCredentials().userId), u"ann");
  // The password given has 12 characters and the kept form has 16, so the length alone shows that
  // it is not stored as typed.
  EXPECT_EQ(std::u16string(m_doc->GetCredentials().password).size(), 16u);
}

TEST_F(ToolPromptTest, CancelledPromptSetsPrintCancelled) {
  host::accountingTool().promptResult = 1;
  EXPECT_EQ(StartDoc({{"AccountingSystem", "UseTool"}}), -1);
  EXPECT_EQ(m_lastError, ERROR_PRINT_CANCELLED);
  EXPECT_FALSE(m_doc->IsCredentialAccepted());
}

// --- Pictures of the pop-ups ------------------------------------------------------------

struct PopupCase {
  const char* name;
  Settings settings;
};
// Each row leads to at least one message box. Only message boxes are watched, so the last row
// pictures the box that belongs to the details dialog, not the dialog.
const PopupCase kPopups[] = {
    {"jobcheck_userid", {{"JobType", "SecurePrint"}, {"HardDisk", "True"}}},
    {"jobcheck_passcode_short",
     With(kSecure,
          {{"HardDisk", "True"}, {"SecurePrintPasscode", "1"}, {"MinDigitPasscode", "4"}})},
    {"jobcheck_mailbox_zero",
     {{"JobType", "SaveToMailBox"}, {"HardDisk", "True"}, {"MailboxNumber", "0"}}},
    {"jobcheck_owner_missing", {{"AccountPopup_Admin", "Off"}, {"SelectAccountingID", "List"}}},
    {"jobcheck_user_details", {{"AccountingSystem", "Standard"}, {"AccountPopup_Admin", "On"}}},
};

class PopupPictureTest : public JobChecksTest, public ::testing::WithParamInterface<PopupCase> {
 protected:
  void SetUp() override {
    JobChecksTest::SetUp();
    // The boxes' texts in the system's fonts.
    host::setFontFamilies(host::systemFontFamilies());
  }
};

TEST_P(PopupPictureTest, LooksAsReviewed) {
  const PopupCase& c = GetParam();
  std::optional<host::Picture> shot;
  // The watcher holds references to local variables, so it is taken off right after StartDoc. Only
  // the first box is kept; a later one must not replace it.
  host::watchMessageBoxes([&](HWND box) {
    if (!shot) shot = host::renderWindow(box);
  });
  host::queueMessageBoxAnswer(IDCANCEL);
  StartDoc(c.settings);
  host::watchMessageBoxes({});
  ASSERT_TRUE(shot.has_value());
  const std::string why = qvtest::matchReviewedPicture(
      *shot, c.name, host::fixturesDir() / "pictures" / "jobchecks", QV_PICTURE_OUTPUT_DIR);
  // An empty text means that the picture matches; otherwise it tells why not.
  EXPECT_TRUE(why.empty()) << why;
}
INSTANTIATE_TEST_SUITE_P(Popups, PopupPictureTest, ::testing::ValuesIn(kPopups),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace jobchecks_test
