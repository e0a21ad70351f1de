// vek/src/core/channel/source/vek_channel_lines.cpp - 1-bit channel reversal and interleaving
#include "core/channel/source/vek_channel_lines.h"

#include <array>

namespace vek {
namespace {

// Spreads the 8 bits of a byte, first bit first, to every n-th bit of an 8n-bit word
// whose top bit is bit 8n - 1: bit i of the byte (from the top) lands on bit 8n - 1 - n*i.
template <int N>
constexpr std::array<uint32_t, 256> makeSpread() {
  std::array<uint32_t, 256> t{};
  for (unsigned v = 0; v < 256; ++v) {
    uint32_t w = 0;
    for (int i = 0; i < 8; ++i) {
      if (v & (0x80u >> i)) w |= uint32_t{1} << (8 * N - 1 - N * i);
    }
    t[v] = w;
  }
  return t;
}
constexpr auto kSpread3 = makeSpread<3>();
constexpr auto kSpread4 = makeSpread<4>();

// Reverses the bits inside each nibble of a byte: two 4-channel pixels.
constexpr uint8_t reverseNibbles(uint8_t b) {
  b = static_cast<uint8_t>(((b & 0xCC) >> 2) | ((b & 0x33) << 2));
  return static_cast<uint8_t>(((b & 0xAA) >> 1) | ((b & 0x55) << 1));
}

void reversePixels1bit(const uint8_t* in, uint8_t* out, uint64_t from, uint64_t to, uint16_t n) {
  for (uint64_t x = from; x < to; ++x) {
    const uint64_t base = x * n;
    for (uint16_t j = 0; j < n; ++j) {
      if (vek_line_bit(in, base + (n - 1 - j))) vek_line_set_bit(out, base + j);
    }
  }
}

void mergePixels1bit(const uint8_t* const* in, size_t inputs, uint8_t* out, uint64_t from,
                     uint64_t to) {
  for (uint64_t x = from; x < to; ++x) {
    for (size_t k = 0; k < inputs; ++k) {
      if (vek_line_bit(in[k], x)) vek_line_set_bit(out, x * inputs + k);
    }
  }
}

}  // namespace

void vek_reverse_channels_1bit_generic(const uint8_t* in, uint8_t* out, uint64_t width,
                                       uint16_t channels, uint64_t line_bytes) {
  std::memset(out, 0, line_bytes);
  reversePixels1bit(in, out, 0, width, channels);
}

void vek_reverse_channels_1bit(const uint8_t* in, uint8_t* out, uint64_t width, uint16_t channels,
                               uint64_t line_bytes) {
  std::memset(out, 0, line_bytes);
  uint64_t done = 0;
  if (channels == 3 && line_bytes > 0) {
    // Three bytes hold eight pixels; swap the outer bits of every bit triple.
    const uint64_t groups = (line_bytes - 1) / 3;
    for (uint64_t g = 0; g < groups; ++g) {
      const uint8_t* p = in + 3 * g;
      const uint32_t v = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
      const uint32_t r = (v & 0x492492u) | ((v & 0x924924u) >> 2) | ((v & 0x249249u) << 2);
      out[3 * g] = static_cast<uint8_t>(r >> 16);
      out[3 * g + 1] = static_cast<uint8_t>(r >> 8);
      out[3 * g + 2] = static_cast<uint8_t>(r);
    }
    done = groups * 8;
  } else if (channels == 4) {
    // One byte holds two pixels; an odd width leaves a final half byte.
    const uint64_t pairs = width / 2;
    for (uint64_t i = 0; i < pairs; ++i) out[i] = reverseNibbles(in[i]);
    if (width % 2 != 0) out[pairs] = static_cast<uint8_t>(reverseNibbles(in[pairs]) & 0xF0);
    return;
  }
  reversePixels1bit(in, out, done, width, channels);
}

void vek_merge_channels_1bit_generic(const uint8_t* const* in, size_t inputs, uint8_t* out,
                                     uint64_t width, uint64_t out_bytes) {
  std::memset(out, 0, out_bytes);
  mergePixels1bit(in, inputs, out, 0, width);
}

void vek_merge_channels_1bit(const uint8_t* const* in, size_t inputs, uint8_t* out, uint64_t width,
                             uint64_t out_bytes) {
  std::memset(out, 0, out_bytes);
  const uint64_t groups = width / 8;
  if (inputs == 3) {
    for (uint64_t g = 0; g < groups; ++g) {
      const uint32_t w = kSpread3[in[0][g]] | (kSpread3[in[1][g]] >> 1) | (kSpread3[in[2][g]] >> 2);
      out[3 * g] = static_cast<uint8_t>(w >> 16);
      out[3 * g + 1] = static_cast<uint8_t>(w >> 8);
      out[3 * g + 2] = static_cast<uint8_t>(w);
    }
  } else if (inputs == 4) {
    for (uint64_t g = 0; g < groups; ++g) {
      const uint32_t w = kSpread4[in[0][g]] | (kSpread4[in[1][g]] >> 1) |
                         (kSpread4[in[2][g]] >> 2) | (kSpread4[in[3][g]] >> 3);
      out[4 * g] = static_cast<uint8_t>(w >> 24);
      out[4 * g + 1] = static_cast<uint8_t>(w >> 16);
      out[4 * g + 2] = static_cast<uint8_t>(w >> 8);
      out[4 * g + 3] = static_cast<uint8_t>(w);
    }
  } else {
    mergePixels1bit(in, inputs, out, 0, width);
    return;
  }
  mergePixels1bit(in, inputs, out, groups * 8, width);
}

}  // namespace vek
