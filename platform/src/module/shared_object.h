// platform/src/module/shared_object.h - real shared libraries (ELF) behind the module table
#pragma once

#include <filesystem>
#include <string>

namespace qv {

enum class ElfKind {
  None,     ///< not an ELF file
  Library,  ///< a shared object of this process's class and machine
  Foreign,  ///< ELF, but an executable, another word size or another machine
};
ElfKind elfKind(const std::filesystem::path& file);

/// dlopen of a real path, symbols kept local to it. Null with \p error set.
void* openSharedObject(const std::filesystem::path& file, std::string* error);
void closeSharedObject(void* object);
/// A symbol that \p object defines itself; what it only imports (the platform's own
/// functions, the C library) is not found through it.
void* ownSymbol(void* object, const char* name);
/// The dlopen handle of the shared object that holds \p address (the main program's
/// for an address of its own); null when none does. Takes no reference.
void* objectOfAddress(const void* address);
/// True while a shared object of that real path is mapped in the process.
bool sharedObjectMapped(const std::filesystem::path& file);

}  // namespace qv
