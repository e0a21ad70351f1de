// pf/render/xl/src/font_sfnt.cpp - reading TrueType font files and collections
// The file comes from outside: every offset, length, count and glyph index is checked
// against the file size before it is read.

#include "qvrender/font_download.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

namespace Qvpf {

namespace font_sfnt {

// The tables a soft font may need (recorded in file order), sorted by tag value.
constexpr std::array<DWORD, 18> kKnownTags = [] {
  std::array<DWORD, 18> tags = {
      TtTag("cmap"), TtTag("cvt "), TtTag("fpgm"), TtTag("glyf"), TtTag("GSUB"), TtTag("head"),
      TtTag("hhea"), TtTag("hmtx"), TtTag("loca"), TtTag("maxp"), TtTag("mort"), TtTag("name"),
      TtTag("OS/2"), TtTag("PCLT"), TtTag("post"), TtTag("prep"), TtTag("vhea"), TtTag("vmtx")};
  // IsKnown does a binary search over this array, so it must be sorted. The written order is not
  // tag order: capitals compare below lower-case letters, so "GSUB" and "OS/2" sort ahead of
  // "cmap".
  std::sort(tags.begin(), tags.end());
  return tags;
}();

// A collection face name longer than this is no match.
constexpr DWORD kMaxCollectionName = 63;

WORD Be16(const BYTE* p) { return static_cast<WORD>((p[0] << 8) | p[1]); }
// Each byte is widened to DWORD before the shift. As a plain int, a top byte of 0x80 or more would
// be shifted into the sign bit.
DWORD Be32(const BYTE* p) {
  return (DWORD{p[0]} << 24) | (DWORD{p[1]} << 16) | (DWORD{p[2]} << 8) | DWORD{p[3]};
}

// \p length bytes from \p offset fit in \p size.
bool Fits(DWORD size, DWORD offset, DWORD length) {
  // Subtracting instead of adding keeps the test from wrapping. With size 100, offset 90 and
  // length 0xFFFFFFF0, the sum would wrap to 74 and pass, while 100 - 90 = 10 refuses it.
  return offset <= size && length <= size - offset;
}

bool IsKnown(DWORD tag) { return std::binary_search(kKnownTags.begin(), kKnownTags.end(), tag); }

// Whether name record text (big-endian UTF-16) equals the face name.
bool NameEquals(const BYTE* text, DWORD bytes, LPCWSTR face) {
  const DWORD chars = bytes / 2;
  if (chars > kMaxCollectionName) return false;
  DWORD i = 0;
  // The test for the face's terminator comes first, so a face shorter than the record ends the
  // loop before anything behind it is read.
  for (; i < chars; ++i)
    if (face[i] == 0 || face[i] != Be16(text + 2 * i)) return false;
  // Both names must end together: a record "Arial" does not match the face "Arial Bold".
  return face[i] == 0;
}

// Whether the font at \p fontOffset of the collection has \p face as a full name.
bool FontHasName(const BYTE* file, DWORD size, DWORD fontOffset, LPCWSTR face) {
  if (!Fits(size, fontOffset, 12)) return false;
  const DWORD numTables = Be16(file + fontOffset + 4);
  // The check above guarantees that fontOffset + 12 does not wrap, and a 16-bit count times 16
  // stays below 2^20.
  if (!Fits(size, fontOffset + 12, numTables * 16)) return false;
  for (DWORD t = 0; t < numTables; ++t) {
    const BYTE* rec = file + fontOffset + 12 + 16 * t;
    if (Be32(rec) != TtTag("name")) continue;
    // Table offsets count from the start of the file, not from this font's directory, also inside
    // a collection.
    const DWORD offset = Be32(rec + 8), length = Be32(rec + 12);
    // Six bytes are the name table's header. A damaged table is skipped and does not end the
    // search.
    if (!Fits(size, offset, length) || length < 6) continue;
    const BYTE* name = file + offset;
    const DWORD count = Be16(name + 2), strings = Be16(name + 4);
    if (!Fits(length, 6, count * 12)) continue;
    for (DWORD r = 0; r < count; ++r) {
      const BYTE* nr = name + 6 + 12 * r;
      // Platform 3 is Windows and name ID 4 the full font name. Encoding and language are not
      // compared, so a full name in any language can match.
      if (Be16(nr) != 3 || Be16(nr + 6) != 4) continue;
      const DWORD textLength = Be16(nr + 8), textOffset = Be16(nr + 10);
      // The first check proves strings <= length, without which length - strings in the second
      // could wrap to a huge value.
      if (!Fits(length, strings, 0) || !Fits(length - strings, textOffset, textLength)) continue;
      if (NameEquals(name + strings + textOffset, textLength, face)) return true;
    }
  }
  return false;
}

// The 16-bit field at \p at of table \p tag; false when the table is missing or short.
bool ReadField(const TtFontTables* tables, DWORD tag, DWORD at, WORD* value) {
  DWORD length = 0;
  const BYTE* data = nullptr;
  // TtFindTable has set length and data by the time the second half runs. On failure the caller's
  // value stays as it was.
  if (TtFindTable(nullptr, tables, tag, &length, &data) != 0 || length < at + 2) return false;
  *value = Be16(data + at);
  return true;
}

}  // namespace font_sfnt

// Returns the first font whose Windows full name equals the face exactly, case included. The
// result points into the file, and on failure the caller's pointer is not touched.
int TtFindCollectionFont(RenderPDev* /*pdev*/, LPCWSTR faceName, const BYTE* file, DWORD fileSize,
                         const BYTE** offsetTable) {
  using namespace font_sfnt;
  if (faceName == nullptr || file == nullptr || offsetTable == nullptr || fileSize < 12) return -1;
  const DWORD count = Be32(file + 8);
  // Dividing the space behind the 12-byte header avoids an overflow in 4 * count. A 20-byte file
  // has room for (20 - 12) / 4 = 2 offsets.
  if (count > (fileSize - 12) / 4) return -1;
  for (DWORD i = 0; i < count; ++i) {
    const DWORD offset = Be32(file + 12 + 4 * i);
    if (FontHasName(file, fileSize, offset, faceName)) {
      *offsetTable = file + offset;
      return 0;
    }
  }
  return -1;
}

// Fills the list of known tables and the three header fields that the glyph and metrics readers
// need. The records point into the caller's file and nothing is copied, so the file must outlive
// them.
int TtIndexFontFile(RenderPDev* pdev, const BYTE* file, DWORD size, LPCWSTR faceName,
                    TtFontTables* tables) {
  using namespace font_sfnt;
  if (tables == nullptr) return -1;
  *tables = TtFontTables{};
  // An end tag in the first slot makes the list read as empty after the early returns below.
  tables->tables[0].tag = kTtTagEnd;
  if (file == nullptr || size < 12) return -1;
  const BYTE* start = file;
  if (Be32(file) == kTtVersionCollection) {
    if (TtFindCollectionFont(pdev, faceName, file, size, &start) != 0) return -1;
    // For a collection the version stays the collection's tag; the chosen font's own version is
    // not stored.
    tables->version = kTtVersionCollection;
  } else {
    tables->version = Be32(file);
  }
  // Zero for a plain font; in a collection, the place of the chosen font's directory.
  const DWORD base = static_cast<DWORD>(start - file);
  if (!Fits(size, base, 12)) return -1;
  const DWORD numTables = Be16(start + 4);
  if (!Fits(size, base + 12, numTables * 16)) return -1;
  tables->fontData = start;
  tables->file = file;
  tables->fileSize = size;
  // The table records of the file indexed last, kept with its directory: every text call
  // of a document indexes the same file again.
  struct LastIndex {
    const BYTE* file = nullptr;
    DWORD size = 0;
    std::vector<BYTE> directory;
    TtTableRecord tables[kTtMaxTables] = {};
  };
  // One copy a thread, so it needs no lock.
  thread_local LastIndex last;
  const size_t directorySize = 12 + size_t{16} * numTables;
  // Address and size could also fit another file loaded at the same place, or another font of the
  // same collection, so the directory bytes are compared too.
  if (last.file == file && last.size == size && last.directory.size() == directorySize &&
      std::equal(start, start + directorySize, last.directory.begin())) {
    std::copy(std::begin(last.tables), std::end(last.tables), tables->tables);
  } else {
    // Forgotten before rebuilding: if a bad record returns early, the null pointer cannot match
    // the next call's file.
    last.file = nullptr;
    DWORD n = 0;
    // One slot stays free for the end tag.
    for (DWORD t = 0; t < numTables && n < kTtMaxTables - 1; ++t) {
      const BYTE* rec = start + 12 + 16 * t;
      const DWORD tag = Be32(rec);
      // Skipped before the range check, so a bad record of an unknown table does no harm, while
      // one of a known table fails the whole font.
      if (!IsKnown(tag)) continue;
      const DWORD offset = Be32(rec + 8), length = Be32(rec + 12);
      if (!Fits(size, offset, length)) return -1;
      tables->tables[n++] = TtTableRecord{tag, file + offset, length};
    }
    tables->tables[n].tag = kTtTagEnd;
    last.file = file;
    last.size = size;
    last.directory.assign(start, start + directorySize);
    std::copy(std::begin(tables->tables), std::end(tables->tables), last.tables);
  }
  // Read afresh on both paths, since the kept copy holds only table records. A font without any
  // one of these tables is refused.
  if (!ReadField(tables, TtTag("maxp"), 4, &tables->numGlyphs) ||
      !ReadField(tables, TtTag("hhea"), 34, &tables->numberOfHMetrics) ||
      !ReadField(tables, TtTag("head"), 50, &tables->indexToLocFormat))
    return -1;
  return 0;
}

int TtLoadFontTables(RenderPDev* pdev, FONTOBJ* font, LPCWSTR faceName, TtFontTables* tables) {
  if (font == nullptr || tables == nullptr) return -1;
  ULONG size = 0;
  const auto* file = static_cast<const BYTE*>(FONTOBJ_pvTrueTypeFontFile(font, &size));
  return TtIndexFontFile(pdev, file, size, faceName, tables);
}

// Either output may be null. Both are cleared first, so a miss leaves zero and null, and the first
// record wins if a tag occurs twice.
int TtFindTable(RenderPDev* /*pdev*/, const TtFontTables* tables, DWORD tag, DWORD* length,
                const BYTE** data) {
  if (length != nullptr) *length = 0;
  if (data != nullptr) *data = nullptr;
  if (tables == nullptr) return -1;
  for (DWORD i = 0; i < kTtMaxTables && tables->tables[i].tag != kTtTagEnd; ++i) {
    if (tables->tables[i].tag != tag) continue;
    if (length != nullptr) *length = tables->tables[i].length;
    if (data != nullptr) *data = tables->tables[i].data;
    return 0;
  }
  return -1;
}

int TtReadNumGlyphs(RenderPDev* /*pdev*/, TtFontTables* tables) {
  if (tables == nullptr) return -1;
  // If the read fails, zero stays behind and TtLocateGlyph refuses every glyph.
  tables->numGlyphs = 0;
  return font_sfnt::ReadField(tables, TtTag("maxp"), 4, &tables->numGlyphs) ? 0 : -1;
}

// A glyph's data runs from its own "loca" entry to the next one. Equal entries mean a glyph
// without an outline, which succeeds with length 0. A set top bit in the data means a negative
// contour count, the sign of a composite glyph.
int TtLocateGlyph(RenderPDev* pdev, WORD glyph, DWORD* length, const BYTE** data, int* composite,
                  const TtFontTables* tables) {
  using namespace font_sfnt;
  if (length == nullptr || data == nullptr || composite == nullptr || tables == nullptr) return -1;
  DWORD locaLength = 0, glyfLength = 0;
  const BYTE* loca = nullptr;
  const BYTE* glyf = nullptr;
  if (TtFindTable(pdev, tables, TtTag("loca"), &locaLength, &loca) != 0 ||
      TtFindTable(pdev, tables, TtTag("glyf"), &glyfLength, &glyf) != 0)
    return -1;
  if (glyph >= tables->numGlyphs) return -1;
  DWORD start = 0, end = 0;
  if (tables->indexToLocFormat != 0) {
    if (!Fits(locaLength, 4 * DWORD{glyph}, 8)) return -1;
    start = Be32(loca + 4 * glyph);
    end = Be32(loca + 4 * glyph + 4);
  } else {
    if (!Fits(locaLength, 2 * DWORD{glyph}, 4)) return -1;
    // The short format stores half the offset: an entry of 100 means byte 200.
    start = 2 * DWORD{Be16(loca + 2 * glyph)};
    end = 2 * DWORD{Be16(loca + 2 * glyph + 2)};
  }
  // Without the first test, end - start would wrap to a huge length.
  if (end < start || end > glyfLength) return -1;
  *length = end - start;
  *data = glyf + start;
  *composite = *length != 0 && ((*data)[0] & 0x80) != 0 ? 1 : 0;
  return 0;
}

int TtReadHMetrics(WORD glyph, WORD* advance, SHORT* leftSideBearing, const TtFontTables* tables,
                   const BYTE* hmtx, DWORD hmtxLength) {
  using namespace font_sfnt;
  if (advance == nullptr || leftSideBearing == nullptr || tables == nullptr || hmtx == nullptr)
    return -1;
  // The table starts with h pairs of advance and side bearing, four bytes each. Later glyphs have
  // only a two-byte bearing and share the last pair's advance.
  const DWORD h = tables->numberOfHMetrics;
  DWORD entry = glyph;
  if (h == 0) entry = 0;
  if (h == 0 || h == tables->numGlyphs || glyph < h) {
    if (!Fits(hmtxLength, 4 * entry, 4)) return -1;
    *advance = Be16(hmtx + 4 * entry);
    *leftSideBearing = static_cast<SHORT>(Be16(hmtx + 4 * entry + 2));
    return 0;
  }
  // Short for 4 * h + 2 * (glyph - h). With h = 3, glyph 5 has its bearing at 2 * (3 + 5) = 16,
  // two bearings past the 12 bytes of pairs.
  const DWORD lsbAt = 2 * (h + glyph);
  if (!Fits(hmtxLength, 4 * (h - 1), 4) || !Fits(hmtxLength, lsbAt, 2)) return -1;
  *advance = Be16(hmtx + 4 * (h - 1));
  *leftSideBearing = static_cast<SHORT>(Be16(hmtx + lsbAt));
  return 0;
}

}  // namespace Qvpf
