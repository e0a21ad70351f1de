// platform/src/user/button.cpp - the "Button" class: push buttons, check boxes, radio
// buttons, group boxes and owner-drawn buttons
// A press and release on the button (or the space bar) clicks it: automatic kinds change
// their check first, then the parent gets BN_CLICKED. A release outside the button is no
// click. A push button shows its icon (BM_SETIMAGE) left of its text, or centred alone.

#include "win/user.h"

#include "win/resource.h"

#include "looks.h"
#include "window_state.h"

#include <algorithm>
#include <string>
#include <utility>

namespace button_impl {

using namespace user_impl;

// Keeps each button's check, press and focus, and turns window messages into state changes,
// repaints and parent notifications. ButtonProc is the centre: a mouse or space bar release ends
// in clicked, and BM_CLICK gets there by sending itself the two mouse messages. WM_PAINT goes to
// paintButton, which chooses a painter from the style. The style is not copied into the state but
// read from the window when needed, so a change by BM_SETSTYLE counts from the next message on.
struct ButtonState : ControlState {
  UINT check = BST_UNCHECKED;
  bool pushed = false;
  bool focused = false;
  HANDLE icon = nullptr;    ///< BM_SETIMAGE IMAGE_ICON; not owned
  HANDLE bitmap = nullptr;  ///< BM_SETIMAGE IMAGE_BITMAP, kept and answered only
};

// The kinds are numbers in the masked low bits, not flags, so they are compared for equality;
// BS_PUSHLIKE and BS_LEFTTEXT lie outside the mask and are tested on the full style.
DWORD kindOf(HWND w) { return static_cast<DWORD>(GetWindowLongPtrW(w, GWL_STYLE)) & BS_TYPEMASK; }

bool isRadio(DWORD kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }

void drawOwner(HWND w, const ButtonState& s, HDC dc) {
  sendDrawItem(w, ODT_BUTTON, 0, (s.pushed ? ODS_SELECTED : 0) | (s.focused ? ODS_FOCUS : 0), 0,
               dc);
}

DWORD buttonStyle(HWND w) { return static_cast<DWORD>(GetWindowLongPtrW(w, GWL_STYLE)); }

bool isPushButton(HWND w) {
  const DWORD k = kindOf(w);
  return k == BS_PUSHBUTTON || k == BS_DEFPUSHBUTTON;
}

// A push button shows the default frame while it has the focus; otherwise the dialog's
// default button does, unless another push button has the focus. Outside a dialog the
// style says.
bool showsDefault(HWND w, const ButtonState& s) {
  if (s.focused) return true;
  HWND parent = GetAncestor(w, GA_PARENT);
  if (parent == nullptr || !isDialog(parent)) return kindOf(w) == BS_DEFPUSHBUTTON;
  HWND focus = GetFocus();
  // Only a focused sibling that reports itself as a push button takes the frame away. With the
  // focus in an edit, for example, the dialog's default button keeps it.
  if (focus != nullptr && focus != w && GetAncestor(focus, GA_PARENT) == parent &&
      (SendMessageW(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0)
    return false;
  const auto def = static_cast<DWORD>(SendMessageW(parent, DM_GETDEFID, 0, 0));
  // DM_GETDEFID answers the id in the low word and DC_HASDEFID in the high word. Without the high
  // word test, an answer of 0 would match a button whose id is 0.
  return HIWORD(def) == DC_HASDEFID && LOWORD(def) == GetDlgCtrlID(w);
}

// A push button taking or losing the focus takes the default frame from the dialog's
// default button or gives it back: that one is drawn again too.
void invalidateDefault(HWND w) {
  HWND parent = GetAncestor(w, GA_PARENT);
  if (!isPushButton(w) || parent == nullptr || !isDialog(parent)) return;
  const auto def = static_cast<DWORD>(SendMessageW(parent, DM_GETDEFID, 0, 0));
  if (HIWORD(def) != DC_HASDEFID) return;
  HWND other = GetDlgItem(parent, LOWORD(def));
  // The button itself is left out because the focus handlers have already invalidated it.
  if (other != nullptr && other != w) InvalidateRect(other, nullptr, FALSE);
}

// Horizontal text placement from BS_LEFT / BS_RIGHT / BS_CENTER, else \p fallback.
UINT buttonHorizontal(DWORD style, UINT fallback) {
  // BS_CENTER is BS_LEFT and BS_RIGHT together, so the mask yields one of four values; 0 means the
  // style names no side and the fallback applies.
  switch (style & BS_CENTER) {
    case BS_LEFT: return DT_LEFT;
    case BS_RIGHT: return DT_RIGHT;
    case BS_CENTER: return DT_CENTER;
  }
  return fallback;
}

// The label's flags: one line centred vertically unless BS_MULTILINE, BS_TOP or BS_BOTTOM.
UINT buttonTextFlags(DWORD style, UINT horizontal) {
  UINT flags = buttonHorizontal(style, horizontal);
  // Leaves before the vertical flags, since DT_VCENTER and DT_BOTTOM have a meaning only together
  // with DT_SINGLELINE.
  if ((style & BS_MULTILINE) != 0) return flags | DT_WORDBREAK;
  flags |= DT_SINGLELINE;
  // BS_VCENTER is BS_TOP and BS_BOTTOM together; both bits set and neither set end alike in
  // DT_VCENTER.
  switch (style & BS_VCENTER) {
    case BS_TOP: return flags | DT_TOP;
    case BS_BOTTOM: return flags | DT_BOTTOM;
  }
  return flags | DT_VCENTER;
}

RECT inflated(const RECT& r, int by) {
  return RECT{r.left - by, r.top - by, r.right + by, r.bottom + by};
}

void paintPushLike(HWND w, const ButtonState& s, HDC dc, const RECT& client, bool enabled) {
  FillRect(dc, &client, looksCtlColor(w, dc, WM_CTLCOLORBTN));
  // True for a check box or radio button drawn as a push button through BS_PUSHLIKE. Such a button
  // stays down while checked and gets no default frame.
  const bool pushLike = !isPushButton(w);
  const bool down = s.pushed || (pushLike && s.check == BST_CHECKED);
  const RECT face = looksButtonFace(dc, client, down, !pushLike && showsDefault(w, s));
  const std::u16string text = looksWindowText(w);
  // A button that is down moves its icon and label one pixel right and down.
  const int shift = down ? 1 : 0;
  RECT label{face.left + 1 + shift, face.top + 1 + shift, face.right - 1 + shift,
             face.bottom - 1 + shift};
  if (s.icon != nullptr) {
    // The icon at the system's icon size, or the face's height when that is less;
    // beside the text, or centred without one.
    const int side = std::min<int>(GetSystemMetrics(SM_CXICON), label.bottom - label.top);
    const int gap = looksScale(3);
    const int textWidth =
        text.empty() ? 0
                     : looksTextRect(dc, text, label, DT_SINGLELINE | DT_LEFT).right - label.left;
    // Icon, gap and text are centred as one group. With side 32, gap 3, a text of 50 and a label
    // 125 wide, the width is 85 and the icon starts 20 from the label's left. The max with 0 keeps
    // a group that is too wide from starting left of the label.
    const int width = side + (text.empty() ? 0 : gap + textWidth);
    const int left = label.left + std::max(0, (label.right - label.left - width) / 2);
    const int top = label.top + (label.bottom - label.top - side) / 2;
    DrawIconEx(dc, left, top, static_cast<HICON>(s.icon), side, side, 0, nullptr, DI_NORMAL);
    label.left = left + side + gap;
  }
  UINT flags = buttonTextFlags(buttonStyle(w), DT_CENTER);
  // The group is already centred, so the text must start right behind the icon; DT_LEFT is 0, so
  // clearing the other two bits selects it.
  if (s.icon != nullptr) flags &= ~static_cast<UINT>(DT_CENTER | DT_RIGHT);  // after the icon
  const COLORREF oldColour = SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  // A push-like button in the third state has its text drawn as if disabled, which sets it apart
  // from unchecked and checked.
  looksText(dc, text, label, flags, enabled && (!pushLike || s.check != BST_INDETERMINATE));
  SetTextColor(dc, oldColour);
  if (s.focused) {
    const int in = looksScale(3);
    looksFocusRect(dc,
                   RECT{client.left + in, client.top + in, client.right - in, client.bottom - in});
  }
}

void paintCheck(HWND w, const ButtonState& s, HDC dc, const RECT& client, bool enabled) {
  FillRect(dc, &client, looksCtlColor(w, dc, WM_CTLCOLORSTATIC));
  const DWORD style = buttonStyle(w);
  const int side = looksScale(13), gap = looksScale(4);
  const bool boxRight = (style & BS_LEFTTEXT) != 0;
  // Centred unless the style asks for top or bottom; with both bits set neither test matches and
  // the box stays centred.
  int top = client.top + (client.bottom - client.top - side) / 2;
  if ((style & BS_VCENTER) == BS_TOP) top = client.top;
  if ((style & BS_VCENTER) == BS_BOTTOM) top = client.bottom - side;
  const int left = boxRight ? client.right - side : client.left;
  const RECT box{left, top, left + side, top + side};
  if (isRadio(kindOf(w)))
    looksRadio(dc, box, s.check == BST_CHECKED, enabled, s.pushed);
  else
    looksCheckBox(dc, box, static_cast<int>(s.check), enabled, s.pushed);
  // The label takes the width the box leaves. With a client 100 wide, side 13 and gap 4, a box on
  // the right covers 87 to 100 and the label ends at 83; a box on the left lets it start at 17.
  const RECT label = boxRight ? RECT{client.left, client.top, box.left - gap, client.bottom}
                              : RECT{box.right + gap, client.top, client.right, client.bottom};
  const std::u16string text = looksWindowText(w);
  const UINT flags = buttonTextFlags(style, DT_LEFT);
  looksText(dc, text, label, flags, enabled);
  if (s.focused && !text.empty()) {
    // The focus rectangle surrounds the measured text, not the box, one pixel outside it and
    // clipped to the client area.
    RECT f = inflated(looksTextRect(dc, text, label, flags), 1);
    f.left = std::max(f.left, client.left);
    f.right = std::min(f.right, client.right);
    f.top = std::max(f.top, client.top);
    f.bottom = std::min(f.bottom, client.bottom);
    looksFocusRect(dc, f);
  }
}

// The etched frame starts half a line down; the caption interrupts its top edge.
void paintGroup(HWND w, HDC dc, const RECT& client, bool enabled) {
  HBRUSH brush = looksCtlColor(w, dc, WM_CTLCOLORSTATIC);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  RECT frame = client;
  // With a text height of 16 the frame starts 8 down, level with the middle of the caption.
  frame.top += tm.tmHeight / 2;
  looksEdge(dc, frame, LooksEdge::Etched);
  const std::u16string text = looksWindowText(w);
  if (text.empty()) return;
  const int indent = looksScale(8);
  const RECT line{client.left + indent, client.top, client.right - indent,
                  client.top + tm.tmHeight};
  const UINT flags = buttonHorizontal(buttonStyle(w), DT_LEFT) | DT_SINGLELINE | DT_TOP;
  const RECT at = looksTextRect(dc, text, line, flags);
  const RECT behind{at.left - 1, at.top, at.right + 1, at.bottom};
  // Order matters: the frame is drawn first, this fill then wipes the piece behind the caption,
  // and the text goes on top.
  FillRect(dc, &behind, brush);
  looksText(dc, text, line, flags, enabled);
}

void paintButton(HWND w, HDC dc, const ButtonState& s) {
  const DWORD kind = kindOf(w);
  // Owner-drawn buttons leave before the font is selected or any background filled; the parent
  // draws everything.
  if (kind == BS_OWNERDRAW) {
    drawOwner(w, s, dc);
    return;
  }
  RECT client{};
  GetClientRect(w, &client);
  const HFONT oldFont = looksSelectFont(w, dc);
  const bool enabled = IsWindowEnabled(w) != FALSE;
  // The group box is tested before BS_PUSHLIKE, so that bit does not turn a group box into a push
  // button.
  if (kind == BS_GROUPBOX)
    paintGroup(w, dc, client, enabled);
  else if (isPushButton(w) || (buttonStyle(w) & BS_PUSHLIKE) != 0)
    paintPushLike(w, s, dc, client, enabled);
  else
    paintCheck(w, s, dc, client, enabled);
  SelectObject(dc, oldFont);
}

// The other automatic radio buttons of the group lose their check.
void uncheckGroup(HWND w) {
  HWND parent = GetAncestor(w, GA_PARENT);
  if (parent == nullptr) return;
  // GetNextDlgGroupItem goes round the group, so the walk ends when it is back at w, or at null.
  for (HWND c = GetNextDlgGroupItem(parent, w, FALSE); c != nullptr && c != w;
       c = GetNextDlgGroupItem(parent, c, FALSE)) {
    WCHAR cls[16];
    GetClassNameW(c, cls, 16);
    // BM_SETCHECK changes the check without a BN_CLICKED, so the parent hears only of the button
    // that was clicked. Plain BS_RADIOBUTTON members keep their check, as the program manages
    // those.
    if (std::u16string(cls) == u"Button" && kindOf(c) == BS_AUTORADIOBUTTON)
      SendMessageW(c, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

void clicked(HWND w) {
  auto& s = stateOf<ButtonState>(w);
  switch (kindOf(w)) {
    // The third state, if one is set, goes to checked here, since only BST_CHECKED leads to
    // unchecked.
    case BS_AUTOCHECKBOX: s.check = s.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED; break;
    // Steps from unchecked (0) to checked (1) to indeterminate (2) and back to 0.
    case BS_AUTO3STATE: s.check = (s.check + 1) % 3; break;
    case BS_AUTORADIOBUTTON:
      s.check = BST_CHECKED;
      uncheckGroup(w);
      break;
  }
  InvalidateRect(w, nullptr, FALSE);
  // Comes last so that a handler asking BM_GETCHECK sees the new check. The parent's code runs
  // inside this call and may destroy the button, so s is not used after it.
  notifyParent(w, BN_CLICKED);
}

LRESULT CALLBACK ButtonProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  auto& s = stateOf<ButtonState>(w);
  switch (msg) {
    case WM_LBUTTONDOWN:
      // The press is not recorded, so the release that follows finds pushed false and does not
      // click.
      if (kindOf(w) == BS_GROUPBOX) return 0;
      s.pushed = true;
      SetFocus(w);
      InvalidateRect(w, nullptr, FALSE);
      return 0;
    case WM_LBUTTONUP: {
      // A release counts only after a press that is still held; WM_KILLFOCUS clears pushed, so
      // losing the focus in between cancels the click.
      if (!std::exchange(s.pushed, false)) return 0;
      RECT client{};
      GetClientRect(w, &client);
      // The words are signed: 0xFFFB is -5, a point left of or above the client area, and not
      // 65531.
      const POINT at{static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp))};
      InvalidateRect(w, nullptr, FALSE);
      // PtInRect finds no point in an empty rectangle, so a button without a size skips that test;
      // otherwise BM_CLICK could not click it.
      const bool empty = client.right <= client.left || client.bottom <= client.top;
      if (!empty && !PtInRect(&client, at)) return 0;
      clicked(w);
      return 0;
    }
    case WM_KEYDOWN:
      if (wp == VK_SPACE) s.pushed = true;
      return 0;
    case WM_KEYUP:
      // The key is tested first, so releasing another key does not clear a press held by the space
      // bar.
      if (wp == VK_SPACE && std::exchange(s.pushed, false)) clicked(w);
      return 0;
    case BM_CLICK:
      if (!IsWindowEnabled(w)) return 0;
      // Both messages carry the point 0,0, which lies in a non-empty client area. The button takes
      // the focus as with a real press.
      SendMessageW(w, WM_LBUTTONDOWN, 0, 0);
      SendMessageW(w, WM_LBUTTONUP, 0, 0);
      return 0;
    case BM_GETCHECK: return s.check;
    case BM_SETCHECK: {
      const DWORD k = kindOf(w);
      if (k == BS_PUSHBUTTON || k == BS_DEFPUSHBUTTON || k == BS_GROUPBOX || k == BS_OWNERDRAW)
        return 0;
      // Kinds with two states turn indeterminate into checked: 2 becomes 1 on BS_AUTOCHECKBOX but
      // stays 2 on BS_AUTO3STATE.
      const UINT v =
          static_cast<UINT>(wp) == BST_INDETERMINATE && k != BS_3STATE && k != BS_AUTO3STATE
              ? BST_CHECKED
              : static_cast<UINT>(wp) & 3;
      if (v != s.check) {
        s.check = v;
        InvalidateRect(w, nullptr, FALSE);
      }
      return 0;
    }
    case BM_SETIMAGE: {
      HANDLE* slot = wp == IMAGE_ICON ? &s.icon : wp == IMAGE_BITMAP ? &s.bitmap : nullptr;
      if (slot == nullptr) return 0;
      // The former handle is answered, not destroyed; releasing it is left to the sender.
      HANDLE old = std::exchange(*slot, reinterpret_cast<HANDLE>(lp));
      InvalidateRect(w, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE:
      return reinterpret_cast<LRESULT>(wp == IMAGE_ICON     ? s.icon
                                       : wp == IMAGE_BITMAP ? s.bitmap
                                                            : nullptr);
    // The check is in the low two bits, with BST_PUSHED (4) and BST_FOCUS (8) above it: a checked
    // button with the focus answers 9.
    case BM_GETSTATE: return s.check | (s.pushed ? BST_PUSHED : 0) | (s.focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
      if (std::exchange(s.pushed, wp != 0) != s.pushed) InvalidateRect(w, nullptr, FALSE);
      return 0;
    case BM_SETSTYLE: {
      const auto style = static_cast<DWORD>(GetWindowLongPtrW(w, GWL_STYLE));
      // Only the low 16 bits, the button's own styles, are replaced; window styles such as
      // WS_VISIBLE and WS_DISABLED lie above them and stay.
      SetWindowLongPtrW(w, GWL_STYLE, static_cast<LONG_PTR>((style & ~0xFFFFu) | (wp & 0xFFFF)));
      if (lp != 0) InvalidateRect(w, nullptr, TRUE);
      return 0;
    }
    case WM_GETDLGCODE:
      // showsDefault asks a focused sibling for this code, so the two push button answers also
      // decide which button shows the default frame.
      switch (kindOf(w)) {
        case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX: return DLGC_STATIC;
      }
      return DLGC_BUTTON;
    case WM_SETFOCUS:
      s.focused = true;
      InvalidateRect(w, nullptr, FALSE);
      invalidateDefault(w);
      return 0;
    case WM_KILLFOCUS:
      s.focused = false;
      s.pushed = false;
      InvalidateRect(w, nullptr, FALSE);
      invalidateDefault(w);
      return 0;
    case WM_ENABLE: InvalidateRect(w, nullptr, FALSE); return 0;
    // Invalidating before the text is stored is enough, since it only marks the area and the
    // painting comes with a later WM_PAINT.
    case WM_SETTEXT: InvalidateRect(w, nullptr, TRUE); return DefWindowProcW(w, msg, wp, lp);
    case WM_PAINT: return looksPaint(w, [&](HDC dc) { paintButton(w, dc, s); });
  }
  return DefWindowProcW(w, msg, wp, lp);
}

void registerButton() { registerSystemClass(u"Button", ButtonProc, 0, CS_DBLCLKS | CS_PARENTDC); }
// Initialising this constant registers the class and also hands over the function, so that the
// registration can be run again.
[[maybe_unused]] const bool kButtonRegistered = [] {
  addClassRegistrar(registerButton);
  registerButton();
  return true;
}();

}  // namespace button_impl
