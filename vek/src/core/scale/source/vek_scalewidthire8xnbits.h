// vek/src/core/scale/source/vek_scalewidthire8xnbits.h - whole-factor widening operator, 8/16 bits
// The exact-multiple path of nearest-neighbour widening for 8- and 16-bit integer samples.
#pragma once

#include <cstdint>

#include "vek/vek.h"

namespace vek {

class VEK_ScaleWidthIRE8xNBits : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;

  /// Every pixel repeated \p factor times. Factor 1 gives \p upstream back; unsigned or
  /// signed integers of 8 or 16 bits are accepted, anything else is refused (0x81000000).
  /// \returns the new pipe end or null after a report.
  virtual VEK_Engine* engine(VEK_Engine* upstream, uint64_t factor);
};

}  // namespace vek
