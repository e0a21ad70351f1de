// pf/ui/include/qvui/paper/paperscreens.h - the paper, output and job screens
// The configuration tab, the tray, accounting, job-type, user-details, custom-form,
// trimmer, poster, envelope and password dialogs and the profile and body-finishing pages
// of modal sheets. For now they have their bases' behaviour with the members they are
// made with; the dialogs that record their opening clear that setting when destroyed, and
// the poster-booklet and envelope dialogs always want tool tips.
#pragma once

#include "qvui/screens/dsptab.h"

#include <string>

namespace Qvpf {

class CForm;

/// Each setting bound to a control of template \p templateName (the pop-up's) set to its
/// "*DefaultOption:" when that is exactly one value; the others stay.
void ApplyPopupDefaults(IDataMgr* data, const std::string& templateName);

/// The configuration tab: an Apply that finds "DisplayPreviousAccountSettings_Admin" or
/// "_User" changed since the last Apply (or the opening) resets the pop-up's settings and
/// loads store kind 4 (EXTERNAL+POPUP) once.
class CTabConfiguration : public CDspTab {
 public:
  using CDspTab::CDspTab;
  /// Both settings remembered, then the tab's.
  LRESULT OnInitDialog(CMsgInfo& message) override;
  /// The reset on a change (see the class), then the tab's Apply.
  LRESULT OnApply(CMsgInfo& message) override;
  /// The remembered "DisplayPreviousAccountSettings_Admin" and "_User".
  const std::string& GetFirstText() const { return m_first; }
  const std::string& GetSecondText() const { return m_second; }

 private:
  std::string m_first;
  std::string m_second;
};

class CDlgAdvancedTraySelection : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
  /// "IsOpenAdvancedTraySelection" "False".
  ~CDlgAdvancedTraySelection() override;
};

class CDlgAccounting : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
  /// An enabled, empty job owner name ("EDT_D001_JobOwnerName") shows message 75 and
  /// keeps the dialog open with the focus there; else the dialog's OK. \returns 0 when
  /// it stays.
  LRESULT OnOK(CMsgInfo& message) override;
};

/// The job-type dialogs keep one wide text, empty when made.
class CDlgJobEntry : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
  const std::u16string& GetEntryText() const { return m_entry; }

 protected:
  std::u16string m_entry;
};

class CDlgSecurePrint : public CDlgJobEntry {
 public:
  using CDlgJobEntry::CDlgJobEntry;
};

class CDlgSamplePrint : public CDlgJobEntry {
 public:
  using CDlgJobEntry::CDlgJobEntry;
};

class CDlgPrivateMailbox : public CDlgJobEntry {
 public:
  using CDlgJobEntry::CDlgJobEntry;
};

class CDlgPublicMailbox : public CDlgJobEntry {
 public:
  using CDlgJobEntry::CDlgJobEntry;
};

class CDlgEnterUserDetails : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
  /// The pop-up's defaults when the mode's "DisplayPreviousAccountSettings_..." is
  /// "False"; "AccountSpecify" from "AccountIDSelection" and "SelectAccountingID"; then
  /// the dialog's own preparation.
  LRESULT OnInitDialog(CMsgInfo& message) override;
};

class CDlgCustomForm : public CDspDlg {
 public:
  /// Holds the process-wide forms object of the data manager's device-model manager.
  CDlgCustomForm(CSystemUIInfo* info, IDataMgr* data, const std::string& templateName,
                 bool mayChange);
  CForm* GetForms() const { return m_forms; }
  /// The dialog settings of the saved form "PaperSize" names, or of a new form; then the
  /// dialog's opening.
  LRESULT OnInitDialog(CMsgInfo& message) override;
  /// The selected saved form, or after the confirmation the entered size, becomes the
  /// job's paper; the poster check; then IDOK. Any refused step keeps the dialog open.
  LRESULT OnOK(CMsgInfo& message) override;
  /// New-form settings on opening: the custom page size when "PaperSize" is
  /// "SpecifySize", else 210 x 297 mm; Add on in document properties while the shared
  /// store has room.
  void ResetFromPaperSize();

 private:
  CForm* m_forms = nullptr;
};

class CDlgTrimmerSquareFold : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
  /// "IsOpenTrimmerSquareFoldDialog" "False".
  ~CDlgTrimmerSquareFold() override;
};

class CDlgPosterBooklet : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
  /// "IsOpenPosterBookletDialog" "False".
  ~CDlgPosterBooklet() override;
  /// True whatever "pfsst_UseToolTip" says.
  bool IsToolTipEnabled() override { return true; }
};

class CDlgEnvowiz : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
  /// True whatever "pfsst_UseToolTip" says.
  bool IsToolTipEnabled() override { return true; }
};

class CDlgCACPassword : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
};

class CDlgProFileSettings : public CDspPropPage {
 public:
  using CDspPropPage::CDspPropPage;
};

class CDlgBodyFinishingSettings : public CDspPropPage {
 public:
  using CDspPropPage::CDspPropPage;
};

}  // namespace Qvpf
