// pf/ui/include/qvui/featurecontrols/fc_radios.h - feature-specific radio-button groups
// The radio-button groups of particular features, most with a decorator of their own; the
// unit groups keep the unit group's Init (the unit set back to its default) under theirs.
#pragma once

#include "qvui/controls/radiobuttons.h"
#include "qvui/featurecontrols/fc_decorators.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace Qvpf {

class CToolTip;

class CRadioButtons_BookletFinishing : public CRadioButtons {
 public:
  using CRadioButtons::CRadioButtons;
  ~CRadioButtons_BookletFinishing() override;
  /// The family's Init, then the decorator as the state source.
  bool Init(CToolTip* tip) override;

  /// The decorator, null until Init.
  CCstHandler_BookletFinishing* GetConstraintHandler() const { return m_handler.get(); }

 private:
  std::unique_ptr<CCstHandler_BookletFinishing> m_handler;
};

class CRadioButtons_Divide : public CRadioButtons {
 public:
  using CRadioButtons::CRadioButtons;
  ~CRadioButtons_Divide() override;
  /// The family's Init, then the decorator as the state source.
  bool Init(CToolTip* tip) override;

  /// The decorator, null until Init.
  CCstHandler_Divide* GetConstraintHandler() const { return m_handler.get(); }

 private:
  std::unique_ptr<CCstHandler_Divide> m_handler;
};

class CRadioButtons_FoldingType : public CRadioButtons {
 public:
  using CRadioButtons::CRadioButtons;
  ~CRadioButtons_FoldingType() override;
  /// The family's Init, then the decorator as the state source.
  bool Init(CToolTip* tip) override;

  /// The decorator, null until Init.
  CCstHandler_FoldingType* GetConstraintHandler() const { return m_handler.get(); }

 private:
  std::unique_ptr<CCstHandler_FoldingType> m_handler;
};

/// The guide's object type: each choice asks for the screen's refresh.
class CRadioButtons_ObjectType : public CRadioButtons {
 public:
  using CRadioButtons::CRadioButtons;
  LRESULT OnCommand(CMsgInfo& message) override;
};

class CRadioButtons_OutputColor : public CRadioButtons {
 public:
  using CRadioButtons::CRadioButtons;
  /// Bound once (true at once when bound); no shift.
  bool Init(CToolTip* tip) override;
};

class CRadioButtons_PageLayout : public CRadioButtons {
 public:
  using CRadioButtons::CRadioButtons;
  /// A CDspInfo_PageLayout (without "Booklet"), then the family's Init.
  bool Init(CToolTip* tip) override;
};

class CRadioButtons_PageLayoutPLW : public CRadioButtons {
 public:
  using CRadioButtons::CRadioButtons;
  ~CRadioButtons_PageLayoutPLW() override;
  /// The family's Init, then the decorator as the state source.
  bool Init(CToolTip* tip) override;

  /// The decorator, null until Init.
  CCstHandler_Poster* GetConstraintHandler() const { return m_handler.get(); }

 private:
  std::unique_ptr<CCstHandler_Poster> m_handler;
};

class CRadioButtons_ProFileSettings : public CRadioButtons {
 public:
  using CRadioButtons::CRadioButtons;
  ~CRadioButtons_ProFileSettings() override;
  /// The family's Init, then the decorator as the state source.
  bool Init(CToolTip* tip) override;

  /// The decorator, null until Init.
  CCstHandler_ProFile_RadioButtons* GetConstraintHandler() const { return m_handler.get(); }

 private:
  std::unique_ptr<CCstHandler_ProFile_RadioButtons> m_handler;
};

/// The nine watermark positions: choosing another one drops both offsets.
class CRadioButtons_WmPosition : public CRadioButtons {
 public:
  using CRadioButtons::CRadioButtons;
  /// "wmHorizontal" and "wmVertical" 0 when the checked button is not the current
  /// position, then the family's choice.
  LRESULT OnCommand(CMsgInfo& message) override;
};

class CRadioButtons_BiDirectionalCommunication : public CRadioButtons_Option {
 public:
  using CRadioButtons_Option::CRadioButtons_Option;
  /// A click that sets the "On" button (item 30096) runs the device query and shows the
  /// value it left; then the family's choice. \returns 1.
  LRESULT OnCommand(CMsgInfo& message) override;
  /// Whether the item of layout name \p button is checked.
  bool IsButtonChecked(const std::string& button);
  /// The user-started device configuration run with an empty address.
  void RunDeviceQuery();
};

class CRadioButtons_BookletCreationUnits : public CRadioButtons_Units {
 public:
  using CRadioButtons_Units::CRadioButtons_Units;
  ~CRadioButtons_BookletCreationUnits() override;
  /// The family's Init, then the decorator as the state source.
  bool Init(CToolTip* tip) override;

  /// The decorator, null until Init.
  CCstHandler_BookletCreationUnits* GetConstraintHandler() const { return m_handler.get(); }

 private:
  std::unique_ptr<CCstHandler_BookletCreationUnits> m_handler;
};

class CRadioButtons_BookletFinishingUnits : public CRadioButtons_Units {
 public:
  using CRadioButtons_Units::CRadioButtons_Units;
  ~CRadioButtons_BookletFinishingUnits() override;
  /// The family's Init, then the decorator as the state source.
  bool Init(CToolTip* tip) override;

  /// The decorator, null until Init.
  CCstHandler_BookletFinishingUnits* GetConstraintHandler() const { return m_handler.get(); }

 private:
  std::unique_ptr<CCstHandler_BookletFinishingUnits> m_handler;
};

class CRadioButtons_CreepSettingUnits : public CRadioButtons_Units {
 public:
  using CRadioButtons_Units::CRadioButtons_Units;
  ~CRadioButtons_CreepSettingUnits() override;
  /// The family's Init, then the decorator as the state source.
  bool Init(CToolTip* tip) override;

  /// The decorator, null until Init.
  CCstHandler_CreepSettingUnits* GetConstraintHandler() const { return m_handler.get(); }

 private:
  std::unique_ptr<CCstHandler_CreepSettingUnits> m_handler;
};

class CRadioButtons_PrintPositionUnits : public CRadioButtons_Units {
 public:
  using CRadioButtons_Units::CRadioButtons_Units;
  ~CRadioButtons_PrintPositionUnits() override;
  /// The family's Init, then the decorator as the state source.
  bool Init(CToolTip* tip) override;

  /// The decorator, null until Init.
  CCstHandler_PrintPositionUnits* GetConstraintHandler() const { return m_handler.get(); }

 private:
  std::unique_ptr<CCstHandler_PrintPositionUnits> m_handler;
};

class CRadioButtons_TabMarginShiftUnits : public CRadioButtons_Units {
 public:
  using CRadioButtons_Units::CRadioButtons_Units;
  ~CRadioButtons_TabMarginShiftUnits() override;
  /// The family's Init, then the decorator as the state source.
  bool Init(CToolTip* tip) override;
  /// A page template's unit made current and written directly; always bit 1, so that
  /// every refresh rewrites the labels and the checked button.
  uint8_t GetChangeFlags() override;

  /// The decorator, null until Init.
  CCstHandler_TabMarginShift* GetConstraintHandler() const { return m_handler.get(); }

 private:
  std::unique_ptr<CCstHandler_TabMarginShift> m_handler;
};

}  // namespace Qvpf
