// pf/framework/src/jobinfo/lengthvalue.cpp - LengthValue: rounding and text of a length

#include "qvpf/lengthvalue.h"

#include <cstdio>
#include <stdexcept>
#include <string>

namespace Qvpf {

namespace lengthvalue_detail {

// Turns a stored length into an integer or a decimal text in a chosen unit. ScaleOf supplies the
// raw value with its scale, GetRounded adds half of the last kept decimal place, and Format splits
// the sum into whole and fraction and cuts the surplus digits. Rounding is therefore complete only
// after that cut.
struct Scaled {
  uint64_t value;
  int digits;      // digits of the scale, 1000 having 4
  uint64_t scale;  // units per whole millimetre or inch; 1 unscaled
};

uint64_t Pow10(int n) {
  uint64_t v = 1;
  while (n-- > 0) v *= 10;
  return v;
}

Scaled ScaleOf(const LengthValue& l, int unit) {
  switch (unit) {
    case LengthValue::kStored: return {l.millimetres, 0, 1};
    case LengthValue::kMillimetres: return {l.millimetres, 4, 1000};
    case LengthValue::kInches: return {l.inches, 6, 100000};
    // Widened before the multiplication, so the product is formed in 64 bits.
    case LengthValue::kPoints: return {uint64_t(l.inches) * 72, 6, 100000};
    default: break;
  }
  char text[48];
  std::snprintf(text, sizeof text, "Unknown aUnit(%d).\n", unit);
  throw std::invalid_argument(text);
}

}  // namespace lengthvalue_detail

namespace lvd = lengthvalue_detail;

uint64_t LengthValue::GetRounded(int decimals, int unit) const {
  const lvd::Scaled s = lvd::ScaleOf(*this, unit);
  if (!round) return s.value;
  // For 25460 in millimetres and one decimal, power is 4 - 1 - 1 = 2, so 50 is added; Format then
  // cuts 25510 to 25.5.
  const int power = s.digits - decimals - 1;
  return power > 0 ? s.value + lvd::Pow10(power) / 2 : s.value;
}

bool LengthValue::Format(char out[64], int decimals, int unit) const {
  const lvd::Scaled s = lvd::ScaleOf(*this, unit);
  const uint64_t v = GetRounded(decimals, unit);
  const uint64_t whole = v / s.scale;
  if (decimals <= 0) {
    std::snprintf(out, 64, "%llu", static_cast<unsigned long long>(whole));
    return true;
  }
  if (decimals > 5) decimals = 5;
  // An unscaled value has no fraction, so its decimals print as zeros.
  uint64_t fraction = s.scale > 1 ? v % s.scale : 0;
  const int power = s.digits - decimals - 1;
  if (power > 0) {
    fraction /= lvd::Pow10(power);
  } else if (s.scale > 1) {
    fraction *= lvd::Pow10(-power);  // more decimals than the unit keeps: trailing zeros
  }
  std::snprintf(out, 64, "%llu%c%0*llu", static_cast<unsigned long long>(whole), separator,
                decimals, static_cast<unsigned long long>(fraction));
  return true;
}

}  // namespace Qvpf
