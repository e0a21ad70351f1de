// platform/src/user/render_window.cpp - a window tree painted into a picture
// Each window is painted through its own messages onto its top-level window's surface,
// bottom of the z-order first; the surface is held meanwhile, so that the pixels painted
// before a handler destroyed the window can still be answered.

#include "host/picture.h"

#include "gdi/gdi_objects.h"
#include "host/window.h"
#include "window_state.h"
#include "win/gdi.h"
#include "win/user.h"

#include <cstring>
#include <memory>

namespace render_impl {

struct RenderWalk {
  HWND root = nullptr;
  std::shared_ptr<qv::gdi::Surface> surface;

  bool rootAlive() {
    if (!IsWindow(root)) return false;
    // A handler may have resized the window: its surface is then a new one.
    if (auto s = qv::gdi::windowSurface(root)) surface = std::move(s);
    return true;
  }
};

// Paints \p w, then its visible children from the last made (the bottom) to the first.
// \returns false once the root is gone: nothing further is sent.
bool renderTree(RenderWalk& walk, HWND w) {
  if (!walk.rootAlive()) return false;
  SendMessageW(w, WM_NCPAINT, 1, 0);
  if (!walk.rootAlive()) return false;
  if (!IsWindow(w)) return true;
  InvalidateRect(w, nullptr, TRUE);
  UpdateWindow(w);
  if (!walk.rootAlive()) return false;
  if (!IsWindow(w)) return true;
  const std::vector<HWND> children = host::childWindows(w);
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    HWND c = *it;
    // A handler may have destroyed, hidden or moved a child meanwhile.
    if (!IsWindow(c) || GetAncestor(c, GA_PARENT) != w ||
        (GetWindowLongPtrW(c, GWL_STYLE) & WS_VISIBLE) == 0)
      continue;
    if (!renderTree(walk, c)) return false;
  }
  return walk.rootAlive();
}

}  // namespace render_impl

namespace host {

std::optional<Picture> renderWindow(HWND window) {
  using namespace render_impl;
  RECT r{};
  if (!GetWindowRect(window, &r) || !pictureSizeFits(r.right - r.left, r.bottom - r.top))
    return std::nullopt;
  Picture picture;
  picture.width = r.right - r.left;
  picture.height = r.bottom - r.top;
  const int n = GetWindowTextLengthW(window);
  picture.title.resize(static_cast<size_t>(n) + 1);
  picture.title.resize(static_cast<size_t>(GetWindowTextW(window, picture.title.data(), n + 1)));

  RenderWalk walk;
  walk.root = GetAncestor(window, GA_ROOT);
  if (walk.root == nullptr) return std::nullopt;
  walk.surface = qv::gdi::windowSurface(walk.root);
  if (!walk.surface) return std::nullopt;
  {
    // Painted afresh: what no handler paints stays black.
    std::lock_guard<std::recursive_mutex> g(qv::gdi::gdiLock());
    for (int y = 0; y < walk.surface->height; ++y)
      std::memset(walk.surface->row(y), 0, static_cast<size_t>(walk.surface->width) * 4);
  }
  RECT rootRect{};
  GetWindowRect(walk.root, &rootRect);
  const int ox = r.left - rootRect.left, oy = r.top - rootRect.top;
  renderTree(walk, window);

  picture.pixels.assign(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height),
                        0);
  std::lock_guard<std::recursive_mutex> g(qv::gdi::gdiLock());
  const qv::gdi::Surface& s = *walk.surface;
  for (int y = 0; y < picture.height; ++y) {
    if (oy + y < 0 || oy + y >= s.height) continue;
    for (int x = 0; x < picture.width; ++x) {
      if (ox + x < 0 || ox + x >= s.width) continue;
      picture.pixels[static_cast<size_t>(y) * static_cast<size_t>(picture.width) +
                     static_cast<size_t>(x)] = s.colorOf(s.raw(ox + x, oy + y));
    }
  }
  return picture;
}

}  // namespace host
