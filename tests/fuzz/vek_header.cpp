// tests/fuzz/vek_header.cpp - image headers of vek from outside values
// Every field of a header (sizes in 64 bits, bits, channels, the three descriptors by
// number, a palette and its table) comes from the input. The header's sizes, its copy
// and comparison, and each run-length reader's check of it must hold for any values.

#include "fuzz_reader.h"

#include "support/vek_test_support.h"
#include "vek/vek.h"
#include "vek/vek_qvrleline.h"

#include <cstdlib>
#include <vector>

using namespace vek;

namespace {

const VEK_EncodeType* const kEncodeTypes[] = {
    VEK_EncodeType_raw::instance(),       VEK_EncodeType_mh::instance(),
    VEK_EncodeType_pack_bits::instance(), VEK_EncodeType_qv_rle::instance(),
    VEK_EncodeType_qv_rle_be::instance(), VEK_EncodeType_qv_rlc::instance(),
    VEK_EncodeType_qv_rlen::instance()};
const VEK_DataType* const kDataTypes[] = {
    VEK_DataType_u_integer::instance(), VEK_DataType_s_integer::instance(),
    VEK_DataType_floating::instance(), VEK_DataType_unknown::instance()};
const VEK_ColorType* const kColorTypes[] = {
    VEK_ColorType_none::instance(), VEK_ColorType_gray::instance(),
    VEK_ColorType_s_rgb::instance(), VEK_ColorType_cmyk::instance(),
    VEK_ColorType_unknown::instance()};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qvfuzz::Reader in(data, size);
  test::TestManager m;
  m.memory_manager().fail_above(64u << 20);
  {
    VEK_Header h(&m);
    h.width = in.Take<uint64_t>();
    h.height = in.Take<uint64_t>();
    h.bits_per_sample = in.Take<uint16_t>();
    h.channels = in.Take<uint16_t>();
    const uint8_t e = in.Take<uint8_t>(), d = in.Take<uint8_t>(), c = in.Take<uint8_t>();
    h.encode_type(kEncodeTypes[e % std::size(kEncodeTypes)]);
    h.data_type(kDataTypes[d % std::size(kDataTypes)]);
    h.color_type(kColorTypes[c % std::size(kColorTypes)]);

    // A palette whose table is the rest of the input, when it is long enough.
    VEK_Header::VEK_Palette palette(&m);
    palette.bits = in.Take<uint8_t>();
    palette.channels = in.Take<uint8_t>() % 5;
    palette.entries = in.Take<uint16_t>();
    std::vector<uint8_t> table(in.data(), in.data() + in.size());
    if (palette.table_bytes() != 0 && palette.table_bytes() <= table.size()) {
      palette.table = table.data();
      VEK_Header::VEK_Palette copy(&m);
      copy.value(palette);
      (void)(copy != palette);
    }
    palette.table = nullptr;

    h.is_valid();
    h.is_raw();
    const uint64_t line = h.line_bytes();
    const uint64_t plane = h.plane_bytes();
    if (h.height != 0 && plane != 0 && plane / h.height != line) std::abort();
    if (VEK_Header* copy = VEK_Header::clone(&m, h)) {
      if (*copy != h) std::abort();
      copy->destroy();
    }
    VEK_Header assigned(&m);
    if (assigned.assign(h) && assigned != h) std::abort();

    auto rle = test::makeOnHeap<VEK_QVRLELine>(&m);
    rle->check(h);
    auto rlen = test::makeOnHeap<VEK_QVRLENLine<unsigned int>>(&m);
    rlen->check(h);
  }
  VEK_Status s(&m);
  m.terminate(s);
  return 0;
}
