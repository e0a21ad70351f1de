// pf/ui/src/controls/editbox.cpp - text edit boxes and summary boxes
// The setting changes only at a loss of focus that passes the checks. The edit's own
// procedure is replaced once; the box keeps itself in the edit's GWLP_USERDATA.
#include "qvui/controls/editbox.h"

#include "control_window.h"
#include "edit_chain.h"
#include "qvpf/attrquery.h"
#include "qvpf/checkstring.h"
#include "qvpf/cst_messages.h"
#include "qvpf/datamgr.h"
#include "qvui/controls/ctrcreator.h"
#include "qvui/controls/dspinfo.h"
#include "qvui/controls/hotkeyevent.h"
#include "qvui/controls/menu.h"
#include "win/error.h"
#include "win/gdi.h"
#include "win/user.h"

#include <cwctype>
#include <vector>

namespace Qvpf {
namespace {

// Keeps the text of a Windows edit control and the text held by CDspInfo in step. EN_UPDATE copies
// typed text into the info object, and EN_KILLFOCUS checks its length and characters before
// WriteValue is called. Update has to run once the control window exists, because it also hooks
// the edit so that hot keys are seen before the edit's own procedure. The checked variants keep a
// last accepted text and put it back after an error message, while the summary box passes focus on
// and opens a menu instead of taking input.
constexpr int kEditTextBuffer = 1024;  // GetText reads at most 1023 characters
constexpr int kCancelItem = 2;
constexpr int kCancelLikeItems[] = {2, 3110, 3033};

// GWLP_USERDATA ties the window to its box. Once it is null there is no object to call, so the
// message goes down the chain kept in the window property.
LRESULT CALLBACK EditSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<CEditBox*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return CallOrphanedEdit(window, message, wParam, lParam);
  CMsgInfo info(message, wParam, lParam, self->GetDialogWindow());
  return self->EditWindowProc(info);
}

std::u16string StringLibraries(IDataMgr* data) {
  std::u16string libraries;
  data->GetResourceDllNames(u"String", libraries);
  return libraries;
}

// A failed read counts as false, and the comparison is exact: "true" or "1" does not pass.
bool ReadsTrue(IDataMgr* data, const char* name) {
  std::string value;
  return SUCCEEDED(data->GetOptionString(name, value)) && value == "True";
}

}  // namespace

// Empty text gives false, so a caller that refuses blanks must deal with the empty case
// separately.
bool IsWhiteSpaceOnly(std::u16string text) {
  if (text.empty()) return false;
  for (char16_t c : text)
    if (!std::iswspace(static_cast<wint_t>(c))) return false;
  return true;
}

// Puts a carriage return before each line feed: "a\nb" (3 characters) becomes "a\r\nb" (4). The
// input should hold bare line feeds, since an existing pair would gain a second carriage return.
std::u16string ExpandLineBreaks(const std::u16string& text) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    if (c == u'\n') out += u'\r';
    out += c;
  }
  return out;
}

// --- CEditBox ------------------------------------------------------------------------------

CEditBox::~CEditBox() { RestoreEditProc(); }

// A null m_previousProc means the edit is not hooked. Clearing it here makes a second call
// harmless, as when a derived destructor has already restored the edit before the base destructor
// runs.
void CEditBox::RestoreEditProc() {
  if (m_previousProc == nullptr) return;
  RestoreEditWindow(GetControlWindow(), &EditSubclassProc, m_previousProc, this);
  m_previousProc = nullptr;
}

// Sets the flag that makes ShouldTestFocusLoss skip the check; OnInitDone clears it again.
bool CEditBox::Commit() {
  m_committed = true;
  return true;
}

int CEditBox::OnInitDone() {
  m_committed = false;
  Update();
  return 0;
}

bool CEditBox::Update() {
  const bool result = CCtrlBase::Update();
  // Hooking comes after the base update and is repeated on each Update; SubclassEdit returns at
  // once when the edit is already hooked.
  SubclassEdit();
  return result;
}

LRESULT CEditBox::OnCommand(CMsgInfo& message) {
  if (message.GetMessage() != WM_COMMAND) return 0;
  switch (HIWORD(message.GetWParam())) {
    case EN_KILLFOCUS: return OnKillFocus(message);
    case EN_UPDATE: return ApplyTextToFeature(message);
  }
  return 0;
}

void CEditBox::UpdateLabel(uint8_t, bool) {
  SetLabelText();
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return;
  // This limits what the user can type, not text set by the program, so IsValueInRange still tests
  // the length.
  SendMessageW(GetControlWindow(), EM_LIMITTEXT, static_cast<WPARAM>(info->GetMaxLength()), 0);
  // The checker is rebuilt here; until the first call the SBCS and MBCS boxes have none and accept
  // any characters.
  m_checker =
      std::make_unique<CCheckStringCode>(GetDataMgr()->GetDeviceModelMgr(), GetFeatureName());
}

void CEditBox::UpdateState() {
  if (CDspInfo* info = GetDspInfo(); info != nullptr && GetControlWindow() != nullptr)
    SetWindowTextW(GetControlWindow(), info->GetText().c_str());
  RefreshShowState();
}

LRESULT CEditBox::ApplyTextToFeature(CMsgInfo&) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 1;
  const std::u16string text = GetText();
  // Equal text is not set again, so a notification caused by writing the info object's own text
  // into the edit changes nothing.
  if (text != info->GetText()) info->SetText(text);
  return 1;
}

// Works on the info object's text, which EN_UPDATE has already filled from the edit. A refused
// text is undone in the control, while an accepted one is written and asks for an update only if
// WriteValue reports true.
LRESULT CEditBox::OnKillFocus(CMsgInfo& message) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 1;
  HWND edit = GetControlWindow();
  const std::u16string text = info->GetText();
  if (!IsValueInRange(text)) {
    SendMessageW(edit, EM_UNDO, 0, 0);
    // The length is read again because the undo can change the info object's text through
    // EN_UPDATE; the local text still holds the refused input.
    const auto end = static_cast<WPARAM>(info->GetText().size());
    SendMessageW(edit, EM_SETSEL, end, static_cast<LPARAM>(end));
  } else if (info->WriteValue()) {
    message.RequestUpdate();
  }
  // An undo can itself be undone, so without emptying the buffer a later EM_UNDO could bring
  // refused text back or reach past this loss of focus.
  SendMessageW(edit, EM_EMPTYUNDOBUFFER, 0, 0);
  return 1;
}

// Both bounds are inclusive and count UTF-16 units, so a surrogate pair counts as two. With a
// minimum of 1 and a maximum of 8, eight units go on to CheckTextCode, while zero or nine are
// refused before it.
bool CEditBox::IsValueInRange(const std::u16string& text) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return false;
  const auto length = static_cast<int64_t>(text.size());
  if (length < info->GetMinLength() || length > info->GetMaxLength()) return false;
  return CheckTextCode(text);
}

// A failed read and an unknown unit both give 0, so callers cannot tell them apart.
int32_t CEditBox::GetUnitCode() {
  std::string unit;
  if (FAILED(GetDataMgr()->GetOptionString("Units", unit))) return 0;
  if (unit == "Inches") return 1;
  if (unit == "Point") return 2;
  return 0;
}

std::u16string CEditBox::GetText() {
  WCHAR buffer[kEditTextBuffer] = {};
  GetDlgItemTextW(GetDialogWindow(), GetControlId(), buffer, kEditTextBuffer);
  return buffer;
}

void CEditBox::SetEditText(const std::u16string& text) {
  SetDlgItemTextW(GetDialogWindow(), GetControlId(), text.c_str());
  // Equal start and end place the caret behind the last character with nothing selected.
  const auto end = static_cast<WPARAM>(text.size());
  SendMessageW(GetControlWindow(), EM_SETSEL, end, static_cast<LPARAM>(end));
}

bool CEditBox::ShouldTestFocusLoss(CMsgInfo* message) {
  if (message == nullptr) return false;
  if (HIWORD(message->GetWParam()) != EN_KILLFOCUS) return true;
  // The order matters: the last two tests have side effects, a posted message and an update
  // request. The flags are tested first so that neither happens while an error is showing or after
  // a commit.
  return !m_busy && !m_committed && !IsCancelButtonFocused() && !IsRelatedControlFocused(message);
}

bool CEditBox::IsCancelButtonFocused() {
  HWND focus = GetFocus();
  if (focus == nullptr) return false;
  for (int id : kCancelLikeItems) {
    if (focus != GetDlgItem(GetDialogWindow(), id)) continue;
    // With the option off the loop ends, but the parent dialog's cancel button is still tested
    // below.
    if (!ReadsTrue(GetDataMgr(), "IsDefultCancelBtnDown")) break;
    // Posted rather than sent, so the focus change finishes before the button handles the deferred
    // check. The control id tells it which box to check.
    PostMessageW(focus, kDeferredCheckMessage, 0, static_cast<LPARAM>(GetControlId()));
    return true;
  }
  HWND parent = GetParent(GetDialogWindow());
  return parent != nullptr && focus == GetDlgItem(parent, kCancelItem);
}

// Looks up the control named by this one's layout attribute and compares its window with the
// focus. A match also requests an update, so this is more than a query.
bool CEditBox::IsRelatedControlFocused(CMsgInfo* message) {
  if (message == nullptr) return false;
  std::string related;
  GetDataMgr()->GetLayoutAttrID(related, "*RelatedCtrlID:", GetControlName());
  if (related.empty()) return false;
  std::u16string libraries;
  uint32_t id = 0;
  if (!GetDataMgr()->GetResource(related, "Resource", libraries, id)) return false;
  HWND focus = GetFocus();
  if (focus == nullptr || focus != GetDlgItem(GetDialogWindow(), static_cast<int>(id)))
    return false;
  message->RequestUpdate();
  return true;
}

void CEditBox::SubclassEdit() {
  // Hooking twice would save EditSubclassProc as its own previous procedure, and forwarding a
  // message would then never end.
  if (m_previousProc != nullptr || GetControlWindow() == nullptr) return;
  m_previousProc = SubclassEditWindow(GetControlWindow(), &EditSubclassProc, this);
}

LRESULT CEditBox::EditWindowProc(CMsgInfo& message) {
  HWND edit = GetControlWindow();
  CHotKeyEvent hotKeys(message, GetDataMgr(), this, edit, GetDialogWindow());
  // A key taken as a hot key stops here and does not reach the edit.
  if (hotKeys.OnKey() != 0) return 0;
  // Without a saved procedure the edit still answers as a window (never E_FAIL).
  return CallSavedProcedure(m_previousProc, edit, message);
}

// --- the SBCS and MBCS boxes ----------------------------------------------------------------

bool CEditBox::IsValidChecked(std::u16string& lastAccepted) {
  // A box that is not in the normal display state passes unchecked.
  if (GetDisplayState() != kDspNormal) return true;
  if (IsValueInRange(GetText())) return true;
  // The message and SetFocus move the focus, which can raise EN_KILLFOCUS again. While m_busy is
  // set ShouldTestFocusLoss returns false, so no second error opens over the first.
  m_busy = true;
  ShowInputError();
  SetFocus(GetControlWindow());
  SetEditText(lastAccepted);
  m_busy = false;
  return false;
}

int CEditBox::OnInitDoneChecked(std::u16string& lastAccepted) {
  CEditBox::OnInitDone();
  // On failure the text is cleared, so a later refusal does not restore a stale value.
  if (FAILED(GetDataMgr()->GetOptionWide(GetFeatureName(), lastAccepted))) lastAccepted.clear();
  return 0;
}

LRESULT CEditBox::OnKillFocusChecked(CMsgInfo& message, std::u16string& lastAccepted) {
  if (!ShouldTestFocusLoss(&message)) return 1;
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 1;
  const std::u16string text = GetText();
  if (IsValueInRange(text)) {
    // Remembered before writing, so the next refused text falls back to this one. Unlike
    // OnKillFocus, the update is requested whatever WriteValue returns.
    lastAccepted = text;
    info->SetText(text);
    info->WriteValue();
    message.RequestUpdate();
    return 1;
  }
  ShowInputError();
  SetWindowTextW(GetControlWindow(), lastAccepted.c_str());
  SetFocus(GetControlWindow());
  return 1;
}

// --- CEditBoxSBCS ----------------------------------------------------------------------------

bool CEditBoxSBCS::CheckTextCode(const std::u16string& text) {
  return GetChecker() == nullptr || GetChecker()->CheckText(text.c_str(), true);
}

void CEditBoxSBCS::ShowInputError() {
  CCstMessage_54(GetDataMgr(), StringLibraries(GetDataMgr()), GetDialogWindow(), GetFeatureName())
      .Show();
}

// --- CEditBoxMBCS ----------------------------------------------------------------------------

bool CEditBoxMBCS::CheckTextCode(const std::u16string& text) {
  return GetChecker() == nullptr || GetChecker()->CheckText(text.c_str(), false);
}

void CEditBoxMBCS::ShowInputError() {
  IDataMgr* data = GetDataMgr();
  const std::u16string libraries = StringLibraries(data);
  // Without UTF-8 support message 24 is shown; with it, the feature's Unicode ranges choose
  // between 54 and 119.
  if (!IsUtf8Supported(data)) {
    CCstMessage_24(data, libraries, GetDialogWindow(), GetFeatureName()).Show();
    return;
  }
  CCheckStringCode rules(data->GetDeviceModelMgr(), GetFeatureName());
  if (!rules.UnicodeRanges().empty())
    CCstMessage_54(data, libraries, GetDialogWindow(), GetFeatureName()).Show();
  else
    CCstMessage_119(data, libraries, GetDialogWindow(), GetFeatureName()).Show();
}

bool CEditBoxMBCS::FitToMaxLength(std::u16string& text) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return false;
  // A negative maximum becomes 0; cast directly, -1 would turn into a huge limit and nothing would
  // be cut.
  const auto limit = static_cast<size_t>(info->GetMaxLength() < 0 ? 0 : info->GetMaxLength());
  // The limit counts characters of the string when UTF-8 is supported, otherwise bytes in the
  // device code page.
  if (IsUtf8Supported(GetDataMgr())) return TruncateAtCharBoundary(text, limit, false);
  return TruncateToByteLength(text, GetDeviceCodePage(GetDataMgr()->GetDeviceModelMgr()), limit);
}

// --- CEditBoxMBCS_UserID -----------------------------------------------------------------------

void CEditBoxMBCS_UserID::ShowInputError() {
  IDataMgr* data = GetDataMgr();
  const std::u16string libraries = StringLibraries(data);
  if (!IsFeatureValue(data, "pfsst_DeviceType", "MF")) {
    CCstMessage_54(data, libraries, GetDialogWindow(), GetFeatureName()).Show();
    return;
  }
  if (IsUtf8Supported(data))
    CCstMessage_119(data, libraries, GetDialogWindow(), GetFeatureName()).Show();
  else
    CCstMessage_24(data, libraries, GetDialogWindow(), GetFeatureName()).Show();
}

// --- summary boxes -------------------------------------------------------------------------

LRESULT CSubClass_Summary::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Swallows the right-button and context menu messages, so the edit's built-in menu does not
  // open.
  if (message == WM_CONTEXTMENU || message == WM_RBUTTONDOWN || message == WM_RBUTTONUP) return 1;
  return CSubClassBase::WindowProc(window, message, wParam, lParam);
}

// Must run before the base destructor, which would restore the edit's procedure only after
// m_subclass is gone.
CEditBox_Summary::~CEditBox_Summary() { CEditBox_Summary::DetachSubclasses(); }

void CEditBox_Summary::DetachSubclasses() {
  // The edit's own subclass goes first, so that the summary subclass finds the shared
  // procedure in place and can put the edit's procedure back.
  RestoreEditProc();
  m_subclass.Detach();
}

int CEditBox_Summary::OnInitDone() {
  // Attached before Update hooks the edit, so the edit's procedure lies on top. DetachSubclasses
  // depends on this order.
  m_subclass.Attach(GetControlWindow());
  SetCommitted(false);
  Update();
  return 0;
}

LRESULT CEditBox_Summary::OnCommand(CMsgInfo& message) {
  if (message.GetMessage() != WM_COMMAND || HIWORD(message.GetWParam()) != EN_SETFOCUS)
    return CEditBox::OnCommand(message);
  HWND edit = GetControlWindow();
  HWND next = GetNextDlgTabItem(GetDialogWindow(), edit, FALSE);
  // If the edit is the only tab stop, the search returns the edit itself; the focus is then
  // dropped so that it does not stay here.
  SetFocus(next != nullptr && next != edit ? next : nullptr);
  if (OpenMenu(GetMenuName())) message.RequestUpdate();
  return 1;
}

// True means a name was given, even if no menu was created. The entry is owned here and deleted
// after tracking, whatever its type.
bool CEditBox_Summary::OpenMenu(const std::string& name) {
  if (name.empty()) return false;
  CCtrCreator creator(GetUIInfo(), GetDataMgr());
  CMenuEntry* entry = creator.CreateMenuEntry(GetDialogWindow(), kLayoutMenu, name, 1);
  if (auto* menu = dynamic_cast<CMenu*>(entry)) menu->TrackUnder(GetControlWindow());
  delete entry;
  return true;
}

// Read-only and disabled edits ask for colours with the static message; window colours keep the
// box from looking greyed. The system owns the returned brush, so it must not be deleted.
LRESULT CEditBox_Summary::OnCtlColorStatic(CMsgInfo& message) {
  auto dc = reinterpret_cast<HDC>(message.GetWParam());
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
}

}  // namespace Qvpf
