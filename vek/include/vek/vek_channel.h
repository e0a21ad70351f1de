// vek/include/vek/vek_channel.h - channel reversal and channel merge
// Both rearrange the channels of raw images without touching sample values: reversal
// writes every pixel's samples in the opposite order (blue-green-red to red-green-blue),
// merge interleaves the pixels of several images of one size and sample format.
#pragma once

#include "vek/vek_engine.h"

namespace vek {

/// Reverses the channel order of every pixel; a one-channel input is returned unchanged.
class VEK_ReverseChannel : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  /// 1-bit samples and samples of whole bytes; other widths are refused (0x81000000).
  virtual VEK_Engine* engine(VEK_Engine* upstream);
};

/// Channel reversal of unsigned 1-bit samples.
class VEK_ReverseChannel1bit : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  virtual VEK_Engine* engine(VEK_Engine* upstream);
};

/// Channel reversal of 8- or 16-bit samples of any data type.
class VEK_ReverseChannel8xNbits : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  virtual VEK_Engine* engine(VEK_Engine* upstream);
};

/// Interleaves the inputs' pixels: the output's channels are those of input 0, then of
/// input 1, and so on, under \p color (which must accept the summed channel count).
/// One input is returned unchanged.
class VEK_MergeChannel : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  virtual VEK_Engine* engine(VEK_Vector<VEK_Engine*>& inputs, const VEK_ColorType* color);
};

/// Merge of one-channel unsigned 1-bit inputs.
class VEK_MergeChannel1bit : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  virtual VEK_Engine* engine(VEK_Vector<VEK_Engine*>& inputs, const VEK_ColorType* color);
};

/// Merge of inputs with whole-byte samples; the sample type comes from the last input.
class VEK_MergeChannel8xNbits : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  virtual VEK_Engine* engine(VEK_Vector<VEK_Engine*>& inputs, const VEK_ColorType* color);
};

}  // namespace vek
