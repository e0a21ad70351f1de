// vek/src/core/operation/source/vek_oppixelsengine.h - engines that combine two images line by line
// Inputs are base, overlay and (masked engines) mask, in that order. Each output line is the
// base line; on the lines the overlay covers, its samples are combined into the covered span
// starting at column x. The 1-bit engines work byte-wise with shifts and masks, the 8xN
// engines sample by sample on the overlay's own source block.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "vek/vek.h"
#include "vek/vek_operation.h"

namespace vek {

/// Kind tests of the engines and operators.
template <class OPBin, class... Kinds>
inline constexpr bool kVekKindIn = (std::is_same_v<OPBin, Kinds> || ...);

/// The saturated arithmetic of the 8xN engines: op(B, V) for base sample \p b and overlay
/// sample \p v.
template <class OPBin, class T>
struct VEK_PixelArith {
  static T apply(T b, T v) {
    using P = VEK_PixelOperator;
    if constexpr (std::is_same_v<OPBin, P::Or>) {
      return static_cast<T>(b | v);
    } else if constexpr (std::is_same_v<OPBin, P::MultiplyWithNormalization>) {
      static_assert(std::is_same_v<T, unsigned int>);
      return static_cast<T>(uint64_t{b} * v / 0xFFFFFFFFu);
    } else if constexpr (std::is_same_v<OPBin, P::Overwrite>) {
      return v;
    } else if constexpr (std::is_same_v<T, double>) {
      return wide_double(b, v);
    } else if constexpr (std::is_same_v<T, float>) {
      const double r = exact<double>(static_cast<double>(b), static_cast<double>(v));
      if (r > static_cast<double>(FLT_MAX)) return FLT_MAX;
      if (!(r >= -static_cast<double>(FLT_MAX))) return -FLT_MAX;  // also a NaN result
      return static_cast<float>(r);
    } else if constexpr (std::is_same_v<T, unsigned int>) {
      if constexpr (std::is_same_v<OPBin, P::Sub>) return b < v ? 0u : b - v;
      const uint64_t r = exact<uint64_t>(b, v);
      return r > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<T>(r);
    } else {
      static_assert(std::is_signed_v<T> && std::is_integral_v<T>);
      const int64_t r = exact<int64_t>(b, v);
      constexpr int64_t lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
      return static_cast<T>(r < lo ? lo : (r > hi ? hi : r));
    }
  }

 private:
  // Add, Sub or Multiply in the wider type W (exact for every integer type used).
  template <class W>
  static W exact(W b, W v) {
    using P = VEK_PixelOperator;
    if constexpr (std::is_same_v<OPBin, P::Add>) return b + v;
    if constexpr (std::is_same_v<OPBin, P::Sub>) return b - v;
    static_assert(std::is_same_v<OPBin, P::Multiply> || std::is_same_v<OPBin, P::Add> ||
                  std::is_same_v<OPBin, P::Sub>);
    return b * v;
  }
  // A result that is not finite goes to the largest double of the sign the operands give.
  static double wide_double(double b, double v) {
    using P = VEK_PixelOperator;
    const double r = exact<double>(b, v);
    if (std::isfinite(r)) return r;
    bool positive = false;
    if constexpr (std::is_same_v<OPBin, P::Add>) positive = b > 0 && v > 0;
    if constexpr (std::is_same_v<OPBin, P::Sub>) positive = b > 0 && v < 0;
    if constexpr (std::is_same_v<OPBin, P::Multiply>)
      positive = (b > 0 && v > 0) || (b < 0 && v < 0);
    return positive ? DBL_MAX : -DBL_MAX;
  }
};

/// Common part: the header compatibility of the inputs and the line sizes.
class VEK_OpPixelsEngine : public VEK_MultiInputProcessEngine {
 public:
  using VEK_MultiInputProcessEngine::initiate;
  using VEK_MultiInputProcessEngine::VEK_MultiInputProcessEngine;

  bool finish() override { return VEK_MultiInputProcessEngine::finish(); }
  /// 2 or 3 inputs; base and overlay of equal channels, bits, colour and data type, raw,
  /// without palette; a mask of the overlay's size, channels and bits, raw, unsigned
  /// (else 0x81000000). Sets the block sizes to each input's line bytes.
  bool initiate(const VEK_Vector<const VEK_Header*>& headers,
                const VEK_Vector<VEK_SrcBuffer*>& sources, VEK_DstBuffer* dst) override;

 protected:
  /// Steps 1 to 3 of every execute: a destination block holding the next base line, or
  /// null (false in \p ok) at the end or on a failure.
  uint8_t* begin_line(bool& ok);
  /// Releases the base source and commits the line; \returns the combined result.
  bool end_line(bool ok);

  uint64_t m_line_bytes = 0;
  uint64_t m_line = 0;        // the next output line
  uint64_t m_first_line = 0;  // the covered lines: m_first_line to m_last_line
  uint64_t m_last_line = 0;
  uint64_t m_first = 0;  // the covered samples (8xN) or bits (1 bit) of a line
  uint64_t m_last = 0;

  /// Sets the covered lines and span from the offsets (both non-negative).
  void set_geometry(uint64_t x, uint64_t y);
  bool covers(uint64_t line) const { return line >= m_first_line && line <= m_last_line; }
};

/// 1-bit engines: the overlay (and mask) line is copied into a buffer of its own.
template <class OPBin>
class VEK_OpPixels1Engine : public VEK_OpPixelsEngine {
 public:
  using VEK_OpPixelsEngine::initiate;
  using VEK_OpPixelsEngine::VEK_OpPixelsEngine;
  ~VEK_OpPixels1Engine() override { free_lines(); }

  bool finish() override;
  /// Overwrite: 1 bit, any channels; Or: 1 bit, 1 channel (else 0x81000000).
  virtual bool initiate(const VEK_Vector<const VEK_Header*>& headers,
                        const VEK_Vector<VEK_SrcBuffer*>& sources, VEK_DstBuffer* dst, uint64_t x,
                        uint64_t y);

  uint8_t first_mask() const { return m_m1; }
  uint8_t last_mask() const { return m_m2; }

 protected:
  virtual void free_lines();
  /// Combines overlay line \p v (under mask line \p m when given) into \p out.
  void combine(uint8_t* out, const uint8_t* v, const uint8_t* m) const;
  /// The shared execute; \p with_mask reads the third source too.
  bool run_line(bool with_mask);

  uint64_t m_bit = 0;  // start bit within its byte
  uint64_t m_first_byte = 0;
  uint64_t m_last_byte = 0;
  uint8_t m_m1 = 0;
  uint8_t m_m2 = 0;
  uint8_t* m_overlay_line = nullptr;
  uint64_t m_overlay_bytes = 0;
  uint8_t* m_mask_line = nullptr;
};

template <class OPBin>
class VEK_OpPixels1UnMaskedEngine : public VEK_OpPixels1Engine<OPBin> {
 public:
  using VEK_OpPixels1Engine<OPBin>::VEK_OpPixels1Engine;
  bool execute() override { return this->run_line(false); }
};

template <class OPBin>
class VEK_OpPixels1MaskedEngine : public VEK_OpPixels1Engine<OPBin> {
 public:
  using VEK_OpPixels1Engine<OPBin>::initiate;
  using VEK_OpPixels1Engine<OPBin>::VEK_OpPixels1Engine;
  bool finish() override { return VEK_OpPixels1Engine<OPBin>::finish(); }
  bool execute() override { return this->run_line(true); }
  /// The Overwrite checks, then a mask line buffer.
  bool initiate(const VEK_Vector<const VEK_Header*>& headers,
                const VEK_Vector<VEK_SrcBuffer*>& sources, VEK_DstBuffer* dst, uint64_t x,
                uint64_t y) override;
};

/// Engines on samples of type DataType (8, 16, 32 or 64 bits).
template <class OPBin, class DataType>
class VEK_OpPixels8xNBitsEngine : public VEK_OpPixelsEngine {
 public:
  using VEK_OpPixelsEngine::initiate;
  using VEK_OpPixelsEngine::VEK_OpPixelsEngine;

  /// Bits per sample equal to DataType's size; MultiplyWithNormalization and Or also need
  /// unsigned data (else 0x81000000).
  virtual bool initiate(const VEK_Vector<const VEK_Header*>& headers,
                        const VEK_Vector<VEK_SrcBuffer*>& sources, VEK_DstBuffer* dst, uint64_t x,
                        uint64_t y);

 protected:
  /// The shared execute; \p with_mask reads the third source too.
  bool run_line(bool with_mask);
};

template <class OPBin, class DataType>
class VEK_OpPixels8xNBitsUnMaskedEngine : public VEK_OpPixels8xNBitsEngine<OPBin, DataType> {
 public:
  using VEK_OpPixels8xNBitsEngine<OPBin, DataType>::VEK_OpPixels8xNBitsEngine;
  bool execute() override { return this->run_line(false); }
};

template <class OPBin, class DataType>
class VEK_OpPixels8xNBitsMaskedEngine : public VEK_OpPixels8xNBitsEngine<OPBin, DataType> {
 public:
  using VEK_OpPixels8xNBitsEngine<OPBin, DataType>::VEK_OpPixels8xNBitsEngine;
  bool execute() override { return this->run_line(true); }
};

}  // namespace vek
