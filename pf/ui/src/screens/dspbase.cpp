// pf/ui/src/screens/dspbase.cpp - the screen base and its message dispatch
#include "qvui/screens/dspbase.h"

#include "qvpf/datamgr.h"
#include "qvui/controls/ctrcreator.h"
#include "qvui/controls/systemuiinfo.h"
#include "win/commctrl.h"
#include "win/error.h"

namespace Qvpf {

// Binds screens to their windows, keeps their controls and routes window messages.
// RunScreenDialogProc finds the screen for a window, ties the two together on WM_INITDIALOG
// through AttachWindow, and passes the message to OnMessage, whose switch picks a handler. Most
// handlers look up a single control and forward the message to it. CreateControls fills m_controls
// from the layout, and the update, hot-key, validity and commit passes walk that same list.
// AttachWindow has to come before CreateControls, because the controls are created on m_window and
// may be given m_tip.
CDspBase::CDspBase(CSystemUIInfo* info, IDataMgr* data, const std::string& templateName,
                   bool mayChange)
    : m_info(info), m_data(data), m_templateName(templateName), m_mayChange(mayChange) {}

CDspBase::~CDspBase() { DeleteOwnedObjects(); }

// CDspBase::PrepareSettings is in dspprepare.cpp with the rules it runs.

bool CDspBase::IsToolTipEnabled() {
  // Tooltips are on unless the option reads exactly "Off"; no data manager, a failed read or an
  // empty value leaves them on.
  std::string value;
  if (m_data == nullptr || FAILED(m_data->GetOptionString("pfsst_UseToolTip", value))) return true;
  return value != "Off";
}

// Clearing the list after the deletes makes a second call harmless, such as the one from the
// destructor.
void CDspBase::DeleteOwnedObjects() {
  for (IDspOwnedObject* object : m_owned) delete object;
  m_owned.clear();
}

CDspBasic::CDspBasic(CSystemUIInfo* info, IDataMgr* data, const std::string& templateName,
                     bool mayChange)
    : CDspBase(info, data, templateName, mayChange) {
  if (data == nullptr) return;
  std::u16string libraries;
  uint32_t id = 0;
  // A template without "Resource" keeps id 0: it shows no dialog.
  if (data->GetResource(templateName, "Resource", libraries, id))
    m_resourceId = static_cast<int32_t>(id);
  data->GetLayoutAttrID(m_helpTopic, "*HelpTopic:", templateName);
  // Both lookups share these outputs, so they are reset: the dialog's libraries and id must not
  // carry over into the title lookup.
  libraries.clear();
  id = 0;
  if (data->GetResource(templateName, "Name", libraries, id))
    data->LoadString(libraries, static_cast<int>(id), m_title);
}

// Runs before the base destructor, so the controls go first and the owned objects after them.
CDspBasic::~CDspBasic() {
  for (CCtrlBase* control : m_controls) delete control;
  m_controls.clear();
}

// The slot holds what AttachWindow stored. Before that it is zero, so messages that arrive ahead
// of WM_INITDIALOG get null here.
CDspBasic* CDspBasic::FromWindow(HWND window) {
  return reinterpret_cast<CDspBasic*>(GetWindowLongPtrW(window, DWLP_USER));
}

// Takes ownership in every case: a control whose Init fails is deleted here, so the caller must
// not use the pointer afterwards.
void CDspBasic::AddControl(CCtrlBase* control) {
  if (control == nullptr) return;
  if (!control->Init(control->IsToolTipEnabled() ? &m_tip : nullptr)) {
    delete control;
    return;
  }
  m_controls.push_back(control);
}

// The window keeps a raw pointer to the screen, so the screen must live as long as messages can
// still reach the window.
void CDspBasic::AttachWindow(HWND window) {
  m_window = window;
  SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(this));
  m_tip.Create(window, 256);
}

// A result of 0 reaches the dialog manager as FALSE, which leaves the message to its default
// handling. Unlisted messages end that way, and commands, scrolling and the hot-key rebuild give 0
// whatever their handler returned.
LRESULT CDspBasic::OnMessage(CMsgInfo& message) {
  switch (message.GetMessage()) {
    case WM_DESTROY: return OnDestroy(message);
    case WM_DRAWITEM: return OnDrawItem(message);
    case WM_NOTIFY: return OnNotify(message);
    case WM_CONTEXTMENU: return OnContextMenu(message);
    case WM_COMMAND: OnCommand(message); return 0;
    case WM_HSCROLL: OnHScroll(message); return 0;
    case WM_CTLCOLORSTATIC: return OnCtlColorStatic(message);
    case WM_QUERYNEWPALETTE:
    case WM_PALETTECHANGED:
    case kSettingsChangedMessage: return OnUpdateRequest(message);
    case kRebuildHotKeysMessage: RebuildHotKeyTable(message); return 0;
  }
  return 0;
}

// The constraint state is refreshed before any control updates. Each control is updated even after
// one has reported a change, and the result is 1 if at least one did.
LRESULT CDspBasic::OnUpdateRequest(CMsgInfo&) {
  IDataMgr* data = GetDataMgr();
  if (data != nullptr) data->UpdateConstraintState();
  LRESULT changed = 0;
  for (CCtrlBase* control : m_controls) changed |= control->Update() ? 1 : 0;
  return changed;
}

LRESULT CDspBasic::RebuildHotKeyTable(CMsgInfo&) {
  std::string table;
  for (CCtrlBase* control : m_controls) {
    std::string entry;
    table += control->GetHotKeyEntry(entry);
  }
  if (GetDataMgr() != nullptr) GetDataMgr()->SetOptionString("HotKeyTable", table);
  return 1;
}

LRESULT CDspBasic::OnNotify(CMsgInfo& message) {
  if (message.GetMessage() != WM_NOTIFY) return 0;
  const auto* header = reinterpret_cast<const NMHDR*>(message.GetLParam());
  if (header == nullptr) return 0;
  switch (header->code) {
    case DTN_DATETIMECHANGE: return OnDateTimeChange(message);
    case UDN_DELTAPOS: return OnDeltaPos(message);
    case TTN_GETDISPINFOW: return OnGetToolTipText(message);
    case LVN_KEYDOWN: return OnListKeyDown(message);
    case LVN_ITEMCHANGED: return OnItemChanged(message);
    case NM_DBLCLK: return OnDblClk(message);
    case NM_CLICK: return OnClick(message);
  }
  return 0;
}

// The control takes the DRAWITEMSTRUCT instead of the message, so this handler does not fit the
// QV_HAND_OFF pattern.
LRESULT CDspBasic::OnDrawItem(CMsgInfo& message) {
  CCtrlBase* control = FindControlByMessage(message);
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(message.GetLParam());
  if (control == nullptr || item == nullptr) return 0;
  return control->OnDrawItem(*item);
}

// Defines a handler that forwards the message to the matching control and gives 0 when there is
// none. A new row needs the member declared in both CDspBasic and CCtrlBase.
#define QV_HAND_OFF(Screen, Control)                           \
  LRESULT CDspBasic::Screen(CMsgInfo& message) {               \
    CCtrlBase* control = FindControlByMessage(message);        \
    return control != nullptr ? control->Control(message) : 0; \
  }
QV_HAND_OFF(OnCommand, OnCommand)
QV_HAND_OFF(OnHScroll, OnHScroll)
QV_HAND_OFF(OnGetToolTipText, OnGetToolTipText)
QV_HAND_OFF(OnDateTimeChange, OnDateTimeChange)
QV_HAND_OFF(OnDeltaPos, OnDeltaPos)
QV_HAND_OFF(OnCtlColorStatic, OnCtlColorStatic)
QV_HAND_OFF(OnClick, OnClick)
QV_HAND_OFF(OnDblClk, OnDblClk)
QV_HAND_OFF(OnItemChanged, OnItemChanged)
QV_HAND_OFF(OnListKeyDown, OnListKeyDown)
#undef QV_HAND_OFF

LRESULT CDspBasic::SetInitialFocus(CMsgInfo&) {
  // The controls are told that initialisation is over even when no focus name is set.
  for (CCtrlBase* control : m_controls) control->OnInitDone();
  // 1 lets the dialog manager choose the focus, as TRUE from WM_INITDIALOG does; 0 is returned
  // only after SetFocus was called here.
  if (m_focusName.empty() || GetDataMgr() == nullptr) return 1;
  std::u16string libraries;
  uint32_t id = 0;
  if (!GetDataMgr()->GetResource(m_focusName, "Resource", libraries, id)) return 1;
  SetFocus(GetDlgItem(m_window, static_cast<int>(id)));
  return 0;
}

// A control's title window counts as the control too, but is tried only when the normal lookup
// finds nothing.
LRESULT CDspBasic::OnContextMenu(CMsgInfo& message) {
  CCtrlBase* control = FindControlByMessage(message);
  if (control == nullptr) control = FindControlByTitleWindow(message);
  if (control != nullptr) control->OnContextMenu(message);
  return 0;
}

LRESULT CDspBasic::OnHelp(CMsgInfo& message) {
  CCtrlBase* control = FindControlByMessage(message);
  if (control == nullptr) control = FindControlByTitleWindow(message);
  return control != nullptr ? control->OnHelp(message) : 0;
}

bool CDspBasic::AreControlsValid() {
  for (CCtrlBase* control : m_controls)
    if (!control->IsValid()) return false;
  return true;
}

bool CDspBasic::CommitControls(CMsgInfo&) {
  for (CCtrlBase* control : m_controls) control->Commit();
  return true;
}

// Only three messages supply an id; for the others it stays 0, which means no id, and just the
// target window can match.
CCtrlBase* CDspBasic::FindControlByMessage(CMsgInfo& message) {
  int32_t id = 0;
  switch (message.GetMessage()) {
    case WM_DRAWITEM: id = static_cast<int32_t>(message.GetWParam()); break;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(message.GetLParam());
      id = header != nullptr ? static_cast<int32_t>(header->idFrom) : 0;
      break;
    }
    // The high word is the notification code and must be cut off: wParam 0x000103E9 gives 0x03E9,
    // which is id 1001.
    case WM_COMMAND: id = static_cast<int32_t>(LOWORD(message.GetWParam())); break;
  }
  HWND target = message.GetTargetWindow();
  for (CCtrlBase* control : m_controls) {
    // Both tests run for one control before the next is tried, so an earlier control that matches
    // by id wins over a later one that matches by window.
    if (target != nullptr && control->IsControlWindow(target)) return control;
    if (id != 0 && control->IsControlId(id)) return control;
  }
  return nullptr;
}

CCtrlBase* CDspBasic::FindControlByTitleWindow(CMsgInfo& message) {
  HWND target = message.GetTargetWindow();
  for (CCtrlBase* control : m_controls)
    if (control->IsTitleWindow(target)) return control;
  return nullptr;
}

// Children are added in the order EnumLayout lists them, which becomes the search and commit
// order. A child for which the creator gives null is skipped.
void CDspBasic::CreateControls() {
  IDataMgr* data = GetDataMgr();
  if (data == nullptr) return;
  CCtrCreator creator(GetUIInfo(), data);
  std::list<std::string> children;
  data->EnumLayout(GetTemplateName(), children, false);
  for (const std::string& child : children) {
    CCtrlBase* control = creator.CreateControl(child, m_window, GetTemplateName(), m_extra);
    if (control != nullptr) AddControl(control);
  }
}

INT_PTR RunScreenDialogProc(CDspBasic* initScreen, HWND window, UINT message, WPARAM wParam,
                            LPARAM lParam) {
  CDspBasic* screen = initScreen;
  if (message == WM_INITDIALOG) {
    if (screen == nullptr) return FALSE;
    screen->AttachWindow(window);
  } else {
    screen = CDspBasic::FromWindow(window);
    if (screen == nullptr) return FALSE;
  }
  CMsgInfo info(message, wParam, lParam, window);
  return static_cast<INT_PTR>(screen->OnMessage(info));
}

}  // namespace Qvpf
