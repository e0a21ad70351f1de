// vek/include/vek/vek_edgelist.h - output lines of a run-length image turned by quarter turns
// One edge vector per output line collects the (start, end) runs of that line while the
// input lines are walked; a run grows one input line at a time while it stays open.
#pragma once

#include <cstdint>

#include "vek/vek_container.h"
#include "vek/vek_object.h"

namespace vek {

class VEK_QVRLEBuffer;

class VEK_EdgeList : public VEK_Object {
 public:
  /// The runs of one output line, as start, end, start, end, ... values.
  class VEK_EdgeVector {
   public:
    explicit VEK_EdgeVector(VEK_Manager* manager) : m_values(manager) {}
    virtual ~VEK_EdgeVector() = default;

    /// Input line \p row covers this output line: extends the open run when it ended on
    /// the line before, else stores the open run and opens a new one at \p row.
    void add(uint32_t row);
    /// Stores the open run, if any.
    void close();
    /// Stores the run (\p start, \p end); the values grow 128 at a time, and a pair that
    /// finds no room is dropped (the vector has reported).
    bool append(uint32_t start, uint32_t end);
    /// Reverses the runs and maps each (a, b) to (w - 1 - b, w - 1 - a).
    void mirror(uint32_t width);

    uint32_t count() const { return m_count; }
    uint32_t value(uint32_t i) const { return m_values[i]; }

   private:
    bool m_open = false;
    uint32_t m_count = 0;
    uint32_t m_first = 0;
    uint32_t m_last = 0;
    VEK_Vector<unsigned int> m_values;
  };

  explicit VEK_EdgeList(VEK_Manager* manager) : VEK_Object(manager), m_lines(manager) {}
  ~VEK_EdgeList() override { finish(); }

  /// An edge list of \p lines empty output lines, or null (ended) when one cannot be
  /// allocated (0x80010000).
  static VEK_EdgeList* create(VEK_Manager* manager, uint32_t lines);
  /// Destroys every edge vector.
  bool finish() override;

  uint32_t lines() const { return m_count; }
  VEK_EdgeVector& line(uint32_t k) { return *m_lines[k]; }
  /// Stores every open run.
  void flush();
  /// Mirrors every line in \p width.
  void mirror(uint32_t width);

  /// Builds the output lines of \p input turned clockwise by \p angle (90, 180 or 270;
  /// image y pointing down): pixel (x, y) of a W x H input lands at (H - 1 - y, x) for 90,
  /// (W - 1 - x, H - 1 - y) for 180 and (y, W - 1 - x) for 270. The list must hold W lines
  /// for 90 and 270, H for 180. False when the input cannot be read or does not fit.
  bool build_turn(VEK_QVRLEBuffer& input, uint32_t angle);

  /// Makes \p lines empty edge vectors; 0x80010000 when one cannot be allocated.
  bool initiate(uint32_t lines);

 private:
  uint32_t m_count = 0;
  VEK_Vector<VEK_EdgeVector*> m_lines;
};

}  // namespace vek
