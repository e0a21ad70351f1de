// tests/pf/support/quenlib_install.h - the job-management library's stand-in put in place
// The built stand-in installed as "Quenlib64.dll" in the companion application's folder,
// and that folder named in the registry as its set-up writes it.
#pragma once

#include "host/module.h"
#include "host/quenlib.h"
#include "host/registry.h"
#include "win/registry.h"

#include <filesystem>
#include <string>

namespace pftest {

inline constexpr char16_t kQuenlibFolder[] = u"C:\\Program Files\\Tarvenic\\Pellisk";

inline std::u16string QuenlibPath(std::u16string_view folder = kQuenlibFolder) {
  return std::u16string(folder) + u"\\Quenlib64.dll";
}

/// Installs \p built into \p folder and writes \p value (the folder when empty) as
/// "InstalledPath" below \p root. \returns false when the library could not be installed.
inline bool InstallQuenlib(const std::filesystem::path& built, HKEY root = HKEY_LOCAL_MACHINE,
                           std::u16string_view folder = kQuenlibFolder, std::u16string value = {}) {
  if (!host::installLibrary(built, QuenlibPath(folder))) return false;
  host::setRegString(root, host::kQuenlibKey, host::kQuenlibValue,
                     value.empty() ? std::u16string(folder) : value);
  return true;
}

}  // namespace pftest
