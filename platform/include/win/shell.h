// platform/include/win/shell.h - shell helpers used by the drivers
// SHMessageBoxCheckW: a message box with a "do not show this again" check box. The shell
// exports it by ordinal 191 only; the stand-in exports it by name.
#pragma once

#include "win/types.h"

/// Shows a box like MessageBoxW with a check box. Once the user has ticked it in a box of
/// the registry value name \p pszRegVal, later calls of that name show nothing and
/// \returns \p iDefault; otherwise the button pressed (0 when the box cannot be shown).
int SHMessageBoxCheckW(HWND hwnd, LPCWSTR pszText, LPCWSTR pszCaption, UINT uType, int iDefault,
                       LPCWSTR pszRegVal);
