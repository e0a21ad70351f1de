// platform/src/user/tabctrl.cpp - the "SysTabControl32" class: one row of tabs
// A user's pick asks the parent first (TCN_SELCHANGING; non-zero keeps the current tab),
// then tells it (TCN_SELCHANGE). Messages select without notifying.

#include "win/commctrl.h"

#include "commctrl_state.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tabctrl_impl {

using namespace user_impl;

constexpr int kEdge = 2;   // tabs start 2 pixels in
constexpr int kInset = 4;  // the display area's inset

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
  int cx = 60;
  int cy = 18;
};

int count(const TabState& s) { return static_cast<int>(s.tabs.size()); }

RECT tabRect(const TabState& s, int i) {
  return RECT{kEdge + i * s.cx, kEdge, kEdge + (i + 1) * s.cx, kEdge + s.cy};
}

void readItem(Tab& t, const TCITEMW& it) {
  if ((it.mask & TCIF_TEXT) != 0) t.text = itemText(it.pszText);
  if ((it.mask & TCIF_IMAGE) != 0) t.image = it.iImage;
  if ((it.mask & TCIF_PARAM) != 0) t.param = it.lParam;
  if ((it.mask & TCIF_STATE) != 0)
    t.state = (t.state & ~it.dwStateMask) | (it.dwState & it.dwStateMask);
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
      if (static_cast<int>(wp) >= 0 && static_cast<int>(wp) < count(s))
        s.focus = static_cast<int>(wp);
      return 0;
    case TCM_GETITEMRECT:
      if (lp == 0 || static_cast<int>(wp) < 0 || static_cast<int>(wp) >= count(s)) return FALSE;
      *reinterpret_cast<RECT*>(lp) = tabRect(s, static_cast<int>(wp));
      return TRUE;
    case TCM_HITTEST: {
      if (lp == 0) return -1;
      auto& hit = *reinterpret_cast<TCHITTESTINFO*>(lp);
      for (int i = 0; i < count(s); ++i) {
        const RECT r = tabRect(s, i);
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
      const int top = kEdge + s.cy + kInset, side = kInset;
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
