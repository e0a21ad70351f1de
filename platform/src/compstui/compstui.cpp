// platform/src/compstui/compstui.cpp - the common property sheet over PropertySheetW
// The caller's pages are collected through pfnComPropSheet during REASON_INIT and shown in
// one sheet; handles it gave out may report a result (CPSFUNC_SET_RESULT), which reaches the
// caller as REASON_SET_RESULT.

#include "win/compstui.h"

#include "host/compstui.h"
#include "host/host.h"
#include "host/window.h"
#include "user/dialog_template.h"
#include "win/commctrl.h"
#include "win/error.h"
#include "win/resource.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace compstui_impl {

constexpr WORD kItemLimit = 4096;

// A tree page: the caller's record (its items are edited in place) and the tree's items.
struct TreePage {
  COMPROPSHEETUI ui{};
  std::vector<BYTE> dialog;  // the page's template
  HWND window = nullptr;
  std::vector<HTREEITEM> nodes;  // by item; null for a hidden one
  std::vector<ULONG_PTR> icons;  // the page's image list: icon ids by image index
  int focused = -1;
};

struct ComSheet {
  PFNPROPSHEETUI pfn = nullptr;
  PROPSHEETUI_INFO info{};
  std::vector<HPROPSHEETPAGE> pages;
  std::vector<std::unique_ptr<TreePage>> trees;
};

struct Open {
  std::mutex lock;
  std::set<ComSheet*> sheets;
  std::map<HWND, TreePage*> treePages;
};

Open& open() {
  static Open o;
  return o;
}

ComSheet* sheetOf(HANDLE h) {
  std::lock_guard<std::mutex> g(open().lock);
  auto* s = static_cast<ComSheet*>(h);
  return open().sheets.count(s) != 0 ? s : nullptr;
}

bool gave(const ComSheet& s, HANDLE h) {
  if (h == static_cast<HANDLE>(const_cast<ComSheet*>(&s))) return true;
  for (HPROPSHEETPAGE p : s.pages)
    if (static_cast<HANDLE>(p) == h) return true;
  return false;
}

LONG callCaller(ComSheet& s, WORD reason, LPARAM lp) {
  s.info.Reason = reason;
  return s.pfn(&s.info, lp);
}

// The standard tree-view page: the tree over the page, the push button below it (hidden
// until a push item has the focus).
std::vector<BYTE> treeTemplate(std::u16string_view tab) {
  user_impl::TemplateWriter w(WS_CHILD | WS_CAPTION, 2, 252, 218, tab);
  w.item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | 0x0027 /* lines, buttons, at root */, 7,
         7, 238, 180, IDD_TREEVIEW_TREE, u"SysTreeView32", u"");
  w.item(WS_CHILD | WS_TABSTOP, 7, 195, 120, 14, IDD_TREEVIEW_PUSH, u"Button", u"");
  return w.bytes;
}

bool itemShown(const OPTITEM& it) { return (it.Flags & OPTIF_HIDE) == 0; }

// The item's text in the tree: its name and, when it shows one, its value.
std::u16string itemText(const OPTITEM& it) {
  std::u16string text = it.pName != nullptr && !IS_INTRESOURCE(it.pName) ? it.pName : u"";
  const OPTTYPE* t = it.pOptType;
  if (t == nullptr || t->cbSize != sizeof(OPTTYPE)) return text;
  switch (t->Type) {
    case TVOT_UDARROW:
    case TVOT_TRACKBAR:
    case TVOT_SCROLLBAR: return text + u": " + host::fromUtf8(std::to_string(it.Sel));
    case TVOT_2STATES:
    case TVOT_3STATES:
    case TVOT_LISTBOX:
    case TVOT_COMBOBOX: {
      // A selection outside the list shows no value.
      if (it.Sel < 0 || it.Sel >= static_cast<LONG>(t->Count) || t->pOptParam == nullptr)
        return text;
      const OPTPARAM& p = t->pOptParam[it.Sel];
      if (p.pData == nullptr || IS_INTRESOURCE(p.pData)) return text;
      return text + u": " + p.pData;
    }
  }
  return text;
}

HWND treeOf(const TreePage& t) { return GetDlgItem(t.window, IDD_TREEVIEW_TREE); }

// The icon an item shows: a heading's is its Sel; a list's that of the selected entry; a
// number's or a push item's that of its first parameter. 0 for none.
ULONG_PTR itemIcon(const OPTITEM& it) {
  const OPTTYPE* t = it.pOptType;
  if (t == nullptr) return it.Sel > 0 ? static_cast<ULONG_PTR>(it.Sel) : 0;
  if (t->cbSize != sizeof(OPTTYPE) || t->pOptParam == nullptr || t->Count == 0) return 0;
  switch (t->Type) {
    case TVOT_2STATES:
    case TVOT_3STATES:
    case TVOT_LISTBOX:
    case TVOT_COMBOBOX:
      if (it.Sel < 0 || it.Sel >= static_cast<LONG>(t->Count)) return 0;
      return t->pOptParam[it.Sel].IconID;
  }
  return t->pOptParam[0].IconID;
}

// The image index of \p icon in the page's image list (added on first use); -1 for none.
int imageOf(TreePage& t, ULONG_PTR icon) {
  if (icon == 0) return -1;
  for (size_t i = 0; i < t.icons.size(); ++i)
    if (t.icons[i] == icon) return static_cast<int>(i);
  t.icons.push_back(icon);
  return static_cast<int>(t.icons.size() - 1);
}

void setNodeText(TreePage& t, int i) {
  HTREEITEM node = t.nodes[static_cast<size_t>(i)];
  if (node == nullptr) return;
  std::u16string text = itemText(t.ui.pOptItem[i]);
  TVITEMW tv{};
  tv.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  tv.hItem = node;
  tv.pszText = text.data();
  tv.iImage = tv.iSelectedImage = imageOf(t, itemIcon(t.ui.pOptItem[i]));
  SendMessageW(treeOf(t), TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
}

// The items as tree items by Level: each under the last shown item of a lower level.
void fillTree(TreePage& t) {
  HWND tree = treeOf(t);
  SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  t.nodes.assign(t.ui.cOptItem, nullptr);
  std::vector<std::pair<BYTE, HTREEITEM>> parents;
  for (int i = 0; i < t.ui.cOptItem; ++i) {
    const OPTITEM& it = t.ui.pOptItem[i];
    if (!itemShown(it)) continue;
    while (!parents.empty() && parents.back().first >= it.Level) parents.pop_back();
    std::u16string text = itemText(it);
    TVINSERTSTRUCTW ins{};
    ins.hParent = parents.empty() ? TVI_ROOT : parents.back().second;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    ins.item.pszText = text.data();
    ins.item.lParam = i;
    ins.item.iImage = ins.item.iSelectedImage = imageOf(t, itemIcon(it));
    auto node = reinterpret_cast<HTREEITEM>(
        SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
    t.nodes[static_cast<size_t>(i)] = node;
    parents.emplace_back(it.Level, node);
  }
}

// The caller's answer: 1 re-reads the items marked changed (and clears the mark), 2 all.
LONG callBack(TreePage& t, WORD reason, int item, LONG oldSel) {
  if (t.ui.pfnCallBack == nullptr) return CPSUICB_ACTION_NONE;
  if (item >= 0 && (t.ui.pOptItem[item].Flags & OPTIF_CALLBACK) == 0) return CPSUICB_ACTION_NONE;
  CPSUICBPARAM p{};
  p.cbSize = sizeof p;
  p.Reason = reason;
  p.hDlg = t.window;
  p.pOptItem = t.ui.pOptItem;
  p.cOptItem = t.ui.cOptItem;
  p.Flags = t.ui.Flags;
  p.pCurItem = item >= 0 ? &t.ui.pOptItem[item] : nullptr;
  p.OldSel = oldSel;
  p.UserData = t.ui.UserData;
  const LONG action = t.ui.pfnCallBack(&p);
  if (action == CPSUICB_ACTION_OPTIF_CHANGED) {
    // A marked item hidden or shown again changes the tree's shape: it is made anew.
    bool reshape = false;
    for (int i = 0; i < t.ui.cOptItem; ++i) {
      OPTITEM& it = t.ui.pOptItem[i];
      if ((it.Flags & OPTIF_CHANGED) == 0) continue;
      it.Flags &= ~OPTIF_CHANGED;
      if ((t.nodes[static_cast<size_t>(i)] != nullptr) != itemShown(it))
        reshape = true;
      else
        setNodeText(t, i);
    }
    if (reshape) fillTree(t);
  } else if (action == CPSUICB_ACTION_REINIT_ITEMS) {
    for (int i = 0; i < t.ui.cOptItem; ++i) t.ui.pOptItem[i].Flags &= ~OPTIF_CHANGED;
    fillTree(t);
  }
  return action;
}

bool isPushItem(const OPTITEM& it) {
  return it.pOptType != nullptr && it.pOptType->cbSize == sizeof(OPTTYPE) &&
         it.pOptType->Type == TVOT_PUSHBUTTON;
}

// The focus moves to item \p i: the caller is told; a push item's name goes on the button.
void focusItem(TreePage& t, int i) {
  if (i == t.focused) return;
  t.focused = i;
  callBack(t, CPSUICB_REASON_OPTITEM_SETFOCUS, i, t.ui.pOptItem[i].Sel);
  HWND push = GetDlgItem(t.window, IDD_TREEVIEW_PUSH);
  const OPTITEM& it = t.ui.pOptItem[i];
  const bool extPush = (it.Flags & OPTIF_EXT_IS_EXTPUSH) != 0 && it.pExtPush != nullptr &&
                       it.pExtPush->cbSize == sizeof(EXTPUSH);
  if (isPushItem(it) || extPush) {
    LPCWSTR name = isPushItem(it) ? it.pName : it.pExtPush->pTitle;
    SendMessageW(push, WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(name != nullptr && !IS_INTRESOURCE(name) ? name : u""));
    SetWindowPos(push, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
  } else {
    ShowWindow(push, SW_HIDE);
  }
}

TreePage* treePageOf(HWND page) {
  std::lock_guard<std::mutex> g(open().lock);
  auto it = open().treePages.find(page);
  return it != open().treePages.end() ? it->second : nullptr;
}

INT_PTR answerTree(HWND dlg, LRESULT v) {
  SetWindowLongPtrW(dlg, DWLP_MSGRESULT, v);
  return TRUE;
}

INT_PTR CALLBACK TreePageProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    auto* t = reinterpret_cast<TreePage*>(reinterpret_cast<const PROPSHEETPAGEW*>(lp)->lParam);
    t->window = dlg;
    {
      std::lock_guard<std::mutex> g(open().lock);
      open().treePages[dlg] = t;
    }
    fillTree(*t);
    return TRUE;
  }
  TreePage* t = treePageOf(dlg);
  if (t == nullptr) return FALSE;
  switch (msg) {
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
      if (hdr->code == PSN_SETACTIVE) {
        callBack(*t, CPSUICB_REASON_SETACTIVE, -1, 0);
        return answerTree(dlg, 0);
      }
      if (hdr->code == PSN_APPLY) {
        const LONG a = callBack(*t, CPSUICB_REASON_APPLYNOW, -1, 0);
        return answerTree(
            dlg, a == CPSUICB_ACTION_NO_APPLY_EXIT ? PSNRET_INVALID_NOCHANGEPAGE : PSNRET_NOERROR);
      }
      if (hdr->code == TVN_SELCHANGEDW && hdr->idFrom == static_cast<UINT_PTR>(IDD_TREEVIEW_TREE)) {
        const auto* tv = reinterpret_cast<const NMTREEVIEWW*>(lp);
        const auto i = static_cast<int>(tv->itemNew.lParam);
        if (i >= 0 && i < t->ui.cOptItem) focusItem(*t, i);
        return answerTree(dlg, 0);
      }
      return FALSE;
    }
    case WM_COMMAND:
      if (LOWORD(static_cast<DWORD>(wp)) == IDD_TREEVIEW_PUSH &&
          HIWORD(static_cast<DWORD>(wp)) == BN_CLICKED && t->focused >= 0) {
        const OPTITEM& it = t->ui.pOptItem[t->focused];
        callBack(*t, isPushItem(it) ? CPSUICB_REASON_PUSHBUTTON : CPSUICB_REASON_EXTPUSH,
                 t->focused, it.Sel);
        return TRUE;
      }
      return FALSE;
    case WM_DESTROY: {
      std::lock_guard<std::mutex> g(open().lock);
      open().treePages.erase(dlg);
      return FALSE;
    }
  }
  return FALSE;
}

// Checks the caller's record: its size, one page, and every item and type it points to.
bool validTreeRecord(const COMPROPSHEETUI* ui) {
  if (ui == nullptr || ui->cbSize != sizeof(COMPROPSHEETUI) || ui->cDlgPage != 1 ||
      ui->pDlgPage == nullptr || ui->pDlgPage->cbSize != sizeof(DLGPAGE) ||
      ui->pDlgPage->DlgTemplateID != DP_STD_TREEVIEWPAGE || ui->cOptItem > kItemLimit ||
      (ui->cOptItem > 0 && ui->pOptItem == nullptr))
    return false;
  for (WORD i = 0; i < ui->cOptItem; ++i) {
    const OPTITEM& it = ui->pOptItem[i];
    if (it.cbSize != sizeof(OPTITEM)) return false;
    if (it.pOptType != nullptr &&
        (it.pOptType->cbSize != sizeof(OPTTYPE) || it.pOptType->Count > kItemLimit ||
         (it.pOptType->Count > 0 && it.pOptType->pOptParam == nullptr)))
      return false;
  }
  return true;
}

HPROPSHEETPAGE addTreePage(ComSheet& s, const COMPROPSHEETUI* ui) {
  if (!validTreeRecord(ui)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto t = std::make_unique<TreePage>();
  t->ui = *ui;
  const LPWSTR tab = ui->pDlgPage->pTabName;
  t->dialog = treeTemplate(tab != nullptr && !IS_INTRESOURCE(tab) ? tab : u"");
  PROPSHEETPAGEW p{};
  p.dwSize = sizeof p;
  p.dwFlags = PSP_DLGINDIRECT;
  p.hInstance = ui->hInstCaller;
  p.pResource = reinterpret_cast<const DLGTEMPLATE*>(t->dialog.data());
  p.pfnDlgProc = TreePageProc;
  p.lParam = reinterpret_cast<LPARAM>(t.get());
  HPROPSHEETPAGE page = CreatePropertySheetPageW(&p);
  if (page == nullptr) return nullptr;
  s.trees.push_back(std::move(t));
  s.pages.push_back(page);
  return page;
}

LONG_PTR CALLBACK ComPropSheet(HANDLE hComPropSheet, UINT Function, LPARAM lParam1,
                               LPARAM lParam2) {
  ComSheet* s = sheetOf(hComPropSheet);
  if (s == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return ERR_CPSUI_GETLASTERROR;
  }
  switch (Function) {
    case CPSFUNC_ADD_HPROPSHEETPAGE:
      if (lParam1 == 0) return 0;
      s->pages.push_back(reinterpret_cast<HPROPSHEETPAGE>(lParam1));
      return lParam1;
    case CPSFUNC_ADD_PROPSHEETPAGEW: {
      HPROPSHEETPAGE p = CreatePropertySheetPageW(reinterpret_cast<LPCPROPSHEETPAGEW>(lParam1));
      if (p == nullptr) return 0;
      s->pages.push_back(p);
      return reinterpret_cast<LONG_PTR>(p);
    }
    case CPSFUNC_ADD_PCOMPROPSHEETUIW: {
      HPROPSHEETPAGE p = addTreePage(*s, reinterpret_cast<const COMPROPSHEETUI*>(lParam1));
      if (lParam2 != 0) *reinterpret_cast<LONG*>(lParam2) = p != nullptr ? CPSUI_OK : CPSUI_CANCEL;
      return reinterpret_cast<LONG_PTR>(p);
    }
    case CPSFUNC_GET_PAGECOUNT: return static_cast<LONG_PTR>(s->pages.size());
    case CPSFUNC_SET_RESULT: {
      auto h = reinterpret_cast<HANDLE>(lParam1);
      if (!gave(*s, h)) return ERR_CPSUI_GETLASTERROR;
      SETRESULT_INFO r{};
      r.cbSize = sizeof r;
      r.hSetResult = h;
      r.Result = lParam2;
      callCaller(*s, PROPSHEETUI_REASON_SET_RESULT, reinterpret_cast<LPARAM>(&r));
      return CPSUI_OK;
    }
  }
  SetLastError(ERROR_NOT_SUPPORTED);
  return 0;
}

}  // namespace compstui_impl

using namespace compstui_impl;

LONG CommonPropertySheetUIW(HWND hWndOwner, PFNPROPSHEETUI pfnPropSheetUI, LPARAM lParam,
                            LPDWORD pResult) {
  if (pResult != nullptr) *pResult = static_cast<DWORD>(CPSUI_CANCEL);
  if (pfnPropSheetUI == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return ERR_CPSUI_GETLASTERROR;
  }
  ComSheet s;
  s.pfn = pfnPropSheetUI;
  s.info.cbSize = sizeof s.info;
  s.info.Version = PROPSHEETUI_INFO_VERSION;
  s.info.hComPropSheet = &s;
  s.info.pfnComPropSheet = ComPropSheet;
  s.info.lParamInit = lParam;
  {
    std::lock_guard<std::mutex> g(open().lock);
    open().sheets.insert(&s);
  }
  auto close = [&s] {
    std::lock_guard<std::mutex> g(open().lock);
    open().sheets.erase(&s);
  };
  if (callCaller(s, PROPSHEETUI_REASON_INIT, lParam) <= 0) {
    callCaller(s, PROPSHEETUI_REASON_DESTROY, FALSE);
    for (HPROPSHEETPAGE p : s.pages) DestroyPropertySheetPage(p);
    close();
    SetLastError(ERROR_CANCELLED);
    return ERR_CPSUI_GETLASTERROR;
  }
  PROPSHEETUI_INFO_HEADER header{};
  header.cbSize = sizeof header;
  header.hWndParent = hWndOwner;
  callCaller(s, PROPSHEETUI_REASON_GET_INFO_HEADER, reinterpret_cast<LPARAM>(&header));
  PROPSHEETHEADERW psh{};
  psh.dwSize = sizeof psh;
  psh.hwndParent = header.hWndParent;
  psh.hInstance = header.hInst;
  psh.pszCaption = header.pTitle;
  psh.nPages = static_cast<UINT>(s.pages.size());
  psh.phpage = s.pages.data();
  const INT_PTR shown = PropertySheetW(&psh);
  const DWORD err = GetLastError();
  const LONG result = shown > 0 ? CPSUI_OK : CPSUI_CANCEL;
  if (shown >= 0) {
    SETRESULT_INFO r{};
    r.cbSize = sizeof r;
    r.hSetResult = &s;
    r.Result = result;
    callCaller(s, PROPSHEETUI_REASON_SET_RESULT, reinterpret_cast<LPARAM>(&r));
  }
  callCaller(s, PROPSHEETUI_REASON_DESTROY, shown >= 0 ? TRUE : FALSE);
  close();
  if (shown < 0) {
    SetLastError(err);
    return ERR_CPSUI_GETLASTERROR;
  }
  if (pResult != nullptr) *pResult = static_cast<DWORD>(result);
  return result;
}

namespace host {

POPTITEM treePageItem(HWND page, int index) {
  TreePage* t = treePageOf(page);
  if (t == nullptr || index < 0 || index >= t->ui.cOptItem) return nullptr;
  return &t->ui.pOptItem[index];
}

std::u16string treePageText(HWND page, int index) {
  TreePage* t = treePageOf(page);
  if (t == nullptr || index < 0 || index >= t->ui.cOptItem ||
      t->nodes[static_cast<size_t>(index)] == nullptr)
    return u"";
  WCHAR buf[512]{};
  TVITEMW tv{};
  tv.mask = TVIF_TEXT;
  tv.hItem = t->nodes[static_cast<size_t>(index)];
  tv.pszText = buf;
  tv.cchTextMax = 512;
  SendMessageW(treeOf(*t), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
  return buf;
}

ULONG_PTR treePageIcon(HWND page, int index) {
  TreePage* t = treePageOf(page);
  if (t == nullptr || index < 0 || index >= t->ui.cOptItem ||
      t->nodes[static_cast<size_t>(index)] == nullptr)
    return 0;
  TVITEMW tv{};
  tv.mask = TVIF_IMAGE;
  tv.hItem = t->nodes[static_cast<size_t>(index)];
  SendMessageW(treeOf(*t), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
  return tv.iImage >= 0 && static_cast<size_t>(tv.iImage) < t->icons.size()
             ? t->icons[static_cast<size_t>(tv.iImage)]
             : 0;
}

namespace {
// The item as a user reaches it: shown, enabled, its tree item clicked.
TreePage* reachItem(HWND page, int index) {
  TreePage* t = treePageOf(page);
  if (t == nullptr || index < 0 || index >= t->ui.cOptItem) return nullptr;
  const OPTITEM& it = t->ui.pOptItem[index];
  if (!itemShown(it) || (it.Flags & OPTIF_DISABLED) != 0) return nullptr;
  if (!pickTreeItem(treeOf(*t), t->nodes[static_cast<size_t>(index)])) return nullptr;
  return t;
}
}  // namespace

bool chooseTreeValue(HWND page, int index, LONG sel) {
  TreePage* t = reachItem(page, index);
  if (t == nullptr) return false;
  OPTITEM& it = t->ui.pOptItem[index];
  const OPTTYPE* type = it.pOptType;
  if (type == nullptr || type->Type == TVOT_PUSHBUTTON) return false;
  const bool listed =
      type->Type != TVOT_UDARROW && type->Type != TVOT_TRACKBAR && type->Type != TVOT_SCROLLBAR;
  if (listed && (sel < 0 || sel >= static_cast<LONG>(type->Count) ||
                 (type->pOptParam[sel].Flags & (OPTPF_HIDE | OPTPF_DISABLED)) != 0))
    return false;
  const LONG old = it.Sel;
  if (old == sel) return true;
  it.Sel = sel;
  setNodeText(*t, index);
  SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
  callBack(*t, CPSUICB_REASON_SEL_CHANGED, index, old);
  host::pump();
  return true;
}

bool toggleTreeCheck(HWND page, int index) {
  TreePage* t = reachItem(page, index);
  if (t == nullptr) return false;
  OPTITEM& it = t->ui.pOptItem[index];
  if ((it.Flags & OPTIF_EXT_IS_EXTPUSH) != 0 || it.pExtChkBox == nullptr ||
      it.pExtChkBox->cbSize != sizeof(EXTCHKBOX) ||
      (it.Flags & (OPTIF_EXT_HIDE | OPTIF_EXT_DISABLED)) != 0)
    return false;
  it.Flags ^= OPTIF_ECB_CHECKED;
  SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
  callBack(*t, CPSUICB_REASON_ECB_CHANGED, index, it.Sel);
  host::pump();
  return true;
}

bool pushTreeButton(HWND page, int index) {
  TreePage* t = reachItem(page, index);
  return t != nullptr && click(GetDlgItem(page, IDD_TREEVIEW_PUSH));
}

}  // namespace host
