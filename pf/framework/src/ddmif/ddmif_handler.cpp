// pf/framework/src/ddmif/ddmif_handler.cpp - open, dispatch, load, write back, DEVMODE
#include "qvpf/ddmif.h"

#include "qvpf/adcinfo.h"
#include "qvpf/codepage.h"
#include "qvpf/cst_handler.h"
#include "qvpf/datamgr.h"
#include "qvpf/devcaps_handler.h"
#include "qvpf/fontsubstitute.h"
#include "qvpf/layouthandler.h"
#include "qvpf/reshandler.h"
#include "qvpf/devmodehandler.h"
#include "qvpf/vnf_cache.h"
#include "win/file.h"
#include "win/spooler.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace Qvpf {

namespace ddmif_handler {

// Settings kinds passed to the manager's load and save calls. WriteBack saves 0 and 4 and then 2
// or 1 by mode; 6 goes with a DEVMODE that names a settings file, and 9 is saved after a
// successful device configuration.
constexpr int32_t kKindPrinterDefaults = 0;
constexpr int32_t kKindPrinterDevice = 4;
constexpr int32_t kKindPrinter = 1;
constexpr int32_t kKindUser = 2;
constexpr int32_t kKindDocProp = 6;
constexpr int32_t kKindDeviceOptions = 9;

// These helpers copy bytes because record fields need not be aligned for a direct read. Values are
// in the machine's own byte order.
uint16_t ReadU16(const BYTE* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
uint32_t ReadU32(const BYTE* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
void WriteI32(BYTE* p, int32_t v) { std::memcpy(p, &v, 4); }
void WriteU32(BYTE* p, uint32_t v) { std::memcpy(p, &v, 4); }

/// The record of \p escape when its header lies inside the input; else null.
BYTE* RecordOf(const DOCEVENT_ESCAPE* escape) {
  if (escape == nullptr || escape->iEscape != kDdmIfEscape || escape->pvInData == nullptr) {
    return nullptr;
  }
  // The header size is cast to int so that a negative input length fails the test; an unsigned
  // comparison would turn it into a huge one.
  if (escape->cjInput < static_cast<int>(kDdmIfHeaderSize)) return nullptr;
  return static_cast<BYTE*>(escape->pvInData);
}

/// Whether the request of \p cls and \p code is one the interface serves.
bool IsKnownRequest(uint16_t cls, uint16_t code) {
  // Class 0 loads and writes back, class 1 asks for sizes, class 2 reads and class 3 writes. Code
  // 1000 of class 0 is absent because Create answers it. A new request must be added both here and
  // in Serve.
  switch (cls) {
    case 0: return code == 1001 || code == 1002;
    case 1:
      return code == 1 || code == 2 || code == 3 || code == 4 || code == 5 || code == 9 ||
             code == 14;
    case 2:
      return code == 1 || code == 2 || code == 3 || code == 4 || code == 5 || code == 9 ||
             code == 11 || code == 13 || code == 14;
    case 3:
      return code == 1 || code == 2 || code == 3 || code == 4 || code == 6 || code == 10 ||
             code == 11 || code == 12;
    default: return false;
  }
}

/// Whether the request needs the loaded DEVMODE and manager.
bool NeedsLoad(uint16_t cls, uint16_t code) {
  // Loading and writing back test the state themselves, and a load has to run while nothing is
  // loaded yet.
  if (cls == 0) return false;
  switch (code) {
    // These codes are let through before a load whatever their class, for instance the marking
    // data (4) and the margins (11), which the handler keeps in members of its own.
    case 3:
    case 4:
    case 5:
    case 11: return false;
    default: return true;
  }
}

/// The printer information of \p level read in two passes; empty on failure.
std::vector<BYTE> GetPrinterInfo(HANDLE printer, DWORD level) {
  DWORD needed = 0;
  // This pass is expected to fail; it is made only for the needed size. If the information grows
  // before the second pass, that one fails and the result is empty.
  GetPrinterW(printer, level, nullptr, 0, &needed);
  if (needed == 0) return {};
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterW(printer, level, buffer.data(), needed, &needed)) return {};
  return buffer;
}

/// The printer opened anew by name with full access; null when the name cannot be read
/// (\p nameRead false) or the open fails.
HANDLE OpenFullAccess(HANDLE printer, bool* nameRead) {
  *nameRead = false;
  std::vector<BYTE> info = GetPrinterInfo(printer, 4);
  if (info.size() < sizeof(PRINTER_INFO_4W)) return nullptr;
  auto* p4 = reinterpret_cast<PRINTER_INFO_4W*>(info.data());
  if (p4->pPrinterName == nullptr) return nullptr;
  *nameRead = true;
  // A handle opened here belongs to the caller, who must close it with ClosePrinter.
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE opened = nullptr;
  if (!OpenPrinterW(p4->pPrinterName, &opened, &defaults)) return nullptr;
  return opened;
}

/// The plug-in's part of the whole DEVMODE at \p whole: the driver-extra area's start plus
/// the core part's size (PScript5: u16 at 114 when the area has 117 bytes; Unidrv: u16 at 8
/// when it has 11), kept inside the area. No signature test.
BYTE* LocatePrivatePart(BYTE* whole, bool isPS) {
  // With dmSize 220, a driver-extra area of 1000 bytes and a stored core size of 600, the result
  // is byte 820. A stored size of 1200 is cut to 1000 and gives byte 1220, the end of the DEVMODE.
  // An area too short to hold the field leaves the offset at 0, the start of the area.
  const DEVMODEW* dm = reinterpret_cast<const DEVMODEW*>(whole);
  BYTE* extra = whole + dm->dmSize;
  uint16_t offset = 0;
  if (isPS && dm->dmDriverExtra >= 117) {
    std::memcpy(&offset, extra + 114, 2);
  } else if (!isPS && dm->dmDriverExtra >= 11) {
    std::memcpy(&offset, extra + 8, 2);
  }
  return extra + std::min<uint16_t>(offset, dm->dmDriverExtra);
}

}  // namespace ddmif_handler

using namespace ddmif_handler;

CDdmIfHandler::CDdmIfHandler(HANDLE printer, IPrintCoreHelper* core, int32_t mode,
                             CVNFSingleton* holder)
    : m_printer(printer), m_core(core), m_mode(mode), m_holder(holder) {}

CDdmIfHandler::~CDdmIfHandler() {
  // The temporary file made by GetSettingsFilePath lives as long as the handler, so a DEVMODE that
  // names it is of use only until then.
  if (!m_settingsFile.empty()) DeleteFileW(m_settingsFile.c_str());
  // The manager was given pointers into m_devmode, so it is destroyed here, while that buffer
  // still exists.
  m_mgr.reset();
}

std::unique_ptr<CDdmIfHandler> CDdmIfHandler::Create(HANDLE printer, IPrintCoreHelper* core,
                                                     const DOCEVENT_ESCAPE* escape,
                                                     CVNFSingleton* holder) {
  BYTE* record = RecordOf(escape);
  if (record == nullptr) return nullptr;
  // Only the open request, class 0 with code 1000, makes a handler. For anything else the record
  // is left unwritten.
  if (ReadU16(record + kDdmIfClassOffset) != 0 || ReadU16(record + kDdmIfCodeOffset) != 1000) {
    return nullptr;
  }
  // Bit 0 picks the settings to work on: mode 0 reads printer level 2 and stores per user at level
  // 9, mode 1 reads and stores the printer's defaults at level 8.
  const int32_t mode = (ReadU32(record + kDdmIfFlagsOffset) & 1u) != 0 ? 1 : 0;
  auto handler = std::make_unique<CDdmIfHandler>(printer, core, mode, holder);
  WriteI32(record + kDdmIfResultOffset, kDdmIfOk);
  return handler;
}

std::unique_ptr<CDeviceModelMgrDdm> CDdmIfHandler::CreateManager() {
  return std::make_unique<CDeviceModelMgrDdm>();
}

// The casts are unchecked, so isPS must match the interface that the core helper really has. A
// manager must exist.
void CDdmIfHandler::SetCoreHelper(bool isPS) {
  if (isPS) {
    m_mgr->SetCoreHelperPS(static_cast<IPrintCoreHelperPS*>(m_core));
  } else {
    m_mgr->SetCoreHelperUni(static_cast<IPrintCoreHelperUni*>(m_core));
  }
}

// False means that the request is not one of this interface and no result was written. True means
// that it was answered, and success or failure is in the record's result field.
bool CDdmIfHandler::Dispatch(IPrintCoreHelper* core, const DOCEVENT_ESCAPE* escape, bool isPS) {
  BYTE* record = RecordOf(escape);
  if (record == nullptr) return false;
  // A new core helper is handed to a manager that already exists; before a load there is none, and
  // LoadSettings passes the helper on later.
  if (core != m_core) {
    m_core = core;
    if (m_mgr != nullptr) {
      SetCoreHelper(isPS);
      m_mgr->Initialize(false);
    }
  }
  const uint16_t cls = ReadU16(record + kDdmIfClassOffset);
  const uint16_t code = ReadU16(record + kDdmIfCodeOffset);
  if (!IsKnownRequest(cls, code)) return false;
  const uint32_t flags = ReadU32(record + kDdmIfFlagsOffset);
  const uint32_t size = ReadU32(record + kDdmIfSizeOffset);
  bool handled = true;
  int32_t result = kDdmIfFailed;
  // Class 0 and 1 read no data; the others' data area must lie inside the input.
  const uint64_t available = static_cast<uint64_t>(escape->cjInput) - kDdmIfHeaderSize;
  // RecordOf has made sure that the input covers the header, so the subtraction above cannot go
  // below zero. With 24 bytes after the header, a stated size of 32 fails.
  if (cls >= 2 && size > available) {
    result = kDdmIfFailed;
  } else if (NeedsLoad(cls, code) && (m_mgr == nullptr || m_devmode.empty())) {
    result = kDdmIfFailed;
  } else {
    // Serve works on a copy, so the record's size field changes for class 1 alone, where the size
    // is the answer.
    uint32_t answerSize = size;
    result = Serve(cls, code, flags, record + kDdmIfHeaderSize, &answerSize, isPS, &handled);
    if (cls == 1 && handled) WriteU32(record + kDdmIfSizeOffset, answerSize);
  }
  if (!handled) return false;
  WriteI32(record + kDdmIfResultOffset, result);
  return true;
}

int32_t CDdmIfHandler::Serve(uint16_t cls, uint16_t code, uint32_t flags, BYTE* data,
                             uint32_t* size, bool isPS, bool* handled) {
  *handled = true;
  const uint32_t n = *size;
  // Class and code are joined into one number, so class 2 with code 11 is case 20011. This is
  // unique because known codes stay below 10000.
  switch (cls * 10000u + code) {
    case 1001: return LoadSettings(isPS);
    case 1002: return WriteBack(flags, isPS);
    case 10001: return ListItems(size);
    case 10002: *size = DmSize(); return kDdmIfOk;
    case 10003: return GetFontSubstSize(size);
    case 10004: *size = static_cast<uint32_t>(m_marking.size()); return kDdmIfOk;
    case 10005: return GetWatermarkNamesSize(size);
    case 10009: return GetMarginEntriesSize(size);
    case 10014: return GetFeatureListSize(flags, size);
    case 20001: return GetItems(data, n);
    case 20002: return GetDevmode(data, n, flags);
    case 20003: return GetFontSubst(data, n);
    case 20004:
      if (n < m_marking.size()) return kDdmIfTooSmall;
      // An empty vector may have a null data pointer, which must not be passed to memcpy.
      if (!m_marking.empty()) std::memcpy(data, m_marking.data(), m_marking.size());
      return kDdmIfOk;
    case 20005: return GetWatermarkNames(data, n);
    case 20009: return GetMarginEntries(data, n);
    case 20011: {
      // The margins travel as four 16-bit values, 8 bytes in all, in the order left, top, right,
      // bottom. Case 30011 reads them back in the same order.
      if (n < 8) return kDdmIfTooSmall;
      const uint16_t values[4] = {m_margins.left, m_margins.top, m_margins.right,
                                  m_margins.bottom};
      std::memcpy(data, values, 8);
      return kDdmIfOk;
    }
    case 20013: return QuerySoftwareSupport(flags & 0xFFFFu);
    case 20014: return GetFeatureList(flags, data, n);
    case 30001: return SetItems(data, n, isPS);
    case 30002: return SetDevmode(data, n, flags, isPS);
    case 30003: return SetFontSubst(data, n);
    case 30004: return SetMarkingData(data, n);
    case 30006: {
      // The name is read up to its terminator, which must therefore lie inside the data. A size of
      // 0 fails here as well.
      if (std::memchr(data, 0, n) == nullptr) return kDdmIfFailed;
      const std::string name(reinterpret_cast<const char*>(data));
      // The lowest set bit wins: flags of 3 select the watermark and do not store it.
      if ((flags & 1u) != 0) return SelectWatermark(name);
      if ((flags & 2u) != 0) return StoreWatermarkAs(name);
      if ((flags & 4u) != 0) return DeleteUserWatermark(name);
      return kDdmIfFailed;
    }
    case 30010: {
      const void* nul = std::memchr(data, 0, n);
      if (nul == nullptr) return kDdmIfFailed;
      const std::string paper(reinterpret_cast<const char*>(data));
      // The same bit order as for watermarks: select, then store, then free.
      if ((flags & 1u) != 0) return SelectMarginEntry(paper);
      if ((flags & 2u) != 0) return StoreMarginEntry(paper);
      if ((flags & 4u) != 0) return FreeMarginEntry(paper);
      return kDdmIfFailed;
    }
    case 30011: {
      if (n < 8) return kDdmIfTooSmall;
      uint16_t values[4];
      std::memcpy(values, data, 8);
      m_margins = {values[0], values[1], values[2], values[3]};
      return kDdmIfOk;
    }
    case 30012: return RunDeviceConfiguration(data, n, isPS);
    default: *handled = false; return kDdmIfFailed;
  }
}

int32_t CDdmIfHandler::ConfigureByAddress(IDataMgr* facade, const std::string& address,
                                          const std::string& community) {
  CADCInfomationControl control(nullptr, facade);
  return control.ConfigureByAddress(address, community);
}

std::unique_ptr<CFontSubstitute> CDdmIfHandler::CreateFontSubstitute(IDataMgr* facade,
                                                                     HANDLE target) {
  return CFontSubstitute::Create(facade, target);
}

std::unique_ptr<CDevCaps_Handler> CDdmIfHandler::CreateCapsHandler(HANDLE target, bool isPS) {
  return std::make_unique<CDevCaps_Handler>(m_mgr.get(), isPS, target, 1);
}

void CDdmIfHandler::RefreshCapabilityCache(HANDLE target, bool isPS, uint32_t flags) {
  std::unique_ptr<CDevCaps_Handler> caps = CreateCapsHandler(target, isPS);
  if (caps == nullptr) return;
  // WriteBack passes its own flags and a device configuration passes 1, so the third argument is 1
  // when a full-access handle was asked for and 2 otherwise.
  caps->Refresh(kRefreshIndices, 6, (flags & 1u) != 0 ? 1 : 2, 0);
}

// Brings the printer's default DEVMODE up to date by reading level 8, syncing a copy and storing
// that copy. It reports nothing: if the printer cannot be opened or has no DEVMODE, the defaults
// stay as they are.
void CDdmIfHandler::ResyncDefaultDevmode(bool isPS) {
  bool nameRead = false;
  HANDLE opened = OpenFullAccess(m_printer, &nameRead);
  if (opened == nullptr) return;
  std::vector<BYTE> info = GetPrinterInfo(opened, 8);
  DEVMODEW* dm =
      info.empty() ? nullptr : reinterpret_cast<PRINTER_INFO_8W*>(info.data())->pDevMode;
  if (dm != nullptr && static_cast<size_t>(dm->dmSize) + dm->dmDriverExtra > 0) {
    // The DEVMODE lies inside the buffer that GetPrinter filled, so the sync gets a copy of
    // exactly its two parts.
    std::vector<BYTE> copy(reinterpret_cast<BYTE*>(dm),
                           reinterpret_cast<BYTE*>(dm) + dm->dmSize + dm->dmDriverExtra);
    DEVMODEW* whole = reinterpret_cast<DEVMODEW*>(copy.data());
    CVNFSingleton* holder = m_holder != nullptr ? m_holder : CVNFSingleton::GetInstance();
    CDevmodeHandler sync(opened, kDevmodeOwnerUi, holder);
    sync.SyncPublicDevmode(whole, LocatePrivatePart(copy.data(), isPS), m_core);
    PRINTER_INFO_8W out{whole};
    SetPrinterW(opened, 8, reinterpret_cast<LPBYTE>(&out), 0);
  }
  ClosePrinter(opened);
}

// The data holds two terminated strings: the address in the first 512 bytes and the community from
// byte 512 on.
int32_t CDdmIfHandler::RunDeviceConfiguration(const BYTE* data, uint32_t size, bool isPS) {
  constexpr uint32_t kCommunityAt = 512;
  // The size test comes first, so the subtraction cannot wrap and both searches stay inside the
  // data.
  if (size <= kCommunityAt || std::memchr(data, 0, kCommunityAt) == nullptr ||
      std::memchr(data + kCommunityAt, 0, size - kCommunityAt) == nullptr) {
    return kDdmIfFailed;
  }
  // The facade of the property sheets: resources, layout and constraints beside the manager.
  CDeviceDescription_PlugIn* description = m_mgr->GetDeviceDescription();
  // The facade is given plain pointers to objects local to this call, so nothing may keep it after
  // the return.
  CDataMgr facade;
  facade.SetDeviceModelMgr(m_mgr.get());
  CResourceHandler resources(description != nullptr ? description->GetFolder() : std::u16string());
  facade.SetResourceHandler(&resources);
  CLayoutHandler layout;
  if (description != nullptr) layout.Init(description, m_mgr.get());
  facade.SetLayoutHandler(&layout);
  std::unique_ptr<ICstHandler> cst(CCstHandler::Create(description, m_mgr.get()));
  facade.SetCstHandler(cst.get());
  facade.SetPrinterHandle(m_printer);
  const int32_t code = ConfigureByAddress(&facade, reinterpret_cast<const char*>(data),
                                          reinterpret_cast<const char*>(data + kCommunityAt));
  // Runs whatever the configuration returned, before its code is looked at.
  ResyncDefaultDevmode(isPS);
  if (code == 0) {
    bool nameRead = false;
    HANDLE opened = OpenFullAccess(m_printer, &nameRead);
    // An unreadable printer name is a plain failure, while a known printer that refuses full
    // access has a result of its own.
    if (!nameRead) return kDdmIfFailed;
    if (opened == nullptr) return kDdmIfNoFullAccess;
    facade.SaveSettingsOfKind(opened, kKindDeviceOptions);
    RefreshCapabilityCache(opened, isPS, 1);
    ClosePrinter(opened);
    return kDdmIfOk;
  }
  // Codes 1 to 8 keep their identity in the answer: code 3 becomes kDdmIfNoFullAccess minus 3.
  // Others become the general failure.
  if (code >= 1 && code <= 8) return kDdmIfNoFullAccess - code;
  return kDdmIfFailed;
}

// Points into m_devmode, so it must be fetched again whenever the buffer's content is replaced.
BYTE* CDdmIfHandler::PrivatePart(bool isPS) { return LocatePrivatePart(m_devmode.data(), isPS); }

bool CDdmIfHandler::CopyDevmode(const DEVMODEW* devmode) {
  const size_t size = static_cast<size_t>(devmode->dmSize) + devmode->dmDriverExtra;
  if (size == 0) return false;
  m_devmode.assign(reinterpret_cast<const BYTE*>(devmode),
                   reinterpret_cast<const BYTE*>(devmode) + size);
  return true;
}

int32_t CDdmIfHandler::LoadSettings(bool isPS) {
  // A handler loads once. The copy stays even if a later step fails, so a second attempt is
  // refused as well.
  if (!m_devmode.empty()) return kDdmIfFailed;
  std::vector<BYTE> info = GetPrinterInfo(m_printer, m_mode == 0 ? 2 : 8);
  if (info.empty()) return kDdmIfFailed;
  const DEVMODEW* source = m_mode == 0 ? reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pDevMode
                                       : reinterpret_cast<PRINTER_INFO_8W*>(info.data())->pDevMode;
  if (source == nullptr || !CopyDevmode(source)) return kDdmIfFailed;
  BYTE* privatePart = PrivatePart(isPS);
  CVNFSingleton* holder = m_holder != nullptr ? m_holder : CVNFSingleton::GetInstance();
  CDeviceDescription_PlugIn* description = nullptr;
  try {
    // A description that cannot be fetched does not end the load; the manager is still made and
    // the lists are still read, but the result stays a failure.
    description = holder->Get(m_printer);
  } catch (const std::exception&) {
    description = nullptr;
  }
  {
    // The sync changes the copied DEVMODE in place, so it has to finish before the manager is
    // given the two parts and reads them.
    CDevmodeHandler sync(m_printer, kDevmodeOwnerUi, holder);
    sync.SyncPublicDevmode(Dm(), privatePart, m_core);
  }
  m_mgr = CreateManager();
  if (m_mgr == nullptr) return kDdmIfFailed;
  m_mgr->SetDeviceDescription(description);
  SetCoreHelper(isPS);
  m_mgr->SetPublicDevmode(Dm());
  m_mgr->SetPrivateDevmode(privatePart);
  m_mgr->SetPrinterHandle(m_printer);
  int32_t result = kDdmIfFailed;
  if (description != nullptr && SUCCEEDED(m_mgr->Initialize(false))) {
    // This call also builds the manager's adapter list; without it no item request finds an
    // adapter.
    m_mgr->LoadSettingsOfKind(m_printer, m_mode == 0 ? kKindUser : kKindPrinter, false, false);
    result = kDdmIfOk;
  }
  LoadFontSubstitution(m_printer);
  LoadWatermarkLists();
  m_marginEntries.clear();
  m_mgr->GetOptionNames("MarginsEntryList", m_marginEntries);
  LoadMarkingData();
  return result;
}

bool CDdmIfHandler::StoreDevmode(HANDLE target) {
  if (m_devmode.empty()) return false;
  if (m_mode == 0) {
    // Set before the write, so that the stored per-user DEVMODE carries the mark.
    if (m_mgr != nullptr) m_mgr->SetOptionInDevmode(Dm(), DmSize(), "PrinterPreference", "True");
    PRINTER_INFO_9W info{Dm()};
    return SetPrinterW(target, 9, reinterpret_cast<LPBYTE>(&info), 0) != FALSE;
  }
  PRINTER_INFO_8W info{Dm()};
  return SetPrinterW(target, 8, reinterpret_cast<LPBYTE>(&info), 0) != FALSE;
}

int32_t CDdmIfHandler::WriteBack(uint32_t flags, bool isPS) {
  // A load that stopped before its manager was made leaves a DEVMODE with nothing to save.
  if (m_mgr == nullptr) return kDdmIfFailed;
  HANDLE target = m_printer;
  HANDLE opened = nullptr;
  if ((flags & 1u) != 0) {
    bool nameRead = false;
    opened = OpenFullAccess(m_printer, &nameRead);
    // A refused open ends the request, but an unreadable name does not: the work then goes on with
    // the handle the handler was made with.
    if (nameRead && opened == nullptr) return kDdmIfFailed;
    if (opened != nullptr) target = opened;
  } else if (m_mode == 1) {
    return kDdmIfFailed;
  }
  int32_t result = kDdmIfFailed;
  // The DEVMODE goes first; if it cannot be stored, none of the other settings are written and the
  // cache is left alone.
  if (StoreDevmode(target)) {
    m_mgr->SaveSettingsOfKind(target, kKindPrinterDefaults);
    m_mgr->SaveSettingsOfKind(target, kKindPrinterDevice);
    m_mgr->SaveSettingsOfKind(target, m_mode == 0 ? kKindUser : kKindPrinter);
    result = kDdmIfOk;
    WriteFontSubstitution(target);
    WriteUserWatermarks();
    SaveMarkingData();
    RefreshCapabilityCache(target, isPS, flags);
  }
  if (opened != nullptr) ClosePrinter(opened);
  return result;
}

std::string CDdmIfHandler::GetSettingsFilePath() {
  if (m_settingsFile.empty()) {
    WCHAR folder[260] = {};
    const DWORD length = GetTempPathW(260, folder);
    WCHAR path[260] = {};
    // GetTempPathW returns the length it needs when the buffer is too small, so more than 259
    // means that no path was written. GetTempFileNameW with 0 also creates the file. On failure
    // the name stays empty and the next call tries again.
    if (length >= 1 && length <= 259 && GetTempFileNameW(folder, u"ddm", 0, path) != 0) {
      m_settingsFile = path;
    }
  }
  return WideToUtf8(m_settingsFile);
}

// Bit 1 saves the document settings to the handler's temporary file and returns a DEVMODE naming
// it. Bit 0 alone saves them to the file the DEVMODE already names, if any. With neither bit the
// bytes are just copied.
int32_t CDdmIfHandler::GetDevmode(BYTE* buffer, uint32_t size, uint32_t flags) {
  if (size < DmSize()) return kDdmIfTooSmall;
  std::string before;
  if ((flags & 3u) != 0) {
    const char* name = nullptr;
    if (FAILED(m_mgr->GetOptionInDevmode(Dm(), DmSize(), "DocPropFileName", &name))) {
      return kDdmIfFailed;
    }
    // Kept as a string of its own because the option is overwritten below and must be put back.
    before = name != nullptr ? name : "";
  }
  if ((flags & 2u) != 0) {
    const std::string path = GetSettingsFilePath();
    if (path.empty() ||
        FAILED(m_mgr->SetOptionInDevmode(Dm(), DmSize(), "DocPropFileName", path.c_str()))) {
      return kDdmIfFailed;
    }
    m_mgr->SaveSettingsOfKind(m_printer, kKindDocProp);
  } else if ((flags & 1u) != 0 && !before.empty()) {
    m_mgr->SaveSettingsOfKind(m_printer, kKindDocProp);
  }
  // The copy is made between setting and restoring the name: the caller's DEVMODE names the
  // temporary file, while the handler's own returns to the old name.
  std::memcpy(buffer, m_devmode.data(), m_devmode.size());
  if ((flags & 2u) != 0 &&
      FAILED(m_mgr->SetOptionInDevmode(Dm(), DmSize(), "DocPropFileName", before.c_str()))) {
    return kDdmIfFailed;
  }
  return kDdmIfOk;
}

int32_t CDdmIfHandler::SetDevmode(const BYTE* devmode, uint32_t size, uint32_t flags,
                                  bool isPS) {
  // The new DEVMODE must be exactly as long as the held one, so it can be copied over it without
  // resizing the buffer.
  if (size != DmSize() || size < sizeof(DEVMODEW)) return kDdmIfBadDevmodeSize;
  DEVMODEW header;
  // Copied out first because the data in the record need not be aligned for a DEVMODEW.
  std::memcpy(&header, devmode, sizeof(header));
  // The two lengths in the header must add up to the given size: 220 and 1000 need exactly 1220
  // bytes.
  if (static_cast<uint32_t>(header.dmSize) + header.dmDriverExtra != size ||
      header.dmSize < sizeof(DEVMODEW)) {
    return kDdmIfBadDevmodeSize;
  }
  std::memcpy(m_devmode.data(), devmode, size);
  // Worked out anew, because the offset of the private part is read from the bytes just copied in.
  BYTE* privatePart = PrivatePart(isPS);
  m_mgr->SetPublicDevmode(Dm());
  m_mgr->SetPrivateDevmode(privatePart);
  // Kept until the end: loading the document settings below does not turn a failed Initialize into
  // success.
  int32_t result = SUCCEEDED(m_mgr->Initialize(false)) ? kDdmIfOk : kDdmIfFailed;
  if ((flags & 1u) != 0) {
    const char* name = nullptr;
    if (FAILED(m_mgr->GetOptionInDevmode(Dm(), DmSize(), "DocPropFileName", &name))) {
      return kDdmIfFailed;
    }
    // A DEVMODE that names no settings file is complete by itself, and nothing more is loaded.
    if (name != nullptr && *name != '\0') {
      m_mgr->LoadSettingsOfKind(m_printer, kKindDocProp, false, false);
    }
  }
  return result;
}

}  // namespace Qvpf
