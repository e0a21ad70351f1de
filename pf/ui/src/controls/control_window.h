// pf/ui/src/controls/control_window.h - a control's own procedure and place on its window
// The picture and icon controls replace the procedure of their dialog item and keep
// themselves in its GWLP_USERDATA; each message reaches the control's OnWindowMessage
// as a CMsgInfo of the dialog window. They redraw through their dialog, over their own
// place in it. Private to src/controls/.
#pragma once

#include "qvui/controls/ctrlbase.h"
#include "win/user.h"

namespace Qvpf {

/// The procedure of windows subclassed for a \p Control: the object of GWLP_USERDATA
/// gets the message; a window whose object is gone is answered by DefWindowProcW.
template <class Control>
LRESULT CALLBACK ControlWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<Control*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  CMsgInfo info(message, wParam, lParam, self->GetDialogWindow());
  return self->OnWindowMessage(info);
}

/// Keeps \p object in \p window's GWLP_USERDATA and puts \p procedure in place.
/// \returns the previous procedure; null for a null window.
inline WNDPROC SubclassControlWindow(HWND window, WNDPROC procedure, void* object) {
  if (window == nullptr) return nullptr;
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
  return reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
}

/// Undoes SubclassControlWindow for an object that goes: \p previous comes back only while
/// \p procedure is still the window's (a procedure put over it keeps its chain), and the
/// window no longer names \p object.
inline void RestoreControlWindow(HWND window, WNDPROC procedure, WNDPROC previous, void* object) {
  if (!IsWindow(window)) return;
  if (previous != nullptr &&
      GetWindowLongPtrW(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(procedure))
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
  if (GetWindowLongPtrW(window, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(object))
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
}

/// \p message through \p previous, or DefWindowProcW while none is saved.
inline LRESULT CallSavedProcedure(WNDPROC previous, HWND window, const CMsgInfo& message) {
  if (previous == nullptr)
    return DefWindowProcW(window, message.GetMessage(), message.GetWParam(), message.GetLParam());
  return CallWindowProcW(previous, window, message.GetMessage(), message.GetWParam(),
                         message.GetLParam());
}

/// \p window's rectangle in the client coordinates of \p dialog.
inline RECT WindowRectInDialog(HWND window, HWND dialog) {
  RECT rect{};
  GetWindowRect(window, &rect);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

/// Invalidates and erases \p dialog over \p rect, its children and frames too.
inline bool RedrawDialogArea(HWND dialog, const RECT& rect) {
  return RedrawWindow(dialog, &rect, nullptr,
                      RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME) != FALSE;
}

/// The hand cursor over \p window while it is enabled and visible.
inline void ShowHandCursor(HWND window) {
  if (IsWindowEnabled(window) && IsWindowVisible(window)) SetCursor(LoadCursorW(nullptr, IDC_HAND));
}

}  // namespace Qvpf
