// vek/src/core/scale/source/vek_scaleheightnnengine.cpp - nearest-neighbour heightening and
// lowering
#include "core/scale/source/vek_scaleheightnnengine.h"

#include <cstring>

namespace vek {

// Resamples the height by walking a fractional source position, one step per destination line.
// initiate places the position half a step in; execute and skip both go through fetch and then
// advance it, so the two can be mixed freely. fetch keeps m_src_line at the number of source lines
// already taken, and m_held points into the source block while a line is still to be repeated.
bool VEK_ScaleHeightNNEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src,
                                       VEK_DstBuffer* dst, uint64_t height) {
  const char* kText = "VEK_ScaleHeightNNEngine::initiate()";
  const char* kFile = "vek_scaleheightnnengine";
  if (!check_interface(kText, kFile, 70)) return false;
  if (!VEK_ScaleHeightEngine::initiate(header, src, dst, height)) return false;
  if (!vek_nn_accepts(*header)) {
    m_manager->report(kStatusUnsupported, kText, kFile, 77);
    return false;
  }
  m_position = m_step / 2;
  return true;
}

bool VEK_ScaleHeightNNEngine::fetch(uint8_t* out) {
  uint64_t p = static_cast<uint64_t>(m_position);
  if (p >= m_src_height) p = m_src_height - 1;  // a rounding drift of the sum only
  const auto next = static_cast<uint64_t>(m_position + m_step);
  if (m_held != nullptr && p >= m_src_line) {  // held for a line that did not come
    m_held = nullptr;
    if (!m_src->release()) return false;
  }
  while (m_src_line < p) {
    if (!m_src->skip()) return false;
    ++m_src_line;
  }
  if (p < m_src_line) {  // the held line again
    if (m_held == nullptr) return false;
    if (out != nullptr) std::memcpy(out, m_held, m_line_bytes);
    // The block stays unreleased while a further destination line needs it, since m_held points
    // into it.
    if (next < m_src_line) return true;
    m_held = nullptr;
    return m_src->release();
  }
  ++m_src_line;
  if (next < m_src_line) {  // the next destination line repeats it
    m_held = m_src->get_block();
    if (m_held == nullptr) return false;
    if (out != nullptr) std::memcpy(out, m_held, m_line_bytes);
    return true;
  }
  if (out == nullptr) return m_src->skip();
  return m_src->get(out, nullptr) && m_src->release();
}

bool VEK_ScaleHeightNNEngine::execute() {
  if (++m_dst_line > m_dst_height) return false;
  uint8_t* out = m_dst->get();
  if (out == nullptr) return false;
  const bool fetched = fetch(out);
  m_position += m_step;
  const bool written = m_dst->release(fetched ? m_line_bytes : 0);
  return fetched && written;
}

bool VEK_ScaleHeightNNEngine::skip() {
  if (++m_dst_line > m_dst_height) return false;
  const bool fetched = fetch(nullptr);
  m_position += m_step;
  return fetched;
}

}  // namespace vek
