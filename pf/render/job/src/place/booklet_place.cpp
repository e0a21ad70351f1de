// pf/render/job/src/place/booklet_place.cpp - booklet page order and the matrix of a
// booklet page on one half of the turned sheet

#include "qvrender/pg_place.h"

#include "qvrender/rm_access.h"
#include "qvrender/xl_matrix.h"

#include <algorithm>

namespace Qvpf {

// Plans booklets: splits pages into subsets of four-page sheets, maps sheet sides to pages, and
// builds the matrix that puts a page on its half of the sheet. BookletSplitSubsets returns the
// subset count when pairs is null, so a caller can size the array, and otherwise fills it and
// returns 0. Subsets differ by at most one sheet: 20 pages with k = 2 make 5 sheets in 3 subsets,
// pages 0-7, 8-15 and 16-19. BookletMapPage works on such a first and last page and takes its side
// count from BookletSheetSides.
LONG BookletSplitSubsets(LONG pages, BOOL reverse, LONG k, BookletPair* pairs) {
  if (pages <= 0 || k <= 0) return -1;
  const LONG sheets = (pages + 3) / 4;
  const LONG subsets = (sheets + k - 1) / k;
  if (pairs == nullptr) return subsets;
  LONG next = 0;
  for (LONG i = 0; i < subsets; ++i) {
    const LONG count = sheets / subsets + (i < sheets % subsets ? 1 : 0);
    const LONG last = std::min(next + 4 * count - 1, pages - 1);
    pairs[reverse != 0 ? subsets - 1 - i : i] =
        BookletPair{static_cast<WORD>(next), static_cast<WORD>(last)};
    next = last + 1;
  }
  return 0;
}

// Without a cover, pages 0 to 9 need three sheets, so 6 sides. A cover at page 0 drops one side,
// making the count odd: last = 9 gives 5 sides with 6 added, 7 with 7.
LONG BookletSheetSides(LONG first, LONG last, BOOL cover) {
  if (cover != 0 && first == 0) {
    const LONG add = PdevIsTolvarDevice() && PdevIsSelvoDevice() ? 7 : 6;
    return ((last + add) / 4) * 2 - 1;
  }
  return ((last - first + 4) / 4) * 2;
}

WORD BookletMapPage(LONG first, LONG last, LONG side, LONG binding, LONG half, LONG direction,
                    BOOL cover) {
  const LONG g = BookletSheetSides(first, last, cover);
  const bool k = (binding == 1) != (half == 1);
  const bool coverAt0 = cover != 0 && first == 0;
  LONG page;
  // Direction 0 starts at the middle of the booklet, the other at the outside. For pages 0 to 7
  // without a cover, g is 4, and side 0 holds pages 3 and 4, or 0 and 7.
  if (direction == 0) {
    const LONG j = side + (coverAt0 && side == g - 1 ? 1 : 0);
    page = ((j % 2 != 0) != k) ? first + g - side - 1 : first + g + side;
  } else {
    const LONG j = side + (coverAt0 && side != 0 ? 1 : 0);
    page = ((j % 2 != 0) != k) ? first + 2 * g - side - 1 : first + side;
  }
  // Padding positions past the last page become the empty slot.
  return page > last || page < 0 ? kBookletEmptySlot : static_cast<WORD>(page);
}

int XfComputePlacementMatrix(XlMatrix* out, const BookletInput* in) {
  if (out == nullptr || in == nullptr) return -1;
  PlacementParams p{};
  if (in->landscape == 0) {
    p.paperX = in->paperWidth, p.paperY = in->paperHeight;
    p.pageX0 = in->x0, p.pageY1 = in->y1, p.pageX1 = in->x1, p.pageY0 = in->y0;
  } else {
    p.paperX = in->paperHeight, p.paperY = in->paperWidth;
    p.pageX0 = in->y0, p.pageY1 = in->x1, p.pageX1 = in->y1, p.pageY0 = in->x0;
  }
  p.landscape = in->landscape;
  if (in->nup > 1 && in->creepSwitch != 0) {
    const FLOAT w = in->sheetX1 - in->sheetX0, h = in->sheetY1 - in->sheetY0;
    if (!(w > 0) || !(h > 0)) return -1;
    // The cut is divided by the scale because it is taken off before scaling: a 200 by 300 area
    // gives 0.667, so 20 units become 30.
    const FLOAT s = std::min(w / h, 0.5f * h / w);
    const FLOAT cut = (in->gutter + in->creepMargin) / s;
    p.pageX1 -= cut;
    p.paperX -= cut;
  }
  // Width and height are exchanged because placement works on the turned sheet, whose halves meet
  // at the middle of the y range.
  p.sheetX = in->sheetHeight;
  p.sheetY = in->sheetWidth;
  if (in->half == 1) {
    p.bindingEdge = 1;
    p.sheetX0 = (in->sheetY1 + in->sheetY0) / 2;
    p.sheetX1 = in->sheetY1;
  } else {
    p.bindingEdge = 2;
    p.sheetX0 = in->sheetY0;
    p.sheetX1 = (in->sheetY0 + in->sheetY1) / 2;
  }
  p.sheetY0 = in->sheetX0;
  p.sheetY1 = in->sheetX1;
  p.marginL = in->marginL, p.marginR = in->marginR, p.marginT = in->marginT,
  p.marginB = in->marginB;
  p.zoomPercent = 100;
  p.nup = 1;
  p.nupColumns = p.nupRows = 1;
  p.scaleX = p.scaleY = 10000;
  p.corner = in->corner;
  p.turnMode = in->turnMode;
  p.shrinkOnBinding = in->creepSwitch;
  p.nupLandscape = in->nupLandscape;
  p.rotatedNup = in->nupLandscape != 0 ? 1 : 0;
  p.sheetShiftMode = in->sheetShiftMode;
  p.sheetShiftX = in->sheetShiftX;
  p.sheetShiftY = in->sheetShiftY;
  const FLOAT sheetsLeft = static_cast<FLOAT>(in->lastSheet - in->currentSheet);
  p.bindMarginFront = p.bindMarginBack =
      in->sheetHeight / 2 + in->gutter + sheetsLeft * in->creepSize / 10;
  p.bindShrinkAdjust = static_cast<FLOAT>(in->currentSheet) * in->creepSize / 10 + in->creepMargin;
  // Must follow the assignments above, as it overrides them for N-up.
  if (in->nup > 1) {
    p.turnMode = 0;
    if (in->creepSize == 0) {
      p.sheetShiftMode = 0;
      p.sheetShiftX = p.sheetShiftY = 0;
      p.shrinkOnBinding = 0;
    }
  }
  XlMatrix m;
  if (XfComputePageMatrix(&p, 1, 1, &m, nullptr) != 0) return -1;
  // The half turn uses turned-sheet sizes, so it has to come before the quarter turn below.
  if (in->turn != 0)
    XfMatrixMultiplyInPlace(&m, XlMatrix{-1, 0, 0, -1, in->sheetHeight, in->sheetWidth});
  XfMatrixMultiplyInPlace(&m, XlMatrix{0, 1, -1, 0, in->sheetWidth, 0});
  if (in->nup < 2) {
    XlMatrix r{1, 0, 0, 1, p.pageX0, p.pageY0};
    XfMatrixMultiplyInPlace(&r, XlMatrix{1, 0, 0, -1, 0, p.paperY});
    XfMatrixMultiplyInPlace(&r, m);
    XfMatrixMultiplyInPlace(&r, XlMatrix{1, 0, 0, -1, 0, p.sheetX});
    m = r;
  }
  *out = m;
  return 0;
}

}  // namespace Qvpf
