// platform/src/compstui/compstui.cpp - the common property sheet over PropertySheetW
// The caller's pages are collected through pfnComPropSheet during REASON_INIT and shown in
// one sheet; handles it gave out may report a result (CPSFUNC_SET_RESULT), which reaches the
// caller as REASON_SET_RESULT. Tree pages are made from the template of "compstui.dll"'s
// own resources, with its icons and strings beside those of the caller.

#include "win/compstui.h"

#include "host/compstui.h"
#include "host/host.h"
#include "host/window.h"
#include "module/builtin_modules.h"
#include "win/commctrl.h"
#include "win/error.h"
#include "win/resource.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace compstui_impl {

constexpr WORD kItemLimit = 4096;
// Icon and string ids from here up are the sheet's own; lower ones are the caller's.
constexpr ULONG_PTR kOwnIdFirst = 64000;
constexpr char16_t kTreePageTemplate[] = u"TREEVIEWPAGE";
constexpr int kIconSize = 16;

// A tree page: the caller's record (its items are edited in place) and the tree's items.
struct TreePage {
  TreePage() = default;
  TreePage(const TreePage&) = delete;
  TreePage& operator=(const TreePage&) = delete;
  ~TreePage() {
    if (images != nullptr) ImageList_Destroy(images);
  }

  COMPROPSHEETUI ui{};
  HMODULE self = nullptr;  // "compstui.dll"
  std::u16string tab;
  HWND window = nullptr;
  std::vector<HTREEITEM> nodes;  // by item; null for a hidden one
  HIMAGELIST images = nullptr;
  std::vector<ULONG_PTR> icons;            // icon ids (or handles) by image index
  std::map<ULONG_PTR, int> imageOfIcon;    // -1: not found
  std::map<ULONG_PTR, int> imageOfHandle;  // OPTPF_ICONID_AS_HICON
  int focused = -1;
};

// A sheet function's part of the sheet: the one CommonPropertySheetUIW runs, or one added
// by CPSFUNC_ADD_PFNPROPSHEETUIW, whose pages join its root's.
struct ComSheet {
  PFNPROPSHEETUI pfn = nullptr;
  PROPSHEETUI_INFO info{};
  HMODULE self = nullptr;
  ComSheet* root = this;
  std::vector<HPROPSHEETPAGE> pages;  // the root's: every page shown; a child's: its own
  std::vector<std::unique_ptr<TreePage>> trees;
  std::vector<std::unique_ptr<ComSheet>> children;  // the root's, in the order added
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

// The part that gave out handle \p h (itself or one of its pages), or null.
ComSheet* giverOf(ComSheet& root, HANDLE h) {
  if (gave(root, h)) {
    for (auto& c : root.children)
      if (gave(*c, h)) return c.get();
    return &root;
  }
  return nullptr;
}

void unregisterSheet(ComSheet* s) {
  std::lock_guard<std::mutex> g(open().lock);
  open().sheets.erase(s);
}

// Adds a sheet function's part: its INIT adds its pages through its own handle.
LONG_PTR addSheetFunction(ComSheet& root, PFNPROPSHEETUI pfn, LPARAM lParam) {
  if (pfn == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto child = std::make_unique<ComSheet>();
  ComSheet* c = child.get();
  c->pfn = pfn;
  c->root = &root;
  c->self = root.self;
  c->info.cbSize = sizeof c->info;
  c->info.Version = PROPSHEETUI_INFO_VERSION;
  c->info.hComPropSheet = c;
  c->info.pfnComPropSheet = root.info.pfnComPropSheet;
  c->info.lParamInit = lParam;
  {
    std::lock_guard<std::mutex> g(open().lock);
    open().sheets.insert(c);
  }
  root.children.push_back(std::move(child));
  if (callCaller(*c, PROPSHEETUI_REASON_INIT, lParam) > 0) return reinterpret_cast<LONG_PTR>(c);
  callCaller(*c, PROPSHEETUI_REASON_DESTROY, FALSE);
  for (HPROPSHEETPAGE p : c->pages) {
    root.pages.erase(std::find(root.pages.begin(), root.pages.end(), p));
    DestroyPropertySheetPage(p);
  }
  unregisterSheet(c);
  root.children.pop_back();
  return 0;
}

// An icon id, or (OPTPF_ICONID_AS_HICON) an icon handle of the caller's.
struct ItemIcon {
  ULONG_PTR value = 0;
  bool handle = false;
};

bool itemShown(const OPTITEM& it) { return (it.Flags & OPTIF_HIDE) == 0; }

// A text of the caller's record: its own, or a string id (the sheet's own from
// kOwnIdFirst up, else the caller's).
std::u16string recordText(const TreePage& t, LPCWSTR text) {
  if (text == nullptr) return u"";
  if (!IS_INTRESOURCE(text)) return text;
  const auto id = reinterpret_cast<ULONG_PTR>(text);
  HINSTANCE from = id >= kOwnIdFirst ? t.self : t.ui.hInstCaller;
  if (from == nullptr) return u"";
  const WCHAR* s = nullptr;
  const int n = LoadStringW(from, static_cast<UINT>(id), reinterpret_cast<LPWSTR>(&s), 0);
  return n > 0 && s != nullptr ? std::u16string(s, static_cast<size_t>(n)) : u"";
}

bool listed(const OPTTYPE& t) {
  return t.Type == TVOT_2STATES || t.Type == TVOT_3STATES || t.Type == TVOT_LISTBOX ||
         t.Type == TVOT_COMBOBOX;
}

// The entry a list item shows; null for another type or a selection outside the list.
const OPTPARAM* shownEntry(const OPTITEM& it) {
  const OPTTYPE* t = it.pOptType;
  if (t == nullptr || t->cbSize != sizeof(OPTTYPE) || !listed(*t) || t->pOptParam == nullptr ||
      it.Sel < 0 || it.Sel >= static_cast<LONG>(t->Count))
    return nullptr;
  return &t->pOptParam[it.Sel];
}

// The value an item shows: a number's, or the selected entry's name; empty for none.
std::u16string itemValue(const TreePage& t, const OPTITEM& it) {
  const OPTTYPE* type = it.pOptType;
  if (type == nullptr || type->cbSize != sizeof(OPTTYPE)) return u"";
  switch (type->Type) {
    case TVOT_UDARROW:
    case TVOT_TRACKBAR:
    case TVOT_SCROLLBAR: return host::fromUtf8(std::to_string(it.Sel));
  }
  const OPTPARAM* p = shownEntry(it);
  return p != nullptr ? recordText(t, p->pData) : u"";
}

// The item's extended check box when it has one that shows.
const EXTCHKBOX* checkBoxOf(const OPTITEM& it) {
  if ((it.Flags & (OPTIF_EXT_IS_EXTPUSH | OPTIF_EXT_HIDE)) != 0 || it.pExtChkBox == nullptr ||
      it.pExtChkBox->cbSize != sizeof(EXTCHKBOX))
    return nullptr;
  return it.pExtChkBox;
}

// The item's text in the tree: its name, then its value when it shows one; a checked
// extended check box adds its checked name after the value, behind the box's separator.
std::u16string itemText(const TreePage& t, const OPTITEM& it) {
  std::u16string text = recordText(t, it.pName);
  std::u16string value = itemValue(t, it);
  const EXTCHKBOX* box = checkBoxOf(it);
  if (box != nullptr && (it.Flags & OPTIF_ECB_CHECKED) != 0) {
    std::u16string checked = recordText(t, box->pCheckedName);
    if (!checked.empty())
      value = value.empty() ? checked : value + recordText(t, box->pSeparator) + checked;
  }
  return value.empty() ? text : text + u": " + value;
}

// A disabled item, or one whose shown entry is disabled, is marked TVIS_CUT for the tree's
// painter to grey it.
UINT itemState(const OPTITEM& it) {
  const OPTPARAM* p = shownEntry(it);
  const bool disabled =
      (it.Flags & OPTIF_DISABLED) != 0 || (p != nullptr && (p->Flags & OPTPF_DISABLED) != 0);
  return disabled ? TVIS_CUT : 0;
}

HWND treeOf(const TreePage& t) { return GetDlgItem(t.window, IDD_TREEVIEW_TREE); }

// The icon an item shows: a heading's is its Sel; a list's that of the selected entry; a
// number's or a push item's that of its first parameter. 0 for none.
ItemIcon itemIcon(const OPTITEM& it) {
  const OPTTYPE* t = it.pOptType;
  if (t == nullptr) return {it.Sel > 0 ? static_cast<ULONG_PTR>(it.Sel) : 0, false};
  if (t->cbSize != sizeof(OPTTYPE) || t->pOptParam == nullptr || t->Count == 0) return {};
  const OPTPARAM* p = listed(*t) ? shownEntry(it) : &t->pOptParam[0];
  if (p == nullptr) return {};
  return {p->IconID, (p->Flags & OPTPF_ICONID_AS_HICON) != 0};
}

// The image index of \p icon in the page's image list, loaded on first use (the sheet's
// own icons from its resources, others from the caller's; a handle the caller gave as
// is); -1 for none or one not found.
int imageOf(TreePage& t, ItemIcon icon) {
  if (icon.value == 0) return -1;
  auto& known = icon.handle ? t.imageOfHandle : t.imageOfIcon;
  if (auto it = known.find(icon.value); it != known.end()) return it->second;
  int index = -1;
  if (icon.handle) {
    if (t.images != nullptr)
      index = ImageList_AddIcon(t.images, reinterpret_cast<HICON>(icon.value));  // the caller's
    if (index >= 0) {
      t.icons.resize(static_cast<size_t>(index) + 1);
      t.icons[static_cast<size_t>(index)] = icon.value;
    }
    known[icon.value] = index;
    return index;
  }
  HINSTANCE from = icon.value >= kOwnIdFirst ? t.self : t.ui.hInstCaller;
  if (from != nullptr && icon.value <= 0xFFFF && t.images != nullptr) {
    auto h = static_cast<HICON>(LoadImageW(from, MAKEINTRESOURCEW(static_cast<WORD>(icon.value)),
                                           IMAGE_ICON, kIconSize, kIconSize, 0));
    if (h != nullptr) {
      index = ImageList_AddIcon(t.images, h);
      DestroyIcon(h);
    }
    if (index >= 0) {
      t.icons.resize(static_cast<size_t>(index) + 1);
      t.icons[static_cast<size_t>(index)] = icon.value;
    }
  }
  known[icon.value] = index;
  return index;
}

void setNodeText(TreePage& t, int i) {
  HTREEITEM node = t.nodes[static_cast<size_t>(i)];
  if (node == nullptr) return;
  const OPTITEM& it = t.ui.pOptItem[i];
  std::u16string text = itemText(t, it);
  TVITEMW tv{};
  tv.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE;
  tv.hItem = node;
  tv.pszText = text.data();
  tv.iImage = tv.iSelectedImage = imageOf(t, itemIcon(it));
  tv.state = itemState(it);
  tv.stateMask = TVIS_CUT;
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
    std::u16string text = itemText(t, it);
    TVINSERTSTRUCTW ins{};
    ins.hParent = parents.empty() ? TVI_ROOT : parents.back().second;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE;
    ins.item.pszText = text.data();
    ins.item.lParam = i;
    ins.item.iImage = ins.item.iSelectedImage = imageOf(t, itemIcon(it));
    ins.item.state = itemState(it);
    ins.item.stateMask = TVIS_CUT;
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
    t->images = ImageList_Create(kIconSize, kIconSize, ILC_COLOR32 | ILC_MASK, 8, 8);
    SendMessageW(treeOf(*t), TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(t->images));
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
  if (s.self == nullptr) {  // without the sheet's resources there is no page template
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  auto t = std::make_unique<TreePage>();
  t->ui = *ui;
  t->self = s.self;
  t->tab = recordText(*t, ui->pDlgPage->pTabName);
  PROPSHEETPAGEW p{};
  p.dwSize = sizeof p;
  p.dwFlags = PSP_USETITLE;
  p.hInstance = s.self;
  p.pszTemplate = kTreePageTemplate;
  p.pszTitle = t->tab.c_str();
  p.pfnDlgProc = TreePageProc;
  p.lParam = reinterpret_cast<LPARAM>(t.get());
  HPROPSHEETPAGE page = CreatePropertySheetPageW(&p);
  if (page == nullptr) return nullptr;
  s.trees.push_back(std::move(t));
  s.pages.push_back(page);
  return page;
}

// A page joins the shown ones (the root's) and, for a child, its own.
void addPage(ComSheet& s, HPROPSHEETPAGE p) {
  s.root->pages.push_back(p);
  if (&s != s.root) s.pages.push_back(p);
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
      addPage(*s, reinterpret_cast<HPROPSHEETPAGE>(lParam1));
      return lParam1;
    case CPSFUNC_ADD_PROPSHEETPAGEW: {
      HPROPSHEETPAGE p = CreatePropertySheetPageW(reinterpret_cast<LPCPROPSHEETPAGEW>(lParam1));
      if (p == nullptr) return 0;
      addPage(*s, p);
      return reinterpret_cast<LONG_PTR>(p);
    }
    case CPSFUNC_ADD_PCOMPROPSHEETUIW: {
      HPROPSHEETPAGE p = addTreePage(*s->root, reinterpret_cast<const COMPROPSHEETUI*>(lParam1));
      if (p != nullptr && s != s->root) s->pages.push_back(p);
      if (lParam2 != 0) *reinterpret_cast<LONG*>(lParam2) = p != nullptr ? CPSUI_OK : CPSUI_CANCEL;
      return reinterpret_cast<LONG_PTR>(p);
    }
    case CPSFUNC_ADD_PFNPROPSHEETUIW:
      return addSheetFunction(*s->root, reinterpret_cast<PFNPROPSHEETUI>(lParam1), lParam2);
    case CPSFUNC_GET_PAGECOUNT: return static_cast<LONG_PTR>(s->root->pages.size());
    case CPSFUNC_SET_RESULT: {
      auto h = reinterpret_cast<HANDLE>(lParam1);
      ComSheet* giver = giverOf(*s->root, h);
      if (giver == nullptr) return ERR_CPSUI_GETLASTERROR;
      SETRESULT_INFO r{};
      r.cbSize = sizeof r;
      r.hSetResult = h;
      r.Result = lParam2;
      callCaller(*giver, PROPSHEETUI_REASON_SET_RESULT, reinterpret_cast<LPARAM>(&r));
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
  s.self = LoadLibraryW(u"compstui.dll");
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
    for (auto& c : s.children) unregisterSheet(c.get());
    unregisterSheet(&s);
    if (s.self != nullptr) FreeLibrary(s.self);
  };
  // The parts added by sheet functions hear each reason before the root.
  auto destroyAll = [&s](LPARAM shown) {
    for (auto it = s.children.rbegin(); it != s.children.rend(); ++it)
      callCaller(**it, PROPSHEETUI_REASON_DESTROY, shown);
    callCaller(s, PROPSHEETUI_REASON_DESTROY, shown);
  };
  if (callCaller(s, PROPSHEETUI_REASON_INIT, lParam) <= 0) {
    destroyAll(FALSE);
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
    r.Result = result;
    for (auto& c : s.children) {
      r.hSetResult = c.get();
      callCaller(*c, PROPSHEETUI_REASON_SET_RESULT, reinterpret_cast<LPARAM>(&r));
    }
    r.hSetResult = &s;
    callCaller(s, PROPSHEETUI_REASON_SET_RESULT, reinterpret_cast<LPARAM>(&r));
  }
  destroyAll(shown >= 0 ? TRUE : FALSE);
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

UINT treePageState(HWND page, int index) {
  TreePage* t = treePageOf(page);
  if (t == nullptr || index < 0 || index >= t->ui.cOptItem ||
      t->nodes[static_cast<size_t>(index)] == nullptr)
    return 0;
  return static_cast<UINT>(
      SendMessageW(treeOf(*t), TVM_GETITEMSTATE,
                   reinterpret_cast<WPARAM>(t->nodes[static_cast<size_t>(index)]), ~0u));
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
  it.Flags |= OPTIF_CHANGEONCE;  // the sheet marks an item the user changed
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
  setNodeText(*t, index);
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

namespace qv {

host::ModuleSpec compstuiModule() {
  return {
      u"compstui.dll", u"", {host::entry("CommonPropertySheetUIW", &CommonPropertySheetUIW)}, u""};
}

}  // namespace qv
