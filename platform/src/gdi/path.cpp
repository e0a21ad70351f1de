// platform/src/gdi/path.cpp - recorded paths, Béziers and ellipses
// Béziers flatten by halving (de Casteljau, integer midpoints in 28.4) until both control
// points lie within half a pixel of the chord's midpoint line, or after 10 halvings.

#include "gdi/raster.h"

#include "gdi/mapping.h"

#include "win/error.h"

#include <algorithm>
#include <cstdlib>

namespace qv::gdi {

bool pathRecording(DcObj& dc) { return dc.pathState == DcObj::PathState::Open; }

void pathAdd(DcObj& dc, POINT p, BYTE kind) {
  if (!dc.figureOpen && kind != PT_MOVETO) {
    dc.pathPoints.push_back(dc.position);
    dc.pathKinds.push_back(PT_MOVETO);
  }
  dc.pathPoints.push_back(p);
  dc.pathKinds.push_back(kind);
  dc.figureOpen = true;
}

void pathClose(DcObj& dc) {
  if (dc.figureOpen && !dc.pathKinds.empty()) dc.pathKinds.back() |= PT_CLOSEFIGURE;
  dc.figureOpen = false;
}

namespace {

void pathFlattenBezier(POINT p0, POINT p1, POINT p2, POINT p3, int depth, std::vector<POINT>& out) {
  auto off = [](POINT c, POINT a, POINT b) {
    return std::abs(2 * c.x - a.x - b.x) + std::abs(2 * c.y - a.y - b.y);
  };
  if (depth >= 10 || std::max(off(p1, p0, p3), off(p2, p0, p3)) <= 16) {
    out.push_back(p3);
    return;
  }
  auto mid = [](POINT a, POINT b) { return POINT{(a.x + b.x) >> 1, (a.y + b.y) >> 1}; };
  POINT a = mid(p0, p1), b = mid(p1, p2), c = mid(p2, p3);
  POINT d = mid(a, b), e = mid(b, c), m = mid(d, e);
  pathFlattenBezier(p0, a, d, m, depth + 1, out);
  pathFlattenBezier(m, e, c, p3, depth + 1, out);
}

struct PathFigure {
  std::vector<POINT> points;  // 28.4
  bool closed = false;
};

// The recorded path (logical units of \p dc) as flattened figures in 28.4 device units.
// Béziers flatten after mapping, so the tolerance is the device's.
std::vector<PathFigure> pathFigures(const DcObj& dc, const std::vector<POINT>& pts,
                                    const std::vector<BYTE>& kinds) {
  std::vector<PathFigure> figures;
  for (size_t i = 0; i < pts.size(); ++i) {
    POINT p = mapFix(dc, pts[i]);
    BYTE kind = kinds[i] & ~PT_CLOSEFIGURE;
    if (kind == PT_MOVETO || figures.empty()) {
      figures.emplace_back();
      figures.back().points.push_back(p);
    } else if (kind == PT_BEZIERTO && i + 2 < pts.size()) {
      POINT c2 = mapFix(dc, pts[i + 1]), e = mapFix(dc, pts[i + 2]);
      pathFlattenBezier(figures.back().points.back(), p, c2, e, 0, figures.back().points);
      i += 2;
    } else {
      figures.back().points.push_back(p);
    }
    if (kinds[i] & PT_CLOSEFIGURE) figures.back().closed = true;
  }
  return figures;
}

// The recorded path as the driver takes it, in 28.4 device units: Béziers stay curves (a
// figure with one is all curves, its lines curves whose control points are their ends),
// so that the printer draws them smooth.
void pathPrinterFigures(const DcObj& dc, std::vector<std::vector<POINT>>& figures,
                        std::vector<bool>& closed, std::vector<bool>& beziers) {
  const auto& pts = dc.pathPoints;
  const auto& kinds = dc.pathKinds;
  size_t i = 0;
  while (i < pts.size()) {
    // One figure: its start point and what follows up to the next move.
    size_t end = i + 1;
    while (end < pts.size() && (kinds[end] & ~PT_CLOSEFIGURE) != PT_MOVETO) ++end;
    bool curves = false, shut = false;
    for (size_t k = i; k < end; ++k) {
      if ((kinds[k] & ~PT_CLOSEFIGURE) == PT_BEZIERTO) curves = true;
      if (kinds[k] & PT_CLOSEFIGURE) shut = true;
    }
    std::vector<POINT> f{mapFix(dc, pts[i])};
    for (size_t k = i + 1; k < end; ++k) {
      const POINT p = mapFix(dc, pts[k]);
      if ((kinds[k] & ~PT_CLOSEFIGURE) == PT_BEZIERTO && k + 2 < end) {
        f.push_back(p);
        f.push_back(mapFix(dc, pts[k + 1]));
        f.push_back(mapFix(dc, pts[k + 2]));
        k += 2;
      } else if (curves) {
        const POINT from = f.back();
        f.push_back(from);
        f.push_back(p);
        f.push_back(p);
      } else {
        f.push_back(p);
      }
    }
    figures.push_back(std::move(f));
    closed.push_back(shut);
    beziers.push_back(curves);
    i = end;
  }
}

POINT pathPixel(POINT fix) { return POINT{(fix.x + 8) >> 4, (fix.y + 8) >> 4}; }

void pathRender(const Canvas& c, const std::vector<PathFigure>& figures, bool fill, bool stroke) {
  if (fill) {
    std::vector<std::vector<POINT>> contours;
    for (const auto& f : figures) contours.push_back(f.points);
    fillContours(c, contours, c.dc->polyFillMode, brushInk(c, nullptr, false), c.dc->rop2);
  }
  if (stroke) {
    PenInk pen = penInk(c);
    for (const auto& f : figures) {
      std::vector<POINT> pixels;
      for (const POINT& p : f.points) pixels.push_back(pathPixel(p));
      strokePolyline(c, pixels, f.closed, pen, c.dc->rop2);
    }
  }
}

// The four Béziers of an ellipse in [left, right] x [top, bottom], from its right end round
// through the top; the control points lie 0.5523 of each radius along the tangents.
void pathEllipsePoints(RECT r, std::vector<POINT>& pts, std::vector<BYTE>& kinds) {
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  int kx = static_cast<int>((int64_t{r.right - r.left} * 36195 + 65536) >> 17);
  int ky = static_cast<int>((int64_t{r.bottom - r.top} * 36195 + 65536) >> 17);
  const POINT p[13] = {{r.right, cy},  {r.right, cy - ky},  {cx + kx, r.top},
                       {cx, r.top},    {cx - kx, r.top},    {r.left, cy - ky},
                       {r.left, cy},   {r.left, cy + ky},   {cx - kx, r.bottom},
                       {cx, r.bottom}, {cx + kx, r.bottom}, {r.right, cy + ky},
                       {r.right, cy}};
  for (int i = 0; i < 13; ++i) {
    pts.push_back(p[i]);
    kinds.push_back(i == 0 ? PT_MOVETO : i == 12 ? PT_BEZIERTO | PT_CLOSEFIGURE : PT_BEZIERTO);
  }
}

void pathForget(DcObj& dc) {
  dc.pathState = DcObj::PathState::None;
  dc.pathPoints.clear();
  dc.pathKinds.clear();
  dc.figureOpen = false;
}

bool pathUse(HDC hdc, bool fill, bool stroke) {
  Canvas c;
  if (!openCanvas(hdc, c)) return false;
  DcObj& dc = *c.dc;
  if (dc.pathState != DcObj::PathState::Closed) {
    SetLastError(ERROR_CAN_NOT_COMPLETE);
    return false;
  }
  std::vector<std::vector<POINT>> points;
  std::vector<bool> closed, beziers;
  pathPrinterFigures(dc, points, closed, beziers);
  printerRenderPath(dc, points, closed, beziers, fill, stroke);
  // A printer DC without pixels has nothing to flatten for.
  if (c.surface != nullptr)
    pathRender(c, pathFigures(dc, dc.pathPoints, dc.pathKinds), fill, stroke);
  pathForget(dc);
  return true;
}

using PathGuard = std::lock_guard<std::recursive_mutex>;

// The DC when it records a path; null otherwise (ERROR_CAN_NOT_COMPLETE when it records none).
DcObj* pathRecordingDc(HDC hdc) {
  DcObj* dc = findDc(hdc);
  if (dc == nullptr) return nullptr;
  if (!pathRecording(*dc)) {
    SetLastError(ERROR_CAN_NOT_COMPLETE);
    return nullptr;
  }
  return dc;
}

}  // namespace
}  // namespace qv::gdi

using namespace qv::gdi;

BOOL BeginPath(HDC hdc) {
  PathGuard g(gdiLock());
  journal(hdc, "BeginPath", {});
  DcObj* dc = findDc(hdc);
  if (dc == nullptr) return FALSE;
  dc->pathState = DcObj::PathState::Open;
  dc->pathPoints.clear();
  dc->pathKinds.clear();
  dc->figureOpen = false;
  return TRUE;
}

BOOL EndPath(HDC hdc) {
  PathGuard g(gdiLock());
  journal(hdc, "EndPath", {});
  DcObj* dc = pathRecordingDc(hdc);
  if (dc == nullptr) return FALSE;
  dc->pathState = DcObj::PathState::Closed;
  dc->figureOpen = false;
  return TRUE;
}

BOOL AbortPath(HDC hdc) {
  PathGuard g(gdiLock());
  journal(hdc, "AbortPath", {});
  DcObj* dc = findDc(hdc);
  if (dc == nullptr) return FALSE;
  pathForget(*dc);
  return TRUE;
}

BOOL CloseFigure(HDC hdc) {
  PathGuard g(gdiLock());
  journal(hdc, "CloseFigure", {});
  DcObj* dc = pathRecordingDc(hdc);
  if (dc == nullptr) return FALSE;
  pathClose(*dc);
  return TRUE;
}

int GetPath(HDC hdc, LPPOINT apt, LPBYTE aj, int cpt) {
  PathGuard g(gdiLock());
  DcObj* dc = findDc(hdc);
  if (dc == nullptr) return -1;
  if (dc->pathState != DcObj::PathState::Closed) {
    SetLastError(ERROR_CAN_NOT_COMPLETE);
    return -1;
  }
  auto n = static_cast<int>(dc->pathPoints.size());
  if (cpt == 0) return n;
  if (cpt < n || apt == nullptr || aj == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  std::copy(dc->pathPoints.begin(), dc->pathPoints.end(), apt);
  std::copy(dc->pathKinds.begin(), dc->pathKinds.end(), aj);
  return n;
}

BOOL PolyBezierTo(HDC hdc, const POINT* apt, DWORD cpt) {
  PathGuard g(gdiLock());
  {
    std::vector<int64_t> args;
    for (DWORD i = 0; apt != nullptr && i < cpt; ++i) args.insert(args.end(), {apt[i].x, apt[i].y});
    journal(hdc, "PolyBezierTo", std::move(args));
  }
  Canvas c;
  if (!openCanvas(hdc, c)) return FALSE;
  if (apt == nullptr || cpt % 3 != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DcObj& dc = *c.dc;
  if (pathRecording(dc)) {
    for (DWORD i = 0; i < cpt; ++i) pathAdd(dc, apt[i], PT_BEZIERTO);
  } else if (cpt > 0) {
    std::vector<POINT> pts = {dc.position};
    std::vector<BYTE> kinds = {PT_MOVETO};
    for (DWORD i = 0; i < cpt; ++i) {
      pts.push_back(apt[i]);
      kinds.push_back(PT_BEZIERTO);
    }
    pathRender(c, pathFigures(dc, pts, kinds), false, true);
  }
  if (cpt > 0) dc.position = apt[cpt - 1];
  return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  PathGuard g(gdiLock());
  journal(hdc, "Ellipse", {left, top, right, bottom});
  Canvas c;
  if (!openCanvas(hdc, c)) return FALSE;
  DcObj& dc = *c.dc;
  std::vector<POINT> pts;
  std::vector<BYTE> kinds;
  if (mapAxisAligned(dc)) {
    // As Rectangle: the outline runs inside [left, right) x [top, bottom) of the device;
    // the points are worked out there and kept in logical units.
    RECT d = mapRect(dc, RECT{std::min(left, right), std::min(top, bottom), std::max(left, right),
                              std::max(top, bottom)});
    pathEllipsePoints(RECT{d.left, d.top, d.right - 1, d.bottom - 1}, pts, kinds);
    for (POINT& p : pts) p = unmapPoint(dc, p);
  } else {
    // Turned: the Béziers of the logical box, turned with it.
    pathEllipsePoints(RECT{std::min(left, right), std::min(top, bottom), std::max(left, right),
                           std::max(top, bottom)},
                      pts, kinds);
  }
  if (pathRecording(dc)) {
    for (size_t i = 0; i < pts.size(); ++i) {
      dc.pathPoints.push_back(pts[i]);
      dc.pathKinds.push_back(kinds[i]);
    }
    dc.figureOpen = false;
    return TRUE;
  }
  if (dc.printer) {
    // The rendering plug-in gets the four Béziers as one closed figure.
    std::vector<POINT> figure;
    for (const POINT& p : pts) figure.push_back(mapFix(dc, p));
    printerRenderPath(dc, {figure}, {true}, {true}, true, true);
  }
  if (c.surface != nullptr) pathRender(c, pathFigures(dc, pts, kinds), true, true);
  return TRUE;
}

BOOL FillPath(HDC hdc) {
  PathGuard g(gdiLock());
  journal(hdc, "FillPath", {});
  return pathUse(hdc, true, false) ? TRUE : FALSE;
}

BOOL StrokePath(HDC hdc) {
  PathGuard g(gdiLock());
  journal(hdc, "StrokePath", {});
  return pathUse(hdc, false, true) ? TRUE : FALSE;
}

BOOL StrokeAndFillPath(HDC hdc) {
  PathGuard g(gdiLock());
  journal(hdc, "StrokeAndFillPath", {});
  return pathUse(hdc, true, true) ? TRUE : FALSE;
}
