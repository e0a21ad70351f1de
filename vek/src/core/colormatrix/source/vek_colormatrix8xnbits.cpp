// vek/src/core/colormatrix/source/vek_colormatrix8xnbits.cpp - VEK_ColorMatrix8xNbits and
// VEK_ColorMatrix3x3_8xNbits
#include "core/colormatrix/source/vek_colormatrixbuild.h"

namespace vek {

// Two operators that hand their arguments to the shared build step and differ in the engine
// template they name, one for 3x3 matrices and one for other shapes. Each owns the fixed-point
// offsets that build leaves in m_fixed, and its destructor destroys them.
VEK_ColorMatrix8xNbits::~VEK_ColorMatrix8xNbits() {
  VEK_Utility::destroy(m_fixed.in);
  VEK_Utility::destroy(m_fixed.out);
}

VEK_Engine* VEK_ColorMatrix8xNbits::engine(VEK_Engine* upstream, const VEK_Matrix<double>& matrix,
                                           const VEK_Vector<double>* in_offset,
                                           const VEK_Vector<double>* out_offset,
                                           const VEK_ColorType* color, bool fixed) {
  // m_fixed is written only when build takes the fixed-point path; there, offsets from an earlier
  // call are destroyed and replaced.
  return build<VEK_ColorMatrix8xNbitsEngine>(upstream, matrix, in_offset, out_offset, color, fixed,
                                             m_fixed, "VEK_ColorMatrix8xNbits::engine()",
                                             "vek_colormatrix8xnbits");
}

VEK_ColorMatrix3x3_8xNbits::~VEK_ColorMatrix3x3_8xNbits() {
  VEK_Utility::destroy(m_fixed.in);
  VEK_Utility::destroy(m_fixed.out);
}

VEK_Engine* VEK_ColorMatrix3x3_8xNbits::engine(VEK_Engine* upstream,
                                               const VEK_Matrix<double>& matrix,
                                               const VEK_Vector<double>* in_offset,
                                               const VEK_Vector<double>* out_offset,
                                               const VEK_ColorType* color, bool fixed) {
  // The two strings make error reports from the shared code name this operator.
  return build<VEK_ColorMatrix3x3_8xNbitsEngine>(
      upstream, matrix, in_offset, out_offset, color, fixed, m_fixed,
      "VEK_ColorMatrix3x3_8xNbits::engine()", "vek_colormatrix3x3_8xnbits");
}

}  // namespace vek
