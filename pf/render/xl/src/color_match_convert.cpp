// pf/render/xl/src/color_match_convert.cpp - colour matching of solid colours and images
// The stages of a colour or an image are chosen once into a flag word; each then runs
// over the whole run of colours with integer arithmetic.

#include "qvrender/color_match.h"

#include "color_match_items.h"
#include "icc_tetra.h"
#include "qvrender/color_detect.h"
#include "qvrender/img_bands.h"
#include "qvrender/pg_stamp.h"
#include "qvrender/rm_items.h"

#include "win/memory.h"

#include <algorithm>
#include <cstring>

namespace color_match_convert {

using Qvpf::RenderPDev;

// Converts solid colours and images held as packed three-byte pixels in blue, green, red order.
// ColorMatchSolidColor picks and runs the stages for text or graphics colours in one call. Images
// take two steps: ColorMatchPrepareBitmap stores the stages in bitmapFlags, and
// ColorMatchConvertPixels or ColorMatchConvertBands later reads them, so the preparation must come
// first. The simulation table leads, the profile transforms follow, and for images the adjustment
// matrix comes last. Images may also be grouped into batches for an external library, which only
// the band path calls.
bool SimulationOn(const ColorMatch* cm, const RenderPDev* pdev) {
  // A simulation without a grid counts as off, which lets ColorMatchSolidColor use the grid
  // without a null test of its own.
  return cm->simulation != nullptr && cm->simulation->grid != nullptr &&
         pdev->colorSimulationMode != 0 && pdev->jobState.pageColorMode != 1;
}

BYTE Clamp255(LONG v) { return BYTE(std::clamp<LONG>(v, 0, 255)); }

// The integer part of a 16.16 value.
LONG IntegerPart(LONG v) { return v / 65536; }

// Scales each byte by a 16.16 factor and adds the whole part of the offset. A factor of 65536
// becomes 16384 after the shift, and 128 * 257 * 16384 >> 22 gives 128 again, so it leaves values
// unchanged.
void ApplyNeutral(const NeutralAdjust* n, BYTE* p, size_t bytes) {
  const int64_t f = n->factor >> 2;
  // The division drops the fraction toward zero: an offset of -98304 (-1.5) gives -1, where a
  // right shift would give -2.
  const LONG o = IntegerPart(n->offset);
  for (size_t i = 0; i < bytes; ++i) p[i] = Clamp255(o + LONG((p[i] * 257 * f) >> 22));
}

// One pixel with unequal channels makes the whole run non-neutral; an empty run counts as neutral.
bool AllNeutral(const BYTE* p, size_t n) {
  for (size_t i = 0; i < n; ++i, p += 3)
    if (p[0] != p[1] || p[1] != p[2]) return false;
  return true;
}

// Stages 0x200, 0x8 and 0x10 of an image, in place.
void ImageFirstStages(const ColorMatch* cm, RenderPDev* pdev, WORD flags, BYTE* p, DWORD width,
                      DWORD height) {
  const size_t n = size_t(width) * height;
  // Detection has to see the simulated pixels, so it runs between the table and the transforms.
  if (flags & kCmBmpSimulation) {
    ColorMatchApplyTable(cm->simulation != nullptr ? cm->simulation->grid : nullptr, p, p, n);
    ColorDetectImage(pdev, p, width, height, nullptr, 0, 4, 24);
  }
  if (flags & kCmBmpColorTemperature) IccApplyTransform(cm->colorTemperature, p, p, n);
  if (flags & kCmBmpProfile) IccApplyTransform(cm->imageProfile, p, p, n);
}

// Locks each band in turn and hands its pixels with a work buffer of its size to \p step;
// the work buffer is then copied back. \returns 0, -1 (a band cannot be locked or is
// smaller than its header says) or -2 (no memory).
template <class Step>
int ForEachBand(BandList* list, Step step) {
  for (ImageBand* b = list->first; b != nullptr; b = b->next) {
    BYTE* pixels = nullptr;
    HGLOBAL handle = nullptr;
    if (ImgLockBand(b, &pixels, &handle) != 0) return -1;
    // Rows are taken as packed, with no padding between them.
    const size_t bytes = size_t(b->header.width) * b->header.height * 3;
    // The size is checked against the real memory block before anything is read. An empty band
    // still asks for one byte, so a null buffer always means one of the two errors below.
    BYTE* work = bytes <= GlobalSize(handle)
                     ? static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, std::max<size_t>(bytes, 1)))
                     : nullptr;
    if (work == nullptr) {
      ImgUnlockBand(b, pixels, handle);
      // Both failures leave work null, so the size test is repeated to tell them apart. Bands
      // handled before this one keep their converted pixels.
      return bytes <= GlobalSize(handle) ? -2 : -1;
    }
    step(b, pixels, work, bytes);
    // The whole buffer is copied back and it starts uninitialised, so step must fill all of it,
    // even when it changes nothing.
    std::memcpy(pixels, work, bytes);
    GlobalFree(work);
    ImgUnlockBand(b, pixels, handle);
  }
  return 0;
}

}  // namespace color_match_convert

using namespace color_match_convert;

// Applies a 3x3 matrix in 16.16 plus an offset per channel; a null matrix copies the pixels. Each
// row sums its three products before the shift, so the fraction is lost only once. With 65536 on
// the diagonal, zeros elsewhere and a red offset of 10 * 65536, red 200 becomes 210.
void ColorMatchApplyAdjust(const ColorAdjustMatrix* m, const BYTE* in, BYTE* out, size_t n) {
  if (m == nullptr) {
    if (in != out) std::memmove(out, in, n * 3);
    return;
  }
  int64_t k[9];
  for (int i = 0; i < 9; ++i) k[i] = m->m[i] >> 2;
  const LONG o[3] = {IntegerPart(m->offset[0]), IntegerPart(m->offset[1]),
                     IntegerPart(m->offset[2])};
  for (size_t i = 0; i < n; ++i, in += 3, out += 3) {
    // All three channels are read before any is written, which allows in and out to be the same
    // buffer.
    const int64_t R = in[2] * 257, G = in[1] * 257, B = in[0] * 257;
    const LONG r = o[0] + LONG((k[0] * R + k[1] * G + k[2] * B) >> 22);
    const LONG g = o[1] + LONG((k[3] * R + k[4] * G + k[5] * B) >> 22);
    const LONG b = o[2] + LONG((k[6] * R + k[7] * G + k[8] * B) >> 22);
    out[0] = Clamp255(b);
    out[1] = Clamp255(g);
    out[2] = Clamp255(r);
  }
}

// Looks each colour up in a grid of 17 x 17 x 17 nodes with three words per node, and blends four
// corners of the enclosing cell. A null grid copies the pixels.
void ColorMatchApplyTable(const WORD* grid, const BYTE* in, BYTE* out, size_t n) {
  if (grid == nullptr) {
    if (in != out) std::memmove(out, in, n * 3);
    return;
  }
  for (size_t i = 0; i < n; ++i, in += 3, out += 3) {
    // Multiplying by 257 spreads a byte over 0 to 65535; the top four bits pick the cell and the
    // low twelve are the position in it. 128 becomes 32896, which is cell 8 with fraction 128, and
    // 255 becomes cell 15 with fraction 4095.
    const int a = in[2] * 257, b = in[1] * 257, c = in[0] * 257;
    const size_t base = size_t((a >> 12) * 289 + (b >> 12) * 17 + (c >> 12));
    const int fa = a & 0xFFF, fb = b & 0xFFF, fc = c & 0xFFF;
    // The path steps the channel with the largest fraction first.
    const IccTetra<int64_t> t = IccTetraOf<int64_t>(fa, fb, fc, 4096);
    // Turns a corner code into a node distance: bit 4 moves along red, bit 2 along green and bit 1
    // along blue, so code 6 gives 289 + 17 = 306.
    auto step = [](int c) { return size_t((c & 4) ? 289 : 0) + ((c & 2) ? 17 : 0) + (c & 1); };
    const int64_t w0 = t.w0, w1 = t.w1, w2 = t.w2, w3 = t.w3;
    const size_t s1 = step(t.c1), s2 = step(t.c2);
    const WORD* n0 = grid + base * 3;
    const WORD* n1 = grid + (base + s1) * 3;
    const WORD* n2 = grid + (base + s2) * 3;
    // 307 is 289 + 17 + 1, the corner opposite the base. The highest cell starts at 15 * 307 =
    // 4605, so the furthest node is 4912, the last one of the grid.
    const WORD* n3 = grid + (base + 307) * 3;
    BYTE rgb[3];
    for (int ch = 0; ch < 3; ++ch) {
      const int64_t v =
          int64_t(w0) * n0[ch] + int64_t(w1) * n1[ch] + int64_t(w2) * n2[ch] + int64_t(w3) * n3[ch];
      // Limits the blended value to twelve bits, 0 to 4095, before it is rounded to a byte.
      const int64_t q = v < 65536 ? 0 : v > 0xFFEFFFF ? 4095 : v >> 16;
      // Adding 8 rounds to the nearest step of 16, and values from 4088 up would round to 256,
      // hence the clamp.
      rgb[ch] = BYTE(std::clamp<int64_t>((q + 8) >> 4, 0, 255));
    }
    out[0] = rgb[2];
    out[1] = rgb[1];
    out[2] = rgb[0];
  }
}

// Converts a run of text (objectType 0) or graphics (1) colours and records the chosen stages in
// the matching flag word of cm. Returns 2 when the colours were made neutral, 1 otherwise, -1 for
// bad arguments or an unreadable item, and -5 when count or rows exceeds 65535.
int ColorMatchSolidColor(ColorMatch* cm, const DWORD* detection, RenderPDev* pdev,
                         const void* check, const BYTE* in, BYTE* out, DWORD count, DWORD rows,
                         int objectType, BOOL detectionFirst) {
  if (cm == nullptr || detection == nullptr || pdev == nullptr || check == nullptr ||
      in == nullptr || out == nullptr || (objectType != 0 && objectType != 1))
    return -1;
  WORD mode, neutralSwitches, greySwitches;
  if (!ColorMatchReadItem16(pdev, 270, &mode) || !ColorMatchReadItem16(pdev, 455, &neutralSwitches))
    return -1;
  // Both switch words use the same layout: bit 1 for text, bit 2 for graphics.
  const WORD bit = objectType == 0 ? 1 : 2;
  const bool colour = mode != 1;
  const bool neutralOn = colour && (neutralSwitches & bit) != 0;
  if (count > 65535 || rows > 65535) {
    std::memmove(out, in, size_t(count) * rows * 3);
    return -5;
  }
  const size_t n = size_t(count) * rows;
  std::memmove(out, in, n * 3);
  // From here on out already holds the unconverted colours, so a failed read still leaves usable
  // output; the flag word keeps its earlier value.
  if (!ColorMatchReadItem16(pdev, 454, &greySwitches)) return 1;
  WORD& flags = objectType == 0 ? cm->textFlags : cm->graphicsFlags;
  const NeutralAdjust* neutral = objectType == 0 ? cm->textNeutral : cm->graphicsNeutral;
  const ColorAdjustMatrix* adjust = objectType == 0 ? cm->textAdjust : cm->graphicsAdjust;
  const bool greyOut = !colour && (greySwitches & bit) != 0;

  // In stamp or header mode the flags stay 0 and the colours go out as copied.
  flags = 0;
  if (!PgIsStampOrHeaderMode(pdev)) {
    bool isNeutral = false;
    // A detection of 2 settles the question as neutral. A detection of 1 settles it as not neutral
    // only when detectionFirst is set; otherwise the colours themselves are scanned.
    if (neutralOn)
      isNeutral = *detection == 2 || (!(detectionFirst && *detection == 1) && AllNeutral(in, n));
    if (isNeutral) flags |= neutral != nullptr ? 0x5 : 0x1;
    // Neutral colours skip the colour stages, and so does grey output, whose result is only black
    // or white.
    if (colour ? !isNeutral : !greyOut) {
      if (adjust != nullptr) flags |= kCmSolidAdjust;
      if (cm->colorTemperature != nullptr) flags |= kCmSolidColorTemperature;
      if (cm->graphicsProfile != nullptr) flags |= kCmSolidProfile;
    }
    if (greyOut) flags |= kCmSolidGrey;
    if (SimulationOn(cm, pdev)) flags |= kCmSolidSimulation;
  }

  int answer = 1;
  if (flags & kCmSolidSimulation) {
    ColorMatchApplyTable(cm->simulation->grid, out, out, n);
    // Simulation can change whether a colour is neutral, so it is judged again on the result. If
    // it is now neutral, the colour stages chosen earlier are withdrawn before they run.
    if (ColorDetectImage(pdev, out, DWORD(n), 1, nullptr, 0, 4, 24) == 2 && neutralOn) {
      flags |= neutral != nullptr ? 0x5 : 0x1;
      flags &= WORD(~(kCmSolidAdjust | kCmSolidColorTemperature | kCmSolidProfile));
    }
  }
  if (flags & kCmSolidNeutral) {
    for (size_t i = 0; i < n; ++i) {
      BYTE* p = out + i * 3;
      if (p[0] != p[1] || p[1] != p[2])
        p[0] = p[1] = p[2] = BYTE(((p[0] + p[2]) * 85 + p[1] * 86) >> 8);
    }
    answer = 2;
  }
  // All three bytes of a pixel get the same scaling, so a neutral pixel stays neutral.
  if ((flags & kCmSolidNeutralAdjust) && neutral != nullptr) ApplyNeutral(neutral, out, n * 3);
  if (flags & kCmSolidColorTemperature) IccApplyTransform(cm->colorTemperature, out, out, n);
  if (flags & kCmSolidProfile) IccApplyTransform(cm->graphicsProfile, out, out, n);
  if (flags & kCmSolidAdjust) ColorMatchApplyAdjust(adjust, out, out, n);
  if (flags & kCmSolidGrey) {
    for (size_t i = 0; i < n; ++i) {
      BYTE* p = out + i * 3;
      // Only exact white survives; a pixel such as 255, 255, 254 turns black.
      const BYTE v = p[0] == 255 && p[1] == 255 && p[2] == 255 ? 255 : 0;
      p[0] = p[1] = p[2] = v;
    }
  }
  return answer;
}

// Decides whether a bitmap joins the current batch: 7 means it joins, 6 that it starts a new one,
// and 8 that it cannot be batched and the batch is forgotten. A batch shares its bit depth and at
// least one dimension.
int ColorMatchTrackBitmap(BandList* list, DWORD width, DWORD height, DWORD bitsPerPixel,
                          int entryKind, BYTE rop3) {
  if (list == nullptr) return 8;
  const bool batchable = (bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32) &&
                         entryKind == 2 && rop3 == 0xCC;
  if (!batchable) {
    list->batchState = list->batchBitsPerPixel = list->batchWidth = list->batchHeight = 0;
    return 8;
  }
  if (list->batchState == 3 && list->batchBitsPerPixel == bitsPerPixel) {
    const bool widthKept = list->batchWidth != 0, heightKept = list->batchHeight != 0;
    const bool sameWidth = list->batchWidth == width, sameHeight = list->batchHeight == height;
    if (widthKept && heightKept) {
      if (sameWidth && sameHeight) return 7;
      if (sameWidth) {
        // Zero marks a dimension that varies and is no longer compared. After 100x20, a bitmap of
        // 100x30 clears the height; 100x5 then still joins, but 90x30 starts a new batch.
        list->batchHeight = 0;
        return 7;
      }
      if (sameHeight) {
        list->batchWidth = 0;
        return 7;
      }
    } else if (widthKept) {
      if (sameWidth) return 7;
    } else if (heightKept) {
      if (sameHeight) return 7;
    }
  }
  list->batchState = 3;
  list->batchBitsPerPixel = bitsPerPixel;
  list->batchWidth = width;
  list->batchHeight = height;
  return 6;
}

void ColorMatchPrepareBitmap(ColorMatch* cm, BandList* list, RenderPDev* base, RenderPDev* pdev,
                             const BYTE* pixels, DWORD width, DWORD height, DWORD bitsPerPixel,
                             int entryKind, BYTE rop3) {
  if (cm == nullptr || list == nullptr || base == nullptr || pdev == nullptr || pixels == nullptr)
    return;
  WORD mode, batch;
  if (!ColorMatchReadItem16(pdev, 270, &mode) || !ColorMatchReadItem16(pdev, 291, &batch)) return;
  cm->batchMode = LONG(batch);
  // Only the library bit survives from the previous bitmap; the other stages are chosen afresh.
  WORD flags = cm->bitmapFlags & kCmBmpLibrary;
  if (cm->imageAdjust != nullptr) flags |= kCmBmpAdjust;
  if (cm->colorTemperature != nullptr) flags |= kCmBmpColorTemperature;
  if (cm->imageProfile != nullptr) flags |= kCmBmpProfile;
  if (cm->batchMode != 0 && cm->libraryHandle != 0) {
    switch (ColorMatchTrackBitmap(list, width, height, bitsPerPixel, entryKind, rop3)) {
      case 8:  // the pending bands go out with the flags of their own batch
        ImgFlushPendingBands(pdev, 1);
        flags &= WORD(~kCmBmpLibrary);
        break;
      case 6:
        ImgFlushPendingBands(pdev, 1);
        flags |= kCmBmpLibrary;
        break;
      default: flags |= kCmBmpLibrary; break;
    }
  }
  if (mode == 1) flags |= kCmBmpGrey;
  if (SimulationOn(cm, pdev)) flags |= kCmBmpSimulation;
  // Stored last, because the flushes above must still find the flags of the pending bands.
  cm->bitmapFlags = flags;
}

// Converts 24-bit pixels (format 4) or the palette of an indexed image (format 11); in the second
// case out is not written. Returns 1 for three-byte output, 2 for one grey byte per colour, and a
// negative value on failure.
int ColorMatchConvertPixels(RenderPDev* pdev, ColorMatch* cm, const BYTE* in, BYTE* out,
                            DWORD width, DWORD height, const BYTE* palette, BYTE* paletteOut,
                            DWORD paletteEntries, BYTE formatCode, DWORD bitsPerPixel,
                            BOOL blackWhitePalette) {
  if (width > 65535 || height > 65535) return -5;
  if (cm == nullptr || in == nullptr || out == nullptr) return -1;
  WORD flags = cm->bitmapFlags;
  const BYTE* src;
  BYTE* dst;
  size_t n;
  if (formatCode == 4) {
    if (bitsPerPixel != 24) return -1;
    src = in;
    dst = out;
    n = size_t(width) * height;
  } else if (formatCode == 11) {
    if ((bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8) || palette == nullptr ||
        paletteOut == nullptr)
      return -1;
    src = palette;
    dst = paletteOut;
    n = paletteEntries;
    // Changes only the local copy, so later images are not forced to grey.
    if (blackWhitePalette) flags |= kCmBmpGrey;
  } else {
    return -1;
  }
  const WORD stages =
      flags & (kCmBmpSimulation | kCmBmpColorTemperature | kCmBmpProfile | kCmBmpAdjust);
  // The library flag is not tested here, so a bitmap with that flag alone is just copied.
  if ((flags & (stages | kCmBmpGrey)) == 0) {
    std::memmove(dst, src, n * 3);
    return 1;
  }
  // Colour output is converted straight into the output; grey output needs the colours
  // before it takes one byte of each.
  const bool grey = (flags & kCmBmpGrey) != 0;
  BYTE* work = dst;
  if (grey) {
    work = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, std::max<size_t>(n * 3, 1)));
    if (work == nullptr) return -1;
  }
  const BYTE* from = src;  // the first stage reads the input, the others work in place
  if (flags & kCmBmpSimulation) {
    ColorMatchApplyTable(cm->simulation != nullptr ? cm->simulation->grid : nullptr, from, work, n);
    from = work;
    if (pdev != nullptr) ColorDetectImage(pdev, work, DWORD(n), 1, nullptr, 0, 4, 24);
  }
  if (flags & kCmBmpColorTemperature) {
    IccApplyTransform(cm->colorTemperature, from, work, n);
    from = work;
  }
  if (flags & kCmBmpProfile) {
    IccApplyTransform(cm->imageProfile, from, work, n);
    from = work;
  }
  if (flags & kCmBmpAdjust) {
    ColorMatchApplyAdjust(cm->imageAdjust, from, work, n);
    from = work;
  }
  // Reached with from unequal to work only when grey is the sole stage, since the colours were
  // then never moved into the buffer.
  if (from != work) std::memmove(work, from, n * 3);
  if (!grey) return 1;
  for (size_t i = 0; i < n; ++i) {
    const BYTE* p = work + i * 3;
    // The weights 151, 28 and 77 add up to 256, so white stays 255, while pure red gives 255 * 77
    // >> 8 = 76.
    dst[i] = BYTE((p[1] * 151 + p[0] * 28 + p[2] * 77) >> 8);
  }
  GlobalFree(work);
  return 2;
}

// A library error leaves the library out for the rest of the batch: the bands are still
// converted by the other stages and written, as when the library is absent.
int ColorMatchConvertBands(ColorMatch* cm, BandList* list, RenderPDev* pdev, int useLibrary) {
  if (cm == nullptr || list == nullptr) return -1;
  if (list->first == nullptr) return 0;
  if (!useLibrary) cm->bitmapFlags &= WORD(~kCmBmpLibrary);
  const WORD flags = cm->bitmapFlags;
  const KelmEntries& k = cm->kelm;
  const ULONGLONG h = cm->libraryHandle;
  bool library = (flags & kCmBmpLibrary) != 0 && h != 0 && k.begin != nullptr;
  // began stays set even if the library is dropped later, so that every successful begin is
  // matched by a remove.
  const bool began = library && k.begin(h, BYTE(cm->batchMode), pdev, 1) == 0;
  library = began;
  // Nothing is left open here: with no flags set, begin was not called.
  if (flags == 0) return 0;

  // First pass: the stages before the library, and the library sees every band.
  int rc = ForEachBand(list, [&](ImageBand* b, BYTE* pixels, BYTE* work, size_t bytes) {
    const DWORD w = b->header.width, ht = b->header.height;
    std::memcpy(work, pixels, bytes);
    ImageFirstStages(cm, pdev, flags, work, w, ht);
    if (library && k.create(h, work, WORD(w), WORD(ht)) != 0) library = false;
  });
  if (rc == 0 && library) {
    // An answer of 1 also clears the stored flag; other errors drop the library for this call
    // only.
    const WORD end = k.end(h);
    if (end == 1) cm->bitmapFlags &= WORD(~kCmBmpLibrary);
    if (end != 0) library = false;
  }
  // Second pass: the library's conversion (the pixels stay when it fails), then the matrix.
  if (rc == 0 && (library || (flags & kCmBmpAdjust))) {
    // A second pass is needed because converting starts only after every band has been passed to
    // create and end has succeeded.
    rc = ForEachBand(list, [&](ImageBand* b, BYTE* pixels, BYTE* work, size_t bytes) {
      const DWORD w = b->header.width, ht = b->header.height;
      if (!library || k.convert(h, pixels, work, WORD(w), WORD(ht)) != 0) {
        library = false;
        // A failed conversion may leave the buffer partly written, so the band's own pixels are
        // restored before the matrix runs.
        std::memcpy(work, pixels, bytes);
      }
      if (flags & kCmBmpAdjust) ColorMatchApplyAdjust(cm->imageAdjust, work, work, size_t(w) * ht);
    });
  }
  if (began) k.remove(h);
  return rc;
}
