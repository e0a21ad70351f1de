// pf/render/job/src/rm_bitblt.cpp - the body of every hooked bit-block transfer
// The ROP4 decides: nothing, a black or white rectangle, a brush rectangle, an image of the
// source, or the engine's own blit for codes that need a true mask. Everything but an image
// writes the pending image bands first, so no pending image ends above later drawing.

#include "qvrender/render_blit.h"

#include "qvrender/color_match.h"
#include "qvrender/img_bands.h"
#include "qvrender/img_bitmap.h"
#include "qvrender/img_rows.h"
#include "qvrender/pg_job.h"
#include "qvrender/pg_stamp.h"
#include "qvrender/xl_brush.h"
#include "qvrender/xl_clip.h"
#include "qvrender/xl_emit.h"

#include "win/error.h"

#include <algorithm>
#include <cstdlib>

using Qvpf::RenderPDev;

namespace rm_bitblt {

// Draws one block transfer itself or hands it to the engine. RenderBitBlt checks the device,
// prepares the page and lets TreatmentOf choose a path from the ROP4 and from whether a mask and a
// brush are given. SolidFill and BrushFill share ChooseClip and FillBox: the first settles whether
// the rectangle is to be cut to the clip, the second makes the cut, so they run in that order.
// RenderBltThroughMask builds a masked copy from two or three calls of RenderBitBlt.
enum class Treatment { FlushOnly, Solid, Brush, Nothing, Image, Engine };

// The low word holds two ROP3 codes: the low byte applies where the mask is 1, the high byte where
// it is 0, and without a mask only the low byte counts. The high word is ignored.
Treatment TreatmentOf(ROP4 rop4, bool mask, bool brush) {
  switch (rop4 & 0xFFFF) {
    case 0xAAAA: return Treatment::FlushOnly;
    case 0x0000:
    case 0xFFFF: return Treatment::Solid;
    // Each hex digit here is 0, 5, A or F, the mark of a ROP3 that does not depend on the source.
    // With 00, AA and FF above these are all sixteen such codes.
    case 0x0505:
    case 0x0A0A:
    case 0x0F0F:
    case 0x5050:
    case 0x5555:
    case 0x5A5A:
    case 0x5F5F:
    case 0xA0A0:
    case 0xA5A5:
    case 0xAFAF:
    case 0xF0F0:
    case 0xF5F5:
    case 0xFAFA: return Treatment::Brush;
    case 0xAAA0:
    case 0xAAF0: return mask ? Treatment::Engine : Treatment::Brush;
    // Low byte AA leaves the destination as it is, so without a mask there is nothing to draw.
    // With a mask, or with no brush, the unequal bytes lead to Engine below.
    case 0xCCAA:
      if (!mask && brush) return Treatment::Nothing;
      break;
    default: break;
  }
  return BYTE(rop4 >> 8) == BYTE(rop4) ? Treatment::Image : Treatment::Engine;
}

RECTL Normalized(const RECTL& r) {
  return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
          std::max(r.top, r.bottom)};
}

// The clip of a fill. \p cut: the rectangle is to be cut to the clip bounds. false on failure.
bool ChooseClip(RenderPDev* pdev, CLIPOBJ* clip, const RECTL& rect, SIZEL source, bool* cut) {
  *cut = false;
  // 64-bit differences cannot overflow for far-apart edges. A call without a source rectangle
  // brings a size of 0 by 0, so a non-empty target then does not qualify for the cut.
  const bool sameSize = int64_t(source.cx) == int64_t(rect.right) - rect.left &&
                        int64_t(source.cy) == int64_t(rect.bottom) - rect.top;
  // A DC_RECT clip is a single rectangle, so cutting a fill to it covers the same pixels as
  // clipping would.
  if (sameSize && clip != nullptr && clip->iDComplexity == DC_RECT) {
    const RECTL& c = clip->rclBounds;
    const bool inside = rect.left >= c.left && rect.top >= c.top && rect.right <= c.right &&
                        rect.bottom <= c.bottom;
    if (!inside) {
      *cut = true;
      // The cut stands in for the clip, so an older clip still in force is first reset to the
      // page; otherwise it would trim the rectangle as well.
      if (pdev->clipKind != 0) {
        if (XlClipToPage(pdev) != 0) return false;
        pdev->clipKind = 0;
      }
      return true;
    }
  }
  return ClipApply(pdev, clip, &rect, nullptr) != 0;
}

// The rectangle of a fill, cut when chosen. false when the cut leaves nothing.
bool FillBox(const RECTL& rect, CLIPOBJ* clip, bool cut, RECTL* box) {
  RECTL r = rect;
  if (cut) {
    const RECTL c = Normalized(clip->rclBounds);
    r = RECTL{std::max(r.left, c.left), std::max(r.top, c.top), std::min(r.right, c.right),
              std::min(r.bottom, c.bottom)};
    // A target from 0 to 10 against a clip from 10 to 20 gives left 10 and right 10, which is
    // empty; both fills report that as success.
    if (r.left >= r.right || r.top >= r.bottom) return false;
  }
  *box = Normalized(r);
  return true;
}

BOOL SolidFill(RenderPDev* pdev, CLIPOBJ* clip, const RECTL& rect, SIZEL source, bool white) {
  if (ImgFlushPendingBands(pdev, 1) != 0) return FALSE;
  bool cut = false;
  if (!ChooseClip(pdev, clip, rect, source, &cut)) return FALSE;
  const BYTE level = white ? 0xFF : 0x00;
  if (XlSetColorSpace(pdev, kXlSpaceGray) != 0 || XlSetBrushGray(pdev, level) != 0 ||
      XlSetPenNull(pdev) != 0)
    return FALSE;
  // The matching only decides the colour space; the brush stays black or white.
  const BYTE colour[3] = {level, level, level};
  BYTE matched[3] = {};
  const DWORD detection = 0;
  const int answer = ColorMatchSolidColor(pdev->colorMatch, &detection, pdev, pdev, colour, matched,
                                          1, 1, 1, FALSE);
  if (answer == -1) return FALSE;
  if (XlSetColorSpace(pdev, answer == 2 ? kXlSpaceGray : kXlSpaceRgb) != 0 ||
      XlSetFillMode(pdev, 1) != 0 || XlSetPenNull(pdev) != 0)
    return FALSE;
  if (XlSetROP(pdev, 0xF0) != 0 || XlSetPaintTxMode(pdev, 0) != 0 ||
      XlSetSourceTxMode(pdev, 0) != 0)
    return FALSE;
  RECTL box;
  if (!FillBox(rect, clip, cut, &box)) return TRUE;
  return XlWriteRectangle(pdev, box) == 0 ? TRUE : FALSE;
}

BOOL BrushFill(RenderPDev* pdev, CLIPOBJ* clip, const RECTL& rect, SIZEL source, BRUSHOBJ* brush,
               const POINTL* brushOrigin, ROP4 rop4) {
  if (ImgFlushPendingBands(pdev, 1) != 0) return FALSE;
  bool cut = false;
  if (!ChooseClip(pdev, clip, rect, source, &cut)) return FALSE;
  const POINTL origin = brushOrigin != nullptr ? *brushOrigin : POINTL{0, 0};
  // BrushSelect reports failure with 0, while the Xl calls report success with 0.
  if (BrushSelect(pdev, 2, &origin, brush, &rop4) == 0) return FALSE;
  if (XlSetPenNull(pdev) != 0 || XlSetFillMode(pdev, 1) != 0) return FALSE;
  RECTL box;
  if (!FillBox(rect, clip, cut, &box)) return TRUE;
  if (XlWriteRectangle(pdev, box) != 0) return FALSE;
  if (PgIsStampOrHeaderMode(pdev) && PgGetStampPassValue(pdev) != 0) {
    if (BrushSelect(pdev, -2, &origin, brush, &rop4) == 0 || XlSetPenNull(pdev) != 0 ||
        XlSetFillMode(pdev, 1) != 0 || XlWriteRectangle(pdev, box) != 0)
      return FALSE;
  }
  return TRUE;
}

}  // namespace rm_bitblt

BOOL RenderBitBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                  RECTL* targetRect, RECTL* sourceRect, POINTL* sourcePoint, POINTL* maskPoint,
                  BRUSHOBJ* brush, POINTL* brushOrigin, ROP4 rop4, int kind,
                  COLORADJUSTMENT* adjustment, ULONG stretchMode) {
  using namespace rm_bitblt;
  SIZEL sourceSize{0, 0};
  // Mirrored rectangles give negative extents, hence the absolute value. From -2147483648 to
  // 2147483647 the extent is 4294967295, which is clamped to 0x7FFFFFFF to fit a LONG.
  if (sourceRect != nullptr)
    sourceSize = SIZEL{LONG(std::min<int64_t>(
                           std::llabs(int64_t(sourceRect->right) - sourceRect->left), 0x7FFFFFFF)),
                       LONG(std::min<int64_t>(
                           std::llabs(int64_t(sourceRect->bottom) - sourceRect->top), 0x7FFFFFFF))};
  RenderPDev* pdev = RenderPDevOfSurface(target);
  if (pdev == nullptr || targetRect == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if ((pdev->jobFlags & Qvpf::kJobFailed) != 0) return FALSE;
  if ((pdev->jobFlags & Qvpf::kJobDrawingSuppressed) != 0) return TRUE;
  if (Qvpf::PgPrepareForDrawing(pdev) == -1) return FALSE;

  const RECTL rect = Normalized(*targetRect);
  switch (TreatmentOf(rop4, mask != nullptr, brush != nullptr)) {
    case Treatment::FlushOnly: return ImgFlushPendingBands(pdev, 1) == 0 ? TRUE : FALSE;
    case Treatment::Solid:
      return SolidFill(pdev, clip, rect, sourceSize, (rop4 & 0xFFFF) == 0xFFFF);
    case Treatment::Brush: return BrushFill(pdev, clip, rect, sourceSize, brush, brushOrigin, rop4);
    case Treatment::Nothing: return TRUE;
    case Treatment::Image: {
      const BYTE rop3 = BYTE(rop4);
      const POINTL origin = sourcePoint != nullptr ? *sourcePoint : POINTL{0, 0};
      if (source != nullptr && pdev->colorMatch != nullptr)
        ColorMatchPrepareBitmap(pdev->colorMatch, pdev->bandList, pdev, pdev,
                                static_cast<const BYTE*>(source->pvScan0), DWORD(sourceSize.cx),
                                DWORD(sourceSize.cy), ImgBitsPerPixel(source->iBitmapFormat),
                                kBltBitBlt, rop3);
      // The caller's targetRect goes in rather than the normalised copy, so swapped edges stay
      // visible to the image code.
      return ImgDrawBitmap(pdev, clip, source, sourceSize, origin, targetRect, xlate, brush,
                           brushOrigin, rop3, kBltBitBlt) == 1
                 ? TRUE
                 : FALSE;
    }
    case Treatment::Engine: break;
  }
  if (ImgFlushPendingBands(pdev, 1) != 0) return FALSE;
  if (kind == kBltStretchBlt || kind == kBltStretchBltRop)
    return EngStretchBltROP(target, source, mask, clip, xlate, adjustment, brushOrigin, targetRect,
                            sourceRect, maskPoint, stretchMode, brush, rop4);
  return EngBitBlt(target, source, mask, clip, xlate, targetRect, sourcePoint, maskPoint, brush,
                   brushOrigin, rop4);
}

// Copies the source through the mask without passing a mask surface. Each raster code used has
// equal bytes and depends on the source, so every pass takes the Image path.
BOOL RenderBltThroughMask(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip,
                          XLATEOBJ* sourceXlate, XLATEOBJ* maskXlate, RECTL* targetRect,
                          RECTL* sourceRect, int variant) {
  POINTL point = sourceRect != nullptr ? POINTL{sourceRect->left, sourceRect->top} : POINTL{0, 0};
  const auto pass = [&](SURFOBJ* surface, XLATEOBJ* xlate, ROP4 rop4) {
    return RenderBitBlt(target, surface, nullptr, clip, xlate, targetRect, sourceRect, &point,
                        nullptr, nullptr, nullptr, rop4, kBltMaskPass, nullptr, 0);
  };
  BOOL result;
  // 0xEE ORs the mask in: a white mask pixel turns the destination white, a black one leaves it.
  // 0x88 then ANDs the source in, so the source appears on the white pixels. Where the mask is
  // black the source must be white, or it would darken the destination.
  if (variant == 1) {
    // The mask is white where the destination stays.
    result = pass(mask, maskXlate, 0xEEEE);
    // The pass stands before the && so that it runs even when an earlier one failed.
    result = pass(source, sourceXlate, 0x8888) && result;
  } else {
    // With destination 5A and source 0F the first XOR gives 55. A white mask pixel clears that to
    // 00 and the last XOR gives 0F; a black one keeps 55 and the last XOR restores 5A. The source
    // needs no white here.
    result = pass(source, sourceXlate, 0x6666);
    result = pass(mask, maskXlate, 0x2222) && result;
    result = pass(source, sourceXlate, 0x6666) && result;
  }
  return result ? TRUE : FALSE;
}
