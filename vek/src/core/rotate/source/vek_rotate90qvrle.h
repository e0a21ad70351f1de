// vek/src/core/rotate/source/vek_rotate90qvrle.h - quarter turns of `qv_rle` images on their runs
// The whole input is read on the first execute and every output line is built into an edge
// list at once; each execute then writes one output line. Directions as for raw images:
// 90 degrees sends (x, y) to (H - 1 - y, x), 270 to (y, W - 1 - x), 180 to
// (W - 1 - x, H - 1 - y).
#pragma once

#include <cstdint>

#include "core/qvrle/source/vek_qvrleinputengine.h"
#include "vek/vek.h"
#include "vek/vek_edgelist.h"
#include "vek/vek_qvrlebuffer.h"

namespace vek {

class VEK_Rotate90QVRLE : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  /// An angle that is not a multiple of 90 is 0x80800000; a multiple of 360 gives
  /// \p upstream back. \returns the new pipe end or null after a report.
  virtual VEK_Engine* engine(VEK_Engine* upstream, int64_t angle);
};

class VEK_Rotate90QVRLEEngine : public VEK_QVRLEInputEngine {
 public:
  using VEK_QVRLEInputEngine::initiate;
  using VEK_QVRLEInputEngine::VEK_QVRLEInputEngine;
  ~VEK_Rotate90QVRLEEngine() override { end_edges(); }

  /// Ends the input buffer and the edge list, then the process-engine finish.
  bool finish() override;
  /// One output line, its runs and the (-1, -1) mark; the first call builds them all.
  bool execute() override;
  /// 1-bit one-channel `qv_rle` input at most 0xFFFFFFFF pixels wide (else 0x81000000); the
  /// angle reduced into 0..359 must be 90, 180 or 270 (else 0x80800000).
  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                        int64_t angle);

 private:
  void end_edges();

  VEK_QVRLEBuffer* m_buffer = nullptr;
  VEK_EdgeList* m_edges = nullptr;
  uint32_t m_width = 0;
  uint32_t m_height = 0;
  uint32_t m_line = 0;
  uint64_t m_angle = 0;
  bool m_built = false;
};

}  // namespace vek
