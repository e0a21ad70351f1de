// pf/render/job/src/rm_textout.cpp - the text drawing entry
// Prepares the page, flushes pending image bands, sets the clip, fills the opaque
// rectangle, draws the glyphs batch by batch (twice in the stamp's two-pass mode), fills
// the extra rectangles and marks red text.

#include "qvrender/render_text.h"

#include "qvrender/img_bands.h"
#include "qvrender/pg_job.h"
#include "qvrender/pg_stamp.h"
#include "qvrender/rm_items.h"
#include "qvrender/text_output.h"
#include "qvrender/xl_brush.h"
#include "qvrender/xl_clip.h"
#include "qvrender/xl_emit.h"
#include "win/error.h"

#include <algorithm>

using Qvpf::RenderPDev;

namespace rm_textout {

RECTL Normalised(const RECTL& r) {
  return RECTL{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
               std::max(r.top, r.bottom)};
}

/// Brush, null pen and fill mode of the rectangles drawn with \p brush.
bool SelectRectBrush(RenderPDev* pdev, BRUSHOBJ* brush, POINTL* origin, MIX mix) {
  const ROP4 rop = Qvpf::TextMixRop(mix);
  return BrushSelect(pdev, 2, origin, brush, &rop) != 0 && XlSetPenNull(pdev) == 0 &&
         XlSetFillMode(pdev, 1) == 0;
}

/// One batch, and its second stamp pass when that is on.
bool DrawBatch(RenderPDev* pdev, BRUSHOBJ* foreground, ULONG count, GLYPHPOS* glyphs, FONTOBJ* font,
               STROBJ* text, LPCWSTR chars, MIX mix) {
  if (Qvpf::TextOutputGlyphRun(pdev, foreground, count, glyphs, font, text, chars, mix, 0) == 0)
    return false;
  if (PgIsStampOrHeaderMode(pdev) && PgGetStampPassValue(pdev) != 0)
    return Qvpf::TextOutputGlyphRun(pdev, foreground, count, glyphs, font, text, chars, mix, 1) !=
           0;
  return true;
}

}  // namespace rm_textout

BOOL RenderTextOut(SURFOBJ* surface, STROBJ* text, FONTOBJ* font, CLIPOBJ* clip, RECTL* extraRects,
                   RECTL* opaqueRect, BRUSHOBJ* foreground, BRUSHOBJ* opaque, POINTL* brushOrigin,
                   MIX mix) {
  using namespace rm_textout;
  RenderPDev* pdev = surface != nullptr ? RenderPDevOfSurface(surface) : nullptr;
  if (pdev == nullptr || text == nullptr || font == nullptr || foreground == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if ((pdev->jobFlags & Qvpf::kJobFailed) != 0) return FALSE;
  if ((pdev->jobFlags & Qvpf::kJobDrawingSuppressed) != 0) return TRUE;
  if (Qvpf::PgPrepareForDrawing(pdev) == -1) return FALSE;
  ::ImgFlushPendingBands(pdev, 1);
  if (!PgIsStampOrHeaderMode(pdev) && ClipApply(pdev, clip, nullptr, nullptr) == 0) return FALSE;

  if (opaqueRect != nullptr) {
    if (!SelectRectBrush(pdev, opaque, brushOrigin, mix) ||
        XlWriteRectangle(pdev, Normalised(*opaqueRect)) != 0)
      return FALSE;
  }

  // Red text keeps its mark; in black-and-white output it is drawn in black. The caller's
  // brush is left as it is.
  BRUSHOBJ brush = *foreground;
  LONG markMode = 0;
  if (Qvpf::TextIsRedColour(foreground->iSolidColor, text) != 0) {
    markMode = pdev->jobSettings.emphasisPrint;
    if (markMode != 0 && Qvpf::ItemGetValueOrDefault(pdev, 270, 0, 0) == 1) brush.iSolidColor = 0;
  }

  if (text->pgp != nullptr) {
    if (!DrawBatch(pdev, &brush, text->cGlyphs, text->pgp, font, text, text->pwszOrg, mix))
      return FALSE;
  } else {
    STROBJ_vEnumStart(text);
    LPCWSTR chars = text->pwszOrg;
    BOOL more = TRUE;
    while (more != FALSE) {
      ULONG count = 0;
      GLYPHPOS* glyphs = nullptr;
      more = STROBJ_bEnum(text, &count, &glyphs);
      if (!DrawBatch(pdev, &brush, count, glyphs, font, text, chars, mix)) return FALSE;
      if (chars != nullptr) chars += count;
    }
  }

  if (extraRects != nullptr) {
    if (!SelectRectBrush(pdev, &brush, brushOrigin, mix)) return FALSE;
    for (const RECTL* r = extraRects;
         r->left != 0 || r->top != 0 || r->right != 0 || r->bottom != 0; ++r) {
      if (XlWriteRectangle(pdev, Normalised(*r)) != 0) return FALSE;
    }
  }

  if (markMode != 0 && Qvpf::TextDrawRedMark(pdev, &brush, text, font) == 0) return FALSE;
  return TRUE;
}
