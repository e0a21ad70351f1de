// tests/vek/framework/utility/vek_matrix_test.cpp - matrices and affine parameters
#include "vek/vek_matrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "support/vek_test_support.h"

namespace vek {
namespace vek_matrix_test {

using Matrix = VEK_Matrix<double>;
using Values = std::vector<double>;

// Checks matrix arithmetic and the affine parameters built on it, mostly by comparing whole tables
// read row by row. make() builds matrices on the heap and keeps them until the fixture ends, so
// the references it returns stay valid while more are added. The manager is declared before that
// store and therefore outlives the matrices that use it. Rotation and inversion inputs are chosen
// so that most results are exact in double and can be compared without tolerance. Failures are
// expected as false or null results, and forced allocation failures go through the manager's
// memory manager.
class MatrixTest : public ::testing::Test {
 protected:
  /// A rows x columns matrix holding \p v row by row.
  Matrix& make(uint32_t rows, uint32_t columns, std::initializer_list<double> v = {}) {
    m_matrices.push_back(test::makeOnHeap<Matrix>(&manager, rows, columns));
    Matrix& m = *m_matrices.back();
    uint64_t i = 0;
    // The values are written without a bounds check, so v may hold at most rows x columns numbers
    // and must be empty when the table could not be allocated.
    for (double x : v) m.data()[i++] = x;
    return m;
  }
  static Values values(const Matrix& m) { return Values(m.data(), m.data() + m.count()); }

  test::TestManager manager;

 private:
  std::vector<test::HeapPtr<Matrix>> m_matrices;
};

TEST_F(MatrixTest, NewMatrixIsZeroAndIdentityNeedsASquare) {
  Matrix& m = make(2, 3);
  EXPECT_EQ(m.rows(), 2u);
  EXPECT_EQ(m.columns(), 3u);
  EXPECT_EQ(values(m), Values(6, 0.0));
  EXPECT_FALSE(m.identity());
  // Filling with 5 first shows that identity() overwrites every element and does not rely on the
  // zeros of a new matrix.
  Matrix& s = make(3, 3, {5, 5, 5, 5, 5, 5, 5, 5, 5});
  EXPECT_TRUE(s.identity());
  EXPECT_EQ(values(s), (Values{1, 0, 0, 0, 1, 0, 0, 0, 1}));
}

// A constructor has no return value to refuse with, so the failure shows as a 0 x 0 matrix without
// a table and a code in the manager's status.
TEST_F(MatrixTest, NoMemoryGivesAnEmptyMatrix) {
  manager.memory_manager().fail_after(0);
  Matrix& m = make(3, 3);
  EXPECT_EQ(m.rows(), 0u);
  EXPECT_EQ(m.columns(), 0u);
  EXPECT_FALSE(m.has_table());
  EXPECT_EQ(static_cast<uint32_t>(manager.status().code()), 0x80010000u);
  // Memory is made available again before multiplying, since the operands need tables and the
  // false result should come from the target's missing one.
  manager.memory_manager().never_fail();
  EXPECT_FALSE(m.multiply(make(1, 1, {1}), make(1, 1, {1})));  // no table to write
}

// The cosine of 90 degrees computed in double is about 6e-17, not 0. Exact comparison therefore
// requires quarter turns to be handled apart from the general sine and cosine path.
TEST_F(MatrixTest, RotationsByQuarterTurnsAreExact) {
  Matrix& m = make(3, 3);
  ASSERT_TRUE(m.identity());
  ASSERT_TRUE(m.rotate(90));
  const Values quarter = {0, -1, 0, 1, 0, 0, 0, 0, 1};
  EXPECT_EQ(values(m), quarter);
  // The source point (1, 0) lands on (0, 1): clockwise with y growing downward.
  EXPECT_EQ(m(0, 0) * 1 + m(0, 1) * 0 + m(0, 2), 0);
  EXPECT_EQ(m(1, 0) * 1 + m(1, 1) * 0 + m(1, 2), 1);
  // All three angles equal 90 degrees after whole turns are removed, from below as well as from
  // above.
  for (double degrees : {-270.0, 450.0, 90.0 + 720.0}) {
    SCOPED_TRACE(degrees);
    Matrix& r = make(3, 3);
    r.identity();
    ASSERT_TRUE(r.rotate(degrees));
    EXPECT_EQ(values(r), quarter);
  }
  struct Turn {
    double degrees;
    Values matrix;
  };
  const Turn turns[] = {{180, {-1, 0, 0, 0, -1, 0, 0, 0, 1}},
                        {270, {0, 1, 0, -1, 0, 0, 0, 0, 1}},
                        {-90, {0, 1, 0, -1, 0, 0, 0, 0, 1}}};
  for (const Turn& t : turns) {
    SCOPED_TRACE(t.degrees);
    Matrix& r = make(3, 3);
    r.identity();
    ASSERT_TRUE(r.rotate(t.degrees));
    EXPECT_EQ(values(r), t.matrix);
  }
}

// The starting matrix holds a shift by (3, 4). From a plain identity, a rotation that wrongly
// reset the matrix would go unnoticed.
TEST_F(MatrixTest, FullTurnsLeaveTheMatrixAlone) {
  const Values moved = {1, 0, 3, 0, 1, 4, 0, 0, 1};
  for (double degrees : {0.0, 360.0, -360.0, 720.0}) {
    SCOPED_TRACE(degrees);
    Matrix& m = make(3, 3, {1, 0, 3, 0, 1, 4, 0, 0, 1});
    ASSERT_TRUE(m.rotate(degrees));
    EXPECT_EQ(values(m), moved);
  }
}

TEST_F(MatrixTest, OtherAnglesUseSineAndCosine) {
  Matrix& m = make(3, 3);
  m.identity();
  ASSERT_TRUE(m.rotate(30));
  // 30 degrees clockwise: (1, 0) goes to (cos 30, sin 30) on the page.
  const double c = std::sqrt(3.0) / 2;
  const Values want = {c, -0.5, 0, 0.5, c, 0, 0, 0, 1};
  // Sine, cosine and square root each round in their last bits, so this angle gets a small
  // tolerance.
  for (uint64_t i = 0; i < 9; ++i) EXPECT_NEAR(m.data()[i], want[i], 1e-15) << i;
}

// Each builder multiplies its own matrix from the left, so later calls act on already moved
// points. The last column shows it: turning (2, 3) gives (-3, 2), whereas the opposite order would
// leave 2 and 3 there.
TEST_F(MatrixTest, BuildersPremultiply) {
  // Translate by (2, 3), then turn by 90: (0, 0) -> (2, 3) -> (-3, 2).
  Matrix& m = make(3, 3);
  m.identity();
  ASSERT_TRUE(m.translate(2, 3));
  EXPECT_EQ(values(m), (Values{1, 0, 2, 0, 1, 3, 0, 0, 1}));
  ASSERT_TRUE(m.rotate(90));
  EXPECT_EQ(values(m), (Values{0, -1, -3, 1, 0, 2, 0, 0, 1}));
  EXPECT_FALSE(make(2, 2).translate(1, 1));  // a 3 x 3 builder cannot premultiply 2 x 2
}

// The range includes -180 and excludes 180, so 180 and 540 both become -180. -725 plus two turns
// gives -5.
TEST_F(MatrixTest, NormalizesDegreesIntoHalfOpenRange) {
  struct Case {
    double in, out;
  };
  const Case cases[] = {{190, -170}, {-190, 170}, {180, -180}, {-180, -180},
                        {540, -180}, {-725, -5},  {10, 10}};
  for (const Case& c : cases) EXPECT_EQ(normalize_degrees(c.in), c.out) << c.in;
  // NaN is unequal to itself, so it needs isnan() and cannot stand in the table. Infinity stays
  // infinite however many turns are subtracted.
  EXPECT_TRUE(std::isnan(normalize_degrees(NAN)));  // comes back instead of looping
  EXPECT_TRUE(std::isinf(normalize_degrees(INFINITY)));
}

// When the target is also an operand, writing results straight into it would destroy inputs still
// needed. In the second case the first element becomes 2, and the next one would then read 2 where
// 1 belongs.
TEST_F(MatrixTest, MultipliesWithEitherOperandAsTarget) {
  const Values product = {2, 1, 4, 3};  // [[1, 2], [3, 4]] x [[0, 1], [1, 0]]
  Matrix& separate = make(2, 2);
  ASSERT_TRUE(separate.multiply(make(2, 2, {1, 2, 3, 4}), make(2, 2, {0, 1, 1, 0})));
  EXPECT_EQ(values(separate), product);
  Matrix& a = make(2, 2, {1, 2, 3, 4});
  ASSERT_TRUE(a.multiply(a, make(2, 2, {0, 1, 1, 0})));
  EXPECT_EQ(values(a), product);
  Matrix& b = make(2, 2, {0, 1, 1, 0});
  ASSERT_TRUE(b.multiply(make(2, 2, {1, 2, 3, 4}), b));
  EXPECT_EQ(values(b), product);
  Matrix& sq = make(2, 2, {1, 2, 3, 4});
  ASSERT_TRUE(sq.multiply(sq, sq));
  EXPECT_EQ(values(sq), (Values{7, 10, 15, 22}));
}

// The 1 x 1 target is reshaped to 2 x 1, rows from the left operand and columns from the right.
// The last call fails because 3 columns cannot meet 2 rows.
TEST_F(MatrixTest, MultiplyTakesTheProductsShape) {
  Matrix& m = make(1, 1);
  ASSERT_TRUE(m.multiply(make(2, 3, {1, 2, 3, 4, 5, 6}), make(3, 1, {1, 0, -1})));
  EXPECT_EQ(m.rows(), 2u);
  EXPECT_EQ(m.columns(), 1u);
  EXPECT_EQ(values(m), (Values{-2, -2}));
  EXPECT_FALSE(m.multiply(make(2, 3), make(2, 3)));
}

TEST_F(MatrixTest, AssignAndClone) {
  Matrix& src = make(2, 3, {1, 2, 3, 4, 5, 6});
  Matrix& dst = make(1, 1, {9});
  ASSERT_TRUE(dst.assign(src));
  EXPECT_EQ(dst.rows(), 2u);
  EXPECT_EQ(values(dst), values(src));
  // Assigning a matrix to itself must keep the values, so the old table may not be dropped before
  // it is read.
  ASSERT_TRUE(dst.assign(dst));
  EXPECT_EQ(values(dst), values(src));
  Matrix* copy = Matrix::clone(&manager, src);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->columns(), 3u);
  EXPECT_EQ(values(*copy), values(src));
  // The clone belongs to the caller and is not in the fixture's store, so it is destroyed here.
  VEK_Utility::destroy(copy);
  // Unlike the constructor, clone() must not hand out an empty matrix when only the table is
  // missing; it gives null.
  manager.memory_manager().fail_after(1);  // the object, not its table
  EXPECT_EQ(Matrix::clone(&manager, src), nullptr);
}

// The pivots are powers of two, so the inverses are exact and compared without tolerance. One swap
// is its own inverse, but a cycle of three is not, so only the last case reveals swaps undone in
// the wrong order.
TEST_F(MatrixTest, InvertsAndUndoesThePivotSwaps) {
  struct Case {
    const char* name;
    Values in, out;
  };
  const Case cases[] = {
      {"Upper", {2, 0, 5, 0, 4, 6, 0, 0, 1}, {0.5, 0, -2.5, 0, 0.25, -1.5, 0, 0, 1}},
      // (x, y, z) -> (y, 2x, z): one row swap.
      {"Swap", {0, 1, 0, 2, 0, 0, 0, 0, 1}, {0, 0.5, 0, 1, 0, 0, 0, 0, 1}},
      // (x, y, z) -> (z, 2x, 4y): the swaps form a cycle of three.
      {"Cycle", {0, 0, 1, 2, 0, 0, 0, 4, 0}, {0, 0.5, 0, 0, 0, 0.25, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Matrix& src = make(3, 3);
    std::copy(c.in.begin(), c.in.end(), src.data());
    Matrix& inv = make(3, 3);
    ASSERT_TRUE(inv.invert(src));
    EXPECT_EQ(values(inv), c.out);
    ASSERT_TRUE(src.invert(src));  // onto itself
    EXPECT_EQ(values(src), c.out);
  }
}

TEST_F(MatrixTest, InversionFailures) {
  Matrix& inv = make(3, 3);
  EXPECT_FALSE(inv.invert(make(3, 3, {1, 2, 3, 1, 2, 3, 0, 0, 1})));  // two equal rows
  // The pivot 1e-17 is not zero, yet it is expected to count as singular.
  EXPECT_FALSE(inv.invert(make(3, 3, {1, 0, 0, 0, 1e-17, 0, 0, 0, 1})));
  EXPECT_FALSE(inv.invert(make(2, 3, {1, 0, 0, 0, 1, 0})));
  // The target must already have the source's shape; inversion does not reshape it as multiply()
  // does.
  EXPECT_FALSE(make(1, 1).invert(make(2, 2, {1, 0, 0, 1})));
  EXPECT_FALSE(make(0, 0).invert(make(2, 2, {1, 0, 0, 1})));
  EXPECT_FALSE(inv.invert(make(0, 0)));
  test::expectNoError(manager);  // the matrix operations report nothing themselves
}

// b is changed in its matrix, both flags and the fill values, each away from the default, so a
// member left out by assign() would show up in a.
TEST_F(MatrixTest, AffineDataDefaultsAndCopies) {
  VEK_AffineData<unsigned int> a(&manager);
  EXPECT_EQ(values(a), (Values{1, 0, 0, 0, 1, 0, 0, 0, 1}));
  EXPECT_EQ(a.fit, 1);
  EXPECT_EQ(a.margin_fill, 1);
  EXPECT_TRUE(a.fill_values.empty());

  VEK_AffineData<unsigned int> b(&manager);
  ASSERT_TRUE(b.rotate(90));
  b.fit = 0;
  b.margin_fill = 0;
  VEK_Vector<unsigned int> fill(&manager);
  fill.push_back(255);
  fill.push_back(7);
  ASSERT_TRUE(b.set_fill_values(fill));
  ASSERT_TRUE(a.assign(b));
  EXPECT_EQ(values(a), (Values{0, -1, 0, 1, 0, 0, 0, 0, 1}));
  EXPECT_EQ(a.fit, 0);
  EXPECT_EQ(a.margin_fill, 0);
  EXPECT_EQ(std::vector<unsigned int>(a.fill_values.begin(), a.fill_values.end()),
            (std::vector<unsigned int>{255, 7}));
}

}  // namespace vek_matrix_test
}  // namespace vek
