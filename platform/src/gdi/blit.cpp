// platform/src/gdi/blit.cpp - block transfers with ternary raster operations
// Colour to monochrome: pixels of the source DC's background colour become 1 (white), the
// rest 0. Monochrome to colour: 0 bits take the destination DC's text colour, 1 bits its
// background colour. Between other formats a pixel keeps its colour as near as the
// destination can hold it.

#include "gdi/blit.h"

#include "gdi/mapping.h"

#include "win/error.h"

#include <algorithm>
#include <cstdlib>

namespace qv::gdi {
namespace {

// Converts one raw source pixel into the raw value the destination stores. The cases are tried in
// order: identical formats copy the bits, the two monochrome conversions use the DC colours, and
// everything else goes through a COLORREF. It only borrows its pointers, so it must not outlive
// the blit that builds it.
struct BltSourceMap {
  const Surface* src;
  const DcObj* srcDc;  // null for a DIB of the caller
  const Surface* dst;
  const DcObj* dstDc;
  bool sameFormat;
  uint32_t toDest(uint32_t raw) const {
    if (sameFormat) return raw;
    if (src->mono && !dst->mono) return dst->rawOf(raw ? dstDc->bkColor : dstDc->textColor);
    // A caller's DIB has no DC and so no background colour to compare with. For a monochrome
    // destination it falls through to the plain colour conversion below.
    if (dst->mono && !src->mono && srcDc != nullptr)
      return src->colorOf(raw) == srcDc->bkColor ? 1 : 0;
    return dst->rawOf(src->colorOf(raw));
  }
};

// Raw values of 8 bits or fewer are palette indexes, so they can be copied unchanged only if both
// tables give each index the same colour. rgbReserved is ignored because it holds no colour.
bool bltSamePalette(const Surface& a, const Surface& b) {
  if (a.palette.size() != b.palette.size()) return false;
  for (size_t i = 0; i < a.palette.size(); ++i)
    if (a.palette[i].rgbRed != b.palette[i].rgbRed ||
        a.palette[i].rgbGreen != b.palette[i].rgbGreen ||
        a.palette[i].rgbBlue != b.palette[i].rgbBlue)
      return false;
  return true;
}

// The source pixels [first, end) that dest pixel u of n covers out of m.
void bltFootprint(int u, int n, int m, int& first, int& end) {
  // Rounds the start down and the end up, so a partly covered source pixel counts for both
  // neighbours. With m = 5 and n = 2, u = 0 covers [0, 3) and u = 1 covers [2, 5). The products
  // are 64-bit because u * m can exceed an int.
  first = static_cast<int>(int64_t{u} * m / n);
  end = static_cast<int>((int64_t{u + 1} * m + n - 1) / n);
  if (end <= first) end = first + 1;
}

// Picks the source pixel under the centre of dest pixel u, computed as (u + 1/2) * m / n in whole
// numbers. With m = 6 and n = 2 it gives 1 and 4. For 0 <= u < n and m > 0 the result stays within
// [0, m).
int bltCentreSample(int u, int n, int m) {
  return static_cast<int>(((2 * int64_t{u} + 1) * m) / (2 * int64_t{n}));
}

}  // namespace

// Works in two passes over the part of the destination box that lies on the surface: the first
// gathers source values, the second combines them with brush and destination through the raster
// operation. Coordinates are device pixels, already mapped by the caller. An empty or wholly
// off-surface destination counts as success.
bool blit(const Canvas& c, int xDest, int yDest, int wDest, int hDest, const Surface* src,
          const DcObj* srcDc, int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop) {
  // std::abs cannot represent the magnitude of INT32_MIN, so these extents are refused before any
  // of them is negated.
  if (wDest == INT32_MIN || hDest == INT32_MIN || wSrc == INT32_MIN || hSrc == INT32_MIN) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (c.surface == nullptr || wDest == 0 || hDest == 0) return true;
  BYTE table = rop3Table(rop);
  bool useSource = rop3UsesSource(table);
  // The source is checked only when the raster operation reads it, so a pattern or constant fill
  // may pass a null src and zero source extents.
  if (useSource && (src == nullptr || wSrc == 0 || hSrc == 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  Surface& dst = *c.surface;
  BrushInk ink = brushInk(c, nullptr, true);
  bool usePattern = rop3UsesPattern(table);
  if (usePattern && ink.none) return true;
  int dw = std::abs(wDest), dh = std::abs(hDest);
  int sw = std::abs(wSrc), sh = std::abs(hSrc);
  int mode = c.dc->stretchMode;
  // Only the destination pixels on the surface are worked out: [u0, u1) x [v0, v1).
  auto onSurface = [](int origin, int extent, int size, int& first, int& end) {
    int n = std::abs(extent);
    // Solves for the offsets u that land on [0, size). A positive extent puts u at origin + u, a
    // negative one at origin - 1 - u. For origin 10, extent -20 and size 8 the range is [2, 10),
    // which is x = 7 down to 0.
    int64_t a = extent > 0 ? -int64_t{origin} : int64_t{origin} - size;
    int64_t b = extent > 0 ? int64_t{size} - origin : int64_t{origin};
    first = static_cast<int>(std::clamp<int64_t>(a, 0, n));
    end = static_cast<int>(std::clamp<int64_t>(b, 0, n));
  };
  int u0, u1, v0, v1;
  onSurface(xDest, wDest, dst.width, u0, u1);
  onSurface(yDest, hDest, dst.height, v0, v1);
  if (u0 >= u1 || v0 >= v1) return true;
  size_t cols = static_cast<size_t>(u1 - u0);
  // Only magnitudes are compared: a mirrored transfer of equal size still maps pixel to pixel and
  // ignores the stretch mode.
  bool stretching = useSource && (sw != dw || sh != dh);
  BltSourceMap map{src, srcDc, &dst, c.dc, false};
  if (useSource)
    map.sameFormat = src->sameLayout(dst) && src->mono == dst.mono &&
                     (src->bitCount > 8 || bltSamePalette(*src, dst));

  // The source values are read first, as destination raw values, so that a transfer
  // within one surface reads what was there before it.
  constexpr uint32_t kNoSource = 0xFFFFFFFF;
  // Holds only the clipped area, row by row, so its size is bounded by the surface and not by the
  // requested extents.
  std::vector<uint32_t> values(cols * static_cast<size_t>(v1 - v0), 0);
  if (useSource) {
    // A negative extent runs backwards from the pixel before the origin: xSrc = 10 with wSrc = -4
    // reads 9, 8, 7, 6.
    auto sourceX = [&](int s) { return wSrc > 0 ? xSrc + s : xSrc - 1 - s; };
    auto sourceY = [&](int s) { return hSrc > 0 ? ySrc + s : ySrc - 1 - s; };
    auto inside = [&](int x, int y) {
      return x >= 0 && y >= 0 && x < src->width && y < src->height;
    };
    for (int v = v0; v < v1; ++v)
      for (int u = u0; u < u1; ++u) {
        uint32_t value = kNoSource;
        if (!stretching || mode == COLORONCOLOR) {
          int sx = sourceX(stretching ? bltCentreSample(u, dw, sw) : u);
          int sy = sourceY(stretching ? bltCentreSample(v, dh, sh) : v);
          if (inside(sx, sy)) value = map.toDest(src->raw(sx, sy));
        } else {
          int fx0, fx1, fy0, fy1;
          bltFootprint(u, dw, sw, fx0, fx1);
          bltFootprint(v, dh, sh, fy0, fy1);
          // HALFTONE averages the covered pixels; BLACKONWHITE keeps the darkest bits
          // (AND), WHITEONBLACK the lightest (OR).
          uint64_t r = 0, g = 0, b = 0, count = 0;
          // Each start value is neutral for its operation: zero for OR, all pixel bits for AND.
          // Starting AND from zero would turn every result to 0.
          uint32_t combined = mode == WHITEONBLACK ? 0 : dst.rawMask();
          for (int fy = fy0; fy < fy1; ++fy)
            for (int fx = fx0; fx < fx1; ++fx) {
              int sx = sourceX(fx), sy = sourceY(fy);
              if (!inside(sx, sy)) continue;
              uint32_t raw = src->raw(sx, sy);
              if (mode == HALFTONE) {
                // Channels are summed from the colour, not from the raw value, because a raw value
                // may be a palette index and averaging indexes means nothing.
                COLORREF col = src->colorOf(raw);
                r += col & 0xFF;
                g += (col >> 8) & 0xFF;
                b += (col >> 16) & 0xFF;
              } else if (mode == WHITEONBLACK) {
                combined |= map.toDest(raw);
              } else {
                combined &= map.toDest(raw);
              }
              ++count;
            }
          // The count covers only pixels inside the source, so a footprint over its edge averages
          // what exists. If none exists, the destination pixel is left alone.
          if (count != 0) {
            if (mode == HALFTONE) {
              // Adding half the count rounds to nearest: 255 and 0 over two pixels give (255 + 1)
              // / 2 = 128.
              auto avg = [count](uint64_t sum) {
                return static_cast<BYTE>((sum + count / 2) / count);
              };
              value = dst.rawOf(RGB(avg(r), avg(g), avg(b)));
            } else {
              value = combined;
            }
          }
        }
        values[static_cast<size_t>(v - v0) * cols + static_cast<size_t>(u - u0)] = value;
      }
  }

  // An inverting operation also sets bits above the pixel's width. For example, inverting 0x0F
  // gives 0xFFFFFFF0, of which a mask of 0xFF keeps 0xF0.
  uint32_t mask = dst.rawMask();
  for (int v = v0; v < v1; ++v) {
    // This placement must agree with onSurface, which chose the offset ranges on the same rule;
    // otherwise writes would fall outside the surface.
    int y = hDest > 0 ? yDest + v : yDest - 1 - v;
    for (int u = u0; u < u1; ++u) {
      int x = wDest > 0 ? xDest + u : xDest - 1 - u;
      if (!c.visibleAt(x, y)) continue;
      uint32_t s = values[static_cast<size_t>(v - v0) * cols + static_cast<size_t>(u - u0)];
      if (useSource && s == kNoSource) continue;  // nothing there to transfer
      uint32_t p = 0;
      if (usePattern) ink.at(x, y, p);
      dst.setRaw(x, y, applyRop3(table, p, s, dst.raw(x, y)) & mask);
    }
  }
  return true;
}

}  // namespace qv::gdi

using namespace qv::gdi;

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// Shared body of BitBlt and StretchBlt: under the GDI lock it resolves both DCs, maps both
// rectangles to device pixels and hands them to blit.
BOOL bltTransfer(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc,
                 int ySrc, int wSrc, int hSrc, DWORD rop) {
  Guard g(gdiLock());
  Canvas c;
  if (!openCanvas(hdcDest, c)) return FALSE;
  const Surface* src = nullptr;
  const DcObj* srcDc = nullptr;
  // The source DC is looked up only if the raster operation reads a source, so hdcSrc may be null
  // for operations such as PATBLT.
  if (rop3UsesSource(rop3Table(rop))) {
    DcObj* dc = findDc(hdcSrc);
    if (dc == nullptr) return FALSE;
    srcDc = dc;
    src = dcSurface(*dc);
    if (src == nullptr) return TRUE;  // the screen holds no pixels here
  }
  // Both rectangles are logical units of their DC; a mapping that turns an axis mirrors.
  int dx = 0, dy = 0, dw = 0, dh = 0, sx = xSrc, sy = ySrc, sw = wSrc, sh = hSrc;
  mapBox(*c.dc, xDest, yDest, wDest, hDest, dx, dy, dw, dh);
  if (srcDc != nullptr) mapBox(*srcDc, xSrc, ySrc, wSrc, hSrc, sx, sy, sw, sh);
  if (src != nullptr) printerRenderImage(*c.dc, *src, sx, sy, sw, sh, dx, dy, dw, dh);
  return blit(c, dx, dy, dw, dh, src, srcDc, sx, sy, sw, sh, rop) ? TRUE : FALSE;
}

}  // namespace

// Source and destination share one logical size, yet the transfer can still stretch if the two DCs
// map that size to different pixel extents.
BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
  journal(hdc, "BitBlt", {x, y, cx, cy, x1, y1, rop});
  return bltTransfer(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop);
}

BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc,
                int ySrc, int wSrc, int hSrc, DWORD rop) {
  journal(hdcDest, "StretchBlt", {xDest, yDest, wDest, hDest, xSrc, ySrc, wSrc, hSrc, rop});
  return bltTransfer(hdcDest, xDest, yDest, wDest, hDest, hdcSrc, xSrc, ySrc, wSrc, hSrc, rop);
}

// Takes one centre sample per destination pixel whatever the DC's stretch mode, and writes it
// directly, with no brush or raster operation.
BOOL TransparentBlt(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest, HDC hdcSrc,
                    int xoriginSrc, int yoriginSrc, int wSrc, int hSrc, UINT crTransparent) {
  Guard g(gdiLock());
  journal(
      hdcDest, "TransparentBlt",
      {xoriginDest, yoriginDest, wDest, hDest, xoriginSrc, yoriginSrc, wSrc, hSrc, crTransparent});
  Canvas c;
  if (!openCanvas(hdcDest, c)) return FALSE;
  DcObj* srcDc = findDc(hdcSrc);
  if (srcDc == nullptr) return FALSE;
  // Extents must be positive here; a negative one is an error and not a request to mirror as in
  // StretchBlt.
  if (wDest <= 0 || hDest <= 0 || wSrc <= 0 || hSrc <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const Surface* src = dcSurface(*srcDc);
  if (c.surface == nullptr || src == nullptr) return TRUE;
  int dx = 0, dy = 0, dw = 0, dh = 0, sx = 0, sy = 0, sw = 0, sh = 0;
  mapBox(*c.dc, xoriginDest, yoriginDest, wDest, hDest, dx, dy, dw, dh);
  mapBox(*srcDc, xoriginSrc, yoriginSrc, wSrc, hSrc, sx, sy, sw, sh);
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return TRUE;
  Surface& dst = *c.surface;
  // A COLORREF keeps its channels in the low 24 bits, so the top byte is dropped before comparing.
  COLORREF key = crTransparent & 0xFFFFFF;
  for (int v = 0; v < dh; ++v) {
    int y = dy + v;
    if (y < 0 || y >= dst.height) continue;
    int ys = sy + bltCentreSample(v, dh, sh);
    if (ys < 0 || ys >= src->height) continue;
    c.span(y, dx, dx + dw, [&](int x, int yy) {
      // x - dx turns the device column back into an offset within the box. With dx = 100, dw = 4
      // and sw = 2, x = 103 samples source column sx + 1.
      int xs = sx + bltCentreSample(x - dx, dw, sw);
      if (xs < 0 || xs >= src->width) return;
      COLORREF colour = src->colorOf(src->raw(xs, ys));
      if (colour != key) dst.setRaw(x, yy, dst.rawOf(colour));
    });
  }
  return TRUE;
}

namespace {

// One triangle: its colours laid out as a pattern over its pixel box, filled through the
// polygon rule.
void bltGradientTriangle(const Canvas& c, const TRIVERTEX* v[3]) {
  // The corners are in sixteenths of a pixel, which is why the code below shifts by 4 to reach
  // whole pixels.
  POINT p[3];
  for (int k = 0; k < 3; ++k) p[k] = mapFix(*c.dc, POINT{v[k]->x, v[k]->y});
  // Twice the signed area of the triangle a, b, (x, y): zero on the line through a and b, with a
  // sign that tells the side.
  auto edge = [](POINT a, POINT b, int64_t x, int64_t y) {
    return (int64_t{b.x} - a.x) * (y - a.y) - (int64_t{b.y} - a.y) * (x - a.x);
  };
  // Zero means the corners lie on one line. Returning then also protects the division by total
  // below.
  int64_t total = edge(p[0], p[1], p[2].x, p[2].y);
  if (total == 0) return;
  LONG minX = std::min({p[0].x, p[1].x, p[2].x}), maxX = std::max({p[0].x, p[1].x, p[2].x});
  LONG minY = std::min({p[0].y, p[1].y, p[2].y}), maxY = std::max({p[0].y, p[1].y, p[2].y});
  // The box is half-open and cut to the surface, so the pattern never grows beyond it: a maxX of
  // 40 sixteenths gives x1 = 3.
  int x0 = std::max<int>(minX >> 4, 0), x1 = std::min<int>((maxX >> 4) + 1, c.surface->width);
  int y0 = std::max<int>(minY >> 4, 0), y1 = std::min<int>((maxY >> 4) + 1, c.surface->height);
  if (x0 >= x1 || y0 >= y1) return;
  BrushInk ink;
  ink.none = false;
  ink.style = BS_PATTERN;
  // Anchoring the pattern at the box corner makes entry (0, 0) fall on pixel (x0, y0). As it is as
  // large as the box, it does not repeat within it.
  ink.origin = POINT{x0, y0};
  ink.patternWidth = x1 - x0;
  ink.patternHeight = y1 - y0;
  ink.pattern.resize(static_cast<size_t>(ink.patternWidth) *
                     static_cast<size_t>(ink.patternHeight));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      int64_t cx = int64_t{x} * 16 + 8, cy = int64_t{y} * 16 + 8;
      // Barycentric weights of the centre; the sign of each follows the total's.
      int64_t w0 = edge(p[1], p[2], cx, cy), w1 = edge(p[2], p[0], cx, cy);
      // The three weights add up to total at any point, so the last one needs no third edge
      // product.
      int64_t w2 = total - w0 - w1;
      auto channel = [&](COLOR16 a, COLOR16 b, COLOR16 d) {
        // Dividing by total cancels the winding direction's sign. Box pixels outside the triangle
        // have negative weights and can leave the 16-bit range, hence the clamp before the high
        // byte is taken.
        int64_t mix = (int64_t{a} * w0 + int64_t{b} * w1 + int64_t{d} * w2) / total;
        return static_cast<BYTE>(std::clamp<int64_t>(mix, 0, 0xFFFF) >> 8);
      };
      COLORREF colour = RGB(channel(v[0]->Red, v[1]->Red, v[2]->Red),
                            channel(v[0]->Green, v[1]->Green, v[2]->Green),
                            channel(v[0]->Blue, v[1]->Blue, v[2]->Blue));
      ink.pattern[static_cast<size_t>(y - y0) * static_cast<size_t>(ink.patternWidth) +
                  static_cast<size_t>(x - x0)] = c.surface->rawOf(colour);
    }
  fillContours(c, {std::vector<POINT>(p, p + 3)}, WINDING, ink, R2_COPYPEN);
}

}  // namespace

// Checks every mesh index before painting anything, so a bad element fails the call with the
// surface untouched. Elements are then painted in mesh order, later ones over earlier ones.
BOOL GradientFill(HDC hdc, TRIVERTEX* pVertex, ULONG nVertex, void* pMesh, ULONG nMesh,
                  ULONG ulMode) {
  Guard g(gdiLock());
  journal(hdc, "GradientFill", {nVertex, nMesh, ulMode});
  Canvas c;
  if (!openCanvas(hdc, c)) return FALSE;
  if (pVertex == nullptr || pMesh == nullptr ||
      (ulMode != GRADIENT_FILL_RECT_H && ulMode != GRADIENT_FILL_RECT_V &&
       ulMode != GRADIENT_FILL_TRIANGLE)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (ulMode == GRADIENT_FILL_TRIANGLE) {
    const auto* tris = static_cast<const GRADIENT_TRIANGLE*>(pMesh);
    for (ULONG i = 0; i < nMesh; ++i)
      if (tris[i].Vertex1 >= nVertex || tris[i].Vertex2 >= nVertex || tris[i].Vertex3 >= nVertex) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
      }
    // Tested after the indexes, so a bad mesh is reported even when there are no pixels to paint.
    if (c.surface == nullptr) return TRUE;
    for (ULONG i = 0; i < nMesh; ++i) {
      const TRIVERTEX* v[3] = {&pVertex[tris[i].Vertex1], &pVertex[tris[i].Vertex2],
                               &pVertex[tris[i].Vertex3]};
      bltGradientTriangle(c, v);
    }
    return TRUE;
  }
  const auto* rects = static_cast<const GRADIENT_RECT*>(pMesh);
  for (ULONG i = 0; i < nMesh; ++i) {
    if (rects[i].UpperLeft >= nVertex || rects[i].LowerRight >= nVertex) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
  }
  if (c.surface == nullptr) return TRUE;
  Surface& dst = *c.surface;
  for (ULONG i = 0; i < nMesh; ++i) {
    const TRIVERTEX& a = pVertex[rects[i].UpperLeft];
    const TRIVERTEX& b = pVertex[rects[i].LowerRight];
    // Colours run from a's side to b's, whichever way round the corners lie.
    POINT pa = mapPoint(*c.dc, POINT{a.x, a.y}), pb = mapPoint(*c.dc, POINT{b.x, b.y});
    RECT r{std::min(pa.x, pb.x), std::min(pa.y, pb.y), std::max(pa.x, pb.x), std::max(pa.y, pb.y)};
    bool across = ulMode == GRADIENT_FILL_RECT_H;
    int n = across ? r.right - r.left : r.bottom - r.top;
    // An element with no extent along the gradient has nothing to paint and would make the channel
    // step divide by zero.
    if (n <= 0) continue;
    bool fromA = across ? pa.x <= pb.x : pa.y <= pb.y;
    const TRIVERTEX& first = fromA ? a : b;
    const TRIVERTEX& last = fromA ? b : a;
    auto channel = [n](COLOR16 c0, COLOR16 c1, int k) {
      // k runs from 0 to n - 1, so the first pixel has the exact starting colour and the last
      // stops one step short of the end. From 0 to 0xFF00 over n = 4, k = 3 gives 48960 >> 8 =
      // 191.
      return static_cast<int>((c0 + (int64_t{c1} - c0) * k / n) >> 8);
    };
    for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, dst.height); ++y)
      c.span(y, r.left, r.right, [&](int x, int yy) {
        // The offset is measured from the unclipped edge, so cutting the rectangle at the surface
        // or clip does not shift its colours.
        int k = across ? x - r.left : yy - r.top;
        COLORREF colour = RGB(channel(first.Red, last.Red, k), channel(first.Green, last.Green, k),
                              channel(first.Blue, last.Blue, k));
        dst.setRaw(x, yy, dst.rawOf(colour));
      });
  }
  return TRUE;
}
