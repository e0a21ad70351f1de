// vek/src/core/expandfilter/source/vek_expandfilter.cpp - the expand operator and engine, and
// the base both morphology engines share
#include "core/expandfilter/source/vek_morphologyengine.h"
#include "vek/vek_autodestroyptr.h"

#include <cstring>

namespace vek {

// Only upstream is checked here; the window and the image format are checked in initiate_common.
VEK_Engine* VEK_ExpandFilter::engine(VEK_Engine* upstream, const VEK_KernelAttr& window,
                                     uint8_t target, uint8_t marking) {
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, "VEK_ExpandFilter::engine()", "vek_expandfilter", 52);
    return nullptr;
  }
  return make_engine<VEK_ExpandFilterEngine>(upstream, window, target, marking);
}

bool VEK_MorphologyEngineBase::initiate_common(const VEK_Header* header, VEK_SrcBuffer* src,
                                               VEK_DstBuffer* dst, const VEK_KernelAttr& window,
                                               uint8_t target, uint8_t marking, const char* text,
                                               const char* file) {
  if (!check_interface(text, file, 60)) return false;
  if (!VEK_ProcessEngine::initiate(header, src, dst)) return false;
  // One byte per pixel is assumed from here on: the engine compares bytes with the target and uses
  // the width as the line's byte count.
  if (header->data_type() != VEK_DataType_u_integer::instance() || !header->is_raw() ||
      !header->palette.empty() || header->bits_per_sample != 8 || header->channels != 1) {
    m_manager->report(kStatusUnsupported, text, file, 70);
    return false;
  }
  // The window's own origin must lie inside it: with width 3, x = 2 passes and x = 3 is refused.
  if (window.width == 0 || window.height == 0 || window.x >= window.width ||
      window.y >= window.height) {
    m_manager->report(kStatusArgument, text, file, 75);
    return false;
  }
  // A 1 x 5 window with x = 0 passes the test above and is refused here, under a different report
  // line.
  if (window.width < 2 || window.height < 2) {
    m_manager->report(kStatusArgument, text, file, 79);
    return false;
  }
  m_window = VEK_KernelAttr(window.width, window.height, window.x, window.y);
  m_target = target;
  m_marking = marking;
  m_width = header->width;
  m_height = header->height;
  return true;
}

// The ring is ended first, and the base finish stands left of && so that it runs even if that
// failed.
bool VEK_MorphologyEngineBase::finish() {
  const bool ok = vek_end_held(m_ring);
  return VEK_ProcessEngine::finish() && ok;
}

bool VEK_ExpandFilterEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src,
                                      VEK_DstBuffer* dst, const VEK_KernelAttr& window,
                                      uint8_t target, uint8_t marking) {
  if (!initiate_common(header, src, dst, window, target, marking,
                       "VEK_ExpandFilterEngine::initiate()", "vek_expandfilterengine")) {
    return false;
  }
  m_ring = VEK_RingBufferOutlineCopy::create(m_manager, src, header, m_window);
  if (m_ring == nullptr) return false;
  // One byte per column of the bordered line: a window of width 3 on 100 pixels needs 102. The
  // width is at least 2 by now, so the subtraction cannot wrap.
  m_hits = static_cast<uint8_t*>(m_manager->allocate(m_width + m_window.width - 1));
  return m_hits != nullptr && src->block_bytes(m_width) && dst->block_bytes(m_width);
}

bool VEK_ExpandFilterEngine::finish() {
  release_hits();
  return VEK_MorphologyEngineBase::finish();
}

// Called by finish and by the destructor; the null makes the second call do nothing.
void VEK_ExpandFilterEngine::release_hits() {
  if (m_hits != nullptr) m_manager->free(m_hits);
  m_hits = nullptr;
}

// Writes one output line per call and returns false once all m_height lines are done. A pixel
// becomes the marking if the target occurs anywhere in its window, and otherwise keeps its value.
bool VEK_ExpandFilterEngine::execute() {
  if (++m_line > m_height) return false;
  if (!m_ring->next()) return false;
  uint8_t* out = m_dst->get();
  if (out == nullptr) return false;
  uint8_t* const* rows = m_ring->rows();
  const uint64_t w = m_window.width, h = m_window.height;
  // The pixel's own sample: bordered column x + m_window.x belongs to output column x.
  const uint8_t* centre = rows[m_window.y] + m_window.x;
  // Column by column of the bordered rows whether any row holds the target, then whether
  // any of the w columns from x on does; a row at a time, so that the loops vectorise.
  const uint64_t padded = m_width + w - 1;
  uint8_t* hits = m_hits;
  const uint8_t target = m_target;
  // The first row assigns where the later ones OR, so the leftovers of the previous line need no
  // clearing.
  for (uint64_t x = 0; x < padded; ++x) hits[x] = rows[0][x] == target;
  for (uint64_t r = 1; r < h; ++r) {
    const uint8_t* row = rows[r];
    for (uint64_t x = 0; x < padded; ++x) hits[x] |= row[x] == target;
  }
  // Each pass widens the span one column: hits[x] then covers columns x .. x + c.
  for (uint64_t c = 1; c < w; ++c) {
    // Ascending x reads hits[x + 1] before this pass changes it, so the span grows by exactly one.
    // With w = 3, the hits 0 0 1 0 0 become 0 1 1 0 0, then 1 1 1 0 0.
    for (uint64_t x = 0; x + c < padded; ++x) hits[x] |= hits[x + 1];
  }
  const uint8_t marking = m_marking;
  // After w - 1 passes the first m_width entries cover their full windows; the entries behind them
  // are not read.
  for (uint64_t x = 0; x < m_width; ++x) out[x] = hits[x] != 0 ? marking : centre[x];
  return m_dst->release(m_dst->block_bytes());
}

}  // namespace vek
