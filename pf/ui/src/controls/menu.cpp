// pf/ui/src/controls/menu.cpp - menus of child entries, tracked as popups
// A menu's own item comes before its children's items, each child's range follows the
// previous one, and a tracked menu starts at id 1, so TrackPopupMenu's 0 means no choice.
#include "qvui/controls/menu.h"

#include "qvpf/datamgr.h"
#include "qvpf/textutil.h"
#include "qvui/controls/ctrcreator.h"
#include "qvui/controls/dspinfo.h"

#include <list>

namespace Qvpf {

// --- CMenu ------------------------------------------------------------------------------

CMenu::CMenu(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
             uint16_t firstId)
    : CMenuEntry(owner, data, dialog, name, firstId) {}

CMenu::~CMenu() { DeleteChildren(); }

void CMenu::Build() {
  // A hidden menu takes no id, so its range stays empty and the next entry starts at the same id.
  if (GetDisplayState() == kDspHidden) return;
  BuildItems();
  BuildChildren();
}

void CMenu::BuildItems() {
  m_label = GetMenuLabel();
  AddMenuItem(kMenuSubmenuMask, MFT_STRING, StateToMenuFlags(GetDisplayState()), m_label.data());
}

// Chains the children's ids: each is created with m_nextId, which then moves to the id the child
// reports as next. Separators that would stand first, follow another separator directly or come
// last are left out.
void CMenu::BuildChildren() {
  std::list<std::string> names;
  GetDataMgr()->EnumLayout(GetControlName(), names, true);
  CCtrCreator creator(GetUIInfo(), GetDataMgr());
  // Starting as if a separator had just been added drops a leading one.
  bool afterSeparator = true;
  int32_t lastType = -1;
  uint16_t beforeLast = m_nextId;
  for (const std::string& name : names) {
    const int32_t type = GetDataMgr()->GetLayoutTypeID(name);
    if (type == kLayoutMenuSeparator && afterSeparator) continue;
    CMenuEntry* entry = creator.CreateMenuEntry(GetDialogWindow(), type, name, m_nextId);
    if (entry == nullptr) continue;
    // An entry that took no id shows nothing, so it leaves the flag alone: separator, hidden item,
    // separator yields a single line.
    if (type == kLayoutMenuSeparator)
      afterSeparator = true;
    else if (entry->GetNextCommandId() != m_nextId)
      afterSeparator = false;
    // Kept so that the id of a dropped last separator can be given back: if it took 8 and moved
    // m_nextId to 9, m_nextId returns to 8.
    beforeLast = m_nextId;
    AddChild(entry);
    m_nextId = entry->GetNextCommandId();
    lastType = type;
  }
  if (lastType == kLayoutMenuSeparator) {
    m_children.pop_back();
    m_nextId = beforeLast;
  }
}

void CMenu::DeleteChildren() { m_children.clear(); }

// The menu takes ownership of the entry.
void CMenu::AddChild(CMenuEntry* entry) { m_children.emplace_back(entry); }

std::u16string CMenu::GetMenuLabel() {
  std::u16string text;
  // A menu bound to a feature shows the feature's text, any other the string of its "Name"
  // resource. If that can't be found the label is empty, which TrackUnder checks.
  if (!GetFeatureName().empty())
    return RemoveAcceleratorMarks(SelectTextForControl(text, GetFeatureText()));
  std::u16string libraries, name;
  uint32_t id = 0;
  if (!GetDataMgr()->GetResource(GetControlName(), "Name", libraries, id) ||
      !GetDataMgr()->LoadString(libraries, static_cast<int>(id), name))
    return {};
  return RemoveAcceleratorMarks(SelectTextForControl(text, name));
}

void CMenu::InsertItems(HMENU popup) {
  // Without an item of its own the menu has nothing to hang a submenu on, so its children are not
  // inserted either.
  if (m_records.empty()) return;
  HMENU sub = CreatePopupMenu();
  for (const auto& child : m_children) child->InsertItems(sub);
  MENUITEMINFOW& own = *m_records.front();
  // From here the submenu belongs to the popup and is destroyed along with it.
  own.hSubMenu = sub;
  // TRUE makes the id act as a position. Ids grow from 1 or higher, so the position is never below
  // the number of items already there and the item lands at the end.
  InsertMenuItemW(popup, own.wID, TRUE, &own);
}

bool CMenu::HandleCommand(UINT id) {
  // The ranges of siblings don't overlap, so the first child that accepts the id is the right one.
  for (const auto& child : m_children)
    if (child->HandleCommand(id)) return true;
  return false;
}

bool CMenu::TrackAt(POINT point) {
  HMENU popup = CreatePopupMenu();
  if (popup == nullptr) return false;
  // The children go straight into the popup; the menu's own item does not appear when it is
  // tracked itself.
  for (const auto& child : m_children) child->InsertItems(popup);
  // With these flags the choice comes back as the return value and the dialog gets no command
  // message, so it has to be dispatched here.
  const UINT chosen = static_cast<UINT>(TrackPopupMenu(popup, TPM_RETURNCMD | TPM_NONOTIFY, point.x,
                                                       point.y, 0, GetDialogWindow(), nullptr));
  const bool handled = chosen != 0 && HandleCommand(chosen);
  DestroyMenu(popup);
  return handled;
}

bool CMenu::TrackUnder(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  // A menu without a label has its first child that holds a record widened to the window above it.
  if (m_label.empty())
    for (const auto& child : m_children)
      if (child->WidenToWindow(window, rect.right - rect.left)) break;
  return TrackAt(POINT{rect.left, rect.bottom});
}

// --- CContextMenu -------------------------------------------------------------------------

CContextMenu::CContextMenu(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                           const std::string& name, uint16_t firstId, const std::string& helpTopic)
    : CMenu(owner, data, dialog, name, firstId), m_helpTopic(helpTopic) {}

// Creates the entries itself instead of using the creator. Only separators and plain items are
// accepted, and a separator at either end is kept.
void CContextMenu::BuildChildren() {
  std::list<std::string> names;
  GetDataMgr()->EnumLayout(GetControlName(), names, true);
  bool afterSeparator = false;  // a leading separator stays
  for (const std::string& name : names) {
    const int32_t type = GetDataMgr()->GetLayoutTypeID(name);
    CMenuEntry* entry = nullptr;
    if (type == kLayoutMenuSeparator) {
      if (afterSeparator) continue;
      entry = new CMenuSeparator(GetUIInfo(), GetDataMgr(), GetDialogWindow(), name, m_nextId);
    } else if (type == kLayoutMenuItem) {
      std::string feature;
      // A failed lookup leaves no feature name, which selects the plain CMenuAction below.
      if (!GetDataMgr()->GetFeature(name, feature)) feature.clear();
      if (feature == "Help" || feature == "ContextHelp")
        entry = new CMenuActionHelp(GetUIInfo(), GetDataMgr(), GetDialogWindow(), name, m_nextId,
                                    m_helpTopic);
      else if (feature == "OpenVersions")
        entry = new CMenuAction_OpenVersions(GetUIInfo(), GetDataMgr(), GetDialogWindow(), name,
                                             m_nextId);
      else
        entry = new CMenuAction(GetUIInfo(), GetDataMgr(), GetDialogWindow(), name, m_nextId);
    } else {
      continue;
    }
    entry->Build();
    // The entry is not yet owned by m_children, so it is deleted here. m_nextId has not moved, and
    // a later entry may still fit.
    if (entry->IsOutOfIds()) {
      delete entry;
      continue;
    }
    if (type == kLayoutMenuSeparator)
      afterSeparator = true;
    else if (entry->GetNextCommandId() != m_nextId)
      afterSeparator = false;
    AddChild(entry);
    m_nextId = entry->GetNextCommandId();
  }
}

}  // namespace Qvpf
