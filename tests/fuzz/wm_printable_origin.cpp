// tests/fuzz/wm_printable_origin.cpp - a paper's "*PrintableOrigin:" text as the watermark
// preview reads it
// The input is the text. A text the parser takes gives numbers within the range it keeps
// (a million 1/1200 inch each way), and the same text parses again to the same numbers.

#include "qvui/featurecontrols/fc_rowclasses.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  long x = 1, y = 1;
  const bool taken = Qvpf::ParsePrintableOrigin(text, x, y);
  if (x < -1000000 || x > 1000000 || y < -1000000 || y > 1000000) std::abort();
  if (!taken && (x != 0 || y != 0)) std::abort();
  long x2 = 0, y2 = 0;
  if (Qvpf::ParsePrintableOrigin(text, x2, y2) != taken || x2 != x || y2 != y) std::abort();
  return 0;
}
