// pf/ui/src/docevent/docevent_jobchecks.cpp - CDocEvent: job type, checks and pop-ups
// At the start of a document the job type is decided from the administrator's settings
// and what the device can store, then the settings the job type and the accounting need
// are checked; each check may show a message or a dialog and stop the job. Messages get a
// data manager built on the stack over the object's own device-model manager.

#include "qvui/docevent/docevent.h"

#include "docevent_private.h"

#include "qvpf/cst_handler.h"
#include "qvpf/cst_messages.h"
#include "qvpf/customize.h"
#include "qvpf/datamgr.h"
#include "qvpf/environment.h"
#include "qvpf/feature_special.h"
#include "qvpf/layouthandler.h"
#include "qvpf/preconfig.h"
#include "qvpf/reshandler.h"
#include "qvpf/vnf_desc.h"
#include "qvui/controls/systemuiinfo.h"
#include "qvui/docevent/credentialprompt.h"
#include "qvui/docevent/rendersenddata.h"
#include "qvui/entry/docevent_entry.h"
#include "qvui/entry/dfaxproxy.h"
#include "qvui/screens/dspcreator.h"
#include "qvui/screens/dspdlg.h"
#include "qvui/screens/uicommand.h"
#include "win/error.h"
#include "win/file.h"
#include "win/memory.h"
#include "win/spooler.h"
#include "win/user.h"

#include <memory>
#include <string>
#include <vector>

namespace Qvpf {

namespace {

// Builds the message over the caller's data manager and returns what its Show gives, so callers
// compare the result with button ids such as IDOK.
template <class Message>
int32_t ShowJobCheckMessage(docevent::JobCheckDataMgr& dm, HWND owner) {
  Message message(dm.Data(), dm.Libraries(), owner);
  return message.Show();
}

bool JobCheckOptionIs(IDeviceModelMgr* manager, const char* feature, const char* value) {
  std::string option;
  return manager->GetOptionString(feature, option) == S_OK && option == value;
}

// A setting that cannot be read comes back as empty text, so callers treat it like one left blank.
std::u16string JobCheckWide(IDeviceModelMgr* manager, const std::string& feature) {
  std::u16string text;
  if (manager->GetOptionWide(feature, text) != S_OK) return {};
  return text;
}

/// "1" to "12" as their number, any other value 0.
int JobCheckPasscodeMinimum(const std::string& option) {
  // The comparison is by exact text: "4" gives 4, while "04" and "13" match no number and give 0,
  // which means no minimum.
  for (int n = 1; n <= 12; ++n)
    if (option == std::to_string(n)) return n;
  return 0;
}

/// The largest fax data of a one-time file, its terminator left out.
constexpr DWORD kOneTimeFaxMax = 25711;

/// Whether \p path names an entry directly inside the folder \p temp (which ends in a
/// backslash): no further folder, stream, device or parent part.
bool IsDirectlyInFolder(const std::u16string& path, const std::u16string& temp) {
  if (temp.empty() || path.size() <= temp.size()) return false;
  // Only ASCII letters are folded, so the folder prefix matches in any ASCII case; other
  // characters must be identical.
  for (size_t i = 0; i < temp.size(); ++i) {
    char16_t a = path[i], b = temp[i];
    if (a >= u'A' && a <= u'Z') a = static_cast<char16_t>(a - u'A' + u'a');
    if (b >= u'A' && b <= u'Z') b = static_cast<char16_t>(b - u'A' + u'a');
    if (a != b) return false;
  }
  // The size test above guarantees at least one character here. With temp "C:\T\", the path
  // "c:\t\fax.dat" leaves "fax.dat" and passes, while "C:\T\a\fax.dat" leaves a backslash and
  // fails.
  const std::u16string name = path.substr(temp.size());
  if (name == u"." || name == u"..") return false;
  return name.find_first_of(u"\\/:*?\"<>|") == std::u16string::npos;
}

// True unless the path begins with the nine characters of the local pipe prefix, in any ASCII
// case. A shorter path cannot hold the prefix and counts as no pipe.
bool IsNotPipePath(const std::u16string& path) {
  static const char16_t kPipe[] = u"\\\\.\\pipe\\";
  if (path.size() < 9) return true;
  for (size_t i = 0; i < 9; ++i) {
    char16_t c = path[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != kPipe[i]) return true;
  }
  return false;
}

}  // namespace

// --- Job type -------------------------------------------------------------------------

void CDocEvent::SetJobType() {
  // The result goes into the job record, which the later checks read instead of the JobType
  // option; CheckSecureJob may still change it there.
  std::string jobType;
  if (!DetermineJobType(jobType)) jobType = "NormalPrint";
  m_jobInfo.SetText(JobInfoField::JobType, jobType.c_str());
}

// Tries the enforced value first, then the option. A type that is enforced or not changeable sets
// m_jobTypeFixed and skips the device checks; other types fall back to NormalPrint when the device
// lacks what they need. False means that the option could not be read, and SetJobType then uses
// NormalPrint.
bool CDocEvent::DetermineJobType(std::string& jobType) {
  m_jobTypeFixed = 0;
  CPreConfigInfo preConfig(m_printer);
  if (preConfig.GetEnforcedValue("JobType", jobType)) {
    m_jobTypeFixed = 1;
    return true;
  }
  if (m_manager.GetOptionString("JobType", jobType) != S_OK) return false;
  CCustomizeInfo customize(&m_manager);
  if (customize.IsNotChangeable("JobType")) {
    m_jobTypeFixed = 1;
    return true;
  }
  if (jobType == "SaveToMailBox") return CheckMailboxJobType(jobType);
  if (jobType == "PrivateMailBox" || jobType == "PublicMailBox" || jobType == "DelayedPrint" ||
      jobType == "SamplePrint" || jobType == "SecurePrint")
    return CheckStoredJobType(jobType);
  if (jobType == "Fax") return CheckFaxJobType(jobType);
  return true;
}

// Unlike the stored types below, a mailbox job accepts nothing but a hard disk. The return value
// is true even after a fallback, because jobType then holds a usable type.
bool CDocEvent::CheckMailboxJobType(std::string& jobType) {
  if (!JobCheckOptionIs(&m_manager, "HardDisk", "True")) jobType = "NormalPrint";
  return true;
}

bool CDocEvent::CheckStoredJobType(std::string& jobType) {
  // One of the three options being True is enough; the type is replaced only when all of them
  // fail.
  if (!JobCheckOptionIs(&m_manager, "HardDisk", "True") &&
      !JobCheckOptionIs(&m_manager, "CheckNotRamDiskJobType", "True") &&
      !JobCheckOptionIs(&m_manager, "RamDisk", "True"))
    jobType = "NormalPrint";
  return true;
}

bool CDocEvent::CheckFaxJobType(std::string& jobType) {
  if (!JobCheckOptionIs(&m_manager, "FaxModule", "True") &&
      !JobCheckOptionIs(&m_manager, "FaxKit2", "True"))
    jobType = "NormalPrint";
  return true;
}

bool CDocEvent::IsFaxJob() {
  return std::string(m_jobInfo.GetText(JobInfoField::JobType)) == "Fax";
}

// --- Start of document ----------------------------------------------------------------

int CDocEvent::CheckJobAtStart() {
  docevent::JobCheckDataMgr dm(m_description, m_manager);
  HWND owner = GetActiveWindow();
  int result = DOCUMENTEVENT_SUCCESS;
  // The one-time file is tried first, and the fax dialog opens only when it gave no data.
  if (IsFaxJob() && !ReadOneTimeFaxData(m_jobInfo)) {
    bool cancelled = false;
    if (!RunDirectFaxDialog(dm.Data(), owner, m_jobInfo, cancelled)) {
      // The last error marks a stop the user chose; other failures return the same code without
      // setting it here.
      if (cancelled) SetLastError(ERROR_PRINT_CANCELLED);
      result = DOCUMENTEVENT_FAILURE;
    }
  }
  // It runs after a failed fax dialog too.
  if (!CheckSecureJob(dm.Data(), owner)) result = DOCUMENTEVENT_FAILURE;
  std::string accounting;
  // An earlier failure ends here, so the user is not asked for account details for a job that will
  // not print.
  if (result != DOCUMENTEVENT_SUCCESS ||
      m_manager.GetOptionString("AccountingSystem", accounting) != S_OK)
    return result;
  if (accounting == "Standard") {
    if (NeedsAccountPopup()) {
      // The data manager is handed a raw pointer to this handler, so it must be cleared before the
      // handler goes out of scope at the end of the block.
      std::unique_ptr<ICstHandler> cst(CCstHandler::Create(m_description, &m_manager));
      dm.Data()->SetCstHandler(cst.get());
      bool shown = false;
      if (ShowEnterUserDetailsDialog(dm.Data(), owner, &shown) == IDCANCEL) {
        // A dialog that could not be made stops the job too, but no user cancelled it.
        if (shown) SetLastError(ERROR_PRINT_CANCELLED);
        result = DOCUMENTEVENT_FAILURE;
      }
      dm.Data()->SetCstHandler(nullptr);
    }
  } else if (accounting == "UseTool" && IsAccountingComponentAvailable()) {
    CredentialRequest request;
    request.scramble = 1;
    request.result = &m_credentials;
    bool cancelled = false;
    const bool taken = RunCredentialPrompt(request, nullptr, cancelled);
    // Records whether the prompt filled m_credentials, so a refused prompt leaves 0 here.
    m_credentialAccepted = taken ? 1 : 0;
    if (!taken) {
      if (cancelled) SetLastError(ERROR_PRINT_CANCELLED);
      result = DOCUMENTEVENT_FAILURE;
    }
  }
  return result;
}

// Returns true only when the whole file was stored as FaxData in the record. On false the caller
// shows the fax dialog instead, and the file is left where it is.
bool CDocEvent::ReadOneTimeFaxData(JobInfoRecord& record) {
  std::u16string path;
  if (m_manager.GetOptionWide("FileNameOneTime", path) != S_OK) return false;
  if (path.empty() || !IsNotPipePath(path)) return false;
  // The name comes with a DEVMODE, which documents carry: only a file directly in the
  // user's temporary folder is read, never a link, device or folder.
  WCHAR temp[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
  // A return above MAX_PATH means the buffer was too small and temp holds no path.
  // IsDirectlyInFolder relies on the trailing backslash that GetTempPathW supplies.
  if (n == 0 || n > MAX_PATH || !IsDirectlyInFolder(path, std::u16string(temp, n))) return false;
  // FILE_SHARE_DELETE lets the DeleteFileW below succeed while this handle is open; the file then
  // disappears when the handle is closed. Without read or write sharing, the open fails if another
  // program already has the file open for access.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool stored = false;
  DWORD high = 0;
  const DWORD size = GetFileSize(file, &high);
  if (size != INVALID_FILE_SIZE && high == 0 && size >= 1 && size <= kOneTimeFaxMax) {
    // The extra zero byte is the terminator that SetData stores with the text: a file of 25711
    // bytes, the largest allowed, becomes 25712. A short read is not stored.
    std::vector<char> data(size + 1, '\0');
    DWORD read = 0;
    if (ReadFile(file, data.data(), size, &read, nullptr) && read == size)
      stored = record.SetData(JobInfoField::FaxData, data.data(), size + 1);
  }
  // Deleted while the handle that read it still holds the file.
  if (stored) DeleteFileW(path.c_str());
  CloseHandle(file);
  return stored;
}

// Picks one of three fax dialogs by what the model supports. The record changes only on result 1,
// when SplitFaxReply fills in the reply; cancelled is set by the proxy.
bool CDocEvent::RunDirectFaxDialog(IDataMgr* data, HWND owner, JobInfoRecord& record,
                                   bool& cancelled) {
  CPrintingUIInfo info(m_printer);
  CDFaxHandlerProxy proxy(&info, data);
  proxy.SetupCallback();
  std::string reply;
  int32_t result = 0;
  if (UsesAioFax())
    result = proxy.StartFaxJobAio(owner, reply, cancelled);
  else if (IsModelKeywordTrue(&m_manager, "CapSupport_ENABLE_FAX_COVER_SHEET"))
    result = proxy.StartFaxJobEx(owner, reply, m_faxInfo, cancelled);
  else
    result = proxy.StartFaxJob(owner, reply, cancelled);
  if (result != 1) return false;
  SplitFaxReply(reply, record);
  return true;
}

// Cuts the reply at its first two line feeds. "A\nB\nC\nD" gives "A", "B" and "C\nD", since later
// line feeds belong to the data. "A\nB" gives "A", "B" and "B", and a reply without a line feed
// goes into all three fields.
void SplitFaxReply(const std::string& reply, JobInfoRecord& record) {
  // A missing line feed leaves the rest for this part and the following ones.
  std::string line1 = reply, line2 = reply, data = reply;
  const size_t first = reply.find('\n');
  if (first != std::string::npos) {
    line1 = reply.substr(0, first);
    const std::string rest = reply.substr(first + 1);
    line2 = data = rest;
    const size_t second = rest.find('\n');
    if (second != std::string::npos) {
      line2 = rest.substr(0, second);
      data = rest.substr(second + 1);
    }
  }
  record.SetText(JobInfoField::FaxLine1, line1.c_str());
  record.SetText(JobInfoField::FaxLine2, line2.c_str());
  record.SetText(JobInfoField::FaxData, data.c_str());
}

// A Tolvar device needs the Selvo OEM value as well as the AIO keyword; for other devices the
// keyword alone decides.
bool CDocEvent::UsesAioFax() {
  if (JobCheckOptionIs(&m_manager, "pfsst_DevicePF", "Tolvar"))
    return JobCheckOptionIs(&m_manager, "pfsst_OEM", "Selvo") &&
           IsModelKeywordTrue(&m_manager, "CapSupport_AIO");
  return IsModelKeywordTrue(&m_manager, "CapSupport_AIO");
}

// Requires a user ID for secure, sample and mailbox jobs, then a long enough passcode for those
// that use one. Returning false stops the job. Returning true may still have turned it into
// NormalPrint.
bool CDocEvent::CheckSecureJob(IDataMgr* data, HWND owner) {
  docevent::JobCheckDataMgr dm(m_description, m_manager);
  const bool tolvar = JobCheckOptionIs(&m_manager, "pfsst_DevicePF", "Tolvar");
  const std::string jobType = m_jobInfo.GetText(JobInfoField::JobType);
  if (jobType == "SecurePrint" || jobType == "SamplePrint" || jobType == "PrivateMailBox" ||
      jobType == "PublicMailBox") {
    std::u16string user;
    if (data->GetOptionWide("SecurePrintUserID", user) != S_OK) return false;
    if (user.empty()) {
      ShowJobCheckMessage<CCstMessage_107>(dm, owner);
      return false;
    }
  }
  // SamplePrint needs only the user ID, and a public mailbox on a Tolvar device needs no passcode
  // either.
  if (jobType == "SecurePrint" || jobType == "PrivateMailBox" ||
      (jobType == "PublicMailBox" && !tolvar)) {
    std::u16string passcode;
    if (data->GetOptionWide("SecurePrintPasscode", passcode) != S_OK) return false;
    std::string minimum;
    const int least = data->GetOptionString("MinDigitPasscode", minimum) == S_OK
                          ? JobCheckPasscodeMinimum(minimum)
                          : 0;
    const size_t length = passcode.size();
    // Only the length is needed from here on, so the passcode is wiped from this copy before a
    // message can hold the function up.
    SecureZeroMemory(passcode.data(), passcode.size() * sizeof(char16_t));
    // With a minimum of "4", three characters fail and four pass. A minimum of 0 lets even an
    // empty passcode through.
    if (length < static_cast<size_t>(least)) {
      // A fixed job type may not be changed, so the job can only be stopped. Otherwise the user
      // may press OK to print it as a normal job.
      if (m_jobTypeFixed != 0) {
        ShowJobCheckMessage<CCstMessage_79>(dm, owner);
        return false;
      }
      if (ShowJobCheckMessage<CCstMessage_78>(dm, owner) != IDOK) return false;
      m_jobInfo.SetText(JobInfoField::JobType, "NormalPrint");
    }
  }
  return true;
}

bool CDocEvent::NeedsAccountPopup() {
  return NeedsAccountPopupFor(&m_manager, m_jobInfo.GetText(JobInfoField::JobType));
}

// Decides from the settings alone, without showing anything. The switch read depends on
// AccountMode: each mode has its own AccountPopup option, and it must be On.
bool NeedsAccountPopupFor(IDeviceModelMgr* manager, const std::string& jobType) {
  std::string mode;
  if (manager->GetOptionString("AccountMode", mode) != S_OK) return false;
  if (!JobCheckOptionIs(manager,
                        mode == "Administrator" ? "AccountPopup_Admin" : "AccountPopup_User", "On"))
    return false;
  std::string selection, select;
  manager->GetOptionString("AccountIDSelection", selection);
  manager->GetOptionString("SelectAccountingID", select);
  if (selection == "UserID_AccountID" && select == "None") return false;
  // A fax job is stricter than the others: it gets no pop-up for BillingID, nor when
  // SelectAccountingID is None.
  if (jobType == "Fax" && selection == "BillingID") return false;
  if (jobType == "Fax") return select != "None";
  return true;
}

// Returns the dialog's result, or IDCANCEL with shown set to false when the dialog could not be
// created. This lets the caller tell a user's cancel from a failure.
INT_PTR ShowEnterUserDetailsDialog(IDataMgr* data, HWND owner, bool* shown) {
  HANDLE printer = data->GetPrinterHandle();
  CPrintingUIInfo info(printer);
  CDspCreator creator;
  std::unique_ptr<CDspDlg> dialog(
      creator.CreateDialog(&info, data, true, "DLG_D030_EnterUserDetails"));
  INT_PTR result = IDCANCEL;
  if (shown != nullptr) *shown = dialog != nullptr;
  if (dialog != nullptr) {
    dialog->SetParentWindow(owner);
    // The command writes the settings back when the dialog is cancelled.
    CUICmd_OpenDlg command(dialog.get(), data);
    result = static_cast<INT_PTR>(command.Execute());
    dialog.reset();
  }
  // The settings are stored for the printer only after OK, and not from a process in Internet
  // Explorer's protected mode.
  if (result == IDOK && !IsIEProtectedModeProcess()) data->SaveSettingsOfKind(printer, 4);
  if (result != IDOK) {
    std::u16string libraries;
    data->GetResourceDllNames(u"String", libraries);
    CCstMessage_76 message(data, libraries, owner);
    message.Show();
  }
  return result;
}

// --- Settings of the job --------------------------------------------------------------

int CDocEvent::CheckJobSettings() {
  docevent::JobCheckDataMgr dm(m_description, m_manager);
  HWND owner = GetActiveWindow();
  const std::string jobType = m_jobInfo.GetText(JobInfoField::JobType);
  if (jobType == "SaveToMailBox") {
    // The text "0" stands for no mailbox chosen here. An unreadable number gives empty text and
    // passes this test.
    if (JobCheckWide(&m_manager, "MailboxNumber") == u"0") {
      ShowJobCheckMessage<CCstMessage_108>(dm, owner);
      return DOCUMENTEVENT_FAILURE;
    }
    if (JobCheckOptionIs(&m_manager, "RetrieveDocType", "Manual") &&
        JobCheckWide(&m_manager, "RetrieveDocName").empty()) {
      ShowJobCheckMessage<CCstMessage_109>(dm, owner);
      return DOCUMENTEVENT_FAILURE;
    }
  }
  // An empty form name stops the job only when the job type is fixed.
  if (jobType == "Form" && m_jobTypeFixed != 0 && JobCheckWide(&m_manager, "FormName").empty()) {
    ShowJobCheckMessage<CCstMessage_110>(dm, owner);
    return DOCUMENTEVENT_FAILURE;
  }
  const bool admin = JobCheckOptionIs(&m_manager, "AccountMode", "Administrator");
  // The account checks below apply only when the pop-up is Off, since the settings must then
  // already hold what the user would have entered.
  if (!JobCheckOptionIs(&m_manager, admin ? "AccountPopup_Admin" : "AccountPopup_User", "Off"))
    return DOCUMENTEVENT_SUCCESS;
  const bool entered = JobCheckOptionIs(
      &m_manager, admin ? "SpecifyJobOwnerName_Admin" : "SpecifyJobOwnerName_User", "EnterName");
  const std::u16string owner16 =
      JobCheckWide(&m_manager, entered ? (admin ? "JobOwnerName_Admin" : "JobOwnerName_User")
                                       : "JobOwnerName_LoginName");
  std::string selection, select;
  m_manager.GetOptionString("AccountIDSelection", selection);
  m_manager.GetOptionString("SelectAccountingID", select);
  // An empty owner name is accepted when the selection works without one: BillingID, AccountID or
  // None.
  if (owner16.empty() && selection != "BillingID" && select != "AccountID" && select != "None") {
    ShowJobCheckMessage<CCstMessage_75>(dm, owner);
    return DOCUMENTEVENT_FAILURE;
  }
  // The password is measured only when a billing ID is present, so an empty ID passes whatever the
  // password is.
  if (selection == "UserID_AccountID" &&
      !JobCheckWide(&m_manager, admin ? "BillingID_Admin" : "BillingID_User").empty() &&
      IsBillingPasswordTooShort()) {
    CCstMessage_55 message(dm.Data(), dm.Libraries(), owner);
    message.ShowMessage(admin ? "BillingIDPassword_Admin" : "BillingIDPassword_User",
                        GetMinDigitPasscode());
    return DOCUMENTEVENT_FAILURE;
  }
  return DOCUMENTEVENT_SUCCESS;
}

bool CDocEvent::IsBillingPasswordTooShort() {
  const bool admin = JobCheckOptionIs(&m_manager, "AccountMode", "Administrator");
  std::u16string password =
      JobCheckWide(&m_manager, admin ? "BillingIDPassword_Admin" : "BillingIDPassword_User");
  const size_t length = password.size();
  SecureZeroMemory(password.data(), password.size() * sizeof(char16_t));
  // A minimum of 0 can never exceed the length, so without a valid MinDigitPasscode no password is
  // too short.
  return length < static_cast<size_t>(GetMinDigitPasscode());
}

// Reads the option as a decimal number, or 0 when it is missing or holds anything but digits.
// Unlike JobCheckPasscodeMinimum it has no upper limit of 12 and accepts leading zeros, so "04"
// gives 4.
int CDocEvent::GetMinDigitPasscode() {
  std::string text;
  // Nine digits at most keep the value within an int: 999999999 fits, while ten digits could
  // overflow in the loop.
  if (m_manager.GetOptionString("MinDigitPasscode", text) != S_OK || text.empty() ||
      text.size() > 9)
    return 0;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    // "12" runs as 0 * 10 + 1 = 1, then 1 * 10 + 2 = 12.
    value = value * 10 + (c - '0');
  }
  return value;
}

// --- Start of document, after the job was made ------------------------------------------

bool CDocEvent::CheckFormOnSharedPrinter() {
  if (!IsFormJobOnSharedPrinter()) return true;
  docevent::JobCheckDataMgr dm(m_description, m_manager);
  std::string pdl;
  if (dm.Data()->GetOptionString("PDLKind", pdl) != S_OK) return false;
  HWND owner = GetActiveWindow();
  if (pdl == "PCL") {
    ShowJobCheckMessage<CCstMessage_104>(dm, owner);
    return false;
  }
  if (ShowJobCheckMessage<CCstMessage_44>(dm, owner) == IDCANCEL) return false;
  const DWORD one = 1;
  return SendEscape(kEscapeSharedForm, &one, sizeof one) > 0;
}

bool CDocEvent::IsFormJobOnSharedPrinter() {
  if (std::string(m_jobInfo.GetText(JobInfoField::JobType)) != "Form" ||
      m_rendererState != kRendererStreamed)
    return false;
  DWORD needed = 0;
  // The first call only asks for the size, which must cover the fixed structure before the buffer
  // is read as one.
  GetPrinterW(m_printer, 5, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_5W)) return false;
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterW(m_printer, 5, buffer.data(), needed, &needed)) return false;
  const DWORD attributes = reinterpret_cast<const PRINTER_INFO_5W*>(buffer.data())->Attributes;
  const DWORD both = PRINTER_ATTRIBUTE_SHARED | PRINTER_ATTRIBUTE_NETWORK;
  // Both bits must be set: a local shared printer has SHARED without NETWORK and gives false.
  return (attributes & both) == both;
}

}  // namespace Qvpf
