// pf/framework/src/adc/adc_printer.h - the printer facts the device configuration reads
#pragma once

#include "win/spooler.h"

#include <string>
#include <vector>

namespace Qvpf {

/// A two-pass spooler query's answer in a buffer of its own; empty on failure.
template <class Query>
std::vector<BYTE> SpoolerAnswer(Query query) {
  DWORD needed = 0;
  query(nullptr, 0, &needed);
  if (needed == 0) return {};
  std::vector<BYTE> buffer(needed);
  if (!query(buffer.data(), needed, &needed)) return {};
  return buffer;
}

/// PRINTER_INFO_2W of \p printer in \p buffer. \returns null when it cannot be read.
inline const PRINTER_INFO_2W* PrinterInfo2(HANDLE printer, std::vector<BYTE>* buffer) {
  *buffer = SpoolerAnswer([printer](LPBYTE b, DWORD n, LPDWORD needed) {
    return GetPrinterW(printer, 2, b, n, needed);
  });
  return buffer->empty() ? nullptr : reinterpret_cast<const PRINTER_INFO_2W*>(buffer->data());
}

inline std::u16string TextOf(LPCWSTR text) { return text != nullptr ? text : u""; }

}  // namespace Qvpf
