// platform/src/module/kernel32.cpp - "Kernel32.dll" in the module table
// The system finds a few kernel functions by name at run time (GetProcAddress) so that
// it runs on platform versions without them. Each is listed here once it exists.

#include "module/builtin_modules.h"

namespace qv {

host::ModuleSpec kernel32Module() {
  // Registration point for GetNativeSystemInfo and GetUserPreferredUILanguages (the
  // kernel area's functions): add host::entry("GetNativeSystemInfo", &GetNativeSystemInfo)
  // and host::entry("GetUserPreferredUILanguages", &GetUserPreferredUILanguages).
  return {u"Kernel32.dll", u"", {}, u""};
}

}  // namespace qv
