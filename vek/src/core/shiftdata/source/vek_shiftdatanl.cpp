// vek/src/core/shiftdata/source/vek_shiftdatanl.cpp - VEK_ShiftDataNL and VEK_ShiftData
#include "core/shiftdata/source/vek_shiftdataengine.h"
#include "vek/vek_shiftdata.h"

namespace vek {

// Builds the engine that shifts samples without clamping, and routes the caller's with_limit
// choice to the operator that does or does not saturate. VEK_ShiftDataNL::engine() hands
// vek_shift_pipe a callback that receives the source sample type S together with the header and
// both buffers. make_engine() then resolves the destination type D, so an engine is instantiated
// for the pair of S and D.
VEK_Engine* VEK_ShiftData::engine(VEK_Engine* upstream, const VEK_DataType* dst_type,
                                  uint16_t dst_bits, int16_t shift, bool with_limit) {
  if (with_limit) return VEK_ShiftDataWL(m_manager).engine(upstream, dst_type, dst_bits, shift);
  return VEK_ShiftDataNL(m_manager).engine(upstream, dst_type, dst_bits, shift);
}

template <class S>
VEK_Engine* VEK_ShiftDataNL::make_engine(const VEK_Header* header, VEK_SrcBuffer* src,
                                         VEK_DstBuffer* dst, const VEK_DataType* dst_type,
                                         uint16_t dst_bits, int16_t shift) {
  return vek_with_shift_type(dst_bits, dst_type, [&]<class D>(std::type_identity<D>) {
    auto* e = vek_new<VEK_ShiftDataNLEngine<S, D>>(m_manager);
    // The && keeps initiate() from running on a failed allocation; vek_settle_shift_engine gets
    // the engine, which may be null, together with that outcome.
    return vek_settle_shift_engine(
        e, e != nullptr && e->initiate(header, src, dst, dst_type, dst_bits, shift));
  });
}

VEK_Engine* VEK_ShiftDataNL::engine(VEK_Engine* upstream, const VEK_DataType* dst_type,
                                    uint16_t dst_bits, int16_t shift) {
  return vek_shift_pipe(*this, m_manager, "VEK_ShiftDataNL::engine()", "vek_shiftdatanl", 53,
                        upstream, dst_type, dst_bits, shift,
                        [&]<class S>(std::type_identity<S>, const VEK_Header* h, VEK_SrcBuffer* src,
                                     VEK_DstBuffer* dst) {
                          return make_engine<S>(h, src, dst, dst_type, dst_bits, shift);
                        });
}

}  // namespace vek
