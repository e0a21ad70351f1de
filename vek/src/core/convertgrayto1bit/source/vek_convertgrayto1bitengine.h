// vek/src/core/convertgrayto1bit/source/vek_convertgrayto1bitengine.h - binarisation engine
#pragma once

#include <cstdint>

#include "vek/vek_engine.h"

namespace vek {

// Binarises gray lines with a fixed threshold: initiate() stores the settings and the layout of a
// line, and process() works from these members alone, so they must not change between lines.
class VEK_ConvertGrayTo1BitEngine : public VEK_ProcessLineToLineEngine {
 public:
  using VEK_ProcessLineToLineEngine::initiate;
  using VEK_ProcessLineToLineEngine::VEK_ProcessLineToLineEngine;

  bool process(const void* src_line, void* dst_line) override;
  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                        uint64_t threshold, bool reverse);

 private:
  uint64_t m_threshold = 0;
  bool m_reverse = false;
  uint64_t m_width = 0;
  uint16_t m_source_bits = 0;
};

}  // namespace vek
