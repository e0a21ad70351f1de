// scanext/src/SegmentationFilter/vek_segmentationmerge.h - the measured regions of one
// segmentation run
// Each measured region is kept (rank and rectangle, for the nesting tests) and, when it
// lies on the image, output as a crop-and-rotate record. A kept region that gave no record
// stays a container for the nesting tests but is never removed, so no record is removed in
// its place.
#pragma once

#include <cstdint>

#include "scanext/vek_calculatedeskewinfo.h"
#include "vek/vek_container.h"
#include "vek/vek_cropandrotate.h"
#include "vek/vek_rect.h"

namespace vek {

class VEK_SegmentationMerge {
 public:
  /// Records go to the end of \p regions; the image is \p width x \p height; rectangles
  /// grow by \p nesting_margin for the nesting tests.
  VEK_SegmentationMerge(VEK_Manager* manager, VEK_Vector<VEK_CropAndRotate::Param>* regions,
                        uint64_t width, uint64_t height, uint64_t nesting_margin);

  /// Adds one region measured as \p measured (full-image coordinates) with \p rank: an
  /// irregular region inside a kept one (grown) is dropped; kept irregular regions inside
  /// the new one (grown) are removed; the region is kept, clipped to the image and output.
  /// \returns false when a list operation failed (reported).
  bool add(Rank rank, const VEK_CalculateDeskewInfo::Result& measured);

  uint64_t kept() const { return m_ranks.size(); }

 private:
  bool keep(Rank rank, const VEK_Rect& rect, bool has_output);
  bool remove(uint64_t k);

  VEK_Vector<VEK_CropAndRotate::Param>* m_regions;
  uint64_t m_base;
  uint64_t m_width;
  uint64_t m_height;
  uint64_t m_margin;
  VEK_Vector<Rank> m_ranks;
  VEK_Vector<VEK_Rect> m_rects;
  VEK_Vector<uint8_t> m_output;
};

}  // namespace vek
