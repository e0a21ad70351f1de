// platform/src/process_state.h - the process's own state, shared inside the platform
// Environment, current folder and the well-known folders, read by the file and profile
// areas; the module table registers how a module handle names its file.
#pragma once

#include "win/types.h"

#include <optional>
#include <string>
#include <string_view>

namespace qv {

/// The value of environment variable \p name (names compare without case).
std::optional<std::u16string> environmentValue(std::u16string_view name);

/// The current folder, without a trailing backslash unless it is a drive root.
std::u16string currentDirectory();

/// "C:\Windows" and "C:\Windows\System32".
std::u16string windowsDirectory();
std::u16string systemDirectory();

/// The account the process runs under and the machine's name, as the spooler records them
/// for a job it is given (GetUserNameW may be told to fail; these never do).
std::u16string accountName();
std::u16string machineName();

/// The user's profile folder ("C:\Users\<name>").
std::u16string profileDirectory();

/// Makes \p path absolute against the current folder ("x.txt", "\x.txt", "C:\x");
/// UNC and device paths come back as they are.
std::u16string absolutePath(std::u16string_view path);

/// The file of \p module (null: the program). False for a module nobody knows.
bool modulePath(HMODULE module, std::u16string& path);

/// Sets the current folder (already checked to exist).
bool setCurrentDirectory(std::u16string dir);

/// Copies \p text as the folder queries do: \returns the length without terminator, or
/// when \p size is too small (or \p buffer null) the size needed with it.
DWORD copyPathOut(const std::u16string& text, LPWSTR buffer, DWORD size);

/// How the module table names the file of a module handle; set by the module area.
/// Returns false for a handle it does not know.
using ModulePathLookup = bool (*)(HMODULE module, std::u16string& path);
void setModulePathLookup(ModulePathLookup lookup);

}  // namespace qv
