// platform/include/win/printoemui.h - the core printer UI's interface to a UI plug-in
// IPrintOemUI and IPrintOemUI2 (what a UI plug-in implements, methods in their slot
// order), the parameter blocks the core UI hands it, the job-attribute and upgrade
// records, and the printer-event codes. IPrintOemCommon is in win/printoem.h.
#pragma once

#include "win/compstui.h"
#include "win/printcore.h"
#include "win/printoem.h"

struct DEVQUERYPRINT_INFO;
using PDEVQUERYPRINT_INFO = DEVQUERYPRINT_INFO*;

// CommonUIProp modes: the document or the printer property sheet's option tree.
inline constexpr DWORD OEMCUIP_DOCPROP = 1;
inline constexpr DWORD OEMCUIP_PRNPROP = 2;

struct OEMCUIPPARAM;
using OEMCUIPCALLBACK = LONG(CALLBACK*)(PCPSUICBPARAM, OEMCUIPPARAM*);

/// What CommonUIProp receives: the core's option items and room for the plug-in's.
struct OEMCUIPPARAM {
  DWORD cbSize;
  POEMUIOBJ poemuiobj;
  HANDLE hPrinter;
  PWSTR pPrinterName;
  HANDLE hModule;
  HANDLE hOEMHeap;
  PDEVMODEW pPublicDM;
  PVOID pOEMDM;
  DWORD dwFlags;
  POPTITEM pDrvOptItems;
  DWORD cDrvOptItems;
  POPTITEM pOEMOptItems;  ///< null: the core asks for the count
  DWORD cOEMOptItems;
  PVOID pOEMUserData;
  OEMCUIPCALLBACK OEMCUIPCallback;
};
using POEMCUIPPARAM = OEMCUIPPARAM*;

/// The lParamInit of a plug-in's sheet function: the sheet's printer and DEVMODE.
struct OEMUIPSPARAM {
  DWORD cbSize;
  POEMUIOBJ poemuiobj;
  HANDLE hPrinter;
  PWSTR pPrinterName;
  HANDLE hModule;
  HANDLE hOEMHeap;
  PDEVMODEW pPublicDM;
  PVOID pOEMDM;   ///< the plug-in's part of the sheet's DEVMODE
  DWORD dwFlags;  ///< DM_NOPERMISSION / DPS_NOPERMISSION: nothing may change
  PVOID pOemEntry;
};
using POEMUIPSPARAM = OEMUIPSPARAM*;

/// QueryJobAttributes level 4: what the job asks and what the device does itself.
struct ATTRIBUTE_INFO_4 {
  DWORD dwJobNumberOfPagesPerSide;
  DWORD dwDrvNumberOfPagesPerSide;
  DWORD dwNupBorderFlags;
  DWORD dwJobPageOrderFlags;
  DWORD dwDrvPageOrderFlags;
  DWORD dwJobNumberOfCopies;
  DWORD dwDrvNumberOfCopies;  ///< 1: the host makes the copies
  DWORD dwColorOptimization;
  short dmPrintQuality;
  short dmYResolution;
  DWORD dwDuplexFlags;
  DWORD dwNupDirection;
  DWORD dwBookletFlags;
  DWORD dwScalingPercentX;
  DWORD dwScalingPercentY;
};
using PATTRIBUTE_INFO_4 = ATTRIBUTE_INFO_4*;

inline constexpr DWORD DONT_SEND_EXTRA_PAGES_FOR_DUPLEX = 0x00000002;

/// UpgradePrinter level 1: the printer and the folder of the old driver's files.
struct DRIVER_UPGRADE_INFO_1 {
  LPWSTR pPrinterName;
  LPWSTR pOldDriverDirectory;
};
using PDRIVER_UPGRADE_INFO_1 = DRIVER_UPGRADE_INFO_1*;

// PrinterEvent codes and flags.
inline constexpr INT PRINTER_EVENT_CONFIGURATION_CHANGE = 0;
inline constexpr INT PRINTER_EVENT_ADD_CONNECTION = 1;
inline constexpr INT PRINTER_EVENT_DELETE_CONNECTION = 2;
inline constexpr INT PRINTER_EVENT_INITIALIZE = 3;
inline constexpr INT PRINTER_EVENT_DELETE = 4;
inline constexpr INT PRINTER_EVENT_CACHE_REFRESH = 5;
inline constexpr INT PRINTER_EVENT_CACHE_DELETE = 6;
inline constexpr DWORD PRINTER_EVENT_FLAG_NO_UI = 0x00000001;

struct IPrintOemUI : IPrintOemCommon {
  virtual HRESULT PublishDriverInterface(IUnknown* pIUnknown) = 0;
  virtual HRESULT CommonUIProp(DWORD dwMode, POEMCUIPPARAM pOemCUIPParam) = 0;
  virtual HRESULT DocumentPropertySheets(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam) = 0;
  virtual HRESULT DevicePropertySheets(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam) = 0;
  virtual HRESULT DevQueryPrintEx(POEMUIOBJ poemuiobj, PDEVQUERYPRINT_INFO pDQPInfo,
                                  PDEVMODEW pPublicDM, PVOID pOEMDM) = 0;
  /// One capability of DeviceCapabilitiesW; *\p dwResult gets the answer. E_NOTIMPL: the
  /// core answers (\p dwOld is the core's own answer, when it has one).
  virtual HRESULT DeviceCapabilities(POEMUIOBJ poemuiobj, HANDLE hPrinter, PWSTR pDeviceName,
                                     WORD wCapability, PVOID pOutput, PDEVMODEW pPublicDM,
                                     PVOID pOEMDM, DWORD dwOld, DWORD* dwResult) = 0;
  virtual HRESULT UpgradePrinter(DWORD dwLevel, PBYTE pDriverUpgradeInfo) = 0;
  virtual HRESULT PrinterEvent(PWSTR pPrinterName, INT iDriverEvent, DWORD dwFlags,
                               LPARAM lParam) = 0;
  virtual HRESULT DriverEvent(DWORD dwDriverEvent, DWORD dwLevel, LPBYTE pDriverInfo,
                              LPARAM lParam) = 0;
  virtual HRESULT QueryColorProfile(HANDLE hPrinter, POEMUIOBJ poemuiobj, PDEVMODEW pPublicDM,
                                    PVOID pOEMDM, ULONG ulQueryMode, PVOID pvProfileData,
                                    ULONG* pcbProfileData, FLONG* pflProfileData) = 0;
  virtual HRESULT FontInstallerDlgProc(HWND hWnd, UINT usMsg, WPARAM wParam, LPARAM lParam) = 0;
  virtual HRESULT UpdateExternalFonts(HANDLE hPrinter, HANDLE hHeap, PWSTR pwstrCartridges) = 0;

 protected:
  ~IPrintOemUI() = default;
};

struct IPrintOemUI2 : IPrintOemUI {
  virtual HRESULT QueryJobAttributes(HANDLE hPrinter, PDEVMODEW pDevmode, DWORD dwLevel,
                                     LPBYTE lpAttributeInfo) = 0;
  virtual HRESULT HideStandardUI(DWORD dwMode) = 0;
  /// A document event of a printer DC (win/docevent.h); *\p piResult gets its answer.
  virtual HRESULT DocumentEvent(HANDLE hPrinter, HDC hdc, INT iEsc, ULONG cbIn, PVOID pvIn,
                                ULONG cbOut, PVOID pvOut, PINT piResult) = 0;

 protected:
  ~IPrintOemUI2() = default;
};

/// The class of a UI plug-in, the one the core UI asks its DllGetClassObject for.
inline constexpr CLSID CLSID_OEMUI = {
    0xABCE80D7, 0x9F46, 0x11D1, {0x88, 0x2A, 0x00, 0xC0, 0x4F, 0xB9, 0x61, 0xEC}};
inline constexpr IID IID_IPrintOemUI = {
    0x5163A6E1, 0x3C58, 0x4F21, {0x9B, 0x0E, 0x51, 0x7A, 0xD2, 0x3C, 0x60, 0x01}};
inline constexpr IID IID_IPrintOemUI2 = {
    0x5163A6E1, 0x3C58, 0x4F21, {0x9B, 0x0E, 0x51, 0x7A, 0xD2, 0x3C, 0x60, 0x02}};
