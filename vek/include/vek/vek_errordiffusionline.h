// vek/include/vek/vek_errordiffusionline.h - one line of error diffusion
// The kernels of the error-diffusion engines and the line step they share: threshold each
// pixel plus the error waiting for it, pack the bit, and pass the rest of the error on to
// the neighbours still to come, each share rounded half away from zero.
#pragma once

#include <cstdint>

namespace vek {

/// The type argument of `VEK_ErrorDiffusion::engine`, named after the kernel it selects.
enum VEK_ErrorDiffusionKernel : int32_t {
  VEK_ErrorDiffusionKernel_floyd_steinberg = 0,      ///< kernel type 1
  VEK_ErrorDiffusionKernel_jarvis_judice_ninke = 1,  ///< kernel type 2
  VEK_ErrorDiffusionKernel_shiau_fan = 2,            ///< kernel type 3
};

/// Full scale (the level of a set bit) and threshold of a sample type.
template <class T>
struct VEK_ErrorDiffusionLevels;
template <>
struct VEK_ErrorDiffusionLevels<unsigned char> {
  static constexpr int32_t full_scale = 255;
  static constexpr int32_t threshold = 128;
};
template <>
struct VEK_ErrorDiffusionLevels<unsigned short> {
  static constexpr int32_t full_scale = 65535;
  static constexpr int32_t threshold = 32768;
};

/// \returns the share of error \p e for weight \p w under divisor \p d, rounded half away
/// from zero, so that a negative error gives the negated share of its magnitude.
constexpr int32_t vek_error_share(int32_t e, int32_t w, int32_t d) {
  return e >= 0 ? (e * w + d / 2) / d : (e * w - d / 2) / d;
}

/// One neighbour of a kernel: \p row 0 is the current line, 1 the next, 2 the one after;
/// \p dx the column offset from the current pixel.
struct VEK_ErrorDiffusionTap {
  int32_t row;
  int32_t dx;
};

/// A kernel: its neighbours in raster order with their weights under one divisor. With
/// \p remainder_last the last neighbour takes the error minus all other shares.
template <int N>
struct VEK_ErrorDiffusionTaps {
  VEK_ErrorDiffusionTap tap[N];
  int32_t weight[N];
  int32_t divisor;
  bool remainder_last;
};

/// Floyd-Steinberg: 7, 3, 5 sixteenths and the remainder below right.
inline constexpr VEK_ErrorDiffusionTaps<4> kVEK_ConstType1 = {
    {{0, 1}, {1, -1}, {1, 0}, {1, 1}}, {7, 3, 5, 0}, 16, true};
/// Jarvis-Judice-Ninke: forty-eighths over the two following lines.
inline constexpr VEK_ErrorDiffusionTaps<12> kVEK_ConstType2 = {{{0, 1},
                                                                {0, 2},
                                                                {1, -2},
                                                                {1, -1},
                                                                {1, 0},
                                                                {1, 1},
                                                                {1, 2},
                                                                {2, -2},
                                                                {2, -1},
                                                                {2, 0},
                                                                {2, 1},
                                                                {2, 2}},
                                                               {7, 5, 3, 5, 7, 5, 3, 1, 3, 5, 3, 1},
                                                               48,
                                                               false};
/// Shiau-Fan: 8 sixteenths right, 1, 1, 2, 4 on the next line.
inline constexpr VEK_ErrorDiffusionTaps<5> kVEK_ConstType3 = {
    {{0, 1}, {1, -3}, {1, -2}, {1, -1}, {1, 0}}, {8, 1, 1, 2, 4}, 16, false};
/// Neighbours of the weighted type 3, which reaches further than the constant one.
inline constexpr VEK_ErrorDiffusionTap kVEK_Type3Taps[9] = {
    {0, 1}, {0, 2}, {0, 3}, {1, -3}, {1, -2}, {1, -1}, {1, 0}, {1, 1}, {1, 2}};

/// Builds a weighted kernel over \p taps: divisor 256, the weights indexed in reverse raster
/// order (w[N - 1] for the first neighbour, w[0] for the last).
template <int N>
constexpr VEK_ErrorDiffusionTaps<N> vek_weighted_taps(const VEK_ErrorDiffusionTap (&taps)[N],
                                                      const unsigned char* w, bool remainder_last) {
  VEK_ErrorDiffusionTaps<N> k{};
  for (int i = 0; i < N; ++i) {
    k.tap[i] = taps[i];
    k.weight[i] = w[N - 1 - i];
  }
  k.divisor = 256;
  k.remainder_last = remainder_last;
  return k;
}

/// Diffuses one line of \p width samples \p in into the packed 1-bit line \p out (most
/// significant bit first, (width + 7) / 8 bytes, bits after the last pixel 0). \p rows are
/// the error lines (current, next, after next), each width + 2 \p margin entries with the
/// error of pixel x at margin + x; the margins catch what falls past the edges.
template <class T, int N>
inline void vek_diffuse_line(const T* in, unsigned char* out, uint64_t width, int32_t* const* rows,
                             uint64_t margin, const VEK_ErrorDiffusionTaps<N>& k) {
  constexpr int32_t kFull = VEK_ErrorDiffusionLevels<T>::full_scale;
  constexpr int32_t kThreshold = VEK_ErrorDiffusionLevels<T>::threshold;
  int32_t* current = rows[0] + margin;
  unsigned int bits = 0;
  for (uint64_t x = 0; x < width; ++x) {
    int32_t e = static_cast<int32_t>(in[x]) + current[x];
    bits <<= 1;
    if (e >= kThreshold) {
      bits |= 1;
      e -= kFull;
    }
    if ((x & 7) == 7) {
      out[x >> 3] = static_cast<unsigned char>(bits);
      bits = 0;
    }
    int32_t passed = 0;
    for (int i = 0; i < N; ++i) {
      int32_t share;
      if (k.remainder_last && i == N - 1) {
        share = e - passed;
      } else {
        share = vek_error_share(e, k.weight[i], k.divisor);
        passed += share;
      }
      rows[k.tap[i].row][margin + x + k.tap[i].dx] += share;
    }
  }
  if (width & 7) out[width >> 3] = static_cast<unsigned char>(bits << (8 - (width & 7)));
}

/// After a line: clears the current error line (margins included) and moves the \p count
/// lines up by one, the cleared line becoming the last.
inline void vek_rotate_error_lines(int32_t** rows, int count, uint64_t entries) {
  int32_t* cleared = rows[0];
  for (uint64_t i = 0; i < entries; ++i) cleared[i] = 0;
  for (int r = 0; r + 1 < count; ++r) rows[r] = rows[r + 1];
  rows[count - 1] = cleared;
}

}  // namespace vek
