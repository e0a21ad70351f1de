// scanext/src/SegmentationFilter/vek_segmentationmerge.cpp - nesting of measured regions,
// clipping and the output records
#include "SegmentationFilter/vek_segmentationmerge.h"

namespace vek {

// Turns measured regions, added one at a time, into crop-and-rotate records at the end of the
// caller's vector. add() settles the nesting against the regions already kept, then keep() stores
// the new one and a clipped record is appended. Ranks, rectangles and output flags are parallel
// lists sharing one index. The records from m_base on follow the order of the entries whose flag
// is 1, so nothing else may insert or erase records there between calls.
VEK_SegmentationMerge::VEK_SegmentationMerge(VEK_Manager* manager,
                                             VEK_Vector<VEK_CropAndRotate::Param>* regions,
                                             uint64_t width, uint64_t height,
                                             uint64_t nesting_margin)
    : m_regions(regions),
      m_base(regions->size()),
      m_width(width),
      m_height(height),
      m_margin(nesting_margin),
      m_ranks(manager),
      m_rects(manager),
      m_output(manager) {}

bool VEK_SegmentationMerge::keep(Rank rank, const VEK_Rect& rect, bool has_output) {
  if (!m_ranks.push_back(rank)) return false;
  if (!m_rects.push_back(rect)) return m_ranks.pop_back(), false;
  if (!m_output.push_back(has_output ? 1 : 0)) return m_ranks.pop_back(), m_rects.pop_back(), false;
  return true;
}

// The record's position is m_base plus the number of earlier entries with output: with a base of 2
// and flags 1, 0, 1, removing k = 2 erases record 3.
bool VEK_SegmentationMerge::remove(uint64_t k) {
  if (m_output[k] != 0) {
    uint64_t record = m_base;
    for (uint64_t q = 0; q < k; ++q) record += m_output[q];
    if (!m_regions->erase(record)) return false;
  }
  return m_ranks.erase(k) && m_rects.erase(k) && m_output.erase(k);
}

bool VEK_SegmentationMerge::add(Rank rank, const VEK_CalculateDeskewInfo::Result& measured) {
  int64_t x = measured.x, y = measured.y;
  auto width = static_cast<int64_t>(measured.width);
  auto height = static_cast<int64_t>(measured.height);
  VEK_Rect found;
  if (width >= 0 && height >= 0) {
    found.set(static_cast<uint64_t>(y), static_cast<uint64_t>(y + height), static_cast<uint64_t>(x),
              static_cast<uint64_t>(x + width));
  }

  if (!m_ranks.empty()) {
    // Only irregular regions are dropped, and containers without a record count here too.
    if (rank == kRankIrregular) {
      for (uint64_t k = 0; k < m_rects.size(); ++k) {
        VEK_Rect grown = m_rects[k];
        grown.inflate(m_margin, m_width, m_height);
        if (grown.contains(found)) return true;  // dropped: nothing kept or output
      }
    }
    VEK_Rect grown = found;
    grown.inflate(m_margin, m_width, m_height);
    // Walks from the end because remove() shifts later entries down; the indexes still to visit
    // stay valid.
    for (uint64_t k = m_ranks.size(); k-- > 0;) {
      if (m_ranks[k] == kRankIrregular && m_output[k] != 0 && grown.contains(m_rects[k]) &&
          !remove(k)) {
        return false;
      }
    }
  }

  const auto iw = static_cast<int64_t>(m_width), ih = static_cast<int64_t>(m_height);
  // A region starting exactly on the far edge still passes and ends up as a record marked invalid.
  const bool has_output = x <= iw && y <= ih && width > 0 && height > 0;
  if (!keep(rank, found, has_output)) return false;
  if (!has_output) return true;
  uint64_t deskew_x = measured.deskew_x, deskew_y = measured.deskew_y;
  bool clipped = false;
  // The near edges go first, since the far tests use the moved origin: on an image 100 wide, x =
  // -5 and width 120 become 0 and 115, then 100.
  if (x < 0) width += x, x = 0, clipped = true;
  if (y < 0) height += y, y = 0, clipped = true;
  if (x + width > iw) width = iw - x, clipped = true;
  if (y + height > ih) height = ih - y, clipped = true;
  // A clipped region is reported upright: (0, height) means no skew.
  if (clipped) deskew_x = 0, deskew_y = static_cast<uint64_t>(height < 0 ? 0 : height);
  VEK_CropAndRotate::Param p;
  p.region.left = static_cast<uint64_t>(x);
  // Right and bottom are inclusive: left 0 and width 40 give right 39.
  p.region.right = static_cast<uint64_t>(x + width - 1);
  p.region.top = static_cast<uint64_t>(y);
  p.region.bottom = static_cast<uint64_t>(y + height - 1);
  // Compared signed: a region clipped away entirely must not wrap round to a huge one.
  p.region.invalid = width <= 0 || height <= 0 ? 1 : 0;
  p.deskew_x = deskew_x;
  p.deskew_y = deskew_y;
  if (m_regions->push_back(p)) return true;
  // The record could not be added: the region is not kept either, so the lists agree.
  m_ranks.pop_back();
  m_rects.pop_back();
  m_output.pop_back();
  return false;
}

}  // namespace vek
