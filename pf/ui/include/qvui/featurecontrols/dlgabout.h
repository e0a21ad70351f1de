// pf/ui/include/qvui/featurecontrols/dlgabout.h - the About dialog
// For now the dialog base's behaviour: the template's controls, OK and Cancel.
#pragma once

#include "qvui/screens/dspdlg.h"

namespace Qvpf {

class CDlgAbout : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
};

}  // namespace Qvpf
