// platform/src/user/combobox.cpp - the "ComboBox" class: simple, drop-down and drop-down
// list, owner-drawn too
// The items live in the combo box's list child ("ComboLBox", id 1000); the simple and
// drop-down kinds have an "Edit" child (id 1001) whose changes the combo box passes on
// as CBN_EDITUPDATE and CBN_EDITCHANGE.

#include "win/user.h"

#include "looks.h"
#include "window_state.h"
#include "win/error.h"

#include <algorithm>
#include <string>
#include <vector>

namespace combobox_impl {

using namespace user_impl;

// Runs a combo box as a parent around its child windows, with the list as the one place for items
// and selection. ComboBoxProc first passes on the messages that listMessage can translate and
// handles the others itself. A new selection reaches the edit through syncEdit, and the children's
// notifications come back as WM_COMMAND to be renamed for the parent. fieldHeight feeds
// comboParts, whose rectangles serve layout, painting and GetComboBoxInfo alike. WM_CREATE has to
// succeed first, as much of the code uses the list without a test.
constexpr int kListId = 1000;
constexpr int kEditId = 1001;

// Both handles are null until WM_CREATE. A drop-down list has no edit, so a null edit is how the
// code below recognises a box that must show and answer its text from the list.
struct ComboState : ControlState {
  HWND list = nullptr;
  HWND edit = nullptr;
  bool dropped = false;
  bool syncing = false;  // the combo box sets its edit's text itself
  int droppedWidth = 0;  // CB_SETDROPPEDWIDTH; 0: the combo box's width
  int fieldItemHeight = -1;  // CB_SETITEMHEIGHT of the field (-1); -1: from the font
  int minVisible = 30;       // CB_SETMINVISIBLE
};

// CBS_SIMPLE, CBS_DROPDOWN and CBS_DROPDOWNLIST are 1, 2 and 3, numbers and not flags, so they
// must be compared for equality.
DWORD kindOf(HWND w) { return static_cast<DWORD>(GetWindowLongPtrW(w, GWL_STYLE)) & 3; }

// Tells focus moving between the box and its parts from focus leaving it; a null window counts as
// outside.
bool inside(HWND combo, HWND w) { return w == combo || (w != nullptr && IsChild(combo, w)); }

// The edit shows the selected item's text.
void syncEdit(HWND w, ComboState& s) {
  if (s.edit == nullptr) return;
  const LRESULT cur = SendMessageW(s.list, LB_GETCURSEL, 0, 0);
  std::u16string text;
  // With nothing selected the text stays empty and the edit is cleared.
  if (cur >= 0) {
    // LB_GETTEXT also writes a terminating zero, so "abc" needs four units; the last one is cut
    // off again below.
    text.resize(
        static_cast<size_t>(SendMessageW(s.list, LB_GETTEXTLEN, static_cast<WPARAM>(cur), 0)) + 1);
    SendMessageW(s.list, LB_GETTEXT, static_cast<WPARAM>(cur),
                 reinterpret_cast<LPARAM>(text.data()));
    text.resize(text.size() - 1);
  }
  // Notifications the edit sends during SetWindowTextW arrive in WM_COMMAND before it returns. The
  // flag makes that handler drop them, so the parent does not take the box's own update for
  // typing.
  s.syncing = true;
  SetWindowTextW(s.edit, text.c_str());
  s.syncing = false;
  (void)w;
}

// The field: a line of the combo box's font with room for its edge, never more than the
// window; the rest of the window's height is the list's when it drops.
int fieldHeight(HWND w) {
  RECT client{};
  GetClientRect(w, &client);
  // A field of a set item height: that height inside the two-pixel edge.
  if (const int set = stateOf<ComboState>(w).fieldItemHeight; set >= 0)
    return std::min<int>(client.bottom, set + 4);
  HDC dc = GetDC(w);
  TEXTMETRICW tm{};
  // Without a device context the text height stays 0 and the field is only its padding.
  if (dc != nullptr) {
    const HFONT old = looksSelectFont(w, dc);
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(w, dc);
  }
  // With a text height of 16 and a padding of 8 the field is 24 high, or 20 in a window whose
  // client area is only 20 high.
  return std::min<int>(client.bottom, tm.tmHeight + looksScale(8));
}

// The rectangles are in the combo box's client coordinates; item and button lie side by side
// inside the edge.
struct ComboParts {
  RECT field{};   ///< the whole field with its edge
  RECT item{};    ///< the text's place inside the edge
  RECT button{};  ///< the drop-down arrow
};

ComboParts comboParts(HWND w) {
  ComboParts p;
  RECT client{};
  GetClientRect(w, &client);
  p.field = RECT{0, 0, client.right, fieldHeight(w)};
  const int edge = 2;  // the sunken edge is two pixels at any size
  // The max keeps right and bottom from falling below left and top in a window smaller than its
  // edges.
  const RECT inside{edge, edge, std::max<int>(edge, client.right - edge),
                    std::max<int>(edge, p.field.bottom - edge)};
  // The arrow takes at most half of the inner width, so the text keeps the rest. With a client 100
  // wide and an arrow of 16, the inside is 2 to 98, the item 2 to 82 and the button 82 to 98. A
  // simple box gets a button of no width.
  const int arrow = kindOf(w) == CBS_SIMPLE
                        ? 0
                        : std::min<int>(looksScrollSize(), (inside.right - inside.left) / 2);
  p.button = RECT{inside.right - arrow, inside.top, inside.right, inside.bottom};
  p.item = RECT{inside.left, inside.top, inside.right - arrow, inside.bottom};
  return p;
}

// The edit sits in the field's text place; the list under the field.
void layoutCombo(HWND w, const ComboState& s) {
  const ComboParts p = comboParts(w);
  if (s.edit != nullptr)
    SetWindowPos(s.edit, nullptr, p.item.left, p.item.top, p.item.right - p.item.left,
                 p.item.bottom - p.item.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // A simple combo box's list is always there, under its field.
  if (kindOf(w) == CBS_SIMPLE && s.list != nullptr) {
    RECT client{};
    GetClientRect(w, &client);
    // The max gives the list a height of 0, not a negative one, when the field fills the window. A
    // drop-down kind's list is placed by CB_SHOWDROPDOWN instead.
    SetWindowPos(s.list, nullptr, 0, p.field.bottom, client.right,
                 std::max<int>(client.bottom - p.field.bottom, 0), SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void paintCombo(HWND w, HDC dc, const ComboState& s) {
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(w, GWL_STYLE));
  const bool enabled = IsWindowEnabled(w) != FALSE;
  const ComboParts p = comboParts(w);
  HBRUSH brush = looksCtlColor(w, dc, enabled ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC);
  FillRect(dc, &p.field, brush);
  looksEdge(dc, p.field, LooksEdge::Sunken);
  if (kindOf(w) != CBS_SIMPLE) looksArrowButton(dc, p.button, LooksArrow::Down, s.dropped, enabled);
  const LRESULT cur = SendMessageW(s.list, LB_GETCURSEL, 0, 0);
  // While the list is down the field shows no highlight or focus mark.
  const bool focused = GetFocus() == w && !s.dropped;
  if ((style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0) {
    // The field of an owner-drawn combo box is the owner's, in the combo box's font; -1
    // for an empty one.
    const auto data = cur >= 0 ? static_cast<ULONG_PTR>(SendMessageW(s.list, LB_GETITEMDATA,
                                                                     static_cast<WPARAM>(cur), 0))
                               : 0;
    const HFONT oldFont = looksSelectFont(w, dc);
    sendDrawItem(w, ODT_COMBOBOX, static_cast<UINT>(cur),
                 ODS_COMBOBOXEDIT | (focused ? ODS_SELECTED | ODS_FOCUS : 0) |
                     (enabled ? 0 : ODS_DISABLED),
                 data, dc, &p.item);
    SelectObject(dc, oldFont);
  } else if (s.edit == nullptr) {
    // Reached only without an edit; otherwise the edit child draws the text and the field needs
    // just its background, edge and arrow.
    std::u16string text;
    if (cur >= 0) {
      text.resize(
          static_cast<size_t>(SendMessageW(s.list, LB_GETTEXTLEN, static_cast<WPARAM>(cur), 0)) +
          1);
      SendMessageW(s.list, LB_GETTEXT, static_cast<WPARAM>(cur),
                   reinterpret_cast<LPARAM>(text.data()));
      text.resize(text.size() - 1);
    }
    const RECT mark{p.item.left + 1, p.item.top + 1, p.item.right - 1, p.item.bottom - 1};
    // The text colour is put back below, before the focus rectangle, so the highlight colour does
    // not leak into later drawing.
    const COLORREF oldColour = GetTextColor(dc);
    if (focused) {
      looksFill(dc, mark, COLOR_HIGHLIGHT);
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    const HFONT oldFont = looksSelectFont(w, dc);
    const int pad = looksScale(2);
    // DT_NOPREFIX shows an "&" in an item as it is and does not underline the next letter.
    looksText(dc, text, RECT{mark.left + pad, mark.top, mark.right - pad, mark.bottom},
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, enabled);
    SelectObject(dc, oldFont);
    SetTextColor(dc, oldColour);
    if (focused) looksFocusRect(dc, mark);
  }
}

// Lists the messages whose parameters and result mean the same for both classes, so they can be
// passed on unchanged; CB_ERR and LB_ERR are both -1. 0 means that the combo box handles the
// message itself.
UINT listMessage(UINT cb) {
  switch (cb) {
    case CB_ADDSTRING: return LB_ADDSTRING;
    case CB_DELETESTRING: return LB_DELETESTRING;
    case CB_GETCOUNT: return LB_GETCOUNT;
    case CB_GETCURSEL: return LB_GETCURSEL;
    case CB_GETLBTEXT: return LB_GETTEXT;
    case CB_GETLBTEXTLEN: return LB_GETTEXTLEN;
    case CB_INSERTSTRING: return LB_INSERTSTRING;
    case CB_RESETCONTENT: return LB_RESETCONTENT;
    case CB_FINDSTRING: return LB_FINDSTRING;
    case CB_FINDSTRINGEXACT: return LB_FINDSTRINGEXACT;
    case CB_SELECTSTRING: return LB_SELECTSTRING;
    case CB_SETCURSEL: return LB_SETCURSEL;
    case CB_GETITEMDATA: return LB_GETITEMDATA;
    case CB_SETITEMDATA: return LB_SETITEMDATA;
  }
  return 0;
}

LRESULT CALLBACK ComboBoxProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  auto& s = stateOf<ComboState>(w);
  // The list test lets messages that come before WM_CREATE fall through to the switch.
  if (const UINT lb = listMessage(msg); lb != 0 && s.list != nullptr) {
    const LRESULT r = SendMessageW(s.list, lb, wp, lp);
    // These three change the selection at the program's request, so the edit and field are brought
    // up to date here and no CBN_SELCHANGE is sent.
    if (msg == CB_SETCURSEL || msg == CB_SELECTSTRING || msg == CB_RESETCONTENT) {
      syncEdit(w, s);
      InvalidateRect(w, nullptr, TRUE);
    }
    return r;
  }
  switch (msg) {
    case WM_CREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lp);
      const auto style = static_cast<DWORD>(cs->style);
      // LBS_NOTIFY is needed for LBN_SELCHANGE, on which WM_COMMAND relies to follow the user's
      // choice.
      DWORD listStyle = WS_CHILD | LBS_NOTIFY | LBS_HASSTRINGS;
      if ((style & CBS_OWNERDRAWFIXED) != 0) listStyle |= LBS_OWNERDRAWFIXED;
      if ((style & 0x0100) != 0 /* CBS_SORT */) listStyle |= LBS_SORT;
      // Other kinds start with a hidden list, which CB_SHOWDROPDOWN shows later.
      if ((style & 3) == CBS_SIMPLE) listStyle |= WS_VISIBLE;
      // The position and size are provisional; for a child window the menu argument carries its
      // id.
      s.list = CreateWindowExW(0, u"ComboLBox", u"", listStyle, 0, cs->cy, cs->cx, 100, w,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)),
                               cs->hInstance, nullptr);
      if ((style & 3) != CBS_DROPDOWNLIST)
        s.edit = CreateWindowExW(
            0, u"Edit", u"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, cs->cx, 20, w,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), cs->hInstance, nullptr);
      // An answer of -1 makes the creation of the combo box fail, so no box goes on without the
      // list that its other handlers need.
      if (s.list == nullptr) return -1;
      layoutCombo(w, s);
      return 0;
    }
    case WM_SETFONT:
      // The parts take the combo box's font.
      DefWindowProcW(w, msg, wp, lp);
      // The children are told not to redraw; the box decides that once for all parts below, from
      // lp.
      if (s.edit != nullptr) SendMessageW(s.edit, WM_SETFONT, wp, 0);
      if (s.list != nullptr) SendMessageW(s.list, WM_SETFONT, wp, 0);
      // Comes after the font is stored, because the field's height is measured with it.
      layoutCombo(w, s);
      if (lp != 0) InvalidateRect(w, nullptr, TRUE);
      return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORSCROLLBAR: {
      // The parts' colours are the combo box's parent's to give.
      HWND parent = GetAncestor(w, GA_PARENT);
      return parent != nullptr ? SendMessageW(parent, msg, wp, lp) : 0;
    }
    case WM_DRAWITEM: {
      // The list's owner-drawn items go to the parent as the combo box's.
      const auto* from = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      HWND parent = GetAncestor(w, GA_PARENT);
      if (from == nullptr || parent == nullptr) return FALSE;
      // Works on a copy, so the list's own structure stays unchanged. Item, rectangle and device
      // context remain the list's; only the control's type, id and window become the combo box's.
      DRAWITEMSTRUCT di = *from;
      di.CtlType = ODT_COMBOBOX;
      di.CtlID = static_cast<UINT>(GetDlgCtrlID(w));
      di.hwndItem = w;
      return SendMessageW(parent, WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
    }
    case WM_COMMAND: {
      const HWND from = reinterpret_cast<HWND>(lp);
      const WORD code = HIWORD(static_cast<DWORD>(wp));
      // The null test matters in a drop-down list: a command without a control has lp 0, which
      // would otherwise equal the missing edit.
      if (from == s.edit && s.edit != nullptr) {
        if (s.syncing) return 0;
        if (code == EN_UPDATE) notifyParent(w, CBN_EDITUPDATE);
        if (code == EN_CHANGE) notifyParent(w, CBN_EDITCHANGE);
        if (code == EN_SETFOCUS) notifyParent(w, CBN_SETFOCUS);
        // Focus going to the list or the box itself is no loss, so the parent is told only when it
        // leaves them all.
        if (code == EN_KILLFOCUS && !inside(w, GetFocus())) notifyParent(w, CBN_KILLFOCUS);
      } else if (from == s.list && code == LBN_SELCHANGE) {
        // The edit is updated before the parent hears of the change, so a handler that reads the
        // box's text gets the new item.
        syncEdit(w, s);
        InvalidateRect(w, nullptr, TRUE);
        notifyParent(w, CBN_SELCHANGE);
      }
      return 0;
    }
    case CB_SHOWDROPDOWN: {
      const bool drop = wp != 0 && kindOf(w) != CBS_SIMPLE;
      // Nothing to change means no notification; a simple box always ends here, since drop is
      // false for it and dropped stays false.
      if (drop == s.dropped) return TRUE;
      if (drop) {
        // Sent before the list is placed, so a handler can still fill it or set the dropped width,
        // which is read afterwards.
        notifyParent(w, CBN_DROPDOWN);
        // The list drops under the field, over the rest of the window's height, at the
        // dropped width when that is wider than the box.
        RECT client{};
        GetClientRect(w, &client);
        // In a client area 120 high with a field of 24 the list gets the remaining 96. When little
        // or nothing remains, looksScale(16) is the least height.
        const int top = fieldHeight(w);
        SetWindowPos(s.list, nullptr, 0, top, std::max<int>(client.right, s.droppedWidth),
                     std::max<int>(client.bottom - top, looksScale(16)),
                     SWP_NOZORDER | SWP_NOACTIVATE);
      }
      // Set before the list is shown or hidden and before CBN_CLOSEUP, so a handler that asks for
      // the state, or closes the list again, meets the new value.
      s.dropped = drop;
      InvalidateRect(w, nullptr, TRUE);
      ShowWindow(s.list, drop ? SW_SHOWNA : SW_HIDE);
      if (!drop) notifyParent(w, CBN_CLOSEUP);
      return TRUE;
    }
    case CB_GETDROPPEDSTATE: return s.dropped ? TRUE : FALSE;
    case CB_SETDROPPEDWIDTH:
      // A negative width counts as 0, the box's own width.
      s.droppedWidth = std::max(0, static_cast<int>(wp));
      return SendMessageW(w, CB_GETDROPPEDWIDTH, 0, 0);
    case CB_GETDROPPEDWIDTH: {
      RECT r{};
      GetWindowRect(w, &r);
      // The answer is the width in effect: 100 set on a box 150 wide answers 150.
      return std::max<LRESULT>(s.droppedWidth, r.right - r.left);
    }
    case CB_SETITEMHEIGHT:
      // Index -1 is the field; any other index the list's items (one height for all).
      if (static_cast<int>(wp) == -1) {
        // A height outside 0 to 255 is refused and the former one stays.
        if (lp < 0 || lp > 255) return CB_ERR;
        s.fieldItemHeight = static_cast<int>(lp);
        layoutCombo(w, s);
        InvalidateRect(w, nullptr, TRUE);
        return 0;
      }
      // The index is not passed on; the list is given 0 because its items share one height.
      return SendMessageW(s.list, LB_SETITEMHEIGHT, 0, lp) == LB_ERR ? CB_ERR : 0;
    case CB_GETITEMHEIGHT:
      if (static_cast<int>(wp) == -1) {
        if (s.fieldItemHeight >= 0) return s.fieldItemHeight;
        // Without a set height the answer is the field less its edges, so a field of 24 answers
        // 20. That agrees with the set case, where 20 makes a field of 24.
        const ComboParts p = comboParts(w);
        return p.item.bottom - p.item.top;
      }
      return SendMessageW(s.list, LB_GETITEMHEIGHT, 0, 0);
    case CB_SETMINVISIBLE:
      if (static_cast<int>(wp) <= 0) return FALSE;
      s.minVisible = static_cast<int>(wp);
      return TRUE;
    case CB_GETMINVISIBLE: return s.minVisible;
    case CB_LIMITTEXT:
      return s.edit != nullptr ? SendMessageW(s.edit, EM_LIMITTEXT, wp, 0) : CB_ERR;
    case CB_GETEDITSEL: return s.edit != nullptr ? SendMessageW(s.edit, EM_GETSEL, wp, lp) : CB_ERR;
    case CB_SETEDITSEL:
      // The start is in the low word of lp and the end in the high word. 0xFFFF must be widened to
      // -1, or EM_SETSEL would take it as position 65535: words 0 and 0xFFFF become 0 and -1 and
      // select everything.
      return s.edit != nullptr
                 ? SendMessageW(s.edit, EM_SETSEL,
                                static_cast<WORD>(LOWORD(static_cast<DWORD>(lp))) == 0xFFFF
                                    ? static_cast<WPARAM>(-1)
                                    : LOWORD(static_cast<DWORD>(lp)),
                                HIWORD(static_cast<DWORD>(lp)) == 0xFFFF
                                    ? -1
                                    : HIWORD(static_cast<DWORD>(lp)))
                 : CB_ERR;
    case WM_SETTEXT:
      // syncing stays false here, so changes the edit reports for this text do reach the parent.
      if (s.edit != nullptr) return SetWindowTextW(s.edit, reinterpret_cast<LPCWSTR>(lp));
      {
        // Without an edit, setting the text means choosing the item with that text. The search
        // with -1 covers the list from its start, and no match leaves the selection alone.
        const LRESULT i = SendMessageW(s.list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lp);
        if (i == LB_ERR) return CB_ERR;
        SendMessageW(s.list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
        return TRUE;
      }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
      if (s.edit != nullptr) return SendMessageW(s.edit, msg, wp, lp);
      const LRESULT cur = SendMessageW(s.list, LB_GETCURSEL, 0, 0);
      if (cur < 0) {
        // With nothing selected the caller still gets a terminated empty string, provided the
        // buffer has room for it.
        if (msg == WM_GETTEXT && wp > 0 && lp != 0) *reinterpret_cast<LPWSTR>(lp) = u'\0';
        return 0;
      }
      const LRESULT len = SendMessageW(s.list, LB_GETTEXTLEN, static_cast<WPARAM>(cur), 0);
      if (msg == WM_GETTEXTLENGTH) return len;
      // LB_GETTEXT is given no buffer size, so the item is read into a string of its own length
      // first, and copyText then gets the caller's limit.
      std::u16string text(static_cast<size_t>(len) + 1, u'\0');
      SendMessageW(s.list, LB_GETTEXT, static_cast<WPARAM>(cur),
                   reinterpret_cast<LPARAM>(text.data()));
      text.resize(static_cast<size_t>(len));
      return copyText(text, reinterpret_cast<LPWSTR>(lp), static_cast<int>(wp));
    }
    case WM_KEYDOWN:
      // The list moves its own selection; its LBN_SELCHANGE returns through WM_COMMAND, which
      // updates the field and tells the parent.
      if (wp == VK_UP || wp == VK_DOWN || wp == VK_HOME || wp == VK_END)
        SendMessageW(s.list, WM_KEYDOWN, wp, lp);
      return 0;
    // Asks a dialog to leave the arrow keys to the box and not use them to move the focus.
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_WANTARROWS;
    case WM_SETFOCUS:
      InvalidateRect(w, nullptr, TRUE);
      if (s.edit != nullptr) {
        // The edit's EN_SETFOCUS then brings the CBN_SETFOCUS, so sending one here as well would
        // tell the parent twice.
        SetFocus(s.edit);
        return 0;
      }
      notifyParent(w, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      InvalidateRect(w, nullptr, TRUE);
      // A box with an edit reports the loss through EN_KILLFOCUS instead. Here an open list is
      // closed first, so CBN_CLOSEUP comes before CBN_KILLFOCUS.
      if (s.edit == nullptr && !inside(w, GetFocus())) {
        if (s.dropped) SendMessageW(w, CB_SHOWDROPDOWN, FALSE, 0);
        notifyParent(w, CBN_KILLFOCUS);
      }
      return 0;
    case WM_ENABLE: InvalidateRect(w, nullptr, TRUE); return 0;
    case WM_PAINT: return looksPaint(w, [&](HDC dc) { paintCombo(w, dc, s); });
  }
  return DefWindowProcW(w, msg, wp, lp);
}

void registerComboBox() {
  registerSystemClass(u"ComboBox", ComboBoxProc, 0, CS_DBLCLKS | CS_PARENTDC);
}
[[maybe_unused]] const bool kComboBoxRegistered = [] {
  addClassRegistrar(registerComboBox);
  registerComboBox();
  return true;
}();

}  // namespace combobox_impl

BOOL GetComboBoxInfo(HWND hwndCombo, COMBOBOXINFO* pcbi) {
  using namespace combobox_impl;
  // The caller must fill in cbSize beforehand; another size is refused before anything is written.
  if (pcbi == nullptr || pcbi->cbSize != sizeof(COMBOBOXINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!IsWindow(hwndCombo)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  WCHAR cls[16];
  GetClassNameW(hwndCombo, cls, 16);
  // This must come before stateOf: a window of another class does not hold a ComboState. The
  // comparison is exact, so a class with a different name is refused as well.
  if (std::u16string(cls) != u"ComboBox") {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto& s = stateOf<ComboState>(hwndCombo);
  const ComboParts parts = comboParts(hwndCombo);
  pcbi->rcItem = parts.item;
  pcbi->rcButton = parts.button;
  pcbi->stateButton = 0;
  pcbi->hwndCombo = hwndCombo;
  // A drop-down list has no edit, so the box itself is named as the window that shows the item.
  pcbi->hwndItem = s.edit != nullptr ? s.edit : hwndCombo;
  pcbi->hwndList = s.list;
  return TRUE;
}
