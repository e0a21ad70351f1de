// vek/src/core/scale/source/vek_scaleheightireengine.h - whole-factor heightening
// Each source line becomes factor identical lines, written as one destination block.
#pragma once

#include <cstdint>

#include "vek/vek.h"

namespace vek {

class VEK_ScaleHeightIREEngine : public VEK_ProcessEngine {
 public:
  using VEK_ProcessEngine::initiate;
  using VEK_ProcessEngine::VEK_ProcessEngine;

  /// The factor copies of the next source line; false once all output lines are written.
  bool execute() override;
  /// Raw integer data of 1 bit with one channel, or of 8 or 16 bits with any channels;
  /// factor 0 is a bad argument. Output height = \p factor x input height.
  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                        uint64_t factor);

 private:
  uint64_t m_factor = 0;
  uint64_t m_height = 0;
  uint64_t m_line = 0;
  uint64_t m_line_bytes = 0;
};

}  // namespace vek
