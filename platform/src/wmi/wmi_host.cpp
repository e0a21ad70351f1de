// platform/src/wmi/wmi_host.cpp - the script of WMI's stand-in
// It lives in the one platform library, so that the server the system loads and the
// tests that script it see the same state.

#include "host/wmi.h"

#include "host/com.h"
#include "host/module.h"
#include "win/wbemcli.h"

namespace host {
namespace {

WmiScript& script() {
  static auto* s = new WmiScript;
  return *s;
}

const bool kWmiResetRegistered = registerReset([] {
  WmiScript& s = script();
  s.found = false;
  s.failingStep.clear();
  s.failure = WBEM_E_FAILED;
  s.nextDelayMs = 0;
  s.calls.clear();
  s.resource.clear();
  s.credentialsGiven = false;
  s.language.clear();
  s.query.clear();
  s.queryFlags = 0;
  s.nextTimeout = 0;
  s.nextCount = 0;
  s.queryThread = 0;
  s.blanketSet = false;
  s.liveObjects = 0;
  s.nextDone = 0;
});

}  // namespace

WmiScript& wmi() { return script(); }

std::u16string wmiLibraryPath() { return u"C:\\Windows\\System32\\wbem\\wbemprox.dll"; }

bool installWmi(const std::filesystem::path& built) {
  if (!installLibrary(built, wmiLibraryPath())) return false;
  registerClassModule(CLSID_WbemLocator, wmiLibraryPath());
  return true;
}

}  // namespace host
