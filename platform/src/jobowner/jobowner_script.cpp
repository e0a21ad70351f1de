// platform/src/jobowner/jobowner_script.cpp - the script of the job-owner helper's stand-in
// It lives in the one platform library, so that the library the system loads and the
// tests that script it see the same state.

#include "host/jobowner.h"

namespace host {
namespace {

JobOwnerHelperScript& script() {
  static auto* s = new JobOwnerHelperScript;
  return *s;
}

const bool kJobOwnerResetRegistered = registerReset([] { script() = JobOwnerHelperScript{}; });

}  // namespace

JobOwnerHelperScript& jobOwnerHelper() { return script(); }

}  // namespace host
