// platform/src/user/host_input.cpp - acting as a user on windows and controls
// Each action reaches only a window a user can reach (it and its ancestors visible and
// enabled) and sends what the input and the real control send, then drains the queue.

#include "win/user.h"

#include "commctrl_state.h"
#include "host/window.h"
#include "window_state.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace user_impl {

// Climbs from the window through its parents and stops at the first one that is gone, hidden or
// disabled, so an enabled button inside a disabled dialog is out of reach. The host actions test
// this before they send anything, except altKeyUp.
bool userReaches(HWND w) {
  for (HWND h = w; h != nullptr; h = GetAncestor(h, GA_PARENT))
    if (!IsWindow(h) || !IsWindowVisible(h) || !IsWindowEnabled(h)) return false;
  // A null window never enters the loop, so it has to be refused here.
  return w != nullptr;
}

}  // namespace user_impl

namespace host_input_impl {

using namespace user_impl;

// A static inside the function is built on first use, so the lock exists however early another
// file's start-up code asks for it.
std::mutex& keyLock() {
  static std::mutex m;
  return m;
}
// The keys the host's keyboard holds down now.
std::set<int> g_held;

// Registered during static initialisation. A key left down, as after altKeyDown without altKeyUp,
// is dropped when the reset runs.
[[maybe_unused]] const bool kInputResetRegistered = host::registerReset([] {
  std::lock_guard<std::mutex> g(keyLock());
  g_held.clear();
});

// A key is either in the set or not: pressing it twice still takes one release. The lock is gone
// on return, before a message is sent, so a handler may call GetKeyState without a deadlock.
void setHeld(int vk, bool down) {
  std::lock_guard<std::mutex> g(keyLock());
  if (down)
    g_held.insert(vk);
  else
    g_held.erase(vk);
}

// Shift and Ctrl of \p keys (MK_ flags) go down or up.
void holdKeys(WPARAM keys, bool down) {
  // Button flags in the same word are ignored here; they reach the window through wParam only.
  if ((keys & MK_SHIFT) != 0) setHeld(static_cast<int>(VK_SHIFT), down);
  if ((keys & MK_CONTROL) != 0) setHeld(static_cast<int>(VK_CONTROL), down);
}

bool reachable(HWND w) { return userReaches(w); }

// The name is cut at 63 characters. Callers compare it exactly, case included, to choose how a
// control is operated.
std::u16string classOf(HWND w) {
  WCHAR cls[64];
  GetClassNameW(w, cls, 64);
  return cls;
}

// A client rectangle starts at 0,0, so half of right and bottom is the middle: 101 by 21 gives
// (50, 10), x in the low word and y in the high one.
LPARAM centre(HWND w) {
  RECT r{};
  GetClientRect(w, &r);
  return static_cast<LPARAM>(
      MAKELONG(static_cast<WORD>(r.right / 2), static_cast<WORD>(r.bottom / 2)));
}

// Dialogs with WS_CHILD are passed over, so a control on a page nested in a dialog finds the outer
// dialog, whose keyboard handling then covers the whole nest.
HWND dialogOf(HWND w) {
  for (HWND h = w; h != nullptr; h = GetAncestor(h, GA_PARENT))
    if (isDialog(h) && (GetWindowLongPtrW(h, GWL_STYLE) & WS_CHILD) == 0) return h;
  return nullptr;
}

// Keys for a control in a dialog take the path of a dialog's message loop, so that Tab, Enter and
// Esc act on the dialog instead of always landing in the control.
void deliver(HWND w, UINT msg, WPARAM wp) {
  MSG m{w, msg, wp, 0, 0, {}};
  if (HWND dlg = dialogOf(w)) {
    IsDialogMessageW(dlg, &m);
    // IsDialogMessageW dispatches what it does not use itself; going on to DispatchMessageW would
    // deliver the key twice.
    return;
  }
  DispatchMessageW(&m);
}

LPARAM centreOf(const RECT& r) {
  return static_cast<LPARAM>(MAKELONG(static_cast<WORD>((r.left + r.right) / 2),
                                      static_cast<WORD>((r.top + r.bottom) / 2)));
}

// A click at \p at in the control's client area.
void clickAt(HWND control, LPARAM at) {
  pointerMovesTo(control);
  SendMessageW(control, WM_LBUTTONDOWN, 1 /* MK_LBUTTON */, at);
  // The handler of the press may have destroyed the control, hence the check before the release.
  if (IsWindow(control)) SendMessageW(control, WM_LBUTTONUP, 0, at);
}

// The row of list view \p control (made visible) as a point; false for none.
bool listRowPoint(HWND control, int index, LPARAM& at) {
  if (SendMessageW(control, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE) == 0)
    return false;
  RECT r{};
  // LVM_GETITEMRECT reads the wanted part from left before it overwrites the rectangle. The label
  // is asked for, so that the click lands on the item's text.
  r.left = LVIR_LABEL;
  if (SendMessageW(control, LVM_GETITEMRECT, static_cast<WPARAM>(index),
                   reinterpret_cast<LPARAM>(&r)) == 0)
    return false;
  at = centreOf(r);
  return true;
}

bool treeItemPoint(HWND control, HTREEITEM item, LPARAM& at) {
  if (SendMessageW(control, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item)) == 0)
    return false;
  // The item goes in where the rectangle comes out.
  RECT r{};
  // Each try starts from a fresh rectangle, as the call before may have overwritten the handle
  // stored in it. The handle is copied as raw bytes over the first fields; wParam TRUE asks for
  // the text's rectangle, not the whole row.
  auto rectOf = [&] {
    r = RECT{};
    std::memcpy(&r, &item, sizeof item);
    return SendMessageW(control, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r)) != 0;
  };
  if (!rectOf()) {
    // Scrolled out of sight: scroll to it first.
    SendMessageW(control, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(item));
    if (!rectOf()) return false;
  }
  at = centreOf(r);
  return true;
}

// Stands in for the translation of a key into a character, for three keys only. By EditProc's
// answer to WM_GETDLGCODE, a single-line edit gets Backspace and Space but no Enter; a multi-line
// one adds DLGC_WANTALLKEYS and gets '\r', which it stores as '\n'.
WCHAR charOf(UINT vk, LRESULT code) {
  switch (vk) {
    case VK_BACK: return (code & DLGC_WANTCHARS) != 0 ? u'\b' : 0;
    case VK_SPACE: return (code & DLGC_WANTCHARS) != 0 ? u' ' : 0;
    case VK_RETURN: return (code & DLGC_WANTALLKEYS) != 0 ? u'\r' : 0;
  }
  return 0;
}

}  // namespace host_input_impl

// Answers from the simulated keys alone. A held key sets the top bit, which makes the result
// negative; the toggle bit is never set.
SHORT GetKeyState(int nVirtKey) {
  using namespace host_input_impl;
  std::lock_guard<std::mutex> g(keyLock());
  return g_held.count(nVirtKey) != 0 ? static_cast<SHORT>(0x8000) : 0;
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
  clickAt(control, centre(control));
  pump();
  return true;
}

// The point comes in screen coordinates. The button messages need it in client coordinates, while
// WM_CONTEXTMENU takes it as it came.
bool rightClick(HWND window, POINT screen) {
  if (!reachable(window)) return false;
  POINT client = screen;
  ScreenToClient(window, &client);
  const LPARAM at =
      static_cast<LPARAM>(MAKELONG(static_cast<WORD>(client.x), static_cast<WORD>(client.y)));
  pointerMovesTo(window);
  SendMessageW(window, WM_RBUTTONDOWN, 2 /* MK_RBUTTON */, at);
  SendMessageW(window, WM_RBUTTONUP, 0, at);
  SendMessageW(
      window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window),
      static_cast<LPARAM>(MAKELONG(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y))));
  pump();
  return true;
}

// Sends characters only, without key messages or dialog handling. In an edit a line break has to
// be '\r', since typeChar drops '\n' with the other control characters.
bool type(HWND control, std::u16string_view text) {
  if (!reachable(control)) return false;
  if (GetFocus() != control) SetFocus(control);
  HWND target = GetFocus();  // a drop-down combo box passes the focus to its edit
  for (char16_t c : text) {
    // A character may make its handler destroy the target; the rest of the text is then dropped
    // and the result is still true.
    if (!IsWindow(target)) break;
    SendMessageW(target, WM_CHAR, c, 1);
  }
  pump();
  return true;
}

// Order matters: modifiers go down first, then the key, its character if it has one, and the
// releases in reverse. Handlers that ask GetKeyState thus see Ctrl or Shift held throughout the
// key.
bool key(HWND control, UINT vk, bool shift, bool ctrl) {
  if (!reachable(control)) return false;
  if (GetFocus() != control) SetFocus(control);
  HWND target = GetFocus();
  std::vector<UINT> modifiers;
  if (ctrl) modifiers.push_back(VK_CONTROL);
  if (shift) modifiers.push_back(VK_SHIFT);
  for (UINT m : modifiers) {
    setHeld(static_cast<int>(m), true);
    if (IsWindow(target)) deliver(target, WM_KEYDOWN, m);
  }
  setHeld(static_cast<int>(vk), true);
  // Asked before the key goes down, because that message may close the window or move the focus.
  const LRESULT code = IsWindow(target) ? SendMessageW(target, WM_GETDLGCODE, vk, 0) : 0;
  if (IsWindow(target)) deliver(target, WM_KEYDOWN, vk);
  if (const WCHAR c = charOf(vk, code); c != 0 && IsWindow(target))
    SendMessageW(target, WM_CHAR, c, 1);
  setHeld(static_cast<int>(vk), false);
  if (IsWindow(target)) SendMessageW(target, WM_KEYUP, vk, 0);
  for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) {
    // The held state is cleared even when the target is gone, so that no modifier stays down for
    // later actions.
    setHeld(static_cast<int>(*it), false);
    if (IsWindow(target)) SendMessageW(target, WM_KEYUP, *it, 0);
  }
  pump();
  return true;
}

namespace {

// The context code (bit 29: Alt held) of the system keys' lParam.
constexpr LPARAM kAltContext = 0x20000001;

void deliverSysKey(HWND target, UINT msg, WPARAM vk, LPARAM lp) {
  MSG m{target, msg, vk, lp, 0, {}};
  if (HWND dlg = dialogOf(target)) {
    IsDialogMessageW(dlg, &m);
    return;
  }
  DispatchMessageW(&m);
}

}  // namespace

// Leaves Alt and the key held on return, so that a caller can look at the state in between;
// altKeyUp releases them.
bool altKeyDown(HWND control, UINT vk) {
  if (!reachable(control)) return false;
  if (GetFocus() != control) SetFocus(control);
  HWND target = GetFocus();
  setHeld(static_cast<int>(VK_MENU), true);
  if (IsWindow(target)) deliverSysKey(target, WM_SYSKEYDOWN, VK_MENU, kAltContext);
  setHeld(static_cast<int>(vk), true);
  if (IsWindow(target)) deliverSysKey(target, WM_SYSKEYDOWN, vk, kAltContext);
  pump();
  return true;
}

// Asks only that the window exists, not that it is reachable: the press may have disabled or
// hidden it, and the keys still have to come up.
bool altKeyUp(HWND control, UINT vk) {
  if (!IsWindow(control)) return false;
  // The press may have moved the focus, and a release goes to whichever window has it now.
  HWND target = GetFocus() != nullptr ? GetFocus() : control;
  setHeld(static_cast<int>(vk), false);
  if (IsWindow(target))
    deliverSysKey(target, WM_SYSKEYUP, vk, kAltContext | static_cast<LPARAM>(0xC0000000u));
  setHeld(static_cast<int>(VK_MENU), false);
  // Alt already counts as up here, so the message is WM_KEYUP without the context bit. The two top
  // bits mark a key that was down and is being released.
  if (IsWindow(target))
    deliverSysKey(target, WM_KEYUP, VK_MENU, 1 | static_cast<LPARAM>(0xC0000000u));
  pump();
  return true;
}

bool altKey(HWND control, UINT vk) { return altKeyDown(control, vk) && altKeyUp(control, vk); }

namespace {

// Any value other than the right or middle button counts as the left one.
UINT buttonMessage(WPARAM button, bool down) {
  if (button == MK_RBUTTON) return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
  if (button == MK_MBUTTON) return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
  return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
}

}  // namespace

// The modifiers are held only while the message is handled. They are up again before pump, so work
// the handler posted sees them released.
bool mousePress(HWND window, POINT client, WPARAM button, WPARAM keys) {
  if (!reachable(window)) return false;
  pointerMovesTo(window);
  holdKeys(keys, true);
  SendMessageW(window, buttonMessage(button, true), button | keys, pointParam(client));
  holdKeys(keys, false);
  pump();
  return true;
}

bool mouseMove(HWND window, POINT client, WPARAM held) {
  if (!reachable(window)) return false;
  pointerMovesTo(window);
  holdKeys(held, true);
  SendMessageW(window, WM_MOUSEMOVE, held, pointParam(client));
  holdKeys(held, false);
  pump();
  return true;
}

// All points are screen coordinates, unlike those of mousePress and mouseMove, because the window
// that receives them can change during the drag.
bool mouseDrag(HWND window, POINT from, const std::vector<POINT>& moves, POINT to) {
  if (!reachable(window)) return false;
  pointerMovesTo(window);
  // Each message goes to the window that has the capture, else to \p window, in its
  // client coordinates; GetCursorPos follows the pointer.
  auto send = [&](UINT message, WPARAM keys, POINT screen) {
    // Set before the message goes out, so that a handler calling GetCursorPos finds the same
    // point.
    setCursorPos(screen);
    // Looked up anew for each message, since the handler of the press is usually what takes the
    // capture.
    HWND target = GetCapture() != nullptr ? GetCapture() : window;
    POINT client = screen;
    ScreenToClient(target, &client);
    SendMessageW(target, message, keys, pointParam(client));
    pump();
  };
  setHeld(static_cast<int>(VK_LBUTTON), true);
  send(WM_LBUTTONDOWN, MK_LBUTTON, from);
  for (POINT p : moves) send(WM_MOUSEMOVE, MK_LBUTTON, p);
  // Cleared before WM_LBUTTONUP is sent, so its handler already sees the button as released.
  setHeld(static_cast<int>(VK_LBUTTON), false);
  send(WM_LBUTTONUP, 0, to);
  return true;
}

bool mouseRelease(HWND window, POINT client, WPARAM button, WPARAM keys) {
  if (!reachable(window)) return false;
  holdKeys(keys, true);
  // Unlike in a press, wParam leaves out the button itself, which is no longer down.
  SendMessageW(window, buttonMessage(button, false), keys, pointParam(client));
  holdKeys(keys, false);
  pump();
  return true;
}

bool wheel(HWND window, POINT client, int delta, bool horizontal) {
  if (!reachable(window)) return false;
  pointerMovesTo(window);
  POINT screen = client;
  ClientToScreen(window, &screen);
  // The signed distance fills the high word: -120 becomes 0xFF88 and wp 0xFF880000. The low word,
  // for keys and buttons, stays 0. The position goes in screen coordinates, as wheel messages
  // require.
  const WPARAM wp = static_cast<WPARAM>(static_cast<WORD>(static_cast<short>(delta))) << 16;
  SendMessageW(window, horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL, wp, pointParam(screen));
  pump();
  return true;
}

// List and combo boxes are set by message and their notifications sent by hand, because
// LB_SETCURSEL and CB_SETCURSEL do not notify the parent. List views and tabs get a real click on
// the item. Any other class is refused.
bool choose(HWND control, int index) {
  if (!reachable(control)) return false;
  const std::u16string cls = classOf(control);
  if (cls == u"ListBox") {
    SetFocus(control);
    if (SendMessageW(control, LB_SETCURSEL, static_cast<WPARAM>(index), 0) == LB_ERR) return false;
    if ((GetWindowLongPtrW(control, GWL_STYLE) & LBS_NOTIFY) != 0)
      notifyParent(control, LBN_SELCHANGE);
  } else if (cls == u"ComboBox") {
    // Checked before the focus moves or the list drops, so a bad index leaves the combo box
    // untouched.
    if (index < 0 || index >= SendMessageW(control, CB_GETCOUNT, 0, 0)) return false;
    SetFocus(control);
    // The low two style bits hold the kind of combo box; a simple one shows its list permanently
    // and has nothing to drop or close.
    const bool simple = (GetWindowLongPtrW(control, GWL_STYLE) & 3) == CBS_SIMPLE;
    if (!simple) SendMessageW(control, CB_SHOWDROPDOWN, TRUE, 0);
    SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    notifyParent(control, CBN_SELCHANGE);
    if (!simple) {
      notifyParent(control, CBN_SELENDOK);
      SendMessageW(control, CB_SHOWDROPDOWN, FALSE, 0);
    }
  } else if (cls == u"SysListView32") {
    LPARAM at = 0;
    if (!listRowPoint(control, index, at)) return false;
    clickAt(control, at);
  } else if (cls == u"SysTabControl32") {
    RECT r{};
    if (SendMessageW(control, TCM_GETITEMRECT, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(&r)) == 0)
      return false;
    clickAt(control, centreOf(r));
  } else {
    return false;
  }
  pump();
  return true;
}

// A negative index means the middle of the control. The messages follow the order of a real double
// click: down, up, double click, up.
bool doubleClick(HWND control, int index) {
  if (!reachable(control)) return false;
  LPARAM at = centre(control);
  const std::u16string cls = classOf(control);
  if (index >= 0 && cls == u"SysListView32" && !listRowPoint(control, index, at)) return false;
  if (index >= 0 && cls == u"ListBox" &&
      SendMessageW(control, LB_SETCURSEL, static_cast<WPARAM>(index), 0) == LB_ERR)
    return false;
  clickAt(control, at);
  if (IsWindow(control)) SendMessageW(control, WM_LBUTTONDBLCLK, 1 /* MK_LBUTTON */, at);
  if (IsWindow(control)) SendMessageW(control, WM_LBUTTONUP, 0, at);
  pump();
  return true;
}

bool spin(HWND control, int steps) {
  if (!reachable(control) || classOf(control) != u"msctls_updown32") return false;
  RECT r{};
  GetClientRect(control, &r);
  const bool horz = (GetWindowLongPtrW(control, GWL_STYLE) & UDS_HORZ) != 0;
  // Aims at the middle of each arrow's half. A vertical control of 20 by 40 gives up at (10, 10)
  // and down at (10, 30); a horizontal one has up on the right.
  const POINT up = horz ? POINT{r.right * 3 / 4, r.bottom / 2} : POINT{r.right / 2, r.bottom / 4};
  const POINT down = horz ? POINT{r.right / 4, r.bottom / 2} : POINT{r.right / 2, r.bottom * 3 / 4};
  // Each press comes through the message loop on its own: what it posted runs before the
  // next one.
  for (int i = 0; i < (steps < 0 ? -steps : steps) && IsWindow(control); ++i) {
    clickAt(control, pointParam(steps > 0 ? up : down));
    pump();
  }
  return true;
}

// Drags the thumb to the pixel computed for the position, then corrects with arrow keys. The
// position is first clamped to the control's range.
bool slide(HWND control, int position) {
  if (!reachable(control) || classOf(control) != u"msctls_trackbar32") return false;
  const bool vert = (GetWindowLongPtrW(control, GWL_STYLE) & TBS_VERT) != 0;
  RECT thumb{}, client{}, channel{};
  SendMessageW(control, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
  SendMessageW(control, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
  GetClientRect(control, &client);
  const LRESULT lo = SendMessageW(control, TBM_GETRANGEMIN, 0, 0),
                hi = SendMessageW(control, TBM_GETRANGEMAX, 0, 0);
  const long long target = std::max<long long>(lo, std::min<long long>(hi, position));
  const int start = vert ? channel.top : channel.left;
  const int len = std::max(0, static_cast<int>(vert ? channel.bottom : channel.right) - start);
  // Scales with rounding to the nearest pixel: range 0 to 10, target 3, start 8 and length 100
  // give 8 + (300 + 5) / 10 = 38. An empty range stays at the start and avoids dividing by zero.
  const int along =
      start + (hi > lo ? static_cast<int>(((target - lo) * len + (hi - lo) / 2) / (hi - lo)) : 0);
  const POINT to = vert ? POINT{client.right / 2, along} : POINT{along, client.bottom / 2};
  SendMessageW(control, WM_LBUTTONDOWN, 1 /* MK_LBUTTON */, centreOf(thumb));
  if (IsWindow(control)) SendMessageW(control, WM_MOUSEMOVE, 1, pointParam(to));
  if (IsWindow(control)) SendMessageW(control, WM_LBUTTONUP, 0, pointParam(to));
  pump();
  // The last few positions by keys, as a user does on a short channel.
  for (int guard = 0; guard < 64 && IsWindow(control); ++guard) {
    // Read again after every key, as one pixel can span several positions. The loop gives up after
    // 64 keys, so true means the input was delivered, not that the target was reached.
    const LRESULT pos = SendMessageW(control, TBM_GETPOS, 0, 0);
    if (pos == target) break;
    const UINT vk = pos < target ? VK_RIGHT : VK_LEFT;
    SendMessageW(control, WM_KEYDOWN, vk, 0);
    if (IsWindow(control)) SendMessageW(control, WM_KEYUP, vk, 0);
    pump();
  }
  return true;
}

bool pickTreeItem(HWND control, HTREEITEM item) {
  if (!reachable(control) || classOf(control) != u"SysTreeView32") return false;
  LPARAM at = 0;
  if (!treeItemPoint(control, item, at)) return false;
  clickAt(control, at);
  pump();
  return true;
}

bool pickDateTime(HWND control, const SYSTEMTIME& time) {
  if (!reachable(control) || classOf(control) != u"SysDateTimePick32") return false;
  if (GetFocus() != control) SetFocus(control);
  if (SendMessageW(control, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time)) == 0)
    return false;
  // Setting the time by message does not notify the parent by itself, so this follows, and only
  // once the control has accepted the value.
  pickerChanged(control);
  pump();
  return true;
}

// Takes the route of the title bar's close button, so the window can still refuse. True means the
// command was delivered, not that the window is gone.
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

namespace host {

std::u16string windowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  if (length <= 0) return {};
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  const int got = GetWindowTextW(window, text.data(), length + 1);
  // Trims to what was really copied, which drops the terminator and covers a text shorter than the
  // length announced.
  text.resize(static_cast<size_t>(std::max(got, 0)));
  return text;
}

// A missing item and an item without text both give an empty string.
std::u16string itemText(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  return item != nullptr ? windowText(item) : std::u16string();
}

namespace {
// Combo and list boxes differ only in the three message numbers. An error count of -1 gives no
// rows. A row whose length fails or is 0 still adds an empty string, so positions in the result
// match the control's indexes.
std::vector<std::u16string> rows(HWND control, UINT count, UINT length, UINT get) {
  std::vector<std::u16string> out;
  const auto n = SendMessageW(control, count, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    const auto size = SendMessageW(control, length, static_cast<WPARAM>(i), 0);
    // One character more than the length, for the terminator the control writes; the resize below
    // takes it off again.
    std::u16string text(static_cast<size_t>(std::max<LRESULT>(size, 0)) + 1, u'\0');
    if (size > 0)
      SendMessageW(control, get, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(std::max<LRESULT>(size, 0)));
    out.push_back(std::move(text));
  }
  return out;
}
}  // namespace

std::vector<std::u16string> comboItems(HWND combo) {
  return rows(combo, CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT);
}

std::vector<std::u16string> listBoxItems(HWND list) {
  return rows(list, LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT);
}

}  // namespace host
