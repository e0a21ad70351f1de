// pf/ui/src/paper/traycombo.cpp - the tray list with what each tray holds
// Items are the options not in state 9, as in every combo box. The texts of each tray
// are read at every ApplyChanges and kept per option name; drawing and the tool tip use
// the kept texts and the column widths measured with them.
#include "qvui/paper/traycombo.h"

#include "qvpf/attrquery.h"
#include "qvpf/cst.h"
#include "qvpf/cst_handler.h"
#include "qvpf/datamgr.h"
#include "qvui/controls/dspinfo.h"
#include "qvui/paper/traytexts.h"
#include "win/commctrl.h"
#include "win/error.h"
#include "win/gdi.h"
#include "win/resource.h"
#include "win/user.h"

#include <algorithm>

namespace Qvpf {
namespace {

// Runs a combo box that lists input trays in columns for name, size with feed direction, paper
// type and colour. Init writes the usable trays to a feature and reads them back into
// m_validTrays, from which GetTrayNumber turns a list row into the number that selects the
// per-tray features. ApplyChanges refreshes the list of duplicate sizes, then MeasureColumns
// gathers the texts and widths, and DrawItemText and GetToolTipItemText work from those stored
// results. That order matters, because the size texts depend on the duplicates and the layout
// depends on the widths.
constexpr char kValidTrayFeature[] = "ValidTray";
constexpr char kTraySequenceMacro[] = "@CM_InputBin_ADCSequence";
constexpr char kOhpTypeName[] = "OHPPaperTypeDisplayName";

// trunc(14 x LOGPIXELSX / 96) of \p dc: the room of the list's own margin.
int ComboIconGap(HDC dc) { return dc != nullptr ? 14 * GetDeviceCaps(dc, LOGPIXELSX) / 96 : 14; }

bool ReadComboValue(IDataMgr* data, const std::string& feature, std::string& value) {
  // An empty feature name counts as a failed read, which covers the empty name TrayFeature returns
  // for a negative tray. The value is cleared on failure, so callers that ignore the result see an
  // empty string.
  if (feature.empty() || FAILED(data->GetOptionString(feature, value))) {
    value.clear();
    return false;
  }
  return true;
}

// The name for OHP is the display name of a feature of its own, not of a paper type option; an
// empty name counts as not found.
bool ComboOhpTypeName(IDataMgr* data, std::u16string& out) {
  return data->GetFeatureDisplayName(kOhpTypeName, out) && !out.empty();
}

}  // namespace

// Each name must end in '#': "A##B#C" adds A and B, skips the empty piece and drops C. Names are
// appended, so the caller has to clear the vector first.
void ParseValidTrays(std::string_view text, std::vector<std::string>& trays) {
  size_t start = 0;
  for (size_t mark = text.find('#'); mark != std::string_view::npos; mark = text.find('#', start)) {
    if (mark > start) trays.emplace_back(text.substr(start, mark - start));
    start = mark + 1;
  }
}

// The last name gets its '#' too, since ParseValidTrays ignores text that no mark follows.
std::string JoinValidTrays(const std::vector<std::string>& trays) {
  std::string text;
  for (const std::string& tray : trays) text += tray + "#";
  return text;
}

CComboBox_InputBinAndPaperInfo::~CComboBox_InputBinAndPaperInfo() = default;

bool CComboBox_InputBinAndPaperInfo::Init(CToolTip*) {
  // The tip passed by the caller is not used; the control binds its own.
  const bool bound = CComboBox::Init(&m_ownTip);
  // Storing must come before loading, because the load reads the feature the store has just
  // written. Neither result affects the return value, which tells only whether the base class
  // bound the control.
  StoreValidTrays();
  LoadValidTrays();
  return bound;
}

void CComboBox_InputBinAndPaperInfo::AttachToolTip(CToolTip* tip) {
  // The tip window is created before the base class attaches it, and only if it does not exist
  // yet, so attaching again does not create a second one.
  if (tip != nullptr && GetControlWindow() != nullptr && tip->GetWindow() == nullptr)
    tip->Create(GetControlWindow(), kTrayTipMaxWidth);
  CComboBox::AttachToolTip(tip);
}

bool CComboBox_InputBinAndPaperInfo::Update() {
  const bool result = CComboBox::Update();
  HWND box = GetControlWindow();
  if (box != nullptr) {
    // Invalidating the whole box and updating it straight away repaints the rows without waiting
    // for the next paint message.
    InvalidateRect(box, nullptr, TRUE);
    UpdateWindow(box);
  }
  return result;
}

bool CComboBox_InputBinAndPaperInfo::StoreValidTrays() {
  IDataMgr* data = GetDataMgr();
  std::vector<std::string> hidden;
  // Without a handler no tray counts as hidden, and the whole sequence is stored.
  if (ICstHandler* handler = data->GetCstHandler()) {
    CCstOptionsInfo constrained;
    handler->GetConstrainedOptions(0, 0, "InputBin", constrained);
    for (const auto& entry : constrained.GetList())
      if (entry.state == kCstHide) hidden.push_back(entry.option);
  }
  std::vector<std::string> sequence;
  data->EvaluateMacro(kTraySequenceMacro, "InputBin", sequence);
  // Hidden trays are taken out because GetTrayNumber counts places in this list; one left in would
  // raise the number of each tray after it.
  std::erase_if(sequence, [&](const std::string& name) {
    return std::find(hidden.begin(), hidden.end(), name) != hidden.end();
  });
  return SUCCEEDED(data->SetOptionString(kValidTrayFeature, JoinValidTrays(sequence)));
}

bool CComboBox_InputBinAndPaperInfo::LoadValidTrays() {
  // A second Init reads the list afresh, not onto the first reading.
  m_validTrays.clear();
  std::string text;
  // A failed read leaves the list empty, and GetTrayNumber then answers -1 for every row.
  if (FAILED(GetDataMgr()->GetOptionString(kValidTrayFeature, text))) return false;
  ParseValidTrays(text, m_validTrays);
  return true;
}

// Turns a visible row into a tray number, or -1 when its option is not among the valid trays.
// Bypass takes up a number of its own: with Tray1, Tray2, Bypass and Tray3 visible and the three
// trays valid, bypass is 3, so Tray2 stays 2 and Tray3, at place 3, becomes 4.
int32_t CComboBox_InputBinAndPaperInfo::GetTrayNumber(uint32_t visible) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return -1;
  int32_t bypass = -1, counted = 0;
  for (uint32_t i = 0; i < info->GetOptionCount(); ++i) {
    const std::string name = info->GetOptionName(i);
    // The automatic entries and hidden options take no number, so they must not raise the count
    // that locates Bypass.
    if (name == "Auto" || name == "Auto_Type_Color" || info->GetOptionState(i) == kDspHidden)
      continue;
    ++counted;
    if (name == "Bypass") {
      bypass = counted;
      break;
    }
  }
  const std::string option = info->GetOptionName(info->GetIndexOfVisible(visible));
  const auto it = std::find(m_validTrays.begin(), m_validTrays.end(), option);
  if (it == m_validTrays.end()) return -1;
  // Places count from 1, to be comparable with the bypass count.
  const auto place = static_cast<int32_t>(it - m_validTrays.begin()) + 1;
  return bypass != -1 && place < bypass ? place : place + 1;
}

std::string CComboBox_InputBinAndPaperInfo::TrayFeature(const char* prefix, int32_t tray) {
  // The check comes before the cast, which would turn -1 into a huge tray number.
  if (tray < 0) return {};
  return TrayFeatureName(prefix, AdjustTrayNumber(GetDataMgr(), static_cast<uint32_t>(tray)));
}

bool CComboBox_InputBinAndPaperInfo::GetBypassPaperTypeText(std::u16string& out) {
  out.clear();
  IDataMgr* data = GetDataMgr();
  std::string pdl;
  if (!ReadComboValue(data, "PDLKind", pdl)) return false;
  std::string feature = "BypassPaperType";
  // For this one control under PS, the bin in use decides which feature holds the type; all other
  // cases keep "BypassPaperType".
  if (GetControlName() == "CMB_D009_OHPPaperTray" && pdl == "PS") {
    std::string bin;
    if (!ReadComboValue(data, "InputBin", bin)) return false;
    feature = bin == "Bypass" ? "PaperType" : "OHPPaperType";
  }
  std::string option;
  if (!ReadComboValue(data, feature, option)) return false;
  std::u16string name;
  // OHP takes its name from the separate feature, and any other value from the option's own
  // display name.
  if (option == "OHP" ? !ComboOhpTypeName(data, name)
                      : !data->GetOptionDisplayName(feature, option, name))
    return false;
  StripBracketedPart(name, kPaperTypeBracketsString, data);
  out = std::move(name);
  // Stripping the brackets can use up the whole name, so emptiness is tested after it.
  return !out.empty();
}

bool CComboBox_InputBinAndPaperInfo::GetAutoPaperTypeText(std::u16string& out) {
  out.clear();
  std::string type;
  // The result can be ignored: an unreadable type is empty, matches neither test below, and is
  // refused by GetTrayPaperTypeText.
  ReadComboValue(GetDataMgr(), "PaperType", type);
  if (type == "None") return false;
  if (type == "OHP") return ComboOhpTypeName(GetDataMgr(), out);
  // The tray function reads whatever feature it is given, so it serves the job's own "PaperType"
  // as well.
  return GetTrayPaperTypeText("PaperType", out, GetDataMgr());
}

bool CComboBox_InputBinAndPaperInfo::GetAutoPaperColorText(std::u16string& out) {
  out.clear();
  std::string colour;
  if (!ReadComboValue(GetDataMgr(), "PaperColor", colour)) return false;
  return GetDataMgr()->GetOptionDisplayName("PaperColor", colour, out) && !out.empty();
}

bool CComboBox_InputBinAndPaperInfo::GetTraySizeText(int32_t tray, std::u16string& out) {
  out.clear();
  std::u16string size, direction;
  if (tray < 0 || !GetTrayPaperSizeText(TrayFeature("PaperSize_Tray", tray), size, GetDataMgr(),
                                        m_duplicateSizes))
    return false;
  // The direction is optional: the size alone is enough for success.
  GetTrayFeedDirectionText(TrayFeature("PaperDirection_Tray", tray), direction, GetDataMgr());
  out = size + u" " + direction;
  return true;
}

bool CComboBox_InputBinAndPaperInfo::GetTrayTypeText(int32_t tray, std::u16string& out) {
  out.clear();
  if (tray < 0) return false;
  const std::string feature = TrayFeature("PaperType_Tray", tray);
  std::string value;
  // OHP is caught here because the general type text would look it up as an ordinary PaperType
  // option.
  if (ReadComboValue(GetDataMgr(), feature, value) && value == "OHP")
    return ComboOhpTypeName(GetDataMgr(), out);
  return GetTrayPaperTypeText(feature, out, GetDataMgr());
}

bool CComboBox_InputBinAndPaperInfo::HasTrayPaperColor(int32_t tray) {
  std::u16string text;
  return GetTrayColorText(tray, text);
}

bool CComboBox_InputBinAndPaperInfo::GetTrayColorText(int32_t tray, std::u16string& out) {
  out.clear();
  if (tray < 0) return false;
  return GetTrayPaperColorText(TrayFeature("PaperColor_Tray", tray), out, GetDataMgr());
}

// True means the row takes part in the column widths, even if all its texts are empty, as for
// Interposer. False means the row has no tray number.
bool CComboBox_InputBinAndPaperInfo::OptionTexts(const std::string& option, uint32_t visible,
                                                 CTrayInfo& texts) {
  // Starting from an empty record keeps texts of an earlier call out of the columns that are not
  // filled below.
  texts = CTrayInfo{};
  if (option == "Bypass") {
    GetBypassPaperTypeText(texts.type);
    return true;
  }
  if (option == "Interposer") return true;
  if (option == "Auto") {
    // The Auto row describes the paper of the job, not of a tray, and does so only when m_jobPaper
    // is set.
    if (m_jobPaper) {
      GetAutoPaperTypeText(texts.type);
      GetAutoPaperColorText(texts.color);
    }
    return true;
  }
  const int32_t tray = GetTrayNumber(visible);
  if (tray < 0) return false;
  GetTraySizeText(tray, texts.size);
  GetTrayTypeText(tray, texts.type);
  if (HasTrayPaperColor(tray)) GetTrayColorText(tray, texts.color);
  return true;
}

int CComboBox_InputBinAndPaperInfo::DialogUnitsToPixels(int units) {
  RECT rect{0, 0, units, 0};
  // MapDialogRect converts the rectangle in place, so its right edge comes back as the width in
  // pixels for this dialog's font.
  MapDialogRect(GetDialogWindow(), &rect);
  return rect.right - rect.left;
}

void CComboBox_InputBinAndPaperInfo::MeasureColumns() {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return;
  int32_t name = 0, size = 0, type = 0, colour = 0;
  uint32_t visible = 0;
  for (uint32_t i = 0; i < info->GetOptionCount(); ++i) {
    if (info->GetOptionState(i) == kDspHidden) continue;
    // The row number advances before the skip below, so it stays in step with the list even when a
    // row has no tray.
    const uint32_t item = visible++;
    const std::string option = info->GetOptionName(i);
    CTrayInfo texts;
    if (!OptionTexts(option, item, texts)) continue;  // not a listed tray: no part in the widths
    std::u16string text;
    SelectTextForControl(text, info->GetOptionText(i));
    name = std::max(name, MeasureText(text));
    std::unique_ptr<CTrayInfo>& kept = m_trays[option];
    // The record is created once per option and then overwritten, so later calls reuse the same
    // object.
    if (kept == nullptr) kept = std::make_unique<CTrayInfo>();
    *kept = texts;
    size = std::max(size, MeasureText(kept->size));
    type = std::max(type, MeasureText(kept->type));
    colour = std::max(colour, MeasureText(kept->color));
  }
  // Each column gets this margin, so even one without any text keeps a width of 8 dialog units.
  const int pad = DialogUnitsToPixels(8);
  m_nameWidth = name + pad;
  m_sizeWidth = size + pad;
  m_typeWidth = type + pad;
  m_colorWidth = colour + pad;
  HWND box = GetControlWindow();
  HDC dc = GetDC(box);
  const int gap = ComboIconGap(dc);
  if (dc != nullptr) ReleaseDC(box, dc);
  // The sum must match the offsets in DrawItemText. With an icon of 16, columns of 80, 60, 70 and
  // 50 and a gap of 14, the total is 294.
  m_totalWidth = GetSystemMetrics(SM_CXSMICON) + m_nameWidth + m_sizeWidth + m_typeWidth +
                 m_colorWidth + gap + 4;
}

bool CComboBox_InputBinAndPaperInfo::IsExtensionOn() {
  return IsFeatureValue(GetDataMgr(), "pfsst_UseComboBoxExtension", "On");
}

void CComboBox_InputBinAndPaperInfo::ApplyChanges(uint8_t flags, bool valueChanged) {
  CDspInfo* info = GetDspInfo();
  HWND box = GetControlWindow();
  // The list is refilled only when the feature or the option states changed; texts and widths
  // below are renewed on every call.
  if (info != nullptr && (flags & (kChangeFeature | kChangeOptionStates)) != 0)
    FillOptionTexts(info, false);
  // This has to run before MeasureColumns, whose size texts use the duplicates to choose between
  // short and full names.
  CountTrayPaperSizes(m_duplicateSizes, GetDataMgr());
  MeasureColumns();
  if (IsExtensionOn()) {
    COMBOBOXINFO combo{};
    combo.cbSize = sizeof(COMBOBOXINFO);
    GetComboBoxInfo(box, &combo);
    // From the left of the item area to the right of the button: the width the closed box offers.
    const int32_t whole = combo.rcButton.right - combo.rcItem.left;
    // The drop-down list is widened only when the columns need more room than the box has.
    if (m_totalWidth > whole)
      SetDroppedWidth(m_totalWidth, true);
    else
      SetDroppedWidth(whole, false);
  }
  if (info != nullptr)
    SendMessageW(box, CB_SETCURSEL, info->CountVisibleOptions(info->GetCurrentIndex()), 0);
  CCtrlBase::ApplyChanges(flags, valueChanged);
  // The tip pads its columns with the widths measured above, so it is updated last.
  UpdateToolTipText();
}

HICON CComboBox_InputBinAndPaperInfo::LoadFeedDirectionIcon(const std::string& direction) {
  // The setting swaps the two pictures: under "FB", SEF takes the short edge icon and LEF the long
  // edge one; otherwise it is the other way round.
  const bool frontBack = IsFeatureValue(GetDataMgr(), "pfsst_FeedDirection", "FB");
  int id = 0;
  if (direction == "SEF") id = frontBack ? kFeedIconShortEdge : kFeedIconLongEdge;
  if (direction == "LEF") id = frontBack ? kFeedIconLongEdge : kFeedIconShortEdge;
  // Any other direction, including an empty one, has no icon.
  if (id == 0) return nullptr;
  std::u16string libraries;
  GetDataMgr()->GetResourceDllNames(u"Layout", libraries);
  HMODULE module = GetDataMgr()->FindResourceModule(libraries, id, RT_GROUP_ICON);
  if (module == nullptr) return nullptr;
  return static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, 0, 0, LR_SHARED));
}

void CComboBox_InputBinAndPaperInfo::DrawItemImage(DRAWITEMSTRUCT& item) {
  DrawItemIcon(item);
  const int32_t tray = GetTrayNumber(item.itemID);
  std::string direction;
  // Rows without a tray number or a readable direction show just the icon drawn by DrawItemIcon.
  if (tray < 0 ||
      !ReadComboValue(GetDataMgr(), TrayFeature("PaperDirection_Tray", tray), direction))
    return;
  HICON icon = LoadFeedDirectionIcon(direction);
  if (icon == nullptr) return;
  // With the example widths at MeasureColumns, the icon stands at 16 + 80 + 4 = 100, and the size
  // text starts one gap further right, at 114.
  const int x =
      IsExtensionOn() ? GetSystemMetrics(SM_CXSMICON) + m_nameWidth + 4 : DialogUnitsToPixels(71);
  DrawIcon(item.hDC, x, item.rcItem.top, icon);
  DestroyIcon(icon);
}

void CComboBox_InputBinAndPaperInfo::DrawColumnText(const DRAWITEMSTRUCT& item,
                                                    const std::u16string& text, int left,
                                                    int right) {
  // Transparent mode keeps the text from painting a box over the row's background.
  SetBkMode(item.hDC, TRANSPARENT);
  RECT rect = item.rcItem;
  rect.left = left;
  rect.right = right;
  // A text too wide for its column is cut with an ellipsis and does not run into the next one.
  DrawTextW(item.hDC, text.c_str(), -1, &rect, DT_VCENTER | DT_SINGLELINE | DT_WORD_ELLIPSIS);
}

void CComboBox_InputBinAndPaperInfo::DrawItemText(DRAWITEMSTRUCT& item) {
  // The base class draws the name from a copy, so changes it makes to the structure do not reach
  // the column drawing below.
  DRAWITEMSTRUCT name = item;
  CComboBox::DrawItemText(name);
  CDspInfo* info = GetDspInfo();
  const std::string option = info->GetOptionName(info->GetIndexOfVisible(item.itemID));
  const auto kept = m_trays.find(option);
  // An option without kept texts shows its name alone.
  if (kept == m_trays.end()) return;
  const CTrayInfo& texts = *kept->second;
  const bool extension = IsExtensionOn();
  int x0 = 0, x1 = 0, x2 = 0, x3 = 0;
  if (extension) {
    // With icon 16, columns 80, 60, 70 and 50 and gap 14, the edges are 114, 174, 244 and 294, so
    // the colour column ends exactly at m_totalWidth.
    x0 = GetSystemMetrics(SM_CXSMICON) + m_nameWidth + ComboIconGap(item.hDC) + 4;
    x1 = x0 + m_sizeWidth;
    x2 = x1 + m_typeWidth;
    x3 = m_totalWidth;
  } else {
    // Without the extension the columns sit at fixed dialog units, and the last one ends at the
    // row's right edge.
    x0 = DialogUnitsToPixels(71) + ComboIconGap(item.hDC);
    x1 = DialogUnitsToPixels(123);
    x2 = DialogUnitsToPixels(164);
    x3 = item.rcItem.right;
  }
  if (option == "Auto") {
    if (!m_jobPaper) return;
    DrawColumnText(item, texts.type, x1, x2);
    DrawColumnText(item, texts.color, x2, x3);
    return;
  }
  if (option == "Bypass") {
    // Bypass has no colour text, so its type may run across the colour column as well.
    DrawColumnText(item, texts.type, x1, x3);
    return;
  }
  const int32_t tray = GetTrayNumber(item.itemID);
  if (tray < 0) return;
  // In the fixed layout, a tray without a colour lends that column to its type; the colour column
  // then has no width and no text.
  if (!extension && !HasTrayPaperColor(tray)) x2 = x3;
  DrawColumnText(item, texts.size, x0, x1);
  DrawColumnText(item, texts.type, x1, x2);
  DrawColumnText(item, texts.color, x2, x3);
}

void CComboBox_InputBinAndPaperInfo::AppendPaddedColumn(std::u16string& out,
                                                        const std::u16string& column,
                                                        int32_t width) {
  const int32_t blank = MeasureText(u" ");
  std::u16string padded = column;
  if (blank > 0) {
    // Half a blank is added so that the truncation below rounds to the nearest count. A width of
    // 100, a text of 70 and a blank of 4 give 32 / 4 = 8 blanks.
    const double room = width - MeasureText(column) + 0.5 * blank;
    // A text wider than its column gets no blanks, never a negative number of them.
    const auto count = static_cast<int32_t>(room / blank);
    if (count > 0) padded.append(static_cast<size_t>(count), u' ');
  }
  out += padded;
}

void CComboBox_InputBinAndPaperInfo::GetToolTipItemText(std::u16string& out) {
  out.clear();
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return;
  const uint32_t current = info->GetCurrentIndex();
  std::u16string name;
  SelectTextForControl(name, info->GetOptionText(current));
  const CTrayInfo* texts = FindTrayInfo(info->GetOptionName(current));
  // The shared empty record lets an option without kept texts still produce its padded columns.
  static const CTrayInfo kNone;
  if (texts == nullptr) texts = &kNone;
  AppendPaddedColumn(out, name, m_nameWidth);
  AppendPaddedColumn(out, texts->size, m_sizeWidth);
  AppendPaddedColumn(out, texts->type, m_typeWidth);
  AppendPaddedColumn(out, texts->color, m_colorWidth);
}

// The record stays owned by m_trays, and the next MeasureColumns may overwrite it. Null means no
// texts were gathered for the option.
const CTrayInfo* CComboBox_InputBinAndPaperInfo::FindTrayInfo(const std::string& option) const {
  const auto it = m_trays.find(option);
  return it != m_trays.end() ? it->second.get() : nullptr;
}

}  // namespace Qvpf
