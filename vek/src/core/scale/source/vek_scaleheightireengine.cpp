// vek/src/core/scale/source/vek_scaleheightireengine.cpp - whole-factor heightening
#include "core/scale/source/vek_scaleheightireengine.h"

#include <cstring>

namespace vek {

// Multiplies the height of raw integer lines by a whole factor. initiate refuses a factor that is
// zero or overflows, and other sample layouts, then asks for source blocks of one line and
// destination blocks of factor lines. execute reads a source line straight into the head of the
// destination block and copies it over the rest, so no line buffer of its own is needed.
bool VEK_ScaleHeightIREEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src,
                                        VEK_DstBuffer* dst, uint64_t factor) {
  const char* kText = "VEK_ScaleHeightIREEngine::initiate()";
  const char* kFile = "vek_scaleheightireengine";
  if (!check_interface(kText, kFile, 45)) return false;
  if (!VEK_ProcessEngine::initiate(header, src, dst)) return false;
  uint64_t height = 0, block = 0;
  if (factor == 0 || __builtin_mul_overflow(header->height, factor, &height) ||
      __builtin_mul_overflow(header->line_bytes(), factor, &block)) {
    m_manager->report(kStatusArgument, kText, kFile, 52);
    return false;
  }
  const VEK_DataType* type = header->data_type();
  const uint16_t bits = header->bits_per_sample;
  if (!header->is_raw() ||
      (type != VEK_DataType_u_integer::instance() && type != VEK_DataType_s_integer::instance()) ||
      !((bits == 1 && header->channels == 1) || bits == 8 || bits == 16)) {
    m_manager->report(kStatusUnsupported, kText, kFile, 60);
    return false;
  }
  m_factor = factor;
  m_height = height;
  m_line_bytes = header->line_bytes();
  m_header.height = height;
  return src->block_bytes(m_line_bytes) && m_dst->block_bytes(block);
}

bool VEK_ScaleHeightIREEngine::execute() {
  // m_line counts output lines in steps of m_factor, so it lands exactly on m_height: 100 lines by
  // 3 make 300, reached after 100 calls.
  if (m_line >= m_height) return false;
  uint8_t* out = m_dst->get();
  if (out == nullptr) return false;
  if (!m_src->get(out, nullptr)) {
    m_dst->release(0);
    return false;
  }
  // The result is kept and tested last, so the destination block is released even when this
  // release fails.
  const bool consumed = m_src->release();
  for (uint64_t i = 1; i < m_factor; ++i) std::memcpy(out + i * m_line_bytes, out, m_line_bytes);
  const bool written = m_dst->release(m_line_bytes * m_factor);
  m_line += m_factor;
  return consumed && written;
}

}  // namespace vek
