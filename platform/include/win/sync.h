// platform/include/win/sync.h - critical sections, mutexes, events, threads, interlocked
// Mutexes, events and threads are kernel objects: waited on with WaitForSingleObject and
// closed with CloseHandle (win/handle.h). Named objects share one namespace ("Local\" is
// the same as no prefix); a name that exists gives the same object.
#pragma once

#include "win/handle.h"
#include "win/types.h"

struct SECURITY_ATTRIBUTES;

inline constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
inline constexpr DWORD WAIT_ABANDONED = 0x00000080;
inline constexpr DWORD WAIT_TIMEOUT = 0x00000102;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

inline constexpr DWORD SYNCHRONIZE = 0x00100000;
inline constexpr DWORD MUTEX_MODIFY_STATE = 0x0001;
inline constexpr DWORD MUTEX_ALL_ACCESS = 0x001F0001;
inline constexpr DWORD EVENT_MODIFY_STATE = 0x0002;
inline constexpr DWORD EVENT_ALL_ACCESS = 0x001F0003;

inline constexpr DWORD CREATE_SUSPENDED = 0x00000004;
inline constexpr DWORD STILL_ACTIVE = 259;

/// A re-entrant lock for the threads of this process. Initialise before use, delete after.
struct CRITICAL_SECTION {
  void* Lock;  // the host lock, made by InitializeCriticalSection
  LONG RecursionCount;
  DWORD OwningThread;
  ULONG_PTR SpinCount;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spinCount);
void EnterCriticalSection(LPCRITICAL_SECTION section);
/// TRUE when entered (also again by its owner), FALSE when another thread holds it.
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);

/// Creates a mutex (owned by the caller when \p initialOwner). With a name that exists:
/// a new handle to that mutex and ERROR_ALREADY_EXISTS as last error; null with
/// ERROR_INVALID_HANDLE when the name belongs to another kind of object.
HANDLE CreateMutexW(SECURITY_ATTRIBUTES* security, BOOL initialOwner, LPCWSTR name);
HANDLE CreateMutexA(SECURITY_ATTRIBUTES* security, BOOL initialOwner, LPCSTR name);
/// A new handle to the named mutex; null with ERROR_FILE_NOT_FOUND when there is none.
HANDLE OpenMutexW(DWORD access, BOOL inherit, LPCWSTR name);
/// Undoes one acquisition; FALSE with ERROR_NOT_OWNER for a thread that does not own it.
BOOL ReleaseMutex(HANDLE mutex);

HANDLE CreateEventW(SECURITY_ATTRIBUTES* security, BOOL manualReset, BOOL initialState,
                    LPCWSTR name);
HANDLE CreateEventA(SECURITY_ATTRIBUTES* security, BOOL manualReset, BOOL initialState,
                    LPCSTR name);
HANDLE OpenEventW(DWORD access, BOOL inherit, LPCWSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

/// Waits until the object is signalled or \p milliseconds pass (INFINITE: no limit).
/// A mutex is then owned by the caller (WAIT_ABANDONED when its owner thread ended
/// without releasing it), an auto-reset event is reset. \returns WAIT_OBJECT_0,
/// WAIT_ABANDONED, WAIT_TIMEOUT or WAIT_FAILED (ERROR_INVALID_HANDLE).
DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);
/// Waits for one (the lowest index is reported: WAIT_OBJECT_0 + i) or, with \p waitAll,
/// all of \p count objects.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL waitAll, DWORD milliseconds);

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);
/// Runs \p start(\p parameter) on a new thread; the handle is signalled when it returns.
/// CREATE_SUSPENDED holds it until ResumeThread. \p stackSize is ignored.
HANDLE CreateThread(SECURITY_ATTRIBUTES* security, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD flags, LPDWORD threadId);
/// \returns the previous suspend count (1 for a suspended thread, then 0), or (DWORD)-1.
DWORD ResumeThread(HANDLE thread);
/// STILL_ACTIVE while the thread runs, then its function's result.
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
DWORD GetCurrentThreadId();

LONG InterlockedIncrement(LONG volatile* value);
LONG InterlockedDecrement(LONG volatile* value);
/// \returns the old value.
LONG InterlockedExchange(LONG volatile* target, LONG value);
/// \returns the old value.
LONG InterlockedExchangeAdd(LONG volatile* target, LONG value);
/// Stores \p exchange when *\p target equals \p comparand. \returns the old value.
LONG InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comparand);
LONGLONG InterlockedIncrement64(LONGLONG volatile* value);
LONGLONG InterlockedDecrement64(LONGLONG volatile* value);
LONGLONG InterlockedCompareExchange64(LONGLONG volatile* target, LONGLONG exchange,
                                      LONGLONG comparand);
PVOID InterlockedExchangePointer(PVOID volatile* target, PVOID value);
PVOID InterlockedCompareExchangePointer(PVOID volatile* target, PVOID exchange, PVOID comparand);
