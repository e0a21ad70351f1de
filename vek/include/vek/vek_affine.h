// vek/include/vek/vek_affine.h - affine transforms with nearest-neighbour sampling
// The engine inverts the forward matrix of a VEK_AffineData once and walks every output line
// through the whole source plane along a straight line of source positions: the clipping to
// the source is solved once per line, the inner loop only steps positions (16.16 fixed point
// while coordinates stay below 32768 and samples are 1 or 8 bits, double otherwise).
#pragma once

#include <cstdint>

#include "vek/vek_engine.h"
#include "vek/vek_matrix.h"

namespace vek {

/// Base of the affine operators.
class VEK_Affine : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
};

class VEK_AffineNN : public VEK_Affine {
 public:
  using VEK_Affine::VEK_Affine;
  /// The transformed image of signed data (\p data's fill values are ints), or null.
  virtual VEK_Engine* engine(VEK_Engine* upstream, const VEK_AffineData<int>& data);
  /// The transformed image of unsigned data, or null.
  virtual VEK_Engine* engine(VEK_Engine* upstream, const VEK_AffineData<unsigned int>& data);
};

/// Geometry, clipping, fill and line walking of the affine engines; the sampling is the
/// derived engine's.
class VEK_AffineEngine : public VEK_ProcessEngine {
 public:
  using VEK_ProcessEngine::initiate;
  using VEK_ProcessEngine::VEK_ProcessEngine;

  /// Raw s_integer data; data of the other sign 0x80800000, other data 0x81000000; fill
  /// values of the wrong count or range, a matrix that cannot be inverted and a degenerate
  /// step 0x80800000. Margins widen the source by repeated edge pixels (or fill values with
  /// the data's margin-fill flag) before sampling.
  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                        const VEK_AffineData<int>& data, uint32_t left, uint32_t right,
                        uint32_t top, uint32_t bottom);
  /// The same for raw u_integer data.
  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                        const VEK_AffineData<unsigned int>& data, uint32_t left, uint32_t right,
                        uint32_t top, uint32_t bottom);
  /// Writes \p count sampled pixels at \p cursor (1 bit: at bit \p bit of it, both moved on)
  /// from source position \p x, \p y, which lie inside the valid source rectangle.
  virtual void sample(uint8_t*& cursor, uint32_t& bit, double x, double y, uint64_t count) = 0;
  bool execute() override;
  bool finish() override;

  uint64_t output_width() const { return m_header.width; }
  uint64_t output_height() const { return m_header.height; }
  bool double_arithmetic() const { return m_double; }

 protected:
  template <class T>
  bool initiate_affine(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                       const VEK_AffineData<T>& data, uint32_t left, uint32_t right, uint32_t top,
                       uint32_t bottom);
  /// Writes \p count fill pixels.
  void fill(uint8_t*& cursor, uint32_t& bit, uint64_t count);
  bool build_padded_copy();

  uint64_t m_in_width = 0;
  uint64_t m_in_height = 0;
  uint64_t m_line = 0;
  uint32_t m_left = 0, m_right = 0, m_top = 0, m_bottom = 0;
  uint8_t m_margin_fill = 0;
  uint32_t m_pixel_bytes = 0;
  uint16_t m_bits = 0;
  uint64_t m_padded_width = 0;
  uint64_t m_padded_height = 0;
  uint64_t m_src_line_bytes = 0;
  uint64_t m_stride = 0;
  bool m_double = false;
  const uint8_t* m_plane = nullptr;
  uint8_t* m_padded = nullptr;
  double m_min_x = 0, m_min_y = 0, m_max_x = 0, m_max_y = 0;
  uint8_t* m_fill_line = nullptr;
  uint8_t m_fill_bit = 0;
  uint8_t m_acc = 0;  // the 1-bit output byte being assembled, bits from the top
  double m_x0 = 0, m_y0 = 0, m_x1 = 0, m_y1 = 0;
  double m_dxx = 0, m_dxy = 0, m_dyx = 0, m_dyy = 0;
};

class VEK_AffineNNEngine : public VEK_AffineEngine {
 public:
  using VEK_AffineEngine::initiate;
  using VEK_AffineEngine::VEK_AffineEngine;

  /// The affine initiate without margins; then 1 bit with 1 channel, 8 or 16 bits, else
  /// 0x81000000.
  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                        const VEK_AffineData<int>& data);
  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                        const VEK_AffineData<unsigned int>& data);
  void sample(uint8_t*& cursor, uint32_t& bit, double x, double y, uint64_t count) override;

 private:
  template <class T>
  bool initiate_nn(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                   const VEK_AffineData<T>& data);
};

}  // namespace vek
