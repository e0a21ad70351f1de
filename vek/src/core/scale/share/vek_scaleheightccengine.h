// vek/src/core/scale/share/vek_scaleheightccengine.h - vertical pass of cubic convolution
// A five-line window (first and last line repeated beyond the image) moves down the source;
// each destination line takes its four taps from the window and is evaluated around the
// second tap s1 as s1 + w0 (s0 - s1) + w2 (s2 - s1) + w3 (s3 - s1). Instances as for the
// horizontal pass.
#pragma once

#include <cstdint>
#include <limits>

#include "core/scale/share/vek_scalecckernel.h"
#include "core/scale/source/vek_scaleengine.h"
#include "vek/vek_fixedreal.h"
#include "vek/vek_ringbuffer.h"

namespace vek {

template <class S, class R>
class VEK_ScaleHeightCCEngine : public VEK_ScaleHeightEngine {
 public:
  using VEK_ScaleHeightEngine::initiate;
  using VEK_ScaleHeightEngine::VEK_ScaleHeightEngine;
  ~VEK_ScaleHeightCCEngine() override { end_window(); }

  /// Ends the window, then the process-engine finish.
  bool finish() override {
    end_window();
    return VEK_ScaleHeightEngine::finish();
  }
  /// One destination line; false past the new height.
  bool execute() override;
  /// One destination line passed over: the window moves on without reading what it can skip.
  bool skip() override;
  /// Input rule and output range as for the horizontal pass.
  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                        uint64_t height, double parameter, uint16_t significant_bits);

  const VEK_RingBuffer* window() const { return m_window; }

 private:
  /// Moves the window towards padded line \p c: skips while it lags by more than one
  /// line, then, when \p fill, one `next` that makes image line c - 2 its centre.
  bool move_window(uint64_t c, bool fill);
  template <bool Unsigned>
  void scale_line(const R* w, const S* const* taps, S* out) const;
  void end_window();

  VEK_RingBufferOutlineCopy* m_window = nullptr;
  uint64_t m_samples = 0;
  bool m_unsigned = false;
  double m_parameter = 0;
  S m_max = 0;
  S m_min = 0;
};

template <class S, class R>
void VEK_ScaleHeightCCEngine<S, R>::end_window() {
  if (m_window == nullptr) return;
  VEK_RingBuffer* window = m_window;
  m_window = nullptr;
  window->end();
}

template <class S, class R>
bool VEK_ScaleHeightCCEngine<S, R>::initiate(const VEK_Header* header, VEK_SrcBuffer* src,
                                             VEK_DstBuffer* dst, uint64_t height, double parameter,
                                             uint16_t significant_bits) {
  const char* kText = "VEK_ScaleHeightCCEngine::initiate()";
  const char* kFile = "vek_scaleheightccengine";
  if (!check_interface(kText, kFile, 121)) return false;
  if (!VEK_ScaleHeightEngine::initiate(header, src, dst, height)) return false;
  if (!vek_cc_accepts<S>(*header)) {
    m_manager->report(kStatusUnsupported, kText, kFile, 130);
    return false;
  }
  m_unsigned = header->data_type() == VEK_DataType_u_integer::instance();
  vek_cc_range(significant_bits, m_min, m_max);
  m_samples = header->width * header->channels;
  m_parameter = parameter;
  m_position = 0.5 * m_step + 1.5;
  m_src_line = 0;
  m_window = VEK_RingBufferOutlineCopy::create(m_manager, src, header, VEK_KernelAttr(1, 5, 0, 2));
  return m_window != nullptr;
}

template <class S, class R>
bool VEK_ScaleHeightCCEngine<S, R>::move_window(uint64_t c, bool fill) {
  while (m_src_line + 2 < c) {
    if (!m_window->skip()) return false;
    ++m_src_line;
  }
  if (fill && m_src_line + 1 < c) {
    ++m_src_line;
    return m_window->next();
  }
  return true;
}

template <class S, class R>
template <bool Unsigned>
void VEK_ScaleHeightCCEngine<S, R>::scale_line(const R* w, const S* const* taps, S* out) const {
  using N = VEK_CCNumber<R>;
  const S *p0 = taps[0], *p1 = taps[1], *p2 = taps[2], *p3 = taps[3];
  const R w0 = w[0], w2 = w[2], w3 = w[3];
  for (uint64_t i = 0; i < m_samples; ++i) {
    const int s1 = p1[i];
    const R sum = N::from_int(s1) + w0 * (static_cast<int>(p0[i]) - s1) +
                  w2 * (static_cast<int>(p2[i]) - s1) + w3 * (static_cast<int>(p3[i]) - s1);
    if constexpr (Unsigned) {
      out[i] = static_cast<S>(N::to_unsigned(sum, m_max));
    } else {
      out[i] = static_cast<S>(N::to_signed(sum, m_min, m_max));
    }
  }
}

template <class S, class R>
bool VEK_ScaleHeightCCEngine<S, R>::execute() {
  if (++m_dst_line > m_dst_height) return false;
  const auto c = static_cast<uint64_t>(m_position + 0.5);  // the nearest padded line
  if (!move_window(c, true)) return false;
  const auto b = static_cast<uint64_t>(m_position);
  R w[4];
  VEK_CCNumber<R>::weights(m_position - static_cast<double>(b), m_parameter, w);
  // Window rows 0..4 hold image lines c - 4 .. c; the taps are lines b - 3 .. b.
  const uint64_t first = b + 1 - c;  // 0 or 1
  const S* taps[4];
  for (uint64_t k = 0; k < 4; ++k) taps[k] = reinterpret_cast<const S*>(m_window->row(first + k));
  uint8_t* out = m_dst->get();
  if (out == nullptr) return false;
  if (m_unsigned) {
    scale_line<true>(w, taps, reinterpret_cast<S*>(out));
  } else {
    scale_line<false>(w, taps, reinterpret_cast<S*>(out));
  }
  m_position += m_step;
  return m_dst->release(m_line_bytes);
}

template <class S, class R>
bool VEK_ScaleHeightCCEngine<S, R>::skip() {
  if (++m_dst_line > m_dst_height) return false;
  const bool moved = move_window(static_cast<uint64_t>(m_position + 0.5), false);
  m_position += m_step;
  return moved;
}

}  // namespace vek
