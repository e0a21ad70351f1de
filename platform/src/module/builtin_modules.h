// platform/src/module/builtin_modules.h - the platform's own libraries in the module table
// The module table registers these when it is first used (so that their objects are
// always linked in) and again after every reset.
#pragma once

#include "host/module.h"

#include <filesystem>
#include <string_view>

namespace qv {

/// The resource library \p file among those the build made for the platform's own modules
/// (a real path outside the host root, so it outlives a reset).
std::filesystem::path platformResourceFile(std::string_view file);

/// "Ws2_32.dll": network names from the host script (winsock.cpp).
host::ModuleSpec winsockModule();
/// "Kernel32.dll": the kernel functions the system looks up by name (kernel32.cpp).
host::ModuleSpec kernel32Module();
/// "TWAIN_32.DLL": the TWAIN source manager (twain/source_manager.cpp).
host::ModuleSpec twainManagerModule();
/// "HHCtrl.ocx": HTML Help, recording what it is asked (htmlhelp/hhctrl.cpp).
host::ModuleSpec htmlHelpModule();
/// "imm32.dll": the input method manager, recording what it is asked (imm/imm32.cpp).
host::ModuleSpec imm32Module();
/// "compstui.dll": the common property sheet (compstui.cpp); its resources are
/// platformResourceFile("compstui.dll.qvres").
host::ModuleSpec compstuiModule();
/// "comctl32.dll": the common controls' entry points bound by name (comctl/comctl32.cpp).
host::ModuleSpec comctl32Module();
/// "comdlg32.dll": the open and save dialogs, answered from the host's script
/// (comdlg/comdlg32.cpp).
host::ModuleSpec comdlg32Module();

}  // namespace qv
