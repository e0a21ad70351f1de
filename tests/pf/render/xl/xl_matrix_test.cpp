// tests/pf/render/xl/xl_matrix_test.cpp - the matrix product and the page-matrix cache

#include "xl_test_base.h"

namespace xl_matrix_test {

using Qvpf::XlMatrix;

// (x, y) through m, as row vectors.
std::pair<float, float> apply(const XlMatrix& m, float x, float y) {
  // The translation is added after the 2x2 part, and m12 feeds y from x, so with a = {2, 0, 0, 3,
  // 10, 20} the point (1, 1) becomes (12, 23).
  return {x * m.m11 + y * m.m21 + m.dx, x * m.m12 + y * m.m22 + m.dy};
}

// EXPECT rather than ASSERT, so one run reports each differing element. The comparison allows
// float rounding and treats 0 and -0 as equal.
void expectMatrix(const XlMatrix& m, const XlMatrix& e) {
  EXPECT_FLOAT_EQ(m.m11, e.m11);
  EXPECT_FLOAT_EQ(m.m12, e.m12);
  EXPECT_FLOAT_EQ(m.m21, e.m21);
  EXPECT_FLOAT_EQ(m.m22, e.m22);
  EXPECT_FLOAT_EQ(m.dx, e.dx);
  EXPECT_FLOAT_EQ(m.dy, e.dy);
}

TEST(XfMatrixTest, ProductAppliesTheFirstMatrixFirst) {
  const XlMatrix a{2, 0, 0, 3, 10, 20}, b{0, 1, -1, 0, 5, 6};
  XlMatrix p;
  XfMatrixProduct(&p, a, b);
  expectMatrix(p, XlMatrix{0, 2, -3, 0, -15, 16});
  // Checks the order with a point as well as with elements: a takes (1, 1) to (12, 23), b takes
  // that to (-18, 18), and p must reach (-18, 18) in one step.
  const auto [ax, ay] = apply(a, 1, 1);
  const auto [bx, by] = apply(b, ax, ay);
  const auto [px, py] = apply(p, 1, 1);
  EXPECT_FLOAT_EQ(px, bx);
  EXPECT_FLOAT_EQ(py, by);

  // Every other form is the same product.
  XlMatrix q = a;
  // The matrix changed in place is the left operand, the one applied first.
  XfMatrixMultiplyInPlace(&q, b);
  expectMatrix(q, p);
  XlMatrix r;
  ASSERT_EQ(XfMatrixProductChecked(&r, &a, &b), 0);
  expectMatrix(r, p);
  EXPECT_EQ(XfMatrixProductChecked(&r, nullptr, &b), -1);
  EXPECT_EQ(XfMatrixProductChecked(nullptr, &a, &b), -1);
  // With the operands swapped the product is {0, 3, -2, 0, 20, 38}, not p, so a form that mixed up
  // its arguments would show here.
  XfMatrixMultiply(&r, b, a);
  XlMatrix s;
  XfMatrixProduct(&s, b, a);
  expectMatrix(r, s);
}

TEST(XfMatrixTest, IdentityTranslationAndFlip) {
  XlMatrix m;
  ASSERT_EQ(XfMatrixIdentity(&m), 0);
  expectMatrix(m, XlMatrix{1, 0, 0, 1, 0, 0});
  EXPECT_EQ(XfMatrixIdentity(nullptr), -1);
  m = XlMatrix{0, 1, -1, 0, 5, 6};
  XfPreTranslate(&m, 2, 3);  // translate first, then m
  // The origin moves to (2, 3) first and m then takes it to (2, 8). Translating after m would give
  // (7, 9) instead.
  const auto [x, y] = apply(m, 0, 0);
  const auto [ex, ey] = apply(XlMatrix{0, 1, -1, 0, 5, 6}, 2, 3);
  EXPECT_FLOAT_EQ(x, ex);
  EXPECT_FLOAT_EQ(y, ey);
  // m21 goes from -1 to 1, while m22 was 0 and stays 0 whatever its sign.
  XfFlipY(&m);
  EXPECT_FLOAT_EQ(m.m21, 1);
  EXPECT_FLOAT_EQ(m.m22, 0);
}

class XlMatrixCacheTest : public xltest::XlTest {};

TEST_F(XlMatrixCacheTest, AppliesOnlyAMatrixOtherThanTheCachedOne) {
  const XlMatrix m{1, 0, 0, 1, 10, 20};
  // The test raises the flag itself because applying a matrix does not; without it the second call
  // below would write again.
  pdev()->matrixCache.valid = 1;
  ASSERT_EQ(XlApplyMatrix(pdev(), m), 0);
  // Rotation, default CTM, one origin, rotation and scale. An offset beyond the sint16 range needs
  // more origin steps and so more lines.
  EXPECT_EQ(lines().size(), 5u);
  ASSERT_EQ(XlApplyMatrix(pdev(), m), 0);
  EXPECT_TRUE(take().empty());
  // Without a valid cache every matrix is written; the flag is not set here.
  pdev()->matrixCache.valid = 0;
  ASSERT_EQ(XlApplyMatrix(pdev(), m), 0);
  EXPECT_EQ(lines().size(), 5u);
  EXPECT_EQ(pdev()->matrixCache.valid, 0u);
  // A failed write keeps the old matrix.
  pdev()->matrixCache.valid = 1;
  closeSink(true);
  EXPECT_EQ(XlApplyMatrix(pdev(), XlMatrix{2, 0, 0, 2, 0, 0}), -1);
  closeSink(false);
  // The refused matrix has dx 0, so 10 shows that the cache still holds m, the last matrix that
  // was written.
  EXPECT_FLOAT_EQ(pdev()->matrixCache.matrix.dx, 10);
}

TEST_F(XlMatrixCacheTest, ResetForgetsTheStateAndTheMatrixButNotTheFlag) {
  const XlMatrix m{1, 0, 0, 1, 10, 20};
  pdev()->matrixCache.valid = 1;
  ASSERT_EQ(XlApplyMatrix(pdev(), m), 0);
  ASSERT_EQ(XlSetBrushGray(pdev(), 0), 0);
  // Drops the bytes written so far, so the count at the end covers only what follows the reset.
  take();
  ASSERT_EQ(XlResetMatrix(pdev()), 0);
  EXPECT_EQ(pdev()->matrixCache.valid, 1u);
  // The flag stays set, so it is the zeroed matrix that forces the next write: m differs from it
  // and goes out again in full.
  expectMatrix(pdev()->matrixCache.matrix, XlMatrix{0, 0, 0, 0, 0, 0});
  EXPECT_EQ(pdev()->xl.brush.state, Qvpf::kXlSourceUnknown);
  ASSERT_EQ(XlApplyMatrix(pdev(), m), 0);
  EXPECT_EQ(lines().size(), 5u);
  EXPECT_EQ(XlResetMatrix(nullptr), -1);
}

}  // namespace xl_matrix_test
