// pf/ui/include/qvui/layout/layoutscreens.h - the layout, finishing and mixed-size screens
// The layout tab, the separator, transparency, folding and booklet dialogs and the
// mixed-size dialog. For now they have their bases' behaviour; the finishing dialogs
// clear their open-dialog setting when destroyed.
#pragma once

#include "qvui/screens/dsptab.h"

namespace Qvpf {

class CTabLayoutWatermark : public CDspTab {
 public:
  using CDspTab::CDspTab;
};

class CDlgSeparatorsCovers : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
  /// "IsOpenSeparatorsCoversDialog" "False".
  ~CDlgSeparatorsCovers() override;
};

class CDlgTransparencySeparators : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
  /// "IsOpenTransparencySeparatorsDialog" "False".
  ~CDlgTransparencySeparators() override;
};

class CDlgFolding : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
  /// "IsOpenFoldingDialog" "False".
  ~CDlgFolding() override;
};

class CDlgBookletCreation : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
  /// "IsOpenBookletCreationDialog" "False".
  ~CDlgBookletCreation() override;
};

class CDlgMixedSizeSettings : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
};

}  // namespace Qvpf
