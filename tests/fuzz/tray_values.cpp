// tests/fuzz/tray_values.cpp - tray values the device reports, through their readers
// Byte 0 picks the reader: even, the rest is a "PaperSize_Tray" value ("*Size:w,l"); odd,
// a "ValidTray" text. An accepted custom size has two positive sizes within 32 bits and
// its millimetre text names them; every "ValidTray" entry is non-empty and without "#",
// and joining the entries reads back the same entries.

#include "qvui/paper/traycombo.h"
#include "qvui/paper/traytexts.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) return 0;
  // An exactly sized copy: a read past the value is a read past the buffer.
  const std::string value(reinterpret_cast<const char*>(data) + 1, size - 1);
  if ((data[0] & 1) == 0) {
    int32_t width = -1, length = -1;
    if (!Qvpf::ParseTrayCustomSize(value, width, length)) return 0;
    if (width <= 0 || length <= 0) std::abort();
    std::u16string text;
    if (!Qvpf::FormatTrayCustomSize(value, false, text)) std::abort();
    const std::string expected =
        std::to_string(width / 1000) + "x" + std::to_string(length / 1000) + "mm";
    if (text != std::u16string(expected.begin(), expected.end())) std::abort();
    if (!Qvpf::FormatTrayCustomSize(value, true, text) || text.size() > 63) std::abort();
    return 0;
  }
  std::vector<std::string> trays;
  Qvpf::ParseValidTrays(value, trays);
  for (const std::string& tray : trays)
    if (tray.empty() || tray.find('#') != std::string::npos) std::abort();
  std::vector<std::string> again;
  Qvpf::ParseValidTrays(Qvpf::JoinValidTrays(trays), again);
  if (again != trays) std::abort();
  return 0;
}
