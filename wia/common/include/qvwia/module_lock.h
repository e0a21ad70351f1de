// wia/common/include/qvwia/module_lock.h - the lock count of a WIA module
// Each module linking this library has a count of its own: objects, streams, factory
// references and LockServer locks raise it; DllCanUnloadNow answers S_OK at 0.
#pragma once

#include "win/types.h"

namespace qvwia {

/// Raises the module's count (atomically); \returns the new count.
LONG LockModule();
/// Lowers the module's count (atomically); \returns the new count.
LONG UnlockModule();
/// The module's count now.
LONG ModuleLockCount();

}  // namespace qvwia
