// twain/src/scan_errors.cpp - device state codes to TWAIN return and condition codes
// Every failure ends the scan, closes the device, is logged with the settings dumps and,
// with a message id, shown to the user.

#include "qvtwain/scan_errors.h"

#include "qvtwain/data_source.h"
#include "qvtwain/message_box.h"
#include "qvtwain/trace.h"

#include <cstdio>

namespace scanerrors_detail {

// Maps a numeric device state to a TWAIN return code, condition code and message number, then acts
// on it. ConvertAndDeviceErrorMessage looks the state up through DeviceErrorFor, stores both
// codes, and for a nonzero state ends the scan and closes the scanner before it logs or shows
// anything. A device-side cancel leaves early, with one trace line and no message box.
constexpr TW_INT32 kCancelledByDevice = 0x60000;

}  // namespace scanerrors_detail

DeviceErrorRow DeviceErrorFor(TW_INT32 state, bool usb) {
  switch (state) {
    case 0: return {TWRC_SUCCESS, TWCC_SUCCESS, 0};
    case -1:
    case 0x10400: return {TWRC_CHECKSTATUS, TWCC_CHECKDEVICEONLINE, 60201};
    case -2: return {TWRC_CHECKSTATUS, TWCC_CHECKDEVICEONLINE, 60213};
    case -3: return {TWRC_FAILURE, TWCC_LOWMEMORY, 60212};
    case -4: return {TWRC_FAILURE, TWCC_OPERATIONERROR, 60205};
    // The connection type changes the message number here and in the fallback row below: state -5
    // gives 60201 over USB and 60209 otherwise.
    case -5: return {TWRC_FAILURE, TWCC_OPERATIONERROR, usb ? 60201 : 60209};
    case -7: return {TWRC_CHECKSTATUS, TWCC_CHECKDEVICEONLINE, 60211};
    case -8: return {TWRC_CHECKSTATUS, TWCC_CHECKDEVICEONLINE, 60210};
    case -10: return {TWRC_FAILURE, TWCC_OPERATIONERROR, 60214};
    case 0x18000:
    case 0x18001:
    case 0x18002: return {TWRC_FAILURE, TWCC_PAPERJAM, 60203};
    case 0x19000: return {TWRC_FAILURE, TWCC_PAPERJAM, 60215};
    case 0x23A00: return {TWRC_FAILURE, TWCC_PAPERJAM, 60105};
    case 0x25300: return {TWRC_FAILURE, TWCC_PAPERJAM, 60202};
    case scanerrors_detail::kCancelledByDevice: return {TWRC_CANCEL, TWCC_OPERATIONERROR, 0};
  }
  return {TWRC_FAILURE, TWCC_OPERATIONERROR, usb ? 60204 : 60209};
}

// Returns 1 for state 0 and 2 for anything else, cancel included. The condition code is written in
// both cases, so a successful call resets an older one.
int ConvertAndDeviceErrorMessage(CDataSource& ds, TW_INT32 state, TW_UINT16& returnCode,
                                 HWND window) {
  DeviceErrorRow row = DeviceErrorFor(state, ds.fUSB != 0);
  returnCode = row.returnCode;
  ds.DSStatus.ConditionCode = row.conditionCode;
  if (state == 0) return 1;
  ds.device.EndScan(1, &ds.deviceParameters);
  ds.device.ScannerClose();
  // Bit 0 is cleared together with the close, so code that tests it does not close the scanner
  // twice.
  ds.deviceFlag &= ~1u;
  if (state == scanerrors_detail::kCancelledByDevice) {
    TraceInfo(" Cancel by device. [0x%8X]\n", static_cast<unsigned>(state));
    return 2;
  }
  char text[160];
  std::snprintf(text, sizeof text,
                "DeviceErrorMessage: state = 0x%08X(%d), twRc:%d, conditionCode:%d mesId:%d",
                static_cast<unsigned>(state), state, row.returnCode, row.conditionCode,
                row.messageId);
  TraceError("%s\n", text);
  LogParameters(&ds, &ds.deviceParameters, "ConvertAndDeviceErrorMessage", text);
  if (row.messageId != 0 && ds.ShowUI) ErrorMessageBox(window, row.messageId, &ds);
  return 2;
}
