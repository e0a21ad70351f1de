// pf/ui/src/controls/edit_chain.h - the procedure chain of subclassed edits and buttons
// The previous procedure of a subclassed edit (or push button) is kept on the window too,
// so that a control that goes while another procedure sits over its own leaves a chain
// that still reaches the window's own procedure. Private to src/controls/.
#pragma once

#include "control_window.h"
#include "win/user.h"

namespace Qvpf {

inline constexpr char16_t kEditChainProperty[] = u"QvpfEditPreviousProc";
inline constexpr char16_t kButtonChainProperty[] = u"QvpfButtonPreviousProc";

/// SubclassControlWindow, the previous procedure also kept in the window's property.
inline WNDPROC SubclassEditWindow(HWND window, WNDPROC procedure, void* object,
                                  LPCWSTR property = kEditChainProperty) {
  WNDPROC previous = SubclassControlWindow(window, procedure, object);
  if (window != nullptr) SetPropW(window, property, reinterpret_cast<HANDLE>(previous));
  return previous;
}

/// Undoes SubclassEditWindow; the property stays while \p procedure is still in the chain.
inline void RestoreEditWindow(HWND window, WNDPROC procedure, WNDPROC previous, void* object,
                              LPCWSTR property = kEditChainProperty) {
  if (!IsWindow(window)) return;
  const bool ours =
      GetWindowLongPtrW(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(procedure);
  RestoreControlWindow(window, procedure, previous, object);
  if (ours) RemovePropW(window, property);
}

/// A message for an edit whose box is gone: to the kept previous procedure, else
/// DefWindowProcW.
inline LRESULT CallOrphanedEdit(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                LPCWSTR property = kEditChainProperty) {
  auto previous = reinterpret_cast<WNDPROC>(GetPropW(window, property));
  if (message == WM_NCDESTROY) RemovePropW(window, property);
  if (previous == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return CallWindowProcW(previous, window, message, wParam, lParam);
}

}  // namespace Qvpf
