// pf/ui/src/favorites/favorite_edit.cpp - the favourites edit dialog
// The dialog owns the favourites cache; its list, name and comment boxes and the move and
// delete buttons work on that cache and ask for the screen's update after each change, so
// that every control refreshes from it. Only a confirmed deletion reaches the store at
// once; the rest is written back when the window goes after OK.
#include "qvui/favorites/favscreens.h"

#include "qvpf/attrquery.h"
#include "qvpf/cst_messages.h"
#include "qvpf/datamgr.h"
#include "qvui/controls/hotkeyevent.h"
#include "qvui/controls/tooltip.h"
#include "qvui/favorites/favorite_cache.h"
#include "qvui/favorites/favorite_edit.h"
#include "qvui/favorites/uicmd_favorite.h"
#include "qvui/featurecontrols/fc_buttons.h"
#include "qvui/featurecontrols/fc_edits.h"
#include "qvui/featurecontrols/fc_lists.h"
#include "win/error.h"
#include "win/gdi.h"
#include "win/resource.h"
#include "win/system.h"
#include "win/text.h"
#include "win/user.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

namespace Qvpf {

namespace {

constexpr char kEditNameFeature[] = "FavoriteNameEdit";
constexpr char kEditCommentFeature[] = "FavoriteCommentEdit";
constexpr char kEditSubject[] = "Favorites";
constexpr int kUserFavoriteIcon = 20642;
constexpr int kEditIconGroup = 20503;

// A failed look-up gives an empty string, and the messages are still built with it.
std::u16string EditLibraries(IDataMgr* data) {
  std::u16string libraries;
  if (!data->GetResourceDllNames(u"String", libraries)) libraries.clear();
  return libraries;
}

// Gives null without a cache or a selection, so callers have to test the result. The sign is
// checked before the cast, which would turn -1 into a huge index.
FavoriteEntry* CurrentEntry(CFavoriteDataCache* favorites) {
  if (favorites == nullptr || favorites->GetCurrentIndex() < 0) return nullptr;
  return favorites->GetEntry(static_cast<size_t>(favorites->GetCurrentIndex()));
}

/// Another entry before the current one has \p name.
bool IsEarlierName(CFavoriteDataCache* favorites, const std::u16string& name) {
  // Relies on IndexOf giving the first match. With A, B, A in the cache, the first A passes as its
  // own name and the second is caught, since 0 is not 2. A typed name of a later entry is caught
  // too: with the first A current, B gives 1, not 0.
  return favorites->Contains(name) && favorites->IndexOf(name) != favorites->GetCurrentIndex();
}

/// Message 119 (UTF-8 device) or 24 for \p feature.
void ShowRefusedName(IDataMgr* data, HWND owner, const std::string& feature) {
  const std::u16string libraries = EditLibraries(data);
  if (IsUtf8Supported(data))
    CCstMessage_119(data, libraries, owner, feature).Show();
  else
    CCstMessage_24(data, libraries, owner, feature).Show();
}

void ShowDuplicateName(IDataMgr* data, HWND owner, const std::u16string& name) {
  CCstMessage_57(data, EditLibraries(data), owner, kEditSubject, name).Show();
}

/// The shared initialisation of the two boxes: the decorator and \p Info as the state
/// source's display information; hidden (false) when not available.
template <class Info, class Box>
bool InitFavoriteBox(Box& box, CToolTip* tip, std::unique_ptr<CCstHandler_EditSetting>& handler,
                     CFavoriteDataCache* favorites) {
  if (box.HasDspInfo()) return true;
  IDataMgr* data = box.GetDataMgr();
  // The handler wraps the data manager's constraint handler to answer for the dialog's features.
  // The box owns it through the reference passed in, while the display information gets a plain
  // pointer, so the handler must live as long as that.
  handler = std::make_unique<CCstHandler_EditSetting>(data->GetCstHandler(), data, favorites);
  box.SetDspInfo(new Info(data, handler.get(), favorites));
  if (tip != nullptr && box.GetControlWindow() != nullptr)
    tip->AddWindowTool(box.GetControlWindow());
  if (!box.IsAvailable()) {
    box.SetShowState(kDspHidden, nullptr);
    return false;
  }
  return true;
}

/// Cuts the box's text at its limit and puts it back (typed past "*MaxLength:"). The
/// favourite's own text, which the refresh shows, stays whole: a name saved under a longer
/// limit is neither shown cut nor renamed by a pass through the box.
LRESULT CutTypedText(CEditBoxMBCS& box) {
  if (box.GetDspInfo() == nullptr) return 1;
  std::u16string text = box.GetText();
  if (text == box.GetDspInfo()->GetText()) return 1;
  // The box is written only when something was cut. A change notification raised by that write
  // finds a fitting text and ends here, and ordinary typing does not disturb the caret.
  if (box.FitToMaxLength(text)) box.SetEditText(text);
  return 1;
}

/// The hot-key handler of the delete action first; what it leaves goes on.
LRESULT FavoriteEditProc(CEditBox& box, CMsgInfo& message) {
  HWND edit = box.GetControlWindow();
  CHotKeyEvent_DeleteAction hotKeys(message, box.GetDataMgr(), &box, edit, box.GetDialogWindow());
  // A result other than 0 means that the key was used up; the edit control then does not see the
  // message.
  if (hotKeys.OnKey() != 0) return 0;
  // Without a stored earlier procedure there is nothing to pass the message to but the system's
  // default handling.
  if (box.GetPreviousEditProc() == nullptr)
    return DefWindowProcW(edit, message.GetMessage(), message.GetWParam(), message.GetLParam());
  return CallWindowProcW(box.GetPreviousEditProc(), edit, message.GetMessage(), message.GetWParam(),
                         message.GetLParam());
}

/// Moves the current favourite by \p step places unless an earlier one has its name.
LRESULT MoveFavorite(CButton& button, CFavoriteDataCache* favorites, int step, CMsgInfo& message) {
  FavoriteEntry* entry = CurrentEntry(favorites);
  if (entry == nullptr) return 1;
  // The entry stays where it is and no update is requested, since the cache has not changed; the
  // focus goes back to the button.
  if (IsEarlierName(favorites, entry->name)) {
    SetFocus(button.GetControlWindow());
    return 1;
  }
  const int index = favorites->GetCurrentIndex();
  const int target = index + step;
  // Up from row 0 gives -1 and down from row 2 of 3 gives 3; both fail here and nothing is
  // swapped. The sign test must come first because of the cast. After a swap the current index
  // follows the entry, so pressing the button again moves the same favourite on.
  if (target >= 0 && static_cast<size_t>(target) < favorites->GetCount() &&
      favorites->Swap(static_cast<size_t>(index), static_cast<size_t>(target)))
    favorites->SetCurrentIndex(target);
  message.RequestUpdate();
  return 1;
}

/// A disabled move button that holds the focus hands it on first.
void RefreshMoveButton(CButton& button) {
  // A disabled window gets no keyboard input, so focus left on it would cut the dialog off from
  // the keyboard. With both parameters 0, WM_NEXTDLGCTL moves to the next control with a tab stop.
  HWND window = button.GetControlWindow();
  if (window != nullptr && button.GetDisplayState() == kDspDisabled && GetFocus() == window)
    SendMessageW(button.GetDialogWindow(), WM_NEXTDLGCTL, 0, 0);
}

}  // namespace

// --- The dialog ----------------------------------------------------------------------------

CDlgEditSetting::CDlgEditSetting(CSystemUIInfo* info, IDataMgr* data,
                                 const std::string& templateName, bool mayChange)
    : CDspDlg(info, data, templateName, mayChange) {
  if (data != nullptr) m_favorites = std::make_unique<CFavoriteDataCache>(data);
  // The controls get the plain pointer while the dialog keeps the ownership. Without a data
  // manager the pointer is null, which is why the controls' code tests m_favorites before using
  // it.
  SetExtraObject(m_favorites.get());
}

// The cache goes before the base deletes the controls: they only keep it, and none uses it
// once the window is gone.
CDlgEditSetting::~CDlgEditSetting() = default;

LRESULT CDlgEditSetting::OnOK(CMsgInfo& message) {
  // Runs before the search for duplicates, because the name box's IsValid takes a name still being
  // typed into the cache, and the search has to see it.
  if (!AreControlsValid()) return 0;
  // Two favourites of one name would be merged by the write-back: the later is renamed
  // first.
  for (size_t i = 1; m_favorites != nullptr && i < m_favorites->GetCount(); ++i) {
    const std::u16string& name = m_favorites->GetEntry(i)->name;
    // An entry is in order when its name is first found at its own position. For A, B, A the check
    // passes at 1 and stops at 2, where IndexOf gives 0. The loop can start at 1 since the first
    // entry has none before it.
    if (static_cast<size_t>(m_favorites->IndexOf(name)) == i) continue;
    // The later entry is made current and the controls are updated before the message, so that the
    // name box already shows the name to be changed.
    m_favorites->SetCurrentIndex(static_cast<int>(i));
    OnUpdateRequest(message);
    ShowDuplicateName(GetDataMgr(), GetWindow(), name);
    std::u16string libraries;
    uint32_t id = 0;
    // If the box's ID cannot be found, the focus stays where it was; the dialog stays open either
    // way.
    if (GetDataMgr()->GetResource("EDT_D048_FavoriteNameEdit", "Resource", libraries, id))
      SetFocus(GetDlgItem(GetWindow(), static_cast<int>(id)));
    return 0;
  }
  // Tells OnDestroy that the dialog ended with OK. It must be set before EndDialog, since the
  // write-back hangs on it; closing in another way drops the edits along with the cache.
  m_flag = true;
  return EndDialog(GetWindow(), IDOK);
}

LRESULT CDlgEditSetting::OnDestroy(CMsgInfo& message) {
  if (m_flag) WriteBack();
  return CDspDlg::OnDestroy(message);
}

void CDlgEditSetting::WriteBack() {
  if (m_favorites == nullptr) return;
  CUICmd_Favorite& store = m_favorites->GetStore();
  FavoriteNames names;
  m_favorites->CollectNames(names);
  // Read once before the loop, so that favourites added below do not count as stored ones.
  const FavoriteNames stored = store.LoadNameList();
  // Load names already claimed by an entry; a second entry with the same load name is written as a
  // new favourite.
  FavoriteNames kept;
  for (size_t i = 0; i < names.size(); ++i) {
    const FavoriteEntry* entry = m_favorites->GetEntry(i);
    // Only an entry of the store keeps a stored favourite: an imported one of the same
    // name, moved above it, would otherwise take its values and leave it empty.
    const bool known =
        entry->stored && std::find(stored.begin(), stored.end(), entry->loadName) != stored.end();
    const bool taken = std::find(kept.begin(), kept.end(), entry->loadName) != kept.end();
    // An unknown or already claimed entry is added with all its values. A known one needs no
    // values written, as the store has them under its load name: loaded as A and now called B, it
    // is only renamed from A to B.
    if (!known || taken) {
      store.Add(names[i]);
      for (const auto& [feature, value] : entry->values) store.StoreValue(names[i], feature, value);
    } else {
      kept.push_back(entry->loadName);
      if (entry->name != entry->loadName) store.Rename(entry->loadName, entry->name);
    }
    // Uses the final name, so it has to follow the Add or Rename above.
    store.SetComment(names[i], entry->comment);
  }
  // Comes last, when the entries are in the store under their final names and can be put into the
  // order of the cache.
  store.Reorder(names);
  // Cleared so that another destroy message does not write a second time.
  m_flag = false;
}

// --- The constraint states -----------------------------------------------------------------

int32_t CCstHandler_EditSetting::GetFeatureState(const char* feature) {
  if (m_favorites == nullptr || feature == nullptr) return kCstNormal;
  const std::string_view name(feature);
  CUICmd_Favorite& store = m_favorites->GetStore();
  const FavoriteEntry* current = CurrentEntry(m_favorites);
  // These four act on the current favourite and are dimmed when there is none or when the store
  // lists its name as a built-in one, which can be neither edited, deleted nor exported.
  if (name == kEditNameFeature || name == kEditCommentFeature || name == "FavoriteDelete" ||
      name == "OpenFavoriteFileSave")
    return current == nullptr || store.IsListed(current->name) ? kCstDimOut : kCstNormal;
  if (name == "OpenFavoriteFileRead") {
    // Counts only entries that are not built in, against the options of "SelectFavoriteName" as
    // places. With 3 places, 2 user favourites still allow an import and 3 do not. A failed read
    // gives no places and dims the button.
    size_t users = 0;
    for (size_t i = 0; i < m_favorites->GetCount(); ++i)
      if (!store.IsListed(m_favorites->GetEntry(i)->name)) ++users;
    std::vector<std::string> slots;
    if (FAILED(m_data->GetOptionNames("SelectFavoriteName", slots))) slots.clear();
    return !slots.empty() && users < slots.size() ? kCstNormal : kCstDimOut;
  }
  const int index = m_favorites->GetCurrentIndex();
  if (name == "FavoriteUp") return index == 0 ? kCstDimOut : kCstNormal;
  // With 3 entries, index 2 gives 3 >= 3 and dims the button; an empty cache with index -1 gives 0
  // >= 0 and dims it too. Both sides are signed 64-bit, because -1 compared as unsigned would be
  // the largest number.
  if (name == "FavoriteDown")
    return static_cast<int64_t>(index) + 1 >= static_cast<int64_t>(m_favorites->GetCount())
               ? kCstDimOut
               : kCstNormal;
  return kCstNormal;
}

// --- The buttons ---------------------------------------------------------------------------

void CButton_FavoriteUp::RefreshShowState() {
  // Called before the base refresh, so the focus is handed on while the button still holds it.
  RefreshMoveButton(*this);
  CButton::RefreshShowState();
}

LRESULT CButton_FavoriteUp::OnCommand(CMsgInfo& message) {
  return MoveFavorite(*this, m_favorites, -1, message);
}

void CButton_FavoriteDown::RefreshShowState() {
  RefreshMoveButton(*this);
  CButton::RefreshShowState();
}

LRESULT CButton_FavoriteDown::OnCommand(CMsgInfo& message) {
  return MoveFavorite(*this, m_favorites, 1, message);
}

LRESULT CButton_FavoriteDelete::OnCommand(CMsgInfo& message) {
  const FavoriteEntry* entry = CurrentEntry(m_favorites);
  if (entry != nullptr) {
    IDataMgr* data = GetDataMgr();
    CCstMessage_36 question(data, EditLibraries(data), GetDialogWindow(), GetFeatureName());
    // Any answer but OK leaves the favourite in place. The entry pointer must not be used after
    // DeleteCurrent, as the entry it points to is removed.
    if (question.ShowMessage(entry->name) == IDOK) m_favorites->DeleteCurrent();
  }
  message.RequestUpdate();
  return 1;
}

// --- The list ------------------------------------------------------------------------------

bool CDspInfo_SelectFavoriteList::SetFeature(const std::string& name) {
  if (!CDspInfo::SetFeature(name)) return false;
  ClearOptions();
  RebuildList();
  return true;
}

// Row and cache index are the same number, because CollectNames gives the names in cache order.
// OnSelChange and RefreshSelection depend on this. Without a cache the list stays empty.
void CDspInfo_SelectFavoriteList::RebuildList() {
  m_options.clear();
  if (m_favorites == nullptr) return;
  FavoriteNames names;
  m_favorites->CollectNames(names);
  for (const std::u16string& name : names) m_options.push_back({"", name, 0});
}

// Compares names and order and rebuilds only on a difference. The selected index is not adjusted
// here; RefreshSelection brings it back into range.
bool CDspInfo_SelectFavoriteList::RefreshList() {
  FavoriteNames names;
  if (m_favorites != nullptr) m_favorites->CollectNames(names);
  bool differs = names.size() != m_options.size();
  for (size_t i = 0; !differs && i < names.size(); ++i) differs = names[i] != m_options[i].text;
  if (!differs) return false;
  ClearOptions();
  RebuildList();
  return true;
}

// An index of -1, or one beyond the rows, selects row 0. The result tells whether the selection
// moved, so an unchanged one reports false.
bool CDspInfo_SelectFavoriteList::RefreshSelection() {
  const int current = m_favorites != nullptr ? m_favorites->GetCurrentIndex() : 0;
  const uint32_t index =
      current >= 0 && static_cast<size_t>(current) < m_options.size() ? uint32_t(current) : 0;
  if (index == m_current) return false;
  m_current = index;
  return true;
}

bool CListBox_FavoriteList::Init(CToolTip* tip) {
  if (HasDspInfo()) return true;
  // Gets the dialog's cache as its source, so the rows show unsaved names and order and not those
  // of the store.
  SetDspInfo(new CDspInfo_SelectFavoriteList(GetDataMgr(), m_favorites));
  if (tip != nullptr && GetControlWindow() != nullptr) tip->AddWindowTool(GetControlWindow());
  if (!IsAvailable()) {
    SetShowState(kDspHidden, nullptr);
    return false;
  }
  return true;
}

void CListBox_FavoriteList::ApplyChanges(uint8_t flags, bool valueChanged) {
  CListBox::ApplyChanges(flags, valueChanged);
  HWND list = GetControlWindow();
  if (list == nullptr) return;
  InvalidateRect(list, nullptr, TRUE);
  // The window is repainted on each call, but the scroll bar is worked out again only when the
  // list or its value has changed.
  if (flags == 0 && !valueChanged) return;
  if (GetListBoxInfo(list) == 0) return;
  // The row height is measured once and kept in m_value. A text height of 19 at 120 dpi gives (19
  // - 3) * 120 / 96 = 20.
  if (m_value == 0) {
    if (HDC dc = GetDC(list)) {
      TEXTMETRICW metrics{};
      GetTextMetricsW(dc, &metrics);
      m_value = MulDiv(metrics.tmHeight - 3, GetDeviceCaps(dc, LOGPIXELSY), 96);
      ReleaseDC(list, dc);
    }
  }
  // Without a device context the height is still 0, and the division below would fail.
  if (m_value <= 0) return;
  RECT client{};
  GetClientRect(list, &client);
  const auto count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  // The integer division counts whole rows: a client height of 100 with rows of 16 holds 6, so 7
  // entries show the bar and 6 hide it.
  ShowScrollBar(list, SB_VERT, (client.bottom - client.top) / m_value < count ? TRUE : FALSE);
  InvalidateRect(list, nullptr, TRUE);
}

LRESULT CListBox_FavoriteList::OnSelChange(CMsgInfo& message) {
  const auto row = SendMessageW(GetControlWindow(), LB_GETCURSEL, 0, 0);
  CDspInfo* info = GetDspInfo();
  // LB_GETCURSEL gives -1 without a selection, and the cache then keeps its current entry.
  // Otherwise the row is used directly as the cache index.
  if (info != nullptr && row >= 0 && m_favorites != nullptr) {
    CCstMessageCreator creator(GetDataMgr(), EditLibraries(GetDataMgr()), GetDialogWindow());
    info->SelectVisibleOption(&creator, static_cast<uint32_t>(row));
    m_favorites->SetCurrentIndex(static_cast<int>(row));
  }
  message.RequestUpdate();
  return 1;
}

void CListBox_FavoriteList::DrawItemIcon(const DRAWITEMSTRUCT& item, uint32_t option) {
  if (m_favorites == nullptr || GetDspInfo() == nullptr) return;
  IDataMgr* data = GetDataMgr();
  const std::u16string name = GetDspInfo()->GetOptionText(option);
  CUICmd_Favorite& store = m_favorites->GetStore();
  // The icon for user favourites. A built-in favourite replaces it with the ID from its own
  // keyword, or draws no icon at all if that is missing.
  int id = kUserFavoriteIcon;
  if (store.IsListed(name)) {
    std::string builtIn;
    std::vector<std::string> values;
    if (!store.GetBuiltInOption(name, builtIn) ||
        FAILED(data->GetOptionKeywordValue("FavoriteDefaultList", builtIn, "*Bitmap:", values)) ||
        values.size() < 2)
      return;
    id = std::atoi(values[1].c_str());
  }
  std::u16string libraries;
  data->GetResourceDllNames(u"Layout", libraries);
  HMODULE module = data->FindResourceModule(libraries, kEditIconGroup, RT_GROUP_ICON);
  if (module == nullptr) return;
  HICON icon = LoadIconW(module, MAKEINTRESOURCEW(id));
  if (icon == nullptr) return;
  DrawIconEx(item.hDC, item.rcItem.left - 2, item.rcItem.top - 2, icon, GetSystemMetrics(SM_CXICON),
             GetSystemMetrics(SM_CYICON), 0, nullptr, DI_NORMAL);
  DestroyIcon(icon);
}

void CListBox_FavoriteList::DrawItemText(const DRAWITEMSTRUCT& item, uint32_t option) {
  if (GetDspInfo() == nullptr) return;
  SetBkMode(item.hDC, TRANSPARENT);
  const std::u16string name = GetDspInfo()->GetOptionText(option);
  RECT rect = item.rcItem;
  // The rectangle is a copy because the item is const. The text starts one pixel beyond the width
  // of a small icon, measured from the window's edge.
  rect.left = GetSystemMetrics(SM_CXSMICON) + 1;
  DrawTextW(item.hDC, name.c_str(), -1, &rect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

// --- The name box --------------------------------------------------------------------------

bool CDspInfo_FavoriteNameEdit::RefreshText() {
  const FavoriteEntry* entry = CurrentEntry(m_favorites);
  const std::u16string name = entry != nullptr ? entry->name : std::u16string();
  // Written on every pass, before the comparison, so the option follows the current favourite even
  // when the box's text stays the same. ExportFavorite reads this option for the name it writes.
  m_data->SetOptionWide(kEditNameFeature, name);
  if (m_text == name) return false;
  m_text = name;
  return true;
}

bool CEditBox_SettingName::Init(CToolTip* tip) {
  return InitFavoriteBox<CDspInfo_FavoriteNameEdit>(*this, tip, m_handler, m_favorites);
}

int CEditBox_SettingName::OnInitDone() {
  const int result = CEditBoxMBCS::OnInitDone();
  // Taken after the base call, when the box has been filled.
  m_openingText = GetText();
  return result;
}

LRESULT CEditBox_SettingName::ApplyTextToFeature(CMsgInfo&) { return CutTypedText(*this); }

bool CEditBox_SettingName::IsValueInRange(const std::u16string& text) {
  // A name of nothing but white space is refused here, before the general range test.
  if (IsWhiteSpaceOnly(text)) return false;
  return CEditBox::IsValueInRange(text);
}

// An empty argument stands for a name that is not allowed, any other for the name already in use.
// The message box and SetFocus both move the focus, so the busy state has to span the two.
void CEditBox_SettingName::ShowNameMessage(const std::u16string& duplicate) {
  SetBusy(true);
  if (duplicate.empty())
    ShowRefusedName(GetDataMgr(), GetDialogWindow(), GetFeatureName());
  else
    ShowDuplicateName(GetDataMgr(), GetDialogWindow(), duplicate);
  SetFocus(GetControlWindow());
  SetBusy(false);
}

LRESULT CEditBox_SettingName::OnKillFocus(CMsgInfo& message) {
  FavoriteEntry* entry = CurrentEntry(m_favorites);
  // Without a current favourite or display information, or when this loss of focus is not to be
  // tested, the typed text is left as it is.
  if (entry == nullptr || GetDspInfo() == nullptr || !ShouldTestFocusLoss(&message)) return 1;
  const std::u16string text = GetText();
  if (!IsValueInRange(text)) {
    // A refused text is replaced by the entry's name before the message shows. A duplicate below
    // stays in the box instead, so that it can be corrected; the entry is unchanged in both cases.
    SetEditText(entry->name);
    ShowNameMessage(u"");
    return 1;
  }
  if (IsEarlierName(m_favorites, text)) {
    ShowNameMessage(text);
    return 1;
  }
  // Only the name changes; loadName keeps the name in the store, from which WriteBack renames.
  if (text != entry->name) entry->name = text;
  message.RequestUpdate();
  return 1;
}

bool CEditBox_SettingName::IsValid() {
  // A box that is not in its normal state, such as one dimmed for a built-in favourite, cannot
  // have been edited and must not hold up OK.
  if (GetDisplayState() != kDspNormal) return true;
  FavoriteEntry* entry = CurrentEntry(m_favorites);
  if (entry == nullptr) return true;
  const std::u16string text = GetText();
  if (!IsValueInRange(text)) {
    ShowNameMessage(u"");
    SetEditText(m_openingText);
    return false;
  }
  if (IsEarlierName(m_favorites, text)) {
    ShowNameMessage(text);
    return false;
  }
  // OK by the Enter key leaves the focus in the box: the name still counts.
  entry->name = text;
  return true;
}

LRESULT CEditBox_SettingName::EditWindowProc(CMsgInfo& message) {
  return FavoriteEditProc(*this, message);
}

// --- The comment box -----------------------------------------------------------------------

bool CDspInfo_FavoriteCommentEdit::RefreshText() {
  const FavoriteEntry* entry = CurrentEntry(m_favorites);
  // Without a current favourite the box is emptied, so it does not keep the comment of the one
  // shown before.
  const std::u16string comment = entry != nullptr ? entry->comment : std::u16string();
  if (m_text == comment) return false;
  m_text = comment;
  return true;
}

bool CDspInfo_FavoriteCommentEdit::CommitText() {
  // Must come first: the line below copies m_text into the cache entry, which the store gets only
  // from WriteBack.
  CDspInfo_Text::WriteValue();
  if (FavoriteEntry* entry = CurrentEntry(m_favorites)) entry->comment = m_text;
  return true;
}

bool CEditBox_CommentEdit::Init(CToolTip* tip) {
  return InitFavoriteBox<CDspInfo_FavoriteCommentEdit>(*this, tip, m_handler, m_favorites);
}

LRESULT CEditBox_CommentEdit::ApplyTextToFeature(CMsgInfo&) { return CutTypedText(*this); }

LRESULT CEditBox_CommentEdit::OnKillFocus(CMsgInfo& message) {
  // Taken before the base handles the loss of focus, while the entry still has the comment from
  // before this edit; CommitText may replace it after that.
  if (const FavoriteEntry* entry = CurrentEntry(m_favorites)) m_lastAccepted = entry->comment;
  return CEditBoxMBCS::OnKillFocus(message);
}

LRESULT CEditBox_CommentEdit::EditWindowProc(CMsgInfo& message) {
  return FavoriteEditProc(*this, message);
}

}  // namespace Qvpf
