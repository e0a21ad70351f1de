// tests/fuzz/fuzz_sample.h - the sample device for the fuzz targets
// A target's LLVMFuzzerInitialize resets the host once and installs the sample printer;
// every input then runs against that state. Inputs that stand for files are written
// below the host root.
#pragma once

#include "host/host.h"
#include "host/sample_device.h"
#include "win/devmode.h"
#include "win/spooler.h"

#include "fuzz_reader.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace qvfuzz {

/// The sample printer, installed on \p core in a reset host and opened (once a process).
inline HANDLE SamplePrinter(host::CoreDriver core = host::CoreDriver::Unidrv) {
  static HANDLE printer = [core] {
    host::resetAll();
    host::installSampleDevice(core);
    HANDLE h = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &h, nullptr)) std::abort();
    return h;
  }();
  return printer;
}

/// The sample driver folder, with its final "\".
inline std::u16string SampleFolder() { return std::u16string(host::kDriverFolder) + u"\\"; }

/// Writes \p size bytes to the Windows file \p path (its folder made when missing).
inline void WriteHostFile(std::u16string_view path, const uint8_t* data, size_t size) {
  const auto real = host::hostPath(path);
  std::filesystem::create_directories(real.parent_path());
  std::ofstream out(real, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

/// A DEVMODE buffer from outside bytes: at least a DEVMODEW, and as long as its own
/// dmSize + dmDriverExtra say (zero-filled), as the spooler checks before a driver sees it.
inline std::vector<uint8_t> DevmodeBuffer(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  if (bytes.size() < sizeof(DEVMODEW)) bytes.resize(sizeof(DEVMODEW), 0);
  const auto* dm = reinterpret_cast<const DEVMODEW*>(bytes.data());
  const size_t declared = size_t{dm->dmSize} + dm->dmDriverExtra;
  if (bytes.size() < declared) bytes.resize(declared, 0);
  return bytes;
}

}  // namespace qvfuzz
