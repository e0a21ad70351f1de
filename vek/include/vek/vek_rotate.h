// vek/include/vek/vek_rotate.h - rotation by any angle
// Positive angles turn the picture clockwise on the page (y grows downward). Whole turns,
// and quarter turns with the fit flag, go to the exact quarter-turn engines; every other
// angle becomes an affine matrix for the resampling that the derived operator supplies.
#pragma once

#include "vek/vek_affine.h"
#include "vek/vek_engine.h"

namespace vek {

class VEK_Rotate : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;

  /// Turns \p upstream by \p degrees. With \p fit the output is the bounding box of the
  /// turned image, otherwise the input's frame turned about its centre. \p fill (one value
  /// per channel, or null for 0) colours what the turned image does not cover. A value
  /// that is not finite is refused (0x80800000). \returns the new pipe end or null.
  VEK_Engine* engine(VEK_Engine* upstream, double degrees, const VEK_Vector<unsigned int>* fill,
                     bool fit, bool margin_fill);
  /// False for whole turns (within 2^-52), and with \p fit for quarter turns too.
  static bool is_general_angle(double degrees, bool fit);

  virtual VEK_Engine* transform(VEK_Engine* upstream, const VEK_AffineData<unsigned int>& data) = 0;
  virtual VEK_Engine* transform(VEK_Engine* upstream, const VEK_AffineData<int>& data) = 0;
};

/// Rotation with nearest-neighbour sampling.
class VEK_RotateNN : public VEK_Rotate {
 public:
  using VEK_Rotate::VEK_Rotate;
  VEK_Engine* transform(VEK_Engine* upstream, const VEK_AffineData<unsigned int>& data) override;
  VEK_Engine* transform(VEK_Engine* upstream, const VEK_AffineData<int>& data) override;
};

}  // namespace vek
