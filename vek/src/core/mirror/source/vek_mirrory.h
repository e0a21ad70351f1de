// vek/src/core/mirror/source/vek_mirrory.h - top-to-bottom mirror of a raw image
// The engine holds the whole input plane and emits its lines from the last to the first,
// as many at once as the destination has room for.
#pragma once

#include <cstdint>

#include "vek/vek.h"

namespace vek {

class VEK_MirrorYEngine : public VEK_ProcessPlaneToLineEngine {
 public:
  using VEK_ProcessPlaneToLineEngine::VEK_ProcessPlaneToLineEngine;
  bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst) override;
  bool process(const void* plane, void* dst_line) override;
  /// As many lines as the destination takes in a row.
  bool execute() override;
  /// One line.
  bool skip() override;

 private:
  uint64_t m_height = 0;
  uint64_t m_line_bytes = 0;
};

class VEK_MirrorY : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  virtual VEK_Engine* engine(VEK_Engine* upstream);
};

}  // namespace vek
