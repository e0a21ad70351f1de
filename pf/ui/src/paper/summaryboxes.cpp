// pf/ui/src/paper/summaryboxes.cpp - the paper and finishing summary boxes of the paper tab
// Both boxes are read-only: each refresh writes their settings out as lines of words, and a
// click into one opens the menu of its select button.
#include "qvui/featurecontrols/fc_edits.h"

#include "qvpf/attrquery.h"
#include "qvpf/codepage.h"
#include "qvpf/datamgr.h"
#include "qvpf/textutil.h"
#include "qvui/controls/dspinfo.h"
#include "qvui/controls/editbox.h"
#include "qvui/layout/mixsizepartner.h"
#include "qvui/paper/finisherpictures.h"
#include "qvui/paper/jobhelpers.h"
#include "qvui/paper/summaryboxes.h"
#include "qvui/paper/traytexts.h"
#include "win/error.h"
#include "win/user.h"

#include <algorithm>
#include <vector>

namespace Qvpf {
namespace {

// Builds two summary texts out of small line builders, each of which fills a string and reports
// whether its line applies. Option values come through SummaryRead, which turns a failed read into
// an empty string, and display texts through helpers that do the same. The paper box starts with
// the paper size and adds the other lines after it; the finishing box joins whichever lines it
// gets. For a fax job the first shrinks to the size line and the second becomes empty. The paper
// box must count the tray sizes before it builds lines, because the tray descriptions use that
// count.
constexpr char16_t kSummaryLineBreak[] = u"\r\n";

std::string SummaryRead(IDataMgr* data, const std::string& feature, bool* read = nullptr) {
  std::string value;
  // A null data manager counts as a failed read. The optional flag lets a caller tell a failed
  // read from an option that is really empty.
  const bool ok = data != nullptr && SUCCEEDED(data->GetOptionString(feature, value));
  if (!ok) value.clear();
  if (read != nullptr) *read = ok;
  return value;
}

std::u16string SummaryOptionText(IDataMgr* data, const std::string& feature,
                                 const std::string& option) {
  std::u16string name;
  // Without a display name the text is empty rather than the raw option name, so internal names
  // don't reach the box.
  if (data == nullptr || !data->GetOptionDisplayName(feature, option, name)) name.clear();
  return name;
}

std::u16string SummaryFeatureText(IDataMgr* data, const std::string& feature) {
  std::u16string name;
  if (data == nullptr || !data->GetFeatureDisplayName(feature, name)) name.clear();
  return name;
}

std::u16string SummaryUiString(IDataMgr* data, UINT id) {
  std::u16string text;
  if (data == nullptr || !data->LoadString(id, text)) text.clear();
  return text;
}

// These two values mean that no particular tray is chosen. The paper colour line needs one of
// them, and the input bin line is left out for both.
bool IsSummaryAutoBin(const std::string& bin) { return bin == "Auto" || bin == "Auto_Type_Color"; }

// \p text after a line break when \p to already holds a line.
void AppendSummaryLine(std::u16string& to, const std::u16string& text) {
  // An empty text adds no line break either, so no blank line appears in the box.
  if (text.empty()) return;
  if (!to.empty()) to += kSummaryLineBreak;
  to += text;
}

// A summary's menu: none while the layout's select button exists and is disabled.
std::string MenuUnlessButtonDisabled(CCtrlBase& box, const char* button, const char* menu) {
  std::u16string libraries;
  uint32_t id = 0;
  // If the layout has no resource for the button, nothing can block the menu and its name is
  // returned.
  if (!box.GetDataMgr()->GetResource(button, "Resource", libraries, id)) return menu;
  HWND item = GetDlgItem(box.GetDialogWindow(), static_cast<int>(id));
  // Once the resource is known, the dialog item must exist and be enabled; a null item gives no
  // menu, just like a disabled one.
  return item != nullptr && IsWindowEnabled(item) ? menu : std::string();
}

}  // namespace

// --- Text rules shared by both boxes ---------------------------------------------------------

std::u16string SummaryName(CCtrlBase& box, const std::u16string& text) {
  std::u16string out;
  return box.SelectTextForControl(out, text);
}

std::u16string SummaryLabel(CCtrlBase& box, const std::u16string& text) {
  // An edit control shows accelerator marks as plain characters, so labels meant for buttons or
  // static texts lose them here.
  return RemoveAcceleratorMarks(SummaryName(box, text));
}

std::u16string SummaryBracketed(IDataMgr* data, const std::u16string& text) {
  // The brackets are looked up as display names, so they come from the data manager and not from
  // this code. One that isn't found is left out.
  return SummaryFeatureText(data, "Parentheses_Left") + text +
         SummaryFeatureText(data, "Parentheses_Right");
}

// --- CEditBox_PaperSummary -----------------------------------------------------------------

bool CEditBox_PaperSummary::Update() {
  IDataMgr* data = GetDataMgr();
  // Fills m_duplicates, which GetTrayPaperSizeText passes on. It must run before the lines below
  // are built, or tray descriptions would use the counts of an earlier refresh.
  CountTrayPaperSizes(m_duplicates, data);
  CEditBox::UpdateLabel(GetChangeFlags(), false);
  std::u16string text, line;
  // The result can be ignored: GetSettingLine refuses only "PaperColor" and "PaperType", so the
  // size line is there even when its name is empty.
  GetSettingLine("PaperSize", text);
  if (!FeatureValueEquals(data, "JobType", "Fax")) {
    auto add = [&](bool shown) {
      // The builder runs while the argument is evaluated, so the line is already filled when this
      // body reads it. The break can be added without a test because the size line stands first.
      if (shown) text += kSummaryLineBreak + line;
      line.clear();
    };
    add(GetMixedSizeLine(line));
    add(GetSettingLine("PaperColor", line));
    add(GetSettingLine("PaperType", line));
    add(GetInputBinLine(line));
    add(GetCoverLine("AddFrontCover", "FrontCoverTray", kFrontCoverString, line));
    add(GetCoverLine("AddBackCover", "BackCoverTray", kBackCoverString, line));
    add(GetCoverLine("InsertSeparators", "SeparatorTray", kSeparatorsString, line));
    add(GetTransparencySeparatorLine(line));
  }
  m_summary = text;
  // The text is kept in m_summary even when there is no window to show it in.
  if (GetControlWindow() != nullptr) SetWindowTextW(GetControlWindow(), m_summary.c_str());
  RefreshShowState();
  return true;
}

std::string CEditBox_PaperSummary::GetMenuName() {
  // The menu belongs to one control; a box of this class under another name has none.
  if (GetControlName() != "EDT_T003_PaperSummary") return {};
  return MenuUnlessButtonDisabled(*this, "BTN_T003_SelectPaper", "MN_SelectPaper");
}

bool CEditBox_PaperSummary::GetSettingLine(const std::string& feature, std::u16string& out) {
  out.clear();
  IDataMgr* data = GetDataMgr();
  const std::string bin = SummaryRead(data, "InputBin");
  bool read = false;
  const std::string option = SummaryRead(data, feature, &read);
  // With a particular tray chosen the colour line is dropped. A failed read drops it too, so the
  // label doesn't appear without a value.
  if (feature == "PaperColor" && (!IsSummaryAutoBin(bin) || !read)) return false;
  if (feature == "PaperType") {
    const bool printer = SummaryRead(data, "pfsst_DeviceType") == "Printer";
    // A device other than "Printer" shows the type only with an automatic bin. A "Printer" also
    // shows it for a particular tray, except "Bypass", where GetInputBinLine already writes the
    // type behind the tray name.
    if (!IsSummaryAutoBin(bin) && !printer) return false;
    if (bin == "Bypass" && printer) return false;
  }
  std::u16string name = SummaryName(*this, SummaryOptionText(data, feature, option));
  if (feature == "PaperType") AppendTabStockNumber(option, name);
  out = SummaryLabel(*this, SummaryFeatureText(data, feature)) + u": " + name;
  return true;
}

bool CEditBox_PaperSummary::GetMixedSizeLine(std::u16string& out) {
  out.clear();
  IDataMgr* data = GetDataMgr();
  if (!FeatureValueEquals(data, "EnableMixSizePrint", "True")) return false;
  out = SummaryLabel(*this, SummaryUiString(data, kMixedSizeString)) + u": ";
  std::string partner;
  // Without a partner size the line still counts and ends after the label and colon.
  if (GetMixSizePartnerPaper(SummaryRead(data, "PaperSize"), partner))
    out += SummaryName(*this, SummaryOptionText(data, "PaperSize", partner));
  return true;
}

bool CEditBox_PaperSummary::GetInputBinLine(std::u16string& out) {
  out.clear();
  IDataMgr* data = GetDataMgr();
  const std::string bin = SummaryRead(data, "InputBin");
  // An automatic bin names no tray, so there is no line; GetSettingLine covers this case with
  // colour and type.
  if (IsSummaryAutoBin(bin)) return false;
  const std::u16string name = SummaryOptionText(data, "InputBin", bin);
  if (bin == "Bypass") {
    // The option that holds the bypass paper type depends on PDLKind: "PaperType" for "PS",
    // "BypassPaperType" otherwise. The line has no label and reads as the tray name, a comma and
    // the type.
    const std::string feature =
        SummaryRead(data, "PDLKind") == "PS" ? "PaperType" : "BypassPaperType";
    const std::string type = SummaryRead(data, feature);
    std::u16string typeName = SummaryName(*this, SummaryOptionText(data, feature, type));
    AppendTabStockNumber(type, typeName);
    out = name + u", " + typeName;
    return true;
  }
  out = SummaryLabel(*this, SummaryUiString(data, kTrayString)) + u": " + name;
  std::u16string description;
  // The brackets are added only when there is a description, so an unknown tray content doesn't
  // leave an empty pair.
  if (GetTrayDescription(bin, description)) out += SummaryBracketed(data, description);
  return true;
}

bool CEditBox_PaperSummary::GetCoverLine(const std::string& switchFeature,
                                         const std::string& trayFeature, UINT stringId,
                                         std::u16string& out) {
  out.clear();
  IDataMgr* data = GetDataMgr();
  bool read = false;
  // The order matters: SummaryRead sets the flag while the left side is evaluated. Testing the
  // flag first would see its initial false and refuse the line each time.
  if (SummaryRead(data, switchFeature, &read) == "Off" || !read) return false;
  const std::string tray = SummaryRead(data, trayFeature);
  out = SummaryLabel(*this, SummaryUiString(data, stringId)) + u": " +
        SummaryName(*this, SummaryOptionText(data, trayFeature, tray));
  // What follows the tray name depends on the tray: the bypass adds its paper type, the interposer
  // adds a type only for "TabStock", and other trays add the bracketed description.
  if (tray == "Bypass") {
    const std::string type = SummaryRead(data, "BypassPaperType");
    std::u16string typeName = SummaryName(*this, SummaryOptionText(data, "BypassPaperType", type));
    AppendTabStockNumber(type, typeName);
    out += u", " + typeName;
  } else if (tray == "Interposer") {
    const std::string type = SummaryRead(data, "InterposerPaperType");
    if (type == "TabStock")
      out += u", " + SummaryName(*this, SummaryOptionText(data, "InterposerPaperType", type));
  } else {
    std::u16string description;
    if (GetTrayDescription(tray, description)) out += SummaryBracketed(data, description);
  }
  return true;
}

bool CEditBox_PaperSummary::GetTransparencySeparatorLine(std::u16string& out) {
  out.clear();
  IDataMgr* data = GetDataMgr();
  if (SummaryRead(data, "SeparatorOptions") == "None") return false;
  out = SummaryLabel(*this, SummaryUiString(data, kTransparencyString)) + u": ";
  const std::string tray = SummaryRead(data, "OHPPaperTray");
  // Automatic choice has a text of its own and ends the line, since there is no tray to describe.
  if (tray == "Auto") {
    out += SummaryUiString(data, kTransparencyAutoString);
    return true;
  }
  out += SummaryName(*this, SummaryOptionText(data, "OHPPaperTray", tray));
  if (tray == "Bypass") {
    // Under "PS" the type comes from "OHPPaperType", not from the "PaperType" used in
    // GetInputBinLine; otherwise both read "BypassPaperType".
    const std::string feature =
        SummaryRead(data, "PDLKind") == "PS" ? "OHPPaperType" : "BypassPaperType";
    const std::string type = SummaryRead(data, feature);
    std::u16string typeName = SummaryName(*this, SummaryOptionText(data, feature, type));
    AppendTabStockNumber(type, typeName);
    out += u", " + typeName;
    return true;
  }
  std::u16string description;
  if (GetTrayDescription(tray, description)) out += SummaryBracketed(data, description);
  return true;
}

void CEditBox_PaperSummary::AppendTabStockNumber(const std::string& option, std::u16string& text) {
  // Other paper types leave the text unchanged, so callers can pass their option without testing
  // it first.
  if (option != "Tab1" && option != "Tab2" && option != "Tab3" && option != "Tab4") return;
  // At most four digits; anything else reads as 0.
  const std::string value = SummaryRead(GetDataMgr(), "NumberInSequence");
  // The digit and length tests keep std::stoi from throwing or overflowing. "12" gives 12, while
  // "12a", "-1" and "12345" give 0, and that 0 is still written in brackets after the name.
  int32_t number = 0;
  if (!value.empty() && value.size() <= 4 &&
      std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
    number = std::stoi(value);
  text += SummaryBracketed(GetDataMgr(), Utf8ToWide(std::to_string(number)));
}

bool CEditBox_PaperSummary::GetTrayDescription(const std::string& option, std::u16string& out) {
  out.clear();
  IDataMgr* data = GetDataMgr();
  // Where the query isn't allowed, the callers show the tray name without details.
  if (!IsBidiQueryAllowed(data)) return false;
  std::vector<std::string> names;
  // The option must be one of the "InputBin" names; this also turns away an empty option left by a
  // failed read.
  if (FAILED(data->GetOptionNames("InputBin", names)) ||
      std::find(names.begin(), names.end(), option) == names.end() || m_paperInfo == nullptr)
    return false;
  // The refresh comes before the search, so that index and visible count are taken from the
  // current option list.
  m_paperInfo->Refresh("InputBin");
  uint32_t index = 0;
  while (index < m_paperInfo->GetOptionCount() && m_paperInfo->GetOptionName(index) != option)
    ++index;
  uint32_t position = m_paperInfo->CountVisibleOptions(index);
  // "Auto_Type_Color" is a second automatic entry that would shift the tray numbers by one. With
  // it in the list, position 2 becomes 1. Position 0 is left alone because the unsigned value
  // would wrap around.
  if (std::find(names.begin(), names.end(), "Auto_Type_Color") != names.end() && position > 0)
    --position;
  const uint32_t tray = AdjustTrayNumber(data, position);
  // The results of the three calls are ignored; what counts is whether each text is empty.
  GetTrayPaperSizeText(TrayFeatureName("PaperSize_Tray", tray), out);
  // Colour, then type, each after ", " when there is text before it.
  std::u16string colour, type;
  GetTrayPaperColorText(TrayFeatureName("PaperColor_Tray", tray), colour);
  GetTrayPaperTypeText(TrayFeatureName("PaperType_Tray", tray), type);
  // Size "A4", no colour and type "Plain" give "A4, Plain". With no size the first piece found
  // starts the text without a comma.
  for (const std::u16string* piece : {&colour, &type}) {
    if (piece->empty()) continue;
    if (!out.empty()) out += u", ";
    out += *piece;
  }
  // True means there is text to show, which is what the callers rely on before adding brackets.
  return !out.empty();
}

bool CEditBox_PaperSummary::GetTrayPaperSizeText(const std::string& feature, std::u16string& out) {
  return MakeTrayPaperSizeText(GetDataMgr(), feature, m_duplicates, TrayTextForm::Summary, out);
}

bool CEditBox_PaperSummary::GetTrayPaperTypeText(const std::string& feature, std::u16string& out) {
  if (!MakeTrayPaperTypeText(GetDataMgr(), feature, TrayTextForm::Summary, out)) return false;
  // The tray's option is read again because the number depends on the option name, not on the
  // display text just built.
  AppendTabStockNumber(SummaryRead(GetDataMgr(), feature), out);
  return true;
}

bool CEditBox_PaperSummary::GetTrayPaperColorText(const std::string& feature, std::u16string& out) {
  return MakeTrayPaperColorText(GetDataMgr(), feature, TrayTextForm::Summary, out);
}

void CEditBox_PaperSummary::StripBracketedPart(std::u16string& text, UINT stringId) {
  // The namespace must be written out: inside this method the plain name finds the member, which
  // hides the free function.
  Qvpf::StripBracketedPart(text, stringId, GetDataMgr());
}

// --- CEditBox_FinishingSummary -------------------------------------------------------------

namespace {

bool SummaryPositionsShown(IDataMgr* data) {
  // Staple, punch and Z-fold positions appear only when the option is exactly "False"; a
  // mixed-size job shows the finishing without them.
  return FeatureValueEquals(data, "EnableMixSizePrint", "False");
}

// ":\r\n" and the display name of \p positionFeature's current option, one line per
// line of the name, without accelerator marks.
std::u16string SummaryPositionText(CCtrlBase& box, const std::string& positionFeature) {
  IDataMgr* data = box.GetDataMgr();
  const std::u16string name = SummaryName(
      box, SummaryOptionText(data, positionFeature, SummaryRead(data, positionFeature)));
  // The position text starts on a line of its own below the finishing name, so one setting can
  // take up several lines of the box.
  return u":\r\n" + RemoveAcceleratorMarks(ExpandLineBreaks(name));
}

}  // namespace

bool CEditBox_FinishingSummary::Update() {
  IDataMgr* data = GetDataMgr();
  CEditBox::UpdateLabel(GetChangeFlags(), false);
  std::u16string text;
  if (!FeatureValueEquals(data, "JobType", "Fax")) {
    std::u16string line;
    // The order of this list is the order of the lines in the box. A new setting needs a builder
    // with the same signature and an entry here.
    for (auto builder :
         {&CEditBox_FinishingSummary::GetStapleLine, &CEditBox_FinishingSummary::GetPunchLine,
          &CEditBox_FinishingSummary::GetFoldingLine, &CEditBox_FinishingSummary::GetZFoldLine,
          &CEditBox_FinishingSummary::GetCollateLine}) {
      if ((this->*builder)(line)) AppendSummaryLine(text, line);
      line.clear();
    }
  }
  // For a fax job the text is empty, and writing it clears what an earlier refresh left in the
  // box.
  if (GetControlWindow() != nullptr) SetWindowTextW(GetControlWindow(), text.c_str());
  RefreshShowState();
  return true;
}

std::string CEditBox_FinishingSummary::GetMenuName() {
  // Unlike in the paper box, the control's name isn't tested, so the button alone decides.
  return MenuUnlessButtonDisabled(*this, "BTN_T003_SelectFinishing", "MN_SelectFinishing");
}

bool CEditBox_FinishingSummary::GetStapleLine(std::u16string& out) {
  out.clear();
  IDataMgr* data = GetDataMgr();
  bool read = false;
  const std::string staple = SummaryRead(data, "StapleInMenu", &read);
  // A failed read is treated like "Off", so no line is built from an empty option.
  if (!read || staple == "Off") return false;
  out = SummaryName(*this, SummaryOptionText(data, "StapleInMenu", staple));
  if (SummaryPositionsShown(data))
    out += SummaryPositionText(*this, staple == "Staple1" ? "1Staple" : "2Staple");
  return true;
}

bool CEditBox_FinishingSummary::GetPunchLine(std::u16string& out) {
  out.clear();
  IDataMgr* data = GetDataMgr();
  bool read = false;
  const std::string punch = SummaryRead(data, "PunchHoleInMenu", &read);
  if (!read || punch == "None") return false;
  out = SummaryName(*this, SummaryOptionText(data, "PunchHoleInMenu", punch));
  // Punching has no position feature of its own here; it reads "2Staple", the same one that two
  // staples use.
  if (SummaryPositionsShown(data)) out += SummaryPositionText(*this, "2Staple");
  return true;
}

bool CEditBox_FinishingSummary::GetFoldingLine(std::u16string& out) {
  out.clear();
  IDataMgr* data = GetDataMgr();
  bool read = false;
  const std::string fold = SummaryRead(data, "FoldingType", &read);
  if (!read || fold == "Off") return false;
  // The inside and outside variants share one title, and so do the two multiple-sheet bi-folds:
  // "BiFoldSingleInside" is shown under "BiFoldSingleTitle". A value not listed below serves as
  // its own title feature. The exact variant still follows after the colon.
  std::string title = fold;
  if (fold == "BiFoldSingleInside" || fold == "BiFoldSingleOutside")
    title = "BiFoldSingleTitle";
  else if (fold == "BiFoldMutiple" || fold == "BiFoldAndStapleMultiple")
    title = "BiFoldMultipleTitle";
  else if (fold == "CTriFoldSingleInside" || fold == "CTriFoldSingleOutside")
    title = "CTriFoldSingleTitle";
  else if (fold == "ZTriFoldSingleInside" || fold == "ZTriFoldSingleOutside")
    title = "ZTriFoldSingleTitle";
  out = SummaryName(*this, SummaryFeatureText(data, title)) + u": " +
        SummaryLabel(*this, SummaryOptionText(data, "FoldingType", fold));
  return true;
}

bool CEditBox_FinishingSummary::GetZFoldLine(std::u16string& out) {
  out.clear();
  IDataMgr* data = GetDataMgr();
  bool read = false;
  // As in GetCoverLine, the read has to stand left of the flag test, because it sets the flag.
  if (SummaryRead(data, "ZFoldHalfSheet", &read) == "Off" || !read) return false;
  out = SummaryLabel(*this, SummaryFeatureText(data, "ZFoldHalfSheet"));
  // The orientation follows the same rule as the staple and punch positions; without it the line
  // is just the label.
  if (SummaryPositionsShown(data)) {
    const std::string orientation = SummaryRead(data, "ZFoldHalfSheetOrientation");
    out += u": " +
           SummaryLabel(*this, SummaryOptionText(data, "ZFoldHalfSheetOrientation", orientation));
  }
  return true;
}

bool CEditBox_FinishingSummary::GetCollateLine(std::u16string& out) {
  IDataMgr* data = GetDataMgr();
  // Collate has no "off" case, so this builder returns true each time. If the display name is
  // missing, AppendSummaryLine drops the empty text.
  out = SummaryName(*this, SummaryOptionText(data, "Collate", SummaryRead(data, "Collate")));
  return true;
}

}  // namespace Qvpf
