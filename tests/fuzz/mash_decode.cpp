// tests/fuzz/mash_decode.cpp - the lossless "mash" line decoder
// The input is a whole stream, delivered in pieces of varying size. Lines are decoded
// until the last one or the first error; a line wider than 1 MiB is skipped so that the
// run stays within the fuzzer's memory.

#include "scanext/mashdecoder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct Input {
  const uint8_t* data;
  size_t size;
  size_t at;
};

size_t ReadPiece(uint8_t* buffer, size_t wanted, void* context) {
  auto* in = static_cast<Input*>(context);
  const size_t n = std::min(wanted, in->size - in->at);
  std::memcpy(buffer, in->data + in->at, n);
  in->at += n;
  return n;
}

}  // namespace

using namespace scanip_mash;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MashHeader header;
  if (ParseMashHeader(data, size, &header) != kMashOk || header.line_bytes > (1u << 20))
    return 0;
  Input in{data, size, 0};
  MashDecoder decoder;
  if (decoder.open(ReadPiece, &in) != kMashOk) return 0;
  std::vector<uint8_t> line(decoder.header().line_bytes);
  for (uint32_t y = 0; y < decoder.header().height; ++y) {
    if (decoder.decode_line(line.data()) != kMashOk) break;
    std::memcpy(decoder.previous_line(), line.data(), line.size());
  }
  return 0;
}
