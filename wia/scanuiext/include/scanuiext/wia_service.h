// wia/scanuiext/include/scanuiext/wia_service.h - stopping the WIA service
// After an address change the WIA service ("stisvc") is stopped, so that it reads the new
// address when it starts again; it is not started here. Each wait polls once a second, at
// most 60 times; what it sees goes to the debugger output.
#pragma once

#include "win/winsvc.h"

#include <initializer_list>

namespace scanuiext {

inline constexpr char16_t kWiaServiceName[] = u"stisvc";

/// Writes \p text, then the explanation of \p error when it has one.
void TraceServiceError(const char16_t* text, DWORD error);
/// Waits while the service is in one of \p states (a service that cannot be opened or
/// queried counts as state 0). \returns the last state seen.
DWORD WaitWhileServiceIn(SC_HANDLE manager, std::initializer_list<DWORD> states);
/// Waits out pending states, sends SERVICE_CONTROL_STOP and waits while it stops.
void StopWIAService(SC_HANDLE manager);

}  // namespace scanuiext
