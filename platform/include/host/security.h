// platform/include/host/security.h - owners and write access of the stand-in's files
// GetNamedSecurityInfoW (win/security.h) answers from these entries. A file or folder
// without one belongs to the current user (host::setUserName) and only that user,
// SYSTEM and Administrators may write it. An entry follows its file through
// MoveFileExW, DeleteFileW drops it, a CopyFileW target gets none; resetAll() clears all.
#pragma once

#include "host/host.h"

#include <optional>
#include <string>
#include <string_view>

namespace host {

struct FileSecurity {
  /// A user name, "SYSTEM" or "Administrators"; each name stands for its own SID.
  std::u16string owner;
  /// Everyone may write (an allowing ACE of FILE_GENERIC_WRITE for S-1-1-0).
  bool othersCanWrite = false;
  /// Only the owner may open it: its DACL holds the owner's ACE alone (a file made with
  /// such a DACL; its real file mode is 0600).
  bool ownerOnly = false;
};

/// Sets the security of the file or folder at \p windowsPath (it need not exist yet).
void setFileSecurity(std::u16string_view windowsPath, FileSecurity security);
/// The entry of the file or folder at \p windowsPath, nullopt when it has none.
std::optional<FileSecurity> fileSecurity(std::u16string_view windowsPath);

}  // namespace host
