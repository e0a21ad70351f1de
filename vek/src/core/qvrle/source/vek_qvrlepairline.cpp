// vek/src/core/qvrle/source/vek_qvrlepairline.cpp - working lines of run-length engines
#include "vek/vek_qvrlerun.h"

#include <algorithm>

namespace vek {

// A line that owns its runs points to itself, which is how it is told from a view.
VEK_QVRLEPairLine::VEK_QVRLEPairLine(VEK_Manager* manager) : Runs(manager), m_runs(this) {}

// Makes a view of count runs starting at first in another vector, without copying them. That
// vector must outlive the view and keep those runs in place. A position equal to count gives the
// end of the line for iteration.
VEK_QVRLEPairLine::VEK_QVRLEPairLine(VEK_Manager* manager, const Runs* runs, uint64_t first,
                                     uint64_t count, uint64_t position)
    : Runs(manager), m_runs(runs), m_first(first), m_position(position), m_count(count) {}

VEK_QVRLEPairLine::VEK_QVRLEPairLine(VEK_QVRLEPairLine&& other) noexcept
    : Runs(std::move(other)),
      m_runs(other.owning() ? this : other.m_runs),
      m_first(other.m_first),
      m_position(other.m_position),
      m_count(other.m_count) {
  other.clear();
}

// Also turns a view into an empty owning line; the viewed vector is left untouched.
void VEK_QVRLEPairLine::clear() {
  Runs::clear();
  m_runs = this;
  m_first = 0;
  m_position = 0;
  m_count = 0;
}

bool VEK_QVRLEPairLine::push_back(unsigned int start, unsigned int end) {
  // Writing to a view starts a new line: the viewed runs are dropped, not copied.
  if (!owning()) clear();
  if (!Runs::push_back(Pair(start, end))) return false;
  ++m_count;
  return true;
}

bool VEK_QVRLEPairLine::append_all(const VEK_QVRLEPairLine& line) {
  for (uint64_t k = 0; k < line.count(); ++k)
    if (!push_back(line.run(k).first, line.run(k).second)) return false;
  return true;
}

// Both inputs must be sorted by start, and neither may be this line, which is cleared first. With
// a = 2-4, 10-12 and b = 5-7, the run 2-4 reaches 5 and takes in 5-7; 10 lies beyond the new reach
// of 8, so the result is 2-7, 10-12.
bool VEK_QVRLEPairLine::merge_or(const VEK_QVRLEPairLine& a, const VEK_QVRLEPairLine& b) {
  clear();
  if (a.count() == 0) return append_all(b);
  if (b.count() == 0) return append_all(a);
  uint64_t i = 0, j = 0;
  while (i < a.count() || j < b.count()) {
    // The run with the smaller start comes next, a winning ties; the index tests keep an exhausted
    // line from being read.
    const bool from_a = j >= b.count() || (i < a.count() && a.run(i).first <= b.run(j).first);
    Pair current = from_a ? a.run(i++) : b.run(j++);
    // Take every run that overlaps the current one or starts right after it.
    for (;;) {
      // Computed in 64 bits, because adding 1 to an end of 0xFFFFFFFF would wrap to 0 in 32.
      const uint64_t reach = uint64_t{current.second} + 1;
      if (i < a.count() && a.run(i).first <= reach) {
        // The maximum matters when the run taken in ends inside the current one.
        current.second = std::max(current.second, a.run(i++).second);
      } else if (j < b.count() && b.run(j).first <= reach) {
        current.second = std::max(current.second, b.run(j++).second);
      } else {
        break;
      }
    }
    if (!push_back(current.first, current.second)) return false;
  }
  return true;
}

bool VEK_QVRLEPairLine::write(VEK_DstBuffer* dst) const {
  return detail::write_coded_line(m_manager, dst, m_count, VEK_QVRLERun::kRecordBytes,
                                  "VEK_QVRLEPairLine::write()", [&](uint64_t k, uint8_t* out) {
                                    if (k < m_count) {
                                      VEK_QVRLERun{run(k).first, run(k).second}.store(out);
                                    } else {
                                      // The record after the last run is a default one, which ends
                                      // the line.
                                      VEK_QVRLERun().store(out);
                                    }
                                  });
}

}  // namespace vek
