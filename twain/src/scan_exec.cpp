// twain/src/scan_exec.cpp - one scan through the device library
// The device library's sizes and counts are outside data: each is checked before it is
// divided by or copied with, and a bad one ends the scan as a device failure.

#include "qvtwain/scan_exec.h"

#include "qvtwain/capability_store.h"
#include "qvtwain/colour_mode.h"
#include "qvtwain/data_source.h"
#include "qvtwain/ds_dialogs.h"
#include "qvtwain/image_transfer.h"
#include "qvtwain/message_box.h"
#include "qvtwain/scan_errors.h"
#include "qvtwain/trace.h"
#include "qvtwain/transfer_image.h"
#include "win/file.h"
#include "win/handle.h"
#include "win/memory.h"
#include "win/system.h"
#include "win/user.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace scanexec_detail {

// Runs the final scan and the preview scan: it turns the data source's settings into device
// parameters, reserves and starts the scanner, pulls the picture in blocks and scales it to the
// wanted size. Both scans share ds.deviceParameters, which is read back after the start for the
// sizes the device settled on, and both report progress through callbacks that find their scan in
// globals. The final scan also filters the picture and hands it over in memory or as a temporary
// file. The preview keeps its picture in the data source. Dialogs can be replaced, so a scan can
// run without windows.
constexpr double kFrameEpsilon = 1e-10;
constexpr TW_INT32 kCancelled = 0x60000;
constexpr TW_INT32 kNoPaper = 0x23A00;
constexpr TW_INT32 kFilterFailed = -20;
constexpr TW_INT32 kBadDeviceData = -20;  // the table's default row
// Block sizes travel to the device through an int, so larger pictures are refused before any
// buffer is allocated.
constexpr unsigned long long kMaxImageBytes = 0x7FFFFFFFull;

// The progress callbacks receive just a count, so these two carry the scan they belong to. Both
// scan functions set them before the first GetImage.
CDataSource* g_progressSource = nullptr;
DsDeviceParameters* g_progressParameters = nullptr;

// Null selects the real window dialog. The pointer is borrowed: an installed dialog has to outlive
// its use here.
IScanProgressDialog* g_dialog = nullptr;
SettingsDialogFunction g_settings = nullptr;

CHeadlessProgressDialog& headless() {
  static CHeadlessProgressDialog dialog;
  return dialog;
}

// Cuts the text to N - 1 characters and always terminates it, so a long name or address is
// shortened rather than written past the field.
template <size_t N>
void copyText(WCHAR (&field)[N], const std::u16string& text) {
  size_t n = std::min(text.size(), N - 1);
  std::memcpy(field, text.data(), n * sizeof(WCHAR));
  field[n] = 0;
}

// Widens to 64 bits before subtracting, since the difference of two extreme 32-bit edges does not
// fit in a LONG.
long long rectWidth(const RECT& r) { return static_cast<long long>(r.right) - r.left; }
long long rectHeight(const RECT& r) { return static_cast<long long>(r.bottom) - r.top; }

void errorLog(CDataSource& ds, const char* text) {
  TraceError("%s\n", text);
  LogParameters(&ds, &ds.deviceParameters, "ScanImageToHandle", text);
}

// A failure of the data source's own processing: the default device row, then
// TWRC_FAILURE / TWCC_BUMMER and the error log.
void processingFailure(CDataSource& ds, TW_UINT16& returnCode, HWND window, const char* text) {
  // This call must come first: it writes the codes of the default row, and the two lines after it
  // replace them with TWRC_FAILURE and TWCC_BUMMER. It also ends the scan and closes the device.
  ConvertAndDeviceErrorMessage(ds, kFilterFailed, returnCode, window);
  returnCode = TWRC_FAILURE;
  ds.DSStatus.ConditionCode = TWCC_BUMMER;
  errorLog(ds, text);
}

void deleteFile(const std::u16string& name) {
  if (!name.empty()) DeleteFileW(name.c_str());
}

// Post a progress value and serve the dialog.
void postProgress(CDataSource& ds, int value) {
  ds.inProgress = value;
  ScanProgressDialog().SetPosition(value);
  ScanProgressDialog().Pump();
}

bool writeAll(HANDLE file, const BYTE* data, unsigned long long bytes) {
  DWORD written = 0;
  // A short write counts as a failure too, because WriteFile can succeed with fewer bytes than
  // asked for.
  return WriteFile(file, data, static_cast<DWORD>(bytes), &written, nullptr) && written == bytes;
}

}  // namespace scanexec_detail

using namespace scanexec_detail;

// An unknown type gives 0 bits, which BytesPerLine in turn answers with 0 bytes.
int BitsPerPixelOfImageType(int type) {
  switch (type) {
    case 0:
    case 1:
    case 2:
    case 3: return 1;
    case 4: return 8;
    case 5: return 24;
    case 6: return 48;
  }
  return 0;
}

// Lines of 8, 24 and 48 bits carry no padding: 100 pixels at 24 bits take 300 bytes. A width of
// zero or less, or an unknown depth, gives 0, which the scan functions treat as bad device data.
unsigned long long BytesPerLine(long long pixels, int bits) {
  if (pixels <= 0) return 0;
  auto n = static_cast<unsigned long long>(pixels);
  switch (bits) {
    case 1: return (n + 7) / 8 * 8;
    case 8: return n;
    case 24: return 3 * n;
    case 48: return 6 * n;
  }
  return 0;
}

std::u16string MakeScanTempFileName() {
  WCHAR folder[MAX_PATH] = {}, name[MAX_PATH] = {};
  if (GetTempPathW(MAX_PATH, folder) == 0) return {};
  // With a unique number of 0, Windows also creates the empty file to reserve the name. Whoever
  // receives the name must therefore delete the file, even if nothing was written to it. An empty
  // result means failure.
  if (GetTempFileNameW(folder, u"TV", 0, name) == 0) return {};
  return name;
}

// ---- Dialogs ----

bool CHeadlessProgressDialog::Create(CDataSource& ds, HWND, bool) {
  m_ds = &ds;
  created = true;
  cancelEnabled = false;
  ++creates;
  return true;
}

// Records the value and can play the part of a user who cancels. With cancelAtPosition at 30, the
// values 10 and 25 pass and 40 raises the cancel flag. The trigger is reset to -1 first, so it
// fires once, and it needs a Create before it to know the data source.
void CHeadlessProgressDialog::SetPosition(int percent) {
  positions.push_back(percent);
  if (cancelAtPosition >= 0 && percent >= cancelAtPosition && m_ds != nullptr) {
    cancelAtPosition = -1;
    m_ds->fCancelByUser = 1;
    TraceInfo("  Cancel by User.\n");
  }
}

void CHeadlessProgressDialog::Destroy() {
  created = false;
  m_ds = nullptr;
}

int CreateProgressDialog(CDataSource& ds) {
  if (ScanProgressDialog().Create(ds, ds.hMainDlg, ds.ShowUI != 0 || ds.Indicators != 0)) return 1;
  // A dialog that could not be created is treated as a user cancel.
  ds.fCancelByUser = 1;
  return 0;
}

IScanProgressDialog& ScanProgressDialog() {
  return g_dialog != nullptr ? *g_dialog : WindowProgressDialog();
}
void SetScanProgressDialog(IScanProgressDialog* dialog) { g_dialog = dialog; }
CHeadlessProgressDialog& HeadlessProgressDialog() { return headless(); }

INT_PTR RunSettingsDialog(CDataSource& ds, HWND owner) {
  return g_settings != nullptr ? g_settings(ds, owner) : ShowSettingsDialog(ds, owner);
}
void SetSettingsDialogFunction(SettingsDialogFunction function) { g_settings = function; }

void ResetScanDialogs() {
  WindowProgressDialog().Destroy();
  g_dialog = nullptr;
  g_settings = nullptr;
  // Assigning a fresh object drops the recorded positions, the creation count and a pending cancel
  // trigger.
  headless() = CHeadlessProgressDialog{};
}

// ---- Parameters ----

void BuildDeviceParameters(CDataSource& ds, DsDeviceParameters& p) {
  std::memset(&p, 0, sizeof p);
  bool feeder = CurrentNumber(FindCapability(ds, CAP_FEEDERENABLED)) != 0;
  p.fADF = feeder ? 1 : 0;
  p.fADFDuplex = CurrentNumber(FindCapability(ds, CAP_DUPLEXENABLED)) != 0 ? 1 : 0;
  p.wOriginalBinding = CurrentNumber(FindCapability(ds, ICAP_FLIPROTATION)) == TWFR_FANFOLD ? 1 : 0;
  p.fPreview = 0;
  p.fPushScan = ds.fPushScan;
  p.wThreshold = static_cast<TW_UINT8>(static_cast<int>(ds.Threshold));

  if (!ds.fEvaluationMode) ds.YResolution = ds.XResolution;
  p.wXResolution = static_cast<TW_UINT16>(static_cast<int>(ds.XResolution));
  p.wYResolution = static_cast<TW_UINT16>(static_cast<int>(ScanYResolution(ds)));
  p.imageType = ColourMode(ds);

  const DsFrame& f = ds.Frame;
  // The epsilon saves products that land just under a whole number: 0.29 * 100 is
  // 28.999999999999996 in a double and would be cut to 28. Width and height are converted on their
  // own and added to the corner, so the size does not depend on the offset. A frame from 0.5 to
  // 8.5 at resolution 200 gives left 100, width 1600 and right 1700.
  p.rcScan.left = static_cast<LONG>((f.left + kFrameEpsilon) * p.wXResolution);
  p.rcScan.top = static_cast<LONG>((f.top + kFrameEpsilon) * p.wYResolution);
  p.rcScan.right = p.rcScan.left + static_cast<LONG>((f.right - f.left + kFrameEpsilon) * p.wXResolution);
  p.rcScan.bottom = p.rcScan.top + static_cast<LONG>((f.bottom - f.top + kFrameEpsilon) * p.wYResolution);

  // The clamp has to precede the copy, since a negative length would turn into a huge size_t.
  p.cryptKeyLength = std::clamp(ds.CryptKeyLength, 0, 56);
  std::memcpy(p.cryptKey, ds.cryptKey, static_cast<size_t>(p.cryptKeyLength));
  WCHAR user[38] = {};
  DWORD size = 38;
  if (GetUserNameW(user, &size)) copyText(p.userName, user);
  // The password is read on each build, which is what lets a retry pick up one just entered in the
  // settings dialog.
  ds.preference.ReadPassword();
  copyText(p.password, ds.preference.Password());

  p.fRawRaster = ds.fEvaluationMode;
  p.fFirstScanSide = ds.fEvaluationFirstScanSide;
  p.fCompress = ds.fUSB == 0 ? 1 : 0;
  p.fUSB = 1;
  copyText(p.connectAddress, ds.preference.connectAddr);
  p.useGlobalIdentity = ds.preference.isUseGlobalIdentity;
  if (p.useGlobalIdentity) copyText(p.globalIdentity, ds.preference.globalIdentity);

  if (!feeder) {
    p.pageCount = 1;
  } else {
    // With the feeder on, a transfer count equal to its default is sent as 0, and another count is
    // sent as it is. With a default of -1, a current value of -1 gives 0 and a value of 5 gives 5.
    // A capability without a default is compared against -1.
    DsCapabilityItem* count = FindCapability(ds, CAP_XFERCOUNT);
    double current = CurrentNumber(count);
    double def = -1;
    if (count != nullptr && count->Default != nullptr) {
      // CurrentNumber reads the Current member, so the default is read by placing it there in a
      // copy. The stored capability stays untouched.
      DsCapabilityItem copy = *count;
      copy.Current = count->Default;
      def = CurrentNumber(&copy);
    }
    p.pageCount = current == def ? 0 : static_cast<TW_UINT16>(static_cast<int>(current));
  }

  // Converts a setting to a whole number of range steps, the step being the third entry of the
  // range. A value of 500 with step 250 gives 2, and -500 gives -2, stored in the unsigned field
  // as 0xFFFE. A capability that is not a TWTY_FIX32 range, or whose step is 0, gives 0.
  auto steps = [&](TW_UINT16 cap, double value) -> TW_UINT16 {
    DsCapabilityItem* item = FindCapability(ds, cap);
    if (item == nullptr || item->ItemType != TWTY_FIX32 || item->GetContainer != TWON_RANGE ||
        item->Values == nullptr)
      return 0;
    double step = static_cast<const double*>(item->Values)[2];
    return step == 0 ? 0 : static_cast<TW_UINT16>(static_cast<int>(value / step));
  };
  p.brightness = steps(ICAP_BRIGHTNESS, ds.Brightness);
  p.contrast = steps(ICAP_CONTRAST, ds.contrast);
  p.sharpness = ds.Sharpness;
  p.exposure = ds.Exposure;
}

// Starts from the normal parameters and then overrides them, so the order matters. The result is a
// 24-bit scan of the full physical area at resolution 50, with push scan and raw raster off.
void BuildPreviewParameters(CDataSource& ds, DsDeviceParameters& p) {
  BuildDeviceParameters(ds, p);
  p.wXResolution = p.wYResolution = 50;
  p.fPreview = 1;
  p.imageType = 5;
  // Brings a physical size to inches. In centimeters 21 becomes 8.27 inches, which is 413 pixels
  // at 50. Sizes in pixels are divided by the resolution set in ds, not by 50: 5100 pixels at 600
  // are 8.5 inches, or 425 preview pixels.
  auto inches = [&](TW_UINT16 cap, double dpi) {
    double v = CurrentNumber(FindCapability(ds, cap));
    switch (ds.Units) {
      case TWUN_CENTIMETERS: return v * 10 / 25.4;
      case TWUN_MILLIMETERS: return v / 25.4;
      case TWUN_PIXELS: return dpi > 0 ? v / dpi : 0.0;
    }
    return v;
  };
  double width = inches(ICAP_PHYSICALWIDTH, ds.XResolution);
  double height = inches(ICAP_PHYSICALHEIGHT, ScanYResolution(ds));
  p.rcScan = RECT{0, 0, static_cast<LONG>((width + kFrameEpsilon) * 50),
                  static_cast<LONG>((height + kFrameEpsilon) * 50)};
  p.fPushScan = 0;
  p.fRawRaster = 0;
}

// Returns 1 when the state is -9, the user answers yes and the settings dialog closes with OK. The
// caller must rebuild the parameters before it reserves the unit again, or the old password is
// sent.
int AskForPasswordAndRetry(TW_INT32 state, CDataSource& ds) {
  if (state != -9) return 0;
  if (QuestionMessageBox(ds.hMainDlg, 60206, &ds, MB_YESNO) != IDYES) return 0;
  return RunSettingsDialog(ds, ds.hMainDlg) == IDOK ? 1 : 0;
}

// Returns 1 to go on, which includes a scan without the feeder. Otherwise the failure has already
// been reported and the device closed when 0 comes back.
int CheckFeederPaper(CDataSource& ds, HWND window) {
  if (CurrentNumber(FindCapability(ds, CAP_FEEDERENABLED)) == 0) return 1;
  TraceInfo("Auto Document Feeder paper check...\n");
  int count = 0;
  TW_INT32 state = ds.device.DocumentInFeeder(&count);
  // An empty feeder is no error to the device, so it is given the no-paper state here to get a row
  // and a message.
  if (state == 0 && count == 0) state = kNoPaper;
  TW_UINT16 rc = 0;
  int answer = ConvertAndDeviceErrorMessage(ds, state, rc, window) == 1 ? 1 : 0;
  TraceInfo(answer ? "  -> continue\n" : "  -> cancelled\n");
  TraceInfo("Auto Document Feeder paper check end\n");
  return answer;
}

// ---- Progress ----

int ScanProgressCallback(int bytes) {
  CDataSource* ds = g_progressSource;
  DsDeviceParameters* p = g_progressParameters;
  if (ds == nullptr || p == nullptr || ds->progressPeriod == 0) return 1;
  ds->progressCount += bytes;
  unsigned long long total = BytesPerLine(rectWidth(p->rcScanReq), p->uDevicebpp) *
                             static_cast<unsigned long long>(std::max(0LL, rectHeight(p->rcScanReq)));
  int value = 0;
  if (total != 0)
    value = static_cast<int>(static_cast<unsigned long long>(std::max(0, ds->progressCount)) * 100 /
                             total / static_cast<unsigned>(ds->progressPeriod));
  postProgress(*ds, value);
  return ds->fCancelByUser ? 0 : 1;
}

// Continues where the scan phase stopped, counting pixels of the scaled picture. With a period of
// 2 it starts at 50, and half of the pixels give 50 + 25 = 75. The count has to be reset to 0
// between the phases.
int ProcessingProgressCallback(int pixels) {
  CDataSource* ds = g_progressSource;
  DsDeviceParameters* p = g_progressParameters;
  if (ds == nullptr || p == nullptr || ds->progressPeriod == 0) return 1;
  ds->progressCount += pixels;
  auto w = static_cast<unsigned long long>(std::max(0LL, static_cast<long long>(rectWidth(p->rcScan) * ScanScaleX(*ds))));
  auto h = static_cast<unsigned long long>(std::max(0LL, static_cast<long long>(rectHeight(p->rcScan) * ScanScaleY(*ds))));
  auto period = static_cast<unsigned long long>(ds->progressPeriod);
  unsigned long long value = 100 / period;
  if (w * h != 0)
    value += static_cast<unsigned long long>(std::max(0, ds->progressCount)) * 100 / (w * h) / period;
  postProgress(*ds, static_cast<int>(value));
  return ds->fCancelByUser ? 0 : 1;
}

// ---- The final scan ----

namespace scanexec_detail {

// The buffers of one scan, freed on every way out.
struct ScanBuffers {
  BYTE* target = nullptr;  // GlobalAlloc
  std::vector<BYTE> block, output;
  HANDLE file = INVALID_HANDLE_VALUE;
  // Closes the file but does not delete it. Paths that drop a temporary file close the handle
  // themselves first, because the file is opened without delete sharing.
  ~ScanBuffers() {
    if (target != nullptr) GlobalFree(target);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  }
};

// The old storage is released before the new one is requested, so both never exist together. The
// contents are lost, pointers into the vector become invalid, and after a failed allocation the
// vector is empty.
bool resizeBlock(std::vector<BYTE>& v, unsigned long long bytes) {
  if (bytes > kMaxImageBytes) return false;
  try {
    std::vector<BYTE>().swap(v);
    v.resize(static_cast<size_t>(bytes));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// The reduce/enlarge kind of a scan of \p bits.
int reduceKind(CDataSource& ds, int bits) {
  if (bits == 1) {
    switch (static_cast<TW_UINT16>(CurrentNumber(FindCapability(ds, ICAP_BITDEPTHREDUCTION)))) {
      case TWBR_DIFFUSION: return 1;
      case kTwbrHighQualityThreshold: return 2;
      case kTwbrHighQualityDiffusion: return 3;
    }
    return 0;
  }
  return bits == 8 ? 4 : bits == 24 ? 5 : 6;
}

// Done keeps the block loop running. Failed means the error has already been reported, while the
// cancelled and low-memory cases get their codes after the loop.
enum class Outcome { Done, Cancelled, Failed, LowMemory, LowMemoryBlock };

}  // namespace scanexec_detail

// Scans one page into memory or into a temporary file, depending on sizeCheckFlag. In memory mode
// the caller receives the GlobalAlloc block through image and has to free it. In file mode image
// stays null and the name is left in ds.memXferTmpFileName. A result of 1 alone does not prove
// there is a picture: a cancel or failure inside the block loop also ends with 1 and is told by
// returnCode.
int ScanImageToHandle(CDataSource& ds, TW_UINT16& returnCode, BYTE*& image) {
  image = nullptr;
  DsDeviceParameters& p = ds.deviceParameters;
  ds.fStopDash = 1;
  ds.fCancelByUser = 0;
  ds.fCancelTransfer = 0;
  ds.scanGeometry = ScanGeometry{};
  BuildDeviceParameters(ds, p);
  g_progressSource = &ds;
  g_progressParameters = &p;
  returnCode = 0;
  ds.DSStatus.ConditionCode = 0;
  ds.progressCount = 0;
  IScanProgressDialog& dialog = ScanProgressDialog();
  HWND progressWindow = ds.hProgressDlg;

  // Exits go through here so that fStopDash is lowered again. The transfer counters advance for a
  // result of 1.
  auto finish = [&](int result) {
    ds.fStopDash = 0;
    if (result == 1) ++ds.CurrentXferCount, ++ds.ScanCount;
    return result;
  };

  TW_INT32 state = ds.device.ReserveUnit(&p);
  // Repeats for as long as the device asks for a password and the user supplies one. A refusal
  // leaves the state nonzero and falls into the start error below.
  while (state != 0 && AskForPasswordAndRetry(state, ds) == 1) {
    BuildDeviceParameters(ds, p);
    state = ds.device.ReserveUnit(&p);
  }
  if (state == 0) {
    if (CheckFeederPaper(ds, progressWindow) == 0) {
      // The feeder check has already shown its message. The cancel state makes the error path
      // below end quietly instead of showing a second one.
      state = kCancelled;
      returnCode = TWRC_CANCEL;
      ds.DSStatus.ConditionCode = TWCC_OPERATIONERROR;
    } else {
      state = ds.device.StartScan(&p);
    }
  }
  dialog.EnableCancel(true);
  if (state != 0) {
    ds.device.EndScan(1, &p);
    ConvertAndDeviceErrorMessage(ds, state, returnCode, progressWindow);
    char text[160];
    std::snprintf(text, sizeof text,
                  "ScanImageToHandle: Device start error! [state:0x%08X(%d), twRc:%d twCc:%d]",
                  static_cast<unsigned>(state), state, returnCode, ds.DSStatus.ConditionCode);
    errorLog(ds, text);
    return finish(0);
  }

  // Sizes, from what the device settled on.
  const int bits = p.uDevicebpp;
  const long long reqW = rectWidth(p.rcScanReq), reqH = rectHeight(p.rcScanReq);
  const unsigned long long reqLine = BytesPerLine(reqW, bits);
  const unsigned long long deviceBytes = reqLine * static_cast<unsigned long long>(std::max(0LL, reqH));
  const double sx = ScanScaleX(ds), sy = ScanScaleY(ds);
  // The device delivers the size in rcScanReq, while the picture handed over has the size of
  // rcScan times the scale factors. The two can differ, which is what switches scaling on.
  const auto targetW = static_cast<long long>(rectWidth(p.rcScan) * sx);
  const auto targetH = static_cast<long long>(rectHeight(p.rcScan) * sy);
  const unsigned long long targetLine = BytesPerLine(targetW, bits);
  const unsigned long long targetBytes = targetLine * static_cast<unsigned long long>(std::max(0LL, targetH));
  const unsigned long long deviceLine = BytesPerLine(rectWidth(p.rcDevice), bits);
  // The zero tests protect the divisions further down: by the device line in the block size, by
  // the picture size in the buffer factor and the progress, and by the device resolution in the
  // line count.
  if (deviceBytes == 0 || targetBytes == 0 || deviceLine == 0 || deviceBytes > kMaxImageBytes ||
      targetBytes > kMaxImageBytes || p.wYDeviceResolution == 0) {
    ConvertAndDeviceErrorMessage(ds, kBadDeviceData, returnCode, progressWindow);
    errorLog(ds, "ScanImageToHandle: Device start error! [bad image size]");
    return finish(0);
  }
  // A flag of 0 becomes 1, so the temporary file is the default. Other values select memory.
  if (ds.sizeCheckFlag == 0) ds.sizeCheckFlag = 1;
  const bool toFile = ds.sizeCheckFlag == 1;
  std::u16string rawFile;
  if (toFile) rawFile = MakeScanTempFileName();
  const bool enlarge = reqW != targetW || reqH != targetH;
  if (enlarge)
    TraceInfo("Enlarge/Reduce mode on [scan (%lld, %lld) <- device (%lld, %lld)]\n", targetW,
              targetH, reqW, reqH);
  TraceInfo("SRC: %dbpp %lldx%lld [%llubytes] -> DST: %dbpp %lldx%lld [%llubytes]\n", bits, reqW,
            reqH, deviceBytes, bits, targetW, targetH, targetBytes);

  TwainFilterRecord scaling{};
  scaling.sourceWidth = static_cast<TW_INT32>(reqW);
  scaling.sourceHeight = static_cast<TW_INT32>(reqH);
  scaling.targetWidth = static_cast<TW_INT32>(targetW);
  scaling.targetHeight = static_cast<TW_INT32>(targetH);
  scaling.imageType = reduceKind(ds, bits);

  ScanBuffers buf;
  Outcome outcome = Outcome::Done;
  if (!toFile) {
    // GPTR gives fixed, zeroed memory, so the pointer can go straight to GlobalFree.
    buf.target = static_cast<BYTE*>(GlobalAlloc(GPTR, static_cast<SIZE_T>(targetBytes)));
    if (buf.target == nullptr) outcome = Outcome::LowMemory;
  } else {
    if (!rawFile.empty())
      buf.file = CreateFileW(rawFile.c_str(), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (buf.file == INVALID_HANDLE_VALUE) {
      deleteFile(rawFile);
      processingFailure(ds, returnCode, progressWindow, "ScanImageToHandle: WrirteFile error!");
      return finish(0);
    }
  }

  unsigned long long remaining = deviceBytes;
  unsigned long long written = 0;  // target bytes so far (memory position or file length)
  long long linesDue = targetH, deviceLinesDone = 0;
  long long carry = 0;
  const double yRes = ScanYResolution(ds);
  while (outcome == Outcome::Done && remaining > 0) {
    if (ds.fCancelByUser) {
      outcome = Outcome::Cancelled;
      break;
    }
    TW_INT32 st = ds.device.GetImageBlockSize(&p);
    if (st != 0) {
      ConvertAndDeviceErrorMessage(ds, st, returnCode, progressWindow);
      errorLog(ds, "ScanImageToHandle: Device getImageBlockSize error!");
      outcome = Outcome::Failed;
      break;
    }
    unsigned long long request = remaining;
    // Without scaling in memory mode, the device writes straight into the picture. This fits
    // because source and target then have the same size.
    BYTE* into = buf.target != nullptr ? buf.target + written : nullptr;
    if (enlarge || toFile) {
      unsigned long long original = p.lOriginalImageSize > 0 ? static_cast<unsigned long long>(p.lOriginalImageSize) : 0;
      // The device states its block size in its own line length, so it is turned into lines and
      // then into bytes of the delivered format. With 25600 bytes, a device line of 2560 and a
      // delivered line of 2550, that is 10 lines or 25500 bytes.
      unsigned long long blockBytes = original / deviceLine * reqLine;
      if (blockBytes == 0 || blockBytes > deviceBytes) {
        ConvertAndDeviceErrorMessage(ds, kBadDeviceData, returnCode, progressWindow);
        errorLog(ds, "ScanImageToHandle: Device getImageBlockSize error!");
        outcome = Outcome::Failed;
        break;
      }
      if (enlarge && !resizeBlock(buf.block, blockBytes)) {
        outcome = Outcome::LowMemoryBlock;
        break;
      }
      if (toFile) {
        // Leaves room for the scaled strip: a target four times the source gives a factor of 8. A
        // smaller target divides to 0 and is raised to 1, since unscaled data is read directly
        // into this buffer and needs the full block.
        unsigned long long factor = std::max(1ull, 2 * (targetBytes / deviceBytes));
        if (!resizeBlock(buf.output, factor * blockBytes)) {
          outcome = Outcome::LowMemoryBlock;
          break;
        }
      }
      request = std::min(blockBytes, remaining);
      into = enlarge ? buf.block.data() : buf.output.data();
    }
    int got = static_cast<int>(request);
    TW_INT32 result = ds.device.GetImage(into, &got, &p, ScanProgressCallback);
    if (ds.fCancelByUser || result == kCancelled) {
      outcome = Outcome::Cancelled;
      break;
    }
    if (result != 0 && result != 1 && result != 2) {
      ConvertAndDeviceErrorMessage(ds, result, returnCode, progressWindow);
      errorLog(ds, "ScanImageToHandle: Device getImage error!");
      outcome = Outcome::Failed;
      break;
    }
    // The count is checked before use, since one above the request would make remaining wrap
    // around to a huge value.
    if (got < 0 || static_cast<unsigned long long>(got) > request) {
      ConvertAndDeviceErrorMessage(ds, kBadDeviceData, returnCode, progressWindow);
      errorLog(ds, "ScanImageToHandle: Device getImage error!");
      outcome = Outcome::Failed;
      break;
    }
    const auto delivered = static_cast<unsigned long long>(got);
    // Result 1 marks the last data. With 1000 bytes still expected and 300 delivered, remaining
    // becomes 300 and then 0, which ends the loop early.
    if (result == 1) remaining = delivered;
    remaining -= delivered;
    if (delivered == 0) continue;

    if (enlarge) {
      const long long lines = static_cast<long long>(delivered / reqLine);
      deviceLinesDone += lines;
      const long long devRes = p.wYDeviceResolution;
      const long long r = static_cast<long long>(yRes * sy);
      // Carries the remainder of each strip's line division into the next, so rounding does not
      // shorten the picture. With strips of 10 lines, a device resolution of 300 and r at 200, the
      // remainders add up as 200, 400 and 300, and the strips yield 6, 7 and 7 lines. That is 20
      // for 30 lines, just as 30 * 200 / 300.
      carry += (lines * r) % devRes;
      long long extra = carry / devRes;
      carry -= extra * devRes;
      long long outLines = static_cast<long long>(lines * yRes * sy / devRes) + extra;
      // The last strip takes whatever lines are still due, so the strips add up to the target
      // height despite rounding.
      if (remaining == 0 || deviceLinesDone >= reqH) outLines = linesDue;
      outLines = std::clamp(outLines, 0LL, linesDue);
      if (outLines != 0 && lines != 0) {
        unsigned long long outBytes = targetLine * static_cast<unsigned long long>(outLines);
        BYTE* out = toFile ? buf.output.data() : buf.target + written;
        if (toFile && outBytes > buf.output.size() && !resizeBlock(buf.output, outBytes)) {
          outcome = Outcome::LowMemoryBlock;
          break;
        }
        // Taken again because growing the buffer replaces its storage.
        if (toFile) out = buf.output.data();
        scaling.source = buf.block.data();
        scaling.target = out;
        scaling.sourceHeight = static_cast<TW_INT32>(lines);
        scaling.targetHeight = static_cast<TW_INT32>(outLines);
        if (ds.colorFilter.ImageReduceEnlarge(&scaling) == 0) {
          processingFailure(ds, returnCode, progressWindow, "ScanImageToHandle: ImageReduceEnlarge error!");
          outcome = Outcome::Failed;
          break;
        }
        if (toFile && !writeAll(buf.file, out, outBytes)) {
          outcome = Outcome::Failed;
          processingFailure(ds, returnCode, progressWindow, "ScanImageToHandle: WrirteFile error!");
          break;
        }
        // In memory mode this is also the offset of the next strip, so it advances by output bytes
        // and not by delivered ones.
        written += outBytes;
        linesDue -= outLines;
      }
    } else {
      if (toFile && !writeAll(buf.file, buf.output.data(), delivered)) {
        outcome = Outcome::Failed;
        processingFailure(ds, returnCode, progressWindow, "ScanImageToHandle: WrirteFile error!");
        break;
      }
      written += delivered;
    }
  }
  if (outcome == Outcome::Cancelled) {
    returnCode = TWRC_CANCEL;
    ds.DSStatus.ConditionCode = TWCC_OPERATIONERROR;
  }
  if (outcome == Outcome::LowMemoryBlock || outcome == Outcome::LowMemory) {
    TraceError(outcome == Outcome::LowMemoryBlock ? "ScanImageToHandle: LOW MEMORY!\n"
                                                  : "ScanImageToHandle: TWCC_LOMEMORY (bad_alloc)\n");
    ds.DSStatus.ConditionCode = TWCC_LOWMEMORY;
    returnCode = TWRC_FAILURE;
    if (buf.file != INVALID_HANDLE_VALUE) CloseHandle(buf.file), buf.file = INVALID_HANDLE_VALUE;
    deleteFile(rawFile);
    return finish(0);
  }

  postProgress(ds, static_cast<int>((deviceBytes - remaining) * 100 / deviceBytes /
                                    static_cast<unsigned>(std::max(1, ds.progressPeriod))));
  std::vector<BYTE>().swap(buf.output);
  std::vector<BYTE>().swap(buf.block);
  const bool good = outcome == Outcome::Done;
  if (toFile && !good) {
    CloseHandle(buf.file);
    buf.file = INVALID_HANDLE_VALUE;
    deleteFile(rawFile);
  }
  if (ds.fCompatibleScan) ds.device.EndScan(good ? 0 : 1, &p);

  bool haveImage = false;
  if (good) {
    TwainFilterRecord record{};
    FillImageProcessingRecord(record, false, ds);
    // Source and target are the same block, so memory mode is processed in place. In file mode
    // both are null, and the record carries the raw file's handle and the two names instead.
    record.source = record.target = buf.target;
    record.sourceWidth = record.targetWidth = static_cast<TW_INT32>(targetW);
    record.sourceHeight = record.targetHeight = static_cast<TW_INT32>(targetH);
    record.progress = ProcessingProgressCallback;
    record.destination = ds.sizeCheckFlag;
    std::u16string outFile;
    if (toFile) {
      outFile = MakeScanTempFileName();
      copyText(record.inputFile, rawFile);
      copyText(record.outputFile, outFile);
      record.inputHandle = buf.file;
    }
    // The processing callback counts pixels from zero, while this counter still holds the bytes of
    // the scan phase.
    ds.progressCount = 0;
    // A zero result after a user cancel is reported as a cancel and not as an error. In file mode,
    // a missing output name counts as a failure whatever the filter returns.
    if (ds.colorFilter.ImageProcessingTwain(&record) != 0 && (!toFile || !outFile.empty())) {
      haveImage = true;
    } else if (ds.fCancelByUser) {
      returnCode = TWRC_CANCEL;
      ds.DSStatus.ConditionCode = TWCC_OPERATIONERROR;
    } else {
      processingFailure(ds, returnCode, progressWindow, "ScanImageToHandle: ImageProcessing error! [Phase #2]");
    }
    if (toFile) {
      CloseHandle(buf.file);
      buf.file = INVALID_HANDLE_VALUE;
      deleteFile(rawFile);
      if (haveImage) {
        // The output file stays on disk and its name passes to the data source. The raw file is
        // deleted in either case.
        ds.memXferTmpFileName = outFile;
      } else {
        deleteFile(outFile);
      }
    }
    if (haveImage) {
      ScanGeometry& g = ds.scanGeometry;
      g.width = static_cast<TW_INT32>(targetW);
      g.height = static_cast<TW_INT32>(targetH);
      g.bitsPerPixel = bits;
      // Evaluation mode records no orientation and no flips, and one-bit pictures record no flips.
      bool turns = !ds.fEvaluationMode;
      g.orientation = turns ? ds.Orientation : 0;
      g.horizontal = turns && bits != 1 ? ds.Horizontal : 0;
      g.vertical = turns && bits != 1 ? ds.Vertical : 0;
      g.xResolution = ds.XResolution;
      g.yResolution = ScanYResolution(ds);
      g.imageBytes = targetBytes;
      if (toFile) {
        // The processed file can differ in size from the computed one, so its real length is used.
        // It stays 0 if the file cannot be opened.
        g.imageBytes = 0;
        HANDLE f = CreateFileW(outFile.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (f != INVALID_HANDLE_VALUE) {
          DWORD high = 0;
          DWORD low = GetFileSize(f, &high);
          g.imageBytes = (static_cast<unsigned long long>(high) << 32) | low;
          CloseHandle(f);
        }
      }
    }
  }
  if (!toFile && haveImage) {
    image = buf.target;
    // Ownership moves to the caller here. Without the reset, the destructor of buf would free the
    // block just returned.
    buf.target = nullptr;
  }
  if (!toFile && !haveImage) ds.fCancelTransfer = 1;
  return finish(1);
}

// ---- The preview scan ----

namespace scanexec_detail {

// Opens the scanner for the preview when it is not open. \returns the state; \p opened
// tells whether this call opened it.
TW_INT32 openForPreview(CDataSource& ds, bool& opened) {
  DeviceOpenGuard guard(ds, false);
  TW_INT32 state = guard.Open();
  opened = guard.opened != 0;
  return state;
}

void previewErrorLog(CDataSource& ds, const char* text) {
  TraceError("%s\n", text);
  LogParameters(&ds, &ds.deviceParameters, "ScanImageToHandlePreview", text);
}

}  // namespace scanexec_detail

// Makes a small picture for the settings display and returns true when ds.previewImage holds a new
// one. Unlike the final scan, it opens the scanner if needed, creates and destroys the progress
// dialog itself, and reads the whole picture into one buffer before scaling.
bool ScanImageToHandlePreview(CDataSource& ds) {
  DsDeviceParameters& p = ds.deviceParameters;
  ds.fStopDash = 1;
  ds.fCancelByUser = 0;
  BuildPreviewParameters(ds, p);
  ds.progressPeriod = 2;
  ds.progressCount = 0;
  g_progressSource = &ds;
  g_progressParameters = &p;
  IScanProgressDialog& dialog = ScanProgressDialog();
  dialog.Create(ds, ds.hMainDlg, ds.ShowUI != 0 || ds.Indicators != 0);
  dialog.EnableCancel(false);
  dialog.SetPosition(0);
  TW_UINT16 rc = 0;
  bool opened = false;
  BYTE* result = nullptr;
  std::vector<BYTE> device;

  TW_INT32 state = openForPreview(ds, opened);
  if (state == 0) {
    state = ds.device.ReserveUnit(&p);
    while (state != 0 && AskForPasswordAndRetry(state, ds) == 1) {
      BuildPreviewParameters(ds, p);
      state = ds.device.ReserveUnit(&p);
    }
  }
  if (state == 0 && CheckFeederPaper(ds, nullptr) == 0) state = kCancelled;
  if (state == 0) state = ds.device.StartScan(&p);
  if (state != 0) ConvertAndDeviceErrorMessage(ds, state, rc, nullptr);

  const int bits = p.uDevicebpp;
  const long long reqW = rectWidth(p.rcScanReq), reqH = rectHeight(p.rcScanReq);
  const long long outW = rectWidth(p.rcScan), outH = rectHeight(p.rcScan);
  const unsigned long long deviceBytes = BytesPerLine(reqW, bits) * static_cast<unsigned long long>(std::max(0LL, reqH));
  const unsigned long long targetBytes = BytesPerLine(outW, bits) * static_cast<unsigned long long>(std::max(0LL, outH));
  bool good = state == 0;
  // 48 bits are refused as well, since the scaling kind chosen below covers 1, 8 and 24 bits.
  if (good && (deviceBytes == 0 || targetBytes == 0 || deviceBytes > kMaxImageBytes ||
               targetBytes > kMaxImageBytes || (bits != 1 && bits != 8 && bits != 24))) {
    ConvertAndDeviceErrorMessage(ds, kBadDeviceData, rc, nullptr);
    good = false;
  }
  if (good) {
    ds.previewWidth = static_cast<TW_INT32>(outW);
    ds.previewHeight = static_cast<TW_INT32>(outH);
    result = new (std::nothrow) BYTE[static_cast<size_t>(targetBytes)]();
    if (result == nullptr || !resizeBlock(device, deviceBytes)) {
      ds.DSStatus.ConditionCode = TWCC_LOWMEMORY;
      good = false;
    }
  }
  if (good) {
    // The device may end early with result 1. Lines it never delivered then stay at 0xFF, which is
    // white in a 24-bit picture.
    std::fill(device.begin(), device.end(), BYTE{0xFF});
    dialog.EnableCancel(true);
    unsigned long long remaining = deviceBytes, at = 0;
    while (good && remaining > 0) {
      TW_INT32 st = ds.device.GetImageBlockSize(&p);
      if (st != 0) {
        ds.device.EndScan(0, &p);
        ConvertAndDeviceErrorMessage(ds, st, rc, nullptr);
        previewErrorLog(ds, "ScanImageToHandlePreview: Device getImageBlockSize error!");
        good = false;
        break;
      }
      int got = static_cast<int>(remaining);
      TW_INT32 r = ds.device.GetImage(device.data() + at, &got, &p, ScanProgressCallback);
      if (ds.fCancelByUser || (r != 0 && r != 1 && r != 2) || got < 0 ||
          static_cast<unsigned long long>(got) > remaining) {
        ds.device.EndScan(1, &p);
        // Picks the state to report: a user cancel first, then a device code outside 0 to 2, and
        // last the bad-data state when the code was fine but the byte count was not.
        ConvertAndDeviceErrorMessage(ds, ds.fCancelByUser ? kCancelled : r > 2 || r < 0 ? r : kBadDeviceData,
                                     rc, nullptr);
        good = false;
        break;
      }
      at += static_cast<unsigned long long>(got);
      remaining = r == 1 ? 0 : remaining - static_cast<unsigned long long>(got);
    }
    if (good) postProgress(ds, 100 / ds.progressPeriod);
  }
  dialog.EnableCancel(false);
  dialog.Pump();
  if (state == 0) ds.device.EndScan(good ? 0 : 1, &p);

  if (good) {
    if (reqW == outW && reqH == outH) {
      std::memcpy(result, device.data(), static_cast<size_t>(targetBytes));
    } else {
      TwainFilterRecord r{};
      r.source = device.data();
      r.target = result;
      r.sourceWidth = static_cast<TW_INT32>(reqW);
      r.sourceHeight = static_cast<TW_INT32>(reqH);
      r.targetWidth = static_cast<TW_INT32>(outW);
      r.targetHeight = static_cast<TW_INT32>(outH);
      r.imageType = bits == 1 ? 0 : bits == 8 ? 4 : 5;
      r.preview = 1;
      if (ds.colorFilter.ImageReduceEnlarge(&r) == 0) {
        ConvertAndDeviceErrorMessage(ds, kFilterFailed, rc, nullptr);
        good = false;
      }
    }
  }
  if (!good && result != nullptr) {
    delete[] result;
    result = nullptr;
  }
  if (result != nullptr) {
    // The previous picture is freed only now that its replacement is complete. The data source
    // owns the new array, which must be released with delete[].
    delete[] ds.previewImage;
    ds.previewImage = result;
  }
  ds.fStopDash = 0;
  dialog.Destroy();
  // Closes the scanner only if this call opened it. The flag test matters because a reported error
  // has already closed the device and cleared the bit.
  if (opened && (ds.deviceFlag & 1u)) {
    ds.device.ScannerClose();
    ds.deviceFlag &= ~1u;
  }
  return result != nullptr;
}
