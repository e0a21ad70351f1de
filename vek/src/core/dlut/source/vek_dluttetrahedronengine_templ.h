// vek/src/core/dlut/source/vek_dluttetrahedronengine_templ.h - tetrahedral interpolation
// Inside its grid cell a pixel lies in the simplex picked by the order of its N cell
// fractions: from the cell's base node one steps along the axis of the largest fraction,
// then the next, up to the opposite corner; the N + 1 nodes on that path are weighted by
// the differences of the sorted fractions. Cells and fractions of every input value come
// from tables made at initiate. Instances: <unsigned char, unsigned int> with 14-bit
// integer weights, <unsigned short int, double> with double weights.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "core/dlut/source/vek_dlutengine.h"

namespace vek {

template <class T, class W>
class VEK_DLutTetrahedronEngine : public VEK_DLutEngine {
 public:
  using VEK_DLutEngine::initiate;

  explicit VEK_DLutTetrahedronEngine(VEK_Manager* manager)
      : VEK_DLutEngine(manager), m_pairs(manager) {}
  ~VEK_DLutTetrahedronEngine() override { release_fraction(); }

  /// Returns the fraction table, then the common finish.
  bool finish() override {
    release_fraction();
    return VEK_DLutEngine::finish();
  }

  bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                uint16_t table_bits, uint16_t out_channels, uint16_t grid, bool last_fastest,
                const void* table, const VEK_ColorType* color) override {
    if (!check_interface("VEK_DLutTetrahedronEngine::initiate()", "vek_dluttetrahedronengine_templ",
                         67))
      return false;
    if (!VEK_DLutEngine::initiate(header, src, dst, table_bits, out_channels, grid, last_fastest,
                                  table, color))
      return false;
    const uint64_t values = uint64_t{m_max_value} + 1;
    m_fraction = static_cast<W*>(m_manager->allocate(values * sizeof(W)));
    if (m_fraction == nullptr) return false;
    for (uint32_t v = 0; v < m_max_value; ++v) {
      const double f = v * m_step, cell = std::floor(f);
      m_index[v] = static_cast<uint64_t>(cell);
      if constexpr (std::is_integral_v<W>) {
        m_fraction[v] = static_cast<W>((f - cell) * kOne + 0.5);
      } else {
        m_fraction[v] = f - cell;
      }
    }
    // The largest value sits on the upper corner of the last cell.
    m_index[m_max_value] = m_grid - 2;
    m_fraction[m_max_value] = kOne;
    return m_in_channels < 5 || m_pairs.resize(m_in_channels);
  }

  bool process(const void* src_line, void* dst_line) override {
    // Three channels in and out (RGB to L*a*b* and the like) with the counts as constants.
    if (m_in_channels == 3 && m_out_channels == 3) return process_fixed<3, 3>(src_line, dst_line);
    return process_fixed<0, 0>(src_line, dst_line);
  }

 protected:
  /// One line with \p N input and \p R output channels, or the engine's counts for 0; the
  /// short loops over channels and nodes are unrolled.
  template <uint32_t N, uint32_t R>
  bool process_fixed(const void* src_line, void* dst_line) {
    const T* in = static_cast<const T*>(src_line);
    T* out = static_cast<T*>(dst_line);
    const T* table = static_cast<const T*>(m_table);
    const uint32_t n = N != 0 ? N : m_in_channels, r = R != 0 ? R : m_out_channels;
    W fraction[kDLutMaxChannels];
    uint32_t order[kDLutMaxChannels];
    uint64_t vertex[kDLutMaxChannels + 1];
    W weight[kDLutMaxChannels + 1];
    for (uint64_t x = 0; x < m_header.width; ++x, in += n, out += r) {
      uint64_t base = 0;
#pragma GCC unroll 4
      for (uint32_t k = 0; k < n; ++k) {
        base += m_index[in[k]] * m_strides[k];
        fraction[k] = m_fraction[in[k]];
      }
      if constexpr (N != 0 && N < 5) {
        insertion_order(fraction, order, n);
      } else {
        sort_channels(fraction, order);
      }
      vertex[0] = base;
      weight[0] = kOne - fraction[order[0]];
#pragma GCC unroll 4
      for (uint32_t j = 1; j <= n; ++j) {
        vertex[j] = vertex[j - 1] + m_strides[order[j - 1]];
        weight[j] = j < n ? fraction[order[j - 1]] - fraction[order[j]] : fraction[order[n - 1]];
      }
#pragma GCC unroll 4
      for (uint32_t c = 0; c < r; ++c) {
        W acc = kRound;
#pragma GCC unroll 5
        for (uint32_t j = 0; j <= n; ++j) acc += table[vertex[j] + c] * weight[j];
        if constexpr (std::is_integral_v<W>) {
          out[c] = static_cast<T>(std::min<W>(acc >> kShift, 255));
        } else {
          out[c] = static_cast<T>(std::min(65535.0, acc));
        }
      }
    }
    return true;
  }

  static constexpr W kOne = std::is_integral_v<W> ? W(16384) : W(1);
  static constexpr W kRound = std::is_integral_v<W> ? W(8192) : W(0.5);
  static constexpr unsigned kShift = 14;

  struct Pair {
    uint16_t channel;
    W fraction;
  };

  /// The first \p n channels by falling fraction, equal ones in channel order.
  static void insertion_order(const W* fraction, uint32_t* order, uint32_t n) {
    for (uint32_t k = 0; k < n; ++k) {
      uint32_t j = k;
      for (; j > 0 && fraction[order[j - 1]] < fraction[k]; --j) order[j] = order[j - 1];
      order[j] = k;
    }
  }

  /// \p order gets the channels by falling fraction (ties in any order).
  void sort_channels(const W* fraction, uint32_t* order) {
    const uint32_t n = m_in_channels;
    if (n < 5) {
      insertion_order(fraction, order, n);
      return;
    }
    Pair* pairs = m_pairs.data();
    for (uint32_t k = 0; k < n; ++k) pairs[k] = {static_cast<uint16_t>(k), fraction[k]};
    std::sort(pairs, pairs + n,
              [](const Pair& a, const Pair& b) { return a.fraction > b.fraction; });
    for (uint32_t k = 0; k < n; ++k) order[k] = pairs[k].channel;
  }

  W* m_fraction = nullptr;  // position of each input value inside its cell
  VEK_Vector<Pair> m_pairs;

 private:
  static_assert((std::is_same_v<T, unsigned char> && std::is_same_v<W, unsigned int>) ||
                (std::is_same_v<T, unsigned short int> && std::is_same_v<W, double>));
  void release_fraction() {
    if (m_fraction != nullptr) m_manager->free(m_fraction);
    m_fraction = nullptr;
  }
};

extern template class VEK_DLutTetrahedronEngine<unsigned char, unsigned int>;
extern template class VEK_DLutTetrahedronEngine<unsigned short int, double>;

}  // namespace vek
