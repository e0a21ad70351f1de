// platform/include/host/wmi.h - stand-in of WMI's locator library
// The locator's in-process server is a real shared library of platform/outside/wmi, built
// as wbemprox (exports DllGetClassObject). installWmi puts it into the system's WMI folder
// and registers CLSID_WbemLocator; it answers every query from the script here and records
// what it was asked; resetAll() restores the defaults.
#pragma once

#include "host/host.h"
#include "win/types.h"

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

namespace host {

struct WmiScript {
  /// Each query's result holds one object (else none).
  bool found = false;
  /// "ConnectServer", "ExecQuery" or "Next" answers \p failure instead.
  std::string failingStep;
  HRESULT failure = static_cast<HRESULT>(0x80041001u);  // WBEM_E_FAILED
  /// Next sleeps this long first (Sleep: a stopped clock that sleeps follow holds it).
  DWORD nextDelayMs = 0;

  // What was seen.
  std::vector<std::string> calls;  ///< method names in call order
  std::u16string resource;         ///< ConnectServer's namespace
  bool credentialsGiven = false;   ///< user, password, locale, authority or context given
  std::u16string language;         ///< ExecQuery's
  std::u16string query;
  LONG queryFlags = 0;
  LONG nextTimeout = 0;
  ULONG nextCount = 0;
  DWORD queryThread = 0;    ///< the thread ExecQuery ran on
  bool blanketSet = false;  ///< CoSetProxyBlanket was called on the services before the query
  std::atomic<int> liveObjects{0};  ///< objects made and not released yet
  std::atomic<int> nextDone{0};     ///< Next calls that returned
};

/// The script of the stand-in.
WmiScript& wmi();

/// Where installWmi puts the library: "C:\Windows\System32\wbem\wbemprox.dll".
std::u16string wmiLibraryPath();
/// Installs the built stand-in \p built and registers the locator class as served by it.
/// \returns false when it cannot be installed.
bool installWmi(const std::filesystem::path& built);

}  // namespace host
