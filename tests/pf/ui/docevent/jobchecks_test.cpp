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
#include "host/file.h"
#include "host/gdi.h"
#include "host/messagebox.h"
#include "host/picture.h"
#include "host/system.h"
#include "qvpf/feature_special.h"
#include "qvpf/jobinfo.h"
#include "qvui/docevent/docevent.h"
#include "qvui/docevent/rendersenddata.h"
#include "win/error.h"
#include "win/file.h"
#include "win/gdi.h"
#include "win/user.h"

#include "pictures/golden_picture.h"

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

/// The object with the case's settings put in before the job type is decided.
class CheckedDocEvent : public Qvpf::CDocEventPCLPLW {
 public:
  using CDocEventPCLPLW::CDocEventPCLPLW;
  using CDocEventPCLPLW::CheckFormOnSharedPrinter;
  using CDocEventPCLPLW::IsFaxJob;
  using CDocEventPCLPLW::ReadOneTimeFaxData;
  void SetJobType() override {
    for (const auto& [feature, option] : settings) {
      const std::u16string wide(option.begin(), option.end());
      if (GetDeviceModelMgr().SetOptionString(feature, option) != S_OK)
        EXPECT_EQ(GetDeviceModelMgr().SetOptionWide(feature, wide), S_OK) << feature;
    }
    CDocEventPCLPLW::SetJobType();
  }
  Settings settings;
};

class JobChecksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    Qvpf::CForm::ResetProcessState();
    host::installSampleDevice(host::CoreDriver::Unidrv);
    // The storage options, a fax job type and the accounting tool's choice on top.
    std::ofstream(host::hostPath(kVnf), std::ios::app)
        << "\n*INCLUDE: \"tq7140_copies.vnfi\"\n"
        << "*Feature: JobType\n{\n    *Option: Fax\n}\n"
        << "*Feature: AccountingSystem\n{\n    *Option: UseTool\n}\n"
        << m_vnfExtra;
    if (!m_preConfig.empty())
      std::ofstream(host::hostPath(kCfg), std::ios::app)
          << "\r\n[Ravelline_TQ7140_PCL]\r\n" << m_preConfig;
    Qvpf::SetCoreKind(Qvpf::kCoreKindUnidrv);
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &m_printer, nullptr));
    m_holder = std::make_unique<Qvpf::CVNFSingleton>();
    m_helperUnknown = host::createCoreHelper(host::kSamplePrinterName);
    ASSERT_NE(m_helperUnknown, nullptr);
    void* core = nullptr;
    ASSERT_EQ(m_helperUnknown->QueryInterface(IID_IPrintCoreHelperUni, &core), S_OK);
    m_helper = static_cast<IPrintCoreHelper*>(core);
    SeedPrinterDevmode();
    if (HasFatalFailure()) return;
    m_devmode = PrinterDevmode();
    host::setEscapeResponder([this](const host::EscapeRequest& r) { return Answer(r); });
    m_dc = CreateDCW(u"WINSPOOL", host::kSamplePrinterName, nullptr, nullptr);
    ASSERT_NE(m_dc, nullptr);
    m_doc = std::make_unique<CheckedDocEvent>(m_printer, m_holder.get());
  }
  void TearDown() override {
    m_doc.reset();
    if (m_dc != nullptr) DeleteDC(m_dc);
    host::setEscapeResponder({});
    m_holder.reset();
    Qvpf::CForm::ResetProcessState();
    if (m_helper != nullptr) m_helper->Release();
    if (m_helperUnknown != nullptr) m_helperUnknown->Release();
    if (m_printer != nullptr) ClosePrinter(m_printer);
    Qvpf::SetCoreKind(Qvpf::kCoreKindNone);
  }
  /// The printer's default DEVMODE with the plug-in's default part, as the core keeps it.
  void SeedPrinterDevmode() {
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
    ASSERT_EQ(handler.GetDefaultDevmode(&p), S_OK);
    PRINTER_INFO_8W info{out.dm()};
    ASSERT_TRUE(SetPrinterW(m_printer, 8, reinterpret_cast<LPBYTE>(&info), 0));
  }
  std::vector<uint8_t> PrinterDevmode() {
    DWORD needed = 0;
    GetPrinterW(m_printer, 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    EXPECT_TRUE(GetPrinterW(m_printer, 2, buffer.data(), needed, &needed));
    const DEVMODEW* dm = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data())->pDevMode;
    const auto* b = reinterpret_cast<const uint8_t*>(dm);
    return {b, b + dm->dmSize + dm->dmDriverExtra};
  }
  // The rendering plug-in: the job's DEVMODE for QPDm 3, words for the others.
  int Answer(const host::EscapeRequest& r) {
    m_escapes.push_back(static_cast<uint32_t>(r.escape));
    if (static_cast<uint32_t>(r.escape) != Qvpf::kEscapeQPDm) return m_escapeResult;
    DWORD sub = 0;
    if (r.input.size() >= 4) std::memcpy(&sub, r.input.data(), 4);
    if (sub == 3) {
      if (r.output.empty()) return static_cast<int>(m_devmode.size());
      if (r.output.size() < m_devmode.size()) return -1;
      std::memcpy(r.output.data(), m_devmode.data(), m_devmode.size());
      return static_cast<int>(m_devmode.size());
    }
    if (r.output.size() != 8) return -1;
    const DWORD word[2] = {sub == 2 ? m_streamed : 0u, 0};
    std::memcpy(r.output.data(), word, 8);
    return 8;
  }
  int StartDoc(const Settings& settings) {
    m_doc->settings = settings;
    SetLastError(0);
    const int rc = m_doc->DocumentEvent(DOCUMENTEVENT_STARTDOC, m_dc, 0, nullptr, 0, nullptr,
                                        m_helper);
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
  int result;
  std::string jobType;
  std::vector<std::u16string> boxes;
  DWORD lastError = 0;
};

const Settings kSecure = {{"JobType", "SecurePrint"}, {"SecurePrintUserID", "ann"}};

Settings With(Settings base, const Settings& more) {
  base.insert(base.end(), more.begin(), more.end());
  return base;
}

const StartCase kStartCases[] = {
    {"NormalPrintPasses", {}, {}, 1, "NormalPrint", {}},
    {"SecurePrintWithoutStorageBecomesNormal", With(kSecure, {{"HardDisk", "False"}}), {}, 1,
     "NormalPrint", {}},
    {"SecurePrintKeptByHardDisk", With(kSecure, {{"HardDisk", "True"}}), {}, 1, "SecurePrint", {}},
    {"SecurePrintKeptWithoutRamDiskCheck",
     With(kSecure, {{"HardDisk", "False"}, {"CheckNotRamDiskJobType", "True"}}), {}, 1,
     "SecurePrint", {}},
    {"SecurePrintKeptByRamDisk", With(kSecure, {{"RamDisk", "True"}}), {}, 1, "SecurePrint", {}},
    {"MailboxNeedsHardDisk", {{"JobType", "SaveToMailBox"}, {"RamDisk", "True"}}, {}, 1,
     "NormalPrint", {}},
    {"FaxKeptByFaxKit2", {{"JobType", "Fax"}, {"FaxKit2", "True"}}, {}, -1, "Fax", {}},
    {"FaxWithoutFaxOptionIsNormalWithoutDialog", {{"JobType", "Fax"}}, {}, 1, "NormalPrint", {}},
    {"UnknownTypePassesUnchanged", {{"JobType", "DelayedPrint"}, {"HardDisk", "True"}}, {}, 1,
     "DelayedPrint", {}},
    {"SecureWithoutUserId", {{"JobType", "SecurePrint"}, {"HardDisk", "True"}}, {IDOK}, -1,
     "SecurePrint", {u"User ID"}},
    {"SamplePrintNeedsNoPasscode",
     {{"JobType", "SamplePrint"}, {"HardDisk", "True"}, {"SecurePrintUserID", "ann"},
      {"MinDigitPasscode", "4"}},
     {}, 1, "SamplePrint", {}},
    {"ShortPasscodeOkPrintsNormal",
     With(kSecure, {{"HardDisk", "True"}, {"SecurePrintPasscode", "123"}, {"MinDigitPasscode", "4"}}),
     {IDOK}, 1, "NormalPrint", {u"Passcode"}},
    {"ShortPasscodeCancelStops",
     With(kSecure, {{"HardDisk", "True"}, {"SecurePrintPasscode", "123"}, {"MinDigitPasscode", "4"}}),
     {IDCANCEL}, -1, "SecurePrint", {u"Passcode"}},
    {"PasscodeOfTheMinimumPasses",
     With(kSecure, {{"HardDisk", "True"}, {"SecurePrintPasscode", "1234"}, {"MinDigitPasscode", "4"}}),
     {}, 1, "SecurePrint", {}},
    {"PasscodeMinimumNotANumberIsZero",
     With(kSecure, {{"HardDisk", "True"}, {"MinDigitPasscode", "x"}}), {}, 1, "SecurePrint", {}},
    {"PublicMailBoxOnTolvarSkipsThePasscode",
     {{"JobType", "PublicMailBox"}, {"HardDisk", "True"}, {"pfsst_DevicePF", "Tolvar"},
      {"SecurePrintUserID", "ann"}, {"MinDigitPasscode", "4"}},
     {}, 1, "PublicMailBox", {}},
    {"PublicMailBoxOnTolvarStillNeedsTheUserId",
     {{"JobType", "PublicMailBox"}, {"HardDisk", "True"}, {"pfsst_DevicePF", "Tolvar"}},
     {IDOK}, -1, "PublicMailBox", {u"User ID"}},
    {"PublicMailBoxElsewhereChecksThePasscode",
     {{"JobType", "PublicMailBox"}, {"HardDisk", "True"}, {"SecurePrintUserID", "ann"},
      {"MinDigitPasscode", "4"}},
     {IDCANCEL}, -1, "PublicMailBox", {u"Passcode"}},
    // Settings of the job.
    {"MailboxNumberOfTwoZerosPasses",
     {{"JobType", "SaveToMailBox"}, {"HardDisk", "True"}, {"MailboxNumber", "00"}}, {}, 1,
     "SaveToMailBox", {}},
    {"MailboxNumberZeroStops",
     {{"JobType", "SaveToMailBox"}, {"HardDisk", "True"}, {"MailboxNumber", "0"}}, {IDOK}, -1,
     "SaveToMailBox", {u"Mailbox"}},
    {"ManualRetrievalNeedsADocumentName",
     {{"JobType", "SaveToMailBox"}, {"HardDisk", "True"}, {"RetrieveDocType", "Manual"}}, {IDOK},
     -1, "SaveToMailBox", {u"Document Name"}},
    {"FormNotFixedNeedsNoName", {{"JobType", "Form"}}, {}, 1, "Form", {}},
    // The accounting pop-up.
    {"PopupWithUserIdAndNoAccountChoiceShowsNoDialog",
     {{"AccountingSystem", "Standard"}, {"AccountMode", "User"}, {"AccountPopup_User", "On"},
      {"AccountIDSelection", "UserID_AccountID"}, {"SelectAccountingID", "None"}},
     {}, 1, "NormalPrint", {}},
    {"PopupThatCannotBeShownTellsAndGoesOn",
     {{"AccountingSystem", "Standard"}, {"AccountPopup_Admin", "On"}}, {IDOK}, 1, "NormalPrint",
     {u"User Details"}},
    {"NoPopupNoOwnerAndAListedAccountStops",
     {{"AccountingSystem", "Department"}, {"AccountPopup_Admin", "Off"},
      {"SelectAccountingID", "List"}},
     {IDOK}, -1, "NormalPrint", {u"Job Owner"}},
    {"NoPopupWithAnOwnerNamePasses",
     {{"AccountPopup_Admin", "Off"}, {"SelectAccountingID", "List"},
      {"JobOwnerName_LoginName", "ann"}},
     {}, 1, "NormalPrint", {}},
    {"ShortBillingPasswordStops",
     {{"AccountMode", "User"}, {"AccountIDSelection", "UserID_AccountID"},
      {"SelectAccountingID", "None"}, {"BillingID_User", "77"}, {"BillingIDPassword_User", "12"},
      {"MinDigitPasscode", "4"}},
     {IDOK}, -1, "NormalPrint", {u"Value Too Large"}},
    {"BillingPasswordWithoutBillingIdPasses",
     {{"AccountMode", "User"}, {"AccountIDSelection", "UserID_AccountID"},
      {"SelectAccountingID", "None"}, {"BillingIDPassword_User", "12"}, {"MinDigitPasscode", "4"}},
     {}, 1, "NormalPrint", {}},
};

class JobStartTest : public JobChecksTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(JobStartTest, DecidesTheJobAndShowsItsBoxes) {
  const StartCase& c = GetParam();
  for (int a : c.answers) host::queueMessageBoxAnswer(a);
  EXPECT_EQ(StartDoc(c.settings), c.result);
  EXPECT_EQ(JobType(), c.jobType);
  EXPECT_EQ(Boxes(), c.boxes);
  EXPECT_EQ(host::pendingMessageBoxAnswers(), 0u);
  for (const host::MessageBoxRecord& b : host::messageBoxes()) EXPECT_TRUE(b.scripted);
  EXPECT_NE(m_lastError, ERROR_PRINT_CANCELLED) << "messages that only inform set no 63";
}

INSTANTIATE_TEST_SUITE_P(Unidrv, JobStartTest, ::testing::ValuesIn(kStartCases),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace jobchecks_test
