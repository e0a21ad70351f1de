// platform/include/win/sti.h - the still-image service: IStillImage, its device records
// and StiCreateInstanceW
// The service knows the host's devices (host/sti.h): their records, local (friendly)
// names and values, which it keeps in each device's own registry key. Lists and records
// it hands out are one LocalAlloc block each (the strings after the records), freed with
// LocalFree.
#pragma once

#include "win/com.h"
#include "win/error.h"

inline constexpr DWORD STI_VERSION = 0x01000002;  // STI_VERSION_REAL | STI_VERSION_FLAG_UNICODE
inline constexpr DWORD STI_MAX_INTERNAL_NAME_LENGTH = 128;

using STI_DEVICE_TYPE = DWORD;
inline constexpr STI_DEVICE_TYPE StiDeviceTypeDefault = 0;
inline constexpr STI_DEVICE_TYPE StiDeviceTypeScanner = 1;
inline constexpr STI_DEVICE_TYPE StiDeviceTypeDigitalCamera = 2;
inline constexpr STI_DEVICE_TYPE StiDeviceTypeStreamingVideo = 3;
/// The device type sits in the high word of a record's DeviceType, the subtype below it.
inline constexpr STI_DEVICE_TYPE GET_STIDEVICE_TYPE(DWORD dwDevType) { return dwDevType >> 16; }
inline constexpr DWORD GET_STIDEVICE_SUBTYPE(DWORD dwDevType) { return dwDevType & 0xFFFF; }

inline constexpr DWORD STIEDFL_ALLDEVICES = 0x00000000;
inline constexpr DWORD STIEDFL_ATTACHEDONLY = 0x00000001;

struct STI_DEV_CAPS {
  DWORD dwGeneric;
};

struct STI_DEVICE_INFORMATIONW {
  DWORD dwSize;
  STI_DEVICE_TYPE DeviceType;
  WCHAR szDeviceInternalName[STI_MAX_INTERNAL_NAME_LENGTH];
  STI_DEV_CAPS DeviceCapabilitiesA;
  DWORD dwHardwareConfiguration;
  LPWSTR pszVendorDescription;
  LPWSTR pszDeviceDescription;
  LPWSTR pszPortName;
  LPWSTR pszPropProvider;
  LPWSTR pszLocalName;
  LPWSTR pszUiDll;
  LPWSTR pszServer;
};
using PSTI_DEVICE_INFORMATIONW = STI_DEVICE_INFORMATIONW*;

struct IStillImageW : IUnknown {
  virtual HRESULT Initialize(HINSTANCE hinst, DWORD dwVersion) = 0;
  /// Every device of type \p dwType (StiDeviceTypeDefault: all) as one block of
  /// STI_DEVICE_INFORMATIONW records for LocalFree.
  virtual HRESULT GetDeviceList(DWORD dwType, DWORD dwFlags, DWORD* pdwItemsReturned,
                                LPVOID* ppBuffer) = 0;
  /// One device's record, a block for LocalFree; STIERR_INVALID_DEVICE_NAME when unknown.
  virtual HRESULT GetDeviceInfo(LPWSTR pwszDeviceName, LPVOID* ppBuffer) = 0;
  virtual HRESULT CreateDevice(LPWSTR pwszDeviceName, DWORD dwMode, IUnknown** pDevice,
                               IUnknown* punkOuter) = 0;
  /// A device value as RegQueryValueExW reads it: HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)
  /// when missing, HRESULT_FROM_WIN32(ERROR_MORE_DATA) when \p cbData is too small (it then
  /// holds the size).
  virtual HRESULT GetDeviceValue(LPWSTR pwszDeviceName, LPWSTR pValueName, LPDWORD pType,
                                 LPBYTE pData, LPDWORD cbData) = 0;
  virtual HRESULT SetDeviceValue(LPWSTR pwszDeviceName, LPWSTR pValueName, DWORD Type, LPBYTE pData,
                                 DWORD cbData) = 0;
  virtual HRESULT GetSTILaunchInformation(LPWSTR pwszDeviceName, DWORD* pdwEventCode,
                                          LPWSTR pwszEventName) = 0;
  virtual HRESULT RegisterLaunchApplication(LPWSTR pwszAppName, LPWSTR pwszCommandLine) = 0;
  virtual HRESULT UnregisterLaunchApplication(LPWSTR pwszAppName) = 0;
  virtual HRESULT EnableHwNotifications(LPCWSTR pwszDeviceName, BOOL bNewState) = 0;
  virtual HRESULT GetHwNotificationState(LPCWSTR pwszDeviceName, BOOL* pbCurrentState) = 0;
  virtual HRESULT RefreshDeviceBus(LPCWSTR pwszDeviceName) = 0;
  virtual HRESULT LaunchApplicationForDevice(LPWSTR pwszDeviceName, LPWSTR pwszAppName,
                                             LPVOID pStiNotify) = 0;
  /// Writes the record's local name (and the other changeable fields) back to the
  /// device named by its szDeviceInternalName.
  virtual HRESULT SetupDeviceParameters(PSTI_DEVICE_INFORMATIONW pDevInfo) = 0;
  virtual HRESULT WriteToErrorLog(DWORD dwMessageType, LPCWSTR pszMessage) = 0;

 protected:
  ~IStillImageW() = default;
};
using IStillImage = IStillImageW;
using PSTIW = IStillImageW*;

inline constexpr HRESULT STIERR_INVALID_DEVICE_NAME = static_cast<HRESULT>(0x8007007Bu);

/// The still-image object, one reference for the caller. E_INVALIDARG for a null \p ppSti,
/// STIERR_OLD_VERSION (0x80070481) for a version without the Unicode flag, CLASS_E_NOAGGREGATION
/// with an outer unknown.
HRESULT StiCreateInstanceW(HINSTANCE hinst, DWORD dwVer, PSTIW* ppSti, LPUNKNOWN punkOuter);
