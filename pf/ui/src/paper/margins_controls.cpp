// pf/ui/src/paper/margins_controls.cpp - the controls of the margins dialog
// The entry list, the paper-size choice of an entry with its constraint handler, and the
// four margin boxes, whose sides follow the orientation.
#include "qvui/paper/margins.h"

#include "qvpf/cst_message.h"
#include "qvpf/cst_messages.h"
#include "qvpf/datamgr.h"
#include "qvpf/paperinfo.h"
#include "qvui/controls/tooltip.h"
#include "qvui/featurecontrols/fc_combos.h"
#include "qvui/featurecontrols/fc_decorators.h"
#include "qvui/featurecontrols/fc_edits.h"
#include "qvui/featurecontrols/fc_lists.h"
#include "qvui/paper/traytexts.h"
#include "win/error.h"
#include "win/user.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace Qvpf {
namespace {

// Connects the margins dialog to the paper size and margin settings of the selected entry.
// Choosing a paper goes through the constraint handler, which hides papers used by other entries
// and supplies default margins for the new one. Each margin box checks its typed value plus the
// stored opposite margin against the selected paper, on losing focus, on stepping and on
// validation. In any orientation but Portrait the sides are turned, both for the setting a box
// shows and for the pair it adds up. With SpecifyMargins "Off" the boxes are disabled and show the
// device's margins.
constexpr UINT kOtherSizesString = 35407;
constexpr const char* kOtherSizesEntryName = "MarginsEntry_OtherSize";
constexpr const char* kMarginsNotDefined = "NotDefined";
constexpr const char* kMarginSideSuffixes[] = {"_Left", "_Right", "_Top", "_Bottom"};

// This is a plain flag and not a counter: if two SuspendedChecks were nested, the inner one would
// end the suspension for both. The callers below therefore keep each one to the block around a
// single message.
bool g_marginCheckSuspended = false;

std::string MarginsText(IDataMgr* data, const std::string& feature) {
  std::string value;
  if (FAILED(data->GetOptionString(feature, value))) value.clear();
  return value;
}

bool MarginsAreDevices(IDataMgr* data) { return MarginsText(data, "SpecifyMargins") == "Off"; }

/// Sets the process-wide suspension while a margin box's message is open.
class SuspendedChecks {
 public:
  SuspendedChecks() { g_marginCheckSuspended = true; }
  ~SuspendedChecks() { g_marginCheckSuspended = false; }
  SuspendedChecks(const SuspendedChecks&) = delete;
  SuspendedChecks& operator=(const SuspendedChecks&) = delete;
};

}  // namespace

// --- Display information -------------------------------------------------------------------

std::string CDspInfo_Margins::TurnedSide(const std::string& name, const std::string& orientation) {
  // Any orientation other than "Portrait", an unreadable one included, turns the side:
  // "MarginsEntry2_Left" becomes "MarginsEntry2_Bottom", and "MarginsEntry2_Top" becomes
  // "MarginsEntry2_Left". A name without a side is returned unchanged.
  if (orientation == "Portrait") return name;
  static const std::pair<const char*, const char*> kTurns[] = {
      {"Bottom", "Right"}, {"Left", "Bottom"}, {"Right", "Top"}, {"Top", "Left"}};
  for (const auto& [side, partner] : kTurns) {
    const size_t at = name.find(side);
    if (at != std::string::npos) return name.substr(0, at) + partner;
  }
  return name;
}

bool CDspInfo_Margins::SetFeature(const std::string& name) {
  // The name as asked is kept for the label, so a box can say left while its value comes from the
  // bottom setting.
  m_asked = name;
  return CDspInfo_Value::SetFeature(TurnedSide(name, MarginsText(GetDataMgr(), "Orientation")));
}

const std::u16string& CDspInfo_Margins::GetFeatureText() const {
  if (m_label.empty() && !GetDataMgr()->GetFeatureDisplayName(m_asked, m_label)) m_label.clear();
  return m_label;
}

// --- Entry list ----------------------------------------------------------------------------

std::u16string CListBox_MarginsEntry::GetEntryText(const std::string& entry) {
  IDataMgr* data = GetDataMgr();
  std::u16string text;
  if (entry == kOtherSizesEntryName) {
    if (!data->LoadString(kOtherSizesString, text)) text.clear();
    return text;
  }
  // The entry's name is itself the setting that holds its paper size.
  const std::string paper = MarginsText(data, entry);
  if (paper == kMarginsNotDefined) {
    if (!data->GetOptionDisplayName(kOtherSizesEntryName, kMarginsNotDefined, text)) text.clear();
    return text;
  }
  // A paper without a base name is shown by its display name rather than as a blank row.
  if (!GetDisplayNameBase(data, paper, text) &&
      !data->GetOptionDisplayName("PaperSize", paper, text))
    text.clear();
  return text;
}

void CListBox_MarginsEntry::DrawItemText(const DRAWITEMSTRUCT& item, uint32_t option) {
  SetBkMode(item.hDC, TRANSPARENT);
  const std::u16string text = GetEntryText(GetDspInfo()->GetOptionName(option));
  RECT rect = item.rcItem;
  // The text starts one pixel past the width of a small icon, at 17 when icons are 16 wide.
  rect.left = GetSystemMetrics(SM_CXSMICON) + 1;
  DrawTextW(item.hDC, text.c_str(), -1, &rect, DT_SINGLELINE | DT_VCENTER);
}

bool CListBox_MarginsEntry::Update() {
  const bool changed = CListBox::Update();
  // The rows are drawn from the current settings, so they can be out of date even when the base
  // class reports no change.
  InvalidateRect(GetControlWindow(), nullptr, TRUE);
  return changed;
}

// --- Paper size of an entry ----------------------------------------------------------------

LRESULT CComboBox_MarginsPaperSize::OnSelChange(CMsgInfo& message) {
  CDspInfo* info = GetDspInfo();
  // The "NotDefined" test uses the display information's current option, while the new choice is
  // read from the combo box. Its row number counts visible options only and has to be mapped to an
  // option index. The default margins are written before the base class handles the selection.
  if (info != nullptr && m_handler != nullptr &&
      info->GetOptionName(info->GetCurrentIndex()) != kMarginsNotDefined) {
    const LRESULT row = SendMessageW(GetControlWindow(), CB_GETCURSEL, 0, 0);
    if (row >= 0) {
      const std::string option =
          info->GetOptionName(info->GetIndexOfVisible(static_cast<uint32_t>(row)));
      const std::string feature = GetFeatureName();
      CFinalSolutionsInfo solutions;
      if (m_handler->GetFinalSolutions(0, 0, feature.c_str(), option.c_str(), solutions))
        for (const CFinalSolutionsInfo::Change& change : solutions.GetList())
          GetDataMgr()->SetOptionString(change.feature, change.option);
    }
  }
  return CComboBox::OnSelChange(message);
}

namespace {

// Null arguments answer false, which also keeps GetFinalSolutions from building a string out of a
// null feature.
bool IsChangedEntryPaper(IDataMgr* data, const char* feature, const char* option) {
  return data != nullptr && feature != nullptr && option != nullptr &&
         MarginsText(data, feature) != option;
}

}  // namespace

bool CCstHandler_PrintMarginsPaperSize::GetConstrainedOptions(UINT_PTR a, DWORD b,
                                                              const char* feature,
                                                              CCstOptionsInfo& info) {
  if (!CCstHandler_Override::GetConstrainedOptions(a, b, feature, info)) return false;
  if (m_data == nullptr) return true;
  for (int n = 1; n <= 6; ++n) {
    const std::string entry = "MarginsEntry" + std::to_string(n) + "_PaperSize";
    // An entry does not hide its own paper. If entry 1 holds A4, the list of entry 2 loses A4 but
    // the list of entry 1 keeps it; "NotDefined" can be used by several entries.
    if (feature != nullptr && entry == feature) continue;
    const std::string used = MarginsText(m_data, entry);
    if (!used.empty() && used != kMarginsNotDefined) info.AddOption(used, kCstHide, std::string());
  }
  return true;
}

bool CCstHandler_PrintMarginsPaperSize::CheckOption(UINT_PTR a, DWORD b, const char* feature,
                                                    const char* option, CWhyCstInfo& why,
                                                    bool refresh) {
  if (!CCstHandler_Override::CheckOption(a, b, feature, option, why, refresh)) return false;
  if (IsChangedEntryPaper(m_data, feature, option)) {
    why.SetState(kCstSilentChange);
    why.AddCstOption(feature, option, kCstNormal);
  }
  return true;
}

bool CCstHandler_PrintMarginsPaperSize::GetFinalSolutions(UINT_PTR a, DWORD b, const char* feature,
                                                          const char* option,
                                                          CFinalSolutionsInfo& solutions) {
  if (!CCstHandler_Override::GetFinalSolutions(a, b, feature, option, solutions)) return false;
  if (!IsChangedEntryPaper(m_data, feature, option)) return true;
  // The first 13 characters are the entry's prefix: "MarginsEntry3_PaperSize" gives
  // "MarginsEntry3". This holds only while entry numbers have one digit.
  const std::string prefix = std::string(feature).substr(0, 13);
  for (const char* side : kMarginSideSuffixes) {
    std::vector<std::string> defaults;
    if (SUCCEEDED(m_data->GetFeatureKeywordValue(prefix + side, "*DefaultOption:", defaults)) &&
        !defaults.empty())
      solutions.SetSolution(prefix + side, defaults.front());
  }
  return true;
}

// --- Margin boxes --------------------------------------------------------------------------

bool CSpinEditBox_PrintMargins::IsCheckSuspended() { return g_marginCheckSuspended; }

bool CSpinEditBox_PrintMargins::Init(CToolTip* tip) {
  if (HasDspInfo()) return true;
  IDataMgr* data = GetDataMgr();
  std::string feature;
  if (!data->GetFeature(GetControlName(), feature)) feature.clear();
  auto* info = new CDspInfo_Margins(data);
  info->Refresh(feature);
  SetDspInfo(info);
  if (tip != nullptr && GetControlWindow() != nullptr) tip->AddWindowTool(GetControlWindow());
  if (!IsAvailable()) {
    SetShowState(kDspHidden, nullptr);
    if (HWND spin = GetDlgItem(GetDialogWindow(), GetSpinId())) SetShowState(kDspHidden, spin);
    return false;
  }
  return true;
}

void CSpinEditBox_PrintMargins::RefreshShowState() {
  if (!MarginsAreDevices(GetDataMgr())) {
    CSpinEditBox_Decimal::RefreshShowState();
    return;
  }
  // The box and its spin button are separate windows and have to be disabled one by one.
  SetShowState(kDspDisabled, nullptr);
  if (HWND spin = GetDlgItem(GetDialogWindow(), GetSpinId())) SetShowState(kDspDisabled, spin);
}

void CSpinEditBox_PrintMargins::SetValueText(int32_t number) {
  IDataMgr* data = GetDataMgr();
  // The value passed in is ignored while the device's margins apply: the box shows the device
  // margin, or 0 when "Margins" is "None".
  if (MarginsAreDevices(data))
    number = MarginsText(data, "Margins") != "None" ? GetDeviceMargin() : 0;
  CSpinEditBox_Decimal::SetValueText(number);
  const LRESULT length = SendMessageW(GetControlWindow(), WM_GETTEXTLENGTH, 0, 0);
  // Start and end are both the text length, which puts the caret at the end with nothing selected.
  SendMessageW(GetControlWindow(), EM_SETSEL, static_cast<WPARAM>(length), length);
}

void CSpinEditBox_PrintMargins::ShowExceedMessage() {
  SuspendedChecks suspended;
  std::u16string libraries;
  GetDataMgr()->GetResourceDllNames(u"String", libraries);
  CCstMessage_50(GetDataMgr(), libraries, GetDialogWindow()).Show();
}

LRESULT CSpinEditBox_PrintMargins::OnKillFocus(CMsgInfo& message) {
  // An open message takes the focus from a box and would start this check again, putting a second
  // message on top of the first.
  if (g_marginCheckSuspended) return 1;
  if (MarginsAreDevices(GetDataMgr()) || GetDspInfo() == nullptr) return 1;
  int32_t shown = 0;
  if (!ReadShownValue(shown)) {
    // The inner block ends the suspension as soon as the message closes, before the stored value
    // is shown and the focus returns.
    if (ShouldTestFocusLoss(&message)) {
      {
        SuspendedChecks suspended;
        ShowInputError();
      }
      ShowStoredValue();
      SetFocus(GetControlWindow());
    }
  } else if (MarginsExceedPaper() && ShouldTestFocusLoss(&message)) {
    SendMessageW(GetControlWindow(), EM_UNDO, 0, 0);
    // The undone text is committed below; one that still reaches the paper gives way to
    // the stored value, so an overflow never reaches the setting.
    if (!ReadShownValue(shown) || MarginsExceedPaper()) ShowStoredValue();
    ShowExceedMessage();
    SetFocus(GetControlWindow());
  }
  return CSpinEditBox_Decimal::OnKillFocus(message);
}

LRESULT CSpinEditBox_PrintMargins::OnDeltaPos(CMsgInfo& message) {
  const LRESULT acted = CSpinEditBox_Decimal::OnDeltaPos(message);
  if (acted != 0) {
    ShowStoredValue();  // the stepped value, as the check reads the text
    if (MarginsExceedPaper()) ShowExceedMessage();
  }
  return acted;
}

bool CSpinEditBox_PrintMargins::IsValid() {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return true;
  int32_t shown = 0;
  const int32_t state = GetDisplayState();
  if (state == kDspNormal || state == kDspDisabled || state == kDspHidden) {
    // The text has to be readable before the sum means anything, because ParsedTenths falls back
    // to the stored value for unreadable text.
    const bool taken = ReadShownValue(shown);
    const bool exceeds = taken && MarginsExceedPaper();
    if (!taken || exceeds) {
      ShowStoredValue();
      SetFocus(GetControlWindow());
      if (exceeds) {
        ShowExceedMessage();
      } else {
        SuspendedChecks suspended;
        ShowInputError();
      }
      return false;
    }
  }
  if (!ReadShownValue(shown)) return true;
  info->SetValue(ToInternal(shown));
  // The setting is written only with "On", so device margins shown in a disabled box do not
  // replace the user's own.
  if (MarginsText(GetDataMgr(), "SpecifyMargins") == "On") info->WriteValue();
  return true;
}

// Null means there is no paper to measure against: other sizes, an undefined entry or an
// unreadable one. MarginsExceedPaper then answers false. Callers take ownership of the result.
CPaperInfo* CSpinEditBox_PrintMargins::GetSelectedPaperInfo() {
  IDataMgr* data = GetDataMgr();
  const std::string entry = MarginsText(data, "MarginsEntryList");
  if (entry.empty() || entry == kOtherSizesEntryName) return nullptr;
  const std::string paper = MarginsText(data, entry);
  if (paper.empty() || paper == kMarginsNotDefined) return nullptr;
  IDeviceModelMgr* manager = data->GetDeviceModelMgr();
  return CPaperInfo::Create(&manager, paper);
}

bool CSpinEditBox_PrintMargins::OrientationIsOwn() {
  return MarginsText(GetDataMgr(), "Orientation") == m_orientation;
}

int32_t CSpinEditBox_PrintMargins::GetPaperExtent(const CPaperInfo& paper) {
  const int32_t v = OrientationIsOwn() ? paper.GetWidth() : paper.GetLength();
  // Adding 50 rounds to the nearest unit: 21590 gives 216, where plain division would give 215.
  return (v + 50) / 100;
}

bool CSpinEditBox_PrintMargins::MarginsExceedPaper() {
  std::unique_ptr<CPaperInfo> paper(GetSelectedPaperInfo());
  if (paper == nullptr) return false;
  // A sum equal to the extent already counts as too much: with an extent of 2100, 1050 and 1050
  // are refused, 1050 and 1049 accepted.
  return GetMarginPairSum() >= GetPaperExtent(*paper);
}

int32_t CSpinEditBox_PrintMargins::LayoutSideValue(const char* control) {
  IDataMgr* data = GetDataMgr();
  std::string feature;
  int32_t value = 0;
  if (!data->GetFeature(control, feature) || FAILED(data->GetOptionInt(feature, value))) return 0;
  return value;
}

int32_t CSpinEditBox_PrintMargins::DeviceMarginOf(const char* side) {
  // The box's own stored value stands in when no paper can be determined.
  int32_t d = GetOwnSideValue();
  std::unique_ptr<CPaperInfo> paper(GetSelectedPaperInfo());
  if (paper != nullptr) {
    const std::string s = side;
    const int32_t v = s == "Left"    ? paper->GetLeft()
                      : s == "Right" ? paper->GetRight()
                      : s == "Top"   ? paper->GetTop()
                                     : paper->GetBottom();
    d = (v + 50) / 100;
  }
  if (GetUnitCode() == 1) {
    // The sign is taken off before rounding, so that negative values round like positive ones. 254
    // gives 100, and 100 gives 393, then 398, then 39.
    const int32_t hundredths = (std::abs(d) * 1000 / 254 + 5) / 10;
    return d < 0 ? -hundredths : hundredths;
  }
  return d;
}

int32_t CSpinEditBox_PrintMargins::ParsedTenths() {
  int32_t shown = 0;
  // The text on screen counts before it is stored; only unreadable text falls back to the setting.
  return ReadShownValue(shown) ? ToInternal(shown) : GetOwnSideValue();
}

// The pair sum mixes two sources: the opposite side comes from the settings, the box's own side
// from its text.
#define QVPF_MARGIN_SIDE(Class, OwnSame, OwnDiffers, OppositeSame, OppositeDiffers, Side)         \
  int32_t Class::GetOwnSideValue() {                                                              \
    return LayoutSideValue(OrientationIsOwn() ? OwnSame : OwnDiffers);                            \
  }                                                                                               \
  int32_t Class::GetMarginPairSum() {                                                             \
    return LayoutSideValue(OrientationIsOwn() ? OppositeSame : OppositeDiffers) + ParsedTenths(); \
  }                                                                                               \
  int32_t Class::GetDeviceMargin() { return DeviceMarginOf(Side); }

// The Left box pairs Left with Right when the orientation is its own, and otherwise Bottom with
// Top, the same turn as TurnedSide makes. The Top and Bottom boxes list their turned side first,
// so for them a matching orientation is the turned case, and Left plus Right is measured against
// the width there too.
QVPF_MARGIN_SIDE(CSpinEditBox_MarginLeft, "SPN_D071_MarginsEntry_Left",
                 "SPN_D071_MarginsEntry_Bottom", "SPN_D071_MarginsEntry_Right",
                 "SPN_D071_MarginsEntry_Top", "Left")
QVPF_MARGIN_SIDE(CSpinEditBox_MarginRight, "SPN_D071_MarginsEntry_Right",
                 "SPN_D071_MarginsEntry_Top", "SPN_D071_MarginsEntry_Left",
                 "SPN_D071_MarginsEntry_Bottom", "Right")
QVPF_MARGIN_SIDE(CSpinEditBox_MarginTop, "SPN_D071_MarginsEntry_Left", "SPN_D071_MarginsEntry_Top",
                 "SPN_D071_MarginsEntry_Right", "SPN_D071_MarginsEntry_Bottom", "Top")
QVPF_MARGIN_SIDE(CSpinEditBox_MarginBottom, "SPN_D071_MarginsEntry_Right",
                 "SPN_D071_MarginsEntry_Bottom", "SPN_D071_MarginsEntry_Left",
                 "SPN_D071_MarginsEntry_Top", "Bottom")

}  // namespace Qvpf
