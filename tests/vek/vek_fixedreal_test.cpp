// tests/vek/vek_fixedreal_test.cpp - the fixed-point number of both builds
// Both instances are tested in each build: the 64-bit raw with 24 fraction bits and the
// 32-bit raw with 12 fraction bits.
#include "vek/vek_fixedreal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace vek {
namespace vek_fixedreal_test {

using Fixed64 = VEK_FixedRealImpl<std::int64_t, 24>;
using Fixed32 = VEK_FixedRealImpl<std::int32_t, 12>;

// Raw values of the conversions that depend on the fraction bits.
template <class F>
struct Expect;
template <>
struct Expect<Fixed64> {
  static constexpr std::int64_t kOne = 0x1000000, kHalf = 0x800000;
  static constexpr std::int64_t kTenthTruncated = 1677721, kTenthRounded = 1677722;
};
template <>
struct Expect<Fixed32> {
  static constexpr std::int32_t kOne = 0x1000, kHalf = 0x800;
  static constexpr std::int32_t kTenthTruncated = 409, kTenthRounded = 410;  // 409.6
};

template <class F>
class FixedRealTest : public ::testing::Test {};
using Instances = ::testing::Types<Fixed64, Fixed32>;
struct InstanceName {
  template <class F>
  static std::string GetName(int) {
    return sizeof(typename F::raw_type) == 8 ? "Raw64Frac24" : "Raw32Frac12";
  }
};
TYPED_TEST_SUITE(FixedRealTest, Instances, InstanceName);

TYPED_TEST(FixedRealTest, OneAndHalfAreExact) {
  using F = TypeParam;
  using E = Expect<F>;
  EXPECT_EQ(F::kOne, E::kOne);
  EXPECT_EQ(F::kHalf, E::kHalf);
  EXPECT_EQ(F::from_double(1.0).raw(), E::kOne);
  EXPECT_EQ(F::from_double(0.5).raw(), E::kHalf);
  EXPECT_EQ(F::from_int(1).raw(), E::kOne);
  EXPECT_EQ(F::from_int(-7).raw(), -7 * E::kOne);
  EXPECT_EQ(F{}.raw(), 0);
}

TYPED_TEST(FixedRealTest, ConvertsDoublesTruncatingAndRounded) {
  using F = TypeParam;
  using E = Expect<F>;
  const double ulp = 1.0 / static_cast<double>(E::kOne);
  struct Case {
    double x;
    std::int64_t truncated, rounded;
  };
  const Case cases[] = {
      {0.1, E::kTenthTruncated, E::kTenthRounded},
      {-0.1, -E::kTenthTruncated, -E::kTenthRounded},
      {0.0, 0, 0},
      {0.5 * ulp, 0, 1},  // a half raw step goes away from zero
      {-0.5 * ulp, 0, -1},
      {2.5 * ulp, 2, 3},  // not to even
      {-2.5 * ulp, -2, -3},
      {0.4 * ulp, 0, 0},
      {-0.4 * ulp, 0, 0},
      {-3.375, -27 * E::kOne / 8, -27 * E::kOne / 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(F::from_double(c.x).raw(), c.truncated);
    EXPECT_EQ(F::from_double_rounded(c.x).raw(), c.rounded);
  }
}

TYPED_TEST(FixedRealTest, RoundsToIntegers) {
  using F = TypeParam;
  struct Case {
    double x;
    std::int64_t half_up, half_away;
  };
  const Case cases[] = {
      {2.5, 3, 3},    {-0.5, 0, -1}, {-0.4, 0, 0},    {0.4, 0, 0}, {-1.5, -1, -2},
      {-2.5, -2, -3}, {1.49, 1, 1},  {-1.51, -2, -2}, {0.0, 0, 0}, {7.0, 7, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(F::from_double(c.x).to_int_half_up(), c.half_up);
    EXPECT_EQ(F::from_double(c.x).to_int_half_away(), c.half_away);
  }
}

TYPED_TEST(FixedRealTest, MultipliesFixedValues) {
  using F = TypeParam;
  struct Case {
    double a, b, product;  // all exact in 12 fraction bits
  };
  const Case cases[] = {
      {1.5, -2.25, -3.375},         {0.5, 0.5, 0.25},
      {1000.5, -3.25, -3251.625},  // high halves take part
      {-7.75, -100.125, 775.96875}, {-1000.5, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a);
    EXPECT_EQ((F::from_double(c.a) * F::from_double(c.b)).raw(), F::from_double(c.product).raw());
    EXPECT_EQ((F::from_double(c.b) * F::from_double(c.a)).raw(), F::from_double(c.product).raw());
  }
  // Below the last fraction bit the product floors toward minus infinity.
  EXPECT_EQ((F::from_raw(1) * F::from_raw(-1)).raw(), -1);
  EXPECT_EQ((F::from_raw(-1) * F::from_raw(-1)).raw(), 0);
  EXPECT_EQ((F::from_raw(1) * F::from_raw(1)).raw(), 0);
}

TYPED_TEST(FixedRealTest, ProductEqualsFlooredWideProduct) {
  using F = TypeParam;
  using T = typename F::raw_type;
  // Raws below 2^(w/2 - 1) keep the plain product inside T, which gives the reference.
  constexpr T kLimit = T{1} << (sizeof(T) * 4 - 1);
  std::mt19937 rng(20);
  std::uniform_int_distribution<T> dist(-kLimit + 1, kLimit - 1);
  for (int i = 0; i < 2000; ++i) {
    const T a = dist(rng), b = dist(rng);
    ASSERT_EQ((F::from_raw(a) * F::from_raw(b)).raw(), static_cast<T>((a * b) >> F::kFractionBits))
        << a << " * " << b;
  }
}

TYPED_TEST(FixedRealTest, AddsComparesAndWeighsSamples) {
  using F = TypeParam;
  const F a = F::from_double(1.25), b = F::from_double(-3.5);
  EXPECT_EQ((a + b).raw(), F::from_double(-2.25).raw());
  EXPECT_EQ((a - b).raw(), F::from_double(4.75).raw());
  // A weight times a sample is raw * k with no shift.
  EXPECT_EQ((a * 200).raw(), F::from_int(250).raw());
  EXPECT_EQ((static_cast<std::uint8_t>(255) * b).raw(), F::from_double(-892.5).raw());
  EXPECT_LT(b, F{});
  EXPECT_GT(a, F::from_int(1));
  EXPECT_FALSE(F::from_int(255) < F::from_double(254.999));
  EXPECT_EQ(F::from_double(2.0), F::from_int(2));
}

TEST(FixedRealTest, BuildPicksItsInstance) {
#if defined(VEK_FIXED32) && VEK_FIXED32
  EXPECT_EQ(VEK_FixedReal::kOne, 0x1000);
  EXPECT_EQ(sizeof(VEK_FixedReal::raw_type), 4u);
#else
  EXPECT_EQ(VEK_FixedReal::kOne, 0x1000000);
  EXPECT_EQ(sizeof(VEK_FixedReal::raw_type), 8u);
#endif
}

}  // namespace vek_fixedreal_test
}  // namespace vek
