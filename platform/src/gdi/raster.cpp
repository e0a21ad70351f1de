// platform/src/gdi/raster.cpp - spans, brush and pen inks, polygon scan conversion, lines

#include "gdi/raster.h"

#include "gdi/mapping.h"

#include "win/error.h"
#include "win/user.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qv::gdi {
namespace {

// Hatches are 8 x 8 cells anchored at the brush origin.
bool rasHatchBit(int hatch, int x, int y) {
  // Masking with 7 also wraps negative offsets, so the hatch runs on unbroken left of and above
  // the origin: -1 & 7 is 7, the cell's last column.
  int u = x & 7, v = y & 7;
  bool horizontal = v == 0, vertical = u == 0;
  bool forward = u == v, backward = u + v == 7;  // "\" and "/"
  switch (hatch) {
    case HS_HORIZONTAL: return horizontal;
    case HS_VERTICAL: return vertical;
    case HS_FDIAGONAL: return forward;
    case HS_BDIAGONAL: return backward;
    case HS_CROSS: return horizontal || vertical;
    case HS_DIAGCROSS: return forward || backward;
    default: return false;
  }
}

int rasFloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  // Division truncates toward zero, so a negative inexact quotient is stepped down: -3 / 16 gives
  // 0, then -1. The result must fit an int.
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return static_cast<int>(q);
}

int rasCeilDiv(int64_t a, int64_t b) { return -rasFloorDiv(-a, b); }

void rasPlotPen(const Canvas& c, int x, int y, const PenInk& pen, int rop2) {
  if (!c.visibleAt(x, y)) return;
  Surface& s = *c.surface;
  // applyRop2 works on complements and can set bits beyond the pixel's depth; the mask takes them
  // off before the value is stored.
  s.setRaw(x, y, applyRop2(rop2, pen.raw, s.raw(x, y)) & s.rawMask());
}

// floor(sqrt(v)), exactly.
int64_t rasIsqrt(int64_t v) {
  if (v <= 0) return 0;
  // A double holds 53 bits, so for large values the root can be slightly off; the two loops move
  // it to the exact floor.
  auto r = static_cast<int64_t>(std::sqrt(static_cast<double>(v)));
  while (r * r > v) --r;
  while ((r + 1) * (r + 1) <= v) ++r;
  return r;
}

// a * b / d rounded half away from zero; d > 0.
int64_t rasMulDiv(int64_t a, int64_t b, int64_t d) {
  int64_t p = a * b;
  // Doubling keeps the half for odd d: p = 5, d = 2 gives 12 / 4 = 3, and p = -5 gives -3. The
  // doubled product must fit 64 bits.
  return p >= 0 ? (2 * p + d) / (2 * d) : -((-2 * p + d) / (2 * d));
}

// Contours of one orientation, so that under WINDING they add up and never cancel.
void rasOrient(std::vector<POINT>& contour) {
  int64_t area = 0;
  for (size_t i = 0; i < contour.size(); ++i) {
    const POINT& a = contour[i];
    const POINT& b = contour[(i + 1) % contour.size()];
    // The sum is twice the signed area; only its sign matters, so it is not halved.
    area += int64_t{a.x} * b.y - int64_t{b.x} * a.y;
  }
  if (area < 0) std::reverse(contour.begin(), contour.end());
}

// A disc of radius r (28.4) about a centre (28.4): a 32-gon whose corners lie on the circle.
std::vector<POINT> rasDisc(POINT centre, int64_t r) {
  // cos(k * 11.25 degrees) in 16.16, k = 0 .. 8.
  static constexpr int64_t kCos[9] = {65536, 64277, 60547, 54491, 46341, 36410, 25080, 12785, 0};
  std::vector<POINT> disc;
  for (int k = 0; k < 32; ++k) {
    // For k = 10, q = 1 and i = 2: cx = 60547, sy = 25080, and the corner is (-25080, 60547),
    // which is 112.5 degrees.
    int q = k / 8, i = k % 8;
    int64_t cx = kCos[i], sy = kCos[8 - i];  // cos and sin within the quadrant
    int64_t x = q == 0 ? cx : q == 1 ? -sy : q == 2 ? -cx : sy;
    int64_t y = q == 0 ? sy : q == 1 ? cx : q == 2 ? -sy : -cx;
    disc.push_back(POINT{static_cast<LONG>(centre.x + rasMulDiv(x, r, 65536)),
                         static_cast<LONG>(centre.y + rasMulDiv(y, r, 65536))});
  }
  return disc;
}

// A solid brush under a rop that ignores the destination writes one value: its raw value
// is set in \p raw. The rop's table is indexed by pen * 2 + dest.
bool rasConstantInk(const Surface& s, const BrushInk& ink, int rop2, uint32_t& raw) {
  if (ink.none || ink.style != BS_SOLID) return false;
  auto table = static_cast<uint32_t>(rop2 - 1);
  // Bits 0 and 1 are the results for pen 0, bits 2 and 3 for pen 1; the destination is ignored
  // when both pairs are equal. R2_COPYPEN has table 12 (1100) and passes, R2_XORPEN has table 6
  // (0110) and does not.
  if (((table ^ (table >> 1)) & 0x5u) != 0) return false;
  // The destination given here is arbitrary, since the test above showed that it has no effect.
  raw = applyRop2(rop2, ink.solid, 0) & s.rawMask();
  return true;
}

}  // namespace

void fillRun(const Canvas& c, int y, int x0, int x1, uint32_t raw) {
  for (const RECT& r : c.visible) {
    if (y < r.top || y >= r.bottom) continue;
    int a = std::max<int>(x0, r.left), b = std::min<int>(x1, r.right);
    if (a < b) c.surface->fillRawRow(y, a, b, raw);
  }
}

bool Canvas::visibleAt(int x, int y) const {
  for (const RECT& r : visible)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

bool openCanvas(HDC hdc, Canvas& canvas) {
  canvas.dc = findDc(hdc);
  if (canvas.dc == nullptr) return false;
  // An information context measures but does not draw.
  if (canvas.dc->printer && canvas.dc->printer->informationOnly) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  canvas.surface = dcSurface(*canvas.dc);
  canvas.visible.clear();
  // A DC without a surface still counts as opened: the visible list stays empty and the drawing
  // functions return early on the null surface.
  if (canvas.surface == nullptr) return true;
  RECT bounds{0, 0, canvas.surface->width, canvas.surface->height};
  // Clipping to the surface's bounds here is what keeps later writes inside it; span and fillRun
  // test nothing but these rectangles.
  canvas.visible = canvas.dc->clipped ? combineRects(canvas.dc->clip, {bounds}, RGN_AND)
                                      : std::vector<RECT>{bounds};
  return true;
}

uint32_t applyRop2(int rop2, uint32_t pen, uint32_t dest) {
  // R2_ codes run from 1 to 16, so one less is the four-bit truth table.
  auto table = static_cast<uint32_t>(rop2 - 1);
  uint32_t r = 0;
  // Each set table bit adds the pixels' bits where pen and destination have that combination.
  // Table 6 sets bits 1 and 2: (~pen & dest) | (pen & ~dest), an exclusive or.
  for (uint32_t i = 0; i < 4; ++i)
    if (table & (1u << i)) r |= ((i & 2) ? pen : ~pen) & ((i & 1) ? dest : ~dest);
  return r;
}

uint32_t applyRop3(BYTE table, uint32_t pattern, uint32_t source, uint32_t dest) {
  switch (table) {  // the common ones directly
    case 0xCC: return source;
    case 0xF0: return pattern;
    case 0x00: return 0;
    case 0xFF: return ~0u;
    default: break;
  }
  // The same construction with three inputs: table 0x5A has bits 1, 3, 4 and 6, in which the
  // source cancels out and pattern ^ dest remains. The result is not masked to a pixel's depth.
  uint32_t r = 0;
  for (uint32_t i = 0; i < 8; ++i)
    if (table & (1u << i))
      r |= ((i & 4) ? pattern : ~pattern) & ((i & 2) ? source : ~source) & ((i & 1) ? dest : ~dest);
  return r;
}

bool BrushInk::at(int x, int y, uint32_t& raw) const {
  if (none) return false;
  if (style == BS_SOLID) {
    raw = solid;
    return true;
  }
  int u = x - origin.x, v = y - origin.y;
  if (style == BS_HATCHED) {
    if (rasHatchBit(hatch, u, v)) {
      raw = solid;
      return true;
    }
    // The value is set even when the gap is transparent, so callers must go by the return value
    // and not by raw.
    raw = back;
    return !transparentGaps;
  }
  // The remainder takes the dividend's sign, so it is shifted and reduced again: with width 8, -3
  // becomes 5. Both pattern sizes must be above zero.
  int px = ((u % patternWidth) + patternWidth) % patternWidth;
  int py = ((v % patternHeight) + patternHeight) % patternHeight;
  raw = pattern[static_cast<size_t>(py) * static_cast<size_t>(patternWidth) +
                static_cast<size_t>(px)];
  return true;
}

// Colours are converted once here, so that BrushInk::at has no object or colour lookups per pixel.
// The ink holds raw values of this canvas's surface and keeps the DC's colours as they were at the
// call.
BrushInk brushInk(const Canvas& c, HBRUSH hbr, bool forBlt) {
  BrushInk ink;
  if (c.surface == nullptr) return ink;
  const Surface& s = *c.surface;
  const DcObj& dc = *c.dc;
  auto sysIndex = reinterpret_cast<ULONG_PTR>(hbr);
  // Tested before the object lookup, because such a value is a number and not a real handle:
  // COLOR_WINDOW + 1 is 6 and asks for system colour 5.
  if (hbr != nullptr && sysIndex <= 31) {  // a system colour index plus 1
    ink.none = false;
    ink.solid = s.rawOf(GetSysColor(static_cast<int>(sysIndex) - 1));
    return ink;
  }
  auto* b = find<BrushObj>(hbr != nullptr ? static_cast<HGDIOBJ>(hbr) : dc.brush, ObjKind::Brush);
  if (b == nullptr || b->style == BS_NULL) return ink;
  ink.none = false;
  ink.style = b->style;
  ink.origin = dc.brushOrigin;
  ink.solid = s.rawOf(b->dcBrush ? dc.dcBrushColor : b->color);
  ink.hatch = b->hatch;
  ink.back = s.rawOf(dc.bkColor);
  ink.transparentGaps = !forBlt && dc.bkMode == TRANSPARENT;
  if (b->style == BS_PATTERN) {
    const Surface& p = b->pattern;
    ink.patternWidth = p.width;
    ink.patternHeight = p.height;
    ink.pattern.reserve(static_cast<size_t>(p.width) * static_cast<size_t>(p.height));
    // A monochrome pattern draws its 0 bits in the text colour, its 1 bits in the background.
    uint32_t fore = s.rawOf(dc.textColor);
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        uint32_t v = p.raw(x, y);
        // A colour pattern can have another pixel format than the canvas, so its values go through
        // a colour to the canvas's raw form. Rows are appended top down, the order in which
        // BrushInk::at indexes them.
        ink.pattern.push_back(p.mono ? (v ? ink.back : fore) : s.rawOf(p.colorOf(v)));
      }
  }
  return ink;
}

// The ink stays "none" without a surface, without a pen object or for PS_NULL, and the line
// functions then draw nothing.
PenInk penInk(const Canvas& c) {
  PenInk ink;
  if (c.surface == nullptr) return ink;
  auto* p = find<PenObj>(c.dc->pen, ObjKind::Pen);
  if (p == nullptr || p->style == PS_NULL) return ink;
  ink.none = false;
  ink.raw = c.surface->rawOf(p->dcPen ? c.dc->dcPenColor : p->color);
  // Widths are logical; a 0-wide pen is one pixel under any mapping.
  ink.width = p->width <= 0 ? 1 : mapWidth(*c.dc, p->width);
  return ink;
}

void fillRect(const Canvas& c, RECT r, const BrushInk& ink, int rop2) {
  if (c.surface == nullptr || ink.none) return;
  Surface& s = *c.surface;
  uint32_t mask = s.rawMask();
  uint32_t constant = 0;
  bool constantInk = rasConstantInk(s, ink, rop2, constant);
  // Only rows are clamped to the surface here; columns are cut by the visible rectangles in
  // fillRun or span.
  for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, s.height); ++y) {
    if (constantInk) {
      fillRun(c, y, r.left, r.right, constant);
      continue;
    }
    c.span(y, r.left, r.right, [&](int x, int yy) {
      uint32_t p;
      if (ink.at(x, yy, p)) s.setRaw(x, yy, applyRop2(rop2, p, s.raw(x, yy)) & mask);
    });
  }
}

void fillContours(const Canvas& c, const std::vector<std::vector<POINT>>& contours, int fillMode,
                  const BrushInk& ink, int rop2) {
  if (c.surface == nullptr || ink.none) return;
  struct Edge {
    int64_t x0, y0, x1, y1;
    int dir;
  };
  std::vector<Edge> edges;
  int64_t top = INT32_MAX, bottom = INT32_MIN;
  for (const auto& contour : contours) {
    size_t n = contour.size();
    for (size_t i = 0; i < n; ++i) {
      POINT a = contour[i], b = contour[(i + 1) % n];
      // A horizontal edge crosses no row centre, and its zero height would be a divisor below.
      // This also drops the closing edge of a contour that repeats its first point.
      if (a.y == b.y) continue;
      // Edges are stored top end first, and dir keeps the way they were drawn for the winding
      // count.
      Edge e = a.y < b.y ? Edge{a.x, a.y, b.x, b.y, 1} : Edge{b.x, b.y, a.x, a.y, -1};
      edges.push_back(e);
      top = std::min(top, e.y0);
      bottom = std::max(bottom, e.y1);
    }
  }
  if (edges.empty()) return;
  Surface& s = *c.surface;
  uint32_t mask = s.rawMask();
  uint32_t constant = 0;
  bool constantInk = rasConstantInk(s, ink, rop2, constant);
  // Rows whose centres (y * 16 + 8) lie in [top, bottom).
  int rowFirst = std::max(rasCeilDiv(top - 8, 16), 0);
  // With top 0 and bottom 32 the rows are ceil(-8 / 16) = 0 up to, but without, ceil(24 / 16) = 2:
  // rows 0 and 1.
  int rowEnd = std::min(rasCeilDiv(bottom - 8, 16), s.height);
  struct Crossing {
    int64_t x;
    int dir;
  };
  std::vector<Crossing> crossings;
  for (int y = rowFirst; y < rowEnd; ++y) {
    int64_t yc = int64_t{y} * 16 + 8;
    crossings.clear();
    for (const Edge& e : edges) {
      // A corner lying exactly on a row centre thus counts once where the outline passes through
      // it, and the crossings of closed contours stay even in number.
      if (yc < e.y0 || yc >= e.y1) continue;  // an edge holds its top end, not its bottom
      int64_t x = e.x0 + rasFloorDiv((yc - e.y0) * (e.x1 - e.x0), e.y1 - e.y0);
      crossings.push_back(Crossing{x, e.dir});
    }
    // The order of crossings with equal x does not matter, as the run between them is empty.
    std::sort(crossings.begin(), crossings.end(),
              [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
    int winding = 0;
    for (size_t i = 0; i + 1 < crossings.size(); ++i) {
      winding += crossings[i].dir;
      // Under ALTERNATE the gaps after crossings 0, 2, 4 and so on are inside; under WINDING those
      // where the directions so far do not sum to zero.
      bool inside = fillMode == WINDING ? winding != 0 : (i % 2) == 0;
      if (!inside) continue;
      // Pixels whose centres lie in [x_i, x_i+1).
      int x0 = rasCeilDiv(crossings[i].x - 8, 16), x1 = rasCeilDiv(crossings[i + 1].x - 8, 16);
      // Neighbouring gaps share a crossing, so one run's end is the next one's start and no pixel
      // is covered twice, which matters for rops that read the destination.
      if (constantInk) {
        fillRun(c, y, x0, x1, constant);
        continue;
      }
      c.span(y, x0, x1, [&](int x, int yy) {
        uint32_t p;
        if (ink.at(x, yy, p)) s.setRaw(x, yy, applyRop2(rop2, p, s.raw(x, yy)) & mask);
      });
    }
  }
}

void strokePolyline(const Canvas& c, const std::vector<POINT>& pts, bool closed, const PenInk& pen,
                    int rop2) {
  if (c.surface == nullptr || pen.none || pts.empty()) return;
  size_t n = pts.size();
  if (pen.width <= 1) {
    // drawLine leaves out its last pixel, which the next segment draws as its first; a joint is
    // therefore not plotted twice, as an exclusive or would undo it.
    for (size_t i = 0; i + 1 < n; ++i) drawLine(c, pts[i], pts[i + 1], pen, rop2);
    if (closed && n > 1) drawLine(c, pts[n - 1], pts[0], pen, rop2);
    return;
  }
  // A pen 3 pixels wide is 48 in 28.4, and half of that is 24 = 3 * 8.
  int64_t r = int64_t{pen.width} * 8;  // half the width in 28.4
  auto centre = [](POINT p) { return POINT{p.x * 16 + 8, p.y * 16 + 8}; };
  std::vector<std::vector<POINT>> shape;
  // Closing two points would only lay the same band again. The list is not empty here, so n - 1
  // cannot wrap.
  size_t segments = closed && n > 2 ? n : n - 1;
  for (size_t i = 0; i < segments; ++i) {
    POINT a = centre(pts[i]), b = centre(pts[(i + 1) % n]);
    int64_t dx = b.x - a.x, dy = b.y - a.y;
    int64_t len = rasIsqrt(dx * dx + dy * dy);
    // Coinciding points have no direction and would divide by zero; the discs below still mark the
    // spot.
    if (len == 0) continue;
    // The band's sides lie half the width either side, along the normal (-dy, dx).
    auto ox = static_cast<LONG>(rasMulDiv(-dy, r, len)),
         oy = static_cast<LONG>(rasMulDiv(dx, r, len));
    std::vector<POINT> band = {
        {a.x + ox, a.y + oy}, {b.x + ox, b.y + oy}, {b.x - ox, b.y - oy}, {a.x - ox, a.y - oy}};
    // Corners taken in this order give a negative area while rasDisc's give a positive one; unless
    // turned alike, bands and discs would cancel to zero winding where they overlap.
    rasOrient(band);
    shape.push_back(std::move(band));
  }
  for (const POINT& p : pts) {
    std::vector<POINT> disc = rasDisc(centre(p), r);
    rasOrient(disc);
    shape.push_back(std::move(disc));
  }
  BrushInk ink;
  ink.none = false;
  ink.style = BS_SOLID;
  ink.solid = pen.raw;
  // One fill for the whole shape writes each covered pixel once, even where bands and discs
  // overlap.
  fillContours(c, shape, WINDING, ink, rop2);
}

void drawLine(const Canvas& c, POINT a, POINT b, const PenInk& pen, int rop2) {
  if (c.surface == nullptr || pen.none) return;
  if (pen.width > 1) {
    // This cannot recurse further, as strokePolyline calls back only for widths up to 1.
    strokePolyline(c, {a, b}, false, pen, rop2);
    return;
  }
  int dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
  int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  int steps = std::max(dx, dy);
  // From (0,0) to (3,1), err starts at 2 and the pixels are (0,0), (1,0) and (2,1); the loop ends
  // standing on (3,1), undrawn. Equal end points give no steps and draw nothing.
  int err = dx - dy;
  int x = a.x, y = a.y;
  for (int i = 0; i < steps; ++i) {
    rasPlotPen(c, x, y, pen, rop2);
    // Both tests use this saved value, not the err changed in between, so a single pass can step
    // on both axes.
    int e2 = 2 * err;
    if (e2 > -dy) {
      err -= dy;
      x += sx;
    }
    if (e2 < dx) {
      err += dx;
      y += sy;
    }
  }
}

}  // namespace qv::gdi
