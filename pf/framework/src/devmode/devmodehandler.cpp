// pf/framework/src/devmode/devmodehandler.cpp - DEVMODE handler: size, default and stores
// The printer-wide default part is kept three times: in the handler's cache, in printer
// data and in the driver's ".vnfm" file. Stored copies come from outside and are used only
// when their own size field fits what was really read.
#include "qvpf/devmodehandler.h"

#include "devmode/devmodehandler_util.h"

#include "qvpf/corekind.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/dmliteaccess.h"
#include "qvpf/dme.h"
#include "qvpf/driverinfo.h"
#include "qvpf/log.h"
#include "qvpf/privatedevmode.h"
#include "qvpf/qvfile.h"
#include "qvpf/textutil.h"
#include "qvpf/vnf_cache.h"
#include "win/error.h"
#include "win/registry.h"
#include "win/spooler.h"
#include "win/system.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace Qvpf {
namespace dmhandler {

// Finds, builds and stores the default private part of a printer's DEVMODE. FindDefault tries the
// memory cache, then printer data, then the ".vnfm" file, and the first usable copy becomes the
// cache. When there is none, BuildDefaultDevmode makes a part from the header, the flags and the
// model's default options, caches it and tries to write it to both stores. Size queries take the
// same path, so the size reported is that of the part later copied out. The device description and
// the preservation store are made on first need and kept once that succeeds.
constexpr size_t kPartSizeOffset = 0, kPartVersionOffset = 8, kPartModelIdOffset = 24;
/// A stored default holds more than the header.
constexpr size_t kMinStoredDefault = kQvpfHeaderSize + 1;
/// The smallest part whose signature can be compared: the OEM extra header.
constexpr DWORD kMinInputPart = sizeof(OEM_DMEXTRAHEADER);

}  // namespace dmhandler


// The locale answers with a paper number as text, where "1" is Letter and "9" is A4. The buffer
// holds one digit and its terminator, so a longer answer makes the call fail with 0 and counts as
// not Letter.
bool IsLetterLocale() {
  WCHAR answer[2] = {};
  const int n = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IPAPERSIZE, answer, 2);
  return n == 2 && answer[0] == u'1' && answer[1] == u'\0';
}

CDevmodeHandler::CDevmodeHandler(HANDLE printer, int32_t ownerKind, CVNFSingleton* holder)
    : m_printer(printer), m_ownerKind(ownerKind), m_holder(holder),
      m_cache(kDefaultDevmodeCapacity, 0) {
  // The ".cfg" file supplies the emulation data that ApplyDevmodeEmulation reads later and the
  // destructor frees.
  const std::u16string cfg = FindDependentFile(printer, u".cfg");
  if (cfg.empty()) return;
  SetLogIniPath(cfg);  // only the first caller of the process sets it
  m_dme = DmeLoad(cfg.c_str(), 1);
}

CDevmodeHandler::~CDevmodeHandler() { DmeFree(&m_dme); }

// --- Size and default ---------------------------------------------------------------------

DWORD CDevmodeHandler::CachedSize() const { return dmhandler::ReadPartDword(m_cache.data() + dmhandler::kPartSizeOffset); }

// The pointer returned leads into m_cache. A later load from a store replaces that buffer, so the
// pointer must not be kept across one.
const BYTE* CDevmodeHandler::FindDefault() {
  if (m_cached) return m_cache.data();
  if (const BYTE* stored = LoadStoredDefault()) return stored;
  return LoadDefaultFromFile();
}

DWORD CDevmodeHandler::GetPrivateDevmodeSize(const OEMDMPARAM*) {
  // FindDefault has to come first: it fills the cache from which CachedSize reads the part's own
  // size field.
  if (FindDefault() != nullptr) return CachedSize();
  CPreservation* store = EnsureMustStore();
  // BuildDefaultDevmode takes this 0 as a failure, since it is less than a header.
  if (store == nullptr) return 0;
  // The sum is rounded up to a multiple of four: 1001 becomes 1004, and 1004 stays.
  return (kQvpfHeaderSize + store->GetDataSize() + 3) & ~3u;
}

HRESULT CDevmodeHandler::GetDefaultDevmode(OEMDMPARAM* param, bool refresh) {
  if (param == nullptr) return E_FAIL;
  const BYTE* def = FindDefault();
  if (def == nullptr) return E_FAIL;
  // With refresh set, a part still waiting for its first sync is refused once the user's paper
  // locale differs from the one it was built for. A part already synced is handed out whatever the
  // locale.
  if (refresh && def[kFirstSyncOffset] == 1 && IsLetterLocaleChanged(def)) return E_FAIL;
  const DWORD size = CachedSize();
  if (param->cbBufSize < size) return E_OUTOFMEMORY;
  if (param->pOEMDMOut == nullptr) return E_FAIL;
  std::memcpy(param->pOEMDMOut, def, size);
  return S_OK;
}

HRESULT CDevmodeHandler::BuildDefaultDevmode(OEMDMPARAM* param, IDeviceModelMgr* manager) {
  if (param == nullptr) return E_FAIL;
  const DWORD size = GetPrivateDevmodeSize(param);
  if (size < kQvpfHeaderSize) return E_FAIL;
  if (param->cbBufSize < size) return E_OUTOFMEMORY;
  auto* out = static_cast<BYTE*>(param->pOEMDMOut);
  if (out == nullptr) return E_FAIL;
  // Bytes that neither the header, the flags nor a default option sets stay zero.
  std::memset(out, 0, size);
  StampHeader(out);
  InitDefaultFlags(out, manager);

  const DEVMODEW* in = param->pPublicDMIn;
  // The options are set through a complete DEVMODE, so a part cannot be built without the public
  // one. The output has already been written to by now, and on failure its content must not be
  // used.
  if (in == nullptr) return E_FAIL;
  const size_t publicBytes = size_t{in->dmSize} + in->dmDriverExtra;
  // dmDriverExtra is a 16-bit field. An extra area of 60000 bytes and a part of 6000 would give
  // 66000, which would wrap in the addition below.
  if (size_t{in->dmDriverExtra} + size > 0xFFFF) return E_FAIL;
  // The public DEVMODE in with its whole driver-extra area, then the new part.
  std::vector<BYTE> temp(publicBytes + size);
  std::memcpy(temp.data(), in, publicBytes);
  std::memcpy(temp.data() + publicBytes, out, size);
  auto* whole = reinterpret_cast<DEVMODEW*>(temp.data());
  // The extra area must be enlarged before the options are set, so that the new part lies within
  // the DEVMODE's declared size.
  whole->dmDriverExtra = static_cast<WORD>(whole->dmDriverExtra + size);
  // A failure here leaves the cache and both stores untouched.
  if (!ApplyDescriptionDefaults(whole, static_cast<DWORD>(temp.size()), manager)) return E_FAIL;

  // Just the new part is taken back; what the options changed in the copied public fields or the
  // earlier extra area is dropped with temp.
  std::memcpy(out, temp.data() + publicBytes, size);
  std::memcpy(m_cache.data(), out, size);
  m_cached = true;
  SaveDefaultToPrinterData(out);  // without full access the cache serves alone
  SaveDefaultToFile(out);
  return S_OK;
}

// Reads the "DefaultOption" text of each listed feature and sets it in the DEVMODE. A feature
// without a text default, or whose option cannot be set, does not stop the others.
bool CDevmodeHandler::ApplyDescriptionDefaults(DEVMODEW* devmode, DWORD size,
                                               IDeviceModelMgr* manager) {
  if (manager == nullptr) return false;
  CDeviceDescription_PlugIn* description = manager->GetDeviceDescription();
  if (description == nullptr) description = EnsureDescription();
  const char* const* names = nullptr;
  DWORD count = 0;
  // A null array is accepted when the count is 0; there is then nothing to set and the call
  // succeeds.
  if (FAILED(manager->GetFeatureArray(&names, &count)) || (names == nullptr && count != 0))
    return false;
  for (DWORD i = 0; i < count; ++i) {
    const char* feature = names[i];
    if (feature == nullptr) continue;
    std::vector<std::string> dataType, words;
    manager->GetFeatureKeywordValue(feature, "*DataType:", dataType);
    if (!dataType.empty() && description != nullptr)
      description->SplitList(dataType.front().c_str(), &words);
    // A data type that splits into several words, the first beginning with "BYTE", is left out.
    // "BYTE" as a single word is not.
    if (words.size() > 1 && words[0].rfind("BYTE", 0) == 0) continue;
    DWORD type = 0, valueSize = 0;
    const BYTE* value = nullptr;
    if (FAILED(manager->GetFeatureAttribute(feature, "DefaultOption", &type, &value, &valueSize)) ||
        type != kAttrTypeText || value == nullptr)
      continue;
    const PRINT_FEATURE_OPTION pair{feature, reinterpret_cast<const char*>(value)};
    DWORD written = 0, result = 0;
    manager->SetOptionsInDevmode(devmode, size, FALSE, &pair, 1, &written, &result);
  }
  return true;
}

// Gives the model a part large enough for its layout: the caller's own when it is, else a
// converted copy in room. The result may lead into room, so room must live as long as the pointer
// is used.
BYTE* CDevmodeHandler::PartForModel(const DEVMODEW* devmode, BYTE* part, IDeviceModelMgr* manager,
                                    std::vector<BYTE>& room) {
  // A store is ready only after a description was found, so EnsureDescription can be dereferenced
  // below.
  CPreservation* store = EnsureMustStore();
  if (store == nullptr) return nullptr;
  // The model reads its header and every stored feature at fixed offsets. It lays the
  // features out under the core kind it finds when it is made, which need not be the one
  // this handler's store was built under: the part must hold the larger layout.
  uint32_t dataSize = store->GetDataSize();
  for (int32_t core : {kCoreKindUnidrv, kCoreKindPostScript}) {
    std::vector<FeatureLayoutEntry> entries;
    dataSize = std::max(dataSize, BuildPrivateDevmodeLayout(*EnsureDescription(), core, entries));
  }
  const DWORD layout = (kQvpfHeaderSize + dataSize + 3) & ~3u;
  if (part != nullptr && InputPartSize(devmode, part) >= layout) return part;
  const DWORD size = std::max(layout, GetPrivateDevmodeSize());
  // The copy has the room of the largest part, so that no store of the model reads past it.
  room.assign(std::max<size_t>(size, kDefaultDevmodeCapacity), 0);
  OEMDMPARAM param{};
  param.pPublicDMIn = const_cast<DEVMODEW*>(devmode);
  param.pOEMDMOut = room.data();
  param.cbBufSize = size;
  // A default already at hand is preferred; building one needs both the DEVMODE and the manager.
  if (FAILED(GetDefaultDevmode(&param)) &&
      (devmode == nullptr || manager == nullptr || FAILED(BuildDefaultDevmode(&param, manager))))
    return nullptr;
  // The input is attached after the default is in place, because ConvertDevmode lays it over what
  // the output already holds.
  param.pOEMDMIn = part;
  if (FAILED(ConvertDevmode(&param))) return nullptr;
  return room.data();
}

// --- Header and flags ------------------------------------------------------------------

void CDevmodeHandler::StampHeader(BYTE* part) { StampPrivateDevmodeHeader(part, GetPrivateDevmodeSize()); }

void CDevmodeHandler::InitDefaultFlags(BYTE* part, IDeviceModelMgr* manager) {
  if (part == nullptr) return;
  // Marks the first sync as pending; SyncPublicDevmode clears this byte.
  part[kFirstSyncOffset] = 1;
  part[kLetterOffset] = IsLetterLocale() ? 1 : 0;
  // ConvertDevmode passes no manager, and the model ID already in the part then stays.
  if (manager == nullptr) return;
  std::string text;
  uint32_t id = 0;
  if (SUCCEEDED(manager->GetKeywordString("*ModelID:", text)) &&
      ParseUIntAutoRadix(text.c_str(), &id))
    std::memcpy(part + dmhandler::kPartModelIdOffset, &id, sizeof id);
}

int CDevmodeHandler::ConvertOlderVersion(const BYTE* in, size_t inSize, BYTE* out,
                                         size_t outSize) {
  // The qualified name is needed: without it the call would find this method again and not the
  // function of the namespace.
  return Qvpf::ConvertOlderVersion(in, inSize, out, outSize);
}

bool CDevmodeHandler::IsUsableDefault(const BYTE* data, size_t size) {
  if (data == nullptr || size < dmhandler::kMinStoredDefault) return false;
  // Only the upper 16 bits of the version must agree: 0x00020001 and 0x00020005 would match,
  // 0x00030001 would not.
  if ((dmhandler::ReadPartDword(data + dmhandler::kPartVersionOffset) >> 16) != (kQvpfVersion >> 16)) return false;
  const DWORD recorded = dmhandler::ReadPartDword(data + dmhandler::kPartSizeOffset);
  // The recorded size may be less than what was read, but not more: of 1000 bytes read, a part
  // recording 800 passes and one recording 1200 does not.
  return recorded >= kQvpfHeaderSize && recorded <= size && recorded <= kDefaultDevmodeCapacity;
}

// Returns the part's recorded size if it can be relied on for reading, else 0. With 500 extra
// bytes and a part starting at 400, at most 100 are available, so a recorded size of 120 gives 0.
// A part outside the extra area is limited by the capacity alone.
size_t CDevmodeHandler::InputPartSize(const DEVMODEW* publicDevmode, const BYTE* part) {
  if (part == nullptr) return 0;
  size_t available = kDefaultDevmodeCapacity;
  if (publicDevmode != nullptr) {
    // A part inside the DEVMODE's driver-extra area ends with it at the latest.
    const auto begin = reinterpret_cast<uintptr_t>(DevmodeDriverExtra(publicDevmode));
    const uintptr_t end = begin + publicDevmode->dmDriverExtra;
    const auto at = reinterpret_cast<uintptr_t>(part);
    if (at >= begin && at <= end) available = std::min<size_t>(available, end - at);
  }
  // This test comes before the size field is read, so that the read itself stays within the
  // available bytes.
  if (available < dmhandler::kMinInputPart) return 0;
  const DWORD size = dmhandler::ReadPartDword(part + dmhandler::kPartSizeOffset);
  if (size < dmhandler::kMinInputPart || size > available) return 0;
  return size;
}

// --- Stores ----------------------------------------------------------------------------

CDeviceDescription_PlugIn* CDevmodeHandler::EnsureDescription() {
  if (m_description != nullptr) return m_description;
  // A holder given to the constructor goes before the process-wide one.
  CVNFSingleton* holder = m_holder != nullptr ? m_holder : CVNFSingleton::GetInstance();
  try {
    m_description = holder->Get(m_printer);
  } catch (const std::exception&) {
    m_description = nullptr;  // tried again on the next need
  }
  return m_description;
}

CPreservation* CDevmodeHandler::EnsureMustStore() {
  if (m_mustStoreReady) return &m_mustStore;
  CDeviceDescription_PlugIn* description = EnsureDescription();
  if (description == nullptr) return nullptr;
  // A failed Initialize leaves the flag false, so the next call tries again.
  m_mustStoreReady = m_mustStore.Initialize(description, m_printer, "OEMDM_MUST", nullptr, nullptr,
                                            true);
  return m_mustStoreReady ? &m_mustStore : nullptr;
}

const BYTE* CDevmodeHandler::LoadStoredDefault() {
  // Read apart: a failed or unusable read must not spoil a cached default.
  std::vector<BYTE> read(kDefaultDevmodeCapacity, 0);
  DWORD type = 0, needed = 0;
  const DWORD rc = GetPrinterDataExW(m_printer, u"PrinterDriverData", kDefaultDevmodeValueRead,
                                     &type, read.data(), kDefaultDevmodeCapacity, &needed);
  if (rc != ERROR_SUCCESS || !IsUsableDefault(read.data(), std::min<DWORD>(needed, kDefaultDevmodeCapacity)))
    return nullptr;
  m_cache = std::move(read);
  m_cached = true;
  return m_cache.data();
}

const BYTE* CDevmodeHandler::LoadDefaultFromFile() {
  const std::u16string path = FindDependentFile(m_printer, u".vnfm");
  if (path.empty()) return nullptr;
  CQvFile file;
  if (!file.Open(path.c_str(), CQvFile::kModeRead)) return nullptr;
  std::vector<BYTE> read(kDefaultDevmodeCapacity, 0);
  const int n = file.Read(read.data(), static_cast<int>(kDefaultDevmodeCapacity));
  // A read error and an empty file both end here, before the cache is touched.
  if (n <= 0 || !IsUsableDefault(read.data(), static_cast<size_t>(n))) return nullptr;
  m_cache = std::move(read);
  m_cached = true;
  return m_cache.data();
}

namespace dmhandler {

// Opens the printer a second time by name to ask for full rights, which the handler's own handle
// need not have. Returns null when they are not granted; otherwise the caller must close the
// handle.
HANDLE OpenWithFullAccess(HANDLE printer) {
  CPrinterInfoBuf info(printer);
  if (!info.Refresh()) return nullptr;
  const auto* i4 = info.Get<PRINTER_INFO_4W>();
  if (i4 == nullptr || i4->pPrinterName == nullptr) return nullptr;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE full = nullptr;
  if (!OpenPrinterW(i4->pPrinterName, &full, &defaults)) return nullptr;
  return full;
}

}  // namespace dmhandler

bool CDevmodeHandler::SaveDefaultToPrinterData(const BYTE* part) {
  if (part == nullptr) return false;
  // The length written comes from the part itself, so the caller's buffer must really hold that
  // many bytes.
  const DWORD size = dmhandler::ReadPartDword(part + dmhandler::kPartSizeOffset);
  if (size < kQvpfHeaderSize || size > kDefaultDevmodeCapacity) return false;
  HANDLE full = dmhandler::OpenWithFullAccess(m_printer);
  if (full == nullptr) return false;
  const DWORD rc = SetPrinterDataExW(full, u"PrinterDriverData", kDefaultDevmodeValueWrite,
                                     REG_BINARY, part, size);
  ClosePrinter(full);
  return rc == ERROR_SUCCESS;
}

bool CDevmodeHandler::SaveDefaultToFile(const BYTE* part) {
  if (part == nullptr) return false;
  const DWORD size = dmhandler::ReadPartDword(part + dmhandler::kPartSizeOffset);
  if (size < kQvpfHeaderSize || size > kDefaultDevmodeCapacity) return false;
  const std::u16string path = FindDependentFile(m_printer, u".vnfm");
  if (path.empty()) return false;
  return ReplaceFileWhole(path, part, size, u"dvm");
}

// Goes past the cache and reads the stores again. When printer data has no usable copy but the
// file has, the file's copy is written back to printer data, and that write must succeed for a
// true result.
bool CDevmodeHandler::IsStoredDefaultUsable() {
  if (LoadStoredDefault() != nullptr) return true;
  const BYTE* file = LoadDefaultFromFile();
  return file != nullptr && SaveDefaultToPrinterData(file);
}

// Reports a change only when the printer can be opened with full access. Other users keep the
// existing default, since a rebuilt one could not be written to printer data.
bool CDevmodeHandler::IsLetterLocaleChanged(const BYTE* part) {
  if (part == nullptr || (part[kLetterOffset] != 0) == IsLetterLocale()) return false;
  HANDLE full = dmhandler::OpenWithFullAccess(m_printer);
  if (full == nullptr) return false;
  ClosePrinter(full);
  return true;
}

}  // namespace Qvpf
