// twain/src/data_source.cpp - the session, DS_Entry's checks and dispatch, the identity,
// open, close, enable and disable operations, status, transfer group and the
// notifications to the application

#include "qvtwain/data_source.h"

#include "qvtwain/capability_store.h"
#include "qvtwain/ds_text.h"
#include "qvtwain/image_transfer.h"
#include "qvtwain/main_dialog.h"
#include "qvtwain/scan_errors.h"
#include "qvtwain/message_box.h"
#include "qvtwain/session_settings.h"
#include "qvtwain/settings_record.h"
#include "qvtwain/trace.h"
#include "qvtwain/twain_names.h"
#include "win/commctrl.h"
#include "win/error.h"
#include "win/file.h"
#include "win/memory.h"
#include "win/module.h"
#include "win/power.h"
#include "win/profile.h"
#include "win/registry.h"
#include "win/system.h"
#include "win/user.h"
#include "win/version.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace datasource_detail {

// Runs one TWAIN session in one process-wide object, g_source, from attach to detach. DsEntry
// checks the caller, offers window messages to the open dialogs and otherwise finds the operation
// by data group and type in two tables. Operations report a failure by storing a condition code in
// the session, which StatusMsg hands out and clears. DSState orders the calls: OpenDS moves it
// from 300 to 400, EnableDS to 500 or, without a user interface, to 600, DisableDS back to 400 and
// CloseDS to 300. These four answer a wrong state with TWCC_SEQERROR.
CDataSource* g_source = nullptr;

constexpr char kPushScanHelper[] = "Vadu Zazar Izazudo";
constexpr int kOpenAttempts = 31;
// With 31 attempts there are at most 30 of these waits, so a busy scanner holds OpenDS for about
// 30 seconds plus the time of the opens themselves.
constexpr DWORD kBusyWaitMs = 1000;
constexpr TW_INT32 kScannerBusy = -4;
constexpr DWORD kRtlLayoutBit = 123;  // Unicode-subset bit: layout progress right to left

// Clears the whole field first and copies at most size - 1 characters, so the text ends in a null
// with no old bytes behind it. size must be at least 1, or the length wraps round.
void copyField(char* dst, size_t size, const char* src) {
  std::memset(dst, 0, size);
  std::strncpy(dst, src, size - 1);
}

std::u16string moduleFileName(HMODULE module) {
  WCHAR path[MAX_PATH] = {};
  DWORD n = GetModuleFileNameW(module, path, MAX_PATH);
  return std::u16string(path, std::min<DWORD>(n, MAX_PATH));
}

// Asks the user locale's font signature first, then falls back on the first two letters of the
// language code in upper case, so "he-IL" matches "HE".
bool rightToLeftLocale(const std::u16string& languageCode) {
  WCHAR signature[16] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_FONTSIGNATURE, signature, 16) != 0) {
    DWORD usb[4];
    // The signature begins with four DWORDs of subset bits. Bit 123 lies in usb[3], as 123 / 32 =
    // 3, under the mask 1 << 27, as 123 % 32 = 27.
    std::memcpy(usb, signature, sizeof usb);
    if (usb[kRtlLayoutBit / 32] & (1u << (kRtlLayoutBit % 32))) return true;
  }
  if (languageCode.size() < 2) return false;
  auto up = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c; };
  std::u16string two{up(languageCode[0]), up(languageCode[1])};
  for (const char16_t* rtl : {u"AR", u"HE", u"UR", u"SY", u"DI"})
    if (two == rtl) return true;
  return false;
}

// Returns 0 for a missing key or value, for a type other than REG_DWORD and for data longer than
// four bytes; a caller cannot tell these from a stored 0.
DWORD readMachineDword(const std::u16string& keyName, const char16_t* value) {
  HKEY key = nullptr;
  REGSAM access = KEY_READ | (IsWow64() ? KEY_WOW64_64KEY : 0);
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyName.c_str(), 0, access, &key) != ERROR_SUCCESS)
    return 0;
  DWORD data = 0, size = sizeof data, type = 0;
  LSTATUS rc = RegQueryValueExW(key, value, nullptr, &type, reinterpret_cast<LPBYTE>(&data), &size);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS && type == REG_DWORD ? data : 0;
}

// Sends msg with the source as origin and the application as destination. Without the manager
// library or its export the message is dropped silently. FreeLibrary balances the load made here.
void notify(CDataSource& ds, TW_UINT16 msg) {
  HMODULE manager = LoadLibraryW(u"TWAIN_32.DLL");
  if (manager == nullptr) return;
  auto entry = reinterpret_cast<DSMENTRYPROC>(GetProcAddress(manager, "DSM_Entry"));
  if (entry != nullptr) entry(&ds.dsIdentity, &ds.appIdentity, DG_CONTROL, DAT_NULL, msg, nullptr);
  FreeLibrary(manager);
}

void forgetPreview(CDataSource& ds) {
  delete[] ds.previewImage;
  ds.previewImage = nullptr;
}

TW_UINT16 fail(CDataSource& ds, TW_UINT16 condition) {
  ds.DSStatus.ConditionCode = condition;
  return TWRC_FAILURE;
}

// lookUp stops at the null operation, not at dat 0, so the last row must stay last and new rows go
// above it.
const DsDispatchEntry kControlTable[] = {
    {DAT_IDENTITY, &IdentityMsg},
    {DAT_USERINTERFACE, &UserInterfaceMsg},
    {DAT_CAPABILITY, &CapabilityMsg},
    {DAT_STATUS, &StatusMsg},
    {DAT_PENDINGXFERS, &PendingXfersMsg},
    {DAT_SETUPMEMXFER, &SetupMemXferMsg},
    {DAT_SETUPFILEXFER, &SetupFileXferMsg},
    {DAT_XFERGROUP, &XferGroupMsg},
    {DAT_PASSTHRU, &PassThruMsg},
    {DAT_CUSTOMDSDATA, &CustomDsDataMsg},
    {0, nullptr},
};

const DsDispatchEntry kImageTable[] = {
    {DAT_IMAGEINFO, &ImageInfoMsg},
    {DAT_IMAGELAYOUT, &ImageLayoutMsg},
    {DAT_IMAGEMEMXFER, &ImageMemXferMsg},
    {DAT_IMAGENATIVEXFER, &ImageNativeXferMsg},
    {DAT_IMAGEFILEXFER, &ImageFileXferMsg},
    {0, nullptr},
};

DsOperation lookUp(const DsDispatchEntry* table, TW_UINT16 dat) {
  for (; table->operation != nullptr; ++table)
    if (table->dat == dat) return table->operation;
  return nullptr;
}

}  // namespace datasource_detail

using namespace datasource_detail;

CDataSource* TheDataSource() { return g_source; }

const DsDispatchEntry* ControlDispatchTable() { return kControlTable; }
const DsDispatchEntry* ImageDispatchTable() { return kImageTable; }

// Keeps the trailing backslash so that a file name can be appended directly. A path without a
// backslash gives an empty text, which ListModuleFolderDlls treats as no folder.
std::u16string ModuleFolder(HMODULE module) {
  std::u16string path = moduleFileName(module);
  auto slash = path.rfind(u'\\');
  return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash + 1);
}

// Cuts at the last dot only if it lies behind the last backslash, so "C:\a.b\source" stays whole.
std::u16string ModulePathWithoutExtension(HMODULE module) {
  std::u16string path = moduleFileName(module);
  auto slash = path.rfind(u'\\');
  auto dot = path.rfind(u'.');
  if (dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash))
    path.resize(dot);
  return path;
}

std::u16string ModuleBaseName(HMODULE module) {
  std::u16string path = ModulePathWithoutExtension(module);
  auto slash = path.rfind(u'\\');
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

// Leaves four zeros when the file has no version resource or a query fails. VerQueryValueW returns
// a pointer into block, so the numbers are copied out while block still exists.
void GetModuleFileVersion(HMODULE module, WORD parts[4]) {
  std::fill(parts, parts + 4, WORD{0});
  std::u16string path = moduleFileName(module);
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
  if (size == 0) return;
  std::string block(size, '\0');
  if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data())) return;
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), u"\\", reinterpret_cast<LPVOID*>(&info), &length) ||
      info == nullptr || length < sizeof *info)
    return;
  parts[0] = HIWORD(info->dwFileVersionMS);
  parts[1] = LOWORD(info->dwFileVersionMS);
  parts[2] = HIWORD(info->dwFileVersionLS);
  parts[3] = LOWORD(info->dwFileVersionLS);
}

// Rebuilds the record from the module's version and the session's names. Id is reset just for the
// states before an open; later states keep the Id that OpenDS took over from its caller.
void FillSourceIdentity(CDataSource& ds, TW_IDENTITY& identity, TW_INT32 state) {
  if (state == 100 || state == 200 || state == 300) identity.Id = 0;
  WORD version[4];
  GetModuleFileVersion(ds.hModule, version);
  identity.Version.MajorNum = version[0];
  identity.Version.MinorNum = version[1];
  identity.Version.Language = TWLG_USERLOCALE;
  identity.Version.Country = TWCY_USA;
  char info[34] = {};
  std::snprintf(info, sizeof info, "%d.%d.%d.%d", version[0], version[1], version[2], version[3]);
  copyField(identity.Version.Info, sizeof identity.Version.Info, info);
  identity.ProtocolMajor = 2;
  identity.ProtocolMinor = 0;
  identity.SupportedGroups = DG_CONTROL | DG_IMAGE;
  copyField(identity.Manufacturer, sizeof identity.Manufacturer, ds.Manufacturer);
  copyField(identity.ProductFamily, sizeof identity.ProductFamily, ds.ProductFamily);
  copyField(identity.ProductName, sizeof identity.ProductName, ds.ProductName);
}

// The state is raised before the message goes out, so a request that comes back into DsEntry
// during the notification already meets state 600.
void NotifyXferReady(CDataSource& ds) {
  ds.DSState = 600;
  notify(ds, MSG_XFERREADY);
}
void NotifyCloseDSReq(CDataSource& ds) { notify(ds, MSG_CLOSEDSREQ); }
void NotifyCloseDSOK(CDataSource& ds) { notify(ds, MSG_CLOSEDSOK); }

// Fails if memory runs out or if StiDevice is still empty after the defaults and language texts
// are loaded. In the second case g_source stays set until DsProcessDetach releases it.
bool DsProcessAttach(HMODULE module) {
  // The application's C locale stays: texts are converted through the code pages.
  g_source = new (std::nothrow) CDataSource;
  if (g_source == nullptr) return false;
  CDataSource& ds = *g_source;
  std::u16string ini = ModuleFolder(module) + u"debug.ini";
  if (ini.size() < MAX_PATH) SetTraceFlags(GetPrivateProfileIntW(u"DS", u"TRACE", 0, ini.c_str()));
  ds.oem.SetModule(module);
  ds.device.SetModule(module);
  ds.resource.SetModule(module);
  ds.colorFilter.SetModule(module);
  SessionDefaults(ds, module);
  ds.hModule = module;
  LoadLanguageFile(module, ds);
  return !ds.StiDevice.empty();
}

// Releases what the session owns before the session itself. The main dialog was created with a
// reference to the session, so it is destroyed while g_source still exists.
void DsProcessDetach() {
  if (g_source == nullptr) return;
  g_source->language.Unload();
  delete g_source->htmlHelp;
  g_source->htmlHelp = nullptr;
  forgetPreview(*g_source);
  if (g_source->hMainDlg != nullptr) DestroyWindow(g_source->hMainDlg);
  delete g_source->openGuard;
  g_source->openGuard = nullptr;
  delete g_source;
  g_source = nullptr;
}

TW_UINT16 DsEntry(pTW_IDENTITY origin, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data) {
  if (g_source == nullptr) return TWRC_FAILURE;
  CDataSource& ds = *g_source;
  if (origin == nullptr) return fail(ds, TWCC_BADVALUE);
  // Once an application is recorded, a request with another Id is turned away without touching the
  // condition code, which belongs to the recorded one.
  if (ds.appIdentity.Id != 0 && ds.appIdentity.Id != origin->Id) return TWRC_DATANOTAVAILABLE;
  // Comes before the trace and the condition code, because an application passes the messages of
  // its loop this way and the last failure must survive them.
  if (msg == MSG_PROCESSEVENT) {
    auto* event = static_cast<TW_EVENT*>(data);
    auto* message = event != nullptr ? static_cast<MSG*>(event->pEvent) : nullptr;
    if (message == nullptr) return TWRC_NOTDSEVENT;
    // The main dialog is asked before the progress dialog. TWMessage is MSG_NULL because requests
    // to the application travel through notify instead.
    if ((ds.hMainDlg != nullptr && IsDialogMessageW(ds.hMainDlg, message)) ||
        (ds.hProgressDlg != nullptr && IsDialogMessageW(ds.hProgressDlg, message))) {
      event->TWMessage = MSG_NULL;
      return TWRC_DSEVENT;
    }
    return TWRC_NOTDSEVENT;
  }
  // Control requests keep the old condition here, since DAT_STATUS has to read it; IdentityMsg,
  // UserInterfaceMsg and XferGroupMsg clear it themselves.
  if (dg != DG_CONTROL && dat != DAT_STATUS) ds.DSStatus.ConditionCode = TWCC_SUCCESS;
  TraceInfo("DS_Entry [%s / %s / %s]\n", DatName(dat).c_str(), DgName(dg).c_str(),
            MsgName(msg).c_str());
  DsOperation operation = nullptr;
  if (dg == DG_CONTROL) operation = lookUp(kControlTable, dat);
  if (dg == DG_IMAGE) operation = lookUp(kImageTable, dat);
  TW_UINT16 rc = operation != nullptr ? operation(origin, msg, data) : fail(ds, TWCC_BADPROTOCOL);
  TraceInfo("   twRc = %s [ConditionCode = %s]\n", ReturnCodeName(rc).c_str(),
            ConditionCodeName(ds.DSStatus.ConditionCode).c_str());
  // These two conditions are also shown to the user, after the operation has returned; the
  // application still receives the failure code.
  if (rc == TWRC_FAILURE) {
    if (ds.DSStatus.ConditionCode == TWCC_LOWMEMORY) ErrorMessageBox(ds.hMainDlg, 60212, &ds);
    if (ds.DSStatus.ConditionCode == TWCC_CHECKDEVICEONLINE)
      ErrorMessageBox(ds.hMainDlg, 60201, &ds);
  }
  return rc;
}

TW_UINT16 IdentityMsg(pTW_IDENTITY origin, TW_UINT16 msg, TW_MEMREF data) {
  CDataSource& ds = *g_source;
  ds.DSStatus.ConditionCode = TWCC_SUCCESS;
  auto* identity = static_cast<pTW_IDENTITY>(data);
  switch (msg) {
    case MSG_GET:
      if (identity == nullptr) return fail(ds, TWCC_BADVALUE);
      FillSourceIdentity(ds, ds.dsIdentity, ds.DSState);
      std::memcpy(identity, &ds.dsIdentity, sizeof ds.dsIdentity);
      return TWRC_SUCCESS;
    case MSG_OPENDS:
      if (identity == nullptr) return fail(ds, TWCC_BADVALUE);
      FillSourceIdentity(ds, ds.dsIdentity, ds.DSState);
      return OpenDS(ds, origin, identity);
    case MSG_CLOSEDS: return CloseDS(ds);
  }
  return fail(ds, TWCC_BADPROTOCOL);
}

// Records the application, opens the scanner long enough to register the capabilities, closes it
// again and moves from 300 to 400. After a failure the state is still 300, so the open can be
// repeated.
TW_UINT16 OpenDS(CDataSource& ds, pTW_IDENTITY origin, pTW_IDENTITY dsIdentity) {
  ds.DSStatus.ConditionCode = TWCC_SUCCESS;
  if (FieldText(origin->ProductName, sizeof origin->ProductName) == kPushScanHelper) {
    ds.isSBMScan = 1;
    ds.preference.connectPort = u"USB";
    LogParameters(nullptr, nullptr, "OpenDS", "call scan button manager.");
  }
  if (ds.DSState != 300) return fail(ds, TWCC_SEQERROR);
  ds.fB_SeriesStandard = static_cast<TW_INT32>(readMachineDword(ds.registoryPath, u"ISO_B_Series"));
  forgetPreview(ds);
  bool recordedHere = false;
  if (ds.appIdentity.Id != 0) {
    ds.DSStatus.ConditionCode = TWCC_MAXCONNECTIONS;
  } else {
    ds.appIdentity = *origin;
    ds.dsIdentity = *dsIdentity;
    recordedHere = true;
    const TW_IDENTITY& app = ds.appIdentity;
    TraceInfo("  Application TWAIN Protocol: %d.%d [%s/%s/Ver %d.%d(%s)]\n", app.ProtocolMajor,
              app.ProtocolMinor, FieldText(app.Manufacturer, sizeof app.Manufacturer).c_str(),
              FieldText(app.ProductName, sizeof app.ProductName).c_str(), app.Version.MajorNum,
              app.Version.MinorNum, FieldText(app.Version.Info, sizeof app.Version.Info).c_str());
  }
  ds.rightToLeft = rightToLeftLocale(ds.language.Code());

  ds.fADFUnit = 0;
  ds.fBackSide = 0;
  TW_INT32 result = 0;
  for (int attempt = 1; attempt <= kOpenAttempts; ++attempt) {
    ds.fUSB = 1;
    WCHAR identity[256] = {};
    WCHAR address[256] = {};
    // copy() writes no terminator; the zeroed arrays and the limit of 255 characters leave a null
    // in element 255 at the latest.
    if (ds.preference.isUseGlobalIdentity) ds.preference.globalIdentity.copy(identity, 255);
    ds.preference.connectAddr.copy(address, 255);
    ds.device.ScannerClose();
    result =
        ds.device.ScannerOpen(ds.hModule, ds.StiDevice.c_str(), address, ds.fUSB, &ds.fBackSide,
                              identity, ds.preference.isUseGlobalIdentity, &ds.fADFUnit);
    // Busy (-4) is the one result worth waiting for. Success or another error ends the loop at
    // once, and so does attempt 31, without a further wait.
    if (result != kScannerBusy || attempt == kOpenAttempts) break;
    TraceInfo(" device conflict...retry [%d: 0x%08X]\n", kOpenAttempts - attempt,
              static_cast<unsigned>(result));
    Sleep(kBusyWaitMs);
  }

  TW_UINT16 rc = TWRC_SUCCESS;
  if (result == 0) {
    // Bit 0 marks the scanner as open while the capabilities are read and is cleared with the
    // close below; CloseDS uses the same bit to decide whether a close is due.
    ds.deviceFlag |= 1;
    if (ds.fEvaluationMode) ds.device.SetLocale(u"XXX");
    if (RegisterCapabilities(ds) != 0) {
      rc = fail(ds, TWCC_BUMMER);
    } else {
      ds.DSState = 400;
    }
    ds.device.ScannerClose();
    ds.deviceFlag &= ~1u;
  } else {
    // The report runs with ShowUI at 1 and the old value is put back, because the application
    // states its own wish only later, in EnableDS.
    TW_INT32 showUI = ds.ShowUI;
    ds.ShowUI = 1;
    ConvertAndDeviceErrorMessage(ds, result, rc, nullptr);
    ds.ShowUI = showUI;
  }
  // A failed open leaves the source free for the next application.
  if (rc != TWRC_SUCCESS && recordedHere) ds.appIdentity = TW_IDENTITY{};
  return rc;
}

// Clearing appIdentity.Id is what lets DsEntry accept another application, and state 300 is what
// lets OpenDS run again.
TW_UINT16 CloseDS(CDataSource& ds) {
  ds.DSStatus.ConditionCode = TWCC_SUCCESS;
  if (ds.DSState < 400 || ds.DSState > 700) return fail(ds, TWCC_SEQERROR);
  ds.appIdentity.Id = 0;
  ds.DSState = 300;
  forgetPreview(ds);
  // sizeCheckFlag tells which form a leftover image has: 2 means global memory, 1 a temporary
  // file. Pointer and name are emptied so that a later close does not release them twice.
  if (ds.sizeCheckFlag == 2 && ds.scannedImage != nullptr) {
    GlobalFree(ds.scannedImage);
    ds.scannedImage = nullptr;
  }
  if (ds.sizeCheckFlag == 1 && !ds.memXferTmpFileName.empty()) {
    DeleteFileW(ds.memXferTmpFileName.c_str());
    ds.memXferTmpFileName.clear();
  }
  if (ds.deviceFlag & 1) {
    ds.device.ScannerClose();
    ds.deviceFlag &= ~1u;
  }
  delete ds.openGuard;
  ds.openGuard = nullptr;
  return TWRC_SUCCESS;
}

TW_UINT16 UserInterfaceMsg(pTW_IDENTITY, TW_UINT16 msg, TW_MEMREF data) {
  CDataSource& ds = *g_source;
  ds.DSStatus.ConditionCode = TWCC_SUCCESS;
  auto* ui = static_cast<TW_USERINTERFACE*>(data);
  switch (msg) {
    case MSG_DISABLEDS: return DisableDS(ds);
    case MSG_ENABLEDS:
    case MSG_ENABLEDSUIONLY:
      if (ui == nullptr) return fail(ds, TWCC_BADVALUE);
      return EnableDS(ds, *ui, msg == MSG_ENABLEDSUIONLY);
  }
  return fail(ds, TWCC_BADPROTOCOL);
}

// Creates the main dialog in both modes. Without a user interface it is not shown here, and the
// application is told at once that a transfer is ready.
TW_UINT16 EnableDS(CDataSource& ds, const TW_USERINTERFACE& ui, bool uiOnly) {
  ds.DSStatus.ConditionCode = TWCC_SUCCESS;
  ds.ScanCount = 0;
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), 0x2FF};
  InitCommonControlsEx(&controls);
  if (ds.DSState != 400) return fail(ds, TWCC_SEQERROR);
  TraceInfo("  hParent: 0x%08X, ShowUI: %d, ModalUI: %d\n",
            static_cast<unsigned>(reinterpret_cast<uintptr_t>(ui.hParent)), ui.ShowUI, ui.ModalUI);
  // Without ES_CONTINUOUS this resets the system's idle timer once; it does not keep the machine
  // awake for the whole session.
  SetThreadExecutionState(ES_SYSTEM_REQUIRED);
  ds.ShowUI = ui.ShowUI;
  ds.UIOnly = uiOnly ? 1 : 0;
  if (uiOnly) ds.ShowUI = 1;
  if (ds.ShowUI) LoadCurrentUIFromReg(GetSettingsFolder(ds), kPrevSettingFile, ds, false);
  auto parent = static_cast<HWND>(ui.hParent);
  HWND dialog = CreateMainDialog(ds, IsWindow(parent) ? parent : nullptr);
  if (dialog == nullptr) {
    TraceError("EnableDS: Low Memory\n");
    LogParameters(&ds, nullptr, "EnableDS", "Low Memory");
    return fail(ds, TWCC_LOWMEMORY);
  }
  ds.hMainDlg = dialog;
  ds.hParent = parent;
  // Only a parent this call disabled is enabled again at MSG_DISABLEDS.
  ds.parentDisabled = false;
  // EnableWindow returns nonzero if the window was disabled before, so FALSE means that it was
  // enabled and this call disabled it.
  if (ui.ModalUI && parent != nullptr) ds.parentDisabled = EnableWindow(parent, FALSE) == FALSE;
  if (!ds.ShowUI) {
    NotifyXferReady(ds);
    return TWRC_SUCCESS;
  }
  ShowWindow(dialog, SW_SHOW);
  UpdateWindow(dialog);
  if (parent == nullptr) SetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ds.DSState = 500;
  return TWRC_SUCCESS;
}

TW_UINT16 DisableDS(CDataSource& ds) {
  ds.DSStatus.ConditionCode = TWCC_SUCCESS;
  if (ds.DSState < 500 || ds.DSState > 700) return fail(ds, TWCC_SEQERROR);
  if (ds.hMainDlg != nullptr) DestroyWindow(ds.hMainDlg);
  ds.hMainDlg = nullptr;
  // exchange reads and clears the mark in one step, so one disabling is undone once; a parent that
  // was already disabled stays so.
  if (ds.hParent != nullptr && std::exchange(ds.parentDisabled, false))
    EnableWindow(ds.hParent, TRUE);
  ds.DSState = 400;
  return TWRC_SUCCESS;
}

// Hands the condition out once: a successful read resets it, so a second request gets
// TWCC_SUCCESS.
TW_UINT16 StatusMsg(pTW_IDENTITY, TW_UINT16 msg, TW_MEMREF data) {
  CDataSource& ds = *g_source;
  if (msg != MSG_GET) return fail(ds, TWCC_BADPROTOCOL);
  if (data == nullptr) return fail(ds, TWCC_BADVALUE);
  auto* status = static_cast<TW_STATUS*>(data);
  status->ConditionCode = ds.DSStatus.ConditionCode;
  status->Reserved = ds.DSStatus.Reserved;
  ds.DSStatus.ConditionCode = TWCC_SUCCESS;
  return TWRC_SUCCESS;
}

TW_UINT16 XferGroupMsg(pTW_IDENTITY, TW_UINT16 msg, TW_MEMREF data) {
  CDataSource& ds = *g_source;
  ds.DSStatus.ConditionCode = TWCC_SUCCESS;
  if (ds.DSState < 400 || ds.DSState > 600) return fail(ds, TWCC_SEQERROR);
  switch (msg) {
    case MSG_GET:
    case MSG_GETCURRENT:
    case MSG_GETDEFAULT:
    case MSG_RESET: {
      if (data == nullptr) return fail(ds, TWCC_BADVALUE);
      // Replaces the low word by DG_IMAGE (2) and keeps the high word: 0x00010003 becomes
      // 0x00010002.
      auto* group = static_cast<TW_UINT32*>(data);
      *group = (*group & 0xFFFF0000u) | DG_IMAGE;
      return TWRC_SUCCESS;
    }
    case MSG_SET: return TWRC_SUCCESS;
  }
  return fail(ds, TWCC_BADPROTOCOL);
}
