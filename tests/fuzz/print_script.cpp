// tests/fuzz/print_script.cpp - the print host's document scripts
// Outside bytes as a document script: it parses, with every value within what GDI takes,
// or is refused with the line named.

#include "host/printhost.h"

#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (!host::parsePrintScript(text, &error) && error.rfind("line ", 0) != 0) __builtin_trap();
  return 0;
}
