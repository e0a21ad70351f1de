// pf/ui/include/qvui/controls/menu.h - popup menus built from layout templates
// Every element of a menu template is a control: CMenuEntry binds its feature like any
// control and owns a contiguous range of 16-bit command ids with the MENUITEMINFOW
// records of its items. CMenu holds child entries (a popup, or a submenu item inside its
// parent), CContextMenu is the right-click menu with its help topic, CMenuItems shows one
// item per visible option, CMenuAction one item that runs "*Action:", CMenuActionHelp one
// that opens the help, CMenuSeparator a separator. A tracked popup is assembled from the
// records of all entries; the chosen id goes back down the tree to its owner.
#pragma once

#include "qvui/controls/ctrlbase.h"

#include "win/user.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace Qvpf {

/// Record masks.
inline constexpr UINT kMenuItemMask = MIIM_STATE | MIIM_ID | MIIM_TYPE;  // 0x13
inline constexpr UINT kMenuSubmenuMask = kMenuItemMask | MIIM_SUBMENU;   // 0x17
/// The largest next command id: the ids of a menu stay below it, so that they never wrap.
inline constexpr uint16_t kMenuIdLimit = 0xFFFF;
/// The template of every control's context menu.
inline constexpr char kContextMenuName[] = "MN_ContextMenu";

class CMenuEntry : public CCtrlBase {
 public:
  /// Binds the entry at once: Init without a tool tip, the change flags and the value.
  CMenuEntry(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
             uint16_t firstId);
  ~CMenuEntry() override;

  /// An entry is never refreshed once built. \returns false.
  bool Update() override { return false; }

  virtual void Build() {}
  virtual uint16_t GetNextCommandId() const { return m_nextId; }
  /// Every record, in order, into \p popup (by position: the id, so each lands at its end).
  virtual void InsertItems(HMENU popup);
  /// Whether \p id lies in [first, next).
  virtual bool HandleCommand(UINT id);
  /// Appends a zeroed record with the next id; \p text must outlive the entry. Without a
  /// free id below kMenuIdLimit nothing is added and the entry is out of ids.
  virtual void AddMenuItem(UINT mask, UINT type, UINT state, LPWSTR text);
  /// 7 gives MFS_CHECKED, 8 MFS_GRAYED, any other state 0.
  virtual UINT StateToMenuFlags(int32_t state);
  /// Pads the first record's text with blanks so that the popup is about as wide as
  /// \p width, measured with the system's menu font on the dialog's device context.
  /// \returns false when the entry has no records.
  virtual bool WidenToWindow(HWND window, int width);
  virtual void BuildItems() = 0;

  uint16_t GetFirstCommandId() const { return m_firstId; }
  const std::vector<std::unique_ptr<MENUITEMINFOW>>& GetItemRecords() const { return m_records; }
  /// Whether an item found no free id; such an entry is left out of its menu.
  bool IsOutOfIds() const { return m_outOfIds; }

 protected:
  uint16_t m_firstId;
  uint16_t m_nextId;
  std::vector<std::unique_ptr<MENUITEMINFOW>> m_records;
  std::u16string m_padded;
  bool m_outOfIds = false;
};

class CMenu : public CMenuEntry {
 public:
  CMenu(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
        uint16_t firstId);
  ~CMenu() override;

  /// Nothing for a hidden menu; else its own item, then its children.
  void Build() override;
  /// As a child: a submenu of the children's items under the menu's own item.
  void InsertItems(HMENU popup) override;
  /// The first child that takes \p id; false when none does.
  bool HandleCommand(UINT id) override;
  void BuildItems() override;

  /// Shows the children's items at \p point (screen coordinates) and runs the choice.
  /// \returns true when a command was chosen and handled.
  virtual bool TrackAt(POINT point);
  /// The same under the lower-left corner of \p window; a menu without a label first
  /// widens its first child that can be widened to the window.
  virtual bool TrackUnder(HWND window);
  /// The template's children through the factory; no separator first, last or twice.
  virtual void BuildChildren();
  virtual void DeleteChildren();
  /// The bound feature's text without accelerator marks, else the template's "Name".
  virtual std::u16string GetMenuLabel();
  virtual const std::vector<std::unique_ptr<CMenuEntry>>& GetChildren() const { return m_children; }
  /// Takes \p entry, appended after the other children.
  virtual void AddChild(CMenuEntry* entry);

 protected:
  std::vector<std::unique_ptr<CMenuEntry>> m_children;
  std::u16string m_label;
};

/// The context menu: actions and separators only, a leading or trailing separator kept.
class CContextMenu : public CMenu {
 public:
  CContextMenu(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
               uint16_t firstId, const std::string& helpTopic);

  /// Only the children: the context menu has no item of its own.
  void Build() override { BuildChildren(); }
  /// "Help" and "ContextHelp" open the help at the topic, "OpenVersions" its dialog, any
  /// other item runs its action.
  void BuildChildren() override;
  const std::string& GetContextHelpTopic() const { return m_helpTopic; }

 private:
  std::string m_helpTopic;
};

/// One item per option not hidden: the current one checked, the others greyed when the
/// rules disable them or the user may not change settings, all greyed for a disabled
/// feature. Choosing one selects it through the constraint engine.
class CMenuItems : public CMenuEntry {
 public:
  using CMenuEntry::CMenuEntry;

  void Build() override { BuildItems(); }
  /// Selects the visible option, then runs that option's "*Action:" when it became current.
  bool HandleCommand(UINT id) override;
  void BuildItems() override;

  virtual std::u16string GetOptionLabel(uint32_t index);
  virtual bool HasSeparatorAfter(uint32_t) { return false; }
  virtual uint32_t CommandToVisibleIndex(UINT id) { return id - m_firstId; }

 protected:
  std::list<std::u16string> m_texts;
};

/// One item that runs its feature's "*Action:"; the label gets suffix 4 for an action that
/// opens a dialog or a menu.
class CMenuAction : public CMenuEntry {
 public:
  using CMenuEntry::CMenuEntry;

  void Build() override { BuildItems(); }
  /// Opens the "OpenDialog" dialog; true in the range whatever the action.
  bool HandleCommand(UINT id) override;
  void BuildItems() override;

  virtual std::u16string GetLabel() { return GetDisplayText(); }
  virtual UINT GetMenuState() { return StateToMenuFlags(GetDisplayState()); }

 protected:
  std::u16string m_label;
};

/// The version item: its label never carries the suffix.
class CMenuAction_OpenVersions : public CMenuAction {
 public:
  using CMenuAction::CMenuAction;
  std::u16string GetDisplayText() override;
};

/// Opens "<help file>::<topic>" through the help launcher.
class CMenuActionHelp : public CMenuAction {
 public:
  CMenuActionHelp(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
                  uint16_t firstId, const std::string& helpTopic)
      : CMenuAction(owner, data, dialog, name, firstId), m_helpTopic(helpTopic) {}
  /// Nothing shown for an empty topic; true in the range.
  bool HandleCommand(UINT id) override;

 private:
  std::string m_helpTopic;
};

class CMenuSeparator : public CMenuEntry {
 public:
  using CMenuEntry::CMenuEntry;
  void Build() override { BuildItems(); }
  void BuildItems() override;
};

}  // namespace Qvpf
