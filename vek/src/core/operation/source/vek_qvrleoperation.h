// vek/src/core/operation/source/vek_qvrleoperation.h - OR and NOT of `qv_rle` images on their runs
// Both engines hold their inputs as whole run-length images and write one coded line per
// execute, never expanding a line to pixels.
#pragma once

#include <cstdint>

#include "core/qvrle/source/vek_qvrleinputengine.h"
#include "vek/vek.h"
#include "vek/vek_qvrlebuffer.h"

namespace vek {

/// OR of two `qv_rle` images of the same header, line by line.
class VEK_OrQVRLE : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  /// A null \p base or \p overlay is 0x80800000. \returns the new pipe end or null.
  virtual VEK_Engine* engine(VEK_Engine* base, VEK_Engine* overlay);
};

class VEK_OrQVRLEEngine : public VEK_MultiInputProcessEngine {
 public:
  using VEK_MultiInputProcessEngine::initiate;
  explicit VEK_OrQVRLEEngine(VEK_Manager* manager)
      : VEK_MultiInputProcessEngine(manager), m_out(manager) {}
  ~VEK_OrQVRLEEngine() override { end_buffers(); }

  /// Ends both run-length buffers, then the multi-input finish.
  bool finish() override;
  /// The union of line n of both images; false after the last line.
  bool execute() override;
  /// 1 bit, 1 channel, width below 2^32, `qv_rle`, and both headers equal (else 0x81000000).
  bool initiate(const VEK_Vector<const VEK_Header*>& headers,
                const VEK_Vector<VEK_SrcBuffer*>& sources, VEK_DstBuffer* dst) override;

 private:
  void end_buffers();

  VEK_QVRLEBuffer* m_base = nullptr;
  VEK_QVRLEBuffer* m_overlay = nullptr;
  uint64_t m_line = 0;
  VEK_QVRLEPairLine m_out;  // the working line, kept so that its room is reused
};

/// Complement of a `qv_rle` image within its width.
class VEK_NotQVRLE : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  /// A null upstream or header is 0x80800000. \returns the new pipe end or null.
  virtual VEK_Engine* engine(VEK_Engine* upstream);
};

class VEK_NotQVRLEEngine : public VEK_QVRLEInputEngine {
 public:
  using VEK_QVRLEInputEngine::initiate;
  explicit VEK_NotQVRLEEngine(VEK_Manager* manager)
      : VEK_QVRLEInputEngine(manager), m_out(manager) {}

  /// The gaps of line n as runs; false after the last line.
  bool execute() override;
  /// 1 bit, 1 channel, width below 2^32, `qv_rle` (else 0x81000000).
  bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst) override;

 private:
  VEK_QVRLEBuffer* m_buffer = nullptr;
  uint64_t m_line = 0;
  uint32_t m_last = 0;      // width - 1
  VEK_QVRLEPairLine m_out;  // the working line, kept so that its room is reused
};

/// The run-length image rule of OR and NOT.
bool vek_is_qvrle_line_image(const VEK_Header& header);

}  // namespace vek
