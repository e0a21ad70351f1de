// vek/src/core/scale/source/vek_scaleengine.cpp - bases of the one-dimensional scaling engines
#include "core/scale/source/vek_scaleengine.h"

namespace vek {

// Holds the setup shared by the one-dimensional scalers, and a format test that admits raw integer
// images of 8 or 16 bits, or of 1 bit with one channel. Each initiate runs the process-engine
// setup, refuses a zero size, writes the new side into m_header and sets the block sizes of both
// buffers. Derived engines build on these fields, so they call it before their own setup.
bool vek_nn_accepts(const VEK_Header& h) {
  const VEK_DataType* type = h.data_type();
  return h.is_raw() &&
         (type == VEK_DataType_u_integer::instance() ||
          type == VEK_DataType_s_integer::instance()) &&
         ((h.bits_per_sample == 1 && h.channels == 1) || h.bits_per_sample == 8 ||
          h.bits_per_sample == 16);
}

bool VEK_ScaleWidthEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src,
                                    VEK_DstBuffer* dst, uint64_t width) {
  if (!VEK_ProcessEngine::initiate(header, src, dst)) return false;
  if (width == 0) {
    m_manager->report(kStatusArgument, "VEK_ScaleWidthEngine::initiate()", "vek_scalewidthengine",
                      48);
    return false;
  }
  m_src_width = header->width;
  m_src_height = header->height;
  m_dst_width = width;
  m_channels = header->channels;
  m_src_line_bytes = header->line_bytes();
  // The new width must be stored before the next call, which computes the destination line size
  // from m_header.
  m_header.width = width;
  m_dst_line_bytes = m_header.line_bytes();
  if (m_src_line_bytes == 0 || m_dst_line_bytes == 0) {
    m_manager->report(kStatusArgument, "VEK_ScaleWidthEngine::initiate()", "vek_scalewidthengine",
                      57);
    return false;
  }
  return src->block_bytes(m_src_line_bytes) && m_dst->block_bytes(m_dst_line_bytes);
}

bool VEK_ScaleWidthEngine::skip() {
  if (m_lines >= m_src_height) return false;
  // A skipped line counts like a processed one, since this pass makes one output line per source
  // line.
  ++m_lines;
  return m_src->skip();
}

bool VEK_ScaleHeightEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src,
                                     VEK_DstBuffer* dst, uint64_t height) {
  if (!VEK_ProcessEngine::initiate(header, src, dst)) return false;
  m_line_bytes = header->line_bytes();
  if (height == 0 || m_line_bytes == 0) {
    m_manager->report(kStatusArgument, "VEK_ScaleHeightEngine::initiate()", "vek_scaleheightengine",
                      47);
    return false;
  }
  m_src_height = header->height;
  m_dst_height = height;
  m_header.height = height;
  // Source lines per output line: 400 to 100 gives 4.0, 100 to 400 gives 0.25. The casts matter,
  // as integer division would turn the latter into 0.
  m_step = static_cast<double>(m_src_height) / static_cast<double>(height);
  return src->block_bytes(m_line_bytes) && m_dst->block_bytes(m_line_bytes);
}

}  // namespace vek
