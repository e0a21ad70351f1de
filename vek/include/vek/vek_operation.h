// vek/include/vek/vek_operation.h - pixel operator kinds, two-image and constant operators, NOT
// VEK_PixelOperator names the operator kinds as tag types; VEK_Overwrite and VEK_Or put an
// overlay onto a base image at an offset, VEK_OpConstLogical combines every sample of an
// image with one constant, VEK_Not complements an image.
#pragma once

#include <cstdint>

#include "vek/vek_engine.h"

namespace vek {

/// Operator kinds, used as the template argument OPBin.
struct VEK_PixelOperator {
  struct Add {};
  struct Sub {};
  struct Multiply {};
  struct MultiplyWithNormalization {};
  struct And {};
  struct Or {};
  struct Xor {};
  struct Overwrite {};
};

/// Bitwise combination of every sample with a constant; instantiated for Or.
template <class OPBin>
class VEK_OpConstLogical : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;

  /// A neutral \p value (And with all ones, Or and Xor with 0) gives the upstream itself.
  /// 8-bit input takes values up to 255 and 8-bit samples, any other input values up to
  /// 65535 and 16-bit samples (the engine accepts unsigned 8- and 16-bit input only).
  /// \returns the new pipe end, or null after a report.
  VEK_Engine* engine(VEK_Engine* upstream, uint32_t value);
};

/// The overlay replaces the base where it lies on it (through a 1-bit mask when given).
/// The result has the base's header; an overlay at column \p x, line \p y (negative
/// values move it left or up) is cut to the part on the base, and one that misses the base
/// entirely gives the base itself (the overlay and mask are ended, nothing is reported).
class VEK_Overwrite : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;

  /// Masked form: a set mask bit takes the overlay's pixel, a clear one keeps the base's.
  /// Integer data only: a base without header or data type is 0x80800000, floating data
  /// and other sample sizes 0x81000000. \returns the new pipe end, or null after a report.
  VEK_Engine* engine(VEK_Engine* base, VEK_Engine* overlay, VEK_Engine* mask, int64_t x, int64_t y);
  /// Without mask, on 1-bit and every 8-, 16-, 32- and 64-bit sample type.
  VEK_Engine* engine(VEK_Engine* base, VEK_Engine* overlay, int64_t x, int64_t y);
};

/// Bitwise OR: of two images, or of an image and a constant.
class VEK_Or : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;

  /// The overlay ORed into the base at column \p x, line \p y, as VEK_Overwrite places
  /// it; 1-bit single-channel and unsigned 8- and 16-bit data (else 0x81000000). Two
  /// `qv_rle` images at 0, 0 are ORed on their runs. \returns the new pipe end or null.
  VEK_Engine* engine(VEK_Engine* base, VEK_Engine* overlay, int64_t x, int64_t y);

  /// Every sample ORed with \p value: VEK_OpConstLogical<Or>::engine.
  VEK_Engine* engine(VEK_Engine* upstream, uint32_t value);
};

/// Bitwise complement of unsigned 1-, 8- or 16-bit images.
class VEK_Not : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;

  /// Every sample complemented; the bits after the last pixel of a 1-bit line stay 0.
  /// \returns the new pipe end, or null after a report (0x81000000 for run-length input).
  VEK_Engine* engine(VEK_Engine* upstream);
};

}  // namespace vek
