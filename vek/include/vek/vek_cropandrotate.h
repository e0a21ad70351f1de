// vek/include/vek/vek_cropandrotate.h - cutting out and straightening a skewed document
// A document lying askew shows as a tilted rectangle inside its bounding region; the two
// deskew offsets tell where its top and left corners touch the region's edges. The operator
// crops the region, turns it upright and crops away the corners the turn brings in.
#pragma once

#include <cstdint>

#include "vek/vek_engine.h"
#include "vek/vek_rotate.h"

namespace vek {

/// An inclusive rectangle: the fields of VEK_Rect without its count.
struct VEK_CropAndRotateRegion {
  uint8_t invalid = 0;
  uint64_t left = 0;
  uint64_t right = 0;
  uint64_t top = 0;
  uint64_t bottom = 0;
};

class VEK_CropAndRotate : public VEK_EngineCreator {
 public:
  /// One document.
  class Param {
   public:
    virtual ~Param() = default;

    VEK_CropAndRotateRegion region;  ///< the document's bounding box in the input
    uint64_t deskew_x = 0;  ///< P: from the left edge to where the top corner touches the top
    uint64_t deskew_y = 0;  ///< Q: from the top edge to where the left corner touches the left
    const VEK_Vector<unsigned int>* fill = nullptr;  ///< for what the turn does not cover
    VEK_Rotate* rotator = nullptr;                   ///< used for multi-bit images without palette
  };

  using VEK_EngineCreator::VEK_EngineCreator;
  /// The document of \p param, upright. Raw unsigned 1-bit single-channel or 8-bit input,
  /// else 0x81000000; a region below 2 x 1 and 1 x 2, offsets outside it or offsets that fit
  /// no rectangle 0x80800000. \p out_left_top (when not null) receives the document's left
  /// and top in the turned image, (0, 0) without a turn. \returns the new pipe end or null.
  VEK_Engine* engine(VEK_Engine* upstream, const Param& param, uint64_t* out_left_top);
};

/// The crop and turn of one document: the region, the document inside the turned region
/// and the angle (0: no turn).
class VEK_CropAndRotateParam {
 public:
  /// Reconciles the corners of \p param (W x H region, offsets P and Q) and derives the
  /// angle and the output region. The offsets must have passed the operator's test.
  explicit VEK_CropAndRotateParam(const VEK_CropAndRotate::Param& param);
  virtual ~VEK_CropAndRotateParam() = default;

  VEK_CropAndRotateRegion source;
  VEK_CropAndRotateRegion output;
  double angle = 0;
};

}  // namespace vek
