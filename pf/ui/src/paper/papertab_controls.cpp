// pf/ui/src/paper/papertab_controls.cpp - the paper/output tab's small controls
#include "qvui/paper/papertab_controls.h"

#include "qvpf/cst.h"
#include "qvpf/datamgr.h"
#include "qvpf/userreg.h"
#include "qvui/controls/dspinfo.h"
#include "qvui/controls/tooltip.h"
#include "qvui/featurecontrols/about_controls.h"
#include "qvui/featurecontrols/fc_buttons.h"
#include "qvui/featurecontrols/fc_combos.h"
#include "qvui/featurecontrols/fc_decorators.h"
#include "qvui/featurecontrols/fc_pictures.h"
#include "qvui/featurecontrols/fc_radios.h"
#include "qvui/paper/finisherpictures.h"
#include "qvui/paper/printerstatus.h"
#include "win/error.h"

#include <limits>

namespace Qvpf {
namespace {

// The number \p text begins with; 0 without leading digits or beyond an int.
int32_t LeadingNumber(const std::u16string& text) {
  int64_t n = 0;
  // Stops at the first character that is no digit: "12px" gives 12, "-5" gives 0.
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') break;
    n = n * 10 + (c - u'0');
    // The sum is 64 bits wide and is tested after each digit, so it is caught just above
    // 2147483647 and cannot wrap.
    if (n > std::numeric_limits<int32_t>::max()) return 0;
  }
  return static_cast<int32_t>(n);
}

}  // namespace

// The shift applies to devices other than PLW that have no finisher, are not of the "QV" feature
// set and have no coil punch. On false the offset is zero.
bool GetNoFinisherLayoutShift(IDataMgr* data, POINT& offset) {
  offset = POINT{0, 0};
  if (data == nullptr || FeatureValueEquals(data, "PDLKind", "PLW")) return false;
  if (!FeatureValueEquals(data, "Finisher", "None") ||
      FeatureValueEquals(data, "pfsst_FeatureSet", "QV") ||
      FeatureValueEquals(data, "CoilPunch", "True"))
    return false;
  std::u16string text;
  // Only the vertical offset comes from the string. If it cannot be loaded the result is still
  // true, with a shift of zero.
  if (data->LoadString(kNoFinisherShiftString, text)) offset.y = LeadingNumber(text);
  return true;
}

bool ApplyNoFinisherLayoutShift(CCtrlBase& control, bool withLabel) {
  POINT offset{};
  if (!GetNoFinisherLayoutShift(control.GetDataMgr(), offset)) return false;
  control.MoveByLayoutOffset(offset, control.GetControlWindow());
  // A title window that is the control window itself has already been moved, and a second move
  // would double the shift.
  if (withLabel && control.GetTitleWindow() != nullptr &&
      control.GetTitleWindow() != control.GetControlWindow())
    control.MoveByLayoutOffset(offset, control.GetTitleWindow());
  return true;
}

// --- The output choices --------------------------------------------------------------------

namespace {

// The one body of both output combos.
bool InitOutputCombo(CComboBox& combo, bool& shifted, CToolTip* tip) {
  // The move is relative, so repeating it on a later Init would push the combo further each time.
  // The flag belongs to the control and is set even when no shift applies, so the question is
  // asked once per control.
  if (!shifted) {
    shifted = true;
    ApplyNoFinisherLayoutShift(combo, true);
  }
  // The qualified call bypasses virtual dispatch. A plain Init would lead back to the output
  // combo's own Init and recurse without end.
  if (combo.IsAvailable()) return combo.CComboBox::Init(tip);
  combo.SetShowState(kDspHidden, nullptr);
  return false;
}

}  // namespace

bool CComboBox_OutputMethod::Init(CToolTip* tip) { return InitOutputCombo(*this, m_shifted, tip); }

bool CComboBox_OutputColor::Init(CToolTip* tip) { return InitOutputCombo(*this, m_shifted, tip); }

bool CBitmapCtrl_OutputColor::Init(CToolTip* tip) {
  if (!m_shifted) {
    m_shifted = true;
    // Only the picture moves here, no title window.
    ApplyNoFinisherLayoutShift(*this, false);
  }
  return CSelectOptionBitmap::Init(tip);
}

bool CRadioButtons_OutputColor::Init(CToolTip* tip) {
  // A repeated Init keeps the display information that is already there.
  if (HasDspInfo()) return true;
  return CRadioButtons::Init(tip);
}

// --- Load settings -------------------------------------------------------------------------

int32_t CCstHandler_OpenLoadSetting::GetFeatureState(const char* feature) {
  const int32_t state = CCstHandler_Override::GetFeatureState(feature);
  HANDLE printer = m_data != nullptr ? m_data->GetPrinterHandle() : nullptr;
  // With no stored favorites there is nothing to load, so the button is dimmed whatever the
  // underlying handler says. Without a printer handle that handler's state stands.
  if (printer != nullptr && CFavoriteRegInfo(printer).GetCount() == 0) return kCstDimOut;
  return state;
}

CButton_OpenLoadSetting::~CButton_OpenLoadSetting() {
  DetachSubclasses();
  SetDspInfo(nullptr);  // before its state source goes
}

bool CButton_OpenLoadSetting::Init(CToolTip* tip) {
  if (HasDspInfo()) return true;
  IDataMgr* data = GetDataMgr();
  // The display information gets only a raw pointer to this handler. The button owns it and must
  // keep it alive until that information is dropped in the destructor.
  m_handler = std::make_unique<CCstHandler_OpenLoadSetting>(data->GetCstHandler(), data);
  std::string feature;
  // A control without a feature still gets display information, made with an empty feature name.
  if (!data->GetFeature(GetControlName(), feature)) feature.clear();
  SetDspInfo(CDspInfo::Create(data, feature, m_handler.get()));
  if (tip != nullptr && GetControlWindow() != nullptr) tip->AddWindowTool(GetControlWindow());
  if (!m_shifted) {
    m_shifted = true;
    ApplyNoFinisherLayoutShift(*this, false);
  }
  // An unavailable button is hidden, and false tells the caller so.
  if (!IsAvailable()) {
    SetShowState(kDspHidden, nullptr);
    return false;
  }
  return true;
}

// --- Defaults ------------------------------------------------------------------------------

int64_t CButton_DefaultPaperOutput::ResetToDefault() {
  std::string kind;
  if (FAILED(GetDataMgr()->GetOptionString("PDLKind", kind))) kind.clear();
  // The two tests overlap on purpose of the kinds they list: PCL and HBPL clear the selected
  // favorite and take the special reset, PLW clears it and takes the base reset, PS takes the
  // special reset only. An unreadable kind goes straight to the base reset.
  if (kind == "PCL" || kind == "PLW" || kind == "HBPL")
    GetDataMgr()->SetOptionString("FavoriteCurrentSelName", "");
  if (kind == "PS" || kind == "PCL" || kind == "HBPL") return ResetToDefaultFuncID1646();
  return CButton::ResetToDefault();
}

// --- The page's controls by name -----------------------------------------------------------

CCtrlBase* CreatePaperOutputControl(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                                    const std::string& name, const std::string& templateName) {
  // Names are matched exactly, apart from the printer status buttons, which have their own test.
  // The controls created with new are not kept here, so the caller must take them over.
  if (name == "BMP_T003_SelectFinishingA")
    return new CBitmapCtrl_FinisherSummaryA(owner, data, dialog, name);
  if (name == "BMP_T003_SelectFinishingB")
    return new CBitmapCtrl_FinisherSummaryB(owner, data, dialog, name);
  if (IsPrinterStatusButtonName(name))
    return CButton_PrinterStatus::Create(owner, data, dialog, name, templateName);
  if (name == "BMP_T003_BidiLink") return new CActionBitmap_BidiLink(owner, data, dialog, name);
  if (name == "BMP_T003_Corporation")
    return new CActionBitmap_Corporation(owner, data, dialog, name);
  if (name == "CMB_T003_OutputMethod") return new CComboBox_OutputMethod(owner, data, dialog, name);
  if (name == "CMB_T003_OutputColor") return new CComboBox_OutputColor(owner, data, dialog, name);
  if (name == "BMP_T003_OutputColor") return new CBitmapCtrl_OutputColor(owner, data, dialog, name);
  if (name == "RBN_T019_OutputColor")
    return new CRadioButtons_OutputColor(owner, data, dialog, name);
  if (name == "BTN_T003_LoadSetting")
    return new CButton_OpenLoadSetting(owner, data, dialog, name, templateName);
  if (name == "BTN_PaperOutputDefaults")
    return new CButton_DefaultPaperOutput(owner, data, dialog, name, templateName);
  if (name == "BTN_T003_JobTypeSetup")
    return new CButton_DOT(owner, data, dialog, name, templateName);
  // A null result means the name is none of this page's special controls.
  return nullptr;
}

}  // namespace Qvpf
