// scanext/include/scanext/vek_segmentationfilter.h - the documents lying on a preview
// The object edges of the preview are binarised and labelled; each labelled outline large
// enough to be a document and not lying inside another is measured for its skew and true
// extent, and reported as one crop-and-rotate region. All sizes scale with the resolution.
#pragma once

#include <cstdint>

#include "vek/vek_container.h"
#include "vek/vek_cropandrotate.h"
#include "vek/vek_engine.h"

namespace vek {

struct VEK_BynarizeByExtractObjectEdgeOption;
struct VEK_CalculateDeskewInfoOption;

/// The sizes of the segmentation at one resolution, with the options of the edge
/// binarisation and of the deskew measurement.
class VEK_SegmentationFilterOption : public VEK_Utility {
 public:
  /// The 75 dpi values scaled for \p resolution: f = max(r, 50) / 75, each size round(f x
  /// base), halves away from zero. A sub-option that cannot be allocated is reported
  /// (0x80010000) and left null.
  VEK_SegmentationFilterOption(VEK_Manager* manager, uint32_t resolution);
  ~VEK_SegmentationFilterOption() override;

  VEK_BynarizeByExtractObjectEdgeOption* binarization = nullptr;
  VEK_CalculateDeskewInfoOption* deskew = nullptr;
  uint32_t resolution;
  uint32_t minimum_width = 104;  ///< narrower regions are dropped
  uint32_t minimum_height = 104;
  uint32_t left_margin = 3;  ///< cut off the image before the analysis
  uint32_t top_margin = 4;
  uint32_t right_margin = 3;
  uint32_t bottom_margin = 3;
  int32_t nesting_margin = 5;  ///< growth of a rectangle for the nesting tests
};

class VEK_SegmentationFilter : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;

  /// Appends to \p regions one record per document found on \p upstream (raw unsigned
  /// 8-bit, one or three channels, no palette), in the order of the label numbers.
  /// \returns an engine giving the image as it came in, for the caller to end (\p upstream
  /// itself when the image is too small to hold a document), or null after a report:
  /// 0x80800000 for a missing argument, 0x81000000 for another image kind; a failure after
  /// the analysis began leaves the records appended so far.
  VEK_Engine* engine(VEK_Engine* upstream, VEK_Vector<VEK_CropAndRotate::Param>* regions,
                     const VEK_SegmentationFilterOption* option);
};

}  // namespace vek
