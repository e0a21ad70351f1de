// pf/ui/src/controls/iconctrl.cpp - icon controls
// Both icons come from the library found for the icon, so an icon button without an
// icon draws no background either.
#include "qvui/controls/iconctrl.h"

#include "control_window.h"
#include "qvpf/cst_message.h"
#include "qvpf/datamgr.h"
#include "qvpf/textutil.h"
#include "qvui/controls/dspinfo.h"
#include "qvui/controls/tooltip.h"
#include "win/commctrl.h"
#include "win/error.h"
#include "win/gdi.h"
#include "win/resource.h"
#include "win/system.h"

#include <cstdlib>
#include <vector>

namespace Qvpf {

// Draws an icon over an optional background icon in a subclassed child window, and builds a
// clickable button on top of that. OnInitDone subclasses the window and runs Update, which
// refreshes value, icon and tooltip text before it asks for a redraw. Window messages then arrive
// in OnWindowMessage; what it doesn't finish itself goes to the procedure saved in m_previous. The
// click variant keeps a mouse state that picks the background and shifts the icon, and a completed
// click selects the feature's next selectable option.
CIconCtrl::CIconCtrl(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name)
    : CCtrlBase(owner, data, dialog, name, 3) {}

// The window procedure was registered with this object's pointer, so it has to be detached before
// the object goes away.
CIconCtrl::~CIconCtrl() { CIconCtrl::DetachSubclasses(); }

void CIconCtrl::DetachSubclasses() {
  RestoreControlWindow(GetControlWindow(), &ControlWindowProc<CIconCtrl>, m_previous, this);
  // A null m_previous marks the window as not subclassed, which lets SubclassWindow attach again.
  m_previous = nullptr;
}

bool CIconCtrl::Init(CToolTip* tip) {
  m_toolTip = tip;
  return CCtrlBase::Init(tip);
}

int CIconCtrl::OnInitDone() {
  SubclassWindow();
  Update();
  return 0;
}

bool CIconCtrl::Update() {
  const uint8_t flags = GetChangeFlags();
  // The value is read before UpdateIcon and UpdateToolTipText, since both depend on the current
  // option index.
  const bool valueChanged = GetDspInfo() != nullptr && GetDspInfo()->ReadValue();
  UpdateIcon();
  UpdateToolTipText();
  ApplyChanges(flags, valueChanged);
  if (NeedsRedraw()) return Redraw();
  return false;
}

void CIconCtrl::UpdateToolTipText() {
  if (m_toolTip == nullptr) return;
  // The tip is the label without accelerator marks, followed directly by the text of the current
  // option.
  std::u16string text = RemoveAcceleratorMarks(GetDisplayText());
  if (const CDspInfo* info = GetDspInfo()) text += info->GetOptionText(info->GetCurrentIndex());
  m_toolTipText = text;
  m_toolTip->Update();
}

LRESULT CIconCtrl::OnGetToolTipText(CMsgInfo& message) {
  // The tooltip receives a pointer, not a copy, so the text has to live in a member that outlasts
  // this call.
  if (auto* info = reinterpret_cast<NMTTDISPINFOW*>(message.GetLParam()))
    info->lpszText = m_toolTipText.data();
  return 0;
}

RECT CIconCtrl::GetRectInDialog() {
  return WindowRectInDialog(GetControlWindow(), GetDialogWindow());
}

bool CIconCtrl::Redraw() { return RedrawDialogArea(GetDialogWindow(), GetRectInDialog()); }

void CIconCtrl::SubclassWindow() {
  // A second call must not overwrite the saved procedure, which CallPreviousProc still needs.
  if (m_previous != nullptr) return;
  m_previous = SubclassControlWindow(GetControlWindow(), &ControlWindowProc<CIconCtrl>, this);
}

LRESULT CIconCtrl::CallPreviousProc(CMsgInfo& message) {
  return CallSavedProcedure(m_previous, GetControlWindow(), message);
}

LRESULT CIconCtrl::OnWindowMessage(CMsgInfo& message) {
  if (message.GetMessage() == WM_PAINT) return OnPaint(message);
  return CallPreviousProc(message);
}

POINT CIconCtrl::ScaleToDpi(HDC dc, POINT point) {
  // Layout coordinates are meant for 96 dpi: at 144 dpi the point (10, 20) becomes (15, 30).
  return POINT{MulDiv(point.x, GetDeviceCaps(dc, LOGPIXELSX), 96),
               MulDiv(point.y, GetDeviceCaps(dc, LOGPIXELSY), 96)};
}

void CIconCtrl::DrawIcon(HMODULE module, HDC dc, uint32_t id, POINT position, POINT size) {
  position = ScaleToDpi(dc, position);
  size = ScaleToDpi(dc, size);
  // A shared icon belongs to the system, so it is not destroyed here and repeated paints reuse it.
  // It is loaded at its own size and stretched by DrawIconEx.
  auto icon = static_cast<HICON>(
      LoadImageW(module, MAKEINTRESOURCEW(static_cast<WORD>(id)), IMAGE_ICON, 0, 0, LR_SHARED));
  if (icon != nullptr)
    DrawIconEx(dc, position.x, position.y, icon, size.x, size.y, 0, nullptr, DI_NORMAL);
}

LRESULT CIconCtrl::OnPaint(CMsgInfo&) {
  std::u16string libraries;
  HMODULE module = nullptr;
  if (GetDataMgr()->GetResourceDllNames(u"Layout", libraries))
    module = GetDataMgr()->FindResourceModule(libraries, static_cast<int>(m_iconId), RT_GROUP_ICON);
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(GetControlWindow(), &paint);
  if (dc != nullptr) {
    // The background goes first so that the icon lies on top of it. An id of 0 means there is
    // nothing to draw.
    if (m_backgroundId != 0)
      DrawIcon(module, dc, m_backgroundId, GetBackgroundPosition(), GetBackgroundSize());
    if (m_iconId != 0) DrawIcon(module, dc, m_iconId, GetIconPosition(), GetIconSize());
  }
  EndPaint(GetControlWindow(), &paint);
  return 1;
}

// --- Icon buttons ---------------------------------------------------------------------------

int CClickIconCtrl::OnInitDone() {
  // The base call already runs Update and with it the virtual UpdateIcon; only the background id
  // is left to set.
  CIconCtrl::OnInitDone();
  SetBackgroundIconId(kIconBackgroundNormal);
  return 0;
}

void CClickIconCtrl::UpdateIcon() { SetIconId(GetIconIdFromFeature()); }

uint32_t CClickIconCtrl::GetIconIdFromFeature() {
  const CDspInfo* info = GetDspInfo();
  std::vector<std::string> values;
  // The keyword must have exactly two values, and the second is the decimal icon id. Any failure
  // gives 0, which OnPaint takes as no icon.
  if (info == nullptr ||
      FAILED(GetDataMgr()->GetOptionKeywordValue(info->GetFeatureName(),
                                                 info->GetOptionName(info->GetCurrentIndex()),
                                                 "*Icon:", values)) ||
      values.size() != 2)
    return 0;
  return static_cast<uint32_t>(std::strtol(values[1].c_str(), nullptr, 10));
}

LRESULT CClickIconCtrl::OnWindowMessage(CMsgInfo& message) {
  switch (message.GetMessage()) {
    // Returning 1 ends the cursor processing, so the hand cursor isn't replaced by a default one.
    case WM_SETCURSOR: OnSetCursor(message); return 1;
    // A second press without CS_DBLCLKS: the "Static" class style is not this window's.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: OnLButtonDown(message); return 0;
    case WM_LBUTTONUP: OnLButtonUp(message); return 0;
    // Moves and leaves also go to the previous procedure, unlike button messages, which end here.
    case WM_MOUSEMOVE: OnMouseMove(message); break;
    case WM_MOUSELEAVE: OnMouseLeave(message); break;
    case WM_PAINT: return OnPaint(message);
  }
  return CallPreviousProc(message);
}

LRESULT CClickIconCtrl::OnSetCursor(CMsgInfo&) {
  ShowHandCursor(GetControlWindow());
  return 1;
}

void CClickIconCtrl::TrackMouseLeave() {
  // Leave tracking ends once WM_MOUSELEAVE has been posted, so every mouse move asks for it again.
  TRACKMOUSEEVENT track{};
  track.cbSize = sizeof track;
  track.dwFlags = TME_LEAVE;
  track.hwndTrack = GetControlWindow();
  TrackMouseEvent(&track);
}

void CClickIconCtrl::OnMouseMove(CMsgInfo&) {
  TrackMouseLeave();
  // This avoids a repaint on each move and keeps a pressed button pressed while the mouse moves
  // inside it.
  if (m_mouseState == kIconHover || m_mouseState == kIconPressed) return;
  m_mouseState = kIconHover;
  UpdateBackground();
  Redraw();
}

void CClickIconCtrl::OnLButtonDown(CMsgInfo&) {
  m_mouseState = kIconPressed;
  UpdateBackground();
  Redraw();
}

void CClickIconCtrl::OnLButtonUp(CMsgInfo& message) {
  // A release counts only after a press in this window. If a leave message came in between,
  // OnMouseLeave has reset the state and the click is dropped.
  if (m_mouseState != kIconPressed) return;
  // UpdateBackground has no case for the clicked state; the next mouse move turns it into hover.
  m_mouseState = kIconClicked;
  OnClick(message);
  message.RequestUpdate();
}

void CClickIconCtrl::OnMouseLeave(CMsgInfo&) {
  m_mouseState = kIconNormal;
  UpdateBackground();
  Redraw();
}

void CClickIconCtrl::UpdateBackground() {
  switch (m_mouseState) {
    case kIconNormal: SetBackgroundIconId(kIconBackgroundNormal); break;
    case kIconHover: SetBackgroundIconId(kIconBackgroundHover); break;
    case kIconPressed: SetBackgroundIconId(kIconBackgroundPressed); break;
    default: break;
  }
}

POINT CClickIconCtrl::ShiftWhenPressed(POINT position) {
  // The shift is applied before the dpi scaling: (5, 7) becomes (6, 8), and at 192 dpi that is two
  // device pixels each way.
  if (m_mouseState == kIconPressed) return POINT{position.x + 1, position.y + 1};
  return position;
}

POINT CClickIconCtrl::GetIconPosition() { return ShiftWhenPressed(POINT{m_iconX, m_iconY}); }

LRESULT CClickIconCtrl::OnClick(CMsgInfo&) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 1;
  std::u16string libraries;
  GetDataMgr()->GetResourceDllNames(u"String", libraries);
  CCstMessageCreator creator(GetDataMgr(), libraries, GetDialogWindow());
  // SelectVisibleOption expects a position among the visible options, so the option index is
  // converted first. With option 1 hidden, index 3 becomes position 2.
  info->SelectVisibleOption(&creator, info->CountVisibleOptions(info->GetNextSelectableIndex()));
  return 1;
}

}  // namespace Qvpf
