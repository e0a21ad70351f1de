// platform/src/user/host_input.cpp - acting as a user on windows and controls
// Each action reaches only a window a user can reach (it and its ancestors visible and
// enabled) and sends what the input and the real control send, then drains the queue.

#include "win/user.h"

#include "host/window.h"
#include "window_state.h"

#include <string>

namespace host_input_impl {

using namespace user_impl;

std::mutex& keyLock() {
  static std::mutex m;
  return m;
}
bool g_shiftDown = false;

[[maybe_unused]] const bool kInputResetRegistered = host::registerReset([] {
  std::lock_guard<std::mutex> g(keyLock());
  g_shiftDown = false;
});

bool reachable(HWND w) {
  for (HWND h = w; h != nullptr; h = GetAncestor(h, GA_PARENT))
    if (!IsWindow(h) || !IsWindowVisible(h) || !IsWindowEnabled(h)) return false;
  return w != nullptr;
}

std::u16string classOf(HWND w) {
  WCHAR cls[64];
  GetClassNameW(w, cls, 64);
  return cls;
}

LPARAM centre(HWND w) {
  RECT r{};
  GetClientRect(w, &r);
  return static_cast<LPARAM>(MAKELONG(static_cast<WORD>(r.right / 2), static_cast<WORD>(r.bottom / 2)));
}

HWND dialogOf(HWND w) {
  for (HWND h = w; h != nullptr; h = GetAncestor(h, GA_PARENT))
    if (isDialog(h) && (GetWindowLongPtrW(h, GWL_STYLE) & WS_CHILD) == 0) return h;
  return nullptr;
}

void deliver(HWND w, UINT msg, WPARAM wp) {
  MSG m{w, msg, wp, 0, 0, {}};
  if (HWND dlg = dialogOf(w)) {
    IsDialogMessageW(dlg, &m);
    return;
  }
  DispatchMessageW(&m);
}

WCHAR charOf(UINT vk, LRESULT code) {
  switch (vk) {
    case VK_BACK: return (code & DLGC_WANTCHARS) != 0 ? u'\b' : 0;
    case VK_SPACE: return (code & DLGC_WANTCHARS) != 0 ? u' ' : 0;
    case VK_RETURN: return (code & DLGC_WANTALLKEYS) != 0 ? u'\r' : 0;
  }
  return 0;
}

}  // namespace host_input_impl

SHORT GetKeyState(int nVirtKey) {
  using namespace host_input_impl;
  std::lock_guard<std::mutex> g(keyLock());
  return nVirtKey == static_cast<int>(VK_SHIFT) && g_shiftDown ? static_cast<SHORT>(0x8000) : 0;
}

namespace host {

using namespace host_input_impl;

bool focus(HWND control) {
  if (!reachable(control)) return false;
  SetFocus(control);
  pump();
  return true;
}

bool click(HWND control) {
  if (!reachable(control)) return false;
  const LPARAM at = centre(control);
  SendMessageW(control, WM_LBUTTONDOWN, 1 /* MK_LBUTTON */, at);
  if (IsWindow(control)) SendMessageW(control, WM_LBUTTONUP, 0, at);
  pump();
  return true;
}

bool rightClick(HWND window, POINT screen) {
  if (!reachable(window)) return false;
  POINT client = screen;
  ScreenToClient(window, &client);
  const LPARAM at = static_cast<LPARAM>(MAKELONG(static_cast<WORD>(client.x), static_cast<WORD>(client.y)));
  SendMessageW(window, WM_RBUTTONDOWN, 2 /* MK_RBUTTON */, at);
  SendMessageW(window, WM_RBUTTONUP, 0, at);
  SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window),
               static_cast<LPARAM>(MAKELONG(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y))));
  pump();
  return true;
}

bool type(HWND control, std::u16string_view text) {
  if (!reachable(control)) return false;
  if (GetFocus() != control) SetFocus(control);
  HWND target = GetFocus();  // a drop-down combo box passes the focus to its edit
  for (char16_t c : text) {
    if (!IsWindow(target)) break;
    SendMessageW(target, WM_CHAR, c, 1);
  }
  pump();
  return true;
}

bool key(HWND control, UINT vk, bool shift) {
  if (!reachable(control)) return false;
  if (GetFocus() != control) SetFocus(control);
  HWND target = GetFocus();
  {
    std::lock_guard<std::mutex> g(keyLock());
    g_shiftDown = shift;
  }
  const LRESULT code = SendMessageW(target, WM_GETDLGCODE, vk, 0);
  deliver(target, WM_KEYDOWN, vk);
  if (const WCHAR c = charOf(vk, code); c != 0 && IsWindow(target)) SendMessageW(target, WM_CHAR, c, 1);
  if (IsWindow(target)) SendMessageW(target, WM_KEYUP, vk, 0);
  {
    std::lock_guard<std::mutex> g(keyLock());
    g_shiftDown = false;
  }
  pump();
  return true;
}

bool choose(HWND control, int index) {
  if (!reachable(control)) return false;
  const std::u16string cls = classOf(control);
  if (cls == u"ListBox") {
    SetFocus(control);
    if (SendMessageW(control, LB_SETCURSEL, static_cast<WPARAM>(index), 0) == LB_ERR) return false;
    if ((GetWindowLongPtrW(control, GWL_STYLE) & LBS_NOTIFY) != 0) notifyParent(control, LBN_SELCHANGE);
  } else if (cls == u"ComboBox") {
    if (index < 0 || index >= SendMessageW(control, CB_GETCOUNT, 0, 0)) return false;
    SetFocus(control);
    const bool simple = (GetWindowLongPtrW(control, GWL_STYLE) & 3) == CBS_SIMPLE;
    if (!simple) SendMessageW(control, CB_SHOWDROPDOWN, TRUE, 0);
    SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    notifyParent(control, CBN_SELCHANGE);
    if (!simple) {
      notifyParent(control, CBN_SELENDOK);
      SendMessageW(control, CB_SHOWDROPDOWN, FALSE, 0);
    }
  } else {
    return false;
  }
  pump();
  return true;
}

bool close(HWND window) {
  if (!reachable(window)) return false;
  SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  pump();
  return true;
}

bool help(HWND control) {
  if (!reachable(control)) return false;
  HELPINFO hi{sizeof(HELPINFO), HELPINFO_WINDOW, GetDlgCtrlID(control), control, 0, {}};
  SendMessageW(control, WM_HELP, 0, reinterpret_cast<LPARAM>(&hi));
  pump();
  return true;
}

}  // namespace host
