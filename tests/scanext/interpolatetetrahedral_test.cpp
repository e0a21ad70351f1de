// tests/scanext/interpolatetetrahedral_test.cpp - tetrahedral interpolation against a
// brute-force barycentric reference
#include "scanext/imageprocessingtable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <random>

namespace vek {
namespace interpolatetetrahedral_test {

using Vec3 = std::array<double, 3>;

// Solves the barycentric coordinates of p in the tetrahedron t by Cramer's rule.
std::array<double, 4> Barycentric(const std::array<Vec3, 4>& t, const Vec3& p) {
  auto sub = [](const Vec3& a, const Vec3& b) {
    return Vec3{a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  };
  auto det = [](const Vec3& a, const Vec3& b, const Vec3& c) {
    return a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
           a[2] * (b[0] * c[1] - b[1] * c[0]);
  };
  const Vec3 e1 = sub(t[1], t[0]), e2 = sub(t[2], t[0]), e3 = sub(t[3], t[0]), q = sub(p, t[0]);
  const double d = det(e1, e2, e3);
  const double l1 = det(q, e2, e3) / d, l2 = det(e1, q, e3) / d, l3 = det(e1, e2, q) / d;
  return {1 - l1 - l2 - l3, l1, l2, l3};
}

// Reference: of the six tetrahedra of a unit cube that share its main diagonal (one a
// permutation of the axes), take one that holds the point and weigh its corners.
Vec3 Reference(const Vec3& point, const Table3D& table) {
  int n[3];
  Vec3 local;
  for (int i = 0; i < 3; ++i) {
    const int v = static_cast<int>(point[i]);
    n[i] = v / 16;
    local[i] = (v % 16) / 16.0;
  }
  std::array<int, 3> axes = {0, 1, 2};
  do {
    std::array<Vec3, 4> corners{};
    std::array<std::array<int, 3>, 4> idx{};
    for (int k = 1; k < 4; ++k) {
      corners[k] = corners[k - 1];
      idx[k] = idx[k - 1];
      corners[k][axes[k - 1]] = 1;
      idx[k][axes[k - 1]] = 1;
    }
    const auto w = Barycentric(corners, local);
    if (std::all_of(w.begin(), w.end(), [](double x) { return x >= -1e-12; })) {
      Vec3 out{};
      for (int k = 0; k < 4; ++k) {
        const int e = ((n[0] + idx[k][0]) * 17 + n[1] + idx[k][1]) * 17 + n[2] + idx[k][2];
        for (int c = 0; c < 3; ++c) out[c] += w[k] * table.entry[e][c];
      }
      return out;
    }
  } while (std::next_permutation(axes.begin(), axes.end()));
  ADD_FAILURE() << "no tetrahedron holds the point";
  return {};
}

class InterpolateTetrahedralTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> value(0, 255);
    for (auto& e : table->entry)
      for (double& v : e) v = value(rng);
  }
  std::unique_ptr<Table3D> table = std::make_unique<Table3D>();
};

TEST_F(InterpolateTetrahedralTest, MatchesBarycentricReferenceInEveryTetrahedron) {
  // Every ordering of the fractions, ties included, in cells across the grid.
  const int fractions[] = {0, 1, 5, 8, 11, 15};
  const int cells[] = {0, 7, 15};
  for (int cell : cells)
    for (int a : fractions)
      for (int b : fractions)
        for (int c : fractions) {
          const Vec3 p = {double(cell * 16 + a), double(((cell + 3) % 16) * 16 + b),
                          double(((cell + 9) % 16) * 16 + c)};
          const Point3 got = InterpolateTetrahedral(p, *table);
          const Vec3 want = Reference(p, *table);
          for (int ch = 0; ch < 3; ++ch)
            ASSERT_NEAR(got[ch], want[ch], 1e-9) << p[0] << "," << p[1] << "," << p[2];
        }
}

TEST_F(InterpolateTetrahedralTest, CutsCoordinatesTowardZero) {
  const Point3 whole = InterpolateTetrahedral({37, 200, 129}, *table);
  const Point3 cut = InterpolateTetrahedral({37.99, 200.5, 129.01}, *table);
  EXPECT_EQ(whole, cut);
}

TEST_F(InterpolateTetrahedralTest, HitsNodesExactlyAndReachesTheLastNode) {
  const Point3 node = InterpolateTetrahedral({32, 64, 240}, *table);
  const int e = (2 * 17 + 4) * 17 + 15;
  for (int c = 0; c < 3; ++c) EXPECT_DOUBLE_EQ(node[c], table->entry[e][c]);
  // 255 lies between node 15 and node 16 with weight 15/16 on node 16.
  const Point3 top = InterpolateTetrahedral({255, 255, 255}, *table);
  const int e15 = (15 * 17 + 15) * 17 + 15, e16 = kTableEntries - 1;
  for (int c = 0; c < 3; ++c)
    EXPECT_NEAR(top[c], table->entry[e15][c] / 16 + table->entry[e16][c] * 15 / 16, 1e-9);
}

}  // namespace interpolatetetrahedral_test
}  // namespace vek
