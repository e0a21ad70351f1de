// vek/src/core/convert1to8xnbits/source/vek_expand_line.h - widening of 1-bit lines by table
// A table of 256 rows of 8 samples turns each source byte into its 8 samples with one copy.
#pragma once

#include <cstdint>
#include <cstring>

namespace vek {

/// Samples in the widening table: 256 rows of 8.
constexpr uint64_t kExpandTableSamples = 256 * 8;

/// Fills \p table: row v, column k is \p one when bit 0x80 >> k of v is set, else \p zero.
template <class T>
void vek_fill_expand_table(T* table, T zero, T one) {
  for (unsigned v = 0; v < 256; ++v) {
    for (unsigned k = 0; k < 8; ++k) table[v * 8 + k] = (v & (0x80u >> k)) ? one : zero;
  }
}

/// Widens one line: \p full_bytes whole source bytes, then the first \p rest_bits samples
/// of the next byte.
template <class T>
void vek_expand_line(const uint8_t* in, T* out, const T* table, uint64_t full_bytes,
                     uint16_t rest_bits) {
  for (uint64_t i = 0; i < full_bytes; ++i, out += 8) {
    std::memcpy(out, table + in[i] * 8u, 8 * sizeof(T));
  }
  if (rest_bits != 0) std::memcpy(out, table + in[full_bytes] * 8u, rest_bits * sizeof(T));
}

}  // namespace vek
