// pf/framework/include/qvpf/environment.h - questions about the running Windows
// The log-on user, the Windows version, the browser's protected mode, which device
// capabilities the plug-in answers itself, and from which window a document-property
// sheet was opened. Missing libraries, exports, registry values or strings give the
// negative answer (false, no text, kind 0). The version answers are computed once per
// process, safely under concurrent first use.
#pragma once

#include "win/types.h"

#include <string>

namespace Qvpf {

/// The log-on name of the calling thread; false, with \p *name untouched, on failure.
bool GetCurrentUserName(std::u16string* name);

/// Whether Windows is at least \p major.\p minor (minor compared only on equal majors).
bool IsOSVersionAtLeast(DWORD major, DWORD minor);

/// IsOSVersionAtLeast(6, 0), computed on first use.
bool IsWindowsVistaOrLater();

/// 0 unknown (call failed, 4.x and older, 5.x beyond 5.2, 7 and above unless 10.0 or
/// later holds), 1 for 5.0, 2 for 5.1, 3 for 5.2, 4 for any 6.x, 5 for 10.0 and later.
int GetWindowsVersionKind();

/// Whether "ieframe.dll" reports this process as running in protected mode.
bool IsIEProtectedModeProcess();

/// Whether the plug-in answers DeviceCapabilities index \p index itself: papers, paper
/// sizes, duplex, paper names, collate and staple under both cores; under Unidrv
/// (\p isPScript false) also extents, bins, bin names, resolutions, TrueType,
/// orientation, colour device and N-up.
bool IsPluginDeviceCapability(WORD index, bool isPScript);

/// Origin of a document-property sheet owned by \p owner for the request \p kind
/// (3 without a request header, else 0, 1 or 2 by its mode bits): 0, 1 (a printing-
/// defaults title matched), 2 (none matched), 3, 4, 5 by kind, 10 for another kind.
/// \p *detail is 0, or for kind 1 what MatchOwnerTitle found. Before Windows 5.1 an
/// owner outside the shell counts as kind 2, and a shell-owned kind 2 as kind 1.
int ClassifyPropSheetOrigin(HWND owner, const std::u16string& driverName, int kind, int* detail);

/// Whether the top-level window above \p owner belongs to the module named exactly
/// "SHELL32" (file name without folder and extension, case included).
bool IsShellOwnedWindow(HWND owner);

/// Looks for a printing-defaults text in the title of the last window below the
/// top-level one above \p owner: \p *detail 3 for the text of the system's print UI
/// library, 2 for a built-in text, 1 when none matched (result false).
bool MatchOwnerTitle(HWND owner, const std::u16string& driverName, int* detail);

/// Whether \p text, first found in \p title at \p pos, counts: when \p driverName itself
/// holds the text, the title must hold it a second time after that occurrence.
bool TitleHoldsText(const std::u16string& title, const std::u16string& text,
                    const std::u16string& driverName, size_t pos);

/// The "Printing Defaults" text of the system's print UI library in the user's language
/// (at most 259 characters); false when there is none.
bool LoadPrintingTitleText(std::u16string* text);

}  // namespace Qvpf
