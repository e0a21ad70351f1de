// platform/src/user/listbox.cpp - the "ListBox" class (and "ComboLBox", a combo box's
// list): items with texts and data, one or many selected
// Messages select without notifying; the user's choice notifies LBN_SELCHANGE when the
// list has LBS_NOTIFY (a combo box's list always tells its combo box), a double click
// LBN_DBLCLK.

#include "win/user.h"

#include "looks.h"
#include "window_state.h"

#include <algorithm>
#include <string>
#include <vector>

namespace listbox_impl {

using namespace user_impl;

// An owner-drawn list without LBS_HASSTRINGS stores only data and leaves text empty. The selected
// flag is separate from ListState::current, so a multiple-selection list can have a current item
// that is not selected.
struct Item {
  std::u16string text;
  ULONG_PTR data = 0;
  bool selected = false;
};

// The position in items is the index that messages use, so code that inserts or erases an item
// must also adjust current.
struct ListState : ControlState {
  std::vector<Item> items;
  // Index of the item that keys move from and that gets the focus rectangle, -1 for none. No
  // scroll position is stored: listTop derives it from this field.
  int current = -1;
  int itemHeight = 0;  // LB_SETITEMHEIGHT of an owner-drawn fixed list; 0 for the font's
  int extent = 0;      // LB_SETHORIZONTALEXTENT
};

DWORD styleOf(HWND w) { return static_cast<DWORD>(GetWindowLongPtrW(w, GWL_STYLE)); }
// Either style makes the list multiple-selection: LB_SETCURSEL then fails, while LB_SETSEL and
// LB_GETSELCOUNT work only in that case.
bool multi(HWND w) { return (styleOf(w) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

// Folds A to Z alone, by adding 32 ('A' is 65, 'a' is 97). Other letters keep their case, so
// searching and sorting still tell an accented capital from its small letter.
std::u16string lower(std::u16string s) {
  for (auto& c : s)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return s;
}

// The first item from after \p start (wrapping) whose text equals, or starts with, \p text.
LRESULT findItem(const ListState& s, WPARAM start, LPCWSTR text, bool exact) {
  // Must come before the conversion to a string, which cannot take a null pointer.
  if (text == nullptr) return LB_ERR;
  const std::u16string want = lower(text);
  const int n = static_cast<int>(s.items.size());
  // The signed cast turns a start of -1 back into a negative number, and a negative start makes
  // the search begin at item 0.
  const int from = static_cast<int>(static_cast<INT_PTR>(start));
  // Visits each item once and the start item last: with 5 items and start 3 the order is 4, 0, 1,
  // 2, 3. An empty list skips the loop, so the remainder by n is not taken with n = 0.
  for (int k = 1; k <= n; ++k) {
    const int i = ((from < 0 ? -1 : from) + k) % n;
    const std::u16string have = lower(s.items[static_cast<size_t>(i)].text);
    // A text shorter than the wanted prefix simply compares unequal. An empty prefix matches the
    // first item tried.
    if (exact ? have == want : have.compare(0, want.size(), want) == 0) return i;
  }
  return LB_ERR;
}

// Both classes share ListBoxProc, so the class name is the only thing that tells a combo box's
// list apart. It decides the frame and whether the parent hears of a selection without LBS_NOTIFY.
bool isComboList(HWND w) {
  WCHAR cls[16];
  GetClassNameW(w, cls, 16);
  return std::u16string(cls) == u"ComboLBox";
}

// The first item shown: the top, or as far down as puts the current item on the last row.
int listTop(const ListState& s, int rows) {
  // With 5 rows, current 3 gives top 0 and current 7 gives top 3, so items 3 to 7 show. A current
  // of -1 also ends here with 0.
  if (rows <= 0 || s.current < rows) return 0;
  return s.current - rows + 1;
}

// Items one line of the font high from the top; a vertical scroll bar (WS_VSCROLL) when
// they do not all fit; a combo box's list has a one-pixel frame.
void paintListBox(HWND w, HDC dc, const ListState& s) {
  const DWORD style = styleOf(w);
  const bool enabled = IsWindowEnabled(w) != FALSE;
  const bool focused = GetFocus() == w;
  RECT client{};
  GetClientRect(w, &client);
  FillRect(dc, &client, looksCtlColor(w, dc, WM_CTLCOLORLISTBOX));
  RECT area = client;
  if (isComboList(w)) {
    looksFrame(dc, area, GetSysColor(COLOR_WINDOWFRAME));
    // Rows and scroll bar are laid out inside the frame, so they do not paint over it.
    area = RECT{area.left + 1, area.top + 1, area.right - 1, area.bottom - 1};
  }
  const HFONT oldFont = looksSelectFont(w, dc);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  const bool owner = (style & (LBS_OWNERDRAWFIXED | 0x20)) != 0;
  // The lower bound of 1 protects the division by height just below.
  const int height = std::max<int>(owner && s.itemHeight > 0 ? s.itemHeight : tm.tmHeight, 1);
  const int n = static_cast<int>(s.items.size());
  // Counts whole rows, at least one. An area 100 pixels high with rows of 16 gives 6; the drawing
  // loop still adds a seventh, cut to the last 4 pixels.
  const int rows = std::max(1, static_cast<int>((area.bottom - area.top) / height));
  const int top = listTop(s, rows);
  // The bar goes in the client area unless the window keeps a non-client place for it.
  RECT place{};
  GetWindowRect(w, &place);
  const bool barInClient = place.right - place.left == client.right;
  if ((style & WS_VSCROLL) != 0 && barInClient && n > rows) {
    // The bar is never wider than the area. The area is narrowed afterwards so that rows end where
    // the bar begins.
    const int bar = std::min<int>(looksScrollSize(), area.right - area.left);
    looksScrollBar(dc, RECT{area.right - bar, area.top, area.right, area.bottom}, true, 0, n - 1,
                   static_cast<UINT>(rows), top, enabled, nullptr);
    area.right -= bar;
  }
  // Read after looksCtlColor was given the DC, since answering a control colour message may set
  // the text colour. Each selected row changes the colour and puts this one back.
  const COLORREF text = GetTextColor(dc);
  for (int i = top; i < n && (i - top) * height < area.bottom - area.top; ++i) {
    const Item& it = s.items[static_cast<size_t>(i)];
    const int y = area.top + (i - top) * height;
    const RECT row{area.left, y, area.right, std::min<int>(y + height, area.bottom)};
    const bool isFocus = focused && i == s.current;
    // An owner-drawn row gets no highlight, text or focus rectangle here; selection, focus and
    // disabled state are only passed on as flags.
    if (owner) {
      sendDrawItem(w, ODT_LISTBOX, static_cast<UINT>(i),
                   (it.selected ? ODS_SELECTED : 0) | (isFocus ? ODS_FOCUS : 0) |
                       (enabled ? 0 : ODS_DISABLED),
                   it.data, dc, &row);
      continue;
    }
    if (it.selected) {
      looksFill(dc, row, COLOR_HIGHLIGHT);
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    const int pad = looksScale(2);
    looksText(dc, it.text, RECT{row.left + pad, row.top, row.right - pad, row.bottom},
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, enabled);
    SetTextColor(dc, text);
    if (isFocus) looksFocusRect(dc, row);
  }
  SelectObject(dc, oldFont);
}

LRESULT CALLBACK ListBoxProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  auto& s = stateOf<ListState>(w);
  // The count on entry. It does not follow an insertion or erasure in the same call, so
  // LB_DELETESTRING asks the vector again for its result.
  const int n = static_cast<int>(s.items.size());
  // The signed cast makes a wParam of -1 fail the first test.
  auto valid = [&](WPARAM i) {
    return static_cast<INT_PTR>(i) >= 0 && static_cast<INT_PTR>(i) < n;
  };
  switch (msg) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
      Item it;
      // Without stored strings lParam is the item's data, not a pointer, and must not be read as
      // text. With strings, a null lParam gives an empty text.
      if ((styleOf(w) & (LBS_OWNERDRAWFIXED | 0x20)) != 0 && (styleOf(w) & LBS_HASSTRINGS) == 0)
        it.data = static_cast<ULONG_PTR>(lp);
      else if (lp != 0)
        it.text = reinterpret_cast<LPCWSTR>(lp);
      size_t at = s.items.size();
      // An index of -1 appends, and so does an index equal to n; anything larger fails.
      // LB_INSERTSTRING ignores LBS_SORT.
      if (msg == LB_INSERTSTRING && static_cast<INT_PTR>(wp) >= 0) {
        if (static_cast<INT_PTR>(wp) > n) return LB_ERR;
        at = wp;
      } else if (msg == LB_ADDSTRING && (styleOf(w) & LBS_SORT) != 0) {
        // upper_bound places a new item after those that compare equal, so duplicates stay in the
        // order they were added. It needs the items already sorted by lower-case text: adding "C"
        // to "b", "D" gives index 1.
        at = static_cast<size_t>(std::upper_bound(s.items.begin(), s.items.end(), it,
                                                  [](const Item& a, const Item& b) {
                                                    return lower(a.text) < lower(b.text);
                                                  }) -
                                 s.items.begin());
      }
      s.items.insert(s.items.begin() + static_cast<std::ptrdiff_t>(at), std::move(it));
      // Keeps current on the same item: an insertion at 2 moves a current of 2 to 3, while -1
      // stays below every index.
      if (s.current >= static_cast<int>(at)) ++s.current;
      InvalidateRect(w, nullptr, TRUE);
      return static_cast<LRESULT>(at);
    }
    case LB_DELETESTRING:
      if (!valid(wp)) return LB_ERR;
      s.items.erase(s.items.begin() + static_cast<std::ptrdiff_t>(wp));
      // Deleting the current item leaves none current; deleting an earlier one shifts the index
      // down with its item.
      if (s.current == static_cast<int>(wp))
        s.current = -1;
      else if (s.current > static_cast<int>(wp))
        --s.current;
      InvalidateRect(w, nullptr, TRUE);
      return static_cast<LRESULT>(s.items.size());
    // The item height and horizontal extent survive, as only the items and the current index are
    // reset.
    case LB_RESETCONTENT:
      s.items.clear();
      s.current = -1;
      InvalidateRect(w, nullptr, TRUE);
      return 0;
    case LB_SETITEMHEIGHT:
      // One height for all rows: only a fixed owner-drawn list keeps it, up to 255.
      if ((styleOf(w) & LBS_OWNERDRAWFIXED) == 0) return 0;
      if (LOWORD(lp) == 0 || LOWORD(lp) > 255) return LB_ERR;
      s.itemHeight = LOWORD(lp);
      InvalidateRect(w, nullptr, TRUE);
      return 0;
    case LB_GETITEMHEIGHT: {
      // With no height set, the font is measured as paintListBox does it. The old font goes back
      // into the DC before the DC is released.
      if (s.itemHeight > 0) return s.itemHeight;
      HDC dc = GetDC(w);
      const HFONT old = looksSelectFont(w, dc);
      TEXTMETRICW tm{};
      GetTextMetricsW(dc, &tm);
      SelectObject(dc, old);
      ReleaseDC(w, dc);
      return std::max<int>(tm.tmHeight, 1);
    }
    case LB_GETHORIZONTALEXTENT: return s.extent;
    case LB_SETHORIZONTALEXTENT: {
      s.extent = static_cast<int>(wp);
      // The horizontal bar scrolls over the part of the extent the client area leaves out.
      if ((styleOf(w) & WS_HSCROLL) != 0) {
        RECT client{};
        GetClientRect(w, &client);
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        // The scroll position is left out of the mask. An extent of 300 in a client 200 wide gives
        // a maximum of 299 and a page of 200, so the bar can move from 0 to 100.
        info.fMask = SIF_RANGE | SIF_PAGE;
        info.nMin = 0;
        info.nMax = s.extent > 0 ? s.extent - 1 : 0;
        info.nPage = static_cast<UINT>(client.right - client.left);
        SetScrollInfo(w, SB_HORZ, &info, TRUE);
      }
      return 0;
    }
    case LB_GETCOUNT: return n;
    case LB_GETLISTBOXINFO: return n;  // a single column
    case LB_GETTEXT:
      if (!valid(wp)) return LB_ERR;
      if (lp == 0) return LB_ERR;
      // The message carries no buffer size. The limit passed is the text's own length plus the
      // terminator, so the caller must provide that much room.
      return copyText(s.items[wp].text, reinterpret_cast<LPWSTR>(lp),
                      static_cast<int>(s.items[wp].text.size() + 1));
    case LB_GETTEXTLEN: return valid(wp) ? static_cast<LRESULT>(s.items[wp].text.size()) : LB_ERR;
    case LB_GETITEMDATA: return valid(wp) ? static_cast<LRESULT>(s.items[wp].data) : LB_ERR;
    case LB_SETITEMDATA:
      if (!valid(wp)) return LB_ERR;
      s.items[wp].data = static_cast<ULONG_PTR>(lp);
      return TRUE;
    case LB_SETCURSEL:
      if (multi(w)) return LB_ERR;
      // Runs before the index is checked, so an index out of range also leaves nothing selected.
      for (auto& it : s.items) it.selected = false;
      if (!valid(wp)) {
        s.current = -1;
        InvalidateRect(w, nullptr, TRUE);
        return static_cast<INT_PTR>(wp) == -1 ? 0 : LB_ERR;
      }
      s.current = static_cast<int>(wp);
      s.items[wp].selected = true;
      InvalidateRect(w, nullptr, TRUE);
      return s.current;
    case LB_GETCURSEL:
      if (multi(w)) return s.current;
      return s.current;
    case LB_SETSEL: {
      if (!multi(w)) return LB_ERR;
      const auto i = static_cast<INT_PTR>(lp);
      // An index of -1 sets or clears all items and leaves current where it was.
      if (i == -1) {
        for (auto& it : s.items) it.selected = wp != 0;
        InvalidateRect(w, nullptr, TRUE);
        return 0;
      }
      if (i < 0 || i >= n) return LB_ERR;
      s.items[static_cast<size_t>(i)].selected = wp != 0;
      // The item becomes current even when it is being deselected.
      s.current = static_cast<int>(i);
      InvalidateRect(w, nullptr, TRUE);
      return 0;
    }
    case LB_GETSEL: return valid(wp) ? (s.items[wp].selected ? 1 : 0) : LB_ERR;
    case LB_GETSELCOUNT:
      if (!multi(w)) return LB_ERR;
      return std::count_if(s.items.begin(), s.items.end(),
                           [](const Item& i) { return i.selected; });
    case LB_FINDSTRING: return findItem(s, wp, reinterpret_cast<LPCWSTR>(lp), false);
    case LB_FINDSTRINGEXACT: return findItem(s, wp, reinterpret_cast<LPCWSTR>(lp), true);
    case LB_SELECTSTRING: {
      const LRESULT i = findItem(s, wp, reinterpret_cast<LPCWSTR>(lp), false);
      // Goes through the message so that the old selection is cleared and the window repainted;
      // when nothing matches, the selection stays.
      if (i != LB_ERR) SendMessageW(w, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return i;
    }
    case WM_KEYDOWN: {
      if (n == 0) return 0;
      // Keys not handled below leave next unchanged and so do nothing, as does a move past either
      // end. With no current item, Down and Up both lead to item 0.
      int next = s.current;
      if (wp == VK_DOWN)
        next = std::min(n - 1, s.current + 1);
      else if (wp == VK_UP)
        next = std::max(0, s.current - 1);
      else if (wp == VK_HOME)
        next = 0;
      else if (wp == VK_END)
        next = n - 1;
      if (next != s.current) {
        SendMessageW(w, LB_SETCURSEL, static_cast<WPARAM>(next), 0);
        if ((styleOf(w) & LBS_NOTIFY) != 0 || isComboList(w)) notifyParent(w, LBN_SELCHANGE);
      }
      return 0;
    }
    case WM_LBUTTONDBLCLK:
      // The second click of a double click tells the parent, as LBS_NOTIFY asks.
      if ((styleOf(w) & LBS_NOTIFY) != 0) notifyParent(w, LBN_DBLCLK);
      return 0;
    // Keeps a dialog from using the arrow keys for its own navigation, so they reach WM_KEYDOWN.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
      // The focus rectangle depends on GetFocus, so gaining or losing the focus needs a repaint.
      InvalidateRect(w, nullptr, TRUE);
      if ((styleOf(w) & LBS_NOTIFY) != 0) notifyParent(w, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      InvalidateRect(w, nullptr, TRUE);
      if ((styleOf(w) & LBS_NOTIFY) != 0) notifyParent(w, LBN_KILLFOCUS);
      return 0;
    case WM_ENABLE: InvalidateRect(w, nullptr, TRUE); return 0;
    case WM_PAINT: return looksPaint(w, [&](HDC dc) { paintListBox(w, dc, s); });
  }
  return DefWindowProcW(w, msg, wp, lp);
}

void registerListBox() {
  // Without CS_DBLCLKS the system would not send WM_LBUTTONDBLCLK.
  registerSystemClass(u"ListBox", ListBoxProc, 0, CS_DBLCLKS | CS_PARENTDC);
  registerSystemClass(u"ComboLBox", ListBoxProc, 0, CS_DBLCLKS | CS_SAVEBITS);
}
// Exists only for its initialiser, which registers both classes during static initialisation and
// also hands the function to addClassRegistrar.
[[maybe_unused]] const bool kListBoxRegistered = [] {
  addClassRegistrar(registerListBox);
  registerListBox();
  return true;
}();

}  // namespace listbox_impl

DWORD GetListBoxInfo(HWND hwnd) {
  return static_cast<DWORD>(SendMessageW(hwnd, LB_GETLISTBOXINFO, 0, 0));
}
