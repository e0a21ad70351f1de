// pf/ui/src/favorites/favorite_combo.cpp - the favourite chooser and its companions
// The owner-drawn list of the stored favourites on the paper/output tab (and its "_Kestro"
// variant with larger rows), its display information, and the small controls beside it
// that follow the tab's layout shift.
#include "qvui/featurecontrols/fc_combos.h"

#include "qvpf/attrquery.h"
#include "qvpf/codepage.h"
#include "qvpf/datamgr.h"
#include "qvui/controls/tooltip.h"
#include "qvui/favorites/favorite_dspinfo.h"
#include "qvui/featurecontrols/fc_buttons.h"
#include "qvui/featurecontrols/fc_pictures.h"
#include "qvui/featurecontrols/fc_statics.h"
#include "qvui/paper/papertab_controls.h"
#include "win/error.h"
#include "win/gdi.h"
#include "win/resource.h"
#include "win/system.h"
#include "win/text.h"
#include "win/user.h"

#include <cstdlib>
#include <vector>

namespace Qvpf {

namespace {

constexpr char kChooserList[] = "FavoriteDefaultList";
// Keeps the chosen favourite by its display name, not by row or option, so RefreshSelection has to
// find it by comparing texts.
constexpr char kChooserSelection[] = "FavoriteCurrentSelName";
constexpr UINT kChangedMarkString = 20627;
constexpr int kFavoriteIconGroup = 20503;

// Lengths are given for 96 dpi, and the axis is the GetDeviceCaps index, LOGPIXELSX or LOGPIXELSY.
// At 144 dpi a length of 26 becomes 26 * 144 / 96 = 39.
int ScaleChooser(HDC dc, int length, int axis) {
  return MulDiv(length, GetDeviceCaps(dc, axis), 96);
}

// An empty name stands for a failed read as well as for no selection; RefreshSelection answers
// both by falling back on the list's default.
std::u16string ChooserSelection(IDataMgr* data) {
  std::u16string name;
  if (FAILED(data->GetOptionWide(kChooserSelection, name))) name.clear();
  return name;
}

// Reads only the first value of the keyword. A failed read, an empty list and text that is no
// number all give 0, so a caller cannot tell them from a real 0.
int ChooserNumber(IDataMgr* data, const std::string& feature, const char* keyword) {
  std::vector<std::string> values;
  if (FAILED(data->GetFeatureKeywordValue(feature, keyword, values)) || values.empty()) return 0;
  return static_cast<int>(std::strtol(values[0].c_str(), nullptr, 10));
}

/// Steps 4-5 of a favourites control's Init: the layout shift, then hidden when its
/// feature is not available.
bool FinishChooserInit(CCtrlBase& control, bool withLabel) {
  // The shift comes before the availability test, so a control that ends up hidden has gone
  // through it as well.
  ApplyNoFinisherLayoutShift(control, withLabel);
  if (!control.IsAvailable()) {
    control.SetShowState(kDspHidden, nullptr);
    return false;
  }
  return true;
}

}  // namespace

// --- The chooser's list --------------------------------------------------------------------

bool CDspInfo_SelectFavoriteName::SetFeature(const std::string& name) {
  if (!CDspInfo::SetFeature(name)) return false;
  ClearOptions();
  RebuildList();
  return true;
}

// Each row has an empty option name and the favourite's name as its text, so rows can be told
// apart by text only. The selected index is left alone here; RefreshSelection settles it.
void CDspInfo_SelectFavoriteName::RebuildList() {
  CUICmd_Favorite store(m_data);
  m_options.clear();
  for (const std::u16string& name : store.LoadNameList()) m_options.push_back({"", name, 0});
}

// Returns true only when the names or their order differ from the rows. A, B against B, A counts
// as a change although the set of names is the same.
bool CDspInfo_SelectFavoriteName::RefreshList() {
  CUICmd_Favorite store(m_data);
  const FavoriteNames names = store.LoadNameList();
  bool differs = names.size() != m_options.size();
  // A different count has already set differs, so the loop runs only over lists of equal length
  // and cannot index past m_options.
  for (size_t i = 0; !differs && i < names.size(); ++i) differs = names[i] != m_options[i].text;
  if (!differs) return false;
  m_options.clear();
  for (const std::u16string& name : names) m_options.push_back({"", name, 0});
  // Keeps the index inside a list that got shorter: with five rows and the last one selected,
  // losing a favourite leaves index 4 against 4 rows, and it drops to 0.
  if (m_current >= m_options.size()) m_current = 0;
  return true;
}

bool CDspInfo_SelectFavoriteName::RefreshSelection() {
  std::u16string name = ChooserSelection(m_data);
  // With nothing chosen yet, the list's first default option is turned into its display name and
  // stored, so that ReadComment, which reads the same setting, finds that name too.
  if (name.empty()) {
    std::vector<std::string> defaults;
    if (SUCCEEDED(m_data->GetFeatureKeywordValue(kChooserList, "DefaultOption", defaults)) &&
        !defaults.empty() && m_data->GetOptionDisplayName(kChooserList, defaults[0], name))
      m_data->SetOptionWide(kChooserSelection, name);
  }
  // Stays 0 when no row has the name, so an unknown favourite shows as the first row. If two rows
  // had the same text, the first would win.
  uint32_t index = 0;
  for (uint32_t i = 0; i < m_options.size(); ++i)
    if (m_options[i].text == name) {
      index = i;
      break;
    }
  if (index == m_current) return false;
  m_current = index;
  return true;
}

// --- The chooser ---------------------------------------------------------------------------

bool CComboBox_SelectFavoriteName::Init(CToolTip* tip) {
  // Existing display information means that Init has already run; going on would create a second
  // one and register the tooltip again.
  if (HasDspInfo()) return true;
  // Bound by the first refresh's change flags, which then fill the list.
  SetDspInfo(new CDspInfo_SelectFavoriteName(GetDataMgr(), nullptr));
  AttachToolTip(tip);
  return FinishChooserInit(*this, true);
}

// The pointer is kept because the comment shown changes with the selection, and RefreshCommentTip
// later sets the new text through it. The tooltip must therefore outlive the updates of this
// control.
void CComboBox_SelectFavoriteName::AttachToolTip(CToolTip* tip) {
  m_commentTip = tip;
  AttachCommentTip();
}

bool CComboBox_SelectFavoriteName::Update() {
  const uint8_t flags = GetChangeFlags();
  const bool valueChanged = GetDspInfo() != nullptr && GetDspInfo()->ReadValue();
  // Comes before the window is invalidated. RedrawWindow is called without RDW_UPDATENOW, so the
  // painting follows later, and DrawItemText then decides on the changed mark from the state
  // settled here.
  UpdateChangedFlag();
  if (GetControlWindow() != nullptr)
    RedrawWindow(GetControlWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_NOFRAME);
  ApplyChanges(flags, valueChanged);
  // Comes last because ReadValue may have moved the selection, and the comment belongs to the
  // selected name.
  RefreshCommentTip();
  return false;
}

LRESULT CComboBox_SelectFavoriteName::OnSelChange(CMsgInfo& message) {
  CDspInfo* info = GetDspInfo();
  const LRESULT position = SendMessageW(GetControlWindow(), CB_GETCURSEL, 0, 0);
  // CB_GETCURSEL gives -1 when no row is selected; nothing is applied then, but the update is
  // still requested. A valid position counts visible rows and has to be mapped to an option index
  // first.
  if (info != nullptr && position >= 0) {
    const std::u16string name =
        info->GetOptionText(info->GetIndexOfVisible(static_cast<uint32_t>(position)));
    ApplyFavorite(name);
    // The name is stored whatever ApplyFavorite returned, since its result is not looked at here.
    GetDataMgr()->SetOptionWide(kChooserSelection, name);
  }
  message.RequestUpdate();
  return 1;
}

FavoriteApplyResult CComboBox_SelectFavoriteName::ApplyFavorite(const std::u16string& name) {
  // The qualifier is needed: inside the class the plain name finds this member, which hides the
  // free function.
  return Qvpf::ApplyFavorite(GetDataMgr(), m_store, GetDialogWindow(), GetFeatureName(), name);
}

bool CComboBox_SelectFavoriteName::UpdateChangedFlag() {
  return Qvpf::UpdateChangedFlag(GetDataMgr(), m_store);
}

// Does not test the display information itself, so callers must make sure that it exists and has
// options, as GetItemIcon and DrawItemText do.
std::u16string CComboBox_SelectFavoriteName::ItemName(const DRAWITEMSTRUCT& item) {
  CDspInfo* info = GetDspInfo();
  std::u16string variant;
  SelectTextForControl(variant, info->GetOptionText(info->GetIndexOfVisible(item.itemID)));
  return variant;
}

HICON CComboBox_SelectFavoriteName::GetItemIcon(const DRAWITEMSTRUCT& item) {
  if (GetDspInfo() == nullptr || GetDspInfo()->GetOptionCount() == 0) return nullptr;
  const std::u16string name = ItemName(item);
  std::vector<std::string> values;
  std::string option;
  HRESULT read = E_FAIL;
  // A built-in favourite has an option of its own in the list, whose keyword names its icon; all
  // others share the icon given for the feature as a whole.
  if (m_store.GetBuiltInOption(name, option))
    read = GetDataMgr()->GetOptionKeywordValue(kChooserList, option, m_keyword, values);
  else
    read = GetDataMgr()->GetFeatureKeywordValue(kChooserList, m_keyword, values);
  // The icon's resource ID is the second value, so a shorter list means no icon.
  if (FAILED(read) || values.size() < 2) return nullptr;
  const int id = static_cast<int>(std::strtol(values[1].c_str(), nullptr, 10));
  std::u16string libraries;
  GetDataMgr()->GetResourceDllNames(u"Layout", libraries);
  // The module is searched by one fixed icon group, but the icon is loaded by its own ID. Both
  // must therefore be in the same library.
  HMODULE module = GetDataMgr()->FindResourceModule(libraries, kFavoriteIconGroup, RT_GROUP_ICON);
  if (module == nullptr) return nullptr;
  return LoadIconW(module, MAKEINTRESOURCEW(id));
}

void CComboBox_SelectFavoriteName::DrawItemIcon(DRAWITEMSTRUCT& item) {
  if (HICON icon = GetItemIcon(item)) DrawIcon(item, icon);
}

void CComboBox_SelectFavoriteName::DrawIcon(DRAWITEMSTRUCT& item, HICON icon) {
  DrawIconEx(item.hDC, item.rcItem.left - 1, item.rcItem.top - 1, icon, GetSystemMetrics(SM_CXICON),
             GetSystemMetrics(SM_CYICON), 0, nullptr, DI_NORMAL);
  DestroyIcon(icon);
}

void CComboBox_SelectFavoriteName::DrawItemText(DRAWITEMSTRUCT& item) {
  if (GetDspInfo() == nullptr || GetDspInfo()->GetOptionCount() == 0) return;
  SetBkMode(item.hDC, TRANSPARENT);
  std::u16string text = ItemName(item);
  std::string changed;
  // ODS_COMBOBOXEDIT marks the field of the closed box, so the changed mark appears there and not
  // on the rows of the dropped list.
  if ((item.itemState & ODS_COMBOBOXEDIT) != 0 &&
      SUCCEEDED(GetDataMgr()->GetOptionString("IsFavoriteChanged", changed)) && changed == "True") {
    std::u16string mark;
    if (!GetDataMgr()->LoadString(kChangedMarkString, mark)) mark.clear();
    text = mark + text;
    // Cut after the mark is added, because mark and name together must keep to the limit; what is
    // lost is the end of the name.
    FitNameToLength(text);
  }
  SetTextLeft(item);
  // DT_NOPREFIX draws an ampersand in a name as it is instead of underlining the next character.
  DrawTextW(item.hDC, text.c_str(), -1, &item.rcItem, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void CComboBox_SelectFavoriteName::FitNameToLength(std::u16string& text) {
  const int limit = ChooserNumber(GetDataMgr(), kChooserSelection, "*MaxLength:");
  if (limit <= 0) return;  // no limit given: the text stays whole
  if (IsUtf8Supported(GetDataMgr())) {
    TruncateAtCharBoundary(text, static_cast<size_t>(limit), false);
    return;
  }
  const std::string bytes = WideToAnsi(text);
  // Text that fits returns untouched and is spared the way through the ANSI code page, which can
  // lose characters.
  if (bytes.size() <= static_cast<size_t>(limit)) return;
  // Counts whole characters so that no lone lead byte is left at the end. With a limit of 5 and
  // three double-byte characters, kept goes 0, 2, 4; 4 + 2 exceeds 5, so two characters remain.
  size_t kept = 0;
  while (kept < bytes.size()) {
    const size_t width = IsDBCSLeadByte(static_cast<BYTE>(bytes[kept])) ? 2 : 1;
    if (kept + width > static_cast<size_t>(limit)) break;
    kept += width;
  }
  text = AnsiToWide(bytes.substr(0, kept));
}

// The text is cleared on failure, or the tip would go on showing the comment of the favourite
// selected before.
void CComboBox_SelectFavoriteName::ReadComment() {
  if (!m_store.GetComment(ChooserSelection(GetDataMgr()), m_text)) m_text.clear();
}

// Registers the window with the tooltip, once from Init. RefreshCommentTip only replaces the text
// of a tool that is already there.
void CComboBox_SelectFavoriteName::AttachCommentTip() {
  if (m_commentTip == nullptr || GetControlWindow() == nullptr) return;
  ReadComment();
  m_commentTip->AddWindowToolText(GetControlWindow(), m_text);
}

void CComboBox_SelectFavoriteName::RefreshCommentTip() {
  if (m_commentTip == nullptr || GetControlWindow() == nullptr) return;
  ReadComment();
  m_commentTip->SetToolText(GetControlWindow(), m_text);
}

void CComboBox_SelectFavoriteName::UpdateToolTipText() { RefreshCommentTip(); }

// --- The "_Kestro" variant -----------------------------------------------------------------

void CComboBox_SelectFavoriteName_Kestro::OffsetOptionIcon(DRAWITEMSTRUCT& item) {
  item.rcItem.left = ScaleChooser(item.hDC, 4, LOGPIXELSY);
  item.rcItem.top += ScaleChooser(item.hDC, 1, LOGPIXELSY);
}

// The offset goes into a copy, so the caller's rectangle is unchanged afterwards. The leading ::
// in the drawing call picks the Windows function over this member.
void CComboBox_SelectFavoriteName_Kestro::DrawIcon(DRAWITEMSTRUCT& item, HICON icon) {
  DRAWITEMSTRUCT placed = item;
  OffsetOptionIcon(placed);
  ::DrawIcon(item.hDC, placed.rcItem.left, placed.rcItem.top, icon);
  DestroyIcon(icon);
}

void CComboBox_SelectFavoriteName_Kestro::SetTextLeft(DRAWITEMSTRUCT& item) {
  // Set outright, not added to the old edge: the text starts 31 units from the left at 96 dpi and
  // 62 at 192 dpi.
  item.rcItem.left = ScaleChooser(item.hDC, 31, LOGPIXELSX);
}

// Without a device context there is no resolution to scale by, and the height is 0. MulDiv rounds,
// so at 120 dpi the row is 32.5, taken as 33.
int CComboBox_SelectFavoriteName_Kestro::GetItemHeight(HDC dc) {
  return dc != nullptr ? ScaleChooser(dc, 26, LOGPIXELSY) : 0;
}

// --- The companions ------------------------------------------------------------------------

bool InitFavoritesCompanion(CCtrlBase& control, CToolTip* tip) {
  ApplyNoFinisherLayoutShift(control, false);
  if (!control.IsAvailable()) {
    control.SetShowState(kDspHidden, nullptr);
    return false;
  }
  // The qualified call goes straight to the base. The companions' own Init functions lead here, so
  // a call dispatched to them would come back without end.
  return control.CCtrlBase::Init(tip);
}

bool CBitmapCtrl_Favorites::Init(CToolTip* tip) { return InitFavoritesCompanion(*this, tip); }
bool CStaticText_Favorites::Init(CToolTip* tip) { return InitFavoritesCompanion(*this, tip); }
bool CButton_OpenSaveSetting::Init(CToolTip* tip) { return InitFavoritesCompanion(*this, tip); }
bool CButton_OpenEditSetting::Init(CToolTip* tip) { return InitFavoritesCompanion(*this, tip); }

}  // namespace Qvpf
