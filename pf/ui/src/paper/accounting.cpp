// pf/ui/src/paper/accounting.cpp - the accounting dialog, the Enter User Details pop-up and
// the configuration tab's reset
// The account controls (accounting system, how the job owner name is given, the name, the
// account and billing ids and their passwords, Defaults), the pop-up's boxes and OK button
// and the screens' own slots. Account settings exist in an "_Admin" and a "_User" form;
// "AccountMode" says which one the user works on. Passwords and ids typed here never reach
// a message or a log.
#include "qvui/paper/paperscreens.h"

#include "qvpf/attrquery.h"
#include "qvpf/checkstring.h"
#include "qvpf/cst.h"
#include "qvpf/cst_messages.h"
#include "qvpf/datamgr.h"
#include "qvpf/environment.h"
#include "qvpf/feature_special.h"
#include "qvui/controls/dspinfo.h"
#include "qvui/controls/systemuiinfo.h"
#include "qvui/featurecontrols/fc_buttons.h"
#include "qvui/featurecontrols/fc_combos.h"
#include "qvui/featurecontrols/fc_decorators.h"
#include "qvui/featurecontrols/fc_edits.h"
#include "qvui/featurecontrols/fc_family.h"
#include "qvui/paper/jobhelpers.h"
#include "win/text.h"
#include "win/user.h"

#include <list>
#include <string>
#include <vector>

namespace Qvpf {
namespace {

// Connects the accounting controls to the stored options and keeps dependent controls in step with
// each other. The edit handlers read the window, cut the text to the device's limit and put the
// result back into both the display information and the window; the pop-up's versions run the same
// steps first and then set the OK button. That button is governed twice: the boxes switch its
// window as the user types, and a constraint handler works out its state from the stored options.
// The configuration tab remembers two settings when it opens, so that applying a change to them
// also resets the pop-up.
constexpr UINT kAcctUtf8 = 65001;
// Resource string used as the login name when the current user's name cannot be read.
constexpr UINT kAcctLoginNameStandIn = 13076;

// On false the content of \p value is not to be relied on; callers that go on to use it clear it
// themselves.
bool AcctReads(IDataMgr* data, const char* feature, std::string& value) {
  return data != nullptr && SUCCEEDED(data->GetOptionString(feature, value));
}

// False covers a null manager, a failed read and a different value alike, so a negated test does
// not prove that another value is stored.
bool AcctIs(IDataMgr* data, const char* feature, const char* value) {
  std::string read;
  return AcctReads(data, feature, read) && read == value;
}

bool AcctIsTolvar(IDataMgr* data) { return AcctIs(data, "pfsst_DevicePF", "Tolvar"); }

// Whether \p feature's text can be read, and whether it is empty.
bool AcctReadsText(IDataMgr* data, const char* feature, bool& empty) {
  std::u16string text;
  // \p empty is written only on success, so the answer has to be checked before it is used.
  if (data == nullptr || FAILED(data->GetOptionWide(feature, text))) return false;
  empty = text.empty();
  return true;
}

// "<stem>_Admin" in mode "Administrator", else "<stem>_User"; false when the mode cannot
// be read.
bool AcctModeSetting(IDataMgr* data, const std::string& stem, std::string& name) {
  std::string mode;
  if (!AcctReads(data, "AccountMode", mode)) return false;
  // Only the exact word "Administrator" selects the first form; any other readable mode counts as
  // a user's. The stem "HideAccountID" in mode "User" gives "HideAccountID_User".
  name = stem + (mode == "Administrator" ? "_Admin" : "_User");
  return true;
}

// \p data must not be null here, unlike in the readers above.
std::u16string AcctLibraries(IDataMgr* data) {
  std::u16string libraries;
  data->GetResourceDllNames(u"String", libraries);
  return libraries;
}

// Missing display information and a negative limit both become 0, which keeps the conversion to an
// unsigned size from producing a huge limit.
size_t AcctMaxLength(CDspInfo* info) {
  const int32_t limit = info != nullptr ? info->GetMaxLength() : 0;
  return static_cast<size_t>(limit < 0 ? 0 : limit);
}

// Cuts \p text of \p box to its maximum length: in bytes of UTF-8 where the device takes it
// (false when even that cut fails), else of the device's code page.
bool AcctLimitText(CEditBox& box, std::u16string& text) {
  const size_t limit = AcctMaxLength(box.GetDspInfo());
  IDataMgr* data = box.GetDataMgr();
  if (IsUtf8Supported(data)) {
    if (!TruncateToByteLength(text, kAcctUtf8, limit)) return false;
    TruncateAtCharBoundary(text, limit, false);
    return true;
  }
  // The code page is the device's own, whereas MakeLoginNameText measures with the system's ANSI
  // code page.
  return TruncateToByteLength(text, GetDeviceCodePage(data->GetDeviceModelMgr()), limit);
}

// The pop-up boxes' hidden entry: '*' when the mode's \p stem setting is "True", then the
// update; neither the closing flag nor the last accepted text is touched.
int AcctPopupInitDone(CEditBox& box, const char* stem) {
  IDataMgr* data = box.GetDataMgr();
  std::string hide;
  // The hide setting is looked up for the current mode, so the administrator's and the user's
  // choices are independent.
  if (AcctModeSetting(data, stem, hide) && AcctIs(data, hide.c_str(), "True"))
    SendMessageW(box.GetControlWindow(), EM_SETPASSWORDCHAR, '*', 0);
  return box.Update() ? 1 : 0;
}

// Enables "BTN_D030_OK" by \p enable.
void AcctEnableOk(IDataMgr* data, HWND dialog, bool enable) {
  if (HWND ok = GetLayoutItemWindow(data, dialog, "BTN_D030_OK", "Resource"); ok != nullptr)
    EnableWindow(ok, enable ? TRUE : FALSE);
}

// Whether a pop-up rule keyed on "AccountSpecify" \p kind applies; on a "Tolvar" device
// also when "AccountSpecify" cannot be read but \p fallback can.
bool AcctPopupRuleApplies(IDataMgr* data, const char* kind, const char* fallback) {
  std::string specify;
  // A readable "AccountSpecify" decides alone, even on a "Tolvar" device; the fallback is tried
  // only after this read fails.
  if (AcctReads(data, "AccountSpecify", specify)) return specify == kind;
  // Filled only because the reader needs somewhere to write: it matters that the text can be read,
  // not whether it is empty.
  bool empty = false;
  return AcctIsTolvar(data) && AcctReadsText(data, fallback, empty);
}

}  // namespace

// --- Accounting system ------------------------------------------------------------------------

bool CCstHandler_AccountingSystem::GetConstrainedOptions(UINT_PTR a, DWORD b, const char* feature,
                                                         CCstOptionsInfo& info) {
  if (!CCstHandler_Override::GetConstrainedOptions(a, b, feature, info)) return false;
  // Hides the entry from the list. The stored value is dealt with separately in the combo box's
  // Init, which passes in the flag tested here.
  if (!m_present) info.AddOption("UseTool", kCstHide, "");
  return true;
}

// The destructor body runs before members are destroyed, so the subclasses are detached while
// m_handler still exists.
CComboBox_AccountingSystem::~CComboBox_AccountingSystem() { DetachSubclasses(); }

bool CComboBox_AccountingSystem::Init(CToolTip* tip) {
  // A box that already has display information counts as initialised, so a repeated call does not
  // replace the handler.
  if (HasDspInfo()) return true;
  IDataMgr* data = GetDataMgr();
  // The component is tested only for the feature set that can have it.
  const bool present = AcctIs(data, "pfsst_FeatureSet", "QV") && IsAccountingComponentAvailable();
  // A stored "UseTool" is replaced before the base Init runs, so the box does not start on an
  // entry its handler is about to hide.
  if (!present && AcctIs(data, "AccountingSystem", "UseTool"))
    data->SetOptionString("AccountingSystem", "None");
  if (!CComboBox::Init(tip)) return false;
  m_handler = std::make_unique<CCstHandler_AccountingSystem>(data->GetCstHandler(), data, present);
  // The state source receives a plain pointer; m_handler keeps the ownership and has to outlive
  // its use.
  InstallStateSource(*this, m_handler.get());
  return true;
}

// --- How the job owner name is given
// --------------------------------------------------------------

CComboBox_SpecifyJobOwnerName::~CComboBox_SpecifyJobOwnerName() { DetachSubclasses(); }

bool CComboBox_SpecifyJobOwnerName::Init(CToolTip* tip) {
  return InitWithDecorator<CComboBox>(*this, tip, m_handler);
}

bool CCstHandler_SpecifyJobOwnerName_ComboBox::CheckOption(UINT_PTR a, DWORD b, const char* feature,
                                                           const char* option, CWhyCstInfo& why,
                                                           bool refresh) {
  if (!CCstHandler_Override::CheckOption(a, b, feature, option, why, refresh)) return false;
  // Replaces whatever state the wrapped check reported, so a successful check on this feature
  // always ends as a silent change.
  why.SetState(kCstSilentChange);
  return true;
}

bool CCstHandler_SpecifyJobOwnerName_ComboBox::GetFinalSolutions(UINT_PTR a, DWORD b,
                                                                 const char* feature,
                                                                 const char* option,
                                                                 CFinalSolutionsInfo& solutions) {
  if (!CCstHandler_Override::GetFinalSolutions(a, b, feature, option, solutions)) return false;
  // Choosing how the name is given empties the password belonging to the current mode. An
  // unreadable mode is treated as the user's.
  solutions.SetSolution(AcctIs(m_data, "AccountMode", "Administrator")
                            ? "JobOwnerNamePassword_Admin"
                            : "JobOwnerNamePassword_User",
                        "");
  return true;
}

// --- Job owner name ------------------------------------------------------------------------------

LRESULT CEditBox_JobOwnerName::ApplyTextToFeature(CMsgInfo&) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 1;
  // The text is stored as typed, then cut, then compared. With a limit of 8, ten plain letters are
  // cut to eight, the comparison fails and both the display information and the window get the
  // shorter text.
  std::u16string text = GetText();
  info->SetText(text);
  // "Tolvar" devices are measured in UTF-8 bytes without asking whether UTF-8 is supported; the
  // others leave that choice to LimitTextLength.
  if (AcctIsTolvar(GetDataMgr()))
    TruncateToByteLength(text, kAcctUtf8, AcctMaxLength(info));
  else
    LimitTextLength(text);
  // The window is rewritten only on a difference, so ordinary typing within the limit does not
  // replace the box's content.
  if (info->GetText() != text) {
    info->SetText(text);
    SetEditText(text);
  }
  return 1;
}

LRESULT CEditBox_JobOwnerName::OnKillFocus(CMsgInfo& message) {
  return OnKillFocusChecked(message, m_lastAccepted);
}

bool CEditBox_JobOwnerName::IsValueInRange(const std::u16string& text) {
  return CheckTextCode(text) && !IsWhiteSpaceOnly(text);
}

void CEditBox_JobOwnerName::ShowInputError() {
  IDataMgr* data = GetDataMgr();
  CCheckStringCode rules(data->GetDeviceModelMgr(), GetFeatureName());
  // The message depends on the kind of rule the feature has: one with Unicode ranges gets message
  // 54, one without gets X24.
  if (!rules.UnicodeRanges().empty())
    CCstMessage_54(data, AcctLibraries(data), GetDialogWindow(), GetFeatureName()).Show();
  else
    CCstMessage_X24(data, AcctLibraries(data), GetDialogWindow(), GetFeatureName()).Show();
}

bool CEditBox_JobOwnerName::LimitTextLength(std::u16string& text) {
  return AcctLimitText(*this, text);
}

bool CEditBox_JobOwnerNamePassword::IsValueInRange(const std::u16string& text) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return false;
  // Counted in UTF-16 units and held signed, so it compares correctly with the signed limits.
  // Empty text passes whatever the minimum is: with a minimum of 4, "" is accepted and "123" is
  // not.
  const auto length = static_cast<int64_t>(text.size());
  return CheckTextCode(text) && length <= info->GetMaxLength() &&
         (text.empty() || length >= info->GetMinLength());
}

// --- Job owner name of the accounting dialog
// ------------------------------------------------------

bool CEditBox_JobOwnerName_Init::IsLoginNameBound() const {
  // The bound feature name switches the whole class: a box bound to this one shows the login name,
  // cannot be edited and skips the validity check.
  return GetFeatureName() == "JobOwnerName_LoginName";
}

// The login name was not typed by the user, so there is no input to reject.
bool CEditBox_JobOwnerName_Init::IsValid() { return IsLoginNameBound() || CEditBoxMBCS::IsValid(); }

bool CEditBox_JobOwnerName_Init::Update() {
  // The base update has to come first, because the login name below replaces the text it leaves in
  // the window.
  const bool result = CEditBox::Update();
  if (IsLoginNameBound()) {
    // The display information gets the same text as the window, so later comparisons between the
    // two agree.
    if (CDspInfo* info = GetDspInfo(); info != nullptr) info->SetText(m_text);
    SetWindowTextW(GetControlWindow(), m_text.c_str());
    SendMessageW(GetControlWindow(), EM_SETREADONLY, TRUE, 0);
  } else {
    // Read-only mode is cleared explicitly, since the same window may have shown the login name
    // before.
    SendMessageW(GetControlWindow(), EM_SETREADONLY, FALSE, 0);
  }
  return result;
}

void CEditBox_JobOwnerName_Init::UpdateLabel(uint8_t flags, bool valueChanged) {
  CEditBox::UpdateLabel(flags, valueChanged);
  // Prepared here for Update, which shows m_text without computing it again.
  m_text = MakeLoginNameText();
  // A failed read clears the last accepted text so that a value from an earlier feature cannot be
  // restored.
  if (FAILED(GetDataMgr()->GetOptionWide(GetFeatureName(), m_lastAccepted))) m_lastAccepted.clear();
}

std::u16string CEditBox_JobOwnerName_Init::MakeLoginNameText() {
  IDataMgr* data = GetDataMgr();
  std::u16string name;
  if (!GetCurrentUserName(&name)) {
    name.clear();
    // This text is returned as loaded; the length limit applies only to a real user name.
    data->LoadString(kAcctLoginNameStandIn, name);
    return name;
  }
  const size_t limit = AcctMaxLength(GetDspInfo());
  if (IsUtf8Supported(data)) {
    TruncateAtCharBoundary(name, limit, false);
    return name;
  }
  // Whole characters of the ANSI code page, a double-byte one counting two.
  const UINT acp = GetACP();
  std::u16string kept;
  size_t bytes = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    char buffer[8] = {};
    const int n = WideCharToMultiByte(acp, 0, &name[i], 1, buffer, sizeof buffer, nullptr, nullptr);
    // A character counts two only when it converts to at least two bytes and the first is a lead
    // byte. With a limit of 5, two letters and two double-byte characters give 1 + 1 + 2 = 4; the
    // last would make 6 and is dropped.
    const size_t width = n >= 2 && IsDBCSLeadByteEx(acp, static_cast<BYTE>(buffer[0])) ? 2 : 1;
    // Stopping at the first character that does not fit keeps the result a true beginning of the
    // name; skipping it could let a later, narrower one in.
    if (bytes + width > limit) break;
    bytes += width;
    kept += name[i];
  }
  return kept;
}

// --- Billing id --------------------------------------------------------------------------------

bool CEditBox_BillingID::LimitTextLength(std::u16string& text) {
  return AcctLimitText(*this, text);
}

// Needs both the box and its label, and changes neither if one is missing. \p wasEnabled reports
// the box's state from before the change, which lets callers recognise a switch; it is untouched
// on false.
bool CEditBox_BillingID::EnableWithLabel(const char* name, bool enable, bool& wasEnabled) {
  IDataMgr* data = GetDataMgr();
  HWND box = GetLayoutItemWindow(data, GetDialogWindow(), name, "Resource");
  HWND label = GetLayoutItemWindow(data, GetDialogWindow(), name, "Title");
  if (box == nullptr || label == nullptr) return false;
  wasEnabled = IsWindowEnabled(box) != FALSE;
  EnableWindow(box, enable ? TRUE : FALSE);
  EnableWindow(label, enable ? TRUE : FALSE);
  return true;
}

LRESULT CEditBox_BillingID::ApplyTextToFeature(CMsgInfo& message) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 1;
  std::u16string text = GetText();
  // The password box is usable only while a billing id is present, so emptiness of this text
  // decides its state.
  const bool enable = !text.empty();
  if (enable) {
    info->SetText(text);
    LimitTextLength(text);
  }
  bool wasEnabled = enable;
  const bool found = EnableWithLabel("EDT_D001_BillingIDPassword", enable, wasEnabled);
  // For an emptied box nothing was stored above, so this comparison is what clears the old id from
  // the display information.
  if (info->GetText() != text) {
    info->SetText(text);
    SetEditText(text);
  }
  if (found && wasEnabled == enable && IsValueInRange(text) && info->WriteValue())
    message.RequestUpdate();
  return 1;
}

bool CEditBox_BillingID::IsValueInRange(const std::u16string& text) {
  return CheckTextCode(text) && !IsWhiteSpaceOnly(text);
}

void CEditBox_BillingID::UpdateState() {
  CDspInfo* info = GetDspInfo();
  // When the window already matches the display information, only the show state is refreshed and
  // the text the user is typing is left alone.
  if (info != nullptr && GetControlWindow() != nullptr && GetText() == info->GetText()) {
    RefreshShowState();
    return;
  }
  CEditBoxMBCS_UserID::UpdateState();
}

int32_t CEditBox_BillingIDPassword::GetShowState(HWND window) {
  const int32_t state = CEditBoxSBCS::GetShowState(window);
  // The rule below can only turn a normal state into a disabled one; a state the base has already
  // restricted is kept.
  if (state != kDspNormal) return state;
  // The companion's name is derived from this box's own, so one class serves both dialogs:
  // "EDT_D030_BillingIDPassword_Popup" becomes "EDT_D030_BillingID_Popup".
  std::string billing = GetControlName();
  const size_t at = billing.find("BillingIDPassword");
  if (at == std::string::npos) return state;
  billing.erase(at + 9, 8);  // "Password"
  HWND box = GetLayoutItemWindow(GetDataMgr(), GetDialogWindow(), billing, "Resource");
  if (box == nullptr) return state;
  // Room for one character and the terminator is enough to tell empty from filled, and the zeroed
  // buffer makes a failed read count as empty.
  WCHAR first[2] = {};
  GetWindowTextW(box, first, 2);
  return first[0] == 0 ? kDspDisabled : state;
}

bool CEditBox_BillingIDPassword::IsValid() {
  // A box the user cannot work in must not block the dialog.
  if (GetShowState(nullptr) != kDspNormal) return true;
  IDataMgr* data = GetDataMgr();
  std::u16string stored;
  // An unreadable password counts as empty, so it fails any minimum above zero.
  if (FAILED(data->GetOptionWide(GetFeatureName(), stored))) stored.clear();
  const int32_t minimum = GetMinDigitPasscode(data);
  if (static_cast<int64_t>(stored.size()) >= minimum) return true;
  CCstMessage_55(data, AcctLibraries(data), GetDialogWindow())
      .ShowMessage(GetFeatureName(), minimum);
  // After the message the box goes back to the last accepted text, so the short entry does not
  // stay on screen.
  SetEditText(m_lastAccepted);
  return false;
}

// --- Defaults ---------------------------------------------------------------------------------

bool CButton_DefaultAccounting::IsUserWithoutRight() {
  CSystemUIInfo* owner = GetUIInfo();
  // Without an owner the user is taken to have no right to change settings.
  const bool mayChange = owner != nullptr && owner->MayChangeSettings();
  return !mayChange && AcctIs(GetDataMgr(), "AccountMode", "User");
}

int32_t CButton_DefaultAccounting::LimitStateWhenReadOnly(int32_t state) {
  // The button keeps its state for such a user because its reset then touches only the "_User"
  // settings.
  return IsUserWithoutRight() ? state : CButton::LimitStateWhenReadOnly(state);
}

int64_t CButton_DefaultAccounting::ResetToDefault() {
  if (!IsUserWithoutRight()) return CButton::ResetToDefault();
  // Settings with a choice go back to their declared default, while the free texts in the second
  // loop have none applied and are simply emptied.
  for (const char* feature :
       {"AccountPopup_User", "DisplayPreviousAccountSettings_User", "HideJobOwnerName_User",
        "HideAccountID_User", "SpecifyJobOwnerName_User"})
    ResetFeatureToDefault(feature);
  for (const char* feature : {"JobOwnerName_User", "JobOwnerNamePassword_User", "AccountID_User",
                              "BillingID_User", "BillingIDPassword_User"})
    ClearFeatureText(feature);
  return 1;
}

void CButton_DefaultAccounting::ResetFeatureToDefault(const char* feature) {
  IDataMgr* data = GetDataMgr();
  std::vector<std::string> values;
  // A feature without a declared default keeps its current value.
  if (FAILED(data->GetFeatureKeywordValue(feature, "*DefaultOption:", values)) || values.empty())
    return;
  std::string current;
  // A value that is already the default is not written again.
  if (AcctReads(data, feature, current) && current == values.front()) return;
  data->SetOptionString(feature, values.front());
}

void CButton_DefaultAccounting::ClearFeatureText(const char* feature) {
  GetDataMgr()->SetOptionWide(feature, u"");
}

// --- The accounting dialog -----------------------------------------------------------------------

LRESULT CDlgAccounting::OnOK(CMsgInfo& message) {
  IDataMgr* data = GetDataMgr();
  HWND name = GetLayoutItemWindow(data, GetWindow(), "EDT_D001_JobOwnerName", "Resource");
  // Only a name box the user can fill in is required; a missing or disabled one lets OK proceed.
  if (name != nullptr && IsWindowEnabled(name)) {
    WCHAR text[257] = {};
    GetWindowTextW(name, text, 257);
    // The first character is enough to tell that the box is empty. Returning before the base
    // handler stops the OK there.
    if (text[0] == 0) {
      CCstMessage_75(data, AcctLibraries(data), GetWindow()).Show();
      SetFocus(name);
      return 0;
    }
  }
  return CDspDlg::OnOK(message);
}

// --- The pop-up ----------------------------------------------------------------------------------

void ApplyPopupDefaults(IDataMgr* data, const std::string& templateName) {
  std::list<std::string> controls;
  if (data == nullptr || !data->EnumLayout(templateName, controls, true)) return;
  for (const std::string& control : controls) {
    std::vector<std::string> features;
    if (!data->GetLayoutFeatures(control, features)) continue;
    for (const std::string& feature : features) {
      std::vector<std::string> values;
      // Only a single declared value is applied; a feature that lists several, or none, keeps what
      // it has.
      if (SUCCEEDED(data->GetFeatureKeywordValue(feature, "*DefaultOption:", values)) &&
          values.size() == 1)
        data->SetOptionString(feature, values.front());
    }
  }
}

LRESULT CDlgEnterUserDetails::OnInitDialog(CMsgInfo& message) {
  IDataMgr* data = GetDataMgr();
  std::string display;
  // An explicit "False" is needed to discard the previous entries; an unreadable mode or setting
  // keeps them. This comes first, because the defaults may include options that are set below.
  if (AcctModeSetting(data, "DisplayPreviousAccountSettings", display) &&
      AcctIs(data, display.c_str(), "False"))
    ApplyPopupDefaults(data, GetTemplateName());
  std::string selection, select;
  if (AcctReads(data, "AccountIDSelection", selection)) {
    if (selection == "UserID_AccountID") data->SetOptionString("AccountSpecify", "JobOwner");
    if (selection == "BillingID") data->SetOptionString("AccountSpecify", "BillingID");
  }
  // "UseAll" leads to the billing id only when an id is selected. With "None", or when either
  // option is unreadable, "AccountSpecify" stays as it was.
  if (AcctReads(data, "AccountIDSelection", selection) &&
      AcctReads(data, "SelectAccountingID", select) && selection == "UseAll" && select != "None")
    data->SetOptionString("AccountSpecify", "BillingID");
  // The base runs last, so it starts from the adjusted options.
  return CDspDlg::OnInitDialog(message);
}

int CEditBox_JobOwnerName_Popup::OnInitDone() {
  return AcctPopupInitDone(*this, "HideJobOwnerName");
}

LRESULT CEditBox_JobOwnerName_Popup::ApplyTextToFeature(CMsgInfo& message) {
  // The base has to cut the text first, since the button is judged by what remains in the box.
  CEditBox_JobOwnerName::ApplyTextToFeature(message);
  UpdateOkButton();
  return 1;
}

void CEditBox_JobOwnerName_Popup::UpdateOkButton() {
  IDataMgr* data = GetDataMgr();
  if (!AcctPopupRuleApplies(data, "JobOwner", "JobOwnerName_Popup")) return;
  std::string select;
  // With these selections OK is available without a job owner name; with any other, or an
  // unreadable one, the box must hold text.
  const bool named =
      AcctReads(data, "SelectAccountingID", select) && (select == "AccountID" || select == "None");
  AcctEnableOk(data, GetDialogWindow(), named || !GetText().empty());
}

int CEditBox_AccountID_Popup::OnInitDone() { return AcctPopupInitDone(*this, "HideAccountID"); }

// The billing id follows the job owner name's hide setting, whereas the account id has its own.
int CEditBox_BillingID_Popup::OnInitDone() { return AcctPopupInitDone(*this, "HideJobOwnerName"); }

LRESULT CEditBox_BillingID_Popup::ApplyTextToFeature(CMsgInfo& message) {
  const LRESULT answer = CEditBox_BillingID::ApplyTextToFeature(message);
  UpdateOkButton();
  const std::u16string text = GetText();
  bool wasEnabled = false;
  const bool enable = !text.empty();
  // Here the value is written only when the password box switches: the first character typed
  // enables it and causes an update, while a second one changes nothing.
  if (EnableWithLabel("EDT_D030_BillingIDPassword_Popup", enable, wasEnabled) &&
      wasEnabled != enable && IsValueInRange(text) && GetDspInfo() != nullptr &&
      GetDspInfo()->WriteValue())
    message.RequestUpdate();
  return answer;
}

void CEditBox_BillingID_Popup::UpdateOkButton() {
  IDataMgr* data = GetDataMgr();
  if (!AcctPopupRuleApplies(data, "BillingID", "BillingID_Popup")) return;
  AcctEnableOk(data, GetDialogWindow(), !GetText().empty());
}

int32_t CCstHandler_EnterUserDetailsOk::GetFeatureState(const char* feature) {
  // Asked first because each path that finds no reason to dim falls back on this state.
  const int32_t wrapped = CCstHandler_Override::GetFeatureState(feature);
  bool empty = false;
  std::string specify;
  if (!AcctReads(m_data, "AccountSpecify", specify)) {
    if (!AcctIsTolvar(m_data)) return wrapped;
    // Once the job owner name can be read it decides alone; the billing id is considered only when
    // that read fails.
    if (AcctReadsText(m_data, "JobOwnerName_Popup", empty)) return empty ? kCstDimOut : wrapped;
    if (AcctReadsText(m_data, "BillingID_Popup", empty) && empty) return kCstDimOut;
    return wrapped;
  }
  if (specify == "JobOwner") {
    std::string select;
    // No job owner name is demanded for these selections, so the wrapped state stands.
    if (!AcctReads(m_data, "SelectAccountingID", select) || select == "AccountID" ||
        select == "None")
      return wrapped;
    // Text that cannot be read does not dim the button; only text known to be empty does.
    return AcctReadsText(m_data, "JobOwnerName_Popup", empty) && empty ? kCstDimOut : wrapped;
  }
  if (specify == "BillingID")
    return AcctReadsText(m_data, "BillingID_Popup", empty) && empty ? kCstDimOut : wrapped;
  return wrapped;
}

// --- The configuration tab
// -------------------------------------------------------------------------

LRESULT CTabConfiguration::OnInitDialog(CMsgInfo& message) {
  IDataMgr* data = GetDataMgr();
  // Remembered for OnApply. An unreadable setting is held as empty both here and there, so it does
  // not look like a change.
  if (!AcctReads(data, "DisplayPreviousAccountSettings_Admin", m_first)) m_first.clear();
  if (!AcctReads(data, "DisplayPreviousAccountSettings_User", m_second)) m_second.clear();
  return CDspTab::OnInitDialog(message);
}

LRESULT CTabConfiguration::OnApply(CMsgInfo& message) {
  IDataMgr* data = GetDataMgr();
  std::string first, second;
  if (!AcctReads(data, "DisplayPreviousAccountSettings_Admin", first)) first.clear();
  if (!AcctReads(data, "DisplayPreviousAccountSettings_User", second)) second.clear();
  if (first != m_first || second != m_second) {
    // The defaults and the reload come before the base handler, so the base applies the settings
    // as they stand after the reset.
    ApplyPopupDefaults(data, "DLG_D030_EnterUserDetails");
    CSystemUIInfo* info = GetUIInfo();
    data->LoadSettingsOfKind(info != nullptr ? info->GetPrinterHandle() : nullptr, 4, false, false);
    // Moving the remembered values forward means a second Apply without another change resets
    // nothing.
    m_first = first;
    m_second = second;
  }
  return CDspTab::OnApply(message);
}

}  // namespace Qvpf
