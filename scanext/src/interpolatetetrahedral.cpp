// scanext/src/interpolatetetrahedral.cpp - tetrahedral interpolation in a 17x17x17 table
// The cell of a point is cut into six tetrahedra along its main diagonal; the order of the
// three fractions picks one, and the four node weights are differences of the fractions.
#include "scanext/imageprocessingtable.h"

namespace vek {

Point3 InterpolateTetrahedral(const Point3& point, const Table3D& table) {
  int n[3];
  double f[3];
  for (int i = 0; i < 3; ++i) {
    const int v = static_cast<int>(point[i]);  // toward zero
    n[i] = v / 16;
    f[i] = (v % 16) * 0.0625;
  }
  auto node = [&](int a, int b, int c) {
    return table.entry[((n[0] + a) * kTableGridNodes + n[1] + b) * kTableGridNodes + n[2] + c];
  };
  const double f0 = f[0], f1 = f[1], f2 = f[2];
  // Path from V(0,0,0) to V(1,1,1) and the weights of the four nodes on it.
  const double* v1;
  const double* v2;
  double w0, w1, w2, w3;
  if (f2 >= f1 && f1 >= f0) {
    v1 = node(0, 0, 1), v2 = node(0, 1, 1);
    w0 = 1 - f2, w1 = f2 - f1, w2 = f1 - f0, w3 = f0;
  } else if (f2 >= f0 && f0 >= f1) {
    v1 = node(0, 0, 1), v2 = node(1, 0, 1);
    w0 = 1 - f2, w1 = f2 - f0, w2 = f0 - f1, w3 = f1;
  } else if (f0 >= f2 && f2 >= f1) {
    v1 = node(1, 0, 0), v2 = node(1, 0, 1);
    w0 = 1 - f0, w1 = f0 - f2, w2 = f2 - f1, w3 = f1;
  } else if (f0 >= f1 && f1 >= f2) {
    v1 = node(1, 0, 0), v2 = node(1, 1, 0);
    w0 = 1 - f0, w1 = f0 - f1, w2 = f1 - f2, w3 = f2;
  } else if (f1 >= f0 && f0 >= f2) {
    v1 = node(0, 1, 0), v2 = node(1, 1, 0);
    w0 = 1 - f1, w1 = f1 - f0, w2 = f0 - f2, w3 = f2;
  } else {
    v1 = node(0, 1, 0), v2 = node(0, 1, 1);
    w0 = 1 - f1, w1 = f1 - f2, w2 = f2 - f0, w3 = f0;
  }
  const double* v0 = node(0, 0, 0);
  const double* v3 = node(1, 1, 1);
  Point3 out;
  for (int c = 0; c < 3; ++c) out[c] = w0 * v0[c] + w1 * v1[c] + w2 * v2[c] + w3 * v3[c];
  return out;
}

}  // namespace vek
