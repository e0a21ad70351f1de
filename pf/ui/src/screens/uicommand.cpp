// pf/ui/src/screens/uicommand.cpp - the settings snapshot and the dialog commands
// The snapshot is taken immediately before the dialog runs and freed after it in every
// case; only IDCANCEL writes it back. The after-Cancel rules of the job-type, custom
// size and e-mail dialogs run on the restored settings.
#include "qvui/screens/uicommand.h"

#include "qvpf/cst.h"
#include "qvpf/datamgr.h"
#include "qvui/screens/dspdlg.h"
#include "qvui/screens/dsptab.h"
#include "win/error.h"
#include "win/user.h"

#include <cstdio>
#include <vector>

namespace Qvpf {

namespace uicommand {

/// The command trace: formatted into a buffer of its own and kept nowhere.
void Trace(const char* text) {
  char line[264];
  // A text longer than 263 characters is cut to fit, and the line still ends in a null.
  std::snprintf(line, sizeof line, "%s", text);
}

/// Exactly three "*Action:" values: kind, sheet template, first page.
constexpr size_t kActionWithPage = 3;

}  // namespace uicommand

// --- Snapshot ------------------------------------------------------------------------------

int64_t CUICmd_SettingsBackup::Execute() {
  m_snapshot = m_data->GetOptionSnapshot();
  return 1;
}

int64_t CUICmd_SettingsBackup::Restore() {
  // With no snapshot held this writes nothing and still returns 1, so the result does not tell
  // whether any setting was put back.
  if (m_snapshot != nullptr) m_data->ApplyOptionSnapshot(*m_snapshot);
  return 1;
}

// --- Dialogs -------------------------------------------------------------------------------

INT_PTR CUICmd_OpenDlg::RunWithBackup(bool traced) {
  // The snapshot is still held when this function returns, so each caller frees it itself once its
  // own after-Cancel steps are done.
  m_backup.Execute();
  const INT_PTR result = m_pDlg->Open();
  if (result == IDCANCEL) {
    if (traced) uicommand::Trace("UICommand:m_pDlg->Open() returned IDCANCEL.\n");
    m_backup.Restore();
  } else if (traced) {
    uicommand::Trace("UICommand:m_pDlg->Open() returned IDOK.\n");
  }
  return result;
}

int64_t CUICmd_OpenDlg::Execute() {
  uicommand::Trace("UICommand:CUICmd_OpenDialog::Execute entry.\n");
  // Leaving here is before any snapshot is taken, so there is nothing to free.
  if (m_pDlg == nullptr) return 0;
  const INT_PTR result = RunWithBackup(true);
  m_backup.FreeSnapshot();
  return result;
}

int64_t CUICmd_OpenDlg_JobType::Execute() {
  if (m_pDlg == nullptr) return 0;
  const INT_PTR result = RunWithBackup(false);
  if (result == IDCANCEL) {
    // The key names the value without which the chosen job type has no content. A template that is
    // not listed leaves it null, the value then stays empty, and Cancel sets NormalPrint for it
    // too.
    const char* key = nullptr;
    if (m_templateName == "DLG_D047_CreateBackgroundForm")
      key = "FormName";
    else if (m_templateName == "DLG_D002_SecurePrint" || m_templateName == "DLG_D003_SamplePrint")
      key = "SecurePrintUserID";
    std::u16string value;
    // A failed read counts as an empty value, so it also leads back to NormalPrint.
    if (key != nullptr && FAILED(m_data->GetOptionWide(key, value))) value.clear();
    if (value.empty()) m_data->SetOptionString("JobType", "NormalPrint");
  }
  m_backup.FreeSnapshot();
  return result;
}

int64_t CUICmd_OpenDlg_CustomPaperSize::Execute() {
  if (m_pDlg == nullptr) return 0;
  const INT_PTR result = RunWithBackup(false);
  if (result == IDCANCEL) {
    // Without a rule handler nothing can be chosen through the rules.
    ICstHandler* handler = m_data->GetCstHandler();
    // Choices made here go through the rule handler, unlike the plain SetOptionString below, and
    // are silently skipped when there is no handler.
    auto select = [&](const char* feature, const std::string& option) {
      if (handler != nullptr) m_data->SelectOption(feature, option, handler, m_owner);
    };
    std::string size;
    if (SUCCEEDED(m_data->GetOptionString("PaperSize", size))) select("PaperSize", size);
    // The flag is raised through the rules and then lowered by a plain store, so no rule handler
    // is passed for "False". It sits between the two sizes: paper size first, output size last.
    // Without a handler only the lowering takes place.
    select("IsCustomDlgReadyToClose", "True");
    m_data->SetOptionString("IsCustomDlgReadyToClose", "False");
    if (SUCCEEDED(m_data->GetOptionString("OutputPaperSize", size)))
      select("OutputPaperSize", size);
  }
  m_backup.FreeSnapshot();
  return result;
}

int64_t CUICmd_OpenDlg_EmailJobConfirmation::Execute() {
  if (m_pDlg == nullptr) return 0;
  const INT_PTR result = RunWithBackup(false);
  if (result == IDCANCEL) {
    std::u16string address;
    if (FAILED(m_data->GetOptionWide("EMailAddress", address))) address.clear();
    CFinalSolutionsInfo solutions;
    // The pass runs only for an empty address. The changes it returns for switching MailNotify off
    // are stored one by one; if it returns false, the restored settings stay as they are.
    if (address.empty() && m_data->RunConstraintPass(0, 0, "MailNotify", "Off", solutions)) {
      for (const CFinalSolutionsInfo::Change& change : solutions.GetList())
        m_data->SetOptionString(change.feature, change.option);
    }
  }
  m_backup.FreeSnapshot();
  return result;
}

int64_t CUICmd_OpenDlg_SpecifyURL::Execute() {
  if (m_pDlg == nullptr) return 0;
  const INT_PTR result = RunWithBackup(false);
  if (result == IDCANCEL) {
    std::u16string address;
    if (FAILED(m_data->GetOptionWide("SpecifyURL", address))) address.clear();
    CFinalSolutionsInfo solutions;
    // Same scheme as for the e-mail address: an empty SpecifyURL after Cancel turns
    // LaunchWebBrowser off together with the changes the pass returns.
    if (address.empty() && m_data->RunConstraintPass(0, 0, "LaunchWebBrowser", "Off", solutions)) {
      for (const CFinalSolutionsInfo::Change& change : solutions.GetList())
        m_data->SetOptionString(change.feature, change.option);
    }
  }
  m_backup.FreeSnapshot();
  return result;
}

// --- Property sheets -----------------------------------------------------------------------

int64_t CUICmd_OpenPropSheet::Execute() {
  uicommand::Trace("UICommand:CUICmd_OpenPropSheet::Execute entry.\n");
  if (m_pDlg == nullptr) return 0;
  // RunWithBackup is not used because the start page is set between the snapshot and Open.
  m_backup.Execute();
  std::vector<std::string> action;
  // The exact count also guards action[2]. With two or four values the sheet keeps the start page
  // it already has.
  if (SUCCEEDED(m_data->GetFeatureKeywordValue(m_node, "*Action:", action)) &&
      action.size() == uicommand::kActionWithPage)
    m_pDlg->SetStartPage(action[2]);
  const INT_PTR result = m_pDlg->Open();
  if (result == IDCANCEL) {
    uicommand::Trace("UICommand:m_pDlg->Open() returned IDCANCEL.\n");
    m_backup.Restore();
  } else {
    uicommand::Trace("UICommand:m_pDlg->Open() returned IDOK.\n");
  }
  m_backup.FreeSnapshot();
  return result;
}

}  // namespace Qvpf
