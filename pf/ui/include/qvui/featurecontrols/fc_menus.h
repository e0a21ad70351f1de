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

class CMenuAction_MixedSizeSettings : public CMenuAction {
 public:
  using CMenuAction::CMenuAction;
};

class CMenuAction_NewWM : public CMenuAction {
 public:
  using CMenuAction::CMenuAction;

  /// The process-wide watermark list (not owned).
  CWaterMarkList* GetWaterMarkList() const { return m_watermarks; }

 private:
  CWaterMarkList* m_watermarks = CWaterMarkList::GetInstance(GetDataMgr());
};

class CMenuAction_SeparatorsCovers : public CMenuAction {
 public:
  using CMenuAction::CMenuAction;
};

class CMenuAction_SPNoChange : public CMenuAction {
 public:
  using CMenuAction::CMenuAction;
};

class CMenuAction_SPTray8Inserter : public CMenuAction {
 public:
  using CMenuAction::CMenuAction;
};

class CMenuAction_TransparencySeparators : public CMenuAction {
 public:
  using CMenuAction::CMenuAction;
};

class CMenuItems_PaperSize : public CMenuItems {
 public:
  using CMenuItems::CMenuItems;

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
