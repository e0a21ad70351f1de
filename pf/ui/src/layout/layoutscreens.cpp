// pf/ui/src/layout/layoutscreens.cpp - the layout, finishing and mixed-size screens
#include "qvui/layout/layoutscreens.h"

#include "qvui/screens/open_flag.h"

namespace Qvpf {

// Ties each screen's IsOpen...Dialog setting to the lifetime of its dialog object: destroying the
// object hands that screen's own setting name to ClearOpenDialogSetting, however the dialog came
// to be closed.
CDlgSeparatorsCovers::~CDlgSeparatorsCovers() {
  ClearOpenDialogSetting(*this, "IsOpenSeparatorsCoversDialog");
}

CDlgTransparencySeparators::~CDlgTransparencySeparators() {
  ClearOpenDialogSetting(*this, "IsOpenTransparencySeparatorsDialog");
}

CDlgFolding::~CDlgFolding() { ClearOpenDialogSetting(*this, "IsOpenFoldingDialog"); }

CDlgBookletCreation::~CDlgBookletCreation() {
  ClearOpenDialogSetting(*this, "IsOpenBookletCreationDialog");
}

}  // namespace Qvpf
