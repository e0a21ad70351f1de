// platform/include/win/handle.h - closing kernel handles
// Files, find handles, mutexes, events and threads share one handle table, so one
// CloseHandle closes any of them.
#pragma once

#include "win/types.h"

/// Closes a kernel handle (file, mutex, event, thread). The object lives on while a
/// wait or a running thread still holds it. \returns FALSE with ERROR_INVALID_HANDLE for a
/// handle that is not open (including INVALID_HANDLE_VALUE and find handles).
BOOL CloseHandle(HANDLE handle);
