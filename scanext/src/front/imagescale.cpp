// scanext/src/front/imagescale.cpp - CImageScaleCubicConvolution, the ImageZoomed front
#include "scanext/dibimage.h"

#include "front/scanip_run.h"
#include "vek/vek.h"
#include "vek/vek_scale.h"

#include <cstdint>

using vek::VEK_Engine;
using vek::VEK_Header;
using vek::VEK_Manager;
using vek::VEK_ScaleCC;

namespace {

// Whether the pixel arrays of \p src and of the zoomed \p dst share a byte.
bool Overlap(const ImageDescriptor& src, const ImageDescriptor& dst) {
  const int64_t kind = int64_t{src.channels} * src.bits;
  DibLayout in, out;
  if (!DibLayoutOf(kind, static_cast<uint64_t>(src.width), in) ||
      !DibLayoutOf(kind, static_cast<uint64_t>(dst.width), out))
    return false;
  const auto a = reinterpret_cast<uintptr_t>(src.pixels);
  const auto b = reinterpret_cast<uintptr_t>(dst.pixels);
  const uint64_t aBytes = in.stride * static_cast<uint64_t>(src.height);
  const uint64_t bBytes = out.stride * static_cast<uint64_t>(dst.height);
  return a < b ? b - a < aBytes : a - b < bBytes;
}

}  // namespace

VEK_Engine* CImageScaleCubicConvolution::scale(VEK_Manager* manager, VEK_Engine* upstream,
                                               uint64_t width, uint64_t height) {
  return VEK_ScaleCC(manager).engine(upstream, width, height);
}

uint32_t CImageScaleCubicConvolution::zoom(const ImageProcessingParam& p) {
  const ImageDescriptor& src = p.source;
  const ImageDescriptor& dst = p.destination;
  if (!RecordFits(p)) return 0;
  // Enlarged lines written into the source array would overtake the lines still to be read.
  if ((dst.width > src.width || dst.height > src.height) && Overlap(src, dst)) return 0;
  uint64_t bytes = 0;
  const bool done = scanip_front::RunChain([&](VEK_Manager* m) {
    VEK_Engine* e = read(m, src, p.reverse_source != 0);
    // The scaler runs even for the same size.
    if (e != nullptr) {
      e = scale(m, e, static_cast<uint64_t>(dst.width), static_cast<uint64_t>(dst.height));
    }
    if (e == nullptr) return false;
    const VEK_Header* h = e->header();
    DibLayout layout;
    if (!DibLayoutOf(int64_t{h->channels} * h->bits_per_sample, h->width, layout)) return false;
    // A count of 2^32 bytes or more has no 32-bit answer.
    if (h->height > UINT32_MAX / layout.stride) return false;
    bytes = layout.stride * h->height;
    return write(m, e, static_cast<uint8_t*>(dst.pixels));
  });
  return done ? static_cast<uint32_t>(bytes) : 0;
}
