// platform/src/file_path.h - Windows paths to host files, shared by the file areas
#pragma once

#include "win/types.h"

#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace qv {

/// Maps a Windows path (absolute, or relative to the current folder) to its host file.
/// \returns false with the last error set: ERROR_INVALID_PARAMETER (null),
/// ERROR_PATH_NOT_FOUND (empty), ERROR_BAD_NETPATH (UNC), ERROR_FILE_NOT_FOUND (device
/// paths), ERROR_INVALID_NAME (characters no name may hold).
bool resolvePath(LPCWSTR path, std::filesystem::path& real);

/// The last error for a missing \p real: ERROR_FILE_NOT_FOUND when its folder exists,
/// else ERROR_PATH_NOT_FOUND.
DWORD missingError(const std::filesystem::path& real);

/// The Win32 error for an errno value of a file call on \p real.
DWORD errorFromErrno(int error, const std::filesystem::path& real);

/// File times: 100 ns units since 1601 to and from the host's.
FILETIME fileTimeOf(const struct timespec& t);
struct timespec timespecOf(const FILETIME& t);

/// The attributes a file of status \p st shows.
DWORD attributesOf(const struct stat& st);

}  // namespace qv
