// vek/include/vek/vek_branch.h - fan-out of one engine's output and header rewriting
// VEK_Branch gives n pass-through engines that all read one engine's output;
// VEK_RewriteHeader passes an engine's bytes on unchanged under another header.
#pragma once

#include <cstdint>

#include "vek/vek_engine.h"

namespace vek {

/// Fans an engine's output out to several chains.
class VEK_Branch : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;

  /// \p count pass-through engines on \p upstream's output (its `branch`); empty when any of
  /// them cannot be made. A null upstream or a count of 0 is reported (0x80800000) and
  /// gives an empty vector. An engine can be branched once, and not after `src_buffer`.
  VEK_Vector<VEK_Engine*> engine(VEK_Engine* upstream, uint64_t count);
};

/// Pass-through engine that reports another header for the same bytes.
class VEK_RewriteHeaderEngine : public VEK_NopEngine {
 public:
  using VEK_NopEngine::initiate;
  using VEK_NopEngine::VEK_NopEngine;

  /// The pass-through initiate, then: for a raw \p new_header both block sizes become one
  /// of its lines; the output header becomes \p new_header.
  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                        const VEK_Header* new_header);
};

/// Relabels an engine's output (for example a new colour type over the same samples).
class VEK_RewriteHeader : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;

  /// The new pipe end, or null after a report (0x80800000 for a null upstream or header).
  /// Nothing checks that \p new_header describes as many bytes as the upstream's.
  VEK_Engine* engine(VEK_Engine* upstream, const VEK_Header* new_header);
};

}  // namespace vek
