// vek/src/core/scale/share/vek_scalewidthccengine.h - horizontal pass of cubic convolution
// Each source line is copied into a padded line with its first and last pixel repeated
// twice beyond either end; destination pixel i weighs four padded pixels from the table
// entry made for it at initiate. Instances: S = char, unsigned char, short, unsigned short;
// R = double or the build's fixed-point type.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>

#include "core/scale/share/vek_scalecckernel.h"
#include "core/scale/source/vek_scaleengine.h"
#include "vek/vek_fixedreal.h"

namespace vek {

template <class S, class R>
class VEK_ScaleWidthCCEngine : public VEK_ScaleWidthEngine {
 public:
  /// One destination pixel: the first tap's sample index in the padded line and the
  /// weights of the taps at +0, +1, +2, +3 pixels.
  struct Entry {
    uint64_t offset;
    R w[4];
  };

  using VEK_ScaleWidthEngine::initiate;
  using VEK_ScaleWidthEngine::VEK_ScaleWidthEngine;
  ~VEK_ScaleWidthCCEngine() override { release(); }

  /// Frees the table and the padded line, then the process-engine finish.
  bool finish() override {
    release();
    return VEK_ScaleWidthEngine::finish();
  }

  /// One destination line; false at the end of the source.
  bool execute() override;

  /// Unsigned or signed integer data of S's width, raw, without palette (else
  /// 0x81000000). \p significant_bits (0: the sample width) narrows the output range.
  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                        uint64_t width, double parameter, uint16_t significant_bits);

  const Entry* table() const { return m_table; }

 private:
  template <bool Unsigned>
  void scale_line(S* out) const;
  void release();

  S* m_padded = nullptr;
  Entry* m_table = nullptr;
  bool m_unsigned = false;
  S m_max = 0;
  S m_min = 0;
};

template <class S, class R>
void VEK_ScaleWidthCCEngine<S, R>::release() {
  if (m_padded != nullptr) m_manager->free(m_padded);
  if (m_table != nullptr) m_manager->free(m_table);
  m_padded = nullptr;
  m_table = nullptr;
}

template <class S, class R>
bool VEK_ScaleWidthCCEngine<S, R>::initiate(const VEK_Header* header, VEK_SrcBuffer* src,
                                            VEK_DstBuffer* dst, uint64_t width, double parameter,
                                            uint16_t significant_bits) {
  const char* kText = "VEK_ScaleWidthCCEngine::initiate()";
  const char* kFile = "vek_scalewidthccengine";
  if (!check_interface(kText, kFile, 118)) return false;
  if (!VEK_ScaleWidthEngine::initiate(header, src, dst, width)) return false;
  if (!vek_cc_accepts<S>(*header)) {
    m_manager->report(kStatusUnsupported, kText, kFile, 127);
    return false;
  }
  m_unsigned = header->data_type() == VEK_DataType_u_integer::instance();
  vek_cc_range(significant_bits, m_min, m_max);

  uint64_t padded = 0, padded_bytes = 0, table_bytes = 0;
  if (__builtin_mul_overflow(m_src_width + 4, m_channels, &padded) ||
      __builtin_mul_overflow(padded, sizeof(S), &padded_bytes) ||
      __builtin_mul_overflow(m_dst_width, sizeof(Entry), &table_bytes)) {
    m_manager->report(kStatusArgument, kText, kFile, 141);
    return false;
  }
  m_padded = static_cast<S*>(m_manager->allocate(padded_bytes));
  if (m_padded == nullptr) return false;
  m_table = static_cast<Entry*>(m_manager->allocate(table_bytes));
  if (m_table == nullptr) return false;

  // Padded coordinates run two pixels ahead of image coordinates; pixel centres align.
  const double f = static_cast<double>(m_src_width) / static_cast<double>(m_dst_width);
  double p = 0.5 * f + 1.5;
  for (uint64_t i = 0; i < m_dst_width; ++i, p += f) {
    auto b = static_cast<uint64_t>(p);
    double t = p - static_cast<double>(b);
    if (b > m_src_width + 1) {  // only a rounding drift of the sum can get here
      b = m_src_width + 1;
      t = 1.0;
    }
    m_table[i].offset = (b - 1) * m_channels;
    VEK_CCNumber<R>::weights(t, parameter, m_table[i].w);
  }
  return true;
}

template <class S, class R>
template <bool Unsigned>
void VEK_ScaleWidthCCEngine<S, R>::scale_line(S* out) const {
  using N = VEK_CCNumber<R>;
  const uint64_t ch = m_channels;
  const S* line = m_padded;
  auto put = [this](R sum) -> S {
    if constexpr (Unsigned) {
      return static_cast<S>(N::to_unsigned(sum, m_max));
    } else {
      return static_cast<S>(N::to_signed(sum, m_min, m_max));
    }
  };
  auto tap = [](const Entry& e, const S* p, uint64_t step) -> R {
    return e.w[0] * static_cast<int>(p[0]) + e.w[1] * static_cast<int>(p[step]) +
           e.w[2] * static_cast<int>(p[2 * step]) + e.w[3] * static_cast<int>(p[3 * step]);
  };
  switch (ch) {
    case 1:
      for (uint64_t i = 0; i < m_dst_width; ++i) {
        const Entry& e = m_table[i];
        out[i] = put(tap(e, line + e.offset, 1));
      }
      break;
    case 3:
      for (uint64_t i = 0; i < m_dst_width; ++i, out += 3) {
        const Entry& e = m_table[i];
        const S* p = line + e.offset;
        out[0] = put(tap(e, p, 3));
        out[1] = put(tap(e, p + 1, 3));
        out[2] = put(tap(e, p + 2, 3));
      }
      break;
    case 4:
      for (uint64_t i = 0; i < m_dst_width; ++i, out += 4) {
        const Entry& e = m_table[i];
        const S* p = line + e.offset;
        out[0] = put(tap(e, p, 4));
        out[1] = put(tap(e, p + 1, 4));
        out[2] = put(tap(e, p + 2, 4));
        out[3] = put(tap(e, p + 3, 4));
      }
      break;
    default:
      for (uint64_t i = 0; i < m_dst_width; ++i, out += ch) {
        const Entry& e = m_table[i];
        for (uint64_t c = 0; c < ch; ++c) out[c] = put(tap(e, line + e.offset + c, ch));
      }
      break;
  }
}

template <class S, class R>
bool VEK_ScaleWidthCCEngine<S, R>::execute() {
  const uint64_t ch = m_channels;
  if (m_lines >= m_src_height) return false;
  if (!m_src->get(reinterpret_cast<uint8_t*>(m_padded + 2 * ch), nullptr)) return false;
  ++m_lines;
  // Edge replication: two copies of the first pixel before it, of the last after it.
  const uint64_t last = (m_src_width + 1) * ch;
  for (uint64_t c = 0; c < ch; ++c) {
    m_padded[c] = m_padded[ch + c] = m_padded[2 * ch + c];
    m_padded[last + ch + c] = m_padded[last + 2 * ch + c] = m_padded[last + c];
  }
  uint8_t* out = m_dst->get();
  if (out == nullptr) {
    m_src->release();
    return false;
  }
  if (m_unsigned) {
    scale_line<true>(reinterpret_cast<S*>(out));
  } else {
    scale_line<false>(reinterpret_cast<S*>(out));
  }
  const bool consumed = m_src->release();
  const bool written = m_dst->release(m_dst_line_bytes);
  return consumed && written;
}

}  // namespace vek
