// pf/render/src/context/rm_devfont.cpp - the device fonts of a render context: the name
// table, the width maps of the font records and the glyph sets

#include "qvrender/rm_devfont.h"

#include "qvrender/devdata.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/text.h"

#include <cstring>
#include <string>
#include <vector>

namespace Qvpf {

namespace {

// Source form of a name row, kept as literals. DevFontNameStore copies it into the fixed WCHAR
// arrays that callers see.
struct DevFontNameText {
  const char16_t* face;
  const char16_t* family;
  const char16_t* device;
};

// Face, family and device name; the family is the face but for six Times faces.
constexpr DevFontNameText kDevFontNames[kDevFontNameRows] = {
    {u"Albertus XBd", u"Albertus XBd", u"Albertus Extra Bold"},
    {u"Albertus Md", u"Albertus Md", u"Albertus Medium"},
    {u"AntiqueOlv", u"AntiqueOlv", u"Antique Olive"},
    {u"AntiqueOlv Bd", u"AntiqueOlv Bd", u"Antique Olive Bd"},
    {u"AntiqueOlv It", u"AntiqueOlv It", u"Antique Olive It"},
    {u"Arial", u"Arial", u"Arial"},
    {u"Arial Bd", u"Arial Bd", u"Arial Bd"},
    {u"Arial BdIt", u"Arial BdIt", u"Arial Bd It"},
    {u"Arial Italic", u"Arial Italic", u"Arial It"},
    {u"ITC A G Go Bk", u"ITC A G Go Bk", u"AvantGarde Bk"},
    {u"ITC A G Go BkOb", u"ITC A G Go BkOb", u"AvantGarde Bk Obl"},
    {u"ITC A G Go Dm", u"ITC A G Go Dm", u"AvantGarde Demi"},
    {u"ITC A G Go DmOb", u"ITC A G Go DmOb", u"AvantGarde Demi Obl"},
    {u"ITCBookmanDm", u"ITCBookmanDm", u"Bookman Demi"},
    {u"ITCBookmanDm It", u"ITCBookmanDm It", u"Bookman Demi It"},
    {u"ITCBookman Lt", u"ITCBookman Lt", u"Bookman Light"},
    {u"ITCBookman LtIt", u"ITCBookman LtIt", u"Bookman Light It"},
    {u"CG Omega", u"CG Omega", u"CG Omega"},
    {u"CG Omega Bd", u"CG Omega Bd", u"CG Omega Bd"},
    {u"CG Omega BdIt", u"CG Omega BdIt", u"CG Omega Bd It"},
    {u"CG Omega It", u"CG Omega It", u"CG Omega It"},
    {u"CG Times", u"CG Times", u"CG Times"},
    {u"CG Times Bd", u"CG Times Bd", u"CG Times Bd"},
    {u"CG Times BdIt", u"CG Times BdIt", u"CG Times Bd It"},
    {u"CG Times It", u"CG Times It", u"CG Times It"},
    {u"Clarendon Cd", u"Clarendon Cd", u"Clarendon Condensed"},
    {u"Coronet", u"Coronet", u"Coronet"},
    {u"Courier", u"Courier", u"Courier"},
    {u"Courier Bd", u"Courier Bd", u"Courier Bd"},
    {u"Courier BdIt", u"Courier BdIt", u"Courier Bd It"},
    {u"Courier Italic", u"Courier Italic", u"Courier It"},
    {u"CourierPS", u"CourierPS", u"CourierPS"},
    {u"CourierPS Bd", u"CourierPS Bd", u"CourierPS Bd"},
    {u"CourierPS BdOb", u"CourierPS BdOb", u"CourierPS Bd Obl"},
    {u"CourierPS Ob", u"CourierPS Ob", u"CourierPS Obl"},
    {u"GaramondAntiqua", u"GaramondAntiqua", u"Garamond Antiqua"},
    {u"Garamond Hlb", u"Garamond Hlb", u"Garamond Halbfett"},
    {u"Garamond Krsv", u"Garamond Krsv", u"Garamond Kursiv"},
    {u"GaramondKrsvHlb", u"GaramondKrsvHlb", u"Garamond Kurs Halb"},
    {u"Helvetica", u"Helvetica", u"Helvetica"},
    {u"Helvetica Bd", u"Helvetica Bd", u"Helvetica Bd"},
    {u"Helvetica BdOb", u"Helvetica BdOb", u"Helvetica Bd Obl"},
    {u"HelveticaNr", u"HelveticaNr", u"Helvetica-Narrow"},
    {u"HelveticaNr Bd", u"HelveticaNr Bd", u"Helvetica-Narrow Bd"},
    {u"HelveticaNrBdOb", u"HelveticaNrBdOb", u"Helvetica-Narrow Bd Obl"},
    {u"HelveticaNr Ob", u"HelveticaNr Ob", u"Helvetica-Narrow Obl"},
    {u"Helvetica Ob", u"Helvetica Ob", u"Helvetica Obl"},
    {u"LetterGothic", u"LetterGothic", u"Letter Gothic"},
    {u"LetterGothic Bd", u"LetterGothic Bd", u"Letter Gothic Bd"},
    {u"LetterGothic It", u"LetterGothic It", u"Letter Gothic It"},
    {u"Marigold", u"Marigold", u"Marigold"},
    {u"N C Schbk Bd", u"N C Schbk Bd", u"NewCenturySchlbk Bd"},
    {u"N C Schbk BdIt", u"N C Schbk BdIt", u"NewCenturySchlbk Bd It"},
    {u"N C Schbk It", u"N C Schbk It", u"NewCenturySchlbk It"},
    {u"N C Schbk Roman", u"N C Schbk Roman", u"NewCenturySchlbk Rm"},
    {u"Palatino Roman", u"Palatino Roman", u"Palatino"},
    {u"Palatino Bd", u"Palatino Bd", u"Palatino Bd"},
    {u"Palatino BdIt", u"Palatino BdIt", u"Palatino Bd It"},
    {u"Palatino It", u"Palatino It", u"Palatino It"},
    {u"Symbol", u"Symbol", u"Symbol"},
    {u"SymbolPS", u"SymbolPS", u"SymbolPS"},
    {u"Times Bd", u"Times Roman", u"Times Bd"},
    {u"Times BdIt", u"Times Roman", u"Times Bd It"},
    {u"Times It", u"Times Roman", u"Times It"},
    {u"Times New", u"Times New", u"Times New Roman"},
    {u"Times New Bd", u"Times New", u"Times New Roman Bd"},
    {u"Times New BdIt", u"Times New", u"Times New Roman Bd It"},
    {u"Times New It", u"Times New", u"Times New Roman It"},
    {u"Times Roman", u"Times Roman", u"Times Rm"},
    {u"Univers Bd", u"Univers Bd", u"Univers Bd"},
    {u"Univers BdIt", u"Univers BdIt", u"Univers Bd It"},
    {u"Univers BdCd", u"Univers BdCd", u"Univers Condensed Bd"},
    {u"Univers BdCdIt", u"Univers BdCdIt", u"Univers Condensed Bd It"},
    {u"Univers MdCd", u"Univers MdCd", u"Univers Condensed Md"},
    {u"Univers MdCdIt", u"Univers MdCdIt", u"Univers Condensed Md It"},
    {u"Univers Md", u"Univers Md", u"Univers Md"},
    {u"Univers MdIt", u"Univers MdIt", u"Univers Md It"},
    {u"Wingdings", u"Wingdings", u"Wingdings"},
    {u"ZapfC MdIt", u"ZapfC MdIt", u"ZapfChancery"},
    {u"ZapfDingbats", u"ZapfDingbats", u"ZapfDingbats"},
};

// Builds the rows once, at construction. Row i comes from kDevFontNames[i], so both tables share
// one order and one length.
struct DevFontNameStore {
  DevFontNameRow rows[kDevFontNameRows] = {};
  DevFontNameStore() {
    for (size_t i = 0; i < kDevFontNameRows; ++i) {
      Copy(rows[i].face, kDevFontNames[i].face);
      Copy(rows[i].family, kDevFontNames[i].family);
      Copy(rows[i].device, kDevFontNames[i].device);
    }
  }
  // Writes no terminator of its own: it stops after 31 characters and relies on the rows being
  // zeroed beforehand.
  static void Copy(WCHAR (&out)[32], const char16_t* text) {
    for (size_t i = 0; i < 31 && text[i] != 0; ++i) out[i] = text[i];
  }
};

// Lives as long as the module, so the row pointers handed out by DevFontNameTable and
// ResolveDeviceFontName need no freeing.
const DevFontNameStore g_devFontNames;

// Little-endian read that answers 0 and clears valid when the two bytes are not both inside the
// record. The offset is compared with size first so that the subtraction cannot wrap: with size
// 10, offset 9 leaves one byte and fails. The flag stays cleared until DevFontInitGlyphMap runs
// again.
WORD GlyphRead16(DevFontGlyphMap* r, DWORD offset) {
  if (r->data == nullptr || offset > r->size || r->size - offset < 2) {
    r->valid = false;
    return 0;
  }
  return static_cast<WORD>(r->data[offset] | (r->data[offset + 1] << 8));
}

BYTE GlyphRead8(DevFontGlyphMap* r, DWORD offset) {
  if (r->data == nullptr || offset >= r->size) {
    r->valid = false;
    return 0;
  }
  return r->data[offset];
}

// Low word first. If only one half lies inside the record, the other counts as 0 and valid is
// cleared, so the result alone does not show a failed read.
DWORD GlyphRead32(DevFontGlyphMap* r, DWORD offset) {
  return GlyphRead16(r, offset) | (static_cast<DWORD>(GlyphRead16(r, offset + 2)) << 16);
}

// Has no bounds check, unlike the GlyphRead functions; the caller must already have proved that
// four bytes are there.
DWORD GlyphSetRead32(const BYTE* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<DWORD>(p[3]) << 24);
}

}  // namespace

const DevFontNameRow* DevFontNameTable() { return g_devFontNames.rows; }

// Maps a device font name to its row, or to null when it is empty, undecodable or unlisted. The
// input need not be terminated, as the scan stops at the given byte count or the first zero.
const DevFontNameRow* ResolveDeviceFontName(const char* deviceName, size_t bytes) {
  if (deviceName == nullptr) return nullptr;
  size_t n = 0;
  while (n < bytes && deviceName[n] != 0) ++n;
  if (n == 0) return nullptr;
  WCHAR wide[64] = {};
  // Code page 932 is tried strictly, because without MB_ERR_INVALID_CHARS bad bytes would be
  // replaced and the UTF-8 attempt below would not be reached. The limit of 63 leaves room for the
  // terminator, and a longer name fails in both attempts.
  int chars =
      MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, deviceName, static_cast<int>(n), wide, 63);
  if (chars <= 0)
    chars = MultiByteToWideChar(CP_UTF8, 0, deviceName, static_cast<int>(n), wide, 63);
  if (chars <= 0) return nullptr;
  wide[chars] = 0;
  const std::u16string name(wide);
  // The match is exact and case-sensitive, on the device column only: "Times New Roman Bd" finds
  // the row with face "Times New Bd" and family "Times New".
  for (const DevFontNameRow& row : g_devFontNames.rows)
    if (name == row.device) return &row;
  return nullptr;
}

// Prepares a reader over a font record for DevFontMapChar. The bytes are borrowed, not copied, so
// the record must outlive the reader. A record too short for the word at offset 77, that is under
// 79 bytes, is refused.
int DevFontInitGlyphMap(const BYTE* data, DevFontGlyphMap* reader, DWORD size) {
  if (reader == nullptr) return -1;
  *reader = DevFontGlyphMap{};
  if (data == nullptr) return -1;
  reader->data = data;
  reader->size = size;
  reader->valid = true;
  reader->firstChar = GlyphRead8(reader, 29);
  reader->lastChar = GlyphRead8(reader, 30);
  reader->directTable = GlyphRead16(reader, 57);
  reader->mapSection = GlyphRead16(reader, 77);
  // Only the fixed header decides the result. A failed read in the optional section below clears
  // valid and leaves a 0 in its field, but the function still returns 0.
  if (!reader->valid) return -1;
  if (reader->mapSection != 0) {
    // The words at 6, 10 and 14 inside the section are offsets from the start of the record, not
    // of the section, and 0 means that the table is absent.
    const DWORD m = reader->mapSection;
    reader->ranges = GlyphRead16(reader, m + 6);
    reader->indexedRanges = GlyphRead16(reader, m + 10);
    reader->pairs = GlyphRead16(reader, m + 14);
    if (reader->ranges != 0) reader->rangeCount = GlyphRead16(reader, reader->ranges);
    if (reader->indexedRanges != 0)
      reader->indexedCount = GlyphRead16(reader, reader->indexedRanges + 4u);
    if (reader->pairs != 0) reader->pairCount = GlyphRead16(reader, reader->pairs);
  }
  return 0;
}

// Finds the glyph for a character code, or 0xFFFF when no table covers it. Codes within firstChar
// to lastChar are answered by the direct table alone; others go through the sorted pairs, then the
// ranges, then the indexed ranges, and the first match wins. A match whose own value lies outside
// the record yields 0, not 0xFFFF.
WORD DevFontMapChar(DevFontGlyphMap* r, DWORD code) {
  if (r == nullptr || r->data == nullptr) return 0xFFFF;
  if (code >= r->firstChar && code <= r->lastChar) {
    if (r->directTable == 0) return 0xFFFF;
    // One word per code: with firstChar 32 and the table at 200, code 65 is read at 200 + 2 * 33 =
    // 266.
    return GlyphRead16(r, r->directTable + 2 * (code - r->firstChar));
  }
  if (r->mapSection == 0) return 0xFFFF;
  if (r->pairs != 0 && r->pairCount != 0) {
    // Binary search over the half-open span low to high, so the pairs must be in ascending code
    // order. Each is a code word and a glyph word after a two-byte count: with five pairs the
    // first probe is number 2, at pairs + 10.
    DWORD low = 0, high = r->pairCount;
    while (low < high) {
      const DWORD mid = (low + high) / 2;
      const DWORD entry = r->pairs + 2u + 4u * mid;
      const WORD c = GlyphRead16(r, entry);
      // A failed read returns 0, which would steer the search wrongly, so the pairs are given up
      // and the range tables still get their turn.
      if (!r->valid) break;
      if (c == code) return GlyphRead16(r, entry + 2);
      if (c < code)
        low = mid + 1;
      else
        high = mid;
    }
  }
  // Counts past the record's end stop at it.
  for (DWORD i = 0; r->ranges != 0 && i < r->rangeCount; ++i) {
    // After a two-byte count come six-byte entries: first code, last code, value.
    const DWORD entry = r->ranges + 2u + 6u * i;
    if (entry >= r->size) break;
    const WORD first = GlyphRead16(r, entry), last = GlyphRead16(r, entry + 2);
    if (code >= first && code <= last) return GlyphRead16(r, entry + 4);
  }
  for (DWORD i = 0; r->indexedRanges != 0 && i < r->indexedCount; ++i) {
    // Entries of eight bytes start after a six-byte header: first code, last code and a 32-bit
    // offset to a table of words, one per code. For a range starting at 0x3000, code 0x3005 is
    // read 10 bytes into that table.
    const DWORD entry = r->indexedRanges + 6u + 8u * i;
    if (entry >= r->size) break;
    const WORD first = GlyphRead16(r, entry), last = GlyphRead16(r, entry + 2);
    if (code >= first && code <= last)
      return GlyphRead16(r, GlyphRead32(r, entry + 4) + 2 * (code - first));
  }
  return 0xFFFF;
}

// Turns a glyph set resource into an FD_GLYPHSET: a 16-byte header, then 8 bytes per run, then 4
// bytes per glyph handle. The result is a single GlobalAlloc block that passes to the caller, or
// null when the resource is too short or memory runs out.
FD_GLYPHSET* DevFontBuildGlyphSet(const BYTE* resource, ULONG size) {
  if (resource == nullptr || size < 16) return nullptr;
  const DWORD accel = GlyphSetRead32(resource + 4);
  // Held in 64 bits so that the size checks below cannot wrap, even with the largest 32-bit
  // counts.
  const uint64_t glyphs = GlyphSetRead32(resource + 8);
  const uint64_t runs = GlyphSetRead32(resource + 12);
  // The header's counts, then the runs' own glyph counts, must fit in the resource.
  if (16 + runs * 8 + glyphs * 4 > size) return nullptr;
  // The copy loop goes by the runs' own counts, which may differ from the header's figure, so both
  // the source check and the allocation need this sum.
  uint64_t total = 0;
  for (uint64_t i = 0; i < runs; ++i)
    total += resource[16 + 8 * i + 2] | (resource[16 + 8 * i + 3] << 8);
  if (16 + runs * 8 + total * 4 > size) return nullptr;
  // FD_GLYPHSET declares one WCRUN of its own, so at least one is reserved even when there are no
  // runs. Three runs with ten glyphs take the fixed part, three WCRUNs and ten HGLYPHs.
  const uint64_t bytes = offsetof(FD_GLYPHSET, awcrun) + (runs == 0 ? 1 : runs) * sizeof(WCRUN) +
                         total * sizeof(HGLYPH);
  auto* set = static_cast<FD_GLYPHSET*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, bytes));
  if (set == nullptr) return nullptr;
  set->cjThis = static_cast<ULONG>(bytes);
  set->flAccel = accel;
  set->cGlyphsSupported = static_cast<ULONG>(glyphs);
  set->cRuns = static_cast<ULONG>(runs);
  // The handles fill the tail of the same block and each run's phg points into it, so the set is
  // released in one piece and cannot be copied bytewise to another place.
  auto* handles =
      reinterpret_cast<HGLYPH*>(reinterpret_cast<BYTE*>(set) + bytes - total * sizeof(HGLYPH));
  const BYTE* source = resource + 16 + runs * 8;
  for (uint64_t i = 0; i < runs; ++i) {
    const BYTE* e = resource + 16 + 8 * i;
    WCRUN& run = set->awcrun[i];
    run.wcLow = static_cast<WCHAR>(e[0] | (e[1] << 8));
    run.cGlyphs = static_cast<USHORT>(e[2] | (e[3] << 8));
    run.phg = handles;
    for (USHORT g = 0; g < run.cGlyphs; ++g) handles[g] = GlyphSetRead32(source + 4 * g);
    handles += run.cGlyphs;
    source += 4u * run.cGlyphs;
  }
  return set;
}

namespace {

/// The installed families: counted first, then collected.
int DevFontCountFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM data) {
  // The callback's data is a pointer to the counter; returning nonzero keeps the enumeration
  // going.
  ++*reinterpret_cast<size_t*>(data);
  return 1;
}

int DevFontCollectFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM data) {
  auto* names = reinterpret_cast<std::vector<std::u16string>*>(data);
  // Stays within the capacity reserved from the first pass, so the vector does not reallocate
  // inside the GDI callback. Families that appear between the two passes may be left out.
  if (names->size() < names->capacity()) names->emplace_back(font->lfFaceName);
  return 1;
}

// Lists the families GDI knows on the screen DC. Without a DC the list is empty, and
// RmSortDeviceFonts then treats no font as installed.
std::vector<std::u16string> DevFontInstalledFamilies() {
  std::vector<std::u16string> names;
  HWND desktop = GetDesktopWindow();
  HDC dc = GetDC(desktop);
  if (dc == nullptr) return names;
  size_t count = 0;
  EnumFontFamiliesW(dc, nullptr, DevFontCountFamily, reinterpret_cast<LPARAM>(&count));
  names.reserve(count);
  if (count != 0)
    EnumFontFamiliesW(dc, nullptr, DevFontCollectFamily, reinterpret_cast<LPARAM>(&names));
  ReleaseDC(desktop, dc);
  return names;
}

/// The record's UTF-16 face name: its first value when it has more than one.
std::u16string DevFontFaceName(const DevDataFontRecord& r) {
  if (r.values.size() > 1 && r.values[0].type == 6) return r.values[0].text;
  return {};
}

// The extra zeroed word ends the list, since record positions start at 1, and gives even an empty
// list a real block, so null means that the allocation failed.
WORD* DevFontList(RenderPDev* pdev, const std::vector<WORD>& ids) {
  auto* list =
      static_cast<WORD*>(HeapAlloc(pdev->heap, HEAP_ZERO_MEMORY, (ids.size() + 1) * sizeof(WORD)));
  if (list != nullptr && !ids.empty()) std::memcpy(list, ids.data(), ids.size() * sizeof(WORD));
  return list;
}

}  // namespace

// Reads the font records in order and sorts their positions into two lists. Substitutes get every
// record that could be read; offered get the first record of each family whose face is not
// installed. With families A, A, B and only B installed, offered is {1} and substitutes is {1, 2,
// 3}. On 1 the caller owns both lists, on pdev->heap; on 0 both are null.
int RmSortDeviceFonts(RenderPDev* pdev, WORD** offered, DWORD* offeredCount, WORD** substitutes,
                      DWORD* substituteCount) {
  if (pdev == nullptr || offered == nullptr || offeredCount == nullptr || substitutes == nullptr ||
      substituteCount == nullptr)
    return 0;
  *offered = *substitutes = nullptr;
  *offeredCount = *substituteCount = 0;
  const std::vector<std::u16string> installed = DevFontInstalledFamilies();
  std::vector<WORD> offer, substitute;
  std::u16string previous;
  bool first = true;
  int code = kDevDataOk;
  for (DWORD position = 1;; ++position) {
    DevDataRecord* record = nullptr;
    code = DevDataReadRecord(FALSE, pdev->ddd, pdev->cdd, 11, position, &record);
    // A badly formatted record does not end the walk; when it yields no record object its position
    // is just skipped.
    if (code != kDevDataOk && code != kDevDataBadFormat) break;
    if (record == nullptr) continue;
    const auto& font = static_cast<const DevDataFontRecord&>(*record);
    const std::u16string family = font.name.substr(0, 80);
    // Compares with the preceding record only, so the records of one family must be adjacent; A,
    // B, A would offer A twice.
    if (first || family != previous) {
      previous = family;
      const std::u16string face = DevFontFaceName(font);
      bool isInstalled = false;
      // A record without a face name matches nothing and so counts as not installed.
      for (const auto& name : installed)
        isInstalled = isInstalled || (!face.empty() && name == face);
      if (!isInstalled) offer.push_back(static_cast<WORD>(position));
    }
    first = false;
    substitute.push_back(static_cast<WORD>(position));
    // Must come last in the loop, as font refers into the record.
    DevDataFreeRecord(&record, -1);
  }
  // Running past the last record is the one normal end; any other code voids the whole sort.
  if (code != kDevDataNotFound) return 0;
  *offered = DevFontList(pdev, offer);
  *substitutes = DevFontList(pdev, substitute);
  if (*offered == nullptr || *substitutes == nullptr) {
    if (*offered != nullptr) HeapFree(pdev->heap, 0, *offered);
    if (*substitutes != nullptr) HeapFree(pdev->heap, 0, *substitutes);
    *offered = *substitutes = nullptr;
    return 0;
  }
  *offeredCount = static_cast<DWORD>(offer.size());
  *substituteCount = static_cast<DWORD>(substitute.size());
  return 1;
}

// Copies the metrics of record index into a new block on pdev->heap, which the caller frees. The
// optional faceName must hold 16 bytes and gets no terminator. It and pitch are left untouched
// when the record has fewer than two values, which lets DevFontMakeEntry carry them over.
int DevFontLoadMetrics(RenderPDev* pdev, BYTE** block, DWORD* size, DWORD index, char* faceName,
                       WORD* pitch) {
  if (pdev == nullptr || block == nullptr || size == nullptr || index == 0) return 0;
  DevDataRecord* record = nullptr;
  if (DevDataReadRecord(TRUE, pdev->ddd, pdev->cdd, 11, index, &record) != kDevDataOk) return 0;
  const auto& font = static_cast<const DevDataFontRecord&>(*record);
  const DWORD bytes = static_cast<DWORD>(font.fontData.size());
  // At least one byte is requested, so a record without font data still gives a block to free,
  // with *size 0.
  auto* data = static_cast<BYTE*>(HeapAlloc(pdev->heap, HEAP_ZERO_MEMORY, bytes != 0 ? bytes : 1));
  if (data == nullptr) {
    DevDataFreeRecord(&record, -1);
    return 0;
  }
  if (bytes != 0) std::memcpy(data, font.fontData.data(), bytes);
  if (font.values.size() > 1) {
    const DevDataValue& face = font.values[0];
    if (faceName != nullptr && face.type == 6) {
      // A PCL XL font name is 16 bytes padded with blanks, as the first font's default is.
      std::memset(faceName, ' ', 16);
      std::u16string text = face.text;
      ULONG written = 0;
      EngUnicodeToMultiByteN(faceName, 16, &written, text.data(),
                             static_cast<ULONG>(text.size() * sizeof(WCHAR)));
      // Both the unused tail and converted zeros become blanks: "Courier" fills 7 bytes and is
      // followed by 9 blanks.
      for (ULONG i = written; i < 16; ++i) faceName[i] = ' ';
      for (ULONG i = 0; i < written; ++i)
        if (faceName[i] == '\0') faceName[i] = ' ';
    }
    const DevDataValue& value = font.values[1];
    WORD p = 0;
    if (value.type == 3 && value.raw != nullptr && value.length >= 2)
      p = static_cast<WORD>(value.raw[0] | (value.raw[1] << 8));
    // A value that is missing, too short, of another type or zero gives 590, the same default
    // RmBuildDeviceFonts starts with.
    if (pitch != nullptr) *pitch = p != 0 ? p : 590;
  }
  // A failed release counts as failure of the load, so the copy is dropped before *block is set.
  if (DevDataFreeRecord(&record, -1) != 0) {
    HeapFree(pdev->heap, 0, data);
    return 0;
  }
  *block = data;
  *size = bytes;
  return 1;
}

namespace {

// Lets short metrics through: a field beyond the end reads as 0 instead of failing the entry.
BYTE DevFontEntryByte(const BYTE* data, DWORD size, DWORD at) { return at < size ? data[at] : 0; }

/// The entry of font record \p position; \p faceName and \p symbolSet carry over from
/// the previous record when this one gives none.
DeviceFontEntry* DevFontMakeEntry(RenderPDev* pdev, DWORD position, char* faceName,
                                  WORD* symbolSet) {
  DevDataRecord* record = nullptr;
  if (DevDataReadRecord(FALSE, pdev->ddd, pdev->cdd, 11, position, &record) != kDevDataOk)
    return nullptr;
  // Taken as a copy because the record is freed on the next line, before the second read that
  // fetches the metrics.
  const std::u16string name = static_cast<const DevDataFontRecord&>(*record).name;
  DevDataFreeRecord(&record, -1);
  BYTE* data = nullptr;
  DWORD size = 0;
  if (DevFontLoadMetrics(pdev, &data, &size, position, faceName, symbolSet) != 1) return nullptr;
  auto* entry = static_cast<DeviceFontEntry*>(
      HeapAlloc(pdev->heap, HEAP_ZERO_MEMORY, sizeof(DeviceFontEntry)));
  if (entry != nullptr) {
    for (size_t i = 0; i < name.size() && i < 31; ++i) entry->name[i] = name[i];
    entry->pitchAndFamily = DevFontEntryByte(data, size, 24);
    entry->charset = DevFontEntryByte(data, size, 19);
    // Low byte first: 0xBC at 17 and 0x02 at 18 give 700.
    entry->weight = static_cast<WORD>(DevFontEntryByte(data, size, 17) |
                                      (DevFontEntryByte(data, size, 18) << 8));
    entry->italic = DevFontEntryByte(data, size, 14);
    // Fixed 16 bytes without terminator, holding this record's name or the one carried over.
    std::memcpy(entry->xlFontName, faceName, 16);
    entry->xlSymbolSet = *symbolSet;
    // The word at 73 is the offset of the font id within the metrics.
    const DWORD idAt = DevFontEntryByte(data, size, 73) | (DevFontEntryByte(data, size, 74) << 8);
    entry->fontId = DevFontReadId(data, size, idAt);
  }
  HeapFree(pdev->heap, 0, data);
  return entry;
}

// Releases whatever RmBuildDeviceFonts has stored so far and resets the fields, so a later call
// finds nothing to free. The counts bound the loops and must therefore cover each filled slot;
// null slots are skipped.
void DevFontFreeAll(RenderPDev* pdev) {
  for (DWORD i = 0; pdev->fontInfos != nullptr && i < pdev->fontCount; ++i)
    if (pdev->fontInfos[i] != nullptr) HeapFree(pdev->heap, 0, pdev->fontInfos[i]);
  for (DWORD i = 0; pdev->fontItems != nullptr && i < pdev->fontItemCount; ++i)
    if (pdev->fontItems[i] != nullptr) HeapFree(pdev->heap, 0, pdev->fontItems[i]);
  if (pdev->fontInfos != nullptr) HeapFree(pdev->heap, 0, pdev->fontInfos);
  if (pdev->fontItems != nullptr) HeapFree(pdev->heap, 0, pdev->fontItems);
  if (pdev->fontItemIds != nullptr) HeapFree(pdev->heap, 0, pdev->fontItemIds);
  pdev->fontInfos = nullptr;
  pdev->fontItems = nullptr;
  pdev->fontItemIds = nullptr;
  pdev->fontCount = pdev->fontItemCount = 0;
}

}  // namespace

// Fills the context's font tables: fontInfos for the offered fonts and fontItems for all readable
// ones. A device whose first font record cannot be read counts as having no fonts and returns 0; a
// failure after that frees everything and returns -1. It overwrites the table pointers without
// freeing them, so it expects a context with none.
int RmBuildDeviceFonts(RenderPDev* pdev) {
  if (pdev == nullptr || pdev->ddd == nullptr || pdev->heap == nullptr) return -1;
  DevDataRecord* probe = nullptr;
  if (DevDataReadRecord(FALSE, pdev->ddd, pdev->cdd, 11, 1, &probe) != kDevDataOk) return 0;
  DevDataFreeRecord(&probe, -1);
  WORD* offered = nullptr;
  WORD* substitutes = nullptr;
  DWORD offeredCount = 0, substituteCount = 0;
  if (RmSortDeviceFonts(pdev, &offered, &offeredCount, &substitutes, &substituteCount) != 1)
    return -1;
  pdev->fontNameTable = DevFontNameTable();
  // The substitutes list now belongs to the context and goes with DevFontFreeAll; offered stays
  // local and is freed below on success and failure alike.
  pdev->fontItemIds = substitutes;
  pdev->fontInfos = static_cast<BYTE**>(
      HeapAlloc(pdev->heap, HEAP_ZERO_MEMORY, (offeredCount + 1) * sizeof(BYTE*)));
  pdev->fontItems = static_cast<DeviceFontEntry**>(
      HeapAlloc(pdev->heap, HEAP_ZERO_MEMORY, (substituteCount + 1) * sizeof(DeviceFontEntry*)));
  bool ok = pdev->fontInfos != nullptr && pdev->fontItems != nullptr;
  for (DWORD i = 0; ok && i < offeredCount; ++i) {
    BYTE* data = nullptr;
    DWORD size = 0;
    ok = DevFontLoadMetrics(pdev, &data, &size, offered[i], nullptr, nullptr) == 1;
    if (!ok) break;
    pdev->fontInfos[i] = DevFontCreateInfo(pdev, data, size);
    // The metrics go as soon as the info is made, so the info cannot keep pointers into them.
    HeapFree(pdev->heap, 0, data);
    ok = pdev->fontInfos[i] != nullptr;
    // Raised with each slot so that DevFontFreeAll reaches the infos made before a failure.
    pdev->fontCount = i + 1;
  }
  char faceName[16];
  // Start values for the first record. Each later one inherits what its predecessor left, so the
  // loop below must run in record order.
  std::memcpy(faceName, "Courier         ", 16);
  WORD symbolSet = 590;
  for (DWORD i = 0; ok && i < substituteCount; ++i) {
    pdev->fontItems[i] = DevFontMakeEntry(pdev, substitutes[i], faceName, &symbolSet);
    ok = pdev->fontItems[i] != nullptr;
    pdev->fontItemCount = i + 1;
  }
  HeapFree(pdev->heap, 0, offered);
  if (!ok) {
    DevFontFreeAll(pdev);
    return -1;
  }
  pdev->fontCount = offeredCount;
  pdev->fontItemCount = substituteCount;
  return 0;
}

}  // namespace Qvpf
