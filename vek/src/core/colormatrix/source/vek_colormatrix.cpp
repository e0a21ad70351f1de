// vek/src/core/colormatrix/source/vek_colormatrix.cpp - the front VEK_ColorMatrix and the
// conversion of a matrix to fixed point
#include "vek/vek_colormatrix.h"

#include <cmath>

namespace vek {
namespace {

// Decides how a colour matrix is applied to an upstream engine and converts matrices to fixed
// point. engine requires one matrix column per input channel, returns the upstream itself when the
// matrix would change nothing, and otherwise passes the work to the 3x3 operator or the general
// one. The tolerance below serves only to recognise an identity matrix, element by element.
constexpr double kColorMatrixEpsilon = 2.220446049250313e-16;  // 2^-52

bool isIdentity(const VEK_Matrix<double>& m) {
  if (!m.has_table() || m.rows() != m.columns()) return false;
  for (uint32_t r = 0; r < m.rows(); ++r) {
    for (uint32_t c = 0; c < m.columns(); ++c) {
      if (std::fabs(m(r, c) - (r == c ? 1.0 : 0.0)) > kColorMatrixEpsilon) return false;
    }
  }
  return true;
}

}  // namespace

bool VEK_ColorMatrix::fixed_matrix(const VEK_Matrix<double>& matrix,
                                   VEK_Matrix<VEK_FixedReal>& fixed) {
  if (!fixed.resize(matrix.rows(), matrix.columns())) return false;
  fixed.clear();
  // A matrix without a table has no elements to convert; the loop is skipped and the call still
  // succeeds.
  for (uint32_t r = 0; r < fixed.rows() && fixed.has_table(); ++r) {
    for (uint32_t c = 0; c < fixed.columns(); ++c)
      fixed(r, c) = VEK_FixedReal::from_double(matrix.element(r, c));
  }
  return true;
}

VEK_Engine* VEK_ColorMatrix::engine(VEK_Engine* upstream, const VEK_Matrix<double>& matrix,
                                    const VEK_Vector<double>* in_offset,
                                    const VEK_Vector<double>* out_offset,
                                    const VEK_ColorType* color, bool fixed) {
  const char* kText = "VEK_ColorMatrix::engine()";
  const char* kFile = "vek_colormatrix";
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, kText, kFile, 52);
    return nullptr;
  }
  const VEK_Header* header = upstream->header();
  if (matrix.columns() != header->channels) {
    m_manager->report(kStatusArgument, kText, kFile, 61);
    return nullptr;
  }
  // Passing the upstream through requires both offsets to be absent, so even a vector of zeros
  // leads to an engine. A colour type that differs from the header's does so too.
  if (in_offset == nullptr && out_offset == nullptr &&
      (color == nullptr || color == header->color_type()) && matrix.rows() == matrix.columns() &&
      (matrix.rows() == 0 || isIdentity(matrix)))
    return upstream;
  if (matrix.rows() == 3 && matrix.columns() == 3) {
    VEK_ColorMatrix3x3_8xNbits op(m_manager);
    return op.engine(upstream, matrix, in_offset, out_offset, color, fixed);
  }
  VEK_ColorMatrix8xNbits op(m_manager);
  return op.engine(upstream, matrix, in_offset, out_offset, color, fixed);
}

}  // namespace vek
