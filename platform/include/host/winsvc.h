// platform/include/host/winsvc.h - the services of the service control manager
// A service answers each QueryServiceStatus with the next of its scripted states (the last
// one stays); ControlService moves it on to the states scripted for that control. Every
// call is recorded in order, with the state answered.
#pragma once

#include "host/host.h"
#include "win/winsvc.h"

#include <deque>
#include <string>
#include <vector>

namespace host {

struct ServiceScript {
  std::u16string name;       ///< "stisvc"
  std::deque<DWORD> states;  ///< answers of QueryServiceStatus, one per call; the last stays
  /// What the states become after SERVICE_CONTROL_STOP is accepted (empty: unchanged).
  std::deque<DWORD> afterStop;
  DWORD openError = 0;     ///< OpenServiceW fails with this when not 0
  DWORD queryError = 0;    ///< QueryServiceStatus fails with this when not 0
  DWORD controlError = 0;  ///< ControlService fails with this when not 0
};

/// Adds (or replaces) a service.
void addService(ServiceScript service);
/// OpenSCManagerW fails with \p error (0: it opens).
void setServiceManagerError(DWORD error);
/// The calls made: "OpenSCManagerW 0x1", "OpenServiceW stisvc 0x4",
/// "QueryServiceStatus stisvc 4", "ControlService stisvc 1", "CloseServiceHandle stisvc",
/// "CloseServiceHandle manager"; a failed call ends in " failed <error>".
std::vector<std::string> serviceCalls();
/// Service and manager handles open now.
int openServiceHandles();

}  // namespace host
