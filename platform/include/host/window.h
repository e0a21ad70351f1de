// platform/include/host/window.h - the host side of the window system
// Other programs' windows, handle reuse, the queue of the calling thread, dialog scripts
// and acting as a user on the controls. Each user action goes only to a window a user
// reaches (visible and enabled, with its ancestors) and drains the queue after it.
#pragma once

#include "host/host.h"
#include "win/commctrl.h"
#include "win/user.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

/// The next window created gets \p handle (a handle no live window has), as when another
/// program's window was freed and its handle handed on. \returns false for a live one.
bool reuseWindowHandle(HWND handle);
/// A window of another program: any class (no procedure), title and style; a WS_CHILD
/// style makes it a child of \p parent, otherwise \p parent is its owner; \p instance is
/// its GWLP_HINSTANCE.
HWND makeForeignWindow(std::u16string_view className, std::u16string_view title, DWORD style,
                       HWND parent = nullptr, HINSTANCE instance = nullptr);
/// Children of \p parent in z-order, the top first: creation order unless SetWindowPos
/// moved one.
std::vector<HWND> childWindows(HWND parent);
/// The activation context that was active when \p window was made; null for none.
HANDLE windowActivationContext(HWND window);

/// Dispatches the calling thread's queued messages (then due timers and paints) until
/// it is empty. \returns the messages dispatched.
size_t pump();
/// The calling thread's posted messages, oldest first.
std::vector<MSG> queuedMessages();

/// One modal dialog the host ran.
struct DialogRecord {
  std::u16string templateName;  ///< "#<id>" or the name; empty for an in-memory template
  HWND window = nullptr;
  bool scripted = false;      ///< a script ran in its modal loop
  bool closedByHost = false;  ///< still open when its script ended: closed as by the close box
  INT_PTR result = 0;
};
using DialogScript = std::function<void(HWND dialog)>;
/// Runs \p script in the modal loop of the next dialog of template \p templateName
/// ("#<id>" or the name), after WM_INITDIALOG.
void scriptDialog(std::u16string_view templateName, DialogScript script);
/// Runs \p script in the next modal dialog that has no script by template.
void scriptDialog(DialogScript script);
/// The modal dialogs run so far, oldest first.
std::vector<DialogRecord> dialogs();

/// What a user reads: a window's whole text, a dialog item's text (empty without the item),
/// the rows of a combo box and of a list box, as the controls give them.
std::u16string windowText(HWND window);
std::u16string itemText(HWND dialog, int id);
std::vector<std::u16string> comboItems(HWND combo);
std::vector<std::u16string> listBoxItems(HWND list);

/// Acting as a user: false when the window cannot be reached (no window, hidden,
/// disabled, or under a hidden or disabled ancestor).
bool click(HWND control);
bool rightClick(HWND window, POINT screen);
/// Types \p text into the control (WM_CHAR per character, through its chain).
bool type(HWND control, std::u16string_view text);
/// WM_KEYDOWN, WM_CHAR for keys that give one, WM_KEYUP, through IsDialogMessageW of the
/// control's dialog when it has one. With \p shift or \p ctrl those keys go down first
/// (their own WM_KEYDOWN) and up last (WM_KEYUP), and GetKeyState answers each key as
/// held between its two messages.
bool key(HWND control, UINT vk, bool shift = false, bool ctrl = false);
/// Alt with \p vk on \p control: WM_SYSKEYDOWN of VK_MENU and of \p vk (context bit 29
/// set), then WM_SYSKEYUP of \p vk and WM_KEYUP of VK_MENU, through IsDialogMessageW of the
/// control's dialog. altKeyDown and altKeyUp are the two halves, for a key held meanwhile;
/// GetKeyState answers VK_MENU (and \p vk) as held between them.
bool altKey(HWND control, UINT vk);
bool altKeyDown(HWND control, UINT vk);
bool altKeyUp(HWND control, UINT vk);
/// The mouse at \p client of \p window: a press and a release of \p button (MK_LBUTTON,
/// MK_RBUTTON or MK_MBUTTON), with \p keys (MK_SHIFT, MK_CONTROL) held, which GetKeyState
/// answers meanwhile; a move with \p held (the MK_ buttons and keys down; 0 for a move
/// without buttons). The point may lie outside the client area, as while a window has the
/// capture.
bool mousePress(HWND window, POINT client, WPARAM button = MK_LBUTTON, WPARAM keys = 0);
bool mouseMove(HWND window, POINT client, WPARAM held = 0);
/// A drag with the left button, in screen points: pressed at \p from over \p window,
/// moved through \p moves, released at \p to. GetCursorPos follows the pointer and
/// GetKeyState answers VK_LBUTTON as held until the release; each message goes to the
/// window with the capture, else to \p window.
bool mouseDrag(HWND window, POINT from, const std::vector<POINT>& moves, POINT to);
bool mouseRelease(HWND window, POINT client, WPARAM button = MK_LBUTTON, WPARAM keys = 0);
/// One turn of the wheel by \p delta (WHEEL_DELTA a notch; positive away from the user, or
/// to the right with \p horizontal) with the pointer at \p client.
bool wheel(HWND window, POINT client, int delta, bool horizontal = false);
bool focus(HWND control);
/// Picks item \p index of a list box, combo box, list view (a click on its row) or tab
/// control (a click on its tab).
bool choose(HWND control, int index);
/// Two clicks at the centre of \p control, the second a double click; on a list view or
/// tree view, on row or item \p index (-1: the centre).
bool doubleClick(HWND control, int index = -1);
/// Presses an arrow of up-down \p control |steps| times: the up (right) arrow for
/// positive \p steps, the down (left) one for negative; the queue is pumped after each
/// press, as a user's presses reach the message loop one by one.
bool spin(HWND control, int steps);
/// Drags the thumb of trackbar \p control to \p position (then the arrow keys, where
/// the channel has fewer pixels than the range).
bool slide(HWND control, int position);
/// Clicks \p item of tree view \p control (its parents opened first).
bool pickTreeItem(HWND control, HTREEITEM item);
/// Picks \p time in date-time picker \p control, as from its calendar: the picker
/// takes it and sends DTN_DATETIMECHANGE.
bool pickDateTime(HWND control, const SYSTEMTIME& time);
/// The close box of a top-level window.
bool close(HWND window);
/// F1 on \p control: WM_HELP to it.
bool help(HWND control);
/// Rests the pointer on \p window (at \p client, for a rectangle tool of that window):
/// the first active tool tip with a tool there shows its tip. \returns its text; nothing
/// when no tool is there, the text is empty, or the window cannot be reached.
std::optional<std::u16string> showTip(HWND window, POINT client = {0, 0});

}  // namespace host

namespace host {

/// One menu shown by TrackPopupMenu.
struct MenuRecord {
  HWND owner = nullptr;
  POINT point{};
  UINT flags = 0;
  /// The menu's tree: one entry per item, labels without '&', submenu items as
  /// "Parent/Item", separators as "-".
  std::vector<std::u16string> items;
  /// The MFS_ state of each of those items (MFS_CHECKED 8, MFS_GRAYED 3), in step.
  std::vector<UINT> states;
  bool scripted = false;
  UINT answer = 0;  ///< the id chosen; 0 for none, a grayed item or a submenu
};
/// The user's choice in the next popup menu: an item id, or a path of labels
/// ({u"Sort", u"By name"}; '&' and accelerator texts ignored).
void scriptMenuChoice(UINT id);
void scriptMenuChoice(std::vector<std::u16string> labelPath);
/// The popup menus shown so far, oldest first.
std::vector<MenuRecord> shownMenus();

}  // namespace host

namespace host {

/// GetSystemMetrics' answer for \p index (defaults: a 1920 x 1080 screen, 17-pixel scroll
/// bars, 32 and 16-pixel icons).
void setSystemMetric(int index, int value);
/// GetSysColor's answer for \p index.
void setSysColor(int index, DWORD colour);
/// GetCursorPos' answer.
void setCursorPos(POINT screen);

}  // namespace host
