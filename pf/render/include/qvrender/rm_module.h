// pf/render/include/qvrender/rm_module.h - the plug-in's own module and its folder
#pragma once

#include "win/types.h"

/// Stores the plug-in's module handle under lock 1 (process attach).
void RmSetModuleHandle(HINSTANCE module);
/// The stored module handle, read under lock 1; null before attach.
HINSTANCE RmGetModuleHandle();

/// Copies the plug-in's folder (its module path up to and including the last backslash,
/// computed once under lock 1) into \p out, cut to \p size characters with the
/// terminator. \returns the characters copied without the terminator; 0 when the module
/// path cannot be read or \p out is null or \p size 0.
DWORD RmGetPluginFolder(LPWSTR out, DWORD size);
