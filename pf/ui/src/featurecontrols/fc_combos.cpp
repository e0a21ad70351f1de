// pf/ui/src/featurecontrols/fc_combos.cpp - feature-specific combo boxes
#include "qvui/featurecontrols/fc_combos.h"

#include "qvui/controls/dspinfo.h"
#include "qvui/featurecontrols/fc_family.h"

namespace Qvpf {

// A destructor undoes the control's window subclasses before its own members go, so that a
// late message never reaches a freed control or decorator.

CComboBox_CoverOptions::~CComboBox_CoverOptions() { DetachSubclasses(); }

bool CComboBox_CoverOptions::Init(CToolTip* tip) {
  return InitWithDecorator<CComboBox>(*this, tip, m_handler);
}

CComboBox_CutMethod::~CComboBox_CutMethod() { DetachSubclasses(); }

bool CComboBox_CutMethod::Init(CToolTip* tip) {
  return InitWithDecorator<CComboBox>(*this, tip, m_handler);
}

CComboBox_InsertOptions::~CComboBox_InsertOptions() { DetachSubclasses(); }

bool CComboBox_InsertOptions::Init(CToolTip* tip) {
  return InitWithDecorator<CComboBox>(*this, tip, m_handler);
}

CComboBox_MarginsPaperSize::~CComboBox_MarginsPaperSize() { DetachSubclasses(); }

bool CComboBox_MarginsPaperSize::Init(CToolTip* tip) {
  return InitWithDecorator<CComboBox>(*this, tip, m_handler);
}

CComboBox_PaperSizePLW::~CComboBox_PaperSizePLW() { DetachSubclasses(); }

bool CComboBox_PaperSizePLW::Init(CToolTip* tip) {
  // The control's window owns the poster check's message.
  return InitWithDecorator<CComboBox>(*this, tip, m_handler, GetControlWindow());
}

CComboBox_PerfectBindingPaperSize::~CComboBox_PerfectBindingPaperSize() { DetachSubclasses(); }

bool CComboBox_PerfectBindingPaperSize::Init(CToolTip* tip) {
  if (HasDspInfo()) return true;
  if (!CComboBox::Init(tip)) return false;
  IDataMgr* data = GetDataMgr();
  m_handler = std::make_unique<CCstHandler_CutMethod>(data->GetCstHandler(), data);
  // Bound to the feature by the first refresh, as the family's own.
  SetDspInfo(new CDspInfo_PerfectBindingPaperSize(data, m_handler.get()));
  return true;
}

CComboBox_ProFile::~CComboBox_ProFile() { DetachSubclasses(); }

bool CComboBox_ProFile::Init(CToolTip* tip) {
  return InitWithDecorator<CComboBox>(*this, tip, m_handler, GetDialogWindow());
}

CIconicComboBox_PosterMode::~CIconicComboBox_PosterMode() { DetachSubclasses(); }

bool CIconicComboBox_PosterMode::Init(CToolTip* tip) {
  // The control's window owns the poster check's message.
  return InitWithDecorator<CIconicComboBox>(*this, tip, m_handler, GetControlWindow());
}

}  // namespace Qvpf
