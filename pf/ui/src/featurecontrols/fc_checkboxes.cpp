// pf/ui/src/featurecontrols/fc_checkboxes.cpp - feature-specific check boxes
#include "qvui/featurecontrols/fc_checkboxes.h"

#include "qvui/featurecontrols/fc_family.h"

namespace Qvpf {

// A destructor undoes the control's window subclasses before its own members go, so that a
// late message never reaches a freed control or decorator.

CCheckBox_AddCustomForm::~CCheckBox_AddCustomForm() { DetachSubclasses(); }

bool CCheckBox_AddCustomForm::Init(CToolTip* tip) {
  return InitWithDecorator<CCheckBox>(*this, tip, m_handler, m_forms);
}

CCheckBox_HFFontBoldItalic::~CCheckBox_HFFontBoldItalic() {
  DetachSubclasses();
  if (m_font != nullptr) DeleteObject(m_font);
  m_font = nullptr;
}

CCheckBox_ShareCustomForm::~CCheckBox_ShareCustomForm() { DetachSubclasses(); }

bool CCheckBox_ShareCustomForm::Init(CToolTip* tip) {
  return InitWithDecorator<CCheckBox>(*this, tip, m_handler, m_forms);
}

}  // namespace Qvpf
