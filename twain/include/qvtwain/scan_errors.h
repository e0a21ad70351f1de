// twain/include/qvtwain/scan_errors.h - device state codes to TWAIN codes and messages
#pragma once

#include "win/twain.h"
#include "win/types.h"

class CDataSource;

/// One row of the device-error table.
struct DeviceErrorRow {
  TW_UINT16 returnCode;
  TW_UINT16 conditionCode;
  int messageId;  ///< 0: no message
};
/// The row of device state \p state (\p usb: a USB connection).
DeviceErrorRow DeviceErrorFor(TW_INT32 state, bool usb);

/// Maps \p state, writes \p returnCode and the condition code; for a failure ends the
/// scan, closes the device, hides \p window and shows the message. \returns 1 when the
/// work may go on (state 0), 2 when it must stop.
int ConvertAndDeviceErrorMessage(CDataSource& ds, TW_INT32 state, TW_UINT16& returnCode,
                                 HWND window);
