// vek/src/core/convertdatatype/source/vek_sampletype.h - the eight sample types of the
// conversion engines and the saturating conversion of a computed value into a sample
#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>

#include "vek/vek_descriptor.h"

namespace vek {

/// Sample types chosen from bits per sample and data type.
enum class VEK_SampleType { s8, u8, s16, u16, s32, u32, f32, f64 };

/// 8 and 16 bits: unsigned for VEK_DataType_u_integer, else signed; 32 bits: unsigned or
/// signed for the two integer types, else 32-bit floating point; any other width 64-bit
/// floating point.
inline VEK_SampleType vek_sample_type(uint16_t bits, const VEK_DataType* type) {
  const bool u = type == VEK_DataType_u_integer::instance();
  switch (bits) {
    case 8: return u ? VEK_SampleType::u8 : VEK_SampleType::s8;
    case 16: return u ? VEK_SampleType::u16 : VEK_SampleType::s16;
    case 32:
      if (u) return VEK_SampleType::u32;
      return type == VEK_DataType_s_integer::instance() ? VEK_SampleType::s32 : VEK_SampleType::f32;
    default: return VEK_SampleType::f64;
  }
}

/// Calls \p f with std::type_identity of the C++ type of \p type.
template <class F>
decltype(auto) vek_with_sample_type(VEK_SampleType type, F&& f) {
  switch (type) {
    case VEK_SampleType::s8: return f(std::type_identity<int8_t>{});
    case VEK_SampleType::u8: return f(std::type_identity<uint8_t>{});
    case VEK_SampleType::s16: return f(std::type_identity<int16_t>{});
    case VEK_SampleType::u16: return f(std::type_identity<uint16_t>{});
    case VEK_SampleType::s32: return f(std::type_identity<int32_t>{});
    case VEK_SampleType::u32: return f(std::type_identity<uint32_t>{});
    case VEK_SampleType::f32: return f(std::type_identity<float>{});
    default: return f(std::type_identity<double>{});
  }
}

/// Width in bits of sample type T.
template <class T>
constexpr uint16_t kSampleBits = static_cast<uint16_t>(sizeof(T) * 8);

/// \p v saturated to T: below the smallest value or not a number gives the smallest,
/// above the largest the largest; integers round halves away from zero, float to the
/// nearest float, double stays.
template <class T>
T vek_saturate(double v) {
  constexpr T lo = std::numeric_limits<T>::lowest();
  constexpr T hi = std::numeric_limits<T>::max();
  if (!(v >= static_cast<double>(lo))) return lo;
  if (v > static_cast<double>(hi)) return hi;
  if constexpr (std::is_floating_point_v<T>) {
    return static_cast<T>(v);
  } else if constexpr (std::is_signed_v<T>) {
    return static_cast<T>(v >= 0 ? v + 0.5 : v - 0.5);
  } else {
    return static_cast<T>(v + 0.5);
  }
}

}  // namespace vek
