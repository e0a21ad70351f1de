// vek/src/core/lut/source/vek_lut.cpp - VEK_Lut, VEK_LutU8xNbits and VEK_LutS8xNbits
#include "core/lut/source/vek_lut8xnbitsengine.h"
#include "vek/vek_lut.h"

namespace vek {

// Maps samples through a look-up table by building an engine that fits the input type and the
// table. VEK_Lut::engine() sends u_integer data to VEK_LutU8xNbits and every other data type to
// VEK_LutS8xNbits. Those two choose the input sample type from the header's bit depth, and
// detail::lutEngine then takes the output type from the table, initiates the engine and registers
// it.
VEK_Engine* VEK_Lut::engine(VEK_Engine* upstream, const VEK_LutData* table,
                            const VEK_ColorType* color) {
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, "VEK_Lut::engine()", "vek_lut", 48);
    return nullptr;
  }
  if (upstream->header()->data_type() == VEK_DataType_u_integer::instance()) {
    VEK_LutU8xNbits op(m_manager);
    return op.engine(upstream, table, color);
  }
  // Floating data also lands here and is refused later, because the signed engine's initiate()
  // accepts only s_integer.
  VEK_LutS8xNbits op(m_manager);
  return op.engine(upstream, table, color);
}

VEK_Engine* VEK_LutU8xNbits::engine(VEK_Engine* upstream, const VEK_LutData* table,
                                    const VEK_ColorType* color) {
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, "VEK_LutU8xNbits::engine()", "vek_lutu8xnbits", 44);
    return nullptr;
  }
  const VEK_Header* header = upstream->header();
  VEK_SrcBuffer* src = upstream->src_buffer();
  VEK_DstBuffer* dst = m_manager->create_dst_proxy();
  // Depths other than 8 all take the 16-bit engine, where initiate_table() turns down any width
  // but 16.
  if (header->bits_per_sample == 8)
    return detail::lutEngine<VEK_LutU8xNbitsEngine, uint8_t>(*this, header, src, dst, table, color);
  return detail::lutEngine<VEK_LutU8xNbitsEngine, uint16_t>(*this, header, src, dst, table, color);
}

VEK_Engine* VEK_LutS8xNbits::engine(VEK_Engine* upstream, const VEK_LutData* table,
                                    const VEK_ColorType* color) {
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, "VEK_LutS8xNbits::engine()", "vek_luts8xnbits", 44);
    return nullptr;
  }
  const VEK_Header* header = upstream->header();
  VEK_SrcBuffer* src = upstream->src_buffer();
  VEK_DstBuffer* dst = m_manager->create_dst_proxy();
  // With int8_t input, initiate_table() moves the table pointer up by 128 entries, so sample -128
  // reads entry 0 and sample 127 entry 255.
  if (header->bits_per_sample == 8)
    return detail::lutEngine<VEK_LutS8xNbitsEngine, int8_t>(*this, header, src, dst, table, color);
  return detail::lutEngine<VEK_LutS8xNbitsEngine, int16_t>(*this, header, src, dst, table, color);
}

}  // namespace vek
