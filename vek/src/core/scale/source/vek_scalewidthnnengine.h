// vek/src/core/scale/source/vek_scalewidthnnengine.h - nearest-neighbour widening and narrowing
// A table made at initiate gives, per destination pixel, where its source pixel starts:
// a byte offset for 8- and 16-bit data, a bit number for 1-bit data.
#pragma once

#include <cstdint>

#include "core/scale/source/vek_scaleengine.h"

namespace vek {

class VEK_ScaleWidthNNEngine : public VEK_ScaleWidthEngine {
 public:
  using VEK_ScaleWidthEngine::VEK_ScaleWidthEngine;
  ~VEK_ScaleWidthNNEngine() override { release_table(); }

  /// Frees the table, then the process-engine finish.
  bool finish() override;
  /// One destination line; false at the end of the source.
  bool execute() override;
  /// Raw unsigned or signed integers, 1 bit with one channel or 8 or 16 bits with any
  /// channels (else 0x81000000). Destination pixel i takes source pixel
  /// floor((i + 0.5) x old / new), as a running sum from half a step.
  bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                uint64_t width) override;

  const uint64_t* table() const { return m_table; }

 private:
  void release_table();

  uint64_t* m_table = nullptr;
  uint16_t m_bits = 0;
  uint64_t m_unit = 0;
};

}  // namespace vek
