// pf/ui/src/controls/edit_chain.h - the procedure chain of the edits of edit boxes
// The previous procedure of a subclassed edit is kept on the window too, so that a box
// that goes while another procedure sits over its own leaves a chain that still reaches
// the edit's own procedure. Private to src/controls/.
#pragma once

#include "control_window.h"
#include "win/user.h"

namespace Qvpf {

inline constexpr char16_t kEditChainProperty[] = u"QvpfEditPreviousProc";

/// SubclassControlWindow, the previous procedure also kept in the window's property.
inline WNDPROC SubclassEditWindow(HWND window, WNDPROC procedure, void* object) {
  WNDPROC previous = SubclassControlWindow(window, procedure, object);
  if (window != nullptr) SetPropW(window, kEditChainProperty, reinterpret_cast<HANDLE>(previous));
  return previous;
}

/// Undoes SubclassEditWindow; the property stays while \p procedure is still in the chain.
inline void RestoreEditWindow(HWND window, WNDPROC procedure, WNDPROC previous, void* object) {
  if (!IsWindow(window)) return;
  const bool ours =
      GetWindowLongPtrW(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(procedure);
  RestoreControlWindow(window, procedure, previous, object);
  if (ours) RemovePropW(window, kEditChainProperty);
}

/// A message for an edit whose box is gone: to the kept previous procedure, else
/// DefWindowProcW.
inline LRESULT CallOrphanedEdit(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto previous = reinterpret_cast<WNDPROC>(GetPropW(window, kEditChainProperty));
  if (message == WM_NCDESTROY) RemovePropW(window, kEditChainProperty);
  if (previous == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return CallWindowProcW(previous, window, message, wParam, lParam);
}

}  // namespace Qvpf
