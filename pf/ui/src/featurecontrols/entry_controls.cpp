// pf/ui/src/featurecontrols/entry_controls.cpp - the controls of the small entry dialogs
// The e-mail address and URL dialogs (an edit whose OK button follows its text), the
// installable-options dialog (the two-column option list, the settings choice and the
// reset button), the device-query result edit, the icon lists, the application zoom and the
// fax tab's phone-book button.
#include "qvpf/cst.h"
#include "controls/control_window.h"
#include "qvpf/adcinfo.h"
#include "qvpf/attrquery.h"
#include "qvpf/checkstring.h"
#include "qvpf/environment.h"
#include "qvui/controls/filedialog.h"
#include "qvpf/codepage.h"
#include "qvpf/cst_message.h"
#include "qvpf/cst_messages.h"
#include "qvpf/datamgr.h"
#include "qvpf/paperinfo.h"
#include "qvpf/textutil.h"
#include "qvui/controls/dspinfo.h"
#include "qvui/controls/systemuiinfo.h"
#include "qvui/entry/dfaxproxy.h"
#include "qvui/featurecontrols/fc_buttons.h"
#include "qvui/featurecontrols/fc_checkboxes.h"
#include "qvui/featurecontrols/fc_combos.h"
#include "qvui/featurecontrols/fc_decorators.h"
#include "qvui/featurecontrols/fc_edits.h"
#include "qvui/featurecontrols/fc_family.h"
#include "qvui/featurecontrols/fc_lists.h"
#include "qvui/featurecontrols/fc_radios.h"
#include "qvui/featurecontrols/fc_rowclasses.h"
#include "qvui/featurecontrols/fc_statics.h"
#include "win/commctrl.h"
#include "win/commdlg.h"
#include "win/error.h"
#include "win/gdi.h"
#include "win/resource.h"
#include "win/spooler.h"
#include "win/system.h"
#include "win/user.h"

#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace Qvpf {
namespace {

// Connects the controls of several small dialogs to the options kept by the data manager, which is
// the state they share. A control typically lets its base class handle a message, then adjusts
// neighbouring items or writes further options. The OK buttons follow their text by two routes, a
// state handler that reads the stored option and a direct enable after each edit. Actions that
// change the installable options by hand also empty NetworkAddress. Text fields check or shorten
// what was typed before storing it, and the form browser stores a folder and name only after both
// pass its checks.
constexpr int kEntryEmailCancelItem = 3604;
constexpr int kEntryZoomValueTextItem = 28317;

// The dialog item of layout name \p name; 0 when it has none.
int EntryItemOf(IDataMgr* data, const char* name) {
  // GetResource also fills in the library names, which are not needed here. Callers must test for
  // 0 before using the result as a dialog item.
  std::u16string libraries;
  uint32_t item = 0;
  if (!data->GetResource(name, "Resource", libraries, item)) return 0;
  return static_cast<int>(item);
}

// Enables the item of \p name in \p dialog exactly while \p text is not empty.
void EntryFollowText(IDataMgr* data, HWND dialog, const char* name, const std::u16string& text) {
  const int item = EntryItemOf(data, name);
  if (item == 0) return;
  if (HWND button = GetDlgItem(dialog, item)) EnableWindow(button, text.empty() ? FALSE : TRUE);
}

// The state of \p wrapped for \p feature, or dimmed while \p textFeature is empty.
int32_t EntryDimmedWhileEmpty(IDataMgr* data, ICstHandler* wrapped, const char* textFeature,
                              const char* feature) {
  // A missing data manager, a failed read and an empty text all dim the button. Only with text
  // present does the wrapped handler decide, and without one the state is normal.
  std::u16string text;
  if (data == nullptr || FAILED(data->GetOptionWide(textFeature, text)) || text.empty())
    return kCstDimOut;
  return wrapped != nullptr ? wrapped->GetFeatureState(feature) : kCstNormal;
}

// A decimal number at the start of \p text (0 when there is none).
int32_t EntryNumberOf(const std::u16string& text) {
  std::string narrow;
  for (char16_t c : text) {
    // Copying stops at the first character outside ASCII, so narrowing to char cannot turn a wide
    // character into a false digit.
    if (c > 0x7F) break;
    narrow.push_back(static_cast<char>(c));
  }
  int32_t value = 0;
  // from_chars skips no leading blanks and leaves value alone on failure: "150%" gives 150, while
  // " 150", "abc" and a number too big for int32_t all give 0.
  std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
  return value;
}

// Makes one UTF-16 unit of each byte without decoding, so it fits ASCII keywords and digits but
// not UTF-8 text.
std::u16string EntryWiden(const std::string& text) {
  return std::u16string(text.begin(), text.end());
}

std::u16string EntryStringLibraries(IDataMgr* data) {
  std::u16string libraries;
  data->GetResourceDllNames(u"String", libraries);
  return libraries;
}

// The user-started device configuration run with an empty address, for \p dialog.
void EntryRunDeviceQuery(HWND dialog, IDataMgr* data) {
  CADCInfomationControl query(dialog, data);
  std::string address;
  query.RunAndReport(address);
}

}  // namespace

// --- E-mail address --------------------------------------------------------------------------

int32_t CCstHandler_EmailAddressOk::GetFeatureState(const char* feature) {
  return EntryDimmedWhileEmpty(m_data, GetWrappedHandler(), "EMailAddress", feature);
}

// Does not look at the text: it moves the focus to the Cancel item and accepts.
// IsCancelButtonFocused then recognises that same item.
bool CEditBox_EmailAddress::CheckValid() {
  SetFocus(GetDlgItem(GetDialogWindow(), kEntryEmailCancelItem));
  return true;
}

// The base class handles the edit first; the OK button is then set from the text in the control,
// so it reacts while the user types. CCstHandler_EmailAddressOk applies the same rule to the
// stored EMailAddress option, and the two must stay in step.
LRESULT CEditBox_EmailAddress::ApplyTextToFeature(CMsgInfo& message) {
  const LRESULT answer = CEditBoxSBCS::ApplyTextToFeature(message);
  EntryFollowText(GetDataMgr(), GetDialogWindow(), "BTN_D027_OK", GetText());
  return answer;
}

// Tests this dialog's own Cancel item before asking the base class. The null check matters because
// GetFocus can also return null, and two nulls would otherwise compare as equal.
bool CEditBox_EmailAddress::IsCancelButtonFocused() {
  HWND item = GetDlgItem(GetDialogWindow(), kEntryEmailCancelItem);
  if (item != nullptr && GetFocus() == item) return true;
  return CEditBoxSBCS::IsCancelButtonFocused();
}

// --- URL ---------------------------------------------------------------------------------------

int32_t CCstHandler_URLOk::GetFeatureState(const char* feature) {
  return EntryDimmedWhileEmpty(m_data, GetWrappedHandler(), "SpecifyURL", feature);
}

// UpdateOkButton runs after the base class so that it sees the text as the base left it, for
// instance if it was altered there. The base's answer is passed on unchanged.
LRESULT CEditBox_URL::ApplyTextToFeature(CMsgInfo& message) {
  const LRESULT answer = CEditBoxSBCS::ApplyTextToFeature(message);
  UpdateOkButton();
  return answer;
}

void CEditBox_URL::UpdateOkButton() {
  EntryFollowText(GetDataMgr(), GetDialogWindow(), "BTN_D075_OK", GetText());
}

// --- Device query result -----------------------------------------------------------------------

int CEdit_ADCResult::OnInitDone() {
  // Emptied before the base class initialises, so that the edit does not start with the result of
  // an earlier query.
  GetDataMgr()->SetOptionWide("ADCResult", u"");
  return CEditBox::OnInitDone();
}

// --- Installable options -----------------------------------------------------------------------

void CListBox_OptionList::RefreshShowState() {
  // Without display information the list counts as hidden. A hidden list is also disabled, while
  // kDspDisabled leaves it visible but greyed; the title window gets the same treatment as the
  // list.
  const int32_t state = GetDspInfo() != nullptr ? GetDspInfo()->GetDisplayState() : kDspHidden;
  const bool available = IsAvailable();
  const bool shown = available && state != kDspHidden;
  const bool enabled = available && state != kDspHidden && state != kDspDisabled;
  HWND windows[] = {GetControlWindow(), GetTitleWindow()};
  for (HWND window : windows) {
    if (window == nullptr) continue;
    ShowWindow(window, shown ? SW_SHOW : SW_HIDE);
    EnableWindow(window, enabled ? TRUE : FALSE);
  }
}

// A double click goes to CycleOption and does not reach the base class; other commands take the
// normal path.
LRESULT CListBox_OptionList::OnCommand(CMsgInfo& message) {
  if (message.GetMessage() == WM_COMMAND && HIWORD(message.GetWParam()) == LBN_DBLCLK)
    return CycleOption(message);
  return CListBox::OnCommand(message);
}

// Moves the option in the current row on to its next selectable value. The result is 1 when the
// value changed and also when the owner forbids changes; 0 means that there was nothing to change
// or that the selection failed.
LRESULT CListBox_OptionList::CycleOption(CMsgInfo& message) {
  if (CSystemUIInfo* owner = GetUIInfo(); owner != nullptr && !owner->MayChangeSettings()) return 1;
  CDspInfo* list = GetDspInfo();
  if (list == nullptr) return 0;
  IDataMgr* data = GetDataMgr();
  // Each option name of this list is itself the name of a feature, so the current row tells which
  // feature to change.
  const std::string feature = list->GetOptionName(list->GetCurrentIndex());
  // A temporary CDspInfo stands for the row's feature, since the list's own one describes the
  // list. It must be refreshed and read before its state and next index are used.
  std::unique_ptr<CDspInfo> row(CDspInfo::Create(data, feature, nullptr));
  if (row == nullptr) return 0;
  row->Refresh(feature);
  row->ReadValue();
  if (row->GetDisplayState() != kCstNormal) return 0;
  std::u16string libraries;
  data->GetResourceDllNames(u"String", libraries);
  CCstMessageCreator creator(data, libraries, GetDialogWindow());
  // The next option's index is turned into a count of visible options, because SelectVisibleOption
  // does not take the plain index when some options are hidden.
  const uint32_t next = row->GetNextSelectableIndex();
  if (!row->SelectVisibleOption(&creator, row->CountVisibleOptions(next))) return 0;
  message.RequestUpdate();
  InvalidateRect(GetControlWindow(), nullptr, TRUE);
  // Reached only after a successful change, so a refused or failed selection leaves the address as
  // it was.
  data->SetOptionString("NetworkAddress", "");
  return 1;
}

void CListBox_OptionList::ApplyChanges(uint8_t flags, bool valueChanged) {
  CListBox::ApplyChanges(flags, valueChanged);
  HWND list = GetControlWindow();
  // Repaints even when the list's own value is unchanged, because the rows show values of other
  // features that may have changed.
  InvalidateRect(list, nullptr, TRUE);
  if (flags == 0 && !valueChanged) return;
  const auto rows = static_cast<int32_t>(GetListBoxInfo(list));
  if (rows <= 0) return;
  // m_value keeps the row height in pixels, measured once from the list's font and reused
  // afterwards. With a text height of 19 at 120 dpi it becomes MulDiv(16, 120, 96) = 20.
  if (m_value == 0) {
    if (HDC dc = GetDC(list)) {
      HGDIOBJ previous =
          SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0)));
      TEXTMETRICW metrics{};
      GetTextMetricsW(dc, &metrics);
      m_value = MulDiv(metrics.tmHeight - 3, GetDeviceCaps(dc, LOGPIXELSY), 96);
      // The earlier font has to go back into the device context before it is released.
      SelectObject(dc, previous);
      ReleaseDC(list, dc);
    }
  }
  if (m_value <= 0) return;  // a font without height: no rule to apply
  RECT client{};
  GetClientRect(list, &client);
  // Integer division counts whole rows only: a client height of 130 with a row height of 20 holds
  // 6, so 7 rows bring up the scroll bar and 6 do not.
  ShowScrollBar(list, SB_VERT, (client.bottom - client.top) / m_value < rows ? TRUE : FALSE);
  InvalidateRect(list, nullptr, TRUE);
}

// Draws a row as two columns, the feature's name on the left and its current value on the right.
// Display information must exist here, as it is used without a check.
void CListBox_OptionList::DrawItemText(const DRAWITEMSTRUCT& item, uint32_t option) {
  IDataMgr* data = GetDataMgr();
  const std::string feature = GetDspInfo()->GetOptionName(option);
  std::u16string left, right;
  if (data->GetOptionDisplayName(GetFeatureName(), feature, left))
    left = RemoveAcceleratorMarks(left);
  // A value without a display name shows its keyword.
  std::string value;
  // The value is looked up in the row's feature, not in the list's. If the option cannot be read,
  // the right column stays empty.
  if (SUCCEEDED(data->GetOptionString(feature, value)) &&
      (!data->GetOptionDisplayName(feature, value, right) || right.empty()))
    right = EntryWiden(value);
  SetBkMode(item.hDC, TRANSPARENT);
  const UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
  RECT leftRect = item.rcItem;
  leftRect.left = 1;
  // The columns meet at half the item's right edge. With a right edge of 300 the name gets 1 to
  // 150 and the value starts at 151, and text too long for its column ends in an ellipsis.
  leftRect.right = item.rcItem.right / 2;
  DrawTextW(item.hDC, left.c_str(), -1, &leftRect, format);
  RECT rightRect = item.rcItem;
  rightRect.left = item.rcItem.right / 2 + 1;
  DrawTextW(item.hDC, right.c_str(), -1, &rightRect, format);
}

// Shows the printer's driver name as the product name. The printer is asked only when change flags
// are set and an owner exists; the show state is refreshed on every call.
bool CStaticText_ProductName::Update() {
  CSystemUIInfo* owner = GetUIInfo();
  if (GetChangeFlags() != 0 && owner != nullptr) {
    DWORD needed = 0;
    // The first call passes no buffer and only learns the size needed; the second one fetches the
    // data.
    GetPrinterW(owner->GetPrinterHandle(), 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    if (needed != 0 &&
        GetPrinterW(owner->GetPrinterHandle(), 2, buffer.data(), needed, &needed) != FALSE) {
      // The strings of PRINTER_INFO_2W lie inside buffer, so pDriverName is valid only as long as
      // the vector lives and must be used before it goes.
      const auto* printer = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
      if (printer->pDriverName != nullptr)
        SetDlgItemTextW(GetDialogWindow(), GetControlId(), printer->pDriverName);
      CCtrlBase::ApplyTitleFont();
    }
  }
  RefreshShowState();
  return true;
}

// Choosing another entry empties the address before the base class handles the selection, so the
// base already sees it cleared.
LRESULT CComboBox_SettingsToChange::OnCommand(CMsgInfo& message) {
  if (message.GetMessage() == WM_COMMAND && HIWORD(message.GetWParam()) == CBN_SELCHANGE)
    GetDataMgr()->SetOptionString("NetworkAddress", "");
  return CComboBox::OnCommand(message);
}

void CComboBox_SettingsToChange::ApplyChanges(uint8_t flags, bool valueChanged) {
  CComboBox::ApplyChanges(flags, valueChanged);
  UpdateLabel(flags, valueChanged);
}

// Resets in three steps whose order matters: the base class reset, then the two creep sizes, then
// a constraint pass that sees the values just set. The answer returned is the one from the base
// class.
int64_t CButton_DefaultOptions::ResetToDefault() {
  IDataMgr* data = GetDataMgr();
  data->SetOptionString("NetworkAddress", "");
  const int64_t answer = CButton::ResetToDefault();
  for (const char* creep : {"NormalPaperCreepSize", "ThickPaperCreepSize"}) {
    // The first DefaultOption value is taken. When the keyword is missing or empty, the creep size
    // keeps its current value.
    std::vector<std::string> values;
    if (SUCCEEDED(data->GetFeatureKeywordValue(creep, "DefaultOption", values)) && !values.empty())
      data->SetOptionString(creep, values.front());
  }
  CFinalSolutionsInfo solutions;
  // The changes proposed by the pass are written back one by one; if the pass reports false,
  // nothing more is changed.
  if (data->RunConstraintPass(0, 0, "AllProp", "OPEN", solutions))
    for (const auto& change : solutions.GetList())
      data->SetOptionString(change.feature, change.option);
  return answer;
}

// --- Icon lists --------------------------------------------------------------------------------

void CIconicListBox::DrawItemIcon(const DRAWITEMSTRUCT& item, uint32_t option) {
  IDataMgr* data = GetDataMgr();
  CDspInfo* info = GetDspInfo();
  int32_t number = static_cast<int32_t>(GetDefaultIcon());
  std::vector<std::string> values;
  // An option's own icon counts only if "*Icon:" has exactly two values and the second is a number
  // from end to end. "120" is accepted, while "120x" stops before the end and keeps the default.
  if (info != nullptr && info->GetOptionCount() > 0 &&
      SUCCEEDED(data->GetOptionKeywordValue(GetFeatureName(), info->GetOptionName(option),
                                            "*Icon:", values)) &&
      values.size() == 2) {
    int32_t own = 0;
    const auto [end, error] =
        std::from_chars(values[1].data(), values[1].data() + values[1].size(), own);
    if (error == std::errc() && end == values[1].data() + values[1].size()) number = own;
  }
  std::u16string libraries;
  if (!data->GetResourceDllNames(u"Layout", libraries)) return;
  HMODULE module = data->FindResourceModule(libraries, number, RT_GROUP_ICON);
  if (module == nullptr) return;
  // Size 0 without a default-size flag loads the icon at its resource size, and DrawIconEx scales
  // it below. It is not loaded as shared, so it must be destroyed after drawing.
  auto* icon =
      static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(number), IMAGE_ICON, 0, 0, 0));
  if (icon == nullptr) return;
  const int dpiX = GetDeviceCaps(item.hDC, LOGPIXELSX), dpiY = GetDeviceCaps(item.hDC, LOGPIXELSY);
  // Left edge and size are kept for 96 dpi and scaled here, so a size of 32 becomes 48 at 144 dpi.
  // The top comes from the item rectangle and is already in device units.
  DrawIconEx(item.hDC, MulDiv(GetIconLeft(), dpiX, 96), item.rcItem.top, icon,
             MulDiv(GetIconSize(), dpiX, 96), MulDiv(GetIconSize(), dpiY, 96), 0, nullptr,
             DI_NORMAL);
  DestroyIcon(icon);
}

void CIconicListBox::DrawItemText(const DRAWITEMSTRUCT& item, uint32_t option) {
  // The option drawn is the row's visible option, as its icon is.
  SetBkMode(item.hDC, TRANSPARENT);
  const std::u16string text = GetDspInfo()->GetOptionText(option);
  RECT rect = item.rcItem;
  rect.left = MulDiv(GetTextLeft(), GetDeviceCaps(item.hDC, LOGPIXELSX), 96);
  DrawTextW(item.hDC, text.c_str(), -1, &rect, DT_SINGLELINE | DT_VCENTER);
}

// The stored height is meant for 96 dpi and is scaled to the device: 36 becomes 45 at 120 dpi.
void CIconicListBox::SetItemHeight(HDC dc) {
  const int height = MulDiv(GetItemHeight(), GetDeviceCaps(dc, LOGPIXELSY), 96);
  SendMessageW(GetControlWindow(), LB_SETITEMHEIGHT, static_cast<WPARAM>(-1),
               static_cast<LPARAM>(height));
  SendMessageW(GetControlWindow(), LB_SETITEMHEIGHT, 0, static_cast<LPARAM>(height));
}

// --- Application zoom --------------------------------------------------------------------------

LRESULT CCheckBox_AppZoom::OnCommand(CMsgInfo& message) {
  const LRESULT answer = CCheckBox::OnCommand(message);
  if (IsDlgButtonChecked(GetDialogWindow(), GetControlId()) != BST_CHECKED) return answer;
  IDataMgr* data = GetDataMgr();
  if (const int item = EntryItemOf(data, "EDT_T020_SpecifyZoomValue"); item != 0)
    SetFocus(GetDlgItem(GetDialogWindow(), item));
  data->SetOptionInt("AppZoomValue", 100);
  SetDlgItemTextW(GetDialogWindow(), kEntryZoomValueTextItem, u"100");
  return answer;
}

// Loads the stored zoom without calling the base class's OnInitDone. A failed read gives an empty
// text, from which EntryNumberOf makes 0; Update then may replace it with the fitted zoom.
int CEditBox_AppZoom::OnInitDone() {
  SetCommitted(false);
  if (FAILED(GetDataMgr()->GetOptionWide("AppZoomValue", m_text))) m_text.clear();
  SetValueText(EntryNumberOf(m_text));
  Update();
  return 0;
}

bool CEditBox_AppZoom::Update() {
  const uint8_t flags = GetChangeFlags();
  const bool valueChanged = GetDspInfo() != nullptr && GetDspInfo()->ReadValue();
  UpdateLabel(flags, valueChanged);
  // The computed zoom replaces the stored one only while the application zoom is off and PDLKind
  // is PS. The conditions are tested from left to right, so m_text is not touched by the
  // computation in other cases.
  if (CtrlFeatureValueEquals(*this, "ApplyZoomToApplication", "Off") &&
      CtrlFeatureValueEquals(*this, "PDLKind", "PS") && ComputeFitZoomText(m_text)) {
    GetDataMgr()->SetOptionWide("AppZoomValue", m_text);
    SetValueText(EntryNumberOf(m_text));
  }
  SubclassEdit();
  RefreshShowState();
  return true;
}

bool CEditBox_AppZoom::ComputeFitZoomText(std::u16string& text) {
  // Cleared before anything can fail, so the caller has an empty text whenever the answer is
  // false.
  text.clear();
  IDataMgr* data = GetDataMgr();
  std::string paper, target;
  if (FAILED(data->GetOptionString("PaperSize", paper))) return false;
  // SameAsPaperSize is not a paper itself, so the target is then read from PaperSize and both
  // papers are the same.
  const char* targetFeature = CtrlFeatureValueEquals(*this, "OutputPaperSize", "SameAsPaperSize")
                                  ? "PaperSize"
                                  : "OutputPaperSize";
  if (FAILED(data->GetOptionString(targetFeature, target))) return false;
  IDeviceModelMgr* manager = data->GetDeviceModelMgr();
  char digits[16] = {};
  // Sixteen bytes are enough, as a 32-bit number takes at most 11 characters with its sign, plus
  // the terminator.
  std::snprintf(digits, sizeof digits, "%d", CalcFitZoomPercent(&manager, paper, target));
  text = EntryWiden(digits);
  return true;
}

// --- Form, overlay and sender names ------------------------------------------------------------

LRESULT CEditBox_FormFolder::ApplyTextToFeature(CMsgInfo&) {
  std::u16string text = GetText();
  if (FitToMaxLength(text)) SetEditText(text);
  if (CtrlFeatureValueEquals(*this, "pfsst_DevicePF", "Tolvar") && GetDspInfo() != nullptr)
    GetDspInfo()->SetText(text);
  return 1;
}

// An empty name is accepted here, before the base class can apply its own range to it.
bool CEditBox_FormName::IsValueInRange(const std::u16string& text) {
  return text.empty() || CEditBoxSBCS::IsValueInRange(text);
}

void CEditBox_FormName::ShowInputError() {
  CCstMessage_41(GetDataMgr(), EntryStringLibraries(GetDataMgr()), GetDialogWindow(),
                 GetFeatureName())
      .Show();
}

LRESULT CEditBox_FormOverlayName::OnKillFocus(CMsgInfo& message) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 1;
  // The text is handed to the display information first, because WriteValue stores what is held
  // there. An update is requested only if WriteValue reports true.
  info->SetText(GetText());
  if (info->WriteValue()) message.RequestUpdate();
  return 1;
}

void CEditBox_FormOverlayName::ShowInputError() {
  CCstMessage_41(GetDataMgr(), EntryStringLibraries(GetDataMgr()), GetDialogWindow(),
                 GetFeatureName())
      .Show();
}

LRESULT CEditBox_FormOverlayName::EditWindowProc(CMsgInfo& message) {
  // Without a saved procedure the edit still answers as a window.
  return CallSavedProcedure(GetPreviousEditProc(), GetControlWindow(), message);
}

int CEditBox_SenderName::OnInitDone() {
  const int answer = CEditBoxMBCS::OnInitDone();
  // m_accepted holds the last valid name, to which OnKillFocus returns after bad input. It starts
  // with the stored option, or empty if that cannot be read.
  if (FAILED(GetDataMgr()->GetOptionWide(GetFeatureName(), m_accepted))) m_accepted.clear();
  return answer;
}

LRESULT CEditBox_SenderName::ApplyTextToFeature(CMsgInfo&) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 1;
  std::u16string text = GetText();
  info->SetText(text);
  const int32_t limit = info->GetMaxLength();
  // Code page 65001 is UTF-8, so the limit counts bytes, not characters. A negative limit is taken
  // as 0 because the length parameter is unsigned.
  TruncateToByteLength(text, 65001, static_cast<size_t>(limit < 0 ? 0 : limit));
  // The edit is rewritten only when the shortened text differs from the one held, so typing within
  // the limit does not reset it.
  if (info->GetText() != text) {
    info->SetText(text);
    SetEditText(text);
  }
  info->WriteValue();
  return 1;
}

LRESULT CEditBox_SenderName::OnKillFocus(CMsgInfo& message) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 1;
  const std::u16string text = GetText();
  // A valid name becomes the new m_accepted and is stored. Otherwise, if the focus loss is to be
  // tested, the message comes first, then the last valid name and the focus are put back.
  if (IsValueInRange(text)) {
    m_accepted = text;
    info->SetText(text);
    info->WriteValue();
    message.RequestUpdate();
  } else if (ShouldTestFocusLoss(&message)) {
    ShowInputError();
    SetWindowTextW(GetControlWindow(), m_accepted.c_str());
    SetFocus(GetControlWindow());
  }
  return 1;
}

bool CEditBox_SenderName::IsValueInRange(const std::u16string& text) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return true;
  // Limits are compared in UTF-8 bytes, as in ApplyTextToFeature: three characters of three bytes
  // each count as 9. Both limits are inclusive.
  const auto bytes = static_cast<int64_t>(WideToUtf8(text).size());
  return bytes >= info->GetMinLength() && bytes <= info->GetMaxLength() && CheckTextCode(text);
}

void CEditBox_SenderName::ShowInputError() {
  CCstMessage_X24(GetDataMgr(), EntryStringLibraries(GetDataMgr()), GetDialogWindow(),
                  GetFeatureName())
      .Show();
}

// --- Browsing for a form ----------------------------------------------------------------------

std::u16string OpenButtonDisplayText(CCtrlBase& button) {
  button.SetLabelSuffixId(4);
  return button.CCtrlBase::GetDisplayText();
}

// The focus returns to the button and an update is requested even if the user cancelled.
LRESULT CButton_BrowseForm::OnCommand(CMsgInfo& message) {
  Browse();
  SetFocus(GetControlWindow());
  message.RequestUpdate();
  return 1;
}

std::string CButton_BrowseForm::GetNameFeature() const {
  return GetControlName() == "BTN_D047_Browse" ? "FormName" : "FormOverlayName";
}

void CButton_BrowseForm::Browse() {
  IDataMgr* data = GetDataMgr();
  CCommOpenFileDlg dialog(GetControlWindow(), data, true);
  std::u16string format, filter, title, initial;
  data->LoadString(20413, format);
  data->GetFeatureDisplayName("FormBrowseFilter", filter);
  // The mark is replaced as plain text, not through a format call, so percent signs in the filter
  // name have no effect. Without a mark the loaded string is used as it is.
  if (const size_t mark = format.find(u"%s"); mark != std::u16string::npos)
    format.replace(mark, 2, filter);
  dialog.AddFilter(format, filter);
  if (FAILED(data->GetOptionWide("FormFolder", initial))) initial.clear();
  dialog.SetInitialFolder(initial);
  data->GetFeatureDisplayName("FormBrowseTitle", title);
  dialog.SetTitle(title);
  // BTN_D047_Browse may name a file that does not exist yet, as long as the path does; the other
  // button must pick an existing file.
  DWORD flags = GetControlName() == "BTN_D047_Browse" ? OFN_PATHMUSTEXIST
                                                      : OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
  if (!IsWindowsVistaOrLater()) flags |= OFN_HIDEREADONLY;
  dialog.SetFlags(flags);
  std::u16string folder, name;
  while (dialog.Run(folder, name)) {
    // Only the part from the last dot is cut, so "letter.v2.frm" becomes "letter.v2". This
    // precedes the check, which therefore measures the name without its extension.
    if (const size_t dot = name.rfind(u'.'); dot != std::u16string::npos) name.erase(dot);
    if (IsSelectionValid(folder, name)) break;
    CCstMessage_48(data, EntryStringLibraries(data), GetControlWindow()).Show();
    // A refused choice is emptied so that cancelling the next round leaves nothing behind to be
    // stored after the loop.
    folder.clear();
    name.clear();
  }
  if (folder.empty() && name.empty()) return;
  data->SetOptionWide("FormFolder", folder);
  data->SetOptionWide(GetNameFeature(), name);
}

bool CButton_BrowseForm::IsSelectionValid(const std::u16string& folder,
                                          const std::u16string& name) {
  // An empty choice passes, which ends the loop in Browse without a message; Browse then returns
  // without storing it.
  if (folder.empty() && name.empty()) return true;
  IDataMgr* data = GetDataMgr();
  const std::string nameFeature = GetNameFeature();
  // Each feature's own limit; one without "*MaxLength:" limits nothing.
  auto within = [data](const std::string& feature, size_t length) {
    std::vector<std::string> values;
    if (FAILED(data->GetFeatureKeywordValue(feature, "*MaxLength:", values)) || values.empty())
      return true;
    size_t limit = 0;
    const auto [end, error] =
        std::from_chars(values[0].data(), values[0].data() + values[0].size(), limit);
    // A limit that is not a number also limits nothing. With a limit of 8, eight UTF-16 units pass
    // and nine fail.
    return error != std::errc() || length <= limit;
  };
  if (!within("FormFolder", folder.size())) return false;
  CCheckStringCode check(data->GetDeviceModelMgr(), nameFeature);
  if (!check.CheckText(name.c_str(), false)) return false;
  return within(nameFeature, name.size());
}

// --- Fax tool --------------------------------------------------------------------------------

CButton_FaxExeTool::CButton_FaxExeTool(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                                       const std::string& name, std::string templateName)
    : CButton_DOT(owner, data, dialog, name, std::move(templateName)),
      m_proxy(std::make_unique<CDFaxHandlerProxy>(owner, data)) {}

// The proxy goes first, while the button it was made alongside is still whole.
CButton_FaxExeTool::~CButton_FaxExeTool() { m_proxy.reset(); }

// The phone book is shown before the base class handles the command.
LRESULT CButton_FaxExeTool::OnCommand(CMsgInfo& message) {
  if (m_proxy != nullptr) m_proxy->ShowPhonebook(GetDialogWindow());
  return CButton_DOT::OnCommand(message);
}

// --- Device communication ----------------------------------------------------------------------

constexpr int kEntryCommunicationOnItem = 30096;

LRESULT CButton_GetprinterInfomation::OnCommand(CMsgInfo& message) {
  EntryRunDeviceQuery(GetDialogWindow(), GetDataMgr());
  return CButton::OnCommand(message);
}

// Runs the device query when a message concerns the "On" button and that button is checked. The
// base class then gets the message in any case, but its answer is dropped and 1 is returned.
LRESULT CRadioButtons_BiDirectionalCommunication::OnCommand(CMsgInfo& message) {
  // Each message kind carries the control's id in a different place; -1 stays for other messages
  // and matches no item here.
  int id = -1;
  switch (message.GetMessage()) {
    case WM_DRAWITEM: id = static_cast<int>(message.GetWParam()); break;
    case WM_NOTIFY:
      if (const auto* header = reinterpret_cast<const NMHDR*>(message.GetLParam()))
        id = static_cast<int>(header->idFrom);
      break;
    case WM_COMMAND: id = LOWORD(message.GetWParam()); break;
    default: break;
  }
  if (id == kEntryCommunicationOnItem &&
      IsButtonChecked("RBN_D038_BiDirectionalCommunication_On")) {
    RunDeviceQuery();
    // The query may have changed the stored value, so it is read again before the buttons are
    // brought up to date.
    if (GetDspInfo() != nullptr) GetDspInfo()->ReadValue();
    UpdateState();
  }
  CRadioButtons_Option::OnCommand(message);
  return 1;
}

bool CRadioButtons_BiDirectionalCommunication::IsButtonChecked(const std::string& button) {
  const int item = EntryItemOf(GetDataMgr(), button.c_str());
  // An unknown layout name gives item 0 and counts as not checked.
  return item != 0 && IsDlgButtonChecked(GetDialogWindow(), item) == BST_CHECKED;
}

void CRadioButtons_BiDirectionalCommunication::RunDeviceQuery() {
  EntryRunDeviceQuery(GetDialogWindow(), GetDataMgr());
}

}  // namespace Qvpf
