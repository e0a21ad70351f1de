// vek/src/core/constantcolor/source/vek_constantcolor_line.h - the prepared line of a constant
// plane
#pragma once

#include <cstdint>
#include <cstring>

namespace vek {

/// Sample i * channels + j := values[j] for every pixel i of \p width.
template <class T>
void vek_fill_constant_samples(T* line, uint64_t width, uint16_t channels, const T* values) {
  for (uint64_t i = 0; i < width; ++i, line += channels) {
    for (uint16_t j = 0; j < channels; ++j) line[j] = values[j];
  }
}

/// Packs 2- or 4-bit samples from the most significant bit down: \p line (\p line_bytes) is
/// cleared, then values[j] is placed for every pixel and channel. Values must fit \p bits.
inline void vek_fill_constant_packed(uint8_t* line, uint64_t line_bytes, uint64_t width,
                                     uint16_t channels, uint16_t bits, const uint8_t* values) {
  std::memset(line, 0, line_bytes);
  for (uint64_t i = 0; i < width; ++i) {
    for (uint16_t j = 0; j < channels; ++j) {
      const uint64_t k = uint64_t{bits} * (i * channels + j);
      line[k / 8] = static_cast<uint8_t>(line[k / 8] | (values[j] << (8 - k % 8 - bits)));
    }
  }
}

/// A 1-bit line: with one channel every byte is 0xFF for a non-zero value (its padding
/// bits included), else 0x00; with several channels bit i * channels + j is set for every
/// channel j whose value is not 0.
inline void vek_fill_constant_1bit(uint8_t* line, uint64_t line_bytes, uint64_t width,
                                   uint16_t channels, const unsigned* values) {
  if (channels == 1) {
    std::memset(line, values[0] != 0 ? 0xFF : 0x00, line_bytes);
    return;
  }
  std::memset(line, 0, line_bytes);
  for (uint64_t i = 0; i < width; ++i) {
    for (uint16_t j = 0; j < channels; ++j) {
      const uint64_t k = i * channels + j;
      if (values[j] != 0) line[k / 8] = static_cast<uint8_t>(line[k / 8] | (0x80u >> (k % 8)));
    }
  }
}

}  // namespace vek
