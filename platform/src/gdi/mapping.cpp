// platform/src/gdi/mapping.cpp - mapping modes, window and viewport, world transforms

#include "gdi/mapping.h"

#include "win/error.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qv::gdi {
namespace {

// Logical coordinates, origins and extents are held within these, so no product overflows.
constexpr int64_t kMapCoordLimit = int64_t{1} << 26;
// Origins and extents beyond this are refused by their setters, whereas coordinates beyond
// kMapCoordLimit are silently clamped.
constexpr int64_t kMapExtentLimit = int64_t{1} << 27;
constexpr double kMapFactorLimit = 1024.0;  // |eM..| of a world transform
// Fraction bits of the fixed-point world factors, so 1.0 is 1048576. The largest factor, 1024,
// becomes 2^30; times a coordinate of 2^26 that is 2^56, which leaves room in 64 bits for the
// sums.
constexpr int kMapFixBits = 20;

int64_t mapClamp(int64_t v, int64_t limit) { return std::clamp(v, -limit, limit); }

// n / d rounded half away from zero; d != 0.
int64_t mapDivRound(int64_t n, int64_t d) {
  // Works on magnitudes and restores the sign last, so mirrored axes round alike: 7 / 2 gives (14
  // + 2) / 4 = 4 and -7 / 2 gives -4. The numerator is doubled, so callers must leave a spare bit.
  int64_t an = n < 0 ? -n : n, ad = d < 0 ? -d : d;
  int64_t q = (2 * an + ad) / (2 * ad);
  return (n < 0) != (d < 0) ? -q : q;
}

// Compares the fixed-point copies, so a transform that differs from the identity by less than they
// can hold counts as the identity.
bool mapWorldIdentity(const Mapping& m) {
  return m.m11 == (1 << kMapFixBits) && m.m22 == (1 << kMapFixBits) && m.m12 == 0 && m.m21 == 0 &&
         m.dx == 0 && m.dy == 0;
}

// Page units in 28.4 of a logical point.
POINT mapPage16(const Mapping& m, POINT p) {
  int64_t x = mapClamp(p.x, kMapCoordLimit), y = mapClamp(p.y, kMapCoordLimit);
  if (mapWorldIdentity(m)) return POINT{static_cast<LONG>(x * 16), static_cast<LONG>(y * 16)};
  // Dropping 16 of the 20 fraction bits leaves 4. With eM11 at 1.5, x = 10 gives 15728640 / 65536
  // = 240, which is 15 in 28.4.
  constexpr int64_t shift = int64_t{1} << (kMapFixBits - 4);
  int64_t px = mapDivRound(x * m.m11 + y * m.m21 + m.dx, shift);
  int64_t py = mapDivRound(x * m.m12 + y * m.m22 + m.dy, shift);
  return POINT{static_cast<LONG>(mapClamp(px, int64_t{1} << 30)),
               static_cast<LONG>(mapClamp(py, int64_t{1} << 30))};
}

}  // namespace

// MM_TEXT alone is not enough: a moved origin or a world transform also changes the point. The
// extents need no test, as MM_TEXT ignores them.
bool mapIdentity(const DcObj& dc) {
  const Mapping& m = dc.map;
  return m.mode == MM_TEXT && m.windowOrg.x == 0 && m.windowOrg.y == 0 && m.viewportOrg.x == 0 &&
         m.viewportOrg.y == 0 && mapWorldIdentity(m);
}

// Scaling and mirroring still count as aligned; a quarter turn does not, since its factors sit in
// m12 and m21.
bool mapAxisAligned(const DcObj& dc) { return dc.map.m12 == 0 && dc.map.m21 == 0; }

// Device coordinates in 28.4, for callers that need the fraction mapPoint rounds away. In
// MM_LOMETRIC at 96 dpi, x = 100 is 1600 in page units, and 1600 * 96 / 254 rounds to 605, about
// 37.8 pixels.
POINT mapFix(const DcObj& dc, POINT logical) {
  const Mapping& m = dc.map;
  POINT p = mapPage16(m, logical);
  if (m.mode == MM_TEXT)
    return POINT{
        static_cast<LONG>(p.x - int64_t{m.windowOrg.x} * 16 + int64_t{m.viewportOrg.x} * 16),
        static_cast<LONG>(p.y - int64_t{m.windowOrg.y} * 16 + int64_t{m.viewportOrg.y} * 16)};
  // The difference stays below 2^32 and the extent is at most 2^27, so the product fits even after
  // mapDivRound doubles it.
  int64_t x = mapDivRound((p.x - int64_t{m.windowOrg.x} * 16) * m.viewportExt.cx, m.windowExt.cx);
  int64_t y = mapDivRound((p.y - int64_t{m.windowOrg.y} * 16) * m.viewportExt.cy, m.windowExt.cy);
  return POINT{static_cast<LONG>(mapClamp(x + int64_t{m.viewportOrg.x} * 16, int64_t{1} << 30)),
               static_cast<LONG>(mapClamp(y + int64_t{m.viewportOrg.y} * 16, int64_t{1} << 30))};
}

// Scales and drops the 4 fraction bits in a single division, so the page value is rounded only
// once. In MM_LOMETRIC at 96 dpi, x = 100 gives 153600 / 4064, which rounds to 38.
POINT mapPoint(const DcObj& dc, POINT logical) {
  const Mapping& m = dc.map;
  POINT p = mapPage16(m, logical);
  int64_t ex = m.mode == MM_TEXT ? 1 : m.viewportExt.cx,
          wx = m.mode == MM_TEXT ? 1 : m.windowExt.cx;
  int64_t ey = m.mode == MM_TEXT ? 1 : m.viewportExt.cy,
          wy = m.mode == MM_TEXT ? 1 : m.windowExt.cy;
  int64_t x = mapDivRound((p.x - int64_t{m.windowOrg.x} * 16) * ex, wx * 16) + m.viewportOrg.x;
  int64_t y = mapDivRound((p.y - int64_t{m.windowOrg.y} * 16) * ey, wy * 16) + m.viewportOrg.y;
  return POINT{static_cast<LONG>(mapClamp(x, int64_t{1} << 30)),
               static_cast<LONG>(mapClamp(y, int64_t{1} << 30))};
}

// Undoes mapPoint in reverse order: viewport origin, extents, window origin, then the world
// transform. Rounding makes the round trip inexact: in MM_LOMETRIC at 96 dpi, 100 maps to 38 and
// 38 comes back as 101. The viewport extents are divisors here, so they must never be 0.
POINT unmapPoint(const DcObj& dc, POINT device) {
  const Mapping& m = dc.map;
  int64_t ex = m.mode == MM_TEXT ? 1 : m.viewportExt.cx,
          wx = m.mode == MM_TEXT ? 1 : m.windowExt.cx;
  int64_t ey = m.mode == MM_TEXT ? 1 : m.viewportExt.cy,
          wy = m.mode == MM_TEXT ? 1 : m.windowExt.cy;
  int64_t dx = mapClamp(device.x, kMapCoordLimit), dy = mapClamp(device.y, kMapCoordLimit);
  // Page units in 28.4.
  int64_t px = mapDivRound((dx - m.viewportOrg.x) * wx * 16, ex) + int64_t{m.windowOrg.x} * 16;
  int64_t py = mapDivRound((dy - m.viewportOrg.y) * wy * 16, ey) + int64_t{m.windowOrg.y} * 16;
  if (mapWorldIdentity(m))
    return POINT{static_cast<LONG>(mapDivRound(px, 16)), static_cast<LONG>(mapDivRound(py, 16))};
  // The world transform's inverse; it is invertible, SetWorldTransform refuses others.
  constexpr double one = 1 << kMapFixBits;
  double a = m.m11 / one, b = m.m12 / one, c = m.m21 / one, d = m.m22 / one;
  double x = px / 16.0 - m.dx / one, y = py / 16.0 - m.dy / one;
  double det = a * d - b * c;
  return POINT{static_cast<LONG>(std::lround((x * d - y * c) / det)),
               static_cast<LONG>(std::lround((y * a - x * b) / det))};
}

// Sorts the corners because a mode whose y runs upwards swaps top and bottom. Only two opposite
// corners are mapped, so the result is the mapped rectangle itself only while mapAxisAligned
// holds.
RECT mapRect(const DcObj& dc, const RECT& r) {
  POINT a = mapPoint(dc, POINT{r.left, r.top}), b = mapPoint(dc, POINT{r.right, r.bottom});
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

RECT unmapRect(const DcObj& dc, const RECT& r) {
  POINT a = unmapPoint(dc, POINT{r.left, r.top}), b = unmapPoint(dc, POINT{r.right, r.bottom});
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The size is the difference of two mapped corners, so boxes that touch in logical units also
// touch on the device, without a gap. It is not sorted: a mirrored axis gives a negative dw or dh,
// which callers must handle.
void mapBox(const DcObj& dc, int x, int y, int w, int h, int& dx, int& dy, int& dw, int& dh) {
  POINT a = mapPoint(dc, POINT{x, y});
  POINT b =
      mapPoint(dc, POINT{static_cast<LONG>(int64_t{x} + w), static_cast<LONG>(int64_t{y} + h)});
  dx = a.x;
  dy = a.y;
  dw = b.x - a.x;
  dh = b.y - a.y;
}

// Length of the mapped horizontal vector (width, 0), so rotation does not change it and the
// vertical scale plays no part without one. Subtracting the mapped zero point removes the origins.
// In MM_LOMETRIC at 96 dpi, 10 gives 60 in 28.4, or 3.75, hence 4; the result is at least 1.
int mapWidth(const DcObj& dc, int width) {
  if (mapIdentity(dc)) return std::max(width, 1);
  POINT a = mapFix(dc, POINT{0, 0}), b = mapFix(dc, POINT{width, 0});
  int64_t ddx = b.x - a.x, ddy = b.y - a.y;
  auto len = static_cast<int64_t>(std::sqrt(static_cast<double>(ddx * ddx + ddy * ddy)));
  return static_cast<int>(std::max<int64_t>(mapDivRound(len, 16), 1));
}

}  // namespace qv::gdi

using namespace qv::gdi;

namespace {

using MapGuard = std::lock_guard<std::recursive_mutex>;

// Square pixels: the viewport extent shrinks on the axis whose unit is the larger.
void mapKeepIsotropic(Mapping& m) {
  int64_t vx = std::abs(int64_t{m.viewportExt.cx}), vy = std::abs(int64_t{m.viewportExt.cy});
  int64_t wx = std::abs(int64_t{m.windowExt.cx}), wy = std::abs(int64_t{m.windowExt.cy});
  // Compares vx / wx with vy / wy by cross products, which avoids fractions. Window 100 by 100
  // with viewport 200 by 100 gives 20000 against 10000, so the viewport's cx shrinks to 100.
  int64_t xdim = vx * wy, ydim = vy * wx;
  if (xdim > ydim) {
    // At least 1, because unmapPoint divides by this extent; the sign is put back below to keep
    // the axis direction.
    int64_t n = std::max<int64_t>(mapDivRound(vy * wx, wy), 1);
    m.viewportExt.cx = static_cast<LONG>(m.viewportExt.cx < 0 ? -n : n);
  } else if (ydim > xdim) {
    int64_t n = std::max<int64_t>(mapDivRound(vx * wy, wx), 1);
    m.viewportExt.cy = static_cast<LONG>(m.viewportExt.cy < 0 ? -n : n);
  }
}

// Must run after each change of m.world: the point mapping reads only these fixed-point copies,
// while GetWorldTransform returns the floats.
void mapSetFixed(Mapping& m) {
  constexpr double one = 1 << kMapFixBits;
  auto fix = [](double v) { return static_cast<int64_t>(std::llround(v * one)); };
  m.m11 = fix(m.world.eM11);
  m.m12 = fix(m.world.eM12);
  m.m21 = fix(m.world.eM21);
  m.m22 = fix(m.world.eM22);
  m.dx = fix(m.world.eDx);
  m.dy = fix(m.world.eDy);
}

// These limits keep the products in mapPage16 within 64 bits. NaN and infinity are refused before
// they can reach the conversion to integers.
bool mapUsableXform(const XFORM& x) {
  for (double v : {x.eM11, x.eM12, x.eM21, x.eM22})
    if (!std::isfinite(v) || std::fabs(v) > kMapFactorLimit) return false;
  for (double v : {x.eDx, x.eDy})
    if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(kMapCoordLimit)) return false;
  // A determinant of 0 flattens the plane to a line or a point, which unmapPoint could not invert.
  return static_cast<double>(x.eM11) * x.eM22 - static_cast<double>(x.eM12) * x.eM21 != 0.0;
}

// Holds the lock for the whole callback, so the DcObj reference must not be kept after it returns.
// The callback's own BOOL becomes the API result.
template <class F>
BOOL mapWith(HDC hdc, F&& f) {
  MapGuard g(gdiLock());
  DcObj* dc = findDc(hdc);
  return dc == nullptr ? FALSE : f(*dc);
}

BOOL mapInvalid() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

// Zero is refused because the extents serve as divisors; negative values are allowed and flip the
// axis.
bool mapFitsExtent(int x, int y) {
  return x != 0 && y != 0 && std::abs(int64_t{x}) <= kMapExtentLimit &&
         std::abs(int64_t{y}) <= kMapExtentLimit;
}

// Takes 64-bit values so that the sum of an offset can be tested before it is narrowed to LONG.
bool mapFitsOrigin(int64_t x, int64_t y) {
  return std::abs(x) <= kMapExtentLimit && std::abs(y) <= kMapExtentLimit;
}

}  // namespace

// Returns the previous mode, or 0 on failure, which is no valid mode. Both origins survive the
// change; only the extents are replaced.
int SetMapMode(HDC hdc, int iMode) {
  MapGuard g(gdiLock());
  journal(hdc, "SetMapMode", {iMode});
  DcObj* dc = findDc(hdc);
  if (dc == nullptr) return 0;
  if (iMode < MM_TEXT || iMode > MM_ANISOTROPIC) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Mapping& m = dc->map;
  int old = m.mode;
  int dpiX = GetDeviceCaps(hdc, LOGPIXELSX), dpiY = GetDeviceCaps(hdc, LOGPIXELSY);
  // Units per inch of the fixed modes; y runs upwards in each.
  auto fixed = [&](int perInch) {
    m.windowExt = SIZE{perInch, perInch};
    m.viewportExt = SIZE{dpiX, -dpiY};
  };
  switch (iMode) {
    case MM_TEXT:
      m.windowExt = SIZE{1, 1};
      m.viewportExt = SIZE{1, 1};
      break;
    case MM_LOMETRIC: fixed(254); break;
    case MM_HIMETRIC: fixed(2540); break;
    case MM_LOENGLISH: fixed(100); break;
    case MM_HIENGLISH: fixed(1000); break;
    case MM_TWIPS: fixed(1440); break;
    case MM_ISOTROPIC:  // starts from the metric extents
      // Its y therefore also runs upwards until the caller sets a viewport extent with a positive
      // y.
      fixed(254);
      break;
    default: break;  // MM_ANISOTROPIC keeps the extents it finds
  }
  m.mode = iMode;
  return old;
}

int GetMapMode(HDC hdc) {
  MapGuard g(gdiLock());
  DcObj* dc = findDc(hdc);
  return dc == nullptr ? 0 : dc->map.mode;
}

// Outside the isotropic and anisotropic modes the call succeeds without changing anything. The old
// extent is written out even if the new one is then refused.
BOOL SetWindowExtEx(HDC hdc, int x, int y, LPSIZE lpsz) {
  journal(hdc, "SetWindowExtEx", {x, y});
  return mapWith(hdc, [&](DcObj& dc) {
    Mapping& m = dc.map;
    if (lpsz != nullptr) *lpsz = m.windowExt;
    if (m.mode != MM_ISOTROPIC && m.mode != MM_ANISOTROPIC) return TRUE;
    if (!mapFitsExtent(x, y)) return mapInvalid();
    m.windowExt = SIZE{x, y};
    // Adjusts the viewport, not the window: from viewport 96 by -96, a window of 100 by 200 leaves
    // 48 by -96.
    if (m.mode == MM_ISOTROPIC) mapKeepIsotropic(m);
    return TRUE;
  });
}

BOOL GetWindowExtEx(HDC hdc, LPSIZE lpsize) {
  return mapWith(hdc, [&](DcObj& dc) {
    if (lpsize == nullptr) return mapInvalid();
    *lpsize = dc.map.windowExt;
    return TRUE;
  });
}

// In MM_ISOTROPIC, set the window extent before this one. Each adjustment only shrinks the
// viewport already stored, so changing the window afterwards can shrink it again.
BOOL SetViewportExtEx(HDC hdc, int x, int y, LPSIZE lpsz) {
  journal(hdc, "SetViewportExtEx", {x, y});
  return mapWith(hdc, [&](DcObj& dc) {
    Mapping& m = dc.map;
    if (lpsz != nullptr) *lpsz = m.viewportExt;
    if (m.mode != MM_ISOTROPIC && m.mode != MM_ANISOTROPIC) return TRUE;
    if (!mapFitsExtent(x, y)) return mapInvalid();
    m.viewportExt = SIZE{x, y};
    if (m.mode == MM_ISOTROPIC) mapKeepIsotropic(m);
    return TRUE;
  });
}

// In MM_ISOTROPIC this is the extent after adjustment, which may be smaller than the one last set.
BOOL GetViewportExtEx(HDC hdc, LPSIZE lpsize) {
  return mapWith(hdc, [&](DcObj& dc) {
    if (lpsize == nullptr) return mapInvalid();
    *lpsize = dc.map.viewportExt;
    return TRUE;
  });
}

namespace {

// Serves both origins, set or offset. The old origin is written out first, even when the new one
// is refused.
BOOL mapSetOrigin(HDC hdc, int64_t x, int64_t y, LPPOINT old, bool viewport, bool offset) {
  return mapWith(hdc, [&](DcObj& dc) {
    POINT& o = viewport ? dc.map.viewportOrg : dc.map.windowOrg;
    if (old != nullptr) *old = o;
    if (offset) {
      // Summed in 64 bits: 100000000 + 50000000 exceeds the limit of 134217728, so the call fails
      // and the origin stays.
      x += o.x;
      y += o.y;
    }
    if (!mapFitsOrigin(x, y)) return mapInvalid();
    o = POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
    return TRUE;
  });
}

BOOL mapGetOrigin(HDC hdc, LPPOINT out, bool viewport) {
  return mapWith(hdc, [&](DcObj& dc) {
    if (out == nullptr) return mapInvalid();
    *out = viewport ? dc.map.viewportOrg : dc.map.windowOrg;
    return TRUE;
  });
}

}  // namespace

BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  journal(hdc, "SetWindowOrgEx", {x, y});
  return mapSetOrigin(hdc, x, y, lppt, false, false);
}
BOOL GetWindowOrgEx(HDC hdc, LPPOINT lppoint) { return mapGetOrigin(hdc, lppoint, false); }
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  journal(hdc, "SetViewportOrgEx", {x, y});
  return mapSetOrigin(hdc, x, y, lppt, true, false);
}
BOOL GetViewportOrgEx(HDC hdc, LPPOINT lppoint) { return mapGetOrigin(hdc, lppoint, true); }
BOOL OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  journal(hdc, "OffsetViewportOrgEx", {x, y});
  return mapSetOrigin(hdc, x, y, lppt, true, true);
}
// Moves output the opposite way to OffsetViewportOrgEx, as the window origin is subtracted: in
// MM_TEXT an x of 10 shifts drawing 10 pixels left.
BOOL OffsetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  journal(hdc, "OffsetWindowOrgEx", {x, y});
  return mapSetOrigin(hdc, x, y, lppt, false, true);
}

// Converts in place. A count of 0 succeeds even with a null pointer, and bad arguments are refused
// before any point is changed.
BOOL LPtoDP(HDC hdc, LPPOINT lppt, int c) {
  return mapWith(hdc, [&](DcObj& dc) {
    if (c < 0 || (lppt == nullptr && c > 0)) return mapInvalid();
    for (int i = 0; i < c; ++i) lppt[i] = mapPoint(dc, lppt[i]);
    return TRUE;
  });
}

BOOL DPtoLP(HDC hdc, LPPOINT lppt, int c) {
  return mapWith(hdc, [&](DcObj& dc) {
    if (c < 0 || (lppt == nullptr && c > 0)) return mapInvalid();
    for (int i = 0; i < c; ++i) lppt[i] = unmapPoint(dc, lppt[i]);
    return TRUE;
  });
}

// Going back to GM_COMPATIBLE needs an identity world transform first; ModifyWorldTransform with
// MWT_IDENTITY does that while the mode is still GM_ADVANCED.
int SetGraphicsMode(HDC hdc, int iMode) {
  MapGuard g(gdiLock());
  journal(hdc, "SetGraphicsMode", {iMode});
  DcObj* dc = findDc(hdc);
  if (dc == nullptr) return 0;
  if ((iMode != GM_COMPATIBLE && iMode != GM_ADVANCED) ||
      (iMode == GM_COMPATIBLE && !mapWorldIdentity(dc->map))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int old = dc->map.graphicsMode;
  dc->map.graphicsMode = iMode;
  return old;
}

int GetGraphicsMode(HDC hdc) {
  MapGuard g(gdiLock());
  DcObj* dc = findDc(hdc);
  return dc == nullptr ? 0 : dc->map.graphicsMode;
}

// Needs GM_ADVANCED to be set beforehand; a refused transform leaves the current one in force.
BOOL SetWorldTransform(HDC hdc, const XFORM* lpxf) {
  journal(hdc, "SetWorldTransform", {}, {}, lpxf, lpxf != nullptr ? sizeof(XFORM) : 0);
  return mapWith(hdc, [&](DcObj& dc) {
    if (lpxf == nullptr || dc.map.graphicsMode != GM_ADVANCED || !mapUsableXform(*lpxf))
      return mapInvalid();
    dc.map.world = *lpxf;
    mapSetFixed(dc.map);
    return TRUE;
  });
}

BOOL GetWorldTransform(HDC hdc, LPXFORM lpxf) {
  return mapWith(hdc, [&](DcObj& dc) {
    if (lpxf == nullptr) return mapInvalid();
    *lpxf = dc.map.world;
    return TRUE;
  });
}

BOOL ModifyWorldTransform(HDC hdc, const XFORM* lpxf, DWORD mode) {
  journal(hdc, "ModifyWorldTransform", {mode}, {}, lpxf, lpxf != nullptr ? sizeof(XFORM) : 0);
  return mapWith(hdc, [&](DcObj& dc) {
    if (dc.map.graphicsMode != GM_ADVANCED) return mapInvalid();
    XFORM next{1, 0, 0, 1, 0, 0};
    switch (mode) {
      case MWT_IDENTITY: break;
      // The new transform acts before the current one. With a current scale of 2 and a shift of
      // 10, x becomes 2x + 20; MWT_RIGHTMULTIPLY gives 2x + 10.
      case MWT_LEFTMULTIPLY:
        if (lpxf == nullptr || !CombineTransform(&next, lpxf, &dc.map.world)) return mapInvalid();
        break;
      case MWT_RIGHTMULTIPLY:
        if (lpxf == nullptr || !CombineTransform(&next, &dc.map.world, lpxf)) return mapInvalid();
        break;
      default: return mapInvalid();
    }
    // Two usable transforms can combine into an unusable one: a scale of 100 applied twice is
    // 10000, above the factor limit.
    if (!mapUsableXform(next)) return mapInvalid();
    dc.map.world = next;
    mapSetFixed(dc.map);
    return TRUE;
  });
}

BOOL CombineTransform(LPXFORM lpxfOut, const XFORM* a, const XFORM* b) {
  if (lpxfOut == nullptr || a == nullptr || b == nullptr) return mapInvalid();
  // Row vectors: [x y 1] * A * B.
  auto f = [](double v) { return static_cast<FLOAT>(v); };
  // Built in a local and copied out last, so lpxfOut may be the same object as a or b.
  XFORM r{};
  r.eM11 = f(double{a->eM11} * b->eM11 + double{a->eM12} * b->eM21);
  r.eM12 = f(double{a->eM11} * b->eM12 + double{a->eM12} * b->eM22);
  r.eM21 = f(double{a->eM21} * b->eM11 + double{a->eM22} * b->eM21);
  r.eM22 = f(double{a->eM21} * b->eM12 + double{a->eM22} * b->eM22);
  r.eDx = f(double{a->eDx} * b->eM11 + double{a->eDy} * b->eM21 + b->eDx);
  r.eDy = f(double{a->eDx} * b->eM12 + double{a->eDy} * b->eM22 + b->eDy);
  *lpxfOut = r;
  return TRUE;
}
