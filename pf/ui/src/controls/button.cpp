// pf/ui/src/controls/button.cpp - push buttons
// A click's meaning is the feature's "*Action:". The subclassing serves the edit boxes
// that check their text when they lose the focus: while Cancel or Defaults is held down
// such a box leaves its check to the button, and a press released outside the button is
// no click, so the button hands the edit its kill-focus back.
#include "qvui/controls/button.h"

#include "edit_chain.h"
#include "qvpf/codepage.h"
#include "qvpf/datamgr.h"
#include "qvui/controls/ctrcreator.h"
#include "qvui/controls/helplauncher.h"
#include "qvui/controls/menu.h"
#include "qvui/controls/systemuiinfo.h"
#include "qvui/screens/dspcreator.h"
#include "qvui/screens/dspdlg.h"
#include "qvui/screens/dsptab.h"
#include "qvui/screens/uicmd_default.h"
#include "qvui/screens/uicommand.h"
#include "win/error.h"
#include "win/resource.h"

#include <memory>
#include <utility>
#include <vector>

namespace Qvpf {
namespace {

constexpr int32_t kButtonOpenSuffixId = 4;
constexpr int kSummaryIconId = 3045;
constexpr size_t kButtonActionWithPage = 3;

// A setting that cannot be read counts as not set, and only the exact text "True" counts as set.
bool ButtonFlagIsTrue(IDataMgr* data, const char* value) {
  std::string text;
  return SUCCEEDED(data->GetOptionString(value, text)) && text == "True";
}

int32_t ButtonSheetKind(CSystemUIInfo* owner) {
  // Without an owner the document sheet is assumed, so the default commands still have a sheet
  // kind to work on.
  return owner != nullptr ? owner->GetSheetKind() : kSheetKindDocument;
}

// Tracks the factory's menu \p name under \p under; the entry goes afterwards.
void TrackButtonMenu(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
                     HWND under) {
  std::unique_ptr<CMenuEntry> entry(
      CCtrCreator(owner, data).CreateMenuEntry(dialog, kLayoutMenu, name, 1));
  // The cast gives null both for a failed creation and for an entry that is not a CMenu; nothing
  // is shown then.
  if (auto* menu = dynamic_cast<CMenu*>(entry.get())) menu->TrackUnder(under);
}

}  // namespace

// --- CButton ---------------------------------------------------------------------------------

CButton::CButton(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
                 std::string templateName)
    : CCtrlBase(owner, data, dialog, name, 0), m_templateName(std::move(templateName)) {}

CButton::~CButton() { CButton::DetachSubclasses(); }

void CButton::DetachSubclasses() {
  // A button that was never hooked has nothing to restore. The null set below lets SubclassButton
  // hook the window again.
  if (m_previousProc == nullptr) return;
  RestoreEditWindow(GetControlWindow(), &CButton::SharedButtonProc, m_previousProc, this,
                    kButtonChainProperty);
  m_previousProc = nullptr;
}

int CButton::OnInitDone() {
  Update();
  return 0;
}

// These are the buttons whose press makes an edit box leave its check to them. OK is not among
// them, so an edit box checks its text as usual when OK takes the focus.
bool CButton::IsDefaultOrCancelButton() const {
  const std::string feature = GetFeatureName();
  return feature == "Defaults" || feature == "Cancel" || feature == "DefaultAll";
}

LRESULT CButton::OnCommand(CMsgInfo& message) {
  HWND button = GetControlWindow();
  // Help is decided by the feature name before any "*Action:" is looked up, so it needs none. It
  // changes no setting, hence the 0 and no update request.
  if (GetFeatureName() == "Help") {
    ShowHelp();
    SetFocus(button);
    return 0;
  }
  std::vector<std::string> action;
  // Without an action the click has no effect: the focus stays where it is and no update is
  // requested.
  if (FAILED(GetDataMgr()->GetFeatureKeywordValue(GetFeatureName(), "*Action:", action)) ||
      action.empty())
    return 1;
  const std::string& kind = action[0];
  // An action of one value, such as "Default", leaves the target empty.
  const std::string target = action.size() > 1 ? action[1] : std::string();
  if (kind == "OpenMenu") {
    OpenMenu(target);
    SetFocus(button);
  } else if (kind == "OpenDialog") {
    OpenActionDialog(target);
    SetFocus(button);
  } else if (kind == "Default") {
    // Here the focus moves before the reset, so whatever a control does on losing it comes before
    // the defaults are written and cannot overwrite them. The other actions take the focus back
    // once their work is done.
    SetFocus(button);
    ResetToDefault();
  } else if (kind == "DefaultAll") {
    ResetAllToDefault();
    SetFocus(button);
  } else {
    SetFocus(button);
  }
  // Reached by every recognised or unknown action, after its work, so that the controls show the
  // settings it left.
  message.RequestUpdate();
  return 1;
}

// The label is rebuilt only when the feature changed, while the state is refreshed every time. The
// hook comes last and takes effect once.
void CButton::ApplyChanges(uint8_t flags, bool valueChanged) {
  if ((flags & kChangeFeature) != 0) UpdateLabel(flags, valueChanged);
  UpdateState();
  SubclassButton();
}

std::u16string CButton::GetDisplayText() {
  // The suffix id is reset first, because it would otherwise stay from an earlier call after the
  // action has changed. Buttons that open something get the suffix, except "OpenVersions".
  SetLabelSuffixId(0);
  if (HasOpenAction() && GetFeatureName() != "OpenVersions") SetLabelSuffixId(kButtonOpenSuffixId);
  return CCtrlBase::GetDisplayText();
}

// In a read-only dialog these buttons keep their state: the user must still be able to leave, to
// get help and to open further dialogs to look at them. All others are limited by the base.
int32_t CButton::LimitStateWhenReadOnly(int32_t state) {
  const std::string feature = GetFeatureName();
  if (feature == "OK" || feature == "Cancel" || feature == "Help" || HasOpenAction()) return state;
  return CCtrlBase::LimitStateWhenReadOnly(state);
}

void CButton::OpenMenu(const std::string& name) {
  TrackButtonMenu(GetUIInfo(), GetDataMgr(), GetDialogWindow(), name, GetControlWindow());
}

void CButton::OpenActionDialog(const std::string& name) {
  CSystemUIInfo* owner = GetUIInfo();
  // Without an owner changes are allowed; otherwise the dialog inherits the owner's restriction.
  const bool mayChange = owner == nullptr || owner->MayChangeSettings();
  // The pointer owns the dialog until this method ends, so the dialog outlives the command that
  // runs it on each path.
  std::unique_ptr<CDspDlg> dialog(CDspCreator().CreateDialog(owner, GetDataMgr(), mayChange, name));
  if (dialog == nullptr) return;
  dialog->SetParentWindow(GetDialogWindow());
  std::vector<std::string> action;
  if (FAILED(GetDataMgr()->GetFeatureKeywordValue(GetFeatureName(), "*Action:", action))) return;
  // Exactly three values mean that a page is named after the dialog. If the object is not a sheet
  // in spite of that, it is run below like any other dialog.
  if (action.size() == kButtonActionWithPage) {
    // A template of layout type 3 is always made as a sheet; another is run as a dialog.
    if (auto* sheet = dynamic_cast<CDspPropSheet*>(dialog.get())) {
      CUICmd_OpenPropSheet(sheet, GetDataMgr(), GetFeatureName()).Execute();
      return;
    }
  }
  CUICmd_OpenDlg(dialog.get(), GetDataMgr()).Execute();
}

// The template name limits the command to this button's dialog, whereas ResetAllToDefault passes
// null for it.
int64_t CButton::ResetToDefault() {
  return CUICmd_Default(GetDataMgr(), ButtonSheetKind(GetUIInfo()), 0, m_templateName.c_str())
      .Execute();
}

int64_t CButton::ResetToDefaultFuncID1646() {
  return CUICmd_Default_FuncID1646(GetDataMgr(), ButtonSheetKind(GetUIInfo()), 0,
                                   m_templateName.c_str())
      .Execute();
}

int64_t CButton::ResetAllToDefault() {
  return CUICmd_DefaultAll(GetDataMgr(), ButtonSheetKind(GetUIInfo()), 1, nullptr).Execute();
}

void CButton::ShowHelp() {
  IDataMgr* data = GetDataMgr();
  // With the flag set, this call only clears it and takes the focus; no help is opened. The next
  // call then works normally.
  if (ButtonFlagIsTrue(data, "IsHelpHotKeyDown")) {
    data->SetOptionString("IsHelpHotKeyDown", "False");
    SetFocus(GetControlWindow());
    return;
  }
  std::u16string file;
  if (GetUIInfo() != nullptr) GetUIInfo()->GetHelpFile(file);
  std::string topic;
  data->GetLayoutAttrID(topic, "*HelpTopic:", m_templateName);
  // Without a topic for this template no help is started at all, not even the file's first page.
  if (topic.empty()) return;
  // File and topic are joined in the HTML Help form: "a.chm" and "b.htm" give "a.chm::b.htm".
  RunHelpLauncher(file + u"::" + Utf8ToWide(topic));
}

void CButton::SubclassButton() {
  // The hook is set once. A second one would put the button's own procedure into m_previousProc,
  // and messages would go round in a circle.
  if (m_previousProc != nullptr || GetControlWindow() == nullptr) return;
  m_previousProc = SubclassEditWindow(GetControlWindow(), &CButton::SharedButtonProc, this,
                                      kButtonChainProperty);
}

LRESULT CALLBACK CButton::SharedButtonProc(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
  // The window's user data holds the object. It is read at each message because the shared
  // procedure serves all the buttons.
  auto* self = reinterpret_cast<CButton*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // A button that went while a procedure was chained over its own: straight on.
  if (self == nullptr)
    return CallOrphanedEdit(window, message, wParam, lParam, kButtonChainProperty);
  CMsgInfo info(message, wParam, lParam, self->GetDialogWindow());
  return self->ButtonWindowProc(info);
}

// Records whether one of the cancelling buttons is held down and settles the check an edit box has
// left to it. Press and release still go on to the button's own procedure, which turns them into a
// click.
LRESULT CButton::ButtonWindowProc(CMsgInfo& message) {
  HWND button = GetControlWindow();
  switch (message.GetMessage()) {
    case WM_LBUTTONDOWN:
      if (IsDefaultOrCancelButton()) GetDataMgr()->SetOptionString("IsDefultCancelBtnDown", "True");
      break;
    case WM_LBUTTONUP:
      if (IsDefaultOrCancelButton()) {
        GetDataMgr()->SetOptionString("IsDefultCancelBtnDown", "False");
        const LPARAM at = message.GetLParam();
        // The casts to 16 bits keep the sign. The mouse is captured during a press, so a release 5
        // pixels left of the button arrives as 0xFFFB and must read as -5, not as 65531.
        const int x = static_cast<int16_t>(LOWORD(at)), y = static_cast<int16_t>(HIWORD(at));
        RECT client{};
        GetClientRect(button, &client);
        // Right and bottom edges lie outside the client area: with a width of 75, x = 74 is inside
        // and x = 75 is not.
        const bool outside = x < 0 || y < 0 || x >= client.right || y >= client.bottom;
        if (outside && m_pendingCommandId != 0) {
          // The message looks like the edit box's own notification, with its id in the low word
          // and EN_KILLFOCUS in the high one. It is posted, so the button finishes its release
          // before the check runs. The id is then cleared, which keeps the check from running
          // twice.
          PostMessageW(
              GetDialogWindow(), WM_COMMAND,
              static_cast<WPARAM>(MAKELONG(static_cast<WORD>(m_pendingCommandId), EN_KILLFOCUS)),
              0);
          m_pendingCommandId = 0;
        }
      }
      break;
    case kDeferredCheckButtonMessage:
      // The edit box sends its control id in lParam; 0 stands for no check waiting. The answer 1
      // ends the message here, as the button's own procedure has no use for it.
      m_pendingCommandId = static_cast<int32_t>(message.GetLParam());
      return 1;
  }
  return CallSavedProcedure(m_previousProc, button, message);
}

// --- CButtonSummary --------------------------------------------------------------------------

CButtonSummary::CButtonSummary(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                               const std::string& name, std::string templateName,
                               std::string summaryName)
    : CButton(owner, data, dialog, name, std::move(templateName)),
      m_summaryName(std::move(summaryName)) {}

int CButtonSummary::OnInitDone() {
  IDataMgr* data = GetDataMgr();
  std::u16string libraries;
  data->GetResourceDllNames(u"Layout", libraries);
  HMODULE module = data->FindResourceModule(libraries, kSummaryIconId, RT_GROUP_ICON);
  // No library with the icon: LoadImageW gives null and the button loses its image.
  HANDLE icon = module != nullptr ? LoadImageW(module, MAKEINTRESOURCEW(kSummaryIconId), IMAGE_ICON,
                                               0, 0, LR_SHARED)
                                  : nullptr;
  // The icon was loaded with LR_SHARED, so the system keeps it and nothing here has to destroy it.
  if (GetControlWindow() != nullptr)
    SendMessageW(GetControlWindow(), BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
  // Tells whether the update changed something, where the plain button returns 0 in every case.
  return Update() ? 1 : 0;
}

// The menu opens under the control that belongs to m_summaryName rather than under this button.
// The button is the fallback when that name has no resource.
void CButtonSummary::OpenMenu(const std::string& name) {
  HWND under = GetControlWindow();
  std::u16string libraries;
  uint32_t id = 0;
  if (GetDataMgr()->GetResource(m_summaryName, "Resource", libraries, id))
    under = GetDlgItem(GetDialogWindow(), static_cast<int>(id));
  TrackButtonMenu(GetUIInfo(), GetDataMgr(), GetDialogWindow(), name, under);
}

// --- CButton_DOT -----------------------------------------------------------------------------

std::u16string CButton_DOT::GetDisplayText() {
  // The suffix is set whatever the action is. The call goes to CCtrlBase directly, because
  // CButton's version would reset the suffix first.
  SetLabelSuffixId(kButtonOpenSuffixId);
  return CCtrlBase::GetDisplayText();
}

}  // namespace Qvpf
