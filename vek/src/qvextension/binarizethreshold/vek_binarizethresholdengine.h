// vek/src/qvextension/binarizethreshold/vek_binarizethresholdengine.h - label threshold
// binarisation engines
#pragma once

#include <cstdint>

#include "vek/vek_labeling.h"
#include "vek/vek_qvrleline.h"

namespace vek {

/// Keeps the threshold; the output gets 1 bit per sample.
class VEK_BinarizeThresholdQVRLENCommonEngine : public VEK_ProcessEngine {
 public:
  using VEK_ProcessEngine::initiate;
  using VEK_ProcessEngine::VEK_ProcessEngine;

  /// 32-bit single-channel unsigned input without palette, else 0x81000000.
  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                        unsigned long long threshold);
  bool execute() override = 0;

 protected:
  unsigned long long m_threshold = 0;
};

/// One `qv_rle` line per execute from one `qv_rlen` line.
class VEK_BinarizeThresholdQVRLENEngine : public VEK_BinarizeThresholdQVRLENCommonEngine {
 public:
  explicit VEK_BinarizeThresholdQVRLENEngine(VEK_Manager* manager)
      : VEK_BinarizeThresholdQVRLENCommonEngine(manager), m_out(manager) {}

  /// Also `qv_rlen` input, else 0x81000000.
  bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                unsigned long long threshold) override;
  bool execute() override;
  bool finish() override;

 private:
  uint64_t m_height = 0;
  uint64_t m_line = 0;
  VEK_QVRLENLine<unsigned int>* m_reader = nullptr;
  VEK_QVRLERunVector m_out;
};

}  // namespace vek
