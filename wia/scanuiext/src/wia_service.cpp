// wia/scanuiext/src/wia_service.cpp - stopping the WIA service, with its trace

#include "scanuiext/wia_service.h"

#include "win/error.h"
#include "win/system.h"

#include <algorithm>
#include <iterator>

namespace scanuiext {
namespace {

// Stops the WIA service and writes each step's outcome to the debugger. StopWIAService first waits
// for pending transitions to settle, then sends the stop control and waits again while the stop is
// pending. Both waits poll through queryState, which opens the service afresh each time and traces
// its state. Failures are traced rather than returned, with the message looked up by error code in
// a fixed table.
struct ErrorText {
  DWORD error;
  const char16_t* text;
};

constexpr ErrorText kServiceErrors[] = {
    {3, u"ERROR_PATH_NOT_FOUND:The service binary file could not be found.\n"},
    {5, u"ERROR_ACCESS_DENIED:The handle does not have the SERVICE_START access right.\n"},
    {6,
     u"ERROR_INVALID_HANDLE:The specified handle was not obtained using CreateService or "
     u"OpenService, or the handle is no longer valid.\n"},
    {87, u"ERROR_INVALID_PARAMETER:The requested control code is undefined.\n"},
    {1051,
     u"ERROR_DEPENDENT_SERVICES_RUNNING:The service cannot be stopped because other "
     u"running services are dependent on it.\n"},
    {1052,
     u"ERROR_INVALID_SERVICE_CONTROL:The requested control code is not valid, or it is "
     u"unacceptable to the service.\n"},
    {1053,
     u"ERROR_SERVICE_REQUEST_TIMEOUT:The process for the service was started, but it did "
     u"not call StartServiceCtrlDispatcher, or the thread that called "
     u"StartServiceCtrlDispatcher may be blocked in a control handler function.\n"},
    {1054, u"ERROR_SERVICE_NO_THREAD:A thread could not be created for the service.\n"},
    {1055, u"ERROR_SERVICE_DATABASE_LOCKED:The database is locked.\n"},
    {1056, u"ERROR_SERVICE_ALREADY_RUNNING:An instance of the service is already running.\n"},
    {1058, u"ERROR_SERVICE_DISABLED:The service has been disabled.\n"},
    {1061,
     u"ERROR_SERVICE_CANNOT_ACCEPT_CTRL:The requested control code cannot be sent to the "
     u"service because the state of the service is SERVICE_STOPPED, "
     u"SERVICE_START_PENDING, or SERVICE_STOP_PENDING.\n"},
    {1062, u"ERROR_SERVICE_NOT_ACTIVE:The service has not been started.\n"},
    {1068,
     u"ERROR_SERVICE_DEPENDENCY_FAIL:The service depends on another service that has "
     u"failed to start.\n"},
    {1069,
     u"ERROR_SERVICE_LOGON_FAILED:The service did not start due to a logon failure. This "
     u"error occurs if the service is configured to run under an account that does not "
     u"have the \"Log on as a service\" right.\n"},
    {1072, u"ERROR_SERVICE_MARKED_FOR_DELETE:The service has been marked for deletion.\n"},
    {1075,
     u"ERROR_SERVICE_DEPENDENCY_DELETED:The service depends on a service that does not "
     u"exist or has been marked for deletion.\n"},
    {1115, u"ERROR_SHUTDOWN_IN_PROGRESS:The system is shutting down.\n"},
};

// Indexed directly by dwCurrentState, whose values run from SERVICE_STOPPED (1) to SERVICE_PAUSED
// (7). The null entry fills slot 0, so the order here must follow those constants.
constexpr const char16_t* kStateNames[] = {
    nullptr,
    u"SERVICE_STOPPED\n",
    u"SERVICE_START_PENDING\n",
    u"SERVICE_STOP_PENDING\n",
    u"SERVICE_RUNNING\n",
    u"SERVICE_CONTINUE_PENDING\n",
    u"SERVICE_PAUSE_PENDING\n",
    u"SERVICE_PAUSED\n",
};

// Returns 0 when the service can't be opened or queried. No service state has that value, so a
// wait on real states ends at once instead of repeating the failure.
DWORD queryState(SC_HANDLE manager) {
  SC_HANDLE service = OpenServiceW(manager, kWiaServiceName, SERVICE_QUERY_STATUS);
  if (service == nullptr) return 0;
  SERVICE_STATUS status{};
  DWORD state = 0;
  if (QueryServiceStatus(service, &status)) {
    state = status.dwCurrentState;
    if (state < std::size(kStateNames) && kStateNames[state] != nullptr)
      OutputDebugStringW(kStateNames[state]);
  } else {
    TraceServiceError(u"QueryServiceStatus(SERVICE_QUERY_STATUS) failed.\n", GetLastError());
  }
  CloseServiceHandle(service);
  return state;
}

}  // namespace

// The error arrives as an argument, so callers read GetLastError before any output call can change
// it. A code missing from the table yields only the caller's text.
void TraceServiceError(const char16_t* text, DWORD error) {
  OutputDebugStringW(text);
  for (const auto& e : kServiceErrors)
    if (e.error == error) OutputDebugStringW(e.text);
}

// Polls until the state is outside the given set, at most 60 times with a one-second pause after
// each match. If the third query is the first to differ, the wait took about two seconds. The last
// state seen is returned even when time ran out, so a caller that needs certainty must check it.
DWORD WaitWhileServiceIn(SC_HANDLE manager, std::initializer_list<DWORD> states) {
  DWORD state = 0;
  for (int round = 0; round < 60; ++round) {
    state = queryState(manager);
    if (std::find(states.begin(), states.end(), state) == states.end()) break;
    Sleep(1000);
  }
  return state;
}

void StopWIAService(SC_HANDLE manager) {
  OutputDebugStringW(u"StopWIAService() called.\n");
  WaitWhileServiceIn(manager, {SERVICE_CONTINUE_PENDING, SERVICE_PAUSE_PENDING,
                               SERVICE_START_PENDING, SERVICE_STOP_PENDING});
  // The handle asks only for the right to stop; the state queries open their own. If opening
  // fails, the control is skipped and the final wait still runs.
  if (SC_HANDLE service = OpenServiceW(manager, kWiaServiceName, SERVICE_STOP)) {
    SERVICE_STATUS status{};
    // A service that is already stopped makes this fail with 1062, which is traced and doesn't end
    // the function.
    if (!ControlService(service, SERVICE_CONTROL_STOP, &status))
      TraceServiceError(u"ControlService(SERVICE_CONTROL_STOP) failed.\n", GetLastError());
    CloseServiceHandle(service);
  }
  // ControlService can return while the service is still shutting down, hence the second wait.
  WaitWhileServiceIn(manager, {SERVICE_STOP_PENDING});
}

}  // namespace scanuiext
