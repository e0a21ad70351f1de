// platform/include/win/winsvc.h - the service control manager
// Services are the host's (host/winsvc.h): each answers QueryServiceStatus from its script
// and records every call made on it.
#pragma once

#include "win/types.h"

QV_DECLARE_HANDLE(SC_HANDLE);

// Errors of the service calls.
inline constexpr DWORD ERROR_DEPENDENT_SERVICES_RUNNING = 1051;
inline constexpr DWORD ERROR_INVALID_SERVICE_CONTROL = 1052;
inline constexpr DWORD ERROR_SERVICE_REQUEST_TIMEOUT = 1053;
inline constexpr DWORD ERROR_SERVICE_DOES_NOT_EXIST = 1060;
inline constexpr DWORD ERROR_SERVICE_CANNOT_ACCEPT_CTRL = 1061;
inline constexpr DWORD ERROR_SERVICE_NOT_ACTIVE = 1062;
inline constexpr DWORD RPC_S_SERVER_UNAVAILABLE = 1722;

inline constexpr DWORD SC_MANAGER_CONNECT = 0x0001;
inline constexpr DWORD SC_MANAGER_ENUMERATE_SERVICE = 0x0004;
inline constexpr DWORD SC_MANAGER_ALL_ACCESS = 0xF003F;

inline constexpr DWORD SERVICE_QUERY_CONFIG = 0x0001;
inline constexpr DWORD SERVICE_QUERY_STATUS = 0x0004;
inline constexpr DWORD SERVICE_START = 0x0010;
inline constexpr DWORD SERVICE_STOP = 0x0020;

inline constexpr DWORD SERVICE_CONTROL_STOP = 0x00000001;
inline constexpr DWORD SERVICE_CONTROL_PAUSE = 0x00000002;
inline constexpr DWORD SERVICE_CONTROL_CONTINUE = 0x00000003;
inline constexpr DWORD SERVICE_CONTROL_INTERROGATE = 0x00000004;

inline constexpr DWORD SERVICE_STOPPED = 0x00000001;
inline constexpr DWORD SERVICE_START_PENDING = 0x00000002;
inline constexpr DWORD SERVICE_STOP_PENDING = 0x00000003;
inline constexpr DWORD SERVICE_RUNNING = 0x00000004;
inline constexpr DWORD SERVICE_CONTINUE_PENDING = 0x00000005;
inline constexpr DWORD SERVICE_PAUSE_PENDING = 0x00000006;
inline constexpr DWORD SERVICE_PAUSED = 0x00000007;

struct SERVICE_STATUS {
  DWORD dwServiceType;
  DWORD dwCurrentState;
  DWORD dwControlsAccepted;
  DWORD dwWin32ExitCode;
  DWORD dwServiceSpecificExitCode;
  DWORD dwCheckPoint;
  DWORD dwWaitHint;
};
using LPSERVICE_STATUS = SERVICE_STATUS*;

/// The local machine's manager (\p lpMachineName null or empty); null with the host's
/// scripted error (ERROR_ACCESS_DENIED, ...) when it refuses.
SC_HANDLE OpenSCManagerW(LPCWSTR lpMachineName, LPCWSTR lpDatabaseName, DWORD dwDesiredAccess);
/// A service by name (ignoring case); null with ERROR_SERVICE_DOES_NOT_EXIST for an unknown
/// one, or the host's scripted error.
SC_HANDLE OpenServiceW(SC_HANDLE hSCManager, LPCWSTR lpServiceName, DWORD dwDesiredAccess);
/// Sends a control; FALSE with ERROR_ACCESS_DENIED without the right, ERROR_INVALID_HANDLE
/// for a handle that is no service, or the host's scripted error. The status after it is
/// written to \p lpServiceStatus.
BOOL ControlService(SC_HANDLE hService, DWORD dwControl, LPSERVICE_STATUS lpServiceStatus);
/// The service's state now (the next of its scripted states); FALSE with
/// ERROR_ACCESS_DENIED without SERVICE_QUERY_STATUS.
BOOL QueryServiceStatus(SC_HANDLE hService, LPSERVICE_STATUS lpServiceStatus);
BOOL CloseServiceHandle(SC_HANDLE hSCObject);
