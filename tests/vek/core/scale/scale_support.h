// tests/vek/core/scale/scale_support.h - the height engine built as its front operator does
#pragma once

#include <cstdint>

#include "core/scale/source/vek_scaleheightireengine.h"

namespace vek::test {

class HeightOperator : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  VEK_Engine* engine(VEK_Engine* upstream, uint64_t factor) {
    return make_engine<VEK_ScaleHeightIREEngine>(upstream, factor);
  }
};

}  // namespace vek::test
