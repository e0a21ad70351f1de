// platform/src/user/sysmenu.h - what the default procedure asks of a window menu
#pragma once

#include "win/types.h"

namespace user_impl {

/// False when the window's menu was made and its SC_CLOSE removed.
bool systemMenuAllowsClose(HWND w);

}  // namespace user_impl
