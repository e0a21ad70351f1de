// pf/ui/include/qvui/specialpages/spscreens.h - the special-pages screens
// The special-pages tab, its list dialog, the cover, insert and exception dialogs and
// their paper-size dialogs. For now they have their bases' behaviour.
#pragma once

#include "qvui/screens/dsptab.h"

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

class CDlgSpecifyPaperSize : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
};

class CDlgSPSpecifyPaperSize : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
};

class CDlgSPSpecifyPaperSize2nd : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
};

}  // namespace Qvpf
