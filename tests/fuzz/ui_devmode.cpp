// tests/fuzz/ui_devmode.cpp - an application's DEVMODE through DocumentPropertiesW and
// DeviceCapabilitiesW
// The input is the DEVMODE's bytes. Its dmSize and dmDriverExtra are cut down to what the
// input holds, as the calls' contract asks of a caller; everything else (sizes of the core
// and plug-in parts inside the driver data, their headers) is left as it comes, so a read
// past what the DEVMODE says it holds shows.

#include "host/host.h"
#include "host/printui.h"
#include "host/sample_device.h"
#include "win/devmode.h"
#include "win/gdi.h"
#include "win/module.h"
#include "win/spooler.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  host::resetAll();
  host::installSampleDevice();
  const std::u16string path = host::installUiPlugin(host::kSamplePrinterName, QV_TEST_UI_PLUGIN);
  if (path.empty()) std::abort();
  // Kept loaded for the process: the core frees the plug-in after each call, and an unloaded
  // library's coverage counters would go with it.
  if (LoadLibraryW(path.c_str()) == nullptr) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kSizeAt = offsetof(DEVMODEW, dmSize);
  if (size < kSizeAt + 4) return 0;
  std::vector<uint8_t> bytes(data, data + size);
  WORD dmSize = 0, extra = 0;
  std::memcpy(&dmSize, bytes.data() + kSizeAt, 2);
  std::memcpy(&extra, bytes.data() + kSizeAt + 2, 2);
  if (dmSize > size) dmSize = static_cast<WORD>(size);
  if (size_t{dmSize} + extra > size) extra = static_cast<WORD>(size - dmSize);
  std::memcpy(bytes.data() + kSizeAt, &dmSize, 2);
  std::memcpy(bytes.data() + kSizeAt + 2, &extra, 2);
  // Exactly the bytes it says it holds, so that a read past them is caught.
  bytes.resize(size_t{dmSize} + extra);
  if (bytes.size() < kSizeAt + 4) return 0;
  auto* in = reinterpret_cast<PDEVMODEW>(bytes.data());
  const LONG needed = DocumentPropertiesW(
      nullptr, nullptr, const_cast<LPWSTR>(host::kSamplePrinterName), nullptr, nullptr, 0);
  if (needed <= 0) std::abort();
  std::vector<uint8_t> out(static_cast<size_t>(needed));
  DocumentPropertiesW(nullptr, nullptr, const_cast<LPWSTR>(host::kSamplePrinterName),
                      reinterpret_cast<PDEVMODEW>(out.data()), in, DM_IN_BUFFER | DM_OUT_BUFFER);
  WORD papers[16] = {};
  DeviceCapabilitiesW(host::kSamplePrinterName, nullptr, DC_PAPERS,
                      reinterpret_cast<LPWSTR>(papers), in);
  return 0;
}
