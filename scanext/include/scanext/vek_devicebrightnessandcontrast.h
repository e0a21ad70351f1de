// scanext/include/scanext/vek_devicebrightnessandcontrast.h - the scanner's brightness and
// contrast correction of 8-bit colour, gray and mono images
#pragma once

#include <cstdint>

#include "scanext/imageprocessorcore.h"
#include "vek/vek_engine.h"

namespace vek {

/// Operator of the correction.
class VEK_DeviceBrightnessAndContrast : public VEK_EngineCreator {
 public:
  /// The parameter block, copied into the engine.
  struct Param {
    int32_t brightness;  ///< -5 .. +5, 0 neutral
    int32_t contrast;    ///< -5 .. +5, 0 neutral
    uint8_t mono;        ///< non-zero: a one-channel image is corrected as mono
    int32_t model;       ///< 1 Kob9h, 2 Kob4e, any other the default model
  };

  using VEK_EngineCreator::VEK_EngineCreator;
  /// \returns the new pipe end, or null after a report (0x80800000 for no upstream, no
  /// upstream header or no parameter block).
  VEK_Engine* engine(VEK_Engine* upstream, const Param* param);
};

/// Line-to-line engine; the output header equals the input header. Its processor and table
/// selector are built once at initiate in manager memory.
class VEK_DeviceBrightnessAndContrastEngine : public VEK_ProcessLineToLineEngine {
 public:
  using VEK_ProcessLineToLineEngine::VEK_ProcessLineToLineEngine;
  ~VEK_DeviceBrightnessAndContrastEngine() override;
  bool finish() override;
  bool process(const void* src_line, void* dst_line) override;
  using VEK_ProcessLineToLineEngine::initiate;
  /// Accepts unsigned 8-bit samples with 1 or 3 channels, colour type s_rgb or gray
  /// (0x81000000 otherwise).
  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                        const VEK_DeviceBrightnessAndContrast::Param* param);

 private:
  void release_processor();

  VEK_DeviceBrightnessAndContrast::Param m_param{};
  ImageProcessorCore* m_processor = nullptr;
  IImageProcessingTableSelector* m_selector = nullptr;
};

}  // namespace vek
