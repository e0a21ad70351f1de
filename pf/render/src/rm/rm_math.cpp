// pf/render/src/rm/rm_math.cpp - integer arithmetic shared by the render core and the page
// content

#include "qvrender/rm_math.h"

#include <cstdint>

namespace Qvpf {

namespace {

uint64_t RmMagnitude(LONG v) {
  return v < 0 ? uint64_t{0} - static_cast<uint64_t>(static_cast<int64_t>(v))
               : static_cast<uint64_t>(v);
}

/// The smallest r with r * r >= n, for n below 2^64 - 2^33.
uint64_t RmCeilSqrt(uint64_t n) {
  // Floor root bit by bit, then one step up when it falls short.
  uint64_t root = 0, rest = n;
  uint64_t bit = uint64_t{1} << 62;
  while (bit > rest) bit >>= 2;
  while (bit != 0) {
    if (rest >= root + bit) {
      rest -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
    bit >>= 2;
  }
  return root * root == n ? root : root + 1;
}

}  // namespace

ULONG IntHypot(LONG a, LONG b) {
  const uint64_t x = RmMagnitude(a), y = RmMagnitude(b);
  if (x == 0) return static_cast<ULONG>(y);
  if (y == 0) return static_cast<ULONG>(x);
  // Each square is at most 2^62, so the sum fits; the root is below 2^32.
  return static_cast<ULONG>(RmCeilSqrt(x * x + y * y));
}

}  // namespace Qvpf
