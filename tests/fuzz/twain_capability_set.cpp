// tests/fuzz/twain_capability_set.cpp - MSG_SET containers through a data-source session
// The input is the capability id (16 bits), the container type (16 bits) and the
// container's bytes, handed to an opened session in a global block of exactly that size;
// MSG_GET of the same capability reads the result back. One session, opened before the
// first input, serves every input.

#include <cstdint>
#include <cstring>

#include "fuzz_reader.h"
#include "fuzz_twain.h"
#include "win/memory.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!qvfuzz::OpenTwainSession()) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qvfuzz::Reader in(data, size);
  const auto cap = in.Take<uint16_t>();
  const auto conType = in.Take<uint16_t>();
  HGLOBAL block = GlobalAlloc(GHND, in.size());
  if (block == nullptr) return 0;
  if (in.size() != 0) std::memcpy(GlobalLock(block), in.data(), in.size()), GlobalUnlock(block);
  TW_CAPABILITY set{cap, conType, block};
  DsEntry(&qvfuzz::TwainApp(), DG_CONTROL, DAT_CAPABILITY, MSG_SET, &set);
  if (set.hContainer != block && set.hContainer != nullptr) GlobalFree(set.hContainer);
  GlobalFree(block);
  TW_CAPABILITY get{cap, 0, nullptr};
  DsEntry(&qvfuzz::TwainApp(), DG_CONTROL, DAT_CAPABILITY, MSG_GET, &get);
  if (get.hContainer != nullptr) GlobalFree(get.hContainer);
  return 0;
}
