// pf/framework/src/devmode/preservation.cpp - the settings-store base
// Values are read lazily: an unknown value (state 3) is fetched from the current location
// on its first read. Locations hold secrets scrambled; they are unscrambled on the way
// into a block that lives only in memory.
#include "qvpf/preservation.h"

#include "qvpf/codepage.h"
#include "qvpf/corekind.h"
#include "qvpf/devicemodel_plugin.h"
#include "qvpf/printerdata.h"
#include "qvpf/textutil.h"
#include "qvpf/userreg.h"

#include "win/error.h"
#include "win/file.h"
#include "win/profile.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace Qvpf {
namespace {

// Passed to the INI read as the default answer, so a missing key can be told apart from a key
// whose value is empty.
constexpr char16_t kStoreNoData[] = u"NoData";
constexpr char16_t kPipePrefix[] = u"\\\\.\\pipe\\";

// Cache value names by store index; keep in step with StoreIndex.
constexpr const char16_t* kCacheNames[kStoreCount] = {u"FeatureDataCache_Devmode",
                                                      u"FeatureDataCache_PrinterData",
                                                      u"FeatureDataCache_UserInfoDocProp",
                                                      u"FeatureDataCache_UserInfoPrnProp",
                                                      u"FeatureDataCache_UserInfoPopUp",
                                                      u"FeatureDataCache_NonDev",
                                                      u"FeatureDataCache_Temp",
                                                      u"FeatureDataCache_UserDeviceOptions",
                                                      u"FeatureDataCache_UserDeviceCommunication"};

// Copies the bytes out instead of casting the pointer, because a record inside a registry blob can
// start at an address that is not aligned for a DWORD.
DWORD ReadStoreDword(const BYTE* p) {
  DWORD v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

bool IsTextType(uint8_t type) { return type == kDataTypeChar || type == kDataTypeStr; }

// Recognises the cache header: a zero DWORD, then byte 4 equal to 1 and byte 5 equal to 0. The
// size is tested first, so an empty buffer with a null pointer is never read. Callers then take
// byte 6 as the offset of the first entry and must check it against the size themselves.
bool IsCacheBlob(const BYTE* data, uint32_t size) {
  return size >= kFeatureDataCacheHeaderSize && ReadStoreDword(data) == 0 && data[4] == 1 &&
         data[5] == 0;
}

// Folds ASCII letters only, so the result does not depend on the user's locale; other characters
// pass through unchanged.
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool StartsWithNoCase(const std::u16string& text, std::u16string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (Lower(text[i]) != Lower(prefix[i])) return false;
  return true;
}

// A document-property file named by a DEVMODE comes from an application: only a local
// absolute path of an ordinary file is used ("C:\dir\file.ini": no device or UNC
// prefixes, no alternate streams, no ".." components).
bool IsUsableDocPropPath(const std::u16string& path) {
  // Four characters is the shortest path that has something behind "C:\", and the indexing of the
  // first three characters below relies on this check.
  if (path.size() < 4 || StartsWithNoCase(path, kPipePrefix)) return false;
  const char16_t drive = Lower(path[0]);
  if (drive < u'a' || drive > u'z' || path[1] != u':' || path[2] != u'\\') return false;
  // The search starts behind the drive colon, so "C:\a.ini" passes while "C:\a.ini:s" is refused
  // for its second colon.
  if (path.find(u':', 2) != std::u16string::npos) return false;
  if (path.find(u'/') != std::u16string::npos) return false;
  size_t start = 3;
  // The bound includes the end of the path so that a trailing backslash is caught. For "C:\dir\"
  // (7 characters) the first part is "dir", start becomes 7, and the next part is empty, which
  // refuses the path. A doubled backslash fails the same way.
  while (start <= path.size()) {
    size_t end = path.find(u'\\', start);
    if (end == std::u16string::npos) end = path.size();
    const std::u16string_view part(path.data() + start, end - start);
    if (part.empty() || part == u"." || part == u"..") return false;
    start = end + 1;
  }
  return true;
}

// Every cached entry names a feature of \p built with the same type, flags, count and
// element size (the element size the type has); its offset is the cache's own.
bool CachedLayoutAgrees(const std::vector<FeatureLayoutEntry>& cached,
                        const std::vector<FeatureLayoutEntry>& built) {
  // The first built entry of each node, as a search from the front finds it.
  std::unordered_map<uint32_t, const FeatureLayoutEntry*> byNode;
  byNode.reserve(built.size());
  for (const FeatureLayoutEntry& b : built) byNode.emplace(b.node, &b);
  for (const FeatureLayoutEntry& e : cached) {
    // The type byte also carries the pick-one and encrypt flags, so they are masked off for the
    // type lookup. The comparison with the built entry further down uses the whole byte and
    // therefore covers the flags too.
    const DataTypeInfo* type = DataTypeOf(e.typeByte & kLayoutTypeMask);
    if (type == nullptr || e.elementSize != type->elementSize) return false;
    const auto it = byNode.find(e.node);
    if (it == byNode.end()) return false;
    const FeatureLayoutEntry* same = it->second;
    if (same->typeByte != e.typeByte || same->count != e.count ||
        same->elementSize != e.elementSize)
      return false;
  }
  return true;
}

// The value object of a layout entry: pick-one when its bit says so.
std::unique_ptr<CFeatureOnDevmode> MakeValueObject(CDeviceDescription_PlugIn* desc,
                                                   const FeatureLayoutEntry& entry) {
  // The flag must already be set in the type byte when the object is made, since it decides the
  // class and not just a property of the object.
  if (entry.typeByte & kLayoutPickOneBit)
    return std::make_unique<CFeatureOnDevmode_pickOne>(desc, entry);
  return std::make_unique<CFeatureOnDevmode_any>(desc, entry);
}

}  // namespace

// --- Feature data caches --------------------------------------------------------------

bool UpdateFeatureDataCacheId(HANDLE printer, DWORD id, bool* written) {
  // Leaves the stored id alone when it is already current, and reports through the optional
  // written flag whether the call went on to the write step. The id is stored under two names, the
  // check value first and the id value second.
  if (written != nullptr) *written = false;
  if (CFeatureDataCache().IsFeatureDataCacheIdCurrent(printer, id)) return true;
  BYTE bytes[4];
  std::memcpy(bytes, &id, sizeof id);
  if (written != nullptr) *written = true;
  SetPrinterDataBuffer(printer, u"", kFeatureDataCacheIdCheckValue, bytes, sizeof bytes);
  return SetPrinterDataBuffer(printer, u"", kFeatureDataCacheIdValue, bytes, sizeof bytes);
}

// --- CPreservation --------------------------------------------------------------------

CPreservation::CPreservation(StoreIndex kind) : m_kind(kind) {}

// Drops the value objects, but does not free the data block, which was handed in by pointer
// through SetDataBlock.
CPreservation::~CPreservation() { Cleanup(); }

void CPreservation::SetPrinterHandle(HANDLE printer) { m_printer = printer; }

// Prepares the layout for one data type, from the cache if it agrees with the description and
// otherwise by building it. Repeated calls add up: the first owner is kept until Cleanup, and each
// later layout is placed behind the bytes already counted in m_dataSize.
bool CPreservation::Initialize(CDeviceDescription_PlugIn* owner, HANDLE printer,
                               const char* oemDataType, const char* featureType,
                               const char* featureProperty, bool writeCache) {
  // Only a store without an owner starts at size 0. This also covers reuse after Cleanup, which
  // clears the owner but leaves the old size standing.
  if (m_owner == nullptr) {
    m_owner = owner;
    m_dataSize = 0;
  }
  SetPrinterHandle(printer);
  if (m_owner == nullptr || oemDataType == nullptr) return false;
  // The three filters are kept as members because BuildLayout reads them from there, so they must
  // be set before it is called. An empty string stands for no filter on the type or the property.
  m_oemDataType = oemDataType;
  m_featureType = featureType != nullptr ? featureType : "";
  m_featureProperty = featureProperty != nullptr ? featureProperty : "";

  const char16_t* name = GetCacheValueNameEx(m_kind);
  CFeatureDataCache caches;
  DWORD cacheSize = 0;
  const std::unique_ptr<BYTE[]> read =
      caches.ReadFeatureDataCache(printer, name, &cacheSize, m_owner->GetKey());
  const std::vector<BYTE> cache =
      read ? std::vector<BYTE>(read.get(), read.get() + cacheSize) : std::vector<BYTE>();
  // BuildLayout moves m_dataSize forward, so the starting value is remembered in order to undo a
  // build that served only for comparison.
  const uint32_t start = m_dataSize;
  std::vector<FeatureLayoutEntry> entries;
  // Byte 6 must not exceed the cache size, or the unsigned subtraction below would wrap round to a
  // huge entry count.
  if (IsCacheBlob(cache.data(), static_cast<uint32_t>(cache.size())) && cache[6] <= cache.size()) {
    // The division rounds down, so a partial entry at the end is ignored and the copy stays inside
    // the cache.
    const size_t count = (cache.size() - cache[6]) / sizeof(FeatureLayoutEntry);
    std::vector<FeatureLayoutEntry> cached(count);
    if (count != 0)
      std::memcpy(cached.data(), cache.data() + cache[6], count * sizeof(FeatureLayoutEntry));
    // The cache is registry bytes: it is used only where it agrees with the description.
    if (BuildLayout(entries) && CachedLayoutAgrees(cached, entries)) {
      // The cached entries bring their own offsets, so the size reached by the comparison build is
      // discarded and worked out again from them. With one entry at offset 40 holding 2 elements
      // of 4 bytes and another at offset 0 holding 33 single bytes, the ends are 48 and 33, and
      // the size becomes 48 in either order.
      m_dataSize = start;
      CreateEntries(cached.data(), cached.size());
      // The data ends behind the farthest entry, whatever order the cache holds.
      for (const FeatureLayoutEntry& e : cached)
        m_dataSize = std::max(m_dataSize, e.offset + uint32_t{e.count} * e.elementSize);
      return true;
    }
    // Without this reset the build below would start behind the rejected one. From a start of 100
    // and 40 bytes of features, the offsets would begin at 140 and not at 100.
    m_dataSize = start;
  }

  if (!BuildLayout(entries)) return false;
  // The entries are written after BuildLayout has sorted them and assigned their offsets, so a
  // later Initialize can take the offsets from the cache as they are.
  if (writeCache)
    caches.WriteFeatureDataCache(printer, name, reinterpret_cast<const BYTE*>(entries.data()),
                                 static_cast<DWORD>(entries.size() * sizeof(FeatureLayoutEntry)));
  CreateEntries(entries.data(), entries.size());
  WriteKeywordCache();
  return true;
}

// Creates a value object for each entry, filed under the feature name that its node has in the
// description. The entries are read only during the call.
void CPreservation::CreateEntries(const FeatureLayoutEntry* entries, size_t count) {
  if (entries == nullptr || m_owner == nullptr) return;
  for (size_t i = 0; i < count; ++i) {
    const char* name = m_owner->GetValueAt(entries[i].node);
    // The first entry of a name wins. A feature already created by an earlier Initialize keeps its
    // object, its state and its offset.
    if (name == nullptr || m_features.count(name) != 0) continue;
    m_features.emplace(name, MakeValueObject(m_owner, entries[i]));
  }
}

// Rebuilds the layout of an older package from its stored records, in either of two forms: a cache
// blob of FeatureLayoutEntry items, or plain records of 32 bytes. Names and records are matched by
// position. The result goes into m_recordEntries, apart from the store's current features.
bool CPreservation::CreateEntriesFromRecords(const std::vector<std::string>& names,
                                             const BYTE* records, uint32_t byteSize) {
  if (names.empty() || records == nullptr || m_owner == nullptr) return false;
  const bool blob = IsCacheBlob(records, byteSize);
  // A blob names its own data start in byte 6, while plain records start at the first byte.
  const uint32_t start = blob ? records[6] : 0;
  const uint32_t stride = blob ? sizeof(FeatureLayoutEntry) : 32;
  // Keeps the subtraction below from wrapping when the blob names a start behind its end.
  if (start > byteSize) return false;
  const size_t count = (byteSize - start) / stride;
  if (count == 0) return false;
  // The capacity is taken from the last record alone: its offset plus count times element size. In
  // 96 bytes of plain records there are 3, the last at byte 64, so the offset is read at byte 88
  // and the two factors at bytes 80 and 84.
  const BYTE* last = records + start + (count - 1) * stride;
  if (blob) {
    FeatureLayoutEntry e;
    std::memcpy(&e, last, sizeof e);
    m_capacity = e.offset + uint32_t{e.count} * e.elementSize;
  } else {
    m_capacity = ReadStoreDword(last + 24) + ReadStoreDword(last + 16) * ReadStoreDword(last + 20);
  }
  // The capacity is set by now, but the existing record entries are still untouched when the name
  // count does not match.
  if (count != names.size()) return false;
  ClearRecordEntries();
  for (size_t i = 0; i < count; ++i) {
    VnfNodeHandle node;
    // A name the present description no longer has is passed over, and the index still moves on,
    // so the following names keep their own records.
    if (m_owner->FindKeywordValue(nullptr, &node, "*Feature:", names[i].c_str()) != S_OK) continue;
    FeatureLayoutEntry e;
    // The last argument picks the record form: 0 reads a FeatureLayoutEntry, 1 reads the 32-byte
    // record.
    if (!FillEntryFromRecord(node, records + start + i * stride, &e, blob ? 0 : 1)) continue;
    m_recordEntries.emplace(names[i], MakeValueObject(m_owner, e));
  }
  return true;
}

void CPreservation::SelectFeatures(std::vector<VnfNodeHandle>& features, const char* oemDataType,
                                   const char* featureType, const char* featureProperty) {
  if (m_owner == nullptr) {
    features.clear();
    return;
  }
  // The selection runs over the whole description and is then used as a filter, so the caller's
  // list is only narrowed and keeps its order. With features 7, 3, 9 and a selection of 9, 7, the
  // list becomes 7, 9. Sorting the indexes is what makes the binary search valid.
  const std::vector<VnfNodeHandle> kept =
      SelectLayoutFeatures(*m_owner, oemDataType, featureType, featureProperty, GetCoreKind());
  std::vector<uint64_t> keptIndexes;
  keptIndexes.reserve(kept.size());
  for (const VnfNodeHandle& k : kept) keptIndexes.push_back(k.index);
  std::sort(keptIndexes.begin(), keptIndexes.end());
  std::erase_if(features, [&](const VnfNodeHandle& f) {
    return !std::binary_search(keptIndexes.begin(), keptIndexes.end(), f.index);
  });
}

bool CPreservation::FillLayoutEntry(const VnfNodeHandle& feature, FeatureLayoutEntry* entry) {
  return m_owner != nullptr && FillFeatureLayoutEntry(*m_owner, feature, entry);
}

bool CPreservation::ParseDataType(const VnfNodeHandle& feature, FeatureLayoutEntry* entry) {
  if (m_owner == nullptr || entry == nullptr) return false;
  uint8_t code = 0;
  if (!ParseDataTypeText(*m_owner, GetKeywordValue(feature, "*DataType:"), &code,
                         &entry->elementSize, &entry->count))
    return false;
  // Replaces the type code only; flags set earlier by ParseInputType or ParseSecurity survive, so
  // these parsers can run in any order.
  entry->typeByte = static_cast<uint8_t>((entry->typeByte & ~kLayoutTypeMask) | code);
  return true;
}

bool CPreservation::ParseInputType(const VnfNodeHandle& feature, FeatureLayoutEntry* entry) {
  if (entry == nullptr) return false;
  const char* v = GetKeywordValue(feature, "*InputType:");
  // Another input type, or none, is no error: the flag is just not set. A flag that is already set
  // is not cleared here.
  if (v != nullptr && std::strcmp(v, "PickOne") == 0) entry->typeByte |= kLayoutPickOneBit;
  return true;
}

bool CPreservation::ParseSecurity(const VnfNodeHandle& feature, FeatureLayoutEntry* entry) {
  if (entry == nullptr) return false;
  const char* v = GetKeywordValue(feature, "*Security:");
  if (v != nullptr && std::strcmp(v, "Encrypt") == 0) entry->typeByte |= kLayoutEncryptBit;
  return true;
}

bool CPreservation::FindDefaultOption(const VnfNodeHandle& feature, FeatureLayoutEntry* entry) {
  if (m_owner == nullptr || entry == nullptr) return false;
  // The full entry is filled on the side and one field is copied over, so the offset, type and
  // count the caller already has are not overwritten.
  FeatureLayoutEntry full;
  if (!FillFeatureLayoutEntry(*m_owner, feature, &full)) return false;
  entry->defaultPosition = full.defaultPosition;
  return true;
}

bool CPreservation::FindDMOrder(const VnfNodeHandle& feature, FeatureLayoutEntry* entry) {
  if (m_owner == nullptr || entry == nullptr) return false;
  FeatureLayoutEntry full;
  if (!FillFeatureLayoutEntry(*m_owner, feature, &full)) return false;
  entry->orderPosition = full.orderPosition;
  return true;
}

// Gives null for an index outside the table.
const char16_t* CPreservation::GetCacheValueName(StoreIndex kind) {
  return ToNumber(kind) < kStoreCount ? kCacheNames[ToNumber(kind)] : nullptr;
}

// Three kinds use a separate name ending in "_Ex"; the other kinds share the name that
// GetCacheValueName gives. Initialize uses this form for both reading and writing.
const char16_t* CPreservation::GetCacheValueNameEx(StoreIndex kind) {
  switch (kind) {
    case StoreIndex::PrinterData: return u"FeatureDataCache_PrinterData_Ex";
    case StoreIndex::UserDeviceOptions: return u"FeatureDataCache_UserDeviceOptions_Ex";
    case StoreIndex::UserDeviceCommunication: return u"FeatureDataCache_UserDeviceCommunication_Ex";
    default: return GetCacheValueName(kind);
  }
}

// Lists the features, narrows them with the stored filters, and gives the sorted entries their
// offsets. It is not repeatable as it stands: m_dataSize is both the first offset and the running
// total, so a caller that builds twice must put it back in between.
bool CPreservation::BuildLayout(std::vector<FeatureLayoutEntry>& entries) {
  if (m_owner == nullptr) return false;
  std::vector<VnfNodeHandle> features;
  if (m_owner->FindNodes(nullptr, "*Feature:", &features) != S_OK) return false;
  SelectFeatures(features, m_oemDataType.c_str(),
                 m_featureType.empty() ? nullptr : m_featureType.c_str(),
                 m_featureProperty.empty() ? nullptr : m_featureProperty.c_str());
  entries.clear();
  for (const VnfNodeHandle& f : features) {
    FeatureLayoutEntry e;
    // A feature whose entry cannot be filled is left out and takes no space in the block.
    if (FillLayoutEntry(f, &e)) entries.push_back(e);
  }
  SortEntries(entries);
  m_dataSize = AssignOffsets(m_dataSize, entries);
  return true;
}

void CPreservation::SwitchLocation(StoreLocation location) {
  if (location == StoreLocation::Unchanged) return;
  // A change of location makes the values unknown, so the next GetValue reads from the new place.
  // For a favourite sub key this happens even when the location stays the same, because values
  // already in the block must not be reused there.
  if (location != m_location || location == StoreLocation::FavoriteSubKey) ForgetValues();
  m_location = location;
}

// Returns whether there was an owner to release, so a second call is harmless and gives false.
bool CPreservation::Cleanup() {
  const bool had = m_owner != nullptr;
  m_owner = nullptr;
  m_features.clear();
  ClearRecordEntries();
  return had;
}

void CPreservation::ClearRecordEntries() { m_recordEntries.clear(); }

// The block is used in place and not copied, so it must stay alive while the store uses it. Call
// this after Initialize: before it, m_dataSize does not yet cover the features and a block that is
// too small would be accepted.
bool CPreservation::SetDataBlock(BYTE* block, uint32_t size) {
  if (block == nullptr || size < m_dataSize) return false;
  m_block = block;
  m_blockSize = size;
  return true;
}

// Changes the block only; nothing reaches a location until SaveAll. The changed state also stops
// GetValue from fetching the feature and overwriting the new value.
HRESULT CPreservation::SetValue(BYTE* block, const std::string& feature, const std::string& text) {
  CFeatureOnDevmode* value = Find(feature);
  if (value == nullptr || !WriteEntryValue(block, value, text)) return E_FAIL;
  value->SetState(kValueStateChanged);
  return S_OK;
}

HRESULT CPreservation::GetValue(BYTE* block, const std::string& feature, std::string* text) {
  CFeatureOnDevmode* value = Find(feature);
  BYTE* data = block != nullptr ? block : m_block;
  if (text == nullptr || value == nullptr || data == nullptr) return E_FAIL;
  // Only the unknown state leads to a fetch, so a value is read from its location once and then
  // answered from the block. A failed fetch is not an error here: the answer is whatever text the
  // block yields.
  if (value->GetState() == kValueStateUnknown) FetchValue(m_location, feature, value);
  const char* answer = nullptr;
  if (!value->GetValueText(data, &answer) || answer == nullptr) return E_FAIL;
  *text = FromBlockText(*value, answer);
  return S_OK;
}

// Copies the features to the given location. Values still unknown are fetched from the current
// location on the way, so m_location must still name the source when this is called.
void CPreservation::SaveAll(HANDLE printer, StoreLocation location) {
  m_printer = printer;
  for (const auto& [name, value] : m_features) {
    std::string text;
    if (GetValue(nullptr, name, &text) != S_OK) continue;
    // GetValue gives plain text, so an encrypted feature is scrambled again before it leaves
    // memory.
    Write(location, name, value->IsEncrypted() ? EncryptString(text) : text);
  }
}

// Reads nothing itself: it sets where the next GetValue will look. Without the Forget kind, values
// already in the block stay valid unless SwitchLocation drops them.
void CPreservation::LoadFrom(HANDLE printer, StoreLocation location, SettingsKind kind) {
  if (kind == SettingsKind::Forget) {
    ForgetValues();
    m_storeState = kValueStateUnknown;
  }
  m_printer = printer;
  SwitchLocation(location);
}

// A name without a feature gives the unknown state, the same answer as a feature that has not been
// read yet.
int32_t CPreservation::GetFeatureState(const std::string& feature) {
  const CFeatureOnDevmode* value = Find(feature);
  return value != nullptr ? value->GetState() : kValueStateUnknown;
}

std::vector<std::string> CPreservation::GetDataTypeText(const VnfNodeHandle& feature) {
  std::vector<std::string> words;
  const char* text = GetKeywordValue(feature, "*DataType:");
  // A feature without the keyword counts as a single DWORD.
  if (text == nullptr || m_owner == nullptr) return {"DWORD"};
  m_owner->SplitList(text, &words);
  return words;
}

const char* CPreservation::GetKeywordValue(const VnfNodeHandle& feature, const char* keyword) {
  // Read from this store's own description: a process-wide answer cache keyed only by
  // node index would answer for whichever description filled it first.
  if (m_owner == nullptr || keyword == nullptr) return nullptr;
  VnfNodeHandle child;
  if (m_owner->FindChild(&feature, &child, keyword, 0) != S_OK) return nullptr;
  return m_owner->GetNodeValue(&child);
}

// Writes to the caller's block, or to the store's own when none is given. The text comes in plain
// and is scrambled by ToBlockText if the store asks for it. The value's state is left to the
// caller.
bool CPreservation::WriteEntryValue(BYTE* block, CFeatureOnDevmode* value,
                                    const std::string& text) {
  BYTE* data = block != nullptr ? block : m_block;
  if (data == nullptr || value == nullptr) return false;
  return value->SetValueText(data, ToBlockText(*value, text).c_str());
}

void CPreservation::ForgetValues() { SetAllStates(kValueStateUnknown); }

void CPreservation::SetAllStates(int32_t state) {
  for (const auto& [name, value] : m_features) value->SetState(state);
}

// The base has no storage behind it. A false from Read makes FetchValue leave both the block and
// the value's state as they are.
bool CPreservation::Write(StoreLocation, const std::string&, const std::string&) { return false; }

bool CPreservation::Read(StoreLocation, const std::string&, std::string*) { return false; }

bool CPreservation::FillEntryFromRecord(const VnfNodeHandle& node, const BYTE* record,
                                        FeatureLayoutEntry* entry, int form) {
  if (record == nullptr || entry == nullptr) return false;
  FeatureLayoutEntry e;
  e.node = static_cast<uint32_t>(node.index);
  // The default and order positions come from the present description, not from the record, since
  // the record's own positions belong to the older package.
  FindDefaultOption(node, &e);
  FindDMOrder(node, &e);
  if (form == 1) {
    // The wide fields of the 32-byte record are narrowed to the entry's sizes. DecodeRecordEntries
    // later checks the resulting element size and range before it reads a value.
    e.elementSize = static_cast<uint8_t>(ReadStoreDword(record + 16));
    e.count = static_cast<uint16_t>(ReadStoreDword(record + 20));
    e.offset = static_cast<uint16_t>(ReadStoreDword(record + 24));
    e.typeByte = static_cast<uint8_t>(record[12] & kLayoutTypeMask);
    if (record[28] != 0) e.typeByte |= kLayoutPickOneBit;
    if (record[29] != 0) e.typeByte |= kLayoutEncryptBit;
  } else {
    FeatureLayoutEntry old;
    std::memcpy(&old, record, sizeof old);
    e.count = old.count;
    e.offset = old.offset;
    e.elementSize = old.elementSize;
    e.typeByte = old.typeByte;
  }
  *entry = e;
  return true;
}

bool CPreservation::ReadIniThenUser(const std::u16string& section, const std::u16string& feature,
                                    std::u16string* text) {
  return ReadDocPropIni(section, feature, text);
}

// First step of a chain that ends at the default: the INI file, the user's registry, the printer
// data, then the description. A path that is refused, a missing or empty file and a missing key
// all move on to the next step.
bool CPreservation::ReadDocPropIni(const std::u16string& section, const std::u16string& feature,
                                   std::u16string* text) {
  std::u16string file;
  if (text != nullptr && GetLocationParam("DocPropFileName", &file) && IsUsableDocPropPath(file)) {
    WIN32_FIND_DATAW data{};
    DWORD size = 0;
    HANDLE search = FindFirstFileW(file.c_str(), &data);
    if (search != INVALID_HANDLE_VALUE) {
      FindClose(search);
      // A directory keeps size 0 and is treated like a missing file.
      if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) size = data.nFileSizeLow;
    }
    if (size != 0) {
      // The file size bounds the length of a value inside it, so the buffer needs no retry: a file
      // of 500 bytes gets 501 characters, the last for the terminator.
      std::u16string buffer(size + 1, u'\0');
      // Feature names are stored as hex digits, so characters such as "=" or "[" in a name cannot
      // upset the INI syntax. WriteDocPropIni codes the name in the same way.
      const std::u16string key = Utf8ToWide(WStringToHex(feature));
      const DWORD n = GetPrivateProfileStringW(section.c_str(), key.c_str(), kStoreNoData,
                                               buffer.data(), size + 1, file.c_str());
      buffer.resize(n);
      if (buffer != kStoreNoData) {
        const CFeatureOnDevmode* value = Find(WideToUtf8(feature));
        *text = value != nullptr && value->IsByteArray() ? buffer : HexToWString(buffer);
        return true;
      }
    }
  }
  return ReadUserThenPrinterData(section, feature, text);
}

bool CPreservation::ReadUserThenPrinterData(const std::u16string& subKey,
                                            const std::u16string& feature, std::u16string* text) {
  if (text == nullptr) return false;
  if (ReadUserRegString(m_printer, subKey, feature, *text)) return true;
  return ReadPrinterDataThenDefault(subKey, feature, text);
}

// The shorter chain: printer data is not consulted between the user's registry and the default.
bool CPreservation::ReadUserThenDefault(const std::u16string& subKey, const std::u16string& feature,
                                        std::u16string* text) {
  if (text == nullptr) return false;
  if (ReadUserRegString(m_printer, subKey, feature, *text)) return true;
  return ReadDefault(feature, text);
}

bool CPreservation::ReadPrinterDataThenDefault(const std::u16string& subKey,
                                               const std::u16string& feature,
                                               std::u16string* text) {
  if (text == nullptr) return false;
  if (GetPrinterDataString(m_printer, subKey, feature, *text)) return true;
  return ReadDefault(feature, text);
}

bool CPreservation::ReadDefault(const std::u16string& feature, std::u16string* text) {
  CFeatureOnDevmode* value = Find(WideToUtf8(feature));
  if (value == nullptr || text == nullptr) return false;
  std::string def;
  value->GetDefaultText(&def);
  *text = Utf8ToWide(def);
  // Tells FetchValue that the text is a default, so the value gets the default state and not the
  // loaded one.
  m_storeState = kValueStateDefault;
  return true;
}

bool CPreservation::WriteDocPropIni(const std::u16string& section, const std::u16string& feature,
                                    const std::u16string& text) {
  std::u16string file;
  if (!GetLocationParam("DocPropFileName", &file) || !IsUsableDocPropPath(file)) return false;
  const CFeatureOnDevmode* value = Find(WideToUtf8(feature));
  const std::u16string stored =
      value != nullptr && value->IsByteArray() ? text : Utf8ToWide(WStringToHex(text));
  return WritePrivateProfileStringW(section.c_str(), Utf8ToWide(WStringToHex(feature)).c_str(),
                                    stored.c_str(), file.c_str()) != FALSE;
}

bool CPreservation::WriteUserValue(const std::u16string& subKey, const std::u16string& feature,
                                   const std::u16string& text) {
  return WriteUserRegString(m_printer, subKey, feature, text);
}

bool CPreservation::WriteMaskedBinary(const std::u16string& subKey, const std::u16string& name,
                                      const BYTE* data, DWORD length) {
  if (data == nullptr || length == 0) return false;
  // Works on a copy, so the caller's data is not masked along with the stored bytes.
  std::vector<BYTE> masked(data, data + length);
  for (BYTE& b : masked) b ^= kStoreBlockMask;
  return SetPrinterDataBuffer(m_printer, subKey, name, masked.data(), length);
}

// The length is an input: it gives the exact size expected and the room in the buffer. A stored
// value of another size is refused before the buffer is touched. Applying the same XOR mask a
// second time restores the bytes that WriteMaskedBinary took in.
bool CPreservation::ReadMaskedBinary(const std::u16string& subKey, const std::u16string& name,
                                     DWORD* length, BYTE* buffer) {
  if (length == nullptr || buffer == nullptr || *length == 0) return false;
  std::vector<BYTE> stored;
  if (!GetPrinterDataBinary(m_printer, subKey, name, stored) || stored.size() != *length)
    return false;
  for (DWORD i = 0; i < *length; ++i) buffer[i] = stored[i] ^ kStoreBlockMask;
  return true;
}

bool CPreservation::WritePrinterDataValue(const std::u16string& subKey,
                                          const std::u16string& feature,
                                          const std::u16string& text) {
  return SetPrinterDataString(m_printer, subKey, feature, text);
}

uint32_t CPreservation::AssignOffsets(uint32_t total, std::vector<FeatureLayoutEntry>& entries) {
  return AssignLayoutOffsets(entries, total);
}

// Reads one value from a location into the store's own block. True means the location gave an
// answer. The state changes only if the block took the text, so a value that could not be written
// stays as it was.
bool CPreservation::FetchValue(StoreLocation location, const std::string& feature,
                               CFeatureOnDevmode* value) {
  std::string text;
  if (value == nullptr || !Read(location, feature, &text)) return false;
  if (m_storeState != kValueStateDefault) m_storeState = kValueStateLoaded;
  // Locations give the scrambled form, while WriteEntryValue expects plain text.
  if (value->IsEncrypted()) text = DecryptString(text);
  if (WriteEntryValue(nullptr, value, text)) value->SetState(m_storeState);
  return true;
}

// Fills the block from texts in stored form, using the description's default for a feature the map
// lacks. The map is used up: it is empty on return, including names that match no feature.
void CPreservation::LoadValuesFromMap(std::map<std::string, std::string>& values) {
  for (const auto& [name, value] : m_features) {
    std::string text;
    const auto found = values.find(name);
    if (found != values.end()) {
      text = found->second;
    } else {
      std::u16string def;
      ReadDefault(Utf8ToWide(name), &def);
      text = WideToUtf8(def);
    }
    if (value->IsEncrypted()) text = DecryptString(text);
    WriteEntryValue(nullptr, value.get(), text);
  }
  values.clear();
}

void CPreservation::SetLocationParam(const std::string& name, const std::u16string& value) {
  m_params[name] = value;
}

bool CPreservation::GetLocationParam(const std::string& name, std::u16string* value) const {
  const auto found = m_params.find(name);
  if (found == m_params.end()) return false;
  if (value != nullptr) *value = found->second;
  return true;
}

CFeatureOnDevmode* CPreservation::Find(const std::string& feature) const {
  const auto found = m_features.find(feature);
  return found != m_features.end() ? found->second.get() : nullptr;
}

// Scrambles only non-empty text values of encrypted features, and only if the store keeps its
// block scrambled. Numbers must stay in their binary form, and an empty text stays empty.
// FromBlockText repeats the same conditions and must be kept in step, or values would be
// unscrambled that never were scrambled.
std::string CPreservation::ToBlockText(const CFeatureOnDevmode& value,
                                       const std::string& text) const {
  if (!m_scrambleInBlock || !value.IsEncrypted() || !IsTextType(value.GetDataType()) ||
      text.empty())
    return text;
  return EncryptString(text);
}

std::string CPreservation::FromBlockText(const CFeatureOnDevmode& value,
                                         const std::string& text) const {
  if (!m_scrambleInBlock || !value.IsEncrypted() || !IsTextType(value.GetDataType()) ||
      text.empty())
    return text;
  return DecryptString(text);
}

std::vector<CFeatureOnDevmode*> CPreservation::LayoutOrder() const {
  std::vector<CFeatureOnDevmode*> order;
  for (const auto& [name, value] : m_features) order.push_back(value.get());
  std::stable_sort(order.begin(), order.end(), [](const auto* a, const auto* b) {
    // The node number settles equal offsets, so the order is the same on each call.
    if (a->GetOffset() != b->GetOffset()) return a->GetOffset() < b->GetOffset();
    return a->Record().node < b->Record().node;
  });
  return order;
}

std::vector<std::u16string> CPreservation::LayoutNames() const {
  std::vector<std::u16string> names;
  for (const CFeatureOnDevmode* value : LayoutOrder())
    names.push_back(Utf8ToWide(value->Name() != nullptr ? value->Name() : ""));
  return names;
}

std::vector<BYTE> CPreservation::LayoutCacheBlob() const {
  // Puts the header first and then the raw entries by offset, the record form that
  // CreateEntriesFromRecords reads back from a blob. LayoutNames uses the same order, so its names
  // pair with these entries by position.
  std::vector<BYTE> blob(std::begin(CFeatureDataCache::kHeader),
                         std::end(CFeatureDataCache::kHeader));
  for (const CFeatureOnDevmode* value : LayoutOrder()) {
    const FeatureLayoutEntry e = value->Record();
    const BYTE* p = reinterpret_cast<const BYTE*>(&e);
    blob.insert(blob.end(), p, p + sizeof e);
  }
  return blob;
}

bool CPreservation::ReadOlderPackage(const std::vector<std::string>& names,
                                     const std::vector<BYTE>& records,
                                     const std::function<bool(DWORD*, BYTE*)>& read,
                                     std::vector<BYTE>* block) {
  // The old entries go first, so a failed call cannot leave those of an earlier package for
  // DecodeRecordEntries.
  ClearRecordEntries();
  if (block == nullptr || records.empty() ||
      !CreateEntriesFromRecords(names, records.data(), static_cast<uint32_t>(records.size())))
    return false;
  // The older layout's size comes from stored bytes: it bounds the read, never a copy.
  DWORD length = GetCapacity();
  // A zero length means there is nothing to read, and the upper limit stops a damaged record from
  // causing a huge allocation.
  if (length == 0 || length > kStoreCapacity) return false;
  block->assign(length, 0);
  // The reader may change the length, so a short read is refused even when it reports success.
  // DecodeRecordEntries can then work on the block with the entries made above.
  return read(&length, block->data()) && length == block->size();
}

void CPreservation::DecodeRecordEntries(const BYTE* block, DWORD length,
                                        std::map<std::string, std::u16string>& values) {
  if (block == nullptr) return;
  for (const auto& [name, value] : m_recordEntries) {
    // A record's sizes are outside bytes: the field must be what its type reads.
    const DataTypeInfo* type = DataTypeOf(value->GetDataType());
    // The sum is made in 64 bits so that it cannot wrap. A field at offset 60 with 8 bytes ends at
    // 68 and is skipped in a block of 64; the other fields are still decoded.
    if (type == nullptr || value->Record().elementSize != type->elementSize ||
        uint64_t{value->GetOffset()} + value->GetDataSize() > length)
      continue;
    const char* text = nullptr;
    if (!value->GetValueText(block, &text) || text == nullptr) continue;
    std::string stored = FromBlockText(*value, text);
    // The map holds values as a location would, so text taken plain from the block is scrambled
    // again for encrypted features.
    if (value->IsEncrypted()) stored = EncryptString(stored);
    values[name] = Utf8ToWide(stored);
  }
}

}  // namespace Qvpf
