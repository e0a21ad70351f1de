// vek/src/core/shrinkfilter/source/vek_shrinkfilter.cpp - the shrink operator and engine
#include "core/expandfilter/source/vek_morphologyengine.h"

namespace vek {

// Shrinks areas of the target value: a target pixel survives if its whole window holds target, and
// otherwise becomes marking. The operator checks the upstream and builds the engine, whose
// initiate() sets up a ring of rows over the source. Each execute() then advances the ring by one
// line and writes one output line.
VEK_Engine* VEK_ShrinkFilter::engine(VEK_Engine* upstream, const VEK_KernelAttr& window,
                                     uint8_t target, uint8_t marking) {
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, "VEK_ShrinkFilter::engine()", "vek_shrinkfilter", 52);
    return nullptr;
  }
  return make_engine<VEK_ShrinkFilterEngine>(upstream, window, target, marking);
}

bool VEK_ShrinkFilterEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src,
                                      VEK_DstBuffer* dst, const VEK_KernelAttr& window,
                                      uint8_t target, uint8_t marking) {
  if (!initiate_common(header, src, dst, window, target, marking,
                       "VEK_ShrinkFilterEngine::initiate()", "vek_shrinkfilterengine")) {
    return false;
  }
  VEK_Vector<unsigned int> fill(m_manager);
  // The ring's constant fill is marking, so when it differs from target a window that touches
  // filled samples fails the test.
  if (!fill.push_back(marking)) return false;
  m_ring = VEK_RingBufferConstantFill::create(m_manager, src, header, m_window, fill);
  return m_ring != nullptr && src->block_bytes(m_width) && dst->block_bytes(m_width);
}

bool VEK_ShrinkFilterEngine::execute() {
  // The line counter moves before any other work, so the call after the last line ends the run
  // without touching the ring or the destination.
  if (++m_line > m_height) return false;
  if (!m_ring->next()) return false;
  uint8_t* out = m_dst->get();
  if (out == nullptr) return false;
  uint8_t* const* rows = m_ring->rows();
  const uint64_t w = m_window.width, h = m_window.height;
  // Ring rows start at the left edge of the window for x = 0. With a 3 by 3 window and its origin
  // at (1, 1), centre[0] is rows[1][1] and the test reads columns 0 to 2.
  const uint8_t* centre = rows[m_window.y] + m_window.x;
  for (uint64_t x = 0; x < m_width; ++x) {
    uint8_t v = centre[x];
    if (v == m_target) {
      bool whole = true;
      for (uint64_t r = 0; r < h && whole; ++r) {
        for (uint64_t c = 0; c < w; ++c) {
          if (rows[r][x + c] != m_target) {
            whole = false;
            break;
          }
        }
      }
      if (!whole) v = m_marking;
    }
    out[x] = v;
  }
  return m_dst->release(m_dst->block_bytes());
}

}  // namespace vek
