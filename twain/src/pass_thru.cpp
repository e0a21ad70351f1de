// twain/src/pass_thru.cpp - the push-scan event of the device (DAT_PASSTHRU)
// The event record lies in the application's buffer and is read only when DataBytes
// holds the whole record. The short record's settings are taken over one by one; a
// resolution outside the capability's range leaves the current one.

#include "qvtwain/image_transfer.h"

#include "qvtwain/capability_store.h"
#include "qvtwain/colour_mode.h"
#include "qvtwain/data_source.h"
#include "qvtwain/scan_errors.h"
#include "qvtwain/session_settings.h"
#include "qvtwain/trace.h"

namespace passthru_detail {

// A first byte with this value marks the long record; PassThruMsg takes any other first byte as a
// short one. The choice sets both the bytes needed and the device call.
constexpr BYTE kLongRecordKind = 34;
constexpr TW_UINT32 kShortRecordBytes = 32, kLongRecordBytes = 96;
constexpr int kMaxEventAttempts = 2;

// The step of the capability's FIX32 range, 0 when the record is not one.
double rangeStep(CDataSource& ds, TW_UINT16 cap) {
  // The values are read as doubles although the item type is TWTY_FIX32. Index 2 is the step;
  // resolutionAllowed uses 0 and 1 as the ends. A result of 0 makes the caller's contrast or
  // brightness product 0 instead of failing.
  DsCapabilityItem* item = FindCapability(ds, cap);
  if (item == nullptr || item->ItemType != TWTY_FIX32 || item->GetContainer != TWON_RANGE ||
      item->Values == nullptr)
    return 0;
  return static_cast<const double*>(item->Values)[2];
}

// The colour mode of the record's colour byte, -1 to keep the current one.
int colourModeOf(BYTE code) {
  // Code 4 and codes above 5 match no case and give -1, so the mode stays as it is.
  switch (code) {
    case 0:
    case 1: return 1;
    case 2:
    case 3: return 4;
    case 5: return 5;
  }
  return -1;
}

// A mode of -1 would come out as TWPT_BW here, so the caller tests for it first.
TW_UINT16 pixelTypeOfMode(int mode) { return mode < 4 ? TWPT_BW : mode == 4 ? TWPT_GRAY : TWPT_RGB; }

// Whether \p dpi lies in the range of \p cap for the pixel type the scan will have.
bool resolutionAllowed(CDataSource& ds, TW_UINT16 cap, int mode, double dpi) {
  // takeShortRecord sets the new mode after this test, so the range is looked up by the coming
  // pixel type. The capability's own values decide when the mode is kept or has no range.
  if (mode >= 0) {
    if (const double* range = ResolutionRangeFor(ds, cap, pixelTypeOfMode(mode)))
      return dpi >= range[0] && dpi <= range[1];
  }
  DsCapabilityItem* item = FindCapability(ds, cap);
  if (item == nullptr) return false;
  if (item->GetContainer == TWON_RANGE && item->ItemType == TWTY_FIX32 && item->Values != nullptr) {
    const auto* range = static_cast<const double*>(item->Values);
    return dpi >= range[0] && dpi <= range[1];
  }
  return false;
}

// TWSS code of the record's paper byte, TWSS_NONE to keep the paper size.
bool paperSizeOf(BYTE code, TW_UINT16& size) {
  static const TW_UINT16 kSizes[10] = {TWSS_A4,    TWSS_A5,     TWSS_JISB5,       TWSS_USLETTER,
                                       TWSS_USEXECUTIVE, TWSS_USLEGAL, 0x8000, TWSS_ISOB5, 0,
                                       TWSS_USSTATEMENT};
  // Code 8 has no size in the table, and codes above 9 would read past its end. Both leave size
  // untouched.
  if (code > 9 || code == 8) return false;
  size = kSizes[code];
  return true;
}

// Tenths of an inch to whole millimetres, cut and not rounded: 5 gives 12.7 and so 12.
TW_UINT16 tenthsToMm(BYTE value) { return static_cast<TW_UINT16>(static_cast<int>(value * 25.4 / 10)); }

// Reads and writes bytes up to index 22, so the caller must have checked for kShortRecordBytes
// first. Byte 22 is written back into the application's own buffer.
void takeShortRecord(CDataSource& ds, BYTE* r) {
  r[22] = 1;
  ds.fPushScan = 1;
  TraceInfo("+++ SWITCH TO PUSH SCAN MODE +++\n");
  if (DsCapabilityItem* loaded = FindCapability(ds, CAP_FEEDERLOADED))
    SetCurrentNumber(FindCapability(ds, CAP_FEEDERENABLED), CurrentNumber(loaded));

  const int mode = colourModeOf(r[12]);
  // High byte first: 1 and 44 give 256 + 44 = 300 dpi.
  const double x = (r[4] << 8) | r[5], y = (r[6] << 8) | r[7];
  if (resolutionAllowed(ds, ICAP_XRESOLUTION, mode, x)) ds.XResolution = x;
  if (resolutionAllowed(ds, ICAP_YRESOLUTION, mode, y)) ds.YResolution = y;
  TraceInfo("    Resolution: %d x %d\n", static_cast<int>(ds.XResolution),
            static_cast<int>(ds.YResolution));

  // Codes 1 and 2 lie three steps either side of 0: with a step of 10 they give -30 and 30.
  // Another code keeps the contrast.
  const double contrastStep = rangeStep(ds, ICAP_CONTRAST);
  if (r[9] == 0) ds.contrast = 0;
  if (r[9] == 1) ds.contrast = -3 * contrastStep;
  if (r[9] == 2) ds.contrast = 3 * contrastStep;
  TraceInfo("    Contrast:   %d\n", static_cast<int>(ds.contrast));
  // Byte 128 is the middle: 138 with a step of 2 gives 20, 118 gives -20.
  ds.Brightness = (r[10] - 128) * rangeStep(ds, ICAP_BRIGHTNESS);
  TraceInfo("    Brightness: %d\n", static_cast<int>(ds.Brightness));
  ds.Threshold = r[11] == 0 ? 128 : r[11];
  TraceInfo("    Threshold:  %d\n", static_cast<int>(ds.Threshold));

  if (mode >= 0) SetColourMode(ds, mode);

  // Bits 5 and 6 pick the entry: 0x40 gives index 2 and so exposure 3.
  static const TW_UINT16 kExposure[4] = {0, 2, 3, 1};
  ds.Exposure = kExposure[(r[14] & 0x60) >> 5];
  TraceInfo("    Exposure:   %d\n", ds.Exposure);
  // The pattern 0x80 has no case and leaves the sharpness as it was.
  switch (r[15] & 0xC0) {
    case 0x00: ds.Sharpness = 0; break;
    case 0x40: ds.Sharpness = 1; break;
    case 0xC0: ds.Sharpness = 2; break;
  }
  TraceInfo("    Sharpness:  %d\n", ds.Sharpness);

  // Both bits of a pair must be set for tenths of an inch; otherwise the bytes are taken as
  // millimetres. Top and left share one pair, the binding has its own.
  const bool edgesInTenths = (r[16] & 0xC0) == 0xC0, bindingInTenths = (r[16] & 0x30) == 0x30;
  ds.EdgesTop_mm = edgesInTenths ? tenthsToMm(r[17]) : r[17];
  ds.EdgesLeft_mm = edgesInTenths ? tenthsToMm(r[18]) : r[18];
  ds.EdgesBinding_mm = bindingInTenths ? tenthsToMm(r[19]) : r[19];
  ds.EdgesTop = ds.EdgesLeft = ds.EdgesBinding = 1;
  TraceInfo("    Erase Edge: [LEFT] %dmm, [TOP] %dmm, [BINDING] %dmm\n", ds.EdgesLeft_mm,
            ds.EdgesTop_mm, ds.EdgesBinding_mm);

  TW_UINT16 size = 0;
  DsCapabilityItem* sizes = FindCapability(ds, ICAP_SUPPORTEDSIZES);
  if (paperSizeOf(r[3], size)) SetCurrentNumber(sizes, size);
  UpdateScanFrame(ds);
  TraceInfo("    Paper:      %d -> (%.2f, %.2f)-(%.2f, %.2f) inches\n",
            static_cast<int>(CurrentNumber(sizes)), ds.Frame.left, ds.Frame.top, ds.Frame.right,
            ds.Frame.bottom);
}

}  // namespace passthru_detail

using namespace passthru_detail;

TW_UINT16 PassThruMsg(pTW_IDENTITY, TW_UINT16, TW_MEMREF data) {
  CDataSource& ds = *TheDataSource();
  ds.DSStatus.ConditionCode = TWCC_SUCCESS;
  if (ds.DSState < 400 || ds.DSState > 700) {
    ds.DSStatus.ConditionCode = TWCC_SEQERROR;
    return TWRC_FAILURE;
  }
  auto* pass = static_cast<TW_PASSTHRU*>(data);
  if (pass == nullptr) {
    ds.DSStatus.ConditionCode = TWCC_BADVALUE;
    return TWRC_FAILURE;
  }
  // Cleared before the direction test, so an early return does not leave the application's old
  // count standing.
  pass->DataBytesXfered = 0;
  if (pass->Direction < 1 || pass->Direction > 3) return TWRC_SUCCESS;

  for (int attempt = 0; attempt < kMaxEventAttempts; ++attempt) {
    auto* record = static_cast<BYTE*>(pass->pData);
    // The first byte is read only once DataBytes says that there is one.
    const bool isLong = record != nullptr && pass->DataBytes >= 1 && record[0] == kLongRecordKind;
    const TW_UINT32 need = isLong ? kLongRecordBytes : kShortRecordBytes;
    if (record == nullptr || pass->DataBytes < need) {
      TraceError("PassThruMsg: Low Memory\n");
      LogParameters(&ds, nullptr, "PassThruMsg", "Low Memory");
      ds.DSStatus.ConditionCode = TWCC_LOWMEMORY;
      return TWRC_FAILURE;
    }
    // The scanner stays open for the transfer that follows.
    DeviceOpenGuard guard(ds, false);
    // The guard lives for one attempt and is gone before the next begins. A failed open skips the
    // event call and shares its error path.
    TW_INT32 state = guard.Open();
    if (state == 0)
      state = isLong ? ds.device.GetScannerEventExOption(record) : ds.device.GetScannerEvent(record);
    if (state != 0) {
      TW_UINT16 rc = TWRC_SUCCESS;
      // An answer of 2 ends the call with the return code filled in here; another answer goes on
      // to the next attempt, if one is left.
      if (ConvertAndDeviceErrorMessage(ds, state, rc, nullptr) == 2) return rc;
      continue;
    }
    if (!isLong) {
      takeShortRecord(ds, record);
      pass->DataBytesXfered = kShortRecordBytes;
    }
    return TWRC_SUCCESS;
  }
  return TWRC_SUCCESS;
}
