// twain/include/qvtwain/data_source.h - the session object, the entry and the triplets
// One CDataSource per process, reached through TheDataSource(); DS_Entry checks the
// calling application, dispatches the triplet through the DG_CONTROL and DG_IMAGE tables
// and keeps the TWAIN state as the state number times 100.
#pragma once

#include "qvtwain/dialog_messages.h"
#include "qvtwain/dll_control.h"
#include "qvtwain/ds_records.h"
#include "qvtwain/language.h"
#include "qvtwain/preference.h"
#include "win/twain.h"

#include <string>

struct DeviceOpenGuard;

class CDataSource : public DsTwainParameters {
 public:
  HMODULE hModule = nullptr;  ///< the data source itself

  CDeviceControl device;
  CResourceControl resource;
  CColorFilterControl colorFilter;
  COEMControl oem;

  LanguageFile language;          ///< the texts by string id and the language code
  CHtmlHelp* htmlHelp = nullptr;  ///< made on first use, deleted at detach
  bool rightToLeft = false;       ///< interface laid out right to left

  std::u16string className;
  TW_INT32 focusToPreview = 0;
  TW_UINT32 uMaxFavoritesLength = 24;
  BYTE fEvaluationMode = 0, fEvaluationNegative = 1, fEvaluationFirstScanSide = 0;
  char Manufacturer[34] = {}, ProductFamily[34] = {}, ProductName[34] = {};
  std::u16string StiDevice, DialogTitle, guidePath, registoryPath;
  std::u16string settingsFolder;
  TW_INT32 PreviewButtonEnabled = 0;
  TW_INT32 CryptKeyLength = 0;
  BYTE cryptKey[64] = {};
  char deviceColorProfile[260] = {};
  TW_INT32 fUSB = 1;
  DWORD deviceFlag = 0;  ///< bit 0: the scanner is open

  DsDeviceParameters deviceParameters{};

  DeviceOpenGuard* openGuard = nullptr;  ///< long-lived open of the memory transfer
  void* scannedImage = nullptr;  ///< memory block or file view
  std::u16string memXferTmpFileName;
  TW_INT32 sizeCheckFlag = 0;  ///< 2: the scanned image is held in memory
  TW_UINT16 OrientationTemp = 0;
  TW_INT32 fADFUnit = 0, fBackSide = 0;
  ScanGeometry scanGeometry;  ///< of scannedImage

  HWND hPages[kPageCount] = {};  ///< the main dialog's pages, while it exists
  bool parentDisabled = false;   ///< MSG_ENABLEDS disabled hParent (ModalUI)

  CPreference preference;
  TW_INT32 isSBMScan = 0;
};

/// The process-wide session, null before attach and after detach.
CDataSource* TheDataSource();

/// Process attach: builds the session. \returns false (the load fails) when it cannot be
/// made or the OEM library gives no STI device name.
bool DsProcessAttach(HMODULE module);
/// Process detach: ends the session.
void DsProcessDetach();

/// The TWAIN entry of the data source.
TW_UINT16 DsEntry(pTW_IDENTITY origin, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data);

/// Operations of the dispatch tables: the whole triplet in, the return code out; each
/// sets DSStatus.ConditionCode.
TW_UINT16 IdentityMsg(pTW_IDENTITY origin, TW_UINT16 msg, TW_MEMREF data);
TW_UINT16 UserInterfaceMsg(pTW_IDENTITY origin, TW_UINT16 msg, TW_MEMREF data);
TW_UINT16 StatusMsg(pTW_IDENTITY origin, TW_UINT16 msg, TW_MEMREF data);
TW_UINT16 XferGroupMsg(pTW_IDENTITY origin, TW_UINT16 msg, TW_MEMREF data);
TW_UINT16 CapabilityMsg(pTW_IDENTITY origin, TW_UINT16 msg, TW_MEMREF data);
TW_UINT16 CustomDsDataMsg(pTW_IDENTITY origin, TW_UINT16 msg, TW_MEMREF data);

using DsOperation = TW_UINT16 (*)(pTW_IDENTITY origin, TW_UINT16 msg, TW_MEMREF data);
struct DsDispatchEntry {
  TW_UINT16 dat;
  DsOperation operation;  ///< null ends the table
};
/// The DG_CONTROL and DG_IMAGE tables, each ended by an empty entry.
const DsDispatchEntry* ControlDispatchTable();
const DsDispatchEntry* ImageDispatchTable();

TW_UINT16 OpenDS(CDataSource& ds, pTW_IDENTITY origin, pTW_IDENTITY dsIdentity);
TW_UINT16 CloseDS(CDataSource& ds);
TW_UINT16 EnableDS(CDataSource& ds, const TW_USERINTERFACE& ui, bool uiOnly);
TW_UINT16 DisableDS(CDataSource& ds);

/// Fills \p identity as the source's identity in \p state (Id cleared in 100-300).
void FillSourceIdentity(CDataSource& ds, TW_IDENTITY& identity, TW_INT32 state);

/// The source's messages to the application through "TWAIN_32.DLL"; dropped when the
/// manager or its entry cannot be found. NotifyXferReady first sets state 600.
void NotifyXferReady(CDataSource& ds);
void NotifyCloseDSReq(CDataSource& ds);
void NotifyCloseDSOK(CDataSource& ds);

/// The four parts of the file version of \p module (all 0 without a version resource).
void GetModuleFileVersion(HMODULE module, WORD parts[4]);
/// "C:\x\name.ds" -> "name"; -> "C:\x\"; -> "C:\x\name".
std::u16string ModuleBaseName(HMODULE module);
std::u16string ModuleFolder(HMODULE module);
std::u16string ModulePathWithoutExtension(HMODULE module);
