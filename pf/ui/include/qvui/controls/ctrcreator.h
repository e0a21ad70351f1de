// pf/ui/include/qvui/controls/ctrcreator.h - the control factory
// CCtrCreator builds the control object of a layout entry: a class of its own for names
// the control name tables know, else the generic class of the entry's layout type. Menu
// entries are made the same way and built before they are returned. The factory is a
// small value made on the stack; what it returns belongs to the caller.
#pragma once

#include "win/types.h"

#include <cstdint>
#include <string>

namespace Qvpf {

class CCtrlBase;
class CMenuEntry;
class CSystemUIInfo;
class IDataMgr;

/// Layout types (IDataMgr::GetLayoutTypeID) the factory and the controls tell apart.
inline constexpr int32_t kLayoutStaticText = 5;
inline constexpr int32_t kLayoutStaticTextWithGroup = 6;
inline constexpr int32_t kLayoutStaticTextTitle = 7;
inline constexpr int32_t kLayoutStaticTextDescription = 8;
inline constexpr int32_t kLayoutComboBox = 9;
inline constexpr int32_t kLayoutIconicComboBox = 10;
inline constexpr int32_t kLayoutListBox = 11;
inline constexpr int32_t kLayoutEditBox = 12;
inline constexpr int32_t kLayoutEditComboBox = 13;
inline constexpr int32_t kLayoutPushButton = 14;
inline constexpr int32_t kLayoutRadioButtons = 15;
inline constexpr int32_t kLayoutRadioButtonsWithGroup = 16;
inline constexpr int32_t kLayoutCheckBox = 18;
inline constexpr int32_t kLayoutSpinEditBox = 19;
inline constexpr int32_t kLayoutPicture = 20;
inline constexpr int32_t kLayoutClickPicture = 21;
inline constexpr int32_t kLayoutIcon = 22;
inline constexpr int32_t kLayoutClickIcon = 23;
inline constexpr int32_t kLayoutTimeCtrl = 24;
inline constexpr int32_t kLayoutSlider = 25;
inline constexpr int32_t kLayoutMenu = 26;
inline constexpr int32_t kLayoutMenuItem = 27;
inline constexpr int32_t kLayoutMenuSeparator = 28;
inline constexpr int32_t kLayoutTreeView = 29;
inline constexpr int32_t kLayoutStaticControl = 32;

class CCtrCreator {
 public:
  CCtrCreator(CSystemUIInfo* owner, IDataMgr* data) : m_owner(owner), m_data(data) {}
  virtual ~CCtrCreator() = default;

  /// By name first, else by layout type. \returns a new control or null.
  virtual CCtrlBase* CreateControl(const std::string& name, HWND dialog,
                                   const std::string& templateName, void* favoriteInfo);
  /// By name first, else generic; the entry is built (CMenuEntry::Build) before it is
  /// returned. \returns null when neither makes one, or when the entry found no free ids.
  virtual CMenuEntry* CreateMenuEntry(HWND dialog, int32_t layoutType, const std::string& name,
                                      uint16_t firstId);
  /// 26 a CMenu; 27 nothing for a feature hidden by the rules, a CMenuAction for one with
  /// "*Action:", else a CMenuItems; 28 a CMenuSeparator; nothing for another type.
  virtual CMenuEntry* CreateGenericMenuEntry(HWND dialog, int32_t layoutType,
                                             const std::string& name, uint16_t firstId);
  /// The menu entries of their own classes: for 26 the four special-pages paper menus;
  /// for 27 nothing for a feature the rules hide, else the named items (the tray items
  /// with their duplicate-size list); null for other names and types.
  virtual CMenuEntry* CreateNamedMenuEntry(HWND dialog, int32_t layoutType, const std::string& name,
                                           uint16_t firstId);
  /// The generic control of the name's layout type; null for a type without one. A
  /// clickable picture (21) is a CActionBitmap for an "*Action:" of exactly two values,
  /// else a CSelectOptionBitmap for a feature with options, else a CClickBitmap.
  virtual CCtrlBase* CreateByLayoutType(const std::string& name, HWND dialog,
                                        const std::string& templateName);
  /// The edit box of an entry of layout type 12 by its feature's "*InputType:": a
  /// CEditBox for "Text", a CEditBox_Value (scale 1) for "Integer"; null for any other
  /// value and without the keyword.
  virtual CCtrlBase* CreateByInputType(const std::string& name, HWND dialog,
                                       const std::string& templateName);
  /// The control of its own class for \p name: the 59 name tables asked in their order,
  /// the first that builds one ends the look-up (ctrcreator_tables.cpp). Null when no
  /// table knows the name.
  virtual CCtrlBase* CreateByName(const std::string& name, HWND dialog,
                                  const std::string& templateName, void* favoriteInfo);

  /// The number (1 to 59) of the name table that builds the control of \p name, 0 when
  /// none does; the control is made as CreateByName makes it, then dropped.
  int32_t FindNameTable(const std::string& name, HWND dialog, const std::string& templateName,
                        void* favoriteInfo);

  CSystemUIInfo* GetUIInfo() const { return m_owner; }
  IDataMgr* GetDataMgr() const { return m_data; }

 private:
  CSystemUIInfo* m_owner;
  IDataMgr* m_data;
};

}  // namespace Qvpf
