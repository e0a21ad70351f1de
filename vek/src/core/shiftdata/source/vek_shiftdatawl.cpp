// vek/src/core/shiftdata/source/vek_shiftdatawl.cpp - VEK_ShiftDataWL
// The saturating operator picks the wrapping engine when the headroom between source and
// destination proves that no result needs clamping.
#include "core/shiftdata/source/vek_shiftdataengine.h"
#include "vek/vek_shiftdata.h"

namespace vek {

// Chooses between the clamping and the wrapping engine for a saturating shift. engine() supplies
// the source type S through vek_shift_pipe, and make_engine() compares the shift with the spare
// bits before resolving the destination type D.
template <class S>
VEK_Engine* VEK_ShiftDataWL::make_engine(const VEK_Header* header, VEK_SrcBuffer* src,
                                         VEK_DstBuffer* dst, const VEK_DataType* dst_type,
                                         uint16_t dst_bits, int16_t shift) {
  const VEK_DataType* u = VEK_DataType_u_integer::instance();
  const bool from_unsigned = header->data_type() == u;
  // 0 means an unsigned source, 1 any other source into an unsigned destination, 2 the rest. Class
  // 1 can't wrap, since a negative sample has to be clamped whatever the shift.
  const uint8_t sign_class = from_unsigned ? 0 : dst_type == u ? 1 : 2;
  const uint16_t src_bits = header->bits_per_sample;
  int headroom = int{dst_bits} - int{src_bits};
  if (dst_bits <= src_bits) --headroom;
  // The sign bit of the destination costs one bit: unsigned 8 to signed 16 leaves 7, and 255 << 7
  // = 32640 still fits below 32767.
  if (sign_class == 0 && dst_type != u) --headroom;
  // With 8 unsigned bits on both sides headroom is -1, so shift 0 takes the clamping engine and
  // shift -1 the wrapping one.
  const bool wrap = sign_class != 1 && shift <= headroom;
  return vek_with_shift_type(dst_bits, dst_type, [&]<class D>(std::type_identity<D>) {
    if (wrap) {
      auto* e = vek_new<VEK_ShiftDataNLEngine<S, D>>(m_manager);
      return vek_settle_shift_engine(
          e, e != nullptr && e->initiate(header, src, dst, dst_type, dst_bits, shift));
    }
    auto* e = vek_new<VEK_ShiftDataWLEngine<S, D>>(m_manager);
    return vek_settle_shift_engine(
        e, e != nullptr && e->initiate(header, src, dst, dst_type, dst_bits, shift, sign_class));
  });
}

VEK_Engine* VEK_ShiftDataWL::engine(VEK_Engine* upstream, const VEK_DataType* dst_type,
                                    uint16_t dst_bits, int16_t shift) {
  return vek_shift_pipe(*this, m_manager, "VEK_ShiftDataWL::engine()", "vek_shiftdatawl", 54,
                        upstream, dst_type, dst_bits, shift,
                        [&]<class S>(std::type_identity<S>, const VEK_Header* h, VEK_SrcBuffer* src,
                                     VEK_DstBuffer* dst) {
                          return make_engine<S>(h, src, dst, dst_type, dst_bits, shift);
                        });
}

}  // namespace vek
