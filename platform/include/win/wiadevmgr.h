// platform/include/win/wiadevmgr.h - the WIA device manager and the items of WIA 1.0
// The manager (CLSID_WiaDevMgr, a local server) makes the root item of a host device
// (host/sti.h) by its device id.
#pragma once

#include "win/com.h"
#include "win/wia.h"

/// An item of a WIA 1.0 device; only its type is asked for here.
struct IWiaItem : IUnknown {
  virtual HRESULT GetItemType(LONG* pItemType) = 0;

 protected:
  ~IWiaItem() = default;
};

struct IWiaDevMgr : IUnknown {
  /// The root item of device \p bstrDeviceID, one reference for the caller;
  /// WIA_S_NO_DEVICE_AVAILABLE (0x80210015) for an unknown device.
  virtual HRESULT CreateDevice(BSTR bstrDeviceID, IWiaItem** ppWiaItemRoot) = 0;

 protected:
  ~IWiaDevMgr() = default;
};

inline constexpr HRESULT WIA_S_NO_DEVICE_AVAILABLE = static_cast<HRESULT>(0x80210015u);

inline constexpr CLSID CLSID_WiaDevMgr = {
    0xA1F4E726, 0x8CF1, 0x11D1, {0xBF, 0x92, 0x00, 0x60, 0x08, 0x1E, 0xD8, 0x11}};
inline constexpr IID IID_IWiaDevMgr = {
    0x5EB2502A, 0x8CF1, 0x11D1, {0xBF, 0x92, 0x00, 0x60, 0x08, 0x1E, 0xD8, 0x11}};
inline constexpr IID IID_IWiaItem = {
    0x4DB1AD10, 0x3391, 0x11D2, {0x9A, 0x33, 0x00, 0xC0, 0x4F, 0xA3, 0x61, 0x45}};

struct DEVICEDIALOGDATA;
using PDEVICEDIALOGDATA = DEVICEDIALOGDATA*;

/// A driver's extension of the WIA dialogs: its own dialog, icon and logo for a device.
struct IWiaUIExtension : IUnknown {
  virtual HRESULT DeviceDialog(PDEVICEDIALOGDATA pDeviceDialogData) = 0;
  virtual HRESULT GetDeviceIcon(BSTR bstrDeviceId, HICON* phIcon, ULONG nSize) = 0;
  virtual HRESULT GetDeviceBitmapLogo(BSTR bstrDeviceId, HBITMAP* phBitmap, ULONG nMaxWidth,
                                      ULONG nMaxHeight) = 0;

 protected:
  ~IWiaUIExtension() = default;
};

inline constexpr IID IID_IWiaUIExtension = {
    0xDA319113, 0x50EE, 0x4C80, {0xB4, 0x60, 0x57, 0xD0, 0x05, 0xD4, 0x4A, 0x2C}};
