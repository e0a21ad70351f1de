// pf/render/src/context/rm_fontdata.cpp - glyph metrics and extents of the device fonts
// GDI lays out device-font text with these answers: a glyph's advance from the font's
// width map, and the font's extents at its transform.

#include "qvrender/rm_devfont.h"

#include "context/ctx_items.h"
#include "qvrender/rm_math.h"
#include "win/error.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstdlib>

namespace Qvpf {

namespace {

/// The rounded-up length of (\p a, \p b); every length here fits a LONG.
LONG FontDataHypot(LONG a, LONG b) { return static_cast<LONG>(IntHypot(a, b)); }

/// A 28.4 value rounded to whole pixels.
LONG FontDataRound16(LONG v) { return (v + 8) & ~15; }

// A failed transform gives the zero vector, and therefore length 0; the divisions in
// RmQueryFontData guard against that with a minimum of 1.
POINTL FontDataApply(XFORMOBJ* xo, ULONG mode, LONG x, LONG y) {
  POINTL in{x, y}, out{0, 0};
  if (XFORMOBJ_bApplyXform(xo, mode, 1, &in, &out) == FALSE) return POINTL{0, 0};
  return out;
}

/// The length of the transformed (\p x, \p y) in 28.4, negated for a negative \p sign.
LONG FontDataLength(XFORMOBJ* xo, LONG x, LONG y, LONG sign) {
  const POINTL p = FontDataApply(xo, XF_LTOFX, x, y);
  const LONG length = FontDataHypot(p.x, p.y);
  return sign < 0 ? -length : length;
}

// The font's average width answers whenever the map cannot: no record copy in the block, a map
// that fails to set up, or 0xFFFF for the glyph.
WORD FontDataWidth(BYTE* block, const IFIMETRICS& ifi, HGLYPH glyph) {
  const auto* header = reinterpret_cast<const DevFontInfoHeader*>(block);
  const auto average = static_cast<WORD>(ifi.fwdAveCharWidth);
  if (header->glyphMap == 0) return average;
  DevFontGlyphMap map;
  if (DevFontInitGlyphMap(block + header->glyphMap, &map, header->glyphMapSize) != 0)
    return average;
  const WORD w = DevFontMapChar(&map, glyph);
  return w == 0xFFFF ? average : w;
}

}  // namespace

// Returns -1 with nothing written on an error, 0 for a glyph query, and the structure size for an
// extents query.
LONG RmQueryFontData(RenderPDev* pdev, FONTOBJ* font, ULONG mode, HGLYPH glyph, GLYPHDATA* data,
                     PVOID output, ULONG size) {
  if (!RenderPDevIsValid(pdev) || font == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  // Font numbers start at 1, so number n uses entry n - 1.
  if (font->iFace < 1 || font->iFace > pdev->fontCount || pdev->fontInfos == nullptr) return -1;
  XFORMOBJ* xo = FONTOBJ_pxoGetXform(font);
  BYTE* block = pdev->fontInfos[font->iFace - 1];
  if (xo == nullptr || block == nullptr) return -1;
  const IFIMETRICS& ifi = *DevFontInfoMetrics(block);
  const LONG top = ifi.rclFontBox.top, bottom = ifi.rclFontBox.bottom;
  const LONG upm = ifi.fwdUnitsPerEm > 0 ? ifi.fwdUnitsPerEm : 1000;

  if (mode == QFD_GLYPHANDBITMAP) {
    if (data == nullptr) return 0;
    const LONG w = FontDataWidth(block, ifi, glyph);
    // Transforming 4096 units instead of 1 keeps 12 more bits of the scale. At 0.05 pixels a unit
    // s is about 3277; a width of 500 then gives 500 * 3277 >> 12 = 400, or 25 pixels in 28.4. The
    // products need 64 bits.
    const POINTL unit = FontDataApply(xo, XF_LTOFX, 4096, 0);
    const LONG s = FontDataHypot(unit.x, unit.y);
    *data = GLYPHDATA{};
    data->hg = glyph;
    data->fxD = data->fxAB = FontDataRound16(static_cast<LONG>((int64_t{w} * s) >> 12));
    data->fxA = 0;
    // The value itself serves as the sign, so a bottom below the baseline stays negative although
    // a length has none.
    data->fxInkTop = FontDataRound16(FontDataLength(xo, 0, top, top));
    data->fxInkBottom = FontDataRound16(FontDataLength(xo, 0, bottom, bottom));
    // fxD is the advance's length along the baseline; these two keep its direction on each axis.
    data->ptqD.x.u.HighPart = FontDataRound16(static_cast<LONG>((int64_t{unit.x} * w) >> 12));
    data->ptqD.y.u.HighPart = FontDataRound16(static_cast<LONG>((int64_t{unit.y} * w) >> 12));
    return 0;
  }
  if (mode != QFD_MAXEXTENTS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  constexpr LONG kSize = sizeof(FD_DEVICEMETRICS);
  // A null output asks for the size needed.
  if (output == nullptr) return kSize;
  if (size < static_cast<ULONG>(kSize)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return -1;
  }
  FD_DEVICEMETRICS m{};
  const POINTL base = FontDataApply(xo, XF_LTOFX, upm, 0);
  const LONG baseLength = std::max<LONG>(FontDataHypot(base.x, base.y), 1);
  m.pteBase =
      POINTE{static_cast<FLOATL>(base.x) / baseLength, static_cast<FLOATL>(base.y) / baseLength};
  // Negative y is up on the device. The length e is the em height in 28.4 and also the base of the
  // leading below.
  const POINTL side = FontDataApply(xo, XF_LTOFX, 0, -upm);
  const LONG e = FontDataHypot(side.x, side.y);
  const LONG sideLength = std::max<LONG>(e, 1);
  m.pteSide =
      POINTE{static_cast<FLOATL>(side.x) / sideLength, static_cast<FLOATL>(side.y) / sideLength};
  // XF_LTOL gives whole pixels, whereas XF_LTOFX gives 28.4.
  const POINTL widest = FontDataApply(xo, XF_LTOL, ifi.fwdMaxCharInc, 0);
  m.cxMax = static_cast<ULONG>(FontDataHypot(widest.x, widest.y));
  m.lD = (ifi.flInfo & FM_INFO_CONSTANT_WIDTH) != 0 ? static_cast<LONG>(m.cxMax) : 0;
  const BYTE pitch = ifi.jWinPitchAndFamily;
  const bool dbcsFixed = (ifi.flInfo & FM_INFO_DBCS_FIXED_PITCH) != 0;
  m.fxMaxAscender = FontDataRound16(FontDataLength(xo, 0, top, top));
  LONG descender = std::labs(FontDataRound16(FontDataLength(xo, 0, bottom, bottom)));
  // With an em of 1000, top 750 and bottom -200, below is 50, and the descender grows by 50 units
  // at the font's scale. A box taller than the em makes it negative and shrinks the descender,
  // down to 0 at most.
  if ((pitch & 0x01) != 0 && !dbcsFixed) {
    // The em's part below the box, at the font's scale.
    const LONG below = upm + bottom - top;
    descender = std::max<LONG>(0, descender + FontDataLength(xo, 0, below, below));
  }
  m.fxMaxDescender = descender;
  m.ptlUnderline1 = FontDataApply(xo, XF_LTOL, 0, -ifi.fwdUnderscorePosition);
  m.ptlStrikeOut = FontDataApply(xo, XF_LTOL, 0, -ifi.fwdStrikeoutPosition);
  m.ptlULThickness = m.ptlSOThickness = FontDataApply(xo, XF_LTOL, 0, ifi.fwdUnderscoreSize);

  const LONG dpi = std::max<LONG>(CtxItemNumber(pdev, 21), 1);
  // The em in whole pixels, then in points: e = 1600 gives 100 pixels, which at 600 dpi is 12
  // points.
  const LONG n = e / 16;
  const LONG points = n * 72 / dpi;
  LONG t = 0;
  // t is the line gap in points: 2 for family bit 0x10, 2 to 4 by size for 0x20, otherwise in
  // proportion to the size, such as 12 * 196 / 1000 = 2.
  if ((pitch & 0x10) != 0)
    t = 2;
  else if ((pitch & 0x20) != 0)
    t = points < 13 ? 2 : points < 14 ? 3 : 4;
  else
    t = points * 196 / upm;
  // The part of the box beyond the em, in pixels: top 750 and bottom -350 exceed 1000 by 100
  // units, which is 10 pixels at an em of 100.
  const LONG leading = std::max<LONG>(0, (top - upm - bottom) * n / upm);
  m.lNonLinearIntLeading = 16 * leading;
  // The gap less the internal leading, in 28.4: 2 points at 600 dpi are 16 pixels, so 256 - 160 =
  // 96. It is worked out before the lines below clear either value.
  m.lNonLinearExtLeading = 16 * (t * dpi / 72) - 16 * leading;
  if (m.lNonLinearExtLeading < 0 || (pitch & 0x01) != 0) m.lNonLinearExtLeading = 0;
  if ((pitch & 0x01) != 0) m.lNonLinearIntLeading = 0;
  if (dbcsFixed) m.lNonLinearIntLeading = m.lNonLinearExtLeading = 0;
  *static_cast<FD_DEVICEMETRICS*>(output) = m;
  return kSize;
}

}  // namespace Qvpf
