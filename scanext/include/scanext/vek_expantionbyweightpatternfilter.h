// scanext/include/scanext/vek_expantionbyweightpatternfilter.h - directional gap filling
// A window slides over an 8-bit mask; where the samples under its weight pattern add up to
// enough set pixels, every pixel under its expansion pattern is set. Sums always read the
// source, so a filled segment does not feed the next window.
#pragma once

#include <cstdint>

#include "vek/vek_engine.h"
#include "vek/vek_filter.h"
#include "vek/vek_ringbuffer.h"

namespace vek {

class VEK_ExpansionByWeightPatternFilter : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  /// Sets to 255 the pixels under \p expansion wherever the samples under \p weight sum to at
  /// least \p count x 255 (each sample times its entry of \p weights when given). The
  /// patterns must have equal attributes. \returns the new pipe end or null after a report
  /// (0x80800000 for no upstream, a missing pattern or patterns that differ).
  VEK_Engine* engine(VEK_Engine* upstream, unsigned int count,
                     const VEK_Kernel<unsigned int>* weight,
                     const VEK_Kernel<unsigned int>* expansion, const VEK_Kernel<double>* weights);
};

/// Lines of equal width in manager memory, addressed through a pointer array; rotating moves
/// every pointer up one place and the first to the end.
class RingBuf : public VEK_Object {
 public:
  using VEK_Object::VEK_Object;
  ~RingBuf() override;

  /// \p count lines of \p width bytes, zero-filled; false after a report (0x80010000).
  bool initiate(uint64_t count, uint64_t width);
  /// Returns the lines and the pointer array to the manager. \returns true.
  bool finish() override;
  void rotate();

  uint8_t* line(uint64_t i) const { return m_lines[i]; }
  uint64_t count() const { return m_count; }

 private:
  uint64_t m_count = 0;
  uint64_t m_width = 0;
  uint8_t** m_lines = nullptr;
  uint8_t* m_storage = nullptr;
};

/// Emits one line per execute: line Y once the windows centred on lines Y - 2 .. Y + 2 (for
/// a 5-line pattern) have been applied.
class VEK_ExpansionByWeightPatternFilterEngine : public VEK_ProcessEngine {
 public:
  explicit VEK_ExpansionByWeightPatternFilterEngine(VEK_Manager* manager)
      : VEK_ProcessEngine(manager),
        m_weight(manager),
        m_expansion(manager),
        m_weights(manager),
        m_sum_taps(manager),
        m_set_taps(manager) {}
  ~VEK_ExpansionByWeightPatternFilterEngine() override;

  using VEK_ProcessEngine::initiate;
  /// Raw unsigned 8-bit one channel without palette, else 0x81000000; a missing pattern
  /// 0x80800000.
  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                        unsigned int count, const VEK_Kernel<unsigned int>* weight,
                        const VEK_Kernel<unsigned int>* expansion,
                        const VEK_Kernel<double>* weights);
  bool execute() override;
  bool finish() override;

 private:
  /// Moves the source window to the next centre line and applies it to the output ring.
  bool apply_next_window();
  void release_scratch();

  /// One non-zero entry of a pattern: window row, window column, factor.
  struct Tap {
    uint64_t row, column;
    double factor;
  };

  uint64_t m_width = 0;
  uint64_t m_height = 0;
  uint64_t m_line = 0;       // next line to emit
  uint64_t m_windows = 0;    // windows applied so far
  uint64_t m_threshold = 0;  // count x 255
  VEK_Kernel<unsigned int> m_weight;
  VEK_Kernel<unsigned int> m_expansion;
  VEK_Kernel<double> m_weights;
  bool m_has_weights = false;
  VEK_RingBufferConstantFill* m_window = nullptr;
  RingBuf* m_ring = nullptr;
  VEK_Vector<Tap> m_sum_taps;
  VEK_Vector<Tap> m_set_taps;
  bool m_narrow_sums = true;             // sums fit 32 bits
  bool m_short_sums = false;             // unweighted sums fit 16 bits
  bool m_unit_weights = true;            // with m_short_sums: every weight tap is 1
  const uint8_t** m_tap_rows = nullptr;  // per weight tap: its source row at the window's column
  uint16_t* m_tap_weights = nullptr;
  uint8_t* m_hits = nullptr;  // per column: 255 where the window there hits
  void* m_sums = nullptr;     // per column: the window's sum, of the width below
  double* m_double_sums = nullptr;
  uint32_t* m_narrow = nullptr;
  uint64_t* m_wide = nullptr;
};

}  // namespace vek
