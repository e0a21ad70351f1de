// scanext/src/front/imageclip.cpp - CImageClip, the fronts of ImageClip and ClipDeskewImage
#include "scanext/dibimage.h"

#include <algorithm>

#include "front/scanip_run.h"
#include "core/crop/source/vek_crop.h"
#include "vek/vek.h"
#include "vek/vek_cropandrotate.h"

using vek::VEK_Crop;
using vek::VEK_CropAndRotate;
using vek::VEK_Engine;
using vek::VEK_Manager;

// Cuts a rectangle out of a DIB, either straight or with a deskew, and writes it as a DIB of the
// same kind. Both methods check the source, then build read, one crop operator and write inside
// RunChain(), whose verdict becomes the HRESULT. The destination's size is not passed in, so the
// caller must provide room for the padded lines of the result.
HRESULT CImageClip::clip(const void* src, int32_t width, int32_t height, int32_t bits,
                         int32_t channels, void* dst, int32_t left, int32_t top,
                         int32_t region_width, int32_t region_height) {
  // A negative region size would be sign-extended into a crop of nearly 2^64 pixels.
  if (!DibImageFits(channels, bits, width, height, src) || dst == nullptr || region_width < 0 ||
      region_height < 0) {
    return E_FAIL;
  }
  // Only the origin is clamped: with a width of 100, left -5 becomes 0 and 250 becomes 99. The
  // upper bound is at least 0 because DibImageFits() has refused empty images.
  const auto x = static_cast<uint64_t>(std::clamp(left, 0, width - 1));
  const auto y = static_cast<uint64_t>(std::clamp(top, 0, height - 1));
  const bool done = scanip_front::RunChain([&](VEK_Manager* m) {
    VEK_Engine* e = read(m, int64_t{channels} * bits, static_cast<uint64_t>(width),
                         static_cast<uint64_t>(height), static_cast<const uint8_t*>(src), true);
    if (e != nullptr) {
      e = VEK_Crop(m).engine(e, x, y, static_cast<uint64_t>(region_width),
                             static_cast<uint64_t>(region_height));
    }
    return e != nullptr && write(m, e, static_cast<uint8_t*>(dst));
  });
  return done ? S_OK : E_FAIL;
}

// Unlike clip(), this leaves the origin unclamped. The size outputs start as the source's size and
// keep it if the call fails before the operator is built.
HRESULT CImageClip::clip_deskew(const void* src, int32_t width, int32_t height, int32_t bits,
                                int32_t channels, void* dst, int32_t left, int32_t top,
                                int32_t region_width, int32_t region_height, int32_t deskew_x,
                                int32_t deskew_y, int32_t* out_width, int32_t* out_height) {
  if (out_width == nullptr || out_height == nullptr) return E_POINTER;
  *out_width = width;
  *out_height = height;
  if (!DibImageFits(channels, bits, width, height, src) || dst == nullptr) return E_FAIL;
  VEK_CropAndRotate::Param param;
  // Computed in 64 bits so that two large 32-bit values cannot overflow. The edge is inclusive:
  // left 10 and width 50 give 59.
  const int64_t right = int64_t{left} + region_width - 1;
  const int64_t bottom = int64_t{top} + region_height - 1;
  // A negative left turns into a value near 2^64, so left -5 with width 20 gives right 14, which
  // is less than left, and the region is marked invalid.
  param.region.left = static_cast<uint64_t>(int64_t{left});
  param.region.right = static_cast<uint64_t>(right);
  param.region.top = static_cast<uint64_t>(int64_t{top});
  param.region.bottom = static_cast<uint64_t>(bottom);
  param.region.invalid =
      param.region.right < param.region.left || param.region.bottom < param.region.top ? 1 : 0;
  param.deskew_x = static_cast<uint64_t>(int64_t{deskew_x});
  param.deskew_y = static_cast<uint64_t>(int64_t{deskew_y});
  const bool done = scanip_front::RunChain([&](VEK_Manager* m) {
    VEK_Engine* e = read(m, int64_t{channels} * bits, static_cast<uint64_t>(width),
                         static_cast<uint64_t>(height), static_cast<const uint8_t*>(src), true);
    if (e != nullptr) e = VEK_CropAndRotate(m).engine(e, param, nullptr);
    if (e == nullptr) return false;
    // The caller learns the size before the run, to place the result.
    *out_width = static_cast<int32_t>(static_cast<uint32_t>(e->header()->width));
    *out_height = static_cast<int32_t>(static_cast<uint32_t>(e->header()->height));
    // If the write fails, the size set above stays with the caller beside E_FAIL.
    return write(m, e, static_cast<uint8_t*>(dst));
  });
  return done ? S_OK : E_FAIL;
}
