// vek/include/vek/vek_convert1bit.h - between one bit and whole-byte samples
// VEK_ConvertGrayTo1Bit binarises one-channel unsigned images against a fixed threshold;
// VEK_Convert1To8xNBits widens 1-bit images to 8- or 16-bit samples of two given values.
#pragma once

#include <cstdint>

#include "vek/vek_engine.h"

namespace vek {

/// Fixed-threshold binarisation.
class VEK_ConvertGrayTo1Bit : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;

  /// A sample strictly greater than \p threshold gives 1 (0 with \p reverse). A 1-bit
  /// upstream is returned unchanged, whatever \p reverse says. The input must be unsigned,
  /// one channel, 8, 16 or 32 bits without palette, and \p threshold below its largest
  /// sample value. \returns the new pipe end or null after a report.
  VEK_Engine* engine(VEK_Engine* upstream, uint64_t threshold, bool reverse);
};

/// Widening of 1-bit images.
class VEK_Convert1To8xNBits : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;

  /// Each 0 bit gives \p zero_value and each 1 bit \p one_value as a sample of \p bits (8 or
  /// 16) of \p data_type (unsigned or signed integer); the values must fit the sample type.
  /// An upstream already of that type, width and raw without palette is returned unchanged.
  VEK_Engine* engine(VEK_Engine* upstream, const VEK_DataType* data_type, uint16_t bits,
                     int32_t zero_value, int32_t one_value);
};

}  // namespace vek
