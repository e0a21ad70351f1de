// vek/src/core/scale/source/vek_scaleheightnnengine.h - nearest-neighbour heightening and lowering
// Destination line i is source line floor((i + 0.5) x old / new). Every source line that is
// used is read once: a line that the next destination line repeats is taken by pointer and
// held; lines that no destination line uses are skipped unread.
#pragma once

#include <cstdint>

#include "core/scale/source/vek_scaleengine.h"

namespace vek {

class VEK_ScaleHeightNNEngine : public VEK_ScaleHeightEngine {
 public:
  using VEK_ScaleHeightEngine::VEK_ScaleHeightEngine;

  /// One destination line; false past the new height.
  bool execute() override;
  /// One destination line passed over, taking, holding and skipping source lines as
  /// execute would.
  bool skip() override;
  /// The input rule of vek_nn_accepts (else 0x81000000).
  bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                uint64_t height) override;

 private:
  /// Brings the source line of the current destination line into \p out (none when null).
  bool fetch(uint8_t* out);

  const uint8_t* m_held = nullptr;
};

}  // namespace vek
