// pf/ui/src/featurecontrols/fc_statics.cpp - feature-specific static texts
#include "qvui/featurecontrols/fc_statics.h"

#include "qvpf/cst.h"
#include "qvpf/datamgr.h"
#include "qvui/featurecontrols/fc_family.h"

namespace Qvpf {

// A destructor undoes the control's window subclasses before its own members go, so that a
// late message never reaches a freed control or decorator.

CStaticText_OutputBin::~CStaticText_OutputBin() {
  // Messages must stop before the next line frees the handler that Update uses.
  DetachSubclasses();
  m_outputBin.reset();
}

bool CStaticText_OutputBin::Init(CToolTip* tip) {
  // When the base Init fails no handler is built here, and Update then skips the solution step and
  // runs the base update alone.
  if (!CStaticTextDescription::Init(tip)) return false;
  // A repeated Init keeps the handler it already has.
  if (m_outputBin == nullptr)
    m_outputBin = std::make_unique<CCstHandler_OutputBin>(GetDataMgr()->GetCstHandler(),
                                                          GetDataMgr()->GetDeviceModelMgr());
  return true;
}

bool CStaticText_OutputBin::Update() {
  if (m_outputBin != nullptr) {
    CFinalSolutionsInfo solutions;
    // No feature or option is named in this query; the answer comes back in the solutions list.
    m_outputBin->GetFinalSolutions(0, 0, nullptr, nullptr, solutions);
    // A single solution is unambiguous and is written back as the setting. With none, or with two
    // or more, the stored option stays as it is.
    if (solutions.GetList().size() == 1)
      GetDataMgr()->SetOptionString(solutions.GetList().front().feature,
                                    solutions.GetList().front().option);
  }
  // The base update comes last so that it runs with the option just stored.
  return CStaticTextDescription::Update();
}

CStaticText_BookletCreationUnits::~CStaticText_BookletCreationUnits() { DetachSubclasses(); }

bool CStaticText_BookletCreationUnits::Init(CToolTip* tip) {
  // The decorator goes into m_handler, a member, so it must outlive the subclasses that the
  // destructor detaches.
  return InitWithDecorator<CStaticText_Units>(*this, tip, m_handler);
}

CStaticText_BookletFinishingUnits::~CStaticText_BookletFinishingUnits() { DetachSubclasses(); }

bool CStaticText_BookletFinishingUnits::Init(CToolTip* tip) {
  return InitWithDecorator<CStaticText_Units>(*this, tip, m_handler);
}

CStaticText_PrintPositionUnits::~CStaticText_PrintPositionUnits() { DetachSubclasses(); }

bool CStaticText_PrintPositionUnits::Init(CToolTip* tip) {
  return InitWithDecorator<CStaticText_Units>(*this, tip, m_handler);
}

CStaticText_TabMarginShiftUnitsText::~CStaticText_TabMarginShiftUnitsText() { DetachSubclasses(); }

bool CStaticText_TabMarginShiftUnitsText::Init(CToolTip* tip) {
  return InitWithDecorator<CStaticText_Units>(*this, tip, m_handler);
}

CStaticTextTitle_FoldingType::~CStaticTextTitle_FoldingType() { DetachSubclasses(); }

bool CStaticTextTitle_FoldingType::Init(CToolTip* tip) {
  return InitWithDecorator<CStaticTextTitle>(*this, tip, m_handler);
}

}  // namespace Qvpf
