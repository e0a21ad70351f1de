// pf/ui/src/featurecontrols/fc_perfectbinding.cpp - creep, perfect-binding and finishing-size
// controls
// They keep in step what the rules alone do not: the creep size follows the paper type,
// the finishing width and length follow the finishing size, a typed width or length
// switches to the specified size, a cut-method change resets the shift settings, and the
// summary list shows every perfect-binding setting with its unit.
#include "qvui/featurecontrols/fc_combos.h"
#include "qvui/featurecontrols/fc_decorators.h"
#include "qvui/featurecontrols/fc_edits.h"
#include "qvui/featurecontrols/fc_lists.h"
#include "qvui/featurecontrols/fc_pictures.h"

#include "qvpf/attrquery.h"
#include "qvpf/codepage.h"
#include "qvpf/cst.h"
#include "qvpf/datamgr.h"
#include "qvpf/environment.h"
#include "qvpf/lengthvalue.h"
#include "qvpf/papercodes.h"
#include "qvpf/textutil.h"
#include "qvui/controls/dspinfo.h"
#include "qvui/controls/textformat.h"
#include "win/commctrl.h"
#include "win/error.h"
#include "win/gdi.h"
#include "win/resource.h"
#include "win/system.h"
#include "win/user.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace Qvpf {

namespace {

// An option's "PaperDimension" (micrometres) in tenths of a millimetre.
bool ReadOptionDimension(IDataMgr* data, const std::string& feature, const std::string& option,
                         int32_t& width, int32_t& length) {
  std::vector<std::string> values;
  // Both values are required. On failure width and length keep what the caller put there.
  if (FAILED(data->GetOptionKeywordValue(feature, option, "PaperDimension", values)) ||
      values.size() < 2)
    return false;
  // Micrometres divided by 100 are tenths of a millimetre: 210000 becomes 2100. Any fraction is
  // dropped.
  width = static_cast<int32_t>(std::atof(values[0].c_str()) / 100);
  length = static_cast<int32_t>(std::atof(values[1].c_str()) / 100);
  return true;
}

// Reset to their defaults whenever the cut method changes.
constexpr const char* kShiftSettings[] = {
    "EnableFinishingSizeShift",      "FinishingSizeShift_HeadTail", "FinishingSizeShift_Fore",
    "EnableImagePositionShift",      "ImagePositionShift_Height",   "ImagePositionShift_Width",
    "EnableTrimAngleShift_HeadTail", "EnableTrimAngleShift_Fore",   "TrimAngleShift_Head",
    "TrimAngleShift_Tail",           "TrimAngleShift_Fore",         "EnableTrimPositionShift",
    "TrimPositionShift_HeadTail",    "EnableCoverPositionShift",    "CoverPositionShift_Vertical",
    "CoverPositionShift_Horizontal"};

// The summary's settings shown as lengths.
constexpr const char* kLengthSettings[] = {
    "FinishingSizeWidth",         "FinishingSizeLength",         "FinishingSizeShift_HeadTail",
    "FinishingSizeShift_Fore",    "ImagePositionShift_Height",   "ImagePositionShift_Width",
    "TrimAngleShift_Head",        "TrimAngleShift_Tail",         "TrimAngleShift_Fore",
    "TrimPositionShift_HeadTail", "CoverPositionShift_Vertical", "CoverPositionShift_Horizontal"};

constexpr UINT kMillimetreString = 13093;
constexpr UINT kInchString = 13094;

bool IsValue(IDataMgr* data, const char* feature, const char* value) {
  std::string current;
  // An unreadable setting equals no value, so callers take their "not set" path.
  return SUCCEEDED(data->GetOptionString(feature, current)) && current == value;
}

// A value text as a number: decimal, or hexadecimal after "0x".
int64_t ReadNumber(const std::string& text) {
  // At least one character must follow the prefix: "0x1F" gives 31, while "0x" alone goes to the
  // decimal branch and gives 0.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    return std::strtoll(text.c_str() + 2, nullptr, 16);
  return std::strtoll(text.c_str(), nullptr, 10);
}

}  // namespace

// --- Creep -------------------------------------------------------------------------------

int32_t CCstHandler_CreepSettingUnits::GetFeatureState(const char* feature) {
  // While creep is off, any feature asked about through this handler is dimmed; otherwise the base
  // class decides.
  if (IsValue(m_data, "Creep", "Off")) return kCstDimOut;
  return CCstHandler_Override::GetFeatureState(feature);
}

bool CComboBox_CreepPaperType::Init(CToolTip* tip) {
  IDataMgr* data = GetDataMgr();
  int32_t size = 0;
  // The two sizes are read once, here. Each flag records that its size was readable, so that
  // ApplyCreepSize does not write a size that was never read.
  if (SUCCEEDED(data->GetOptionInt("NormalPaperCreepSize", size))) {
    m_normalSize = size;
    m_firstFlag = true;
  }
  if (SUCCEEDED(data->GetOptionInt("ThickPaperCreepSize", size))) {
    m_thickSize = size;
    m_secondFlag = true;
  }
  return CComboBox::Init(tip);
}

void CComboBox_CreepPaperType::ApplyCreepSize() {
  std::string option;
  if (FAILED(GetDataMgr()->GetOptionString(GetFeatureName(), option))) return;
  // A paper type other than these two leaves "CreepSize" as it is.
  if (option == "Normal" && m_firstFlag) GetDataMgr()->SetOptionInt("CreepSize", m_normalSize);
  if (option == "Thick" && m_secondFlag) GetDataMgr()->SetOptionInt("CreepSize", m_thickSize);
}

void CComboBox_CreepPaperType::RefreshShowState() {
  // Refreshing also writes a setting: the creep size is brought into line with the paper type
  // before the show state is applied.
  ApplyCreepSize();
  ApplyShowState(GetControlWindow());
  if (GetTitleWindow() != nullptr) ApplyShowState(GetTitleWindow());
}

LRESULT CComboBox_CreepPaperType::OnSelChange(CMsgInfo& message) {
  // The base handler goes first so that ApplyCreepSize reads the paper type as it stands after the
  // selection.
  const LRESULT result = CComboBox::OnSelChange(message);
  ApplyCreepSize();
  return result;
}

void CSpinEditBox_CreepMarginSize::WidenLimit(int32_t& limit) {
  int32_t k = 0;
  // Counts the decimal places the scale can hold: 1000 gives k = 3.
  for (int32_t scale = GetEffectiveScale(); scale >= 10; scale /= 10) ++k;
  const int32_t p = GetDecimalPlaces();
  // If all those places are shown, display rounding cannot pass the limit and nothing is widened.
  if (p >= k) return;
  int32_t u = 1;
  // Here u is one unit of the first place not shown, and 5 * u is half of the last shown place.
  // With scale 1000 and one place shown, u = 10 and a limit of 1000 becomes 1050. A limit of 0
  // stays 0.
  for (int32_t i = 0; i < k - p - 1; ++i) u *= 10;
  if (limit > 0) limit += 5 * u;
  if (limit < 0) limit -= 5 * u;
}

void CSpinEditBox_CreepMarginSize::GetDisplayRange(int32_t& maximum, int32_t& minimum) {
  CSpinEditBox_Decimal::GetDisplayRange(maximum, minimum);
  WidenLimit(maximum);
  WidenLimit(minimum);
}

// --- Perfect-binding lengths ---------------------------------------------------------------

int32_t CSpinEditBox_PerfectBinding::GetUnitCode() {
  // The code 1 stands for inches; any other or unreadable unit gives 0.
  return IsValue(GetDataMgr(), "PerfectBindingUnits", "Inches") ? 1 : 0;
}

bool CSpinEditBox_FinishingSize::ReadPaperDimension(const std::string& feature, int32_t& width,
                                                    int32_t& length) {
  IDataMgr* data = GetDataMgr();
  std::string option;
  return SUCCEEDED(data->GetOptionString(feature, option)) &&
         ReadOptionDimension(data, feature, option, width, length);
}

void CSpinEditBox_FinishingSize::SwitchToSpecifiedSize() {
  IDataMgr* data = GetDataMgr();
  // The setting is written only if it differs, so typing a second length does not set the same
  // size again.
  if (!IsValue(data, "FinishingSize", "SpecifySize"))
    data->SetOptionString("FinishingSize", "SpecifySize");
  // This is written in either case. CComboBox_PerfectBindingPaperSize stores its own feature name
  // in the same setting, so the last size control used is the one named there.
  data->SetOptionString("CenterPaperSize", "FinishingSize");
}

void CSpinEditBox_FinishingSize::TrimBlanks(std::u16string& text) {
  // The ideographic space U+3000 counts as blank too.
  const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\u3000'; };
  size_t first = 0;
  while (first < text.size() && blank(text[first])) ++first;
  // The end stops at the first kept character, so a text of blanks alone becomes empty.
  size_t last = text.size();
  while (last > first && blank(text[last - 1])) --last;
  text = text.substr(first, last - first);
}

LRESULT CSpinEditBox_FinishingSize::OnKillFocus(CMsgInfo& message) {
  std::u16string text = GetText();
  // Invalid text does not switch the size; it goes straight to the base handler.
  if (!IsInvalidValueText(text)) {
    TrimBlanks(text);
    int32_t stored = 0;
    // The stored value is read before the base handler runs, so the text is compared with the
    // value from before this edit.
    if (FAILED(GetDataMgr()->GetOptionInt(GetFeatureName(), stored))) stored = 0;
    int32_t maximum = 0, minimum = 0;
    GetDisplayRange(maximum, minimum);
    // The stored value is put through the same rounding as the display. Comparing raw numbers
    // would take hidden decimal places for an edit and switch the size when the user merely leaves
    // the box.
    const int32_t shown = PlacesFollowUnit()
                              ? RoundForDisplay(ToDisplay(stored), maximum, minimum,
                                                GetEffectiveScale(), GetDecimalPlaces())
                              : ToDisplay(stored);
    if (text != FormatValue(shown)) SwitchToSpecifiedSize();
  }
  return CEditBox_Decimal::OnKillFocus(message);
}

LRESULT CSpinEditBox_FinishingSize::OnDeltaPos(CMsgInfo& message) {
  // The value is compared before and after the step, so a step that changes nothing, for example
  // at a limit, does not switch to the specified size.
  int32_t before = 0;
  if (FAILED(GetDataMgr()->GetOptionInt(GetFeatureName(), before))) before = 0;
  CSpinEditBox_Decimal::OnDeltaPos(message);
  int32_t after = 0;
  if (FAILED(GetDataMgr()->GetOptionInt(GetFeatureName(), after))) after = 0;
  if (after != before) SwitchToSpecifiedSize();
  // A nonzero result tells the up-down control not to move its own position.
  return 1;
}

bool CSpinEditBox_FinishingSizeLength::Update() {
  int32_t width = 0, length = 0;
  // A size with known dimensions overwrites the stored length before the box is updated; for a
  // size without them the stored length stays.
  if (ReadPaperDimension("FinishingSize", width, length))
    GetDataMgr()->SetOptionInt("FinishingSizeLength", length);
  return CEditBox::Update();
}

bool CSpinEditBox_FinishingSizeWidth::Update() {
  int32_t width = 0, length = 0;
  // Works like the length box, but takes the first dimension.
  if (ReadPaperDimension("FinishingSize", width, length))
    GetDataMgr()->SetOptionInt("FinishingSizeWidth", width);
  return CEditBox::Update();
}

std::u16string CDspInfo_PerfectBindingPaperSize::GetOptionText(uint32_t index) const {
  if (GetOptionName(index) != "SpecifySize") return CDspInfo_Select::GetOptionText(index);
  IDataMgr* data = GetDataMgr();
  int32_t width = 0, length = 0;
  if (GetFeatureName() == "FinishingSize") {
    // The cut's size.
    if (!ReadOptionDimension(data, "FinishingSize", "SpecifySize", width, length))
      width = length = 0;
  } else {
    // The body's and the cover's custom size is the paper's.
    if (FAILED(data->GetOptionInt("CustomPageWidth", width))) width = 0;
    if (FAILED(data->GetOptionInt("CustomPageLength", length))) length = 0;
  }
  // Both sources deliver tenths of a millimetre, and FillCustomSizeName turns them into whole
  // ones.
  m_customSize = FillCustomSizeName(CDspInfo_Select::GetOptionText(index), width, length);
  return m_customSize;
}

LRESULT CComboBox_PerfectBindingPaperSize::OnSelChange(CMsgInfo& message) {
  // The setting is written before the base handler runs, so it already names this list when the
  // selection is processed.
  GetDataMgr()->SetOptionString("CenterPaperSize", GetFeatureName());
  return CComboBox::OnSelChange(message);
}

// --- Cut method ----------------------------------------------------------------------------

bool CCstHandler_CutMethod::IsCutMethodChange(const std::string& feature,
                                              const std::string& option) {
  if (feature != "CutMethod") return false;
  std::string current;
  // An unreadable current method counts as empty, so any named method is then a change.
  if (FAILED(m_data->GetOptionString("CutMethod", current))) current.clear();
  return option != current;
}

bool CCstHandler_CutMethod::CheckOption(UINT_PTR a, DWORD b, const char* feature,
                                        const char* option, CWhyCstInfo& why, bool refresh) {
  // A choice the base class refuses stays refused; the additions below apply to accepted ones.
  if (!CCstHandler_Override::CheckOption(a, b, feature, option, why, refresh)) return false;
  if (feature != nullptr && option != nullptr && IsCutMethodChange(feature, option)) {
    // A silent change, so that the resolution runs and brings the shift defaults.
    if (why.GetState() < 1) why.SetState(1);
    // The changed option itself is recorded in the constraint information.
    why.AddCstOption(feature, option, 0);
  }
  return true;
}

bool CCstHandler_CutMethod::GetFinalSolutions(UINT_PTR a, DWORD b, const char* feature,
                                              const char* option, CFinalSolutionsInfo& solutions) {
  if (!CCstHandler_Override::GetFinalSolutions(a, b, feature, option, solutions)) return false;
  // The cut method can change in two ways: by the user's own choice, or as a consequence listed
  // among the solutions. Both must bring the shift defaults.
  bool changes = feature != nullptr && option != nullptr && IsCutMethodChange(feature, option);
  for (const CFinalSolutionsInfo::Change& c : solutions.GetList())
    changes = changes || IsCutMethodChange(c.feature, c.option);
  if (!changes) return true;
  // The scan of the solutions is finished at this point, so adding entries cannot disturb it. A
  // shift setting without a readable default is left out and keeps its value.
  for (const char* shift : kShiftSettings) {
    std::vector<std::string> values;
    if (SUCCEEDED(m_data->GetFeatureKeywordValue(shift, "*DefaultOption:", values)) &&
        !values.empty())
      solutions.SetSolution(shift, values.front());
  }
  return true;
}

// --- Perfect-binding pictures --------------------------------------------------------------

uint32_t CBitmapCtrl_PerfectBinding::GetBindingIndex() {
  std::string binding;
  // Index 0 covers the remaining binding position as well as an unreadable one.
  if (FAILED(GetDataMgr()->GetOptionString("BindingPosition", binding))) return 0;
  if (binding == "TopBind") return 1;
  if (binding == "RightBind") return 2;
  return 0;
}

HRESULT CBitmapCtrl_PerfectBinding::ResolveAutoCutMethod(std::string& option) {
  IDeviceModelMgr* manager = GetDataMgr()->GetDeviceModelMgr();
  std::pair<int32_t, int32_t> body, finished;
  // Both papers' edges are needed, because the automatic method follows from comparing the body
  // with the finished size.
  if (!GetPaperDimensionEdges(manager, "BodyPaperSize", &body) ||
      !GetPaperDimensionEdges(manager, "FinishingSize", &finished))
    return E_FAIL;
  return GetBleedModeName(body, finished, &option) ? S_OK : E_FAIL;
}

uint32_t CBitmapCtrl_PerfectBinding::GetCutIndex() {
  std::string cut;
  if (FAILED(GetDataMgr()->GetOptionString("CutMethod", cut))) return 0;
  if (cut == "Auto") {
    std::string resolved;
    // If the method cannot be resolved, cut stays "Auto", which is not in the table below, and the
    // index is 0.
    if (SUCCEEDED(ResolveAutoCutMethod(resolved))) cut = resolved;
  }
  // Two sets of names share the columns: "FACE" and "CutMinForeEdge" are both 1, "FULLBLEED" and
  // "CutMinThreeEdges" both 2.
  static constexpr struct {
    const char* option;
    uint32_t index;
  } kCuts[] = {
      {"OFF", 0}, {"FACE", 1}, {"FULLBLEED", 2}, {"CutMinForeEdge", 1}, {"CutMinThreeEdges", 2}};
  for (const auto& row : kCuts)
    if (cut == row.option) return row.index;
  return 0;
}

uint32_t CBitmapCtrl_PerfectBinding::GetBitmapId() {
  // The binding selects the row and the cut the column; the picture classes below define their own
  // tables for them.
  return GetTableBitmapId(GetBindingIndex(), GetCutIndex());
}

uint32_t CBitmapCtrl_CutMethod::GetTableBitmapId(uint32_t binding, uint32_t cut) {
  static constexpr uint32_t kTable[3][3] = {
      {28469, 28480, 28481}, {28482, 28483, 28484}, {28485, 28486, 28487}};
  // An index outside the table gives the first picture. "RightBind" with "FULLBLEED" is row 2,
  // column 2: 28487.
  return binding > 2 || cut > 2 ? kTable[0][0] : kTable[binding][cut];
}

uint32_t CBitmapCtrl_FinishingSizeShift::GetTableBitmapId(uint32_t binding, uint32_t cut) {
  static constexpr uint32_t kTable[3][3] = {
      {28566, 28567, 28568}, {28569, 28570, 28571}, {28572, 28573, 28574}};
  // Same layout as the cut-method table: "TopBind" with "FACE" is row 1, column 1, which is 28570.
  return binding > 2 || cut > 2 ? kTable[0][0] : kTable[binding][cut];
}

// --- CListBox_PB_Summary -------------------------------------------------------------------

CListBox_PB_Summary::~CListBox_PB_Summary() {
  // Only icons loaded for this list are ours; shared system images are never destroyed.
  for (ItemIcon* icon : {&m_warning, &m_information})
    if (icon->icon != nullptr && icon->owned) DestroyIcon(icon->icon);
}

std::u16string CListBox_PB_Summary::FormatLength(const std::string& value, int32_t decimals) {
  const int64_t v = ReadNumber(value);
  // The length fields are unsigned, so the magnitude is formatted and the sign is put in front at
  // the end.
  const uint64_t magnitude = static_cast<uint64_t>(v < 0 ? -v : v);
  LengthValue length;
  length.separator = '.';
  // The value is in tenths of a millimetre and the field in thousandths: 2100 becomes 210000,
  // which is 210 mm.
  length.millimetres = static_cast<uint32_t>(magnitude * 100);
  // The field holds hundred-thousandths of an inch: 210000 gives 826771, or 8.26771 inches.
  // Multiplying first, in 64 bits, keeps the digits that an early division would lose.
  length.inches = static_cast<uint32_t>(magnitude * 100 * 1000000 / 254000);
  length.round = true;
  std::string units;
  if (FAILED(GetDataMgr()->GetOptionString("PerfectBindingUnits", units))) units.clear();
  char number[64] = {};
  std::u16string unit;
  if (units == "Millimeter") {
    length.Format(number, decimals, LengthValue::kMillimetres);
    GetDataMgr()->LoadString(kMillimetreString, unit);
  } else if (units == "Inches") {
    // Inches get one more decimal place because the unit is so much larger.
    length.Format(number, decimals + 1, LengthValue::kInches);
    GetDataMgr()->LoadString(kInchString, unit);
  }
  std::u16string text = v < 0 ? u"-" : u"";
  // GetRowText finds the unit by the last blank in this text, so the blank must stay between
  // number and unit. With any other unit setting both parts are empty.
  return text + Utf8ToWide(number) + u" " + unit;
}

std::u16string CListBox_PB_Summary::GetRowText(uint32_t option) {
  const CDspInfo* info = GetDspInfo();
  if (info == nullptr) return {};
  IDataMgr* data = GetDataMgr();
  // The options of this list are themselves names of features; each row shows the title and
  // current value of one.
  const std::string feature = info->GetOptionName(option);
  std::u16string title;
  if (!data->GetOptionDisplayName(GetFeatureName(), feature, title)) title.clear();
  title = RemoveAcceleratorMarks(title);
  // The title is cut from the first "%s" to its end, since no value is filled in there.
  if (const size_t at = title.find(u"%s"); at != std::u16string::npos) title.erase(at);
  std::string value;
  // A row whose value cannot be read shows its title alone.
  if (FAILED(data->GetOptionString(feature, value))) return title;
  std::u16string shown;
  if (std::find_if(std::begin(kLengthSettings), std::end(kLengthSettings),
                   [&](const char* f) { return feature == f; }) != std::end(kLengthSettings)) {
    shown = FormatLength(value, 1);
  } else {
    if (!data->GetOptionDisplayName(feature, value, shown)) shown.clear();
    shown = RemoveAcceleratorMarks(shown);
    // A custom size's name holds the width and length: the finishing size's own, as shown.
    if (shown.find(u"%s") != std::u16string::npos) {
      auto number = [&](const char* length) {
        std::string text;
        if (FAILED(data->GetOptionString(length, text))) text = "0";
        const std::u16string formatted = FormatLength(text, 1);
        // The text is cut at the last blank, which leaves the number without its unit.
        return formatted.substr(0, formatted.rfind(u' '));
      };
      // The display text is filled by placeholder replacement, with width first and length second.
      shown = FormatPlaceholders(shown,
                                 {FormatInsert::Text(number("FinishingSizeWidth")),
                                  FormatInsert::Text(number("FinishingSizeLength"))},
                                 255);
    }
  }
  return title + u": " + shown;
}

int32_t CListBox_PB_Summary::MeasureText(const std::u16string& text) {
  return MeasureInDialogFont(text);
}

void CListBox_PB_Summary::ApplyChanges(uint8_t flags, bool valueChanged) {
  CListBox::ApplyChanges(flags, valueChanged);
  HWND list = GetControlWindow();
  InvalidateRect(list, nullptr, TRUE);
  // The client width is taken at the first real change and then kept while it is not 0.
  // DrawItemText uses it as the smallest right edge of a row.
  if (m_second == 0 && (flags != 0 || valueChanged)) {
    RECT client{};
    GetClientRect(list, &client);
    m_second = client.right - client.left;
  }
  const CDspInfo* info = GetDspInfo();
  if (info == nullptr) return;
  int32_t widest = 0;
  // The values may have changed, so every row is measured again.
  for (uint32_t i = 0; i < info->GetOptionCount(); ++i)
    widest = std::max(widest, MeasureText(GetRowText(i)));
  // Room for the small icon and 2 pixels is added to the widest text; the sum is the width the
  // list can be scrolled over.
  m_first = widest + GetSystemMetrics(SM_CXSMICON) + 2;
  SendMessageW(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(m_first), 0);
}

void CListBox_PB_Summary::GetIndent(uint32_t option, int32_t& left) {
  const CDspInfo* info = GetDspInfo();
  if (info == nullptr) return;
  std::vector<std::string> rank;
  if (FAILED(GetDataMgr()->GetOptionKeywordValue(GetFeatureName(), info->GetOptionName(option),
                                                 "*Rank:", rank)) ||
      rank.empty())
    return;
  const int32_t icon = GetSystemMetrics(SM_CXSMICON);
  // Rank 1 moves the text in by one icon width and rank 2 by two: with 16-pixel icons and a start
  // of 1, the text begins at 18 or 34. Other ranks do not move it.
  if (rank.front() == "1") left += icon + 1;
  if (rank.front() == "2") left += 2 * icon + 1;
}

void CListBox_PB_Summary::DrawItemText(const DRAWITEMSTRUCT& item, uint32_t option) {
  const std::u16string text = GetRowText(option);
  int32_t left = 1;
  GetIndent(option, left);
  RECT rect = item.rcItem;
  rect.left = left;
  // The rectangle reaches at least to the end of the measured text, so a row wider than the list
  // is drawn in full for scrolling instead of ending in an ellipsis.
  rect.right = std::max(m_second, left + MeasureText(text));
  // Transparent mode keeps the background already painted for the row visible behind the letters.
  SetBkMode(item.hDC, TRANSPARENT);
  DrawTextW(item.hDC, text.c_str(), -1, &rect, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}

int32_t CListBox_PB_Summary::GetTextItemHeight(HDC dc) {
  if (dc == nullptr) return 0;
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  // Two pixels come off the font height and the rest is scaled from 96 dpi: a height of 16 gives
  // 14 at 96 dpi and 21 at 144 dpi.
  return MulDiv(metrics.tmHeight - 2, GetDeviceCaps(dc, LOGPIXELSY), 96);
}

void CListBox_PB_Summary::LimitIconSize(int32_t& width, int32_t& height) {
  HWND list = GetControlWindow();
  HDC dc = GetDC(list);
  int32_t limit = GetTextItemHeight(dc);
  if (dc != nullptr) ReleaseDC(list, dc);
  if (IsWindowsVistaOrLater()) limit -= 1;
  if (limit == 0) return;
  // The limit applies to both sides and can only reduce the icon, not enlarge it.
  width = std::min(width, limit);
  height = std::min(height, limit);
}

HICON CListBox_PB_Summary::LoadItemIcon(LPCWSTR id, int32_t width, int32_t height, bool& owned) {
  if (IsWindowsVistaOrLater()) {
    HICON icon = nullptr;
    if (FAILED(LoadIconWithScaleDown(nullptr, id, width, height, &icon))) icon = nullptr;
    // LoadIconWithScaleDown creates an icon that the caller must destroy. The flag passes that
    // duty on to the destructor, and it stays false when loading failed.
    owned = icon != nullptr;
    return icon;
  }
  owned = false;  // shared: it lives as long as the system's images
  return static_cast<HICON>(LoadImageW(nullptr, id, IMAGE_ICON, width, height, LR_SHARED));
}

void CListBox_PB_Summary::DrawItemIcon(const DRAWITEMSTRUCT& item, uint32_t option) {
  const CDspInfo* info = GetDspInfo();
  if (info == nullptr) return;
  IDataMgr* data = GetDataMgr();
  const std::string feature = info->GetOptionName(option);
  std::string value;
  // An icon is drawn only for a readable value that is marked.
  if (FAILED(data->GetOptionString(feature, value)) || !IsOptionMarked(data, feature, value))
    return;
  int32_t width = GetSystemMetrics(SM_CXSMICON), height = GetSystemMetrics(SM_CYSMICON);
  LimitIconSize(width, height);
  const bool warning = IsWarningDisplayShown(data->GetDeviceModelMgr());
  // Each kind of icon is loaded at its first use and kept in its member for later drawing, at the
  // size worked out then. After a failed load the member stays null and the next draw tries again.
  ItemIcon& icon = warning ? m_warning : m_information;
  if (icon.icon == nullptr)
    icon.icon = LoadItemIcon(warning ? IDI_WARNING : IDI_INFORMATION, width, height, icon.owned);
  if (icon.icon == nullptr) return;
  DrawIconEx(item.hDC, item.rcItem.left + 1, item.rcItem.top, icon.icon, width, height, 0, nullptr,
             DI_NORMAL);
}

void CListBox_PB_Summary::SetItemTextColor(const DRAWITEMSTRUCT& item, COLORREF& previous) {
  // The base class sets the ordinary colours and saves the previous one; the grey below must come
  // after it or it would be overwritten.
  CListBox::SetItemTextColor(item, previous);
  const CDspInfo* info = GetDspInfo();
  if (info == nullptr) return;
  // The item number is a list position, so it is translated into an option index before the name
  // is looked up.
  const std::string feature = info->GetOptionName(info->GetIndexOfVisible(item.itemID));
  if (GetDataMgr()->GetConstraintState(feature.c_str()) == kCstDimOut)
    SetTextColor(item.hDC, GetSysColor(COLOR_GRAYTEXT));
}

}  // namespace Qvpf
