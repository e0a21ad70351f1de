// pf/render/xl/src/img_reduce_setup.cpp - whether an image is reduced, and to what size

#include "qvrender/img_reduce.h"

#include "qvrender/img_rows.h"
#include "qvrender/rm_items.h"
#include "win/memory.h"

#include <cstdlib>

namespace img_reduce_setup {

// Decides whether an image qualifies for reduction and, if so, hands the caller's state a heap
// record of the resolutions together with the reduced size. ImgSetupReduction turns away
// unsuitable input first, then reads the device items through ItemOrZero, so a missing item and a
// zero one count alike, and allocates only once those values are known to fit. The state is
// written last, so a return of 0 leaves it untouched.
constexpr BYTE kRopSourceCopy = 0xCC;
constexpr WORD kItemReductionOn = 1302, kItemTargetResolution = 350;
constexpr WORD kItemXResolution = 20, kItemYResolution = 21;

// An item's value, 0 when it has none.
DWORD ItemOrZero(Qvpf::RenderPDev* pdev, WORD id) {
  const ULONG_PTR v = Qvpf::ItemGetValueOrDefault(pdev, id, 0, 0);
  return v == Qvpf::kItemNoValue ? 0 : DWORD(v);
}

}  // namespace img_reduce_setup

int ImgSetupReduction(Qvpf::RenderPDev* pdev, ImageReductionState* state, SURFOBJ* source,
                      const RECTL* target, BYTE rop3, DWORD width, DWORD height) {
  using namespace img_reduce_setup;
  if (pdev == nullptr || state == nullptr || source == nullptr || target == nullptr) return 0;
  // An unknown bitmap format has a depth of 0 and is refused here together with the palette
  // depths.
  if (rop3 != kRopSourceCopy || ImgBitsPerPixel(source->iBitmapFormat) <= 8) return 0;
  if (width > 0xFFFF || height > 0xFFFF) return 0;  // the record's sizes are 16-bit
  if ((ItemOrZero(pdev, kItemReductionOn) & 0xFF) == 0) return 0;
  const DWORD targetResolution = ItemOrZero(pdev, kItemTargetResolution);
  if (targetResolution == 0 || targetResolution > 0xFFFF) return 0;
  const DWORD xResolution = ItemOrZero(pdev, kItemXResolution);
  const DWORD yResolution = ItemOrZero(pdev, kItemYResolution);
  if (xResolution == 0 || yResolution == 0 || xResolution > 0xFFFF || yResolution > 0xFFFF)
    return 0;
  auto* record = static_cast<ImageReduction*>(GlobalAlloc(GPTR, sizeof(ImageReduction)));
  if (record == nullptr) return 0;
  record->kind = kReductionKind;
  record->xResolution = WORD(xResolution);
  record->yResolution = WORD(yResolution);
  record->targetResolution = WORD(targetResolution);
  // Widening before the subtraction avoids 32-bit overflow, and the absolute value admits mirrored
  // rectangles: left 500 and right 100 give 400.
  const int64_t dx = std::llabs(int64_t(target->right) - target->left);
  const int64_t dy = std::llabs(int64_t(target->bottom) - target->top);
  DWORD outWidth = 0, outHeight = 0;
  // One smaller side is enough: 1000x800 to 500x800 is kept, an unchanged 1000x800 is dropped. The
  // state does not hold the record yet, so it is freed here.
  if (dx > 0xFFFFFFFF || dy > 0xFFFFFFFF ||
      ImgReducedSize(width, height, DWORD(dx), DWORD(dy), &outWidth, &outHeight, record) == 0 ||
      (outWidth >= width && outHeight >= height)) {
    GlobalFree(record);
    return 0;
  }
  state->active = 1;
  state->record = record;
  state->outputWidth = outWidth;
  state->outputHeight = outHeight;
  return 1;
}
