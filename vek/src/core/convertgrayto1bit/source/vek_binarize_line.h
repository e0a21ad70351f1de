// vek/src/core/convertgrayto1bit/source/vek_binarize_line.h - fixed-threshold binarisation of a
// line
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace vek {

/// Binarises \p width unsigned samples into (width + 7) / 8 bytes: a sample strictly greater
/// than \p threshold sets its bit (0x80 first). With \p reverse every byte is complemented,
/// but the padding bits of a partial last byte stay 0.
template <class T>
void vek_binarize_line(const T* in, uint8_t* out, uint64_t width, uint64_t threshold,
                       bool reverse) {
  const uint8_t flip = reverse ? 0xFF : 0x00;
  const uint64_t full = width / 8;
  auto bit = [threshold](T s, unsigned mask) -> unsigned {
    return static_cast<uint64_t>(s) > threshold ? mask : 0u;
  };
  uint64_t i = 0;
  if constexpr (sizeof(T) == 1) {
    if (threshold < 255) {
      // Sixteen compares at once; each byte of a result word is 0xFF or 0, the bit of its
      // sample is kept and the eight distinct bits are added into the top byte.
      using Bytes = uint8_t __attribute__((vector_size(16)));
      const Bytes limit = Bytes{} + static_cast<uint8_t>(threshold);
      constexpr uint64_t kBits = std::endian::native == std::endian::little ? 0x0102040810204080ull
                                                                            : 0x8040201008040201ull;
      for (; i + 2 <= full; i += 2, in += 16) {
        Bytes v;
        std::memcpy(&v, in, sizeof v);
        const auto set = v > limit;
        uint64_t w[2];
        std::memcpy(w, &set, sizeof w);
        out[i] = static_cast<uint8_t>((((w[0] & kBits) * 0x0101010101010101ull) >> 56) ^ flip);
        out[i + 1] = static_cast<uint8_t>((((w[1] & kBits) * 0x0101010101010101ull) >> 56) ^ flip);
      }
    }
  }
  for (; i < full; ++i, in += 8) {
    const unsigned b = bit(in[0], 0x80) | bit(in[1], 0x40) | bit(in[2], 0x20) | bit(in[3], 0x10) |
                       bit(in[4], 0x08) | bit(in[5], 0x04) | bit(in[6], 0x02) | bit(in[7], 0x01);
    out[i] = static_cast<uint8_t>(b ^ flip);
  }
  const unsigned rest = static_cast<unsigned>(width % 8);
  if (rest != 0) {
    unsigned b = 0;
    for (unsigned k = 0; k < rest; ++k) b |= bit(in[k], 0x80u >> k);
    if (reverse) b = ~b & (0xFFu << (8 - rest));
    out[full] = static_cast<uint8_t>(b);
  }
}

}  // namespace vek
