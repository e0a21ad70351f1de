// pf/render/src/devdata/devdata_query.cpp - locating records, queries by item id and the
// accessors of parsed records
// The ".ddd" file's kind directory (after the header fields) gives, per kind, the offset of
// a list of {selector, id, offset} entries; selector 2 places the record in the ".ddd"
// file, any other value in the ".cdd" file.

#include "devdata_reader.h"

#include "qvrender/devdata.h"
#include "qvrender/rm_memory.h"
#include "win/text.h"

#include <cstring>
#include <new>

namespace devdata {
namespace query {

// Finds records in the device data and answers queries about them. A kind is turned into its place
// in the directory, locate follows that to a list entry and on to the record, and read parses it
// there. The public functions wrap read by position or by id, while DevDataQueryRecord first maps
// a query id to a kind and, given a value, has matchOption search a feature's options. Records
// returned belong to the caller. The ".ddd" view must be open even for records kept in the ".cdd"
// file.
int kindIndex(int kind) {
  for (int i = 0; i < kDevDataKindCount; ++i)
    if (kDevDataKindOrder[i] == kind) return i;
  return -1;
}

// Places \p record at the record of \p kind found by id or by 1-based position.
int locate(const DevDataView* ddd, const DevDataView* cdd, int kind, bool byId, DWORD key,
           Cursor& record, BYTE& selector) {
  if (ddd == nullptr || ddd->open == nullptr) return kDevDataBadFormat;
  if (!byId && key == 0) return kDevDataBadFormat;
  int index = kindIndex(kind);
  if (index < 0) return kDevDataNotFound;
  Cursor c{ddd, kDevDataHeaderOffset};
  DWORD headerLength = 0;
  if (int e = c.u32(headerLength)) return e;
  // 228 + L: a u32 not read, then the directory's entry count (not used either).
  if (int e = c.skip(headerLength)) return e;
  // Skips the two unused fields, the directory entries before this kind (7 bytes each) and the 3
  // bytes ahead of this entry's offset. For index 2 that is 4 + 2 + 14 + 3 = 23 bytes.
  if (int e = c.skip(4 + 2 + DWORD(index) * 7 + 3)) return e;
  DWORD listOffset = 0;
  if (int e = c.u32(listOffset)) return e;
  c.pos = listOffset;
  if (int e = c.skip(4)) return e;
  WORD count = 0;
  if (int e = c.u16(count)) return e;
  WORD id = 0;
  DWORD offset = 0;
  if (byId) {
    bool found = false;
    // The loop stops at the first match, which leaves selector and offset at that entry; a later
    // duplicate id is not reached.
    for (WORD i = 0; i < count && !found; ++i) {
      if (int e = c.u8(selector)) return e;
      if (int e = c.u16(id)) return e;
      if (int e = c.u32(offset)) return e;
      found = id == key;
    }
    if (!found) return kDevDataNotFound;
  } else {
    if (count < key) return kDevDataNotFound;
    // Entries are 7 bytes long, so position 3 skips 14. The key is at most count here, which keeps
    // the product small.
    if (int e = c.skip((key - 1) * 7)) return e;
    if (int e = c.u8(selector)) return e;
    if (int e = c.u16(id)) return e;
    if (int e = c.u32(offset)) return e;
  }
  const DevDataView* view = selector == kDevDataSelectorDdd ? ddd : cdd;
  if (view == nullptr || view->open == nullptr) return kDevDataBadFormat;
  record = Cursor{view, offset};
  return kDevDataOk;
}

int read(BOOL full, DevDataView* ddd, DevDataView* cdd, int kind, bool byId, DWORD key,
         DevDataRecord** out) {
  if (out == nullptr) return kDevDataBadFormat;
  *out = nullptr;
  try {
    Cursor c;
    BYTE selector = 0;
    if (int e = locate(ddd, cdd, kind, byId, key, c, selector)) return e;
    if (int e = ParseRecord(c, kind, full, ddd, cdd, out)) return e;
    (*out)->selector = selector;
    // The view remembers where the last record parsed from it ended, so even a lookup changes the
    // view.
    const_cast<DevDataView*>(c.view)->position = c.pos;
    return kDevDataOk;
  } catch (const std::bad_alloc&) {
    return kDevDataNoMemory;
  }
}

// The caller must pass data of the option's own type, as the type code decides how many bytes are
// read from given. An empty value, or one too short for its type, does not match. Raw bytes are
// copied out because they may be unaligned.
bool valueEquals(const DevDataValue& v, const void* given) {
  auto rawHas = [&](DWORD bytes) { return v.raw != nullptr && v.length >= bytes; };
  switch (v.type) {
    case 1:
    case 10: return v.length != 0 && v.number == *static_cast<const DWORD*>(given);
    case 4:
    case 5: {
      DWORD a = 0, b = 0;
      if (!rawHas(4)) return false;
      std::memcpy(&a, v.raw, 4);
      std::memcpy(&b, given, 4);
      return a == b;
    }
    case 2:
    case 3: {
      WORD a = 0, b = 0;
      if (!rawHas(2)) return false;
      std::memcpy(&a, v.raw, 2);
      std::memcpy(&b, given, 2);
      return a == b;
    }
    case 6: return v.length != 0 && wcscmp(v.text.c_str(), static_cast<LPCWSTR>(given)) == 0;
    case 7: {
      float a = 0, b = 0;
      if (!rawHas(4)) return false;
      std::memcpy(&a, v.raw, 4);
      std::memcpy(&b, given, 4);
      return a == b;  // unordered values never compare equal
    }
    case 8: return rawHas(1) && v.raw[0] == *static_cast<const BYTE*>(given);
    default: return false;
  }
}

// The option of feature \p id whose value equals \p value.
int matchOption(BOOL full, DevDataView* ddd, DevDataView* cdd, int kind, WORD id, const void* value,
                int* outKind, void** out) {
  DevDataRecord* feature = nullptr;
  if (int e = read(FALSE, ddd, cdd, kind, true, id, &feature)) return e;
  const int optionKind = kind == 3 ? 13 : 14;
  // The list is copied because the feature is freed before the options are read.
  std::vector<WORD> options = static_cast<DevDataFeatureRecord*>(feature)->options;
  DevDataFreeRecord(&feature, kind);
  for (WORD position : options) {
    DevDataRecord* option = nullptr;
    int e = read(full, ddd, cdd, optionKind, false, position, &option);
    // The list holds positions, not ids. One that leads nowhere is passed over, while another
    // error ends the search.
    if (e == kDevDataNotFound) continue;
    if (e != kDevDataOk) return e;
    if (valueEquals(static_cast<DevDataOptionRecord*>(option)->value, value)) {
      *outKind = optionKind;
      *out = option;
      return kDevDataOk;
    }
    DevDataFreeRecord(&option, optionKind);
  }
  return kDevDataNotFound;
}

}  // namespace query
}  // namespace devdata

int DevDataReadRecord(BOOL full, DevDataView* ddd, DevDataView* cdd, int kind, DWORD position,
                      DevDataRecord** out) {
  return devdata::query::read(full, ddd, cdd, kind, false, position, out);
}

int DevDataReadRecordById(BOOL full, DevDataView* ddd, DevDataView* cdd, int kind, WORD id,
                          DevDataRecord** out) {
  return devdata::query::read(full, ddd, cdd, kind, true, id, out);
}

int DevDataQueryRecord(BOOL full, DevDataView* ddd, DevDataView* cdd, DWORD queryId,
                       const void* value, int* outKind, void** out) {
  using namespace devdata::query;
  if (outKind == nullptr || out == nullptr) return kDevDataBadFormat;
  *out = nullptr;
  if (ddd == nullptr || ddd->open == nullptr) return kDevDataBadFormat;
  // These two ids yield the model name as a newly allocated wide string, not a record; the caller
  // owns it.
  if (queryId == 1 || queryId == 259) {
    LPWSTR name = RmAnsiToWideAlloc(ddd->modelName, kDevDataTextLength, CP_ACP);
    if (name == nullptr) return kDevDataNoMemory;
    *outKind = 1;
    *out = name;
    return kDevDataOk;
  }
  int kind = 4;
  DWORD id = queryId;
  switch (queryId) {
    case 0x8001: kind = 10; break;
    case 0x8002: kind = 5; break;
    case 0x8003: kind = 6; break;
    case 0x800B: kind = 19; break;
    default:
      if (queryId >= 274 && queryId <= 285) {
        // Rounds down to the first id of a group of four: 280 becomes 274 + 6 / 4 * 4 = 278.
        id = 274 + (queryId - 274) / 4 * 4;
      } else if (queryId >= 4097 && queryId <= 4371 && queryId != 4129 &&
                 (queryId < 4363 || queryId > 4365)) {
        kind = 3;
      }
      break;
  }
  if (kind != 3 && kind != 4) {
    if (value == nullptr) return kDevDataBadFormat;
    // For these kinds the value names the record: its low 16 bits are the id, and the caller must
    // supply a full DWORD.
    id = *static_cast<const DWORD*>(value) & 0xFFFF;
  }
  // Tested before the casts to WORD, which would otherwise turn a large id into an unrelated small
  // one.
  if (id > 0xFFFF) return kDevDataNotFound;
  // With a value the answer is the matching option; without one it is the feature record itself.
  if ((kind == 3 || kind == 4) && value != nullptr)
    return matchOption(full, ddd, cdd, kind, static_cast<WORD>(id), value, outKind, out);
  DevDataRecord* record = nullptr;
  if (int e = DevDataReadRecordById(full, ddd, cdd, kind, static_cast<WORD>(id), &record)) return e;
  *outKind = kind;
  *out = record;
  return kDevDataOk;
}

// The pairs are the smallest and the largest sheet, as PaperInRecordRange uses them. The pointers
// lead into the record and end with it.
int DevDataGetPaperDimensions(const DevDataRecord* record, const DevDataPair** first,
                              const DevDataPair** second) {
  if (record == nullptr || record->kind != 10) return kDevDataBadFormat;
  const auto* paper = static_cast<const DevDataPaperRecord*>(record);
  if (first != nullptr) *first = &paper->c.first;
  if (second != nullptr) *second = &paper->c.second;
  return kDevDataOk;
}

int DevDataGetRecordElement(const DevDataRecord* record, DWORD index, BYTE* type, DWORD* length,
                            const void** value) {
  if (record == nullptr) return kDevDataBadFormat;
  const std::vector<DevDataValue>* values = nullptr;
  if (record->kind == 11) values = &static_cast<const DevDataFontRecord*>(record)->values;
  if (record->kind == 22) values = &static_cast<const DevDataValueSetRecord*>(record)->values;
  if (values == nullptr) return kDevDataBadFormat;
  // Index counts from 1. One outside the list still returns kDevDataOk but writes nothing, so
  // callers should preset their outputs.
  if (index == 0 || index > values->size()) return kDevDataOk;
  const DevDataValue& v = (*values)[index - 1];
  if (type != nullptr) *type = v.type;
  if (length != nullptr) *length = v.length;
  if (value != nullptr) {
    if (v.type == 1 || v.type == 10)
      *value = &v.number;
    else if (v.type == 6)
      *value = v.text.c_str();
    else
      *value = v.raw;
  }
  return kDevDataOk;
}
