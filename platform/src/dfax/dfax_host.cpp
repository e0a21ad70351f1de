// platform/src/dfax/dfax_host.cpp - the script of the direct-fax library's stand-in
// It lives in the one platform library, so that the library the system loads and the
// tests that script it see the same state.

#include "host/dfax.h"

namespace host {
namespace {

DirectFaxScript& script() {
  static auto* s = new DirectFaxScript;
  return *s;
}

const bool kDirectFaxResetRegistered = registerReset([] { script() = DirectFaxScript{}; });

}  // namespace

DirectFaxScript& directFax() { return script(); }

}  // namespace host
