// twain/include/qvtwain/scan_exec.h - one scan through the device library
// The device parameters from the settings, the password retry, the feeder check, the
// block loop with reduce/enlarge and the final processing, the progress callbacks, and
// the two dialogs a scan uses: the progress dialog and the Settings dialog.
#pragma once

#include "qvtwain/ds_records.h"
#include "win/twain.h"
#include "win/types.h"

#include <string>
#include <vector>

class CDataSource;

/// Bits per pixel of image type code \p type (0-6), 0 for another code.
int BitsPerPixelOfImageType(int type);
/// Bytes of one raw line as the device delivers it: 1 bit a byte per pixel rounded up to
/// 8, 8 bits the pixels, 24 bits three times, 48 bits six times, 0 for another depth.
unsigned long long BytesPerLine(long long pixels, int bits);
/// A unique file of the user's temporary folder, prefix "TV"; empty when none is made.
std::u16string MakeScanTempFileName();

void BuildDeviceParameters(CDataSource& ds, DsDeviceParameters& p);
void BuildPreviewParameters(CDataSource& ds, DsDeviceParameters& p);
/// For state -9 asks question 60206 and on Yes runs the Settings dialog. \returns 1
/// when the reservation should be tried again.
int AskForPasswordAndRetry(TW_INT32 state, CDataSource& ds);
/// \returns 1 when the scan may start, 0 when it was stopped (no paper).
int CheckFeederPaper(CDataSource& ds, HWND window);

/// The final scan. Destination 2 hands the processed image through \p image (a
/// GlobalAlloc block the caller frees); destination 1 leaves it in memXferTmpFileName.
/// The image's shape is fixed in scanGeometry. \returns 0 when the scan could not be
/// started or memory ran out, else 1 (with a non-zero \p returnCode on cancel or failure).
int ScanImageToHandle(CDataSource& ds, TW_UINT16& returnCode, BYTE*& image);

/// The preview scan: 50 dpi 24-bit over the physical area into previewImage
/// (previewWidth x previewHeight, a new[] block replacing the previous one); the
/// scanner is opened for it when it is not open and closed again. \returns whether an
/// image came.
bool ScanImageToHandlePreview(CDataSource& ds);

/// The callbacks handed to GetImage and to the colour-filter library.
int ScanProgressCallback(int bytes);
int ProcessingProgressCallback(int pixels);

/// The progress dialog of a scan: position as message 0x402 to control 1097; Cancel
/// sets fCancelByUser.
class IScanProgressDialog {
 public:
  virtual ~IScanProgressDialog() = default;
  /// \returns false when it could not be made.
  virtual bool Create(CDataSource& ds, HWND parent, bool show) = 0;
  virtual void EnableCancel(bool on) = 0;
  virtual void SetPosition(int percent) = 0;
  /// Handles the messages waiting for the dialog.
  virtual void Pump() = 0;
  virtual void Destroy() = 0;
};

/// A form without window for tests: records the positions and presses Cancel at one.
class CHeadlessProgressDialog : public IScanProgressDialog {
 public:
  bool Create(CDataSource& ds, HWND parent, bool show) override;
  void EnableCancel(bool on) override { cancelEnabled = on; }
  void SetPosition(int percent) override;
  void Pump() override {}
  void Destroy() override;

  std::vector<int> positions;
  int cancelAtPosition = -1;  ///< Cancel is pressed when the position first reaches it
  bool created = false, cancelEnabled = false;
  int creates = 0;

 private:
  CDataSource* m_ds = nullptr;
};

/// Creates the progress dialog of a transfer, owned by the main dialog (shown when
/// ShowUI or Indicators is set, Cancel disabled). \returns 0, with fCancelByUser set,
/// when it could not be made.
int CreateProgressDialog(CDataSource& ds);
/// The dialog scans use: dialog 116 unless another is set (null restores it).
IScanProgressDialog& ScanProgressDialog();
void SetScanProgressDialog(IScanProgressDialog* dialog);
/// The headless form itself, reset to its first state by ResetScanDialogs().
CHeadlessProgressDialog& HeadlessProgressDialog();

/// The Settings dialog (60929) run modally: \returns IDOK or IDCANCEL.
using SettingsDialogFunction = INT_PTR (*)(CDataSource& ds, HWND owner);
INT_PTR RunSettingsDialog(CDataSource& ds, HWND owner);
/// Replaces the function (null: the built-in one, dialog 60929 of the data source).
void SetSettingsDialogFunction(SettingsDialogFunction function);
/// Both dialogs back to their built-in forms, the headless form to its first state.
void ResetScanDialogs();
