// pf/render/job/include/qvrender/rm_transparent.h - the transparent and alpha blit fall-backs
// PCL XL has neither alpha blending nor colour-keyed transfers: a transparent or
// per-pixel alpha blit becomes a copy of the source drawn through a 1-bit mask of the
// pixels to keep (bit 7 - x mod 8 of byte x / 8 of each row). What the plug-in cannot
// draw goes back to the engine.
#pragma once

#include "qvrender/render_pdev.h"
#include "win/winddi.h"

namespace Qvpf {

/// Transparency method bits (job setting): the plug-in draws AlphaBlend, TransparentBlt.
inline constexpr SHORT kTransparencyAlpha = 0x1;
inline constexpr SHORT kTransparencyColorKey = 0x2;

/// A surface record with its own bits: the source's copy, or a 1-bit mask of its size.
struct RmSurfaceCopy {
  SURFOBJ so;
  BYTE* bits;
  SIZE_T size;
};
/// The two-entry translation of a mask (0 and 0xFFFFFF).
struct RmMonoXlate {
  XLATEOBJ xo;
  ULONG palette[2];
};

/// A copy of \p surface with a copy of its bits (same size and stride). Null when it
/// cannot be made.
RmSurfaceCopy* RmCopySurface(const SURFOBJ* surface);
/// A 1-bit surface of \p surface's size, stride (width + 7) / 8, every bit 1 (kept).
RmSurfaceCopy* RmCreateMaskSurface(const SURFOBJ* surface);
RmMonoXlate* RmCreateMonoXlate();
void RmFreeSurfaceCopy(RmSurfaceCopy* copy);
void RmFreeMonoXlate(RmMonoXlate* xlate);

/// The source pixel value that \p xlate maps to white, or -1: 1/4/8 bits the first
/// palette index of 0xFFFFFF; 16 bits 0xFFFF, 0x7FFF, 0xFFFE; 24 bits 0xFFFFFF; 32 bits
/// 0xFFFFFF, 0xFFFFFF00; other formats -1.
LONG RmFindWhiteValue(const SURFOBJ* surface, XLATEOBJ* xlate);

/// Clears the mask bit of every source pixel equal to \p transparent and, when a white
/// value exists, makes the copy's pixel white. 1, or 0 for another format or a mask or
/// copy that does not match the source.
int RmBuildTransparentMask(const SURFOBJ* source, XLATEOBJ* xlate, ULONG transparent,
                           RmSurfaceCopy* copy, RmSurfaceCopy* mask, BOOL* whiteFound);
/// 32-bit sources: pixels of alpha (top byte) below 128 are dropped the same way. 1 or 0.
int RmBuildAlphaMask(const SURFOBJ* source, XLATEOBJ* xlate, RmSurfaceCopy* copy,
                     RmSurfaceCopy* mask, BOOL* whiteFound);

/// DrvTransparentBlt's body: the masked transfer, else EngTransparentBlt.
BOOL RmTransparentBlt(SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* xlate,
                      RECTL* targetRect, RECTL* sourceRect, ULONG transparent, ULONG reserved);
/// DrvAlphaBlend's body: per-pixel alpha of 32-bit sources through a mask, constant alpha
/// as a raster operation; else EngAlphaBlend.
BOOL RmAlphaBlend(SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* xlate,
                  RECTL* targetRect, RECTL* sourceRect, BLENDOBJ* blend);

}  // namespace Qvpf
