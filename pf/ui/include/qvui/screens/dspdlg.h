// pf/ui/include/qvui/screens/dspdlg.h - modal dialog screens
// CDspDlg runs its template's dialog modally inside the plug-in's activation context,
// prepares it (current display, default unit, title, controls, constraint state, focus)
// and ends it with OK (validated) or Cancel (controls committed first). The ids 1 and 2
// never reach a control.
#pragma once

#include "qvui/screens/dspbase.h"

namespace Qvpf {

class CDspDlg : public CDspBasic {
 public:
  CDspDlg(CSystemUIInfo* info, IDataMgr* data, const std::string& templateName, bool mayChange)
      : CDspBasic(info, data, templateName, mayChange) {}
  ~CDspDlg() override = default;

  /// A dialog is never a page. \returns 0.
  LONG_PTR Create() override { return 0; }
  LRESULT OnMessage(CMsgInfo& message) override;
  LRESULT OnInitDialog(CMsgInfo& message) override;
  LRESULT OnCommand(CMsgInfo& message) override;

  /// The modal run. \returns 1 (IDOK), 2 (IDCANCEL), or -1 when the dialog was not shown
  /// (no template, none of the libraries holds it, the context cannot be activated).
  virtual INT_PTR Open();
  /// Ends with IDOK when the screen validates; otherwise the dialog stays. \returns
  /// EndDialog's answer, 0 when it stays.
  virtual LRESULT OnOK(CMsgInfo& message);
  /// Commits the controls and ends with IDCANCEL.
  virtual LRESULT OnCancel(CMsgInfo& message);

  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

}  // namespace Qvpf
