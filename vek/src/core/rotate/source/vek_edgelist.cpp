// vek/src/core/rotate/source/vek_edgelist.cpp - output lines of quarter turns of run-length images
// 180 degrees costs one step per run; 90 and 270 one step per set input pixel, each a
// constant-time update of one output line.
#include "vek/vek_edgelist.h"

#include <algorithm>
#include <new>

#include "core/qvrle/source/vek_qvrlecreate.h"
#include "vek/vek_qvrlebuffer.h"

namespace vek {

// Rows must arrive in ascending order. A row right after the last one extends the open run, and
// any other starts a new one: 3, 4, 5, 9 stores 3-5 and leaves 9 open until close.
void VEK_EdgeList::VEK_EdgeVector::add(uint32_t row) {
  if (m_open && row == m_last + 1) {
    m_last = row;
    return;
  }
  close();
  m_open = true;
  m_first = m_last = row;
}

void VEK_EdgeList::VEK_EdgeVector::close() {
  if (!m_open) return;
  m_open = false;
  append(m_first, m_last);
}

// Starts and ends alternate in one flat vector, and m_count counts values, not runs. Room grows by
// 128 values, or 64 runs, at a time.
bool VEK_EdgeList::VEK_EdgeVector::append(uint32_t start, uint32_t end) {
  if (uint64_t{m_count} + 2 > m_values.size() && !m_values.resize(m_values.size() + 128))
    return false;
  m_values[m_count] = start;
  m_values[m_count + 1] = end;
  m_count += 2;
  return true;
}

// Reversing the flat array turns round the order of the runs and also swaps start and end within
// each; subtracting from width - 1 puts each start first again. At width 10, runs 1-2 and 5-7
// become 2-4 and 7-8.
void VEK_EdgeList::VEK_EdgeVector::mirror(uint32_t width) {
  unsigned int* v = m_values.data();
  std::reverse(v, v + m_count);
  for (uint32_t i = 0; i < m_count; ++i) v[i] = width - 1 - v[i];
}

VEK_EdgeList* VEK_EdgeList::create(VEK_Manager* manager, uint32_t lines) {
  return detail::create_initiated<VEK_EdgeList>(manager, lines);
}

bool VEK_EdgeList::initiate(uint32_t lines) {
  if (!m_lines.reserve(lines)) return false;
  for (uint32_t k = 0; k < lines; ++k) {
    void* p = m_manager->allocate(sizeof(VEK_EdgeVector));
    if (p == nullptr) {
      m_manager->report(kStatusMemory, "VEK_EdgeList::initiate()");
      return false;
    }
    m_lines.push_back(new (p) VEK_EdgeVector(m_manager));  // room reserved: cannot fail
    ++m_count;
  }
  return true;
}

bool VEK_EdgeList::finish() {
  for (VEK_EdgeVector* v : m_lines) {
    // The vectors were placed in manager memory, so each is destroyed by hand before it is freed.
    v->~VEK_EdgeVector();
    m_manager->free(v);
  }
  m_lines.clear();
  m_count = 0;
  return true;
}

void VEK_EdgeList::flush() {
  for (VEK_EdgeVector* v : m_lines) v->close();
}

void VEK_EdgeList::mirror(uint32_t width) {
  for (VEK_EdgeVector* v : m_lines) v->mirror(width);
}

// Fills the list with the turned image. The list must be new and have one entry per output line:
// an image 8 wide and 3 high needs 8 for 90 or 270 degrees and 3 for 180.
bool VEK_EdgeList::build_turn(VEK_QVRLEBuffer& input, uint32_t angle) {
  const uint64_t w = input.width(), h = input.height();
  if (!input.regist_runarray()) return false;
  const bool quarter = angle == 90 || angle == 270;
  if ((!quarter && angle != 180) || m_count != (quarter ? w : h)) return false;
  for (uint64_t y = 0; y < h; ++y) {
    const uint32_t row = static_cast<uint32_t>(y);
    const VEK_QVRLEPairLine end = input.line_end(y);
    for (VEK_QVRLEPairLine it = input.line(y); it != end; ++it) {
      const auto [s, e] = *it;  // s <= e < w, checked by the buffer
      if (angle == 180) {
        // Only the line order is turned here; the runs keep their positions until the mirror at
        // the end.
        line(static_cast<uint32_t>(h - 1 - y)).append(s, e);
      } else if (angle == 90) {
        // Input column x becomes output line x. Since y only rises, each output line gets its rows
        // in the order add needs.
        for (uint64_t x = s; x <= e; ++x) line(static_cast<uint32_t>(x)).add(row);
      } else {
        for (uint64_t x = w - 1 - e; x <= w - 1 - s; ++x) line(static_cast<uint32_t>(x)).add(row);
      }
    }
  }
  // Runs still open are not yet among the stored values, so they must be closed before mirroring
  // or they would be missed.
  flush();
  if (angle == 90) mirror(static_cast<uint32_t>(h));
  if (angle == 180) mirror(static_cast<uint32_t>(w));
  return true;
}

}  // namespace vek
