// vek/src/core/colorspace/source/vek_colorspaceconverter.cpp - VEK_ColorSpaceConverter, the
// engines of a conversion plan
#include "core/colorspace/source/vek_csutility.h"
#include "vek/vek_branch.h"
#include "vek/vek_colormatrix.h"
#include "vek/vek_colorspace.h"
#include "vek/vek_dlut.h"
#include "vek/vek_lut.h"
#include "vek/vek_operation.h"

namespace vek {

// Builds the engine chain that a finished conversion plan describes. engine_special() switches on
// the plan's kind and appends a table, matrix, grid, relabelling or per-pixel engine to the
// upstream, and the engine it returns is the new end of the chain. Two-step kinds nest one call in
// another and pass through plan.intermediate as the colour type between them. An inner step that
// fails hands a null upstream to the outer one. Kinds that combine the point converter with
// something else go back through VEK_ColorSpace, which makes a fresh plan for the remaining part.
VEK_Engine* VEK_ColorSpaceConverter::lut_engine(VEK_Engine* upstream, const VEK_ColorType* color,
                                                uint16_t bits, const VEK_CsUtility& plan) {
  VEK_LutData table(m_manager);
  table.bits = bits;
  table.channels = color->channel_count();
  // One entry per possible sample value: 2 for 1 bit, 256 for 8, 65536 for 16. The last does not
  // fit the 16-bit type of bits, hence the 32-bit shift.
  table.entries = uint32_t{1} << bits;
  table.data_type = VEK_DataType_u_integer::instance();
  if (!table.value(plan.lut, plan.lut_bytes)) return nullptr;
  return VEK_Lut(m_manager).engine(upstream, &table, color);
}

VEK_Engine* VEK_ColorSpaceConverter::matrix_engine(VEK_Engine* upstream, const VEK_ColorType* color,
                                                   uint16_t bits, const VEK_CsUtility& plan) {
  const auto* ycbcr = VEK_ColorType_ycbcr::instance();
  // Half the sample range, the zero point of the two chroma channels: 128 for 8 bits, 32768 for
  // 16. The offsets are in sample units, not normalised ones.
  const double h = static_cast<double>(uint32_t{1} << (bits - 1));
  // The null tests matter for kCsTableMatrix, where upstream is the result of lut_engine() and may
  // be null.
  const bool ycbcr_in = upstream != nullptr && upstream->header() != nullptr &&
                        upstream->header()->color_type() == ycbcr;
  VEK_Vector<double> offset(m_manager);
  const VEK_Vector<double>* in_offset = nullptr;
  const VEK_Vector<double>* out_offset = nullptr;
  if (ycbcr_in || color == ycbcr) {
    // Leaving YCbCr, the centre is subtracted before the matrix, so a neutral 8-bit chroma of 128
    // enters as 0. Going to YCbCr, it is added after the matrix. The first channel, luma, has no
    // offset either way.
    const double sign = ycbcr_in ? -1.0 : 1.0;
    if (!offset.push_back(0.0) || !offset.push_back(sign * h) || !offset.push_back(sign * h))
      return nullptr;
    (ycbcr_in ? in_offset : out_offset) = &offset;
  }
  return VEK_ColorMatrix(m_manager).engine(upstream, plan.matrix, in_offset, out_offset, color,
                                           bits <= 8);
}

// The upstream and its header must not be null, as they are read at once. The depth is taken from
// this first header and used for both stages of a two-step plan.
VEK_Engine* VEK_ColorSpaceConverter::engine_special(VEK_Engine* upstream,
                                                    const VEK_ColorType* color,
                                                    const VEK_CsUtility& plan) {
  const uint16_t bits = upstream->header()->bits_per_sample;
  switch (plan.kind) {
    case kCsTable: return lut_engine(upstream, color, bits, plan);
    case kCsMatrix: return matrix_engine(upstream, color, bits, plan);
    case kCsGrid:
      return VEK_DLutTetrahedron(m_manager).engine(upstream, bits, color->channel_count(),
                                                   kCsGridPoints, true, plan.grid, color);
    case kCsMatrixTable:
      return lut_engine(matrix_engine(upstream, plan.intermediate, bits, plan), color, bits, plan);
    case kCsTableMatrix:
      return matrix_engine(lut_engine(upstream, plan.intermediate, bits, plan), color, bits, plan);
    // Both kinds put a new colour type on a copy of the header and leave the samples to pass;
    // kCsRewriteNot then adds VEK_Not on top of the relabelled engine.
    case kCsRewriteNot:
    case kCsRewrite: {
      VEK_Header relabelled(m_manager);
      if (!relabelled.assign(*upstream->header()) || !relabelled.color_type(color)) return nullptr;
      VEK_Engine* end = VEK_RewriteHeader(m_manager).engine(upstream, &relabelled);
      return plan.kind == kCsRewrite ? end : VEK_Not(m_manager).engine(end);
    }
    case kCsPointToPoint: return VEK_ColorSpaceConverterPtoP(m_manager).engine(upstream, color);
    case kCsPointToPointThen:
      return VEK_ColorSpace(m_manager).engine(
          VEK_ColorSpaceConverterPtoP(m_manager).engine(upstream, plan.intermediate), color);
    case kCsThenPointToPoint:
      return VEK_ColorSpaceConverterPtoP(m_manager).engine(
          VEK_ColorSpace(m_manager).engine(upstream, plan.intermediate), color);
    // VEK_ColorSpaceGrayToRGB takes no target colour and produces sRGB, so the requested type has
    // to be checked here, or the caller could get a type it did not ask for.
    case kCsGrayToRgb:
      if (upstream->header()->color_type() != VEK_ColorType_gray::instance() ||
          color != VEK_ColorType_s_rgb::instance()) {
        m_manager->report(kStatusUnsupported, "VEK_ColorSpaceConverter::engine_special()",
                          "vek_colorspaceconverter", 208);
        return nullptr;
      }
      return VEK_ColorSpaceGrayToRGB(m_manager).engine(upstream);
    default: return nullptr;
  }
}

}  // namespace vek
