// tests/pf/render/xl/xl_fit_test.cpp - fitting 32-bit coordinates into the stream's 16-bit
// values, page origin steps, angle normalisation, XfHypot and the page matrix output

#include "xl_test_base.h"

#include <climits>
#include <cmath>

namespace xl_fit_test {

using xltest::Lines;

// Checks how 32-bit coordinates reach a stream that holds 16-bit values. A fit moves the points
// around an origin and divides them if needed; pushing it writes the origin steps and the scale,
// and popping it undoes them in reverse order. The matrix tests further down use the same origin
// steps. The writers return 0 for success and -1 for failure.
class XlFitTest : public xltest::XlTest {};

TEST_F(XlFitTest, PointsInRangeKeepTheIdentityFit) {
  POINTL pts[2] = {{-32768, 32767}, {100, -5}};
  // Filled with arbitrary values, so that the checks show the fit being overwritten and not merely
  // left at its defaults.
  CoordinateFit fit{1, 2, 3, 4.0f, 5.0f};
  ASSERT_EQ(XlFitCoordinates(pdev(), 2, pts, &fit), 0);
  EXPECT_EQ(fit.originX, 0);
  EXPECT_EQ(fit.originY, 0);
  EXPECT_EQ(fit.scaleX, 1.0f);
  EXPECT_EQ(pts[0].x, -32768);
  EXPECT_EQ(pts[1].y, -5);
  // An identity fit needs neither origin nor scale, so the pair writes nothing.
  ASSERT_EQ(XlPushFit(pdev(), fit), 0);
  ASSERT_EQ(XlPopFit(pdev(), fit), 0);
  EXPECT_TRUE(take().empty());
}

TEST_F(XlFitTest, PointsApartBeyond65535AreDividedByTheSmallestFittingDivisor) {
  // The x span of 140000 halved is 70000, still above 65535, so the divisor is 3. The origin is
  // the middle of the span, and y is divided by 3 too although its own span is 10.
  POINTL pts[2] = {{0, 0}, {140000, 10}};
  CoordinateFit fit;
  ASSERT_EQ(XlFitCoordinates(pdev(), 2, pts, &fit), 0);
  EXPECT_EQ(fit.originX, 70000);
  EXPECT_EQ(fit.originY, 5);
  EXPECT_EQ(fit.scaleX, 3.0f);
  EXPECT_EQ(fit.scaleY, 3.0f);
  EXPECT_EQ(pts[0].x, -23333);  // -70000 / 3 toward zero
  EXPECT_EQ(pts[0].y, -1);
  EXPECT_EQ(pts[1].x, 23333);
  EXPECT_EQ(pts[1].y, 1);
  // A raw point and a difference through the same fit.
  EXPECT_EQ(XlFitPoint(fit, POINTL{70007, 5}).x, 2);
  // The difference is taken first and divided afterwards, so the origin cancels out: (10 - 1) / 3
  // = 3 and (0 - 7) / 3 = -2. Fitting both points first and subtracting would give -1 for y.
  EXPECT_EQ(XlFitDelta(fit, POINTL{10, 0}, POINTL{1, 7}).x, 3);
  EXPECT_EQ(XlFitDelta(fit, POINTL{10, 0}, POINTL{1, 7}).y, -2);
  EXPECT_EQ(XlFitPoint(kXlIdentityFit, POINTL{-9, 9}).x, -9);
}

// The rectangle runs inside SetPageOrigin steps and a SetPageScale, and both are undone.
TEST_F(XlFitTest, ShapeFarApartIsWrittenInsideAScaleAndOriginSteps) {
  // The origin 70000 is reached as 32767 + 32767 + 4466 and left as -32768 - 32768 - 4464, because
  // a negative step reaches one further. The scale is undone before the origin, the reverse of how
  // they were set.
  ASSERT_EQ(XlWriteRectangle(pdev(), RECTL{0, 0, 140000, 10}), 0);
  EXPECT_EQ(lines(), (Lines{"SetPageOrigin PageOrigin=sint16_xy(32767,5)",
                            "SetPageOrigin PageOrigin=sint16_xy(32767,0)",
                            "SetPageOrigin PageOrigin=sint16_xy(4466,0)",
                            "SetPageScale PageScale=real32_xy(3,3)",
                            "Rectangle BoundingBox=sint16_box(-23333,-1,23333,1)",
                            "SetPageScale PageScale=real32_xy(0.333333,0.333333)",
                            "SetPageOrigin PageOrigin=sint16_xy(-32768,-5)",
                            "SetPageOrigin PageOrigin=sint16_xy(-32768,0)",
                            "SetPageOrigin PageOrigin=sint16_xy(-4464,0)"}));
}

TEST_F(XlFitTest, CursorFormDependsOnTheRange) {
  // 300 does not fit a byte, so both coordinates take the signed 16-bit form; below, -1 does the
  // same, while the small ellipse box fits bytes.
  ASSERT_EQ(XlSetCursor(pdev(), POINTL{300, 5}), 0);
  EXPECT_EQ(lines(), Lines{"SetCursor Point=sint16_xy(300,5)"});
  ASSERT_EQ(XlWriteLineTo(pdev(), POINTL{-1, 0}), 0);
  EXPECT_EQ(lines(), Lines{"LinePath EndPoint=sint16_xy(-1,0)"});
  // A single far point becomes the origin itself and is written as (0,0). It has no span to
  // shrink, so no scale appears, and the steps add up to 100000 and back to -100000.
  ASSERT_EQ(XlSetCursor(pdev(), POINTL{100000, 5}), 0);
  EXPECT_EQ(lines(),
            (Lines{"SetPageOrigin PageOrigin=sint16_xy(32767,5)",
                   "SetPageOrigin PageOrigin=sint16_xy(32767,0)",
                   "SetPageOrigin PageOrigin=sint16_xy(32767,0)",
                   "SetPageOrigin PageOrigin=sint16_xy(1699,0)", "SetCursor Point=ubyte_xy(0,0)",
                   "SetPageOrigin PageOrigin=sint16_xy(-32768,-5)",
                   "SetPageOrigin PageOrigin=sint16_xy(-32768,0)",
                   "SetPageOrigin PageOrigin=sint16_xy(-32768,0)",
                   "SetPageOrigin PageOrigin=sint16_xy(-1696,0)"}));
  ASSERT_EQ(XlWriteEllipse(pdev(), RECTL{1, 2, 3, 4}), 0);
  EXPECT_EQ(lines(), Lines{"Ellipse BoundingBox=ubyte_box(1,2,3,4)"});
}

// A span of 65535 needs no divisor, and its two ends must land on -32768 and 32767.
TEST_F(XlFitTest, FittedPointsStayInsideSixteenBits) {
  // The middle is 32767.5 and has to be rounded up to 32768. With 32767 the right end would become
  // 65535 - 32767 = 32768, one too many.
  POINTL edge[2] = {{0, 0}, {65535, 0}};
  CoordinateFit fit;
  ASSERT_EQ(XlFitCoordinates(pdev(), 2, edge, &fit), 0);
  EXPECT_EQ(fit.scaleX, 1.0f);
  EXPECT_EQ(edge[0].x, -32768);
  EXPECT_EQ(edge[1].x, 32767);
  EXPECT_EQ(edge[0].x + fit.originX, 0);

  // The whole 32-bit range, computed without overflow.
  POINTL wide[3] = {{INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}, {0, 0}};
  ASSERT_EQ(XlFitCoordinates(pdev(), 3, wide, &fit), 0);
  EXPECT_EQ(fit.scaleX, 65536.0f);
  for (const POINTL& p : wide) {
    EXPECT_GE(p.x, -32768);
    EXPECT_LE(p.x, 32767);
    EXPECT_GE(p.y, -32768);
    EXPECT_LE(p.y, 32767);
  }
  ASSERT_EQ(XlWriteRectangle(pdev(), RECTL{INT_MIN, INT_MIN, INT_MAX, INT_MAX}), 0);
  EXPECT_EQ(take().empty(), false);
  // A missing point array is refused.
  EXPECT_EQ(XlFitCoordinates(pdev(), 1, nullptr, &fit), -1);
}

struct AngleCase {
  const char* name;
  LONG angle;
  int written;
};

// Angles from -360 to 360 stay as they are, and others lose whole turns but keep their sign: 721
// becomes 1 and -361 becomes -1. Multiples beyond one turn end at a full turn and not at 0. For
// INT_MIN, 5965232 turns are 2147483520 degrees, which leaves -128.
const AngleCase kAngles[] = {
    {"MinusThreeSixtyOne", -361, -1},
    {"SevenTwenty", 720, 360},
    {"SevenTwentyOne", 721, 1},
    {"MinusThreeSixty", -360, -360},
    {"ThreeSixty", 360, 360},
    {"MinusSevenTwenty", -720, -360},
    {"Zero", 0, 0},
    {"Ninety", 90, 90},
    {"IntMin", INT_MIN, -128},
};

class XlAngleTest : public xltest::XlTest, public ::testing::WithParamInterface<AngleCase> {};

TEST_P(XlAngleTest, BringsTheAngleWithinOneTurn) {
  ASSERT_EQ(XlSetPageRotation(pdev(), GetParam().angle), 0);
  EXPECT_EQ(lines(),
            Lines{"SetPageRotation PageAngle=sint16(" + std::to_string(GetParam().written) + ")"});
}

INSTANTIATE_TEST_SUITE_P(Angles, XlAngleTest, ::testing::ValuesIn(kAngles),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(XfHypotTest, MeasuresWithoutOverflow) {
  EXPECT_NEAR(XfHypot(3.0f, 4.0f), 5.0f, 5e-6f);
  EXPECT_NEAR(XfHypot(-4.0f, 3.0f), 5.0f, 5e-6f);
  EXPECT_EQ(XfHypot(0.0f, -2.0f), 2.0f);
  // With both parts zero there is nothing to scale by; dividing by the larger part would give no
  // number.
  EXPECT_EQ(XfHypot(0.0f, 0.0f), 0.0f);
  EXPECT_NEAR(XfHypot(1.0f, 1.0f), std::sqrt(2.0f), 1e-6f);
  // Dividing by the expected length keeps the tolerance relative; an absolute one would mean
  // nothing at this size.
  EXPECT_NEAR(XfHypot(3e30f, 4e30f) / 5e30f, 1.0f, 1e-6f);  // the squares would overflow
}

struct MatrixCase {
  const char* name;
  Qvpf::XlMatrix m;
  const char* comment;  // or null
  int angle;
  const char* scale;
};

// A negative determinant marks a mirror: TurnedMirror has 0 * 0 - 1 * 1 = -1. The two scales are
// the lengths of the matrix rows, so the sheared row (1,1) gives 1.41421 and the quarter turn with
// rows (0,-1) and (2,0) gives 1,2.
const MatrixCase kMatrices[] = {
    {"Identity", {1, 0, 0, 1, 0, 0}, nullptr, 0, "1,1"},
    {"Mirror", {-1, 0, 0, 1, 0, 0}, "MIRROR!!!", 0, "1,1"},
    {"HalfTurn", {-2, 0, 0, -0.5f, 0, 0}, nullptr, 180, "2,0.5"},
    {"QuarterTurn", {0, -1, 2, 0, 0, 0}, nullptr, 90, "1,2"},
    {"ThreeQuarterTurn", {0, 1, -1, 0, 0, 0}, nullptr, 270, "1,1"},
    {"TurnedMirror", {0, 1, 1, 0, 0, 0}, "MIRROR!!!", 90, "1,1"},
    {"Sheared", {1, 1, 0, 1, 0, 0}, "CTM!!!", 0, "1.41421,1"},
};

class XlMatrixWriteTest : public xltest::XlTest,
                          public ::testing::WithParamInterface<MatrixCase> {};

TEST_P(XlMatrixWriteTest, WritesRotationDefaultCtmOriginRotationScale) {
  const auto& c = GetParam();
  ASSERT_EQ(XlWriteMatrix(pdev(), c.m), 0);
  Lines expected;
  if (c.comment != nullptr)
    expected.push_back(std::string("Comment CommentData=ubyte_array\"") + c.comment + "\"");
  // This first rotation comes from the page direction, which is 0 here; the one of the matrix
  // follows after the origin.
  expected.push_back("SetPageRotation PageAngle=sint16(0)");
  expected.push_back("SetPageDefaultCTM");
  expected.push_back("SetPageOrigin PageOrigin=sint16_xy(0,0)");
  expected.push_back("SetPageRotation PageAngle=sint16(" + std::to_string(c.angle) + ")");
  expected.push_back(std::string("SetPageScale PageScale=real32_xy(") + c.scale + ")");
  EXPECT_EQ(lines(), expected);
}

INSTANTIATE_TEST_SUITE_P(Matrices, XlMatrixWriteTest, ::testing::ValuesIn(kMatrices),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(XlFitTest, MatrixTranslationGoesInSixteenBitSteps) {
  // The fraction is cut off toward zero, so y is -70000, or -32768 - 32768 - 4464. Four fixed
  // operators and three origin steps make the seven lines.
  ASSERT_EQ(XlWriteMatrix(pdev(), Qvpf::XlMatrix{1, 0, 0, 1, 70000.0f, -70000.7f}), 0);
  const Lines l = lines();
  ASSERT_EQ(l.size(), 7u);
  EXPECT_EQ(l[2], "SetPageOrigin PageOrigin=sint16_xy(32767,-32768)");
  EXPECT_EQ(l[3], "SetPageOrigin PageOrigin=sint16_xy(32767,-32768)");
  EXPECT_EQ(l[4], "SetPageOrigin PageOrigin=sint16_xy(4466,-4464)");
  // A translation that is no number is taken as 0; one beyond the pixel range as its
  // end: 65539 steps of at most 32767 make 2147483647.
  ASSERT_EQ(XlWriteMatrix(pdev(), Qvpf::XlMatrix{1, 0, 0, 1, NAN, 1e30f}), 0);
  const Lines n = lines();
  ASSERT_EQ(n.size(), 4u + 65539u);
  EXPECT_EQ(n[2], "SetPageOrigin PageOrigin=sint16_xy(0,32767)");
  // 65538 full steps of 32767 make 2147483646, so the last step is 1.
  EXPECT_EQ(n[2 + 65538], "SetPageOrigin PageOrigin=sint16_xy(0,1)");
}

TEST_F(XlFitTest, PageDirectionTurnsTheDefaultCtm) {
  // Codes without a direction of their own, such as 7, are treated like 0.
  const std::pair<DWORD, int> kDirections[] = {{0, 0}, {1, 0}, {2, 180}, {3, 90}, {4, 270}, {7, 0}};
  for (const auto& [code, angle] : kDirections) {
    pdev()->pageDirectionCode = code;
    ASSERT_EQ(XlWriteMatrix(pdev(), Qvpf::XlMatrix{1, 0, 0, 1, 0, 0}), 0);
    EXPECT_EQ(lines().front(), "SetPageRotation PageAngle=sint16(" + std::to_string(angle) + ")")
        << code;
  }
}

TEST_F(XlFitTest, MatrixLeavesTheClipToBeWrittenAgain) {
  // A clip rectangle is given in the coordinates of the moment, so after a new matrix the
  // remembered numbers no longer describe it. The page clip does not depend on them and stays
  // known.
  ASSERT_EQ(XlSetClipRectangle(pdev(), 0, 0, 10, 10), 0);
  ASSERT_EQ(XlWriteMatrix(pdev(), Qvpf::XlMatrix{1, 0, 0, 1, 0, 0}), 0);
  EXPECT_EQ(pdev()->xl.clipState, Qvpf::kXlClipUnknown);
  ASSERT_EQ(XlClipToPage(pdev()), 0);
  ASSERT_EQ(XlWriteMatrix(pdev(), Qvpf::XlMatrix{1, 0, 0, 1, 0, 0}), 0);
  EXPECT_EQ(pdev()->xl.clipState, Qvpf::kXlClipPage);
}

}  // namespace xl_fit_test
