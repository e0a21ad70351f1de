// platform/src/user/scrollbar.cpp - the "ScrollBar" control and the SB_CTL scroll calls
// The control keeps its range, page and position; arrows and clicks only ask the parent
// (WM_HSCROLL/WM_VSCROLL with the control as lParam), which moves the thumb itself.

#include "win/error.h"
#include "win/user.h"

#include "looks.h"
#include "window_state.h"

#include <algorithm>
#include <mutex>

namespace scrollbar_impl {

using namespace user_impl;

// Scroll bars in two forms: a control with its own window procedure, and the horizontal and
// vertical bars kept in a window's record. The control's values live in ScrollBarState; each
// message that sets them ends in clampScrollBar, and painting and hit testing read them from
// there. Input reaches the parent as a scroll code, and the parent answers through calls such as
// SetScrollInfo. The get and set calls check the window with scrollBarCall and then send the
// control a message, but SetScrollInfo and GetScrollInfo try the window's record first, under the
// table lock.
struct ScrollBarState : ControlState {
  int min = 0;
  int max = 0;  // a scroll bar control starts with an empty range
  UINT page = 0;
  int pos = 0;
  // The position at the moment the button went down; reported by SBM_GETSCROLLINFO only while
  // pressed is true.
  int trackPos = 0;
  bool pressed = false;
};

bool scrollBarVertical(HWND w) { return (GetWindowLongPtrW(w, GWL_STYLE) & SBS_VERT) != 0; }

// The page fits the range, the position the range less the page.
void clampScrollBar(ScrollBarState& s) {
  // Counted in 64 bits, as a range such as INT_MIN to INT_MAX does not fit an int.
  const long long span = static_cast<long long>(s.max) - s.min + 1;
  if (s.max < s.min) {
    s.page = 0;
  } else if (static_cast<long long>(s.page) > span) {
    s.page = static_cast<UINT>(span);
  }
  // The last position still shows a full page: range 0 to 99 with page 10 gives 99 - 9 = 90, so a
  // position of 95 becomes 90. Page 0 is tested apart because page is unsigned and 0 - 1 would
  // wrap.
  long long top = static_cast<long long>(s.max) - (s.page > 0 ? s.page - 1 : 0);
  // An empty range (max below min) would put the upper bound under the lower one, which std::clamp
  // does not allow; the position then settles on min.
  if (top < s.min) top = s.min;
  s.pos = static_cast<int>(std::clamp<long long>(s.pos, s.min, top));
}

void sendScrollBarCode(HWND w, WORD code) {
  HWND parent = GetAncestor(w, GA_PARENT);
  if (parent == nullptr) return;
  // Only the two thumb codes carry a position, and it is cut to 16 bits: 70000 arrives as 4464. A
  // parent with a larger range has to ask for the full value with GetScrollInfo.
  const int pos =
      code == SB_THUMBPOSITION || code == SB_THUMBTRACK ? stateOf<ScrollBarState>(w).pos : 0;
  SendMessageW(parent, scrollBarVertical(w) ? WM_VSCROLL : WM_HSCROLL,
               MAKELONG(code, static_cast<WORD>(pos)), reinterpret_cast<LPARAM>(w));
}

// The code of a click at \p at pixels along the bar: the arrows at both ends, the page
// before or after the thumb.
WORD scrollBarHit(HWND w, const ScrollBarState& s, int at) {
  RECT r{};
  GetClientRect(w, &r);
  const bool vertical = scrollBarVertical(w);
  const int length = vertical ? r.bottom : r.right;
  // On a short bar each arrow gets at most half, so the two never overlap: a length of 20 leaves
  // at most 10 pixels for each.
  const int arrow = std::min(looksScrollSize(), length / 2);
  if (at < arrow) return SB_LINEUP;
  if (at >= length - arrow) return SB_LINEDOWN;
  // The thumb covers start up to but not including start + length; track pixels on either side
  // count as a page.
  const LooksThumb t = looksThumb(length, arrow, s.min, s.max, s.page, s.pos);
  if (at < t.start) return SB_PAGEUP;
  if (at >= t.start + t.length) return SB_PAGEDOWN;
  return SB_THUMBPOSITION;
}

// Draws from the same range, page and position that scrollBarHit measures with, so a change
// without an invalidate leaves the picture behind what clicks act on.
void paintScrollBar(HWND w, HDC dc, const ScrollBarState& s) {
  RECT r{};
  GetClientRect(w, &r);
  HBRUSH track = looksCtlColor(w, dc, WM_CTLCOLORSCROLLBAR);
  looksScrollBar(dc, r, scrollBarVertical(w), s.min, s.max, s.page, s.pos,
                 IsWindowEnabled(w) != FALSE, track);
}

LRESULT CALLBACK ScrollBarProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  auto& s = stateOf<ScrollBarState>(w);
  switch (msg) {
    case SBM_SETPOS: {
      const int old = s.pos;
      s.pos = static_cast<int>(wp);
      clampScrollBar(s);
      // Compared after clamping: at the top position 90, a request for 500 ends at 90 again and
      // repaints nothing.
      if (lp != 0 && s.pos != old) InvalidateRect(w, nullptr, TRUE);
      return old;
    }
    case SBM_GETPOS: return s.pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      const int old = s.pos;
      s.min = static_cast<int>(wp);
      s.max = static_cast<int>(lp);
      clampScrollBar(s);
      if (msg == SBM_SETRANGEREDRAW) InvalidateRect(w, nullptr, TRUE);
      // Tells the caller that the new range moved the position: with page 0 and position 80, a
      // range of 0 to 50 gives position 50 and returns 80. An unmoved position returns 0.
      return s.pos != old ? old : 0;
    }
    case SBM_GETRANGE:
      if (wp != 0) *reinterpret_cast<LPINT>(wp) = s.min;
      if (lp != 0) *reinterpret_cast<LPINT>(lp) = s.max;
      return 0;
    case SBM_SETSCROLLINFO: {
      const auto* si = reinterpret_cast<LPCSCROLLINFO>(lp);
      // The size may lack the last int, nTrackPos, which is not read here. A null or shorter
      // structure changes nothing.
      if (si == nullptr || si->cbSize < sizeof(SCROLLINFO) - sizeof(int)) return s.pos;
      if ((si->fMask & SIF_RANGE) != 0) {
        s.min = si->nMin;
        s.max = si->nMax;
      }
      if ((si->fMask & SIF_PAGE) != 0) s.page = si->nPage;
      if ((si->fMask & SIF_POS) != 0) s.pos = si->nPos;
      // Clamped once after all the fields are in, so a new position is judged against the range
      // and page that came with it, not the old ones.
      clampScrollBar(s);
      if (wp != 0) InvalidateRect(w, nullptr, TRUE);
      return s.pos;
    }
    case SBM_GETSCROLLINFO: {
      auto* si = reinterpret_cast<LPSCROLLINFO>(lp);
      if (si == nullptr || (si->fMask & SIF_ALL) == 0) return FALSE;
      if ((si->fMask & SIF_RANGE) != 0) {
        si->nMin = s.min;
        si->nMax = s.max;
      }
      if ((si->fMask & SIF_PAGE) != 0) si->nPage = s.page;
      if ((si->fMask & SIF_POS) != 0) si->nPos = s.pos;
      // A caller with the shorter structure has no room for nTrackPos, so it is written only when
      // cbSize covers it.
      if ((si->fMask & SIF_TRACKPOS) != 0 && si->cbSize >= sizeof(SCROLLINFO))
        si->nTrackPos = s.pressed ? s.trackPos : s.pos;
      return TRUE;
    }
    case SBM_ENABLE_ARROWS: return TRUE;
    case WM_KEYDOWN: {
      // Marks a key that scrolls nothing; 0 would not do, as it is SB_LINEUP.
      WORD code = 0xFFFF;
      switch (wp) {
        case VK_LEFT:
        case VK_UP: code = SB_LINEUP; break;
        case VK_RIGHT:
        case VK_DOWN: code = SB_LINEDOWN; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
      }
      if (code != 0xFFFF) sendScrollBarCode(w, code);
      return 0;
    }
    case WM_KEYUP:
      // The same keys as in WM_KEYDOWN, so that the codes sent there are followed by SB_ENDSCROLL;
      // a key added to one list belongs in the other.
      if (wp == VK_LEFT || wp == VK_UP || wp == VK_RIGHT || wp == VK_DOWN || wp == VK_PRIOR ||
          wp == VK_NEXT || wp == VK_HOME || wp == VK_END)
        sendScrollBarCode(w, SB_ENDSCROLL);
      return 0;
    case WM_LBUTTONDOWN: {
      const auto v = static_cast<DWORD>(lp);
      // Through short, so that a coordinate left of or above the client area stays negative.
      const int at =
          scrollBarVertical(w) ? static_cast<short>(HIWORD(v)) : static_cast<short>(LOWORD(v));
      // Worked out before SetFocus, whose handlers may change the bar. The state is also written
      // before anything is sent, as the parent may call back into this control or destroy it; s is
      // not touched after the send.
      const WORD code = scrollBarHit(w, s, at);
      s.pressed = true;
      s.trackPos = s.pos;
      if ((GetWindowLongPtrW(w, GWL_STYLE) & WS_TABSTOP) != 0) SetFocus(w);
      // A press on the thumb without a drag moves nothing: the parent hears only the end.
      if (code != SB_THUMBPOSITION) sendScrollBarCode(w, code);
      return 0;
    }
    case WM_LBUTTONUP:
      // A release whose press did not begin on this bar sends no SB_ENDSCROLL.
      if (s.pressed) {
        s.pressed = false;
        sendScrollBarCode(w, SB_ENDSCROLL);
      }
      return 0;
    // Without this a dialog would take the arrow keys to move the focus, and WM_KEYDOWN would not
    // see them.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_ENABLE: InvalidateRect(w, nullptr, TRUE); return 0;
    case WM_PAINT: return looksPaint(w, [&](HDC dc) { paintScrollBar(w, dc, s); });
  }
  return DefWindowProcW(w, msg, wp, lp);
}

// Only a scroll bar control's own bar (SB_CTL) is kept.
bool scrollBarCall(HWND w, int bar) {
  if (!IsWindow(w)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  // Long enough for the name and its terminator; a longer class name is cut to 15 characters and
  // still cannot match.
  WCHAR cls[16] = {};
  GetClassNameW(w, cls, 16);
  if (bar != SB_CTL || std::u16string_view(cls) != u"ScrollBar") {
    SetLastError(ERROR_NO_SCROLLBARS);
    return false;
  }
  return true;
}

void registerScrollBar() {
  registerSystemClass(u"ScrollBar", ScrollBarProc, 0,
                      CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW);
}
// Initialising this constant registers the class, so nothing has to call it; the value itself is
// not read.
[[maybe_unused]] const bool kScrollBarRegistered = [] {
  addClassRegistrar(registerScrollBar);
  registerScrollBar();
  return true;
}();

}  // namespace scrollbar_impl

using scrollbar_impl::scrollBarCall;

namespace {

// The window's own bar \p nBar (SB_HORZ 0, SB_VERT 1), or null.
bool windowBar(HWND hwnd, int nBar, std::shared_ptr<user_impl::Window>& rec) {
  // No error is set for another bar: the caller goes on to scrollBarCall, which accepts SB_CTL and
  // reports the rest.
  if (nBar != SB_HORZ && nBar != SB_VERT) return false;
  rec = user_impl::record(hwnd);
  if (!rec) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return rec != nullptr;
}

}  // namespace

// For the window's own bars the values go into its record; for SB_CTL, or when windowBar fails,
// the call goes on to the control. Both return the position after clamping.
int SetScrollInfo(HWND hwnd, int nBar, LPCSCROLLINFO lpsi, BOOL redraw) {
  std::shared_ptr<user_impl::Window> rec;
  if (lpsi != nullptr && windowBar(hwnd, nBar, rec)) {
    int pos = 0;
    {
      std::lock_guard<std::recursive_mutex> g(user_impl::table().lock);
      SCROLLINFO& si = rec->scroll[nBar];
      if ((lpsi->fMask & SIF_RANGE) != 0) {
        // A reversed range shrinks to one position: 5 to 2 is kept as 5 to 5, so the clamps below
        // have ordered bounds.
        si.nMin = lpsi->nMin;
        si.nMax = std::max(lpsi->nMin, lpsi->nMax);
      }
      if ((lpsi->fMask & SIF_PAGE) != 0)
        si.nPage = std::min<UINT>(lpsi->nPage, static_cast<UINT>(si.nMax - si.nMin + 1));
      if ((lpsi->fMask & SIF_POS) != 0) si.nPos = lpsi->nPos;
      // A page kept from an earlier call may exceed a new range: 0 to 9 with page 20 gives 9 - 19
      // = -10, which the next line raises to nMin.
      const int top = si.nMax - std::max(static_cast<int>(si.nPage) - 1, 0);
      si.nPos = std::clamp(si.nPos, si.nMin, std::max(si.nMin, top));
      rec->scrollSet[nBar] = true;
      // Copied under the lock, which is released before the redraw, so the result is this call's
      // own even if another thread sets the bar next.
      pos = si.nPos;
    }
    if (redraw) RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    return pos;
  }
  if (!scrollBarCall(hwnd, nBar)) return 0;
  return static_cast<int>(
      SendMessageW(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(lpsi)));
}

BOOL GetScrollInfo(HWND hwnd, int nBar, LPSCROLLINFO lpsi) {
  std::shared_ptr<user_impl::Window> rec;
  if (lpsi != nullptr && windowBar(hwnd, nBar, rec)) {
    std::lock_guard<std::recursive_mutex> g(user_impl::table().lock);
    // Until SetScrollInfo has been called for this bar there are no values to report.
    if (!rec->scrollSet[nBar]) {
      SetLastError(ERROR_NO_SCROLLBARS);
      return FALSE;
    }
    const SCROLLINFO& si = rec->scroll[nBar];
    if ((lpsi->fMask & SIF_RANGE) != 0) {
      lpsi->nMin = si.nMin;
      lpsi->nMax = si.nMax;
    }
    if ((lpsi->fMask & SIF_PAGE) != 0) lpsi->nPage = si.nPage;
    if ((lpsi->fMask & SIF_POS) != 0) lpsi->nPos = si.nPos;
    if ((lpsi->fMask & SIF_TRACKPOS) != 0) lpsi->nTrackPos = si.nPos;
    return TRUE;
  }
  if (!scrollBarCall(hwnd, nBar)) return FALSE;
  return static_cast<BOOL>(
      SendMessageW(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(lpsi)));
}

int SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw) {
  if (!scrollBarCall(hWnd, nBar)) return 0;
  return static_cast<int>(SendMessageW(hWnd, SBM_SETPOS, static_cast<WPARAM>(nPos), bRedraw));
}

// 0 is both a valid position and the failure result; only the last error tells them apart.
int GetScrollPos(HWND hWnd, int nBar) {
  if (!scrollBarCall(hWnd, nBar)) return 0;
  return static_cast<int>(SendMessageW(hWnd, SBM_GETPOS, 0, 0));
}

BOOL SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
  if (!scrollBarCall(hWnd, nBar)) return FALSE;
  SendMessageW(hWnd, bRedraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(nMinPos),
               nMaxPos);
  return TRUE;
}

BOOL GetScrollRange(HWND hWnd, int nBar, LPINT lpMinPos, LPINT lpMaxPos) {
  // The message itself skips a null pointer, but this call demands both.
  if (lpMinPos == nullptr || lpMaxPos == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!scrollBarCall(hWnd, nBar)) return FALSE;
  SendMessageW(hWnd, SBM_GETRANGE, reinterpret_cast<WPARAM>(lpMinPos),
               reinterpret_cast<LPARAM>(lpMaxPos));
  return TRUE;
}

BOOL ShowScrollBar(HWND hWnd, int wBar, BOOL bShow) {
  auto rec = user_impl::record(hWnd);
  if (!rec) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (wBar == SB_CTL) {
    // The control is a window of its own, so showing the bar means showing that window; the other
    // bars are style bits of hWnd.
    ShowWindow(hWnd, bShow ? SW_SHOW : SW_HIDE);
    return TRUE;
  }
  DWORD bits = 0;
  if (wBar == SB_HORZ || wBar == SB_BOTH) bits |= WS_HSCROLL;
  if (wBar == SB_VERT || wBar == SB_BOTH) bits |= WS_VSCROLL;
  if (bits == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  {
    std::lock_guard<std::recursive_mutex> g(user_impl::table().lock);
    rec->style = bShow ? rec->style | bits : rec->style & ~bits;
  }
  InvalidateRect(hWnd, nullptr, TRUE);
  return TRUE;
}
