// platform/src/gdi/icon.cpp - icons: made from icon images, the system's icons, drawing
// An icon image is a DIB of twice the icon's height: the colour rows, then the 1-bit AND
// mask. A 32-bit image whose alpha is not all 0 is drawn by its alpha; any other through
// its mask (the destination ANDed with the mask, then XORed with the colours).

#include "gdi/raster.h"

#include "gdi/mapping.h"

#include "host/gdi.h"
#include "host/host.h"
#include "resource/image_objects.h"
#include "win/error.h"
#include "win/resource.h"
#include "win/user.h"

#include <algorithm>
#include <cstring>

namespace qv::gdi {
namespace {

uint32_t icoRd32(const BYTE* p) {
  return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<uint32_t>(p[3]) << 24;
}

HICON icoInvalid() {
  SetLastError(ERROR_INVALID_DATA);
  return nullptr;
}

// DestroyIcon calls on shared icons since the reset.
size_t& sharedIconDestroys() {
  static size_t count = 0;  // under the GDI lock
  return count;
}
const bool kIconResetRegistered = host::registerReset([] {
  std::lock_guard<std::recursive_mutex> g(gdiLock());
  sharedIconDestroys() = 0;
});

}  // namespace

HICON iconFromImage(const BYTE* image, size_t size) {
  if (image == nullptr || size < 40) return icoInvalid();
  uint32_t headerSize = icoRd32(image);
  auto width = static_cast<int32_t>(icoRd32(image + 4));
  auto height2 = static_cast<int32_t>(icoRd32(image + 8));
  int bits = image[14] | image[15] << 8;
  uint32_t compression = icoRd32(image + 16);
  uint32_t used = icoRd32(image + 32);
  // PNG images and compressed rows are not read here.
  if (headerSize < 40 || headerSize > size || width <= 0 || width > 1024 || height2 <= 0 ||
      height2 > 2048 || height2 % 2 != 0 || compression != 0 ||
      (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
    return icoInvalid();
  int height = height2 / 2;
  uint64_t colours = bits <= 8 ? (used != 0 ? used : 1u << bits) : 0;
  if (bits <= 8 && colours > (1u << bits)) return icoInvalid();
  uint64_t xorStride = dibStride(width, bits), andStride = dibStride(width, 1);
  uint64_t paletteAt = headerSize, xorAt = paletteAt + colours * 4;
  uint64_t andAt = xorAt + xorStride * static_cast<uint64_t>(height);
  if (andAt + andStride * static_cast<uint64_t>(height) > size) return icoInvalid();
  auto icon = std::make_unique<IconObj>();
  icon->width = width;
  icon->height = height;
  size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  icon->colour.resize(n);
  icon->alpha.assign(n, 0);
  icon->mask.resize(n);
  bool anyAlpha = false;
  for (int y = 0; y < height; ++y) {
    // Rows run bottom up.
    const BYTE* row = image + xorAt + xorStride * static_cast<uint64_t>(height - 1 - y);
    const BYTE* maskRow = image + andAt + andStride * static_cast<uint64_t>(height - 1 - y);
    for (int x = 0; x < width; ++x) {
      size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
      COLORREF c = 0;
      if (bits <= 8) {
        uint32_t index = bits == 8   ? row[x]
                         : bits == 4 ? (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF
                                     : (row[x >> 3] >> (7 - (x & 7))) & 1;
        if (index < colours) {
          const BYTE* q = image + paletteAt + 4 * index;
          c = RGB(q[2], q[1], q[0]);
        }
      } else {
        const BYTE* p = row + static_cast<size_t>(x) * static_cast<size_t>(bits / 8);
        c = RGB(p[2], p[1], p[0]);
        if (bits == 32) {
          icon->alpha[i] = p[3];
          anyAlpha = anyAlpha || p[3] != 0;
        }
      }
      icon->colour[i] = c;
      icon->mask[i] = ((maskRow[x >> 3] >> (7 - (x & 7))) & 1) != 0;
    }
  }
  icon->useAlpha = anyAlpha;
  std::lock_guard<std::recursive_mutex> g(gdiLock());
  return static_cast<HICON>(addObject(std::move(icon)));
}

bool destroyIconObject(HICON icon) {
  std::lock_guard<std::recursive_mutex> g(gdiLock());
  auto* o = find<IconObj>(icon, ObjKind::Icon);
  if (o == nullptr) return false;
  if (o->shared) {
    ++sharedIconDestroys();  // a shared icon stays for its next loader
    return true;
  }
  removeObject(icon);
  return true;
}

void markIconShared(HICON icon) {
  std::lock_guard<std::recursive_mutex> g(gdiLock());
  if (auto* o = find<IconObj>(icon, ObjKind::Icon)) o->shared = true;
}

HICON systemIconCopy(WORD id, int cx, int cy) {
  HICON icon = systemIcon(id, cx, cy);
  std::lock_guard<std::recursive_mutex> g(gdiLock());
  if (auto* o = find<IconObj>(icon, ObjKind::Icon)) o->shared = false;
  return icon;
}

HICON systemIcon(WORD id, int cx, int cy) {
  // Plain shapes of one colour each on a clear ground: a white square for the
  // application, red disc for the error, blue disc with no hole for the question, yellow
  // triangle for the warning, blue disc for the information, white square for the
  // Windows logo, and yellow square for the shield.
  COLORREF colour = 0;
  int shape = 0;  // 0 square, 1 disc, 2 triangle
  switch (id) {
    case 32512: colour = RGB(255, 255, 255); break;
    case 32513:
      colour = RGB(255, 0, 0);
      shape = 1;
      break;
    case 32514:
      colour = RGB(0, 0, 255);
      shape = 1;
      break;
    case 32515:
      colour = RGB(255, 255, 0);
      shape = 2;
      break;
    case 32516:
      colour = RGB(0, 0, 255);
      shape = 1;
      break;
    case 32517: colour = RGB(255, 255, 255); break;
    case 32518: colour = RGB(255, 255, 0); break;
    default: return nullptr;
  }
  int w = cx > 0 ? cx : GetSystemMetrics(SM_CXICON), h = cy > 0 ? cy : GetSystemMetrics(SM_CYICON);
  if (w > 1024 || h > 1024) return nullptr;
  auto icon = std::make_unique<IconObj>();
  icon->width = w;
  icon->height = h;
  size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
  icon->colour.assign(n, 0);
  icon->alpha.assign(n, 0);
  icon->mask.assign(n, true);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Pixel centres against the shape, in doubled units.
      int64_t px = 2 * x + 1, py = 2 * y + 1;
      bool in = true;
      if (shape == 1) {
        int64_t dx = px - w, dy = py - h;
        in = dx * dx * h * h + dy * dy * w * w <= int64_t{w} * w * h * h;
      } else if (shape == 2) {
        // Apex at the top middle, base along the bottom.
        int64_t half = py * w / (2 * int64_t{h});
        in = std::abs(px - w) <= half;
      }
      if (!in) continue;
      size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
      icon->colour[i] = colour;
      icon->mask[i] = false;
    }
  icon->shared = true;
  std::lock_guard<std::recursive_mutex> g(gdiLock());
  return static_cast<HICON>(addObject(std::move(icon)));
}

}  // namespace qv::gdi

using namespace qv::gdi;

namespace host {
size_t sharedIconDestroyCalls() {
  std::lock_guard<std::recursive_mutex> g(gdiLock());
  return sharedIconDestroys();
}
}  // namespace host

BOOL DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth,
                UINT istepIfAniCur, HBRUSH hbrFlickerFreeDraw, UINT diFlags) {
  (void)istepIfAniCur;
  (void)hbrFlickerFreeDraw;
  std::lock_guard<std::recursive_mutex> g(gdiLock());
  journal(hdc, "DrawIconEx", {xLeft, yTop, cxWidth, cyWidth, diFlags});
  Canvas c;
  if (!openCanvas(hdc, c)) return FALSE;
  auto* icon = find<IconObj>(hIcon, ObjKind::Icon);
  if (icon == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if ((diFlags & DI_NORMAL) == 0) return TRUE;
  // A zero extent is the icon's own, or the system's icon size with DI_DEFAULTSIZE.
  int w = cxWidth != 0                 ? cxWidth
          : (diFlags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CXICON)
                                       : icon->width;
  int h = cyWidth != 0                 ? cyWidth
          : (diFlags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CYICON)
                                       : icon->height;
  if (c.surface == nullptr) return TRUE;
  int dx = 0, dy = 0, dw = 0, dh = 0;
  mapBox(*c.dc, xLeft, yTop, w, h, dx, dy, dw, dh);
  if (dw <= 0 || dh <= 0) return TRUE;
  Surface& s = *c.surface;
  uint32_t bitsMask = s.rawMask();
  for (int v = 0; v < dh; ++v) {
    int y = dy + v;
    if (y < 0 || y >= s.height) continue;
    // Nearest source pixel centre.
    int sy = static_cast<int>((int64_t{2 * v + 1} * icon->height) / (2 * int64_t{dh}));
    c.span(y, dx, dx + dw, [&](int x, int yy) {
      int sx = static_cast<int>((int64_t{2 * (x - dx) + 1} * icon->width) / (2 * int64_t{dw}));
      size_t i =
          static_cast<size_t>(sy) * static_cast<size_t>(icon->width) + static_cast<size_t>(sx);
      COLORREF src = icon->colour[i];
      if (icon->useAlpha) {
        if (!(diFlags & DI_IMAGE)) return;
        int a = icon->alpha[i];
        if (a == 0) return;
        COLORREF d = s.colorOf(s.raw(x, yy));
        // Colours premultiplied as icons store them are not assumed: a plain blend.
        auto mix = [a](int sc, int dc) {
          return static_cast<BYTE>((sc * a + dc * (255 - a) + 127) / 255);
        };
        COLORREF out = RGB(mix(GetRValue(src), GetRValue(d)), mix(GetGValue(src), GetGValue(d)),
                           mix(GetBValue(src), GetBValue(d)));
        s.setRaw(x, yy, s.rawOf(out));
        return;
      }
      uint32_t dest = s.raw(x, yy);
      if (diFlags & DI_MASK) dest = icon->mask[i] ? dest : 0;
      if (diFlags & DI_IMAGE) dest ^= s.rawOf(src);
      s.setRaw(x, yy, dest & bitsMask);
    });
  }
  return TRUE;
}

BOOL DrawIcon(HDC hDC, int X, int Y, HICON hIcon) {
  return DrawIconEx(hDC, X, Y, hIcon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}
