// pf/ui/src/controls/ctrlbase.cpp - the control base
// The title font is the one piece of state all controls of the process share: made from
// the first label that needs it and deleted by the last control; two sheets on two
// threads make and delete it under one lock.
#include "qvui/controls/ctrlbase.h"

#include "qvpf/attrquery.h"
#include "qvpf/codepage.h"
#include "qvpf/datamgr.h"
#include "qvpf/textutil.h"
#include "qvui/controls/ctrcreator.h"
#include "qvui/controls/dspinfo.h"
#include "qvui/controls/helplauncher.h"
#include "qvui/controls/menu.h"
#include "qvui/controls/systemuiinfo.h"
#include "qvui/controls/tooltip.h"
#include "qvui/screens/dspcreator.h"
#include "qvui/screens/dspdlg.h"
#include "qvui/screens/uicommand.h"
#include "win/commctrl.h"
#include "win/error.h"
#include "win/gdi.h"
#include "win/logfont.h"
#include "win/sync.h"
#include "win/system.h"

#include <algorithm>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

namespace Qvpf {
namespace {

// Counts the CCtrlBase objects alive in the process, whatever sheet or thread they belong to. The
// destructor that brings it to zero deletes g_titleFont.
LONG volatile g_liveControls = 0;
HFONT g_titleFont = nullptr;

// Constant-initialised, so ready before any control and nothing to free when the plug-in
// is unloaded.
std::mutex g_titleFontLock;

std::mutex& TitleFontLock() { return g_titleFontLock; }

// Compares contents, case included, so "units" does not match "Units".
bool IsOneOf(const std::string& name, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
}

// The dialog item of layout attribute \p attribute of \p name; 0 and null without it.
void FindItem(IDataMgr* data, HWND dialog, const std::string& name, const char* attribute,
              int32_t& id, HWND& window) {
  std::u16string libraries;
  uint32_t number = 0;
  // On failure id and window are left untouched, so the caller's variables must already hold 0 and
  // null. A null data manager is accepted here and counts as a missing attribute.
  if (data == nullptr || !data->GetResource(name, attribute, libraries, number)) return;
  id = static_cast<int32_t>(number);
  window = GetDlgItem(dialog, id);
}

// The character after the first "&" of \p text as UTF-8; empty without one.
std::string LetterAfterAmpersand(const std::u16string& text, bool* found) {
  const size_t at = text.find(u'&');
  *found = at != std::u16string::npos;
  // A text that ends in "&" reports found as true with an empty letter. GetHotKeyEntry relies on
  // that difference: an empty result alone does not say whether a mark was there. "&Copies" gives
  // "C".
  if (!*found || at + 1 >= text.size()) return {};
  return WideToUtf8(text.substr(at + 1, 1));
}

}  // namespace

// --- CMsgInfo ---------------------------------------------------------------------------

HWND CMsgInfo::GetTargetWindow() const {
  // Each message carries its control in a different place, so the lookup goes by message. A null
  // result means that no control could be named.
  switch (m_message) {
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(m_lParam);
      // For a tool registered by window, idFrom carries the window handle instead of a number,
      // hence the cast. Other notifications yield null.
      if (header != nullptr && header->code == TTN_GETDISPINFOW)
        return reinterpret_cast<HWND>(header->idFrom);
      return nullptr;
    }
    case WM_HELP: {
      const auto* info = reinterpret_cast<const HELPINFO*>(m_lParam);
      return info != nullptr ? static_cast<HWND>(info->hItemHandle) : nullptr;
    }
    case WM_CONTEXTMENU: {
      HWND window = reinterpret_cast<HWND>(m_wParam);
      // A disabled child gets no mouse input, so a right click on it arrives with the parent as
      // the clicked window. In that case the child is looked up by position.
      if (window != m_window) return window;
      // The cast to int16_t keeps the sign: on a monitor left of the primary one, a low word of
      // 0xFFF6 must become -10 and not 65526.
      POINT point{static_cast<int16_t>(LOWORD(m_lParam)), static_cast<int16_t>(HIWORD(m_lParam))};
      ScreenToClient(m_window, &point);
      // Invisible children are skipped but disabled ones are found. The answer may also be
      // m_window itself when the point hits no child, or null when it lies outside the client
      // area.
      HWND child = ChildWindowFromPointEx(m_window, point, CWP_SKIPINVISIBLE);
      return child != nullptr ? child : window;
    }
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
    // lParam is null when a command comes from a menu or an accelerator, or when a scroll message
    // comes from the window's own scroll bar, so callers must expect null here too.
    case WM_CTLCOLORSTATIC: return reinterpret_cast<HWND>(m_lParam);
    default: return nullptr;
  }
}

void CMsgInfo::RequestUpdate() {
  // One message object posts at most one refresh, however many handlers ask for it. Posting
  // instead of sending lets the current message finish before the refresh runs.
  if (m_updatePosted || m_window == nullptr) return;
  PostMessageW(m_window, kRefreshRequestMessage, 0, 0);
  m_updatePosted = true;
}

// --- CSubClassBase ----------------------------------------------------------------------

namespace {
// Leads SharedWindowProc from a bare window handle back to its object. Attach, Detach and
// SharedWindowProc must all use the same name.
constexpr char16_t kSubClassProperty[] = u"QvpfSubClassInfo";
}

// Without this the window property would keep pointing at a deleted object, and the next message
// would be sent through it.
CSubClassBase::~CSubClassBase() { Detach(); }

bool CSubClassBase::Attach(HWND window) {
  if (window == nullptr) return false;
  m_window = window;
  // The property is set before the procedure is swapped, so that the first message to reach
  // SharedWindowProc already finds its object.
  SetPropW(window, kSubClassProperty, this);
  const auto shared = reinterpret_cast<LONG_PTR>(&CSubClassBase::SharedWindowProc);
  // If the shared procedure is already installed it must not be stored as m_previous: WindowProc
  // would then call SharedWindowProc, which calls WindowProc again, without end.
  if (GetWindowLongPtrW(window, GWLP_WNDPROC) != shared)
    m_previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, shared));
  return true;
}

void CSubClassBase::Detach() {
  // A window that is already gone needs no work, as SharedWindowProc has undone the subclassing
  // during WM_DESTROY.
  if (m_window == nullptr || !IsWindow(m_window)) return;
  // Another object may have attached to the same window since; its property must stay.
  if (GetPropW(m_window, kSubClassProperty) == this) RemovePropW(m_window, kSubClassProperty);
  const auto shared = reinterpret_cast<LONG_PTR>(&CSubClassBase::SharedWindowProc);
  // The old procedure goes back only while SharedWindowProc is still the outermost one. If other
  // code has subclassed the window on top, writing m_previous here would cut that code out of the
  // chain.
  if (m_previous != nullptr && GetWindowLongPtrW(m_window, GWLP_WNDPROC) == shared)
    SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previous));
  m_window = nullptr;
  m_previous = nullptr;
}

// Default end of the chain: passes the message to the procedure found by Attach, or to the system
// when there was none. Overrides should call this for messages they do not consume.
LRESULT CSubClassBase::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_previous != nullptr) return CallWindowProcW(m_previous, window, message, wParam, lParam);
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK CSubClassBase::SharedWindowProc(HWND window, UINT message, WPARAM wParam,
                                                 LPARAM lParam) {
  auto* self = static_cast<CSubClassBase*>(GetPropW(window, kSubClassProperty));
  // The shared procedure can still be installed when no object is attached; such messages get the
  // default treatment.
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  const LRESULT result = self->WindowProc(window, message, wParam, lParam);
  // The clean-up comes after the handler, so the object and the previous procedure both still see
  // WM_DESTROY. Later messages then go straight to the restored procedure. Since self is used here
  // after the call, a WindowProc override must not delete its object while it handles WM_DESTROY.
  if (message == WM_DESTROY) {
    if (self->m_previous != nullptr)
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(self->m_previous));
    RemovePropW(window, kSubClassProperty);
    self->m_window = nullptr;
    self->m_previous = nullptr;
  }
  return result;
}

// Looks for a sibling option, for "Units" the option "Units_CustomName". An empty text counts as
// no custom name, and name changes only when the result is true.
bool GetFeatureCustomName(IDataMgr* data, const std::string& feature, std::u16string& name) {
  std::u16string text;
  if (FAILED(data->GetOptionWide(feature + "_CustomName", text)) || text.empty()) return false;
  name = std::move(text);
  return true;
}

// --- CCtrlBase: life ---------------------------------------------------------------------

CCtrlBase::CCtrlBase(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
                     int32_t suffixId)
    : m_owner(owner), m_data(data), m_dialog(dialog), m_name(name), m_suffixId(suffixId) {
  // A layout may define a control, a title, both or neither; whatever is missing keeps its member
  // as it was, and the methods that use the windows test for null.
  FindItem(data, dialog, name, "Resource", m_controlId, m_control);
  FindItem(data, dialog, name, "Title", m_titleId, m_title);
  // Counted even when no window was found, so that the destructor can count down without a
  // condition.
  InterlockedIncrement(&g_liveControls);
}

CCtrlBase::~CCtrlBase() {
  // The control owns its display information, whether it came from Init or from SetDspInfo.
  delete m_dspInfo;
  std::lock_guard<std::mutex> g(TitleFontLock());
  // Count-down and deletion share one lock with the creation in ApplyTitleFont. Setting the handle
  // to null lets a control made later build a new font.
  if (InterlockedDecrement(&g_liveControls) == 0 && g_titleFont != nullptr) {
    DeleteObject(g_titleFont);
    g_titleFont = nullptr;
  }
}

// Adding 0 is an atomic read of the counter.
LONG CCtrlBase::LiveControlCount() { return InterlockedExchangeAdd(&g_liveControls, 0); }

// The lock covers just the reading of the handle. The caller does not own the font and may use it
// only as long as some control is alive; null means that no label has needed it yet.
HFONT CCtrlBase::SharedTitleFont() {
  std::lock_guard<std::mutex> g(TitleFontLock());
  return g_titleFont;
}

bool CCtrlBase::Init(CToolTip* tip) {
  // A repeated call keeps the existing object and answers true without testing availability again.
  if (m_dspInfo != nullptr) return true;
  std::string feature;
  if (!m_data->GetFeature(m_name, feature)) feature.clear();
  // The feature picks the class of the object but is not stored in it; the name is bound by
  // RebindFeature during the next Update. The null source makes the object use the data manager's
  // own constraint handler.
  m_dspInfo = CDspInfo::Create(m_data, feature, nullptr);
  if (tip != nullptr && m_control != nullptr) tip->AddWindowTool(m_control);
  if (!IsAvailable()) {
    // The information object is kept even though the control is hidden, so a later Update can show
    // the control once its feature becomes available.
    SetShowState(kDspHidden, nullptr);
    return false;
  }
  return true;
}

void CCtrlBase::SetDspInfo(CDspInfo* info) {
  // Takes ownership of info. Without this test, passing the current object again would delete it
  // and then keep the dead pointer.
  if (info == m_dspInfo) return;
  delete m_dspInfo;
  m_dspInfo = info;
}

// --- Refresh ------------------------------------------------------------------------------

bool CCtrlBase::Update() {
  // The flags must be gathered before the value is read: GetChangeFlags binds the feature and its
  // option list, and ReadValue looks the stored value up in that list.
  const uint8_t flags = GetChangeFlags();
  const bool valueChanged = m_dspInfo != nullptr && m_dspInfo->ReadValue();
  ApplyChanges(flags, valueChanged);
  return false;
}

uint8_t CCtrlBase::GetChangeFlags() {
  uint8_t flags = 0;
  // Rebinding comes first because SetFeature resets the state to normal and the two refreshes
  // below ask for the states of the newly bound name.
  if (RebindFeature()) flags |= kChangeFeature;
  if (m_dspInfo != nullptr && m_dspInfo->RefreshState()) flags |= kChangeState;
  if (m_dspInfo != nullptr && m_dspInfo->RefreshOptionStates()) flags |= kChangeOptionStates;
  return flags;
}

bool CCtrlBase::RebindFeature() {
  if (m_dspInfo == nullptr) return false;
  std::string feature;
  // A layout item without a feature is bound to the empty name, which reports a change if a
  // feature was bound before.
  if (!m_data->GetFeature(m_name, feature)) feature.clear();
  return m_dspInfo->SetFeature(feature);
}

void CCtrlBase::UpdateLabel(uint8_t, bool) { SetLabelText(); }

void CCtrlBase::UpdateState() { RefreshShowState(); }

void CCtrlBase::ApplyChanges(uint8_t flags, bool valueChanged) {
  // The label depends on the feature, so it is rewritten only when that changes, while any change
  // at all re-evaluates the show state. With no flag and no new value the windows are not touched,
  // which avoids flicker.
  if ((flags & kChangeFeature) != 0) UpdateLabel(flags, valueChanged);
  if (flags != 0 || valueChanged) UpdateState();
}

// --- Show state ---------------------------------------------------------------------------

void CCtrlBase::RefreshShowState() { ApplyShowState(nullptr); }

void CCtrlBase::ApplyShowState(HWND window) { SetShowState(GetShowState(window), window); }

// Combines three sources: the constraint state, the read-only limit and availability. Availability
// wins, so a control whose feature is not offered is hidden whatever the others say. This base
// version ignores the window.
int32_t CCtrlBase::GetShowState(HWND) {
  int32_t state = GetDisplayState();
  if (m_owner != nullptr && !m_owner->MayChangeSettings()) state = LimitStateWhenReadOnly(state);
  return IsAvailable() ? state : kDspHidden;
}

int32_t CCtrlBase::LimitStateWhenReadOnly(int32_t state) {
  // The limit can only tighten: states from kDspDisabled upwards pass unchanged, so a hidden
  // control does not reappear as a disabled one.
  if (state >= kDspDisabled) return state;
  // On a read-only sheet controls are disabled by default. Exceptions exist only on a device
  // sheet, for features whose data type is "EXTERNAL", or "EXTERNAL_PRINTERDATA" together with the
  // property "DEVICE_COMMUNICATION". "EXTERNAL_PRINTERDATA" with another property or none ends up
  // disabled.
  if (m_owner == nullptr || m_owner->GetSheetKind() != kSheetKindDevice) return kDspDisabled;
  const std::string feature = GetFeatureName();
  std::vector<std::string> values;
  if (FAILED(m_data->GetFeatureKeywordValue(feature, "*OEMDataType:", values)) || values.empty())
    return kDspDisabled;
  if (values.front() == "EXTERNAL") return state;
  if (values.front() == "EXTERNAL_PRINTERDATA") {
    std::vector<std::string> property;
    if (SUCCEEDED(m_data->GetFeatureKeywordValue(feature, "*FeatureProperty:", property)) &&
        !property.empty() && property.front() == "DEVICE_COMMUNICATION")
      return state;
  }
  return kDspDisabled;
}

void CCtrlBase::SetShowState(int32_t state, HWND window) {
  const int show = state == kDspHidden ? SW_HIDE : SW_SHOW;
  // A hidden window is disabled as well, because hiding alone does not stop its shortcut key from
  // working in a dialog.
  const BOOL enable = state == kDspDisabled || state == kDspHidden ? FALSE : TRUE;
  // With a window given, only that one changes; with null, the control and its title change
  // together.
  if (window != nullptr) {
    ShowWindow(window, show);
    EnableWindow(window, enable);
    return;
  }
  for (HWND w : {m_control, m_title}) {
    if (w == nullptr) continue;
    ShowWindow(w, show);
    EnableWindow(w, enable);
  }
}

// An id of 0 stands for a control without a dialog item, so it must not match a message that
// carries 0.
bool CCtrlBase::IsControlId(int32_t id) const { return id != 0 && id == m_controlId; }

bool CCtrlBase::IsControlWindow(HWND window) const {
  return window != nullptr && window == m_control;
}

bool CCtrlBase::IsTitleWindow(HWND window) const { return window != nullptr && window == m_title; }

bool CCtrlBase::IsAvailable() {
  std::vector<std::string> names;
  // Asks the data manager afresh on each call and does not use m_dspInfo, so it works before the
  // information object has been bound. The feature must be named by the layout and also be in the
  // current feature list.
  if (FAILED(m_data->GetFeatureNames(names)) || names.empty()) return false;
  std::string feature;
  if (!m_data->GetFeature(m_name, feature) || feature.empty()) return false;
  return std::find(names.begin(), names.end(), feature) != names.end();
}

// --- Accessors of the display information -------------------------------------------------

std::string CCtrlBase::GetFeatureName() const {
  return m_dspInfo != nullptr ? m_dspInfo->GetFeatureName() : std::string();
}

int32_t CCtrlBase::GetDisplayState() const {
  // Before Init there is no information object, and the control counts as normal.
  return m_dspInfo != nullptr ? m_dspInfo->GetDisplayState() : kDspNormal;
}

std::u16string CCtrlBase::GetFeatureText() const {
  return m_dspInfo != nullptr ? m_dspInfo->GetFeatureText() : std::u16string();
}

// --- Label text and font --------------------------------------------------------------------

std::u16string& CCtrlBase::SelectTextForControl(std::u16string& out, const std::u16string& text) {
  out = SelectTextVariant(m_name, text);
  return out;
}

std::u16string CCtrlBase::GetDisplayText() {
  std::u16string suffix;
  // If the suffix string cannot be loaded, the plain feature text is returned, with no variant
  // chosen and m_shown unchanged. With a suffix of ":" the text "Copies" becomes "Copies:".
  if (m_suffixId != 0 && !m_data->LoadString(static_cast<UINT>(m_suffixId), suffix))
    return GetFeatureText();
  std::u16string text;
  SelectTextForControl(text, GetFeatureText());
  m_shown = text + suffix;
  return m_shown;
}

void CCtrlBase::SetLabelText() {
  SetDlgItemTextW(m_dialog, GetTitleId(), GetDisplayText().c_str());
  ApplyTitleFont();
}

bool CCtrlBase::UseBoldTitleFont() {
  std::string value;
  // Bold is the default. It is switched off only when the keyword can be read and is exactly
  // "True".
  return !(m_data->GetKeywordString("*SetTitleFont_NonBold:", value) >= 0 && value == "True");
}

void CCtrlBase::ApplyTitleFont() {
  if (!UseBoldTitleFont()) return;
  HWND label = GetDlgItem(m_dialog, GetTitleId());
  if (label == nullptr) return;
  HFONT font = nullptr;
  {
    std::lock_guard<std::mutex> g(TitleFontLock());
    // The first label supplies face and size for the whole process; later labels get the same font
    // whatever they used before. If creation fails the handle stays null and the next label tries
    // again.
    if (g_titleFont == nullptr) {
      auto base = reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0));
      LOGFONTW logfont{};
      if (base == nullptr || GetObjectW(base, sizeof(logfont), &logfont) == 0) return;
      logfont.lfWeight = FW_BOLD;
      g_titleFont = CreateFontIndirectW(&logfont);
    }
    // The handle is copied so that the message below is sent outside the lock. It stays valid
    // because this control is still counted, so no other destructor can bring the count to zero.
    font = g_titleFont;
  }
  // WM_SETFONT does not hand over ownership, so the label never deletes the shared font. FALSE
  // asks for no immediate redraw.
  if (font != nullptr) SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

int32_t CCtrlBase::MeasureInDialogFont(const std::u16string& text) {
  HWND window = GetControlWindow();
  HDC dc = GetDC(window);
  if (dc == nullptr) return 0;
  // A fresh device context holds the system font, so the dialog's font has to be selected before
  // measuring.
  const auto font = reinterpret_cast<HFONT>(SendMessageW(GetDialogWindow(), WM_GETFONT, 0, 0));
  const HGDIOBJ old = SelectObject(dc, font);
  RECT rect{};
  // DT_CALCRECT draws nothing and only grows the rectangle to the text. An "&" prefix is treated
  // as a mark and adds no width.
  DrawTextW(dc, text.c_str(), -1, &rect, DT_CALCRECT);
  // The old font must be back in the device context before it is released.
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return rect.right - rect.left;
}

bool CCtrlBase::IsTextFitting(HWND window) {
  // Room for 256 characters and the terminating null.
  WCHAR text[257] = {};
  GetWindowTextW(window, text, 257);
  HDC dc = GetDC(window);
  if (dc == nullptr) return false;
  RECT measured{};
  DrawTextW(dc, text, -1, &measured, DT_CALCRECT);
  ReleaseDC(window, dc);
  RECT client{};
  GetClientRect(window, &client);
  // The comparison is strict: a text 80 pixels wide does not fit a client area of 80.
  return measured.right - measured.left < client.right - client.left;
}

bool CCtrlBase::MoveByLayoutOffset(POINT offset, HWND window) {
  RECT rect{};
  if (window == nullptr || !GetWindowRect(window, &rect)) return false;
  POINT topLeft{rect.left, rect.top};
  // MoveWindow expects a child's position in its parent's client coordinates, while GetWindowRect
  // gives screen ones. The window must therefore be a direct child of m_dialog.
  ScreenToClient(m_dialog, &topLeft);
  HDC dc = GetDC(m_dialog);
  if (dc == nullptr) return false;
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const int dpiY = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(m_dialog, dc);
  // The x unit comes from the font's weight, not its average width, as the layouts expect.
  const int unitX = MulDiv(metrics.tmWeight, dpiY, 96) / 4;
  // Both units are whole numbers, rounded down. At 96 dpi, a weight of 400 and a height of 16 give
  // unitX = 100 and unitY = 2.
  const int unitY = MulDiv(metrics.tmHeight, dpiY, 96) / 8;
  // The offset is subtracted, so positive values move the window left and up; the size stays. With
  // units 100 and 2, an offset of (1, 2) takes a window from (300, 100) to (200, 96).
  return MoveWindow(window, topLeft.x - unitX * offset.x, topLeft.y - unitY * offset.y,
                    rect.right - rect.left, rect.bottom - rect.top, TRUE) != FALSE;
}

// --- Tool tips, help, hot keys -----------------------------------------------------------------

bool CCtrlBase::IsToolTipEnabled() {
  std::string value;
  m_data->GetOptionString("pfsst_UseToolTip", value);
  // Tips are on unless the option says exactly "Off"; an empty value counts as on.
  return value != "Off";
}

LRESULT CCtrlBase::OnGetToolTipText(CMsgInfo& message) {
  auto* info = reinterpret_cast<NMTTDISPINFOW*>(message.GetLParam());
  const std::string feature = GetFeatureName();
  std::u16string text;
  // The layout type decides whether the tip repeats the label as displayed, suffix included, or
  // the bare feature text. Within a type, a list of feature names picks the exceptions.
  switch (m_data->GetLayoutTypeID(m_name)) {
    // A static text gets a tip only for the listed features; for others the text stays empty.
    case kLayoutStaticText:
      if (IsOneOf(feature,
                  {"BiFoldSingleTitle", "BiFoldMultipleTitle", "CTriFoldSingleTitle",
                   "ZTriFoldSingleTitle", "2StapleTitle", "4StapleTitle", "PrintPositionTitle"}))
        text = GetDisplayText();
      break;
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 15:
    case 18:
    case 19:
    case 24:
    case 25:
      text = IsOneOf(feature, {"Units", "Divide", "BindEdge", "BookletLayout", "BookletFinishing"})
                 ? GetFeatureText()
                 : GetDisplayText();
      break;
    case 14:
    case 27:
      text = IsOneOf(feature, {"OK", "Cancel", "Defaults", "DefaultAll", "Help"})
                 ? GetFeatureText()
                 : GetDisplayText();
      break;
    default: text = GetFeatureText(); break;
  }
  std::u16string variant;
  // The tool tip reads the text through a pointer after this handler has returned, so it must live
  // in a member and not in a local. The next tip request or GetDisplayText call replaces it.
  m_shown = RemoveAcceleratorMarks(SelectTextForControl(variant, text));
  if (info != nullptr) info->lpszText = m_shown.data();
  return 0;
}

std::string& CCtrlBase::GetHelpTopic(std::string& out) {
  // Clearing first makes a failed lookup come back as an empty topic, which is what OnHelp and
  // OnContextMenu test for.
  out.clear();
  m_data->GetLayoutAttrID(out, "*HelpTopic:", m_name);
  return out;
}

LRESULT CCtrlBase::OnHelp(CMsgInfo&) {
  std::string pressed;
  m_data->GetOptionString("IsHelpHotKeyDown", pressed);
  // The flag works once: it is reset, the focus returns to the control and no help opens. The next
  // help request, finding "False", goes on to the launcher.
  if (pressed == "True") {
    m_data->SetOptionString("IsHelpHotKeyDown", "False");
    SetFocus(m_control);
    return 0;
  }
  std::u16string file;
  if (m_owner != nullptr) m_owner->GetHelpFile(file);
  std::string topic;
  if (GetHelpTopic(topic).empty()) return 0;
  // The launcher gets file and topic joined by "::", so "driver.chm" and "paper" become
  // "driver.chm::paper". Without an owner the file part is empty.
  RunHelpLauncher(file + u"::" + Utf8ToWide(topic));
  return 0;
}

LRESULT CCtrlBase::OnContextMenu(CMsgInfo& message) {
  std::string topic;
  // The menu is built around the help topic, so a control without one shows no menu and returns 0.
  if (GetHelpTopic(topic).empty()) return 0;
  CContextMenu menu(m_owner, m_data, m_dialog, kContextMenuName, 1, topic);
  menu.Build();
  const LPARAM at = message.GetLParam();
  const POINT point{static_cast<int16_t>(LOWORD(at)), static_cast<int16_t>(HIWORD(at))};
  return menu.TrackAt(point) ? 1 : 0;
}

std::string& CCtrlBase::GetHotKeyEntry(std::string& out) {
  out.clear();
  if (m_dspInfo == nullptr) return out;
  const int32_t state = m_dspInfo->GetDisplayState();
  // A disabled or hidden control must not claim a key.
  if (state == kDspDisabled || state == kDspHidden) return out;
  std::u16string text;
  SelectTextForControl(text, GetFeatureText());
  bool found = false;
  out = LetterAfterAmpersand(text, &found);
  // The feature's own mark takes precedence. Only a control with an option list goes on to collect
  // the options' letters.
  if (found || dynamic_cast<CDspInfo_Select*>(m_dspInfo) == nullptr) return out;
  for (uint32_t i = 0; i < m_dspInfo->GetOptionCount(); ++i) {
    const int32_t option = m_dspInfo->GetOptionState(i);
    if (option == kDspDisabled || option == kDspHidden) continue;
    std::u16string optionText;
    SelectTextForControl(optionText, m_dspInfo->GetOptionText(i));
    const std::string letter = LetterAfterAmpersand(optionText, &found);
    // Collecting ends at the first selectable option without a mark, and the letters gathered so
    // far are kept. Options "&Left", "&Top", "None", "&Right" give "LT".
    if (!found) break;
    out += letter;
  }
  return out;
}

// --- Actions ---------------------------------------------------------------------------------

bool CCtrlBase::GetActionArgument(std::string& out) {
  std::vector<std::string> values;
  // A keyword without values counts as no action, and out is then left unchanged.
  if (FAILED(m_data->GetFeatureKeywordValue(GetFeatureName(), "*Action:", values)) ||
      values.empty())
    return false;
  out = values.front();
  return true;
}

bool CCtrlBase::HasOpenAction() {
  std::string action;
  return GetActionArgument(action) && (action == "OpenDialog" || action == "OpenMenu");
}

LRESULT CCtrlBase::RunOptionAction(uint32_t index) {
  if (m_dspInfo == nullptr) return 0;
  std::vector<std::string> values;
  if (FAILED(m_data->GetOptionKeywordValue(GetFeatureName(), m_dspInfo->GetOptionName(index),
                                           "*Action:", values)) ||
      values.size() < 2 || values[0] != "OpenDialog")
    return 0;
  return OpenDialog(values[1]);
}

LRESULT CCtrlBase::OpenDialog(const std::string& name) {
  // A control without an owner may change settings, the same reading of a null owner as in
  // GetShowState.
  const bool mayChange = m_owner == nullptr || m_owner->MayChangeSettings();
  // The dialog is owned here. The command objects get only the raw pointer and must be done with
  // it when Execute returns, since the dialog is destroyed on leaving this method.
  std::unique_ptr<CDspDlg> dialog(CDspCreator().CreateDialog(m_owner, m_data, mayChange, name));
  if (dialog == nullptr) return 0;
  // The parent must be set before any of the commands below runs the dialog.
  dialog->SetParentWindow(m_dialog);
  // The job-type and custom-size dialogs mend what a plain write-back after Cancel leaves.
  if (IsOneOf(name,
              {"DLG_D002_SecurePrint", "DLG_D003_SamplePrint", "DLG_D047_CreateBackgroundForm"}))
    return static_cast<LRESULT>(CUICmd_OpenDlg_JobType(dialog.get(), m_data, name).Execute());
  if (IsOneOf(name, {"DLG_D052_CustomForm", "DLG_D007_AdvancedPaperSelection"}))
    return static_cast<LRESULT>(
        CUICmd_OpenDlg_CustomPaperSize(dialog.get(), m_data, m_control).Execute());
  return static_cast<LRESULT>(CUICmd_OpenDlg(dialog.get(), m_data).Execute());
}

}  // namespace Qvpf
