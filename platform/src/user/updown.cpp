// platform/src/user/updown.cpp - the "msctls_updown32" class: a position in a range,
// stepped by its arrows, shown in a buddy window
// Each step asks the parent first (UDN_DELTAPOS; a non-zero answer stops it), then moves,
// writes the buddy's text (UDS_SETBUDDYINT) and tells the parent with a scroll message.
// It paints two arrow buttons, up over down (left beside right with UDS_HORZ); the one the
// mouse holds looks pushed.

#include "win/commctrl.h"

#include "commctrl_state.h"
#include "looks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace updown_impl {

using namespace user_impl;

struct UpDownState : ControlState {
  int minimum = 100;  // the platform's default range runs from 100 down to 0
  int maximum = 0;
  int pos = 0;
  int base = 10;
  HWND buddy = nullptr;
  bool pressed = false;
  int held = -1;  // the arrow held down: 1 the up (right) one, 0 the other, -1 none
};

bool horizontal(HWND w) { return (styleBits(w) & UDS_HORZ) != 0; }

int clampTo(const UpDownState& s, int v) {
  const int lo = std::min(s.minimum, s.maximum), hi = std::max(s.minimum, s.maximum);
  return std::max(lo, std::min(hi, v));
}

std::u16string numberText(HWND w, const UpDownState& s, int v) {
  if (s.base == 16) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%04X", static_cast<unsigned>(v));
    return std::u16string(buf, buf + std::char_traits<char>::length(buf));
  }
  const std::string digits = std::to_string(v < 0 ? -static_cast<long long>(v) : v);
  const bool group = (styleBits(w) & UDS_NOTHOUSANDS) == 0;
  std::u16string out = v < 0 ? u"-" : u"";
  for (size_t i = 0; i < digits.size(); ++i) {
    if (group && i > 0 && (digits.size() - i) % 3 == 0) out.push_back(u',');
    out.push_back(static_cast<char16_t>(digits[i]));
  }
  return out;
}

void showInBuddy(HWND w, const UpDownState& s) {
  if (s.buddy == nullptr || (styleBits(w) & UDS_SETBUDDYINT) == 0) return;
  SetWindowTextW(s.buddy, numberText(w, s, s.pos).c_str());
}

// Reads the buddy's number into the position; false when its text is none.
bool readBuddy(HWND w, UpDownState& s) {
  if (s.buddy == nullptr || (styleBits(w) & UDS_SETBUDDYINT) == 0) return true;
  WCHAR text[64];
  GetWindowTextW(s.buddy, text, 64);
  std::string digits;
  for (const WCHAR* p = text; *p != 0; ++p) {
    if (*p == u',' && s.base == 10) continue;
    if (*p > 0x7F) return false;
    digits.push_back(static_cast<char>(*p));
  }
  if (digits.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(digits.c_str(), &end, s.base == 16 ? 16 : 10);
  if (end == nullptr || *end != '\0') return false;
  const int lo = std::min(s.minimum, s.maximum), hi = std::max(s.minimum, s.maximum);
  if (v < lo || v > hi) return false;
  s.pos = static_cast<int>(v);
  return true;
}

// One press of an arrow: \p toMaximum for the up (right) arrow.
void step(HWND w, bool toMaximum) {
  auto& s = stateOf<UpDownState>(w);
  readBuddy(w, s);
  NMUPDOWN nm{};
  nm.iPos = s.pos;
  nm.iDelta = (toMaximum == (s.maximum >= s.minimum)) ? 1 : -1;
  if (sendNotify(w, UDN_DELTAPOS, nm.hdr) != 0 || !IsWindow(w)) return;
  auto& t = stateOf<UpDownState>(w);
  int next = t.pos + nm.iDelta;
  const int lo = std::min(t.minimum, t.maximum), hi = std::max(t.minimum, t.maximum);
  if (next < lo || next > hi)
    next = (styleBits(w) & UDS_WRAP) != 0 ? (next < lo ? hi : lo) : clampTo(t, next);
  if (next == t.pos) return;
  t.pos = next;
  showInBuddy(w, t);
  sendScroll(w, !horizontal(w), SB_THUMBPOSITION, t.pos);
}

// The arrow buttons: the up (right) one first.
void arrowRects(HWND w, RECT& toMaximum, RECT& toMinimum) {
  RECT r{};
  GetClientRect(w, &r);
  if (horizontal(w)) {
    const int mid = r.right / 2;
    toMinimum = RECT{0, 0, mid, r.bottom};
    toMaximum = RECT{mid, 0, r.right, r.bottom};
  } else {
    const int mid = r.bottom / 2;
    toMaximum = RECT{0, 0, r.right, mid};
    toMinimum = RECT{0, mid, r.right, r.bottom};
  }
}

void paintUpDown(HWND w, HDC dc, const UpDownState& s) {
  RECT up{}, down{};
  arrowRects(w, up, down);
  const bool enabled = IsWindowEnabled(w) != FALSE;
  const bool horz = horizontal(w);
  looksArrowButton(dc, up, horz ? LooksArrow::Right : LooksArrow::Up, s.held == 1, enabled);
  looksArrowButton(dc, down, horz ? LooksArrow::Left : LooksArrow::Down, s.held == 0, enabled);
}

LRESULT CALLBACK UpDownProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  auto& s = stateOf<UpDownState>(w);
  switch (msg) {
    case WM_CREATE:
      if ((styleBits(w) & UDS_AUTOBUDDY) != 0) s.buddy = GetWindow(w, GW_HWNDPREV);
      return 0;
    case UDM_SETRANGE:
      s.maximum = static_cast<short>(LOWORD(static_cast<DWORD>(lp)));
      s.minimum = static_cast<short>(HIWORD(static_cast<DWORD>(lp)));
      s.pos = clampTo(s, s.pos);
      return 0;
    case UDM_GETRANGE: return MAKELONG(static_cast<WORD>(s.maximum), static_cast<WORD>(s.minimum));
    case UDM_SETRANGE32:
      s.minimum = static_cast<int>(static_cast<INT_PTR>(wp));
      s.maximum = static_cast<int>(lp);
      s.pos = clampTo(s, s.pos);
      return 0;
    case UDM_GETRANGE32:
      if (wp != 0) *reinterpret_cast<int*>(wp) = s.minimum;
      if (lp != 0) *reinterpret_cast<int*>(lp) = s.maximum;
      return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
      const int old = s.pos;
      s.pos = clampTo(s, msg == UDM_SETPOS ? static_cast<short>(LOWORD(static_cast<DWORD>(lp)))
                                           : static_cast<int>(lp));
      showInBuddy(w, s);
      return old;
    }
    case UDM_GETPOS: {
      const bool ok = readBuddy(w, s);
      return MAKELONG(static_cast<WORD>(s.pos), ok ? 0 : 1);
    }
    case UDM_GETPOS32: {
      const bool ok = readBuddy(w, s);
      if (lp != 0) *reinterpret_cast<BOOL*>(lp) = ok ? FALSE : TRUE;
      return s.pos;
    }
    case UDM_SETBUDDY: {
      HWND old = s.buddy;
      s.buddy = reinterpret_cast<HWND>(wp);
      return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(s.buddy);
    case UDM_SETBASE: {
      if (wp != 10 && wp != 16) return 0;
      const int old = s.base;
      s.base = static_cast<int>(wp);
      showInBuddy(w, s);
      return old;
    }
    case UDM_GETBASE: return s.base;
    case WM_LBUTTONDOWN: {
      RECT r{};
      GetClientRect(w, &r);
      const POINT pt = pointOf(lp);
      const bool toMaximum = horizontal(w) ? pt.x >= r.right / 2 : pt.y < r.bottom / 2;
      s.pressed = true;
      s.held = toMaximum ? 1 : 0;
      InvalidateRect(w, nullptr, FALSE);
      step(w, toMaximum);
      return 0;
    }
    case WM_LBUTTONUP:
      if (!std::exchange(s.pressed, false)) return 0;
      s.held = -1;
      InvalidateRect(w, nullptr, FALSE);
      sendScroll(w, !horizontal(w), SB_ENDSCROLL, stateOf<UpDownState>(w).pos);
      return 0;
    case WM_ENABLE: InvalidateRect(w, nullptr, FALSE); return 0;
    case WM_PAINT: return looksPaint(w, [&](HDC dc) { paintUpDown(w, dc, s); });
    case WM_KEYDOWN:
      if ((styleBits(w) & UDS_ARROWKEYS) != 0 &&
          (wp == VK_UP || wp == VK_DOWN || wp == VK_LEFT || wp == VK_RIGHT)) {
        step(w, wp == VK_UP || wp == VK_RIGHT);
        return 0;
      }
      break;
    case WM_KEYUP:
      if ((styleBits(w) & UDS_ARROWKEYS) != 0 &&
          (wp == VK_UP || wp == VK_DOWN || wp == VK_LEFT || wp == VK_RIGHT))
        sendScroll(w, !horizontal(w), SB_ENDSCROLL, s.pos);
      return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
  }
  return DefWindowProcW(w, msg, wp, lp);
}

void registerUpDown() {
  registerSystemClass(u"msctls_updown32", UpDownProc, 0, CS_HREDRAW | CS_VREDRAW);
}
[[maybe_unused]] const bool kUpDownRegistered = [] {
  addClassRegistrar(registerUpDown);
  registerUpDown();
  return true;
}();

}  // namespace updown_impl
