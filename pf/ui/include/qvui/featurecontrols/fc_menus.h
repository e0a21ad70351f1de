// pf/ui/include/qvui/featurecontrols/fc_menus.h - feature-specific menu entries
// The menus, actions and option items of particular features with the members each keeps. The
// watermark actions borrow the process-wide watermark list.
#pragma once

#include "qvui/controls/menu.h"
#include "qvui/watermark/watermarklist.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace Qvpf {

class CMenu_SPSelectPaper : public CMenu {
 public:
  using CMenu::CMenu;
};

class CMenuAction_DelWM : public CMenuAction {
 public:
  using CMenuAction::CMenuAction;
  /// Asks 4022/4023, then deletes the current user watermark. \returns false only when
  /// \p id is not the entry's or the deletion failed.
  bool HandleCommand(UINT id) override;
  /// The display state, disabled for a predefined watermark or a read-only sheet.
  UINT GetMenuState() override;
  void SetWaterMarkList(CWaterMarkList* list) { m_watermarks = list; }

  /// The process-wide watermark list (not owned).
  CWaterMarkList* GetWaterMarkList() const { return m_watermarks; }

 private:
  CWaterMarkList* m_watermarks = CWaterMarkList::GetInstance(GetDataMgr());
};

class CMenuAction_EditWM : public CMenuAction {
 public:
  using CMenuAction::CMenuAction;
  /// "IsNewWatermark" "False", then the editor.
  bool HandleCommand(UINT id) override;
};

/// The dialog entry of the paper menu, checked while "EnableMixSizePrint" is "True".
class CMenuAction_MixedSizeSettings : public CMenuAction {
 public:
  using CMenuAction::CMenuAction;
  UINT GetMenuState() override;
};

class CMenuAction_NewWM : public CMenuAction {
 public:
  using CMenuAction::CMenuAction;
  /// "IsNewWatermark" "True" and the editor while the list has room, else 4018/4019.
  bool HandleCommand(UINT id) override;
  /// The display state, disabled on a read-only sheet.
  UINT GetMenuState() override;
  void SetWaterMarkList(CWaterMarkList* list) { m_watermarks = list; }

  /// The process-wide watermark list (not owned).
  CWaterMarkList* GetWaterMarkList() const { return m_watermarks; }

 private:
  CWaterMarkList* m_watermarks = CWaterMarkList::GetInstance(GetDataMgr());
};

/// The dialog entry of the paper menu, checked while a front cover, back cover or separators are "On".
class CMenuAction_SeparatorsCovers : public CMenuAction {
 public:
  using CMenuAction::CMenuAction;
  UINT GetMenuState() override;
};

/// "No Change" of the paper menus while several entries are edited: raises the three
/// paper no-change flags.
class CMenuAction_SPNoChange : public CMenuAction {
 public:
  using CMenuAction::CMenuAction;
  bool HandleCommand(UINT id) override;
  /// Offered only in multi-edit.
  void BuildItems() override;
  /// The feature's text, its variant for the control.
  std::u16string GetLabel() override;
  /// Greyed on a read-only sheet, else checked while no flag is "Off".
  UINT GetMenuState() override;
  /// None of the three flags reads "Off" (an unreadable one is not "Off").
  virtual bool IsAllNoChange();
  /// Each flag that reads "Off" to "On".
  virtual void SetAllNoChange();
};

/// The tray-8 inserter switch of a paper menu: checked while "On"; choosing it turns it on.
class CMenuAction_SPTray8Inserter : public CMenuAction {
 public:
  using CMenuAction::CMenuAction;
  bool HandleCommand(UINT id) override;
  std::u16string GetLabel() override;
  UINT GetMenuState() override;
};

/// The dialog entry of the paper menu, checked while "SeparatorOptions" is "Blank" or "Printed".
class CMenuAction_TransparencySeparators : public CMenuAction {
 public:
  using CMenuAction::CMenuAction;
  UINT GetMenuState() override;
};

/// The paper sizes: one separator at most, between the standard forms ("FormType" 0) and
/// the first following form of type 1 to 3; "SpecifySize" shows the custom size and opens
/// its dialog without being selected.
class CMenuItems_PaperSize : public CMenuItems {
 public:
  using CMenuItems::CMenuItems;

  /// Outside the range false; "SpecifySize" runs its "*Action:", any other option is
  /// selected through the constraint engine (its action is not run). \returns true.
  bool HandleCommand(UINT id) override;
  std::u16string GetOptionLabel(uint32_t index) override { return GetItemLabel(index); }
  bool HasSeparatorAfter(uint32_t index) override { return IsSeparatorAfter(index); }
  uint32_t CommandToVisibleIndex(UINT id) override { return CommandToPosition(id); }

  /// The option's text; for "SpecifySize" filled with the custom width and length in
  /// millimetres (at most 255 characters).
  virtual std::u16string GetItemLabel(uint32_t index);
  /// Keeps the next command id as the separator's when it places one.
  virtual bool IsSeparatorAfter(uint32_t index);
  /// \p id less the first id, and one less after the separator.
  virtual uint32_t CommandToPosition(UINT id);

  /// The separator's command id; 0 while none is placed.
  uint16_t GetValue() const { return m_value; }

 private:
  uint16_t m_value = 0;
};

/// The paper size, colour and type lists of the select-paper menus: in multi-edit with a
/// first "NoChange" entry and a separator after it. A choice turns the tray-8 inserter
/// off and, while "CoverOptions" is "Both", copies the chosen cover's paper to the other.
class CMenuItems_SPPaper : public CMenuItems {
 public:
  using CMenuItems::CMenuItems;
  /// Its own preparation first, then the items.
  void Build() override {
    PrepareItems();
    BuildItems();
  }
  /// The preparation before the items: CreateDspInfo.
  virtual void PrepareItems() { CreateDspInfo(); }
  bool HandleCommand(UINT id) override;
  /// After the "NoChange" entry.
  bool HasSeparatorAfter(uint32_t index) override;
  /// An id behind the separator is one lower in multi-edit.
  uint32_t CommandToVisibleIndex(UINT id) override;
  /// A CDspInfo_NoChange in multi-edit, else a CDspInfo_SPPaper, bound and read.
  virtual void CreateDspInfo();
  virtual bool IsMultiEdit();
};

class CMenuItems_Watermark : public CMenuItems {
 public:
  using CMenuItems::CMenuItems;
  /// A fresh CDspInfo_WaterMarkList bound to "Watermark", refreshed and read, then one
  /// item per entry, the current one checked.
  void BuildItems() override;
  void SetWaterMarkList(CWaterMarkList* list) { m_watermarks = list; }

 private:
  CWaterMarkList* m_watermarks = nullptr;
};

}  // namespace Qvpf
