// platform/include/win/htmlhelp.h - HTML Help, the viewer of ".chm" help files
// The system does not link HTML Help: it loads "HHCtrl.ocx" by name and binds HtmlHelpW
// with GetProcAddress, so a machine without the viewer only loses its help.
#pragma once

#include "win/types.h"

// HtmlHelpW commands.
inline constexpr UINT HH_DISPLAY_TOPIC = 0x0000;
inline constexpr UINT HH_HELP_CONTEXT = 0x000F;
inline constexpr UINT HH_CLOSE_ALL = 0x0012;
inline constexpr UINT HH_INITIALIZE = 0x001C;
inline constexpr UINT HH_UNINITIALIZE = 0x001D;

/// HH_DISPLAY_TOPIC: \p file is "<help file>::/<topic>" (or the help file alone); \returns
/// the help window, null when the help file does not exist. HH_HELP_CONTEXT opens the
/// page of context id \p data of \p file the same way. HH_INITIALIZE stores a cookie
/// in the DWORD_PTR that \p data points to; HH_UNINITIALIZE takes that cookie;
/// HH_CLOSE_ALL closes the help windows. These three return null.
using HTMLHELPWPROC = HWND (*)(HWND caller, LPCWSTR file, UINT command, DWORD_PTR data);
HWND HtmlHelpW(HWND caller, LPCWSTR file, UINT command, DWORD_PTR data);
