// vek/src/core/scale/source/vek_scalenn.cpp - nearest-neighbour and whole-factor operators
// A new size that is a whole multiple of the old one (zero included) is an exact
// enlargement; any other size is sampled by nearest neighbour.
#include "vek/vek_scale.h"

#include "core/scale/source/vek_scaleheightireengine.h"
#include "core/scale/source/vek_scaleheightnnengine.h"
#include "core/scale/source/vek_scalewidthire1bit.h"
#include "core/scale/source/vek_scalewidthire8xnbits.h"
#include "core/scale/source/vek_scalewidthnnengine.h"

namespace vek {

// Chooses the engine for a new size and appends it to the pipe. An unchanged size gives the
// upstream back with no new engine, a whole multiple goes to the repeating operators, and the rest
// gets a nearest-neighbour engine. The repeating width operator then splits by sample depth, while
// the height one serves every accepted depth with one engine. Sample formats are left to the
// operators and engines further down.
VEK_Engine* VEK_ScaleWidthNN::engine(VEK_Engine* upstream, uint64_t width) {
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, "VEK_ScaleWidthNN::engine()", "vek_scalewidthnn", 46);
    return nullptr;
  }
  const uint64_t old = upstream->header()->width;
  if (width == old) return upstream;
  // The test for 0 must come first, as the remainder by 0 is undefined. From 100, a width of 300
  // gives factor 3, while 250 and 50 leave a remainder and are sampled. Width 0 leaves none and
  // becomes factor 0, which the widening engine refuses.
  if (old != 0 && width % old == 0) {
    return VEK_ScaleWidthIRE(m_manager).engine(upstream, width / old);
  }
  return make_engine<VEK_ScaleWidthNNEngine>(upstream, width);
}

VEK_Engine* VEK_ScaleHeightNN::engine(VEK_Engine* upstream, uint64_t height) {
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, "VEK_ScaleHeightNN::engine()", "vek_scaleheightnn", 46);
    return nullptr;
  }
  const uint64_t old = upstream->header()->height;
  if (height == old) return upstream;
  if (old != 0 && height % old == 0) {
    // Height 0 arrives here as factor 0 and is refused by the engine's initiate.
    return VEK_ScaleHeightIRE(m_manager).engine(upstream, height / old);
  }
  return make_engine<VEK_ScaleHeightNNEngine>(upstream, height);
}

VEK_Engine* VEK_ScaleWidthIRE::engine(VEK_Engine* upstream, uint64_t factor) {
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, "VEK_ScaleWidthIRE::engine()", "vek_scalewidthire", 44);
    return nullptr;
  }
  // One-bit pixels share bytes and need bit expansion; wider samples can be copied whole.
  if (upstream->header()->bits_per_sample == 1) {
    return VEK_ScaleWidthIRE1Bit(m_manager).engine(upstream, factor);
  }
  return VEK_ScaleWidthIRE8xNBits(m_manager).engine(upstream, factor);
}

VEK_Engine* VEK_ScaleHeightIRE::engine(VEK_Engine* upstream, uint64_t factor) {
  if (upstream == nullptr) {
    m_manager->report(kStatusArgument, "VEK_ScaleHeightIRE::engine()", "vek_scaleheightire", 44);
    return nullptr;
  }
  if (factor == 1) return upstream;
  return make_engine<VEK_ScaleHeightIREEngine>(upstream, factor);
}

}  // namespace vek
