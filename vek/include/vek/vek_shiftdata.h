// vek/include/vek/vek_shiftdata.h - multiplication of integer samples by powers of two
// The samples of a raw integer image are shifted left or right by 0 to 31 bits and
// converted to another integer sample type (8, 16 or 32 bits, unsigned or signed) in the
// same pass. A right shift rounds halves away from zero; a result that does not fit the
// destination keeps its low bits (VEK_ShiftDataNL) or is clamped (VEK_ShiftDataWL).
#pragma once

#include <cstdint>

#include "vek/vek_engine.h"

namespace vek {

/// Picks the wrapping or the saturating operator.
class VEK_ShiftData : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;

  /// \p shift > 0 multiplies by 2^shift, < 0 divides by 2^-shift; \p with_limit clamps.
  /// \returns what VEK_ShiftDataWL or VEK_ShiftDataNL gives.
  VEK_Engine* engine(VEK_Engine* upstream, const VEK_DataType* dst_type, uint16_t dst_bits,
                     int16_t shift, bool with_limit);
};

/// Shifting whose results keep the low bits of the destination width.
class VEK_ShiftDataNL : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;

  /// The upstream itself when type, width and shift 0 change nothing; the new pipe end;
  /// or null after a report (input, destination and shift are checked by the engine).
  VEK_Engine* engine(VEK_Engine* upstream, const VEK_DataType* dst_type, uint16_t dst_bits,
                     int16_t shift);

 private:
  template <class S>
  VEK_Engine* make_engine(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                          const VEK_DataType* dst_type, uint16_t dst_bits, int16_t shift);
};

/// Shifting whose results are clamped to the destination type's range. Where no value
/// can leave that range, the cheaper wrapping engine is used.
class VEK_ShiftDataWL : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;

  /// As VEK_ShiftDataNL::engine, with clamped results.
  VEK_Engine* engine(VEK_Engine* upstream, const VEK_DataType* dst_type, uint16_t dst_bits,
                     int16_t shift);

 private:
  template <class S>
  VEK_Engine* make_engine(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                          const VEK_DataType* dst_type, uint16_t dst_bits, int16_t shift);
};

}  // namespace vek
