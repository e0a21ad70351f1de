// vek/src/core/qvrle/source/vek_qvrleinputengine.h - base of the engines that read one run-length
// input The input is held by a line reader or a whole-image buffer, which depends on the engine's
// source buffer; finish ends it before the process-engine finish.
#pragma once

#include "vek/vek.h"

namespace vek {

class VEK_QVRLEInputEngine : public VEK_ProcessEngine {
 public:
  using VEK_ProcessEngine::VEK_ProcessEngine;
  ~VEK_QVRLEInputEngine() override { end_input(); }

  /// Ends the held reader or buffer, then the process-engine finish, whose result it gives.
  bool finish() override {
    end_input();
    return VEK_ProcessEngine::finish();
  }

 protected:
  void end_input() {
    if (m_input == nullptr) return;
    VEK_Object* input = m_input;
    m_input = nullptr;
    input->end();
  }

  VEK_Object* m_input = nullptr;  // the reader or buffer on the source buffer
};

}  // namespace vek
