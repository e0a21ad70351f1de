// platform/src/quenlib/quenlib_host.cpp - the script of the job-management library's stand-in
// It lives in the one platform library, so that the library the system loads and the
// tests that script it see the same state.

#include "host/quenlib.h"

namespace host {
namespace {

QuenlibScript& script() {
  static auto* s = new QuenlibScript;
  return *s;
}

const bool kQuenlibResetRegistered = registerReset([] { script() = QuenlibScript{}; });

}  // namespace

QuenlibScript& quenlib() { return script(); }

}  // namespace host
