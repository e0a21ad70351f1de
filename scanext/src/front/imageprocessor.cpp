// scanext/src/front/imageprocessor.cpp - CImageProcessor, the ImageProcessing pipeline
// Read, scale, gray for a 1-bit destination, tone, binarise, edge erase, quarter turn,
// mirror, write: each step an operator appended to one chain, each under its condition.
#include "scanext/dibimage.h"

#include <algorithm>
#include <cmath>

#include "front/scanip_run.h"
#include "scanext/vek_devicebrightnessandcontrast.h"
#include "core/mirror/source/vek_mirrory.h"
#include "core/rotate/source/vek_rotate90.h"
#include "vek/vek.h"
#include "vek/vek_branch.h"
#include "vek/vek_colorspace.h"
#include "vek/vek_constantcolor.h"
#include "vek/vek_convert1bit.h"
#include "vek/vek_errordiffusion.h"
#include "vek/vek_operation.h"
#include "vek/vek_scale.h"

using vek::VEK_Branch;
using vek::VEK_ColorSpace;
using vek::VEK_ConstantColor;
using vek::VEK_ConvertGrayTo1Bit;
using vek::VEK_DeviceBrightnessAndContrast;
using vek::VEK_Engine;
using vek::VEK_ErrorDiffusion;
using vek::VEK_Header;
using vek::VEK_Manager;
using vek::VEK_MirrorY;
using vek::VEK_Or;
using vek::VEK_Overwrite;
using vek::VEK_Rotate90;
using vek::VEK_ScaleCC;
using vek::VEK_Vector;

namespace {

// Rows: resolution class 0-4; columns: threshold level -5..+5.
constexpr uint8_t kThresholdTable[5][11] = {
    {128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128},
    {128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128},
    {128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128},
    {128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128},
    {128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128},
};

// Millimetres at \p dpi as whole pixels, truncated toward zero.
int64_t marginPixels(int32_t millimetres, int32_t dpi) {
  // 5 mm at 300 dpi is 59.06, so 59 pixels.
  return static_cast<int64_t>(
      std::trunc(static_cast<double>(millimetres) * static_cast<double>(dpi) / 25.4));
}

}  // namespace

int32_t CImageProcessor::resolution_class(uint32_t dpi) {
  if (dpi < 240) return 0;
  if (dpi < 360) return 1;
  if (dpi < 500) return 2;
  // This bound is inclusive, unlike those above: 500 to 600 is class 3 and 601 is class 4.
  if (dpi <= 600) return 3;
  return 4;
}

// Both arguments are clamped, so no input can index outside the table: level -5 or lower uses
// column 0, level 0 column 5, level 5 or higher column 10.
uint8_t CImageProcessor::threshold(int32_t resolution_class, int32_t level) {
  const int32_t row = std::clamp(resolution_class, 0, 4);
  return kThresholdTable[row][std::clamp(level, -5, 5) + 5];
}

// Builds a white mask as large as the image, lays two black windows over it and ORs the two: white
// forces a pixel to white, black leaves it as it is. The windows sit one above the other, so the
// gap between them erases the centre band.
VEK_Engine* CImageProcessor::edge_erase(VEK_Manager* m, VEK_Engine* image,
                                        const ImageProcessingParam& p) {
  const VEK_Header* h = image->header();
  const uint64_t W = h->width, H = h->height;
  // The image has already been scaled to the destination size, hence the destination's resolution.
  const int32_t dpi = p.destination.resolution;
  int64_t L = marginPixels(p.erase_left, dpi), T = marginPixels(p.erase_top, dpi);
  int64_t Rt = marginPixels(p.erase_right, dpi), B = marginPixels(p.erase_bottom, dpi);
  int64_t C = marginPixels(p.erase_centre, dpi);
  // A negative margin counts as larger than the image.
  auto covers = [](std::initializer_list<int64_t> margins, uint64_t size) {
    uint64_t sum = 0;
    for (int64_t v : margins) {
      if (v < 0) return true;
      sum += static_cast<uint64_t>(v);
    }
    return sum >= size;
  };
  // Margins that meet are cut to half each. For the width, one column at least still remains open,
  // as kw below shows; for the height no window is left and the whole image turns white.
  if (covers({L, Rt}, W)) L = Rt = static_cast<int64_t>(W / 2);
  if (covers({T, B, C}, H)) {
    T = B = static_cast<int64_t>(H / 2);
    C = 0;
  }
  const auto uL = static_cast<uint64_t>(L), uRt = static_cast<uint64_t>(Rt);
  const auto uT = static_cast<uint64_t>(T), uB = static_cast<uint64_t>(B);
  const auto uC = static_cast<uint64_t>(C);

  VEK_Vector<unsigned int> white(m), black(m);
  if (!white.assign(3, 255) || !black.assign(3, 0)) return nullptr;
  VEK_Header mask_header(m);
  if (!mask_header.assign(*h)) return nullptr;
  VEK_Engine* mask = VEK_ConstantColor(m).engine(&mask_header, white);
  if (mask == nullptr) return image;  // no mask: the erase is left out

  // The subtraction is capped at W - 1, so it cannot wrap and kw is at least 1.
  const uint64_t kw = W - std::min(uL + uRt, W - 1);
  // The two windows share what the margins and the band leave. With H = 1000, margins of 50 and a
  // band of 100, kh is 400: rows 50 to 449 and 550 to 949 stay, 450 to 549 are erased. With a
  // bottom margin of 150, kh is 350 and the second window starts at 1000 - 150 - 350 = 500.
  const uint64_t kh = (H - std::min(uT + uB + uC, H - 1)) / 2;
  if (kw != 0 && kh != 0) {
    // With equal top and bottom the second window starts below the centre band; otherwise
    // it ends where the bottom margin starts.
    const uint64_t second = uT == uB ? (H + uC) / 2 : H - uB - kh;
    VEK_Header keep_header(m);
    if (!keep_header.assign(*h)) return nullptr;
    keep_header.width = kw;
    keep_header.height = kh;
    VEK_Engine* keep = VEK_ConstantColor(m).engine(&keep_header, black);
    // Both windows take the same black area, so its engine is split into two branches, one for
    // each overwrite.
    VEK_Vector<VEK_Engine*> keeps = VEK_Branch(m).engine(keep, 2);
    if (keeps.size() != 2) return nullptr;
    mask = VEK_Overwrite(m).engine(mask, keeps.data()[0], L, T);
    mask = VEK_Overwrite(m).engine(mask, keeps.data()[1], L, static_cast<int64_t>(second));
  }
  return VEK_Or(m).engine(image, mask, 0, 0);
}

// Builds the chain one operator at a time; a null engine skips the remaining steps and makes the
// result 0. Later steps look at the header the earlier ones produced, not at the source
// descriptor, so their order matters.
int32_t CImageProcessor::process(const ImageProcessingParam& p) {
  const ImageDescriptor& src = p.source;
  const ImageDescriptor& dst = p.destination;
  // Caller sizes are checked before any chain is built.
  if (!RecordFits(p)) return 0;
  // The threshold depends on the source's resolution, while the erase margins use the
  // destination's.
  m_resolution_class = resolution_class(src.resolution);
  const bool one_bit_out = dst.bits == 1;
  const bool done = scanip_front::RunChain([&](VEK_Manager* m) {
    VEK_Engine* e = read(m, src, p.reverse_source != 0);
    if (e != nullptr && (dst.width != src.width || dst.height != src.height)) {
      e = VEK_ScaleCC(m).engine(e, static_cast<uint64_t>(int64_t{dst.width}),
                                static_cast<uint64_t>(int64_t{dst.height}));
    }
    // Has to come before binarising, which accepts only a single 8-bit channel.
    if (e != nullptr && e->header()->channels == 3 && one_bit_out) {
      e = VEK_ColorSpace(m).engine(e, vek::VEK_ColorType_gray::instance());
    }
    if (e != nullptr && (p.contrast != 0 || p.brightness != 0)) {
      const VEK_DeviceBrightnessAndContrast::Param tone = {
          p.brightness, p.contrast, static_cast<uint8_t>(one_bit_out ? 1 : 0), 0};
      e = VEK_DeviceBrightnessAndContrast(m).engine(e, &tone);
    }
    if (e != nullptr && dst.channels == 1 && one_bit_out && e->header()->bits_per_sample == 8 &&
        e->header()->channels == 1) {
      if (p.error_diffusion != 0) {
        e = VEK_ErrorDiffusion(m).engine(e, 1);
      } else {
        e = VEK_ConvertGrayTo1Bit(m).engine(e, threshold(m_resolution_class, p.threshold), false);
      }
    }
    // Runs after tone and binarising, so neither can alter the erased area, and before the turn,
    // so the margins refer to the unturned picture. A negative margin also starts it.
    if (e != nullptr && (p.erase_left != 0 || p.erase_top != 0 || p.erase_right != 0 ||
                         p.erase_bottom != 0 || p.erase_centre != 0)) {
      e = edge_erase(m, e, p);
    }
    if (e != nullptr && p.rotation != 0) {
      // The chain's picture lies bottom-up: without the mirror a quarter turn goes the
      // other way round.
      int64_t angle = p.rotation;
      // Swaps 90 and 270; 180 is the same in both directions and passes unchanged.
      if (p.mirror == 0 && angle == 90) {
        angle = 270;
      } else if (p.mirror == 0 && angle == 270) {
        angle = 90;
      }
      e = VEK_Rotate90(m).engine(e, angle);
    }
    if (e != nullptr && p.mirror != 0) e = VEK_MirrorY(m).engine(e);
    // After a quarter turn width and height are exchanged, and the buffer must suit that: an 8-bit
    // result of 100 x 50 is written as 100 lines with a stride of 52.
    return e != nullptr && write(m, e, static_cast<uint8_t*>(dst.pixels));
  });
  return done ? 1 : 0;
}
