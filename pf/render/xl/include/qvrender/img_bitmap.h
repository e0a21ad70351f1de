// pf/render/xl/include/qvrender/img_bitmap.h - raster images of the blit bodies
// A source bitmap becomes one PCL XL image: its area cut to the surface and (optionally)
// to a rectangular clip, its colours translated, matched and tested for colour, reduced
// in resolution, mirrored or turned as the target asks, deferred as a pending band while
// colour matching batches images, and written with the band store's compression. A
// black-and-white source drawn through a solid brush goes out as a 1-bit mask image.
#pragma once

#include "qvrender/img_jpeg.h"
#include "qvrender/img_reduce.h"
#include "qvrender/render_pdev.h"
#include "win/types.h"
#include "win/winddi.h"

/// x scale, 0, 0, y scale, 0, 0: written size over target size.
struct ImageScale {
  FLOAT m[6];
};

/// Writes (or queues) the \p size area of \p source at \p origin into \p target with
/// \p rop3; \p kind is the blit's entry kind (2 enables the black-and-white test and the
/// resolution reduction). \returns 1 when written, queued or nothing is left to draw, 0 on
/// failure (also a source of more than 8 bits a pixel other than 24 without a translation).
int ImgDrawBitmap(Qvpf::RenderPDev* pdev, CLIPOBJ* clip, SURFOBJ* source, SIZEL size, POINTL origin,
                  const RECTL* target, XLATEOBJ* xlate, BRUSHOBJ* brush, const POINTL* brushOrigin,
                  BYTE rop3, int kind);

/// 1 when \p rop3 is 0xB8 or 0xE2, \p brush is solid, and the area of \p source holds
/// only pure black and pure white (after \p xlate), else 0.
int ImgIsBlackWhiteSource(SURFOBJ* source, POINTL origin, XLATEOBJ* xlate, BRUSHOBJ* brush,
                          BYTE rop3, DWORD width, DWORD height);

/// The image of the area (already cut) through the colour matching; \p copy: ROP3 0xCC.
/// \returns 1 (written, queued, or no source), 0 on failure.
int ImgWriteBitmap(Qvpf::RenderPDev* pdev, SURFOBJ* source, SIZEL size, POINTL origin,
                   CLIPOBJ* clip, const RECTL* target, XLATEOBJ* xlate, const ImageScale* scale,
                   ImageReductionState* reduction, BOOL copy);

/// A black-and-white area as an indexed 1-bit image with a two-entry RGB palette (the
/// brush and ROP already set). \returns 1 when every step succeeded, else 0.
int ImgWriteMaskBitmap(Qvpf::RenderPDev* pdev, SURFOBJ* source, SIZEL size, POINTL origin,
                       const RECTL* target, XLATEOBJ* xlate, const ImageScale* scale, BYTE rop3,
                       ImageReductionState* reduction);

/// Frees the buffer of the 90-degree image rotation kept in \p pdev.
void ImgFreeRotateCache(Qvpf::RenderPDev* pdev);
