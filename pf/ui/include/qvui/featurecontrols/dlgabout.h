// pf/ui/include/qvui/featurecontrols/dlgabout.h - the About dialog
// The dialog base's behaviour over the About template; its controls are the About
// controls (about_controls.h), and with the new corporate identity its background item
// is hidden so that the texts lie on the logo.
#pragma once

#include "qvui/screens/dspdlg.h"

namespace Qvpf {

class CDlgAbout : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;

  /// Hides item 30081 when "pfsst_NewCI" is "On", then the base's focus.
  LRESULT SetInitialFocus(CMsgInfo& message) override;
};

}  // namespace Qvpf
