// platform/src/imm/imm32.cpp - "imm32.dll" in the module table: ImmAssociateContext

#include "host/imm.h"
#include "module/builtin_modules.h"
#include "win/user.h"

#include <map>
#include <mutex>

namespace imm32_detail {

// Remembers which input context each window was given and logs the calls that set it, under one
// mutex. ImmAssociateContext() is reached through the module table entry, while the functions in
// namespace host read the same state. A host reset forgets both.
struct ImmHost {
  std::mutex lock;
  std::vector<host::ImmAssociateCall> calls;
  std::map<HWND, HIMC> contexts;
};

ImmHost& immHost() {
  static ImmHost* h = new ImmHost;  // lives to the end of the process
  return *h;
}

const bool kImmResetRegistered = host::registerReset([] {
  auto& h = immHost();
  std::lock_guard<std::mutex> g(h.lock);
  h.calls.clear();
  h.contexts.clear();
});

// The caller must hold the lock. A window without an entry has the default context, while a stored
// null is returned as null.
HIMC contextOf(ImmHost& h, HWND w) {
  auto it = h.contexts.find(w);
  return it != h.contexts.end() ? it->second : host::kDefaultInputContext;
}

HIMC ImmAssociateContext(HWND hWnd, HIMC hIMC) {
  if (!IsWindow(hWnd)) return nullptr;
  auto& h = immHost();
  std::lock_guard<std::mutex> g(h.lock);
  // Read before the new context is stored, as it is both the answer and part of the log.
  HIMC previous = contextOf(h, hWnd);
  h.contexts[hWnd] = hIMC;
  h.calls.push_back({hWnd, hIMC, previous});
  return previous;
}

}  // namespace imm32_detail

namespace host {

std::vector<ImmAssociateCall> immAssociateCalls() {
  auto& h = imm32_detail::immHost();
  std::lock_guard<std::mutex> g(h.lock);
  return h.calls;
}

HIMC inputContextOf(HWND window) {
  auto& h = imm32_detail::immHost();
  std::lock_guard<std::mutex> g(h.lock);
  return imm32_detail::contextOf(h, window);
}

}  // namespace host

namespace qv {

host::ModuleSpec imm32Module() {
  return {u"imm32.dll",
          u"",
          {host::entry("ImmAssociateContext", &imm32_detail::ImmAssociateContext)},
          u""};
}

}  // namespace qv
