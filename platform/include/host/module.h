// platform/include/host/module.h - registering in-process stand-in libraries
// Tests and later areas register the outside libraries the system loads by name, each
// with its named (and optionally numbered) entry points. Registrations made with
// registerModule are dropped by resetAll(); the platform's own (Kernel32, Ws2_32) stay.
#pragma once

#include "host/host.h"
#include "win/types.h"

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

}  // namespace host
