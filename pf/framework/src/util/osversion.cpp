// pf/framework/src/util/osversion.cpp - user name and Windows version

#include "qvpf/environment.h"

#include "win/system.h"

#include <vector>

namespace Qvpf {

// Asks Windows for the current user's name and for its own version. IsOSVersionAtLeast is the
// comparison the other version checks build on, and GetWindowsVersionKind condenses the version
// into a small number.
bool GetCurrentUserName(std::u16string* name) {
  if (name == nullptr) return false;
  DWORD size = 0;
  // This call has no buffer and serves to fill in the size, terminator included.
  GetUserNameW(nullptr, &size);
  if (size == 0) return false;
  std::vector<WCHAR> buf(size);
  if (!GetUserNameW(buf.data(), &size)) return false;
  *name = buf.data();
  return true;
}

bool IsOSVersionAtLeast(DWORD major, DWORD minor) {
  OSVERSIONINFOEXW info{};
  info.dwOSVersionInfoSize = sizeof(info);
  info.dwMajorVersion = major;
  info.dwMinorVersion = minor;
  ULONGLONG mask = VerSetConditionMask(0, VER_MAJORVERSION, VER_GREATER_EQUAL);
  mask = VerSetConditionMask(mask, VER_MINORVERSION, VER_GREATER_EQUAL);
  return VerifyVersionInfoW(&info, VER_MAJORVERSION | VER_MINORVERSION, mask) != FALSE;
}

bool IsWindowsVistaOrLater() {
  static const bool answer = IsOSVersionAtLeast(6, 0);  // computed once, thread-safe
  return answer;
}

// Gives 1, 2 and 3 for versions 5.0, 5.1 and 5.2, 4 for 6.x, 5 from 10.0 on, and 0 for the rest or
// on failure.
int GetWindowsVersionKind() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof(info);
  if (!GetVersionExW(&info)) return 0;
  const DWORD major = info.dwMajorVersion, minor = info.dwMinorVersion;
  if (major <= 4) return 0;
  if (major == 5) return minor <= 2 ? static_cast<int>(minor) + 1 : 0;
  if (major == 6) return 4;
  static const bool atLeast10 = IsOSVersionAtLeast(10, 0);
  return atLeast10 ? 5 : 0;
}

}  // namespace Qvpf
