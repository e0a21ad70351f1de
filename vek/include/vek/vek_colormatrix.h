// vek/include/vek/vek_colormatrix.h - affine colour transforms y = M (x + a) + b per pixel
// M has one row per output channel and one column per input channel; the input offset a
// and the output offset b are optional. VEK_ColorMatrix is the front: it drops identity
// transforms and hands the rest to the 3 x 3 operator or to the operator for any size,
// which run in double precision or, for integer samples on request, in fixed point.
#pragma once

#include "vek/vek_engine.h"
#include "vek/vek_fixedreal.h"
#include "vek/vek_matrix.h"

namespace vek {

class VEK_ColorMatrix : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;

  /// The new pipe end transforming \p upstream's pixels, \p upstream itself when the
  /// transform changes nothing, or null after a report. \p matrix needs one column per
  /// input channel; \p in_offset, \p out_offset and \p color (the output colour type)
  /// may be null; \p fixed asks for fixed-point arithmetic on integer samples.
  virtual VEK_Engine* engine(VEK_Engine* upstream, const VEK_Matrix<double>& matrix,
                             const VEK_Vector<double>* in_offset,
                             const VEK_Vector<double>* out_offset, const VEK_ColorType* color,
                             bool fixed);

  /// Gives \p fixed the shape of \p matrix and every element times 2^N truncated toward
  /// zero. False (\p fixed left empty) without memory.
  static bool fixed_matrix(const VEK_Matrix<double>& matrix, VEK_Matrix<VEK_FixedReal>& fixed);

 protected:
  /// The offsets in fixed point that an operator keeps until it is destroyed.
  struct FixedOffsets {
    VEK_Vector<VEK_FixedReal>* in = nullptr;
    VEK_Vector<VEK_FixedReal>* out = nullptr;
  };
  /// The steps shared by the two operators, creating engines of the family \p E.
  template <template <class, class> class E>
  VEK_Engine* build(VEK_Engine* upstream, const VEK_Matrix<double>& matrix,
                    const VEK_Vector<double>* in_offset, const VEK_Vector<double>* out_offset,
                    const VEK_ColorType* color, bool fixed, FixedOffsets& offsets, const char* text,
                    const char* file);
};

/// Any R x N matrix on N-channel images of 8- or 16-bit unsigned or 32- or 64-bit
/// floating samples; the output has R channels.
class VEK_ColorMatrix8xNbits : public VEK_ColorMatrix {
 public:
  using VEK_ColorMatrix::VEK_ColorMatrix;
  ~VEK_ColorMatrix8xNbits() override;
  VEK_Engine* engine(VEK_Engine* upstream, const VEK_Matrix<double>& matrix,
                     const VEK_Vector<double>* in_offset, const VEK_Vector<double>* out_offset,
                     const VEK_ColorType* color, bool fixed) override;

 private:
  FixedOffsets m_fixed;
};

/// A 3 x 3 matrix on three-channel images, unrolled.
class VEK_ColorMatrix3x3_8xNbits : public VEK_ColorMatrix {
 public:
  using VEK_ColorMatrix::VEK_ColorMatrix;
  ~VEK_ColorMatrix3x3_8xNbits() override;
  VEK_Engine* engine(VEK_Engine* upstream, const VEK_Matrix<double>& matrix,
                     const VEK_Vector<double>* in_offset, const VEK_Vector<double>* out_offset,
                     const VEK_ColorType* color, bool fixed) override;

 private:
  FixedOffsets m_fixed;
};

}  // namespace vek
