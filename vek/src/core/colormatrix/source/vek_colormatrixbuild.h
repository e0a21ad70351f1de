// vek/src/core/colormatrix/source/vek_colormatrixbuild.h - the steps of the two colour-matrix
// operators: engine choice by data type, sample width and arithmetic
#pragma once

#include <cstdint>

#include "core/colormatrix/source/vek_colormatrixengine.h"
#include "vek/vek_colormatrix.h"

namespace vek {
namespace detail {

// Turns a matrix, optional offsets and an upstream into an engine whose types fit the image data.
// build reads the header, chooses fixed-point or double arithmetic and the sample type, and has
// the matching engine allocated and initiated. On the fixed-point path it first converts the
// matrix and both offsets. The engine and the flag for its success go separately to settle_engine,
// so an engine whose initiate failed still gets there, while failures before that register a null
// engine with the two buffers.
template <class E, class M, class V>
E* newColorMatrixEngine(VEK_Manager* manager, bool& ok, const VEK_Header* header,
                        VEK_SrcBuffer* src, VEK_DstBuffer* dst, const M& matrix, const V* in,
                        const V* out, const VEK_ColorType* color) {
  E* engine = vek_new<E>(manager);
  ok = engine != nullptr && engine->initiate(header, src, dst, matrix, in, out, color);
  return engine;
}

/// \p values in fixed point (times 2^N, toward zero) in a new vector kept in \p fixed;
/// nothing without values. False without memory.
inline bool fixedOffset(VEK_Manager* manager, const VEK_Vector<double>* values,
                        VEK_Vector<VEK_FixedReal>*& fixed) {
  // The old vector goes first and the pointer is cleared, so a call without values leaves null
  // behind and not the offsets of an earlier build.
  VEK_Utility::destroy(fixed);
  fixed = nullptr;
  if (values == nullptr) return true;
  fixed = vek_new<VEK_Vector<VEK_FixedReal>>(manager);
  // If assign fails, the vector stays in fixed, where the operator that owns it destroys it later.
  if (fixed == nullptr || !fixed->assign(values->size(), VEK_FixedReal())) return false;
  for (uint64_t i = 0; i < values->size(); ++i)
    (*fixed)[i] = VEK_FixedReal::from_double((*values)[i]);
  return true;
}

}  // namespace detail

// E takes the arithmetic type and the sample type. Unsigned 8-bit data gives E<VEK_FixedReal,
// uint8_t> when fixed is set and E<double, uint8_t> when it is not.
template <template <class, class> class E>
VEK_Engine* VEK_ColorMatrix::build(VEK_Engine* upstream, const VEK_Matrix<double>& matrix,
                                   const VEK_Vector<double>* in_offset,
                                   const VEK_Vector<double>* out_offset, const VEK_ColorType* color,
                                   bool fixed, FixedOffsets& offsets, const char* text,
                                   const char* file) {
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, text, file, 58);
    return nullptr;
  }
  // Both buffers exist before the format is examined, so every refusal below has to pass them to
  // regist_engine and cannot simply return null.
  VEK_SrcBuffer* src = upstream->src_buffer();
  VEK_DstBuffer* dst = m_manager->create_dst_proxy();
  const VEK_Header* header = upstream->header();
  const bool u_integer = header->data_type() == VEK_DataType_u_integer::instance();
  const bool floating = header->data_type() == VEK_DataType_floating::instance();
  const bool eight = header->bits_per_sample == 8;
  VEK_Engine* engine = nullptr;
  bool ok = false;
  // Floating samples ignore the wish for fixed point and go on to the double engines below.
  if (fixed && !floating) {
    VEK_Matrix<VEK_FixedReal> fixed_m(m_manager, 0, 0);
    if (!fixed_matrix(matrix, fixed_m) || !detail::fixedOffset(m_manager, in_offset, offsets.in) ||
        !detail::fixedOffset(m_manager, out_offset, offsets.out))
      return regist_engine(nullptr, src, dst);
    if (!u_integer) {
      m_manager->report(kStatusUnsupported, text, file, 78);
      return regist_engine(nullptr, src, dst);
    }
    if (eight)
      engine = detail::newColorMatrixEngine<E<VEK_FixedReal, uint8_t>>(
          m_manager, ok, header, src, dst, fixed_m, offsets.in, offsets.out, color);
    else
      engine = detail::newColorMatrixEngine<E<VEK_FixedReal, uint16_t>>(
          m_manager, ok, header, src, dst, fixed_m, offsets.in, offsets.out, color);
  } else if (u_integer) {
    if (eight)
      engine = detail::newColorMatrixEngine<E<double, uint8_t>>(
          m_manager, ok, header, src, dst, matrix, in_offset, out_offset, color);
    else
      engine = detail::newColorMatrixEngine<E<double, uint16_t>>(
          m_manager, ok, header, src, dst, matrix, in_offset, out_offset, color);
  } else if (floating) {
    if (header->bits_per_sample == 32)
      engine = detail::newColorMatrixEngine<E<double, float>>(m_manager, ok, header, src, dst,
                                                              matrix, in_offset, out_offset, color);
    else
      engine = detail::newColorMatrixEngine<E<double, double>>(
          m_manager, ok, header, src, dst, matrix, in_offset, out_offset, color);
  } else {
    // Reached without fixed by data that is neither unsigned integer nor floating; with fixed set,
    // the branch above has already refused it.
    m_manager->report(kStatusUnsupported, text, file, 104);
    return regist_engine(nullptr, src, dst);
  }
  // ok is false both for a null engine after a failed allocation and for a real one whose initiate
  // failed, so both arguments are needed to tell the cases apart.
  return settle_engine(engine, ok, src, dst);
}

}  // namespace vek
