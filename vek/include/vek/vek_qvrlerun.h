// vek/include/vek/vek_qvrlerun.h - runs, run vectors and pair lines of run-length images
// A `qv_rle` line is its runs (start, end; both inclusive, unsigned 32-bit, native byte
// order) followed by the terminator (0xFFFFFFFF, 0xFFFFFFFF); a `qv_rlen` line adds a
// label to every run and ends with (0xFFFFFFFF, 0xFFFFFFFF, 0). Run vectors hold the runs
// of one line as a line reader delivers them; pair lines are the working lines of the
// engines that combine run-length lines.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>

#include "vek/vek_buffer.h"
#include "vek/vek_container.h"

namespace vek {

constexpr uint32_t kQVRLEEnd = 0xFFFFFFFF;

/// One run of a `qv_rle` line; the default run is the end-of-line marker.
struct VEK_QVRLERun {
  static constexpr uint32_t kRecordBytes = 8;
  /// Largest coded line of width \p w: (w + 1) / 2 runs and the terminator.
  static constexpr uint64_t max_line_bytes(uint64_t w) { return ((w + 1) / 2) * 8 + 8; }

  uint32_t start = kQVRLEEnd;
  uint32_t end = kQVRLEEnd;

  bool is_end() const { return start == kQVRLEEnd && end == kQVRLEEnd; }
  void store(uint8_t* out) const {
    std::memcpy(out, &start, 4);
    std::memcpy(out + 4, &end, 4);
  }
  static VEK_QVRLERun load(const uint8_t* in) {
    VEK_QVRLERun r;
    std::memcpy(&r.start, in, 4);
    std::memcpy(&r.end, in + 4, 4);
    return r;
  }
};

/// One run of a `qv_rlen` line with its label; the default is the terminator.
template <class T>
struct VEK_QVRLENRun {
  static constexpr uint32_t kRecordBytes = 12;
  /// Room a reader reserves for one line of width \p w.
  static constexpr uint64_t max_line_bytes(uint64_t w) { return (w + 1) * 12; }

  uint32_t start = kQVRLEEnd;
  uint32_t end = kQVRLEEnd;
  T label = 0;

  /// The two positions alone tell the terminator; its label is not looked at.
  bool is_end() const { return start == kQVRLEEnd && end == kQVRLEEnd; }
  void store(uint8_t* out) const {
    const uint32_t l = static_cast<uint32_t>(label);
    std::memcpy(out, &start, 4);
    std::memcpy(out + 4, &end, 4);
    std::memcpy(out + 8, &l, 4);
  }
  static VEK_QVRLENRun load(const uint8_t* in) {
    VEK_QVRLENRun r;
    uint32_t l;
    std::memcpy(&r.start, in, 4);
    std::memcpy(&r.end, in + 4, 4);
    std::memcpy(&l, in + 8, 4);
    r.label = static_cast<T>(l);
    return r;
  }
};

namespace detail {
/// Writes \p count records of \p record_bytes and the terminator into \p dst, filling
/// as many blocks as needed: full blocks (the block size rounded down to whole records)
/// first, then one block with the rest. \p store (k, out) writes record k, k = count
/// being the terminator. False when a block is not granted or a release is refused.
template <class Store>
bool write_coded_line(VEK_Manager* manager, VEK_DstBuffer* dst, uint64_t count,
                      uint32_t record_bytes, const char* function, Store store) {
  if (dst == nullptr) {
    manager->report(kStatusArgument, function);
    return false;
  }
  const uint64_t b = dst->block_bytes() / record_bytes * record_bytes;
  if (b == 0) {  // a block below one record could never take the line
    manager->report(kStatusArgument, function);
    return false;
  }
  uint64_t t = (count + 1) * record_bytes;
  uint64_t k = 0;
  for (;;) {
    const uint64_t bytes = t > b ? b : t;
    uint8_t* block = dst->get();
    if (block == nullptr) return false;
    for (uint64_t at = 0; at < bytes; at += record_bytes) store(k++, block + at);
    if (!dst->release(bytes)) return false;
    if (t == bytes) return true;
    t -= bytes;
  }
}
}  // namespace detail

/// The runs of one line in the order they were added, with a read cursor.
template <class Run>
class VEK_QVRLERunVectorBase : public VEK_Utility {
 public:
  explicit VEK_QVRLERunVectorBase(VEK_Manager* manager) : VEK_Utility(manager), m_runs(manager) {}

  /// Copies the run at the cursor into \p run and advances. \returns false at the end.
  bool next(Run& run) {
    if (m_cursor >= m_runs.size()) return false;
    run = m_runs[m_cursor++];
    return true;
  }
  /// Empties the vector; the cursor goes back to 0.
  void clear() {
    m_runs.clear();
    m_cursor = 0;
  }
  uint64_t size() const { return m_runs.size(); }
  bool empty() const { return m_runs.empty(); }
  const Run& operator[](uint64_t i) const { return m_runs[i]; }
  uint32_t cursor() const { return m_cursor; }
  /// Appends \p run; a failed growth is reported by the vector and loses the run.
  bool append(const Run& run) { return m_runs.push_back(run); }

  /// Writes every run (wherever the cursor is) and the terminator as one coded line.
  bool write(VEK_DstBuffer* dst) const {
    return detail::write_coded_line(m_manager, dst, m_runs.size(), Run::kRecordBytes,
                                    "VEK_QVRLERunVector::write()", [&](uint64_t k, uint8_t* out) {
                                      if (k < m_runs.size()) {
                                        m_runs[k].store(out);
                                      } else {
                                        Run().store(out);
                                      }
                                    });
  }

 protected:
  uint32_t m_cursor = 0;
  VEK_Vector<Run> m_runs;
};

/// Runs of a `qv_rle` line.
class VEK_QVRLERunVector : public VEK_QVRLERunVectorBase<VEK_QVRLERun> {
 public:
  using VEK_QVRLERunVectorBase::next;
  using VEK_QVRLERunVectorBase::VEK_QVRLERunVectorBase;

  bool next(uint32_t& start, uint32_t& end) {
    VEK_QVRLERun r;
    if (!next(r)) return false;
    start = r.start;
    end = r.end;
    return true;
  }
  bool push_back(uint32_t start, uint32_t end) { return append(VEK_QVRLERun{start, end}); }
};

/// Labelled runs of a `qv_rlen` line.
template <class T>
class VEK_QVRLENRunVector : public VEK_QVRLERunVectorBase<VEK_QVRLENRun<T>> {
  using Base = VEK_QVRLERunVectorBase<VEK_QVRLENRun<T>>;

 public:
  using Base::Base;
  using Base::next;

  bool next(T& label, uint32_t& start, uint32_t& end) {
    VEK_QVRLENRun<T> r;
    if (!next(r)) return false;
    label = r.label;
    start = r.start;
    end = r.end;
    return true;
  }
  bool push_back(T label, uint32_t start, uint32_t end) {
    return this->append(VEK_QVRLENRun<T>{start, end, label});
  }
};

/// A line of (start, end) runs. It either owns its runs (the vector it is) or views one
/// line of a `VEK_QVRLEBuffer`; a position walks the runs it shows. An owning line starts
/// empty.
class VEK_QVRLEPairLine : public VEK_Vector<std::pair<unsigned int, unsigned int>> {
 public:
  using Pair = std::pair<unsigned int, unsigned int>;
  using Runs = VEK_Vector<Pair>;

  /// An owning line without runs.
  explicit VEK_QVRLEPairLine(VEK_Manager* manager);
  /// A view on \p count runs of \p runs from index \p first, at \p position (0: the
  /// line's start view, \p count: its end view).
  VEK_QVRLEPairLine(VEK_Manager* manager, const Runs* runs, uint64_t first, uint64_t count,
                    uint64_t position);
  VEK_QVRLEPairLine(VEK_QVRLEPairLine&& other) noexcept;

  /// ((w + 1) / 2) x 8 + 8: the largest coded `qv_rle` line of width \p w.
  static constexpr uint64_t line_bytes(uint64_t w) { return VEK_QVRLERun::max_line_bytes(w); }

  /// Appends and counts a run (the line becomes an owning one when it was a view).
  bool push_back(unsigned int start, unsigned int end);
  /// This line becomes the union of \p a and \p b: maximal runs, overlapping and touching
  /// runs joined. \returns false when a run could not be stored.
  bool merge_or(const VEK_QVRLEPairLine& a, const VEK_QVRLEPairLine& b);
  /// Writes every run shown and the terminator as one coded line.
  bool write(VEK_DstBuffer* dst) const;
  /// Back to an owning line without runs.
  void clear();

  /// Runs shown.
  uint64_t count() const { return m_count; }
  /// Run \p k of the line shown (k below count()).
  const Pair& run(uint64_t k) const { return (*m_runs)[m_first + k]; }
  uint64_t position() const { return m_position; }
  bool at_end() const { return m_position >= m_count; }
  /// The run at the position.
  const Pair& operator*() const { return run(m_position); }
  VEK_QVRLEPairLine& operator++() {
    ++m_position;
    return *this;
  }
  /// Same runs viewed and same place in them. Two empty owning lines (what a buffer gives
  /// for a line it cannot show) are equal, so a walk between them ends at once.
  bool operator==(const VEK_QVRLEPairLine& other) const {
    if (owning() && other.owning() && m_count == 0 && other.m_count == 0) return true;
    return m_runs == other.m_runs && m_first + m_position == other.m_first + other.m_position;
  }
  bool operator!=(const VEK_QVRLEPairLine& other) const { return !(*this == other); }

 private:
  bool owning() const { return m_runs == this; }
  bool append_all(const VEK_QVRLEPairLine& line);

  const Runs* m_runs;
  uint64_t m_first = 0;
  uint64_t m_position = 0;
  uint64_t m_count = 0;
};

}  // namespace vek
