// platform/src/user/progress.cpp - the "msctls_progress32" class: a position in a range
// Each change of position invalidates the bar (without erasing). The bar paints a thin
// sunken frame on the face colour and fills the part up to the position (from the bottom
// with PBS_VERTICAL) in its bar colour: whole, or in blocks without PBS_SMOOTH.

#include "win/commctrl.h"

#include "commctrl_state.h"
#include "looks.h"

#include <algorithm>
#include <utility>

namespace progress_impl {

using namespace user_impl;

struct ProgressState : ControlState {
  int low = 0;
  int high = 100;
  int pos = 0;
  int step = 10;
  UINT state = PBST_NORMAL;
  COLORREF bar = 0xFF000000;  // CLR_DEFAULT
};

int clampPos(const ProgressState& s, int v) { return std::max(s.low, std::min(s.high, v)); }

LRESULT setPos(HWND w, ProgressState& s, int v) {
  const int old = s.pos;
  s.pos = clampPos(s, v);
  if (s.pos != old) InvalidateRect(w, nullptr, FALSE);
  return old;
}

LRESULT setRange(HWND w, ProgressState& s, int low, int high) {
  const LRESULT old = MAKELONG(static_cast<WORD>(s.low), static_cast<WORD>(s.high));
  s.low = low;
  s.high = high;
  s.pos = clampPos(s, s.pos);
  InvalidateRect(w, nullptr, TRUE);
  return old;
}

// Pixels of \p length that the position fills.
int filledLength(const ProgressState& s, int length) {
  const long long span = static_cast<long long>(s.high) - s.low;
  if (span <= 0 || length <= 0) return 0;
  return static_cast<int>((static_cast<long long>(s.pos) - s.low) * length / span);
}

void paintProgress(HWND w, HDC dc, const ProgressState& s) {
  RECT client{};
  GetClientRect(w, &client);
  const RECT in = looksEdge(dc, client, LooksEdge::ThinSunken);
  looksFill(dc, in, COLOR_3DFACE);
  const bool vert = (styleBits(w) & PBS_VERTICAL) != 0;
  const int length = vert ? in.bottom - in.top : in.right - in.left;
  const int across = vert ? in.right - in.left : in.bottom - in.top;
  const int filled = filledLength(s, length);
  const COLORREF bar = s.bar == 0xFF000000 ? GetSysColor(COLOR_HIGHLIGHT) : s.bar;
  // A part [a, b) along the bar, in the client.
  auto part = [&](int a, int b) {
    return vert ? RECT{in.left, in.bottom - b, in.right, in.bottom - a}
                : RECT{in.left + a, in.top, in.left + b, in.bottom};
  };
  if ((styleBits(w) & PBS_SMOOTH) != 0) {
    looksFillColor(dc, part(0, filled), bar);
    return;
  }
  // Blocks two thirds as long as the bar is thick, a gap between; the last one is cut at
  // the position.
  const int gap = looksScale(2);
  const int block = std::max(1, (across - 2 * gap) * 2 / 3);
  for (int a = gap; a < filled; a += block + gap)
    looksFillColor(dc, part(a, std::min(filled, a + block)), bar);
}

LRESULT CALLBACK ProgressProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  auto& s = stateOf<ProgressState>(w);
  switch (msg) {
    case PBM_SETRANGE:
      return setRange(w, s, LOWORD(static_cast<DWORD>(lp)), HIWORD(static_cast<DWORD>(lp)));
    case PBM_SETRANGE32:
      return setRange(w, s, static_cast<int>(static_cast<INT_PTR>(wp)), static_cast<int>(lp));
    case PBM_GETRANGE:
      if (lp != 0) *reinterpret_cast<PBRANGE*>(lp) = PBRANGE{s.low, s.high};
      return wp != 0 ? s.low : s.high;
    case PBM_SETPOS: return setPos(w, s, static_cast<int>(static_cast<INT_PTR>(wp)));
    case PBM_GETPOS: return s.pos;
    case PBM_DELTAPOS: return setPos(w, s, s.pos + static_cast<int>(static_cast<INT_PTR>(wp)));
    case PBM_SETSTEP: return std::exchange(s.step, static_cast<int>(static_cast<INT_PTR>(wp)));
    case PBM_STEPIT: {
      // Past the end the bar starts over from the beginning.
      const int next = s.pos + s.step;
      return setPos(w, s,
                    next > s.high  ? s.low + (next - s.high)
                    : next < s.low ? s.high - (s.low - next)
                                   : next);
    }
    case PBM_SETSTATE: {
      if (wp < PBST_NORMAL || wp > PBST_PAUSED) return 0;
      return std::exchange(s.state, static_cast<UINT>(wp));
    }
    case PBM_GETSTATE: return s.state;
    case PBM_SETBARCOLOR: {
      const COLORREF old = std::exchange(s.bar, static_cast<COLORREF>(lp));
      InvalidateRect(w, nullptr, FALSE);
      return old;
    }
    case PBM_SETMARQUEE: return TRUE;
    case WM_PAINT: return looksPaint(w, [&](HDC dc) { paintProgress(w, dc, s); });
  }
  return DefWindowProcW(w, msg, wp, lp);
}

void registerProgress() {
  registerSystemClass(u"msctls_progress32", ProgressProc, 0, CS_HREDRAW | CS_VREDRAW);
}
[[maybe_unused]] const bool kProgressRegistered = [] {
  addClassRegistrar(registerProgress);
  registerProgress();
  return true;
}();

}  // namespace progress_impl
