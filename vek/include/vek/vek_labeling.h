// vek/include/vek/vek_labeling.h - connected components of run-length images
// Labelling turns a `qv_rle` image into a `qv_rlen` image whose runs carry the number of
// their 8-connected component (1 to n, in the order of each component's first run in a
// top-to-bottom, left-to-right scan); the analysis gives a bounding box and pixel count
// per label; extraction keeps chosen labels; the threshold binarisation turns a labelled
// image back into a `qv_rle` image. None of them expands the image to bits.
#pragma once

#include <cstdint>

#include "vek/vek_container.h"
#include "vek/vek_engine.h"

namespace vek {

/// Bounding box and pixel count of one label, laid out as VEK_Rect. A record of zeros
/// means that no pixel of the label was seen; entry 0 is always such a record.
struct VEK_LabelInfo {
  uint8_t invalid = 0;
  uint64_t left = 0;
  uint64_t right = 0;
  uint64_t top = 0;
  uint64_t bottom = 0;
  uint64_t pixels = 0;

  bool empty() const {
    return invalid == 0 && left == 0 && right == 0 && top == 0 && bottom == 0 && pixels == 0;
  }
  bool operator==(const VEK_LabelInfo& other) const = default;
};

class VEK_LabelingQVRLEN : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  /// The labelled image of \p upstream (a raw 1-bit upstream is encoded first). The whole
  /// labelling runs before this returns, so \p count (when not null) then holds the number
  /// of components. \returns the new pipe end or null after a report.
  VEK_Engine* engine(VEK_Engine* upstream, int* count);
};

class VEK_LabelingQVRLENWithInfo : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  /// As VEK_LabelingQVRLEN, and fills \p info with one record per label (entry 0 empty).
  /// Null when the analysis failed.
  VEK_Engine* engine(VEK_Engine* upstream, VEK_Vector<VEK_LabelInfo>* info);
};

class VEK_AnalyzeLabelInfoQVRLEN : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  /// An analysis engine at the end of a `qv_rlen` pipe; each execute reads one line into
  /// \p info.
  VEK_Engine* engine(VEK_Engine* upstream, VEK_Vector<VEK_LabelInfo>* info);
};

class VEK_ExtractLabelQVRLEN : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  /// Keeps the runs of the listed labels (each at most \p max_label); with \p renumber the
  /// i-th listed label becomes i + 1, otherwise labels stay.
  VEK_Engine* engine(VEK_Engine* upstream, const VEK_Vector<unsigned int>* labels,
                     unsigned int max_label, bool renumber);
};

class VEK_BinarizeThresholdQVRLEN : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  /// A `qv_rle` image of the runs whose label is above \p threshold; a 1-bit `qv_rle`
  /// upstream is returned unchanged.
  VEK_Engine* engine(VEK_Engine* upstream, unsigned long long threshold);
};

}  // namespace vek
