// platform/include/host/mmsystem.h - the multimedia timers seen from the host
#pragma once

#include "host/host.h"
#include "win/mmsystem.h"

#include <cstddef>

namespace host {

/// Waits until the timer thread has run every event due at the host clock's time (a
/// stopped clock: after host::advanceClock). \returns the callbacks run meanwhile.
size_t settleTimeEvents();
/// Events not yet killed (a one-shot event goes once it ran).
size_t pendingTimeEvents();

}  // namespace host
