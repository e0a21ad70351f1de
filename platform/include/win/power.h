// platform/include/win/power.h - keeping the system awake
#pragma once

#include "win/types.h"

using EXECUTION_STATE = DWORD;
inline constexpr EXECUTION_STATE ES_SYSTEM_REQUIRED = 0x00000001;
inline constexpr EXECUTION_STATE ES_DISPLAY_REQUIRED = 0x00000002;
inline constexpr EXECUTION_STATE ES_AWAYMODE_REQUIRED = 0x00000040;
inline constexpr EXECUTION_STATE ES_CONTINUOUS = 0x80000000;

/// Tells the system what the calling thread needs; \returns the previous state (the
/// host keeps the last one, host::threadExecutionState).
EXECUTION_STATE SetThreadExecutionState(EXECUTION_STATE flags);

/// Power events, sent to top-level windows with the event in wParam.
inline constexpr UINT WM_POWERBROADCAST = 0x0218;
inline constexpr WPARAM PBT_APMQUERYSUSPEND = 0x0000;
inline constexpr WPARAM PBT_APMBATTERYLOW = 0x0009;
inline constexpr WPARAM PBT_APMSUSPEND = 0x0004;
/// A window's answer to PBT_APMQUERYSUSPEND that refuses the suspend.
inline constexpr LRESULT BROADCAST_QUERY_DENY = 0x424D5144;
