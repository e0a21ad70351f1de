// vek/src/framework/base/source/vek_descriptor.cpp - the shared descriptor instances
// Each instance is made on first use in static storage and never destroyed, so
// descriptors stay valid for code that runs during static destruction, and nothing is
// left on the heap when the library holding them is unloaded.
#include "vek/vek_descriptor.h"

#include <new>

namespace vek {

#define VEK_INSTANCE(cls)                                        \
  const cls* cls::instance() {                                   \
    alignas(cls) static unsigned char storage[sizeof(cls)];      \
    static const cls* const shared = new (storage) cls();        \
    return shared;                                               \
  }

VEK_INSTANCE(VEK_ColorType_none)
VEK_INSTANCE(VEK_ColorType_gray)
VEK_INSTANCE(VEK_ColorType_gray_reverse)
VEK_INSTANCE(VEK_ColorType_lstar)
VEK_INSTANCE(VEK_ColorType_s_rgb)
VEK_INSTANCE(VEK_ColorType_adobe_rgb)
VEK_INSTANCE(VEK_ColorType_ycbcr)
VEK_INSTANCE(VEK_ColorType_hsl)
VEK_INSTANCE(VEK_ColorType_icc_lab)
VEK_INSTANCE(VEK_ColorType_itu_lab)
VEK_INSTANCE(VEK_ColorType_cmy)
VEK_INSTANCE(VEK_ColorType_xyz)
VEK_INSTANCE(VEK_ColorType_cmyk)
VEK_INSTANCE(VEK_ColorType_unknown)

VEK_INSTANCE(VEK_EncodeType_raw)
VEK_INSTANCE(VEK_EncodeType_mh)
VEK_INSTANCE(VEK_EncodeType_mr)
VEK_INSTANCE(VEK_EncodeType_mmr)
VEK_INSTANCE(VEK_EncodeType_pack_bits)
VEK_INSTANCE(VEK_EncodeType_byte_encode)
VEK_INSTANCE(VEK_EncodeType_win_rle8)
VEK_INSTANCE(VEK_EncodeType_win_rle4)
VEK_INSTANCE(VEK_EncodeType_qv_rle)
VEK_INSTANCE(VEK_EncodeType_qv_rle_be)
VEK_INSTANCE(VEK_EncodeType_qv_rlc)
VEK_INSTANCE(VEK_EncodeType_qv_rlc_be)
VEK_INSTANCE(VEK_EncodeType_qv_rlen)
VEK_INSTANCE(VEK_EncodeType_qv_rlen_be)
VEK_INSTANCE(VEK_EncodeType_lzw)
VEK_INSTANCE(VEK_EncodeType_flate)
VEK_INSTANCE(VEK_EncodeType_jbig)
VEK_INSTANCE(VEK_EncodeType_jbig2)
VEK_INSTANCE(VEK_EncodeType_jbigcolor)
VEK_INSTANCE(VEK_EncodeType_jpeg)
VEK_INSTANCE(VEK_EncodeType_jpeg2000)
VEK_INSTANCE(VEK_EncodeType_qv_mrcs)
VEK_INSTANCE(VEK_EncodeType_qv_mrct)
VEK_INSTANCE(VEK_EncodeType_ascii85)
VEK_INSTANCE(VEK_EncodeType_asciihex)
VEK_INSTANCE(VEK_EncodeType_base64)
VEK_INSTANCE(VEK_EncodeType_unknown)

VEK_INSTANCE(VEK_DataType_u_integer)
VEK_INSTANCE(VEK_DataType_s_integer)
VEK_INSTANCE(VEK_DataType_floating)
VEK_INSTANCE(VEK_DataType_unknown)

#undef VEK_INSTANCE

}  // namespace vek
