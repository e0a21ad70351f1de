// scanext/include/scanext/vek_bynarizebyextractobjectedge.h - binary mask of object edges
// Short straight edges in four directions are amplified by a gain that adapts to the edge
// level of the image border, binarised, joined along their direction and closed, so that
// every document on the glass becomes one connected outline on a clear background.
#pragma once

#include <cstdint>

#include "scanext/vek_extractbackgroundbyedgearea.h"
#include "vek/vek_engine.h"

namespace vek {

/// Parameters of the edge binarisation; only the border option scales with the resolution.
struct VEK_BynarizeByExtractObjectEdgeOption {
  explicit VEK_BynarizeByExtractObjectEdgeOption(int32_t r)
      : resolution(r), border(static_cast<uint32_t>(r)) {}

  int32_t resolution;
  int32_t expansion_count = 4;  ///< set pixels of a 5-pixel segment that fill it
  int32_t edge_threshold = 75;  ///< threshold after the gain
  uint32_t target_level = 60;   ///< gain = target level / border edge level
  double maximum_gain = 6.0;
  double minimum_gain = 1.5;
  VEK_ExtractBackgroundByEdgeAreaOption border;
};

class VEK_BynarizeByExtractObjectEdge : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  /// The edge mask of \p upstream (8-bit gray or colour): a 1-bit image, set = object edge.
  /// \returns the new pipe end or null after a report (0x80800000 for no upstream, header
  /// or option).
  VEK_Engine* engine(VEK_Engine* upstream, const VEK_BynarizeByExtractObjectEdgeOption* option);

  /// min(maximum, max(minimum, target / \p level)); a level of 0 gives the maximum.
  static double gain(const VEK_BynarizeByExtractObjectEdgeOption& option, uint32_t level);
};

}  // namespace vek
