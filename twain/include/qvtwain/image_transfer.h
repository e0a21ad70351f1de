// twain/include/qvtwain/image_transfer.h - the TWAIN operations around one image
// Image information, layout, buffer sizes, file set-up and the pending count before a
// transfer; the native, file and memory transfers; the scanner opened for a piece of work
// by a DeviceOpenGuard.
#pragma once

#include "qvtwain/ds_records.h"
#include "win/twain.h"
#include "win/types.h"

class CDataSource;

/// Opens the scanner for one piece of work; only the guard that opened it closes it.
struct DeviceOpenGuard {
  DeviceOpenGuard(CDataSource& ds, bool closeAtEnd) : session(&ds), closeAtEnd(closeAtEnd ? 1 : 0) {}
  /// Closes the scanner when closeAtEnd is set.
  ~DeviceOpenGuard();
  DeviceOpenGuard(const DeviceOpenGuard&) = delete;
  DeviceOpenGuard& operator=(const DeviceOpenGuard&) = delete;

  /// \returns the device library's state code: 0 when the scanner is, or already was, open.
  TW_INT32 Open();
  void Close();

  CDataSource* session;
  BYTE opened = 0;
  BYTE closeAtEnd;
};

/// The frame at the current resolutions in pixels (y by YResolution in evaluation mode).
struct PixelFrame {
  long long x0, y0, x1, y1;
};
PixelFrame FrameToPixels(const CDataSource& ds);
/// Width and length of the image the frame gives, scaled and exchanged by a quarter turn.
void ImagePixelSize(const CDataSource& ds, long long& width, long long& length);

/// The current Frame in the current unit.
TW_FRAME CurrentLayoutFrame(CDataSource& ds);
/// The frame of the default paper size, in inches.
DsFrame DefaultLayoutFrame(CDataSource& ds);
/// Makes \p inches the Frame (the paper size becomes TWSS_NONE). \returns false, with
/// nothing changed, for a frame under 0.4 inch either way, beyond the physical size or
/// with a negative start.
bool SetLayoutFrame(CDataSource& ds, const DsFrame& inches);
/// \p frame in the current unit to inches, and back.
DsFrame LayoutFrameToInches(const CDataSource& ds, const TW_FRAME& frame);
TW_FRAME InchesToLayoutFrame(const CDataSource& ds, const DsFrame& inches);

TW_UINT16 PendingXfersMsg(pTW_IDENTITY origin, TW_UINT16 msg, TW_MEMREF data);
TW_UINT16 SetupMemXferMsg(pTW_IDENTITY origin, TW_UINT16 msg, TW_MEMREF data);
TW_UINT16 SetupFileXferMsg(pTW_IDENTITY origin, TW_UINT16 msg, TW_MEMREF data);
TW_UINT16 ImageInfoMsg(pTW_IDENTITY origin, TW_UINT16 msg, TW_MEMREF data);
TW_UINT16 ImageLayoutMsg(pTW_IDENTITY origin, TW_UINT16 msg, TW_MEMREF data);
TW_UINT16 ImageMemXferMsg(pTW_IDENTITY origin, TW_UINT16 msg, TW_MEMREF data);
TW_UINT16 ImageNativeXferMsg(pTW_IDENTITY origin, TW_UINT16 msg, TW_MEMREF data);
TW_UINT16 ImageFileXferMsg(pTW_IDENTITY origin, TW_UINT16 msg, TW_MEMREF data);

/// DG_CONTROL / DAT_PASSTHRU: the device's push-scan event, whose short record sets the
/// scan settings.
TW_UINT16 PassThruMsg(pTW_IDENTITY origin, TW_UINT16 msg, TW_MEMREF data);
