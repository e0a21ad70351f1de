// tests/pf/render/xl/text_math_test.cpp - the single-precision series of the character
// transform against double-precision references, and the decomposition of font
// transforms into angle, scale and shear

#include "qvrender/text_output.h"

#include <gtest/gtest.h>

#include <cmath>

namespace text_math_test {

constexpr double kTolerance = 1e-5;

TEST(TextMathTest, SineFollowsTheReferenceOverTheWholeTurn) {
  for (double x = 0; x <= 6.283; x += 0.01)
    EXPECT_NEAR(XfSine(static_cast<FLOAT>(x)), std::sin(static_cast<FLOAT>(x)), kTolerance) << x;
}

TEST(TextMathTest, SquareRootFollowsTheReferenceAndIsZeroBelowZero) {
  for (const double x : {1e-6, 0.01, 0.25, 0.5, 1.0, 2.0, 3.0, 10.0, 1234.5, 4.0e6})
    EXPECT_NEAR(XfSqrt(static_cast<FLOAT>(x)), std::sqrt(x),
                kTolerance * std::max(1.0, std::sqrt(x)))
        << x;
  EXPECT_EQ(XfSqrt(0.0f), 0.0f);
  EXPECT_EQ(XfSqrt(-4.0f), 0.0f);
}

TEST(TextMathTest, ArcTangentFollowsTheReferenceOnBothSidesOfOne) {
  for (double x = -50; x <= 50; x += 0.125)
    EXPECT_NEAR(XfArcTan(static_cast<FLOAT>(x)), std::atan(x), kTolerance) << x;
}

TEST(TextMathTest, HypotenuseIsTheRootOfTheSumOfSquares) {
  EXPECT_EQ(XfHypotSqrt(0.0f, -3.0f), 3.0f);
  EXPECT_EQ(XfHypotSqrt(-2.5f, 0.0f), 2.5f);
  EXPECT_EQ(XfHypotSqrt(0.6f, 0.8f), 1.0f);
  for (const double a : {0.03, 0.5, 1.0, 7.0})
    for (const double b : {-0.04, 0.25, 3.0})
      EXPECT_NEAR(XfHypotSqrt(FLOAT(a), FLOAT(b)), std::hypot(a, b), kTolerance * 10) << a << b;
}

struct AngleCase {
  FLOAT a, b;
  int degrees;
};
constexpr AngleCase kAngles[] = {
    {1, 0, 0},    {0, 1, 90},   {-1, 0, 180},  {0, -1, 270},   {0, 0, 0},
    {1, 1, 45},   {-1, 1, 135}, {-1, -1, 225}, {1, -1, 315},   {2, 1, 26},
    {-2, 1, 154}, {1, 2, 63},   {3, -1, 342},  {1, 1e-30f, 0}, {1e-30f, -1, 270},
};

TEST(TextMathTest, VectorAngleIsWholeDegreesCountedAnticlockwise) {
  for (const AngleCase& c : kAngles)
    EXPECT_EQ(XfVectorAngle(c.a, c.b), c.degrees) << c.a << ", " << c.b;
}

struct DecomposeCase {
  const char* name;
  FLOAT m11, m12, m21, m22;
  WORD angle;
  FLOAT scaleX, scaleY, shearX;
};
// Device space runs downwards, so an upright font has M22 > 0 and the em's top at -M22.
constexpr DecomposeCase kDecompose[] = {
    {"Upright", 0.05f, 0, 0, 0.05f, 0, 0.05f, 0.05f, 0},
    {"Wide", 0.1f, 0, 0, 0.05f, 0, 0.1f, 0.05f, 0},
    {"Upwards", 0, -0.05f, 0.05f, 0, 90, 0.05f, 0.05f, 0},
    {"UpsideDown", -0.05f, 0, 0, -0.05f, 180, 0.05f, 0.05f, 0},
    {"Mirrored", 0.05f, 0, 0, -0.05f, 0, 0.05f, -0.05f, 0},
    {"Flat", 0.05f, 0, 0.05f, 0, 0, 0.05f, 0, 0},
};

TEST(TextDecomposeTest, AxisTransformsGiveAngleAndScales) {
  for (const DecomposeCase& c : kDecompose) {
    Qvpf::TextAttributes a{};
    a.shearY = 9;
    EXPECT_EQ(Qvpf::TextDecomposeTransform(c.m11, c.m12, c.m21, c.m22, &a), 0);
    EXPECT_EQ(a.angle, c.angle) << c.name;
    EXPECT_NEAR(a.scaleX, c.scaleX, 1e-6) << c.name;
    EXPECT_NEAR(a.scaleY, c.scaleY, 1e-6) << c.name;
    EXPECT_NEAR(a.shearX, c.shearX, 1e-6) << c.name;
    EXPECT_EQ(a.shearY, 0) << c.name;
  }
}

TEST(TextDecomposeTest, ObliqueTransformGivesTheShearOfWholeDegrees) {
  // The em's top leans right by 0.3 of its height: its side is 73.3 degrees from the
  // baseline, taken as 73, so the shear is sin(17 degrees) times side over width and the
  // height the side times sin(107 degrees).
  Qvpf::TextAttributes a{};
  Qvpf::TextDecomposeTransform(0.05f, 0, -0.015f, 0.05f, &a);
  const double side = std::hypot(0.015, 0.05);
  EXPECT_EQ(a.angle, 0);
  EXPECT_NEAR(a.scaleX, 0.05, 1e-6);
  EXPECT_NEAR(a.shearX, std::sin(17 * M_PI / 180) * side / 0.05, 1e-5);
  EXPECT_NEAR(a.scaleY, std::sin(107 * M_PI / 180) * side, 1e-6);
}

}  // namespace text_math_test
