// pf/ui/src/specialpages/sp_papercontrols.cpp - the paper controls of the special pages
// Summary boxes, the paper menus and lists, the no-change entry, the tray-8 inserter
// switch, the duplex picture and the Defaults buttons of the Add dialogs and of the
// advanced paper selection. While "CoverOptions" is "Both" the back cover's paper follows
// the front cover's: a choice on either side is copied to the other.
#include "qvui/specialpages/sp_dspinfo.h"

#include "qvpf/codepage.h"
#include "qvpf/cst_message.h"
#include "qvpf/datamgr.h"
#include "qvpf/textutil.h"
#include "qvui/controls/systemuiinfo.h"
#include "qvui/controls/tooltip.h"
#include "qvui/featurecontrols/fc_buttons.h"
#include "qvui/featurecontrols/fc_combos.h"
#include "qvui/featurecontrols/fc_edits.h"
#include "qvui/featurecontrols/fc_menus.h"
#include "qvui/featurecontrols/fc_pictures.h"
#include "qvui/featurecontrols/fc_rowclasses.h"
#include "qvui/screens/uicmd_default.h"
#include "qvui/specialpages/sp_listviewdisplayinfo.h"
#include "sp_settings.h"
#include "win/error.h"
#include "win/memory.h"
#include "win/text.h"
#include "win/user.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace Qvpf {

namespace {

// Returned by GetBitmapId while the no-change entry is current and the feature has pictures of its
// own.
constexpr UINT kNoChangePicture = 54227;
// Constraint state at which BuildSummaryText ignores the inserter switch and writes the paper
// lines instead.
constexpr int32_t kCstStateHidden = 10;

// CDspInfo_NoChange::SetFeature builds such names itself by adding "NoChange" to a feature name,
// so a change of spelling has to be made in both places.
constexpr const char* kPaperFlags[] = {"SPPaperSizeNoChange", "SPPaperColorNoChange",
                                       "SPPaperTypeNoChange"};

// The pairs that make one paper equal to the other: {first paper, second paper}.
constexpr const char* kCoverPairs[][2] = {
    {"SPPaperSize", "SPPaperSize2nd"},
    {"SPPaperType", "SPPaperType2nd"},
    {"SPPaperColor", "SPPaperColor2nd"},
    {"SPTray8Inserter", "SPTray8Inserter2nd"},
    {"OpenSPAdvancedPaperSelection", "OpenSPAdvancedPaperSelection2nd"},
};

// A failed read counts as no match, so a test for "On" and a test for "Off" are both false then.
bool Reads(IDataMgr* data, const char* feature, const char* value) {
  std::string current;
  return SUCCEEDED(data->GetOptionString(feature, current)) && current == value;
}

// The first \p pairs of kCoverPairs: to the second paper as wide texts, or to the first
// as texts.
void CopyCoverPaper(IDataMgr* data, bool toSecond, size_t pairs = std::size(kCoverPairs)) {
  // A value that cannot be read is skipped: its target keeps what it had and the remaining pairs
  // are still copied.
  for (size_t i = 0; i < pairs; ++i) {
    const char* from = kCoverPairs[i][toSecond ? 0 : 1];
    const char* to = kCoverPairs[i][toSecond ? 1 : 0];
    if (toSecond) {
      std::u16string value;
      if (SUCCEEDED(data->GetOptionWide(from, value))) data->SetOptionWide(to, value);
    } else {
      std::string value;
      if (SUCCEEDED(data->GetOptionString(from, value))) data->SetOptionString(to, value);
    }
  }
}

// Writes only where a switch reads "On"; one that is "Off" already or cannot be read is not
// written.
void Tray8SwitchesOff(IDataMgr* data) {
  for (const char* feature : {"SPTray8Inserter", "SPTray8Inserter2nd"})
    if (Reads(data, feature, "On")) data->SetOptionString(feature, "Off");
}

// The multi-edit class puts an extra entry in front of the options, so the same option has an
// index one higher than in the single-edit class.
CDspInfo* MakePaperInfo(IDataMgr* data, bool multiEdit) {
  if (multiEdit) return CDspInfo_NoChange::Create(data);
  return CDspInfo_SPPaper::Create(data);
}

// A control without UI info counts as changeable; only UI info that refuses changes makes this
// false.
bool MayChange(CCtrlBase& control) {
  return control.GetUIInfo() == nullptr || control.GetUIInfo()->MayChangeSettings();
}

// Fills %1 and %2 of the pattern: "%1 x %2" with "210" and "297" gives "210 x 297". If formatting
// fails the pattern itself is returned, so the caller still has a text to show.
std::u16string FormatTwoInserts(const std::u16string& pattern, const std::u16string& first,
                                const std::u16string& second) {
  // FORMAT_MESSAGE_ARGUMENT_ARRAY makes the last argument an array of DWORD_PTR; the va_list cast
  // below only satisfies the parameter type. The array holds two entries, so a pattern must not
  // use an insert beyond %2.
  DWORD_PTR args[2] = {reinterpret_cast<DWORD_PTR>(first.c_str()),
                       reinterpret_cast<DWORD_PTR>(second.c_str())};
  LPWSTR buffer = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the call stores a pointer to new memory in buffer, which
  // is why the address of buffer is passed where a text is expected.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_ARGUMENT_ARRAY,
      pattern.c_str(), 0, 0, reinterpret_cast<LPWSTR>(&buffer), 0,
      reinterpret_cast<va_list*>(args));
  // The text is copied before LocalFree releases the system's buffer.
  std::u16string text = length != 0 && buffer != nullptr ? std::u16string(buffer, length) : pattern;
  if (buffer != nullptr) LocalFree(buffer);
  return text;
}

}  // namespace

// Multi-edit is a state of the list kept under key 0; without that list the controls behave as for
// a single entry.
bool IsSPMultiEdit() {
  const CSP_ListViewDisplayInfo* model = GetSPDisplayInfo(GetSPDisplayInfoMap(), 0);
  return model != nullptr && model->IsMultiEdit();
}

// --- Display information ------------------------------------------------------------------

std::u16string SPOptionDisplayText(IDataMgr* data, const CDspInfo& info, uint32_t index,
                                   const std::u16string& text) {
  // Only the custom size has inserts to fill; the texts of other options pass through as they are.
  if (info.GetOptionName(index) != "SpecifySize") return text;
  // Settings are ten times the number shown: 2100 appears as 210. The integer division drops the
  // last digit, so 2159 appears as 215.
  const int32_t width = SPIntSetting(data, "SPCustomPageWidth") / 10;
  const int32_t length = SPIntSetting(data, "SPCustomPageLength") / 10;
  return FormatTwoInserts(text, Utf8ToWide(std::to_string(width)),
                          Utf8ToWide(std::to_string(length)));
}

std::u16string CDspInfo_SPPaper::GetOptionText(uint32_t index) const {
  m_displayText = SPOptionDisplayText(m_data, *this, index, CDspInfo_Select::GetOptionText(index));
  return m_displayText;
}

bool CDspInfo_NoChange::SetFeature(const std::string& name) {
  // "SPPaperSize" gives the switch "SPPaperSizeNoChange", which ReadValue, WriteValue and
  // SelectVisibleOption use from then on.
  m_flag = name + "NoChange";
  return CDspInfo_Select::SetFeature(name);
}

bool CDspInfo_NoChange::CollectOptions(std::vector<OptionEntry>& list) {
  if (!CDspInfo_Select::CollectOptions(list)) return false;
  std::u16string text;
  if (!m_data->LoadString(kSPNoChangeText, text)) text.clear();
  // Goes in front of the collected options, so it has index 0 and each real option moves up by
  // one. The other methods of this class rely on that 0. A label that fails to load leaves the
  // entry in place with an empty text.
  list.insert(list.begin(), OptionEntry{"NoChange", text, 0});
  return true;
}

bool CDspInfo_NoChange::ReadValue() {
  // The switch wins over the stored option: while it is "On", entry 0 is current whatever the
  // feature holds. The result here tells whether the current index moved.
  if (Reads(m_data, m_flag.c_str(), "On")) {
    if (m_current == 0) return false;
    m_current = 0;
    return true;
  }
  return CDspInfo_Select::ReadValue();
}

bool CDspInfo_NoChange::WriteValue() {
  // Entry 0 stands for no option, so the switch alone records it and the feature's value is not
  // written.
  if (m_current == 0) {
    if (Reads(m_data, m_flag.c_str(), "On")) return false;
    m_data->SetOptionString(m_flag, "On");
    return true;
  }
  // Must go "Off" along with the write of a real option, or the next ReadValue would return to
  // entry 0.
  m_data->SetOptionString(m_flag, "Off");
  return CDspInfo_Select::WriteValue();
}

bool CDspInfo_NoChange::SelectVisibleOption(CCstMessageCreator* creator, uint32_t visible) {
  // Turns the position in the visible list into an entry index; choosing the current entry again
  // returns false and writes nothing.
  const uint32_t index = GetIndexOfVisible(visible);
  if (index == m_current) return false;
  if (index == 0) {
    m_current = 0;
    m_data->SetOptionString(m_flag, "On");
    return true;
  }
  // Cleared before the base class selects, so that a ReadValue during or after the selection sees
  // the option and not entry 0.
  m_data->SetOptionString(m_flag, "Off");
  return CDspInfo_Select::SelectVisibleOption(creator, visible);
}

std::u16string CDspInfo_NoChange::GetOptionText(uint32_t index) const {
  m_displayText = SPOptionDisplayText(m_data, *this, index, CDspInfo_Select::GetOptionText(index));
  return m_displayText;
}

// --- Summary boxes ------------------------------------------------------------------------

std::u16string CEditBox_SPPaperSummary::SummaryLine(const std::string& feature) {
  IDataMgr* data = GetDataMgr();
  std::u16string name, variant, option;
  if (!data->GetFeatureDisplayName(feature, name)) name.clear();
  // Picks the variant of the feature name for this control. Its accelerator marks are removed
  // below, since an edit box would show them as plain characters. A name that cannot be read
  // leaves its part empty, but the colon and the line break stay.
  SelectTextForControl(variant, name);
  const std::string current = SPSetting(data, feature.c_str());
  if (!data->GetOptionDisplayName(feature, current, option)) option.clear();
  return RemoveAcceleratorMarks(variant) + u": " + option + u"\r\n";
}

std::u16string CEditBox_SPPaperSummary::BuildSummaryText() {
  IDataMgr* data = GetDataMgr();
  const std::string& name = GetControlName();
  if (name == "EDT_D035_JobSettingReferenceSummary" ||
      name == "EDT_D036_JobSettingReferenceSummary" ||
      name == "EDT_D037_JobSettingReferenceSummary") {
    // Compared with "Off", so a setting that cannot be read counts as fitted and the output size
    // is shown.
    const bool fitted = !Reads(data, "FitToNewPage", "Off");
    return SummaryLine(fitted ? "OutputPaperSize" : "PaperSize") + SummaryLine("PaperColor") +
           SummaryLine("PaperType");
  }
  // Only these two boxes read the "2nd" features; the remaining ones show the first paper.
  const bool second =
      name == "EDT_D035_BackCoverPaperSummary" || name == "EDT_D039_SPPaperSummary2nd";
  const std::string suffix = second ? "2nd" : "";
  const std::string tray8 = "SPTray8Inserter" + suffix;
  // All three conditions are needed. If "IsOpenAddExceptionsDialog" cannot be read, the test fails
  // and the paper lines are written.
  if (data->GetConstraintState(tray8.c_str()) != kCstStateHidden &&
      Reads(data, "IsOpenAddExceptionsDialog", "False") && Reads(data, tray8.c_str(), "On")) {
    // The sheet comes from the inserter: its name alone.
    std::u16string text, variant;
    if (!data->GetFeatureDisplayName(tray8, text)) text.clear();
    SelectTextForControl(variant, text);
    return RemoveAcceleratorMarks(variant);
  }
  std::u16string text;
  // Each value whose switch is "On" is left out: with only the size switch "Off" the box has one
  // line. When all three are left out the text is empty and the no-change text takes its place.
  if (!Reads(data, "SPPaperSizeNoChange", "On")) text += SummaryLine("SPPaperSize" + suffix);
  if (!Reads(data, "SPPaperColorNoChange", "On")) text += SummaryLine("SPPaperColor" + suffix);
  if (!Reads(data, "SPPaperTypeNoChange", "On")) text += SummaryLine("SPPaperType" + suffix);
  if (text.empty() && !data->LoadString(kSPNoChangeText, text)) text.clear();
  return text;
}

bool CEditBox_SPPaperSummary::Update() {
  // The base update goes first, so that the summary is the text left in the window.
  CEditBox::Update();
  SetWindowTextW(GetControlWindow(), BuildSummaryText().c_str());
  RefreshShowState();
  return true;
}

std::string CEditBox_SPPaperSummary::GetMenuName() {
  static constexpr const char* kMenus[][3] = {
      {"EDT_D035_CoverPaperSummary", "MN_CoverSelectPaper", "BTN_D035_CoverSelectPaper"},
      {"EDT_D035_BackCoverPaperSummary", "MN_BackCoverSelectPaper",
       "BTN_D035_BackCoverSelectPaper"},
      {"EDT_D036_InsertPaperSummary", "MN_InsertSelectPaper", "BTN_D036_InsertSelectPaper"},
      {"EDT_D037_ExceptionPaperSummary", "MN_ExceptionSelectPaper",
       "BTN_D037_ExceptionSelectPaper"},
  };
  // Each row holds a box, its menu and the button that opens the same choice. A disabled button
  // withholds the menu too; a button whose resource or window is not found does not.
  for (const auto& row : kMenus) {
    if (GetControlName() != row[0]) continue;
    std::u16string libraries;
    uint32_t id = 0;
    if (GetDataMgr()->GetResource(row[2], "Resource", libraries, id)) {
      // GetDlgItem takes the control id, which is the low word of the resource id.
      HWND button = GetDlgItem(GetDialogWindow(), static_cast<int>(id & 0xFFFF));
      if (button != nullptr && !IsWindowEnabled(button)) return {};
    }
    return row[1];
  }
  return {};
}

// --- Paper menus --------------------------------------------------------------------------

bool CMenuItems_SPPaper::IsMultiEdit() { return IsSPMultiEdit(); }

void CMenuItems_SPPaper::CreateDspInfo() {
  CDspInfo* info = MakePaperInfo(GetDataMgr(), IsMultiEdit());
  SetDspInfo(info);
  GetChangeFlags();
  // Read last, once the menu holds the object, so the current index starts at the stored option,
  // or at entry 0 while the no-change switch is "On".
  info->ReadValue();
}

// Only a multi-edit list has a "NoChange" entry, so a single-edit menu gets no separator here.
bool CMenuItems_SPPaper::HasSeparatorAfter(uint32_t index) {
  return GetDspInfo() != nullptr && GetDspInfo()->GetOptionName(index) == "NoChange";
}

// In a multi-edit the separator after entry 0 takes up a position as well. Positions behind it are
// therefore one too high: position 2 becomes index 1, while 0 stays 0.
uint32_t CMenuItems_SPPaper::CommandToVisibleIndex(UINT id) {
  const uint32_t visible = CMenuItems::CommandToVisibleIndex(id);
  return IsMultiEdit() && visible > 0 ? visible - 1 : visible;
}

bool CMenuItems_SPPaper::HandleCommand(UINT id) {
  if (!CMenuItems::HandleCommand(id)) return false;
  IDataMgr* data = GetDataMgr();
  // Choosing a paper takes both covers off the inserter. It happens before the copy below, which
  // carries the inserter switch along with the paper.
  Tray8SwitchesOff(data);
  GetChangeFlags();
  if (GetDspInfo() != nullptr) GetDspInfo()->ReadValue();
  if (!Reads(data, "CoverOptions", "Both")) return true;
  // The side of the menu gives the direction of the copy; menus with other names copy nothing.
  const std::string& name = GetControlName();
  if (name == "MI_BackCoverPaperSize" || name == "MI_BackCoverPaperColor" ||
      name == "MI_BackCoverPaperType")
    CopyCoverPaper(data, false);
  else if (name == "MI_CoverPaperSize" || name == "MI_CoverPaperColor" ||
           name == "MI_CoverPaperType")
    CopyCoverPaper(data, true);
  return true;
}

// --- Paper in the device -----------------------------------------------------------------

namespace {

// Builds the three feature names of one side, so second turns "SPPaperSize" into "SPPaperSize2nd".
void SetSPPaperTargets(bool second, std::string& size, std::string& color, std::string& type) {
  const std::string suffix = second ? "2nd" : "";
  size = "SPPaperSize" + suffix;
  color = "SPPaperColor" + suffix;
  type = "SPPaperType" + suffix;
}

}  // namespace

void CMenuItems_SPPaperInDevice::SetFeatureNames() {
  SetSPPaperTargets(GetControlName() == "MI_SPPaperInDevice2nd", m_sizeFeature, m_colorFeature,
                    m_typeFeature);
}

bool CMenuItems_SPPaperInDevice::IsCurrentTray(const TrayPaperEntry& entry) {
  // While one of the paper values is set to no change there is no complete paper to compare, so no
  // tray counts as current.
  for (const char* flag : kPaperFlags)
    if (Reads(GetDataMgr(), flag, "On")) return false;
  return CMenuItems_PaperInDevice::IsCurrentTray(entry);
}

bool CMenuItems_SPPaperInDevice::ApplyTray(const TrayPaperEntry& entry) {
  IDataMgr* data = GetDataMgr();
  // A tray supplies size, type and colour at once, so all three switches must leave no change
  // before the paper is applied.
  for (const char* flag : {"SPPaperSizeNoChange", "SPPaperTypeNoChange", "SPPaperColorNoChange"})
    data->SetOptionString(flag, "Off");
  data->SetOptionString(
      GetControlName() == "MI_SPPaperInDevice2nd" ? "SPTray8Inserter2nd" : "SPTray8Inserter",
      "Off");
  std::string covers;
  if (FAILED(data->GetOptionString("CoverOptions", covers))) return false;
  // The tray is applied twice: here to the front names, then to the "2nd" names by the final call.
  // The names are members, so they are switched between the two calls.
  if (covers == "Both") {
    data->SetOptionString("SPTray8Inserter", "Off");
    data->SetOptionString("SPTray8Inserter2nd", "Off");
    SetSPPaperTargets(false, m_sizeFeature, m_colorFeature, m_typeFeature);
    CMenuItems_PaperInDevice::ApplyTray(entry);
    SetSPPaperTargets(true, m_sizeFeature, m_colorFeature, m_typeFeature);
  }
  return CMenuItems_PaperInDevice::ApplyTray(entry);
}

bool CMenuAction_SPNoChange::IsAllNoChange() {
  // Asks whether a switch reads "Off" rather than whether all read "On"; a switch that cannot be
  // read does not stand in the way.
  for (const char* flag : kPaperFlags)
    if (Reads(GetDataMgr(), flag, "Off")) return false;
  return true;
}

void CMenuAction_SPNoChange::SetAllNoChange() {
  for (const char* flag : kPaperFlags)
    if (Reads(GetDataMgr(), flag, "Off")) GetDataMgr()->SetOptionString(flag, "On");
}

void CMenuAction_SPNoChange::BuildItems() {
  // For a single entry the menu simply gets no such item.
  if (IsSPMultiEdit()) CMenuAction::BuildItems();
}

std::u16string CMenuAction_SPNoChange::GetLabel() {
  std::u16string text;
  return SelectTextForControl(text, GetFeatureText());
}

UINT CMenuAction_SPNoChange::GetMenuState() {
  // While changes are barred the entry is grey and has no check mark, even if all switches are
  // "On".
  if (!MayChange(*this)) return MFS_GRAYED;
  return IsAllNoChange() ? MFS_CHECKED : 0;
}

bool CMenuAction_SPNoChange::HandleCommand(UINT id) {
  if (!CMenuEntry::HandleCommand(id)) return false;
  // Not a toggle: choosing the entry while it is checked leaves the switches "On".
  if (!IsAllNoChange()) SetAllNoChange();
  return true;
}

std::u16string CMenuAction_SPTray8Inserter::GetLabel() {
  std::u16string text;
  return SelectTextForControl(text, GetFeatureText());
}

UINT CMenuAction_SPTray8Inserter::GetMenuState() {
  UINT state = MayChange(*this) ? StateToMenuFlags(GetDisplayState()) : MFS_GRAYED;
  // The check mark is added to a grey entry too, so a barred switch still shows that it is "On".
  if (Reads(GetDataMgr(), GetFeatureName().c_str(), "On")) state |= MFS_CHECKED;
  return state;
}

bool CMenuAction_SPTray8Inserter::HandleCommand(UINT id) {
  if (!CMenuEntry::HandleCommand(id)) return false;
  CDspInfo* info = GetDspInfo();
  // Acts only on "Off", so choosing the checked entry again does not switch the inserter off;
  // paper choices do that.
  if (info == nullptr || !Reads(GetDataMgr(), GetFeatureName().c_str(), "Off")) return true;
  info->ReadValue();
  std::u16string libraries;
  GetDataMgr()->GetResourceDllNames(u"String", libraries);
  CCstMessageCreator creator(GetDataMgr(), libraries, GetDialogWindow());
  // The switch has two options, so 1 minus the index is the other one: 0 gives 1 and 1 gives 0.
  // The ReadValue above makes sure the index is up to date.
  info->SelectVisibleOption(&creator, 1 - info->GetCurrentIndex());
  return true;
}

// --- Lists, picture and Defaults ----------------------------------------------------------

bool CComboBox_NoChange::IsMultiEdit() { return IsSPMultiEdit(); }

bool CComboBox_NoChange::Init(CToolTip* tip) {
  // A second call keeps the object already bound.
  if (HasDspInfo()) return true;
  // Bound by the first update, which then fills the list.
  SetDspInfo(MakePaperInfo(GetDataMgr(), IsMultiEdit()));
  AttachToolTip(tip);
  if (!IsAvailable()) {
    RefreshShowState();
    return false;
  }
  return true;
}

LRESULT CComboBox_NoChange::OnSelChange(CMsgInfo& message) {
  CComboBox::OnSelChange(message);
  IDataMgr* data = GetDataMgr();
  // The bound feature tells which cover was changed. Without display information the name is empty
  // and neither branch runs.
  const std::string feature = GetDspInfo() != nullptr ? GetDspInfo()->GetFeatureName() : "";
  if (feature == "SPPaperSize" || feature == "SPPaperColor" || feature == "SPPaperType") {
    Tray8SwitchesOff(data);
    if (Reads(data, "CoverOptions", "Both")) CopyCoverPaper(data, true);
  } else if (feature == "SPPaperSize2nd" || feature == "SPPaperColor2nd" ||
             feature == "SPPaperType2nd") {
    if (Reads(data, "CoverOptions", "Both")) CopyCoverPaper(data, false);
  }
  // Asked for whichever feature changed, so that other controls can show values copied or switched
  // here.
  message.RequestUpdate();
  return 1;
}

bool CSelectOptionBitmap_NoChange::IsMultiEdit() { return IsSPMultiEdit(); }

bool CSelectOptionBitmap_NoChange::Init(CToolTip* tip) {
  if (HasDspInfo()) return true;
  // The feature name is needed only outside a multi-edit; CDspInfo_NoChange::Create takes none.
  IDataMgr* data = GetDataMgr();
  std::string feature;
  if (!data->GetFeature(GetControlName(), feature)) feature.clear();
  // Bound by the first update.
  SetDspInfo(IsMultiEdit() ? CDspInfo_NoChange::Create(data)
                           : CDspInfo::Create(data, feature, nullptr));
  if (tip != nullptr && GetControlWindow() != nullptr) tip->AddWindowTool(GetControlWindow());
  if (!IsAvailable()) {
    RefreshShowState();
    return false;
  }
  return true;
}

uint32_t CSelectOptionBitmap_NoChange::GetBitmapId() {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 0;
  const uint32_t current = info->GetCurrentIndex();
  // Reads the last value of the option's "*Bitmap:" keyword as a decimal number; false means the
  // option has no such keyword or it could not be read.
  auto pictureOf = [&](uint32_t index, uint32_t& id) {
    std::vector<std::string> values;
    if (FAILED(GetDataMgr()->GetOptionKeywordValue(
            info->GetFeatureName(), info->GetOptionName(index), "*Bitmap:", values)) ||
        values.empty())
      return false;
    id = static_cast<uint32_t>(std::strtoul(values.back().c_str(), nullptr, 10));
    return true;
  };
  uint32_t id = 0;
  if (info->GetOptionName(current) != "NoChange") return pictureOf(current, id) ? id : 0;
  // Entry 0 has no picture keyword, so the first real option behind it is asked instead. If that
  // one has a picture, the fixed no-change picture is shown, otherwise none.
  return pictureOf(current + 1, id) ? kNoChangePicture : 0;
}

bool CButton_DefaultSPPaper::IsMultiEdit() { return IsSPMultiEdit(); }

int64_t CButton_DefaultSPPaper::ResetToDefault() {
  IDataMgr* data = GetDataMgr();
  // Without UI info the defaults are taken for a document sheet.
  const int32_t kind = GetUIInfo() != nullptr ? GetUIInfo()->GetSheetKind() : kSheetKindDocument;
  CUICmd_Default_SP(data, kind, 0, GetTemplateName().c_str()).Execute();
  if (IsMultiEdit()) {
    // In a multi-edit the default is to change nothing, so after the command has run the switches
    // go back to "On".
    for (const char* flag : kPaperFlags)
      if (Reads(data, flag, "Off")) data->SetOptionString(flag, "On");
    if (GetControlName() == "BTN_D037_Defaults" && Reads(data, "ExceptionDuplexNoChange", "Off"))
      data->SetOptionString("ExceptionDuplexNoChange", "On");
    return 1;
  }
  if (!Reads(data, "CoverOptions", "Both")) return 1;
  // The size, type, colour and advanced switch: the tray-8 inserter stays.
  if (GetControlName() == "BTN_D039_Defaults") {
    // Positions in kCoverPairs: 3 is the inserter pair and is skipped. Reordering that table would
    // make both loops here copy the wrong features.
    for (size_t i : {0u, 1u, 2u, 4u}) {
      std::u16string value;
      if (SUCCEEDED(data->GetOptionWide(kCoverPairs[i][0], value)))
        data->SetOptionWide(kCoverPairs[i][1], value);
    }
  } else if (GetControlName() == "BTN_D039_Defaults2nd") {
    // The same positions in the opposite direction, from the back cover to the front.
    for (size_t i : {0u, 1u, 2u, 4u}) {
      std::string value;
      if (SUCCEEDED(data->GetOptionString(kCoverPairs[i][1], value)))
        data->SetOptionString(kCoverPairs[i][0], value);
    }
  }
  return 1;
}

}  // namespace Qvpf
