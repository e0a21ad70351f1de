// tests/fuzz/prefs_script.cpp - the preferences tool's sheet scripts
// Outside bytes as a script: it reads into steps whose numbers stand as they were read,
// each with the line it came from, or is refused with a line named.

#include "prefs_script.h"

#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<prefs::Step> steps;
  std::string error;
  if (!prefs::parseSteps(text, steps, error)) {
    if (error.rfind("line ", 0) != 0) __builtin_trap();
    return 0;
  }
  int last = 0;
  for (const auto& s : steps) {
    if (s.line <= last || s.item < 0 || s.value < 0) __builtin_trap();
    // A dialog block holds at least one action; no other step holds any.
    if (s.inDialog.empty() == (s.kind == prefs::Step::Kind::Dialog)) __builtin_trap();
    last = s.line;
  }
  return 0;
}
