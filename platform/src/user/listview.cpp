// platform/src/user/listview.cpp - the "SysListView32" class: rows of sub-item texts
// with states and values, and columns
// Every state change asks the parent (LVN_ITEMCHANGING) and tells it (LVN_ITEMCHANGED).
// Rows are laid out as in report view: 17 pixels each below a 24-pixel header (none with
// LVS_NOCOLUMNHEADER or outside report view), pixels at 96 dpi scaled with the screen.
// The paint: raised header items with the column texts, then one row per item on the
// window colour, its sub-items under their columns (outside report view the item's text
// alone); a selected row in the highlight colours while the list has the focus (the face
// colour with LVS_SHOWSELALWAYS when it has not), the focused row framed by the focus
// rectangle.

#include "win/commctrl.h"

#include "commctrl_state.h"
#include "looks.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace listview_impl {

using namespace user_impl;

// Computed anew at each call. Layout, hit testing, paging and painting all have to use it, or
// clicks would land on a different row than the one drawn.
int rowHeight() { return looksScale(17); }

// One item with its sub-item texts. The number of texts is not tied to the number of columns, so
// read them through subText.
struct Row {
  // Starts with one empty string, so the item's own text at index 0 exists even before a text is
  // set.
  std::vector<std::u16string> texts{u""};
  // LVIS_ bits, with the state image index among them. Change them through changeState or setState
  // so that the parent is asked and told.
  UINT state = 0;
  LPARAM param = 0;
  int image = 0;
  int indent = 0;
};

struct Column {
  int fmt = LVCFMT_LEFT;
  // Width in pixels, used as given: unlike row and header heights it is not scaled with the
  // screen.
  int cx = 0;
  std::u16string text;
  // Index into Row::texts. A 0 makes paintRow use the column's own position instead.
  int subItem = 0;
};

// Sending a notification runs the parent's code, which may change or delete rows. Handlers that go
// on working after one therefore fetch this state again with stateOf and check their index once
// more.
struct ListViewState : ControlState {
  std::vector<Row> rows;
  std::vector<Column> columns;
  DWORD exStyle = 0;
  // Index of the first row shown. The rows' vertical positions are counted from it.
  int top = 0;
  // The row last picked or selected by index, -1 for none. Insertions and deletions must move it
  // along with its row.
  int mark = -1;
  // Set by a button press and taken back by the release, so a release without a press handled here
  // sends no NM_CLICK.
  bool pressed = false;
  HIMAGELIST images[3] = {};  // LVSIL_NORMAL, LVSIL_SMALL, LVSIL_STATE
};

int count(const ListViewState& s) { return static_cast<int>(s.rows.size()); }
bool valid(const ListViewState& s, int i) { return i >= 0 && i < count(s); }

// Returning 0 for no header lets the layout, hit test and page size add or subtract the height
// without a test of their own.
int headerHeight(HWND w) {
  const DWORD style = styleBits(w);
  return (style & LVS_TYPEMASK) == LVS_REPORT && (style & LVS_NOCOLUMNHEADER) == 0 ? looksScale(24)
                                                                                   : 0;
}

// The rows' area: the whole client (a border is non-client).
RECT contentArea(HWND w) {
  RECT r{};
  GetClientRect(w, &r);
  return r;
}

int rowsPerPage(HWND w) {
  const RECT r = contentArea(w);
  // Counts whole rows: at 96 dpi a client 200 high with a header gives (200 - 24) / 17 = 10. The
  // result is at least 1, even in a window lower than its header, so Page Up and Page Down still
  // move.
  return std::max(1, static_cast<int>(r.bottom - r.top - headerHeight(w)) / rowHeight());
}

// The rows' width from the left of the content area.
int rowWidth(HWND w, const ListViewState& s) {
  const RECT r = contentArea(w);
  int total = 0;
  for (const Column& c : s.columns) total += c.cx;
  // With columns the rows are as wide as their sum, which may be less or more than the client;
  // without columns they fill the client.
  return s.columns.empty() ? static_cast<int>(r.right - r.left) : total;
}

// The rectangle of row i in client coordinates, whether or not it is in view. The full width
// applies to LVIR_BOUNDS or LVS_EX_FULLROWSELECT; other parts get column 0 only. At 96 dpi with a
// header, row 5 with top 3 starts at 24 + 2 * 17 = 58.
RECT rowRect(HWND w, const ListViewState& s, int i, int part) {
  const RECT area = contentArea(w);
  const int y = area.top + headerHeight(w) + (i - s.top) * rowHeight();
  const bool full = (s.exStyle & LVS_EX_FULLROWSELECT) != 0 || part == LVIR_BOUNDS;
  const int right = full || s.columns.empty() ? rowWidth(w, s) : s.columns[0].cx;
  return RECT{area.left, y, area.left + right, y + rowHeight()};
}

// Sets the state bits \p mask of row \p i to \p state, with the parent's say.
void changeState(HWND w, int i, UINT state, UINT mask) {
  auto& s = stateOf<ListViewState>(w);
  if (!valid(s, i)) return;
  const UINT old = s.rows[i].state;
  // Bits outside the mask are kept: a focused and selected row (3) with mask LVIS_SELECTED (2) and
  // state 0 becomes 1, focused only.
  const UINT next = (old & ~mask) | (state & mask);
  // A request that changes nothing sends no notifications.
  if (next == old) return;
  // Both notifications carry the same old and new state, so the parent can compare them in either
  // handler.
  auto tell = [&](UINT code, LPARAM param) {
    NMLISTVIEW nm{};
    nm.iItem = i;
    nm.uNewState = next;
    nm.uOldState = old;
    nm.uChanged = LVIF_STATE;
    nm.lParam = param;
    return sendNotify(w, code, nm.hdr);
  };
  // A non-zero answer refuses the change. The parent may also have destroyed the window while
  // answering, so this is checked before the state is fetched again.
  if (tell(LVN_ITEMCHANGING, s.rows[i].param) != 0 || !IsWindow(w)) return;
  auto& t = stateOf<ListViewState>(w);
  // The parent may have deleted rows while it was asked, so the index needs a second check.
  if (!valid(t, i)) return;
  // Stored before LVN_ITEMCHANGED goes out, so a parent that reads the state in its handler sees
  // the new one.
  t.rows[i].state = next;
  InvalidateRect(w, nullptr, FALSE);
  tell(LVN_ITEMCHANGED, t.rows[i].param);
}

// A state set by message or by the user: a single-selection list (and the focus) keeps
// one row; the others lose the bit first.
void setState(HWND w, int i, UINT state, UINT mask) {
  const bool single = (styleBits(w) & LVS_SINGLESEL) != 0;
  // The bits being switched on that only one row may hold: the focus in every list, the selection
  // only with LVS_SINGLESEL. A request that only clears bits gives 0 and leaves the other rows
  // alone.
  const UINT exclusive = ((mask & state & LVIS_SELECTED) != 0 && single ? LVIS_SELECTED : 0) |
                         (mask & state & LVIS_FOCUSED);
  if (exclusive != 0)
    for (int k = 0; k < count(stateOf<ListViewState>(w)); ++k)
      if (k != i && (stateOf<ListViewState>(w).rows[k].state & exclusive) != 0)
        changeState(w, k, 0, exclusive);
  // Comes last, so that the former holder has been asked to give up the bit before this row takes
  // it.
  changeState(w, i, state, mask);
}

// The user's pick of row \p i (-1: none): it alone is selected, and focused.
void pickRow(HWND w, int i) {
  // Takes the selection from the other rows even in a multiple-selection list. The focus is moved
  // later, by setState.
  for (int k = 0; k < count(stateOf<ListViewState>(w)); ++k)
    if (k != i && (stateOf<ListViewState>(w).rows[k].state & LVIS_SELECTED) != 0)
      changeState(w, k, 0, LVIS_SELECTED);
  // A click that hits no row stops here: the selection is gone, but the focus and the mark stay
  // where they were.
  if (i < 0) return;
  setState(w, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  auto& s = stateOf<ListViewState>(w);
  s.mark = i;
  // Scrolls just as far as needed. With 10 rows to a page and top 0, picking row 12 sets top to 3,
  // so rows 3 to 12 are in view.
  if (i < s.top) s.top = i;
  if (i >= s.top + rowsPerPage(w)) s.top = i - rowsPerPage(w) + 1;
}

int hitRow(HWND w, const ListViewState& s, POINT pt, UINT* flags) {
  const int y = pt.y - contentArea(w).top - headerHeight(w);
  // A point on the header gives a negative y and has to be sorted out first: division rounds
  // toward zero, so -5 / 17 would yield the top row.
  const int i = y >= 0 ? s.top + y / rowHeight() : -1;
  if (valid(s, i)) {
    // The label rectangle limits the hit to column 0 unless LVS_EX_FULLROWSELECT is set, so a
    // click further right counts as no row. The flags pointer may be null when the caller needs
    // only the row.
    const RECT r = rowRect(w, s, i, LVIR_LABEL);
    if (pt.x >= r.left && pt.x < r.right) {
      if (flags != nullptr) *flags = LVHT_ONITEMLABEL;
      return i;
    }
  }
  if (flags != nullptr) *flags = LVHT_NOWHERE;
  return -1;
}

// The item must be a valid row or -1; for -1 the notification goes out with lParam 0.
void sendActivate(HWND w, UINT code, int item, POINT pt) {
  NMITEMACTIVATE nm{};
  nm.iItem = item;
  nm.ptAction = pt;
  if (item >= 0) nm.lParam = stateOf<ListViewState>(w).rows[item].param;
  sendNotify(w, code, nm.hdr);
}

// Copies the fields named in the mask into the row. LVIF_STATE is not handled here, since a state
// change has to pass through setState to reach the parent.
void readRow(Row& r, const LVITEMW& it) {
  if ((it.mask & LVIF_TEXT) != 0) {
    // Grows the row when the sub-item lies past its last text: setting sub-item 3 on a new row
    // makes 4 texts, with 1 and 2 empty. A negative sub-item is written to index 0.
    if (r.texts.size() <= static_cast<size_t>(std::max(0, it.iSubItem)))
      r.texts.resize(static_cast<size_t>(it.iSubItem) + 1);
    r.texts[static_cast<size_t>(std::max(0, it.iSubItem))] = itemText(it.pszText);
  }
  // Param, image and indent belong to the whole row, so they are taken only with sub-item 0.
  if (it.iSubItem != 0) return;
  if ((it.mask & LVIF_PARAM) != 0) r.param = it.lParam;
  if ((it.mask & LVIF_IMAGE) != 0) r.image = it.iImage;
  if ((it.mask & LVIF_INDENT) != 0) r.indent = it.iIndent;
}

// A sub-item that was never set reads as empty. Rows are not resized when columns are added, so
// this is a normal case.
std::u16string subText(const Row& r, int sub) {
  return sub >= 0 && static_cast<size_t>(sub) < r.texts.size() ? r.texts[static_cast<size_t>(sub)]
                                                               : u"";
}

// Finds the nearest row that has all the wanted bits, or -1. Without LVNI_SELECTED or LVNI_FOCUSED
// in the flags each row fits. The start row is excluded and the search does not wrap.
int nextItem(const ListViewState& s, int start, UINT flags) {
  const UINT want = flags & (LVNI_SELECTED | LVNI_FOCUSED);
  auto fits = [&](int i) { return (s.rows[i].state & want) == want; };
  if ((flags & LVNI_ABOVE) != 0) {
    for (int i = start - 1; i >= 0; --i)
      if (fits(i)) return i;
    return -1;
  }
  // A start of -1 begins at row 0, which is how WM_KEYDOWN looks for the focused row.
  for (int i = start < 0 ? 0 : start + 1; i < count(s); ++i)
    if (fits(i)) return i;
  return -1;
}

// The raised header items with their texts, and a blank one for the rest of the width.
void paintHeader(HWND w, HDC dc, const ListViewState& s, int width, int height) {
  const bool enabled = IsWindowEnabled(w) != FALSE;
  const int pad = looksScale(6);
  int x = 0;
  for (const Column& c : s.columns) {
    const RECT item{x, 0, x + c.cx, height};
    looksFill(dc, looksEdge(dc, item, LooksEdge::Raised), COLOR_3DFACE);
    // The low two bits hold the alignment; masking them out keeps other LVCFMT_ flags from
    // upsetting the comparison.
    const UINT align = (c.fmt & 3) == LVCFMT_RIGHT    ? DT_RIGHT
                       : (c.fmt & 3) == LVCFMT_CENTER ? DT_CENTER
                                                      : DT_LEFT;
    looksText(dc, c.text, RECT{item.left + pad, 0, item.right - pad, height},
              align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX, enabled);
    x += c.cx;
  }
  // Columns that reach or pass the right edge leave no room for the blank item.
  if (x < width)
    looksFill(dc, looksEdge(dc, RECT{x, 0, width, height}, LooksEdge::Raised), COLOR_3DFACE);
}

void paintRow(HWND w, HDC dc, const ListViewState& s, int i, int y, int width) {
  const Row& row = s.rows[static_cast<size_t>(i)];
  const DWORD style = styleBits(w);
  // A report view without columns is painted like the other views, with the label alone. This also
  // keeps columns[0] from being read when there is none.
  const bool report = (style & LVS_TYPEMASK) == LVS_REPORT && !s.columns.empty();
  const bool focused = GetFocus() == w, enabled = IsWindowEnabled(w) != FALSE;
  const int h = rowHeight(), pad = looksScale(2), textPad = looksScale(4);
  const int firstRight = report ? s.columns[0].cx : width;
  // Column 0: the check box, the small image, then the label.
  int x = pad;
  if ((s.exStyle & LVS_EX_CHECKBOXES) != 0) {
    const int side = looksScale(13);
    const RECT box{x, y + (h - side) / 2, x + side, y + (h - side) / 2 + side};
    // Checked means state image 2, which is 0x2000 within LVIS_STATEIMAGEMASK; other values draw
    // an empty box.
    looksCheckBox(dc, box, (row.state & LVIS_STATEIMAGEMASK) == 0x2000 ? 1 : 0, enabled, false);
    // The check box and the image each push x to the right, so the label begins after whatever was
    // drawn.
    x += side + pad;
  }
  if (HIMAGELIST small = s.images[LVSIL_SMALL]) {
    int cx = 0, cy = 0;
    ImageList_GetIconSize(small, &cx, &cy);
    ImageList_Draw(small, row.image, dc, x, y + (h - cy) / 2, ILD_TRANSPARENT);
    x += cx + pad;
  }
  const bool full = (s.exStyle & LVS_EX_FULLROWSELECT) != 0 && report;
  // Outside report view the label is as wide as its text.
  const int labelRight =
      full     ? rowWidth(w, s)
      : report ? std::max(x, firstRight)
               : std::min<int>(width, x + looksTextSize(dc, subText(row, 0)).cx + 2 * textPad);
  const RECT label{x, y, labelRight, y + h};
  // Decides whether a background is drawn, while lit decides which one. A drop target is lit even
  // without the focus. A selected row without the focus shows only with LVS_SHOWSELALWAYS, on the
  // face colour and with normal text.
  const bool selected =
      (row.state & (LVIS_SELECTED | LVIS_DROPHILITED)) != 0 &&
      (focused || (style & LVS_SHOWSELALWAYS) != 0 || (row.state & LVIS_DROPHILITED) != 0);
  const bool lit = selected && (focused || (row.state & LVIS_DROPHILITED) != 0);
  if (selected) looksFill(dc, label, lit ? COLOR_HIGHLIGHT : COLOR_3DFACE);
  const COLORREF normal = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
  const COLORREF onLabel = lit ? GetSysColor(COLOR_HIGHLIGHTTEXT) : normal;
  const UINT flags = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
  // The text stays within column 0 even when full-row selection stretches the highlight behind the
  // other columns.
  looksTextIn(dc, subText(row, 0), RECT{x + textPad, y, firstRight - textPad, y + h}, flags,
              onLabel);
  int left = report ? s.columns[0].cx : firstRight;
  for (size_t j = 1; report && j < s.columns.size(); ++j) {
    const Column& c = s.columns[j];
    // Columns inserted without a sub-item number thus show the texts in column order.
    const int sub = c.subItem != 0 ? c.subItem : static_cast<int>(j);
    const UINT align = (c.fmt & 3) == LVCFMT_RIGHT    ? DT_RIGHT
                       : (c.fmt & 3) == LVCFMT_CENTER ? DT_CENTER
                                                      : DT_LEFT;
    // The highlight lies behind these cells only with full-row selection; otherwise highlight text
    // colour would stand on the plain window colour.
    looksTextIn(dc, subText(row, sub), RECT{left + textPad, y, left + c.cx - textPad, y + h},
                flags | align, full ? onLabel : normal);
    left += c.cx;
  }
  // Drawn after the backgrounds and texts so that a highlight does not cover the lines. They take
  // the bottom pixel line of the row and the last pixel of each column.
  if ((s.exStyle & LVS_EX_GRIDLINES) != 0 && report) {
    const COLORREF grid = GetSysColor(COLOR_3DLIGHT);
    looksFillColor(dc, RECT{0, y + h - 1, rowWidth(w, s), y + h}, grid);
    int at = 0;
    for (const Column& c : s.columns) {
      at += c.cx;
      looksFillColor(dc, RECT{at - 1, y, at, y + h}, grid);
    }
  }
  // Drawn last, so nothing in the row paints over it.
  if (focused && (row.state & LVIS_FOCUSED) != 0) looksFocusRect(dc, label);
}

// Paints in the content area's own coordinates: the viewport moved to its corner.
void paintListView(HWND w, HDC dc, const ListViewState& s) {
  RECT client{};
  GetClientRect(w, &client);
  looksFill(dc, client, COLOR_WINDOW);
  const RECT area = client;
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  SetViewportOrgEx(dc, area.left, area.top, nullptr);
  const int width = area.right - area.left, height = area.bottom - area.top;
  const HFONT oldFont = looksSelectFont(w, dc);
  const int header = headerHeight(w);
  // Stops at the first row that starts below the client, so a row cut by the bottom edge is still
  // drawn.
  for (int i = std::max(0, s.top); i < count(s); ++i) {
    const int y = header + (i - s.top) * rowHeight();
    if (y >= height) break;
    paintRow(w, dc, s, i, y, width);
  }
  if (header > 0) paintHeader(w, dc, s, width, header);
  SelectObject(dc, oldFont);
}

LRESULT CALLBACK ListViewProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  auto& s = stateOf<ListViewState>(w);
  // For many LVM_ messages wParam is a row or column index. The signed cast preserves -1, which
  // means all rows for LVM_SETITEMSTATE and the beginning for LVM_GETNEXTITEM.
  const int i = static_cast<int>(static_cast<INT_PTR>(wp));
  switch (msg) {
    case LVM_GETITEMCOUNT: return count(s);
    case LVM_INSERTITEMW: {
      if (lp == 0) return -1;
      const auto& it = *reinterpret_cast<const LVITEMW*>(lp);
      // A new row has to be described through sub-item 0; its other texts are set on the existing
      // row afterwards.
      if (it.iSubItem != 0) return -1;
      Row r;
      readRow(r, it);
      // The index is clamped: with 3 rows, 1000 appends as row 3 and a negative index inserts at
      // 0. The caller gets the real position back.
      const int at = std::max(0, std::min(it.iItem, count(s)));
      s.rows.insert(s.rows.begin() + at, r);
      // The mark moves along with its row when the new one goes in at or before it.
      if (s.mark >= at) ++s.mark;
      InvalidateRect(w, nullptr, FALSE);
      NMLISTVIEW nm{};
      nm.iItem = at;
      nm.lParam = r.param;
      sendNotify(w, LVN_INSERTITEM, nm.hdr);
      // The state follows LVN_INSERTITEM and goes through setState, so the parent already knows
      // the row when it is asked about its state.
      if ((it.mask & LVIF_STATE) != 0 && it.stateMask != 0) setState(w, at, it.state, it.stateMask);
      return at;
    }
    case LVM_SETITEMW: {
      if (lp == 0) return FALSE;
      const auto& it = *reinterpret_cast<const LVITEMW*>(lp);
      if (!valid(s, it.iItem)) return FALSE;
      readRow(s.rows[it.iItem], it);
      InvalidateRect(w, nullptr, FALSE);
      // State belongs to the row, so it is ignored when the message addresses another sub-item.
      if ((it.mask & LVIF_STATE) != 0 && it.iSubItem == 0)
        setState(w, it.iItem, it.state, it.stateMask);
      return TRUE;
    }
    case LVM_GETITEMW: {
      if (lp == 0) return FALSE;
      auto& it = *reinterpret_cast<LVITEMW*>(lp);
      if (!valid(s, it.iItem)) return FALSE;
      const Row& r = s.rows[it.iItem];
      if ((it.mask & LVIF_TEXT) != 0)
        copyItemText(subText(r, it.iSubItem), it.pszText, it.cchTextMax);
      // Only the bits the caller asked for in stateMask are returned.
      if ((it.mask & LVIF_STATE) != 0) it.state = r.state & it.stateMask;
      if ((it.mask & LVIF_PARAM) != 0) it.lParam = r.param;
      if ((it.mask & LVIF_IMAGE) != 0) it.iImage = r.image;
      if ((it.mask & LVIF_INDENT) != 0) it.iIndent = r.indent;
      return TRUE;
    }
    case LVM_SETITEMTEXTW: {
      if (lp == 0 || !valid(s, i)) return FALSE;
      // Works on a copy, because the mask is overwritten. The row comes from wParam and iItem is
      // not looked at; iSubItem chooses the text.
      LVITEMW it = *reinterpret_cast<const LVITEMW*>(lp);
      it.mask = LVIF_TEXT;
      readRow(s.rows[i], it);
      InvalidateRect(w, nullptr, FALSE);
      return TRUE;
    }
    case LVM_GETITEMTEXTW: {
      if (lp == 0 || !valid(s, i)) return 0;
      auto& it = *reinterpret_cast<LVITEMW*>(lp);
      return copyItemText(subText(s.rows[i], it.iSubItem), it.pszText, it.cchTextMax);
    }
    case LVM_SETITEMSTATE: {
      if (lp == 0) return FALSE;
      const auto& it = *reinterpret_cast<const LVITEMW*>(lp);
      if (i == -1) {
        // Uses changeState for each row: setState would take the focus, and in a single-selection
        // list the selection, away from the rows already done.
        for (int k = 0; k < count(s); ++k) changeState(w, k, it.state, it.stateMask);
        return TRUE;
      }
      if (!valid(s, i)) return FALSE;
      setState(w, i, it.state, it.stateMask);
      if ((it.stateMask & it.state & LVIS_SELECTED) != 0) stateOf<ListViewState>(w).mark = i;
      return TRUE;
    }
    case LVM_GETITEMSTATE: return valid(s, i) ? s.rows[i].state & static_cast<UINT>(lp) : 0;
    case LVM_GETNEXTITEM: return nextItem(s, i, static_cast<UINT>(LOWORD(static_cast<DWORD>(lp))));
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(s.rows.begin(), s.rows.end(),
                           [](const Row& r) { return (r.state & LVIS_SELECTED) != 0; });
    case LVM_DELETEITEM: {
      if (!valid(s, i)) return FALSE;
      NMLISTVIEW nm{};
      nm.iItem = i;
      nm.lParam = s.rows[i].param;
      // Sent while the row still exists, so the parent can read it and release whatever param
      // stands for.
      sendNotify(w, LVN_DELETEITEM, nm.hdr);
      auto& t = stateOf<ListViewState>(w);
      // The handler may itself have deleted rows, so the index is checked again before erasing.
      if (!valid(t, i)) return FALSE;
      t.rows.erase(t.rows.begin() + i);
      if (t.mark == i)
        t.mark = -1;
      else if (t.mark > i)
        --t.mark;
      // Keeps top on an existing row: deleting the last of 5 rows while top is 4 moves it to 3. An
      // empty list gives 0.
      t.top = std::max(0, std::min(t.top, count(t) - 1));
      InvalidateRect(w, nullptr, FALSE);
      return TRUE;
    }
    case LVM_DELETEALLITEMS: {
      NMLISTVIEW nm{};
      nm.iItem = -1;
      // A non-zero answer asks for no LVN_DELETEITEM per row.
      const bool quiet = sendNotify(w, LVN_DELETEALLITEMS, nm.hdr) != 0;
      // The rows stay in place until all have been announced, so each index and param still
      // matches when its notification is sent.
      for (int k = 0; !quiet && k < count(stateOf<ListViewState>(w)); ++k) {
        NMLISTVIEW one{};
        one.iItem = k;
        one.lParam = stateOf<ListViewState>(w).rows[k].param;
        sendNotify(w, LVN_DELETEITEM, one.hdr);
      }
      auto& t = stateOf<ListViewState>(w);
      t.rows.clear();
      t.top = 0;
      t.mark = -1;
      InvalidateRect(w, nullptr, FALSE);
      return TRUE;
    }
    case LVM_INSERTCOLUMNW: {
      if (lp == 0) return -1;
      const auto& c = *reinterpret_cast<const LVCOLUMNW*>(lp);
      Column col;
      if ((c.mask & LVCF_FMT) != 0) col.fmt = c.fmt;
      if ((c.mask & LVCF_WIDTH) != 0) col.cx = c.cx;
      if ((c.mask & LVCF_TEXT) != 0) col.text = itemText(c.pszText);
      // Left at 0 without LVCF_SUBITEM, which paintRow takes as the column's own position.
      col.subItem = (c.mask & LVCF_SUBITEM) != 0 ? c.iSubItem : 0;
      // Clamped like the row index, so a position past the end appends. The texts of existing rows
      // are not moved.
      const int at = std::max(0, std::min(i, static_cast<int>(s.columns.size())));
      s.columns.insert(s.columns.begin() + at, col);
      InvalidateRect(w, nullptr, FALSE);
      return at;
    }
    case LVM_SETCOLUMNW:
    case LVM_GETCOLUMNW: {
      if (lp == 0 || i < 0 || i >= static_cast<int>(s.columns.size())) return FALSE;
      Column& col = s.columns[static_cast<size_t>(i)];
      auto& c = *reinterpret_cast<LVCOLUMNW*>(lp);
      // Setting and reading share the index check above, and both touch only the fields named in
      // the mask.
      if (msg == LVM_SETCOLUMNW) {
        if ((c.mask & LVCF_FMT) != 0) col.fmt = c.fmt;
        if ((c.mask & LVCF_WIDTH) != 0) col.cx = c.cx;
        if ((c.mask & LVCF_TEXT) != 0) col.text = itemText(c.pszText);
        if ((c.mask & LVCF_SUBITEM) != 0) col.subItem = c.iSubItem;
        InvalidateRect(w, nullptr, FALSE);
        return TRUE;
      }
      if ((c.mask & LVCF_FMT) != 0) c.fmt = col.fmt;
      if ((c.mask & LVCF_WIDTH) != 0) c.cx = col.cx;
      if ((c.mask & LVCF_TEXT) != 0) copyItemText(col.text, c.pszText, c.cchTextMax);
      if ((c.mask & LVCF_SUBITEM) != 0) c.iSubItem = col.subItem;
      return TRUE;
    }
    case LVM_DELETECOLUMN:
      if (i < 0 || i >= static_cast<int>(s.columns.size())) return FALSE;
      // Only the column goes; the rows keep their texts.
      s.columns.erase(s.columns.begin() + i);
      InvalidateRect(w, nullptr, FALSE);
      return TRUE;
    case LVM_GETCOLUMNWIDTH:
      return i >= 0 && i < static_cast<int>(s.columns.size()) ? s.columns[static_cast<size_t>(i)].cx
                                                              : 0;
    case LVM_SETCOLUMNWIDTH: {
      if (i < 0 || i >= static_cast<int>(s.columns.size())) return FALSE;
      // The cast to short brings back the sign, so a low word of 0xFFFF becomes -1, which is
      // LVSCW_AUTOSIZE.
      int cx = static_cast<short>(LOWORD(static_cast<DWORD>(lp)));
      if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER) {
        // Without fonts a character counts 7 pixels, plus 12 of margin.
        size_t widest =
            cx == LVSCW_AUTOSIZE_USEHEADER ? s.columns[static_cast<size_t>(i)].text.size() : 0;
        for (const Row& r : s.rows) widest = std::max(widest, subText(r, i).size());
        // A longest text of 10 characters gives 10 * 7 + 12 = 82 pixels, and a column without
        // texts gives 12.
        cx = static_cast<int>(widest) * 7 + 12;
        if (lp == LVSCW_AUTOSIZE_USEHEADER && i + 1 == static_cast<int>(s.columns.size())) {
          RECT r{};
          GetClientRect(w, &r);
          int used = 0;
          for (int k = 0; k < i; ++k) used += s.columns[static_cast<size_t>(k)].cx;
          cx = std::max(cx, static_cast<int>(r.right) - used);
        }
      }
      s.columns[static_cast<size_t>(i)].cx = cx;
      InvalidateRect(w, nullptr, FALSE);
      return TRUE;
    }
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      // A mask of 0 replaces the whole style; otherwise only the masked bits change. An old style
      // of 0x21 with mask 0x20 and value 0 becomes 0x01, and the caller gets 0x21 back.
      const DWORD mask = wp != 0 ? static_cast<DWORD>(wp) : 0xFFFFFFFF;
      const DWORD old = s.exStyle;
      s.exStyle = (old & ~mask) | (static_cast<DWORD>(lp) & mask);
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return s.exStyle;
    case LVM_GETITEMRECT: {
      if (lp == 0 || !valid(s, i)) return FALSE;
      // The caller puts the LVIR_ part it wants into left; it is read before the result overwrites
      // the rectangle.
      auto* r = reinterpret_cast<RECT*>(lp);
      *r = rowRect(w, s, i, r->left);
      return TRUE;
    }
    case LVM_HITTEST: {
      if (lp == 0) return -1;
      auto& hit = *reinterpret_cast<LVHITTESTINFO*>(lp);
      hit.iItem = hitRow(w, s, hit.pt, &hit.flags);
      hit.iSubItem = 0;
      return hit.iItem;
    }
    case LVM_ENSUREVISIBLE:
      if (!valid(s, i)) return FALSE;
      if (i < s.top) s.top = i;
      if (i >= s.top + rowsPerPage(w)) s.top = i - rowsPerPage(w) + 1;
      return TRUE;
    case LVM_GETTOPINDEX: return s.top;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // Changing the focus sends messages to this window and to others, so the state is fetched
      // again for the hit test.
      if (GetFocus() != w) SetFocus(w);
      const POINT pt = pointOf(lp);
      const int row = hitRow(w, stateOf<ListViewState>(w), pt, nullptr);
      // Returns before pressed is set, so the release that ends a double click does not send
      // another NM_CLICK.
      if (msg == WM_LBUTTONDBLCLK) {
        sendActivate(w, NM_DBLCLK, row, pt);
        return 0;
      }
      pickRow(w, row);
      stateOf<ListViewState>(w).pressed = true;
      return 0;
    }
    case WM_LBUTTONUP: {
      // The exchange clears the flag before NM_CLICK is sent, so one press gives at most one
      // click.
      if (!std::exchange(s.pressed, false)) return 0;
      const POINT pt = pointOf(lp);
      sendActivate(w, NM_CLICK, hitRow(w, s, pt, nullptr), pt);
      return 0;
    }
    case WM_KEYDOWN: {
      NMLVKEYDOWN kd{};
      kd.wVKey = static_cast<WORD>(wp);
      // The parent hears of every key before the list acts on it, even in an empty list. Its
      // handler may destroy the window, hence the test that follows.
      sendNotify(w, LVN_KEYDOWN, kd.hdr);
      if (!IsWindow(w)) return 0;
      auto& t = stateOf<ListViewState>(w);
      const int n = count(t);
      if (n == 0) return 0;
      // With no focused row this is -1, from which both Down and Up lead to row 0.
      const int cur = nextItem(t, -1, LVNI_FOCUSED);
      int to = -1;
      switch (wp) {
        case VK_DOWN: to = std::min(n - 1, cur + 1); break;
        case VK_UP: to = std::max(0, cur - 1); break;
        case VK_HOME: to = 0; break;
        case VK_END: to = n - 1; break;
        // With no focus the page is counted from row 0. With 10 rows to a page, row 5 leads to 15,
        // or to the last row if there are fewer.
        case VK_NEXT: to = std::min(n - 1, std::max(cur, 0) + rowsPerPage(w)); break;
        case VK_PRIOR: to = std::max(0, cur - rowsPerPage(w)); break;
        case VK_SPACE: to = std::max(cur, 0); break;
      }
      // Keys not listed leave -1 and change nothing. Space picks the focused row again, which
      // selects it if it was not selected.
      if (to >= 0) pickRow(w, to);
      return 0;
    }
    case LVM_SETIMAGELIST: {
      // wParam is unsigned, so this single test keeps the index within the three slots.
      if (wp > LVSIL_STATE) return 0;
      // The former list goes back to the caller and is not destroyed here.
      HIMAGELIST old = std::exchange(s.images[wp], reinterpret_cast<HIMAGELIST>(lp));
      InvalidateRect(w, nullptr, FALSE);
      return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETIMAGELIST: return wp <= LVSIL_STATE ? reinterpret_cast<LRESULT>(s.images[wp]) : 0;
    case WM_SETFOCUS:
      // The selection colours and the focus rectangle depend on the focus, so the rows must be
      // repainted.
      InvalidateRect(w, nullptr, FALSE);
      notifyCode(w, NM_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      InvalidateRect(w, nullptr, FALSE);
      notifyCode(w, NM_KILLFOCUS);
      return 0;
    case WM_ENABLE: InvalidateRect(w, nullptr, FALSE); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT: return looksPaint(w, [&](HDC dc) { paintListView(w, dc, s); });
  }
  return DefWindowProcW(w, msg, wp, lp);
}

// CS_DBLCLKS is needed for WM_LBUTTONDBLCLK, and through it NM_DBLCLK, to occur.
void registerListView() { registerSystemClass(u"SysListView32", ListViewProc, 0, CS_DBLCLKS); }
// Exists for its initialiser alone: it registers the class during static initialisation and passes
// the function to addClassRegistrar.
[[maybe_unused]] const bool kListViewRegistered = [] {
  addClassRegistrar(registerListView);
  registerListView();
  return true;
}();

}  // namespace listview_impl
