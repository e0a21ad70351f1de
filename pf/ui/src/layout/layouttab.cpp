// pf/ui/src/layout/layouttab.cpp - the layout tab: image order, page layout, the watermark
// summary and menu, the booklet finishing and defaults buttons
#include "qvui/layout/layouttab.h"

#include "qvpf/cst_handler.h"
#include "qvpf/cst_message.h"
#include "qvpf/cst_messages.h"
#include "qvpf/datamgr.h"
#include "qvui/controls/systemuiinfo.h"
#include "qvui/featurecontrols/fc_buttons.h"
#include "qvui/featurecontrols/fc_combos.h"
#include "qvui/featurecontrols/fc_edits.h"
#include "qvui/featurecontrols/fc_menus.h"
#include "qvui/featurecontrols/fc_radios.h"
#include "qvui/layout/layoutscreens.h"
#include "qvui/watermark/watermarklist.h"
#include "qvui/watermark/wmlistinfo.h"
#include "win/error.h"

#include <string>
#include <vector>

namespace Qvpf {
namespace {

// Drives the layout tab from settings that are read and written by name through IDataMgr. The
// small readers turn a failed read into an empty string, so callers can compare values directly;
// LayoutOption also reports the failure through read for a caller that must tell it from a real
// value. Image order and page layout install their display info once in Init, while the watermark
// menu installs a new one on each build. The new and edit commands set IsNewWatermark before the
// base command runs, and the tab settles the current watermark before its base class activates it.
std::string LayoutOption(IDataMgr* data, const char* feature, bool* read = nullptr) {
  std::string value;
  const bool ok = SUCCEEDED(data->GetOptionString(feature, value));
  if (!ok) value.clear();
  if (read != nullptr) *read = ok;
  return value;
}

std::u16string LayoutWide(IDataMgr* data, const char* feature) {
  std::u16string value;
  if (FAILED(data->GetOptionWide(feature, value))) value.clear();
  return value;
}

std::u16string LayoutStringLibraries(IDataMgr* data) {
  std::u16string libraries;
  data->GetResourceDllNames(u"String", libraries);
  return libraries;
}

// The display name of the "*DefaultOption:" of \p feature.
std::u16string LayoutDefaultText(IDataMgr* data, const std::string& feature) {
  std::vector<std::string> defaults;
  std::u16string text;
  // The order of the tests matters: defaults[0] is touched only after the read succeeded and gave
  // an entry. Further defaults are ignored, and a failure clears whatever was already written to
  // text.
  if (FAILED(data->GetFeatureKeywordValue(feature, "*DefaultOption:", defaults)) ||
      defaults.empty() || !data->GetOptionDisplayName(feature, defaults[0], text))
    text.clear();
  return text;
}

// The image-order boxes' shared Init.
template <class Box>
bool InitImageOrder(Box& box, CToolTip* tip) {
  // A repeated Init stops here; otherwise each call would allocate and install another
  // CDspInfo_ImageOrder.
  if (box.HasDspInfo()) return true;
  IDataMgr* data = box.GetDataMgr();
  std::u16string regular, converse;
  if (!data->LoadString(13423, regular)) regular.clear();
  if (!data->LoadString(13424, converse)) converse.clear();
  box.SetDspInfo(new CDspInfo_ImageOrder(data, std::move(regular), std::move(converse)));
  box.AttachToolTip(tip);
  if (!box.IsAvailable()) {
    box.RefreshShowState();
    return false;
  }
  return true;
}

// A control without UI info counts as changeable. The null test has to stay first, since the
// second half uses the same pointer.
bool LayoutMayChange(CCtrlBase& control) {
  return control.GetUIInfo() == nullptr || control.GetUIInfo()->MayChangeSettings();
}

}  // namespace

// --- Image order -------------------------------------------------------------------------------

bool CDspInfo_ImageOrder::IsTwoUp() const { return LayoutOption(m_data, "MultipleUp") == "2Up"; }

// Switching to or from 2Up changes the texts GetOptionText gives, which the base class knows
// nothing of, so it is reported as a change too. When MultipleUp turns to 2Up, the first call
// stores the new m_twoUp and returns true; the next one depends on the base result alone.
bool CDspInfo_ImageOrder::RefreshOptionStates() {
  bool changed = CDspInfo_Select::RefreshOptionStates();
  if (const bool twoUp = IsTwoUp(); twoUp != m_twoUp) {
    m_twoUp = twoUp;
    changed = true;
  }
  return changed;
}

// Asks IsTwoUp afresh instead of using m_twoUp, so the text is right even before
// RefreshOptionStates has caught up.
std::u16string CDspInfo_ImageOrder::GetOptionText(uint32_t index) const {
  if (IsTwoUp()) {
    const std::string name = GetOptionName(index);
    if (name == "Regular_Horz") return m_regular;
    if (name == "Converse_Horz") return m_converse;
  }
  return CDspInfo_Select::GetOptionText(index);
}

bool CComboBox_ImageOrder::Init(CToolTip* tip) { return InitImageOrder(*this, tip); }

bool CIconicComboBox_ImageOrder::Init(CToolTip* tip) { return InitImageOrder(*this, tip); }

// --- Page layout -------------------------------------------------------------------------------

bool CDspInfo_PageLayout::CollectOptions(std::vector<OptionEntry>& list) {
  // Collected in a local list first, so that Booklet can be dropped and the caller's list stays
  // untouched when the base class fails.
  std::vector<OptionEntry> all;
  if (!CDspInfo_Select::CollectOptions(all)) return false;
  for (OptionEntry& entry : all)
    if (entry.name != "Booklet") list.push_back(std::move(entry));
  return true;
}

// CollectOptions drops Booklet, so no button can stand for it; the value follows BookletLayout
// instead. With that On, the buttons are ignored and true is returned even if Booklet was already
// set. With it off, a feature still at Booklet is overwritten by the selected option, since the
// names differ. An index past the options or an unchanged name writes nothing and returns false.
bool CDspInfo_PageLayout::WriteValue() {
  const std::string booklet = LayoutOption(m_data, "BookletLayout");
  const std::string current = LayoutOption(m_data, m_feature.c_str());
  if (booklet == "On") {
    if (current != "Booklet") m_data->SetOptionString(m_feature, "Booklet");
    return true;
  }
  if (m_current >= m_options.size() || m_options[m_current].name == current) return false;
  m_data->SetOptionString(m_feature, m_options[m_current].name);
  return true;
}

bool CRadioButtons_PageLayout::Init(CToolTip* tip) {
  if (HasDspInfo()) return true;
  SetDspInfo(new CDspInfo_PageLayout(GetDataMgr(), nullptr));
  return CRadioButtons::Init(tip);
}

// --- The watermark summary and menu ------------------------------------------------------------

bool CEditBox_WatermarkSummary::Update() {
  CEditBox::UpdateLabel(GetChangeFlags(), false);
  IDataMgr* data = GetDataMgr();
  std::u16string shown = LayoutWide(data, "wmName");
  if (!shown.empty()) {
    // A failed read gives an empty string, which also differs from "None"; without this flag it
    // would cause a write to a setting that could not be read.
    bool read = false;
    const std::string emphasis = LayoutOption(data, "UniversalEmphasisPrint", &read);
    // A watermark and emphasis printing exclude each other.
    if (read && emphasis != "None") data->SetOptionString("UniversalEmphasisPrint", "None");
  } else {
    shown = LayoutDefaultText(data, "Watermark");
  }
  if (HWND window = GetControlWindow()) {
    // The text is set only when it differs, which spares needless repaints and change
    // notifications. The buffer compares at most 255 characters.
    WCHAR text[256] = {};
    GetWindowTextW(window, text, 256);
    if (shown != text) SetWindowTextW(window, shown.c_str());
  }
  RefreshShowState();
  return true;
}

// The name is empty only when the watermark button exists and is disabled, so the menu follows the
// button. A missing resource or button still gives the menu.
std::string CEditBox_WatermarkSummary::GetMenuName() {
  std::u16string libraries;
  uint32_t id = 0;
  if (!GetDataMgr()->GetResource("BTN_T006_Watermark", "Resource", libraries, id))
    return "MN_SelectWatermark";
  HWND button = GetDlgItem(GetDialogWindow(), static_cast<int>(id));
  return button != nullptr && !IsWindowEnabled(button) ? std::string() : "MN_SelectWatermark";
}

void CMenuItems_Watermark::BuildItems() {
  IDataMgr* data = GetDataMgr();
  CWaterMarkList* list = m_watermarks != nullptr ? m_watermarks : CWaterMarkList::GetInstance(data);
  auto* info = new CDspInfo_WaterMarkList(data, list);
  SetDspInfo(info);
  // The feature must be named before the refresh and read calls that work on it, and all of them
  // come before the base class builds entries from this info.
  info->SetFeature("Watermark");
  info->RefreshState();
  info->RefreshOptionStates();
  info->ReadValue();
  CMenuItems::BuildItems();
}

bool CMenuAction_NewWM::HandleCommand(UINT id) {
  if (!CMenuEntry::HandleCommand(id)) return false;
  IDataMgr* data = GetDataMgr();
  // A list at its capacity, or no list, leads to the message instead of the command. The test uses
  // GetCapacity while the message shows GetUserLimit, so the two numbers need not agree. The
  // command counts as handled either way.
  if (m_watermarks != nullptr && m_watermarks->GetCount() < m_watermarks->GetCapacity(data)) {
    data->SetOptionString("IsNewWatermark", "True");
    return CMenuAction::HandleCommand(id);
  }
  const DWORD limit = m_watermarks != nullptr ? m_watermarks->GetUserLimit(data) : 0;
  CCstMessage_29(data, LayoutStringLibraries(data), GetDialogWindow(), "Watermark",
                 static_cast<int32_t>(limit))
      .Show();
  return true;
}

UINT CMenuAction_NewWM::GetMenuState() {
  return StateToMenuFlags(LayoutMayChange(*this) ? GetDisplayState() : kDspDisabled);
}

bool CMenuAction_EditWM::HandleCommand(UINT id) {
  if (!CMenuEntry::HandleCommand(id)) return false;
  // Editing adds no entry, so no capacity test is needed; the flag is what sets this command apart
  // from the one for a new watermark.
  GetDataMgr()->SetOptionString("IsNewWatermark", "False");
  return CMenuAction::HandleCommand(id);
}

bool CMenuAction_DelWM::HandleCommand(UINT id) {
  if (!CMenuEntry::HandleCommand(id)) return false;
  IDataMgr* data = GetDataMgr();
  // An answer other than OK deletes nothing but still returns true, because the command was
  // handled. False after an OK means there was no list or the deletion failed.
  if (CCstMessage_36(data, LayoutStringLibraries(data), GetDialogWindow(), "wmName").Show() != IDOK)
    return true;
  const std::u16string name = LayoutWide(data, "wmName");
  return m_watermarks != nullptr && SUCCEEDED(m_watermarks->DeleteUserWatermark(data, name));
}

UINT CMenuAction_DelWM::GetMenuState() {
  int32_t state = GetDisplayState();
  // Predefined watermarks cannot be deleted. Hidden is tested first so that this rule does not
  // turn a hidden entry into a visible, disabled one.
  if (state != kDspDisabled && state != kDspHidden && m_watermarks != nullptr &&
      m_watermarks->IsPredefinedName(LayoutWide(GetDataMgr(), "wmName")))
    state = kDspDisabled;
  if (!LayoutMayChange(*this)) state = kDspDisabled;
  return StateToMenuFlags(state);
}

// --- The buttons -------------------------------------------------------------------------------

LRESULT CButton_OpenBookletFinishing::OnCommand(CMsgInfo& message) {
  const LRESULT answer = CButton::OnCommand(message);
  // The state is read after the base class has handled the command, so it reflects what the
  // command changed.
  ICstHandler* handler = GetDataMgr()->GetCstHandler();
  const std::string feature = GetFeatureName();
  if (handler != nullptr && !feature.empty() &&
      handler->GetFeatureState(feature.c_str()) == kDspHidden) {
    // A dimmed button keeps no focus.
    if (HWND previous = GetNextDlgTabItem(GetDialogWindow(), GetControlWindow(), TRUE))
      SetFocus(previous);
  }
  return answer;
}

int64_t CButton_DefaultLayoutWatermark::ResetToDefault() {
  // An unreadable PDLKind comes back empty and so takes the base class reset.
  const std::string kind = LayoutOption(GetDataMgr(), "PDLKind");
  if (kind == "PS" || kind == "PCL") return ResetToDefaultFuncID1646();
  return CButton::ResetToDefault();
}

// --- The tab -----------------------------------------------------------------------------------

CWaterMarkList* CTabLayoutWatermark::GetWaterMarkList() {
  return CWaterMarkList::GetInstance(GetDataMgr());
}

LRESULT CTabLayoutWatermark::OnSetActive(CMsgInfo& message) {
  // Both calls may change settings, so they run before the base class activates the page. Without
  // a data manager they are skipped and the page is still activated.
  if (IDataMgr* data = GetDataMgr()) {
    CheckCurrentWatermark(data, GetWindow(), GetWaterMarkList());
    SyncWatermarkPreviewSettings(data);
  }
  return CDspTab::OnSetActive(message);
}

}  // namespace Qvpf
