// platform/src/clock_state.h - what the C runtime reads of the host clock's settings
#pragma once

#include "win/types.h"

#include <string>

namespace clock_impl {

/// The name host::setTimeZoneName set.
std::u16string timeZoneName();
/// The bias host::setTimeZoneBias set: local time = UTC - bias.
LONG timeZoneBiasMinutes();

}  // namespace clock_impl
