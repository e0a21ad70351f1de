// platform/src/gdi/draw.cpp - pixels, lines, polygons, rectangles and pattern fills

#include "gdi/raster.h"

#include "gdi/mapping.h"

#include "win/error.h"

#include <algorithm>

using namespace qv::gdi;

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

RECT drawNormalised(int left, int top, int right, int bottom) {
  return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right),
              std::max(top, bottom)};
}

// Logical points in 28.4 device units (held within 2^26 logical units, so none overflows).
std::vector<POINT> drawToFix(const DcObj& dc, const POINT* pts, int n) {
  std::vector<POINT> out;
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out.push_back(mapFix(dc, pts[i]));
  return out;
}

// A figure of its own in the DC's path.
void drawPathFigure(DcObj& dc, const POINT* pts, int n, bool closed) {
  dc.pathPoints.push_back(pts[0]);
  dc.pathKinds.push_back(PT_MOVETO);
  for (int i = 1; i < n; ++i) {
    dc.pathPoints.push_back(pts[i]);
    dc.pathKinds.push_back(PT_LINETO);
  }
  dc.figureOpen = true;
  if (closed) pathClose(dc);
  dc.position = pts[closed ? 0 : n - 1];
}

// Device points given.
void drawOutlineDevice(const Canvas& c, const POINT* pts, int n, bool closed) {
  strokePolyline(c, std::vector<POINT>(pts, pts + n), closed, penInk(c), c.dc->rop2);
}

// The points of a call as the record's numbers.
std::vector<int64_t> drawPointArgs(const POINT* pts, int n) {
  std::vector<int64_t> v;
  for (int i = 0; pts != nullptr && i < n; ++i) v.insert(v.end(), {pts[i].x, pts[i].y});
  return v;
}

void drawOutline(const Canvas& c, const POINT* pts, int n, bool closed) {
  std::vector<POINT> device;
  device.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) device.push_back(mapPoint(*c.dc, pts[i]));
  drawOutlineDevice(c, device.data(), n, closed);
}

}  // namespace

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  Guard g(gdiLock());
  journal(hdc, "SetPixel", {x, y, color});
  Canvas c;
  if (!openCanvas(hdc, c) || c.surface == nullptr) return CLR_INVALID;
  POINT d = mapPoint(*c.dc, POINT{x, y});
  x = d.x;
  y = d.y;
  if (!c.visibleAt(x, y)) return CLR_INVALID;
  uint32_t v = c.surface->rawOf(color & 0xFFFFFF);
  c.surface->setRaw(x, y, v);
  return c.surface->colorOf(v);
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  Guard g(gdiLock());
  Canvas c;
  if (!openCanvas(hdc, c) || c.surface == nullptr) return CLR_INVALID;
  POINT d = mapPoint(*c.dc, POINT{x, y});
  if (!c.visibleAt(d.x, d.y)) return CLR_INVALID;
  return c.surface->colorOf(c.surface->raw(d.x, d.y));
}

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT lppt) {
  Guard g(gdiLock());
  journal(hdc, "MoveToEx", {x, y});
  DcObj* dc = findDc(hdc);
  if (dc == nullptr) return FALSE;
  if (lppt != nullptr) *lppt = dc->position;
  dc->position = POINT{x, y};
  if (pathRecording(*dc)) dc->figureOpen = false;  // the next segment starts a figure here
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  Guard g(gdiLock());
  journal(hdc, "LineTo", {x, y});
  Canvas c;
  if (!openCanvas(hdc, c)) return FALSE;
  if (pathRecording(*c.dc)) {
    pathAdd(*c.dc, POINT{x, y}, PT_LINETO);
  } else {
    printerRenderLine(*c.dc, POINT{x, y});
    drawLine(c, mapPoint(*c.dc, c.dc->position), mapPoint(*c.dc, POINT{x, y}), penInk(c),
             c.dc->rop2);
  }
  c.dc->position = POINT{x, y};
  return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* apt, int cpt) {
  Guard g(gdiLock());
  journal(hdc, "Polyline", drawPointArgs(apt, cpt));
  Canvas c;
  if (!openCanvas(hdc, c)) return FALSE;
  if (apt == nullptr || cpt < 2) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (pathRecording(*c.dc)) {
    drawPathFigure(*c.dc, apt, cpt, false);
    return TRUE;
  }
  drawOutline(c, apt, cpt, false);
  return TRUE;
}

namespace {

BOOL drawPolyPolygon(HDC hdc, const POINT* apt, const INT* asz, int csz) {
  Canvas c;
  if (!openCanvas(hdc, c)) return FALSE;
  if (apt == nullptr || asz == nullptr || csz < 1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<std::vector<POINT>> contours;
  const POINT* p = apt;
  for (int i = 0; i < csz; ++i) {
    if (asz[i] < 2) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    contours.push_back(drawToFix(*c.dc, p, asz[i]));
    p += asz[i];
  }
  if (pathRecording(*c.dc)) {
    p = apt;
    for (int i = 0; i < csz; ++i) {
      drawPathFigure(*c.dc, p, asz[i], true);
      p += asz[i];
    }
    return TRUE;
  }
  p = apt;
  for (int i = 0; i < csz; ++i) {
    printerRenderPolygon(*c.dc, p, asz[i]);
    p += asz[i];
  }
  fillContours(c, contours, c.dc->polyFillMode, brushInk(c, nullptr, false), c.dc->rop2);
  p = apt;
  for (int i = 0; i < csz; ++i) {
    drawOutline(c, p, asz[i], true);
    p += asz[i];
  }
  return TRUE;
}

}  // namespace

BOOL PolyPolygon(HDC hdc, const POINT* apt, const INT* asz, int csz) {
  Guard g(gdiLock());
  if (findDc(hdc) != nullptr && findDc(hdc)->printer) {
    // The counts, then the points.
    std::vector<int64_t> args;
    int total = 0;
    for (int i = 0; asz != nullptr && i < csz; ++i) {
      args.push_back(asz[i]);
      total += std::max(asz[i], 0);
    }
    std::vector<int64_t> pts = drawPointArgs(apt, total);
    args.insert(args.end(), pts.begin(), pts.end());
    journal(hdc, "PolyPolygon", std::move(args));
  }
  return drawPolyPolygon(hdc, apt, asz, csz);
}

BOOL Polygon(HDC hdc, const POINT* apt, int cpt) {
  Guard g(gdiLock());
  journal(hdc, "Polygon", drawPointArgs(apt, cpt));
  INT n = cpt;
  return drawPolyPolygon(hdc, apt, &n, 1);
}

// The pen draws the outline inside [left, right) x [top, bottom); the brush fills what lies
// within it, so with the null pen the filled area is one pixel narrower and lower.
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  Guard g(gdiLock());
  journal(hdc, "Rectangle", {left, top, right, bottom});
  Canvas c;
  if (!openCanvas(hdc, c)) return FALSE;
  if (!pathRecording(*c.dc)) {
    // The right and bottom edges left out, as GDI draws it.
    const POINT q[4] = {{left, top}, {right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1}};
    printerRenderPolygon(*c.dc, q, 4);
  }
  if (!mapAxisAligned(*c.dc)) {
    // A turned rectangle is the polygon of its four corners.
    const POINT q[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    if (pathRecording(*c.dc)) {
      drawPathFigure(*c.dc, q, 4, true);
      return TRUE;
    }
    fillContours(c, {drawToFix(*c.dc, q, 4)}, c.dc->polyFillMode, brushInk(c, nullptr, false),
                 c.dc->rop2);
    drawOutline(c, q, 4, true);
    return TRUE;
  }
  // The edges left out are the device's right and bottom ones, whatever way the axes run.
  RECT r = mapRect(*c.dc, drawNormalised(left, top, right, bottom));
  if (pathRecording(*c.dc)) {
    // Right and bottom edges left out, as when drawn; recorded in logical units.
    const POINT box[4] = {unmapPoint(*c.dc, POINT{r.left, r.top}),
                          unmapPoint(*c.dc, POINT{r.right - 1, r.top}),
                          unmapPoint(*c.dc, POINT{r.right - 1, r.bottom - 1}),
                          unmapPoint(*c.dc, POINT{r.left, r.bottom - 1})};
    drawPathFigure(*c.dc, box, 4, true);
    return TRUE;
  }
  if (r.right - r.left < 2 || r.bottom - r.top < 2) {
    // Too small for an inside: the pen alone, when there is one.
    PenInk pen = penInk(c);
    for (int y = r.top; y < r.bottom; ++y)
      drawLine(c, POINT{r.left, y}, POINT{r.right, y}, pen, c.dc->rop2);
    return TRUE;
  }
  fillRect(c, RECT{r.left, r.top, r.right - 1, r.bottom - 1}, brushInk(c, nullptr, false),
           c.dc->rop2);
  const POINT corners[4] = {
      {r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
  // Each edge leaves out the corner the next one starts at, so no pixel is drawn twice.
  strokePolyline(c, std::vector<POINT>(corners, corners + 4), true, penInk(c), c.dc->rop2);
  return TRUE;
}

int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  Guard g(gdiLock());
  if (lprc != nullptr) {
    std::u16string text;
    std::vector<int64_t> args{lprc->left, lprc->top, lprc->right, lprc->bottom};
    std::vector<int64_t> brush = journalObject(hbr, text);
    args.insert(args.end(), brush.begin(), brush.end());
    journal(hDC, "FillRect", std::move(args));
  }
  Canvas c;
  if (!openCanvas(hDC, c)) return 0;
  if (lprc == nullptr || hbr == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto sysIndex = reinterpret_cast<ULONG_PTR>(hbr);
  if (sysIndex > 31 && find<BrushObj>(hbr, ObjKind::Brush) == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // FillRect copies the brush, whatever the DC's ROP2; an inverted rectangle fills nothing.
  if (lprc->left >= lprc->right || lprc->top >= lprc->bottom) return 1;
  fillRect(c, mapRect(*c.dc, *lprc), brushInk(c, hbr, false), R2_COPYPEN);
  return 1;
}

BOOL FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr) {
  Guard g(gdiLock());
  journal(hdc, "FillRgn", {});
  Canvas c;
  if (!openCanvas(hdc, c)) return FALSE;
  auto* rgn = find<RegionObj>(hrgn, ObjKind::Region);
  if (rgn == nullptr || find<BrushObj>(hbr, ObjKind::Brush) == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  BrushInk ink = brushInk(c, hbr, false);
  for (const RECT& r : rgn->rects) fillRect(c, r, ink, R2_COPYPEN);
  return TRUE;
}

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  Guard g(gdiLock());
  journal(hdc, "PatBlt", {x, y, w, h, rop});
  Canvas c;
  if (!openCanvas(hdc, c)) return FALSE;
  BYTE table = rop3Table(rop);
  if (rop3UsesSource(table)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (c.surface == nullptr) return TRUE;
  // A negative extent reaches left or up from (x, y).
  int dx = 0, dy = 0, dw = 0, dh = 0;
  mapBox(*c.dc, x, y, w, h, dx, dy, dw, dh);
  RECT r = drawNormalised(dx, dy, dx + dw, dy + dh);
  BrushInk ink = brushInk(c, nullptr, true);
  if (ink.none && rop3UsesPattern(table)) return TRUE;  // the null brush paints nothing
  Surface& s = *c.surface;
  uint32_t mask = s.rawMask();
  // One value for every pixel when neither the old pixel nor a varying pattern counts.
  bool constant =
      !rop3UsesDest(table) && (!rop3UsesPattern(table) || (!ink.none && ink.style == BS_SOLID));
  uint32_t value = applyRop3(table, ink.none ? 0 : ink.solid, 0, 0) & mask;
  for (int yy = std::max<int>(r.top, 0); yy < std::min<int>(r.bottom, s.height); ++yy) {
    if (constant) {
      fillRun(c, yy, r.left, r.right, value);
      continue;
    }
    c.span(yy, r.left, r.right, [&](int px, int py) {
      uint32_t p = 0;
      ink.at(px, py, p);
      s.setRaw(px, py, applyRop3(table, p, 0, s.raw(px, py)) & mask);
    });
  }
  return TRUE;
}
