// platform/include/host/actctx.h - the host side of activation contexts
#pragma once

#include "host/host.h"
#include "win/types.h"

namespace host {

/// The next \p count activations fail (ERROR_NOT_ENOUGH_MEMORY), as when the system has
/// no room for another stack frame.
void failActivations(int count);
/// The depth of the calling thread's activation stack.
size_t activationDepth();

}  // namespace host
