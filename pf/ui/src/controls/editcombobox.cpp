// pf/ui/src/controls/editcombobox.cpp - combo boxes with a typed edit part
#include "qvui/controls/editcombobox.h"

#include "control_window.h"
#include "edit_chain.h"
#include "qvpf/attrquery.h"
#include "qvpf/checkstring.h"
#include "qvpf/datamgr.h"
#include "qvui/controls/dspinfo.h"
#include "qvui/controls/editbox.h"
#include "qvui/controls/hotkeyevent.h"
#include "win/text.h"
#include "win/user.h"

#include <vector>

namespace Qvpf {
namespace {

// Joins a combo box with a typed edit part to a device feature. Update finds the edit inside the
// combo and hooks it, so keys pass through CHotKeyEvent before the edit sees them. Notifications
// about typing and loss of focus are handled here, and the others go to CComboBox. The favorite
// variant also remembers whether the list closed on a choice, because closing without one is
// treated as typed input. The edit must be unhooked before the object goes, which the destructor
// does.
constexpr int kEditComboCancelItems[] = {2, 3110, 3033};

// The message info receives the combo window, the parent of the hooked edit. With no object left,
// the message follows the chain kept on the window.
LRESULT CALLBACK EditComboSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<CEditComboBox*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return CallOrphanedEdit(window, message, wParam, lParam);
  CMsgInfo info(message, wParam, lParam, self->GetControlWindow());
  return self->EditWindowProc(info);
}

BOOL CALLBACK KeepLastComboChild(HWND child, LPARAM last) {
  *reinterpret_cast<HWND*>(last) = child;
  // Going on to the end leaves the last child enumerated in the caller's variable.
  return TRUE;
}

// Bytes of \p text in \p codePage, without the terminator.
int32_t ByteLength(const std::u16string& text, UINT codePage) {
  // WideCharToMultiByte fails on a length of 0, so empty text is answered here. The explicit
  // length keeps the terminator out of the count.
  if (text.empty()) return 0;
  return WideCharToMultiByte(codePage, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                             nullptr, nullptr);
}

}  // namespace

CEditComboBox::~CEditComboBox() { CEditComboBox::DetachSubclasses(); }

// A null m_previousProc means nothing is hooked, so repeated calls do nothing.
void CEditComboBox::DetachSubclasses() {
  if (m_previousProc == nullptr) return;
  RestoreEditWindow(m_edit, &EditComboSubclassProc, m_previousProc, this);
  m_previousProc = nullptr;
}

// The flag makes ShouldCheckOnKillFocus skip the check while a window has the focus; OnInitDone
// clears it.
bool CEditComboBox::Commit() {
  m_flags |= kEditComboCommitted;
  return false;
}

int CEditComboBox::OnInitDone() {
  m_flags = 0;
  return CComboBox::OnInitDone();
}

bool CEditComboBox::Update() {
  // Calls CCtrlBase directly, passing over any CComboBox step, then hooks the edit if that has not
  // been done yet.
  const bool result = CCtrlBase::Update();
  SubclassEdit();
  return result;
}

LRESULT CEditComboBox::OnCommand(CMsgInfo& message) {
  if (message.GetMessage() == WM_COMMAND) {
    switch (HIWORD(message.GetWParam())) {
      case CBN_KILLFOCUS: return OnEditKillFocus(message);
      case CBN_EDITUPDATE: return OnEditUpdate(message);
    }
  }
  return CComboBox::OnCommand(message);
}

// The list is refilled before a row is selected, since the row refers to the new contents.
// UpdateState comes after CB_SETCURSEL because selecting a row puts that row's text into the edit,
// and the feature's own text must have the last word.
void CEditComboBox::ApplyChanges(uint8_t flags, bool valueChanged) {
  CDspInfo* info = GetDspInfo();
  HWND box = GetControlWindow();
  if (info != nullptr && (flags & (kChangeFeature | kChangeOptionStates)) != 0)
    FillOptionTexts(info, false);
  // An index at or beyond the option count, as a typed value may have, selects no row.
  if (info != nullptr && (flags != 0 || valueChanged) &&
      info->GetCurrentIndex() < info->GetOptionCount())
    SendMessageW(box, CB_SETCURSEL, info->CountVisibleOptions(info->GetCurrentIndex()), 0);
  UpdateLabel(flags, valueChanged);
  UpdateState();
  UpdateToolTipText();
}

void CEditComboBox::UpdateState() {
  if (CDspInfo* info = GetDspInfo()) {
    std::u16string text;
    SetEditText(SelectTextForControl(text, info->GetText()));
  }
  RefreshShowState();
}

void CEditComboBox::SetEditText(const std::u16string& text) {
  SetDlgItemTextW(GetDialogWindow(), GetControlId(), text.c_str());
  // CB_SETEDITSEL packs both positions into 16-bit halves. Without the cap, a length of 70000
  // would wrap to 4464 and put the caret inside the text.
  const auto end = static_cast<WORD>(text.size() > 0xFFFF ? 0xFFFF : text.size());
  SendMessageW(GetControlWindow(), CB_SETEDITSEL, 0, static_cast<LPARAM>(MAKELONG(end, end)));
}

void CEditComboBox::GetEditText(std::u16string& out) {
  out.clear();
  const LRESULT length = SendMessageW(GetControlWindow(), WM_GETTEXTLENGTH, 0, 0);
  if (length <= 0) return;
  // One more than the reported length leaves room for the terminator.
  std::vector<WCHAR> buffer(static_cast<size_t>(length) + 1, 0);
  GetDlgItemTextW(GetDialogWindow(), GetControlId(), buffer.data(),
                  static_cast<int>(buffer.size()));
  out = buffer.data();
}

bool CEditComboBox::ShouldCheckOnKillFocus(CMsgInfo* message) {
  if (message == nullptr) return false;
  if (message->GetMessage() != WM_COMMAND || HIWORD(message->GetWParam()) != CBN_KILLFOCUS)
    return true;
  HWND focus = GetFocus();
  // GetFocus gives null when no window of this thread has the focus, as after a switch to another
  // program. The check then runs before the flags are looked at.
  if (focus == nullptr) return true;
  for (int id : kEditComboCancelItems)
    if (focus == GetDlgItem(GetDialogWindow(), id)) return false;
  // Skips the check while an error is showing or after Commit, so one bad input does not raise
  // nested messages.
  return (m_flags & (kEditComboShowingError | kEditComboCommitted)) == 0;
}

void CEditComboBox::SubclassEdit() {
  // A second hook would save the subclass procedure as its own predecessor and forward messages to
  // itself without end.
  if (m_previousProc != nullptr || GetControlWindow() == nullptr) return;
  HWND last = nullptr;
  EnumChildWindows(GetControlWindow(), &KeepLastComboChild, reinterpret_cast<LPARAM>(&last));
  if (last == nullptr) return;  // no edit: keys reach it without the hook
  m_edit = last;
  m_previousProc = SubclassEditWindow(m_edit, &EditComboSubclassProc, this);
}

LRESULT CEditComboBox::EditWindowProc(CMsgInfo& message) {
  CHotKeyEvent hotKeys(message, GetDataMgr(), this, m_edit, GetDialogWindow());
  // Returns the hot key's own result; zero means the key was not taken and goes on to the edit.
  if (const LRESULT handled = hotKeys.OnKey(); handled != 0) return handled;
  return CallSavedProcedure(m_previousProc, m_edit, message);
}

// The checker follows the given feature, which may differ from the control's own. The combo limit
// covers typing, not text set by the program.
void CEditComboBox::LimitInput(const std::string& feature) {
  SetLabelText();
  SendMessageW(GetControlWindow(), CB_LIMITTEXT, static_cast<WPARAM>(GetMaxLength()), 0);
  m_checker = std::make_unique<CCheckStringCode>(GetDataMgr()->GetDeviceModelMgr(), feature);
}

bool CEditComboBox::FitInput(std::u16string& text) {
  const int32_t maximum = GetMaxLength();
  // A negative maximum is treated as 0 so that the cast does not make it a huge limit.
  const auto limit = static_cast<size_t>(maximum < 0 ? 0 : maximum);
  if (IsUtf8Supported(GetDataMgr())) return TruncateAtCharBoundary(text, limit, false);
  return TruncateToByteLength(text, GetDeviceCodePage(GetDataMgr()->GetDeviceModelMgr()), limit);
}

// --- CEditComboBox_Favorite ----------------------------------------------------------------

LRESULT CEditComboBox_Favorite::OnCommand(CMsgInfo& message) {
  if (message.GetMessage() != WM_COMMAND) return CEditComboBox::OnCommand(message);
  LRESULT result = 0;
  switch (HIWORD(message.GetWParam())) {
    case CBN_EDITUPDATE: result = OnEditUpdate(message); break;
    case CBN_CLOSEUP: result = OnCloseUp(message); break;
    case CBN_SELENDOK:
      result = OnSelChange(message);
      // The early return keeps this flag set past the reset below, so that a CBN_CLOSEUP that
      // follows can see it.
      m_chosen = true;
      return result;
    case CBN_SELENDCANCEL: return 0;
    default: return CEditComboBox::OnCommand(message);
  }
  // Typing or closing the list ends the choice, so an old selection does not affect the next
  // close.
  m_chosen = false;
  return result;
}

LRESULT CEditComboBox_Favorite::OnCloseUp(CMsgInfo& message) {
  // After a choice the control is refreshed from the feature; otherwise the edit's text is handled
  // as if it had just been typed.
  if (m_chosen) return Update() ? 1 : 0;
  return OnEditUpdate(message);
}

// The length is measured as the device stores it: UTF-16 units with UTF-8 support, else code page
// bytes. With a maximum of 8, five double-byte characters pass as 5 in the first case but are
// refused as 10 in the second.
bool CEditComboBox_Favorite::CheckTextCode(const std::u16string& text) {
  if (GetChecker() != nullptr && !GetChecker()->CheckText(text.c_str(), false)) return false;
  const int32_t length =
      IsUtf8Supported(GetDataMgr())
          ? static_cast<int32_t>(text.size())
          : ByteLength(text, GetDeviceCodePage(GetDataMgr()->GetDeviceModelMgr()));
  return length <= GetMaxLength();
}

bool CEditComboBox_Favorite::IsTextValid(const std::u16string& text, bool refuseBlank) {
  // Empty text is not blank here, so whether it passes depends on CheckTextCode and the minimum
  // length.
  if (refuseBlank && IsWhiteSpaceOnly(text)) return false;
  const auto length = static_cast<int32_t>(text.size());
  return CheckTextCode(text) && length >= GetMinLength() && length <= GetMaxLength();
}

}  // namespace Qvpf
