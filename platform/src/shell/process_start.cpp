// platform/src/shell/process_start.cpp - ShellExecuteW and CreateProcessW, recorded
// Nothing is started: each call is recorded for the host and answered from its script.
// The handles of a started process are kernel objects that CloseHandle closes.

#include "win/shell.h"

#include "host/shell.h"
#include "kernel_object.h"
#include "win/error.h"

#include <atomic>
#include <mutex>

namespace {

// The recorded calls and the scripted answers, both guarded by lock. A ShellExecuteW result above
// 32 means success, so the default of 42 reports that the call worked.
struct ProcessStartState {
  std::mutex lock;
  std::vector<host::ShellExecuteRecord> executions;
  std::vector<host::ProcessStartRecord> starts;
  INT_PTR shellResult = 42;
  bool processSucceeds = true;
  DWORD processError = ERROR_FILE_NOT_FOUND;
  // Source of process and thread ids. A reset does not set it back, so ids from before a reset are
  // not handed out again soon after.
  DWORD nextId = 4100;
};

// The state is not deleted, so calls made while static objects are being destroyed still find it.
ProcessStartState& state() {
  static auto* s = new ProcessStartState;
  return *s;
}

// Atomic because objects are destroyed when their handles close, which can happen without the
// state's lock.
std::atomic<int> g_openHandles{0};

// A process or thread handle of a start that never ran.
class StartedObject final : public qv::KernelObject {
 public:
  // Counting in the constructor and destructor ties the number to the objects' lifetime, so a test
  // can see handles that were not closed.
  StartedObject() { ++g_openHandles; }
  ~StartedObject() override { --g_openHandles; }
};

const bool kProcessStartResetRegistered = host::registerReset([] {
  auto& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  s.executions.clear();
  s.starts.clear();
  s.shellResult = 42;
  s.processSucceeds = true;
  s.processError = ERROR_FILE_NOT_FOUND;
});

// Keeps a null argument apart from an empty string in the records, and copies the text because the
// caller's buffer may change after the call.
std::optional<std::u16string> textOf(LPCWSTR text) {
  if (text == nullptr) return std::nullopt;
  return std::u16string(text);
}

}  // namespace

// Records the call and then returns the scripted number in the form of an HINSTANCE, which is how
// this function reports success or an error.
HINSTANCE ShellExecuteW(HWND hwnd, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters,
                        LPCWSTR lpDirectory, INT nShowCmd) {
  auto& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  s.executions.push_back(
      {hwnd, textOf(lpOperation), textOf(lpFile), textOf(lpParameters), textOf(lpDirectory),
       nShowCmd});
  return reinterpret_cast<HINSTANCE>(s.shellResult);
}

// Checks the arguments first, so a call refused for a null argument leaves no record. A valid call
// is recorded even when the script makes it fail.
BOOL CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine, LPSECURITY_ATTRIBUTES,
                    LPSECURITY_ATTRIBUTES, BOOL bInheritHandles, DWORD dwCreationFlags,
                    LPVOID lpEnvironment, LPCWSTR lpCurrentDirectory,
                    LPSTARTUPINFOW lpStartupInfo, LPPROCESS_INFORMATION lpProcessInformation) {
  if (lpStartupInfo == nullptr || lpProcessInformation == nullptr ||
      (lpApplicationName == nullptr && lpCommandLine == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  s.starts.push_back({textOf(lpApplicationName), textOf(lpCommandLine),
                      textOf(lpCurrentDirectory), bInheritHandles != FALSE, dwCreationFlags,
                      lpEnvironment != nullptr, lpStartupInfo->dwFlags,
                      lpStartupInfo->wShowWindow});
  if (!s.processSucceeds) {
    SetLastError(s.processError);
    return FALSE;
  }
  // Process and thread get an object each, so the caller must close two handles before
  // openProcessHandles falls back to its earlier value.
  lpProcessInformation->hProcess = qv::insertHandle(std::make_shared<StartedObject>());
  lpProcessInformation->hThread = qv::insertHandle(std::make_shared<StartedObject>());
  // A start takes two numbers: the first one gives process 4100 and thread 4101, the next one 4102
  // and 4103.
  lpProcessInformation->dwProcessId = s.nextId++;
  lpProcessInformation->dwThreadId = s.nextId++;
  return TRUE;
}

namespace host {

// Returns a copy made under the lock, so later calls do not change the list the caller holds.
std::vector<ShellExecuteRecord> shellExecutions() {
  std::lock_guard<std::mutex> g(state().lock);
  return state().executions;
}

std::vector<ProcessStartRecord> processStarts() {
  std::lock_guard<std::mutex> g(state().lock);
  return state().starts;
}

// Empties both lists but leaves the scripted answers in force, unlike a reset.
void clearShellRecords() {
  std::lock_guard<std::mutex> g(state().lock);
  state().executions.clear();
  state().starts.clear();
}

void setShellExecuteResult(INT_PTR result) {
  std::lock_guard<std::mutex> g(state().lock);
  state().shellResult = result;
}

// Stays in force for later calls until it is set again or a reset runs. The error matters only
// when succeed is false.
void setCreateProcessResult(bool succeed, DWORD error) {
  std::lock_guard<std::mutex> g(state().lock);
  state().processSucceeds = succeed;
  state().processError = error;
}

int openProcessHandles() { return g_openHandles.load(); }

}  // namespace host
