// pf/render/src/devdata/devdata_records.cpp - the parsers of the 23 record kinds
// Each record starts with {u32 length (not read), u16 id}; the fields that follow depend on
// the kind and, for some, on the file's format version. A parser fills a new record and
// hands it over only when every field was read.

#include "devdata_reader.h"

#include <memory>

namespace devdata {
namespace records {

// Turns the bytes at a cursor into one typed record. ParseRecord consumes the common prefix, picks
// a parser by kind and hands it the format version, the full flag or the view pair where its
// layout or content depends on them. The parsers share that one cursor and read strictly in file
// order, so a field's position follows from the fields before it, and the first nonzero code ends
// the parse. Mapping and paper records go back through DevDataReadRecordById to copy in the
// kind-17 records they refer to. The caller owns the result and gives it back through
// DevDataFreeRecord.
int parseFeature(Cursor& c, DevDataFeatureRecord& r, DWORD version) {
  if (int e = ReadString(c, r.name)) return e;
  if (int e = c.u8(r.b)) return e;
  if (int e = c.u16(r.defaultOption)) return e;
  if (int e = c.u16(r.reference)) return e;
  if (int e = ReadReferences(c, r.options)) return e;
  if (int e = ReadReferences(c, r.list2)) return e;
  if (int e = ReadReferences(c, r.list3)) return e;
  if (int e = c.u16(r.reference2)) return e;
  if (version >= kDevDataVersion1024) return ReadString(c, r.name2);
  return kDevDataOk;
}

// A reference to a kind-17 record, resolved into its two pairs. A reference that does not
// resolve makes the record unreadable.
int resolveDimensions(DevDataView* ddd, DevDataView* cdd, WORD id, DevDataDimensions& out) {
  DevDataRecord* found = nullptr;
  int e = DevDataReadRecordById(FALSE, ddd, cdd, 17, id, &found);
  // A dangling reference is reported as bad data, so that a caller does not take "not found" to
  // mean that the outer record is missing.
  if (e != kDevDataOk) return e == kDevDataNotFound ? kDevDataBadFormat : e;
  // The cast holds because ParseRecord makes a DevDataDimensionsRecord for kind 17. The dimensions
  // are copied out, so the temporary record can be freed at once.
  out = static_cast<DevDataDimensionsRecord*>(found)->dimensions;
  DevDataFreeRecord(&found, 17);
  return kDevDataOk;
}

int parseMapping(Cursor& c, DevDataMappingRecord& r, DWORD version, DevDataView* ddd,
                 DevDataView* cdd) {
  if (int e = ReadString(c, r.name)) return e;
  if (int e = c.u16(r.dimensionsRef)) return e;
  if (int e = c.u16(r.w)) return e;
  if (int e = ReadReferences(c, r.keys)) return e;
  if (int e = ReadReferences(c, r.values)) return e;
  // The version tests are independent and stand in file order: a file that meets both thresholds
  // has the byte first, then the second name.
  if (version >= kDevDataVersion512) {
    if (int e = c.u8(r.b)) return e;
  }
  if (version >= kDevDataVersion1024) {
    if (int e = ReadString(c, r.name2)) return e;
  }
  // Reference 0 means the record has no dimensions, so nothing is looked up and the parse still
  // succeeds.
  if (r.dimensionsRef == 0) return kDevDataOk;
  return resolveDimensions(ddd, cdd, r.dimensionsRef, r.dimensions);
}

int parseKeyedSet(Cursor& c, DevDataKeyedSetRecord& r) {
  if (int e = ReadKeyedValue(c, r.keyed, false)) return e;
  if (int e = c.u16(r.w)) return e;
  if (int e = ReadString(c, r.name)) return e;
  if (int e = ReadKeyedValues(c, r.flagged, true)) return e;
  return ReadKeyedValues(c, r.values, false);
}

int parseKeyedList(Cursor& c, DevDataKeyedListRecord& r) {
  if (int e = ReadKeyedValues(c, r.flagged, true)) return e;
  if (int e = c.u16(r.pair.a)) return e;
  if (int e = c.u16(r.pair.b)) return e;
  return c.u16(r.pair.reference);
}

int parsePaper(Cursor& c, DevDataPaperRecord& r, DWORD version, DevDataView* ddd,
               DevDataView* cdd) {
  if (int e = ReadString(c, r.name)) return e;
  if (int e = c.u8(r.b)) return e;
  if (int e = c.u16(r.refA)) return e;
  if (int e = c.u16(r.refB)) return e;
  if (int e = c.u16(r.refC)) return e;
  if (int e = c.u16(r.w1)) return e;
  if (int e = c.u16(r.w2)) return e;
  if (version >= kDevDataVersion512) {
    if (int e = c.u8(r.b2)) return e;
    if (int e = c.u16(r.refD)) return e;
  }
  if (version >= kDevDataVersion1280) {
    if (int e = c.u16(r.w3)) return e;
  }
  // The references are resolved only after the record's own fields are read. The first three are
  // mandatory: a 0 here is looked up like any other id, while 0 in refD means there is none.
  if (int e = resolveDimensions(ddd, cdd, r.refA, r.a)) return e;
  if (int e = resolveDimensions(ddd, cdd, r.refB, r.bDims)) return e;
  if (int e = resolveDimensions(ddd, cdd, r.refC, r.c)) return e;
  return r.refD == 0 ? kDevDataOk : resolveDimensions(ddd, cdd, r.refD, r.d);
}

// A u16 count, that many u16 lengths, then that many string entries of those lengths.
int readLengthPrefixedTexts(Cursor& c, std::vector<std::u16string>& out) {
  WORD n = 0;
  if (int e = c.u16(n)) return e;
  // Checks the whole length array at once, which is why the loop below can ignore the result of
  // u16. It also refuses an oversized count before anything is allocated.
  if (!c.has(DWORD(n) * 2)) return kDevDataBadFormat;
  std::vector<WORD> lengths(n);
  for (auto& l : lengths) c.u16(l);
  out.resize(n);
  for (WORD i = 0; i < n; ++i) {
    // An empty text has no bytes in the file but keeps its place in the result. With lengths 4, 0,
    // 6 the entries take 4 and 6 bytes and fill elements 0 and 2.
    if (lengths[i] == 0) continue;
    if (int e = ReadStringEntry(c, lengths[i], out[i])) return e;
  }
  return kDevDataOk;
}

int parseFont(Cursor& c, DevDataFontRecord& r, DWORD version, BOOL full) {
  if (int e = ReadString(c, r.name)) return e;
  if (int e = ReadString(c, r.name2)) return e;
  if (int e = readLengthPrefixedTexts(c, r.aliases)) return e;
  if (int e = readLengthPrefixedTexts(c, r.second)) return e;
  WORD skipped = 0;
  if (int e = c.u16(skipped)) return e;
  if (int e = c.skip(skipped)) return e;
  DWORD fontBytes = 0;
  if (int e = c.u32(fontBytes)) return e;
  // Must come before the range is formed from here(), since fontBytes comes straight from the file
  // and could reach past the copy.
  if (!c.has(fontBytes)) return kDevDataBadFormat;
  if (full) r.fontData.assign(c.here(), c.here() + fontBytes);
  // Moves on even when the font data is not wanted, because the fields after it are read in both
  // modes.
  c.pos += fontBytes;
  if (int e = c.u16(r.w)) return e;
  if (version < kDevDataVersion1024) return kDevDataOk;
  WORD n = 0;
  if (int e = c.u16(n)) return e;
  // A value entry takes at least 3 bytes, a u8 type and a u16 length, so a count of 10 needs 30
  // bytes left in the copy.
  return ReadCounted(c, n, 3, r.values, [&](DevDataValue& value) { return ReadValue(c, value); });
}

int parseImage(Cursor& c, DevDataImageRecord& r, BOOL full) {
  if (int e = c.u8(r.imageKind)) return e;
  if (int e = c.u16(r.w1)) return e;
  if (int e = c.u16(r.w2)) return e;
  WORD skipped = 0;
  if (int e = c.u16(skipped)) return e;
  if (int e = c.skip(skipped)) return e;
  if (int e = c.u32(r.total)) return e;
  if (r.imageKind != 1 && r.imageKind != 2) return kDevDataBadFormat;
  // Without full the parse stops at the start of the image data: total is filled in but not
  // checked against the copy, and data is not filled.
  if (!full) return kDevDataOk;
  // The lower bound keeps the unsigned total - 14 from wrapping. A total of 100 passes over 14
  // bytes and stores 86, while r.total stays 100.
  if (r.total < 14 || !c.has(r.total)) return kDevDataBadFormat;
  c.pos += 14;
  r.data.assign(c.here(), c.here() + (r.total - 14));
  c.pos += r.total - 14;
  return kDevDataOk;
}

int parseOption(Cursor& c, DevDataOptionRecord& r, BOOL full) {
  if (int e = ReadString(c, r.name)) return e;
  if (int e = c.u16(r.w)) return e;
  if (int e = c.u16(r.reference)) return e;
  // Both branches must consume the same bytes, a u16 and two lists, because value and reference3
  // follow them. The short form only avoids building the lists.
  if (full) {
    if (int e = c.u16(r.reference2)) return e;
    if (int e = ReadReferences(c, r.list1)) return e;
    if (int e = ReadReferences(c, r.list2)) return e;
  } else {
    if (int e = c.skip(2)) return e;
    if (int e = SkipList(c)) return e;
    if (int e = SkipList(c)) return e;
  }
  if (int e = ReadValue(c, r.value)) return e;
  return c.u16(r.reference3);
}

int parseNamedSet(Cursor& c, DevDataNamedSetRecord& r, DWORD version) {
  if (int e = c.u16(r.w)) return e;
  if (int e = ReadKeyedValues(c, r.flagged, true)) return e;
  if (int e = ReadString(c, r.name)) return e;
  if (int e = ReadString(c, r.name2)) return e;
  return version >= kDevDataVersion1280 ? c.u16(r.w2) : kDevDataOk;
}

// Reads a u16 byte count and copies that many bytes, at most 65535, so the result does not depend
// on the view's memory. A count of 0 gives an empty vector.
int readData(Cursor& c, std::vector<BYTE>& out) {
  WORD n = 0;
  if (int e = c.u16(n)) return e;
  if (!c.has(n)) return kDevDataBadFormat;
  out.assign(c.here(), c.here() + n);
  c.pos += n;
  return kDevDataOk;
}

int parseDataSet(Cursor& c, DevDataDataSetRecord& r) {
  if (int e = ReadKeyedValues(c, r.flagged, true)) return e;
  if (int e = c.u8(r.b1)) return e;
  if (int e = c.u8(r.b2)) return e;
  return readData(c, r.data);
}

int parseLabel(Cursor& c, DevDataLabelRecord& r, DWORD version) {
  // Older formats are refused for this kind before any field is read.
  if (version < kDevDataVersion512) return kDevDataBadFormat;
  if (int e = ReadString(c, r.name)) return e;
  if (int e = c.u8(r.flag)) return e;
  return version >= kDevDataVersion1024 ? ReadString(c, r.name2) : kDevDataOk;
}

int parseMatrix(Cursor& c, DevDataMatrixRecord& r) {
  if (int e = c.u16(r.w)) return e;
  if (int e = c.u8(r.b)) return e;
  if (int e = c.u16(r.width)) return e;
  if (int e = c.skip(4)) return e;
  if (int e = c.u16(r.height)) return e;
  // Widened before multiplying: two WORDs would be multiplied as int and could overflow, while the
  // largest product, 65535 * 65535 = 4294836225, fits a DWORD.
  DWORD cells = DWORD(r.width) * r.height;
  if (!c.has(cells)) return kDevDataBadFormat;
  // Points into the view's copy instead of duplicating the cells, so the record must not be used
  // after that view's data is gone.
  r.cells = c.here();
  c.pos += cells;
  return kDevDataOk;
}

int parseKeyedValues(Cursor& c, DevDataKeyedValuesRecord& r) {
  if (int e = ReadString(c, r.name)) return e;
  if (int e = c.skip(4)) return e;
  WORD n = 0;
  if (int e = c.u16(n)) return e;
  // The minimum of 5 bytes is a u16 key plus the 3 bytes of a value entry with an empty value.
  return ReadCounted(c, n, 5, r.entries, [&](std::pair<WORD, DevDataValue>& entry) {
    if (int e = c.u16(entry.first)) return e;
    return ReadValue(c, entry.second);
  });
}

int parseValueSet(Cursor& c, DevDataValueSetRecord& r) {
  if (int e = c.u16(r.w1)) return e;
  if (int e = c.u16(r.w2)) return e;
  if (int e = c.u8(r.a)) return e;
  if (int e = c.u16(r.b)) return e;
  // When a is 1 the value from the file is replaced by 4. It still has to be read first, or the
  // fields after it would be taken from the wrong position.
  if (r.a == 1) r.b = 4;
  if (int e = c.u8(r.b2)) return e;
  if (int e = c.u16(r.w3)) return e;
  if (int e = c.u16(r.w4)) return e;
  if (int e = ReadTexts(c, r.texts)) return e;
  return ReadValues(c, r.values);
}

int parseTriples(Cursor& c, DevDataTriplesRecord& r) {
  if (int e = ReadKeyedValues(c, r.flagged, true)) return e;
  return ReadTriples(c, r.triples);
}

int parseTextPair(Cursor& c, DevDataTextPairRecord& r, DWORD version) {
  if (version < kDevDataVersion8192) return kDevDataBadFormat;
  if (int e = ReadString(c, r.name)) return e;
  return ReadString(c, r.name2);
}

// Makes the record of \p kind and parses its fields.
template <class T, class Parse>
int make(std::unique_ptr<DevDataRecord>& out, Parse parse) {
  // The record stays local until its parser succeeds. On an error the unique_ptr frees it with
  // whatever was already filled in, and out is left untouched.
  auto record = std::make_unique<T>();
  if (int e = parse(*record)) return e;
  out = std::move(record);
  return kDevDataOk;
}

}  // namespace records

int ParseRecord(Cursor& c, int kind, BOOL full, DevDataView* ddd, DevDataView* cdd,
                DevDataRecord** out) {
  using namespace records;
  *out = nullptr;
  DWORD length = 0;
  WORD id = 0;
  // The length is read only to reach the id. Nothing moves the cursor to the record's end
  // afterwards, so it stays where the parser stopped.
  if (int e = c.u32(length)) return e;
  if (int e = c.u16(id)) return e;
  // The version comes from the view being read; ddd and cdd serve only to resolve references.
  const DWORD v = c.view->formatVersion;
  std::unique_ptr<DevDataRecord> rec;
  int e = kDevDataBadFormat;
  // Kinds that share a case have the same layout and record type, and are told apart later only by
  // rec->kind. Kinds 3 to 25 are accepted.
  switch (kind) {
    case 3:
    case 4:
      e = make<DevDataFeatureRecord>(rec, [&](auto& r) { return parseFeature(c, r, v); });
      break;
    case 5:
    case 6:
      e = make<DevDataMappingRecord>(rec, [&](auto& r) { return parseMapping(c, r, v, ddd, cdd); });
      break;
    case 7:
    case 8:
      e = make<DevDataKeyedSetRecord>(rec, [&](auto& r) { return parseKeyedSet(c, r); });
      break;
    case 9:
      e = make<DevDataKeyedListRecord>(rec, [&](auto& r) { return parseKeyedList(c, r); });
      break;
    case 10:
      e = make<DevDataPaperRecord>(rec, [&](auto& r) { return parsePaper(c, r, v, ddd, cdd); });
      break;
    case 11:
      e = make<DevDataFontRecord>(rec, [&](auto& r) { return parseFont(c, r, v, full); });
      break;
    case 12:
      e = make<DevDataImageRecord>(rec, [&](auto& r) { return parseImage(c, r, full); });
      break;
    case 13:
    case 14:
      e = make<DevDataOptionRecord>(rec, [&](auto& r) { return parseOption(c, r, full); });
      break;
    case 15:
      e = make<DevDataNamedSetRecord>(rec, [&](auto& r) { return parseNamedSet(c, r, v); });
      break;
    case 16:
      e = make<DevDataDataSetRecord>(rec, [&](auto& r) { return parseDataSet(c, r); });
      break;
    case 17:
      e = make<DevDataDimensionsRecord>(rec,
                                        [&](auto& r) { return ReadDimensions(c, r.dimensions); });
      break;
    case 18: e = make<DevDataBlockRecord>(rec, [&](auto& r) { return readData(c, r.data); }); break;
    case 19: e = make<DevDataLabelRecord>(rec, [&](auto& r) { return parseLabel(c, r, v); }); break;
    case 20: e = make<DevDataMatrixRecord>(rec, [&](auto& r) { return parseMatrix(c, r); }); break;
    case 21:
    case 24:
      e = make<DevDataKeyedValuesRecord>(rec, [&](auto& r) { return parseKeyedValues(c, r); });
      break;
    case 22:
      e = make<DevDataValueSetRecord>(rec, [&](auto& r) { return parseValueSet(c, r); });
      break;
    case 23:
      e = make<DevDataTriplesRecord>(rec, [&](auto& r) { return parseTriples(c, r); });
      break;
    case 25:
      e = make<DevDataTextPairRecord>(rec, [&](auto& r) { return parseTextPair(c, r, v); });
      break;
    default: return kDevDataBadFormat;
  }
  if (e != kDevDataOk) return e;
  // Stores the requested kind, which DevDataFreeRecord later compares with the one its caller
  // passes.
  rec->kind = kind;
  rec->id = id;
  // Ties the record to its source view, whose copy a matrix record's cells still point into.
  rec->view = c.view;
  *out = rec.release();
  return kDevDataOk;
}

}  // namespace devdata

int DevDataFreeRecord(DevDataRecord** record, int kind) {
  if (record == nullptr) return kDevDataBadFormat;
  DevDataRecord* r = *record;
  *record = nullptr;
  // A kind of -1 accepts any record. The caller's pointer is already cleared here, so a second
  // call through the same variable finds null and returns an error instead of deleting twice.
  if (r == nullptr || (kind != -1 && kind != r->kind)) return kDevDataBadFormat;
  delete r;
  return kDevDataOk;
}
