// vek/include/vek/vek_fixedreal.h - VEK_FixedRealImpl, the library's fixed-point real number
// One signed raw integer holding x * 2^N. The 64-bit build uses <int64_t, 24>, the 32-bit
// build <int32_t, 12>; VEK_FixedReal names the one of this build. Engines convert their real
// coefficients once and then work on raw integers only. Nothing checks the raw range.
#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <type_traits>

namespace vek {

/// Fixed-point real number: raw value of type \p T holding x * 2^\p N.
template <class T, int N>
class VEK_FixedRealImpl {
  static_assert(std::is_signed_v<T> && std::is_integral_v<T>, "raw type must be signed");
  static_assert(N > 0 && N <= static_cast<int>(sizeof(T) * 4), "fraction bits within a half");

  using U = std::make_unsigned_t<T>;
  static constexpr int kHalfBits = static_cast<int>(sizeof(T) * 4);

 public:
  using raw_type = T;
  static constexpr int kFractionBits = N;
  static constexpr T kOne = static_cast<T>(T{1} << N);
  static constexpr T kHalf = static_cast<T>(T{1} << (N - 1));

  /// Zero.
  constexpr VEK_FixedRealImpl() = default;

  /// The value whose raw representation is \p raw.
  static constexpr VEK_FixedRealImpl from_raw(T raw) {
    VEK_FixedRealImpl f;
    f.m_raw = raw;
    return f;
  }

  /// \p x * 2^N truncated toward zero (coefficients of matrices, offsets and kernels).
  static constexpr VEK_FixedRealImpl from_double(double x) {
    return from_raw(static_cast<T>(x * static_cast<double>(kOne)));
  }

  /// \p x * 2^N rounded half away from zero; 0 stays 0.
  static constexpr VEK_FixedRealImpl from_double_rounded(double x) {
    const double h = x > 0 ? 0.5 : -0.5;
    return from_raw(static_cast<T>(x * static_cast<double>(kOne) + h));
  }

  /// The integer sample \p k, exactly.
  template <std::integral K>
  static constexpr VEK_FixedRealImpl from_int(K k) {
    return from_raw(static_cast<T>(static_cast<T>(k) * kOne));
  }

  constexpr T raw() const { return m_raw; }

  /// Rounded half up: (raw + 1/2) >> N, so 2.5 gives 3 and -0.5 gives 0.
  constexpr T to_int_half_up() const { return static_cast<T>((m_raw + kHalf) >> N); }

  /// Rounded half away from zero: -0.5 gives -1, -0.4 gives 0, 2.5 gives 3.
  constexpr T to_int_half_away() const {
    if (m_raw > 0) return static_cast<T>((m_raw + kHalf) >> N);
    if (m_raw < 0) return static_cast<T>(-((kHalf - m_raw) >> N));
    return 0;
  }

  constexpr VEK_FixedRealImpl& operator+=(VEK_FixedRealImpl o) {
    m_raw = static_cast<T>(m_raw + o.m_raw);
    return *this;
  }
  constexpr VEK_FixedRealImpl& operator-=(VEK_FixedRealImpl o) {
    m_raw = static_cast<T>(m_raw - o.m_raw);
    return *this;
  }
  friend constexpr VEK_FixedRealImpl operator+(VEK_FixedRealImpl a, VEK_FixedRealImpl b) {
    return a += b;
  }
  friend constexpr VEK_FixedRealImpl operator-(VEK_FixedRealImpl a, VEK_FixedRealImpl b) {
    return a -= b;
  }

  /// Fixed value times integer sample: raw * k, again a fixed value (no shift).
  template <std::integral K>
  friend constexpr VEK_FixedRealImpl operator*(VEK_FixedRealImpl a, K k) {
    return from_raw(static_cast<T>(a.m_raw * static_cast<T>(k)));
  }
  template <std::integral K>
  friend constexpr VEK_FixedRealImpl operator*(K k, VEK_FixedRealImpl a) {
    return a * k;
  }

  /// Product of two fixed values: floor(a * b / 2^N) of the raw values over the full
  /// double-width product, kept to the width of T. Built from half-word partial products
  /// (high halves signed, low halves unsigned) so nothing overflows before the shift.
  friend constexpr VEK_FixedRealImpl operator*(VEK_FixedRealImpl a, VEK_FixedRealImpl b) {
    constexpr U kLowMask = (U{1} << kHalfBits) - 1;
    const T ah = static_cast<T>(a.m_raw >> kHalfBits), bh = static_cast<T>(b.m_raw >> kHalfBits);
    const U al = static_cast<U>(a.m_raw) & kLowMask, bl = static_cast<U>(b.m_raw) & kLowMask;
    // Unsigned arithmetic wraps where the signed result would leave T's range.
    const U high = static_cast<U>(ah) * static_cast<U>(bh);
    const U mid = static_cast<U>(ah) * bl + al * static_cast<U>(bh);
    const U low = (al * bl) >> N;
    return from_raw(static_cast<T>((high << (2 * kHalfBits - N)) + (mid << (kHalfBits - N)) + low));
  }

  friend constexpr bool operator==(VEK_FixedRealImpl, VEK_FixedRealImpl) = default;
  friend constexpr auto operator<=>(VEK_FixedRealImpl, VEK_FixedRealImpl) = default;

 private:
  T m_raw = 0;
};

#if defined(VEK_FIXED32) && VEK_FIXED32
/// The fixed-point type of this build: 32-bit raw, 12 fraction bits.
using VEK_FixedReal = VEK_FixedRealImpl<std::int32_t, 12>;
#else
/// The fixed-point type of this build: 64-bit raw, 24 fraction bits.
using VEK_FixedReal = VEK_FixedRealImpl<std::int64_t, 24>;
#endif

}  // namespace vek
