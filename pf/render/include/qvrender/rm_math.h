// pf/render/include/qvrender/rm_math.h - integer arithmetic shared by the render core and
// the page content
#pragma once

#include "win/types.h"

namespace Qvpf {

/// The length of (\p a, \p b) rounded up: the smallest r with r * r >= a * a + b * b,
/// exact for every pair of 32-bit values (worked in 64 bits, so INT32_MIN is fine).
ULONG IntHypot(LONG a, LONG b);

}  // namespace Qvpf
