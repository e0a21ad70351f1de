// pf/framework/include/qvpf/lengthvalue.h - a length kept in two fixed-point units, shown
// as text
// Millimetres in thousandths, inches in hundred-thousandths; shown in millimetres, inches
// or points (inches x 72) with a chosen number of decimals. Computed in 64 bits, so that
// points of a long length and rounding near the 32-bit limit do not wrap.
#pragma once

#include <cstdint>

namespace Qvpf {

struct LengthValue {
  enum Unit : int { kStored = 0, kMillimetres = 1, kInches = 2, kPoints = 3 };

  char separator = '.';
  uint32_t millimetres = 0;  ///< thousandths of a millimetre
  uint32_t inches = 0;       ///< hundred-thousandths of an inch
  bool round = false;

  /// The value in the unit's fixed point (thousandths for millimetres, hundred-thousandths
  /// for inches and points, unscaled for kStored), rounded half up at \p decimals when the
  /// round flag is set. Throws std::invalid_argument "Unknown aUnit(n).\n" for another unit.
  uint64_t GetRounded(int decimals, int unit) const;
  /// Writes the value with \p decimals (0 to 5) decimals and the separator into \p out
  /// (64 characters with the terminator). Throws as GetRounded. \returns true.
  bool Format(char out[64], int decimals, int unit) const;
};

}  // namespace Qvpf
