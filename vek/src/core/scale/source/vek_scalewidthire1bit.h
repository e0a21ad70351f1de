// vek/src/core/scale/source/vek_scalewidthire1bit.h - whole-factor widening operator, 1 bit
// The exact-multiple path of nearest-neighbour widening for 1-bit images.
#pragma once

#include <cstdint>

#include "vek/vek.h"

namespace vek {

class VEK_ScaleWidthIRE1Bit : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;

  /// Every bit repeated \p factor times. Factor 1 gives \p upstream back; the input (raw,
  /// 1 bit, one channel) and the factor (not 0) are checked by the engine's initiate.
  /// \returns the new pipe end or null after a report.
  virtual VEK_Engine* engine(VEK_Engine* upstream, uint64_t factor);
};

}  // namespace vek
