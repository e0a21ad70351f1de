// platform/src/user/button.cpp - the "Button" class: push buttons, check boxes, radio
// buttons, group boxes and owner-drawn buttons
// A press and release on the button (or the space bar) clicks it: automatic kinds change
// their check first, then the parent gets BN_CLICKED.

#include "win/user.h"

#include "window_state.h"

#include <string>
#include <utility>

namespace button_impl {

using namespace user_impl;

struct ButtonState : ControlState {
  UINT check = BST_UNCHECKED;
  bool pushed = false;
  bool focused = false;
};

DWORD kindOf(HWND w) { return static_cast<DWORD>(GetWindowLongPtrW(w, GWL_STYLE)) & BS_TYPEMASK; }

bool isRadio(DWORD kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }

void drawOwner(HWND w, const ButtonState& s) {
  sendDrawItem(w, ODT_BUTTON, 0, (s.pushed ? ODS_SELECTED : 0) | (s.focused ? ODS_FOCUS : 0), 0);
}

// The other automatic radio buttons of the group lose their check.
void uncheckGroup(HWND w) {
  HWND parent = GetAncestor(w, GA_PARENT);
  if (parent == nullptr) return;
  for (HWND c = GetNextDlgGroupItem(parent, w, FALSE); c != nullptr && c != w;
       c = GetNextDlgGroupItem(parent, c, FALSE)) {
    WCHAR cls[16];
    GetClassNameW(c, cls, 16);
    if (std::u16string(cls) == u"Button" && kindOf(c) == BS_AUTORADIOBUTTON)
      SendMessageW(c, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

void clicked(HWND w) {
  auto& s = stateOf<ButtonState>(w);
  switch (kindOf(w)) {
    case BS_AUTOCHECKBOX: s.check = s.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED; break;
    case BS_AUTO3STATE: s.check = (s.check + 1) % 3; break;
    case BS_AUTORADIOBUTTON:
      s.check = BST_CHECKED;
      uncheckGroup(w);
      break;
  }
  InvalidateRect(w, nullptr, FALSE);
  notifyParent(w, BN_CLICKED);
}

LRESULT CALLBACK ButtonProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  auto& s = stateOf<ButtonState>(w);
  switch (msg) {
    case WM_LBUTTONDOWN:
      if (kindOf(w) == BS_GROUPBOX) return 0;
      s.pushed = true;
      SetFocus(w);
      InvalidateRect(w, nullptr, FALSE);
      return 0;
    case WM_LBUTTONUP:
      if (!std::exchange(s.pushed, false)) return 0;
      clicked(w);
      return 0;
    case WM_KEYDOWN:
      if (wp == VK_SPACE) s.pushed = true;
      return 0;
    case WM_KEYUP:
      if (wp == VK_SPACE && std::exchange(s.pushed, false)) clicked(w);
      return 0;
    case BM_CLICK:
      if (!IsWindowEnabled(w)) return 0;
      SendMessageW(w, WM_LBUTTONDOWN, 0, 0);
      SendMessageW(w, WM_LBUTTONUP, 0, 0);
      return 0;
    case BM_GETCHECK: return s.check;
    case BM_SETCHECK: {
      const DWORD k = kindOf(w);
      if (k == BS_PUSHBUTTON || k == BS_DEFPUSHBUTTON || k == BS_GROUPBOX || k == BS_OWNERDRAW) return 0;
      const UINT v = static_cast<UINT>(wp) == BST_INDETERMINATE && k != BS_3STATE && k != BS_AUTO3STATE
                         ? BST_CHECKED
                         : static_cast<UINT>(wp) & 3;
      if (v != s.check) {
        s.check = v;
        InvalidateRect(w, nullptr, FALSE);
      }
      return 0;
    }
    case BM_GETSTATE: return s.check | (s.pushed ? BST_PUSHED : 0) | (s.focused ? BST_FOCUS : 0);
    case BM_SETSTATE: s.pushed = wp != 0; return 0;
    case BM_SETSTYLE: {
      const auto style = static_cast<DWORD>(GetWindowLongPtrW(w, GWL_STYLE));
      SetWindowLongPtrW(w, GWL_STYLE, static_cast<LONG_PTR>((style & ~0xFFFFu) | (wp & 0xFFFF)));
      return 0;
    }
    case WM_GETDLGCODE:
      switch (kindOf(w)) {
        case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX: return DLGC_STATIC;
      }
      return DLGC_BUTTON;
    case WM_SETFOCUS: s.focused = true; InvalidateRect(w, nullptr, FALSE); return 0;
    case WM_KILLFOCUS:
      s.focused = false;
      s.pushed = false;
      InvalidateRect(w, nullptr, FALSE);
      return 0;
    case WM_ENABLE: InvalidateRect(w, nullptr, FALSE); return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      BeginPaint(w, &ps);
      if (kindOf(w) == BS_OWNERDRAW) drawOwner(w, s);
      EndPaint(w, &ps);
      return 0;
    }
  }
  return DefWindowProcW(w, msg, wp, lp);
}

void registerButton() { registerSystemClass(u"Button", ButtonProc, 0, CS_DBLCLKS | CS_PARENTDC); }
[[maybe_unused]] const bool kButtonRegistered = [] {
  addClassRegistrar(registerButton);
  registerButton();
  return true;
}();

}  // namespace button_impl
