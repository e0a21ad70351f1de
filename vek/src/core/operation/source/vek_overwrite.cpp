// vek/src/core/operation/source/vek_overwrite.cpp - VEK_Overwrite and the two-image VEK_Or
#include "core/operation/source/vek_oppixels.h"
#include "core/operation/source/vek_qvrleoperation.h"
#include "vek/vek_operation.h"

namespace vek {

// Needs no look at the sample type, so the pair and the offset go straight to the unmasked pixel
// operator, which alone decides what it accepts.
VEK_Engine* VEK_Overwrite::engine(VEK_Engine* base, VEK_Engine* overlay, int64_t x, int64_t y) {
  return VEK_OpPixelsUnMasked<VEK_PixelOperator::Overwrite>(m_manager).engine(base, overlay, x, y);
}

// Picks the masked operator's C++ sample type from the base header alone; overlay, mask and offset
// are passed on as given. Each match returns at once, so the report at the end is reached only
// when no type fits.
VEK_Engine* VEK_Overwrite::engine(VEK_Engine* base, VEK_Engine* overlay, VEK_Engine* mask,
                                  int64_t x, int64_t y) {
  using O = VEK_PixelOperator::Overwrite;
  const char* kText = "VEK_Overwrite::engine()";
  const char* kFile = "vek_overwrite";
  const VEK_Header* h = base != nullptr ? base->header() : nullptr;
  if (h == nullptr || h->data_type() == nullptr) {
    m_manager->report(kStatusArgument, kText, kFile, 65);
    return nullptr;
  }
  const uint16_t bits = h->bits_per_sample;
  if (h->data_type() == VEK_DataType_u_integer::instance()) {
    // 1-bit samples have no C++ type of their own and share the unsigned char operator with 8-bit
    // ones.
    if (bits == 1 || bits == 8) {
      return VEK_OpPixelsMasked<O, unsigned char>(m_manager).engine(base, overlay, mask, x, y);
    }
    if (bits == 16) {
      return VEK_OpPixelsMasked<O, unsigned short>(m_manager).engine(base, overlay, mask, x, y);
    }
    if (bits == 32) {
      return VEK_OpPixelsMasked<O, unsigned int>(m_manager).engine(base, overlay, mask, x, y);
    }
  } else if (h->data_type() == VEK_DataType_s_integer::instance()) {
    // The signed branch has no 1-bit case, so a signed 1-bit base ends in the unsupported report.
    if (bits == 8) return VEK_OpPixelsMasked<O, char>(m_manager).engine(base, overlay, mask, x, y);
    if (bits == 16) {
      return VEK_OpPixelsMasked<O, short>(m_manager).engine(base, overlay, mask, x, y);
    }
    if (bits == 32) return VEK_OpPixelsMasked<O, int>(m_manager).engine(base, overlay, mask, x, y);
  }
  m_manager->report(kStatusUnsupported, kText, kFile, 99);
  return nullptr;
}

// Works on runs only when both images are `qv_rle` and the offset is (0, 0), because the run merge
// joins line n of one image with line n of the other. A shift of even one pixel, or one raw input,
// sends the pair to the pixel operator instead.
VEK_Engine* VEK_Or::engine(VEK_Engine* base, VEK_Engine* overlay, int64_t x, int64_t y) {
  const VEK_EncodeType* rle = VEK_EncodeType_qv_rle::instance();
  if (base != nullptr && overlay != nullptr && base->header() != nullptr &&
      overlay->header() != nullptr && base->header()->encode_type() == rle &&
      overlay->header()->encode_type() == rle && x == 0 && y == 0) {
    return VEK_OrQVRLE(m_manager).engine(base, overlay);
  }
  return VEK_OpPixelsUnMasked<VEK_PixelOperator::Or>(m_manager).engine(base, overlay, x, y);
}

}  // namespace vek
