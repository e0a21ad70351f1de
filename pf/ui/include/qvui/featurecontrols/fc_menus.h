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

  /// The process-wide watermark list (not owned).
  CWaterMarkList* GetWaterMarkList() const { return m_watermarks; }

 private:
  CWaterMarkList* m_watermarks = CWaterMarkList::GetInstance(GetDataMgr());
};

class CMenuAction_EditWM : public CMenuAction {
 public:
  using CMenuAction::CMenuAction;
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

class CMenuAction_SPNoChange : public CMenuAction {
 public:
  using CMenuAction::CMenuAction;
};

class CMenuAction_SPTray8Inserter : public CMenuAction {
 public:
  using CMenuAction::CMenuAction;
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

class CMenuItems_SPPaper : public CMenuItems {
 public:
  using CMenuItems::CMenuItems;
  /// Its own preparation first, then the items.
  void Build() override {
    PrepareItems();
    BuildItems();
  }
  /// The preparation the special-pages paper menu runs before its items; nothing yet.
  virtual void PrepareItems() {}
};

class CMenuItems_Watermark : public CMenuItems {
 public:
  using CMenuItems::CMenuItems;
};

}  // namespace Qvpf
