// vek/src/core/scale/source/vek_scaleengine.h - bases of the one-dimensional scaling engines
// A width engine turns each source line into one destination line of the new width; a
// height engine writes one destination line per execute from the source lines it needs.
#pragma once

#include <cstdint>

#include "vek/vek.h"

namespace vek {

/// The input rule of both nearest-neighbour engines: raw unsigned or signed integers of
/// 1 bit with one channel, or of 8 or 16 bits.
bool vek_nn_accepts(const VEK_Header& header);

class VEK_ScaleWidthEngine : public VEK_ProcessEngine {
 public:
  using VEK_ProcessEngine::initiate;
  using VEK_ProcessEngine::VEK_ProcessEngine;

  /// Skips one source line; false past the last line.
  bool skip() override;
  /// The output header takes \p width (0 is a bad argument); source and destination
  /// blocks are one line each.
  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                        uint64_t width);

 protected:
  uint64_t m_src_width = 0;
  uint64_t m_dst_width = 0;
  uint64_t m_channels = 0;
  uint64_t m_src_line_bytes = 0;
  uint64_t m_dst_line_bytes = 0;
  uint64_t m_src_height = 0;
  uint64_t m_lines = 0;  // source lines taken or skipped
};

class VEK_ScaleHeightEngine : public VEK_ProcessEngine {
 public:
  using VEK_ProcessEngine::initiate;
  using VEK_ProcessEngine::VEK_ProcessEngine;

  /// The output header takes \p height (0 is a bad argument); blocks are one line each;
  /// the step is source height / \p height.
  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                        uint64_t height);

 protected:
  uint64_t m_src_height = 0;
  uint64_t m_dst_height = 0;
  uint64_t m_line_bytes = 0;
  double m_position = 0;
  double m_step = 0;
  uint64_t m_src_line = 0;  // window moves (cubic) or source lines consumed (nearest)
  uint64_t m_dst_line = 0;  // output lines produced or skipped
};

}  // namespace vek
