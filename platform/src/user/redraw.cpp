// platform/src/user/redraw.cpp - RedrawWindow and the child window under a point

#include "win/error.h"
#include "win/gdi.h"
#include "win/user.h"

#include "window_state.h"

#include <algorithm>
#include <vector>

namespace redraw_impl {

using namespace user_impl;

// The part of \p r (in the parent's client coordinates) that falls on child \p child, in
// the child's client coordinates; empty when it misses.
bool rectOnChild(HWND child, const RECT& r, RECT& out) {
  RECT place{};
  if (!GetWindowRect(child, &place)) return false;
  POINT origin{place.left, place.top};
  ScreenToClient(GetAncestor(child, GA_PARENT), &origin);
  const RECT inParent{origin.x, origin.y, origin.x + place.right - place.left,
                      origin.y + place.bottom - place.top};
  out = RECT{std::max(r.left, inParent.left) - origin.x, std::max(r.top, inParent.top) - origin.y,
             std::min(r.right, inParent.right) - origin.x,
             std::min(r.bottom, inParent.bottom) - origin.y};
  return out.left < out.right && out.top < out.bottom;
}

void redrawOne(HWND w, const RECT* area, UINT flags, bool top) {
  if ((flags & RDW_INVALIDATE) != 0) InvalidateRect(w, area, (flags & RDW_ERASE) != 0);
  if ((flags & RDW_VALIDATE) != 0) ValidateRect(w, area);
  if ((flags & RDW_ALLCHILDREN) != 0 && (flags & RDW_NOCHILDREN) == 0) {
    RECT whole{};
    GetClientRect(w, &whole);
    const RECT r = area != nullptr ? *area : whole;
    std::vector<HWND> children;
    for (HWND c = GetWindow(w, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT))
      children.push_back(c);
    for (HWND c : children) {
      RECT part{};
      if (rectOnChild(c, r, part)) redrawOne(c, &part, flags, false);
    }
  }
  // A child hidden itself (a combo box's list when closed) is not painted.
  const bool shown = (GetWindowLongPtrW(w, GWL_STYLE) & WS_VISIBLE) != 0;
  if ((flags & RDW_UPDATENOW) != 0 && IsWindow(w) && (shown || top)) {
    // An invalidated frame is painted first, as the client's erase then paints inside it.
    if ((flags & (RDW_FRAME | RDW_INVALIDATE)) == (RDW_FRAME | RDW_INVALIDATE))
      SendMessageW(w, WM_NCPAINT, 1, 0);
    if (IsWindow(w)) UpdateWindow(w);
  }
}

}  // namespace redraw_impl

BOOL RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN hrgnUpdate, UINT flags) {
  if (hWnd == nullptr) return TRUE;  // the desktop: nothing of ours to paint
  if (!IsWindow(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  RECT area{};
  const RECT* at = lprcUpdate;
  if (hrgnUpdate != nullptr) {
    if (GetRgnBox(hrgnUpdate, &area) == 0) return FALSE;
    at = &area;
  }
  redraw_impl::redrawOne(hWnd, at, flags, true);
  return TRUE;
}

HWND ChildWindowFromPointEx(HWND hwnd, POINT pt, UINT flags) {
  RECT client{};
  if (!GetClientRect(hwnd, &client)) return nullptr;
  if (pt.x < client.left || pt.y < client.top || pt.x >= client.right || pt.y >= client.bottom)
    return nullptr;
  // Children in creation order: the first made is on top.
  for (HWND c = GetWindow(hwnd, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(c, GWL_STYLE));
    if ((flags & CWP_SKIPINVISIBLE) != 0 && (style & WS_VISIBLE) == 0) continue;
    if ((flags & CWP_SKIPDISABLED) != 0 && (style & WS_DISABLED) != 0) continue;
    if ((flags & CWP_SKIPTRANSPARENT) != 0 &&
        (static_cast<DWORD>(GetWindowLongPtrW(c, GWL_EXSTYLE)) & WS_EX_TRANSPARENT) != 0)
      continue;
    RECT part{};
    if (redraw_impl::rectOnChild(c, RECT{pt.x, pt.y, pt.x + 1, pt.y + 1}, part)) return c;
  }
  return hwnd;
}
