// pf/ui/include/qvui/specialpages/spscreens.h - the special-pages screens
// The special-pages tab, its list dialog, the cover, insert and exception dialogs and
// their paper-size dialogs. The tab refreshes the Add dialogs' unavailable options and
// the list of key 0 when it becomes active and runs the rule checker when it is left; the
// dialogs other than the paper-size dialogs (dlg_specifypapersize.h) have their bases'
// behaviour for now.
#pragma once

#include "qvui/screens/dsptab.h"
#include "qvui/specialpages/dlg_specifypapersize.h"

namespace Qvpf {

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

class CDlgSepcialPage : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
};

class CDlgAddCovers : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
};

class CDlgAddInserts : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
};

class CDlgAddExceptions : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
};

}  // namespace Qvpf
