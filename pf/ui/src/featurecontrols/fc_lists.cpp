// pf/ui/src/featurecontrols/fc_lists.cpp - feature-specific list boxes and tree views
#include "qvui/featurecontrols/fc_lists.h"

#include "qvui/featurecontrols/fc_family.h"

namespace Qvpf {

// A destructor undoes the control's window subclasses before its own members go, so that a
// late message never reaches a freed control or decorator.

CListBox_GraphicsMode::~CListBox_GraphicsMode() { DetachSubclasses(); }

bool CListBox_GraphicsMode::Init(CToolTip* tip) {
  return InitWithDecorator<CListBox>(*this, tip, m_handler);
}

}  // namespace Qvpf
