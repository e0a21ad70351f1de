// pf/render/xl/include/qvrender/render_blit.h - the body of every hooked bit-block transfer
#pragma once

#include "qvrender/render_pdev.h"
#include "win/winddi.h"

/// Entry kinds of RenderBitBlt.
enum : int {
  kBltCopyBits = 0,
  kBltStretchBlt = 1,
  kBltBitBlt = 2,
  kBltStretchBltRop = 3,  ///< also the constant-alpha AlphaBlend
  kBltMaskPass = 4,       ///< one pass of RenderBltThroughMask
};

/// DrvBitBlt, DrvCopyBits, DrvStretchBlt, DrvStretchBltROP and the blit fall-backs.
BOOL RenderBitBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                  RECTL* targetRect, RECTL* sourceRect, POINTL* sourcePoint, POINTL* maskPoint,
                  BRUSHOBJ* brush, POINTL* brushOrigin, ROP4 rop4, int kind,
                  COLORADJUSTMENT* adjustment, ULONG stretchMode);

/// A transfer through a mask in several passes; the AND of the passes. \p variant 1: mask
/// then source; 0: three passes.
BOOL RenderBltThroughMask(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip,
                          XLATEOBJ* sourceXlate, XLATEOBJ* maskXlate, RECTL* targetRect,
                          RECTL* sourceRect, int variant);
