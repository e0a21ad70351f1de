// pf/ui/include/qvui/screens/open_flag.h - dialogs that record among the settings that
// they are open
// A dialog of this kind sets its "IsOpen..." setting to "True" in its own initialisation;
// its destructor sets it to "False", also when the dialog was never opened.
#pragma once

#include "qvui/screens/dspdlg.h"

namespace Qvpf {

/// Writes "False" into \p setting through the screen's data manager (none: nothing).
void ClearOpenDialogSetting(CDspBase& screen, const char* setting);

}  // namespace Qvpf
