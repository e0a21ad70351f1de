// platform/include/host/file.h - fault injection for the stand-in's file writes
// resetAll() ends every injection.
#pragma once

#include "host/host.h"

#include <cstdint>
#include <optional>

namespace host {

/// A full disk: from now on WriteFile writes at most \p bytes more in all (over every
/// file), then fails with ERROR_DISK_FULL, reporting the bytes that still fitted, until
/// cleared with nullopt. With \p failures non-zero the disk has room again after that
/// many failed calls (the user freed space).
void setDiskFullAfter(std::optional<uint64_t> bytes, unsigned failures = 0);

}  // namespace host
