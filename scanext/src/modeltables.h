// scanext/src/modeltables.h - the constant tables of each scanner model
// The data is written by scanext/tools/gen_tables.py into scanext/src/tables/.
#pragma once

#include "scanext/imageprocessingtable.h"

#include <cstdint>

namespace vek {

/// Curve families of a model, in this order in every curve array.
enum CurveFamily { kCurveColor0 = 0, kCurveColor1 = 1, kCurveColor2 = 2, kCurveGray = 3 };

/// A model's tables and how its levels and indices pick among them: a level L picks curve
/// clamp(L + offset, 0, count - 1).
struct ModelTableSet {
  const Table3D* color_input;
  const Table3D* color_output;
  const Table3D* gray_input;
  const Table3D* gray_output;
  const uint8_t* brightness;  ///< [4][brightness_count][256]
  int32_t brightness_offset;
  int32_t brightness_count;
  const uint8_t* contrast;  ///< [4][contrast_count][256]
  int32_t contrast_offset;
  int32_t contrast_count;
  const ParameterRecord* aes;  ///< [3 kinds][record_count]
  const ParameterRecord* aer;  ///< [3 kinds][record_count]
  int32_t record_count;
  const ParameterRecord* df;  ///< [3 kinds][df_count]
  int32_t df_offset;
  int32_t df_count;
};

#define VEK_DECLARE_MODEL_TABLES(brightness_levels, contrast_levels) \
  extern const Table3D kColorInputTable;                             \
  extern const Table3D kColorOutputTable;                            \
  extern const Table3D kGrayInputTable;                              \
  extern const uint8_t kBrightnessCurves[4][brightness_levels][256]; \
  extern const uint8_t kContrastCurves[4][contrast_levels][256]

/// Gray images skip the output table; every model hands out this identity.
extern const Table3D kGrayOutputTable;

namespace tum2_8 {
VEK_DECLARE_MODEL_TABLES(11, 11);
}
namespace kob4e {
VEK_DECLARE_MODEL_TABLES(7, 5);
}
namespace kob9h {
VEK_DECLARE_MODEL_TABLES(7, 5);
}

#undef VEK_DECLARE_MODEL_TABLES

}  // namespace vek
