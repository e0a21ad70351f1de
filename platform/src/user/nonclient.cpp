// platform/src/user/nonclient.cpp - a window's frame, caption and scroll-bar areas
// DefWindowProcW's WM_NCPAINT: drawn through the window's whole-window DC in the system
// colours, the parts and their sizes as frameInsets gives them. Every top-level window is
// shown as the active one: the headless screen has no other window in front.

#include "looks.h"
#include "sysmenu.h"
#include "window_state.h"

#include "win/gdi.h"
#include "win/system.h"
#include "win/user.h"

#include <algorithm>

namespace user_impl {
namespace {

// The frame ring by ring from the outside; \returns the rectangle inside it.
RECT ncPaintFrame(HDC dc, RECT r, DWORD style, DWORD ex) {
  if ((style & WS_THICKFRAME) != 0) {
    r = looksEdge(dc, r, LooksEdge::Raised);
    const int extra = GetSystemMetrics(SM_CXFRAME) - 2;
    for (int i = 0; i < extra; ++i) {
      looksFrame(dc, r, GetSysColor(COLOR_ACTIVEBORDER));
      r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
  } else if ((style & WS_DLGFRAME) != 0 || (ex & WS_EX_DLGMODALFRAME) != 0) {
    r = looksEdge(dc, r, LooksEdge::Raised);
    const int extra = GetSystemMetrics(SM_CXDLGFRAME) - 2;
    for (int i = 0; i < extra; ++i) {
      looksFrame(dc, r, GetSysColor(COLOR_3DFACE));
      r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
  } else if ((style & WS_BORDER) != 0) {
    looksFrame(dc, r, GetSysColor(COLOR_WINDOWFRAME));
    r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  return r;
}

// The caption bar: title at the left in the caption font, the close box at the right
// for WS_SYSMENU.
void ncPaintCaption(HWND w, HDC dc, RECT bar, DWORD style) {
  looksFill(dc, bar, COLOR_ACTIVECAPTION);
  RECT text = bar;
  text.left += 4;
  if ((style & WS_SYSMENU) != 0) {
    const int side = std::max<int>(0, bar.bottom - bar.top - 4);
    RECT box{bar.right - 2 - side, bar.top + 2, bar.right - 2, bar.top + 2 + side};
    if (box.left > bar.left) {
      looksFill(dc, box, COLOR_3DFACE);
      const RECT inner = looksEdge(dc, box, LooksEdge::Raised);
      // The cross: two diagonal strokes two pixels wide.
      // Greyed when the window menu has no Close.
      HPEN pen = CreatePen(PS_SOLID, 1,
                           GetSysColor(systemMenuAllowsClose(w) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
      HGDIOBJ old = SelectObject(dc, pen);
      const int m = std::max<int>(2, (inner.right - inner.left) / 4);
      const int x0 = inner.left + m, x1 = inner.right - m, y0 = inner.top + m,
                y1 = inner.bottom - m;
      for (int d = 0; d < 2; ++d) {
        MoveToEx(dc, x0 + d, y0, nullptr);
        LineTo(dc, x1 + d, y1);
        MoveToEx(dc, x1 - 1 + d, y0, nullptr);
        LineTo(dc, x0 - 1 + d, y1);
      }
      SelectObject(dc, old);
      DeleteObject(pen);
      text.right = box.left - 2;
    }
  }
  NONCLIENTMETRICSW m{};
  m.cbSize = sizeof m;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0);
  m.lfCaptionFont.lfWeight = FW_BOLD;
  // The caption bar and its font follow the screen's resolution.
  m.lfCaptionFont.lfHeight = looksScale(m.lfCaptionFont.lfHeight);
  HFONT font = CreateFontIndirectW(&m.lfCaptionFont);
  HGDIOBJ oldFont = SelectObject(dc, font);
  const COLORREF oldColour = SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const std::u16string title = looksWindowText(w);
  DrawTextW(dc, title.c_str(), static_cast<int>(title.size()), &text,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldColour);
  SelectObject(dc, oldFont);
  DeleteObject(font);
}

// A window's own scroll bar: its track, the arrow buttons at its ends and, when the
// window keeps a range for it, the thumb.
void ncPaintScrollBar(HWND w, HDC dc, RECT area, bool vertical) {
  looksFill(dc, area, COLOR_SCROLLBAR);
  const bool enabled = IsWindowEnabled(w) != FALSE;
  const int length = vertical ? area.bottom - area.top : area.right - area.left;
  const int thickness = vertical ? area.right - area.left : area.bottom - area.top;
  const int button = std::min(thickness, length / 2);
  if (button <= 0) return;
  const RECT first = vertical ? RECT{area.left, area.top, area.right, area.top + button}
                              : RECT{area.left, area.top, area.left + button, area.bottom};
  const RECT last = vertical ? RECT{area.left, area.bottom - button, area.right, area.bottom}
                             : RECT{area.right - button, area.top, area.right, area.bottom};
  const COLORREF arrow = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  for (const RECT& b : {first, last}) {
    looksFill(dc, b, COLOR_3DFACE);
    looksEdge(dc, b, LooksEdge::Raised);
  }
  looksArrow(dc, first, vertical ? LooksArrow::Up : LooksArrow::Left, arrow);
  looksArrow(dc, last, vertical ? LooksArrow::Down : LooksArrow::Right, arrow);
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  if (!enabled || !GetScrollInfo(w, vertical ? SB_VERT : SB_HORZ, &si)) return;
  const int range = si.nMax - si.nMin + 1;
  const int track = length - 2 * button;
  if (range <= 0 || track <= 0 || static_cast<int>(si.nPage) >= range) return;
  const int thumb = si.nPage == 0 ? std::min(thickness, track)
                                  : std::max(std::min(8, track),
                                             MulDiv(track, static_cast<int>(si.nPage), range));
  const int span = range - std::max<int>(1, static_cast<int>(si.nPage));
  const int at = span > 0 ? MulDiv(track - thumb, std::clamp(si.nPos - si.nMin, 0, span), span) : 0;
  const RECT t = vertical
                     ? RECT{area.left, first.bottom + at, area.right, first.bottom + at + thumb}
                     : RECT{first.right + at, area.top, first.right + at + thumb, area.bottom};
  looksFill(dc, t, COLOR_3DFACE);
  looksEdge(dc, t, LooksEdge::Raised);
}

}  // namespace

void paintNonClient(HWND w) {
  DWORD style = 0, ex = 0;
  RECT all{};
  {
    std::lock_guard<std::recursive_mutex> g(table().lock);
    Window* rec = find(w);
    if (rec == nullptr || rec->foreign) return;
    style = rec->style;
    ex = rec->exStyle;
    const RECT in = nonClientInsets(*rec);
    if (in.left == 0 && in.top == 0 && in.right == 0 && in.bottom == 0) return;
    all = RECT{0, 0, rec->rect.right - rec->rect.left, rec->rect.bottom - rec->rect.top};
  }
  HDC dc = GetWindowDC(w);
  if (dc == nullptr) return;
  RECT inside = all;
  if ((style & WS_CHILD) != 0) inside = looksBorder(w, dc, all);
  if ((style & WS_CHILD) == 0) {
    inside = ncPaintFrame(dc, all, style, ex);
    if ((ex & WS_EX_CLIENTEDGE) != 0) inside = looksEdge(dc, inside, LooksEdge::Sunken);
    if ((ex & WS_EX_STATICEDGE) != 0) inside = looksEdge(dc, inside, LooksEdge::ThinSunken);
    if ((style & WS_CAPTION) == WS_CAPTION) {
      const RECT bar{
          inside.left, inside.top, inside.right,
          std::min<LONG>(inside.bottom, inside.top + looksScale(GetSystemMetrics(SM_CYCAPTION)))};
      ncPaintCaption(w, dc, bar, style);
      inside.top = bar.bottom;
    }
  }
  RECT client{};
  GetClientRect(w, &client);
  // The scroll-bar areas lie between the client area and the frame.
  const RECT clientInWindow{inside.left, inside.top, inside.left + client.right,
                            inside.top + client.bottom};
  const bool vertical = clientInWindow.right < inside.right;
  const bool horizontal = clientInWindow.bottom < inside.bottom;
  if (vertical)
    ncPaintScrollBar(
        w, dc, RECT{clientInWindow.right, inside.top, inside.right, clientInWindow.bottom}, true);
  if (horizontal)
    ncPaintScrollBar(w, dc,
                     RECT{inside.left, clientInWindow.bottom, clientInWindow.right, inside.bottom},
                     false);
  if (vertical && horizontal)
    looksFill(dc, RECT{clientInWindow.right, clientInWindow.bottom, inside.right, inside.bottom},
              COLOR_3DFACE);
  ReleaseDC(w, dc);
}

}  // namespace user_impl
