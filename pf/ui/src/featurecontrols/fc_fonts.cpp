// pf/ui/src/featurecontrols/fc_fonts.cpp - font set-up and header/footer controls
// The font-size boxes of the font set-up and header/footer dialogs, the header/footer
// item list, font, bold/italic boxes and colour squares.
#include "qvpf/datamgr.h"
#include "qvui/featurecontrols/fc_checkboxes.h"
#include "qvui/featurecontrols/fc_combos.h"
#include "qvui/featurecontrols/fc_lists.h"

#include "qvpf/cst_message.h"
#include "qvpf/codepage.h"
#include "qvpf/cst_messages.h"
#include "qvpf/datamgr.h"
#include "qvpf/fontsubstitute.h"
#include "qvpf/textutil.h"
#include "qvui/controls/numeditbox.h"
#include "qvui/controls/systemuiinfo.h"
#include "win/gdi.h"
#include "win/system.h"
#include "win/user.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Qvpf {

namespace {

// Checks typed font sizes against limits from the data manager, and reads, lists and draws the
// header/footer settings. Both size boxes take the same path: a refresh loads the limits, loss of
// focus checks the edit text, and a good size is written to the feature, while a bad one can be
// answered with the range message and the stored text. The limits must therefore be loaded before
// a size is checked. The header/footer list works its rows out from option values as it draws, and
// the font list is rebuilt whenever its feature is set.
constexpr UINT kDefaultHFFontString = 20540;
constexpr UINT kBoxFontFaceString = 20555;

std::u16string StringLibraries(IDataMgr* data) {
  std::u16string libraries;
  data->GetResourceDllNames(u"String", libraries);
  return libraries;
}

// The first value of \p keyword as a number; \p field unchanged without one.
void ReadLimit(IDataMgr* data, const std::string& feature, const char* keyword, int32_t& field) {
  std::vector<std::string> values;
  // atoi gives 0 for text that does not start with a number, so such a value still replaces the
  // old limit.
  if (SUCCEEDED(data->GetFeatureKeywordValue(feature, keyword, values)) && !values.empty())
    field = std::atoi(values.front().c_str());
}

// Label, text limit and size limits: what both size boxes read on a refresh.
void ReadSizeLimits(CEditComboBox& box, int32_t& minimum, int32_t& maximum) {
  box.SetLabelText();
  const CDspInfo* info = box.GetDspInfo();
  // Without display info the limit sent is 0, which a combo box takes as its largest length, not
  // as "no typing".
  SendMessageW(box.GetControlWindow(), CB_LIMITTEXT,
               static_cast<WPARAM>(info != nullptr ? info->GetMaxLength() : 0), 0);
  IDataMgr* data = box.GetDataMgr();
  const std::string feature = box.GetFeatureName();
  ReadLimit(data, feature, "*MinValue:", minimum);
  ReadLimit(data, feature, "*MaxValue:", maximum);
}

// Both ends are inclusive, and the length counts UTF-16 units. Without display info no text
// passes, so the size checks fail too.
bool LengthWithin(const CDspInfo* info, const std::u16string& text) {
  if (info == nullptr) return false;
  const auto length = static_cast<int32_t>(text.size());
  return length >= info->GetMinLength() && length <= info->GetMaxLength();
}

// The range message of a size box: caption 4030, text 4031 with the setting's name and the
// limits.
void ShowSizeRangeMessage(CEditComboBox& box, int32_t minimum, int32_t maximum) {
  IDataMgr* data = box.GetDataMgr();
  CCstMessage_01 message(data, StringLibraries(data), box.GetDialogWindow());
  message.ShowMessage(RemoveAcceleratorMarks(box.GetFeatureText()),
                      Utf8ToWide(std::to_string(minimum)), Utf8ToWide(std::to_string(maximum)));
}

// A refused size: the flag up while the message shows, the stored text back, the focus.
bool RefuseSize(CEditComboBox& box, const std::u16string& stored, void (*show)(CEditComboBox&)) {
  // The flag must go up before the message takes the focus away, and come down only after SetFocus
  // has brought it back, so that the focus changes in between can be told from the user's own.
  box.SetFlags(static_cast<uint8_t>(box.GetFlags() | kEditComboShowingError));
  box.SetEditText(stored);
  show(box);
  SetFocus(box.GetControlWindow());
  box.SetFlags(static_cast<uint8_t>(box.GetFlags() & ~kEditComboShowingError));
  return false;
}

// The committed text as the display text, in the edit and in the feature.
void CommitSizeText(CEditComboBox& box, const std::u16string& stored, const std::u16string& shown,
                    CMsgInfo& message) {
  CDspInfo* info = box.GetDspInfo();
  if (info == nullptr) return;
  // The text has to be in the display info before WriteValue, which stores what the info holds. An
  // update is requested only when WriteValue returns true.
  info->SetText(stored);
  box.SetEditText(shown);
  if (info->WriteValue()) message.RequestUpdate();
}

}  // namespace

// --- CEditComboBox_FontSize ----------------------------------------------------------------

void CEditComboBox_FontSize::ReadSeparator() {
  std::u16string separator;
  // A failed read keeps the separator from an earlier refresh.
  if (SUCCEEDED(GetDataMgr()->GetOptionWide("DecimalComma", separator))) m_separator = separator;
}

// Takes the base class's text and puts the user's separator in place of each point: with a comma,
// "10.5" becomes "10,5". The result is built apart and then moved into the caller's string, which
// is also what the returned reference names.
std::u16string& CEditComboBox_FontSize::SelectTextForControl(std::u16string& out,
                                                             const std::u16string& text) {
  CCtrlBase::SelectTextForControl(out, text);
  if (m_separator.empty()) ReadSeparator();
  // An unreadable separator leaves the point: dropping it would show 10.5 as 105.
  if (m_separator.empty() || m_separator == u".") return out;
  std::u16string shown;
  for (char16_t c : out) {
    if (c == u'.')
      shown += m_separator;
    else
      shown += c;
  }
  out = std::move(shown);
  return out;
}

void CEditComboBox_FontSize::UpdateLabel(uint8_t, bool) {
  ReadSizeLimits(*this, m_first, m_second);
  // Read again on every refresh, so a changed separator is picked up without rebuilding the
  // control.
  ReadSeparator();
}

// Rounds down to a whole or half point. 103 (10.3) has digit 3 and gives 100; 107 has digit 7,
// loses 2 and gives 105; 100 and 105 stay as they are.
int32_t CEditComboBox_FontSize::SnapToHalfPoint(int32_t tenths) {
  const int32_t digit = tenths % 10;
  if (digit >= 1 && digit <= 4) return tenths - digit;
  if (digit >= 6 && digit <= 9) return tenths - (digit - 5);
  return tenths;
}

bool CEditComboBox_FontSize::IsSizeTextValid(const std::u16string& text) {
  // While no separator is known, the search finds nothing and only digits pass. Repeated
  // separators get through here and are left to the parser.
  for (char16_t c : text)
    if (!(c >= u'0' && c <= u'9') && m_separator.find(c) == std::u16string::npos) return false;
  if (!LengthWithin(GetDspInfo(), text)) return false;
  int32_t tenths = 0;
  if (!ParseDecimalText(text, tenths, 10, 1, m_separator, true)) return false;
  // The limits are whole points and the text is in tenths, so they are scaled by ten: limits of 4
  // and 72 allow 40 to 720, and 72.5 (725) is refused. The 64-bit product cannot overflow. As the
  // scaled minimum ends in 0, snapping down later cannot take an accepted size below it.
  return static_cast<int64_t>(m_first) * 10 <= tenths &&
         tenths <= static_cast<int64_t>(m_second) * 10;
}

void CEditComboBox_FontSize::ShowRangeError() { ShowSizeRangeMessage(*this, m_first, m_second); }

LRESULT CEditComboBox_FontSize::OnEditKillFocus(CMsgInfo& message) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 1;
  std::u16string text;
  GetEditText(text);
  if (IsSizeTextValid(text)) {
    int32_t tenths = 0;
    // The same text and arguments have just passed IsSizeTextValid, so the result needs no second
    // check.
    ParseDecimalText(text, tenths, 10, 1, m_separator, true);
    tenths = SnapToHalfPoint(tenths);
    // The feature keeps the point as its decimal mark, as its options do; only the edit
    // shows the user's separator.
    const std::u16string stored = FormatDecimalText(tenths, 10, 1, u".", true);
    std::u16string shown;
    CommitSizeText(*this, stored, SelectTextForControl(shown, stored), message);
    return 1;
  }
  // When this check says no, the bad text stays in the edit and nothing is stored; IsValid can
  // still refuse it later.
  if (ShouldCheckOnKillFocus(&message)) {
    std::u16string shown;
    // The callback captures nothing, so it converts to the plain function pointer RefuseSize
    // takes. The cast holds because the box passed back is this one.
    RefuseSize(*this, SelectTextForControl(shown, info->GetText()), [](CEditComboBox& box) {
      static_cast<CEditComboBox_FontSize&>(box).ShowRangeError();
    });
  }
  return 1;
}

bool CEditComboBox_FontSize::IsValid() {
  // Only a box in the normal display state is checked, so text in a hidden or disabled one cannot
  // hold the user up.
  if (GetDisplayState() != kDspNormal) return true;
  std::u16string text;
  GetEditText(text);
  if (IsSizeTextValid(text)) return true;
  std::u16string shown;
  if (const CDspInfo* info = GetDspInfo()) SelectTextForControl(shown, info->GetText());
  return RefuseSize(*this, shown, [](CEditComboBox& box) {
    static_cast<CEditComboBox_FontSize&>(box).ShowRangeError();
  });
}

// --- CEditComboBox_HFFontSize --------------------------------------------------------------

void CEditComboBox_HFFontSize::UpdateLabel(uint8_t, bool) {
  ReadSizeLimits(*this, m_first, m_second);
}

bool CEditComboBox_HFFontSize::IsSizeTextValid(const std::u16string& text) {
  for (char16_t c : text)
    if (c < u'0' || c > u'9') return false;
  // Empty text is refused even if the minimum length is 0; it would otherwise count as size 0
  // below.
  if (!LengthWithin(GetDspInfo(), text) || text.empty()) return false;
  // Digits only, so a long text is only a large number: beyond the maximum either way.
  int64_t value = 0;
  for (char16_t c : text) {
    value = value * 10 + (c - u'0');
    // Stopping at the first value past the 32-bit range keeps the next multiplication within 64
    // bits, however long the text is.
    if (value > INT32_MAX) return false;
  }
  return m_first <= value && value <= m_second;
}

void CEditComboBox_HFFontSize::ShowRangeError() { ShowSizeRangeMessage(*this, m_first, m_second); }

LRESULT CEditComboBox_HFFontSize::OnEditKillFocus(CMsgInfo& message) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 1;
  std::u16string text;
  GetEditText(text);
  if (IsSizeTextValid(text)) {
    // The round trip through a number drops leading zeros: "012" is stored and shown as "12". The
    // check above has already kept the value within 32 bits.
    const std::u16string number = Utf8ToWide(std::to_string(std::atoi(WideToUtf8(text).c_str())));
    CommitSizeText(*this, number, number, message);
    return 1;
  }
  if (ShouldCheckOnKillFocus(&message))
    RefuseSize(*this, info->GetText(), [](CEditComboBox& box) {
      static_cast<CEditComboBox_HFFontSize&>(box).ShowRangeError();
    });
  return 1;
}

bool CEditComboBox_HFFontSize::IsValid() {
  if (GetDisplayState() != kDspNormal) return true;
  std::u16string text;
  GetEditText(text);
  if (IsSizeTextValid(text)) return true;
  const CDspInfo* info = GetDspInfo();
  return RefuseSize(
      *this, info != nullptr ? info->GetText() : std::u16string(),
      [](CEditComboBox& box) { static_cast<CEditComboBox_HFFontSize&>(box).ShowRangeError(); });
}

// --- CListBox_HFPrintedItems ---------------------------------------------------------------

bool CListBox_HFPrintedItems::Update() {
  const bool result = CListBox::Update();
  // The rows also show each item's print and position options, which are not this list's own
  // value, so the whole window is redrawn whatever the base class returns.
  InvalidateRect(GetControlWindow(), nullptr, TRUE);
  return result;
}

LRESULT CListBox_HFPrintedItems::OnCommand(CMsgInfo& message) {
  // A double click is handled here alone and does not reach the base class.
  if (HIWORD(message.GetWParam()) == LBN_DBLCLK) return OnDoubleClick(message);
  return CListBox::OnCommand(message);
}

std::u16string CListBox_HFPrintedItems::GetPositionText(const std::string& position) {
  static constexpr struct {
    const char* option;
    UINT string;
  } kPositions[] = {{"LeftTop", 20521},    {"Top", 20522},    {"RightTop", 20523},
                    {"LeftBottom", 20524}, {"Bottom", 20525}, {"RightBottom", 20526}};
  for (const auto& row : kPositions) {
    if (position != row.option) continue;
    std::u16string text, shown;
    if (!GetDataMgr()->LoadString(row.string, text)) return {};
    return SelectTextForControl(shown, text);
  }
  return {};
}

// Works out one row from three places: the item's display name, the value of "HF" + item +
// "ToPrint", and the value of "HF" + item + "Position". A failed read leaves its column empty, and
// an unreadable print option leaves the position empty as well.
CListBox_HFPrintedItems::Columns CListBox_HFPrintedItems::GetItemColumns(uint32_t visible) {
  Columns columns;
  const CDspInfo* info = GetDspInfo();
  if (info == nullptr) return columns;
  IDataMgr* data = GetDataMgr();
  const std::string item = info->GetOptionName(info->GetIndexOfVisible(visible));
  if (!data->GetOptionDisplayName(GetFeatureName(), item, columns.name)) columns.name.clear();
  const std::string toPrint = "HF" + item + "ToPrint";
  std::string printed;
  if (FAILED(data->GetOptionString(toPrint, printed))) return columns;
  if (!data->GetOptionDisplayName(toPrint, printed, columns.print)) columns.print.clear();
  // An item that is not printed still shows its "Off" text but no position.
  if (printed == "Off") return columns;
  std::string position;
  if (SUCCEEDED(data->GetOptionString("HF" + item + "Position", position)))
    columns.position = GetPositionText(position);
  return columns;
}

void CListBox_HFPrintedItems::DrawItemText(const DRAWITEMSTRUCT& item, uint32_t) {
  const Columns columns = GetItemColumns(item.itemID);
  const LONG w = item.rcItem.right;
  // The columns take a half, a sixth and a third of the width: at 300 the edges are 0, 150, 200
  // and 300.
  const LONG edges[4] = {0, w / 2, 2 * w / 3, w};
  const std::u16string* texts[3] = {&columns.name, &columns.print, &columns.position};
  SetBkMode(item.hDC, TRANSPARENT);
  for (int i = 0; i < 3; ++i) {
    RECT rect = item.rcItem;
    rect.left = edges[i] + 1;
    rect.right = edges[i + 1];
    DrawTextW(item.hDC, texts[i]->c_str(), -1, &rect, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
  }
}

LRESULT CListBox_HFPrintedItems::OnDoubleClick(CMsgInfo& message) {
  if (GetUIInfo() != nullptr && !GetUIInfo()->MayChangeSettings()) return 1;
  IDataMgr* data = GetDataMgr();
  std::string item;
  // The item comes from the feature's current value, not from the mouse position, so the clicked
  // row must already be the selected one.
  if (FAILED(data->GetOptionString(GetFeatureName(), item))) return 0;
  const std::string feature = "HF" + item + "ToPrint";
  // A temporary display info for the item's print option, since this list's own info covers only
  // the choice of item. The smart pointer frees it on each way out.
  std::unique_ptr<CDspInfo> printed(CDspInfo::Create(data, feature, nullptr));
  if (printed == nullptr) return 0;
  // Both calls must come before the display state and the next option are asked for, as a new info
  // holds neither the feature's options nor its value.
  printed->Refresh(feature);
  printed->ReadValue();
  if (printed->GetDisplayState() == kDspDisabled) return 0;
  CCstMessageCreator creator(data, StringLibraries(data), GetDialogWindow());
  const uint32_t next = printed->GetNextSelectableIndex();
  // SelectVisibleOption takes a position among the visible options, so the option index is
  // converted first.
  if (!printed->SelectVisibleOption(&creator, printed->CountVisibleOptions(next))) return 0;
  message.RequestUpdate();
  InvalidateRect(GetControlWindow(), nullptr, TRUE);
  return 1;
}

// --- CComboBox_HFFont and CDspInfo_HFFont --------------------------------------------------

bool CComboBox_HFFont::Init(CToolTip* tip) {
  if (HasDspInfo()) return true;
  SetDspInfo(new CDspInfo_HFFont(GetDataMgr()));
  AttachToolTip(tip);
  if (!IsAvailable()) {
    RefreshShowState();
    return false;
  }
  return true;
}

void CComboBox_HFFont::GetToolTipItemText(std::u16string& out) {
  if (FAILED(GetDataMgr()->GetOptionWide(GetFeatureName(), out))) out.clear();
}

bool CDspInfo_HFFont::SetFeature(const std::string& name) {
  if (!CDspInfo::SetFeature(name)) return false;
  // LoadFontList appends, so without this a second call would list the fonts twice.
  ClearOptions();
  LoadFontList();
  return true;
}

void CDspInfo_HFFont::LoadFontList() {
  std::unique_ptr<CFontSubstitute> table =
      CFontSubstitute::Create(m_data, m_data->GetPrinterHandle());
  if (table != nullptr) {
    FontNameList fonts;
    // The first choice stands for "no substitution": no font.
    if (SUCCEEDED(table->GetSubstituteChoices(fonts)) && !fonts.empty()) fonts.erase(fonts.begin());
    table->GetTrueTypeFonts(fonts);
    // The entries have no option name; ReadValue and SelectVisibleOption work with the text alone.
    for (const std::u16string& font : fonts) m_options.push_back(OptionEntry{"", font, 0});
  }
  // Called for its side effect: an empty setting gets the default font, even when no substitution
  // table could be made.
  GetCurrentFont();
}

std::u16string CDspInfo_HFFont::GetCurrentFont() {
  std::u16string font;
  if (FAILED(m_data->GetOptionWide(m_feature, font))) font.clear();
  if (!font.empty()) return font;
  if (!m_data->LoadString(kDefaultHFFontString, font)) font.clear();
  m_data->SetOptionWide(m_feature, font);
  return font;
}

// Looks the stored font up by its text. A font that is not in the list selects entry 0 while the
// stored setting stays as it is. The result is true only if the index moved.
bool CDspInfo_HFFont::ReadValue() {
  const std::u16string font = GetCurrentFont();
  uint32_t index = 0;
  for (uint32_t i = 0; i < m_options.size(); ++i)
    if (m_options[i].text == font) {
      index = i;
      break;
    }
  if (index == m_current) return false;
  m_current = index;
  return true;
}

bool CDspInfo_HFFont::SelectVisibleOption(CCstMessageCreator*, uint32_t visible) {
  const uint32_t index = GetIndexOfVisible(visible);
  // The second test also covers an empty list, where no index is valid.
  if (index == m_current || index >= m_options.size()) return false;
  m_current = index;
  m_data->SetOptionWide(m_feature, m_options[index].text);
  return true;
}

// --- CCheckBox_HFFontBoldItalic ------------------------------------------------------------

int CCheckBox_HFFontBoldItalic::OnInitDone() {
  std::string feature;
  if (!GetDataMgr()->GetFeature(GetControlName(), feature)) feature.clear();
  HDC dc = GetDC(GetDialogWindow());
  if (dc == nullptr) {
    Update();
    return 0;
  }
  // Ten points in pixels: 13 at 96 dpi. CreateFontW gets it negated, which asks for character
  // height rather than cell height.
  const int height = MulDiv(GetDeviceCaps(dc, LOGPIXELSY), 10, 72);
  ReleaseDC(GetDialogWindow(), dc);
  std::u16string face;
  if (!GetDataMgr()->LoadString(kBoxFontFaceString, face)) face.clear();
  // Made once and kept, because the button goes on using the font without owning it; the
  // destructor deletes it.
  if (m_font == nullptr)
    m_font = CreateFontW(-height, 0, 0, 0, FW_BOLD, feature == "HFFontItalic" ? TRUE : FALSE, 0, 0,
                         0, 0, 0, 0, 0, face.c_str());
  SendMessageW(GetButtonWindow(), WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
  Update();
  return 0;
}

// --- CComboBox_HFFontColor -----------------------------------------------------------------

COLORREF CComboBox_HFFontColor::ColorOf(const std::string& option) {
  static constexpr struct {
    const char* option;
    COLORREF color;
  } kColors[] = {{"Black", RGB(0, 0, 0)},       {"Red", RGB(255, 51, 0)},
                 {"Orange", RGB(255, 153, 51)}, {"Yellow", RGB(255, 204, 0)},
                 {"Green", RGB(99, 137, 101)},  {"Blue", RGB(51, 102, 204)},
                 {"Purple", RGB(141, 81, 147)}};
  for (const auto& row : kColors)
    if (option == row.option) return row.color;
  return RGB(0, 0, 0);
}

void CComboBox_HFFontColor::DrawItemImage(DRAWITEMSTRUCT& item) {
  const CDspInfo* info = GetDspInfo();
  if (info == nullptr) return;
  const COLORREF color = ColorOf(info->GetOptionName(info->GetIndexOfVisible(item.itemID)));
  TEXTMETRICW metrics{};
  GetTextMetricsW(item.hDC, &metrics);
  const int h = metrics.tmHeight;
  const int left = item.rcItem.left;
  // Centres a square as high as the text: in a row 20 high with text 16 high it starts 2 pixels
  // down.
  const int top = item.rcItem.top + (item.rcItem.bottom - item.rcItem.top - h) / 2;
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HBRUSH brush = CreateSolidBrush(color);
  const HGDIOBJ oldPen = SelectObject(item.hDC, pen);
  const HGDIOBJ oldBrush = SelectObject(item.hDC, brush);
  Rectangle(item.hDC, left, top, left + h, top + h);
  // The old objects go back first, since a pen or brush must not be deleted while selected into a
  // device context.
  SelectObject(item.hDC, oldBrush);
  SelectObject(item.hDC, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

}  // namespace Qvpf
