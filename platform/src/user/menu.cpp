// platform/src/user/menu.cpp - menus and the scripted TrackPopupMenu
// A popup menu shows nothing: the host's next scripted choice (an id or a path of
// labels) is what the user picks, and each shown menu is recorded with its point.

#include "win/user.h"

#include "host/host.h"
#include "host/window.h"
#include "window_state.h"
#include "win/error.h"

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

namespace menu_impl {

// Keeps menus as lists of items in a table keyed by made-up handles and answers the Win32 menu
// calls from it. The calls look up a menu or item, then read or change it under one shared
// recursive lock. TrackPopupMenu lets the owner update the menu first, then records a flattened
// copy, takes the next queued choice and turns it into a command id that it returns or posts. The
// host functions at the end fill that queue and read the records, so choices must be queued before
// the menu is shown.
struct MenuItem {
  UINT type = MFT_STRING;
  UINT state = 0;
  UINT id = 0;
  // Non-null marks the item as a submenu. It is just a handle: the child's items live in their own
  // table entry, which can be gone while this handle remains.
  HMENU sub = nullptr;
  ULONG_PTR data = 0;
  std::u16string text;
};

struct Menus {
  // Recursive because locked functions call others that lock again, as DeleteMenu calls
  // DestroyMenu, which calls itself.
  std::recursive_mutex lock;
  // A map keeps an item list in place while other menus come and go, so a pointer from findMenu
  // lasts until its own menu is erased. Pointers to items last only until their list changes.
  std::map<HMENU, std::vector<MenuItem>> menus;
  uintptr_t next = 0x30010;
  // Used in first-in, first-out order; an entry is either a command id or a path of labels.
  std::deque<std::variant<UINT, std::vector<std::u16string>>> choices;
  std::vector<host::MenuRecord> shown;
};

// A function-local static is built on first use, so the table is ready even when static
// initialisers elsewhere need it early.
Menus& menus() {
  static Menus m;
  return m;
}

// Initialising this constant is what registers the reset. Handle numbers start over too, so a
// handle kept from before a reset may later name a different menu.
[[maybe_unused]] const bool kMenuResetRegistered = host::registerReset([] {
  std::lock_guard<std::recursive_mutex> g(menus().lock);
  menus().menus.clear();
  menus().next = 0x30010;
  menus().choices.clear();
  menus().shown.clear();
});

// Sets the last error itself, so callers can just return their failure value.
std::vector<MenuItem>* findMenu(HMENU m) {
  auto it = menus().menus.find(m);
  if (it == menus().menus.end()) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return nullptr;
  }
  return &it->second;
}

// The item by position or by id (searched in submenus too).
MenuItem* findItem(HMENU m, UINT item, bool byPosition) {
  auto* items = findMenu(m);
  if (items == nullptr) return nullptr;
  // A position counts within this menu alone, and one past the end gives null without setting an
  // error.
  if (byPosition) return item < items->size() ? &(*items)[item] : nullptr;
  // Goes depth first in item order and the first match wins. Submenu items are matched by their
  // own id before their children, and a submenu whose handle is no longer known is passed over.
  for (auto& it : *items) {
    if (it.sub == nullptr && it.id == item) return &it;
    if (it.sub != nullptr) {
      if (it.id == item) return &it;
      if (MenuItem* deep = findItem(it.sub, item, false)) return deep;
    }
  }
  return nullptr;
}

// Gives the label as a user reads it: "&Save\tCtrl+S" becomes "Save" and "&&" becomes "&". A
// single "&" at the very end is kept.
std::u16string plain(const std::u16string& label) {
  std::u16string out;
  for (size_t i = 0; i < label.size(); ++i) {
    if (label[i] == u'&' && i + 1 < label.size()) ++i;
    if (label[i] == u'\t') break;
    out.push_back(label[i]);
  }
  return out;
}

// Flattens the menu with parents before children: a submenu "File" holding "Open" gives "File",
// then "File/Open". A submenu handle that is no longer known adds no children.
void tree(HMENU m, const std::u16string& prefix, host::MenuRecord& out) {
  auto* items = findMenu(m);
  if (items == nullptr) return;
  for (const auto& it : *items) {
    // Pushed before the separator test so that states and items stay the same length and share
    // indexes.
    out.states.push_back(it.state);
    if ((it.type & MFT_SEPARATOR) != 0) {
      out.items.push_back(prefix + u"-");
      continue;
    }
    out.items.push_back(prefix + plain(it.text));
    if (it.sub != nullptr) tree(it.sub, prefix + plain(it.text) + u"/", out);
  }
}

// In Win32 MFS_GRAYED covers the bits of both MF_GRAYED and MF_DISABLED, so either one rules the
// item out.
bool usable(const MenuItem& it) {
  return (it.state & MFS_GRAYED) == 0 && it.sub == nullptr && (it.type & MFT_SEPARATOR) == 0;
}

// Answers 0 when nothing can be picked: an unknown id or label, a greyed item, a submenu or an
// empty path. The path {"File", "Open"} looks for "File" in m, steps into its submenu and returns
// the id of "Open".
UINT resolve(HMENU m, const std::variant<UINT, std::vector<std::u16string>>& choice) {
  if (const UINT* id = std::get_if<UINT>(&choice)) {
    const MenuItem* it = findItem(m, *id, false);
    return it != nullptr && usable(*it) ? it->id : 0;
  }
  HMENU at = m;
  const auto& path = std::get<std::vector<std::u16string>>(choice);
  for (size_t i = 0; i < path.size(); ++i) {
    auto* items = findMenu(at);
    if (items == nullptr) return 0;
    const MenuItem* found = nullptr;
    for (const auto& it : *items)
      if ((it.type & MFT_SEPARATOR) == 0 && plain(it.text) == path[i]) found = &it;
    if (found == nullptr) return 0;
    if (i + 1 == path.size()) return usable(*found) ? found->id : 0;
    // Labels before the last must lead through submenus that are not greyed, as a user could not
    // open them otherwise.
    if (found->sub == nullptr || (found->state & MFS_GRAYED) != 0) return 0;
    at = found->sub;
  }
  return 0;
}

void readInfo(MenuItem& it, const MENUITEMINFOW& mi) {
  if ((mi.fMask & MIIM_STATE) != 0) it.state = mi.fState;
  if ((mi.fMask & MIIM_ID) != 0) it.id = mi.wID;
  if ((mi.fMask & MIIM_SUBMENU) != 0) it.sub = mi.hSubMenu;
  if ((mi.fMask & MIIM_DATA) != 0) it.data = mi.dwItemData;
  // Set before the text, because the next test uses the item's new type: an item turned into a
  // separator keeps its old text, and a null string on another item clears it.
  if ((mi.fMask & (MIIM_TYPE | MIIM_FTYPE)) != 0) it.type = mi.fType;
  if ((mi.fMask & (MIIM_TYPE | MIIM_STRING)) != 0 && (it.type & MFT_SEPARATOR) == 0)
    it.text = mi.dwTypeData != nullptr ? mi.dwTypeData : u"";
}

}  // namespace menu_impl

using namespace menu_impl;

HMENU CreatePopupMenu() {
  std::lock_guard<std::recursive_mutex> g(menus().lock);
  auto h = reinterpret_cast<HMENU>(menus().next);
  menus().next += 4;
  // Indexing creates the empty entry, which is what makes the new handle valid.
  menus().menus[h];
  return h;
}

// Menu bars and popups are kept alike, so the handle does not tell which call made it.
HMENU CreateMenu() { return CreatePopupMenu(); }

BOOL DestroyMenu(HMENU hMenu) {
  std::lock_guard<std::recursive_mutex> g(menus().lock);
  auto* items = findMenu(hMenu);
  if (items == nullptr) return FALSE;
  // The submenu handles are copied first because the erase destroys the items that hold them.
  // Erasing before the recursion also means that a menu reached a second time is simply not found.
  std::vector<HMENU> subs;
  for (const auto& it : *items)
    if (it.sub != nullptr) subs.push_back(it.sub);
  menus().menus.erase(hMenu);
  for (HMENU s : subs) DestroyMenu(s);
  return TRUE;
}

BOOL IsMenu(HMENU hMenu) {
  std::lock_guard<std::recursive_mutex> g(menus().lock);
  return menus().menus.count(hMenu) != 0 ? TRUE : FALSE;
}

BOOL AppendMenuW(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem) {
  std::lock_guard<std::recursive_mutex> g(menus().lock);
  auto* items = findMenu(hMenu);
  if (items == nullptr) return FALSE;
  MenuItem it;
  // Only the separator bit is kept as the type; the state bits are picked out separately below.
  it.type = uFlags & MF_SEPARATOR;
  it.state = uFlags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
  // The same argument is a menu handle or a command id depending on MF_POPUP, so a submenu added
  // this way keeps id 0.
  if ((uFlags & MF_POPUP) != 0)
    it.sub = reinterpret_cast<HMENU>(uIDNewItem);
  else
    it.id = static_cast<UINT>(uIDNewItem);
  if ((uFlags & MF_SEPARATOR) == 0 && lpNewItem != nullptr) it.text = lpNewItem;
  items->push_back(std::move(it));
  return TRUE;
}

BOOL InsertMenuItemW(HMENU hmenu, UINT item, BOOL fByPosition, LPCMENUITEMINFOW lpmi) {
  std::lock_guard<std::recursive_mutex> g(menus().lock);
  auto* items = findMenu(hmenu);
  if (items == nullptr) return FALSE;
  // Accepts the shorter structure without the trailing bitmap member, which readInfo does not
  // touch.
  if (lpmi == nullptr || lpmi->cbSize < sizeof(MENUITEMINFOW) - sizeof(HBITMAP)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The new item goes before the one named, or at the end when no id matches. Positions are
  // capped, so 7 in a menu of three items appends. Ids are sought in this menu only, and the last
  // match counts.
  size_t at = items->size();
  if (fByPosition) {
    at = std::min<size_t>(item, items->size());
  } else {
    for (size_t i = 0; i < items->size(); ++i)
      if ((*items)[i].id == item) at = i;
  }
  MenuItem it;
  readInfo(it, *lpmi);
  items->insert(items->begin() + static_cast<std::ptrdiff_t>(at), std::move(it));
  return TRUE;
}

BOOL SetMenuItemInfoW(HMENU hmenu, UINT item, BOOL fByPositon, LPCMENUITEMINFOW lpmii) {
  std::lock_guard<std::recursive_mutex> g(menus().lock);
  // Checked apart from the item so that an unknown menu reports ERROR_INVALID_MENU_HANDLE and a
  // missing item ERROR_INVALID_PARAMETER.
  if (findMenu(hmenu) == nullptr) return FALSE;
  MenuItem* it = findItem(hmenu, item, fByPositon != 0);
  if (it == nullptr || lpmii == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  readInfo(*it, *lpmii);
  return TRUE;
}

BOOL GetMenuItemInfoW(HMENU hmenu, UINT item, BOOL fByPosition, LPMENUITEMINFOW lpmii) {
  std::lock_guard<std::recursive_mutex> g(menus().lock);
  if (findMenu(hmenu) == nullptr) return FALSE;
  const MenuItem* it = findItem(hmenu, item, fByPosition != 0);
  if (it == nullptr || lpmii == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if ((lpmii->fMask & MIIM_STATE) != 0) lpmii->fState = it->state;
  if ((lpmii->fMask & MIIM_ID) != 0) lpmii->wID = it->id;
  if ((lpmii->fMask & MIIM_SUBMENU) != 0) lpmii->hSubMenu = it->sub;
  if ((lpmii->fMask & MIIM_DATA) != 0) lpmii->dwItemData = it->data;
  if ((lpmii->fMask & (MIIM_TYPE | MIIM_FTYPE)) != 0) lpmii->fType = it->type;
  if ((lpmii->fMask & (MIIM_TYPE | MIIM_STRING)) != 0) {
    // On entry cch is the buffer's size. Without a buffer it returns the text's length, not
    // counting the terminator, so a caller can ask first and then allocate one character more.
    if (lpmii->dwTypeData != nullptr && lpmii->cch > 0)
      lpmii->cch = static_cast<UINT>(
          user_impl::copyText(it->text, lpmii->dwTypeData, static_cast<int>(lpmii->cch)));
    else
      lpmii->cch = static_cast<UINT>(it->text.size());
  }
  return TRUE;
}

// Looks at this menu's own items only, unlike the calls that go through findItem, which also
// search submenus by id.
BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags) {
  std::lock_guard<std::recursive_mutex> g(menus().lock);
  auto* items = findMenu(hMenu);
  if (items == nullptr) return FALSE;
  for (size_t i = 0; i < items->size(); ++i) {
    if ((uFlags & MF_BYPOSITION) != 0 ? i == uPosition : (*items)[i].id == uPosition) {
      // Saved before the erase, which destroys the item. The submenu is destroyed along with it.
      HMENU sub = (*items)[i].sub;
      items->erase(items->begin() + static_cast<std::ptrdiff_t>(i));
      if (sub != nullptr) DestroyMenu(sub);
      return TRUE;
    }
  }
  return FALSE;
}

// Unlike DeleteMenu it leaves the submenu alive, so the caller can attach it elsewhere and must
// otherwise destroy it.
BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags) {
  std::lock_guard<std::recursive_mutex> g(menus().lock);
  auto* items = findMenu(hMenu);
  if (items == nullptr) return FALSE;
  for (size_t i = 0; i < items->size(); ++i)
    if ((uFlags & MF_BYPOSITION) != 0 ? i == uPosition : (*items)[i].id == uPosition) {
      items->erase(items->begin() + static_cast<std::ptrdiff_t>(i));
      return TRUE;
    }
  return FALSE;
}

int GetMenuItemCount(HMENU hMenu) {
  std::lock_guard<std::recursive_mutex> g(menus().lock);
  auto* items = findMenu(hMenu);
  return items != nullptr ? static_cast<int>(items->size()) : -1;
}

UINT GetMenuItemID(HMENU hMenu, int nPos) {
  std::lock_guard<std::recursive_mutex> g(menus().lock);
  const MenuItem* it = nPos >= 0 ? findItem(hMenu, static_cast<UINT>(nPos), true) : nullptr;
  // Submenu items answer -1 like a bad position, so the result alone does not tell the two apart.
  return it != nullptr && it->sub == nullptr ? it->id : static_cast<UINT>(-1);
}

HMENU GetSubMenu(HMENU hMenu, int nPos) {
  std::lock_guard<std::recursive_mutex> g(menus().lock);
  const MenuItem* it = nPos >= 0 ? findItem(hMenu, static_cast<UINT>(nPos), true) : nullptr;
  return it != nullptr ? it->sub : nullptr;
}

DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck) {
  std::lock_guard<std::recursive_mutex> g(menus().lock);
  MenuItem* it = findItem(hMenu, uIDCheckItem, (uCheck & MF_BYPOSITION) != 0);
  if (it == nullptr) return static_cast<DWORD>(-1);
  const DWORD old = it->state & MF_CHECKED;
  // Only the check bit changes, so a greyed item stays greyed; without MF_CHECKED in uCheck the
  // mark is cleared.
  it->state = (it->state & ~MF_CHECKED) | (uCheck & MF_CHECKED);
  return old;
}

BOOL EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable) {
  std::lock_guard<std::recursive_mutex> g(menus().lock);
  MenuItem* it = findItem(hMenu, uIDEnableItem, (uEnable & MF_BYPOSITION) != 0);
  if (it == nullptr) return -1;
  const UINT old = it->state & (MF_GRAYED | MF_DISABLED);
  // Both bits are cleared and then taken from uEnable, so a call with neither of them enables the
  // item.
  it->state = (it->state & ~(MF_GRAYED | MF_DISABLED)) | (uEnable & (MF_GRAYED | MF_DISABLED));
  return static_cast<BOOL>(old);
}

UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags) {
  std::lock_guard<std::recursive_mutex> g(menus().lock);
  const MenuItem* it = findItem(hMenu, uId, (uFlags & MF_BYPOSITION) != 0);
  if (it == nullptr) return static_cast<UINT>(-1);
  return it->state | it->type | (it->sub != nullptr ? MF_POPUP : 0);
}

int GetMenuStringW(HMENU hMenu, UINT uIDItem, LPWSTR lpString, int cchMax, UINT flags) {
  std::lock_guard<std::recursive_mutex> g(menus().lock);
  const MenuItem* it = findItem(hMenu, uIDItem, (flags & MF_BYPOSITION) != 0);
  if (it == nullptr) return 0;
  if (lpString == nullptr) return static_cast<int>(it->text.size());
  return user_impl::copyText(it->text, lpString, cchMax);
}

BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int, HWND hWnd, const RECT*) {
  if (!IsMenu(hMenu)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  if (!IsWindow(hWnd)) return FALSE;
  // Sent before the lock is taken, so a handler on another thread can call the menu functions
  // without waiting on this one. Coming before the recording, its changes to the menu show up in
  // the record and in the choice.
  if ((uFlags & TPM_NONOTIFY) == 0)
    SendMessageW(hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hMenu), 0);
  host::MenuRecord rec;
  rec.owner = hWnd;
  rec.point = POINT{x, y};
  rec.flags = uFlags;
  UINT chosen = 0;
  {
    std::lock_guard<std::recursive_mutex> g(menus().lock);
    tree(hMenu, u"", rec);
    // With nothing queued, chosen stays 0, as if the user had closed the menu without picking.
    if (!menus().choices.empty()) {
      rec.scripted = true;
      chosen = resolve(hMenu, menus().choices.front());
      // One choice is used up per shown menu even if it resolved to 0, which keeps later choices
      // in step with later menus. It is popped after resolve, which reads it by reference.
      menus().choices.pop_front();
    }
    rec.answer = chosen;
    menus().shown.push_back(rec);
  }
  // With TPM_RETURNCMD the id is the return value and no WM_COMMAND is posted, so a 0 here means
  // that nothing was picked.
  if ((uFlags & TPM_RETURNCMD) != 0) return static_cast<BOOL>(chosen);
  // Posted, not sent, so the owner handles the command after this call has returned.
  if (chosen != 0 && (uFlags & TPM_NONOTIFY) == 0) PostMessageW(hWnd, WM_COMMAND, chosen, 0);
  return TRUE;
}

namespace host {

void scriptMenuChoice(UINT id) {
  std::lock_guard<std::recursive_mutex> g(menus().lock);
  menus().choices.emplace_back(id);
}

void scriptMenuChoice(std::vector<std::u16string> labelPath) {
  std::lock_guard<std::recursive_mutex> g(menus().lock);
  menus().choices.emplace_back(std::move(labelPath));
}

// Returns a copy made under the lock, so menus shown later do not alter what the caller holds.
std::vector<MenuRecord> shownMenus() {
  std::lock_guard<std::recursive_mutex> g(menus().lock);
  return menus().shown;
}

}  // namespace host
