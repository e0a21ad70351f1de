// platform/src/file_security.h - keeping file security entries with their files (private)
#pragma once

#include "win/types.h"

#include <filesystem>

namespace qv {

/// The file at \p real was deleted (or replaced by a new one): its entry goes.
void dropFileSecurity(const std::filesystem::path& real);
/// The file at \p from now is at \p to: its entry (or none) goes with it.
void moveFileSecurity(const std::filesystem::path& from, const std::filesystem::path& to);

/// A file just made at \p real (open as \p fd) with \p security: a DACL that allows only
/// the current user makes it owner-only.
void applyCreateSecurity(const std::filesystem::path& real, const SECURITY_ATTRIBUTES* security,
                         int fd);

}  // namespace qv
