// twain/src/session_settings.cpp - session defaults, the three resets, paper sizes and
// the frames of the glass and the feeder

#include "qvtwain/session_settings.h"

#include "qvtwain/capability_store.h"
#include "qvtwain/data_source.h"
#include "qvtwain/trace.h"
#include "win/error.h"
#include "win/file.h"
#include "win/handle.h"
#include "win/profile.h"
#include "win/registry.h"
#include "win/text.h"

#include <algorithm>
#include <cstring>

namespace settings_detail {

// Each row carries its own unit, so inch formats keep exact figures such as 8.5 and
// PaperSizeInches divides only the metric rows by 25.4.
struct PaperSize {
  TW_UINT16 code;
  double width, height;  // millimetres, or inches when inches is set
  bool inches;
};

// PaperSizeInches searches from the top and stops at the first match, so a code must appear only
// once. Width is the side across the scan, which is why turned sheets need their own rows: 0x8006
// is TWSS_A4 with its sides swapped, 297 x 210.
constexpr PaperSize kPaperSizes[] = {
    {TWSS_A4, 210, 297, false},
    {TWSS_JISB5, 182, 257, false},
    {TWSS_USLETTER, 8.5, 11, true},
    {TWSS_USLEGAL, 8.5, 14, true},
    {TWSS_A5, 148, 210, false},
    {TWSS_ISOB4, 250, 353, false},
    {TWSS_ISOB6, 125, 176, false},
    {TWSS_USLEDGER, 11, 17, true},
    {TWSS_USEXECUTIVE, 7.25, 10.5, true},
    {TWSS_A3, 297, 420, false},
    {TWSS_A6, 105, 148, false},
    {TWSS_C4, 229, 324, false},
    {TWSS_C5, 162, 229, false},
    {TWSS_C6, 114, 162, false},
    {TWSS_ISOB5, 176, 250, false},
    {TWSS_JISB4, 257, 364, false},
    {TWSS_JISB6, 128, 182, false},
    {TWSS_C3, 324, 458, false},
    {TWSS_USSTATEMENT, 5.5, 8.5, true},
    {TWSS_BUSINESSCARD, 55, 90, false},
    {0x8000, 8.5, 13, true},
    {0x8001, 270, 390, false},
    {0x8002, 195, 270, false},
    {0x8004, 267, 388, false},
    {0x8005, 194, 267, false},
    {0x8006, 297, 210, false},
    {0x8007, 257, 182, false},
    {0x8008, 270, 195, false},
    {0x8009, 267, 194, false},
    {0x8010, 11, 8.5, true},
};

// A missing file, denied access and a sharing conflict all give false; the handle is closed again
// at once, so this is a probe and not a lock.
bool fileReadable(const std::u16string& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

// Clearing all 34 bytes and copying at most 33 keeps the last byte zero, so a source of 33 or more
// characters is cut but still terminated. The array reference makes the compiler reject a buffer
// of another size.
void copyAnsi33(char (&dst)[34], const char* src) {
  std::memset(dst, 0, sizeof dst);
  std::strncpy(dst, src, 33);
}

bool feederOn(CDataSource& ds) { return CurrentNumber(FindCapability(ds, CAP_FEEDERENABLED)) != 0; }

void resetToDefault(CDataSource& ds, TW_UINT16 cap) { CurrentFromDefault(FindCapability(ds, cap)); }

}  // namespace settings_detail

using namespace settings_detail;

// Returns whether the OEM module loaded, but a failed load does not stop the remaining defaults
// from being set. previewImage must already be null or come from new[], because it is freed here.
bool SessionDefaults(CDataSource& ds, HMODULE module) {
  ds.previewWidth = ds.previewHeight = 0;
  delete[] ds.previewImage;
  ds.previewImage = nullptr;
  ds.fCancelTransfer = ds.fCancelByUser = 0;
  ds.memXferLineCount = 0;
  ds.currentFavorites[0] = 0;
  std::memset(ds.histogram, 0, sizeof ds.histogram);
  ds.fPushScan = 0;
  ds.EdgesTop_mm = ds.EdgesLeft_mm = ds.EdgesBinding_mm = 0;
  ds.EdgesTop = ds.EdgesLeft = ds.EdgesBinding = 0;
  ds.ShowUI = 0;
  ds.fStopDash = 0;
  ds.hProgressDlg = ds.hPreviewWnd = ds.hMainDlg = nullptr;
  ds.fBWEnhanced = 0;
  ds.focusToPreview = 0;
  ds.fPreviewAfterScan = 0;
  ds.Brightness = ds.contrast = 0.0;
  // With a zeroed identity the protocol reads as 0.0, so PaperSizeFrame applies its old-protocol
  // B6 substitution until the application's identity is stored.
  ds.appIdentity = TW_IDENTITY{};
  ds.dsIdentity = TW_IDENTITY{};
  ds.htmlHelp = nullptr;
  ds.inProgress = ds.progressCount = ds.progressPeriod = 0;
  ds.XferFileName[0] = 0;
  ds.memXferTmpFileName.clear();
  ds.sizeCheckFlag = 0;
  ds.className.clear();
  ds.Exposure = 1;
  ds.DSState = 300;

  WCHAR pictures[MAX_PATH] = {};
  if (SHGetFolderPathW(nullptr, CSIDL_MYPICTURES, nullptr, SHGFP_TYPE_CURRENT, pictures) == S_OK) {
    std::u16string file = std::u16string(pictures) + u"\\" + ModuleBaseName(module) + u".bmp";
    // Length -1 converts the terminator too. A path that does not fit returns 0, and the name is
    // then emptied so no partial path remains.
    int n = WideCharToMultiByte(CP_ACP, 0, file.c_str(), -1, ds.XferFileName,
                                sizeof ds.XferFileName, nullptr, nullptr);
    if (n == 0) ds.XferFileName[0] = 0;
  }
  ds.UIOnly = 0;
  ds.hParent = nullptr;

  // Load has to come before the getters below, and Unload waits until GetOEMInfo, the last of
  // them, has run.
  bool bound = ds.oem.Load(module) == 0;
  ds.uMaxFavoritesLength = static_cast<TW_UINT32>(ds.oem.GetFavoritesLength());
  char text[MAX_PATH] = {};
  ds.oem.GetManufacturerA(text, MAX_PATH);
  copyAnsi33(ds.Manufacturer, text);
  ds.oem.GetProductFamilyA(text, MAX_PATH);
  copyAnsi33(ds.ProductFamily, text);
  ds.oem.GetTwaintNameA(text, MAX_PATH);
  copyAnsi33(ds.ProductName, text);
  WCHAR wide[MAX_PATH] = {};
  ds.oem.GetDialogTitle(wide, MAX_PATH);
  ds.DialogTitle = wide;
  ds.oem.GetStiDeviceNameW(wide, MAX_PATH);
  ds.StiDevice = wide;
  ds.oem.GetRegistoryGuideNameW(wide, MAX_PATH);
  ds.guidePath = wide;
  ds.oem.GetRegistoryNameW(wide, MAX_PATH);
  ds.registoryPath = wide;
  ds.oem.GetDeviceColorProfileA(ds.deviceColorProfile, sizeof ds.deviceColorProfile);

  ds.oem.GetAppPath(wide, MAX_PATH);
  ds.settingsFolder = wide;
  if (!ds.settingsFolder.empty()) {
    // Creates missing parent folders as well. The result is not tested; a folder that already
    // exists also returns a code other than success.
    SHCreateDirectoryExW(nullptr, ds.settingsFolder.c_str(), nullptr);
    ds.preference.SetSettingsFile(ds.settingsFolder + u"\\ScanConfig.cfg");
  }

  ds.fEvaluationMode = 0;
  ds.fEvaluationNegative = 1;
  ds.fEvaluationFirstScanSide = 0;
  std::u16string def = ModulePathWithoutExtension(module) + u".def";
  // Without a readable .def file the three values above stand. A missing key reads as 0 and
  // changes nothing, while POSITIVE=1 sets fEvaluationNegative to 0.
  if (fileReadable(def)) {
    if (GetPrivateProfileIntW(u"PREFERENCE", u"EVALUATION", 0, def.c_str()) != 0)
      ds.fEvaluationMode = 1;
    if (GetPrivateProfileIntW(u"PREFERENCE", u"POSITIVE", 0, def.c_str()) != 0)
      ds.fEvaluationNegative = 0;
    if (GetPrivateProfileIntW(u"PREFERENCE", u"FIRSTSCANSIDE", 0, def.c_str()) != 0)
      ds.fEvaluationFirstScanSide = 1;
  }

  ds.CryptKeyLength = ds.oem.GetOEMInfo(ds.cryptKey, sizeof ds.cryptKey);
  std::memset(&ds.deviceParameters, 0, sizeof ds.deviceParameters);
  ds.deviceFlag = 0;

  if (!ds.registoryPath.empty()) {
    HKEY key = nullptr;
    // A 32-bit process on 64-bit Windows would otherwise be redirected to the 32-bit registry
    // view.
    REGSAM view = IsWow64() ? KEY_WOW64_64KEY : 0;
    // The key is created only when opening fails, and is closed at once because only its existence
    // matters here. ReadCompatibleScan runs whichever way this ends.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, ds.registoryPath.c_str(), 0, KEY_READ | view, &key) ==
            ERROR_SUCCESS ||
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, ds.registoryPath.c_str(), 0, nullptr, 0,
                        KEY_READ | view, nullptr, &key, nullptr) == ERROR_SUCCESS)
      RegCloseKey(key);
    ReadCompatibleScan(ds);
  }

  ds.openGuard = nullptr;
  ds.scannedImage = nullptr;
  ds.oem.Unload();
  return bound;
}

// Order matters: paper size, feeder state and resolutions go back to their defaults first, because
// the frames and beforeScanFrom are computed from them.
void ResetScanSettings(CDataSource& ds) {
  for (TW_UINT16 cap : {CAP_FEEDERENABLED, CAP_DUPLEX, CAP_DUPLEXENABLED, ICAP_FLIPROTATION,
                        ICAP_PIXELTYPE, ICAP_BITDEPTH, ICAP_SUPPORTEDSIZES})
    resetToDefault(ds, cap);
  auto size = static_cast<TW_UINT16>(CurrentNumber(FindCapability(ds, ICAP_SUPPORTEDSIZES)));
  ds.AdfDuplexPaperSize = ds.flatBedPaperSize = ds.AdfPaperSize = size;
  for (TW_UINT16 cap : {ICAP_XRESOLUTION, ICAP_YRESOLUTION, ICAP_XSCALING, ICAP_YSCALING})
    resetToDefault(ds, cap);
  ds.Exposure = 1;
  UpdateFeederFrames(ds);
  UpdateScanFrame(ds);
  ds.beforeScanFrom = ScanSourceKind(ds);
  ds.Scaling_Custom_Selected = 0;
  ds.currentFavorites[0] = 0;
}

void ResetOptionSettings(CDataSource& ds) {
  ds.Invert = ds.Vertical = ds.Horizontal = ds.Sharpness = 0;
  bool erase = ds.fEvaluationMode == 0;
  // Normal mode starts with a 2 mm edge at top and left, switched on; evaluation mode starts with
  // none.
  ds.EdgesTop_mm = ds.EdgesLeft_mm = erase ? 2 : 0;
  ds.EdgesTop = ds.EdgesLeft = erase ? 1 : 0;
  ds.EdgesBinding_mm = 0;
  ds.EdgesBinding = 0;
  resetToDefault(ds, ICAP_ORIENTATION);
  // Relies on the reset above having already reached ds.Orientation.
  ds.Rotation = OrientationToRotation(ds.Orientation);
}

void ResetQualitySettings(CDataSource& ds) {
  ds.ImageAutoCorrection = 0;
  ds.SelectLevel = 0;
  ds.sRGBConversion = 0;
  for (auto& level : ds.Level) level = DsLevel{0, 100, 255, 0, 255};
  for (TW_UINT16 cap : {ICAP_THRESHOLD, ICAP_BRIGHTNESS, ICAP_CONTRAST}) resetToDefault(ds, cap);
}

bool PaperSizeInches(TW_UINT16 size, double& width, double& height) {
  for (const auto& p : kPaperSizes) {
    if (p.code != size) continue;
    width = p.inches ? p.width : p.width / 25.4;
    height = p.inches ? p.height : p.height / 25.4;
    return true;
  }
  width = height = 0;
  return false;
}

// The unit must be the one the two capabilities are currently expressed in. Units without a case,
// inches among them, pass through undivided.
void PhysicalSizeInInches(CDataSource& ds, double& width, double& height, TW_UINT16 unit) {
  width = CurrentNumber(FindCapability(ds, ICAP_PHYSICALWIDTH));
  height = CurrentNumber(FindCapability(ds, ICAP_PHYSICALHEIGHT));
  switch (unit) {
    case TWUN_CENTIMETERS:
      width /= 2.54;
      height /= 2.54;
      break;
    case TWUN_MILLIMETERS:
      width /= 25.4;
      height /= 25.4;
      break;
    case TWUN_PIXELS: {
      // Outside evaluation mode the horizontal resolution serves both axes. At 300 dpi, 2550
      // pixels become 8.5 inches; a resolution of 0 gives 0 instead of a division by zero.
      double down = ds.fEvaluationMode ? ds.YResolution : ds.XResolution;
      width = ds.XResolution > 0 ? width / ds.XResolution : 0;
      height = down > 0 ? height / down : 0;
      break;
    }
  }
}

// Fills the frame in inches. The flatbed places paper at the left edge, the feeder centres it:
// TWSS_A4 on an 8.5 inch wide feeder runs from about 0.12 to 8.38. Right and bottom are capped at
// the physical size.
void PaperSizeFrame(CDataSource& ds, TW_UINT16 size, DsFrame& frame) {
  const TW_IDENTITY& app = ds.appIdentity;
  // Protocol 1.7 and below gets 128 x 182 mm instead of 125 x 176. Only the local copy changes, so
  // the capability still reports the requested code.
  if (app.ProtocolMajor < 2 && app.ProtocolMinor <= 7 && size == TWSS_ISOB6) {
    size = TWSS_JISB6;
    TraceInfo(
        "  Protocol compatibility: change 'TWSS_B6(TWSS_ISOB6) to TWSS_JISB6' [-> TWAIN "
        "Spec 1.9 A-507]\n");
  }
  // Leaves the caller's frame exactly as it was.
  if (size == TWSS_NONE) return;
  double width = 0, height = 0, physicalWidth = 0, physicalHeight = 0;
  PaperSizeInches(size, width, height);
  PhysicalSizeInInches(ds, physicalWidth, physicalHeight, ds.Units);
  frame.top = 0;
  frame.left = feederOn(ds) ? physicalWidth / 2 - width / 2 : 0;
  frame.right = std::min(physicalWidth, frame.left + width);
  frame.bottom = std::min(physicalHeight, frame.top + height);
}

void UpdateScanFrame(CDataSource& ds) {
  auto size = static_cast<TW_UINT16>(CurrentNumber(FindCapability(ds, ICAP_SUPPORTEDSIZES)));
  PaperSizeFrame(ds, size, ds.Frame);
}

// PaperSizeFrame looks up the feeder state itself, so each supported value is made current in turn
// to compute its frame. A source whose list lacks a value keeps the old frame for it.
void UpdateFeederFrames(CDataSource& ds) {
  DsCapabilityItem* feeder = FindCapability(ds, CAP_FEEDERENABLED);
  if (feeder == nullptr || feeder->Values == nullptr || feeder->Current == nullptr) return;
  const double saved = CurrentNumber(feeder);
  auto size = static_cast<TW_UINT16>(CurrentNumber(FindCapability(ds, ICAP_SUPPORTEDSIZES)));
  const auto* values = static_cast<const TW_BOOL*>(feeder->Values);
  for (TW_UINT32 i = 0; i < feeder->ValueCount; ++i) {
    SetCurrentNumber(feeder, values[i]);
    if (values[i]) {
      PaperSizeFrame(ds, size, ds.adfFrame);
      PaperSizeFrame(ds, size, ds.adfDuplexFrame);
    } else {
      PaperSizeFrame(ds, size, ds.flatbedFrame);
    }
  }
  // Must be restored before anyone else reads the feeder state; ResetScanSettings calls
  // UpdateScanFrame and ScanSourceKind right afterwards.
  SetCurrentNumber(feeder, saved);
}

// 0 is the flatbed, 1 the feeder on one side, 2 the feeder on both. Duplex is ignored while the
// feeder is off.
TW_UINT16 ScanSourceKind(CDataSource& ds) {
  if (!feederOn(ds)) return 0;
  return CurrentNumber(FindCapability(ds, CAP_DUPLEXENABLED)) != 0 ? 2 : 1;
}

double OrientationToRotation(TW_UINT16 orientation) {
  switch (orientation) {
    case TWOR_ROT90: return 90;
    case TWOR_ROT180: return 180;
    case TWOR_ROT270: return 270;
  }
  return 0;
}

// Compares exactly, so only 90, 180 and 270 map to a turn; 450 or -90 falls back to TWOR_ROT0.
TW_UINT16 RotationToOrientation(double rotation) {
  if (rotation == 90) return TWOR_ROT90;
  if (rotation == 180) return TWOR_ROT180;
  if (rotation == 270) return TWOR_ROT270;
  return TWOR_ROT0;
}
