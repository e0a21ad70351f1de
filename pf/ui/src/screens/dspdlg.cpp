// pf/ui/src/screens/dspdlg.cpp - modal dialog screens
#include "qvui/screens/dspdlg.h"

#include "qvpf/datamgr.h"
#include "qvui/screens/dsptab.h"
#include "win/isolation.h"
#include "win/resource.h"

namespace Qvpf {

// Runs a screen as a modal dialog. Open passes the screen as the dialog parameter, DialogProc
// picks it up on WM_INITDIALOG, and later messages find it through the window. OnInitDialog fills
// the dialog, and OnOK or OnCancel ends it with the button's id, which becomes the result of Open.
INT_PTR CALLBACK CDspDlg::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* screen = message == WM_INITDIALOG ? reinterpret_cast<CDspDlg*>(lParam) : nullptr;
  return RunScreenDialogProc(screen, window, message, wParam, lParam);
}

INT_PTR CDspDlg::Open() {
  IDataMgr* data = GetDataMgr();
  // -1 is also what the dialog call itself returns on failure, so callers need one test.
  if (data == nullptr || GetResourceId() == 0) return -1;
  std::u16string libraries;
  uint32_t number = 0;
  // The constructor kept the id but not the library names, which are needed to find the module.
  data->GetResource(GetTemplateName(), "Resource", libraries, number);
  HMODULE module = data->FindResourceModule(libraries, static_cast<int>(number), RT_DIALOG);
  return IsolationAwareDialogBoxParamW(module, MAKEINTRESOURCEW(GetResourceId() & 0xFFFF),
                                       GetParentWindow(), &CDspDlg::DialogProc,
                                       reinterpret_cast<LPARAM>(this));
}

LRESULT CDspDlg::OnMessage(CMsgInfo& message) {
  if (message.GetMessage() == WM_INITDIALOG) return OnInitDialog(message);
  return CDspBasic::OnMessage(message);
}

// The controls must exist before SetInitialFocus, which notifies each of them and may focus one.
LRESULT CDspDlg::OnInitDialog(CMsgInfo& message) {
  if (IDataMgr* data = GetDataMgr()) data->SetOptionString("CurrentDisplay", GetTemplateName());
  ApplyDefaultUnits(*this);
  SetWindowTextW(GetWindow(), GetTitle().c_str());
  CreateControls();
  if (IDataMgr* data = GetDataMgr()) data->UpdateConstraintState();
  return SetInitialFocus(message);
}

LRESULT CDspDlg::OnCommand(CMsgInfo& message) {
  switch (LOWORD(message.GetWParam())) {
    case IDOK: return OnOK(message);
    case IDCANCEL: return OnCancel(message);
  }
  return CDspBasic::OnCommand(message);
}

LRESULT CDspDlg::OnOK(CMsgInfo& message) {
  // A failed validation skips EndDialog, so the dialog stays open.
  if (!Validate(message)) return 0;
  return EndDialog(GetWindow(), IDOK);
}

LRESULT CDspDlg::OnCancel(CMsgInfo& message) {
  CommitControls(message);
  return EndDialog(GetWindow(), IDCANCEL);
}

}  // namespace Qvpf
