// pf/ui/include/qvui/specialpages/spscreens.h - the special-pages screens
// The special-pages tab, its list dialog, the cover, insert and exception dialogs and
// their paper-size dialogs (dlg_specifypapersize.h). The tab refreshes the Add dialogs'
// unavailable options and the list of key 0 when it becomes active and runs the rule
// checker when it is left.
#pragma once

#include "qvui/screens/dsptab.h"
#include "qvui/specialpages/dlg_specifypapersize.h"

#include <string>
#include <vector>

namespace Qvpf {

class CSPElement;

class CTabSepcialPage : public CDspTab {
 public:
  using CDspTab::CDspTab;
  /// The unavailable options refreshed, the list of key 0 read from the settings, then
  /// the tab's activation and its result.
  LRESULT OnSetActive(CMsgInfo& message) override;
  /// The special-pages rules run, then the tab's leaving (which validates and commits the
  /// controls with the rules' pseudo-features current) and its result.
  LRESULT OnKillActive(CMsgInfo& message) override;
};

/// The special-pages list dialog: the list of key 0 read from the settings when it opens,
/// the special-pages rules run on OK.
class CDlgSepcialPage : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
  LRESULT OnInitDialog(CMsgInfo& message) override;
  LRESULT OnOK(CMsgInfo& message) override;
};

/// What the Add Covers, Add Inserts and Add Exceptions dialogs share. They edit ordinary
/// job features while open; their OK turns these into entries of the list of key 0 and
/// stores the list as "SpecialPagesSummary". Opening runs the document's opening rules,
/// raises the dialog's open flag and either fills the features from the entries edited
/// or resets them to their defaults with the no-change flags "Off".
class CDlgAddSpecialPages : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;

  LRESULT OnInitDialog(CMsgInfo& message) override;
  /// The open flag to "False", then the base's cancel: nothing stored.
  LRESULT OnCancel(CMsgInfo& message) override;
  /// The edit title once set, else the template's.
  const std::u16string& GetTitle() const override;

  /// \p option for \p feature through the constraint engine: every change of the pass
  /// set in order.
  virtual void SetSetting(const char* feature, const std::string& option);
  /// \p value as decimal text through SetSetting.
  virtual void SetSettingNumber(const char* feature, int32_t value);
  /// The list of key 0 is opened for an edit (pending operation 4).
  virtual bool IsEditOperation();
  /// Whether the dialog opens on existing entries.
  virtual bool HasEntriesToEdit() = 0;
  /// The dialog's features from those entries.
  virtual void FillFromEntries() = 0;
  /// The title becomes UI string \p id (kept as it was when the string cannot be read).
  virtual void SetTitleFromString(UINT id);

  /// The dialog's open flag ("IsOpenAdd...Dialog") and its edit title's string id.
  virtual const char* GetOpenFlagName() const = 0;
  virtual UINT GetEditTitleId() const = 0;

 protected:
  /// The open flag to \p value: directly, or silently through the constraint engine.
  void SetOpenFlag(const char* value, bool throughRules);
  /// The list stored as "SpecialPagesSummary" and the parent asked to refresh.
  void StoreList();
  /// The selected entries of the list of key 0, in list order.
  std::vector<const CSPElement*> SelectedEntries();
  /// The first "*DefaultOption:" of \p feature. \returns false when it cannot be read.
  bool ReadDefaultOption(const char* feature, std::string& value);

 private:
  std::u16string m_editTitle;
  bool m_hasEditTitle = false;
};

class CDlgAddCovers : public CDlgAddSpecialPages {
 public:
  using CDlgAddSpecialPages::CDlgAddSpecialPages;
  LRESULT OnInitDialog(CMsgInfo& message) override;
  /// The controls validated first; then the covers rebuilt from the settings, the list
  /// stored, the parent refreshed and the dialog ended with IDOK.
  LRESULT OnOK(CMsgInfo& message) override;
  /// The list is not empty and starts with a front cover or ends with a back cover.
  bool HasEntriesToEdit() override;
  void FillFromEntries() override;
  const char* GetOpenFlagName() const override { return "IsOpenAddCoversDialog"; }
  UINT GetEditTitleId() const override { return 54103; }
};

class CDlgAddInserts : public CDlgAddSpecialPages {
 public:
  using CDlgAddSpecialPages::CDlgAddSpecialPages;
  /// Valid controls, then the inserts added (or the selected ones edited); a list over
  /// 250 inserts is told (message 4049/4050) and the dialog stays with its flag "True".
  LRESULT OnOK(CMsgInfo& message) override;
  /// An edit, or exactly one insert selected.
  bool HasEntriesToEdit() override;
  /// From the selected inserts: the common paper (a differing feature at its default
  /// with its no-change flag "On"), quantity (mixed: the default), tray-8 inserter (when
  /// every one has it), units ("Inches" after a units conflict) and the pages.
  void FillFromEntries() override;
  const char* GetOpenFlagName() const override { return "IsOpenAddInsertsDialog"; }
  UINT GetEditTitleId() const override { return 54122; }
};

class CDlgAddExceptions : public CDlgAddSpecialPages {
 public:
  using CDlgAddSpecialPages::CDlgAddSpecialPages;
  /// As CDlgAddInserts::OnOK; a list over 250 exceptions is told.
  LRESULT OnOK(CMsgInfo& message) override;
  /// An edit, or exactly one exception selected.
  bool HasEntriesToEdit() override;
  /// As for inserts with the duplex in place of quantity and inserter; opened to add
  /// (pending operation 3) the page list is the feature's default.
  void FillFromEntries() override;
  const char* GetOpenFlagName() const override { return "IsOpenAddExceptionsDialog"; }
  UINT GetEditTitleId() const override { return 54144; }
};

}  // namespace Qvpf
