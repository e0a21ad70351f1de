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

/// Whether the plug-in answers DeviceCapabilities index \p index itself: papers, paper
/// sizes, duplex, paper names, collate and staple under both cores; under Unidrv
/// (\p isPScript false) also extents, bins, bin names, resolutions, TrueType,
/// orientation, colour device and N-up.
bool IsPluginDeviceCapability(WORD index, bool isPScript);

}  // namespace Qvpf
