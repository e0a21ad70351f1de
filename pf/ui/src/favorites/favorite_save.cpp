// pf/ui/src/favorites/favorite_save.cpp - the favourite save dialog
// The dialog that stores the current settings as a user favourite (the PCL kinds), its
// name box with the user favourites to overwrite and the rules of a new name, and its
// comment edit. The favourite is written when the window goes after a committed OK.
#include "qvui/favorites/favscreens.h"

#include "qvpf/attrquery.h"
#include "qvpf/cst_messages.h"
#include "qvpf/datamgr.h"
#include "qvui/controls/systemuiinfo.h"
#include "qvui/controls/tooltip.h"
#include "qvui/favorites/favorite_dspinfo.h"
#include "qvui/favorites/uicmd_favorite.h"
#include "qvui/featurecontrols/fc_combos.h"
#include "qvui/featurecontrols/fc_edits.h"
#include "win/error.h"
#include "win/user.h"

#include <vector>

namespace Qvpf {

namespace {

// These option names are how the parts of the dialog meet: the name box and the comment edit put
// their texts into the settings, and OnDestroy reads both back from there. OnOK merely checks the
// controls and raises a flag; the favourite is written in OnDestroy if that flag is up. The name
// saved last stays in the selection option, from which the name box and the comment edit start the
// next time.
constexpr char kSaveName[] = "FavoriteNameSelect";
constexpr char kSaveComment[] = "FavoriteCommentSave";
constexpr char kSaveSelection[] = "FavoriteCurrentSelName";
constexpr char kSaveSubject[] = "Favorites";

// A failed read gives an empty text, which the callers treat the same as no name or no comment.
std::u16string SaveWide(IDataMgr* data, const char* feature) {
  std::u16string text;
  if (FAILED(data->GetOptionWide(feature, text))) text.clear();
  return text;
}

std::u16string SaveLibraries(IDataMgr* data) {
  std::u16string libraries;
  data->GetResourceDllNames(u"String", libraries);
  return libraries;
}

}  // namespace

// --- The name list -------------------------------------------------------------------------

bool CDspInfo_SaveSettings_EditComboBox::SetFeature(const std::string& name) {
  // The base may fill the options from the feature itself, so they are cleared and replaced by the
  // stored favourites. The text starts empty; the box's OnInitDone sets the first name.
  if (!CDspInfo_SelectText::SetFeature(name)) return false;
  ClearOptions();
  RebuildList();
  m_text.clear();
  return true;
}

void CDspInfo_SaveSettings_EditComboBox::RebuildList() {
  CUICmd_Favorite store(m_data);
  m_options.clear();
  for (const std::u16string& name : store.CollectNames()) m_options.push_back({"", name, 0});
}

// Compares names in order, so a changed order counts as a difference too. The size test comes
// first, which keeps the index inside m_options. True means that the list was rebuilt.
bool CDspInfo_SaveSettings_EditComboBox::RefreshList() {
  CUICmd_Favorite store(m_data);
  const FavoriteNames names = store.CollectNames();
  bool differs = names.size() != m_options.size();
  for (size_t i = 0; !differs && i < names.size(); ++i) differs = names[i] != m_options[i].text;
  if (!differs) return false;
  RebuildList();
  return true;
}

// --- The name box --------------------------------------------------------------------------

CEditComboBox_Favoriate_PCLPLW::~CEditComboBox_Favoriate_PCLPLW() { DetachSubclasses(); }

bool CEditComboBox_Favoriate_PCLPLW::Init(CToolTip* tip) {
  // A second call leaves the display info already bound in place.
  if (HasDspInfo()) return true;
  // The string libraries are kept because each message of this box loads its text from them.
  m_firstText = SaveLibraries(GetDataMgr());
  // Bound by the first refresh's change flags, which then fill the list.
  SetDspInfo(new CDspInfo_SaveSettings_EditComboBox(GetDataMgr(), nullptr));
  AttachToolTip(tip);
  if (!IsAvailable()) {
    SetShowState(kDspHidden, nullptr);
    return false;
  }
  return true;
}

int CEditComboBox_Favoriate_PCLPLW::OnInitDone() {
  SetFlags(static_cast<uint8_t>(GetFlags() & ~kEditComboShowingError));
  CEditComboBox::OnInitDone();
  CUICmd_Favorite store(GetDataMgr());
  // Offers the favourite saved last, so that it can be overwritten. A listed (built-in) name is
  // dropped, since IsValid would refuse it.
  std::u16string start = SaveWide(GetDataMgr(), kSaveSelection);
  if (store.IsListed(start)) start.clear();
  if (CDspInfo* info = GetDspInfo()) info->SetText(start);
  SetEditText(start);
  // m_secondText holds the last accepted name; a rejected entry falls back to it.
  m_secondText = start;
  return 0;
}

int32_t CEditComboBox_Favoriate_PCLPLW::GetMaxLength() {
  return GetDspInfo() != nullptr ? GetDspInfo()->GetMaxLength() : 0;
}

int32_t CEditComboBox_Favoriate_PCLPLW::GetMinLength() {
  return GetDspInfo() != nullptr ? GetDspInfo()->GetMinLength() : 0;
}

LRESULT CEditComboBox_Favoriate_PCLPLW::OnEditUpdate(CMsgInfo&) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 1;
  std::u16string text;
  GetEditText(text);
  // The box is rewritten only if FitInput changed the text, so ordinary typing does not reset the
  // caret. The text reaches the display info here, but the feature is not written until the focus
  // leaves.
  if (FitInput(text)) SetEditText(text);
  info->SetText(text);
  return 1;
}

void CEditComboBox_Favoriate_PCLPLW::ShowNameMessage() {
  // The flag stands exactly as long as the message is up, because showing the message itself moves
  // the focus out of the edit.
  SetFlags(static_cast<uint8_t>(GetFlags() | kEditComboShowingError));
  if (IsUtf8Supported(GetDataMgr()))
    CCstMessage_119(GetDataMgr(), m_firstText, GetDialogWindow(), GetFeatureName()).Show();
  else
    CCstMessage_24(GetDataMgr(), m_firstText, GetDialogWindow(), GetFeatureName()).Show();
  SetFlags(static_cast<uint8_t>(GetFlags() & ~kEditComboShowingError));
}

LRESULT CEditComboBox_Favoriate_PCLPLW::OnEditKillFocus(CMsgInfo& message) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr || !ShouldCheckOnKillFocus(&message)) return 1;
  const std::u16string text = info->GetText();
  // An empty name passes here, so the user can leave the box without typing; the stricter check
  // with true is made in IsValid on OK.
  if (!text.empty() && !IsTextValid(text, false)) {
    ShowNameMessage();
    SendMessageW(GetEditWindow(), EM_UNDO, 0, 0);
    SetEditText(m_secondText);
    info->SetText(m_secondText);
    SetFocus(GetEditWindow());
  } else if (info->WriteValue()) {
    message.RequestUpdate();
    // The fallback name moves forward only after a successful write, so it matches what the
    // feature holds.
    m_secondText = text;
  }
  // With the undo buffer emptied, a later EM_UNDO cannot reach back past this point.
  SendMessageW(GetEditWindow(), EM_EMPTYUNDOBUFFER, 0, 0);
  return 1;
}

LRESULT CEditComboBox_Favoriate_PCLPLW::OnSelChange(CMsgInfo& message) {
  CDspInfo* info = GetDspInfo();
  const LRESULT position = SendMessageW(GetControlWindow(), CB_GETCURSEL, 0, 0);
  if (info != nullptr && position >= 0) {
    // The list position counts visible entries, so it is translated to an option index first.
    // CB_GETCURSEL gives -1 when nothing is selected, and that case is skipped.
    const uint32_t chosen = info->GetIndexOfVisible(static_cast<uint32_t>(position));
    RunOptionAction(chosen);
    info->SetText(info->GetOptionText(chosen));
    if (info->WriteValue()) m_secondText = info->GetText();
  }
  message.RequestUpdate();
  return 1;
}

bool CEditComboBox_Favoriate_PCLPLW::IsValid() {
  CSystemUIInfo* ui = GetUIInfo();
  // With read-only settings, or a box that is hidden or disabled, there is no name to judge and OK
  // is not held up.
  if ((ui != nullptr && !ui->MayChangeSettings()) || GetDisplayState() != kDspNormal) return true;
  std::u16string text;
  GetEditText(text);
  CUICmd_Favorite store(GetDataMgr());
  const size_t stored = store.CollectNames().size();
  std::vector<std::string> slots;
  // The options of SelectFavoriteName are the slots for favourites; their number is the limit
  // checked below.
  GetDataMgr()->GetOptionNames("SelectFavoriteName", slots);
  if (!IsTextValid(text, true)) {
    ShowNameMessage();
    SetFocus(GetControlWindow());
    SetEditText(m_secondText);
    if (GetDspInfo() != nullptr) GetDspInfo()->SetText(m_secondText);
    return false;
  }
  std::string device;
  if (FAILED(GetDataMgr()->GetOptionString("pfsst_DevicePF", device))) device.clear();
  const bool builtIn = store.IsListed(text);
  // A stored favourite without a comment entry does not count as existing here, so it falls under
  // the limit like a new name.
  const bool existing = !builtIn && store.IsStored(text) && store.HasComment(text);
  // Built-in names are refused on each device, stored ones only on this one; elsewhere a stored
  // name is overwritten.
  if (builtIn || (existing && device == "Tolvar")) {
    CCstMessage_57(GetDataMgr(), m_firstText, GetDialogWindow(), kSaveSubject, text).Show();
    SetFocus(GetControlWindow());
    return false;
  }
  // At the maximum or beyond (more may lie stored after an import or a description change).
  if (!existing && stored >= slots.size()) {
    CCstMessage_29(GetDataMgr(), m_firstText, GetDialogWindow(), kSaveSubject,
                   static_cast<int32_t>(slots.size()))
        .Show();
    SetFocus(GetControlWindow());
    return false;
  }
  if (GetDspInfo() != nullptr) {
    GetDspInfo()->SetText(text);
    // The name must be in the settings before the window goes, because OnDestroy reads it from
    // there and not from the box.
    GetDspInfo()->WriteValue();
  }
  m_secondText = text;
  return true;
}

// --- The comment ---------------------------------------------------------------------------

int CEditBox_CommentSave::OnInitDone() {
  const std::u16string selected = SaveWide(GetDataMgr(), kSaveSelection);
  if (!selected.empty()) {
    CUICmd_Favorite store(GetDataMgr());
    std::u16string comment;
    // The earlier comment goes into the option before the base initialises the edit, so the edit
    // can start from it.
    if (store.GetComment(selected, comment)) GetDataMgr()->SetOptionWide(kSaveComment, comment);
  }
  return CEditBoxMBCS::OnInitDone();
}

LRESULT CEditBox_CommentSave::ApplyTextToFeature(CMsgInfo&) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 1;
  std::u16string text = GetText();
  if (FitToMaxLength(text)) SetEditText(text);
  info->SetText(text);
  return 1;
}

// --- The dialog ----------------------------------------------------------------------------

LRESULT CDlgFavoriteSaveSetting::OnOK(CMsgInfo&) {
  if (!AreControlsValid()) return 0;
  // Only the intent is recorded here. Leaving the dialog by another way keeps the flag down, and
  // OnDestroy then saves nothing.
  m_flag = true;
  return EndDialog(GetWindow(), IDOK);
}

LRESULT CDlgFavoriteSaveSetting::OnDestroy(CMsgInfo& message) {
  if (m_flag) {
    IDataMgr* data = GetDataMgr();
    CUICmd_Favorite store(data);
    const std::u16string name = SaveWide(data, kSaveName);
    if (store.IsStored(name))
      store.RemoveValues(name);
    else
      store.Add(name);
    store.SetComment(name, SaveWide(data, kSaveComment));
    for (const std::string& feature : store.GetFeatureScope()) {
      std::u16string value;
      if (SUCCEEDED(data->GetOptionWide(feature, value))) store.StoreValue(name, feature, value);
    }
    data->SetOptionWide(kSaveSelection, name);
    // Lowered again so that one OK leads to one save.
    m_flag = false;
  }
  return CDspDlg::OnDestroy(message);
}

}  // namespace Qvpf
