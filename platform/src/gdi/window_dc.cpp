// platform/src/gdi/window_dc.cpp - DCs of windows over their top-level window's pixels
// Each top-level window has one 32-bit surface of its window rectangle, made on first use
// and kept (pixels and all) while the window lives; a window's DC sees its client area of
// that surface, origin at the client's top left, so drawing stops at the client's edges;
// GetWindowDC's sees the whole window rectangle. The surface is shared: a picture being
// taken of it keeps its pixels after the window is gone.

#include "gdi/gdi_objects.h"

#include "host/host.h"
#include "win/error.h"
#include "win/user.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace qv::gdi {
namespace {

struct WindowSurfaces {
  std::map<HWND, std::shared_ptr<Surface>> byRoot;
};

WindowSurfaces& wdcSurfaces() {
  static auto* t = new WindowSurfaces;
  return *t;
}

const bool kWindowSurfacesResetRegistered = host::registerReset([] {
  std::lock_guard<std::recursive_mutex> g(gdiLock());
  wdcSurfaces().byRoot.clear();
});

// The top-level window's surface at its window's size now; on a new size the pixels that
// both sizes hold are kept.
std::shared_ptr<Surface> wdcRootSurface(HWND root) {
  RECT wr{};
  if (!GetWindowRect(root, &wr)) return nullptr;
  int w = std::max<int>(wr.right - wr.left, 1), h = std::max<int>(wr.bottom - wr.top, 1);
  auto& all = wdcSurfaces().byRoot;
  // Surfaces of windows that are gone are dropped as they are met.
  for (auto it = all.begin(); it != all.end();)
    it = IsWindow(it->first) ? std::next(it) : all.erase(it);
  std::shared_ptr<Surface>& slot = all[root];
  if (slot && slot->width == w && slot->height == h) return slot;
  auto s = std::make_shared<Surface>();
  if (!makeSurface(*s, w, h, 32, true, dibStride(w, 32))) return nullptr;
  if (slot) {
    int cw = std::min(w, slot->width), ch = std::min(h, slot->height);
    for (int y = 0; y < ch; ++y) std::memcpy(s->row(y), slot->row(y), static_cast<size_t>(cw) * 4);
  }
  slot = std::move(s);
  return slot;
}

}  // namespace

std::shared_ptr<Surface> windowSurface(HWND root) {
  std::lock_guard<std::recursive_mutex> g(gdiLock());
  return wdcRootSurface(root);
}

HDC windowDc(HWND hWnd, bool wholeWindow) {
  std::lock_guard<std::recursive_mutex> g(gdiLock());
  if (!IsWindow(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  auto dc = std::make_unique<DcObj>();
  dc->window = hWnd;
  dc->wholeWindow = wholeWindow;
  dc->pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  dc->brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  dc->font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  dc->palette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  for (HGDIOBJ h : {static_cast<HGDIOBJ>(dc->pen), static_cast<HGDIOBJ>(dc->brush),
                    static_cast<HGDIOBJ>(dc->font), static_cast<HGDIOBJ>(dc->palette)})
    if (Object* o = findObject(h)) ++o->selections;
  return static_cast<HDC>(addObject(std::move(dc)));
}

Surface* windowView(DcObj& dc) {
  if (!IsWindow(dc.window)) return nullptr;
  HWND root = GetAncestor(dc.window, GA_ROOT);
  if (root == nullptr) root = dc.window;
  Surface* s = wdcRootSurface(root).get();  // the table keeps it
  RECT wr{}, own{}, cr{};
  POINT o{0, 0};
  if (s == nullptr || !GetWindowRect(root, &wr)) return nullptr;
  if (dc.wholeWindow) {
    if (!GetWindowRect(dc.window, &own)) return nullptr;
    o = POINT{own.left, own.top};
    cr = RECT{0, 0, own.right - own.left, own.bottom - own.top};
  } else if (!GetClientRect(dc.window, &cr) || !ClientToScreen(dc.window, &o)) {
    return nullptr;
  }
  int ox = o.x - wr.left, oy = o.y - wr.top;
  dc.view = Surface();
  dc.view.bitCount = 32;
  dc.view.stride = s->stride;
  // A client whose origin lies off its top-level window shows nothing.
  if (ox < 0 || oy < 0 || ox >= s->width || oy >= s->height) {
    dc.view.bits = s->bits;
    return &dc.view;
  }
  dc.view.width = std::min<int>(cr.right, s->width - ox);
  dc.view.height = std::min<int>(cr.bottom, s->height - oy);
  dc.view.bits = s->row(oy) + static_cast<size_t>(ox) * 4;
  return &dc.view;
}

}  // namespace qv::gdi

HDC GetWindowDC(HWND hWnd) {
  if (hWnd == nullptr) return GetDC(nullptr);
  return qv::gdi::windowDc(hWnd, true);
}
