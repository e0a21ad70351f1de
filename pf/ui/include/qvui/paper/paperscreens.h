// pf/ui/include/qvui/paper/paperscreens.h - the paper, output and job screens
// The configuration tab, the tray, accounting, job-type, user-details, custom-form,
// trimmer, poster, envelope and password dialogs and the profile and body-finishing pages
// of modal sheets. The dialogs that record their opening clear that setting when
// destroyed, and the poster-booklet and envelope dialogs always want tool tips. The
// job-type dialogs ask for the user id, passcode and document name of a held job;
// passcodes and passwords stay in their settings and reach no message.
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
  /// "IsOpenAdvancedTraySelection" "True", then the dialog's opening.
  LRESULT OnInitDialog(CMsgInfo& message) override;
};

class CDlgAccounting : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
  /// An enabled, empty job owner name ("EDT_D001_JobOwnerName") shows message 75 and
  /// keeps the dialog open with the focus there; else the dialog's OK. \returns 0 when
  /// it stays.
  LRESULT OnOK(CMsgInfo& message) override;
};

/// The job-type dialogs keep the user id ("SecurePrintUserID") read when they opened,
/// empty when made.
class CDlgJobEntry : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
  const std::u16string& GetEntryText() const { return m_entry; }

  /// The user id at opening; an id that cannot be read skips the dialog's preparation (no
  /// control objects). \returns 0 then, else the dialog's answer.
  LRESULT OnInitDialog(CMsgInfo& message) override;

 protected:
  /// OK of the secure and sample dialogs: the controls valid, and a user id in
  /// \p idControl unless "PDLKind" is "PLW"; an empty one there shows message 07 for
  /// {"JobType", \p jobType} and keeps the dialog. \returns EndDialog's answer, 0 when
  /// it stays.
  LRESULT EndWithUserId(const char* idControl, const char* jobType);
  /// Cancel of the secure and sample dialogs: for a dialog opened without a user id on a
  /// "PLW" device, the notice that "JobType" goes back to "NormalPrint" (not while
  /// "JobType" is locked); the controls committed first or after as \p commitFirst says;
  /// IDCANCEL.
  LRESULT CancelJob(CMsgInfo& message, bool commitFirst);

  std::u16string m_entry;
};

class CDlgSecurePrint : public CDlgJobEntry {
 public:
  using CDlgJobEntry::CDlgJobEntry;
  LRESULT OnOK(CMsgInfo&) override {
    return EndWithUserId("EDT_D002_SecurePrintUserID", "SecurePrint");
  }
  LRESULT OnCancel(CMsgInfo& message) override { return CancelJob(message, false); }
};

class CDlgSamplePrint : public CDlgJobEntry {
 public:
  using CDlgJobEntry::CDlgJobEntry;
  LRESULT OnOK(CMsgInfo&) override {
    return EndWithUserId("EDT_D003_SecurePrintUserID", "SamplePrint");
  }
  LRESULT OnCancel(CMsgInfo& message) override { return CancelJob(message, true); }
};

class CDlgPrivateMailbox : public CDlgJobEntry {
 public:
  using CDlgJobEntry::CDlgJobEntry;
  /// IDOK when every control is valid, else the dialog stays. \returns 0 when it stays.
  LRESULT OnOK(CMsgInfo& message) override;
};

class CDlgPublicMailbox : public CDlgJobEntry {
 public:
  using CDlgJobEntry::CDlgJobEntry;
  /// As the private mailbox's OK.
  LRESULT OnOK(CMsgInfo& message) override;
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
  /// "IsOpenTrimmerSquareFoldDialog" "True", then the dialog's own init.
  LRESULT OnInitDialog(CMsgInfo& message) override;
  /// Stays open (0) when a control refuses or "BookletTrim" cannot be read; with trimming
  /// on the standard paper's long edge is kept in "TrimWidthLongEdgeSize" first.
  LRESULT OnOK(CMsgInfo& message) override;
};

class CDlgPosterBooklet : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
  /// "IsOpenPosterBookletDialog" "False".
  ~CDlgPosterBooklet() override;
  /// "IsOpenPosterBookletDialog" "True", then the dialog's own init.
  LRESULT OnInitDialog(CMsgInfo& message) override;
  /// True whatever "pfsst_UseToolTip" says.
  bool IsToolTipEnabled() override { return true; }
};

/// The envelope and postcard guide over the "Envowiz" settings: opened from the job's
/// paper, tray and rotation, written back into them on OK.
class CDlgEnvowiz : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
  /// True whatever "pfsst_UseToolTip" says.
  bool IsToolTipEnabled() override { return true; }
  /// The job's paper size, paper type and tray copied into the guide, the feed
  /// orientations set, "page1", the object type worked out; then the dialog's own init.
  LRESULT OnInitDialog(CMsgInfo& message) override;
  /// The guide's paper size, tray and paper type written back silently, "ImageRotation"
  /// set, "page3" ends as "page0"; then the dialog's OK.
  LRESULT OnOK(CMsgInfo& message) override;
  /// "EnvowizStatus" "page0", then the dialog's Cancel.
  LRESULT OnCancel(CMsgInfo& message) override;
};

/// The password that guards switching the CAC mode. The typed text is compared with
/// "CACPassword" and shown nowhere.
class CDlgCACPassword : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
  /// "CACPasswordUI" emptied, then the dialog's opening.
  LRESULT OnInitDialog(CMsgInfo& message) override;
  /// With "EDT_D094_CACPassword" enabled, a text (at most 256 units) other than
  /// "CACPassword", or a stored password that cannot be read, shows K001 and keeps the
  /// dialog with the focus on the box; else the dialog's OK. \returns 0 when it stays.
  LRESULT OnOK(CMsgInfo& message) override;
  /// "CACMode" inverted ("True" becomes "False", anything else "True"), then the
  /// dialog's OK, so that the change survives.
  LRESULT OnCancel(CMsgInfo& message) override;
};

/// The colour-matching profile files: the monitor and input-image profiles, each one of
/// the description's options or a file that passes CCommCheckICCProFile.
class CDlgProFileSettings : public CDspPropPage {
 public:
  using CDspPropPage::CDspPropPage;
  /// With "ProFileSettings" "ICCFile", a stored file that no longer passes is dropped
  /// ("ProfileMonitor" "None", "ProfileInputImage" "Monitor") with its message, owned by
  /// the parent window; then the tab's activation.
  LRESULT OnSetActive(CMsgInfo& message) override;
};

/// The body and finishing sizes of perfect binding.
class CDlgBodyFinishingSettings : public CDspPropPage {
 public:
  using CDspPropPage::CDspPropPage;
  /// "CenterPaperSize" "BodyPaperSize"; a finishing, body or cover size that is not
  /// listed or is marked resets the settings under "TAB_T018_PerfectBinding" to their
  /// defaults; then the page's opening.
  LRESULT OnInitDialog(CMsgInfo& message) override;
  /// A marked size shows message 117 and keeps the sheet on the page
  /// (PSNRET_INVALID_NOCHANGEPAGE, answer 1); else a length below the width is swapped
  /// with it (the boxes refreshed to show it), then the page's Apply.
  LRESULT OnApply(CMsgInfo& message) override;
};

/// The message of a refused profile file \p path (CCommCheckICCProFile's \p code: -2
/// captions 4087/4088, -10 4091/4092, any other 4093/4094), naming the part after the last
/// backslash, or the whole path without one; nothing for an empty path.
void ShowProfileFileError(IDataMgr* data, HWND owner, const std::u16string& path, int32_t code);

}  // namespace Qvpf
