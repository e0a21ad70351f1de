// pf/ui/src/featurecontrols/fc_papersize.cpp - paper-size, zoom-information and mailbox controls
// The custom-size entry of the paper list, its choice that opens the custom-size dialog at
// once, the zoom text of the paper tabs and the mailbox-number box. Display texts of the
// description are filled through FormatPlaceholders, never used as printf formats.
// The catalogue headers take the data manager as declared here.
#include "qvpf/datamgr.h"
#include "qvui/featurecontrols/fc_combos.h"
#include "qvui/featurecontrols/fc_edits.h"
#include "qvui/featurecontrols/fc_statics.h"

#include "qvpf/cst.h"
#include "qvpf/paperinfo.h"
#include "qvui/controls/textformat.h"
#include "win/commctrl.h"
#include "win/error.h"
#include "win/user.h"

#include <string>

namespace Qvpf {
namespace {

// Builds the texts of the paper controls and decides which choices and typed numbers they accept.
// Both paper lists send a selection to OpenCustomSizeAtOnce first and fall back to the ordinary
// combo-box handling when it declines. The zoom text is rebuilt in Update into one member string,
// which serves both the dialog item and the tooltip. The mailbox box shows 0 as blank and reads
// blank as 0, and it checks a text before converting it. Settings come from the data manager at
// the time of use, and most failed reads have a fallback value.
constexpr char kPaperSpecifySize[] = "SpecifySize";
constexpr size_t kPaperCustomSizeLimit = 255;
constexpr size_t kPaperZoomPartLimit = 9;
constexpr UINT kPaperSeparatorString = 13500;
constexpr UINT kLayoutSizedString = 13501;
constexpr UINT kZoomFormatString = 13502;
// The highest constraint state that lets a choice through silently.
constexpr int32_t kPaperSilentStateLimit = 3;

std::u16string PaperAscii(const std::string& text) {
  // Each byte becomes one character, which is right for ASCII such as the digits passed in here.
  return std::u16string(text.begin(), text.end());
}

bool PaperReadsAs(IDataMgr* data, const char* feature, const char* value) {
  std::string option;
  // An unreadable setting matches no value.
  return SUCCEEDED(data->GetOptionString(feature, option)) && option == value;
}

int32_t PaperTenths(IDataMgr* data, const char* feature) {
  int32_t value = 0;
  if (FAILED(data->GetOptionInt(feature, value))) value = 0;
  return value;
}

// "SpecifySize" allowed without a message opens its dialog; the setting is left to the
// dialog. \returns whether it was handled here.
bool OpenCustomSizeAtOnce(CComboBox& box, CMsgInfo& message) {
  CDspInfo* info = box.GetDspInfo();
  if (info == nullptr) return false;
  const LRESULT position = SendMessageW(box.GetControlWindow(), CB_GETCURSEL, 0, 0);
  // CB_GETCURSEL returns -1 when nothing is selected.
  if (position < 0) return false;
  // The list position counts visible entries, so it is translated before it is used as an option
  // index.
  const uint32_t chosen = info->GetIndexOfVisible(static_cast<uint32_t>(position));
  if (info->GetOptionName(chosen) != kPaperSpecifySize) return false;
  CWhyCstInfo why;
  // The rule is always that of "PaperSize", also for the output-paper list.
  if (!box.GetDataMgr()->CheckOptionRefreshing(0, 0, "PaperSize", kPaperSpecifySize, why) ||
      why.GetState() > kPaperSilentStateLimit)
    return false;
  // The index is set before the action runs, so the display information already points at the
  // custom size when the option's action starts.
  info->SetCurrentIndex(chosen);
  box.RunOptionAction(chosen);
  message.RequestUpdate();
  return true;
}

}  // namespace

// --- CDspInfo_PaperSize -------------------------------------------------------------------------

std::u16string FillCustomSizeName(std::u16string_view name, int32_t width, int32_t length) {
  // The division drops the last digit: 2105 is shown as 210. Width fills the first placeholder and
  // length the second.
  return FormatPlaceholders(name,
                            {FormatInsert::Text(PaperAscii(std::to_string(width / 10))),
                             FormatInsert::Text(PaperAscii(std::to_string(length / 10)))},
                            kPaperCustomSizeLimit);
}

std::u16string CDspInfo_PaperSize::GetOptionText(uint32_t index) const {
  if (GetOptionName(index) != kPaperSpecifySize) return CDspInfo_Select::GetOptionText(index);
  IDataMgr* data = GetDataMgr();
  m_customSize = FillCustomSizeName(CDspInfo_Select::GetOptionText(index),
                                    PaperTenths(data, "CustomPageWidth"),
                                    PaperTenths(data, "CustomPageLength"));
  return m_customSize;
}

// --- CComboBox_PaperSize ------------------------------------------------------------------------

CComboBox_PaperSize::~CComboBox_PaperSize() { DetachSubclasses(); }

bool CComboBox_PaperSize::Init(CToolTip* tip) {
  // A repeated call keeps the existing display information instead of creating a second one.
  if (HasDspInfo()) return true;
  // Bound to the feature by the first refresh (RebindFeature).
  SetDspInfo(new CDspInfo_PaperSize(GetDataMgr(), nullptr));
  AttachToolTip(tip);
  if (!IsAvailable()) {
    RefreshShowState();
    return false;
  }
  return true;
}

LRESULT CComboBox_PaperSize::OnSelChange(CMsgInfo& message) {
  // The return value 1 ends the handling here, so the base class does not process this choice as
  // well.
  if (OpenCustomSizeAtOnce(*this, message)) return 1;
  return CComboBox::OnSelChange(message);
}

LRESULT CComboBox_PaperSizePLW::OnSelChange(CMsgInfo& message) {
  if (OpenCustomSizeAtOnce(*this, message)) return 1;
  return CComboBox::OnSelChange(message);
}

// --- CStaticText_ZoomInfo_AdvancePaperSelection
// ---------------------------------------------------

bool CStaticText_ZoomInfo_AdvancePaperSelection::Update() {
  GetChangeFlags();
  m_zoomText.clear();
  // The builders' results are ignored: after a failure the control shows what was appended so far,
  // which is nothing or the paper names without a zoom.
  if (PaperReadsAs(GetDataMgr(), "PDLKind", "PLW"))
    BuildPaperAndZoomText(m_zoomText);
  else
    BuildZoomText(m_zoomText);
  SetDlgItemTextW(GetDialogWindow(), GetControlId(), m_zoomText.c_str());
  RefreshShowState();
  return true;
}

LRESULT CStaticText_ZoomInfo_AdvancePaperSelection::OnGetToolTipText(CMsgInfo& message) {
  auto* info = reinterpret_cast<NMTTDISPINFOW*>(message.GetLParam());
  // The tooltip gets a pointer to the member's buffer, not a copy, so it is valid until Update
  // changes the string.
  if (info != nullptr) info->lpszText = const_cast<LPWSTR>(m_zoomText.c_str());
  return 0;
}

bool CStaticText_ZoomInfo_AdvancePaperSelection::IsToolTipEnabled() {
  // For "PLW" these four controls have tooltips whatever the base class says; the others follow
  // the base class.
  const std::string& name = GetControlName();
  if (PaperReadsAs(GetDataMgr(), "PDLKind", "PLW") &&
      (name == "TXT_T013_PaperSizeZoomInfo" || name == "TXT_T016_PaperSizeZoomInfo" ||
       name == "TXT_D061_PaperSizeZoomInfo" || name == "TXT_D060_PaperSizeZoomInfo"))
    return true;
  return CCtrlBase::IsToolTipEnabled();
}

// N-up (or an unreadable "MultipleUp") or booklet printing decides the size.
bool CStaticText_ZoomInfo_AdvancePaperSelection::IsLayoutSized() {
  std::string up;
  if (FAILED(GetDataMgr()->GetOptionString("MultipleUp", up)) || up != "None") return true;
  return PaperReadsAs(GetDataMgr(), "PageLayout", "Booklet");
}

bool CStaticText_ZoomInfo_AdvancePaperSelection::BuildZoomText(std::u16string& out) {
  IDataMgr* data = GetDataMgr();
  if (IsLayoutSized()) {
    std::u16string text;
    // A missing string leaves the text empty, but the build still counts as successful.
    if (data->LoadString(kLayoutSizedString, text)) out += text;
    return true;
  }
  std::string source, target;
  if (FAILED(data->GetOptionString("PaperSize", source))) return false;
  // Without "FitToNewPage" source and target are both "PaperSize".
  const char* targetFeature =
      PaperReadsAs(data, "FitToNewPage", "On") ? "OutputPaperSize" : "PaperSize";
  if (FAILED(data->GetOptionString(targetFeature, target))) return false;
  IDeviceModelMgr* manager = data->GetDeviceModelMgr();
  const int32_t zoom = CalcFitZoomPercent(&manager, source, target);
  out += PaperAscii(std::to_string(zoom)) + u"%";
  return true;
}

bool CStaticText_ZoomInfo_AdvancePaperSelection::BuildPaperAndZoomText(std::u16string& out) {
  IDataMgr* data = GetDataMgr();
  std::string source, target;
  if (FAILED(data->GetOptionString("PaperSize", source)) ||
      FAILED(data->GetOptionString("OutputPaperSize", target)))
    return false;
  std::u16string name;
  // A missing display name does not stop the build; its place stays empty.
  if (!data->GetOptionDisplayName("PaperSize", source, name)) name.clear();
  out += TrimSizeDetails(name);
  // The second name appears only if the output paper is set separately.
  if (target != "SameAsPaperSize") {
    std::u16string separator, output;
    if (data->LoadString(kPaperSeparatorString, separator)) out += separator;
    if (!data->GetOptionDisplayName("OutputPaperSize", target, output)) output.clear();
    out += TrimSizeDetails(output);
  }
  if (IsLayoutSized()) {
    std::u16string text;
    if (data->LoadString(kLayoutSizedString, text)) out += text;
    return true;
  }
  int32_t zoom = 0;
  // A zoom set by the user takes precedence over the one calculated from the two paper sizes.
  if (PaperReadsAs(data, "ApplicationZoom", "On")) {
    if (FAILED(data->GetOptionInt("SpecifyZoomValue", zoom))) return false;
  } else {
    IDeviceModelMgr* manager = data->GetDeviceModelMgr();
    zoom = CalcFitZoomPercent(&manager, source, target);
  }
  std::u16string format;
  if (!data->LoadString(kZoomFormatString, format)) format.clear();
  out += FormatPlaceholders(format, {FormatInsert::Number(zoom)}, kPaperZoomPartLimit);
  return true;
}

std::u16string CStaticText_ZoomInfo_AdvancePaperSelection::TrimSizeDetails(
    const std::u16string& name) {
  // The text from the first "(" on is cut together with the blanks before it: "A4 (210 x 297 mm)"
  // becomes "A4".
  const size_t open = name.find(u'(');
  if (open == std::u16string::npos) return name;
  std::u16string out = name.substr(0, open);
  const size_t last = out.find_last_not_of(u' ');
  // A name blank up to the "(" keeps its blanks.
  if (last != std::u16string::npos) out.erase(last + 1);
  return out;
}

// --- CEditBox_MailBoxNumber
// -----------------------------------------------------------------------

void CEditBox_MailBoxNumber::SetEditText(const std::u16string& text) {
  // Only the exact text "0" is blanked; "10" and "00" stay.
  CEditBox::SetEditText(text == u"0" ? std::u16string() : text);
}

bool CEditBox_MailBoxNumber::IsInvalidValueText(const std::u16string& text) {
  // A blank box is valid and stands for 0, matching SetEditText.
  if (text.empty()) return false;
  int64_t number = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return true;
    // Beyond any 32-bit range: refused below without overflowing.
    if (number < (int64_t{1} << 40)) number = number * 10 + (c - u'0');
  }
  // The typed number is scaled first because the limits are compared in scaled units.
  const int64_t value = number * GetScale();
  CDspInfo* info = GetDspInfo();
  // Without display information there are no limits to check against, so the text is refused.
  if (info == nullptr) return true;
  return value < info->GetMinValue() || value > info->GetMaxValue();
}

bool CEditBox_MailBoxNumber::ReadShownValue(int32_t& shown) {
  const std::u16string text = GetText();
  // The check has to come first: the conversion below relies on having digits only. Blank text
  // passes it and gives 0.
  if (IsInvalidValueText(text)) return false;
  int32_t number = 0;
  for (char16_t c : text) number = number * 10 + (c - u'0');
  shown = number;
  return true;
}

}  // namespace Qvpf
