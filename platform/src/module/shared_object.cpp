// platform/src/module/shared_object.cpp - real shared libraries (ELF) behind the module table

#include "module/shared_object.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <cstring>
#include <fstream>

namespace qv {

// Judges a file by its ELF header and wraps the dynamic loader's calls for opening, closing and
// looking up. elfKind reads only the first bytes, so it decides without mapping the file. A handle
// from openSharedObject holds one loader reference until closeSharedObject gives it back, while
// objectOfAddress and sharedObjectMapped drop the reference they take before they return.
ElfKind elfKind(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char ident[EI_NIDENT + 4] = {};
  if (!in.read(reinterpret_cast<char*>(ident), sizeof ident)) return ElfKind::None;
  if (std::memcmp(ident, ELFMAG, SELFMAG) != 0) return ElfKind::None;
  const unsigned char wantClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
  uint16_t type = 0;
  uint16_t machine = 0;
  std::memcpy(&type, ident + EI_NIDENT, 2);  // e_type, e_machine follow e_ident in both classes
  std::memcpy(&machine, ident + EI_NIDENT + 2, 2);
  if (ident[EI_CLASS] != wantClass || ident[EI_DATA] != ELFDATA2LSB || type != ET_DYN)
    return ElfKind::Foreign;
#if defined(__x86_64__)
  if (machine != EM_X86_64) return ElfKind::Foreign;
#elif defined(__i386__)
  if (machine != EM_386) return ElfKind::Foreign;
#endif
  return ElfKind::Library;
}

void* openSharedObject(const std::filesystem::path& file, std::string* error) {
  // Clears an older error, so that the text fetched below belongs to this dlopen.
  dlerror();
  void* object = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (object == nullptr && error != nullptr) {
    const char* why = dlerror();
    *error = why != nullptr ? why : "cannot load " + file.string();
  }
  return object;
}

void closeSharedObject(void* object) {
  if (object != nullptr) dlclose(object);
}

void* ownSymbol(void* object, const char* name) {
  void* symbol = dlsym(object, name);
  if (symbol == nullptr) return nullptr;
  // dlsym on a handle also searches the object's dependencies, so the link map of the defining
  // object is compared with the handle's own.
  link_map* own = nullptr;
  link_map* defining = nullptr;
  Dl_info info{};
  if (dlinfo(object, RTLD_DI_LINKMAP, &own) != 0 ||
      dladdr1(symbol, &info, reinterpret_cast<void**>(&defining), RTLD_DL_LINKMAP) == 0)
    return nullptr;
  return defining == own ? symbol : nullptr;
}

void* objectOfAddress(const void* address) {
  Dl_info info{};
  if (address == nullptr || dladdr(address, &info) == 0 || info.dli_fname == nullptr)
    return nullptr;
  void* object = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
  // The program itself cannot be opened by its path; it is the null name's object.
  if (object == nullptr) object = dlopen(nullptr, RTLD_NOW);
  // The handle is returned after its reference is dropped, so it stays valid only while something
  // else keeps the object loaded.
  if (object != nullptr) dlclose(object);
  return object;
}

bool sharedObjectMapped(const std::filesystem::path& file) {
  void* object = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (object == nullptr) return false;
  dlclose(object);
  return true;
}

}  // namespace qv
