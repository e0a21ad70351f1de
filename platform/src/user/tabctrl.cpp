// platform/src/user/tabctrl.cpp - the "SysTabControl32" class: a row of tabs, or with
// TCS_MULTILINE as many rows as the control's width needs, the selected tab's row next to
// the display area and the tabs of a full row stretched to its width.
// A user's pick asks the parent first (TCN_SELCHANGING; non-zero keeps the current tab),
// then tells it (TCN_SELCHANGE). Messages select without notifying.
// The paint: raised tabs on the face colour, the selected one two pixels larger on each
// side and above and joined to the raised frame of the display area below; the focused
// tab of a focused control has a focus rectangle. Sizes are pixels at 96 dpi, scaled.

#include "win/commctrl.h"

#include "commctrl_state.h"
#include "looks.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tabctrl_impl {

using namespace user_impl;

int edge() { return looksScale(2); }   // tabs start 2 pixels in
int inset() { return looksScale(4); }  // the display area's inset

struct Tab {
  std::u16string text;
  int image = -1;
  LPARAM param = 0;
  DWORD state = 0;
};

struct TabState : ControlState {
  std::vector<Tab> tabs;
  int current = -1;
  int focus = -1;
  int cx = looksScale(60);
  int cy = looksScale(18);
};

int count(const TabState& s) { return static_cast<int>(s.tabs.size()); }

// A tab's width: the item width with TCS_FIXEDWIDTH, else its text's in the control's
// font with six pixels either side (at least twenty).
int tabWidth(HWND w, const TabState& s, int i) {
  if ((styleBits(w) & TCS_FIXEDWIDTH) != 0) return s.cx;
  const std::u16string& text = s.tabs[static_cast<size_t>(i)].text;
  int width = 0;
  if (!text.empty()) {
    HDC dc = GetDC(w);
    if (dc != nullptr) {
      const HFONT oldFont = looksSelectFont(w, dc);
      RECT r{0, 0, 0, 0};
      DrawTextW(dc, reinterpret_cast<LPCWSTR>(text.data()), static_cast<int>(text.size()), &r,
                DT_SINGLELINE | DT_CALCRECT);
      SelectObject(dc, oldFont);
      ReleaseDC(w, dc);
      width = r.right - r.left;
    }
  }
  return std::max(width + 2 * looksScale(6), looksScale(20));
}

// Where the tabs stand: each tab's rectangle and the number of rows.
struct TabLayout {
  std::vector<RECT> rects;
  int rows = 1;
};

TabLayout layoutTabs(HWND w, const TabState& s) {
  TabLayout out;
  const int n = count(s);
  std::vector<int> widths(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) widths[static_cast<size_t>(i)] = tabWidth(w, s, i);
  // Rows of tabs in order; one row unless TCS_MULTILINE and the tabs pass the width.
  std::vector<std::vector<int>> rows(1);
  RECT client{};
  GetClientRect(w, &client);
  const int room = client.right - 2 * edge();
  const bool multi = (styleBits(w) & TCS_MULTILINE) != 0;
  int used = 0;
  for (int i = 0; i < n; ++i) {
    const int width = widths[static_cast<size_t>(i)];
    if (multi && !rows.back().empty() && used + width > room) {
      rows.emplace_back();
      used = 0;
    }
    rows.back().push_back(i);
    used += width;
  }
  out.rows = static_cast<int>(rows.size());
  // The selected tab's row comes last, next to the display area; the rows keep their turn.
  int selectedRow = out.rows - 1;
  for (int r = 0; r < out.rows; ++r)
    for (int i : rows[static_cast<size_t>(r)])
      if (i == s.current) selectedRow = r;
  out.rects.resize(static_cast<size_t>(n));
  for (int r = 0; r < out.rows; ++r) {
    const auto& row = rows[static_cast<size_t>(r)];
    const int line = (r - selectedRow - 1 + 2 * out.rows) % out.rows;
    int total = 0;
    for (int i : row) total += widths[static_cast<size_t>(i)];
    const int extra = out.rows > 1 && total < room ? room - total : 0;
    int left = edge();
    for (size_t k = 0; k < row.size(); ++k) {
      const int grow = extra * static_cast<int>(k + 1) / static_cast<int>(row.size()) -
                       extra * static_cast<int>(k) / static_cast<int>(row.size());
      const int width = widths[static_cast<size_t>(row[k])] + grow;
      const int top = edge() + line * s.cy;
      out.rects[static_cast<size_t>(row[k])] = RECT{left, top, left + width, top + s.cy};
      left += width;
    }
  }
  return out;
}

RECT tabRect(HWND w, const TabState& s, int i) {
  return layoutTabs(w, s).rects[static_cast<size_t>(i)];
}

int rowCount(HWND w, const TabState& s) { return layoutTabs(w, s).rows; }

void readItem(Tab& t, const TCITEMW& it) {
  if ((it.mask & TCIF_TEXT) != 0) t.text = itemText(it.pszText);
  if ((it.mask & TCIF_IMAGE) != 0) t.image = it.iImage;
  if ((it.mask & TCIF_PARAM) != 0) t.param = it.lParam;
  if ((it.mask & TCIF_STATE) != 0)
    t.state = (t.state & ~it.dwStateMask) | (it.dwState & it.dwStateMask);
}

// One tab's outline in \p r (already grown when selected): light left and top with cut
// corners, a dark right side; the bottom stays open.
void paintTab(HWND w, HDC dc, const TabState& s, int i, RECT r, bool selected) {
  const Tab& t = s.tabs[static_cast<size_t>(i)];
  looksFill(dc, r, COLOR_3DFACE);
  const COLORREF light = GetSysColor(COLOR_3DHILIGHT), shadow = GetSysColor(COLOR_3DSHADOW),
                 dark = GetSysColor(COLOR_3DDKSHADOW);
  const int bottom = r.bottom - 1;
  looksFillColor(dc, RECT{r.left, r.top + 2, r.left + 1, bottom + 1}, light);
  looksFillColor(dc, RECT{r.left + 1, r.top + 1, r.left + 2, r.top + 2}, light);
  looksFillColor(dc, RECT{r.left + 2, r.top, r.right - 2, r.top + 1}, light);
  looksFillColor(dc, RECT{r.right - 2, r.top + 1, r.right - 1, r.top + 2}, dark);
  looksFillColor(dc, RECT{r.right - 1, r.top + 2, r.right, bottom + 1}, dark);
  looksFillColor(dc, RECT{r.right - 2, r.top + 2, r.right - 1, bottom + 1}, shadow);
  // The label sits above the part of a selected tab that covers the frame.
  const RECT label{r.left, r.top, r.right, r.bottom - (selected ? 2 : 0)};
  looksText(dc, t.text, label, DT_CENTER | DT_VCENTER | DT_SINGLELINE, IsWindowEnabled(w) != FALSE);
  const int pad = looksScale(3);
  if (i == s.focus && GetFocus() == w)
    looksFocusRect(
        dc, RECT{label.left + pad, label.top + pad, label.right - pad, label.bottom - pad + 1});
}

void paintTabs(HWND w, HDC dc, const TabState& s) {
  RECT client{};
  GetClientRect(w, &client);
  looksFill(dc, client, COLOR_3DFACE);
  const HFONT oldFont = looksSelectFont(w, dc);
  const TabLayout layout = layoutTabs(w, s);
  const int top = edge() + layout.rows * s.cy;
  looksEdge(dc, RECT{0, top, client.right, client.bottom}, LooksEdge::Raised);
  for (int i = 0; i < count(s); ++i)
    if (i != s.current) paintTab(w, dc, s, i, layout.rects[static_cast<size_t>(i)], false);
  if (s.current >= 0 && s.current < count(s)) {
    // Drawn last: it overlaps its neighbours and covers the frame's top lines below it.
    const RECT r = layout.rects[static_cast<size_t>(s.current)];
    paintTab(w, dc, s, s.current, RECT{r.left - edge(), r.top - edge(), r.right + edge(), top + 2},
             true);
  }
  SelectObject(dc, oldFont);
}

// The user's pick of tab \p i.
void pick(HWND w, int i) {
  auto& s = stateOf<TabState>(w);
  if (i < 0 || i >= count(s) || i == s.current) return;
  if (notifyCode(w, TCN_SELCHANGING) != 0 || !IsWindow(w)) return;
  auto& t = stateOf<TabState>(w);
  if (i >= count(t)) return;
  t.current = t.focus = i;
  InvalidateRect(w, nullptr, FALSE);
  notifyCode(w, TCN_SELCHANGE);
}

LRESULT CALLBACK TabProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  auto& s = stateOf<TabState>(w);
  switch (msg) {
    case TCM_GETITEMCOUNT: return count(s);
    case TCM_GETROWCOUNT: return rowCount(w, s);
    case TCM_INSERTITEMW: {
      if (lp == 0) return -1;
      Tab t;
      readItem(t, *reinterpret_cast<const TCITEMW*>(lp));
      const int at = std::min(static_cast<int>(wp), count(s));
      if (at < 0) return -1;
      s.tabs.insert(s.tabs.begin() + at, t);
      if (s.current < 0)
        s.current = s.focus = 0;
      else if (at <= s.current)
        ++s.current, s.focus = s.current;
      InvalidateRect(w, nullptr, FALSE);
      return at;
    }
    case TCM_SETITEMW:
      if (lp == 0 || static_cast<int>(wp) < 0 || static_cast<int>(wp) >= count(s)) return FALSE;
      readItem(s.tabs[wp], *reinterpret_cast<const TCITEMW*>(lp));
      InvalidateRect(w, nullptr, FALSE);
      return TRUE;
    case TCM_GETITEMW: {
      if (lp == 0 || static_cast<int>(wp) < 0 || static_cast<int>(wp) >= count(s)) return FALSE;
      auto& it = *reinterpret_cast<TCITEMW*>(lp);
      const Tab& t = s.tabs[wp];
      if ((it.mask & TCIF_TEXT) != 0) copyItemText(t.text, it.pszText, it.cchTextMax);
      if ((it.mask & TCIF_IMAGE) != 0) it.iImage = t.image;
      if ((it.mask & TCIF_PARAM) != 0) it.lParam = t.param;
      if ((it.mask & TCIF_STATE) != 0) it.dwState = t.state & it.dwStateMask;
      return TRUE;
    }
    case TCM_DELETEITEM: {
      const int i = static_cast<int>(wp);
      if (i < 0 || i >= count(s)) return FALSE;
      s.tabs.erase(s.tabs.begin() + i);
      if (i == s.current)
        s.current = -1;
      else if (i < s.current)
        --s.current;
      s.focus = s.current;
      InvalidateRect(w, nullptr, FALSE);
      return TRUE;
    }
    case TCM_DELETEALLITEMS:
      s.tabs.clear();
      s.current = s.focus = -1;
      InvalidateRect(w, nullptr, FALSE);
      return TRUE;
    case TCM_GETCURSEL: return s.current;
    case TCM_SETCURSEL: {
      const int i = static_cast<int>(wp);
      if (i < 0 || i >= count(s)) return -1;
      const int old = s.current;
      s.current = s.focus = i;
      InvalidateRect(w, nullptr, FALSE);
      return old;
    }
    case TCM_GETCURFOCUS: return s.focus;
    case TCM_SETCURFOCUS:
      if (static_cast<int>(wp) >= 0 && static_cast<int>(wp) < count(s)) {
        s.focus = static_cast<int>(wp);
        InvalidateRect(w, nullptr, FALSE);
      }
      return 0;
    case TCM_GETITEMRECT:
      if (lp == 0 || static_cast<int>(wp) < 0 || static_cast<int>(wp) >= count(s)) return FALSE;
      *reinterpret_cast<RECT*>(lp) = tabRect(w, s, static_cast<int>(wp));
      return TRUE;
    case TCM_HITTEST: {
      if (lp == 0) return -1;
      auto& hit = *reinterpret_cast<TCHITTESTINFO*>(lp);
      const TabLayout layout = layoutTabs(w, s);
      for (int i = 0; i < count(s); ++i) {
        const RECT r = layout.rects[static_cast<size_t>(i)];
        if (PtInRect(&r, hit.pt)) {
          hit.flags = TCHT_ONITEM;
          return i;
        }
      }
      hit.flags = TCHT_NOWHERE;
      return -1;
    }
    case TCM_SETITEMSIZE: {
      const LRESULT old = MAKELONG(static_cast<WORD>(s.cx), static_cast<WORD>(s.cy));
      if (LOWORD(static_cast<DWORD>(lp)) != 0) s.cx = LOWORD(static_cast<DWORD>(lp));
      if (HIWORD(static_cast<DWORD>(lp)) != 0) s.cy = HIWORD(static_cast<DWORD>(lp));
      return old;
    }
    case TCM_ADJUSTRECT: {
      if (lp == 0) return 0;
      auto& r = *reinterpret_cast<RECT*>(lp);
      const int top = edge() + rowCount(w, s) * s.cy + inset(), side = inset();
      const int sign = wp != 0 ? -1 : 1;  // TRUE: from a display area to the window
      r.left += sign * side;
      r.top += sign * top;
      r.right -= sign * side;
      r.bottom -= sign * side;
      return 0;
    }
    case WM_LBUTTONDOWN: {
      if ((styleBits(w) & TCS_FOCUSNEVER) == 0) SetFocus(w);
      TCHITTESTINFO hit{pointOf(lp), 0};
      pick(w, static_cast<int>(SendMessageW(w, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit))));
      return 0;
    }
    case WM_KEYDOWN: {
      NMTCKEYDOWN kd{};
      kd.wVKey = static_cast<WORD>(wp);
      sendNotify(w, TCN_KEYDOWN, kd.hdr);
      if (!IsWindow(w)) return 0;
      const int cur = stateOf<TabState>(w).current;
      if (wp == VK_LEFT || wp == VK_UP) pick(w, cur - 1);
      if (wp == VK_RIGHT || wp == VK_DOWN) pick(w, cur + 1);
      return 0;
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE: InvalidateRect(w, nullptr, FALSE); return 0;
    case WM_PAINT: return looksPaint(w, [&](HDC dc) { paintTabs(w, dc, s); });
  }
  return DefWindowProcW(w, msg, wp, lp);
}

void registerTab() {
  registerSystemClass(u"SysTabControl32", TabProc, 0, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS);
}
[[maybe_unused]] const bool kTabRegistered = [] {
  addClassRegistrar(registerTab);
  registerTab();
  return true;
}();

}  // namespace tabctrl_impl
