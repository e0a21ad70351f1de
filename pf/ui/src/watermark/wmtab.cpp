// pf/ui/src/watermark/wmtab.cpp - the watermark/form tab, its list and its buttons
#include "qvui/watermark/wmlistinfo.h"

#include "qvpf/cst.h"
#include "qvpf/cst_message.h"
#include "qvpf/cst_messages.h"
#include "qvpf/datamgr.h"
#include "qvui/featurecontrols/fc_buttons.h"
#include "qvui/featurecontrols/fc_lists.h"
#include "qvui/layout/layoutscreens.h"
#include "qvui/screens/uicmd_default.h"
#include "qvui/watermark/watermarklist.h"
#include "qvui/watermark/wmscreens.h"
#include "win/system.h"

#include <string>
#include <vector>

namespace Qvpf {
namespace {

// Connects the tab, its list box and its buttons to the shared watermark list and the settings in
// the data manager. The setting wmName says which watermark is current: choosing a row loads that
// watermark into the settings, and ReadValue finds the row again from the name. When the tab
// becomes active, a current watermark that the list does not know or that has been changed is
// settled first, and then the preview settings are synchronised. New and Edit differ by the
// IsNewWatermark setting, which is written before the base button runs its command.
constexpr char kEditorTemplate[] = "DLG_D026_EditWatermark";
constexpr char kListName[] = "LST_T014_Watermark";
constexpr char kEditName[] = "BTN_T014_EditWatermark";

std::u16string StringLibraries(IDataMgr* data) {
  std::u16string libraries;
  data->GetResourceDllNames(u"String", libraries);
  return libraries;
}

// A failed read counts as an empty name, which the code here treats as having no watermark.
std::u16string WideValue(IDataMgr* data, const char* feature) {
  std::u16string value;
  if (FAILED(data->GetOptionWide(feature, value))) value.clear();
  return value;
}

// The dialog item of a layout entry, null when it has none.
HWND LayoutItem(IDataMgr* data, HWND page, const std::string& name) {
  std::u16string libraries;
  uint32_t id = 0;
  if (!data->GetResource(name, "Resource", libraries, id)) return nullptr;
  return GetDlgItem(page, static_cast<int>(id));
}

}  // namespace

// --- CDspInfo_WaterMarkList ------------------------------------------------------------------

CDspInfo_WaterMarkList::CDspInfo_WaterMarkList(IDataMgr* data)
    : CDspInfo_WaterMarkList(data, CWaterMarkList::GetInstance(data)) {}

// \p list may be null; the entry for no watermark is then the only one offered.
CDspInfo_WaterMarkList::CDspInfo_WaterMarkList(IDataMgr* data, CWaterMarkList* list)
    : CDspInfo_Select(data, nullptr), m_watermarks(list) {}

// Entry 0 stands for no watermark and is there even when the list is empty; the names follow from
// 1. Two watermarks thus give three entries. The named ones have an empty keyword and are told
// apart by their text alone.
bool CDspInfo_WaterMarkList::CollectOptions(std::vector<OptionEntry>& list) {
  list.clear();
  std::vector<std::string> defaults;
  std::string none = "None";
  if (SUCCEEDED(m_data->GetFeatureKeywordValue(m_feature, "*DefaultOption:", defaults)) &&
      !defaults.empty())
    none = defaults[0];
  std::u16string text;
  if (!m_data->GetOptionDisplayName(m_feature, none, text)) text.clear();
  list.push_back({none, text, 0});
  std::vector<std::u16string> names;
  if (m_watermarks != nullptr) m_watermarks->GetNames(names);
  for (const std::u16string& name : names) list.push_back({std::string(), name, 0});
  return true;
}

// Compares each name with the entry one place further on, because entry 0 is not a name. A change
// of order counts as a change too. The entries are rebuilt, and true returned, only if something
// differs.
bool CDspInfo_WaterMarkList::RefreshOptionStates() {
  std::vector<std::u16string> names;
  if (m_watermarks != nullptr) m_watermarks->GetNames(names);
  bool same = names.size() + 1 == m_options.size();
  for (size_t i = 0; same && i < names.size(); ++i) same = names[i] == m_options[i + 1].text;
  if (same) return false;
  std::vector<OptionEntry> fresh;
  CollectOptions(fresh);
  m_options = std::move(fresh);
  return true;
}

// Finds the row of the current wmName and returns true if it has moved. The search starts at 1, so
// a name that equals the text of entry 0 is not taken for it; with equal names the first one wins.
bool CDspInfo_WaterMarkList::ReadValue() {
  const std::u16string name = WideValue(m_data, m_valueFeature.c_str());
  uint32_t index = 0;
  for (uint32_t i = 1; i < m_options.size(); ++i)
    if (m_options[i].text == name) {
      index = i;
      break;
    }
  // An empty or unknown name ends at row 0. The empty watermark is then loaded and the preview
  // synchronised, even if the row was already 0.
  if (index == 0 && m_watermarks != nullptr) {
    m_watermarks->LoadWatermark(m_data, u"");
    SyncWatermarkPreviewSettings(m_data);
  }
  if (index == m_current) return false;
  m_current = index;
  return true;
}

bool CDspInfo_WaterMarkList::SelectVisibleOption(CCstMessageCreator* creator, uint32_t visible) {
  // Rows on screen are translated first, because m_current and the entry texts go by option index.
  // Choosing the current entry again loads nothing.
  const uint32_t index = GetIndexOfVisible(visible);
  if (index == m_current) return false;
  m_current = index;
  if (m_watermarks != nullptr)
    m_watermarks->LoadWatermark(m_data, index == 0 ? std::u16string() : GetOptionText(index));
  m_data->ApplyConstraintAction("Watermark", "None", GetStateSource(), creator);
  return true;
}

// --- The current-watermark check -------------------------------------------------------------

void CTabLayoutWatermark::CheckCurrentWatermark(IDataMgr* data, HWND window, CWaterMarkList* list) {
  // Does nothing without a name. A name the list does not know is announced and stored if there is
  // room, otherwise announced and replaced by the empty watermark. A known user watermark that was
  // modified is put to the user.
  if (data == nullptr) return;
  if (list == nullptr) list = CWaterMarkList::GetInstance(data);
  if (list == nullptr) return;
  const std::u16string name = WideValue(data, "wmName");
  if (name.empty()) return;
  const std::u16string libraries = StringLibraries(data);
  if (!list->IsKnownName(name)) {
    CCstMessage_32 box(data, libraries, window);
    // Strictly less: with a capacity of 20, a count of 19 still takes the new one and 20 does not.
    if (list->GetCount() < list->GetCapacity(data)) {
      box.ShowMessage(4063, 4064);
      list->StoreUserWatermark(data, name);
    } else {
      box.ShowMessage(4065, 4066);
      list->LoadWatermark(data, u"");
    }
  } else if (list->IsUserWatermarkModified(data)) {
    const int32_t answer = CCstMessage_31(data, libraries, window).Show();
    // OK passes false; every other answer, such as closing the box, passes true.
    list->UpdateUserWatermark(data, answer != IDOK);
  }
}

// --- CTabWatermarkForm -----------------------------------------------------------------------

CWaterMarkList* CTabWatermarkForm::GetWaterMarkList() {
  return CWaterMarkList::GetInstance(GetDataMgr());
}

// The check comes before the synchronisation because it may load the empty watermark, and the
// preview has to follow the outcome. Both are done before the base class handles the activation.
LRESULT CTabWatermarkForm::OnSetActive(CMsgInfo& message) {
  if (IDataMgr* data = GetDataMgr()) {
    CTabLayoutWatermark::CheckCurrentWatermark(data, GetWindow(), GetWaterMarkList());
    SyncWatermarkPreviewSettings(data);
    data->SetOptionString("IsOpenWatermarkFormTab", "True");
  }
  return CDspTab::OnSetActive(message);
}

LRESULT CTabWatermarkForm::OnKillActive(CMsgInfo& message) {
  // The base class is asked first. If it answers with anything but 0, that answer is passed back
  // and the tab stays marked as open.
  const LRESULT answer = CDspTab::OnKillActive(message);
  if (answer != 0) return answer;
  if (IDataMgr* data = GetDataMgr()) data->SetOptionString("IsOpenWatermarkFormTab", "False");
  return 0;
}

// --- CListBox_WaterMark ----------------------------------------------------------------------

bool CListBox_WaterMark::Init(CToolTip* tip) {
  // A second call finds the display info in place and changes nothing, so no second one is
  // created.
  if (GetDspInfo() != nullptr) return true;
  IDataMgr* data = GetDataMgr();
  CWaterMarkList* list = m_watermarks != nullptr ? m_watermarks : CWaterMarkList::GetInstance(data);
  SetDspInfo(new CDspInfo_WaterMarkList(data, list));
  if (tip != nullptr && GetControlWindow() != nullptr) tip->AddWindowTool(GetControlWindow());
  if (!IsAvailable()) {
    RefreshShowState();
    return false;
  }
  return true;
}

// A double click goes its own way. After any other notification the preview is synchronised, and
// only once the base class has dealt with a possible new selection.
LRESULT CListBox_WaterMark::OnCommand(CMsgInfo& message) {
  if (HIWORD(message.GetWParam()) == LBN_DBLCLK) return OnDblClk(message);
  const LRESULT answer = CListBox::OnCommand(message);
  SyncWatermarkPreviewSettings(GetDataMgr());
  return answer;
}

LRESULT CListBox_WaterMark::OnDblClk(CMsgInfo&) {
  HWND page = GetDialogWindow();
  HWND edit = LayoutItem(GetDataMgr(), page, kEditName);
  if (edit == nullptr) return 0;
  // Imitates a click: the id in the low word, and a high word of 0, which is BN_CLICKED. Posting
  // lets the list finish its own double click before the editor opens. A disabled button gets no
  // message, yet the click counts as handled.
  if (IsWindowEnabled(edit))
    PostMessageW(page, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(edit)),
                 reinterpret_cast<LPARAM>(edit));
  return 1;
}

void CListBox_WaterMark::ApplyChanges(uint8_t flags, bool valueChanged) {
  if (CheckEmphasisConflict()) {
    // The watermark has just been dropped, so the caller's flags are out of date and are fetched
    // again. ReadValue stands first in the condition because a true valueChanged would otherwise
    // keep it from running.
    flags = GetChangeFlags();
    if (CDspInfo* info = GetDspInfo()) valueChanged = info->ReadValue() || valueChanged;
  }
  CListBox::ApplyChanges(flags, valueChanged);
}

// A watermark and UniversalEmphasisPrint exclude each other. True is returned only when the
// watermark was given up; if the user agrees to turn the emphasis off, the watermark stays and the
// result is false.
bool CListBox_WaterMark::CheckEmphasisConflict() {
  IDataMgr* data = GetDataMgr();
  CDspInfo* info = GetDspInfo();
  if (data == nullptr || info == nullptr) return false;
  std::u16string none;
  if (!data->GetOptionDisplayName("Watermark", "None", none)) none.clear();
  // The current row is recognised as no watermark by its displayed text, not by its index.
  if (none == info->GetOptionText(info->GetCurrentIndex())) return false;
  std::string emphasis;
  if (FAILED(data->GetOptionString("UniversalEmphasisPrint", emphasis)) || emphasis == "None")
    return false;
  CCstMessage_08_WithCheck box(data, StringLibraries(data), GetDialogWindow());
  const CCstMessage::Settings constraining = {{"wmName", "dummy", 3},
                                              {"UniversalEmphasisPrint", emphasis, 0}};
  const CCstMessage::Settings changes = {{"UniversalEmphasisPrint", "None", 0}};
  if (box.ShowMessage("wmName", "dummy", constraining, changes)) {
    data->SetOptionString("UniversalEmphasisPrint", "None");
    return false;
  }
  data->SetOptionWide("wmName", u"");
  // Posted rather than sent, so the dialog reacts after the running ApplyChanges has finished.
  PostMessageW(GetDialogWindow(), kSettingsChangedMessage, 0, 0);
  return true;
}

// --- The buttons -----------------------------------------------------------------------------

LRESULT CButton_NewWM::OnCommand(CMsgInfo& message) {
  IDataMgr* data = GetDataMgr();
  if (m_watermarks != nullptr && m_watermarks->GetCount() < m_watermarks->GetCapacity(data)) {
    // Has to be set before the base class runs the button's command, so that the command finds it.
    // When the list is full or absent, the command does not run and a message names the user
    // limit, 0 without a list.
    data->SetOptionString("IsNewWatermark", "True");
    return CButton::OnCommand(message);
  }
  const DWORD limit = m_watermarks != nullptr ? m_watermarks->GetUserLimit(data) : 0;
  CCstMessage_29(data, StringLibraries(data), GetDialogWindow(), "Watermark",
                 static_cast<int32_t>(limit))
      .Show();
  return 1;
}

LRESULT CButton_EditWM::OnCommand(CMsgInfo& message) {
  GetDataMgr()->SetOptionString("IsNewWatermark", "False");
  return CButton::OnCommand(message);
}

// Predefined watermarks cannot be deleted, so the button is disabled for them. The state is only
// ever tightened: hidden and disabled pass through unchanged.
void CButton_DelWM::SetShowState(int32_t state, HWND window) {
  if (state != kDspDisabled && state != kDspHidden && m_watermarks != nullptr &&
      m_watermarks->IsPredefinedName(WideValue(GetDataMgr(), "wmName")))
    state = kDspDisabled;
  CCtrlBase::SetShowState(state, window);
}

LRESULT CButton_DelWM::OnCommand(CMsgInfo& message) {
  IDataMgr* data = GetDataMgr();
  // Declining the question is no failure: the result stays true and 1 is returned. Only a missing
  // list or a failed delete gives 0.
  bool result = true;
  if (CCstMessage_36(data, StringLibraries(data), GetDialogWindow(), "wmName").Show() == IDOK) {
    const std::u16string name = WideValue(data, "wmName");
    result = m_watermarks != nullptr && SUCCEEDED(m_watermarks->DeleteUserWatermark(data, name));
    // The focus goes to the list whether or not the delete worked; if the layout has no such item,
    // it stays where it is.
    if (HWND list = LayoutItem(data, GetDialogWindow(), kListName)) SetFocus(list);
  }
  message.RequestUpdate();
  return result ? 1 : 0;
}

// The base class resets first, then the command is executed with the editor's template. The answer
// is the base class's alone; the command does not affect it.
int64_t CButton_DefaultT014::ResetToDefault() {
  const int64_t answer = CButton::ResetToDefault();
  CUICmd_Default_T014(GetDataMgr(), 1, 0, kEditorTemplate).Execute();
  return answer;
}

}  // namespace Qvpf
