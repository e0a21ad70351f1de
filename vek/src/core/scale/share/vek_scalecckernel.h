// vek/src/core/scale/share/vek_scalecckernel.h - the cubic-convolution kernel in both number types
// Weights of the four taps at fraction t: w0 (distance 1 + t), w1 (t), w2 (1 - t) and
// w3 (2 - t) of W(x) = (a+2)|x|^3 - (a+3)|x|^2 + 1 for |x| <= 1 and
// a|x|^3 - 5a|x|^2 + 8a|x| - 4a for 1 < |x| < 2; w1 is the remainder so that the four sum
// to exactly one (in raw integers for the fixed-point type). VEK_CCNumber<R> holds what
// the engines do with a number type R: weights, samples into R and the output rounding.
#pragma once

#include <cstdint>
#include <limits>

#include "vek/vek.h"
#include "vek/vek_fixedreal.h"

namespace vek {

/// What both passes take for sample type S: raw unsigned or signed integers of S's width
/// without palette.
template <class S>
bool vek_cc_accepts(const VEK_Header& h) {
  const VEK_DataType* type = h.data_type();
  return (type == VEK_DataType_u_integer::instance() ||
          type == VEK_DataType_s_integer::instance()) &&
         h.bits_per_sample == 8 * sizeof(S) && h.palette.empty() && h.is_raw();
}

/// The output range of S narrowed to \p significant_bits (0: the sample width).
template <class S>
void vek_cc_range(uint16_t significant_bits, S& min, S& max) {
  const unsigned width = 8 * sizeof(S);
  const unsigned shift =
      significant_bits == 0 || significant_bits >= width ? 0 : width - significant_bits;
  max = static_cast<S>(std::numeric_limits<S>::max() >> shift);
  min = static_cast<S>(std::numeric_limits<S>::min() >> shift);
}

/// w0, w2 and w3 at fraction \p t for kernel parameter \p a, in double.
inline void vek_cc_outer_weights(double t, double a, double& w0, double& w2, double& w3) {
  const double u = 1.0 - t;
  w0 = ((t - 1.0) * t) * (a * (t - 1.0));
  w2 = ((a + 2.0) * u * u - u - 1.0) * (u - 1.0);
  w3 = (u * (-t)) * (a * (-t));
}

template <class R>
struct VEK_CCNumber;

template <>
struct VEK_CCNumber<double> {
  /// The four weights at fraction \p t.
  static void weights(double t, double a, double* w) {
    vek_cc_outer_weights(t, a, w[0], w[2], w[3]);
    w[1] = 1.0 - w[0] - w[2] - w[3];
  }
  static double from_int(int k) { return k; }
  /// Unsigned output: 0 below zero, else rounded half up, at most \p max.
  static int64_t to_unsigned(double sum, int64_t max) {
    if (sum < 0) return 0;
    const auto v = static_cast<int64_t>(sum + 0.5);
    return v > max ? max : v;
  }
  /// Signed output: rounded half away from zero, clamped to \p min .. \p max.
  static int64_t to_signed(double sum, int64_t min, int64_t max) {
    const auto v = static_cast<int64_t>(sum > 0 ? sum + 0.5 : sum - 0.5);
    return v < min ? min : v > max ? max : v;
  }
};

template <class T, int N>
struct VEK_CCNumber<VEK_FixedRealImpl<T, N>> {
  using R = VEK_FixedRealImpl<T, N>;
  /// w0, w2 and w3 rounded half away from zero; w1 = 1.0 minus them in raw integers.
  static void weights(double t, double a, R* w) {
    double w0 = 0, w2 = 0, w3 = 0;
    vek_cc_outer_weights(t, a, w0, w2, w3);
    w[0] = R::from_double_rounded(w0);
    w[2] = R::from_double_rounded(w2);
    w[3] = R::from_double_rounded(w3);
    w[1] = R::from_raw(static_cast<T>(R::kOne - w[0].raw() - w[2].raw() - w[3].raw()));
  }
  static R from_int(int k) { return R::from_int(k); }
  static int64_t to_unsigned(R sum, int64_t max) {
    if (sum.raw() < 0) return 0;
    const int64_t v = sum.to_int_half_up();
    return v > max ? max : v;
  }
  static int64_t to_signed(R sum, int64_t min, int64_t max) {
    const int64_t v = sum.to_int_half_away();
    return v < min ? min : v > max ? max : v;
  }
};

}  // namespace vek
