// tests/fuzz/printer_data_store.cpp - the spooler's printer-data file of a kept root
// Outside bytes as the saved printers' keys: read back into one printer's key, they are
// taken or refused, and nothing outside that key changes.

#include "host/registry.h"
#include "host/spooler.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("qv-fuzz-store-" + std::to_string(::getpid()));
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  host::resetAll();
  const std::u16string printer = host::printerKeyPath(u"P");
  host::setRegString(HKEY_LOCAL_MACHINE, printer + u"2", u"Kept", u"x");
  host::mergeRegistryKey(file, HKEY_LOCAL_MACHINE, printer);
  // A neighbour whose name only begins like the printer's stays as it was.
  if (host::regValueNames(HKEY_LOCAL_MACHINE, printer + u"2").size() != 1) __builtin_trap();
  if (!host::regSubKeys(HKEY_CURRENT_USER, u"").empty()) __builtin_trap();
  return 0;
}
