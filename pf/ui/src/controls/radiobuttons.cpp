// pf/ui/src/controls/radiobuttons.cpp - radio-button groups
// The button list is read again from the layout at every rebinding, so a group follows
// its layout rather than the options it was first built with.
#include "qvui/controls/radiobuttons.h"

#include "qvpf/cst_message.h"
#include "qvpf/datamgr.h"
#include "qvpf/textutil.h"
#include "qvui/controls/dspinfo.h"
#include "qvui/controls/systemuiinfo.h"
#include "qvui/controls/tooltip.h"
#include "win/commctrl.h"
#include "win/error.h"

#include <algorithm>
#include <cstring>
#include <list>

namespace Qvpf {
namespace {

// Ties the entries of a layout to radio buttons of a dialog and turns the checked button into an
// option choice. UpdateLabel builds m_buttons, and a position in that list then serves as option
// index for captions, check mark, show state and tooltips. Init empties the list, so the button
// lookups find nothing until UpdateLabel has run. The help handlers keep their message in
// m_helpMessage while the base class works, which lets GetHelpTopic answer for a single button.
// The units variant adds a reset to the default option and its own update path.
int32_t ResourceId(IDataMgr* data, const std::string& name) {
  std::u16string libraries;
  uint32_t id = 0;
  if (!data->GetResource(name, "Resource", libraries, id)) return 0;
  return static_cast<int32_t>(id);
}

// Copies \p text into a buffer of \p size characters with its terminator; a surrogate
// pair that would be cut goes whole.
void CopyCut(const std::u16string& text, WCHAR* buffer, size_t size) {
  // One place is kept for the terminator, so size must be at least 1: with 0 the subtraction would
  // wrap.
  size_t n = std::min(text.size(), size - 1);
  // With 80 places and a text of 100 units, n starts at 79; if text[78] is a high surrogate, n
  // drops to 78 and the low half is left out too.
  if (n < text.size() && n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
  std::copy_n(text.data(), n, buffer);
  buffer[n] = 0;
}

}  // namespace

CRadioButtons::CRadioButtons(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                             const std::string& name, int32_t suffixId)
    : CCtrlBase(owner, data, dialog, name, suffixId) {}

// Runs the base setup first, then either hides the buttons or registers them with the tooltip. The
// result is IsAvailable(), whatever the layout holds.
bool CRadioButtons::Init(CToolTip* tip) {
  CCtrlBase::Init(tip);
  std::list<std::string> children;
  GetDataMgr()->EnumLayout(GetControlName(), children, true);
  m_buttons.clear();
  const bool available = IsAvailable();
  for (const std::string& child : children) {
    HWND button = GetDlgItem(GetDialogWindow(), ResourceId(GetDataMgr(), child));
    if (!available) {
      if (button != nullptr) {
        ShowWindow(button, SW_HIDE);
        EnableWindow(button, FALSE);
        continue;
      }
      // Reached for a child without a window in the dialog: the group's own control and title are
      // hidden in its place. Doing so again for another such child changes nothing.
      for (HWND own : {GetControlWindow(), GetTitleWindow()}) {
        if (own == nullptr) continue;
        ShowWindow(own, SW_HIDE);
        EnableWindow(own, FALSE);
      }
    } else if (tip != nullptr && button != nullptr) {
      tip->AddWindowTool(button);
    }
  }
  return available;
}

// Reads the children from the layout rather than from m_buttons, so it also works while that list
// is empty.
void CRadioButtons::HideAllButtons() {
  std::list<std::string> children;
  GetDataMgr()->EnumLayout(GetControlName(), children, true);
  for (const std::string& child : children) {
    HWND button = GetDlgItem(GetDialogWindow(), ResourceId(GetDataMgr(), child));
    if (button != nullptr) {
      ShowWindow(button, SW_HIDE);
      EnableWindow(button, FALSE);
      continue;
    }
    for (HWND own : {GetControlWindow(), GetTitleWindow()}) {
      if (own == nullptr) continue;
      ShowWindow(own, SW_HIDE);
      EnableWindow(own, FALSE);
    }
  }
}

bool CRadioButtons::IsControlId(int32_t id) const {
  if (CCtrlBase::IsControlId(id)) return true;
  // Id 0 is refused because ResourceId gives 0 for a failed lookup and UpdateLabel stores such
  // entries; without the test 0 would match them.
  return id != 0 && std::any_of(m_buttons.begin(), m_buttons.end(),
                                [&](const Button& b) { return b.id == id; });
}

bool CRadioButtons::IsControlWindow(HWND window) const {
  if (CCtrlBase::IsControlWindow(window)) return true;
  // Entries whose button is not in the dialog hold a null window, so a null argument must not
  // reach the comparison.
  return window != nullptr && std::any_of(m_buttons.begin(), m_buttons.end(),
                                          [&](const Button& b) { return b.window == window; });
}

int CRadioButtons::OnInitDone() {
  Update();
  return 0;
}

void CRadioButtons::UpdateLabel(uint8_t, bool) {
  SetLabelText();
  std::list<std::string> children;
  GetDataMgr()->EnumLayout(GetControlName(), children, true);
  m_buttons.clear();
  std::string groupTopic;
  GetDataMgr()->GetLayoutAttrID(groupTopic, "*HelpTopic:", GetControlName());
  for (const std::string& child : children) {
    Button button;
    button.id = ResourceId(GetDataMgr(), child);
    GetDataMgr()->GetLayoutAttrID(button.helpTopic, "*HelpTopic:", child);
    // A button without a topic of its own takes that of the group.
    if (button.helpTopic.empty()) button.helpTopic = groupTopic;
    button.window = GetDlgItem(GetDialogWindow(), button.id);
    // Every child is stored, even with id 0 or no window, to keep list positions equal to layout
    // positions. If the second of three children has no window, the third still gets option text
    // 2.
    m_buttons.push_back(std::move(button));
  }
  CDspInfo* info = GetDspInfo();
  for (uint32_t j = 0; j < m_buttons.size(); ++j) {
    std::u16string text;
    // Without display info the text stays empty and the captions are cleared.
    if (info != nullptr) SelectTextForControl(text, info->GetOptionText(j));
    SetDlgItemTextW(GetDialogWindow(), m_buttons[j].id, text.c_str());
  }
}

void CRadioButtons::UpdateState() {
  CDspInfo* info = GetDspInfo();
  if (!m_buttons.empty() && info != nullptr) {
    // An index past the list names no button: every button of the range is cleared.
    const uint32_t current = info->GetCurrentIndex();
    const int32_t checked = current < m_buttons.size() ? m_buttons[current].id : 0;
    // CheckRadioButton works on an id range, so the first and last entries must bound the ids of
    // the group. With ids 201 to 203 and index 1, 202 is checked and the other two are cleared.
    CheckRadioButton(GetDialogWindow(), m_buttons.front().id, m_buttons.back().id, checked);
  }
  RefreshShowState();
}

// Merges the state of the group with that of one option; hidden beats disabled, so a hidden option
// in a disabled group is hidden. The read-only limit comes last and acts on the merged state.
int32_t CRadioButtons::ButtonState(uint32_t index) {
  CDspInfo* info = GetDspInfo();
  const int32_t group = info != nullptr ? info->GetDisplayState() : kDspNormal;
  const int32_t option = info != nullptr ? info->GetOptionState(index) : 0;
  int32_t state = kDspNormal;
  if (group == kDspHidden || option == kDspHidden)
    state = kDspHidden;
  else if (group == kDspDisabled || option == kDspDisabled)
    state = kDspDisabled;
  if (GetUIInfo() != nullptr && !GetUIInfo()->MayChangeSettings())
    state = LimitStateWhenReadOnly(state);
  return state;
}

void CRadioButtons::RefreshShowState() {
  ApplyShowState(nullptr);
  for (uint32_t i = 0; i < m_buttons.size(); ++i)
    if (m_buttons[i].window != nullptr) SetShowState(ButtonState(i), m_buttons[i].window);
  // Must stay last: the loop above may have shown buttons that an unavailable group has to hide.
  if (!IsAvailable()) HideAllButtons();
}

// Finds the choice by asking the dialog which button is checked, not by the id in the message, so
// the check mark must already have moved when this runs.
LRESULT CRadioButtons::OnCommand(CMsgInfo& message) {
  // A group without buttons has nothing a click could stand for.
  if (m_buttons.empty()) return 0;
  uint32_t position = 0;
  while (position < m_buttons.size() &&
         IsDlgButtonChecked(GetDialogWindow(), m_buttons[position].id) != BST_CHECKED)
    ++position;
  std::u16string libraries;
  GetDataMgr()->GetResourceDllNames(u"String", libraries);
  CCstMessageCreator creator(GetDataMgr(), libraries, GetDialogWindow());
  if (CDspInfo* info = GetDspInfo())
    info->SelectVisibleOption(&creator, info->CountVisibleOptions(position));
  message.RequestUpdate();
  return 1;
}

LRESULT CRadioButtons::OnGetToolTipText(CMsgInfo& message) {
  auto* request = reinterpret_cast<NMTTDISPINFOW*>(message.GetLParam());
  HWND target = message.GetTargetWindow();
  auto at = std::find_if(m_buttons.begin(), m_buttons.end(), [&](const Button& b) {
    return b.window != nullptr && b.window == target;
  });
  // For a window that is not one of the buttons the request is left untouched.
  if (at == m_buttons.end() || request == nullptr || GetDspInfo() == nullptr) return 0;
  const auto index = static_cast<uint32_t>(at - m_buttons.begin());
  std::u16string variant;
  std::u16string text =
      RemoveAcceleratorMarks(SelectTextForControl(variant, GetDspInfo()->GetOptionText(index)));
  const size_t first = text.find_first_not_of(u' ');
  // A text of nothing but spaces becomes empty.
  text.erase(0, first == std::u16string::npos ? text.size() : first);
  CopyCut(text, request->szText, std::size(request->szText));
  // Points into the request itself, because the local string is gone once this returns.
  request->lpszText = request->szText;
  return 0;
}

// Outside OnHelp and OnContextMenu m_helpMessage is null and the base class answers.
std::string& CRadioButtons::GetHelpTopic(std::string& out) {
  if (m_helpMessage != nullptr) {
    HWND target = m_helpMessage->GetTargetWindow();
    for (const Button& b : m_buttons)
      if (b.window != nullptr && b.window == target) {
        out = b.helpTopic;
        return out;
      }
  }
  return CCtrlBase::GetHelpTopic(out);
}

LRESULT CRadioButtons::OnHelp(CMsgInfo& message) {
  m_helpMessage = &message;
  const LRESULT result = CCtrlBase::OnHelp(message);
  // The pointer refers to the caller's message and must not outlive this call.
  m_helpMessage = nullptr;
  return result;
}

LRESULT CRadioButtons::OnContextMenu(CMsgInfo& message) {
  // Same bracket as in OnHelp: set for the base call, cleared right after it.
  m_helpMessage = &message;
  const LRESULT result = CCtrlBase::OnContextMenu(message);
  m_helpMessage = nullptr;
  return result;
}

// --- CRadioButtons_Units ------------------------------------------------------------------

bool CRadioButtons_Units::Init(CToolTip* tip) {
  // With display info present, neither the group setup nor the reset below takes place.
  if (HasDspInfo()) return true;
  if (!CRadioButtons::Init(tip)) return false;
  std::string feature;
  if (!GetDataMgr()->GetFeature(GetControlName(), feature) || feature.empty()) return false;
  std::vector<std::string> defaults;
  std::string current;
  // Writes only on a difference: default A and current B sets A, while equal values cause no
  // write. If either read fails, the option stays as it is and Init still succeeds.
  if (SUCCEEDED(GetDataMgr()->GetFeatureKeywordValue(feature, "DefaultOption", defaults)) &&
      !defaults.empty() && SUCCEEDED(GetDataMgr()->GetOptionString(feature, current)) &&
      current != defaults.front())
    GetDataMgr()->SetOptionString(feature, defaults.front());
  return true;
}

void CRadioButtons_Units::ApplyChanges(uint8_t flags, bool valueChanged) {
  // Comes before UpdateState, which works on the list rebuilt here.
  if ((flags & kChangeFeature) != 0) UpdateLabel(flags, valueChanged);
  UpdateState();
}

}  // namespace Qvpf
