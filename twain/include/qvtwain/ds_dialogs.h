// twain/include/qvtwain/ds_dialogs.h - the data source's own dialogs of a scan
// The Settings dialog (60929) with its password page (60901), the device error dialog
// (120) and the progress dialog (116), with their resource and control ids.
#pragma once

#include "qvtwain/scan_exec.h"
#include "win/types.h"
#include "win/user.h"

class CDataSource;

namespace dsdlg {

inline constexpr int kSettingsDialog = 60929, kPasswordPage = 60901;
inline constexpr int kHelpButton = 7, kSettingsTab = 61000;
inline constexpr int kPasswordExplanation = 61002, kPasswordLabel = 61003, kPasswordEdit = 61004;
inline constexpr int kPasswordChars = 127;

inline constexpr int kDeviceErrorDialog = 120;
inline constexpr int kShowMeHowButton = 1100, kErrorIcon = 1098, kErrorText = 1099;

inline constexpr int kProgressDialog = 116, kProgressBar = 1097;
/// The position message of the progress bar (PBM_SETPOS).
inline constexpr UINT kProgressPosition = 0x402;

}  // namespace dsdlg

INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK PasswordPageProc(HWND page, UINT msg, WPARAM wp, LPARAM lp);
/// The Settings dialog run modally from the data source's module with \p ds as its
/// parameter. \returns IDOK or IDCANCEL.
INT_PTR ShowSettingsDialog(CDataSource& ds, HWND owner);

/// Dialog 120 with \p record (a DeviceErrorRecord) as its parameter.
INT_PTR CALLBACK DeviceErrorDialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);

INT_PTR CALLBACK ProgressDialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);

/// The progress dialog 116: a modeless popup owned by the main dialog (so it shows
/// while a source without user interface keeps its main dialog hidden).
class CProgressDialog : public IScanProgressDialog {
 public:
  bool Create(CDataSource& ds, HWND parent, bool show) override;
  void EnableCancel(bool on) override;
  /// Posts the position to the bar (control 1097).
  void SetPosition(int percent) override;
  /// Serves the messages waiting for the dialog through IsDialogMessageW.
  void Pump() override;
  void Destroy() override;

  HWND Window() const;

 private:
  HWND m_window = nullptr;
};
CProgressDialog& WindowProgressDialog();
