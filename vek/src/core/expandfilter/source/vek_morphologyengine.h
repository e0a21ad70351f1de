// vek/src/core/expandfilter/source/vek_morphologyengine.h - the expand and shrink engines
#pragma once

#include <cstdint>

#include "vek/vek_filter.h"

namespace vek {

/// What expand and shrink share: the window, the two values, the image size and the checks
/// of 8-bit one-channel input and of a window of at least 2 x 2.
class VEK_MorphologyEngineBase : public VEK_ProcessEngine {
 public:
  using VEK_ProcessEngine::VEK_ProcessEngine;
  bool finish() override;

 protected:
  /// Version check, process initiate and the checks, each reported as \p text in \p file.
  bool initiate_common(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                       const VEK_KernelAttr& window, uint8_t target, uint8_t marking,
                       const char* text, const char* file);

  VEK_KernelAttr m_window;
  uint8_t m_target = 0;
  uint8_t m_marking = 0;
  uint64_t m_width = 0;
  uint64_t m_height = 0;
  uint64_t m_line = 0;
  VEK_RingBuffer* m_ring = nullptr;
};

class VEK_ExpandFilterEngine : public VEK_MorphologyEngineBase {
 public:
  using VEK_MorphologyEngineBase::VEK_MorphologyEngineBase;
  using VEK_ProcessEngine::initiate;
  ~VEK_ExpandFilterEngine() override { release_hits(); }
  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                        const VEK_KernelAttr& window, uint8_t target, uint8_t marking);
  bool execute() override;
  bool finish() override;

 private:
  void release_hits();

  uint8_t* m_hits = nullptr;  // per column of the bordered line: a window hit there
};

class VEK_ShrinkFilterEngine : public VEK_MorphologyEngineBase {
 public:
  using VEK_MorphologyEngineBase::VEK_MorphologyEngineBase;
  using VEK_ProcessEngine::initiate;
  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                        const VEK_KernelAttr& window, uint8_t target, uint8_t marking);
  bool execute() override;
};

}  // namespace vek
