// pf/ui/include/qvui/screens/uicommand.h - UI commands and the dialog commands
// A UI command is one user action on the settings: built on the stack, its members
// filled, run once with Execute and dropped; it owns only what it allocates. The dialog
// commands take a snapshot of every feature's option right before the dialog runs and
// write it back, without constraint checks, when the dialog ends with Cancel; a few of
// them then mend what the plain write-back leaves behind. Nested dialogs each take their
// own snapshot, so an inner Cancel goes back to the inner dialog's opening only.
#pragma once

#include "qvpf/devicemodelmgr.h"
#include "win/types.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Qvpf {

class CDspDlg;
class CDspPropSheet;
class IDataMgr;

/// One user action that spans several features.
class CUICommand {
 public:
  virtual ~CUICommand() = default;
  /// Runs the action once. \returns the command's result (see each command).
  virtual int64_t Execute() = 0;
};

/// The option text of every feature, taken and written back.
class CUICmd_SettingsBackup : public CUICommand {
 public:
  explicit CUICmd_SettingsBackup(IDataMgr* data) : m_data(data) {}

  /// Takes a new snapshot (a former one is dropped). \returns 1.
  int64_t Execute() override;
  /// Writes the snapshot back: each feature whose option differs or cannot be read, and
  /// "SpecifyZoomValue" always; no constraint pass, no message. Without a snapshot
  /// nothing happens. \returns 1.
  virtual int64_t Restore();

  /// Frees the snapshot; the command that embeds the backup calls it when it is done.
  void FreeSnapshot() { m_snapshot.reset(); }
  bool HasSnapshot() const { return m_snapshot != nullptr; }

 private:
  IDataMgr* m_data;
  std::unique_ptr<OptionSnapshot> m_snapshot;
};

/// Runs a modal dialog (created and deleted by the caller) with a snapshot.
class CUICmd_OpenDlg : public CUICommand {
 public:
  CUICmd_OpenDlg(CDspDlg* dialog, IDataMgr* data) : m_pDlg(dialog), m_backup(data), m_data(data) {}

  /// Snapshot, the dialog's Open, the snapshot written back when it answers IDCANCEL
  /// (any other answer keeps what the dialog left), the snapshot freed. \returns the
  /// dialog's answer (1 OK, 2 Cancel, -1 not shown); 0 without a dialog, no snapshot.
  int64_t Execute() override;

 protected:
  /// Snapshot, Open, write-back on IDCANCEL; the snapshot stays until FreeSnapshot.
  INT_PTR RunWithBackup(bool traced);

  CDspDlg* m_pDlg;
  CUICmd_SettingsBackup m_backup;
  IDataMgr* m_data;
};

/// A job-type dialog: after Cancel, without the dialog's key value the job is normal.
class CUICmd_OpenDlg_JobType : public CUICmd_OpenDlg {
 public:
  /// \p templateName names the dialog and so its key value: "FormName" for
  /// "DLG_D047_CreateBackgroundForm", "SecurePrintUserID" for "DLG_D002_SecurePrint"
  /// and "DLG_D003_SamplePrint", none (empty) for any other.
  CUICmd_OpenDlg_JobType(CDspDlg* dialog, IDataMgr* data, std::string templateName)
      : CUICmd_OpenDlg(dialog, data), m_templateName(std::move(templateName)) {}

  /// As CUICmd_OpenDlg; after Cancel "JobType" is set to "NormalPrint" when the key
  /// value, as restored, is empty.
  int64_t Execute() override;

 private:
  std::string m_templateName;
};

/// The custom-size and paper-selection dialogs: after Cancel the restored paper sizes are
/// chosen again through the constraint engine, whose messages go over the owner.
class CUICmd_OpenDlg_CustomPaperSize : public CUICmd_OpenDlg {
 public:
  CUICmd_OpenDlg_CustomPaperSize(CDspDlg* dialog, IDataMgr* data, HWND owner)
      : CUICmd_OpenDlg(dialog, data), m_owner(owner) {}

  /// As CUICmd_OpenDlg; after Cancel "PaperSize" chosen again, "IsCustomDlgReadyToClose"
  /// chosen "True" and then set "False", "OutputPaperSize" chosen again. A size that
  /// cannot be read is not chosen.
  int64_t Execute() override;

 private:
  HWND m_owner;
};

/// The e-mail confirmation dialog: after Cancel without an address no mail is asked for.
class CUICmd_OpenDlg_EmailJobConfirmation : public CUICmd_OpenDlg {
 public:
  using CUICmd_OpenDlg::CUICmd_OpenDlg;

  /// As CUICmd_OpenDlg; after Cancel, when "EMailAddress" is empty, the rule pass of
  /// "MailNotify" "Off" and, when it succeeds, its final solutions set in order.
  int64_t Execute() override;
};

/// The URL dialog: after Cancel without an address no web browser is launched.
class CUICmd_OpenDlg_SpecifyURL : public CUICmd_OpenDlg {
 public:
  using CUICmd_OpenDlg::CUICmd_OpenDlg;

  /// As CUICmd_OpenDlg; after Cancel, when "SpecifyURL" as restored is empty, the rule
  /// pass of "LaunchWebBrowser" "Off" and, when it succeeds, its final solutions set in
  /// order.
  int64_t Execute() override;
};

/// Runs a modal property sheet with a snapshot, on the page the node's "*Action:" names.
class CUICmd_OpenPropSheet : public CUICommand {
 public:
  /// \p node: the name whose "*Action:" values are the action kind, the sheet template
  /// and the page shown first.
  CUICmd_OpenPropSheet(CDspPropSheet* sheet, IDataMgr* data, std::string node)
      : m_pDlg(sheet), m_backup(data), m_data(data), m_node(std::move(node)) {}

  /// As CUICmd_OpenDlg; when "*Action:" reads with exactly three values the third is the
  /// start page. \returns the sheet's answer; 0 without a sheet.
  int64_t Execute() override;

 private:
  CDspPropSheet* m_pDlg;
  CUICmd_SettingsBackup m_backup;
  IDataMgr* m_data;
  std::string m_node;
};

}  // namespace Qvpf
