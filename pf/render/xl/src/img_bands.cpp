// pf/render/xl/src/img_bands.cpp - pending image bands
// The bands of a colour-matching batch wait in arrival order, each with its pixels in an
// unlocked moveable block and the clip of the moment it was queued (a complex clip as
// serialised path records), until they are converted together and written.

#include "qvrender/img_bands.h"

#include "qvrender/color_match.h"
#include "qvrender/img_compress.h"
#include "qvrender/img_rows.h"
#include "qvrender/xl_brush.h"
#include "qvrender/xl_clip.h"
#include "qvrender/xl_emit.h"

#include "win/memory.h"

#include <cmath>
#include <cstring>

using Qvpf::RenderPDev;

namespace img_bands {

constexpr DWORD kRotateMinimum = 64;

void FreeClip(BandClip* clip) {
  if (clip->path != nullptr) GlobalFree(clip->path);
  clip->path = nullptr;
  clip->pathSize = clip->pathRecordCount = 0;
}

// Writes the first band of \p list. true when it went out whole.
bool WriteBand(RenderPDev* pdev, ImageBand* band) {
  BYTE* pixels = nullptr;
  HGLOBAL handle = nullptr;
  if (ImgLockBand(band, &pixels, &handle) != 0) return false;
  ImageHeader& h = band->header;
  const BandClip& c = band->clip;
  const SavedClip saved{c.iDComplexity, c.rclBounds, c.path, c.pathSize, c.pathRecordCount};
  const RECTL target{std::min(c.target[0], c.target[2]), std::min(c.target[1], c.target[3]),
                     std::max(c.target[0], c.target[2]), std::max(c.target[1], c.target[3])};
  if (XlSetROP(pdev, 0xCC) != 0 || ClipApply(pdev, nullptr, &target, &saved) != 1) return false;

  ImageOutputFormat format{};
  format.cursorX = LONG(h.x);
  format.cursorY = LONG(h.y);
  bool rotated = false;
  if (pdev->imageRotation != 0 && h.width > kRotateMinimum && h.height > kRotateMinimum) {
    if (pdev->imageRotateCache == nullptr)
      pdev->imageRotateCache = static_cast<RotateCache*>(GlobalAlloc(GPTR, sizeof(RotateCache)));
    BYTE* turned = nullptr;
    if (pdev->imageRotateCache != nullptr &&
        ImgRotatePixels90(pdev->imageRotateCache, h.width, h.height, LONG(h.width) * 3, 24, pixels,
                          &turned) == 0) {
      // The image's height on the page, from the size it had before the turn.
      const FLOAT drawnHeight =
          h.matrix[3] != 0 ? FLOAT(h.height) / h.matrix[3] : FLOAT(h.destinationHeight);
      std::swap(h.width, h.height);
      std::swap(h.destinationWidth, h.destinationHeight);
      h.y += drawnHeight;
      if (XlSetPageRotation(pdev, 90) != 0) return false;
      rotated = true;
      pixels = turned;
      format.cursorX = LONG(-h.y);
      format.cursorY = LONG(h.x);
    }
  }
  format.colorMapping = 0;
  format.colorDepth = 2;
  format.colorSpace = kXlSpaceRgb;
  format.compression = kImgCompressNone;
  bool ok = XlSetCursor(pdev, POINTL{format.cursorX, format.cursorY}) == 0 &&
            XlSetColorSpace(pdev, kXlSpaceRgb) == 0;
  if (ok && pdev->bandStore != nullptr && pdev->bandStore->compressionMode == kBandStoreJpeg)
    ok = ImgWriteJpegImage(pdev, &h, &format, pixels);
  if (ok && h.method != kImgMethodJpeg) {
    ok = XlWriteBeginImage(pdev, 0, 2, h.width, h.height, h.destinationWidth,
                           h.destinationHeight) == 0;
    if (ok) {
      ImgSwapRedBlue(pixels, h.width, h.height);
      ok = h.height != 0 &&
           ImgWriteImageBlocks(pdev, h.byteCount / h.height, h.height, &format, pixels) == 1;
    }
  }
  ok = ok && XlWriteEndImage(pdev) == 0;
  if (rotated && XlSetPageRotation(pdev, 270) != 0) ok = false;
  return ok;
}

}  // namespace img_bands

int ImgLockBand(ImageBand* band, BYTE** pixels, HGLOBAL* handle) {
  if (pixels != nullptr) *pixels = nullptr;
  if (handle != nullptr) *handle = nullptr;
  if (band == nullptr || pixels == nullptr || handle == nullptr || band->pixels == nullptr)
    return -1;
  BYTE* p = static_cast<BYTE*>(GlobalLock(band->pixels));
  if (p == nullptr) return -1;
  *pixels = band->locked = p;
  *handle = band->pixels;
  return 0;
}

int ImgUnlockBand(ImageBand* band, BYTE* pixels, HGLOBAL handle) {
  if (band == nullptr) return -1;
  if (band->pixels != nullptr && band->pixels != handle) return -1;
  if (pixels != nullptr && handle != nullptr) GlobalUnlock(handle);
  band->pixels = handle;
  band->locked = nullptr;
  return 0;
}

int ImgCaptureClip(const RECTL* target, CLIPOBJ* clip, BandClip* record) {
  if (record == nullptr) return -1;
  *record = BandClip{};
  if (target != nullptr) {
    record->target[0] = target->left;
    record->target[1] = target->top;
    record->target[2] = target->right;
    record->target[3] = target->bottom;
  }
  if (clip == nullptr) return -1;
  const BYTE complexity = clip->iDComplexity;
  if (complexity != DC_TRIVIAL && complexity != DC_RECT && complexity != DC_COMPLEX) return -1;
  record->iUniq = clip->iUniq;
  record->rclBounds = clip->rclBounds;
  record->iDComplexity = clip->iDComplexity;
  record->iFComplexity = clip->iFComplexity;
  record->iMode = clip->iMode;
  record->fjOptions = clip->fjOptions;
  if (complexity != DC_COMPLEX) return 0;
  PATHOBJ* path = CLIPOBJ_ppoGetPath(clip);
  if (path == nullptr) return -1;
  DWORD count = 0;
  const DWORD size = ClipPathMeasure(path, &count);
  BYTE* block = size != 0 ? static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, size)) : nullptr;
  const bool ok = block != nullptr && ClipPathSerialize(block, path, size, count) == 1;
  EngDeletePath(path);
  if (!ok) {
    if (block != nullptr) GlobalFree(block);
    return -1;
  }
  record->path = block;
  record->pathSize = size;
  record->pathRecordCount = count;
  return 0;
}

int ImgQueueBand(BandList* list, CLIPOBJ* clip, const RECTL* target, const ImageHeader* header,
                 BYTE** pixels, HGLOBAL* handle) {
  if (list == nullptr || header == nullptr || pixels == nullptr || handle == nullptr) return -1;
  BandClip clipRecord;
  if (ImgCaptureClip(target, clip, &clipRecord) != 0) return -1;
  auto* band = static_cast<ImageBand*>(GlobalAlloc(GPTR, sizeof(ImageBand)));
  if (band == nullptr) {
    img_bands::FreeClip(&clipRecord);
    return -2;
  }
  band->previous = list->last;
  if (list->last != nullptr)
    list->last->next = band;
  else
    list->first = band;
  list->last = band;
  ++list->count;
  band->clip = clipRecord;
  band->header = *header;
  band->header.palette = nullptr;
  if (*pixels == nullptr || *handle == nullptr || ImgUnlockBand(band, *pixels, *handle) != 0) {
    ImgFreeBand(list, band, 0);
    return -1;
  }
  *pixels = nullptr;
  *handle = nullptr;
  return 0;
}

int ImgFreeBand(BandList* list, ImageBand* band, int freePixels) {
  if (list == nullptr || band == nullptr) return -1;
  if (band != list->first && band != list->last) return -1;
  if (list->first == band && list->last == band) {
    list->first = list->last = nullptr;
  } else if (list->first == band) {
    list->first = band->next;
    list->first->previous = nullptr;
  } else {
    list->last = band->previous;
    list->last->next = nullptr;
  }
  img_bands::FreeClip(&band->clip);
  if (freePixels == 1 && band->pixels != nullptr) {
    if (band->locked != nullptr) GlobalUnlock(band->pixels);
    GlobalFree(band->pixels);
  }
  GlobalFree(band);
  --list->count;
  return 0;
}

int ImgWritePendingBands(RenderPDev* pdev) {
  if (pdev == nullptr || pdev->bandList == nullptr) return 0;
  BandList* list = pdev->bandList;
  while (list->first != nullptr) {
    ImageBand* band = list->first;
    if (!img_bands::WriteBand(pdev, band)) {
      if (band->locked != nullptr) ImgUnlockBand(band, band->locked, band->pixels);
      return 0;
    }
    ImgFreeBand(list, band, 1);
  }
  return 1;
}

int ImgFlushPendingBands(RenderPDev* pdev, int useLibrary) {
  if (pdev == nullptr) return -1;
  BandList* list = pdev->bandList;
  if (list != nullptr && pdev->colorMatch != nullptr &&
      ColorMatchConvertBands(pdev->colorMatch, list, pdev, useLibrary) == 0 &&
      ImgWritePendingBands(pdev) == 1)
    return 0;
  if (list != nullptr)
    while (list->first != nullptr) ImgFreeBand(list, list->first, 1);
  return -1;
}
