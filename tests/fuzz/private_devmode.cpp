// tests/fuzz/private_devmode.cpp - the private DEVMODE finder and converter
// Outside bytes as a whole DEVMODE on either core: the private part is found or refused,
// its version read, and an older part converted into the current default part.

#include "fuzz_sample.h"

#include "qvpf/privatedevmode.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes = qvfuzz::DevmodeBuffer(data, size);
  auto* dm = reinterpret_cast<DEVMODEW*>(bytes.data());
  const uint8_t* end = bytes.data() + bytes.size();
  for (int32_t core : {0, 1, 2}) {
    Qvpf::CoreDriverPartSize(dm, core);
    BYTE* part = Qvpf::FindPrivateDevmode(dm, core);
    if (part == nullptr) continue;
    const size_t partSize = static_cast<size_t>(end - part);
    Qvpf::GetPrivateDevmodeVersion(part, partSize);
    // The current default part of the sample's size, with the input's model id.
    for (uint32_t outSize : {32u, 64u, 512u}) {
      std::vector<BYTE> out(outSize, 0);
      Qvpf::StampPrivateDevmodeHeader(out.data(), outSize);
      if (partSize >= 28) std::memcpy(out.data() + 24, part + 24, 4);
      Qvpf::ConvertOlderVersion(part, partSize, out.data(), out.size());
    }
  }
  // The part alone, as the stores hand it over.
  std::vector<BYTE> out(256, 0);
  Qvpf::StampPrivateDevmodeHeader(out.data(), 256);
  Qvpf::GetPrivateDevmodeVersion(data, size);
  Qvpf::ConvertOlderVersion(data, size, out.data(), out.size());
  return 0;
}
