// vek/src/framework/utility/source/vek_matrix.cpp - products, transform builders and
// inversion of the double matrix
#include "vek/vek_matrix.h"

#include <cmath>
#include <utility>

namespace vek {
namespace {

// Multiplies, builds and inverts matrices of doubles and brings angles into a fixed range. Results
// are written into the matrix the method is called on, which is resized where needed; false means
// unfit shapes, a missing table, failed memory or a singular source. The transform builders fill a
// 3 x 3 matrix and hand it to premultiply.
constexpr double kMatrixEpsilon = 2.220446049250313e-16;  // 2^-52
constexpr double kRadiansPerDegree = 0.017453292519943295;

// The tolerance is absolute. Around 90 neighbouring doubles are about 1.4e-14 apart, so only an
// exact match passes there.
bool near(double a, double b) { return std::fabs(a - b) <= kMatrixEpsilon; }

// A non-negative angle goes to 0 <= a < 360, a negative one to -180 <= a < 180.
double reduceDegrees(double degrees) {
  if (degrees < 0) return normalize_degrees(degrees);
  double a = std::fmod(degrees, 360.0);
  return a < 0 ? a + 360.0 : a;
}

}  // namespace

double normalize_degrees(double degrees) {
  double a = degrees;
  // Examples: 270 becomes -90, 180 becomes -180 and -190 becomes 170. Infinities and NaN are
  // returned unchanged; without the isfinite test NaN would fail the range check forever.
  while (std::isfinite(a) && !(a >= -180.0 && a < 180.0)) {
    a = std::fmod(a, 360.0);
    if (a >= 180.0)
      a -= 360.0;
    else if (a < -180.0)
      a += 360.0;
  }
  return a;
}

template <>
bool VEK_Matrix<double>::multiply(const VEK_Matrix& a, const VEK_Matrix& b) {
  if (b.m_rows != a.m_columns || m_table == nullptr) return false;
  // An operand that is this is read from a copy, as this is overwritten below.
  VEK_Matrix* a_copy = &a == this ? clone(m_manager, a) : nullptr;
  VEK_Matrix* b_copy = &b == this ? clone(m_manager, b) : nullptr;
  bool ok = (&a != this || a_copy != nullptr) && (&b != this || b_copy != nullptr);
  const VEK_Matrix& left = a_copy != nullptr ? *a_copy : a;
  const VEK_Matrix& right = b_copy != nullptr ? *b_copy : b;
  // Resizing cannot harm an operand that is this matrix, because left and right already refer to
  // the copies.
  if (ok && (m_rows != left.m_rows || m_columns != right.m_columns))
    ok = resize(left.m_rows, right.m_columns);
  if (ok) {
    // The sums below are built with +=, so they rely on zeroed entries. If an operand has no
    // table, the cleared matrix is the result.
    clear();
    if (left.m_table != nullptr && right.m_table != nullptr) {
      for (uint32_t i = 0; i < left.m_rows; ++i) {
        for (uint32_t k = 0; k < right.m_columns; ++k) {
          double& sum = (*this)(i, k);
          for (uint32_t j = 0; j < left.m_columns; ++j) sum += left(i, j) * right(j, k);
        }
      }
    }
  }
  VEK_Utility::destroy(a_copy);
  VEK_Utility::destroy(b_copy);
  return ok;
}

template <>
bool VEK_Matrix<double>::translate(double tx, double ty) {
  VEK_Matrix t(m_manager, 3, 3);
  if (!t.identity() || !t.has_table()) return false;
  // The offsets sit in the third column: translate(5, 2) takes the column (1, 1, 1) to (6, 3, 1).
  t(0, 2) = tx;
  t(1, 2) = ty;
  return premultiply(t);
}

template <>
bool VEK_Matrix<double>::rotate(double degrees) {
  // Works with the opposite angle: 90 gives 270, hence s = -1 and a top row of 0, -1. Quarter
  // turns get exact values below, as the computed cosine of 90 degrees is not exactly 0.
  const double b = reduceDegrees(360.0 - reduceDegrees(degrees));
  double c = 0, s = 0;
  if (near(b, 0) || near(b, 360)) {
    c = 1;
  } else if (near(b, 90)) {
    s = 1;
  } else if (near(b, 180)) {
    c = -1;
  } else if (near(b, 270)) {
    s = -1;
  } else {
    c = std::cos(b * kRadiansPerDegree);
    s = std::sin(b * kRadiansPerDegree);
  }
  VEK_Matrix r(m_manager, 3, 3);
  if (!r.identity() || !r.has_table()) return false;
  r(0, 0) = c;
  r(0, 1) = s;
  r(1, 0) = -s;
  r(1, 1) = c;
  return premultiply(r);
}

// Gauss-Jordan elimination in place, with the largest remaining entry of each column as pivot. All
// steps run on work, and source is not read after the copy, so it may be this matrix.
template <>
bool VEK_Matrix<double>::invert(const VEK_Matrix& source) {
  if (source.m_rows != source.m_columns || m_rows <= 1 || m_table == nullptr ||
      source.m_table == nullptr)
    return false;
  const uint32_t n = source.m_rows;
  VEK_Matrix work(m_manager, n, n);
  auto* perm = static_cast<uint32_t*>(m_manager->allocate(uint64_t{n} * sizeof(uint32_t)));
  bool ok = perm != nullptr && work.assign(source) && resize(n, n);
  for (uint32_t i = 0; ok && i < n; ++i) perm[i] = i;

  for (uint32_t i = 0; ok && i < n; ++i) {
    uint32_t b = i;
    for (uint32_t r = i + 1; r < n; ++r) {
      if (std::fabs(work(r, i)) > std::fabs(work(b, i))) b = r;
    }
    const double d = work(b, i);
    // No usable pivot is left, so the matrix counts as singular. The limit is absolute and does
    // not scale with the entries.
    if (std::fabs(d) <= kMatrixEpsilon) {
      ok = false;
      break;
    }
    if (b != i) {
      for (uint32_t c = 0; c < n; ++c) std::swap(work(i, c), work(b, c));
      std::swap(perm[i], perm[b]);
    }
    for (uint32_t c = 0; c < n; ++c) work(i, c) /= d;
    for (uint32_t j = 0; j < n; ++j) {
      const double e = work(j, i);
      if (j == i || std::fabs(e) <= kMatrixEpsilon) continue;
      for (uint32_t c = 0; c < n; ++c) {
        if (c != i) work(j, c) -= e * work(i, c);
      }
      // Column i is reused for the inverse: -e / d is what an identity column kept beside the
      // matrix would hold here, and 1 / d follows for the pivot row.
      work(j, i) = -e / d;
    }
    work(i, i) = 1 / d;
  }

  // Row swaps of the source turn into column swaps of its inverse.
  for (uint32_t i = 0; ok && i < n; ++i) {
    // For rows (0, 2) and (4, 0), the pivot swap gives perm = 1, 0 and work ends as (0.25, 0) and
    // (0, 0.5). Swapping the columns gives (0, 0.25) and (0.5, 0), the inverse.
    while (perm[i] != i) {
      const uint32_t j = perm[i];
      for (uint32_t r = 0; r < n; ++r) std::swap(work(r, i), work(r, j));
      std::swap(perm[i], perm[j]);
    }
  }
  if (ok) ok = assign(work);
  if (perm != nullptr) m_manager->free(perm);
  return ok;
}

}  // namespace vek
