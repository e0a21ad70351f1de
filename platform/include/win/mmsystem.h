// platform/include/win/mmsystem.h - multimedia timers ("winmm.dll")
// Timer events run on the platform's timer thread, as on Windows, once the host clock
// (host/system.h) has passed their time; host::settleTimeEvents waits for those due.
#pragma once

#include "win/types.h"

using MMRESULT = UINT;
using LPTIMECALLBACK = void (*)(UINT uTimerID, UINT uMsg, DWORD_PTR dwUser, DWORD_PTR dw1,
                                DWORD_PTR dw2);

inline constexpr MMRESULT TIMERR_NOERROR = 0;
inline constexpr MMRESULT TIMERR_NOCANDO = 97;
inline constexpr MMRESULT MMSYSERR_INVALPARAM = 11;

inline constexpr UINT TIME_ONESHOT = 0x0000;
inline constexpr UINT TIME_PERIODIC = 0x0001;
inline constexpr UINT TIME_CALLBACK_FUNCTION = 0x0000;
inline constexpr UINT TIME_CALLBACK_EVENT_SET = 0x0010;
inline constexpr UINT TIME_CALLBACK_EVENT_PULSE = 0x0020;
inline constexpr UINT TIME_KILL_SYNCHRONOUS = 0x0100;

struct TIMECAPS {
  UINT wPeriodMin;
  UINT wPeriodMax;
};

/// Runs \p fptc (or sets the event \p fptc, with TIME_CALLBACK_EVENT_SET) after \p uDelay
/// milliseconds, and every \p uDelay with TIME_PERIODIC. \returns the event's id; 0 for a
/// delay outside 1 to 1000000 or a null callback.
MMRESULT timeSetEvent(UINT uDelay, UINT uResolution, LPTIMECALLBACK fptc, DWORD_PTR dwUser,
                      UINT fuEvent);
/// Cancels event \p uTimerID; a callback running on another thread is waited for.
/// MMSYSERR_INVALPARAM for an unknown id.
MMRESULT timeKillEvent(UINT uTimerID);
/// Milliseconds of the host clock.
DWORD timeGetTime();
MMRESULT timeGetDevCaps(TIMECAPS* ptc, UINT cbtc);
MMRESULT timeBeginPeriod(UINT uPeriod);
MMRESULT timeEndPeriod(UINT uPeriod);
