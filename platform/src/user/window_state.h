// platform/src/user/window_state.h - the window table shared by the USER sources
// One lock guards the table; procedures are always called with it released, and a call
// holds its window's record alive, so a window destroyed in its own handler stays
// readable until the outermost call returns. GDI takes its own lock first and then asks
// for windows, so nothing that takes GDI's lock runs while this one is held.
#pragma once

#include "win/user.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace user_impl {

/// A control's own state, owned by its window.
struct ControlState {
  virtual ~ControlState() = default;
};

struct WindowClass {
  std::u16string name;
  HINSTANCE instance = nullptr;  // null: the platform's
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int wndExtra = 0;
  HBRUSH background = nullptr;
  HCURSOR cursor = nullptr;
  HICON icon = nullptr;
  std::vector<BYTE> extra;
  int windows = 0;
};

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<WindowClass> cls;
  std::u16string className;  // a foreign window's class has no record
  std::u16string title;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;  // a child's parent
  HWND owner = nullptr;   // a top-level window's owner
  HINSTANCE instance = nullptr;
  LONG_PTR id = 0;
  LONG_PTR userData = 0;
  WNDPROC proc = nullptr;
  RECT rect{};  // in the parent's client coordinates (screen for top-level)
  std::vector<HWND> children;
  std::vector<BYTE> extra;
  std::map<std::u16string, HANDLE> props;
  DWORD thread = 0;
  bool foreign = false;
  bool dead = false;
  bool dialog = false;
  bool needsPaint = false;
  bool needsErase = false;  // the next BeginPaint sends WM_ERASEBKGND
  RECT update{};
  HFONT font = nullptr;
  HANDLE actCtx = nullptr;  // the activation context it was made in (a reference)
  // The window's own scroll bars (SB_HORZ, SB_VERT): their values once set.
  SCROLLINFO scroll[2]{};
  bool scrollSet[2]{};
  std::unique_ptr<ControlState> state;
};

struct Table {
  std::recursive_mutex lock;
  std::map<HWND, std::shared_ptr<Window>> windows;
  std::vector<std::shared_ptr<WindowClass>> classes;
  std::deque<uintptr_t> freeHandles;
  uintptr_t nextHandle = 0x10010;
  ATOM nextAtom = 0xC000;
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
};

Table& table();
/// The live window, or null with ERROR_INVALID_WINDOW_HANDLE; caller holds the lock.
Window* find(HWND w);
/// The record, even of a window being destroyed (for the calls still inside it).
std::shared_ptr<Window> record(HWND w);
/// The non-client parts of a window of class \p className with \p style and \p exStyle, as
/// insets from its window rectangle: a top-level window's frame and caption, and the
/// scroll-bar areas (a combo box keeps WS_VSCROLL and WS_HSCROLL for its list).
RECT frameInsets(DWORD style, DWORD exStyle, std::u16string_view className);
/// The same for the window \p w, cut so that its client area is never negative.
RECT nonClientInsets(const Window& w);
/// The edge of a child window with WS_BORDER or WS_EX_CLIENTEDGE (0 for others).
int childEdgeWidth(const Window& w);
/// DefWindowProcW's WM_NCPAINT: the frame, caption and scroll-bar areas of \p w drawn
/// through its window DC (nonclient.cpp).
void paintNonClient(HWND w);
/// Copies \p text cut to \p max - 1 and terminated; \returns the characters copied.
int copyText(std::u16string_view text, LPWSTR out, int max);

/// Registers a platform class (once per process, again after a reset).
void registerSystemClass(const char16_t* name, WNDPROC proc, int wndExtra, UINT style = 0);
/// Calls every platform class registrar (after a reset).
void registerSystemClasses();
using ClassRegistrar = void (*)();
bool addClassRegistrar(ClassRegistrar r);

/// The control state of \p w, made on first use.
template <class T>
T& stateOf(HWND w) {
  auto rec = record(w);
  std::lock_guard<std::recursive_mutex> g(table().lock);
  if (!rec) {
    static thread_local T dummy;
    dummy = T{};
    return dummy;
  }
  if (!rec->state) rec->state = std::make_unique<T>();
  return static_cast<T&>(*rec->state);
}

/// WM_COMMAND with \p code to the parent, as a control notifies.
void notifyParent(HWND control, WORD code);

/// WM_DRAWITEM to the parent of an owner-drawn control (the whole item drawn): on \p dc
/// (null: none) in \p item (null: the control's client area).
void sendDrawItem(HWND control, UINT ctlType, UINT itemId, UINT itemState, ULONG_PTR itemData,
                  HDC dc = nullptr, const RECT* item = nullptr);

/// Messages: the procedure call of one message on the window's thread.
LRESULT callProc(HWND w, UINT msg, WPARAM wp, LPARAM lp);

/// An atom or resource id passed where a name may stand.
inline bool IS_INTRESOURCE_ATOM(const void* p) { return (reinterpret_cast<ULONG_PTR>(p) >> 16) == 0; }

/// Drops every timer of \p w (it is being destroyed).
void dropWindowTimers(HWND w);

/// The host's pointer comes onto \p w: a window tracked for leaving hears WM_MOUSELEAVE.
void pointerMovesTo(HWND w);

/// Whether a user reaches \p w: it and its ancestors are visible and enabled windows.
bool userReaches(HWND w);

/// Dialog helpers for the dialog manager's defaults.
bool isDialog(HWND w);

/// A modal dialog of the platform's own (a message box) from the template \p bytes: made
/// over \p owner (disabled meanwhile), \p act runs in its modal loop, and a dialog still
/// open after it is closed as by the close box. Neither the host's dialog scripts nor its
/// dialog records see it. \returns EndDialog's result, -1 when it cannot be made.
INT_PTR runHostModal(const BYTE* bytes, size_t size, HWND owner, DLGPROC proc, LPARAM param,
                     const std::function<void(HWND)>& act);

}  // namespace user_impl
