// pf/ui/src/watermark/wmform.cpp - the watermark/form tab's form registration and anti-copy
// marking buttons
#include "qvui/watermark/wmform.h"

#include "qvpf/cst_messages.h"
#include "qvpf/datamgr.h"
#include "qvpf/qmbhandler.h"
#include "qvui/controls/dspinfo.h"
#include "qvui/entry/registerform.h"
#include "qvui/featurecontrols/fc_buttons.h"
#include "win/error.h"
#include "win/user.h"

#include <string>

namespace Qvpf {

// --- The open dialog ---------------------------------------------------------------------------

bool CCommOpenFileDlg_SubmitForm::PrepareDialog(FileDialogRecord& record) {
  // The base class fills the record first; the flags are then added with OR, so those it set
  // survive. OFN_ENABLEHOOK is what makes the system use lpfnHook, and lCustData carries this
  // object to the static hook.
  const bool prepared = CCommOpenFileDlg::PrepareDialog(record);
  record.ofn.Flags |= OFN_EXPLORER | OFN_ENABLEHOOK | OFN_HIDEREADONLY;
  record.ofn.lCustData = reinterpret_cast<LPARAM>(this);
  record.ofn.lpfnHook = &CCommOpenFileDlg_SubmitForm::HookProc;
  return prepared;
}

// Works in two steps: WM_INITDIALOG stores the object pointer, and the later CDN_INITDONE
// notification uses it to relabel the button. Returning 0 leaves the default handling in place.
UINT_PTR CCommOpenFileDlg_SubmitForm::HookProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    const auto* ofn = reinterpret_cast<const OPENFILENAMEW*>(lParam);
    if (ofn != nullptr) SetWindowLongPtrW(dialog, DWLP_USER, ofn->lCustData);
    return 0;
  }
  if (message != WM_NOTIFY) return 0;
  const auto* notify = reinterpret_cast<const OFNOTIFYW*>(lParam);
  if (notify == nullptr || notify->hdr.code != CDN_INITDONE) return 0;
  auto* self = reinterpret_cast<CCommOpenFileDlg_SubmitForm*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (self == nullptr || self->GetDataMgr() == nullptr) return 0;
  std::u16string open;
  // The hook receives a child of the real open dialog, so the OK button has to be looked up in the
  // parent. If the string is missing or empty, the system's own label stays.
  if (self->GetDataMgr()->LoadString(23083, open) && !open.empty())
    SetDlgItemTextW(GetParent(dialog), IDOK, open.c_str());
  return 0;
}

// --- Form registration -------------------------------------------------------------------------

std::u16string FormNameOfFile(const std::u16string& fileName) {
  // Cuts at the last dot only: "a.b.frm" gives "a.b", a name without a dot is returned whole, and
  // ".frm" gives an empty name.
  const size_t dot = fileName.rfind(u'.');
  return dot == std::u16string::npos ? fileName : fileName.substr(0, dot);
}

bool CButton_OpenRegisterForm::ChooseFormFile(std::u16string& path, std::u16string& fileName) {
  IDataMgr* data = GetDataMgr();
  CCommOpenFileDlg_SubmitForm dialog(GetControlWindow(), data, true);
  std::u16string description, filter, title, folder;
  // Texts that cannot be loaded become empty and do not stop the dialog. A description "Forms
  // (%s)" with the filter "*.frm" becomes "Forms (*.frm)"; only the first "%s" is replaced.
  if (!data->LoadString(20413, description)) description.clear();
  if (!data->GetFeatureDisplayName("FormBrowseFilter", filter)) filter.clear();
  // The library's text is no format: its "%s" is replaced as text.
  if (const size_t mark = description.find(u"%s"); mark != std::u16string::npos)
    description.replace(mark, 2, filter);
  dialog.AddFilter(description, filter);
  if (FAILED(data->GetOptionWide("FormFolder", folder))) folder.clear();
  dialog.SetInitialFolder(folder);
  if (!data->GetFeatureDisplayName("FormBrowseTitle", title)) title.clear();
  dialog.SetTitle(title);
  dialog.SetFlags(OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
  std::u16string chosenFolder;
  if (!dialog.Run(chosenFolder, fileName)) return false;
  // No separator is inserted, so the folder must already end with one.
  path = chosenFolder + fileName;
  return true;
}

bool CButton_OpenRegisterForm::RegisterForm(const std::u16string& path) {
  CUICmd_RegisterForm command(GetDataMgr(), GetDialogWindow(), path);
  return command.Execute() != 0;
}

LRESULT CButton_OpenRegisterForm::OnCommand(CMsgInfo& message) {
  IDataMgr* data = GetDataMgr();
  std::u16string path, fileName;
  // Registration is tried only after a file was chosen, and the form becomes the current overlay
  // only if the completion message is answered with OK. Answering otherwise leaves the form
  // registered but FormOverlayName unchanged.
  if (ChooseFormFile(path, fileName) && RegisterForm(path)) {
    std::u16string libraries;
    data->GetResourceDllNames(u"String", libraries);
    CCstMessage_Completed done(data, libraries, GetDialogWindow());
    if (done.ShowMessage(fileName) == IDOK) {
      data->SetOptionWide("FormOverlayName", FormNameOfFile(fileName));
      message.RequestUpdate();
    }
  }
  // The focus returns to the button whether the user cancelled, registration failed or it
  // succeeded.
  if (GetControlWindow() != nullptr) SetFocus(GetControlWindow());
  return 0;
}

// --- Anti-copy marking ---------------------------------------------------------------------------

void CButton_OpenQuillmarkSettings::SetShowState(int32_t state, HWND window) {
  // Any visible state is turned into hidden while there is no handler or its interaction is
  // disabled; a request to hide passes through unchanged.
  if (state != kDspHidden && (m_qmb == nullptr || !m_qmb->IsInteractionEnabled()))
    state = kDspHidden;
  CCtrlBase::SetShowState(state, window);
}

LRESULT CButton_OpenQuillmarkSettings::OnCommand(CMsgInfo& message) {
  // Only a result of exactly 1 asks for an update.
  if (m_qmb != nullptr && m_qmb->OpenSettings(GetDialogWindow()) == 1) message.RequestUpdate();
  return 1;
}

}  // namespace Qvpf
