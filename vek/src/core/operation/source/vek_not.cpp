// vek/src/core/operation/source/vek_not.cpp - VEK_Not and its complement engine
#include <cstring>

#include "core/operation/source/vek_operationengine.h"
#include "core/operation/source/vek_qvrleoperation.h"
#include "vek/vek_operation.h"

namespace vek {

VEK_Engine* VEK_Not::engine(VEK_Engine* upstream) {
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, "VEK_Not::engine()", "vek_not", 47);
    return nullptr;
  }
  // Run-length input is complemented on its runs, as its bytes are pixel positions and not samples
  // that could be inverted.
  if (upstream->header()->encode_type() == VEK_EncodeType_qv_rle::instance()) {
    return VEK_NotQVRLE(m_manager).engine(upstream);
  }
  return make_engine<VEK_OpNotEngine>(upstream);
}

bool VEK_OpNotEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst) {
  const char* kText = "VEK_OpNotEngine::initiate()";
  const char* kFile = "vek_opnotengine";
  if (!check_interface(kText, kFile, 47)) return false;
  if (!VEK_ProcessLineToLineEngine::initiate(header, src, dst)) return false;
  const uint16_t bits = header->bits_per_sample;
  // For unsigned samples the bit complement equals the maximum minus the value, so 200 becomes 55
  // at 8 bits. Palette images are refused because inverting an index does not invert its colour.
  if ((bits != 1 && bits != 8 && bits != 16) ||
      header->data_type() != VEK_DataType_u_integer::instance() || !header->palette.empty()) {
    m_manager->report(kStatusUnsupported, kText, kFile, 56);
    return false;
  }
  m_line_bytes = m_header.line_bytes();
  // Twelve 1-bit pixels in one channel leave rest = 4 and the mask 0xF0.
  const uint64_t rest = (uint64_t{header->channels} * bits * header->width) % 8;
  m_last_mask = rest == 0 ? 0xFF : static_cast<uint8_t>(0xFF << (8 - rest));
  return m_dst->block_bytes(m_line_bytes);
}

bool VEK_OpNotEngine::process(const void* src_line, void* dst_line) {
  const uint8_t* in = static_cast<const uint8_t*>(src_line);
  uint8_t* out = static_cast<uint8_t*>(dst_line);
  // Complement carries nothing between bytes, so 16-bit samples work in either byte order: 0x1234
  // becomes 0xEDCB.
  for (uint64_t k = 0; k < m_line_bytes; ++k) out[k] = static_cast<uint8_t>(~in[k]);
  // Bits after the last pixel stay 0, as in every line an engine writes.
  if (m_line_bytes != 0) out[m_line_bytes - 1] &= m_last_mask;
  return true;
}

}  // namespace vek
