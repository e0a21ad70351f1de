// twain/include/qvtwain/dll_control.h - run-time bindings of the outside libraries
// The device, resource, colour-filter and OEM libraries are not linked: each binding
// takes the first library of the data source's folder that exports its whole set of
// entry points. Every access binds first when nothing is bound, and a missing entry point
// gives a fixed answer instead of a call.
#pragma once

#include "qvtwain/ds_records.h"
#include "win/types.h"

#include <string>
#include <vector>

/// Every "*.dll" of the folder of \p module, full paths, in FindFirstFileW order.
void ListModuleFolderDlls(HMODULE module, std::vector<std::u16string>& list);

class CDllControl {
 public:
  virtual ~CDllControl();
  virtual void SetModule(HMODULE module) { m_hSearchModule = module; }
  /// Binds the first suitable library of \p module's folder. \returns 0, or -1 for none.
  virtual int Load(HMODULE module);
  /// FreeLibrary once; at a count of 0 or below the handle is forgotten. \returns 0.
  virtual int Unload();

  HMODULE Module() const { return m_hModule; }
  int LoadCount() const { return m_loadCount; }

 protected:
  struct EntryPoint {
    const char* name;
    void** slot;
    bool optional;
  };
  /// The entry points of the role, in lookup order.
  virtual std::vector<EntryPoint> EntryPoints() = 0;
  /// Trace of a bound library, with the path as its one argument.
  virtual const char* BoundFormat() const = 0;
  /// Binds when nothing is bound. \returns true when a library is bound.
  bool Ensure();
  int BindFirstOfFolder(HMODULE module);
  void ClearEntryPoints();

  HMODULE m_hModule = nullptr;
  HMODULE m_hSearchModule = nullptr;
  int m_loadCount = 0;
};

using ProgressCallback = int (*)(int);

/// The device library: the scanner and the capability store.
class CDeviceControl : public CDllControl {
 public:
  int ScannerOpen(HMODULE module, LPCWSTR sti, LPCWSTR address, int usb, int* backSide,
                  LPCWSTR identity, int useGlobalIdentity, int* adfUnit);
  int ScannerClose();
  int DocumentInFeeder(int* count);
  int StartScan(DsDeviceParameters* p);
  int EndScan(int flag, DsDeviceParameters* p);
  void EndWait();
  int GetImage(BYTE* buffer, int* bytes, DsDeviceParameters* p, ProgressCallback cb);
  int GetImageBlockSize(DsDeviceParameters* p);
  int GetScannerEvent(BYTE* record);
  int GetScannerEventExOption(BYTE* record);
  int ReserveUnit(DsDeviceParameters* p);
  int IsReserved(int* reserved);
  void SetLocale(LPCWSTR locale);
  DsCapabilityItem* GetItemFromId(TW_UINT16 cap);
  int AddItem(DsCapabilityItem* item);

 protected:
  std::vector<EntryPoint> EntryPoints() override;
  const char* BoundFormat() const override { return " scanner dll =  %s\n"; }

 private:
  int (*m_ScannerOpen)(HMODULE, LPCWSTR, LPCWSTR, int, int*, LPCWSTR, int, int*) = nullptr;
  int (*m_ScannerClose)() = nullptr;
  int (*m_DocumentInFeeder)(int*) = nullptr;
  int (*m_StartScan)(DsDeviceParameters*) = nullptr;
  int (*m_EndScan)(int, DsDeviceParameters*) = nullptr;
  int (*m_EndWait)() = nullptr;
  int (*m_GetImage)(BYTE*, int*, DsDeviceParameters*, ProgressCallback) = nullptr;
  int (*m_GetImageBlockSize)(DsDeviceParameters*) = nullptr;
  int (*m_GetScannerEvent)(BYTE*) = nullptr;
  int (*m_GetScannerEventExOption)(BYTE*) = nullptr;
  int (*m_ReserveUnit)(DsDeviceParameters*) = nullptr;
  int (*m_IsReserved)(int*) = nullptr;
  void (*m_SetLocale)(LPCWSTR) = nullptr;
  DsCapabilityItem* (*m_GetItemFromId)(TW_UINT16) = nullptr;
  int (*m_AddItem)(DsCapabilityItem*) = nullptr;
};

/// The colour-filter library: image processing.
class CColorFilterControl : public CDllControl {
 public:
  int ImageProcessingTwain(void* record);  ///< 0 (failed) when missing
  int ImageReduceEnlarge(void* record);
  int GetDefaultThreshold();
  void MakeGammaTable(BYTE* table, int midtone, int shadow, int highlight, int low, int high);

 protected:
  std::vector<EntryPoint> EntryPoints() override;
  const char* BoundFormat() const override { return " filter dll =   %s\n"; }

 private:
  int (*m_ImageProcessingTwain)(void*) = nullptr;
  int (*m_ImageReduceEnlarge)(void*) = nullptr;
  int (*m_GetDefaultThreshold)() = nullptr;
  int (*m_SaveImageFile)() = nullptr;
  void (*m_MakeGammaTable)(BYTE*, int, int, int, int, int) = nullptr;
};

/// The resource library: icons, cursors and bitmaps.
class CResourceControl : public CDllControl {
 public:
  /// The bound library (bound first when nothing is), or null.
  HMODULE Instance() {
    Ensure();
    return m_hModule;
  }
  int GetResolutionIconId(double dpi);
  /// Bitmap \p name of the library (LoadBitmapW), bound first when needed; the caller
  /// deletes it. Null when it is missing.
  HBITMAP LoadResourceBitmap(LPCWSTR name);
  /// Cursor \p cursorId of the library at its default size, shared as LoadCursorW's (never
/// destroyed); null when it is missing.
  HCURSOR LoadResourceCursor(int cursorId);

 protected:
  std::vector<EntryPoint> EntryPoints() override;
  const char* BoundFormat() const override { return " resource dll = %s\n"; }

 private:
  int (*m_GetResolutionIconId)(double) = nullptr;
};

/// The OEM library: product identity and branding. Loaded around each use; a load while
/// bound only counts, so Open runs once per binding.
class COEMControl : public CDllControl {
 public:
  int Load(HMODULE module) override;

  void GetStiDeviceNameW(LPWSTR buffer, int size);
  void GetRegistoryNameW(LPWSTR buffer, int size);
  void GetRegistoryGuideNameW(LPWSTR buffer, int size);
  void GetDialogTitle(LPWSTR buffer, int size);
  void GetAppPath(LPWSTR buffer, int size);
  void GetTwaintNameA(LPSTR buffer, int size);
  void GetManufacturerA(LPSTR buffer, int size);
  void GetProductFamilyA(LPSTR buffer, int size);
  void GetDeviceColorProfileA(LPSTR buffer, int size);
  int GetOEMInfo(BYTE* buffer, int size);
  int GetFavoritesLength();
  int SetCIWindow(HWND control);
  void VersionDialog(HWND owner, const WORD version[4], BOOL rtl);

 protected:
  std::vector<EntryPoint> EntryPoints() override;
  const char* BoundFormat() const override { return " OEM dll =      %s\n"; }

 private:
  using WideText = void (*)(LPWSTR, int);
  using AnsiText = void (*)(LPSTR, int);
  WideText m_GetStiDeviceNameW = nullptr;
  WideText m_GetRegistoryNameW = nullptr;
  WideText m_GetRegistoryGuideNameW = nullptr;
  WideText m_GetTwaintNameW = nullptr;
  AnsiText m_GetTwaintNameA = nullptr;
  AnsiText m_GetManufacturerA = nullptr;
  AnsiText m_GetProductFamilyA = nullptr;
  AnsiText m_GetDeviceColorProfileA = nullptr;
  void (*m_VersionDialog)(HWND, WORD, WORD, WORD, WORD, BOOL, int) = nullptr;
  int (*m_SetCIWindow)(HWND) = nullptr;
  int (*m_GetPreviewButtonState)() = nullptr;
  int (*m_GetFavoritesLength)() = nullptr;
  int (*m_GetOEMInfo)(BYTE*, int) = nullptr;
  WideText m_GetAppPath = nullptr;
  WideText m_GetDialogTitle = nullptr;
  void (*m_Open)(HMODULE) = nullptr;
};
