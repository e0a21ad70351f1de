// platform/src/user/commctrl.cpp - common-control set-up and the notifications the
// controls share

#include "win/commctrl.h"

#include "commctrl_state.h"

namespace user_impl {

// Carries the controls' reports to their parents and holds small helpers for style bits, packed
// mouse points and item text. notifyCode builds a bare header and goes through sendNotify, which
// stamps control, id and code into the caller's own header, so a larger structure that begins with
// an NMHDR can travel by that first member.
LRESULT sendNotify(HWND control, UINT code, NMHDR& hdr) {
  hdr.hwndFrom = control;
  hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
  hdr.code = code;
  HWND parent = GetAncestor(control, GA_PARENT);
  // GetParent can also give a popup's owner.
  if (parent == nullptr) parent = GetParent(control);
  if (parent == nullptr) return 0;
  return SendMessageW(parent, WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
}

LRESULT notifyCode(HWND control, UINT code) {
  NMHDR hdr{};
  return sendNotify(control, code, hdr);
}

// The position is cut to 16 bits: 70000 arrives as 4464.
void sendScroll(HWND control, bool vertical, WORD code, int pos) {
  HWND parent = GetAncestor(control, GA_PARENT);
  if (parent == nullptr) return;
  SendMessageW(parent, vertical ? WM_VSCROLL : WM_HSCROLL, MAKELONG(code, static_cast<WORD>(pos)),
               reinterpret_cast<LPARAM>(control));
}

DWORD styleBits(HWND w) { return static_cast<DWORD>(GetWindowLongPtrW(w, GWL_STYLE)); }

POINT pointOf(LPARAM lp) {
  const auto v = static_cast<DWORD>(lp);
  // Going through short keeps points left of or above the origin negative: 0xFFFF gives -1.
  return POINT{static_cast<short>(LOWORD(v)), static_cast<short>(HIWORD(v))};
}

LPARAM pointParam(POINT pt) {
  return static_cast<LPARAM>(MAKELONG(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
}

int copyItemText(const std::u16string& text, LPWSTR out, int max) {
  // LPSTR_TEXTCALLBACKW is a marker, not a buffer.
  if (out == nullptr || out == LPSTR_TEXTCALLBACKW || max < 1) return 0;
  return copyText(text, out, max);
}

std::u16string itemText(LPCWSTR text) {
  if (text == nullptr || text == LPSTR_TEXTCALLBACKW) return u"";
  return text;
}

}  // namespace user_impl

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce) {
  return picce != nullptr && picce->dwSize == sizeof(INITCOMMONCONTROLSEX) ? TRUE : FALSE;
}

void InitCommonControls() {}
