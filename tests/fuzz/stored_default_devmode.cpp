// tests/fuzz/stored_default_devmode.cpp - the stored default private DEVMODE part
// An even first byte stores the rest as the sample printer's data "Default OEM DevMode";
// an odd one writes it to the driver's ".vnfm" file with no printer data (the other store
// is left empty). The second bit asks for the refresh of the letter locale. A new handler
// then finds the default, sizes it and copies it out into a buffer of exactly that size.

#include "fuzz_sample.h"

#include "qvpf/devmodehandler.h"
#include "qvpf/driverinfo.h"
#include "qvpf/vnf_cache.h"
#include "win/devmode.h"
#include "win/registry.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > (1 << 17)) return 0;
  static HANDLE printer = qvfuzz::SamplePrinter();
  static Qvpf::CVNFSingleton* holder = Qvpf::CVNFSingleton::GetInstance();
  static const std::u16string vnfm = Qvpf::FindDependentFile(printer, u".vnfm");
  if (vnfm.empty()) __builtin_trap();
  const uint8_t* body = data + 1;
  const size_t bodySize = size - 1;
  if ((data[0] & 1) == 0) {
    SetPrinterDataExW(printer, u"PrinterDriverData", Qvpf::kDefaultDevmodeValueRead, REG_BINARY,
                      body, static_cast<DWORD>(bodySize));
    qvfuzz::WriteHostFile(vnfm, body, 0);
  } else {
    DeletePrinterDataExW(printer, u"PrinterDriverData", Qvpf::kDefaultDevmodeValueRead);
    qvfuzz::WriteHostFile(vnfm, body, bodySize);
  }
  Qvpf::CDevmodeHandler handler(printer, Qvpf::kDevmodeOwnerUi, holder);
  const DWORD partSize = handler.GetPrivateDevmodeSize();
  if (partSize > Qvpf::kDefaultDevmodeCapacity) __builtin_trap();
  std::vector<uint8_t> part(partSize);
  OEMDMPARAM p{};
  p.cbSize = sizeof p;
  p.hPrinter = printer;
  p.pOEMDMOut = part.empty() ? nullptr : part.data();
  p.cbBufSize = partSize;
  handler.GetDefaultDevmode(&p, (data[0] & 2) != 0);
  handler.IsStoredDefaultUsable();
  return 0;
}
