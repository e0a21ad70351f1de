// pf/render/job/src/place/xf_placement.cpp - the matrices that place logical pages on
// the sheet: zoom and scales, N-up cells and walks, binding margins, alignment, turns
// and the whole-sheet matrices

#include "qvrender/pg_place.h"

#include "qvrender/rm_access.h"
#include "qvrender/xl_matrix.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace Qvpf {

namespace xf_place {

// Points are row vectors here: x' = m11*x + m21*y + dx and y' = m12*x + m22*y + dy. The column
// scalings in PlaceInCell and Placement depend on that layout.
XlMatrix Translation(FLOAT x, FLOAT y) { return XlMatrix{1, 0, 0, 1, x, y}; }
/// y becomes t - y.
XlMatrix FlipAbout(FLOAT t) { return XlMatrix{1, 0, 0, -1, 0, t}; }

bool TolvarManualDuplex(const RenderPDev* pdev) {
  return pdev != nullptr && PdevIsTolvarDevice() && pdev->jobSettings.manualDuplex != 0;
}

FLOAT Tx(const PageLayout* l, LONG v) { return XfTenthMmToDevice(l, v, 1); }
FLOAT Ty(const PageLayout* l, LONG v) { return XfTenthMmToDevice(l, v, 2); }

// Also turns down NaN and infinity, so a ratio spoilt by a zero divisor fails the same test as an
// empty size.
bool Positive(FLOAT v) { return std::isfinite(v) && v > 0; }

}  // namespace xf_place

using namespace xf_place;

// Starts from the raw value, so a null layout or a zero resolution gives the number back unscaled
// instead of an error.
FLOAT XfTenthMmToDevice(const PageLayout* layout, LONG value, int axis) {
  FLOAT v = static_cast<FLOAT>(value);
  XfTenthMmToDeviceEx(layout, &v, value, axis);
  return v;
}

// There are 254 tenths of a millimetre to the inch: 2100 at 600 dpi gives 2100 * 600 / 254 =
// 4960.63. Axis 1 takes the x resolution and other values take y. With a zero resolution *out
// keeps what the caller put there and the result is still 0.
int XfTenthMmToDeviceEx(const PageLayout* layout, FLOAT* out, LONG value, int axis) {
  if (layout == nullptr || out == nullptr) return -1;
  const SHORT r = axis == 1 ? layout->xResolution : layout->yResolution;
  if (r != 0) *out = static_cast<FLOAT>(value) * static_cast<FLOAT>(r) / 254.0f;
  return 0;
}

// The cast drops the fraction, so 4960.63 becomes 4960; negative values move towards zero as well.
LONG XfTenthMmToDeviceInt(const PageLayout* layout, LONG value, int axis) {
  return static_cast<LONG>(XfTenthMmToDevice(layout, value, axis));
}

DWORD XfPlacementFlags(const RenderPDev* pdev) {
  if (pdev == nullptr) return 0;
  DWORD f = 0;
  if (pdev->jobState.headerMode != 0) f |= kPlaceHeaderMode;
  if (pdev->jobState.stampMode != 0) f |= kPlaceStampMode;
  if ((pdev->recordFlags & kRecordOffsetMatrix) != 0) f |= kPlaceOffset;
  if (pdev->jobState.bordersDrawing != 0) f |= kPlaceBorders;
  return f;
}

// Lays the sheet out as half of itself lying on its side, then enlarges that half by 1/s until a
// full printable page fits unscaled. A printable area of 2000 x 3000 pixels gives s = min(0.667,
// 0.75) = 0.667 and a cell 2250 wide and 3000 high. rect holds x0, y1, x1, y0 in that order. One
// resolution serves both axes, and both printable sizes must be nonzero because they divide.
void XfComputeNupCell(LONG r, const PaperGeometry* paper, LONG x0, LONG y0, LONG gutter1,
                      LONG gutter2, FLOAT rect[4], FLOAT size[2]) {
  const FLOAT rr = static_cast<FLOAT>(r);
  auto dev = [rr](LONG v) { return static_cast<FLOAT>(v) * rr / 254.0f; };
  const FLOAT w = dev(paper->printableWidth), h = dev(paper->printableLength);
  const FLOAT s = std::min(w / h, 0.5f * h / w);
  rect[0] = dev(x0);
  rect[1] = dev(y0) + w / s;
  rect[2] = dev(x0) + 0.5f * h / s;
  rect[3] = dev(y0);
  size[0] = dev(paper->left) + dev(paper->right) + 0.5f * h / s;
  size[1] = dev(paper->top) + dev(paper->bottom) + w / s;
  // Gutters are enlarged by the same 1/s as the cell and come off its high-x side, so rect[0]
  // stays put while the right edge and the sheet width shrink together.
  for (const LONG g : {gutter1, gutter2}) {
    if (g == 0) continue;
    const FLOAT d = dev(g) / s;
    rect[2] -= d;
    size[0] -= d;
  }
}

// For an odd a the corner is mirrored: 0 with 1 and 2 with 3 when plain, 0 with 3 and 1 with 2
// when turned. Code 4, the centre, maps to itself, and codes out of range become 4 even when a is
// even. So a = 3, turned = 0, code = 2 gives 3.
LONG XfMapCorner(LONG a, LONG turned, LONG code) {
  if (code < 0 || code > 4) code = 4;
  if (a % 2 == 0) return code;
  static constexpr LONG kPlain[5] = {1, 0, 3, 2, 4};
  static constexpr LONG kTurned[5] = {3, 2, 1, 0, 4};
  return turned != 0 ? kTurned[code] : kPlain[code];
}

// Converts the layout to device units once, so the matrix code below works on p alone. pdev may be
// null, as XfComputePageRect passes it; the corner then keeps borderKind without the booklet
// mapping.
int XfBuildPlacementParams(const RenderPDev* pdev, DWORD flags, const PageLayout* l,
                           PlacementParams* p) {
  if (l == nullptr || p == nullptr) return -1;
  *p = PlacementParams{};
  const PaperGeometry& g = l->logical;
  const PaperGeometry& s = l->physical;
  // A turned page trades its axes here: paper and page boxes are stored with x and y exchanged.
  // XfComputeCellFitScale and AlignInCell swap the extents back, so the three must change
  // together.
  const bool land = g.turned != 0;
  const FLOAT w = Tx(l, g.width), h = Ty(l, g.length);
  const FLOAT left = Tx(l, g.centreX), top = Ty(l, g.centreY);
  const FLOAT pw = Tx(l, g.printableWidth), ph = Ty(l, g.printableLength);
  if (!land) {
    p->paperX = w, p->paperY = h;
    p->pageX0 = left, p->pageY1 = top + ph, p->pageX1 = left + pw, p->pageY0 = top;
  } else {
    p->paperX = h, p->paperY = w;
    p->pageX0 = top, p->pageY1 = left + pw, p->pageX1 = top + ph, p->pageY0 = left;
  }
  p->sheetX = Tx(l, s.width);
  p->sheetY = Ty(l, s.length);
  // The sheet's printable corner is measured from the physical edge less the offset; the far edges
  // are then built from it, so shifting the corner carries the whole area along.
  p->sheetX0 = Tx(l, s.centreX) - Tx(l, s.offsetX);
  p->sheetY0 = Ty(l, s.centreY) - Ty(l, s.offsetY);
  p->sheetY1 = p->sheetY0 + Ty(l, s.printableLength);
  p->sheetX1 = p->sheetX0 + Tx(l, s.printableWidth);
  // Just the low byte selects the turn; higher bits of shiftKind are dropped.
  p->turnMode = l->shiftKind & 0xFF;
  p->zoomOn = l->zoomOn;
  p->zoomPercent = static_cast<WORD>(l->zoomPercent);
  p->scaleMode = l->scaleMode;
  p->scaleX = l->scaleX;
  p->scaleY = l->scaleY;
  p->landscape = land ? 1 : 0;
  p->nupLandscape = l->landscape;
  p->duplex = l->duplexBinding;
  p->imageOrder = l->nupOrder;
  p->nup = static_cast<WORD>(l->nupCount);
  p->nupTurned = l->cellsTurned;
  p->nupColumns = static_cast<WORD>(l->nupColumns);
  p->nupRows = static_cast<WORD>(l->nupRows);
  p->rotatedNup = l->pageTurned;
  p->bindingEdge = l->bindingEdge;
  p->bindMarginFront = Tx(l, l->bindingMargin[0]);
  p->bindMarginBack = Tx(l, l->bindingMargin[1]);
  p->shrinkOnBinding = l->fitItem;
  p->corner = l->borderKind;
  // The number of full sides so far decides the mirroring: 4 logical pages at 2-up give 2 and keep
  // the corner, 6 give 3 and mirror it. The nupCount test above keeps the division from failing on
  // zero.
  if (l->bookletNup != 0 && pdev != nullptr && l->nupCount != 0)
    p->corner =
        XfMapCorner(pdev->jobState.logicalPages / l->nupCount, l->pageTurned, l->borderKind);
  if (!land) {
    p->marginL = Tx(l, g.left), p->marginR = Tx(l, g.right);
    p->marginT = Ty(l, g.top), p->marginB = Ty(l, g.bottom);
  } else {
    // On a turned page XfComputePageMatrix takes marginL off along y and adds marginB along x,
    // hence the exchanged axes in these conversions.
    p->marginL = Ty(l, g.left), p->marginR = Ty(l, g.right);
    p->marginT = Tx(l, g.top), p->marginB = Tx(l, g.bottom);
  }
  p->reserved36 = static_cast<LONG>(l->userMarginsOn);
  p->sheetShiftMode = l->imageShiftKind;
  p->sheetShiftX = Tx(l, l->imageShift[0]);
  p->sheetShiftY = Tx(l, l->imageShift[1]);

  // For a booklet the sheet box computed above is replaced by the enlarged half-sheet cell,
  // margins included in its size.
  if (l->bookletNup != 0) {
    const bool header = (flags & kPlaceHeaderMode) != 0;
    const bool offset = (flags & kPlaceOffset) != 0;
    LONG g1 = 0, g2 = 0;
    // Gutters narrow the cell only if the gutter or creep is on, the margin switch is set, and
    // neither a header nor an offset is being placed. The creep margin comes on top of the gutter,
    // not instead of it.
    if ((l->gutterOn != 0 || l->creepOn != 0) && l->creepMarginSwitch != 0 && !header && !offset) {
      g1 = l->gutter;
      if (l->creepOn != 0) g2 = l->creepMargin;
    }
    FLOAT rect[4], size[2];
    XfComputeNupCell(l->xResolution, &s, s.centreX - s.offsetX, s.centreY - s.offsetY, g1, g2, rect,
                     size);
    p->sheetX = size[0], p->sheetY = size[1];
    p->sheetX0 = rect[0], p->sheetY1 = rect[1], p->sheetX1 = rect[2], p->sheetY0 = rect[3];
    // Headers, offsets and borders are placed relative to the sheet, so their page box is built by
    // the same cell formula, without gutters. Page and sheet then share one enlargement, and the
    // landscape swap is repeated because the earlier one was overwritten.
    if (header || offset || (flags & kPlaceBorders) != 0) {
      XfComputeNupCell(l->xResolution, &s, g.centreX, g.centreY, 0, 0, rect, size);
      p->paperX = size[0], p->paperY = size[1];
      p->pageX0 = rect[0], p->pageY1 = rect[1], p->pageX1 = rect[2], p->pageY0 = rect[3];
      if (land) {
        std::swap(p->paperX, p->paperY);
        std::swap(p->pageY1, p->pageX1);
        std::swap(p->pageY0, p->pageX0);
      }
    }
  }
  return 0;
}

// Picks one of the walks of XfWalkCell. For 2-up, rotation exchanges walks 5 and 1; for larger
// counts each order has its own rotated partner. Four pages in order 4 walk as mode 5 unrotated
// and mode 0 rotated.
LONG XfWalkMode(LONG nup, LONG rotatedNup, LONG order) {
  if (nup == 1) return 4;
  if (nup == 2) {
    const bool first = order == 1 || order == 3 || order == 4;
    if (rotatedNup == 0) return first ? 5 : 1;
    return first ? 1 : 5;
  }
  // Orders 0-2 (offered for 2-up only) and unknown orders walk as order 3.
  static constexpr LONG kPlain[4] = {4, 5, 6, 7};
  static constexpr LONG kRotated[4] = {1, 0, 5, 4};
  const LONG at = order >= 3 && order <= 6 ? order - 3 : 0;
  return rotatedNup == 0 ? kPlain[at] : kRotated[at];
}

// The mode reads as three bits: 1 fills column by column instead of row by row, 2 mirrors the
// columns, 4 mirrors the rows. i counts from zero and must be below columns * rows, neither of
// them zero. Row 0 has the lowest y, so mode 4 starts in the highest row: in a 2 x 2 grid i = 1
// gives column 1, row 1 and i = 2 gives column 0, row 0.
void XfWalkCell(LONG mode, LONG i, LONG columns, LONG rows, LONG* c, LONG* r) {
  switch (mode) {
    case 0:
      *c = i % columns;
      *r = i / columns;
      break;
    case 1:
      *c = i / rows;
      *r = i % rows;
      break;
    case 2:
      *c = columns - 1 - i % columns;
      *r = i / columns;
      break;
    case 3:
      *c = columns - 1 - i / rows;
      *r = i % rows;
      break;
    case 4:
      *c = i % columns;
      *r = rows - 1 - i / columns;
      break;
    case 5:
      *c = i / rows;
      *r = rows - 1 - i % rows;
      break;
    case 6:
      *c = columns - 1 - i % columns;
      *r = rows - 1 - i / columns;
      break;
    default:
      *c = columns - 1 - i / rows;
      *r = rows - 1 - i % rows;
      break;
  }
}

// Moves the sheet's printable box away from the bound edge, in place, so it must run before cells
// are cut from that box. Edges are numbered 0 low x, 1 high y, 2 low y, 3 high x, which makes 3 -
// edge the opposite one.
void XfApplyBindingMargin(PlacementParams* p, LONG side) {
  LONG edge;
  bool mirrored;
  switch (p->bindingEdge) {
    case 1:
      edge = 0;
      mirrored = p->duplex == 2;
      break;
    case 2:
      edge = 3;
      mirrored = p->duplex == 2;
      break;
    case 3:
      edge = 1;
      mirrored = p->duplex == 1;
      break;
    case 4:
      edge = 2;
      mirrored = p->duplex == 1;
      break;
    default: return;
  }
  FLOAT e = p->bindMarginFront;
  // side counts from 1 here, so even sides are backs. They use their own margin, and the bound
  // edge changes to the opposite one when the duplex kind flips the sheet across that axis.
  if (p->duplex != 0 && side % 2 == 0) {
    e = p->bindMarginBack;
    if (mirrored) edge = 3 - edge;
  }
  const bool shrink = p->shrinkOnBinding != 0;
  switch (edge) {
    case 0:
      // A margin that already fits in the unprintable strip changes nothing. Otherwise the box
      // slides by the shortfall with its width kept, or with shrinking on the far edge moves by
      // bindShrinkAdjust instead.
      if (e > p->sheetX0) {
        const FLOAT d = e - p->sheetX0;
        p->sheetX0 = e;
        if (!shrink)
          p->sheetX1 += d;
        else
          p->sheetX1 -= p->bindShrinkAdjust;
      }
      break;
    case 1: {
      // g is how far the strip beyond the high edge falls short of the margin: with sheetY 7000,
      // sheetY1 6900 and e 250 the strip is 100, so the box comes down by 150.
      const FLOAT g = e - p->sheetY + p->sheetY1;
      if (g > 0) {
        p->sheetY1 -= g;
        if (!shrink) p->sheetY0 -= g;
      }
      break;
    }
    case 2:
      if (e > p->sheetY0) {
        const FLOAT d = e - p->sheetY0;
        p->sheetY0 = e;
        if (!shrink) p->sheetY1 += d;
      }
      break;
    default: {
      const FLOAT g = e - p->sheetX + p->sheetX1;
      if (g > 0) {
        p->sheetX1 -= g;
        if (!shrink)
          p->sheetX0 -= g;
        else
          p->sheetX0 += p->bindShrinkAdjust;
      }
      break;
    }
  }
}

// Finds the largest scale at which the page box still fits the cell both ways. A page 4800 wide
// and 6800 long in a cell of 3400 x 4800 gives min(4800 / 6800, 3400 / 4800) = 0.706. Empty or
// non-finite sizes return -1 and leave *h alone.
int XfComputeCellFitScale(const PlacementParams& p, const PlacementRect& cell, FLOAT* h) {
  const FLOAT cw = cell.x1 - cell.x0, ch = cell.y1 - cell.y0;
  if (!Positive(cw) || !Positive(ch)) return -1;
  // An explicit zoom replaces fitting, so the scale is 1 here and the zoom arrives through s in
  // PlaceInCell.
  if (p.zoomOn != 0) {
    *h = 1;
    return 0;
  }
  FLOAT a = std::fabs(p.pageY1 - p.pageY0), b = std::fabs(p.pageX1 - p.pageX0);
  // Undoes the exchange made for turned pages, so a is the length and b the width in both
  // orientations.
  if (p.landscape != 0) std::swap(a, b);
  if (!Positive(a) || !Positive(b)) return -1;
  // When exactly one of the two turns applies, the page's length runs along the cell's width.
  const bool byWidth = p.nupLandscape != p.rotatedNup;
  const FLOAT c1 = byWidth ? cw : ch, c2 = byWidth ? ch : cw;
  *h = std::min(c1 / a, c2 / b);
  return 0;
}

namespace xf_place {

// Brings the page box to the origin, turned if page and cell orientation differ, scales it and
// drops it into cell k. Whichever branch is taken, the box ends at x >= 0 and y <= 0 with its
// corner on the origin, and the placement at the end relies on this. k counts from 1.
int PlaceInCell(const PlacementParams& p, LONG k, FLOAT s, XlMatrix* out, PlacementRect* cell,
                CellInfo* info, FLOAT* fit) {
  XlMatrix b;
  if (p.nupLandscape == 0 && p.landscape == 1)
    b = XlMatrix{0, 1, -1, 0, p.pageY1, -p.pageX1};
  else if (p.nupLandscape == 1 && p.landscape == 0)
    b = XlMatrix{0, -1, 1, 0, -p.pageY0, p.pageX0};
  else
    b = Translation(-p.pageX0, -p.pageY1);
  // Mode 0 scales by the zoom s. Other modes use fixed scales in which 10000 means full size, so
  // 12500 enlarges to 1.25; the offsets are scaled too, which keeps the corner on the origin.
  if (p.scaleMode == 0) {
    b.m11 *= s, b.m12 *= s, b.m21 *= s, b.m22 *= s, b.dx *= s, b.dy *= s;
  } else {
    const FLOAT x = p.scaleX / 10000.0f, y = p.scaleY / 10000.0f;
    const FLOAT a = p.landscape != 0 ? x : y, c = p.landscape != 0 ? y : x;
    b.m11 *= a, b.m21 *= a, b.dx *= a;
    b.m12 *= c, b.m22 *= c, b.dy *= c;
  }
  *info = CellInfo{p.nup,
                   p.imageOrder,
                   p.nupLandscape,
                   p.rotatedNup,
                   p.nupColumns,
                   p.nupRows,
                   XfWalkMode(p.nup, p.rotatedNup, p.imageOrder)};
  // Must precede the two divisions and the remainder below.
  if (p.nupColumns == 0 || p.nupRows == 0) return -1;
  const FLOAT w = (p.sheetX1 - p.sheetX0) / p.nupColumns;
  const FLOAT h = (p.sheetY1 - p.sheetY0) / p.nupRows;
  LONG c = 0, r = 0;
  // The remainder wraps k round the grid: in a 2 x 2 grid k = 5 lands in the same cell as k = 1.
  XfWalkCell(info->walkMode, (k - 1) % (p.nupColumns * p.nupRows), p.nupColumns, p.nupRows, &c, &r);
  cell->x0 = p.sheetX0 + static_cast<FLOAT>(c) * w;
  cell->x1 = cell->x0 + w;
  cell->y0 = p.sheetY0 + static_cast<FLOAT>(r) * h;
  cell->y1 = cell->y0 + h;
  *fit = 1;
  // Fixed scales skip the fitting and with it the test for an empty cell, so the next line makes
  // that test for them.
  if (p.scaleMode == 0 && XfComputeCellFitScale(p, *cell, fit) != 0) return -1;
  if (p.scaleMode != 0 && (!Positive(w) || !Positive(h))) return -1;
  // An unrotated page hangs from the cell's high-y corner. A rotated one gets a quarter turn that
  // leaves it at x >= 0 and y >= 0, so it is anchored at the low-y corner instead.
  const XlMatrix place = p.rotatedNup == 1 ? XlMatrix{0, *fit, -*fit, 0, cell->x0, cell->y0}
                                           : XlMatrix{*fit, 0, 0, *fit, cell->x0, cell->y1};
  XfMatrixProduct(out, b, place);
  return 0;
}

// Shares out the space the scaled page leaves in its cell. In a cell 3000 wide a page of 2400
// leaves 600, and corner 4 moves it by 300. If the page is larger than the cell the space is
// negative, and the centre setting lets it overhang equally on both sides.
XlMatrix AlignInCell(const PlacementParams& p, FLOAT s, LONG side, FLOAT fit) {
  LONG corner = p.corner;
  // On duplex backs the corner is mirrored so that it matches the front through the paper. Corner
  // 4 is symmetrical and needs no mapping.
  if (p.duplex != 0 && side % 2 == 0 && corner >= 0 && corner <= 3) {
    const bool acrossX =
        (p.duplex == 2 && p.rotatedNup == 0) || (p.duplex == 1 && p.rotatedNup == 1);
    static constexpr LONG kAcrossX[4] = {1, 0, 3, 2};
    static constexpr LONG kAcrossY[4] = {3, 2, 1, 0};
    corner = acrossX ? kAcrossX[corner] : kAcrossY[corner];
  }
  // Corners outside 0-4 align as corner 0.
  static constexpr FLOAT kPlain[5][2] = {{0, 0}, {1, 0}, {1, -1}, {0, -1}, {0.5f, -0.5f}};
  // The signs of the y factors follow the anchor chosen in PlaceInCell: an unrotated page starts
  // at the top and moves down, a rotated one starts at the bottom and moves up.
  static constexpr FLOAT kRotated[5][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0.5f, 0.5f}};
  if (corner < 0 || corner > 4) corner = 0;
  const FLOAT* k = p.rotatedNup == 0 ? kPlain[corner] : kRotated[corner];
  FLOAT a = p.pageX1 - p.pageX0, b = p.pageY1 - p.pageY0;
  if (p.landscape != 0) std::swap(a, b);
  if (p.scaleMode != 0) {
    a *= p.scaleY / 10000.0f;
    b *= p.scaleX / 10000.0f;
  } else {
    // Zoom and fit are multiplied, though at most one of them differs from 1: the fit is 1 with
    // zoom on, and s is 1 with it off.
    a *= s * fit;
    b *= s * fit;
  }
  if (p.nupTurned != 0) std::swap(a, b);
  const FLOAT freeX = (p.sheetX1 - p.sheetX0) / p.nupColumns - a;
  const FLOAT freeY = (p.sheetY1 - p.sheetY0) / p.nupRows - b;
  return Translation(k[0] * freeX, k[1] * freeY);
}

}  // namespace xf_place

// Builds the page-to-sheet matrix by appending steps in the order they act: margin shift, half
// turn, placement in the cell, alignment. k and side count from 1. On failure *out and *cellOut
// are not written.
int XfComputePageMatrix(const PlacementParams* params, LONG k, LONG side, XlMatrix* out,
                        PlacementRect* cellOut) {
  if (params == nullptr || out == nullptr) return -1;
  // Binding and image shifts alter the sheet box, so they work on a copy; SquarePlacement still
  // needs the caller's unshifted box for its quarter turn.
  PlacementParams p = *params;
  const bool land = p.landscape != 0;
  // Moves the page by the difference between its margins and its printable origin, which is
  // nothing along x when the two are equal.
  XlMatrix m = Translation((land ? p.marginB : p.marginL) - p.pageX0,
                           p.paperY - p.pageY1 - (land ? p.marginL : p.marginT));
  if (p.bindingEdge != 0) XfApplyBindingMargin(&p, side);
  if (p.sheetShiftMode != 0) {
    bool f = p.nupLandscape == 0;
    // At 2, 8 and 32 pages the orientation test is reversed. In the turned case the shift itself
    // takes a quarter turn: x moves by -sheetShiftY and y by sheetShiftX.
    if (p.nup == 2 || p.nup == 8 || p.nup == 32) f = !f;
    if (f) {
      p.sheetX0 += p.sheetShiftX, p.sheetX1 += p.sheetShiftX;
      p.sheetY0 += p.sheetShiftY, p.sheetY1 += p.sheetShiftY;
    } else {
      p.sheetX0 -= p.sheetShiftY, p.sheetX1 -= p.sheetShiftY;
      p.sheetY0 += p.sheetShiftX, p.sheetY1 += p.sheetShiftX;
    }
  }
  // Turns the page box half round about its own centre, so it still covers the same area and the
  // cell placement after it needs no change.
  if ((p.turnMode == 1 && land) || (p.turnMode == 2 && !land) || p.turnMode == 3)
    XfMatrixMultiplyInPlace(&m, XlMatrix{-1, 0, 0, -1, p.pageX0 + p.pageX1, p.pageY0 + p.pageY1});
  const FLOAT s = p.zoomOn != 0 ? static_cast<FLOAT>(p.zoomPercent) / 100.0f : 1.0f;
  XlMatrix place;
  PlacementRect cell;
  CellInfo info;
  FLOAT fit = 1;
  if (PlaceInCell(p, k, s, &place, &cell, &info, &fit) != 0) return -1;
  XfMatrixMultiplyInPlace(&m, place);
  XfMatrixMultiplyInPlace(&m, AlignInCell(p, s, side, p.scaleMode != 0 ? 1.0f : fit));
  *out = m;
  if (cellOut != nullptr)
    *cellOut = PlacementRect{cell.x0, p.sheetY - cell.y1, cell.x1, p.sheetY - cell.y0};
  return 0;
}

// The page matrix works with y upwards. This wraps it for page pixels counted downwards from the
// printable corner: add the corner, flip on the paper, apply *m, flip on the sheet. A 2 x 1 poster
// flips about sheetX because its sheet lies on its side.
void XfComposeSheetPlacement(const PageLayout* l, const PlacementParams& p, XlMatrix* m) {
  XlMatrix r = Translation(p.pageX0, p.pageY0);
  XfMatrixMultiplyInPlace(&r, FlipAbout(p.paperY));
  XfMatrixMultiplyInPlace(&r, *m);
  const bool wide = l->posterColumns == 2 && l->posterRows == 1;
  XfMatrixMultiplyInPlace(&r, FlipAbout(wide ? p.sheetX : p.sheetY));
  *m = r;
}

// Half a turn about the middle of the sheet. Sizes are normally tenths of a millimetre and are
// converted; for a booklet with a header or offset flag they are taken as device units unchanged.
void XfRotateSheet180(const PageLayout* l, DWORD flags, XlMatrix* m, LONG width, LONG height) {
  FLOAT w = static_cast<FLOAT>(width), h = static_cast<FLOAT>(height);
  const bool asGiven = l->bookletNup != 0 && (flags & (kPlaceHeaderMode | kPlaceOffset)) != 0;
  if (!asGiven) {
    w = Tx(l, width);
    h = Ty(l, height);
  }
  XfMatrixMultiplyInPlace(m, XlMatrix{-1, 0, 0, -1, w, h});
}

namespace xf_place {

int SquarePlacement(const RenderPDev* pdev, DWORD flags, XlMatrix* out, const PageLayout* l,
                    LONG index, LONG side, bool manual);

/// A page turned onto the sheet at unequal resolutions: the page's y pixels become
/// sheet x pixels and the other way round, so its placement is computed in pixels of
/// the x resolution both ways and its y taken there and back.
bool TurnsAcrossResolutions(const PageLayout* l) {
  return l->xResolution > 0 && l->yResolution > 0 && l->xResolution != l->yResolution &&
         (l->pageTurned != 0 || l->logical.turned != l->landscape || l->quarterTurn != 0 ||
          l->bookletNup != 0);
}

// Handles unequal resolutions by placing on a square copy of the layout and rescaling. At 600 x
// 1200, k is 2: m12 and dy are doubled, m21 is halved, and m22 stays because its two factors
// cancel. Null arguments go to SquarePlacement, which rejects them.
int Placement(const RenderPDev* pdev, DWORD flags, XlMatrix* out, const PageLayout* l, LONG index,
              LONG side, bool manual) {
  if (out == nullptr || l == nullptr || !TurnsAcrossResolutions(l))
    return SquarePlacement(pdev, flags, out, l, index, side, manual);
  PageLayout square = *l;
  square.yResolution = square.xResolution;
  XlMatrix m;
  if (SquarePlacement(pdev, flags, &m, &square, index, side, manual) != 0) return -1;
  const FLOAT k = static_cast<FLOAT>(l->yResolution) / static_cast<FLOAT>(l->xResolution);
  *out = XlMatrix{m.m11, m.m12 * k, m.m21 / k, m.m22, m.dx, m.dy * k};
  return 0;
}

// index runs from 0 to 31 and side is 0 or 1; both gain one for XfComputePageMatrix. The Tolvar
// half turn comes last, since it turns the finished sheet.
int SquarePlacement(const RenderPDev* pdev, DWORD flags, XlMatrix* out, const PageLayout* l,
                    LONG index, LONG side, bool manual) {
  if (out == nullptr || l == nullptr || index < 0 || index >= 32 || (side != 0 && side != 1))
    return -1;
  PlacementParams p;
  if (XfBuildPlacementParams(pdev, flags, l, &p) != 0) return -1;
  XlMatrix m;
  if (XfComputePageMatrix(&p, index + 1, side + 1, &m, nullptr) != 0) return -1;
  if (!manual) {
    if (l->quarterTurn == 1)
      XfMatrixMultiplyInPlace(&m, XlMatrix{0, 1, -1, 0, p.sheetY0 + p.sheetY1, p.sheetX0});
    else if (l->quarterTurn == 2)
      XfMatrixMultiplyInPlace(&m, XlMatrix{0, -1, 1, 0, 0, p.sheetX0 + p.sheetX1});
  }
  // Booklet and offset matrices outside the manual path stay in upward coordinates, without the
  // two flips.
  if (manual || (l->bookletNup == 0 && (flags & kPlaceOffset) == 0))
    XfComposeSheetPlacement(l, p, &m);
  // The duplex binding whose back side needs the half turn differs: 1 on the manual path, 2
  // otherwise.
  const LONG turnedDuplex = manual ? 1 : 2;
  if (TolvarManualDuplex(pdev) && l->duplexBinding == turnedDuplex && side == 1)
    XfRotateSheet180(l, flags, &m, l->physical.width, l->physical.length);
  *out = m;
  return 0;
}

/// The placement the current page's state chooses.
int ChoosePlacement(const RenderPDev* pdev, DWORD flags, XlMatrix* out, const PageLayout* l,
                    LONG index, LONG side) {
  // Manual duplex alone is not enough; the input tray code must also be 4.
  const bool manual = TolvarManualDuplex(pdev) && l->inputTray == 4;
  return Placement(pdev, flags, out, l, index, side, manual);
}

/// The layout with the physical paper in place of the logical one.
PageLayout SheetCopy(const PageLayout& l) {
  PageLayout c = l;
  // Saved first, because copying the physical paper would overwrite the page's own orientation.
  const SHORT turned = c.logical.turned;
  c.logical = c.physical;
  c.logical.turned = turned;
  return c;
}

}  // namespace xf_place

int XfComputeNupPlacement(const RenderPDev* pdev, DWORD flags, XlMatrix* out,
                          const PageLayout* layout, LONG index, LONG side) {
  return Placement(pdev, flags, out, layout, index, side, false);
}

int XfComputeManualDuplexPlacement(const RenderPDev* pdev, DWORD flags, XlMatrix* out,
                                   const PageLayout* layout, LONG index, LONG side) {
  return Placement(pdev, flags, out, layout, index, side, true);
}

// pagesOnSide serves as the cell index, so a value of 32 or more makes this fail.
int XfSetLogicalPageMatrix(RenderPDev* pdev, XlMatrix* out) {
  if (pdev == nullptr || out == nullptr) return -1;
  return ChoosePlacement(pdev, XfPlacementFlags(pdev), out, &pdev->layout,
                         pdev->jobState.pagesOnSide, pdev->jobState.sideIndex);
}

// Treats the physical sheet as the page, without zoom, binding or turn. Columns and rows are kept,
// so the sheet is fitted to one cell of the grid.
int XfComputeCropMarkMatrix(RenderPDev* pdev, XlMatrix* out, LONG landscape) {
  if (pdev == nullptr || out == nullptr) return -1;
  PageLayout c = SheetCopy(pdev->layout);
  // Margins equal to the printable origin cancel the margin shift along x on an unturned page.
  c.logical.left = c.logical.right = c.physical.centreX;
  c.logical.top = c.logical.bottom = c.physical.centreY;
  c.zoomOn = 0;
  c.zoomPercent = 100;
  c.cellsTurned = 0;
  c.nupOrder = 0;
  c.bindingEdge = 0;
  c.shiftKind = 0;
  c.nupCount = 1;
  c.logical.turned = static_cast<SHORT>(landscape);
  return ChoosePlacement(pdev, XfPlacementFlags(pdev), out, &c, pdev->jobState.pagesOnSide,
                         pdev->jobState.sideIndex);
}

// Reduces the layout to a single upright cell at full size, with shifts, binding and gutters
// cleared, so the matrix describes the sheet itself.
int XfComputeSheetMatrix(RenderPDev* pdev, XlMatrix* out) {
  if (pdev == nullptr || out == nullptr) return -1;
  PageLayout c = SheetCopy(pdev->layout);
  c.nupCount = c.nupColumns = c.nupRows = 1;
  c.logical.turned = 0;
  c.shiftKind = c.zoomOn = 0;
  c.nupOrder = c.cellsTurned = c.landscape = c.pageTurned = c.bindingEdge = c.borderKind = 0;
  c.imageShiftKind = 0;
  c.imageShift[0] = c.imageShift[1] = 0;
  c.zoomPercent = 100;
  c.logical.left = c.logical.right = c.logical.top = c.logical.bottom = 0;
  if (c.bookletNup != 0) {
    c.gutter = 0;
    c.gutterOn = c.creepOn = c.creep = c.creepMarginSwitch = c.creepMargin = 0;
  }
  // With one cell every page index lies in it.
  const DWORD flags = XfPlacementFlags(pdev);
  // The side matters even without binding: on duplex jobs it can mirror the alignment corner, and
  // on Tolvar devices it decides the half turn.
  const LONG side = PdevIsTolvarDevice() ? pdev->jobState.sideIndex : 1;
  return ChoosePlacement(pdev, flags, out, &c, 1, side);
}

// dx and dy are device pixels: 600 at 600 dpi become 254 tenths. The products are 64 bits wide so
// that large offsets cannot overflow. The axis mapping must match the one in
// XfComputeOffsetPlacement, which narrows to SHORT on the strength of this test.
bool XfPaperOffsetFits(const PageLayout& l, LONG dx, LONG dy, LONG landscape) {
  if (l.xResolution == 0 || l.yResolution == 0) return false;
  const int64_t ox = int64_t{dx} * 254 / l.xResolution, oy = int64_t{dy} * 254 / l.yResolution;
  const int64_t alongX = landscape == 0 ? ox : oy, alongY = landscape == 0 ? -oy : ox;
  // The moved centre stays on the sheet and in its field.
  const int64_t x = l.physical.centreX + alongX, y = l.physical.centreY + alongY;
  return std::abs(alongX) <= l.physical.width && std::abs(alongY) <= l.physical.length &&
         x >= INT16_MIN && x <= INT16_MAX && y >= INT16_MIN && y <= INT16_MAX;
}

// Places the sheet moved by a pixel offset, then adds whole-sheet half turns. *out is written at
// the end, so failures leave it alone.
int XfComputeOffsetPlacement(RenderPDev* pdev, XlMatrix* out, LONG dx, LONG dy, LONG landscape) {
  if (pdev == nullptr || out == nullptr) return -1;
  const PageLayout& l = pdev->layout;
  if (l.xResolution == 0 || l.yResolution == 0) return -1;
  if (!XfPaperOffsetFits(l, dx, dy, landscape)) return -1;
  const auto ox = static_cast<LONG>(int64_t{dx} * 254 / l.xResolution);
  const auto oy = static_cast<LONG>(int64_t{dy} * 254 / l.yResolution);
  // Only the sheet moves; the page keeps the unshifted sheet as its paper.
  PageLayout c = SheetCopy(l);
  c.logical.turned = static_cast<SHORT>(landscape);
  c.logical.left = c.logical.right = c.logical.centreX;
  c.logical.top = c.logical.bottom = c.logical.centreY;
  // On a landscape page the offsets follow the turned axes, so dx moves the sheet centre along y
  // and dy along x.
  if (landscape == 0) {
    c.physical.centreX = static_cast<SHORT>(c.physical.centreX + ox);
    c.physical.centreY = static_cast<SHORT>(c.physical.centreY - oy);
  } else {
    c.physical.centreX = static_cast<SHORT>(c.physical.centreX + oy);
    c.physical.centreY = static_cast<SHORT>(c.physical.centreY + ox);
  }
  c.shiftKind = c.zoomOn = 0;
  c.nupOrder = c.cellsTurned = c.bindingEdge = c.imageShiftKind = 0;
  c.zoomPercent = 100;
  c.nupCount = c.nupColumns = c.nupRows = 1;
  c.landscape = c.pageTurned = landscape;
  const DWORD flags = XfPlacementFlags(pdev);
  // A stamp without an offset is placed on the plain sheet, not in the booklet cell.
  if ((flags & kPlaceStampMode) != 0 && (flags & kPlaceOffset) == 0) c.bookletNup = 0;
  XlMatrix m;
  if (ChoosePlacement(pdev, flags, &m, &c, 0, pdev->jobState.sideIndex) != 0) return -1;
  const bool booklet = pdev->jobSettings.booklet != 0;
  const bool headerOrOffset = (flags & (kPlaceHeaderMode | kPlaceOffset)) != 0;
  const LONG t = l.shiftKind;
  // The copy had shiftKind cleared, so the page's turn is applied here to the whole sheet, from
  // the original layout.
  const bool turnApplies = (t == 1 && landscape != 0) || (t == 2 && landscape == 0) || t == 3;
  if ((booklet && landscape == 0 && (l.bookletNup == 0 || !headerOrOffset)) ||
      (!booklet && l.nupCount == 1 && turnApplies))
    XfRotateSheet180(&c, flags, &m, l.physical.width, l.physical.length);
  // May follow the turn above. A portrait booklet with binding side 2 gets both, and two half
  // turns about the same centre cancel out.
  if (booklet && l.bookletBindingSide == 2 && (l.bookletNup == 0 || !headerOrOffset))
    XfRotateSheet180(&c, flags, &m, l.physical.width, l.physical.length);
  *out = m;
  return 0;
}

// Reports the cell, not the page inside it, so the missing device and its corner mapping make no
// difference. Coordinates lose their fractions in the cast.
int XfComputePageRect(RECTL* out, DWORD flags, const PageLayout* layout, LONG index, LONG side) {
  if (out == nullptr || layout == nullptr || (side != 0 && side != 1)) return -1;
  PlacementParams p;
  if (XfBuildPlacementParams(nullptr, flags, layout, &p) != 0) return -1;
  XlMatrix m;
  PlacementRect r;
  if (XfComputePageMatrix(&p, index + 1, side + 1, &m, &r) != 0) return -1;
  *out = RECTL{static_cast<LONG>(r.x0), static_cast<LONG>(r.y1), static_cast<LONG>(r.x1),
               static_cast<LONG>(r.y0)};
  return 0;
}

// Works out the orientation in steps that override or reverse one another, so their order counts.
// A booklet with landscape 0, unturned cells and nupCount 2 starts false and the booklet step
// makes it true; a 2 x 1 poster would reverse it again. A null device counts as landscape.
bool PgIsEffectiveLandscape(RenderPDev* pdev) {
  if (pdev == nullptr) return true;
  const PageLayout& l = pdev->layout;
  const bool booklet = pdev->jobSettings.booklet != 0;
  bool v = (booklet ? l.landscape : l.logical.turned) != 0;
  if (l.cellsTurned == 0) {
    if (l.nupCount != 1) v = l.landscape != 0;
  } else {
    v = l.landscape == 0;
  }
  const DWORD flags = XfPlacementFlags(pdev);
  if (booklet && !(l.bookletNup != 0 && (flags & (kPlaceHeaderMode | kPlaceOffset)) != 0)) v = !v;
  if (l.posterColumns == 2 && l.posterRows == 1) v = !v;
  return v;
}

}  // namespace Qvpf
