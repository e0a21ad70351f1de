// pf/render/xl/src/font_download.cpp - PCL XL soft-font headers and character records

#include "qvrender/font_download.h"

#include "qvrender/font_list.h"
#include "qvrender/rm_access.h"
#include "qvrender/rm_items.h"
#include "qvrender/rm_output.h"
#include "qvrender/xl_emit.h"
#include "qvrender/xl_writer.h"
#include "win/memory.h"

#include <cstring>

namespace Qvpf {

namespace font_download {

constexpr BYTE kOpEndFontHeader = 0x51;
constexpr BYTE kOpBeginChar = 0x52;
constexpr BYTE kOpEndChar = 0x54;
// XlWriteReadFontHeader takes the length as a WORD, so no piece may be longer than this.
constexpr DWORD kHeaderPiece = 65535;
constexpr DWORD kTrueTypeHeaderFixed = 32;  // 14-byte header, sfnt fields, null segment
// Bounds the recursion through nested composites and also sizes the path array in
// DownloadComponents.
constexpr int kMaxComponentDepth = 8;
// Leaves room to add the fixed part and the directory (32 + 128 bytes for 8 tags) to the table sum
// without wrapping a DWORD.
constexpr DWORD kSegmentMax = 0x7FFF0000u;

// Both lists stand in ascending tag order, as an sfnt directory needs; TagList repeats their
// lengths as 6 and 8.
const DWORD kTagsWithoutMetrics[] = {TtTag("cvt "), TtTag("fpgm"), TtTag("gdir"),
                                     TtTag("head"), TtTag("maxp"), TtTag("prep")};
const DWORD kTagsWithMetrics[] = {TtTag("cvt "), TtTag("fpgm"), TtTag("gdir"), TtTag("head"),
                                  TtTag("hhea"), TtTag("hmtx"), TtTag("maxp"), TtTag("prep")};

// Font headers, character records and sfnt tables are big-endian. Only the low 16 bits of v are
// kept, which lets negative bitmap origins pass as two's complement.
void Put16(BYTE* p, DWORD v) {
  p[0] = static_cast<BYTE>(v >> 8);
  p[1] = static_cast<BYTE>(v);
}
void Put32(BYTE* p, DWORD v) {
  p[0] = static_cast<BYTE>(v >> 24);
  p[1] = static_cast<BYTE>(v >> 16);
  p[2] = static_cast<BYTE>(v >> 8);
  p[3] = static_cast<BYTE>(v);
}
WORD Get16(const BYTE* p) { return static_cast<WORD>((p[0] << 8) | p[1]); }

// Rounds up to a multiple of 4, so 5 gives 8. A length above 0xFFFFFFFC wraps to 0, which
// TtBuildSfntSegment catches by comparing the result with the length.
DWORD Padded(DWORD length) { return (length + 3) & ~DWORD{3}; }

WORD NameLength(const TextAttributes* attrs) {
  return static_cast<WORD>(strnlen(attrs->fontName, kTextFontNameMax - 1));
}
const BYTE* NameBytes(const TextAttributes* attrs) {
  return reinterpret_cast<const BYTE*>(attrs->fontName);
}

// The sum of the table's big-endian words over ceil(length / 4) words as they stand in the
// file; bytes past the file's end count as zero.
DWORD TableChecksum(const TtFontTables* tables, const BYTE* data, DWORD length) {
  // data has to point into the file, as the bytes left are counted from there to its end. A table
  // of 5 bytes sums two words, the last 3 bytes being whatever follows it in the file.
  const DWORD available = static_cast<DWORD>(tables->file + tables->fileSize - data);
  DWORD sum = 0;
  for (DWORD at = 0; at < length; at += 4) {
    DWORD word = 0;
    for (DWORD b = 0; b < 4; ++b)
      word = (word << 8) | (at + b < available ? data[at + b] : 0u);
    sum += word;
  }
  return sum;
}

// DownloadGlyph makes the same test: when the header goes without hhea and hmtx, each glyph record
// carries its own metrics. The two choices have to change together.
void TagList(RenderPDev* pdev, const DWORD** tags, DWORD* count) {
  if (FontHeaderWithoutMetrics(pdev)) {
    *tags = kTagsWithoutMetrics;
    *count = 6;
  } else {
    *tags = kTagsWithMetrics;
    *count = 8;
  }
}

int WriteBeginChar(RenderPDev* pdev, const TextAttributes* attrs) {
  if (XlWriteUByteArray(pdev, NameLength(attrs), NameBytes(attrs)) != 0 ||
      XlWriteAttrId(pdev, kXlaFontName) != 0)
    return -1;
  return OutPutByte(pdev, kOpBeginChar);
}

// Downloads one glyph, its components below \p depth levels of composites whose indices
// are in \p path.
int DownloadGlyph(RenderPDev* pdev, WORD glyph, WORD code, const TextAttributes* attrs,
                  TtFontTables* tables, const WORD* path, int depth);

// Walks the component records of a composite glyph and sends each through DownloadGlyph, which
// comes back here for a nested composite. The path is copied with this glyph appended, so a glyph
// that contains itself, directly or through others, fails instead of recursing on.
int DownloadComponents(RenderPDev* pdev, WORD glyph, const BYTE* data, DWORD length,
                       const TextAttributes* attrs, TtFontTables* tables, const WORD* path,
                       int depth) {
  if (depth >= kMaxComponentDepth) return -1;
  WORD inner[kMaxComponentDepth + 1] = {};
  for (int i = 0; i < depth; ++i) inner[i] = path[i];
  inner[depth] = glyph;
  // Skips the glyph header: the contour count and four bounding box values of 2 bytes each.
  DWORD at = 10;
  for (;;) {
    if (at + 4 > length) return -1;
    const WORD flags = Get16(data + at);
    const WORD component = Get16(data + at + 2);
    for (int i = 0; i <= depth; ++i)
      if (inner[i] == component) return -1;
    // The parent refers to a component by glyph index, so it is sent under the code 0xFFFF and
    // takes no code from the font's list.
    if (DownloadGlyph(pdev, component, 0xFFFF, attrs, tables, inner, depth + 1) != 0) return -1;
    // The TrueType flags give the record's length: flags and index, two arguments as words
    // (0x0001) or bytes, then a transform of 0, 2, 4 or 8 bytes. Flags 0x0029 mean 4 + 4 + 2 = 10
    // bytes, with another record following (0x0020).
    at += 4 + ((flags & 0x0001) != 0 ? 4 : 2);
    if ((flags & 0x0008) != 0)
      at += 2;
    else if ((flags & 0x0040) != 0)
      at += 4;
    else if ((flags & 0x0080) != 0)
      at += 8;
    if ((flags & 0x0020) == 0) return 0;
  }
}

// Sends the glyph's own record first, then its components if it is a composite. A glyph without an
// outline still gets a record, made of the head alone.
int DownloadGlyph(RenderPDev* pdev, WORD glyph, WORD code, const TextAttributes* attrs,
                  TtFontTables* tables, const WORD* path, int depth) {
  DWORD length = 0;
  const BYTE* data = nullptr;
  int composite = 0;
  if (TtLocateGlyph(pdev, glyph, &length, &data, &composite, tables) != 0) return -1;
  const bool withMetrics = FontHeaderWithoutMetrics(pdev);
  WORD advance = 0;
  SHORT lsb = 0;
  if (withMetrics) {
    DWORD hmtxLength = 0;
    const BYTE* hmtx = nullptr;
    if (TtFindTable(pdev, tables, TtTag("hmtx"), &hmtxLength, &hmtx) != 0 ||
        TtReadHMetrics(glyph, &advance, &lsb, tables, hmtx, hmtxLength) != 0)
      return -1;
  }
  const DWORD head = withMetrics ? 10 : 6;
  // The size field is a WORD that leaves out the record's first 2 bytes, so head + length - 2 may
  // not pass 65535. With a head of 10 the outline can have 65527 bytes.
  if (length > 0xFFFF + 2 - head) return -1;
  const DWORD size = head + length;
  auto* record = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, size));
  if (record == nullptr) return -1;
  record[0] = 1;
  record[1] = withMetrics ? 1 : 0;
  Put16(record + 2, size - 2);
  if (withMetrics) {
    Put16(record + 4, static_cast<WORD>(lsb));
    Put16(record + 6, advance);
  }
  // The glyph index closes the head: at offset 4 without metrics, at 8 after them.
  Put16(record + head - 2, glyph);
  if (length != 0) std::memcpy(record + head, data, length);
  const int written = XlWriteReadChar(pdev, code, size, record);
  GlobalFree(record);
  if (written != 0) return -1;
  if (composite == 0) return 0;
  return DownloadComponents(pdev, glyph, data, length, attrs, tables, path, depth);
}

}  // namespace font_download

// Only the exact value "True" counts; a null device or a failed lookup means that the header
// carries the metrics.
bool FontHeaderWithoutMetrics(RenderPDev* pdev) {
  char value[32] = {};
  return pdev != nullptr &&
         PdevGetKeywordValue(pdev->pdevObject, "*CapSupport_FONTHDR_WO_METRICS:", sizeof value,
                             value) == 1 &&
         std::strcmp(value, "True") == 0;
}

int TtBuildSfntSegment(RenderPDev* pdev, const TtFontTables* tables, DWORD size, BYTE* out,
                       const DWORD* tags, DWORD tagCount) {
  using namespace font_download;
  const DWORD directory = 12 + 16 * tagCount;
  if (out == nullptr || tables == nullptr || size < directory) return 0;
  // Also supplies the zero bytes that pad each table to a multiple of 4.
  std::memset(out, 0, size);
  Put32(out, tables->version);
  Put16(out + 4, tagCount);
  DWORD p = 1, log = 0;
  // Finds the largest power of two not above tagCount for the sfnt search fields: 6 tags give p =
  // 4 and log = 2, hence 64, 2 and 32; 8 tags give 128, 3 and 0.
  while (p * 2 <= tagCount) {
    p *= 2;
    ++log;
  }
  Put16(out + 6, 16 * p);
  Put16(out + 8, log);
  Put16(out + 10, 16 * (tagCount - p));
  DWORD entry = 12;
  DWORD dataAt = directory;
  for (DWORD i = 0; i < tagCount; ++i) {
    // The gdir entry has only its tag; checksum, offset and length stay zero, because the glyphs
    // follow later in the character records.
    if (tags[i] == TtTag("gdir")) {
      Put32(out + entry, tags[i]);
      entry += 16;
      continue;
    }
    DWORD length = 0;
    const BYTE* data = nullptr;
    if (TtFindTable(pdev, tables, tags[i], &length, &data) != 0) continue;
    if (dataAt + Padded(length) > size || Padded(length) < length) return 0;
    Put32(out + entry, tags[i]);
    Put32(out + entry + 4, TableChecksum(tables, data, length));
    Put32(out + entry + 8, dataAt);
    Put32(out + entry + 12, length);
    entry += 16;
    std::memcpy(out + dataAt, data, length);
    dataAt += Padded(length);
  }
  return 0;
}

// Measures the tables first, then fills one buffer and sends it in pieces. Both passes need the
// same tags and padding, since the buffer size and the place of the closing segment are computed
// from d.
int FontWriteTrueTypeHeader(RenderPDev* pdev, WORD numberOfChars, const TextAttributes* attrs,
                            TtFontTables* tables) {
  using namespace font_download;
  if (pdev == nullptr || attrs == nullptr || tables == nullptr) return -1;
  const DWORD* tags = nullptr;
  DWORD n = 0;
  TagList(pdev, &tags, &n);
  DWORD d = 0;
  for (DWORD i = 0; i < n; ++i) {
    if (tags[i] == TtTag("gdir")) continue;
    DWORD length = 0;
    TtFindTable(pdev, tables, tags[i], &length, nullptr);
    if (length > kSegmentMax || d > kSegmentMax - Padded(length)) return -1;
    d += Padded(length);
  }
  if (XlWriteBeginFontHeader(pdev, NameLength(attrs), NameBytes(attrs)) != 0) return -1;
  const DWORD size = kTrueTypeHeaderFixed + 16 * n + d;
  auto* buffer = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, size));
  if (buffer == nullptr) return -1;
  buffer[0] = 0;
  buffer[1] = 0;
  Put16(buffer + 2, attrs->symbolSet);
  buffer[4] = 1;
  buffer[5] = 0;
  Put16(buffer + 6, numberOfChars);
  buffer[8] = 'G';
  buffer[9] = 'T';
  // The segment size counts its data but not its own type and size fields. With 6 tags and d =
  // 1000 it is 12 + 96 + 1000 = 1108, in a buffer of 1128 bytes.
  Put32(buffer + 10, 12 + 16 * n + d);
  TtBuildSfntSegment(pdev, tables, 12 + 16 * n + d, buffer + 14, tags, n);
  // The null segment ends the header; its 4-byte size of zero comes from GMEM_ZEROINIT.
  Put16(buffer + 26 + 16 * n + d, 0xFFFF);
  int result = 0;
  for (DWORD at = 0; at < size && result == 0; at += kHeaderPiece) {
    const DWORD piece = size - at < kHeaderPiece ? size - at : kHeaderPiece;
    result = XlWriteReadFontHeader(pdev, static_cast<WORD>(piece), buffer + at);
  }
  GlobalFree(buffer);
  if (result != 0) return -1;
  return OutPutByte(pdev, kOpEndFontHeader);
}

// The 24 bytes are 8 of font header, 10 of the BR segment (type, size and two values) and 6 of the
// null segment, whose zero size comes from the initialiser.
int FontWriteBitmapHeader(RenderPDev* pdev, WORD numberOfChars, const TextAttributes* attrs) {
  using namespace font_download;
  if (pdev == nullptr || attrs == nullptr) return -1;
  BYTE header[24] = {};
  Put16(header + 2, attrs->symbolSet);
  header[4] = 254;
  Put16(header + 6, numberOfChars);
  header[8] = 'B';
  header[9] = 'R';
  Put32(header + 10, 4);
  Put16(header + 14, ItemGetUInt16(pdev, 20));
  Put16(header + 16, ItemGetUInt16(pdev, 21));
  Put16(header + 18, 0xFFFF);
  if (XlWriteBeginFontHeader(pdev, NameLength(attrs), NameBytes(attrs)) != 0 ||
      XlWriteReadFontHeader(pdev, sizeof header, header) != 0)
    return -1;
  return OutPutByte(pdev, kOpEndFontHeader);
}

// Gets the font into the list with room for glyphCount more codes, and writes a header only when
// FontListAdd made a new record. Has to run before FontDownloadGlyphs, which fails for a name that
// is not listed.
int FontDownloadHeader(RenderPDev* pdev, FONTOBJ* /*font*/, STROBJ* /*str*/, DWORD glyphCount,
                       int kind, const TextAttributes* attrs, TtFontTables* tables) {
  if (pdev == nullptr || attrs == nullptr || (kind != kFontKindTrueType && kind != kFontKindBitmap))
    return -1;
  if (kind == kFontKindTrueType && tables == nullptr) return -1;
  DownloadedFont* held = pdev->fontList;
  while (held != nullptr && std::strncmp(held->name, attrs->fontName, kFontListNameMax) != 0)
    held = held->next;
  // A font whose table the batch could overflow is removed and made again.
  if (held != nullptr) {
    const DWORD capacity = held->largeTable != 0 ? held->largeCapacity : kFontListSmallCodes;
    // Takes the worst case, that every glyph of the batch is new. A large table may be filled
    // exactly, a small one may not.
    const bool full = held->largeTable != 0 ? held->glyphCount + glyphCount > capacity
                                            : held->glyphCount + glyphCount >= capacity;
    if (full) {
      if (FontListRemove(pdev, attrs->fontName) != 0) return -1;
      FontResetTextState(&pdev->xl);
    }
  }
  DWORD capacity = kFontListSmallCodes;
  int large = 0;
  // The same bound as for a small table above, so a batch of this length gets a large one. A
  // TrueType font gets room for all its glyphs, a bitmap font just for this batch.
  if (glyphCount >= kFontListSmallCodes) {
    large = 1;
    if (kind == kFontKindTrueType) {
      if (TtReadNumGlyphs(pdev, tables) != 0) return -1;
      capacity = tables->numGlyphs;
    } else {
      capacity = glyphCount;
    }
    // The capacity goes into the header as a WORD character count.
    if (capacity == 0 || capacity > 0xFFFF) return -1;
  }
  int found = 0;
  if (FontListAdd(pdev, large, capacity, attrs->fontName, &found) != 0) return -1;
  if (found != 0) return 0;
  const WORD chars = static_cast<WORD>(capacity);
  return kind == kFontKindBitmap ? FontWriteBitmapHeader(pdev, chars, attrs)
                                 : FontWriteTrueTypeHeader(pdev, chars, attrs, tables);
}

// keys is input and output: each key is replaced by its code in the downloaded font, and glyphs
// the font does not have yet are sent on the way.
int FontDownloadGlyphs(RenderPDev* pdev, FONTOBJ* font, STROBJ* /*str*/, DWORD count,
                       GLYPHPOS* glyphs, int kind, const TextAttributes* attrs,
                       TtFontTables* tables, WORD* keys, LPCWSTR /*characters*/) {
  using namespace font_download;
  if (pdev == nullptr || pdev->fontList == nullptr || attrs == nullptr || keys == nullptr ||
      (count != 0 && kind == kFontKindBitmap && glyphs == nullptr))
    return -1;
  DownloadedFont* held = pdev->fontList;
  while (held != nullptr && std::strncmp(held->name, attrs->fontName, kFontListNameMax) != 0)
    held = held->next;
  if (held == nullptr) return -1;
  // BeginChar waits for the first new glyph, so a batch of known glyphs writes nothing, and
  // EndChar is written only to match it.
  bool begun = false;
  for (DWORD i = 0; i < count; ++i) {
    WORD code = 0;
    int found = 0;
    FontListMapCode(keys[i], &code, attrs->fontName, &found, pdev->fontList);
    if (found == 0) {
      // Not found and 0xFFFF together mean that the font's table is full.
      if (code == 0xFFFF) return -1;
      if (!begun && WriteBeginChar(pdev, attrs) != 0) return -1;
      begun = true;
      const int sent = kind == kFontKindTrueType
                           ? FontDownloadTrueTypeGlyph(pdev, keys[i], code, attrs, tables)
                           : FontDownloadBitmapGlyph(pdev, font, &glyphs[i], code, attrs);
      if (sent != 0) return -1;
    }
    keys[i] = code;
  }
  if (begun && OutPutByte(pdev, kOpEndChar) != 0) return -1;
  return 0;
}

int FontDownloadTrueTypeGlyph(RenderPDev* pdev, WORD glyph, WORD code, const TextAttributes* attrs,
                              TtFontTables* tables) {
  if (pdev == nullptr || attrs == nullptr || tables == nullptr) return -1;
  // At depth 0 the path is not read, so null will do.
  return font_download::DownloadGlyph(pdev, glyph, code, attrs, tables, nullptr, 0);
}

// Sends the components without the record of the glyph itself; a simple glyph succeeds with
// nothing written.
int FontDownloadComponents(RenderPDev* pdev, WORD glyph, const TextAttributes* attrs,
                           TtFontTables* tables) {
  if (pdev == nullptr || attrs == nullptr || tables == nullptr) return -1;
  DWORD length = 0;
  const BYTE* data = nullptr;
  int composite = 0;
  if (TtLocateGlyph(pdev, glyph, &length, &data, &composite, tables) != 0) return -1;
  if (composite == 0) return 0;
  return font_download::DownloadComponents(pdev, glyph, data, length, attrs, tables, nullptr, 0);
}

int FontDownloadBitmapGlyph(RenderPDev* pdev, FONTOBJ* font, GLYPHPOS* glyph, WORD code,
                            const TextAttributes* attrs) {
  using namespace font_download;
  if (pdev == nullptr || glyph == nullptr || attrs == nullptr) return -1;
  // Bits that came with the glyph position are used as they are; otherwise GDI is asked for this
  // one glyph by its handle.
  const GLYPHBITS* bits = glyph->pgdf != nullptr ? glyph->pgdf->pgb : nullptr;
  if (bits == nullptr) {
    HGLYPH handle = glyph->hg;
    PVOID data = nullptr;
    if (font == nullptr || FONTOBJ_cGetGlyphs(font, FO_GLYPHBITS, 1, &handle, &data) != 1 ||
        data == nullptr)
      return -1;
    const GLYPHDEF def = static_cast<GLYPHDATA*>(data)->gdf;
    bits = def.pgb;
    if (bits == nullptr) return -1;
  }
  const LONG w = bits->sizlBitmap.cx, h = bits->sizlBitmap.cy;
  if (w < 0 || h < 0 || w > 0xFFFF || h > 0xFFFF) return -1;
  // Each row is padded to whole bytes at 1 bit per pixel: 17 by 20 pixels take 3 * 20 = 60 bytes,
  // and a record of 70.
  const DWORD rows = static_cast<DWORD>(h) * ((static_cast<DWORD>(w) + 7) / 8);
  if (rows > 0x7FFFFFF0u) return -1;
  const DWORD size = 10 + rows;
  auto* record = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, size));
  if (record == nullptr) return -1;
  record[0] = 0;
  record[1] = 0;
  Put16(record + 2, static_cast<DWORD>(bits->ptlOrigin.x));
  // GDI counts y downward and the record upward, so an origin of y = -20 is stored as 20. A
  // negative x keeps its sign in 16 bits: -2 becomes 0xFFFE.
  Put16(record + 4, static_cast<DWORD>(-bits->ptlOrigin.y));
  Put16(record + 6, static_cast<DWORD>(w));
  Put16(record + 8, static_cast<DWORD>(h));
  if (rows != 0) std::memcpy(record + 10, bits->aj, rows);
  const int written = XlWriteReadChar(pdev, code, size, record);
  GlobalFree(record);
  return written;
}

}  // namespace Qvpf
