// pf/render/job/src/place/pg_borders.cpp - N-up page borders and crop marks, drawn in
// sheet device units as one path per line; the page-matrix cache is left as found

#include "qvrender/pg_place.h"

#include "qvrender/rm_output.h"
#include "qvrender/xl_emit.h"
#include "qvrender/xl_matrix.h"

namespace Qvpf {

namespace pg_borders {

// Draws N-up page frames and crop marks with a thin pen in device units. Both entry points save
// the matrix cache's valid flag and clear it, set up the pen, draw each line as its own path
// through Line and XlDrawLine, and finish in RestoreMatrix, which must run for the flag to come
// back. Errors are collected while drawing goes on, so one failed line does not suppress the
// others.
inline constexpr BYTE kNewPathOp = 0x85;

/// A quarter point of pen and the half widths that keep lines inside the area.
struct PenGeometry {
  WORD width;
  LONG hx, hy;
};

// A resolution of 0 counts as 600. At 600 dpi a quarter point is 2.08 units, giving a width of 2
// and half widths of 2.
PenGeometry PenFor(const PageLayout& l) {
  const FLOAT rx = l.xResolution != 0 ? l.xResolution : 600;
  const FLOAT ry = l.yResolution != 0 ? l.yResolution : 600;
  const FLOAT tx = rx * 0.25f / 72.0f, ty = ry * 0.25f / 72.0f;
  PenGeometry g;
  g.width = static_cast<WORD>((static_cast<LONG>(tx) + static_cast<LONG>(ty) + 1) / 2);
  g.hx = static_cast<LONG>((tx + 1.999f) * 0.5f);
  g.hy = static_cast<LONG>((ty + 1.999f) * 0.5f);
  return g;
}

/// Applies the identity, restores the cache's validity and resets the cached matrix.
int RestoreMatrix(RenderPDev* pdev, DWORD valid) {
  int result = XlApplyMatrix(pdev, XlMatrix{1, 0, 0, 1, 0, 0});
  pdev->matrixCache.valid = valid;
  if (XlResetMatrix(pdev) != 0) result = -1;
  return result;
}

}  // namespace pg_borders

using namespace pg_borders;

// The path must be opened, positioned, extended and painted in this order; the first failure ends
// the line with -1.
int XlDrawLine(RenderPDev* pdev, SHORT x1, SHORT y1, SHORT x2, SHORT y2) {
  if (OutPutByte(pdev, kNewPathOp) != 0) return -1;
  if (XlSetCursor(pdev, POINTL{x1, y1}) != 0) return -1;
  if (XlWriteLineTo(pdev, POINTL{x2, y2}) != 0) return -1;
  return OutPutByte(pdev, kXlOpPaintPath) != 0 ? -1 : 0;
}

namespace pg_borders {

/// Clip to the page, the pen width, round joins and caps.
int RoundPenSetup(RenderPDev* pdev, const PenGeometry& g) {
  // The results are joined with OR rather than tested one by one, so every setting is sent even
  // after a failure.
  int r = XlClipToPage(pdev);
  r |= XlSetPenWidth(pdev, g.width);
  r |= XlSetLineJoin(pdev, 1);
  r |= XlSetLineCap(pdev, 1);
  return r;
}

int NupBorderPenSetup(RenderPDev* pdev, const PenGeometry& g) {
  int r = RoundPenSetup(pdev, g);
  r |= XlSetLineSolid(pdev);
  r |= XlSetColorSpace(pdev, kXlSpaceRgb);
  r |= XlSetBrushNull(pdev);
  r |= XlSetROP(pdev, 0xF0);
  r |= XlSetColorSpace(pdev, kXlSpaceRgb);
  r |= XlSetPenRGB(pdev, 0, 0, 0);
  return r != 0 ? -1 : 0;
}

int CropMarkPenSetup(RenderPDev* pdev, const PenGeometry& g) {
  int r = RoundPenSetup(pdev, g);
  // The layout's resolution is the resolution item as the job start read it.
  const LONG dpi = pdev->layout.xResolution;
  // The remainder keeps both dash lengths below 256. At 600 dpi they are 40 and 10 units.
  const WORD dash[2] = {static_cast<WORD>((dpi / 15) % 256), static_cast<WORD>((dpi / 60) % 256)};
  r |= XlSetLineDash(pdev, 2, dash, 0);
  r |= XlSetBrushNull(pdev);
  r |= XlSetROP(pdev, 0xF0);
  r |= XlSetColorSpace(pdev, kXlSpaceRgb);
  r |= XlSetPenRGB(pdev, 0, 0, 0);
  return r != 0 ? -1 : 0;
}

// Coordinates are narrowed to SHORT, so they must fit in 16 signed bits.
int Line(RenderPDev* pdev, LONG x1, LONG y1, LONG x2, LONG y2) {
  return XlDrawLine(pdev, static_cast<SHORT>(x1), static_cast<SHORT>(y1), static_cast<SHORT>(x2),
                    static_cast<SHORT>(y2));
}

}  // namespace pg_borders

int NupDrawPageBorders(RenderPDev* pdev, LONG count) {
  if (pdev == nullptr) return -1;
  const DWORD valid = pdev->matrixCache.valid;
  // Cleared before any pen setup; the saved value goes back through RestoreMatrix.
  pdev->matrixCache.valid = 0;
  const PenGeometry g = PenFor(pdev->layout);
  int result = NupBorderPenSetup(pdev, g);
  // Stays set while the page rectangles are computed and drawn, and is cleared on the single way
  // out of the loop.
  pdev->jobState.bordersDrawing = 1;
  const DWORD flags = XfPlacementFlags(pdev);
  for (LONG i = 0; i < count; ++i) {
    RECTL c;
    // A page without a rectangle marks the result as failed, but the remaining pages still get
    // their frames.
    if (XfComputePageRect(&c, flags, &pdev->layout, i, pdev->jobState.sideIndex) != 0) {
      result = -1;
      continue;
    }
    // The frame moves inward by half the pen, so the stroke stays within the page's cell.
    const LONG left = c.left + g.hx, top = c.top + g.hy;
    const LONG right = c.right - g.hx, bottom = c.bottom - g.hy;
    result |= Line(pdev, left, top, left, bottom);
    result |= Line(pdev, left, bottom, right, bottom);
    result |= Line(pdev, right, bottom, right, top);
    result |= Line(pdev, right, top, left, top);
  }
  pdev->jobState.bordersDrawing = 0;
  result |= RestoreMatrix(pdev, valid);
  return result != 0 ? -1 : 0;
}

int PgDrawCropMarks(RenderPDev* pdev) {
  if (pdev == nullptr) return -1;
  const DWORD valid = pdev->matrixCache.valid;
  pdev->matrixCache.valid = 0;
  const PageLayout& l = pdev->layout;
  int result = XlClipToPage(pdev);
  // A turned page swaps the printable width and length, so the marks follow the sheet as it is
  // drawn.
  const bool land = l.logical.turned != 0;
  const LONG w =
      XfTenthMmToDeviceInt(&l, land ? l.physical.printableLength : l.physical.printableWidth, 1);
  const LONG h =
      XfTenthMmToDeviceInt(&l, land ? l.physical.printableWidth : l.physical.printableLength, 2);
  // 100 tenths of a millimetre make marks 10 mm long, about 236 units at 600 dpi. Each axis is
  // converted separately, as the resolutions may differ.
  const LONG gx = XfTenthMmToDeviceInt(&l, 100, 1), gy = XfTenthMmToDeviceInt(&l, 100, 2);
  const PenGeometry g = PenFor(l);
  result |= CropMarkPenSetup(pdev, g);
  const LONG x0 = g.hx, x1 = w - g.hx, y0 = g.hy, y1 = h - g.hy;
  // Two strokes at each corner run inward from the same point and form an L.
  result |= Line(pdev, x0, y1, x0 + gx, y1);
  result |= Line(pdev, x0, y1, x0, y1 - gy);
  result |= Line(pdev, x0, y0, x0 + gx, y0);
  result |= Line(pdev, x0, y0, x0, y0 + gy);
  result |= Line(pdev, x1, y1, x1 - gx, y1);
  result |= Line(pdev, x1, y1, x1, y1 - gy);
  result |= Line(pdev, x1, y0, x1 - gx, y0);
  result |= Line(pdev, x1, y0, x1, y0 + gy);
  // The edge marks are centred on the middle of each side, half a mark length to either direction.
  result |= Line(pdev, w / 2 - gx / 2, y1, w / 2 + gx / 2, y1);
  result |= Line(pdev, w / 2 - gx / 2, y0, w / 2 + gx / 2, y0);
  result |= Line(pdev, x0, h / 2 + gy / 2, x0, h / 2 - gy / 2);
  result |= Line(pdev, x1, h / 2 + gy / 2, x1, h / 2 - gy / 2);
  result |= RestoreMatrix(pdev, valid);
  return result != 0 ? -1 : 0;
}

}  // namespace Qvpf
