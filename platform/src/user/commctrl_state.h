// platform/src/user/commctrl_state.h - what the common controls share
#pragma once

#include "win/commctrl.h"

#include "window_state.h"

#include <string>

namespace user_impl {

/// Fills \p hdr (the control, its id, \p code) and sends it to the parent as WM_NOTIFY.
/// \returns the parent's answer (0 when there is none).
LRESULT sendNotify(HWND control, UINT code, NMHDR& hdr);
/// A bare NMHDR notification \p code; \returns the parent's answer.
LRESULT notifyCode(HWND control, UINT code);
/// WM_HSCROLL (WM_VSCROLL when \p vertical) with \p code and \p pos to the parent.
void sendScroll(HWND control, bool vertical, WORD code, int pos);
/// A control's style bits.
DWORD styleBits(HWND w);
/// The point of a mouse message's lParam.
POINT pointOf(LPARAM lp);
/// A mouse message's lParam for \p pt.
LPARAM pointParam(POINT pt);
/// Copies \p text into a caller's buffer of \p max characters (cut, terminated); a null
/// buffer or a size below 1 copies nothing. \returns the characters copied.
int copyItemText(const std::u16string& text, LPWSTR out, int max);
/// A text given to a control: empty for null or LPSTR_TEXTCALLBACKW.
std::u16string itemText(LPCWSTR text);

/// DTN_DATETIMECHANGE from \p picker with its time, as when the user changed it.
void pickerChanged(HWND picker);

}  // namespace user_impl
