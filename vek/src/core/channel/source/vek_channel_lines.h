// vek/src/core/channel/source/vek_channel_lines.h - per-line channel reversal and interleaving
// The channel engines call these on one line at a time. Each operation with a fast path
// keeps its plain loop beside it (`..._generic`); both must give the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vek {

/// Bit \p k of a packed line, counted from the most significant bit of byte 0.
inline bool vek_line_bit(const uint8_t* line, uint64_t k) {
  return (line[k >> 3] & (0x80u >> (k & 7))) != 0;
}
/// Sets bit \p k (as vek_line_bit counts) of a line; the bit must be 0 before.
inline void vek_line_set_bit(uint8_t* line, uint64_t k) {
  line[k >> 3] = static_cast<uint8_t>(line[k >> 3] | (0x80u >> (k & 7)));
}

/// Reverses the channel order of every pixel of a 1-bit line of \p width pixels with
/// \p channels channels (\p line_bytes bytes). \p out is zeroed first, so the bits after
/// the last pixel are 0. Fast paths for 3 and 4 channels.
void vek_reverse_channels_1bit(const uint8_t* in, uint8_t* out, uint64_t width, uint16_t channels,
                               uint64_t line_bytes);
/// The pixel-by-pixel loop behind vek_reverse_channels_1bit.
void vek_reverse_channels_1bit_generic(const uint8_t* in, uint8_t* out, uint64_t width,
                                       uint16_t channels, uint64_t line_bytes);

/// Reverses the channel order of \p width pixels of \p channels samples of type T (whole
/// samples are moved; their bytes keep their order).
template <class T>
void vek_reverse_channels_generic(const T* in, T* out, uint64_t width, uint16_t channels) {
  for (uint64_t x = 0; x < width; ++x, in += channels, out += channels) {
    for (uint16_t j = 0; j < channels; ++j) out[j] = in[channels - 1 - j];
  }
}

/// As vek_reverse_channels_generic, with direct loops for 3 and 4 channels.
template <class T>
void vek_reverse_channels(const T* in, T* out, uint64_t width, uint16_t channels) {
  if (channels == 3) {
    for (uint64_t x = 0; x < width; ++x, in += 3, out += 3) {
      const T a = in[0], b = in[1], c = in[2];
      out[0] = c;
      out[1] = b;
      out[2] = a;
    }
    return;
  }
  if (channels == 4) {
    for (uint64_t x = 0; x < width; ++x, in += 4, out += 4) {
      const T a = in[0], b = in[1], c = in[2], d = in[3];
      out[0] = d;
      out[1] = c;
      out[2] = b;
      out[3] = a;
    }
    return;
  }
  vek_reverse_channels_generic(in, out, width, channels);
}

/// Interleaves \p inputs one-channel 1-bit lines of \p width pixels: output bit x * n + k is
/// bit x of input k. \p out (\p out_bytes long) is zeroed first. Fast paths for 3 and 4 inputs.
void vek_merge_channels_1bit(const uint8_t* const* in, size_t inputs, uint8_t* out, uint64_t width,
                             uint64_t out_bytes);
/// The bit-by-bit loop behind vek_merge_channels_1bit.
void vek_merge_channels_1bit_generic(const uint8_t* const* in, size_t inputs, uint8_t* out,
                                     uint64_t width, uint64_t out_bytes);

/// Interleaves the pixels of \p inputs lines of type T: output pixel x holds the
/// \p channels[k] samples of pixel x of input k, for k in order.
template <class T>
void vek_merge_channels_generic(const T* const* in, const uint16_t* channels, size_t inputs, T* out,
                                uint64_t width) {
  for (uint64_t x = 0; x < width; ++x) {
    for (size_t k = 0; k < inputs; ++k) {
      const T* p = in[k] + x * channels[k];
      for (uint16_t c = 0; c < channels[k]; ++c) *out++ = p[c];
    }
  }
}

/// As vek_merge_channels_generic, with direct loops when every input has one channel and
/// there are 2, 3, 4 or 6 of them.
template <class T>
void vek_merge_channels(const T* const* in, const uint16_t* channels, size_t inputs, T* out,
                        uint64_t width) {
  bool single = true;
  for (size_t k = 0; k < inputs; ++k) single = single && channels[k] == 1;
  if (single) {
    switch (inputs) {
      case 2: {
        const T *a = in[0], *b = in[1];
        for (uint64_t x = 0; x < width; ++x, out += 2) {
          out[0] = a[x];
          out[1] = b[x];
        }
        return;
      }
      case 3: {
        const T *a = in[0], *b = in[1], *c = in[2];
        for (uint64_t x = 0; x < width; ++x, out += 3) {
          out[0] = a[x];
          out[1] = b[x];
          out[2] = c[x];
        }
        return;
      }
      case 4: {
        const T *a = in[0], *b = in[1], *c = in[2], *d = in[3];
        for (uint64_t x = 0; x < width; ++x, out += 4) {
          out[0] = a[x];
          out[1] = b[x];
          out[2] = c[x];
          out[3] = d[x];
        }
        return;
      }
      case 6: {
        for (uint64_t x = 0; x < width; ++x, out += 6) {
          out[0] = in[0][x];
          out[1] = in[1][x];
          out[2] = in[2][x];
          out[3] = in[3][x];
          out[4] = in[4][x];
          out[5] = in[5][x];
        }
        return;
      }
      default: break;
    }
  }
  vek_merge_channels_generic(in, channels, inputs, out, width);
}

}  // namespace vek
