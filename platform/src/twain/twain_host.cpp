// platform/src/twain/twain_host.cpp - execution state and the outside-library script

#include "win/power.h"

#include "host/twain.h"

#include <mutex>

namespace {

struct TwainHost {
  std::mutex lock;
  DWORD executionState = 0;
  host::TwainOutside outside;
};

TwainHost& twainHost() {
  static TwainHost* h = new TwainHost;  // lives to the end of the process
  return *h;
}

const bool kTwainHostResetRegistered = host::registerReset([] {
  auto& h = twainHost();
  std::lock_guard<std::mutex> g(h.lock);
  h.executionState = 0;
  h.outside = host::TwainOutside{};
});

}  // namespace

EXECUTION_STATE SetThreadExecutionState(EXECUTION_STATE flags) {
  auto& h = twainHost();
  std::lock_guard<std::mutex> g(h.lock);
  EXECUTION_STATE previous = h.executionState;
  h.executionState = flags;
  return previous;
}

namespace host {

DWORD threadExecutionState() {
  auto& h = twainHost();
  std::lock_guard<std::mutex> g(h.lock);
  return h.executionState;
}

TwainOutside& twainOutside() { return twainHost().outside; }

}  // namespace host
