// vek/include/vek/vek_constantcolor.h - generators of constant planes
// A constant plane has the size and sample format of a given header and every pixel set
// to one value per channel. The generated engine starts a chain of its own.
#pragma once

#include "vek/vek_engine.h"

namespace vek {

/// Generates raw constant planes. Each operation takes one value per channel (later
/// values are ignored) and gives the new engine, or null after a report.
class VEK_ConstantColorRaw : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;

  /// Double values, for 64-bit floating samples.
  virtual VEK_Engine* engine(const VEK_Header* header, const VEK_Vector<double>& values);
  /// Float values, for 32-bit floating samples.
  virtual VEK_Engine* engine(const VEK_Header* header, const VEK_Vector<float>& values);
  /// Unsigned values for unsigned samples of 1, 2, 4, 8, 16 or 32 bits; values above the
  /// sample range of 2, 4, 8 and 16 bits are refused (0x80800000). On 1 bit any value
  /// other than 0 counts as 1.
  virtual VEK_Engine* engine(const VEK_Header* header, const VEK_Vector<unsigned int>& values);
  /// Signed values for signed samples of 8, 16 or 32 bits; values outside the sample range
  /// of 8 and 16 bits, and 2- or 4-bit headers, are refused (0x80800000).
  virtual VEK_Engine* engine(const VEK_Header* header, const VEK_Vector<int>& values);
};

/// The constant-colour operator; only raw planes are generated.
class VEK_ConstantColor : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;

  virtual VEK_Engine* engine(const VEK_Header* header, const VEK_Vector<double>& values);
  virtual VEK_Engine* engine(const VEK_Header* header, const VEK_Vector<float>& values);
  virtual VEK_Engine* engine(const VEK_Header* header, const VEK_Vector<unsigned int>& values);
  virtual VEK_Engine* engine(const VEK_Header* header, const VEK_Vector<int>& values);
};

}  // namespace vek
