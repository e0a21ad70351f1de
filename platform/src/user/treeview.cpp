// platform/src/user/treeview.cpp - the "SysTreeView32" class: items under TVI_ROOT
// A selection change asks the parent (TVN_SELCHANGINGW) and tells it (TVN_SELCHANGEDW);
// so does expanding. Visible rows are 16 pixels high, indented 19 pixels a level (at 96
// dpi, scaled with the screen). The paint: on the window colour, each visible row's
// column of its level holds the dotted lines (TVS_HASLINES) and the expand box
// (TVS_HASBUTTONS; roots get them with TVS_LINESATROOT), the text follows; the selected
// item in the highlight colours while the tree has the focus (the face colour with
// TVS_SHOWSELALWAYS when it has not), framed by the focus rectangle. With image lists
// (TVM_SETIMAGELIST, the caller's) the state image and the item's image come before the
// text; a TVIS_CUT item's text is grey.

#include "win/commctrl.h"

#include "commctrl_state.h"
#include "looks.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace treeview_impl {

using namespace user_impl;

int rowHeight() { return looksScale(16); }
int indent() { return looksScale(19); }

struct Node {
  HTREEITEM parent = nullptr;  // null: a root item
  std::vector<HTREEITEM> children;
  std::u16string text;
  UINT state = 0;
  LPARAM param = 0;
  int image = 0;
  int selectedImage = 0;
  int cChildren = 0;
};

struct TreeState : ControlState {
  std::map<HTREEITEM, Node> nodes;
  std::vector<HTREEITEM> roots;
  uintptr_t next = 0x100;
  HTREEITEM caret = nullptr;
  HTREEITEM firstVisible = nullptr;
  HTREEITEM dropHilite = nullptr;
  bool pressed = false;
  HIMAGELIST images[3] = {};  // TVSIL_NORMAL, unused, TVSIL_STATE
};

Node* nodeOf(TreeState& s, HTREEITEM h) {
  auto it = s.nodes.find(h);
  return it != s.nodes.end() ? &it->second : nullptr;
}

std::vector<HTREEITEM>& siblingsOf(TreeState& s, HTREEITEM parent) {
  return parent == nullptr ? s.roots : s.nodes[parent].children;
}

// The width of an image of \p list and the gap after it; 0 without a list.
int imageSpace(HIMAGELIST list) {
  int cx = 0, cy = 0;
  if (list == nullptr || !ImageList_GetIconSize(list, &cx, &cy)) return 0;
  return cx + looksScale(2);
}

// Where the text of an item at \p depth starts: after its level's column and the images.
int textLeft(const TreeState& s, int depth) {
  return (depth + 1) * indent() + imageSpace(s.images[TVSIL_STATE]) +
         imageSpace(s.images[TVSIL_NORMAL]);
}

bool expanded(TreeState& s, HTREEITEM h) {
  const Node* n = nodeOf(s, h);
  return n != nullptr && (n->state & TVIS_EXPANDED) != 0;
}

// The rows a user sees: depth first through expanded items.
void visibleRows(TreeState& s, const std::vector<HTREEITEM>& level, std::vector<HTREEITEM>& out) {
  for (HTREEITEM h : level) {
    out.push_back(h);
    if (expanded(s, h)) visibleRows(s, s.nodes[h].children, out);
  }
}

std::vector<HTREEITEM> visibleRows(TreeState& s) {
  std::vector<HTREEITEM> out;
  visibleRows(s, s.roots, out);
  return out;
}

int depthOf(TreeState& s, HTREEITEM h) {
  int d = 0;
  for (const Node* n = nodeOf(s, h); n != nullptr && n->parent != nullptr; n = nodeOf(s, n->parent))
    ++d;
  return d;
}

int firstRow(TreeState& s, const std::vector<HTREEITEM>& rows) {
  auto it = std::find(rows.begin(), rows.end(), s.firstVisible);
  return it != rows.end() ? static_cast<int>(it - rows.begin()) : 0;
}

void fillItem(TreeState& s, HTREEITEM h, TVITEMW& out) {
  out = TVITEMW{};
  out.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
  out.hItem = h;
  if (const Node* n = nodeOf(s, h)) {
    out.state = n->state;
    out.lParam = n->param;
  }
}

// Selects \p h (null: nothing) with the parent's say; \returns false when it refused.
bool selectItem(HWND w, HTREEITEM h, UINT action) {
  auto& s = stateOf<TreeState>(w);
  if (h != nullptr && nodeOf(s, h) == nullptr) return false;
  const HTREEITEM old = s.caret;
  if (old == h) return true;
  NMTREEVIEWW nm{};
  nm.action = action;
  fillItem(s, old, nm.itemOld);
  fillItem(s, h, nm.itemNew);
  if (sendNotify(w, TVN_SELCHANGINGW, nm.hdr) != 0 || !IsWindow(w)) return false;
  auto& t = stateOf<TreeState>(w);
  if (Node* o = nodeOf(t, old)) o->state &= ~TVIS_SELECTED;
  t.caret = nodeOf(t, h) != nullptr ? h : nullptr;
  if (Node* n = nodeOf(t, t.caret)) {
    n->state |= TVIS_SELECTED;
    for (HTREEITEM p = n->parent; p != nullptr; p = t.nodes[p].parent)
      t.nodes[p].state |= TVIS_EXPANDED;
  }
  InvalidateRect(w, nullptr, FALSE);
  NMTREEVIEWW done{};
  done.action = action;
  fillItem(t, old, done.itemOld);
  fillItem(t, t.caret, done.itemNew);
  sendNotify(w, TVN_SELCHANGEDW, done.hdr);
  return true;
}

// Expands or collapses \p h with the parent's say; \returns false for an item without
// children or a refusal.
bool expandItem(HWND w, HTREEITEM h, WPARAM how) {
  auto& s = stateOf<TreeState>(w);
  Node* n = nodeOf(s, h);
  if (n == nullptr || (n->children.empty() && n->cChildren == 0)) return false;
  const bool open = (n->state & TVIS_EXPANDED) != 0;
  const WPARAM kind = how & 3;
  const bool want = kind == TVE_TOGGLE ? !open : kind == TVE_EXPAND;
  if (kind == 0) return false;
  if (want == open) return true;
  NMTREEVIEWW nm{};
  nm.action = want ? static_cast<UINT>(TVE_EXPAND) : static_cast<UINT>(TVE_COLLAPSE);
  fillItem(s, h, nm.itemNew);
  if (sendNotify(w, TVN_ITEMEXPANDINGW, nm.hdr) != 0 || !IsWindow(w)) return false;
  auto& t = stateOf<TreeState>(w);
  if (Node* m = nodeOf(t, h)) {
    if (want)
      m->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    else
      m->state &= ~TVIS_EXPANDED;
  }
  InvalidateRect(w, nullptr, FALSE);
  NMTREEVIEWW done{};
  done.action = nm.action;
  fillItem(t, h, done.itemNew);
  sendNotify(w, TVN_ITEMEXPANDEDW, done.hdr);
  return true;
}

// Deletes \p h and its children (children first, each told to the parent).
void removeItem(HWND w, HTREEITEM h) {
  auto& s = stateOf<TreeState>(w);
  Node* n = nodeOf(s, h);
  if (n == nullptr) return;
  const std::vector<HTREEITEM> kids = n->children;
  for (HTREEITEM k : kids) removeItem(w, k);
  NMTREEVIEWW nm{};
  fillItem(s, h, nm.itemOld);
  sendNotify(w, TVN_DELETEITEMW, nm.hdr);
  auto& t = stateOf<TreeState>(w);
  Node* m = nodeOf(t, h);
  if (m == nullptr) return;
  auto& sib = siblingsOf(t, m->parent);
  sib.erase(std::remove(sib.begin(), sib.end(), h), sib.end());
  if (t.caret == h) t.caret = nullptr;
  if (t.dropHilite == h) t.dropHilite = nullptr;
  if (t.firstVisible == h) t.firstVisible = nullptr;
  t.nodes.erase(h);
}

HTREEITEM insert(TreeState& s, const TVINSERTSTRUCTW& in) {
  HTREEITEM parent = in.hParent == TVI_ROOT ? nullptr : in.hParent;
  if (parent != nullptr && nodeOf(s, parent) == nullptr) return nullptr;
  const TVITEMEXW& it = in.itemex;
  Node n;
  n.parent = parent;
  if ((it.mask & TVIF_TEXT) != 0) n.text = itemText(it.pszText);
  if ((it.mask & TVIF_PARAM) != 0) n.param = it.lParam;
  if ((it.mask & TVIF_STATE) != 0) n.state = it.state & it.stateMask & ~TVIS_SELECTED;
  if ((it.mask & TVIF_IMAGE) != 0) n.image = it.iImage;
  if ((it.mask & TVIF_SELECTEDIMAGE) != 0) n.selectedImage = it.iSelectedImage;
  if ((it.mask & TVIF_CHILDREN) != 0) n.cChildren = it.cChildren;
  const auto h = reinterpret_cast<HTREEITEM>(s.next);
  s.next += 0x10;
  auto& sib = siblingsOf(s, parent);
  auto at = sib.end();
  if (in.hInsertAfter == TVI_FIRST) {
    at = sib.begin();
  } else if (in.hInsertAfter == TVI_SORT) {
    at =
        std::find_if(sib.begin(), sib.end(), [&](HTREEITEM o) { return s.nodes[o].text > n.text; });
  } else if (in.hInsertAfter != TVI_LAST && in.hInsertAfter != nullptr) {
    auto after = std::find(sib.begin(), sib.end(), in.hInsertAfter);
    if (after != sib.end()) at = after + 1;
  }
  sib.insert(at, h);
  s.nodes.emplace(h, std::move(n));
  return h;
}

HTREEITEM nextOf(TreeState& s, HTREEITEM h, UINT flag) {
  switch (flag) {
    case TVGN_ROOT: return s.roots.empty() ? nullptr : s.roots.front();
    case TVGN_CARET: return s.caret;
    case TVGN_DROPHILITE: return s.dropHilite;
    case TVGN_FIRSTVISIBLE: {
      const auto rows = visibleRows(s);
      return rows.empty() ? nullptr : rows[static_cast<size_t>(firstRow(s, rows))];
    }
    case TVGN_LASTVISIBLE: {
      const auto rows = visibleRows(s);
      return rows.empty() ? nullptr : rows.back();
    }
    case TVGN_CHILD: {
      if (h == nullptr || h == TVI_ROOT) return s.roots.empty() ? nullptr : s.roots.front();
      Node* n = nodeOf(s, h);
      return n != nullptr && !n->children.empty() ? n->children.front() : nullptr;
    }
  }
  Node* n = nodeOf(s, h);
  if (n == nullptr) return nullptr;
  if (flag == TVGN_PARENT) return n->parent;
  if (flag == TVGN_NEXT || flag == TVGN_PREVIOUS) {
    auto& sib = siblingsOf(s, n->parent);
    auto it = std::find(sib.begin(), sib.end(), h);
    if (flag == TVGN_NEXT) return it + 1 < sib.end() ? *(it + 1) : nullptr;
    return it != sib.begin() ? *(it - 1) : nullptr;
  }
  if (flag == TVGN_NEXTVISIBLE || flag == TVGN_PREVIOUSVISIBLE) {
    const auto rows = visibleRows(s);
    auto it = std::find(rows.begin(), rows.end(), h);
    if (it == rows.end()) return nullptr;
    if (flag == TVGN_NEXTVISIBLE) return it + 1 < rows.end() ? *(it + 1) : nullptr;
    return it != rows.begin() ? *(it - 1) : nullptr;
  }
  return nullptr;
}

void ensureVisible(TreeState& s, HTREEITEM h) {
  for (Node* n = nodeOf(s, h); n != nullptr && n->parent != nullptr; n = nodeOf(s, n->parent))
    s.nodes[n->parent].state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
}

// The rows' area: the whole client (a border is non-client).
RECT contentArea(HWND w) {
  RECT r{};
  GetClientRect(w, &r);
  return r;
}

HTREEITEM hitItem(HWND w, TreeState& s, POINT pt) {
  const int y = pt.y - contentArea(w).top;
  if (y < 0) return nullptr;
  const auto rows = visibleRows(s);
  const size_t i = static_cast<size_t>(firstRow(s, rows) + y / rowHeight());
  return i < rows.size() ? rows[i] : nullptr;
}

bool hasNextSibling(TreeState& s, HTREEITEM h) { return nextOf(s, h, TVGN_NEXT) != nullptr; }

// The lines and expand box of row \p h (at depth \p depth) in the row at \p y.
void paintTreeLines(HWND w, HDC dc, TreeState& s, HTREEITEM h, int depth, int y) {
  const DWORD style = styleBits(w);
  const bool atRoot = (style & TVS_LINESATROOT) != 0;
  const int ind = indent(), h2 = rowHeight();
  const int cx = depth * ind + ind / 2, cy = y + h2 / 2;
  const Node& n = s.nodes[h];
  if ((style & TVS_HASLINES) != 0) {
    const COLORREF c = GetSysColor(COLOR_3DSHADOW);
    if (depth > 0 || atRoot) {
      const bool above = n.parent != nullptr || nextOf(s, h, TVGN_PREVIOUS) != nullptr;
      looksDottedLine(dc, POINT{cx, above ? y : cy},
                      POINT{cx, hasNextSibling(s, h) ? y + h2 - 1 : cy}, c);
      looksDottedLine(dc, POINT{cx, cy}, POINT{(depth + 1) * ind - 1, cy}, c);
    }
    // The lines of the ancestors that have more children below this row.
    int k = depth - 1;
    for (HTREEITEM a = n.parent; a != nullptr; a = s.nodes[a].parent, --k)
      if ((k > 0 || atRoot) && hasNextSibling(s, a))
        looksDottedLine(dc, POINT{k * ind + ind / 2, y}, POINT{k * ind + ind / 2, y + h2 - 1}, c);
  }
  if ((style & TVS_HASBUTTONS) != 0 && (depth > 0 || atRoot) &&
      (!n.children.empty() || n.cChildren != 0)) {
    const int side = looksScale(9), half = side / 2;
    looksExpandBox(dc, RECT{cx - half, cy - half, cx - half + side, cy - half + side},
                   (n.state & TVIS_EXPANDED) == 0);
  }
}

// Paints in the content area's own coordinates: the viewport moved to its corner.
void paintTree(HWND w, HDC dc, TreeState& s) {
  RECT client{};
  GetClientRect(w, &client);
  looksFill(dc, client, COLOR_WINDOW);
  const RECT area = client;
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  SetViewportOrgEx(dc, area.left, area.top, nullptr);
  const HFONT oldFont = looksSelectFont(w, dc);
  const bool focused = GetFocus() == w, enabled = IsWindowEnabled(w) != FALSE;
  const bool always = (styleBits(w) & TVS_SHOWSELALWAYS) != 0;
  const std::vector<HTREEITEM> rows = visibleRows(s);
  const int h = rowHeight(), pad = looksScale(2);
  for (size_t r = static_cast<size_t>(firstRow(s, rows)); r < rows.size(); ++r) {
    const int y = static_cast<int>(r - static_cast<size_t>(firstRow(s, rows))) * h;
    if (y >= area.bottom - area.top) break;
    const HTREEITEM item = rows[r];
    const int depth = depthOf(s, item);
    paintTreeLines(w, dc, s, item, depth, y);
    const Node& n = s.nodes[item];
    int imageX = (depth + 1) * indent();
    const UINT stateImage = (n.state & TVIS_STATEIMAGEMASK) >> 12;
    for (WPARAM list : {TVSIL_STATE, TVSIL_NORMAL}) {
      HIMAGELIST images = s.images[list];
      int cx = 0, cy = 0;
      if (images == nullptr || !ImageList_GetIconSize(images, &cx, &cy)) continue;
      const int index = list == TVSIL_STATE              ? static_cast<int>(stateImage)
                        : (n.state & TVIS_SELECTED) != 0 ? n.selectedImage
                                                         : n.image;
      if (list != TVSIL_STATE || stateImage != 0)
        ImageList_Draw(images, index, dc, imageX, y + (h - cy) / 2, ILD_TRANSPARENT);
      imageX += imageSpace(images);
    }
    const int x = textLeft(s, depth);
    const SIZE size = looksTextSize(dc, n.text);
    const RECT label{x, y, x + size.cx + 2 * pad, y + h};
    const bool drop = (n.state & 0x0008) != 0;  // TVIS_DROPHILITED
    const bool selected = (n.state & TVIS_SELECTED) != 0;
    const bool lit = drop || (selected && focused);
    if (lit || (selected && always)) looksFill(dc, label, lit ? COLOR_HIGHLIGHT : COLOR_3DFACE);
    const bool grey = !enabled || (n.state & TVIS_CUT) != 0;
    const COLORREF ink = GetSysColor(lit    ? COLOR_HIGHLIGHTTEXT
                                     : grey ? COLOR_GRAYTEXT
                                            : COLOR_WINDOWTEXT);
    looksTextIn(dc, n.text, RECT{x + pad, y, label.right - pad, y + h},
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, ink);
    if (focused && item == s.caret) looksFocusRect(dc, label);
  }
  SelectObject(dc, oldFont);
}

LRESULT CALLBACK TreeViewProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  auto& s = stateOf<TreeState>(w);
  const auto item = reinterpret_cast<HTREEITEM>(lp);
  switch (msg) {
    case TVM_INSERTITEMW: {
      if (lp == 0) return 0;
      const HTREEITEM h = insert(s, *reinterpret_cast<const TVINSERTSTRUCTW*>(lp));
      if (h != nullptr) InvalidateRect(w, nullptr, FALSE);
      return reinterpret_cast<LRESULT>(h);
    }
    case TVM_DELETEITEM:
      if (item == nullptr || item == TVI_ROOT) {
        const std::vector<HTREEITEM> roots = s.roots;
        for (HTREEITEM h : roots) removeItem(w, h);
        InvalidateRect(w, nullptr, FALSE);
        return TRUE;
      }
      if (nodeOf(s, item) == nullptr) return FALSE;
      removeItem(w, item);
      InvalidateRect(w, nullptr, FALSE);
      return TRUE;
    case TVM_EXPAND: return expandItem(w, item, wp) ? TRUE : FALSE;
    case TVM_GETCOUNT: return static_cast<LRESULT>(s.nodes.size());
    case TVM_GETNEXTITEM: return reinterpret_cast<LRESULT>(nextOf(s, item, static_cast<UINT>(wp)));
    case TVM_SELECTITEM:
      switch (wp & 0xFF) {
        case TVGN_CARET: return selectItem(w, item, TVC_UNKNOWN) ? TRUE : FALSE;
        case TVGN_FIRSTVISIBLE:
          if (item != nullptr && nodeOf(s, item) == nullptr) return FALSE;
          ensureVisible(s, item);
          s.firstVisible = item;
          InvalidateRect(w, nullptr, FALSE);
          return TRUE;
        case TVGN_DROPHILITE:
          if (Node* o = nodeOf(s, s.dropHilite)) o->state &= ~static_cast<UINT>(0x0008);
          s.dropHilite = nodeOf(s, item) != nullptr ? item : nullptr;
          if (Node* n = nodeOf(s, s.dropHilite)) n->state |= 0x0008;  // TVIS_DROPHILITED
          InvalidateRect(w, nullptr, FALSE);
          return TRUE;
      }
      return FALSE;
    case TVM_ENSUREVISIBLE:
      if (nodeOf(s, item) == nullptr) return FALSE;
      ensureVisible(s, item);
      return TRUE;
    case TVM_GETITEMSTATE: {
      const Node* n = nodeOf(s, reinterpret_cast<HTREEITEM>(wp));
      return n != nullptr ? n->state & static_cast<UINT>(lp) : 0;
    }
    case TVM_GETITEMW:
    case TVM_SETITEMW: {
      if (lp == 0) return FALSE;
      auto& it = *reinterpret_cast<TVITEMW*>(lp);
      Node* n = nodeOf(s, it.hItem);
      if (n == nullptr) return FALSE;
      if (msg == TVM_SETITEMW) {
        if ((it.mask & TVIF_TEXT) != 0) n->text = itemText(it.pszText);
        if ((it.mask & TVIF_PARAM) != 0) n->param = it.lParam;
        if ((it.mask & TVIF_STATE) != 0)
          n->state = (n->state & ~(it.stateMask & ~TVIS_SELECTED)) |
                     (it.state & it.stateMask & ~TVIS_SELECTED);
        if ((it.mask & TVIF_IMAGE) != 0) n->image = it.iImage;
        if ((it.mask & TVIF_SELECTEDIMAGE) != 0) n->selectedImage = it.iSelectedImage;
        if ((it.mask & TVIF_CHILDREN) != 0) n->cChildren = it.cChildren;
        InvalidateRect(w, nullptr, FALSE);
        return TRUE;
      }
      if ((it.mask & TVIF_TEXT) != 0) copyItemText(n->text, it.pszText, it.cchTextMax);
      if ((it.mask & TVIF_PARAM) != 0) it.lParam = n->param;
      if ((it.mask & TVIF_STATE) != 0) it.state = n->state & it.stateMask;
      if ((it.mask & TVIF_IMAGE) != 0) it.iImage = n->image;
      if ((it.mask & TVIF_SELECTEDIMAGE) != 0) it.iSelectedImage = n->selectedImage;
      if ((it.mask & TVIF_CHILDREN) != 0) it.cChildren = !n->children.empty() ? 1 : n->cChildren;
      return TRUE;
    }
    case TVM_GETITEMRECT: {
      // lParam holds the item on the way in and the rectangle on the way out.
      if (lp == 0) return FALSE;
      HTREEITEM h = nullptr;
      std::memcpy(&h, reinterpret_cast<const void*>(lp), sizeof h);
      const auto rows = visibleRows(s);
      auto at = std::find(rows.begin(), rows.end(), h);
      const int row = static_cast<int>(at - rows.begin()) - firstRow(s, rows);
      if (at == rows.end() || row < 0) return FALSE;
      const RECT area = contentArea(w);
      const int x = area.left + (wp != 0 ? textLeft(s, depthOf(s, h)) : 0);
      *reinterpret_cast<RECT*>(lp) =
          RECT{x, area.top + row * rowHeight(), area.right, area.top + (row + 1) * rowHeight()};
      return TRUE;
    }
    case TVM_HITTEST: {
      if (lp == 0) return 0;
      auto& hit = *reinterpret_cast<TVHITTESTINFO*>(lp);
      hit.hItem = hitItem(w, s, hit.pt);
      hit.flags = hit.hItem != nullptr ? TVHT_ONITEMLABEL : TVHT_NOWHERE;
      return reinterpret_cast<LRESULT>(hit.hItem);
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (GetFocus() != w) SetFocus(w);
      const HTREEITEM h = hitItem(w, stateOf<TreeState>(w), pointOf(lp));
      if (msg == WM_LBUTTONDBLCLK) {
        // An unhandled double click opens or closes the item.
        if (notifyCode(w, NM_DBLCLK) == 0 && h != nullptr && IsWindow(w))
          expandItem(w, h, TVE_TOGGLE);
        return 0;
      }
      if (h != nullptr) selectItem(w, h, TVC_BYMOUSE);
      stateOf<TreeState>(w).pressed = true;
      return 0;
    }
    case WM_LBUTTONUP: {
      if (std::exchange(s.pressed, false)) notifyCode(w, NM_CLICK);
      return 0;
    }
    case WM_KEYDOWN: {
      NMTVKEYDOWN kd{};
      kd.wVKey = static_cast<WORD>(wp);
      sendNotify(w, TVN_KEYDOWN, kd.hdr);
      if (!IsWindow(w)) return 0;
      auto& t = stateOf<TreeState>(w);
      const HTREEITEM cur = t.caret;
      HTREEITEM to = nullptr;
      switch (wp) {
        case VK_DOWN:
          to = cur != nullptr ? nextOf(t, cur, TVGN_NEXTVISIBLE) : nextOf(t, nullptr, TVGN_ROOT);
          break;
        case VK_UP: to = nextOf(t, cur, TVGN_PREVIOUSVISIBLE); break;
        case VK_HOME: to = nextOf(t, nullptr, TVGN_ROOT); break;
        case VK_END: to = nextOf(t, nullptr, TVGN_LASTVISIBLE); break;
        case VK_RIGHT:
          if (cur != nullptr && !expanded(t, cur)) {
            expandItem(w, cur, TVE_EXPAND);
            return 0;
          }
          to = nextOf(t, cur, TVGN_CHILD);
          break;
        case VK_LEFT:
          if (cur != nullptr && expanded(t, cur)) {
            expandItem(w, cur, TVE_COLLAPSE);
            return 0;
          }
          to = nextOf(t, cur, TVGN_PARENT);
          break;
      }
      if (to != nullptr) selectItem(w, to, TVC_BYKEYBOARD);
      return 0;
    }
    case TVM_SETIMAGELIST: {
      if (wp != TVSIL_NORMAL && wp != TVSIL_STATE) return 0;
      HIMAGELIST old = std::exchange(s.images[wp], reinterpret_cast<HIMAGELIST>(lp));
      InvalidateRect(w, nullptr, FALSE);
      return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETIMAGELIST:
      return wp == TVSIL_NORMAL || wp == TVSIL_STATE ? reinterpret_cast<LRESULT>(s.images[wp]) : 0;
    case WM_SETFOCUS:
      InvalidateRect(w, nullptr, FALSE);
      notifyCode(w, NM_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      InvalidateRect(w, nullptr, FALSE);
      notifyCode(w, NM_KILLFOCUS);
      return 0;
    case WM_ENABLE: InvalidateRect(w, nullptr, FALSE); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT: return looksPaint(w, [&](HDC dc) { paintTree(w, dc, s); });
  }
  return DefWindowProcW(w, msg, wp, lp);
}

void registerTreeView() { registerSystemClass(u"SysTreeView32", TreeViewProc, 0, CS_DBLCLKS); }
[[maybe_unused]] const bool kTreeViewRegistered = [] {
  addClassRegistrar(registerTreeView);
  registerTreeView();
  return true;
}();

}  // namespace treeview_impl
