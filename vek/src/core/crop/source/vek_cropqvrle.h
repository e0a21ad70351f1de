// vek/src/core/crop/source/vek_cropqvrle.h - crop of `qv_rle` images on their runs
// Runs are clipped to the kept columns and shifted to start at 0; lines above the window
// are read and dropped, lines below it are never read.
#pragma once

#include <cstdint>

#include "core/qvrle/source/vek_qvrleinputengine.h"
#include "vek/vek.h"
#include "vek/vek_qvrleline.h"

namespace vek {

class VEK_CropQVRLE : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  /// A rectangle covering the whole image gives \p upstream back. \returns the new pipe end
  /// or null after a report.
  virtual VEK_Engine* engine(VEK_Engine* upstream, uint32_t x, uint32_t y, uint32_t width,
                             uint32_t height);
};

class VEK_CropQVRLEEngine : public VEK_QVRLEInputEngine {
 public:
  using VEK_QVRLEInputEngine::initiate;
  using VEK_QVRLEInputEngine::VEK_QVRLEInputEngine;

  /// Reads one input line; writes it clipped when it lies in the window. False past the
  /// window, when the reader gives no line or once the run holds an error.
  bool execute() override;
  /// \p x below the width, \p y below the height, sizes not 0 (else 0x80800000); 1-bit
  /// one-channel `qv_rle` input of at most 0xFFFFFFFF columns and lines (else 0x81000000).
  /// Sizes reaching past the image are shortened.
  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                        uint32_t x, uint32_t y, uint32_t width, uint32_t height);

 private:
  VEK_QVRLELine* m_reader = nullptr;
  uint32_t m_x0 = 0, m_x1 = 0, m_y0 = 0, m_y1 = 0;
  uint64_t m_line = 0;
};

}  // namespace vek
