// pf/ui/include/qvui/specialpages/spscreens.h - the special-pages screens
// The special-pages tab, its list dialog, the cover, insert and exception dialogs and
// their paper-size dialogs. All but the paper-size dialogs (dlg_specifypapersize.h) have
// their bases' behaviour for now.
#pragma once

#include "qvui/screens/dsptab.h"
#include "qvui/specialpages/dlg_specifypapersize.h"

namespace Qvpf {

class CTabSepcialPage : public CDspTab {
 public:
  using CDspTab::CDspTab;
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
