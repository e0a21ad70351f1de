// pf/ui/src/favorites/favorite_ps.cpp - the PostScript save and load settings dialogs
// The dialogs keep their favourite information as the screen's extra object; the name box
// and the Delete button borrow its two parts through the control factory's hook. Settings
// move only through the data manager's store of kind 5, which files them under the
// favourite "SettingName" names; the Delete button removes a stored name's sub-key.
#include "qvui/favorites/favscreens.h"

#include "qvpf/attrquery.h"
#include "qvpf/cst_messages.h"
#include "qvpf/customize.h"
#include "qvpf/datamgr.h"
#include "qvpf/userreg.h"
#include "qvui/controls/ctrcreator_hooks.h"
#include "qvui/controls/dspinfo.h"
#include "qvui/controls/hotkeyevent.h"
#include "qvui/controls/systemuiinfo.h"
#include "qvui/favorites/favorite_apply.h"
#include "qvui/featurecontrols/fc_buttons.h"
#include "qvui/featurecontrols/fc_combos.h"
#include "qvui/featurecontrols/fc_decorators.h"
#include "win/error.h"
#include "win/user.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <set>
#include <vector>

namespace Qvpf {

namespace {

// The feature whose option carries the chosen name between the parts: the name box writes it, and
// both OnOK methods and the Delete button read it. An empty value stands for no name chosen.
constexpr char kPsName[] = "SettingName";
constexpr char kPsNameSelect[] = "SettingNameSelect";
constexpr char kPsSaveCombo[] = "CMB_D018_SaveSettingName";
constexpr char kPsLoadCombo[] = "CMB_D019_LoadSettingName";
constexpr char kPsSaveButton[] = "BTN_D018_SaveSetting";
constexpr char kPsSubject[] = "Favorites";
constexpr int32_t kPsKindFavorite = 5;
// IsValid cuts typed text to this many characters before checking it.
constexpr size_t kPsMostTyped = 256;

// The lock is a local static, built on first use, so the constructors below can take it whatever
// the order of static initialisation. It guards PsLiveInfos and must be held around each use of
// the set.
std::mutex& PsLiveLock() {
  static std::mutex lock;
  return lock;
}
// Addresses of the CDspFavoriteInfo objects that exist now: the constructor adds, the destructor
// removes. A screen's extra object is an untyped pointer, and membership here is what shows that
// it may be used as favourite information.
std::set<const CDspFavoriteInfo*>& PsLiveInfos() {
  static std::set<const CDspFavoriteInfo*> live;
  return live;
}

// Installed as the control factory's getFavoriteParts hook. When it returns false, both references
// are left as they were. The pointers it gives are borrowed from the favourite information and end
// with it.
bool PsFavoriteParts(void* info, CFavoriteRegInfo*& regInfo, CFavoriteUIInfo*& uiInfo) {
  CDspFavoriteInfo* favorite = CDspFavoriteInfo::FromExtra(info);
  if (favorite == nullptr) return false;
  regInfo = &favorite->GetRegInfo();
  uiInfo = &favorite->GetUIInfo();
  return true;
}

// A failed read gives an empty string, so callers treat it the same as no name.
std::u16string PsWide(IDataMgr* data, const char* feature) {
  std::u16string text;
  if (FAILED(data->GetOptionWide(feature, text))) text.clear();
  return text;
}

std::u16string PsLibraries(IDataMgr* data) {
  std::u16string libraries;
  data->GetResourceDllNames(u"String", libraries);
  return libraries;
}

// Only the first value counts. A missing keyword and text without leading digits both give 0, so 0
// can't be told from a value that is absent.
int32_t PsFirstDecimal(IDataMgr* data, const char* feature, const char* keyword) {
  std::vector<std::string> values;
  if (FAILED(data->GetFeatureKeywordValue(feature, keyword, values)) || values.empty()) return 0;
  return static_cast<int32_t>(std::strtol(values.front().c_str(), nullptr, 10));
}

// The screen's own printer handle wins; the data manager's is used when there is no screen
// information or it holds no handle.
HANDLE PsPrinterOf(CSystemUIInfo* info, IDataMgr* data) {
  HANDLE printer = info != nullptr ? info->GetPrinterHandle() : nullptr;
  return printer != nullptr ? printer : data->GetPrinterHandle();
}

// The combo's resource id becomes the item id by which GetDlgItem later finds the box; without a
// resource it is 0. The caller owns the new object: both dialogs hand it to SetExtraObject, and
// DeleteFavoriteInfo frees it.
CDspFavoriteInfo* PsMakeFavoriteInfo(CSystemUIInfo* info, IDataMgr* data, const char* combo) {
  std::u16string libraries;
  uint32_t id = 0;
  if (!data->GetResource(combo, "Resource", libraries, id)) id = 0;
  return new CDspFavoriteInfo(data, static_cast<int32_t>(id), PsPrinterOf(info, data));
}

/// 119 on a device that takes UTF-8, else 24, about "SettingName".
void PsShowNameMessage(IDataMgr* data, HWND owner) {
  if (IsUtf8Supported(data))
    CCstMessage_119(data, PsLibraries(data), owner, kPsName).Show();
  else
    CCstMessage_24(data, PsLibraries(data), owner, kPsName).Show();
}

void PsFocusNameBox(CDspBasic& screen, CDspFavoriteInfo* favorite) {
  if (favorite == nullptr) return;
  if (HWND box = GetDlgItem(screen.GetWindow(), favorite->GetUIInfo().GetItemId())) SetFocus(box);
}

bool PsIsStoredName(CDspFavoriteInfo* favorite, const std::u16string& name) {
  size_t index = 0;
  return favorite != nullptr && !name.empty() && favorite->GetRegInfo().IndexOf(name, index);
}

CCstMessage::Settings PsToSettings(CFinalSolutionsInfo& solutions) {
  CCstMessage::Settings settings;
  for (const CFinalSolutionsInfo::Change& change : solutions.GetList())
    settings.push_back({change.feature, change.option, 0});
  return settings;
}

/// A change the user sees: one that needs confirming, of a feature with a display name.
bool PsIsVisibleChange(IDataMgr* data, const std::string& feature, bool tolvar) {
  // A display name of "unknown" counts as none, so such a change is applied without asking the
  // user.
  if (!IsFavoriteRelevantChange(feature, tolvar)) return false;
  std::u16string name;
  if (!data->GetFeatureDisplayName(feature, name)) return false;
  return !name.empty() && name != u"unknown";
}

}  // namespace

// --- The favourite information -------------------------------------------------------------

CFavoriteUIInfo::CFavoriteUIInfo(IDataMgr* data, int32_t itemId) : m_itemId(itemId) {
  m_maxLength = PsFirstDecimal(data, kPsName, "*MaxLength:");
  m_minLength = PsFirstDecimal(data, kPsName, "*MinLength:");
  std::vector<std::string> options;
  // One option is not counted as an entry: 21 options allow 20 stored settings, and a single
  // option allows none.
  if (FAILED(data->GetOptionNames(kPsNameSelect, options))) options.clear();
  // No options would make it -1: no entries at all.
  m_maxEntries = std::max<int32_t>(0, static_cast<int32_t>(options.size()) - 1);
}

CDspFavoriteInfo::CDspFavoriteInfo(IDataMgr* data, int32_t itemId, HANDLE printer)
    : m_regInfo(std::make_unique<CFavoriteRegInfo>(printer)), m_uiInfo(data, itemId) {
  std::lock_guard<std::mutex> guard(PsLiveLock());
  PsLiveInfos().insert(this);
  CtrCreatorHooks& hooks = GetCtrCreatorHooks();
  // The first object built installs the hook, and it is not taken out again when objects go.
  // PsFavoriteParts must therefore cope with being called when no favourite information exists,
  // which FromExtra does by returning null.
  if (hooks.getFavoriteParts == nullptr) hooks.getFavoriteParts = &PsFavoriteParts;
}

CDspFavoriteInfo::~CDspFavoriteInfo() {
  // This body runs before the members are destroyed, so the address leaves the set while the
  // object is still whole and FromExtra can't hand out one that is half gone.
  std::lock_guard<std::mutex> guard(PsLiveLock());
  PsLiveInfos().erase(this);
}

CDspFavoriteInfo* CDspFavoriteInfo::FromExtra(void* info) {
  std::lock_guard<std::mutex> guard(PsLiveLock());
  // The cast pointer is only compared with the set, never followed, so null, another screen's
  // object or a deleted one gives null. The lock covers the lookup alone; the result stays usable
  // only as long as the screen keeps the object.
  auto* favorite = static_cast<CDspFavoriteInfo*>(info);
  return PsLiveInfos().count(favorite) != 0 ? favorite : nullptr;
}

// --- The dialogs ---------------------------------------------------------------------------

CDlgSaveSetting::CDlgSaveSetting(CSystemUIInfo* info, IDataMgr* data,
                                 const std::string& templateName, bool mayChange)
    : CDspDlg(info, data, templateName, mayChange) {
  SetExtraObject(PsMakeFavoriteInfo(info, data, kPsSaveCombo));
}

CDlgSaveSetting::~CDlgSaveSetting() { DeleteFavoriteInfo(*this); }

void CDlgSaveSetting::DeleteFavoriteInfo(CDspBasic& screen) {
  // FromExtra returns null for an object already gone, and deleting null does nothing, so a second
  // call is harmless. Clearing the extra object afterwards keeps the screen from holding a dead
  // address.
  delete CDspFavoriteInfo::FromExtra(screen.GetExtraObject());
  screen.SetExtraObject(nullptr);
}

CDspFavoriteInfo* CDlgSaveSetting::GetFavoriteInfo() const {
  return CDspFavoriteInfo::FromExtra(GetExtraObject());
}

LRESULT CDlgSaveSetting::OnOK(CMsgInfo&) {
  // The controls are checked before the name is read, because the name box's IsValid is what puts
  // the box's text into "SettingName". Each return of 0 on this path leaves the dialog open.
  if (!AreControlsValid()) return 0;
  IDataMgr* data = GetDataMgr();
  CDspFavoriteInfo* favorite = GetFavoriteInfo();
  if (favorite == nullptr) return 0;
  const std::u16string name = PsWide(data, kPsName);
  if (name.empty()) {
    PsShowNameMessage(data, GetWindow());
    PsFocusNameBox(*this, favorite);
    return 0;
  }
  // Overwriting a stored name needs consent but no free place. With 20 entries allowed and 20
  // stored, saving under one of them only asks, while a new name is refused with message 29.
  if (PsIsStoredName(favorite, name)) {
    if (CCstMessage_30(data, PsLibraries(data), GetWindow(), kPsSubject, name).Show() != IDOK) {
      PsFocusNameBox(*this, favorite);
      return 0;
    }
  } else {
    // At the most entries or beyond (more may lie stored after a description change).
    const int32_t most = favorite->GetUIInfo().GetMaxEntries();
    if (favorite->GetRegInfo().GetCount() >= static_cast<size_t>(most)) {
      CCstMessage_29(data, PsLibraries(data), GetWindow(), kPsSubject, most).Show();
      PsFocusNameBox(*this, favorite);
      return 0;
    }
  }
  // The name is not passed on: the store takes it from "SettingName", which must still hold the
  // checked name here.
  data->SaveSettingsOfKind(PsPrinterOf(GetUIInfo(), data), kPsKindFavorite);
  return EndDialog(GetWindow(), IDOK);
}

CDlgLoadSetting::CDlgLoadSetting(CSystemUIInfo* info, IDataMgr* data,
                                 const std::string& templateName, bool mayChange)
    : CDspDlg(info, data, templateName, mayChange) {
  SetExtraObject(PsMakeFavoriteInfo(info, data, kPsLoadCombo));
}

CDlgLoadSetting::~CDlgLoadSetting() { CDlgSaveSetting::DeleteFavoriteInfo(*this); }

CDspFavoriteInfo* CDlgLoadSetting::GetFavoriteInfo() const {
  return CDspFavoriteInfo::FromExtra(GetExtraObject());
}

LRESULT CDlgLoadSetting::OnOK(CMsgInfo&) {
  if (!AreControlsValid()) return 0;
  IDataMgr* data = GetDataMgr();
  const std::u16string name = PsWide(data, kPsName);
  // No stored setting chosen: nothing to load (the store would read every value as absent).
  if (!PsIsStoredName(GetFavoriteInfo(), name)) return EndDialog(GetWindow(), IDOK);
  HANDLE printer = PsPrinterOf(GetUIInfo(), data);
  data->LoadSettingsOfKind(printer, kPsKindFavorite, false, false);
  data->LoadSettingsOfKind(printer, kPsKindFavorite, false, false);
  // Loading may have changed features that the customisation locks, so they are put back
  // afterwards, and before the constraint pass, which then works on the values that will really
  // hold.
  ResetLockedFeatures(data, GetWindow());

  CFinalSolutionsInfo opened;
  data->RunConstraintPass(0, 0, "DocProp", "OPEN", opened);
  std::string device;
  if (FAILED(data->GetOptionString("pfsst_DevicePF", device))) device.clear();
  bool visible = false;
  // Each change is applied whether the user would see it or not. One visible change is enough to
  // ask, so the test is skipped once one was found.
  for (const CFinalSolutionsInfo::Change& change : opened.GetList()) {
    data->SetOptionString(change.feature, change.option);
    if (!visible && PsIsVisibleChange(data, change.feature, device == "Tolvar")) visible = true;
  }
  // The load and the changes above may have touched "SettingName". Writing the chosen name back
  // makes the save below go to the setting that was loaded.
  data->SetOptionWide(kPsName, name);
  // The answer decides only whether the adjusted settings are stored back under the name. The
  // changes stay in the data manager either way.
  if (visible && CCstMessage_59(data, PsLibraries(data), GetWindow(), kPsSubject, name)
                     .ConfirmChanges(PsToSettings(opened)))
    data->SaveSettingsOfKind(printer, kPsKindFavorite);
  return EndDialog(GetWindow(), IDOK);
}

bool ResetLockedFeatures(IDataMgr* data, HWND owner) {
  std::vector<std::string> features;
  if (FAILED(data->GetFeatureNames(features))) return false;
  CCustomizeInfo customize(data->GetDeviceModelMgr());
  bool reset = false;
  for (const std::string& feature : features) {
    std::vector<std::string> type;
    // A feature without this keyword, or with an empty value list, is not skipped; only one that
    // names a type other than "DOC_PROPERTY" is.
    if (SUCCEEDED(data->GetFeatureKeywordValue(feature, "*Featuretype:", type)) && !type.empty() &&
        type.front() != "DOC_PROPERTY")
      continue;
    if (!customize.IsNotChangeable(feature)) continue;
    std::string option;
    // A locked feature without a customised default keeps its loaded value and does not count as
    // reset.
    if (!customize.GetCustomizedDefault(feature, &option)) continue;
    data->SetOptionString(feature, option);
    reset = true;
  }
  if (reset) CCstMessage_112(data, PsLibraries(data), owner).Show();
  return reset;
}

// --- The name box --------------------------------------------------------------------------

CEditComboBox_Favorite_PS::~CEditComboBox_Favorite_PS() { DetachSubclasses(); }

std::u16string CEditComboBox_Favorite_PS::CurrentName() const {
  return PsWide(GetDataMgr(), kPsName);
}

std::u16string CEditComboBox_Favorite_PS::GetNewEntryText() const {
  return GetDspInfo() != nullptr ? GetDspInfo()->GetOptionText(0) : std::u16string();
}

// m_value is the number of names in the list and so also the position of the new-name entry behind
// them. With 3 names, positions 0 to 2 are names and 3 is the new-name entry. An empty or unknown
// name, or one stored beyond the listed ones, gives 3.
uint32_t CEditComboBox_Favorite_PS::IndexOfName(const std::u16string& name) const {
  size_t index = 0;
  if (m_regInfo != nullptr && !name.empty() && m_regInfo->IndexOf(name, index) &&
      index < static_cast<size_t>(m_value))
    return static_cast<uint32_t>(index);
  return static_cast<uint32_t>(m_value);
}

// The reverse of IndexOfName: an index at or past m_value writes an empty name.
void CEditComboBox_Favorite_PS::SelectNameByIndex(uint32_t index) {
  std::u16string name;
  if (m_regInfo != nullptr && index < static_cast<uint32_t>(m_value))
    name = m_regInfo->GetName(index);
  GetDataMgr()->SetOptionWide(kPsName, name);
}

int32_t CEditComboBox_Favorite_PS::GetMaxLength() {
  return m_uiInfo != nullptr ? m_uiInfo->GetMaxLength() : 0;
}

int32_t CEditComboBox_Favorite_PS::GetMinLength() {
  return m_uiInfo != nullptr ? m_uiInfo->GetMinLength() : 0;
}

int CEditComboBox_Favorite_PS::OnInitDone() {
  SetFlags(0);
  SetItemHeights();
  // GetChangeFlags comes first because it fills the list and sets m_value, which SelectStartEntry
  // needs. ReadValue is called on its own line so that it runs even when flags are already set.
  const uint8_t flags = GetChangeFlags();
  const bool read = GetDspInfo() != nullptr && GetDspInfo()->ReadValue();
  if (flags != 0 || read) SelectStartEntry();
  Update();
  return 0;
}

void CEditComboBox_Favorite_PS::SelectStartEntry() {
  // The save dialog starts with no name, its list at the new-name entry.
  SelectNameByIndex(static_cast<uint32_t>(m_value));
  if (CDspInfo* info = GetDspInfo()) {
    info->SetCurrentIndex(static_cast<uint32_t>(m_value));
    info->WriteValue();
  }
  // No list position is selected, although the option information stands at the new-name entry, so
  // the box starts blank instead of showing that entry's text.
  SendMessageW(GetControlWindow(), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  SetEditText(u"");
  RefreshShowState();
  UpdateSaveButton(u"");
}

// Keeps the current name if it is in the list. Otherwise the new-name entry is selected and
// "SettingName" is emptied.
void CComboBox_Favorite_PS::SelectStartEntry() {
  const uint32_t index = IndexOfName(CurrentName());
  SelectNameByIndex(index);
  if (CDspInfo* info = GetDspInfo()) {
    info->SetCurrentIndex(index);
    info->WriteValue();
  }
  SendMessageW(GetControlWindow(), CB_SETCURSEL, index, 0);
  RefreshShowState();
}

uint8_t CEditComboBox_Favorite_PS::GetChangeFlags() {
  uint8_t flags = CEditComboBox_Favorite::GetChangeFlags();
  if (m_uiInfo == nullptr || !m_uiInfo->NeedsRefill()) return flags;
  HWND box = GetControlWindow();
  SendMessageW(box, CB_RESETCONTENT, 0, 0);
  m_value = 0;
  const size_t count = m_regInfo != nullptr ? m_regInfo->GetCount() : 0;
  const auto most = static_cast<size_t>(std::max<int32_t>(0, m_uiInfo->GetMaxEntries()));
  // m_value counts the names really added. With 5 stored and 3 allowed it ends at 3, and the
  // new-name entry added next gets position 3.
  for (size_t i = 0; i < count && i < most; ++i, ++m_value) {
    const std::u16string name = m_regInfo->GetName(i);
    SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  }
  const std::u16string entry = GetNewEntryText();
  SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
  // Cleared so that one request refills the list once. The added flag makes ApplyChanges select
  // again, since emptying the box dropped its selection.
  m_uiInfo->SetRefill(false);
  return static_cast<uint8_t>(flags | kChangeFeature);
}

void CEditComboBox_Favorite_PS::ApplyChanges(uint8_t flags, bool valueChanged) {
  CDspInfo* info = GetDspInfo();
  if (info != nullptr && (flags != 0 || valueChanged)) {
    // The option index may be larger than a list that has shrunk: 5 with 3 names becomes 3, the
    // new-name entry.
    const uint32_t index = std::min(info->GetCurrentIndex(), static_cast<uint32_t>(m_value));
    // A typed new name stands at the new-name entry already: it is kept.
    if (index != IndexOfName(CurrentName()) || (flags & kChangeFeature) != 0) {
      SendMessageW(GetControlWindow(), CB_SETCURSEL, index, 0);
      RefreshShowState();
      // Written only when the positions differ. A typed new name also maps to m_value, and
      // SelectNameByIndex would replace it with an empty one.
      if (index != IndexOfName(CurrentName())) SelectNameByIndex(index);
    }
  }
  LimitInput(kPsName);
  RefreshShowState();
  UpdateToolTipText();
}

void CEditComboBox_Favorite_PS::UpdateState() { RefreshShowState(); }

void CEditComboBox_Favorite_PS::ChooseEntry(uint32_t index) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return;
  CCstMessageCreator creator(GetDataMgr(), PsLibraries(GetDataMgr()), GetDialogWindow());
  info->SelectVisibleOption(&creator, index);
}

LRESULT CEditComboBox_Favorite_PS::OnSelChange(CMsgInfo& message) {
  const LRESULT position = SendMessageW(GetControlWindow(), CB_GETCURSEL, 0, 0);
  // CB_GETCURSEL gives a negative value when nothing is selected.
  if (position < 0) return 1;
  const auto index = static_cast<uint32_t>(position);
  ChooseEntry(index);
  SelectNameByIndex(index);
  // Choosing the new-name entry passes empty text, which disables Save until something is typed.
  UpdateSaveButton(index < static_cast<uint32_t>(m_value) ? CurrentName() : std::u16string());
  message.RequestUpdate();
  return 1;
}

LRESULT CEditComboBox_Favorite_PS::OnEditUpdate(CMsgInfo&) {
  std::u16string text;
  GetEditText(text);
  if (FitInput(text)) SetEditText(text);
  // Save follows the text while it is typed; "SettingName" is written only later, in
  // OnEditKillFocus or IsValid.
  UpdateSaveButton(text);
  return 1;
}

void CEditComboBox_Favorite_PS::UpdateSaveButton(const std::u16string& text) {
  if (GetControlName() != kPsSaveCombo) return;  // the load list has no Save button
  std::u16string libraries;
  uint32_t id = 0;
  if (!GetDataMgr()->GetResource(kPsSaveButton, "Resource", libraries, id)) return;
  if (HWND button = GetDlgItem(GetDialogWindow(), static_cast<int>(id)))
    EnableWindow(button, !text.empty() && text != GetNewEntryText() ? TRUE : FALSE);
}

void CEditComboBox_Favorite_PS::ShowNameMessage() {
  // The message box takes the focus from the box while it is up. The flag marks just that time,
  // and the other flags are kept.
  SetFlags(static_cast<uint8_t>(GetFlags() | kEditComboShowingError));
  PsShowNameMessage(GetDataMgr(), GetDialogWindow());
  SetFlags(static_cast<uint8_t>(GetFlags() & ~kEditComboShowingError));
}

LRESULT CEditComboBox_Favorite_PS::OnEditKillFocus(CMsgInfo& message) {
  if (!ShouldCheckOnKillFocus(&message)) return 1;
  std::u16string text;
  GetEditText(text);
  // The new-name entry's own text is a prompt and not a name, so it is stored as empty.
  if (text == GetNewEntryText()) text.clear();
  if (text.empty() || IsTextValid(text, true)) {
    GetDataMgr()->SetOptionWide(kPsName, text);
  } else {
    ShowNameMessage();
    // CurrentName still holds the last accepted name, as the refused text was never written, so
    // the box goes back to it.
    SetEditText(CurrentName());
    SetFocus(GetEditWindow() != nullptr ? GetEditWindow() : GetControlWindow());
  }
  // Brings the list position in line with the name in each case; a new name lands on the new-name
  // entry.
  ChooseEntry(IndexOfName(CurrentName()));
  message.RequestUpdate();
  return 1;
}

bool CEditComboBox_Favorite_PS::IsValid() {
  // A box that is not in its normal display state can't block the dialog, but must not leave an
  // old name behind either.
  if (GetDisplayState() != kDspNormal) {
    GetDataMgr()->SetOptionWide(kPsName, u"");
    return true;
  }
  std::u16string text;
  // CBS_DROPDOWNLIST is 3, made of the bits of CBS_SIMPLE (1) and CBS_DROPDOWN (2), so the masked
  // value must equal it whole. A test for non-zero would also take an editable drop-down for a
  // plain list.
  const bool listOnly =
      (GetWindowLongW(GetControlWindow(), GWL_STYLE) & CBS_DROPDOWNLIST) == CBS_DROPDOWNLIST;
  if (listOnly) {
    const LRESULT position = SendMessageW(GetControlWindow(), CB_GETCURSEL, 0, 0);
    // No selection and the new-name entry at m_value both leave the text empty.
    if (position >= 0 && position < m_value && m_regInfo != nullptr)
      text = m_regInfo->GetName(static_cast<size_t>(position));
  } else {
    GetEditText(text);
    if (text.size() > kPsMostTyped) text.resize(kPsMostTyped);
    if (text == GetNewEntryText()) text.clear();
  }
  // An empty name is the dialog's to refuse.
  if (!text.empty() && !IsTextValid(text, true)) {
    ShowNameMessage();
    SetEditText(CurrentName());
    SetFocus(GetControlWindow());
    return false;
  }
  GetDataMgr()->SetOptionWide(kPsName, text);
  return true;
}

bool CEditComboBox_Favorite_PS::CheckValid() {
  std::u16string text;
  GetEditText(text);
  // Empty text passes without touching "SettingName"; other text goes through IsValid, which
  // writes it or shows the message.
  return text.empty() || IsValid();
}

LRESULT CEditComboBox_Favorite_PS::EditWindowProc(CMsgInfo& message) {
  CHotKeyEvent_DeleteAction keys(message, GetDataMgr(), this, GetEditWindow(), GetDialogWindow());
  // The delete key handler sees each message first, and one it takes does not reach the base
  // class.
  if (keys.OnKey() != 0) return 1;
  return CEditComboBox_Favorite::EditWindowProc(message);
}

void CEditComboBox_Favorite_PS::DrawItemText(DRAWITEMSTRUCT& item) {
  std::u16string text;
  // The unsigned comparison also sends an itemID of -1, used for an empty box, to the new-name
  // text.
  if (item.itemID < static_cast<UINT>(m_value) && m_regInfo != nullptr)
    text = m_regInfo->GetName(item.itemID);
  else
    text = GetNewEntryText();
  SetBkMode(item.hDC, TRANSPARENT);
  // DT_NOPREFIX draws an ampersand in a name as it is: "A&B" would otherwise show as "AB" with the
  // B underlined.
  DrawTextW(item.hDC, text.c_str(), -1, &item.rcItem, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

// --- The buttons ---------------------------------------------------------------------------

int32_t CCstHandler_DeleteSetting::GetFeatureState(const char* feature) {
  const int32_t state = CCstHandler_Override::GetFeatureState(feature);
  std::u16string name;
  size_t index = 0;
  if (m_data == nullptr || FAILED(m_data->GetOptionWide(kPsName, name))) name.clear();
  // Only a name that is really stored can be deleted, so a typed new name or an empty one dims the
  // button whatever the base class says.
  if (m_regInfo == nullptr || name.empty() || !m_regInfo->IndexOf(name, index)) return kCstDimOut;
  return state;
}

LRESULT CButton_DeleteSetting::OnCommand(CMsgInfo& message) {
  IDataMgr* data = GetDataMgr();
  if (CCstMessage_36(data, PsLibraries(data), GetDialogWindow(), kPsName).Show() != IDOK) return 1;
  if (m_regInfo != nullptr) m_regInfo->DeleteFavorite(PsWide(data, kPsName));
  if (m_uiInfo != nullptr) {
    // The refill mark is set before the refresh is posted, so that GetChangeFlags finds it and
    // rebuilds the list without the deleted name. The posted message is handled only after this
    // command has returned.
    m_uiInfo->SetRefill(true);
    PostMessageW(GetDialogWindow(), kRefreshRequestMessage,
                 static_cast<WPARAM>(m_uiInfo->GetItemId()), 0);
    if (HWND box = GetDlgItem(GetDialogWindow(), m_uiInfo->GetItemId())) SetFocus(box);
  }
  message.RequestUpdate();
  return 1;
}

int CButton_FavoriteOk_PS::OnInitDone() {
  Update();
  // Comes after Update, which may enable the button, so that it starts disabled.
  EnableWindow(GetControlWindow(), FALSE);
  return 0;
}

void CButton_FavoriteOk_PS::UpdateState() {
  // The state is noted before the base class runs and a disabled button is disabled again after
  // it. An update can thus disable the button but not enable it, which keeps what was decided from
  // the typed name.
  const bool enabled = IsWindowEnabled(GetControlWindow()) != FALSE;
  CButton::UpdateState();
  if (!enabled) EnableWindow(GetControlWindow(), FALSE);
}

}  // namespace Qvpf
