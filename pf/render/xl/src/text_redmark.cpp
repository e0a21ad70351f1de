// pf/render/xl/src/text_redmark.cpp - marks of text drawn in a saturated red
// The job's emphasis setting underlines red text or covers it with a light or dark
// shading pattern. Red is decided on an integer hue, lightness and saturation scale of
// 0-255; blank strings and glyphs scattered over the page are never red.

#include "qvrender/text_output.h"

#include "qvrender/xl_brush.h"
#include "qvrender/xl_emit.h"
#include "text_items.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace Qvpf {

namespace text_redmark {

/// Shading patterns of modes 1 and 2: 8 rows, each the first byte of a 4-byte group.
constexpr BYTE kLightShade[32] = {0x77, 0, 0, 0, 0xFF, 0, 0, 0, 0xDD, 0, 0, 0, 0xFF, 0, 0, 0,
                                  0x77, 0, 0, 0, 0xFF, 0, 0, 0, 0xDD, 0, 0, 0, 0xFF, 0, 0, 0};
constexpr BYTE kDarkShade[32] = {0x55, 0, 0, 0, 0xFF, 0, 0, 0, 0x55, 0, 0, 0, 0xFF, 0, 0, 0,
                                 0x55, 0, 0, 0, 0xFF, 0, 0, 0, 0x55, 0, 0, 0, 0xFF, 0, 0, 0};

// A string without character data counts as not blank, one with no glyphs as blank. U+3000 is the
// ideographic space.
bool IsBlank(const STROBJ* str) {
  if (str->pwszOrg == nullptr) return false;
  for (ULONG i = 0; i < str->cGlyphs; ++i)
    if (str->pwszOrg[i] != 0x0020 && str->pwszOrg[i] != 0x3000) return false;
  return true;
}

/// Whether hue, saturation and lightness of (r, g, b) lie in the red band.
bool IsRedHls(int r, int g, int b) {
  const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
  // Greys, black and white leave here, which also keeps span, sum and 510 - sum from being zero in
  // the divisions below.
  if (mx == mn) return false;
  const int sum = mx + mn, span = mx - mn;
  // Pure red (255, 0, 0) gives sum and span 255, l = 128, s = 255 and h = 0, well inside the band.
  const int l = ((sum + 1) * 255) / 510;
  const int s =
      l <= 127 ? (span * 255 + sum / 2) / sum : (span * 255 + (510 - sum) / 2) / (510 - sum);
  const int dr = ((mx - r) * 42 + span / 2) / span;
  const int dg = ((mx - g) * 42 + span / 2) / span;
  const int db = ((mx - b) * 42 + span / 2) / span;
  // Hue runs round a circle of 255 with red at 0, green at 85 and blue at 170. A red leaning to
  // blue comes out negative and wraps: (255, 0, 30) gives -5, then 250, and is still red, while
  // (255, 0, 40) gives 248 and is not.
  int h = r == mx ? db - dg : g == mx ? 85 + dr - db : 170 + dg - dr;
  if (h < 0) h += 255;
  if (h > 255) h -= 255;
  const bool hue = h <= 8 || (h >= 250 && h <= 255);
  return hue && s >= 220 && s <= 255 && l >= 118 && l <= 148;
}

}  // namespace text_redmark

// Gives 1 for a horizontal run, 2 for a vertical one and 0 for fewer than two glyphs or scattered
// ones. The string's own flags win over the positions; glyphs that all share one point count as
// horizontal.
int TextRunDirection(const STROBJ* str, ULONG count, const GLYPHPOS* glyphs) {
  if (count < 2 || glyphs == nullptr) return 0;
  if ((str->flAccel & SO_HORIZONTAL) != 0) return 1;
  if ((str->flAccel & SO_VERTICAL) != 0) return 2;
  bool sameY = true, sameX = true;
  for (ULONG i = 1; i < count; ++i) {
    sameY = sameY && glyphs[i].ptl.y == glyphs[0].ptl.y;
    sameX = sameX && glyphs[i].ptl.x == glyphs[0].ptl.x;
  }
  return sameY ? 1 : sameX ? 2 : 0;
}

int TextIsRedColour(ULONG colour, STROBJ* str) {
  if (str == nullptr || text_redmark::IsBlank(str)) return 0;
  // A single glyph has no direction, so it is judged by colour alone.
  if (str->cGlyphs >= 2) {
    int direction = 0;
    if (str->pgp != nullptr) {
      direction = TextRunDirection(str, str->cGlyphs, str->pgp);
    } else {
      std::vector<GLYPHPOS> all;
      all.reserve(str->cGlyphs);
      // Without a ready position array the string is enumerated from its start, and the batches
      // are gathered so that the direction is judged over all glyphs and not batch by batch.
      STROBJ_vEnumStart(str);
      BOOL more = TRUE;
      while (more != FALSE) {
        ULONG n = 0;
        GLYPHPOS* batch = nullptr;
        more = STROBJ_bEnum(str, &n, &batch);
        if (batch == nullptr) break;
        all.insert(all.end(), batch, batch + n);
      }
      direction = TextRunDirection(str, static_cast<ULONG>(all.size()), all.data());
    }
    if (direction == 0) return 0;
  }
  // Red sits in bits 16 to 23 and blue in the lowest byte, the same order in which TextDrawRedMark
  // fills its bgr array.
  const int r = static_cast<int>((colour >> 16) & 0xFF), g = static_cast<int>((colour >> 8) & 0xFF),
            b = static_cast<int>(colour & 0xFF);
  return text_redmark::IsRedHls(r, g, b) ? 1 : 0;
}

// Returns 1 when the mark is drawn or none is called for, and 0 on failure.
int TextDrawRedMark(RenderPDev* pdev, BRUSHOBJ* foreground, STROBJ* str, FONTOBJ* font) {
  XFORMOBJ* xo = FONTOBJ_pxoGetXform(font);
  const IFIMETRICS* ifi = FONTOBJ_pifi(font);
  if (xo == nullptr || ifi == nullptr) return 0;
  XFORML m{};
  if (XFORMOBJ_iGetXform(xo, &m) == DDI_ERROR) return 0;
  const FLOAT u = ifi->fwdUnitsPerEm;
  // The em's two edges in device units: (u*M11, u*M12) and (-u*M21, -u*M22).
  const auto round = [](FLOAT v) { return static_cast<LONG>(std::lround(v)); };
  const POINTL out[2] = {{round(u * m.eM11), round(u * m.eM12)},
                         {round(-u * m.eM21), round(-u * m.eM22)}};
  // When both edges have an x and a y part the text is not aligned to the page axes. The
  // background rectangle would not follow it, so it gets no mark.
  if (out[0].x != 0 && out[0].y != 0 && out[1].x != 0 && out[1].y != 0) return 1;
  if (XlSetPenNull(pdev) != 0) return 0;
  const RECTL& bk = str->rclBkGround;
  const LONG mode = pdev->jobSettings.emphasisPrint;
  if (mode == 3) {
    RECTL bar{};
    if (out[0].y == 0 || out[1].x == 0) {
      // The thickness is 5 percent of the height, rounded, and straddles the bottom edge: a height
      // of 200 gives t = 10, five units on either side. With an odd t the extra unit goes above
      // the edge. Heights under 10 give 0.
      const LONG t = (std::labs(bk.bottom - bk.top) * 10 / 20 + 5) / 10;
      bar = RECTL{bk.left, bk.bottom - (t + 1) / 2, bk.right, bk.bottom + t / 2};
    } else {
      // Text running down the page has its line along the right edge instead, sized from the
      // width.
      const LONG t = (std::labs(bk.right - bk.left) * 10 / 20 + 5) / 10;
      bar = RECTL{bk.right - (t + 1) / 2, bk.top, bk.right + t / 2, bk.bottom};
    }
    if (XlSetFillMode(pdev, 1) != 0 || XlWriteRectangle(pdev, bar) != 0) return 0;
    return 1;
  }
  if (mode == 1 || mode == 2) {
    const ULONG c = foreground->iSolidColor == kBrushNotSolid ? 0 : foreground->iSolidColor;
    const BYTE bgr[3] = {static_cast<BYTE>(c), static_cast<BYTE>(c >> 8),
                         static_cast<BYTE>(c >> 16)};
    // The pattern resolution is raised only while the brush is set up, so the old value is saved
    // here and written back before the rectangle goes out.
    const DWORD saved = text_items::Value(pdev, text_items::kPatternResolution);
    const DWORD raised = 300;
    ItemWrite(text_items::kPatternResolution, pdev, &raised);
    BrushSetMonoPattern(pdev, 2, 2, bgr, bgr, nullptr, 8, 8,
                        mode == 1 ? text_redmark::kLightShade : text_redmark::kDarkShade, -1);
    ItemWrite(text_items::kPatternResolution, pdev, &saved);
    if (XlWriteRectangle(pdev, bk) != 0) return 0;
  }
  return 1;
}

}  // namespace Qvpf
