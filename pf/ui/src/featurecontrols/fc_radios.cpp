// pf/ui/src/featurecontrols/fc_radios.cpp - feature-specific radio-button groups
#include "qvui/featurecontrols/fc_radios.h"

#include "qvui/featurecontrols/fc_family.h"

namespace Qvpf {

// A destructor undoes the control's window subclasses before its own members go, so that a
// late message never reaches a freed control or decorator.

CRadioButtons_BookletFinishing::~CRadioButtons_BookletFinishing() { DetachSubclasses(); }

bool CRadioButtons_BookletFinishing::Init(CToolTip* tip) {
  return InitWithDecorator<CRadioButtons>(*this, tip, m_handler);
}

CRadioButtons_Divide::~CRadioButtons_Divide() { DetachSubclasses(); }

bool CRadioButtons_Divide::Init(CToolTip* tip) {
  return InitWithDecorator<CRadioButtons>(*this, tip, m_handler);
}

CRadioButtons_FoldingType::~CRadioButtons_FoldingType() { DetachSubclasses(); }

bool CRadioButtons_FoldingType::Init(CToolTip* tip) {
  return InitWithDecorator<CRadioButtons>(*this, tip, m_handler);
}

CRadioButtons_PageLayoutPLW::~CRadioButtons_PageLayoutPLW() { DetachSubclasses(); }

bool CRadioButtons_PageLayoutPLW::Init(CToolTip* tip) {
  // The control's window owns the poster check's message; a group of buttons has none of
  // its own, and its dialog owns the message then.
  HWND owner = GetControlWindow() != nullptr ? GetControlWindow() : GetDialogWindow();
  return InitWithDecorator<CRadioButtons>(*this, tip, m_handler, owner);
}

CRadioButtons_ProFileSettings::~CRadioButtons_ProFileSettings() { DetachSubclasses(); }

bool CRadioButtons_ProFileSettings::Init(CToolTip* tip) {
  return InitWithDecorator<CRadioButtons>(*this, tip, m_handler, GetDialogWindow());
}

CRadioButtons_BookletCreationUnits::~CRadioButtons_BookletCreationUnits() { DetachSubclasses(); }

bool CRadioButtons_BookletCreationUnits::Init(CToolTip* tip) {
  return InitWithDecorator<CRadioButtons_Units>(*this, tip, m_handler);
}

CRadioButtons_BookletFinishingUnits::~CRadioButtons_BookletFinishingUnits() { DetachSubclasses(); }

bool CRadioButtons_BookletFinishingUnits::Init(CToolTip* tip) {
  return InitWithDecorator<CRadioButtons_Units>(*this, tip, m_handler);
}

CRadioButtons_CreepSettingUnits::~CRadioButtons_CreepSettingUnits() { DetachSubclasses(); }

bool CRadioButtons_CreepSettingUnits::Init(CToolTip* tip) {
  return InitWithDecorator<CRadioButtons_Units>(*this, tip, m_handler);
}

CRadioButtons_PrintPositionUnits::~CRadioButtons_PrintPositionUnits() { DetachSubclasses(); }

bool CRadioButtons_PrintPositionUnits::Init(CToolTip* tip) {
  return InitWithDecorator<CRadioButtons_Units>(*this, tip, m_handler);
}

CRadioButtons_TabMarginShiftUnits::~CRadioButtons_TabMarginShiftUnits() { DetachSubclasses(); }

bool CRadioButtons_TabMarginShiftUnits::Init(CToolTip* tip) {
  return InitWithDecorator<CRadioButtons_Units>(*this, tip, m_handler);
}

}  // namespace Qvpf
