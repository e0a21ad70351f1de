// pf/ui/src/paper/jobdialogs.cpp - the job-type dialogs and the small job dialogs
// The secure print, sample print and mailbox dialogs with their user id, passcode and
// document name boxes; the advanced tray selection, the body finishing page of perfect
// binding and the CAC password dialog. A passcode or password typed here stays in its
// setting: no message shows it and nothing logs it.
#include "qvui/paper/paperscreens.h"

#include "qvpf/attrquery.h"
#include "qvpf/cst_messages.h"
#include "qvpf/customize.h"
#include "qvpf/datamgr.h"
#include "qvui/controls/dspinfo.h"
#include "qvui/featurecontrols/fc_edits.h"
#include "qvui/paper/jobhelpers.h"
#include "win/error.h"
#include "win/prsht.h"
#include "win/text.h"
#include "win/user.h"

#include <list>
#include <string>

namespace Qvpf {
namespace {

// The edit boxes trim typed text to the permitted length, pass it to the settings and keep the
// passcode box in step with the user id, while the dialogs decide whether OK may close them. Id
// and passcode boxes are tied together by the settings SecurePrintUserID and SecurePrintPasscode
// and by control names looked up in the layout. A job dialog notes the user id in m_entry when it
// opens, and CancelJob relies on that note. The binding page and the CAC dialog prepare settings
// before the base class initialises the window and run their own check on confirmation.
constexpr int kCacPasswordLength = 256;

std::u16string JobLibraries(IDataMgr* data) {
  std::u16string libraries;
  if (data != nullptr) data->GetResourceDllNames(u"String", libraries);
  return libraries;
}

// A null data or a failed read answers false, so callers that negate it treat an unreadable
// PDLKind as not being "PLW".
bool JobIs(IDataMgr* data, const char* feature, const char* value) {
  std::string read;
  return data != nullptr && SUCCEEDED(data->GetOptionString(feature, read)) && read == value;
}

// A negative limit is raised to 0 before the cast, since -1 as size_t would become the largest
// possible length.
size_t JobMaxLength(CDspInfo* info) {
  const int32_t limit = info != nullptr ? info->GetMaxLength() : 0;
  return static_cast<size_t>(limit < 0 ? 0 : limit);
}

// The bytes of \p text in the device's code page.
size_t DeviceBytes(IDataMgr* data, const std::u16string& text) {
  if (text.empty()) return 0;
  const UINT codePage = GetDeviceCodePage(data->GetDeviceModelMgr());
  // The explicit length leaves the terminator out of the count. In a double-byte code page a kanji
  // followed by "a" gives 3 bytes for 2 characters.
  const int n = WideCharToMultiByte(codePage, 0, text.c_str(), static_cast<int>(text.size()),
                                    nullptr, 0, nullptr, nullptr);
  return n > 0 ? static_cast<size_t>(n) : text.size();
}

// The user id rule of both id boxes: \p counted is the length against the maximum.
bool UserIdInRange(CEditBox& box, const std::u16string& text, size_t counted) {
  // The minimum is held against the UTF-16 units of the text, the maximum against the counted
  // length, which may be bytes. With limits 1 and 8, five double-byte characters pass the minimum
  // as 5 and fail the maximum as 10.
  CDspInfo* info = box.GetDspInfo();
  if (info == nullptr) return false;
  // An empty id is in range whatever the minimum, so the box can be cleared; EndWithUserId and
  // CheckJobTypeSettings deal with a missing id.
  if (counted == 0) return true;
  return static_cast<int64_t>(text.size()) >= info->GetMinLength() &&
         static_cast<int64_t>(counted) <= info->GetMaxLength() && box.CheckTextCode(text) &&
         !IsWhiteSpaceOnly(text);
}

// Cuts \p text to "*MaxLength:" bytes of the device's code page. \returns true when cut.
bool CutToDeviceBytes(CEditBox& box, std::u16string& text) {
  IDataMgr* data = box.GetDataMgr();
  return TruncateToByteLength(text, GetDeviceCodePage(data->GetDeviceModelMgr()),
                              JobMaxLength(box.GetDspInfo()));
}

// A cut text back into the edit and the display information.
void PutBack(CEditBox& box, const std::u16string& text) {
  if (CDspInfo* info = box.GetDspInfo()) info->SetText(text);
  box.SetEditText(text);
}

// An empty user id empties the passcode; the passcode box \p name and its label follow
// the id when both exist, its text cleared as well with \p clear.
void FollowUserId(CEditBox& box, const std::u16string& id, const char* name, bool clear) {
  IDataMgr* data = box.GetDataMgr();
  HWND passcode = GetLayoutItemWindow(data, box.GetDialogWindow(), name, "Resource");
  HWND label = GetLayoutItemWindow(data, box.GetDialogWindow(), name, "Title");
  const bool both = passcode != nullptr && label != nullptr;
  // The setting is emptied even when the passcode box is not found, so the stored passcode does
  // not outlive its id.
  if (id.empty()) {
    data->SetOptionWide("SecurePrintPasscode", u"");
    if (clear && passcode != nullptr) SetWindowTextW(passcode, u"");
  }
  if (!both) return;
  EnableWindow(passcode, id.empty() ? FALSE : TRUE);
  EnableWindow(label, id.empty() ? FALSE : TRUE);
}

}  // namespace

// --- User ids ---------------------------------------------------------------------------------

LRESULT CEditBox_SecurePrintUserID::ApplyTextToFeature(CMsgInfo& message) {
  const LRESULT answer = CEditBox::ApplyTextToFeature(message);
  std::u16string text = GetText();
  if (FitToMaxLength(text)) PutBack(*this, text);
  FollowUserId(*this, text, "EDT_D002_SecurePrintPasscode", true);
  return answer;
}

bool CEditBox_SecurePrintUserID::IsValueInRange(const std::u16string& text) {
  // With UTF-8 support the maximum counts UTF-16 units, otherwise bytes of the device's code page:
  // ten double-byte characters count 10 or 20.
  const size_t counted =
      IsUtf8Supported(GetDataMgr()) ? text.size() : DeviceBytes(GetDataMgr(), text);
  return UserIdInRange(*this, text, counted);
}

// This id is measured in bytes whether or not the device supports UTF-8. Emptying it clears the
// passcode setting but leaves the text in the passcode box.
LRESULT CEditBox_PrivateMailboxUserID::ApplyTextToFeature(CMsgInfo& message) {
  const LRESULT answer = CEditBox::ApplyTextToFeature(message);
  std::u16string text = GetText();
  if (CutToDeviceBytes(*this, text)) PutBack(*this, text);
  FollowUserId(*this, text, "EDT_D092_SecurePrintPasscode", false);
  return answer;
}

bool CEditBox_PrivateMailboxUserID::IsValueInRange(const std::u16string& text) {
  return UserIdInRange(*this, text, DeviceBytes(GetDataMgr(), text));
}

// --- Passcode ---------------------------------------------------------------------------------

LRESULT CEditBox_SecurePrintPasscode::ApplyTextToFeature(CMsgInfo& message) {
  // The text is shortened in the box before the base class applies it, whereas the user id boxes
  // cut theirs afterwards.
  std::u16string text = GetText();
  if (CutToDeviceBytes(*this, text)) SetEditText(text);
  return CEditBox::ApplyTextToFeature(message);
}

bool CEditBox_SecurePrintPasscode::IsValid() {
  // A box that is not in its normal state passes unchecked. GetShowState reports it disabled while
  // the user id is empty, so the minimum length does not hold up a dialog without an id.
  if (GetShowState(nullptr) != kDspNormal) return true;
  const std::u16string text = GetText();
  if (CEditBox::IsValueInRange(text) &&
      static_cast<int64_t>(text.size()) >= GetMinDigitPasscode(GetDataMgr()))
    return true;
  SetBusy(true);
  ShowInputError();
  SetFocus(GetControlWindow());
  SetEditText(m_lastAccepted);
  SetBusy(false);
  return false;
}

void CEditBox_SecurePrintPasscode::ShowInputError() {
  IDataMgr* data = GetDataMgr();
  CCstMessage_55(data, JobLibraries(data), GetDialogWindow())
      .ShowMessage(GetFeatureName(), GetMinDigitPasscode(data));
}

// The id box is found from this control's own name: EDT_D092_SecurePrintPasscode leads to
// EDT_D092_SecurePrintUserID. A control name without "Passcode", or a layout without the matching
// id box, keeps the base class's state.
int32_t CEditBox_SecurePrintPasscode::GetShowState(HWND window) {
  const int32_t state = CEditBoxSBCS::GetShowState(window);
  if (state != kDspNormal) return state;
  std::string id = GetControlName();
  const size_t at = id.rfind("Passcode");
  if (at == std::string::npos) return state;
  id.replace(at, 8, "UserID");
  HWND box = GetLayoutItemWindow(GetDataMgr(), GetDialogWindow(), id, "Resource");
  if (box == nullptr) return state;
  return GetWindowTextLengthW(box) == 0 ? kDspDisabled : state;
}

// --- Document name ----------------------------------------------------------------------------

LRESULT CEditBoxMBCS_DocName::ApplyTextToFeature(CMsgInfo& message) {
  std::u16string text = GetText();
  if (FitToMaxLength(text)) SetEditText(text);
  return CEditBox::ApplyTextToFeature(message);
}

void CEditBoxMBCS_DocName::ShowInputError() {
  IDataMgr* data = GetDataMgr();
  const std::u16string libraries = JobLibraries(data);
  if (!JobIs(data, "pfsst_DeviceType", "MF")) {
    CCstMessage_54(data, libraries, GetDialogWindow(), GetFeatureName()).Show();
    return;
  }
  if (IsUtf8Supported(data))
    CCstMessage_119_forRetrieveDocName(data, libraries, GetDialogWindow(), GetFeatureName(),
                                       GetControlName())
        .Show();
  else
    CCstMessage_24_forRetrieveDocName(data, libraries, GetDialogWindow(), GetFeatureName(),
                                      GetControlName())
        .Show();
}

// --- The job-type dialogs ---------------------------------------------------------------------

LRESULT CDlgJobEntry::OnInitDialog(CMsgInfo& message) {
  IDataMgr* data = GetDataMgr();
  // m_entry keeps the user id as it stood on opening; CancelJob judges by it, not by later typing.
  if (data == nullptr || FAILED(data->GetOptionWide("SecurePrintUserID", m_entry))) {
    m_entry.clear();
    return 0;
  }
  return CDspDlg::OnInitDialog(message);
}

LRESULT CDlgJobEntry::EndWithUserId(const char* idControl, const char* jobType) {
  if (!AreControlsValid()) return 0;
  IDataMgr* data = GetDataMgr();
  HWND id = GetLayoutItemWindow(data, GetWindow(), idControl, "Resource");
  const int length = id != nullptr ? GetWindowTextLengthW(id) : 0;
  // An empty id, or an id control that is not found, keeps the dialog open only when PDLKind is
  // "PLW".
  if (length != 0 || !JobIs(data, "PDLKind", "PLW")) return EndDialog(GetWindow(), IDOK);
  CCstMessage_07_forNullUserID(data, JobLibraries(data), GetWindow())
      .ShowMessage("JobType", jobType);
  return 0;
}

// commitFirst places the commit before or after the question. Either way it happens once, and the
// dialog ends with IDCANCEL whatever the user answers.
LRESULT CDlgJobEntry::CancelJob(CMsgInfo& message, bool commitFirst) {
  if (commitFirst) CommitControls(message);
  IDataMgr* data = GetDataMgr();
  if (data != nullptr && m_entry.empty() && JobIs(data, "PDLKind", "PLW") &&
      !CCustomizeInfo(data->GetDeviceModelMgr()).IsNotChangeable("JobType")) {
    CCstMessage::Settings changes(1);
    changes.front().feature = "JobType";
    changes.front().option = "NormalPrint";
    CCstMessage_16(data, JobLibraries(data), GetWindow(), changes).ShowMessage(4127, 4128, changes);
  }
  if (!commitFirst) CommitControls(message);
  return EndDialog(GetWindow(), IDCANCEL);
}

LRESULT CDlgPrivateMailbox::OnOK(CMsgInfo&) {
  if (!AreControlsValid()) return 0;
  return EndDialog(GetWindow(), IDOK);
}

LRESULT CDlgPublicMailbox::OnOK(CMsgInfo&) {
  if (!AreControlsValid()) return 0;
  return EndDialog(GetWindow(), IDOK);
}

// --- Advanced tray selection ------------------------------------------------------------------

LRESULT CDlgAdvancedTraySelection::OnInitDialog(CMsgInfo& message) {
  if (IDataMgr* data = GetDataMgr()) data->SetOptionString("IsOpenAdvancedTraySelection", "True");
  return CDspDlg::OnInitDialog(message);
}

// --- Body finishing ---------------------------------------------------------------------------

namespace {

constexpr const char* kBodyFinishingSizes[] = {"FinishingSize", "BodyPaperSize", "CoverPaperSize"};

bool AnySizeMarked(IDataMgr* data) {
  for (const char* size : kBodyFinishingSizes)
    if (IsCurrentOptionMarked(data, size)) return true;
  return false;
}

}  // namespace

LRESULT CDlgBodyFinishingSettings::OnInitDialog(CMsgInfo& message) {
  IDataMgr* data = GetDataMgr();
  if (data != nullptr) {
    data->SetOptionString("CenterPaperSize", "BodyPaperSize");
    bool reset = AnySizeMarked(data);
    // A size missing from its option list also forces a reset, which then covers the children of
    // the whole tab.
    for (const char* size : kBodyFinishingSizes)
      reset = reset || !IsCurrentOptionListed(data, size);
    std::list<std::string> children;
    if (reset && data->EnumLayoutSorted("TAB_T018_PerfectBinding", children, 0))
      for (const std::string& child : children) ApplyDependentDefaults(data, child);
  }
  return CDspTab::OnInitDialog(message);
}

LRESULT CDlgBodyFinishingSettings::OnApply(CMsgInfo& message) {
  IDataMgr* data = GetDataMgr();
  if (data == nullptr) return CDspPropPage::OnApply(message);
  // A size still marked refuses the page, even when the string libraries are not found and no
  // message can be shown.
  if (AnySizeMarked(data)) {
    std::u16string libraries;
    if (data->GetResourceDllNames(u"String", libraries))
      CCstMessage_117(data, libraries, GetWindow()).Show();
    SetMessageResult(PSNRET_INVALID_NOCHANGEPAGE);
    return 1;
  }
  int32_t length = 0, width = 0;
  // The longer side is stored as the length: 210 by 297 becomes 297 by 210. Equal sides, or a
  // failed read, leave both values alone.
  if (SUCCEEDED(data->GetOptionInt("FinishingSizeLength", length)) &&
      SUCCEEDED(data->GetOptionInt("FinishingSizeWidth", width)) && length < width) {
    data->SetOptionInt("FinishingSizeLength", width);
    data->SetOptionInt("FinishingSizeWidth", length);
    // The boxes show the swapped sizes, or validating them would store the old ones again.
    if (GetWindow() != nullptr) OnUpdateRequest(message);
  }
  return CDspPropPage::OnApply(message);
}

// --- CAC password -----------------------------------------------------------------------------

LRESULT CDlgCACPassword::OnInitDialog(CMsgInfo& message) {
  if (IDataMgr* data = GetDataMgr()) data->SetOptionWide("CACPasswordUI", u"");
  return CDspDlg::OnInitDialog(message);
}

LRESULT CDlgCACPassword::OnOK(CMsgInfo& message) {
  IDataMgr* data = GetDataMgr();
  HWND box = GetLayoutItemWindow(data, GetWindow(), "EDT_D094_CACPassword", "Resource");
  if (box != nullptr && IsWindowEnabled(box)) {
    // The extra unit is for the terminator that GetWindowTextW writes. Without the resize that
    // follows, an eight-character entry would stay 257 units long and could not equal the stored
    // password.
    std::u16string typed(kCacPasswordLength + 1, u'\0');
    typed.resize(static_cast<size_t>(GetWindowTextW(box, typed.data(), kCacPasswordLength + 1)));
    std::u16string stored;
    // A password that cannot be read lets no entry through, not even an empty one.
    const bool readable = SUCCEEDED(data->GetOptionWide("CACPassword", stored));
    const bool match = readable && typed == stored;
    // Both copies are overwritten before the message opens or the base class continues, so the
    // comparison has to be finished by now.
    typed.assign(typed.size(), u'\0');
    stored.assign(stored.size(), u'\0');
    if (!match) {
      CCstMessage_K001(data, JobLibraries(data), GetWindow()).Show();
      SetFocus(box);
      return 0;
    }
  }
  return CDspDlg::OnOK(message);
}

LRESULT CDlgCACPassword::OnCancel(CMsgInfo& message) {
  // "True" becomes "False"; anything else, an unreadable mode included, becomes "True". The window
  // then closes through the base class's OnOK, not the one above, so no password is compared.
  if (IDataMgr* data = GetDataMgr())
    data->SetOptionString("CACMode", JobIs(data, "CACMode", "True") ? "False" : "True");
  return CDspDlg::OnOK(message);
}

}  // namespace Qvpf
