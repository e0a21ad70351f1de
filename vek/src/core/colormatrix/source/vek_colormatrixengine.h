// vek/src/core/colormatrix/source/vek_colormatrixengine.h - the colour-matrix engines
// Templates over the arithmetic T (double or VEK_FixedReal) and the sample type P. The
// offsets are folded at initiate into one constant term per output channel,
// c = M a + b, so that each output sample is sum_j M_ij x_j + c_i.
#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>

#include "vek/vek_engine.h"
#include "vek/vek_fixedreal.h"
#include "vek/vek_matrix.h"

namespace vek {

/// One term M_ij x_j: in double, or as a fixed value times the integer sample (the same
/// value as the fixed product with x_j converted).
inline double colorTerm(double m, double x) { return m * x; }
template <class P>
inline VEK_FixedReal colorTerm(VEK_FixedReal m, P x) {
  return m * x;
}

/// The output sample of the sum \p s: integers clipped to 0 .. \p largest and rounded
/// half up (a sum that is not a number gives 0), floating samples as they are.
template <class P>
inline P colorSample(double s, P largest) {
  if constexpr (std::is_floating_point_v<P>) {
    return static_cast<P>(s);
  } else {
    if (!(s >= 0)) return 0;
    if (s > largest) return largest;
    return static_cast<P>(s + 0.5);
  }
}
template <class P>
inline P colorSample(VEK_FixedReal s, P largest) {
  if (s.raw() < 0) return 0;
  if (s > VEK_FixedReal::from_int(largest)) return largest;
  return static_cast<P>(s.to_int_half_up());
}

/// The common part: checks of input, offsets and output header.
template <class T, class P>
class VEK_ColorMatrixEngine : public VEK_ProcessLineToLineWSEngine {
 public:
  using VEK_ProcessLineToLineWSEngine::initiate;
  using VEK_ProcessLineToLineWSEngine::VEK_ProcessLineToLineWSEngine;

  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                        const VEK_Matrix<T>& matrix, const VEK_Vector<T>* in_offset,
                        const VEK_Vector<T>* out_offset, const VEK_ColorType* color) {
    if (!check_interface(kText, kFile, 60)) return false;
    if (!VEK_ProcessLineToLineWSEngine::initiate(header, src, dst)) return false;
    const VEK_DataType* type = header->data_type();
    if ((type != VEK_DataType_u_integer::instance() && type != VEK_DataType_floating::instance()) ||
        header->bits_per_sample != 8 * sizeof(P) || !header->palette.empty()) {
      m_manager->report(kStatusUnsupported, kText, kFile, 67);
      return false;
    }
    m_inputs = header->channels;
    m_pixels = header->width;
    m_largest = std::numeric_limits<P>::max();
    if (matrix.rows() > UINT16_MAX || (in_offset != nullptr && in_offset->size() != m_inputs)) {
      m_manager->report(kStatusArgument, kText, kFile, 75);
      return false;
    }
    m_outputs = static_cast<uint16_t>(matrix.rows());
    m_header.channels = m_outputs;
    if (out_offset != nullptr && out_offset->size() != m_outputs) {
      m_manager->report(kStatusArgument, kText, kFile, 82);
      return false;
    }
    if (color != nullptr && !m_header.color_type(color)) return false;
    if (!m_header.is_valid()) {
      m_manager->report(kStatusArgument, kText, kFile, 88);
      return false;
    }
    return m_dst->block_bytes(m_header.line_bytes());
  }

 protected:
  static constexpr const char* kText = "VEK_ColorMatrixEngine::initiate()";
  static constexpr const char* kFile = "vek_colormatrixengine_templ";

  static T offset(const VEK_Vector<T>* v, uint64_t i) { return v != nullptr ? (*v)[i] : T(); }

  uint16_t m_inputs = 0;
  uint16_t m_outputs = 0;
  uint64_t m_pixels = 0;
  P m_largest = 0;
};

/// Any R x N matrix; offsets, matrix and constant term in manager memory.
template <class T, class P>
class VEK_ColorMatrix8xNbitsEngine : public VEK_ColorMatrixEngine<T, P> {
  using Base = VEK_ColorMatrixEngine<T, P>;

 public:
  using Base::Base;
  using Base::initiate;
  ~VEK_ColorMatrix8xNbitsEngine() override { release(); }

  bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                const VEK_Matrix<T>& matrix, const VEK_Vector<T>* in_offset,
                const VEK_Vector<T>* out_offset, const VEK_ColorType* color) override {
    if (!Base::initiate(header, src, dst, matrix, in_offset, out_offset, color)) return false;
    const uint64_t n = this->m_inputs, r = this->m_outputs;
    m_in = take(n);
    m_out = take(r);
    m_matrix = take(r * n);
    m_constant = take(r);
    if (m_in == nullptr || m_out == nullptr || m_matrix == nullptr || m_constant == nullptr)
      return false;
    for (uint64_t j = 0; j < n; ++j) m_in[j] = Base::offset(in_offset, j);
    for (uint64_t i = 0; i < r; ++i) {
      m_out[i] = Base::offset(out_offset, i);
      for (uint64_t j = 0; j < n; ++j) m_matrix[i * n + j] = matrix.element(i, j);
    }
    for (uint64_t i = 0; i < r; ++i) {
      for (uint64_t j = 0; j < n; ++j) m_constant[i] += m_in[j] * m_matrix[i * n + j];
      m_constant[i] += m_out[i];
    }
    return true;
  }

  bool finish() override {
    release();
    return Base::finish();
  }

  bool process(const void* src_line, void* dst_line) override {
    const P* in = static_cast<const P*>(src_line);
    P* out = static_cast<P*>(dst_line);
    const uint16_t n = this->m_inputs, r = this->m_outputs;
    for (uint64_t p = 0; p < this->m_pixels; ++p, in += n, out += r) {
      const T* row = m_matrix;
      for (uint16_t i = 0; i < r; ++i, row += n) {
        T s = T();
        for (uint16_t j = 0; j < n; ++j) s += colorTerm(row[j], in[j]);
        s += m_constant[i];
        out[i] = colorSample(s, this->m_largest);
      }
    }
    return true;
  }

 private:
  T* take(uint64_t count) {
    void* p = this->m_manager->callocate(count * sizeof(T));
    return static_cast<T*>(p);
  }
  void release() {
    for (T** p : {&m_in, &m_out, &m_constant, &m_matrix}) {
      if (*p != nullptr) this->m_manager->free(*p);
      *p = nullptr;
    }
  }

  T* m_in = nullptr;
  T* m_out = nullptr;
  T* m_matrix = nullptr;
  T* m_constant = nullptr;
};

/// A 3 x 3 matrix on three channels, everything kept in the object.
template <class T, class P>
class VEK_ColorMatrix3x3_8xNbitsEngine : public VEK_ColorMatrixEngine<T, P> {
  using Base = VEK_ColorMatrixEngine<T, P>;

 public:
  using Base::Base;
  using Base::initiate;

  bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                const VEK_Matrix<T>& matrix, const VEK_Vector<T>* in_offset,
                const VEK_Vector<T>* out_offset, const VEK_ColorType* color) override {
    if (!Base::initiate(header, src, dst, matrix, in_offset, out_offset, color)) return false;
    // The unrolled loop reads and writes three samples per pixel.
    if (this->m_inputs != 3 || this->m_outputs != 3) {
      this->m_manager->report(kStatusArgument, Base::kText, Base::kFile, 196);
      return false;
    }
    for (unsigned i = 0; i < 3; ++i) {
      m_in[i] = Base::offset(in_offset, i);
      m_out[i] = Base::offset(out_offset, i);
      for (unsigned j = 0; j < 3; ++j) m_matrix[i * 3 + j] = matrix.element(i, j);
    }
    for (unsigned i = 0; i < 3; ++i) {
      const T* m = m_matrix + i * 3;
      m_constant[i] = m_in[1] * m[1] + m_in[0] * m[0] + (m_in[2] * m[2] + m_out[i]);
    }
    return true;
  }

  bool process(const void* src_line, void* dst_line) override {
    const P* in = static_cast<const P*>(src_line);
    P* out = static_cast<P*>(dst_line);
    const T* m = m_matrix;
    const P largest = this->m_largest;
    for (uint64_t p = 0; p < this->m_pixels; ++p, in += 3, out += 3) {
      const P x0 = in[0], x1 = in[1], x2 = in[2];
      out[0] = colorSample(
          colorTerm(m[0], x0) + colorTerm(m[1], x1) + (colorTerm(m[2], x2) + m_constant[0]),
          largest);
      out[1] = colorSample(
          colorTerm(m[3], x0) + colorTerm(m[4], x1) + (colorTerm(m[5], x2) + m_constant[1]),
          largest);
      out[2] = colorSample(
          colorTerm(m[6], x0) + colorTerm(m[7], x1) + (colorTerm(m[8], x2) + m_constant[2]),
          largest);
    }
    return true;
  }

 private:
  T m_in[3] = {};
  T m_out[3] = {};
  T m_matrix[9] = {};
  T m_constant[3] = {};
};

}  // namespace vek
