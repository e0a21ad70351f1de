// vek/include/vek/vek_operation.h - pixel operator kinds, constant operators and NOT
// VEK_PixelOperator names the operator kinds as tag types; VEK_OpConstLogical combines
// every sample of an image with one constant, VEK_Not complements an image.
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

/// The OR operator; here its constant form.
class VEK_Or : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;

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
