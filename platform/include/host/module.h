// platform/include/host/module.h - stand-in libraries and installed shared libraries
// Tests and later areas register the outside libraries the system loads by name, each
// with its named (and optionally numbered) entry points. Registrations made with
// registerModule are dropped by resetAll(); the platform's own (Kernel32, Ws2_32) stay.
// Built deliverables are installed as files under the root and load as the real thing.
#pragma once

#include "host/host.h"
#include "win/types.h"

#include <filesystem>
#include <string>
#include <vector>

namespace host {

struct ModuleEntry {
  std::string name;  ///< may be empty for an entry reached only by ordinal
  void* proc = nullptr;
  WORD ordinal = 0;  ///< 0: no ordinal
};

/// Makes a module entry from any function pointer.
template <typename F>
ModuleEntry entry(std::string name, F* fn, WORD ordinal = 0) {
  return ModuleEntry{std::move(name), reinterpret_cast<void*>(fn), ordinal};
}

struct ModuleSpec {
  std::u16string name;  ///< file name, "Ws2_32.dll"; ".dll" is added when there is no extension
  std::u16string path;  ///< full Windows path; empty gives C:\Windows\System32\<name>
  std::vector<ModuleEntry> entries;
  /// Optional resource library (a file in the resource text format) whose resources the
  /// module answers to FindResourceW, LoadStringW, ...
  std::u16string resourceFile;
};

/// Registers (or replaces) a stand-in library. It is found by its file name when loaded
/// by name, by its path when loaded by path.
void registerModule(ModuleSpec spec);
/// Like registerModule, but the registration survives resetAll(); for the platform's own.
void registerBuiltinModule(ModuleSpec spec);
void unregisterModule(std::u16string_view name);

/// How many references the loaded library of that name or path holds (0: not loaded).
int moduleLoadCount(std::u16string_view nameOrPath);

/// Why the last failed load failed (a resource library's parse error names file and line).
std::string moduleLoadError();

/// True while the shared library at that Windows path is mapped in the process (a
/// failed or finished load leaves nothing behind).
bool libraryMapped(std::u16string_view windowsPath);

/// Installs a built shared library at \p windowsPath as a package installation would
/// (folders made as needed), with \p resources (a resource library file, optional) as
/// its resource file beside it. Each file is written anew and renamed into place, so that
/// a copy still mapped from before is never overwritten. \returns false on failure.
bool installLibrary(const std::filesystem::path& built, std::u16string_view windowsPath,
                    const std::filesystem::path& resources = {});
/// While set, installLibrary puts a hard link of the built file into place instead of a
/// copy where the file system allows it (else it copies). For a tool that installs and
/// prints once: the installed file shares the built one's contents, and the dynamic
/// loader takes the two names for one library. Off by default and after resetAll().
void setInstallLinks(bool on);
/// installLibrary into the driver folder of a printer added before, under \p fileName
/// ("tq7140ui.dll"). \returns the Windows path, empty without printer or driver folder.
std::u16string installDriverLibrary(std::u16string_view printerName,
                                    const std::filesystem::path& built,
                                    std::u16string_view fileName,
                                    const std::filesystem::path& resources = {});

/// The path of the plug-in file that a printer's ".ini" dependent file names under
/// [OEMFiles] \p key ("OEMDriverFile1", "OEMConfigFile1"): a bare name is taken from the
/// driver folder. \returns empty without printer, ".ini" file or value.
std::u16string oemFilePath(std::u16string_view printerName, std::u16string_view key);

/// The folder of the TWAIN data sources, "C:\Windows\twain_32".
std::u16string twainFolder();
/// installLibrary below twainFolder(); \p relativePath is "<maker folder>\<file>.ds".
/// \returns the Windows path, empty on failure.
std::u16string installTwainSource(const std::filesystem::path& built,
                                  std::u16string_view relativePath,
                                  const std::filesystem::path& resources = {});

}  // namespace host
