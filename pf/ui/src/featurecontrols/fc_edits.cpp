// pf/ui/src/featurecontrols/fc_edits.cpp - feature-specific edit and spin boxes
#include "qvui/featurecontrols/fc_edits.h"

#include "qvui/featurecontrols/fc_family.h"

namespace Qvpf {

// A destructor undoes the control's window subclasses before its own members go, so that a
// late message never reaches a freed control or decorator.

// The favourites edit dialog's boxes are in favorites/favorite_edit.cpp.
CEditBox_CommentEdit::~CEditBox_CommentEdit() { DetachSubclasses(); }

CEditBox_SettingName::~CEditBox_SettingName() { DetachSubclasses(); }

CEditBox_PaperSummary::~CEditBox_PaperSummary() { DetachSubclasses(); }

CSpinEditBox_Decimal_CustomForm::~CSpinEditBox_Decimal_CustomForm() { DetachSubclasses(); }

CSpinEditBox_TabMarginShiftValue::~CSpinEditBox_TabMarginShiftValue() { DetachSubclasses(); }

bool CSpinEditBox_TabMarginShiftValue::Init(CToolTip* tip) {
  return InitWithDecorator<CSpinEditBox_Decimal>(*this, tip, m_handler);
}

}  // namespace Qvpf
