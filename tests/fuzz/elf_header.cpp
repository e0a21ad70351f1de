// tests/fuzz/elf_header.cpp - the platform's check of a library file's ELF header
// Outside bytes as a file that LoadLibraryW may be given: it is told apart as no ELF, a
// loadable library or a foreign ELF file, and never opened here.

#include "fuzz_sample.h"

#include "module/shared_object.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path file = [] {
    std::u16string path = u"C:\\fuzz\\library.dll";
    qvfuzz::WriteHostFile(path, nullptr, 0);
    return host::hostPath(path);
  }();
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  qv::elfKind(file);
  return 0;
}
