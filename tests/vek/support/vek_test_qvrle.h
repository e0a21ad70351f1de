// tests/vek/support/vek_test_qvrle.h - headers, sources and stream builders of the run-length tests
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "support/vek_test_lines.h"
#include "support/vek_test_support.h"
#include "vek/vek.h"
#include "vek/vek_qvrlerun.h"

namespace vek::test {

constexpr uint32_t T = 0xFFFFFFFF;  // terminator value

/// Little-endian bytes of 32-bit values, as a `qv_rle` stream holds them.
inline std::vector<uint8_t> le_bytes(std::initializer_list<uint32_t> values) {
  std::vector<uint8_t> out;
  for (uint32_t v : values)
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  return out;
}

/// A 1-bit header of the given size and encoding.
inline void one_bit_header(VEK_Header& h, uint64_t width, uint64_t height,
                           const VEK_EncodeType* encoding) {
  setHeader(h, width, height, 1, 1);
  h.encode_type(encoding);
}

/// A registered source writing \p blocks with header \p h, or null.
inline VEK_Engine* make_source(VEK_Manager& manager, const VEK_Header& h,
                               std::vector<std::vector<uint8_t>> blocks) {
  return Lines(&manager).blocks(h, std::move(blocks));
}

/// A `qv_rle` source of width \p width and \p height lines holding \p stream in one block.
inline VEK_Engine* make_coded_source(VEK_Manager& manager, uint64_t width, uint64_t height,
                                     std::vector<uint8_t> stream) {
  VEK_Header h(&manager);
  one_bit_header(h, width, height, VEK_EncodeType_qv_rle::instance());
  return make_source(manager, h, {std::move(stream)});
}

}  // namespace vek::test
