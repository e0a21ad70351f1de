// platform/src/clock_state.h - what the C runtime reads of the host clock's settings
#pragma once

#include "win/types.h"

#include <string>

namespace clock_impl {

/// The name host::setTimeZoneName set.
std::u16string timeZoneName();
/// The bias host::setTimeZoneBias set: local time = UTC - bias.
LONG timeZoneBiasMinutes();

/// When timed waits follow a stopped clock (host::setWaitsFollowClock): the tick a wait of
/// \p milliseconds ends at, and the wait counts among the clock's sleepers until
/// endClockWait. Otherwise false.
bool beginClockWait(DWORD milliseconds, int64_t* until);
/// True once the clock reached \p until, runs again or waits no longer follow it.
bool clockWaitOver(int64_t until);
void endClockWait();

}  // namespace clock_impl
