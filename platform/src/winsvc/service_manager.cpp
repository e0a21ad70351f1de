// platform/src/winsvc/service_manager.cpp - the service control manager over the host's
// scripted services

#include "win/winsvc.h"

#include "common/text.h"
#include "host/winsvc.h"
#include "win/error.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <string>

namespace {

// Plays the service control manager from scripted services held in memory. The host functions add
// scripts and read back results, while the API functions look handles up in one shared state,
// answer from the script and log each call, successful or failed, as a line of text. A manager
// handle comes first, then a service handle opened through it, and the script's status and control
// answers need the latter. One non-recursive mutex guards the state, so the internal helpers
// expect it to be held already.
struct OpenHandle {
  bool manager = false;
  std::u16string service;  // folded
  DWORD access = 0;
};

struct ServiceState {
  std::mutex lock;
  std::map<std::u16string, host::ServiceScript> services;  // by folded name
  DWORD managerError = 0;
  std::vector<std::string> calls;
  std::map<SC_HANDLE, OpenHandle> handles;
  // Raised by 4 before use, so the first handle is 0x5C004. A reset leaves it alone, which keeps a
  // handle from before the reset from matching a later one.
  uintptr_t next = 0x5C000;
};

// Allocated once and not deleted, so it stays usable while other static objects are destroyed.
ServiceState& state() {
  static auto* s = new ServiceState;
  return *s;
}

// Services and handles go together: the functions below index services by a handle's stored name
// and rely on the entry being there.
const bool kServiceResetRegistered = host::registerReset([] {
  std::lock_guard<std::mutex> g(state().lock);
  state().services.clear();
  state().managerError = 0;
  state().calls.clear();
  state().handles.clear();
});

std::string hex(DWORD v) {
  char b[16];
  std::snprintf(b, sizeof b, "0x%X", v);
  return b;
}

// Logs for example "OpenServiceW x 0x4 failed 1060" and sets the last error. The functions that
// return handles ignore the FALSE and return nullptr themselves.
BOOL fail(ServiceState& s, std::string call, DWORD error) {
  s.calls.push_back(call + " failed " + std::to_string(error));
  SetLastError(error);
  return FALSE;
}

SC_HANDLE newHandle(ServiceState& s, OpenHandle h) {
  auto handle = reinterpret_cast<SC_HANDLE>(s.next += 4);
  s.handles[handle] = std::move(h);
  return handle;
}

}  // namespace

SC_HANDLE OpenSCManagerW(LPCWSTR lpMachineName, LPCWSTR, DWORD access) {
  auto& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  const std::string call = "OpenSCManagerW " + hex(access);
  // Null and empty both mean this machine; a name of any kind counts as remote and is refused.
  if (lpMachineName != nullptr && lpMachineName[0] != 0) {
    fail(s, call, RPC_S_SERVER_UNAVAILABLE);
    return nullptr;
  }
  if (s.managerError != 0) {
    fail(s, call, s.managerError);
    return nullptr;
  }
  s.calls.push_back(call);
  return newHandle(s, {true, {}, access});
}

SC_HANDLE OpenServiceW(SC_HANDLE manager, LPCWSTR name, DWORD access) {
  auto& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  const std::u16string key = qv::folded(qv::view(name));
  const std::string call = "OpenServiceW " + host::toUtf8(qv::view(name)) + " " + hex(access);
  auto m = s.handles.find(manager);
  // A service handle is refused here just like an unknown one.
  if (m == s.handles.end() || !m->second.manager) {
    fail(s, call, ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto it = s.services.find(key);
  if (it == s.services.end()) {
    fail(s, call, ERROR_SERVICE_DOES_NOT_EXIST);
    return nullptr;
  }
  if (it->second.openError != 0) {
    fail(s, call, it->second.openError);
    return nullptr;
  }
  s.calls.push_back(call);
  return newHandle(s, {false, key, access});
}

namespace {

// With take set, a query uses up the front state but leaves the last one, which then repeats:
// states 2, 4 answer 2, 4, 4. No states at all means stopped.
DWORD currentState(host::ServiceScript& svc, bool take) {
  if (svc.states.empty()) return SERVICE_STOPPED;
  const DWORD v = svc.states.front();
  if (take && svc.states.size() > 1) svc.states.pop_front();
  return v;
}

}  // namespace

BOOL QueryServiceStatus(SC_HANDLE handle, LPSERVICE_STATUS status) {
  auto& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  auto h = s.handles.find(handle);
  if (h == s.handles.end() || h->second.manager)
    return fail(s, "QueryServiceStatus", ERROR_INVALID_HANDLE);
  auto& svc = s.services[h->second.service];
  const std::string call = "QueryServiceStatus " + host::toUtf8(svc.name);
  if (status == nullptr) return fail(s, call, ERROR_INVALID_PARAMETER);
  if ((h->second.access & SERVICE_QUERY_STATUS) == 0) return fail(s, call, ERROR_ACCESS_DENIED);
  if (svc.queryError != 0) return fail(s, call, svc.queryError);
  *status = SERVICE_STATUS{};
  status->dwServiceType = 0x20;  // SERVICE_WIN32_SHARE_PROCESS
  status->dwCurrentState = currentState(svc, true);
  s.calls.push_back(call + " " + std::to_string(status->dwCurrentState));
  return TRUE;
}

BOOL ControlService(SC_HANDLE handle, DWORD control, LPSERVICE_STATUS status) {
  auto& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  auto h = s.handles.find(handle);
  if (h == s.handles.end() || h->second.manager)
    return fail(s, "ControlService", ERROR_INVALID_HANDLE);
  auto& svc = s.services[h->second.service];
  const std::string call =
      "ControlService " + host::toUtf8(svc.name) + " " + std::to_string(control);
  if (status == nullptr) return fail(s, call, ERROR_INVALID_PARAMETER);
  const DWORD need = control == SERVICE_CONTROL_STOP ? SERVICE_STOP : SERVICE_QUERY_STATUS;
  if ((h->second.access & need) == 0) return fail(s, call, ERROR_ACCESS_DENIED);
  if (svc.controlError != 0) return fail(s, call, svc.controlError);
  // Looks at the state without using it up, so a control call does not shift what later queries
  // see.
  if (control == SERVICE_CONTROL_STOP && currentState(svc, false) == SERVICE_STOPPED)
    return fail(s, call, ERROR_SERVICE_NOT_ACTIVE);
  // The script is copied, not moved, so a later stop can replay it. With afterStop 3, 1 this call
  // reports 3, the next query 3 and the one after it 1.
  if (control == SERVICE_CONTROL_STOP && !svc.afterStop.empty()) svc.states = svc.afterStop;
  *status = SERVICE_STATUS{};
  status->dwCurrentState = currentState(svc, false);
  s.calls.push_back(call);
  return TRUE;
}

BOOL CloseServiceHandle(SC_HANDLE handle) {
  auto& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  auto h = s.handles.find(handle);
  if (h == s.handles.end()) return fail(s, "CloseServiceHandle", ERROR_INVALID_HANDLE);
  // The log line reads the entry, so it must be built before the erase below invalidates the
  // iterator.
  s.calls.push_back("CloseServiceHandle " +
                    (h->second.manager ? std::string("manager")
                                       : host::toUtf8(s.services[h->second.service].name)));
  s.handles.erase(h);
  return TRUE;
}

namespace host {

void addService(ServiceScript service) {
  std::lock_guard<std::mutex> g(state().lock);
  // The key is taken before the move empties the name. A service whose name folds the same is
  // replaced, and handles already open on it see the new script.
  const std::u16string key = qv::folded(service.name);
  state().services[key] = std::move(service);
}

void setServiceManagerError(DWORD error) {
  std::lock_guard<std::mutex> g(state().lock);
  state().managerError = error;
}

std::vector<std::string> serviceCalls() {
  std::lock_guard<std::mutex> g(state().lock);
  return state().calls;
}

// Counts manager and service handles alike, so a caller that closed everything leaves 0.
int openServiceHandles() {
  std::lock_guard<std::mutex> g(state().lock);
  return static_cast<int>(state().handles.size());
}

}  // namespace host
