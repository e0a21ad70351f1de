// pf/ui/src/featurecontrols/dlgabout.cpp - the About dialog
#include "qvui/featurecontrols/dlgabout.h"

#include "qvpf/datamgr.h"
#include "qvui/featurecontrols/about_controls.h"
#include "win/error.h"

namespace Qvpf {

// Hides the About dialog's background item when the option pfsst_NewCI reads exactly "On", then
// leaves the focus to CDspDlg; without a data manager the item is left alone.
LRESULT CDlgAbout::SetInitialFocus(CMsgInfo& message) {
  std::string identity;
  if (GetDataMgr() != nullptr &&
      SUCCEEDED(GetDataMgr()->GetOptionString("pfsst_NewCI", identity)) && identity == "On")
    ShowWindow(GetDlgItem(GetWindow(), kAboutBackgroundItem), SW_HIDE);
  return CDspDlg::SetInitialFocus(message);
}

}  // namespace Qvpf
