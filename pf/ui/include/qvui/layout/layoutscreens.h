// pf/ui/include/qvui/layout/layoutscreens.h - the layout, finishing and mixed-size screens
// The layout tab, the separator, transparency, folding and booklet dialogs and the
// mixed-size dialog. The finishing dialogs set their open-dialog setting when they open
// and clear it when destroyed.
#pragma once

#include "qvui/screens/dsptab.h"

namespace Qvpf {

class CWaterMarkList;

class CTabLayoutWatermark : public CDspTab {
 public:
  using CDspTab::CDspTab;
  /// A "wmName" no list holds is stored as a user watermark when there is room, else
  /// reset, each after a message; a changed user watermark is stored or reverted after
  /// asking. \p list null: the process's list.
  static void CheckCurrentWatermark(IDataMgr* data, HWND window, CWaterMarkList* list = nullptr);
  /// The current-watermark check, the preview settings, then the base.
  LRESULT OnSetActive(CMsgInfo& message) override;
  /// The process's list; a bench gives its own.
  virtual CWaterMarkList* GetWaterMarkList();
};

class CDlgSeparatorsCovers : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
  /// "IsOpenSeparatorsCoversDialog" "False".
  ~CDlgSeparatorsCovers() override;
  /// "IsOpenSeparatorsCoversDialog" "True", then the base.
  LRESULT OnInitDialog(CMsgInfo& message) override;
  /// With "InsertSeparators" "On" an empty page list stays open with message 68.
  LRESULT OnOK(CMsgInfo& message) override;
};

class CDlgTransparencySeparators : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
  /// "IsOpenTransparencySeparatorsDialog" "False".
  ~CDlgTransparencySeparators() override;
  /// "IsOpenTransparencySeparatorsDialog" "True", then the base.
  LRESULT OnInitDialog(CMsgInfo& message) override;
  /// Always with "PDLKind" "PLW", else the base rule.
  bool IsToolTipEnabled() override;
};

class CDlgFolding : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
  /// "IsOpenFoldingDialog" "False".
  ~CDlgFolding() override;
  /// "IsOpenFoldingDialog" "True", then the base.
  LRESULT OnInitDialog(CMsgInfo& message) override;
};

class CDlgBookletCreation : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
  /// "IsOpenBookletCreationDialog" "False".
  ~CDlgBookletCreation() override;
  /// "IsOpenBookletCreationDialog" "True" (no constraint pass), then the base.
  LRESULT OnInitDialog(CMsgInfo& message) override;
};

}  // namespace Qvpf
