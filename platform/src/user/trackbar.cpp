// platform/src/user/trackbar.cpp - the "msctls_trackbar32" class: a thumb on a channel
// Geometry (pixels at 96 dpi, scaled with the screen): the channel runs 8 pixels in from
// both ends along the bar; the thumb is 10 pixels wide across the whole height (width for
// TBS_VERT). The paint keeps a band below (right of) the thumb for the ticks, with the
// channel sunken in the middle of the rest and the thumb raised over it, on the brush the
// parent answers for WM_CTLCOLORSTATIC.

#include "win/commctrl.h"

#include "commctrl_state.h"
#include "looks.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace trackbar_impl {

using namespace user_impl;

// Holds a position within a range, draws it as a thumb on a channel and reports the user's changes
// to the parent as scroll codes. centreOf turns a position into a pixel for painting and hit
// tests, and posAt turns the pointer's pixel back into a position while dragging. Mouse and
// keyboard changes go through moveTo, which clamps, asks for a repaint and notifies; the messages
// that set the position or range notify nobody. A press starts either a drag or a page step, and
// the release ends whichever it was with TB_ENDTRACK.
int margin() { return looksScale(8); }
// Smaller than the margin, so the thumb stays inside the client at both ends: at 96 dpi and the
// minimum it spans 8 - 5 = 3 to 8 + 5 = 13.
int thumbHalf() { return looksScale(5); }
int channelHalf() { return looksScale(2); }

// pos is clamped again whenever the range changes. tics holds only the ticks set one by one, in
// ascending order; the two ends are implied and not stored.
struct TrackState : ControlState {
  int minimum = 0;
  int maximum = 100;
  int pos = 0;
  int line = 1;
  int page = 20;
  int ticFreq = 1;
  std::vector<int> tics;
  bool dragging = false;
  bool paging = false;
};

bool vertical(HWND w) { return (styleBits(w) & TBS_VERT) != 0; }
// If the maximum is below the minimum, the result is the minimum.
int clampPos(const TrackState& s, int v) { return std::max(s.minimum, std::min(s.maximum, v)); }

// Length of the channel in pixels and the thumb's centre along it.
int channelLength(HWND w) {
  RECT r{};
  GetClientRect(w, &r);
  return std::max(0, (vertical(w) ? r.bottom : r.right) - 2 * margin());
}

// Adding span / 2 rounds to the nearest pixel, and long long keeps the product from overflowing.
// With a channel of 200, a range of 0 to 100 and a margin of 8, position 25 gives 8 + (5000 + 50)
// / 100 = 58. An empty range puts everything at the channel's start, which also avoids dividing by
// zero.
int centreOf(HWND w, const TrackState& s, int pos) {
  const int span = s.maximum - s.minimum;
  if (span <= 0) return margin();
  return margin() +
         static_cast<int>((static_cast<long long>(pos - s.minimum) * channelLength(w) + span / 2) /
                          span);
}

int posAt(HWND w, const TrackState& s, int along) {
  const int len = channelLength(w);
  if (len <= 0) return s.minimum;
  const int span = s.maximum - s.minimum;
  // Limiting the offset to the channel lets a pointer dragged past either end give that end's
  // position. In the same example pixel 59 is offset 51, and (5100 + 100) / 200 gives position 26.
  const long long off = std::max(0, std::min(len, along - margin()));
  return clampPos(s, s.minimum + static_cast<int>((off * span + len / 2) / len));
}

// Covers the full extent across the bar, including the tick band, so a press beside the drawn
// thumb in that band still takes hold of it. The paint cuts it shorter.
RECT thumbRect(HWND w, const TrackState& s) {
  RECT r{};
  GetClientRect(w, &r);
  const int c = centreOf(w, s, s.pos);
  if (vertical(w)) return RECT{0, c - thumbHalf(), r.right, c + thumbHalf()};
  return RECT{c - thumbHalf(), 0, c + thumbHalf(), r.bottom};
}

// The position is stored before the parent is told, so a handler that asks for it gets the new
// value. The code is sent even when clamping leaves the position unchanged.
void moveTo(HWND w, TrackState& s, int pos, WORD code) {
  s.pos = clampPos(s, pos);
  InvalidateRect(w, nullptr, FALSE);
  // Only the two thumb codes carry the position; with the others the parent has to ask for it with
  // TBM_GETPOS.
  const bool withPos = code == TB_THUMBTRACK || code == TB_THUMBPOSITION;
  sendScroll(w, vertical(w), code, withPos ? s.pos : 0);
}

int numTics(HWND w, const TrackState& s) {
  if ((styleBits(w) & TBS_NOTICKS) != 0) return 0;
  if ((styleBits(w) & TBS_AUTOTICKS) == 0) return static_cast<int>(s.tics.size()) + 2;
  int n = 2;
  // Starts from 2 for the ends. A range of 0 to 100 in steps of 20 adds 20, 40, 60 and 80, giving
  // 6. The check on ticFreq stops a zero or negative step from looping without end.
  for (int v = s.minimum + s.ticFreq; s.ticFreq > 0 && v < s.maximum; v += s.ticFreq) ++n;
  return n;
}

// The positions that get a tick: both ends, and between them every TBM_SETTICFREQ step
// (TBS_AUTOTICKS) or the ticks set.
std::vector<int> tickPositions(HWND w, const TrackState& s) {
  std::vector<int> out;
  if ((styleBits(w) & TBS_NOTICKS) != 0) return out;
  out.push_back(s.minimum);
  if ((styleBits(w) & TBS_AUTOTICKS) != 0) {
    for (int v = s.minimum + s.ticFreq; s.ticFreq > 0 && v < s.maximum; v += s.ticFreq)
      out.push_back(v);
  } else {
    out.insert(out.end(), s.tics.begin(), s.tics.end());
  }
  // A range of a single value gets one tick, not two on the same pixel.
  if (s.maximum != s.minimum) out.push_back(s.maximum);
  return out;
}

// Drawn from back to front: background, channel, ticks, thumb, then the focus rectangle. The thumb
// has to follow the channel it covers.
void paintTrackbar(HWND w, HDC dc, const TrackState& s) {
  RECT client{};
  GetClientRect(w, &client);
  FillRect(dc, &client, looksCtlColor(w, dc, WM_CTLCOLORSTATIC));
  const bool vert = vertical(w);
  const bool enabled = IsWindowEnabled(w) != FALSE;
  const std::vector<int> ticks = tickPositions(w, s);
  const int tickLength = looksScale(3), tickGap = looksScale(2);
  const int across = vert ? client.right : client.bottom;
  const int length = vert ? client.bottom : client.right;
  // The thumb's span across the bar, [0, thumbEnd); the ticks below (right of) it.
  const int thumbEnd = ticks.empty() ? across : std::max(1, across - tickLength - tickGap);
  // \p a to \p b along the bar and \p c to \p d across it, in the client.
  auto box = [vert](int a, int b, int c, int d) {
    return vert ? RECT{c, a, d, b} : RECT{a, c, b, d};
  };
  // At 96 dpi a bar 30 high with ticks has thumbEnd 30 - 3 - 2 = 25, so mid is 12, the channel
  // runs from 10 to 14 and the ticks from 27 to 30.
  const int mid = thumbEnd / 2;
  const RECT channel = box(margin(), length - margin(), mid - channelHalf(), mid + channelHalf());
  looksFill(dc, looksEdge(dc, channel, LooksEdge::Sunken), COLOR_WINDOW);
  const COLORREF ink = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
  for (int v : ticks) {
    // The same mapping as the thumb's, so the thumb's centre lines up with a tick when the
    // position is on it.
    const int at = centreOf(w, s, v);
    looksFillColor(dc, box(at, at + 1, thumbEnd + tickGap, thumbEnd + tickGap + tickLength), ink);
  }
  if ((styleBits(w) & TBS_NOTHUMB) == 0) {
    const RECT t = thumbRect(w, s);
    const RECT thumb =
        vert ? RECT{0, t.top, thumbEnd, t.bottom} : RECT{t.left, 0, t.right, thumbEnd};
    looksFill(dc, looksEdge(dc, thumb, LooksEdge::Raised), COLOR_3DFACE);
  }
  if (GetFocus() == w) looksFocusRect(dc, client);
}

LRESULT CALLBACK TrackbarProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  auto& s = stateOf<TrackState>(w);
  switch (msg) {
    case TBM_GETPOS: return s.pos;
    case TBM_GETRANGEMIN: return s.minimum;
    case TBM_GETRANGEMAX: return s.maximum;
    case TBM_SETPOS:
      s.pos = clampPos(s, static_cast<int>(lp));
      if (wp != 0) InvalidateRect(w, nullptr, FALSE);
      return 0;
    case TBM_SETRANGE:
      // Each end is a signed 16-bit half of lp. Without the cast to short, a low word of 0xFFF6
      // would read as 65526 instead of -10.
      s.minimum = static_cast<short>(LOWORD(static_cast<DWORD>(lp)));
      s.maximum = static_cast<short>(HIWORD(static_cast<DWORD>(lp)));
      // A narrower range can leave the old position outside it.
      s.pos = clampPos(s, s.pos);
      if (wp != 0) InvalidateRect(w, nullptr, FALSE);
      return 0;
    case TBM_SETRANGEMIN:
      s.minimum = static_cast<int>(lp);
      s.pos = clampPos(s, s.pos);
      if (wp != 0) InvalidateRect(w, nullptr, FALSE);
      return 0;
    case TBM_SETRANGEMAX:
      s.maximum = static_cast<int>(lp);
      s.pos = clampPos(s, s.pos);
      if (wp != 0) InvalidateRect(w, nullptr, FALSE);
      return 0;
    case TBM_SETTICFREQ:
      s.ticFreq = static_cast<int>(wp);
      InvalidateRect(w, nullptr, FALSE);
      return 0;
    case TBM_SETTIC: {
      const int v = static_cast<int>(lp);
      // The ends are refused because they have their ticks already.
      if (v <= s.minimum || v >= s.maximum) return FALSE;
      s.tics.push_back(v);
      // Keeps TBM_GETTIC's indexes in ascending order of position. Setting the same value twice
      // stores it twice.
      std::sort(s.tics.begin(), s.tics.end());
      return TRUE;
    }
    // Counts only the stored ticks, so index 0 is the first one after the minimum. An index past
    // the end gives -1.
    case TBM_GETTIC: return wp < s.tics.size() ? s.tics[wp] : -1;
    case TBM_CLEARTICS: s.tics.clear(); return 0;
    case TBM_GETNUMTICS: return numTics(w, s);
    case TBM_SETPAGESIZE: return std::exchange(s.page, static_cast<int>(lp));
    case TBM_GETPAGESIZE: return s.page;
    case TBM_SETLINESIZE: return std::exchange(s.line, static_cast<int>(lp));
    case TBM_GETLINESIZE: return s.line;
    case TBM_GETTHUMBRECT:
      if (lp != 0) *reinterpret_cast<RECT*>(lp) = thumbRect(w, s);
      return 0;
    case TBM_GETCHANNELRECT:
      if (lp != 0) {
        RECT r{};
        GetClientRect(w, &r);
        *reinterpret_cast<RECT*>(lp) = vertical(w)
                                           ? RECT{r.right / 2 - channelHalf(), margin(),
                                                  r.right / 2 + channelHalf(), r.bottom - margin()}
                                           : RECT{margin(), r.bottom / 2 - channelHalf(),
                                                  r.right - margin(), r.bottom / 2 + channelHalf()};
      }
      return 0;
    case WM_LBUTTONDOWN: {
      if ((styleBits(w) & WS_TABSTOP) != 0) SetFocus(w);
      const POINT pt = pointOf(lp);
      const int along = vertical(w) ? pt.y : pt.x;
      const RECT t = thumbRect(w, s);
      // A press on the thumb takes hold of it without moving it or telling the parent.
      if (PtInRect(&t, pt)) {
        s.dragging = true;
        // Capture keeps the moves and the release coming here when the pointer leaves the control.
        SetCapture(w);
        return 0;
      }
      s.paging = true;
      // One press moves one page towards the pointer, judged from the thumb's centre: from 50 with
      // a page of 20, to 30 or 70. It does not stop at the pointer's position.
      if (along < centreOf(w, s, s.pos))
        moveTo(w, s, s.pos - s.page, TB_PAGEUP);
      else
        moveTo(w, s, s.pos + s.page, TB_PAGEDOWN);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s.dragging) {
        const POINT pt = pointOf(lp);
        // The place where the thumb was gripped is not remembered, so its centre goes to the
        // pointer at the first move.
        moveTo(w, s, posAt(w, s, vertical(w) ? pt.y : pt.x), TB_THUMBTRACK);
      }
      return 0;
    case WM_LBUTTONUP:
      // The flag is cleared before the capture is released and the parent told, so mouse moves
      // arriving during those calls no longer drag. The final position goes out before
      // TB_ENDTRACK.
      if (std::exchange(s.dragging, false)) {
        ReleaseCapture();
        const POINT pt = pointOf(lp);
        moveTo(w, s, posAt(w, s, vertical(w) ? pt.y : pt.x), TB_THUMBPOSITION);
        sendScroll(w, vertical(w), TB_ENDTRACK, 0);
      } else if (std::exchange(s.paging, false)) {
        sendScroll(w, vertical(w), TB_ENDTRACK, 0);
      }
      return 0;
    case WM_KEYDOWN:
      switch (wp) {
        case VK_RIGHT:
        // Right and down both raise the position in either orientation, as the minimum is at the
        // left or the top.
        case VK_DOWN: moveTo(w, s, s.pos + s.line, TB_LINEDOWN); return 0;
        case VK_LEFT:
        case VK_UP: moveTo(w, s, s.pos - s.line, TB_LINEUP); return 0;
        case VK_NEXT: moveTo(w, s, s.pos + s.page, TB_PAGEDOWN); return 0;
        case VK_PRIOR: moveTo(w, s, s.pos - s.page, TB_PAGEUP); return 0;
        case VK_HOME: moveTo(w, s, s.minimum, TB_TOP); return 0;
        case VK_END: moveTo(w, s, s.maximum, TB_BOTTOM); return 0;
      }
      return 0;
    case WM_KEYUP:
      switch (wp) {
        case VK_RIGHT:
        case VK_DOWN:
        case VK_LEFT:
        case VK_UP:
        case VK_NEXT:
        case VK_PRIOR:
        case VK_HOME:
        // A key held down sends a code for each repeat, and its release sends a single
        // TB_ENDTRACK.
        case VK_END: sendScroll(w, vertical(w), TB_ENDTRACK, 0);
      }
      return 0;
    // Keeps a dialog from using the arrow keys to move between controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    // The focus rectangle and the tick colour depend on these states.
    case WM_ENABLE: InvalidateRect(w, nullptr, FALSE); return 0;
    case WM_PAINT: return looksPaint(w, [&](HDC dc) { paintTrackbar(w, dc, s); });
  }
  return DefWindowProcW(w, msg, wp, lp);
}

void registerTrackbar() {
  // The two redraw styles repaint the whole bar on a resize, since all its geometry comes from the
  // client size.
  registerSystemClass(u"msctls_trackbar32", TrackbarProc, 0, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS);
}
[[maybe_unused]] const bool kTrackbarRegistered = [] {
  addClassRegistrar(registerTrackbar);
  registerTrackbar();
  return true;
}();

}  // namespace trackbar_impl
