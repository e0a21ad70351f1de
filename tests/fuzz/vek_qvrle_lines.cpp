// tests/fuzz/vek_qvrle_lines.cpp - the run-length image readers of vek
// The input starts with the image header (width and height as 32-bit values, bits per
// sample, channels, the encode type and the reader to use) and the block size; the rest
// is the coded image, written by a source in blocks of that size. The line readers of
// `qv_rle` and `qv_rlen` images and the whole-image buffer read it line by line. The
// manager's memory refuses allocations above 64 MiB, as a bounded memory manager does.

#include "fuzz_reader.h"

#include "support/vek_test_lines.h"
#include "support/vek_test_support.h"
#include "vek/vek.h"
#include "vek/vek_qvrlebuffer.h"
#include "vek/vek_qvrleline.h"

#include <cstdlib>
#include <vector>

using namespace vek;

namespace {

const VEK_EncodeType* EncodeTypeOf(uint8_t pick) {
  switch (pick % 4) {
    case 0: return VEK_EncodeType_qv_rle::instance();
    case 1: return VEK_EncodeType_qv_rlen::instance();
    case 2: return VEK_EncodeType_raw::instance();
    default: return VEK_EncodeType_qv_rle_be::instance();
  }
}

template <class Reader>
void ReadLines(Reader* reader, uint64_t height) {
  if (reader == nullptr) return;
  for (uint64_t n = 0; n <= height; ++n) {
    auto* runs = reader->get_next_line();
    if (runs == nullptr) break;
  }
  reader->end();
}

void ReadBuffer(VEK_QVRLEBuffer* buffer, uint64_t height) {
  if (buffer == nullptr) return;
  for (uint64_t n = 0; n <= height && n < 4096; ++n) {
    // The walk from a line's start view ends at its end view after count() runs.
    const VEK_QVRLEPairLine end = buffer->line_end(n);
    uint64_t runs = 0;
    for (VEK_QVRLEPairLine it = buffer->line(n); it != end; ++it)
      if (++runs > it.count()) std::abort();
  }
  buffer->end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qvfuzz::Reader in(data, size);
  test::TestManager m;
  m.memory_manager().fail_above(64u << 20);
  VEK_Header h(&m);
  h.width = in.Take<uint32_t>();
  h.height = in.Take<uint32_t>();
  h.bits_per_sample = in.Take<uint8_t>();
  h.channels = in.Take<uint8_t>();
  const uint8_t kinds = in.Take<uint8_t>();
  h.data_type(VEK_DataType_u_integer::instance());
  h.color_type(VEK_ColorType_none::instance());
  h.encode_type(EncodeTypeOf(kinds));
  const size_t blockBytes = size_t{in.Take<uint8_t>()} * 4 + 1;
  std::vector<std::vector<uint8_t>> blocks;
  for (size_t at = 0; at < in.size(); at += blockBytes)
    blocks.emplace_back(in.data() + at, in.data() + std::min(in.size(), at + blockBytes));

  VEK_Engine* source = test::Lines(&m).blocks(h, std::move(blocks));
  if (source != nullptr) {
    VEK_SrcBuffer* src = source->src_buffer();
    switch ((kinds >> 4) % 3) {
      case 0: ReadLines(VEK_QVRLELine::create(&m, src, source->header()), h.height); break;
      case 1:
        ReadLines(VEK_QVRLENLine<unsigned int>::create(&m, src, source->header()), h.height);
        break;
      default: ReadBuffer(VEK_QVRLEBuffer::create(&m, src, source->header()), h.height); break;
    }
    if (src != nullptr) src->end();
  }
  VEK_Status s(&m);
  m.terminate(s);
  return 0;
}
