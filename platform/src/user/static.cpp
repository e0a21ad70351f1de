// platform/src/user/static.cpp - the "Static" class: labels, icons, bitmaps, owner-drawn

#include "win/user.h"

#include "window_state.h"

#include <string>
#include <utility>

namespace static_impl {

using namespace user_impl;

struct StaticState : ControlState {
  HANDLE image = nullptr;
};

DWORD kindOf(HWND w) { return static_cast<DWORD>(GetWindowLongPtrW(w, GWL_STYLE)) & SS_TYPEMASK; }

LRESULT CALLBACK StaticProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  auto& s = stateOf<StaticState>(w);
  switch (msg) {
    case STM_SETICON:
    case STM_SETIMAGE: {
      HANDLE img = msg == STM_SETICON ? reinterpret_cast<HANDLE>(wp) : reinterpret_cast<HANDLE>(lp);
      InvalidateRect(w, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(std::exchange(s.image, img));
    }
    case STM_GETICON:
    case STM_GETIMAGE: return reinterpret_cast<LRESULT>(s.image);
    case WM_LBUTTONUP:
      if ((GetWindowLongPtrW(w, GWL_STYLE) & SS_NOTIFY) != 0) notifyParent(w, STN_CLICKED);
      return 0;
    case WM_SETTEXT:
      InvalidateRect(w, nullptr, TRUE);
      return DefWindowProcW(w, msg, wp, lp);
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      BeginPaint(w, &ps);
      if (kindOf(w) == SS_OWNERDRAW) sendDrawItem(w, ODT_STATIC, 0, 0, 0);
      EndPaint(w, &ps);
      return 0;
    }
  }
  return DefWindowProcW(w, msg, wp, lp);
}

void registerStatic() { registerSystemClass(u"Static", StaticProc, 0, CS_DBLCLKS | CS_PARENTDC); }
[[maybe_unused]] const bool kStaticRegistered = [] {
  addClassRegistrar(registerStatic);
  registerStatic();
  return true;
}();

}  // namespace static_impl
