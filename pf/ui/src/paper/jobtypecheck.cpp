// pf/ui/src/paper/jobtypecheck.cpp - the job type's entries, asked for when missing
// One row per missing entry, in the order the job dialog asks for them (the user id
// before the passcode). A failing row names the entry in its message and opens the job
// dialog on its field; the passcode itself never reaches the message.
#include "qvui/paper/jobtypecheck.h"

#include "qvpf/cst_messages.h"
#include "qvpf/customize.h"
#include "qvpf/datamgr.h"
#include "qvpf/preconfig.h"
#include "qvui/controls/systemuiinfo.h"
#include "qvui/paper/jobhelpers.h"
#include "qvui/screens/dspcreator.h"
#include "qvui/screens/dspdlg.h"
#include "qvui/screens/uicommand.h"
#include "win/error.h"

#include <memory>

namespace Qvpf {
namespace {

// Checks that the settings needed by the current job type are filled in, and sends the user to the
// right field when one is not. CheckJobTypeSettings stops at the first missing entry, shows its
// message and lets OpenJobSettingDialog build and run the dialog. It answers false even if the
// user fills in the entry there, so the caller has to run the check again to get true. Job types
// without a test here pass.
constexpr UINT kRetrieveDocTypeText = 12300;

std::string JobSetting(IDataMgr* data, const char* feature) {
  std::string value;
  if (FAILED(data->GetOptionString(feature, value))) value.clear();
  return value;
}

bool JobTextEmpty(IDataMgr* data, const char* feature) {
  std::u16string text;
  return FAILED(data->GetOptionWide(feature, text)) || text.empty();
}

// An unreadable text counts as length 0. A minimum of 0 is met by anything, since 0 is not less
// than 0.
bool JobTextShorter(IDataMgr* data, const char* feature, int32_t minimum) {
  std::u16string text;
  if (FAILED(data->GetOptionWide(feature, text))) text.clear();
  return static_cast<int64_t>(text.size()) < minimum;
}

// Whether "JobType" is the administrator's current default, as the job-type command needs.
bool IsAdministeredDefaultCurrent(IDataMgr* data) {
  // The customisation is asked first and the printer's preconfiguration only if it names neither
  // job type; one match is enough.
  CCustomizeInfo customize(data->GetDeviceModelMgr());
  for (const char* jobType : {"SamplePrint", "SecurePrint"})
    if (customize.IsCustomizedDefaultCurrent("JobType", jobType)) return true;
  const CPreConfigInfo preConfig(data->GetPrinterHandle());
  for (const char* jobType : {"SamplePrint", "SecurePrint"})
    if (preConfig.IsDefaultCurrent(*data, "JobType", jobType)) return true;
  return false;
}

}  // namespace

void OpenJobSettingDialog(IDataMgr* data, CSystemUIInfo* info, HWND owner,
                          const std::string& dialogName, const std::string& fieldName) {
  if (data == nullptr) return;
  const bool mayChange = info == nullptr || info->MayChangeSettings();
  // The pointer owns the dialog for the whole function, while the commands borrow it and finish
  // Execute before it is destroyed.
  std::unique_ptr<CDspDlg> dialog(CDspCreator().CreateDialog(info, data, mayChange, dialogName));
  if (dialog == nullptr) return;
  dialog->SetParentWindow(owner);
  dialog->SetInitialFocusControl(fieldName);
  const bool jobDialog =
      dialogName == "DLG_D002_SecurePrint" || dialogName == "DLG_D003_SamplePrint";
  // The job-type command needs all three: one of the two job dialogs, PDLKind "PLW" and an
  // administered default in force. Otherwise the plain command runs.
  if (jobDialog && JobSetting(data, "PDLKind") == "PLW" && IsAdministeredDefaultCurrent(data)) {
    CUICmd_OpenDlg_JobType(dialog.get(), data, dialogName).Execute();
    return;
  }
  CUICmd_OpenDlg(dialog.get(), data).Execute();
}

bool CheckJobTypeSettings(IDataMgr* data, CSystemUIInfo* info, HWND owner) {
  if (data == nullptr) return true;
  const std::string jobType = JobSetting(data, "JobType");
  std::u16string libraries;
  data->GetResourceDllNames(u"String", libraries);
  const auto ask = [&](const char* dialog, const char* field) {
    OpenJobSettingDialog(data, info, owner, dialog, field);
    return false;
  };
  const auto missingUserId = [&](const char* dialog, const char* field) {
    CCstMessage_07_forNullUserID(data, libraries, owner).ShowMessage("JobType", jobType);
    return ask(dialog, field);
  };
  // True means the passcode is long enough and nothing was shown. With a minimum of 4, "12" gets
  // the message and then the dialog.
  const auto shortPasscode = [&](const char* dialog, const char* field) {
    const int32_t minimum = GetMinDigitPasscode(data);
    if (!JobTextShorter(data, "SecurePrintPasscode", minimum)) return true;
    CCstMessage_55(data, libraries, owner).ShowMessage("SecurePrintPasscode", minimum);
    return ask(dialog, field);
  };

  if (jobType == "SaveToMailBox") {
    int32_t number = 0;
    // A number that cannot be read fails without a message, while a readable 0 is reported as
    // missing.
    if (FAILED(data->GetOptionInt("MailboxNumber", number))) return false;
    if (number == 0) {
      CCstMessage_42_forNullMailboxNumber(data, libraries, owner).ShowMessage("JobType", jobType);
      return ask("DLG_D005_SaveToMailbox", "EDT_D005_MailboxNumber");
    }
    if (JobSetting(data, "RetrieveDocType") == "Manual" && JobTextEmpty(data, "RetrieveDocName")) {
      CCstMessage_42_forNullDocName(data, libraries, owner)
          .ShowMessage(kRetrieveDocTypeText, "RetrieveDocType");
      return ask("DLG_D005_SaveToMailbox", "EDT_D005_RetrieveDocName");
    }
    return true;
  }
  if (jobType == "SamplePrint" && JobTextEmpty(data, "SecurePrintUserID"))
    return missingUserId("DLG_D003_SamplePrint", "EDT_D003_SecurePrintUserID");
  if (jobType == "PrivateMailBox") {
    // The id has to be settled first: while it is empty the passcode box is disabled, so opening
    // the dialog on that field would not help.
    if (JobTextEmpty(data, "SecurePrintUserID"))
      return missingUserId("DLG_D092_PrivateMailBox", "EDT_D092_SecurePrintUserID");
    return shortPasscode("DLG_D092_PrivateMailBox", "EDT_D092_SecurePrintPasscode");
  }
  if (jobType == "PublicMailBox" && JobTextEmpty(data, "SecurePrintUserID"))
    return missingUserId("DLG_D093_PublicMailBox", "EDT_D093_SecurePrintUserID");
  if (jobType == "SecurePrint") {
    if (JobTextEmpty(data, "SecurePrintUserID"))
      return missingUserId("DLG_D002_SecurePrint", "EDT_D002_SecurePrintUserID");
    return shortPasscode("DLG_D002_SecurePrint", "EDT_D002_SecurePrintPasscode");
  }
  // An unreadable form name is asked for just like an empty one.
  if (jobType == "Form" && JobTextEmpty(data, "FormName")) {
    CCstMessage_41(data, libraries, owner, "FormName").Show();
    return ask("DLG_D047_CreateBackgroundForm", "EDT_D047_FormName");
  }
  return true;
}

}  // namespace Qvpf
