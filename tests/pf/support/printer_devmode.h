// tests/pf/support/printer_devmode.h - a printer's stored DEVMODE as bytes
#pragma once

#include "win/spooler.h"

#include <cstdint>
#include <vector>

namespace pftest {

/// The DEVMODE GetPrinterW gives at \p level (2, 8 or 9), public part and driver data;
/// empty when the printer has none or the call fails.
inline std::vector<uint8_t> PrinterDevmode(HANDLE printer, DWORD level = 2) {
  DWORD needed = 0;
  GetPrinterW(printer, level, nullptr, 0, &needed);
  if (needed == 0) return {};
  std::vector<BYTE> info(needed);
  if (!GetPrinterW(printer, level, info.data(), needed, &needed)) return {};
  const DEVMODEW* dm = level == 2 ? reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pDevMode
                                  : reinterpret_cast<PRINTER_INFO_8W*>(info.data())->pDevMode;
  if (dm == nullptr) return {};
  const auto* b = reinterpret_cast<const uint8_t*>(dm);
  return {b, b + dm->dmSize + dm->dmDriverExtra};
}

}  // namespace pftest
