// pf/ui/include/qvui/controls/helplauncher.h - HTML Help topics shown from a worker thread
// The viewer may take long to come up; the sheet waits for it only so long, and the
// request the two threads share lives until the later of them is done with it.
#pragma once

#include "win/types.h"

#include <string>

namespace Qvpf {

/// How long the caller waits for the viewer.
inline constexpr DWORD kHelpLauncherWaitMs = 10000;

/// Shows \p target ("<help file>::<topic>") with HH_DISPLAY_TOPIC on the desktop window
/// from a worker thread that runs in a COM apartment of its own. \returns the help window,
/// or null when the worker did not finish within \p waitMs (it goes on) or did not start.
HWND RunHelpLauncher(const std::u16string& target, DWORD waitMs = kHelpLauncherWaitMs);

}  // namespace Qvpf
