// pf/ui/src/featurecontrols/fc_units.cpp - unit and margin-shift controls
// The verdicts of the unit decorators (units only matter while measured values are asked
// for), the page templates of the tab margin shift, which bring their own unit and value,
// and the print-position defaults button.
// The catalogue headers take the data manager as declared here.
#include "qvpf/datamgr.h"
#include "qvui/featurecontrols/fc_buttons.h"
#include "qvui/featurecontrols/fc_combos.h"
#include "qvui/featurecontrols/fc_decorators.h"
#include "qvui/featurecontrols/fc_edits.h"
#include "qvui/featurecontrols/fc_radios.h"

#include "qvpf/cst.h"
#include "qvpf/cst_message.h"
#include "qvui/controls/systemuiinfo.h"
#include "qvui/screens/uicmd_default.h"
#include "win/commctrl.h"
#include "win/error.h"
#include "win/user.h"

#include <string>

namespace Qvpf {
namespace {

bool UnitReadOption(IDataMgr* data, const char* feature, std::string& option) {
  return SUCCEEDED(data->GetOptionString(feature, option));
}

int32_t UnitWrappedState(CCstHandler_Override& handler, const char* feature) {
  ICstHandler* wrapped = handler.GetWrappedHandler();
  return wrapped != nullptr ? wrapped->GetFeatureState(feature) : 0;
}

// The booklet units: greyed while "PageLayout" reads anything but "Booklet".
int32_t BookletUnitsState(CCstHandler_Override& handler, IDataMgr* data, const char* feature) {
  std::string layout;
  if (UnitReadOption(data, "PageLayout", layout) && layout != "Booklet") return kCstDimOut;
  return UnitWrappedState(handler, feature);
}

// The booklet unit texts: greyed while no centre margin is set.
int32_t BookletUnitsTextState(CCstHandler_Override& handler, IDataMgr* data, const char* feature) {
  std::string margin;
  if (UnitReadOption(data, "CenterMargin", margin) && margin == "Off") return kCstDimOut;
  return UnitWrappedState(handler, feature);
}

// One page template of the tab margin shift.
struct TabShiftTemplate {
  const char* option;
  const char* unit;  // null: the unit stays
  int32_t value;
};
constexpr TabShiftTemplate kTabShiftTemplates[] = {
    {"LetterTemplate", "Inches", 127},
    {"A4Template", "Millimeter", 127},
    {"NoShift", nullptr, 0},
};

const TabShiftTemplate* FindTabShiftTemplate(const std::string& option) {
  for (const TabShiftTemplate& t : kTabShiftTemplates)
    if (option == t.option) return &t;
  return nullptr;
}

// The value of the template \p option, written directly; other options leave it.
void WriteTabShiftValue(IDataMgr* data, const std::string& option) {
  if (const TabShiftTemplate* t = FindTabShiftTemplate(option))
    data->SetOptionInt("TabMarginShiftValue", t->value);
}

}  // namespace

// --- Decorators
// -----------------------------------------------------------------------------------

int32_t CCstHandler_PrintPositionUnits::GetFeatureState(const char* feature) {
  std::string position;
  if (UnitReadOption(GetDataMgr(), "PrintPosition", position) && position == "NotAdjust")
    return kCstHide;
  return UnitWrappedState(*this, feature);
}

int32_t CCstHandler_BookletFinishingUnits::GetFeatureState(const char* feature) {
  return BookletUnitsState(*this, GetDataMgr(), feature);
}

int32_t CCstHandler_BookletCreationUnits::GetFeatureState(const char* feature) {
  return BookletUnitsState(*this, GetDataMgr(), feature);
}

int32_t CCstHandler_BookletFinishingUnitsText::GetFeatureState(const char* feature) {
  return BookletUnitsTextState(*this, GetDataMgr(), feature);
}

int32_t CCstHandler_BookletCreationUnitsText::GetFeatureState(const char* feature) {
  return BookletUnitsTextState(*this, GetDataMgr(), feature);
}

int32_t CCstHandler_TabMarginShift::GetFeatureState(const char* feature) {
  std::string shift;
  if (UnitReadOption(GetDataMgr(), "TabMarginShift", shift) && shift == "Custom")
    return UnitWrappedState(*this, feature);
  return kCstDimOut;
}

// --- Tab margin shift
// -----------------------------------------------------------------------------

uint8_t CRadioButtons_TabMarginShiftUnits::GetChangeFlags() {
  CCtrlBase::GetChangeFlags();
  std::string shift;
  CDspInfo* info = GetDspInfo();
  if (info != nullptr && UnitReadOption(GetDataMgr(), "TabMarginShift", shift)) {
    const TabShiftTemplate* t = FindTabShiftTemplate(shift);
    if (t != nullptr && t->unit != nullptr) {
      for (uint32_t i = 0; i < info->GetOptionCount(); ++i) {
        if (info->GetOptionName(i) != t->unit) continue;
        info->SetCurrentIndex(i);
        info->WriteValue();
        break;
      }
    }
  }
  return kChangeFeature;
}

bool CSpinEditBox_TabMarginShiftValue::Update() {
  std::string shift;
  if (UnitReadOption(GetDataMgr(), "TabMarginShift", shift))
    WriteTabShiftValue(GetDataMgr(), shift);
  return CEditBox::Update();
}

LRESULT CComboBox_TabMarginShift::OnSelChange(CMsgInfo& message) {
  uint32_t chosen = 0;
  if (TakeSelectedOption(chosen))
    WriteTabShiftValue(GetDataMgr(), GetDspInfo()->GetOptionName(chosen));
  message.RequestUpdate();
  return 1;
}

// --- CButton_PrintPosition_Default
// ----------------------------------------------------------------

int64_t CButton_PrintPosition_Default::ResetToDefault() {
  const int32_t kind = GetUIInfo() != nullptr ? GetUIInfo()->GetSheetKind() : kSheetKindDocument;
  return CUICmd_Default_PrintPosition(GetDataMgr(), kind, 0, GetTemplateName().c_str()).Execute();
}

}  // namespace Qvpf
