// pf/ui/include/qvui/watermark/wmform.h - the open dialog of the form registration
// The Explorer-style open dialog with a hook that names its Open button with UI string
// 23083 once the dialog is laid out.
#pragma once

#include "qvui/controls/filedialog.h"

namespace Qvpf {

class CCommOpenFileDlg_SubmitForm : public CCommOpenFileDlg {
 public:
  using CCommOpenFileDlg::CCommOpenFileDlg;
  /// The base record, then OFN_EXPLORER, OFN_ENABLEHOOK and OFN_HIDEREADONLY, the object in
  /// lCustData and the hook.
  bool PrepareDialog(FileDialogRecord& record) override;
  IDataMgr* GetDataMgr() const { return m_data; }

  /// WM_INITDIALOG keeps lCustData in DWLP_USER; CDN_INITDONE puts string 23083 (when not
  /// empty) on the parent's IDOK. \returns 0.
  static UINT_PTR HookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
};

}  // namespace Qvpf
