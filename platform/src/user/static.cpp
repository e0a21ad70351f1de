// platform/src/user/static.cpp - the "Static" class: labels, icons, bitmaps, owner-drawn

#include "win/user.h"

#include "looks.h"
#include "window_state.h"
#include "win/resource.h"

#include <string>
#include <utility>

namespace static_impl {

using namespace user_impl;

// Paints static controls: text, icons, bitmaps, filled rectangles, frames and etched lines, or
// whatever the owner draws. StaticProc keeps the image, loaded at creation or set by message, in
// StaticState, and WM_PAINT hands that state to paintStatic, which chooses by the type bits of the
// style. Ownership is the point to watch: a bitmap loaded here is deleted with the window unless a
// message has replaced it first, while an image set by a caller is never deleted here.
struct StaticState : ControlState {
  // What is painted, owned by this control only while it equals loaded.
  HANDLE image = nullptr;
  HANDLE loaded = nullptr;  // the bitmap it loaded from its text, deleted with it
};

DWORD kindOf(HWND w) { return static_cast<DWORD>(GetWindowLongPtrW(w, GWL_STYLE)) & SS_TYPEMASK; }

// The text kinds' DrawTextW flags.
UINT staticTextFlags(DWORD style) {
  UINT flags = DT_EXPANDTABS;
  switch (style & SS_TYPEMASK) {
    case SS_CENTER: flags |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: flags |= DT_RIGHT | DT_WORDBREAK; break;
    // Assigned, not added: this kind neither expands tabs nor wraps.
    case SS_SIMPLE: flags = DT_SINGLELINE; break;
    case SS_LEFTNOWORDWRAP: break;
    default: flags |= DT_WORDBREAK; break;
  }
  // DrawTextW centres vertically only with DT_SINGLELINE, so wrapping is taken out: SS_CENTER ends
  // as expanded tabs, centred both ways, on one line.
  if ((style & SS_CENTERIMAGE) != 0) flags = (flags & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
  if ((style & SS_NOPREFIX) != 0) flags |= DT_NOPREFIX;
  return flags;
}

// An icon or bitmap at the top left, or centred with SS_CENTERIMAGE.
void paintStaticImage(const StaticState& s, HDC dc, const RECT& client, DWORD style) {
  if (s.image == nullptr) return;
  const bool centre = (style & SS_CENTERIMAGE) != 0;
  if ((style & SS_TYPEMASK) == SS_ICON) {
    // At its own size; centred as an icon of the system's size.
    const int x = centre ? (client.right - GetSystemMetrics(SM_CXICON)) / 2 : 0;
    // In a client area 100 high, a system icon height of 32 gives (100 - 32) / 2 = 34.
    const int y = centre ? (client.bottom - GetSystemMetrics(SM_CYICON)) / 2 : 0;
    // Zero width and height without DI_DEFAULTSIZE make DrawIconEx use the icon's actual size.
    DrawIconEx(dc, x, y, static_cast<HICON>(s.image), 0, 0, 0, nullptr, DI_NORMAL);
    return;
  }
  BITMAP bm{};
  // Supplies the size used below; a handle that cannot be described as a bitmap paints nothing.
  if (GetObjectW(s.image, sizeof(bm), &bm) == 0) return;
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, s.image);
  // A bitmap wider than the control gets a negative offset and loses both sides evenly: 80 in 50
  // starts at -15.
  const int x = centre ? (client.right - bm.bmWidth) / 2 : 0;
  const int y = centre ? (client.bottom - bm.bmHeight) / 2 : 0;
  BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
  // The bitmap must leave the memory DC before that DC goes, as a bitmap still selected cannot be
  // deleted or selected elsewhere.
  SelectObject(mem, old);
  DeleteDC(mem);
}

void paintStatic(HWND w, HDC dc, const StaticState& s) {
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(w, GWL_STYLE));
  const DWORD kind = style & SS_TYPEMASK;
  RECT client{};
  GetClientRect(w, &client);
  switch (kind) {
    case SS_OWNERDRAW: sendDrawItem(w, ODT_STATIC, 0, 0, 0, dc); break;
    // Rectangles and frames in the system's 3-D colours, no parent brush.
    case SS_BLACKRECT: looksFill(dc, client, COLOR_3DDKSHADOW); break;
    case SS_GRAYRECT: looksFill(dc, client, COLOR_3DSHADOW); break;
    case SS_WHITERECT: looksFill(dc, client, COLOR_3DHILIGHT); break;
    case SS_BLACKFRAME: looksFrame(dc, client, GetSysColor(COLOR_3DDKSHADOW)); break;
    case SS_GRAYFRAME: looksFrame(dc, client, GetSysColor(COLOR_3DSHADOW)); break;
    case SS_WHITEFRAME: looksFrame(dc, client, GetSysColor(COLOR_3DHILIGHT)); break;
    case SS_ETCHEDHORZ:
      // Only a strip two pixels high at the top is drawn, whatever the control's height.
      looksEdge(dc, RECT{client.left, client.top, client.right, client.top + 2}, LooksEdge::Etched);
      break;
    case SS_ETCHEDVERT:
      looksEdge(dc, RECT{client.left, client.top, client.left + 2, client.bottom},
                LooksEdge::Etched);
      break;
    case SS_ETCHEDFRAME: looksEdge(dc, client, LooksEdge::Etched); break;
    case SS_ICON:
    case SS_BITMAP:
      FillRect(dc, &client, looksCtlColor(w, dc, WM_CTLCOLORSTATIC));
      paintStaticImage(s, dc, client, style);
      break;
    default: {
      FillRect(dc, &client, looksCtlColor(w, dc, WM_CTLCOLORSTATIC));
      const HFONT oldFont = looksSelectFont(w, dc);
      looksText(dc, looksWindowText(w), client, staticTextFlags(style),
                IsWindowEnabled(w) != FALSE);
      // The previous font goes back, so the DC does not keep the control's font selected after
      // painting.
      SelectObject(dc, oldFont);
      break;
    }
  }
  // Last, so that no fill covers the edge; it applies to every kind, owner-drawn ones included.
  if ((style & SS_SUNKEN) != 0) looksEdge(dc, client, LooksEdge::ThinSunken);
}

LRESULT CALLBACK StaticProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  auto& s = stateOf<StaticState>(w);
  switch (msg) {
    case WM_CREATE: {
      // An icon or bitmap static names its image in its text.
      auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lp);
      const DWORD kind = cs != nullptr ? static_cast<DWORD>(cs->style) & SS_TYPEMASK : 0;
      // The order matters: an integer resource id is not a pointer, so reading its first character
      // would fault. An empty name loads nothing.
      if ((kind == SS_ICON || kind == SS_BITMAP) && cs->lpszName != nullptr &&
          (IS_INTRESOURCE_ATOM(cs->lpszName) || cs->lpszName[0] != 0))
        s.image =
            LoadImageW(cs->hInstance, cs->lpszName, kind == SS_ICON ? IMAGE_ICON : IMAGE_BITMAP, 0,
                       0, kind == SS_ICON ? LR_SHARED : 0);
      // Icons are loaded with LR_SHARED and belong to the system, so only a bitmap is recorded for
      // deletion.
      if (kind == SS_BITMAP) s.loaded = s.image;
      return DefWindowProcW(w, msg, wp, lp);
    }
    case WM_NCDESTROY:
      if (s.loaded != nullptr) DeleteObject(std::exchange(s.loaded, nullptr));
      return DefWindowProcW(w, msg, wp, lp);
    case STM_SETICON:
    case STM_SETIMAGE: {
      // STM_SETICON carries the handle in wParam, STM_SETIMAGE in lParam.
      HANDLE img = msg == STM_SETICON ? reinterpret_cast<HANDLE>(wp) : reinterpret_cast<HANDLE>(lp);
      InvalidateRect(w, nullptr, TRUE);
      if (s.image == s.loaded) s.loaded = nullptr;  // handed back: the caller's now
      // If bitmap A was loaded here and B is set, A is returned for the caller to delete, loaded
      // is already null, and WM_NCDESTROY leaves B alone.
      return reinterpret_cast<LRESULT>(std::exchange(s.image, img));
    }
    case STM_GETICON:
    case STM_GETIMAGE: return reinterpret_cast<LRESULT>(s.image);
    case WM_LBUTTONUP:
      // Without SS_NOTIFY the parent hears nothing of clicks.
      if ((GetWindowLongPtrW(w, GWL_STYLE) & SS_NOTIFY) != 0) notifyParent(w, STN_CLICKED);
      return 0;
    // Invalidating only marks the area, so it may come before the default procedure stores the new
    // text; the later paint reads that text.
    case WM_SETTEXT: InvalidateRect(w, nullptr, TRUE); return DefWindowProcW(w, msg, wp, lp);
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_ENABLE: InvalidateRect(w, nullptr, TRUE); return 0;
    case WM_PAINT: return looksPaint(w, [&](HDC dc) { paintStatic(w, dc, s); });
  }
  return DefWindowProcW(w, msg, wp, lp);
}

void registerStatic() { registerSystemClass(u"Static", StaticProc, 0, CS_DBLCLKS | CS_PARENTDC); }
// Set up by its own initialiser, which both hands over the registrar and registers the class at
// once.
[[maybe_unused]] const bool kStaticRegistered = [] {
  addClassRegistrar(registerStatic);
  registerStatic();
  return true;
}();

}  // namespace static_impl
