// tests/pf/render/rm/rm_math_test.cpp - the rounded-up length of integer vectors

#include "qvrender/rm_math.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace rm_math_test {

// Checks that Qvpf::IntHypot gives the smallest whole length whose square is not below a * a + b *
// b. A table pins exact answers, including the ends of LONG, and a sweep then checks that
// definition from both sides instead of against stored numbers.
struct HypotCase {
  LONG a, b;
  uint64_t length;
};

// (2^31 - 1) * sqrt(2) = 3037000498.56...; 2^31 * sqrt(2) = 3037000499.97...
constexpr LONG kMax = std::numeric_limits<LONG>::max();
constexpr LONG kMin = std::numeric_limits<LONG>::min();
// The pair 46341, 46341 sums to 4294976562, just above 65536 * 65536 = 4294967296, so the length
// rounds up to 65537.
constexpr HypotCase kHypot[] = {
    {3, 4, 5},
    {1, 1, 2},
    {0, -7, 7},
    {-7, 0, 7},
    {0, 0, 0},
    {-3, -4, 5},
    {5, 12, 13},
    {65536, 1, 65537},
    {65535, 65535, 92681},
    {46341, 46341, 65537},
    {kMax, kMax, 3037000499u},
    {kMin, kMin, 3037000500u},
    {kMax, 0, 2147483647u},
    {0, kMin, 2147483648u},
};

TEST(IntHypotTest, GivesTheSmallestLengthWhoseSquareReachesTheSum) {
  for (const HypotCase& c : kHypot)
    EXPECT_EQ(Qvpf::IntHypot(c.a, c.b), c.length) << c.a << ", " << c.b;
}

TEST(IntHypotTest, MeetsItsDefinitionOverASweep) {
  // r * r >= a * a + b * b > (r - 1) * (r - 1), also far beyond 16 bits.
  for (LONG a = -300; a <= 300; a += 7) {
    for (LONG b = -70000; b <= 70000; b += 997) {
      for (const LONG scale : {1, 1000, 30000}) {
        const int64_t x = int64_t{a} * scale, y = b;
        if (x > kMax || x < kMin) continue;
        const uint64_t sum = uint64_t(x * x) + uint64_t(y * y);
        const uint64_t r = Qvpf::IntHypot(static_cast<LONG>(x), static_cast<LONG>(y));
        ASSERT_GE(r * r, sum) << x << ", " << y;
        // For r = 0 the unsigned r - 1 would wrap, and its square would come out as 1.
        if (r > 0) {
          ASSERT_LT((r - 1) * (r - 1), sum) << x << ", " << y;
        }
      }
    }
  }
}

}  // namespace rm_math_test
