// tests/fuzz/vnf_block.cpp - the compiled block and cache reader
// Outside bytes as a compiled description or cache file: the block is taken or refused,
// and a taken block's nodes are read back as the loader and the lookups read them.

#include "vnf_walk.h"

#include "qvpf/vnf_block.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Qvpf::VnfBlockPtr block = Qvpf::ReadVnfBlockBytes(std::vector<uint8_t>(data, data + size));
  if (block == nullptr || block->IsRejected()) return 0;
  qvfuzz::WalkBlock(std::move(block));
  return 0;
}
