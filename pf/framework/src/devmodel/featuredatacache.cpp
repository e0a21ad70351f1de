// pf/framework/src/devmodel/featuredatacache.cpp - printer-data feature data caches and their ids

#include "qvpf/devicemodel_plugin.h"

#include "qvpf/printerdata.h"

#include <cstring>
#include <new>

namespace Qvpf {

namespace {

/// The first 32-bit value of a REG_BINARY id, little-endian; false when missing or short.
bool ReadId(HANDLE printer, const char16_t* name, uint32_t* id) {
  std::vector<BYTE> bytes;
  // Bytes after the fourth are ignored. On failure *id keeps the value the caller gave it.
  if (!GetPrinterDataBinary(printer, u"", name, bytes) || bytes.size() < 4) return false;
  *id = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
        static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
  return true;
}

}  // namespace

// A missing or short id counts as 0, so a caller holding id 0 matches a printer that has none
// stored.
bool CFeatureDataCache::IsFeatureDataCacheIdCurrent(HANDLE printer, uint32_t id) {
  uint32_t stored = 0;
  if (!ReadId(printer, kFeatureDataCacheIdValue, &stored)) return id == 0;
  return stored == id;
}

std::unique_ptr<BYTE[]> CFeatureDataCache::ReadFeatureDataCache(HANDLE printer, LPCWSTR name,
                                                                DWORD* size, uint32_t id) {
  // The id is compared before the data is read, so a stale cache is never returned.
  if (name == nullptr || size == nullptr || !IsFeatureDataCacheIdCurrent(printer, id))
    return nullptr;
  return GetPrinterDataAlloc(printer, name, *size);
}

bool CFeatureDataCache::IsFeatureDataCacheConsistent(HANDLE printer) {
  uint32_t id = 0;
  // The result can be ignored because id stays 0 when nothing is stored. Two missing values
  // therefore count as consistent.
  ReadId(printer, kFeatureDataCacheIdValue, &id);
  uint32_t check = 0;
  if (!ReadId(printer, kFeatureDataCacheIdCheckValue, &check)) return id == 0;
  return check == id;
}

// Stores the header and payload as one value. The ids are not changed here.
bool CFeatureDataCache::WriteFeatureDataCache(HANDLE printer, LPCWSTR name, const BYTE* payload,
                                              DWORD size) {
  // A null payload is allowed only with size 0, which stores the header alone.
  if (payload == nullptr && size != 0) return false;
  const size_t total = static_cast<size_t>(size) + sizeof(kHeader);
  std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[total]);
  if (!buffer) return false;
  std::memcpy(buffer.get(), kHeader, sizeof(kHeader));
  if (size != 0) std::memcpy(buffer.get() + sizeof(kHeader), payload, size);
  return SetPrinterDataBytes(printer, name, buffer.get(), static_cast<DWORD>(total));
}

}  // namespace Qvpf
