// platform/src/module/kernel32.cpp - "Kernel32.dll" in the module table
// The system finds a few kernel functions by name at run time (GetProcAddress) so that
// it runs on platform versions without them; each is listed here.

#include "module/builtin_modules.h"
#include "win/module.h"
#include "win/system.h"

namespace qv {

host::ModuleSpec kernel32Module() {
  return {u"Kernel32.dll",
          u"",
          {host::entry("FreeLibrary", &FreeLibrary),
           host::entry("GetNativeSystemInfo", &GetNativeSystemInfo),
           host::entry("GetProcAddress", &GetProcAddress),
           host::entry("GetUserPreferredUILanguages", &GetUserPreferredUILanguages),
           host::entry("IsWow64Process", &IsWow64Process),
           host::entry("LoadLibraryExA", &LoadLibraryExA)},
          u""};
}

}  // namespace qv
