// pf/render/xl/src/cm_standins.cpp - interim forms of the band list that colour matching
// calls
// Each keeps its interface and only what colour matching relies on; their own code
// replaces this file.

#include "qvrender/color_match.h"
#include "qvrender/img_bands.h"

#include "win/memory.h"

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

// Converts only: writing the bands is not here yet, so they are freed after conversion.
int ImgFlushPendingBands(Qvpf::RenderPDev* pdev, int useLibrary) {
  if (pdev == nullptr || pdev->bandList == nullptr) return -1;
  BandList* list = pdev->bandList;
  const int rc = pdev->colorMatch != nullptr
                     ? ColorMatchConvertBands(pdev->colorMatch, list, pdev, useLibrary)
                     : -1;
  while (list->first != nullptr) {
    ImageBand* b = list->first;
    list->first = b->next;
    if (b->pixels != nullptr) GlobalFree(b->pixels);
    GlobalFree(b);
  }
  list->last = nullptr;
  list->count = 0;
  return rc == 0 ? 0 : -1;
}
