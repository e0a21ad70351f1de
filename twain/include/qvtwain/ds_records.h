// twain/include/qvtwain/ds_records.h - the data source's settings and exchange records
// DsCapabilityItem and DsDeviceParameters are binary interfaces with the device library
// (their 32-bit layouts are checked below); DsTwainParameters is the session's settings
// record that the capabilities point into.
#pragma once

#include "win/twain.h"
#include "win/types.h"

#include <cstddef>

/// One capability record of the device library's store: values, default and current
/// are pointers into the data source (value tables or DsTwainParameters fields).
struct DsCapabilityItem {
  TW_UINT16 Cap;
  TW_UINT16 ItemType;
  TW_UINT16 GetContainer;
  TW_UINT16 CurrentContainer;
  TW_UINT32 QuerySupport;
  TW_UINT32 ValueCount;  ///< 3 for a range: minimum, maximum, step
  void* Values;
  TW_UINT32 DefaultCount;
  void* Default;
  TW_UINT32 CurrentCount;
  void* Current;
  BYTE reserved[12];
};

#if defined(__i386__)
static_assert(sizeof(DsCapabilityItem) == 48);
static_assert(offsetof(DsCapabilityItem, Values) == 16);
static_assert(offsetof(DsCapabilityItem, Default) == 24);
static_assert(offsetof(DsCapabilityItem, Current) == 32);
#endif

/// A frame in inches.
struct DsFrame {
  double left, top, right, bottom;
};

/// One level channel of the Image Quality settings.
struct DsLevel {
  TW_UINT16 InputShadow, InputMidtone, InputHighlight, OutputLow, OutputHigh;
};

/// The TWAIN-side settings, then the session fields of the same record.
struct DsTwainParameters {
  TW_UINT16 UnitsUI = 0;
  TW_UINT16 Units = 0;
  double XScaling = 1.0;
  double XResolution = 300.0;
  double YResolution = 300.0;
  TW_UINT16 Exposure = 1;
  TW_INT32 Resolution_Custom[3] = {};
  TW_UINT16 Scaling_Custom = 0;
  TW_UINT16 Scaling_Custom_Selected = 0;
  DsFrame Frame_Custom_ScanSize{};
  TW_UINT16 ImageAutoCorrection = 0;
  TW_UINT16 SelectLevel = 0;
  DsLevel Level[4] = {};
  TW_UINT16 sRGBConversion = 0;
  double Brightness = 0.0;
  double contrast = 0.0;
  double Threshold = 128.0;
  TW_UINT16 Invert = 0, Vertical = 0, Horizontal = 0;
  TW_UINT16 Sharpness = 0;
  TW_UINT16 Orientation = 0;
  double Rotation = 0.0;
  TW_UINT16 EdgesTop_mm = 0, EdgesLeft_mm = 0, EdgesBinding_mm = 0;
  TW_UINT16 EdgesTop = 0, EdgesLeft = 0, EdgesBinding = 0;
  TW_INT16 XferCount = -1;
  TW_INT16 CurrentXferCount = 0;
  TW_UINT16 XferMech = 0;
  TW_UINT16 ScanCount = 0;
  DsFrame Frame{};
  DsFrame flatbedFrame{}, adfFrame{};
  TW_UINT16 flatBedPaperSize = 0, AdfPaperSize = 0;
  DsFrame adfDuplexFrame{};
  TW_UINT16 AdfDuplexPaperSize = 0;
  TW_UINT16 beforeScanFrom = 0;  ///< 0 glass, 1 feeder, 2 feeder double-sided
  TW_UINT16 FlipRotation = 0;

  // Session.
  TW_IDENTITY appIdentity{};  ///< Id 0: no application
  TW_IDENTITY dsIdentity{};
  TW_STATUS DSStatus{};
  TW_INT32 DSState = 300;  ///< TWAIN state times 100
  char XferFileName[260] = {};
  TW_INT32 memXferLineCount = 0;
  HWND hParent = nullptr;
  TW_INT32 ShowUI = 0;
  TW_INT32 UIOnly = 0;
  TW_BOOL Indicators = 1;
  WCHAR currentFavorites[260] = {};
  HWND hMainDlg = nullptr;
  HWND hPreviewWnd = nullptr;
  BYTE* previewImage = nullptr;
  TW_INT32 previewWidth = 0, previewHeight = 0;
  TW_INT32 histogram[4][256] = {};
  TW_INT32 PreviewZoomMode = 0;
  TW_INT32 PreviewZoomed = 0;
  TW_INT32 fStopDash = 0;
  TW_INT32 fB_SeriesStandard = 0;
  HWND hProgressDlg = nullptr;
  TW_INT32 inProgress = 0, progressCount = 0, progressPeriod = 0;
  TW_INT32 fCancelByUser = 0, fCancelTransfer = 0, fPushScan = 0, fBWEnhanced = 0;
  TW_INT32 fCompatibleScan = 0, fPreviewAfterScan = 0;
};

/// The shape of the processed image, fixed when its scan ends: the transfers copy it out
/// by these values, whatever the capabilities say afterwards.
struct ScanGeometry {
  TW_INT32 width = 0, height = 0;  ///< before any quarter turn of the copy-out
  TW_INT32 bitsPerPixel = 0;       ///< 0: no image
  TW_UINT16 orientation = 0, horizontal = 0, vertical = 0;
  double xResolution = 0, yResolution = 0;  ///< dots per inch
  unsigned long long imageBytes = 0;         ///< bytes of the processed image held
};

/// What the device library is given for a scan (1664 bytes).
struct DsDeviceParameters {
  TW_INT32 fADF;
  TW_INT32 fADFDuplex;
  TW_UINT16 wOriginalBinding;
  TW_INT32 fPreview;
  TW_INT32 fPushScan;
  TW_UINT8 wThreshold;
  TW_UINT16 wXResolution;
  TW_UINT16 wYResolution;
  TW_INT32 imageType;
  RECT rcScan;
  TW_INT32 uDevicebpp;
  TW_UINT16 wXDeviceResolution;
  TW_UINT16 wYDeviceResolution;
  RECT rcDevice;
  RECT rcScanReq;
  BYTE reserved88[4];
  TW_INT32 pTemp_size;
  TW_INT32 remainLines;
  WCHAR userName[40];
  WCHAR password[130];
  WCHAR groupName[40];
  TW_INT32 cryptKeyLength;
  BYTE cryptKey[56];
  TW_INT32 lOriginalImageSize;
  TW_INT32 lCompressedImageSize;
  TW_UINT8 BlockImageType;
  TW_INT32 fCompress;
  TW_INT32 fRawRaster;
  TW_UINT16 pageCount;
  TW_INT32 fFirstScanSide;
  TW_INT32 fUSB;
  WCHAR connectAddress[260];
  WCHAR globalIdentity[260];
  TW_INT32 useGlobalIdentity;
  TW_UINT16 brightness;
  TW_UINT16 contrast;
  TW_UINT16 sharpness;
  TW_UINT16 exposure;
};

static_assert(sizeof(DsDeviceParameters) == 1664);
static_assert(offsetof(DsDeviceParameters, wXResolution) == 22);
static_assert(offsetof(DsDeviceParameters, imageType) == 28);
static_assert(offsetof(DsDeviceParameters, pTemp_size) == 92);
static_assert(offsetof(DsDeviceParameters, userName) == 100);
static_assert(offsetof(DsDeviceParameters, password) == 180);
static_assert(offsetof(DsDeviceParameters, cryptKeyLength) == 520);
static_assert(offsetof(DsDeviceParameters, BlockImageType) == 588);
static_assert(offsetof(DsDeviceParameters, pageCount) == 600);
static_assert(offsetof(DsDeviceParameters, connectAddress) == 612);
static_assert(offsetof(DsDeviceParameters, globalIdentity) == 1132);
static_assert(offsetof(DsDeviceParameters, useGlobalIdentity) == 1652);
static_assert(offsetof(DsDeviceParameters, exposure) == 1662);
