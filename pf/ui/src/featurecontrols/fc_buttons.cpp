// pf/ui/src/featurecontrols/fc_buttons.cpp - feature-specific push buttons
#include "qvui/featurecontrols/fc_buttons.h"

#include "qvui/controls/systemuiinfo.h"
#include "win/gdi.h"
#include "win/user.h"
#include "qvui/featurecontrols/fc_family.h"

namespace Qvpf {

// Sets up feature-specific push buttons and takes them down again. The Init methods here pass the
// button's own handler member, and where needed a data member such as m_favorites, to
// InitWithDecorator. The destructors call DetachSubclasses in their own bodies, while those
// members still exist. The move button additionally replaces its window procedure, so that its
// picture is drawn after each normal paint, and keeps what the procedure needs in window
// properties.
CButton_DeleteCustomForm::~CButton_DeleteCustomForm() { DetachSubclasses(); }

bool CButton_DeleteCustomForm::Init(CToolTip* tip) {
  return InitWithDecorator<CButton>(*this, tip, m_handler, m_forms);
}

CButton_DeleteSetting::~CButton_DeleteSetting() { DetachSubclasses(); }

bool CButton_DeleteSetting::Init(CToolTip* tip) {
  return InitWithDecorator<CButton>(*this, tip, m_handler, m_regInfo);
}

CButton_EmailAddressOk::~CButton_EmailAddressOk() { DetachSubclasses(); }

bool CButton_EmailAddressOk::Init(CToolTip* tip) {
  return InitWithDecorator<CButton>(*this, tip, m_handler);
}

CButton_EnterUserDetailsOk::~CButton_EnterUserDetailsOk() { DetachSubclasses(); }

bool CButton_EnterUserDetailsOk::Init(CToolTip* tip) {
  return InitWithDecorator<CButton>(*this, tip, m_handler);
}

CButton_FavoriteDelete::~CButton_FavoriteDelete() { DetachSubclasses(); }

bool CButton_FavoriteDelete::Init(CToolTip* tip) {
  return InitWithDecorator<CButton>(*this, tip, m_handler, m_favorites);
}

CButton_FavoriteDown::~CButton_FavoriteDown() { DetachSubclasses(); }

bool CButton_FavoriteDown::Init(CToolTip* tip) {
  return InitWithDecorator<CButton>(*this, tip, m_handler, m_favorites);
}

CButton_FavoriteFileRead::~CButton_FavoriteFileRead() { DetachSubclasses(); }

bool CButton_FavoriteFileRead::Init(CToolTip* tip) {
  return InitWithDecorator<CButton>(*this, tip, m_handler, m_favorites);
}

CButton_FavoriteUp::~CButton_FavoriteUp() { DetachSubclasses(); }

bool CButton_FavoriteUp::Init(CToolTip* tip) {
  return InitWithDecorator<CButton>(*this, tip, m_handler, m_favorites);
}

CButton_OpenFavoriteFileSave::~CButton_OpenFavoriteFileSave() { DetachSubclasses(); }

bool CButton_OpenFavoriteFileSave::Init(CToolTip* tip) {
  return InitWithDecorator<CButton>(*this, tip, m_handler, m_favorites);
}

CButton_OpenQuillmarkSettings::~CButton_OpenQuillmarkSettings() { DetachSubclasses(); }

// The caller owns the new handler. Without an owner it gets a null printer handle, but the data
// manager must exist.
std::unique_ptr<CQmbHandler> CButton_OpenQuillmarkSettings::MakeQmbHandler() {
  CSystemUIInfo* owner = GetUIInfo();
  return std::make_unique<CQmbHandler>(owner != nullptr ? owner->GetPrinterHandle() : nullptr,
                                       GetDataMgr()->GetDeviceModelMgr());
}

// Detaching comes first, so that no later paint reaches DrawPicture on this object once its GDI
// object is deleted.
CButton_SP_Move::~CButton_SP_Move() {
  DetachSubclasses();
  if (m_gdiObject != nullptr) DeleteObject(m_gdiObject);
  m_gdiObject = nullptr;
}

namespace {
constexpr char16_t kMoveButtonProperty[] = u"QvpfMoveButton";
// The previous procedure stays on the window too, so that a chain that still passes through
// MoveButtonProc after the button went reaches the window's own procedure.
constexpr char16_t kMoveButtonPreviousProperty[] = u"QvpfMoveButtonPrevious";
}  // namespace

// Does nothing if a previous procedure is already held; a second pass would save MoveButtonProc as
// its own predecessor and make it call itself endlessly.
void CButton_SP_Move::SubclassMoveButton() {
  HWND button = GetControlWindow();
  if (m_previousProc != nullptr || button == nullptr) return;
  // Set before the procedure is swapped, so the object can be found from the first message on.
  SetPropW(button, kMoveButtonProperty, this);
  m_previousProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
      button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CButton_SP_Move::MoveButtonProc)));
  SetPropW(button, kMoveButtonPreviousProperty, reinterpret_cast<HANDLE>(m_previousProc));
}

void CButton_SP_Move::DetachSubclasses() {
  HWND button = GetControlWindow();
  if (m_previousProc != nullptr && IsWindow(button)) {
    // Once this property is gone, MoveButtonProc no longer finds the object, even if it stays in
    // the chain.
    if (GetPropW(button, kMoveButtonProperty) == this) RemovePropW(button, kMoveButtonProperty);
    // The procedure is restored only if ours is still on top. If another subclass came later,
    // restoring would cut it off, so MoveButtonProc and its saved predecessor stay.
    if (GetWindowLongPtrW(button, GWLP_WNDPROC) ==
        reinterpret_cast<LONG_PTR>(&CButton_SP_Move::MoveButtonProc)) {
      SetWindowLongPtrW(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previousProc));
      RemovePropW(button, kMoveButtonPreviousProperty);
    }
  }
  m_previousProc = nullptr;
  CButton::DetachSubclasses();
}

LRESULT CALLBACK CButton_SP_Move::MoveButtonProc(HWND window, UINT message, WPARAM wParam,
                                                 LPARAM lParam) {
  // Read before the properties are removed below, because WM_NCDESTROY itself must still be passed
  // on.
  auto previous = reinterpret_cast<WNDPROC>(GetPropW(window, kMoveButtonPreviousProperty));
  if (message == WM_NCDESTROY) {
    RemovePropW(window, kMoveButtonProperty);
    RemovePropW(window, kMoveButtonPreviousProperty);
  }
  auto* self = static_cast<CButton_SP_Move*>(GetPropW(window, kMoveButtonProperty));
  const LRESULT result = previous == nullptr
                             ? DefWindowProcW(window, message, wParam, lParam)
                             : CallWindowProcW(previous, window, message, wParam, lParam);
  // Drawn after the previous procedure has painted, as the button would otherwise cover the
  // picture.
  if (message == WM_PAINT && self != nullptr) self->DrawPicture();
  return result;
}

CButton_URLOk::~CButton_URLOk() { DetachSubclasses(); }

bool CButton_URLOk::Init(CToolTip* tip) {
  return InitWithDecorator<CButton>(*this, tip, m_handler);
}

}  // namespace Qvpf
