// pf/ui/src/featurecontrols/maintab_controls.cpp - the main tabs' own controls
// Every rule compares option texts; a setting that cannot be read compares as empty, so
// a rule that needs it does not fire.
#include "qvui/featurecontrols/maintab_controls.h"

#include "qvpf/cst.h"
#include "qvpf/cst_messages.h"
#include "qvpf/customize.h"
#include "qvpf/datamgr.h"
#include "qvpf/preconfig.h"
#include "qvui/controls/dspinfo.h"
#include "qvui/controls/systemuiinfo.h"
#include "qvui/paper/posterchecker.h"
#include "qvui/screens/dspcreator.h"
#include "qvui/screens/dspdlg.h"
#include "qvui/screens/uicommand.h"
#include "win/commctrl.h"
#include "win/gdi.h"
#include "win/user.h"

#include <cmath>
#include <memory>
#include <vector>

namespace Qvpf {
namespace {

// Builds the main tab controls from their names and layers special rules for zoom, job type,
// copies, booklet and colour hue over general base controls. The controls do not call one another:
// they meet in the data manager, where a rule reads the settings of other features as option texts
// at the moment it needs them. A handler that finds its special case absent passes the message on
// to its base class. The two booklet controls also own a constraint handler, which their Init
// builds and their display information works through, so that information has to go before the
// handler does.
constexpr int32_t kSampleMinimumCopies = 2;

std::string MainTabSetting(IDataMgr* data, const char* feature) {
  std::string value;
  // A failed read may have left text behind, so the value is cleared and callers can compare
  // without checking for errors.
  if (data == nullptr || FAILED(data->GetOptionString(feature, value))) value.clear();
  return value;
}

std::u16string MainTabStringLibraries(IDataMgr* data) {
  std::u16string libraries;
  if (data != nullptr) data->GetResourceDllNames(u"String", libraries);
  return libraries;
}

int MainTabScale(HDC dc, int length, int axis) {
  // Lengths are given for 96 dpi and the cast drops the fraction: at 144 dpi a length of 13 gives
  // 19.5 and so 19, and 3 gives 4.
  return static_cast<int>(GetDeviceCaps(dc, axis) / 96.0 * length);
}

NMUPDOWN* MainTabUpDownOf(CMsgInfo& message) {
  if (message.GetMessage() != WM_NOTIFY) return nullptr;
  auto* header = reinterpret_cast<NMHDR*>(message.GetLParam());
  // The code has to be tested before the cast below, because WM_NOTIFY carries other structures
  // too; NMUPDOWN begins with the NMHDR read here.
  if (header == nullptr || header->code != UDN_DELTAPOS) return nullptr;
  return reinterpret_cast<NMUPDOWN*>(header);
}

}  // namespace

// Names must match exactly, and an unknown name gives null. The result is allocated with new, and
// templateName reaches the job type button alone.
CCtrlBase* CreateMainTabControl(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                                const std::string& name, const std::string& templateName) {
  if (name == "CHK_T013_ApplicationZoom")
    return new CCheckBox_ApplicationZoom(owner, data, dialog, name);
  if (name == "EDT_T013_SpecifyZoomValue")
    return new CEditBox_ApplicationZoom(owner, data, dialog, name);
  if (name == "BTN_T013_JobTypeSetup")
    return new CButton_JobType(owner, data, dialog, name, templateName);
  if (name == "CMB_T013_JobType") return new CComboBox_JobType(owner, data, dialog, name);
  if (name == "SPN_T013_Copies") return new CSpinEditBox_Copies(owner, data, dialog, name);
  if (name == "SPN_T013_Copies_Kestro")
    return new CSpinEditBox_Copies_Kestro(owner, data, dialog, name);
  if (name == "CMB_T013_Booklet") return new CComboBox_Booklet(owner, data, dialog, name);
  if (name == "CLI_T013_BOOKLET" || name == "CLI_T016_BOOKLET")
    return new CClickIconCtrl_Booklet(owner, data, dialog, name, 8, 8);
  if (name == "CMB_T013_DualColorHue")
    return new CIconicComboBox_DualColorHue(owner, data, dialog, name);
  return nullptr;
}

// --- CEditBox_ApplicationZoom --------------------------------------------------------------

bool CEditBox_ApplicationZoom::IsZoomOff() {
  return MainTabSetting(GetDataMgr(), "ApplicationZoom") == "Off";
}

void CEditBox_ApplicationZoom::ApplyChanges(uint8_t flags, bool valueChanged) {
  IDataMgr* data = GetDataMgr();
  const std::string layout = MainTabSetting(data, "PageLayout");
  // Zoom being off is not enough to lock the box: the page must also have no layout at all, or be
  // a poster. With zoom off and "PageLayout" at "Booklet" it stays editable, as it does when
  // "MultipleUp" cannot be read and the layout is not a poster.
  const bool readOnly =
      IsZoomOff() &&
      ((MainTabSetting(data, "MultipleUp") == "None" && layout == "None") || layout == "Poster");
  SendMessageW(GetControlWindow(), EM_SETREADONLY, readOnly ? TRUE : FALSE, 0);
  CEditBox_Value::ApplyChanges(flags, valueChanged);
}

bool CEditBox_ApplicationZoom::IsInvalidValueText(const std::u16string& text) {
  // While zoom is off the value is not in use, so no text counts as wrong here.
  if (IsZoomOff()) return false;
  return CEditBox_Value::IsInvalidValueText(text);
}

bool CEditBox_ApplicationZoom::IsValid() {
  int32_t shown = 0;
  // Text that can be read takes the base path even with zoom off; unreadable text is replaced by
  // the stored value and accepted.
  if (GetDspInfo() != nullptr && IsZoomOff() && !ReadShownValue(shown)) {
    // Not used while zoom is off: nothing to refuse, nothing to write.
    ShowStoredValue();
    return true;
  }
  return CEditBox_Value::IsValid();
}

LRESULT CEditBox_ApplicationZoom::OnKillFocus(CMsgInfo& message) {
  int32_t shown = 0;
  // Readability is noted before the base handler runs, since the poster check below depends on
  // what the user left in the box.
  const bool taken = GetDspInfo() != nullptr && ReadShownValue(shown);
  if (!taken && GetDspInfo() != nullptr && IsZoomOff()) {
    ShowStoredValue();
    return 1;
  }
  const LRESULT answer = CEditBox_Value::OnKillFocus(message);
  // The poster check needs a value that could be read and a focus loss that counts; otherwise the
  // base answer stands alone.
  if (!taken || !ShouldTestFocusLoss(&message)) return answer;
  // Read after the base handler, so that the check sees the setting as that handler left it.
  std::string value = MainTabSetting(GetDataMgr(), "SpecifyZoomValue");
  CCstPosterChecker checker(GetDataMgr(), GetDialogWindow());
  checker.BeginCheck("SpecifyZoomValue", value);
  // The checker's report stands alone: this box's own messages wait till it is done.
  SetBusy(true);
  checker.ShowResult("SpecifyZoomValue", value);
  SetBusy(false);
  return answer;
}

// --- CCheckBox_ApplicationZoom -------------------------------------------------------------

LRESULT CCheckBox_ApplicationZoom::OnCommand(CMsgInfo& message) {
  const LRESULT answer = CCheckBox::OnCommand(message);
  // The base handler has already run, so this reads the state the click ended in; clearing the box
  // needs nothing more.
  if (IsDlgButtonChecked(GetDialogWindow(), GetControlId()) != BST_CHECKED) return answer;
  IDataMgr* data = GetDataMgr();
  std::u16string libraries;
  uint32_t item = 0;
  // The lookup turns the edit box's name into its dialog item number. If it fails or gives 0 the
  // focus stays put, but the zoom value is still set below.
  if (data->GetResource("EDT_T013_SpecifyZoomValue", "Resource", libraries, item) && item != 0)
    SetFocus(GetDlgItem(GetDialogWindow(), static_cast<int>(item)));
  // Ticking the box restarts the zoom at 100, whatever value was stored before.
  data->SetOptionString("SpecifyZoomValue", "100");
  return answer;
}

// --- CComboBox_JobType ---------------------------------------------------------------------

LRESULT CComboBox_JobType::OnSelChange(CMsgInfo& message) {
  CDspInfo* info = GetDspInfo();
  const LRESULT position = SendMessageW(GetControlWindow(), CB_GETCURSEL, 0, 0);
  // CB_GETCURSEL answers CB_ERR, which is negative, when nothing is selected; that must be caught
  // before the cast to unsigned.
  if (info == nullptr || position < 0) return CComboBox::OnSelChange(message);
  // The list position is turned into an option index first, because option names and the current
  // index go by the latter.
  const uint32_t chosen = info->GetIndexOfVisible(static_cast<uint32_t>(position));
  // One pair is special: choosing "SamplePrint" while "Copies" reads "1". All other choices take
  // the base path.
  if (info->GetOptionName(chosen) != "SamplePrint" || MainTabSetting(GetDataMgr(), "Copies") != "1")
    return CComboBox::OnSelChange(message);
  // The base handler is bypassed on this path, so the chosen index is set here before the message
  // is shown and the update requested.
  info->SetCurrentIndex(chosen);
  CCstMessage_106(GetDataMgr(), MainTabStringLibraries(GetDataMgr()), GetDialogWindow()).Show();
  message.RequestUpdate();
  return 1;
}

// --- CButton_JobType -----------------------------------------------------------------------

bool CButton_JobType::IsAdministeredJobType() {
  IDataMgr* data = GetDataMgr();
  const std::string jobType = MainTabSetting(data, "JobType");
  // Other job types are ruled out before the customization and printer lookups are made.
  if (jobType != "SamplePrint" && jobType != "SecurePrint") return false;
  CCustomizeInfo customize(data->GetDeviceModelMgr());
  // Either source is enough; the preconfiguration is consulted when the customization does not
  // already settle it.
  if (customize.IsCustomizedDefaultCurrent("JobType", jobType)) return true;
  const CPreConfigInfo preConfig(data->GetPrinterHandle());
  return preConfig.IsDefaultCurrent(*data, "JobType", jobType);
}

void CButton_JobType::OpenActionDialog(const std::string& name) {
  CSystemUIInfo* owner = GetUIInfo();
  // Without an owner there is nobody to forbid changes, so they are allowed.
  const bool mayChange = owner == nullptr || owner->MayChangeSettings();
  // The pointer owns the dialog for the length of this call. The commands below borrow it, and
  // every return frees it.
  std::unique_ptr<CDspDlg> dialog(CDspCreator().CreateDialog(owner, GetDataMgr(), mayChange, name));
  if (dialog == nullptr) return;
  dialog->SetParentWindow(GetDialogWindow());
  std::vector<std::string> action;
  // If the action keyword cannot be read, nothing opens.
  if (FAILED(GetDataMgr()->GetFeatureKeywordValue(GetFeatureName(), "*Action:", action))) return;
  if (IsAdministeredJobType()) {
    // The second action entry is passed when there is one, otherwise the name given by the caller:
    // a list of one entry falls back to name.
    CUICmd_OpenDlg_JobType(dialog.get(), GetDataMgr(), action.size() > 1 ? action[1] : name)
        .Execute();
    return;
  }
  CUICmd_OpenDlg(dialog.get(), GetDataMgr()).Execute();
}

// --- CSpinEditBox_Copies -------------------------------------------------------------------

bool CSpinEditBox_Copies::IsSamplePrint() {
  return MainTabSetting(GetDataMgr(), "JobType") == "SamplePrint";
}

bool CSpinEditBox_Copies::IsInvalidValueText(const std::u16string& text) {
  // The comparison is on the exact text, so "01" is left to the base test.
  if (text == u"1" && IsSamplePrint()) return true;
  return CSpinEditBox::IsInvalidValueText(text);
}

bool CSpinEditBox_Copies::ReadShownValue(int32_t& shown) {
  // Refusing the text here makes a shown "1" count as unreadable under sample print, which
  // OnDeltaPos relies on when it picks its starting value.
  if (IsInvalidValueText(GetText())) return false;
  return CSpinEditBox::ReadShownValue(shown);
}

void CSpinEditBox_Copies::ShowSampleCopiesMessage() {
  // One entry describes the conflict: "JobType" at "SamplePrint" does not allow "Copies" at "1".
  CCstMessage::Settings constraining(1);
  constraining.front().feature = "JobType";
  constraining.front().option = "SamplePrint";
  constraining.front().state = kCstNotAllow;
  CCstMessage_07(GetDataMgr(), MainTabStringLibraries(GetDataMgr()), GetDialogWindow())
      .ConfirmConstraint("Copies", "1", constraining);
}

void CSpinEditBox_Copies::ShowInputError() {
  // A lone "1" is a conflict with the job type and gets the constraint message; other bad input
  // gets the ordinary error.
  if (GetText() == u"1" && IsSamplePrint()) {
    ShowSampleCopiesMessage();
    return;
  }
  CSpinEditBox::ShowInputError();
}

LRESULT CSpinEditBox_Copies::OnDeltaPos(CMsgInfo& message) {
  NMUPDOWN* step = MainTabUpDownOf(message);
  CDspInfo* info = GetDspInfo();
  if (step == nullptr || info == nullptr || !IsSamplePrint())
    return CSpinEditBox::OnDeltaPos(message);
  HWND focus = GetFocus();
  // The sample print rule applies to steps made while the focus is in this control; other steps go
  // to the base.
  if (focus == nullptr || !IsControlWindow(focus)) return CSpinEditBox::OnDeltaPos(message);
  int32_t shown = 0;
  // A readable text counts even if it is not stored yet; otherwise the step starts from the stored
  // value.
  const int32_t current = ReadShownValue(shown) ? ToInternal(shown) : info->GetValue();
  // The sum is widened to 64 bits so that a large step cannot overflow. With 3 copies a step of -1
  // gives 2 and passes; with 2 it gives 1 and is refused with the message below.
  if (static_cast<int64_t>(current) + step->iDelta >= kSampleMinimumCopies)
    return CSpinEditBox::OnDeltaPos(message);
  // A starting value already below the minimum puts the stored value back in the box before the
  // message appears.
  if (current < kSampleMinimumCopies) ShowStoredValue();
  ShowSampleCopiesMessage();
  message.RequestUpdate();
  return 1;
}

// --- CSpinEditBox_Copies_Kestro ------------------------------------------------------------

bool CSpinEditBox_Copies_Kestro::Init(CToolTip* tip) {
  // Centres the text vertically by shrinking the edit's formatting rectangle, then runs the copies
  // Init. Without a window this step is skipped.
  if (HWND edit = GetControlWindow()) {
    RECT client{};
    GetClientRect(edit, &client);
    HDC dc = GetDC(edit);
    auto font = reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0));
    // The metrics have to come from the edit's own font. A null WM_GETFONT answer means the system
    // font, and the context is then left as it is.
    HGDIOBJ previous = font != nullptr ? SelectObject(dc, font) : nullptr;
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const double t = metrics.tmHeight * GetDeviceCaps(dc, LOGPIXELSY) / 96.0;
    // The earlier font goes back before the context is released, so the edit's font is not left
    // selected in it.
    if (previous != nullptr) SelectObject(dc, previous);
    ReleaseDC(edit, dc);
    const double h = client.bottom - client.top;
    // Adding 0.5 before truncating rounds a positive half up: at 96 dpi a height of 23 with text
    // of 16 gives 3.5, and so an inset of 4.
    const auto inset = static_cast<LONG>(std::trunc((h - t) * 0.5 + 0.5));
    RECT format{};
    // The current rectangle is read first so that its left and right edges are kept. Windows
    // honours EM_SETRECT for multiline edits.
    SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    format.top += inset;
    format.bottom -= inset;
    SendMessageW(edit, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&format));
  }
  return CSpinEditBox_Copies::Init(tip);
}

// --- CCstHandler_Booklet -------------------------------------------------------------------

bool CCstHandler_Booklet::IsUnavailable(const std::string& feature) {
  return !IsSelectable(GetFeatureState(feature.c_str()));
}

bool CCstHandler_Booklet::IsOptionUnavailable(UINT_PTR a, DWORD b, const std::string& feature,
                                              const std::string& option) {
  // The base version is called by name, so the booklet step of the override below is not entered.
  // A failed query, or an option that is not listed, counts as available.
  CCstOptionsInfo options;
  if (!CCstHandler_Override::GetConstrainedOptions(a, b, feature.c_str(), options)) return false;
  for (const auto& entry : options.GetList())
    if (entry.option == option && !IsSelectable(entry.state)) return true;
  return false;
}

// Adds hidden entries to the base result for "Booklet", derived from the state of the features a
// booklet depends on. Other features, a null name or a missing data manager leave the base result
// as it is.
bool CCstHandler_Booklet::GetConstrainedOptions(UINT_PTR a, DWORD b, const char* feature,
                                                CCstOptionsInfo& info) {
  if (!CCstHandler_Override::GetConstrainedOptions(a, b, feature, info)) return false;
  if (feature == nullptr || std::string(feature) != "Booklet" || m_data == nullptr) return true;
  std::string bound;
  // Any one of three conditions rules out booklets: the button's bound feature is unavailable,
  // "PageLayout" is unavailable, or its "Booklet" option is. A button without a bound feature
  // skips the first.
  const bool allHidden = (m_data->GetFeature("BTN_T013_OpenPosterBooklet", bound) &&
                          !bound.empty() && IsUnavailable(bound)) ||
                         IsUnavailable("PageLayout") ||
                         IsOptionUnavailable(a, b, "PageLayout", "Booklet");
  bool hideFold = allHidden, hideStaple = allHidden;
  if (!allHidden) {
    // An unavailable finishing feature hides both finishing variants but leaves "On"; if just
    // "Fold" is blocked, "OnFold" goes and "OnFoldAndStaple" stays.
    if (IsUnavailable("BookletFinishing")) {
      hideFold = hideStaple = true;
    } else {
      hideFold = IsOptionUnavailable(a, b, "BookletFinishing", "Fold");
      hideStaple = IsOptionUnavailable(a, b, "BookletFinishing", "FoldAndStaple");
    }
  }
  if (allHidden) info.AddOption("On", kCstHide, "");
  if (hideFold) info.AddOption("OnFold", kCstHide, "");
  if (hideStaple) info.AddOption("OnFoldAndStaple", kCstHide, "");
  return true;
}

// --- CComboBox_Booklet and CClickIconCtrl_Booklet ------------------------------------------

namespace {

// The base Init, then the booklet display information over its own handler.
template <class Control>
bool InitBookletControl(Control& control, std::unique_ptr<CCstHandler_Booklet>& handler,
                        bool available) {
  IDataMgr* data = control.GetDataMgr();
  // The base Init has already run as an argument of this call, and its result is returned
  // unchanged. A second Init keeps the existing handler and display information.
  if (handler != nullptr || data == nullptr) return available;
  handler = std::make_unique<CCstHandler_Booklet>(data->GetCstHandler(), data);
  // The display information gets a raw pointer to the handler, so the handler must outlive it.
  control.SetDspInfo(CDspInfo::Create(data, "Booklet", handler.get()));
  return available;
}

}  // namespace

// Lets go of the display information while m_handler still exists, since members are destroyed
// after this body.
CComboBox_Booklet::~CComboBox_Booklet() { SetDspInfo(nullptr); }

bool CComboBox_Booklet::Init(CToolTip* tip) {
  return InitBookletControl(*this, m_handler, CIconicComboBox::Init(tip));
}

// The same order as in the combo box: display information first, then the handler it points to.
CClickIconCtrl_Booklet::~CClickIconCtrl_Booklet() { SetDspInfo(nullptr); }

bool CClickIconCtrl_Booklet::Init(CToolTip* tip) {
  return InitBookletControl(*this, m_handler, CClickIconCtrl::Init(tip));
}

// --- CIconicComboBox_DualColorHue ----------------------------------------------------------

void CIconicComboBox_DualColorHue::DrawOptionIcon(DRAWITEMSTRUCT& item) {
  // The base draws from a copy, so changes it makes to the rectangle do not carry over into the
  // caller's item.
  DRAWITEMSTRUCT copy = item;
  CIconicComboBox::DrawOptionIcon(copy);
  // The qualified call applies the base offset to the caller's item, not the one defined below.
  CIconicComboBox::OffsetOptionIcon(item);
}

void CIconicComboBox_DualColorHue::OffsetOptionIcon(DRAWITEMSTRUCT& item) {
  // Moves just the left and top edges, right and up by lengths scaled to the device; the right and
  // bottom edges stay.
  item.rcItem.left += MainTabScale(item.hDC, 13, LOGPIXELSX);
  item.rcItem.top -= MainTabScale(item.hDC, 3, LOGPIXELSY);
}

}  // namespace Qvpf
