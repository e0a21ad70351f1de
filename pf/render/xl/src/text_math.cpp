// pf/render/xl/src/text_math.cpp - single-precision series of the character transform
// The device reads the character angle, scale and shear that these give; the constants
// are kept as the driver has always used them so that the values written stay the same.

#include "qvrender/text_output.h"

namespace text_math {

// Provides the single-precision sine, root, arctangent and angle routines and uses them to split a
// 2x2 font transform into rotation, scale and shear. TextDecomposeTransform takes the length and
// the whole-degree direction of each matrix row, then works from the angle between the two rows.
constexpr FLOAT kPi = 3.141592f;
constexpr FLOAT kHalfPi = 1.570796f;

FLOAT Abs(FLOAT v) { return v < 0 ? -v : v; }

}  // namespace text_math

FLOAT XfSine(FLOAT x) {
  // Uses sin(x) = -sin(x - pi) to keep the series argument small, where its few terms are
  // accurate. The fold happens once, so x should not exceed two pi.
  const bool folded = x > text_math::kPi;
  const FLOAT y = folded ? x - text_math::kPi : x;
  // y - y^3/3! + y^5/5! - ... up to y^19/19!
  FLOAT term = y, sum = 0;
  for (int i = 1; i <= 19; i += 2) {
    sum += term;
    term = -term * y * y / static_cast<FLOAT>((i + 1) * (i + 2));
  }
  return folded ? -sum : sum;
}

FLOAT XfSqrt(FLOAT x) {
  if (x <= 0) return 0;
  FLOAT r = x > 1 ? x : 1;
  // Newton's iteration starts at or above the root and falls towards it, so the first step that no
  // longer falls ends the loop. For 4 it runs 4, 2.5, 2.05 and on to 2.
  for (FLOAT next = (x / r + r) / 2; r > next; next = (x / r + r) / 2) r = next;
  return r;
}

FLOAT XfArcTan(FLOAT x) {
  // The continued fraction below works on values within -1 to 1; a larger x is inverted and
  // brought back through arctan(x) = pi/2 - arctan(1/x).
  FLOAT a = text_math::Abs(x) > 1 ? 1 / x : x;
  FLOAT c = 0;
  for (int n = 10; n >= 1; --n)
    c = static_cast<FLOAT>(n * n) * a * a / (static_cast<FLOAT>(2 * n + 1) + c);
  a = a / (c + 1);
  if (x > 1) return text_math::kHalfPi - a;
  if (x < -1) return -text_math::kHalfPi - a;
  return a;
}

FLOAT XfHypotSqrt(FLOAT a, FLOAT b) {
  if (a == 0) return text_math::Abs(b);
  if (b == 0) return text_math::Abs(a);
  const FLOAT s = a * a + b * b;
  return s == 1 ? s : XfSqrt(s);
}

int XfVectorAngle(FLOAT a, FLOAT b) {
  constexpr FLOAT kTiny = 1.0f / 8388608.0f;  // 2^-23
  if (a != 0 && b != 0) {
    if (text_math::Abs(a) < kTiny) a = 0;
    if (text_math::Abs(b) < kTiny) b = 0;
  }
  if (a > 0 && b == 0) return 0;
  if (a == 0 && b > 0) return 90;
  if (a < 0 && b == 0) return 180;
  if (a == 0 && b < 0) return 270;
  if (a == 0 && b == 0) return 0;
  const FLOAT c = XfHypotSqrt(a, b);
  const FLOAT s = b / c;
  FLOAT d = 0;
  if (s == 1) {
    d = text_math::kHalfPi;
  } else if (s == -1) {
    d = -text_math::kHalfPi;
  } else {
    const FLOAT t = XfSqrt(1 - s * s);
    if (t != 0) d = XfArcTan(s / t);
  }
  const FLOAT e = d * 180 / text_math::kPi;
  // The sine alone yields only -90 to 90, so the sign of a picks the half: an e of 30.5 gives 150
  // when a is negative, and -30.5 gives 330 when it is positive.
  if (a / c < 0) return 180 - static_cast<int>(e);
  const int r = static_cast<int>(e);
  return r < 0 ? r + 360 : r;
}

namespace Qvpf {

int TextDecomposeTransform(FLOAT m11, FLOAT m12, FLOAT m21, FLOAT m22, TextAttributes* attrs) {
  const FLOAT e = XfHypotSqrt(m11, m12), f = XfHypotSqrt(m21, m22);
  const int g = XfVectorAngle(m11, -m12), h = XfVectorAngle(m21, -m22);
  attrs->angle = static_cast<WORD>(g);
  attrs->scaleX = e;
  attrs->shearY = 0;
  // The identity matrix has g = 0 and h = 270, so l is 90 and the text upright; negating m22 makes
  // h 90 and l 270, which flips scaleY.
  int l = (g - h) % 360;
  if (l < 0) l += 360;
  // Parallel rows span no area. The zero scaleY makes TextComputeAttributes keep the unscaled em
  // as the size.
  if (l == 0 || l == 180) {
    attrs->shearX = 0;
    attrs->scaleY = 0;
  } else if (l == 90) {
    attrs->scaleY = f;
    attrs->shearX = 0;
  } else if (l == 270) {
    attrs->scaleY = -f;
    attrs->shearX = 0;
  } else {
    const FLOAT m = static_cast<FLOAT>(l) * 0.017453289f;
    const FLOAT o = m <= text_math::kPi ? m : 6.283184f - m;
    attrs->shearX = -XfSine(o + text_math::kHalfPi) * f / e;
    attrs->scaleY = XfSine(m) * f;
  }
  return 0;
}

}  // namespace Qvpf
