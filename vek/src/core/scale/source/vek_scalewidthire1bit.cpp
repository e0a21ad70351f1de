// vek/src/core/scale/source/vek_scalewidthire1bit.cpp - VEK_ScaleWidthIRE1Bit
#include "core/scale/source/vek_scalewidthire1bit.h"
#include "core/scale/source/vek_scalewidthire1bitengine.h"

namespace vek {

// Puts the 1-bit widening engine behind the upstream; factor 1 returns the upstream itself, and a
// factor of 0 is left for the engine's initiate to refuse.
VEK_Engine* VEK_ScaleWidthIRE1Bit::engine(VEK_Engine* upstream, uint64_t factor) {
  if (upstream == nullptr) {
    m_manager->report(kStatusArgument, "VEK_ScaleWidthIRE1Bit::engine()", "vek_scalewidthire1bit",
                      44);
    return nullptr;
  }
  if (factor == 1) return upstream;
  return make_engine<VEK_ScaleWidthIRE1BitEngine>(upstream, factor);
}

}  // namespace vek
