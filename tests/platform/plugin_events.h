// tests/platform/plugin_events.h - the event log of the platform tests' plug-ins
// The test plug-ins append "<event>;" to the REG_SZ value "Events" of
// HKEY_CURRENT_USER\Software\QvTestLib (testlib/core/event_log.h).
#pragma once

#include "host/host.h"
#include "win/error.h"
#include "win/registry.h"

#include <string>

namespace platform_test {

/// The log so far ("a;b;c;"), empty when nothing was logged.
inline std::string pluginEvents() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\QvTestLib", 0, KEY_READ, &key) != ERROR_SUCCESS)
    return {};
  static WCHAR text[32768];
  text[0] = 0;
  DWORD size = sizeof text - sizeof(WCHAR), type = 0;
  RegQueryValueExW(key, u"Events", nullptr, &type, reinterpret_cast<LPBYTE>(text), &size);
  RegCloseKey(key);
  return host::toUtf8(text);
}

}  // namespace platform_test
