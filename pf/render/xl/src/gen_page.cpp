// pf/render/xl/src/gen_page.cpp - generated text pages: title, data file and text block
// The text block is laid out from four fixed tables (two variants each) and the settings,
// the destination and texts of the resource-string library; its records are big-endian.
// Lines are measured in the ANSI code page, where a double-byte character is never split.

#include "qvrender/gen_page.h"

#include "qvrender/devdata.h"
#include "qvrender/rm_access.h"
#include "qvrender/rm_devfont.h"
#include "qvrender/rm_items.h"
#include "qvrender/rm_memory.h"
#include "qvrender/rm_output.h"
#include "qvrender/rm_spool.h"
#include "win/file.h"
#include "win/handle.h"
#include "win/resource.h"
#include "win/text.h"

#include <cstring>
#include <string>
#include <vector>

using Qvpf::GenPageDestination;
using Qvpf::GenPageLayoutRow;
using Qvpf::GenPageLine;
using Qvpf::GenPageSettings;
using Qvpf::RenderPDev;

namespace {

// Caps the bytes per line in GenPageSplitLines, whatever width a layout row asks for.
constexpr int kGenLineBytes = 127;   // the most bytes a line holds
constexpr int kGenLineChars = 128;   // the most wide characters a line holds
constexpr int kGenTextBytes = 258;   // the most bytes of a text record
// A title of 255 wide characters can need up to 510 bytes in a double-byte code page, so the
// converted text is cut again to this limit.
constexpr int kGenTitleBytes = 256;  // the most bytes of a title
constexpr int kGenTitleChars = 255;
// Includes the terminator, so a string resource contributes at most 49 characters.
constexpr int kGenStringChars = 50;
// Equals 32 reads of kGenRead bytes; a full block is passed on before the next one is filled.
constexpr DWORD kGenBlock = 16384;
constexpr DWORD kGenRead = 512;

// --- Layout tables -------------------------------------------------------------------

using Row = GenPageLayoutRow;
// GenPageBuildLines walks a table until it meets kind 11, so each table must end with this row.
constexpr Row kGenEnd = {11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// The first index is the variant. Positions are in tenths of a millimetre and sizes in tenths of a
// point, so 100 means 10 points.
constexpr Row kGenTable1[2][3] = {
    {{1, 1774, 1, 1, 0, 100, 1750, 518, 0, 1, 0},
     {0, 0, 1, 1, 0, 100, 1397, 518, 0, 1, 0},
     kGenEnd},
    {{1, 1775, 1, 1, 0, 100, 1750, 518, 0, 1, 0},
     {0, 0, 1, 1, 0, 100, 1715, 518, 0, 1, 0},
     kGenEnd},
};
// Used for variant 0. The two variants of this table are separate arrays because they differ in
// length; the terminating row makes that harmless to the walk.
constexpr Row kGenTable2A[] = {
    {1, 1776, 1, 0, 0, 110, 350, 680, 0, 1, 0}, {2, 0, 1, 0, 0, 145, 680, 669, 40, 1, 0},
    {3, 0, 1, 0, 0, 120, 1708, 676, 0, 1, 0},   {4, 0, 1, 0, 0, 90, 680, 762, 40, 2, 40},
    {5, 0, 1, 1, 0, 90, 1750, 762, 0, 1, 0},    {7, 1778, 1, 0, 0, 90, 350, 870, 0, 1, 0},
    {8, 0, 1, 0, 0, 120, 680, 864, 100, 1, 0},  kGenEnd,
};
// Used for variant 1. It has no rows of kind 3 or 5, so selectorC and selectorD affect variant 0
// alone.
constexpr Row kGenTable2B[] = {
    {1, 1777, 1, 0, 0, 110, 350, 680, 0, 1, 0}, {2, 0, 1, 0, 0, 145, 680, 669, 40, 1, 0},
    {4, 0, 1, 0, 0, 90, 680, 762, 40, 2, 40},   {7, 1779, 1, 0, 0, 90, 350, 870, 0, 1, 0},
    {8, 0, 1, 0, 0, 120, 680, 864, 100, 1, 0},  kGenEnd,
};
// The kinds are local to a table except 1, a string resource, and 8, which also triggers the size
// reduction in GenPageLayoutItem. Adding a row of kind 8 therefore brings that reduction with it.
constexpr Row kGenTable3[2][8] = {
    {{1, 1780, 1, 0, 0, 110, 350, 1021, 0, 1, 0},
     {2, 0, 1, 0, 0, 145, 680, 1010, 40, 1, 0},
     {4, 0, 1, 0, 0, 90, 680, 1101, 40, 5, 40},
     {1, 1782, 1, 0, 0, 90, 350, 1335, 0, 1, 0},
     {6, 0, 1, 0, 0, 140, 680, 1323, 30, 1, 0},
     {1, 1784, 1, 0, 0, 90, 350, 1418, 0, 1, 0},
     {8, 0, 1, 0, 0, 140, 680, 1406, 30, 1, 0},
     kGenEnd},
    {{1, 1781, 1, 0, 0, 110, 350, 1021, 0, 1, 0},
     {2, 0, 1, 0, 0, 145, 680, 1010, 40, 1, 0},
     {4, 0, 1, 0, 0, 90, 680, 1101, 40, 5, 40},
     {1, 1783, 1, 0, 0, 90, 350, 1335, 0, 1, 0},
     {6, 0, 1, 0, 0, 140, 680, 1323, 30, 1, 0},
     {1, 1785, 1, 0, 0, 90, 350, 1418, 0, 1, 0},
     {8, 0, 1, 0, 0, 140, 680, 1406, 30, 1, 0},
     kGenEnd},
};
// Kinds 9 and 10 take the destination's shared texts. The last text row wraps at 40 bytes into at
// most 16 lines, 49 tenths of a millimetre apart.
constexpr Row kGenTable4[2][5] = {
    {{1, 1786, 1, 0, 0, 100, 350, 1650, 0, 1, 0},
     {9, 0, 1, 0, 0, 130, 680, 1640, 40, 1, 0},
     {1, 1788, 1, 0, 0, 90, 350, 1744, 0, 1, 0},
     {10, 0, 1, 0, 0, 110, 680, 1744, 40, 16, 49},
     kGenEnd},
    {{1, 1787, 1, 0, 0, 100, 350, 1650, 0, 1, 0},
     {9, 0, 1, 0, 0, 130, 680, 1640, 40, 1, 0},
     {1, 1789, 1, 0, 0, 90, 350, 1744, 0, 1, 0},
     {10, 0, 1, 0, 0, 110, 680, 1744, 40, 16, 49},
     kGenEnd},
};

// --- Text helpers ---------------------------------------------------------------------

std::string GenPageToAnsi(std::u16string_view text) {
  if (text.empty()) return {};
  // The first call only asks for the length. Since the source length is passed explicitly, neither
  // call counts or writes a terminator. An empty text must return earlier because the function
  // rejects a length of 0.
  const int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                    0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr,
                      nullptr);
  return out;
}

std::u16string GenPageToWide(std::string_view text) {
  if (text.empty()) return {};
  const int n =
      MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) return {};
  std::u16string out(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

// The first \p most bytes of \p text that end on a character boundary.
size_t GenAnsiCut(const std::string& text, size_t most) {
  // Walks from the start because a trail byte cannot be recognised by itself. With a limit of 258
  // and a lead byte at offset 257, the pair would end at 259, so the cut falls at 257. A lead byte
  // that ends the text counts as one byte.
  size_t i = 0;
  while (i < text.size()) {
    const size_t step = IsDBCSLeadByte(BYTE(text[i])) && i + 1 < text.size() ? 2 : 1;
    if (i + step > most) break;
    i += step;
  }
  return i;
}

// \p text cut to \p most wide characters, never between the halves of a surrogate pair.
std::u16string GenWideCut(std::u16string_view text, size_t most) {
  if (text.size() <= most) return std::u16string(text);
  size_t n = most;
  // If the last unit kept is a high surrogate, its partner has been cut off, so it goes too: a
  // limit of 5 then keeps 4 units.
  if (n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
  return std::u16string(text.substr(0, n));
}

// N is deduced from the destination array, so the limit follows the field's declared size; one
// place is kept for the terminator, which copy() does not write.
template <size_t N>
void GenCopyText(WCHAR (&out)[N], std::u16string_view text) {
  const std::u16string cut = GenWideCut(text, N - 1);
  cut.copy(out, cut.size());
  out[cut.size()] = 0;
}

std::u16string_view GenView(const WCHAR* text) {
  return text != nullptr ? std::u16string_view(text) : std::u16string_view();
}

// An item read as text whatever the built-in tables store.
std::u16string_view GenItemText(const RenderPDev* pdev, WORD id) {
  // The view returned here owns nothing, so the callers copy it into a string or a fixed array at
  // once. A failed read gives an empty view, which callers cannot tell from an empty text.
  WORD type = Qvpf::kItemTypeText;
  DWORD length = sizeof(const WCHAR*);
  const WCHAR* text = nullptr;
  if (Qvpf::ItemRead(id, pdev, &type, &length, &text) != Qvpf::kItemOk) return {};
  return GenView(text);
}

// The result of the load is not checked: a missing string leaves the zeroed buffer empty, and
// GenPageBuildLines then skips the row.
std::u16string GenLoadString(int id) {
  WCHAR text[kGenStringChars] = {};
  LoadStringW(RmGetResourceModule(), static_cast<UINT>(id), text, kGenStringChars);
  return text;
}

// --- Big-endian records ------------------------------------------------------------------

struct GenWriter {
  // The buffer belongs to the caller. A write that does not fit changes neither the buffer nor the
  // position and returns false, so a chain joined with && stops at the first failure.
  BYTE* data;
  LONG size;
  LONG at = 0;
  bool fits(LONG n) const { return at + n <= size; }
  bool bytes(const void* p, LONG n) {
    if (!fits(n)) return false;
    std::memcpy(data + at, p, static_cast<size_t>(n));
    at += n;
    return true;
  }
  // The terminator is not written, so a two-letter tag takes exactly 2 bytes.
  bool text(const char* s) { return bytes(s, static_cast<LONG>(std::strlen(s))); }
  bool u8(BYTE v) { return bytes(&v, 1); }
  // High byte first: 0x1234 is stored as 12 34.
  bool u16(WORD v) {
    const BYTE b[2] = {BYTE(v >> 8), BYTE(v)};
    return bytes(b, 2);
  }
  bool u32(DWORD v) {
    const BYTE b[4] = {BYTE(v >> 24), BYTE(v >> 16), BYTE(v >> 8), BYTE(v)};
    return bytes(b, 4);
  }
  // Goes through the integer form so that the byte order is the same as for u32: 1.0 is stored as
  // 3F 80 00 00.
  bool f32(FLOAT v) {
    DWORD bits;
    std::memcpy(&bits, &v, 4);
    return u32(bits);
  }
};

// --- Lines -------------------------------------------------------------------------------

struct GenTexts {
  // Both pointers are borrowed and must outlive the line building; GenPageWriteTextPage keeps
  // their targets for the whole call.
  const GenPageSettings* settings;
  const GenPageDestination* destination;
  std::u16string prefix5141, prefix5143;
};

// The text of \p row of table \p table; empty when the row yields no line.
std::u16string GenRowText(int table, const Row& row, const GenTexts& t) {
  const GenPageSettings& s = *t.settings;
  const Qvpf::GenPageEntry& e = t.destination->entry;
  // Exactly 1 counts as several. In table 2 this replaces text2 by the common textB and drops the
  // rows that describe a single destination.
  const bool several = s.severalDestinations == 1;
  // Comes before the table switch, so a heading is loaded the same way in all four tables and does
  // not depend on whether the text beside it is empty.
  if (row.kind == 1) return GenLoadString(row.stringId);
  switch (table) {
    case 1: return row.kind == 0 ? std::u16string(GenView(s.textA)) : std::u16string();
    case 2:
      switch (row.kind) {
        case 2: return std::u16string(several ? GenView(s.textB) : GenView(e.text2));
        case 3:
          if (several) return {};
          return s.selectorC == 1   ? GenLoadString(1770)
                 : s.selectorC == 2 ? GenLoadString(1771)
                                    : std::u16string();
        case 4: return several ? std::u16string() : std::u16string(GenView(e.text3));
        case 5:
          if (several) return {};
          return s.selectorD == 1   ? GenLoadString(1772)
                 : s.selectorD == 2 ? GenLoadString(1773)
                                    : std::u16string();
        // Tests the same condition as kind 8 below, so the heading and its text disappear
        // together. Change both or neither.
        case 7: return e.flag == 1 || several ? std::u16string() : GenLoadString(row.stringId);
        case 8: {
          if (e.flag == 1 || several) return {};
          std::u16string text;
          // A prefixChoice other than 1 or 2 adds no prefix. A prefix on its own is enough to make
          // the line appear, even when text1 is empty.
          if (s.prefixSwitch == 1)
            text = e.prefixChoice == 2 ? t.prefix5141 : e.prefixChoice == 1 ? t.prefix5143 : u"";
          return text + std::u16string(GenView(e.text1));
        }
        default: return {};
      }
    case 3:
      switch (row.kind) {
        case 2: return std::u16string(GenView(s.textE));
        case 4: return std::u16string(GenView(s.textF));
        case 6: return std::u16string(GenView(s.textG));
        case 8: return std::u16string(GenView(s.textH));
        default: return {};
      }
    case 4:
      if (row.kind == 9) return std::u16string(GenView(t.destination->sharedTextA));
      if (row.kind == 10) return std::u16string(GenView(t.destination->sharedTextB));
      return {};
    default: return {};
  }
}

// Returns the new line count. When the array is full the text is dropped and the count stays as it
// was, which callers do not treat as an error.
int GenPageAddLine(GenPageLine* lines, int count, int capacity, std::u16string_view text) {
  if (count >= capacity) return count;
  GenPageLine& l = lines[count];
  l = GenPageLine{};
  GenCopyText(l.text, GenWideCut(text, kGenLineChars));
  return count + 1;
}

int GenPageBuildLines(const GenTexts& t, GenPageLine* lines, int capacity) {
  // Any variant other than 0 selects the second set of tables.
  const int v = t.settings->variant == 0 ? 0 : 1;
  const Row* tables[4] = {kGenTable1[v], v == 0 ? kGenTable2A : kGenTable2B, kGenTable3[v],
                          kGenTable4[v]};
  int count = 0;
  for (int table = 1; table <= 4; ++table)
    for (const Row* row = tables[table - 1]; row->kind != 11; ++row) {
      const std::u16string text = GenRowText(table, *row, t);
      // A skipped row leaves its place on the page blank: the other rows have fixed positions and
      // do not move up.
      if (text.empty()) continue;
      count = GenPageLayoutItem(*row, text.c_str(), lines, count, capacity);
    }
  return count;
}

// --- The font of a line -----------------------------------------------------------------

struct GenFont {
  // 0xFFFF marks that no font is loaded, so the first line always causes a load.
  WORD fontKind = 0xFFFF;
  // Owned by this struct and held as long as the glyph map is in use; GenFreeFont releases it.
  DevDataRecord* record = nullptr;
  Qvpf::DevFontGlyphMap map;
};

void GenFreeFont(GenFont* f) {
  if (f->record != nullptr) DevDataFreeRecord(&f->record, -1);
  f->fontKind = 0xFFFF;
}

// Makes the font of a line current, keeping the loaded one when the kind is unchanged. Otherwise
// it looks up the wanted record id, then reads the font records from number 1 until one has that
// id.
int GenPageLoadLineFont(RenderPDev* pdev, WORD fontKind, GenFont* f) {
  if (f->record != nullptr && f->fontKind == fontKind) return 0;
  GenFreeFont(f);
  // Kind 2 uses entry 1; the other kinds use entry 0. GenPageBuildText repeats this choice when it
  // writes the font record, so the two must agree or the widths would belong to another font.
  const DWORD id = DevDataGetRecordValue(pdev->ddd, 27, 2, fontKind == 2 ? 1 : 0);
  if (id == 0) return -1;
  // The loop has no upper bound of its own: it ends when a record matches or when a read fails or
  // returns nothing, which means the id was not found.
  for (DWORD n = 1;; ++n) {
    DevDataRecord* record = nullptr;
    if (DevDataReadRecord(TRUE, pdev->ddd, pdev->cdd, 11, n, &record) != 0 || record == nullptr)
      return -1;
    if (record->id != id) {
      DevDataFreeRecord(&record, -1);
      continue;
    }
    const auto* font = static_cast<const DevDataFontRecord*>(record);
    if (Qvpf::DevFontInitGlyphMap(font->fontData.data(), &f->map,
                                  static_cast<DWORD>(font->fontData.size())) != 0) {
      DevDataFreeRecord(&record, -1);
      return -1;
    }
    // Ownership passes to the cache only after the glyph map has been set up; the failure path
    // above frees the record itself.
    f->record = record;
    f->fontKind = fontKind;
    return 0;
  }
}

// Writes the position, one width per character and then the bytes of one line. GenPageBuildText
// has already loaded the font, so the load here normally returns at once.
int GenPageWriteTextRecord(RenderPDev* pdev, GenWriter* w, const GenPageLine& line, GenFont* font) {
  if (GenPageLoadLineFont(pdev, line.fontKind, font) != 0) return -1;
  std::string ansi = GenPageToAnsi(GenView(line.text));
  ansi.resize(GenAnsiCut(ansi, kGenTextBytes));
  // A blank line, such as one between two line breaks in the text, gets no record.
  if (ansi.empty()) return 0;
  const LONG resX = static_cast<LONG>(Qvpf::ItemGetValue(pdev, 20, Qvpf::kItemTypeUInt16));
  const LONG resY = static_cast<LONG>(Qvpf::ItemGetValue(pdev, 21, Qvpf::kItemTypeUInt16));
  std::vector<FLOAT> widths(ansi.size());
  const int chars =
      GenPageMeasureWidths(&font->map, reinterpret_cast<const BYTE*>(ansi.data()),
                           static_cast<int>(ansi.size()), line.size, resX, widths.data());
  if (chars < 0) return -1;
  // Converts tenths of a millimetre to pixels, with 254 tenths to the inch. The division is in
  // integers: 680 at 600 dpi gives 408000 / 254 = 1606.
  bool ok = w->text("Dd") && w->f32(static_cast<FLOAT>(line.x * resX / 254)) &&
            w->f32(static_cast<FLOAT>(line.y * resY / 254)) && w->u8(0x02) &&
            w->u16(static_cast<WORD>(chars));
  for (int i = 0; ok && i < chars; ++i) ok = w->f32(widths[static_cast<size_t>(i)]);
  // The byte count is stored separately from the character count above, because a double-byte
  // character has one width but two bytes.
  ok = ok && w->u16(static_cast<WORD>(ansi.size())) &&
       w->bytes(ansi.data(), static_cast<LONG>(ansi.size()));
  return ok ? 0 : -1;
}

int GenPageBuildText(RenderPDev* pdev, const GenPageLine* lines, int count, BYTE* data, LONG size) {
  GenWriter w{data, size};
  // This opening sequence is 19 bytes long, the starting value in GenPageMeasureText. A change
  // here must be matched there.
  bool ok = w.text("AR") && w.text("AK") && w.u8(0x02) && w.text("AL") && w.u8(0x01) && w.u32(13) &&
            w.text("AM") && w.u8(0x02) && w.u8(0x04) && w.u8(0) && w.u8(0) && w.u8(0);
  const LONG resX = static_cast<LONG>(Qvpf::ItemGetValue(pdev, 20, Qvpf::kItemTypeUInt16));
  const LONG resY = static_cast<LONG>(Qvpf::ItemGetValue(pdev, 21, Qvpf::kItemTypeUInt16));
  GenFont font;
  for (int i = 0; ok && i < count; ++i) {
    const GenPageLine& l = lines[i];
    // Loading comes before the font record is written, so a missing font stops the page instead of
    // being named in it.
    if (GenPageLoadLineFont(pdev, l.fontKind, &font) != 0) {
      ok = false;
      break;
    }
    // Font and size are written only when they differ from the line before. GenPageMeasureText
    // counts 4 and 26 bytes under the same tests, so the conditions must stay alike.
    if (i == 0 || l.fontKind != lines[i - 1].fontKind) {
      const DWORD id = DevDataGetRecordValue(pdev->ddd, 27, 2, l.fontKind == 2 ? 1 : 0);
      ok = w.text("DA") && w.u16(static_cast<WORD>(id | 2));
    }
    if (ok && (i == 0 || l.size != lines[i - 1].size)) {
      // Sizes are tenths of a point, hence 720 to the inch: size 100 at 600 dpi scales by 83.33
      // pixels. The vertical factor is negative, which flips the y direction.
      ok = w.text("Db") && w.f32(static_cast<FLOAT>(resX) * l.size / 720.0f) && w.f32(0) &&
           w.f32(0) && w.f32(static_cast<FLOAT>(resY) * l.size / -720.0f) && w.f32(0) && w.f32(0);
    }
    if (ok) ok = GenPageWriteTextRecord(pdev, &w, l, &font) == 0;
  }
  // Reached after a failure as well, since the loop is left with break rather than return.
  GenFreeFont(&font);
  return ok ? 0 : -1;
}

// The file-name part of \p path: no drive, folder or extension.
std::u16string GenTitleOf(std::u16string_view path) {
  // Removes just the last extension: "C:\jobs\plan.v2.prn" becomes "plan.v2". A name that starts
  // with its only dot becomes empty, and GenPageWriteTitle then writes nothing.
  const size_t slash = path.find_last_of(u"\\/:");
  std::u16string_view name = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind(u'.');
  if (dot != std::u16string_view::npos) name = name.substr(0, dot);
  return GenWideCut(name, kGenTitleChars);
}

// Accepts a bare name only, so that joining it to the driver folder cannot lead to another folder.
// The yen sign is refused along with the separators.
bool GenIsPlainFileName(std::u16string_view name) {
  if (name.empty() || name == u"." || name == u"..") return false;
  return name.find_first_of(u"\\/:\u00A5") == std::u16string_view::npos;
}

}  // namespace

// The index starts at 0, so n equal to the count is already out of range. Returns 1 on success; on
// 0 the output is left untouched.
int GenPageGetTextEntry(const Qvpf::GenPageTextTable* table, WORD n, Qvpf::GenPageEntry* out) {
  if (table == nullptr || out == nullptr || n >= table->count || table->entries == nullptr)
    return 0;
  *out = table->entries[n];
  return 1;
}

int GenPageReadSettings(RenderPDev* pdev, GenPageSettings* out) {
  *out = GenPageSettings{};
  out->variant = Qvpf::ItemGetUInt16(pdev, 1804);
  GenCopyText(out->textA, GenItemText(pdev, 1805));
  const Qvpf::GenPageTextTable* table = pdev->genPageTable;
  // The setting is read only when the table holds more than one entry; with a single entry or no
  // table the page shows that destination's own texts.
  out->severalDestinations =
      table != nullptr && table->count > 1 ? Qvpf::ItemGetUInt16(pdev, 379) : WORD{0};
  GenCopyText(out->textB, GenItemText(pdev, 1806));
  out->selectorC = Qvpf::ItemGetUInt16(pdev, 1807);
  out->selectorD = Qvpf::ItemGetUInt16(pdev, 1808);
  out->prefixSwitch = Qvpf::ItemGetUInt16(pdev, 1809);
  GenCopyText(out->textE, GenItemText(pdev, 1820));
  GenCopyText(out->textF, GenItemText(pdev, 1821));
  GenCopyText(out->textG, GenItemText(pdev, 1822));
  GenCopyText(out->textH, GenItemText(pdev, 1823));
  return 0;
}

int GenPageReadLayout(RenderPDev* pdev, Qvpf::GenPageLayout* out) {
  const Qvpf::PaperGeometry& p = pdev->layout.physical;
  if (p.printableWidth <= 0 || p.printableLength <= 0) return -1;
  // Takes the margins as equal on both sides and rounds half a unit up: width 2100 with 2015
  // printable gives (85 + 1) / 2 = 43.
  out->left = (p.width - p.printableWidth + 1) / 2;
  out->top = (p.length - p.printableLength + 1) / 2;
  out->width = p.printableWidth;
  out->height = p.printableLength;
  return 0;
}

// Wraps by ANSI bytes, not by words, and returns the new line count. Text beyond maxLines is
// dropped.
int GenPageSplitLines(LPCWSTR text, int bytesPerLine, int maxLines, GenPageLine* lines, int count,
                      int capacity) {
  const std::string a = GenPageToAnsi(GenView(text));
  const size_t most =
      static_cast<size_t>(bytesPerLine < kGenLineBytes ? bytesPerLine : kGenLineBytes);
  std::string line;
  int made = 0;
  size_t i = 0;
  while (i < a.size() && made < maxLines) {
    // Only the pair CR LF ends a line; a lone CR or LF stays in the text. An empty line made this
    // way still counts towards maxLines.
    if (a[i] == '\r' && i + 1 < a.size() && a[i + 1] == '\n') {
      count = GenPageAddLine(lines, count, capacity, GenPageToWide(line));
      ++made;
      line.clear();
      i += 2;
      continue;
    }
    const size_t step = IsDBCSLeadByte(BYTE(a[i])) && i + 1 < a.size() ? 2 : 1;
    // The line is closed before the character that would overflow it: at 40 bytes per line, 39
    // bytes followed by a double-byte character end the line at 39. Exactly 40 bytes followed by
    // CR LF make one line, with no blank one after it.
    if (line.size() + step > most) {
      count = GenPageAddLine(lines, count, capacity, GenPageToWide(line));
      ++made;
      line.clear();
      if (made >= maxLines) break;
    }
    line.append(a, i, step);
    i += step;
  }
  // Adds the rest that no line break closed. A text ending in CR LF gets no extra blank line.
  if (!line.empty() && made < maxLines)
    count = GenPageAddLine(lines, count, capacity, GenPageToWide(line));
  return count;
}

int GenPageLayoutItem(const GenPageLayoutRow& row, LPCWSTR text, GenPageLine* lines, int count,
                      int capacity) {
  const int first = count;
  // A row for a single line is not wrapped, so its byte width has no effect and a long text runs
  // on.
  if (row.lines < 2)
    count = GenPageAddLine(lines, count, capacity, GenView(text));
  else
    count = GenPageSplitLines(text, row.bytesPerLine, row.lines, lines, count, capacity);
  int size = row.size;
  if (row.kind == 8) {
    const size_t length = GenPageToAnsi(GenView(text)).size();
    // Shrinks a long text to about 107 mm, taking a byte as half an em wide and a point as 0.3528
    // mm. For 60 bytes: 107 / 60 * 2 / 0.3528 * 10 gives 101, that is 10.1 points. The length is
    // that of the whole text.
    if (length > 51) size = static_cast<int>(107.0 / double(length) * 2 / 0.35277777777777775 * 10);
  }
  const double points = static_cast<FLOAT>(size / 10.0);
  for (int k = first; k < count; ++k) {
    GenPageLine& l = lines[k];
    // Counts from the first line of this item, so lines placed earlier are not moved. With y 762
    // and spacing 40 the second line is at 802.
    const int offset = (k - first) * row.spacing;
    LONG x = row.x;
    if (row.centred == 1) {
      const double half = static_cast<FLOAT>(GenPageToAnsi(GenView(l.text)).size() * 0.5);
      // Moves x left by half an em per byte of this line. At 10 points, 20 bytes give 352 tenths
      // of a millimetre, so 1750 becomes 1398.
      x -= static_cast<LONG>(points * 25.4 / 72 * half * 10);
    }
    LONG y = row.y + offset;
    // Takes 0.86 em off y; at 10 points that is 30 tenths of a millimetre.
    if (row.baselineRule == 2) y -= static_cast<LONG>(points * 25.4 / 72 * 860 / 1000 * 10);
    l.x = static_cast<SHORT>(x);
    l.y = static_cast<SHORT>(y);
    l.size = static_cast<WORD>(size);
    l.fontKind = static_cast<WORD>(row.fontKind);
  }
  return count;
}

// Gives the buffer size for GenPageBuildText and must never fall below what that writes, or the
// build fails in GenWriter.
LONG GenPageMeasureText(const GenPageLine* lines, int count) {
  LONG size = 19;
  for (int i = 0; i < count; ++i) {
    if (i == 0 || lines[i].fontKind != lines[i - 1].fontKind) size += 4;
    if (i == 0 || lines[i].size != lines[i - 1].size) size += 26;
    std::string a = GenPageToAnsi(GenView(lines[i].text));
    const LONG bytes =
        static_cast<LONG>(a.size() < size_t(kGenTextBytes) ? a.size() : size_t(kGenTextBytes));
    // 15 fixed bytes, then 4 for a width and 1 for the character itself. This is exact for
    // single-byte text; a double-byte character needs 4 bytes less, so the sum is an upper bound.
    size += 5 * bytes + 15;
  }
  return size;
}

// Returns the number of characters, which can be smaller than the number of bytes; widths needs
// room for one value per byte. A character without a glyph fails the whole text.
int GenPageMeasureWidths(Qvpf::DevFontGlyphMap* map, const BYTE* text, int bytes, WORD size,
                         LONG resolution, FLOAT* widths) {
  int chars = 0;
  for (int i = 0; i < bytes;) {
    DWORD code = text[i];
    if (IsDBCSLeadByte(text[i]) && i + 1 < bytes) {
      code = DWORD(text[i]) << 8 | text[i + 1];
      i += 2;
    } else {
      ++i;
    }
    const WORD w = Qvpf::DevFontMapChar(map, code);
    if (w == 0xFFFF) return -1;
    // Glyph widths are in thousandths of the size, and the size is in tenths of a point: 500 at
    // size 120 and 600 dpi gives 50 pixels.
    widths[chars++] = static_cast<FLOAT>(static_cast<SHORT>(w)) * size / 1000.0f *
                      static_cast<FLOAT>(resolution) / 72.0f / 10.0f;
  }
  return chars;
}

int GenPageWriteTitle(RenderPDev* pdev) {
  const std::u16string title = GenTitleOf(GenItemText(pdev, 1830));
  // A missing title is not an error; the job goes on without the record.
  if (title.empty()) return 0;
  std::string a = GenPageToAnsi(title);
  a.resize(GenAnsiCut(a, kGenTitleBytes));
  const LONG n = static_cast<LONG>(a.size());
  // The 29 bytes are the tag (2), the length (2), six floats (24) and the final byte (1).
  std::vector<BYTE> record(static_cast<size_t>(n) + 29);
  GenWriter w{record.data(), static_cast<LONG>(record.size())};
  const bool ok = w.text("Eg") && w.u16(static_cast<WORD>(n)) && w.bytes(a.data(), n) && w.f32(1) &&
                  w.f32(0) && w.f32(0) && w.f32(1) && w.f32(0) && w.f32(0) && w.u8(0);
  if (!ok) return -1;
  return OutWriteJobBytes(pdev, static_cast<DWORD>(record.size()), record.data());
}

int GenPageWriteDataFile(RenderPDev* pdev) {
  // The name is released below on both paths, after it has been copied into the path.
  LPWSTR name = DevDataGetRecordEntry(pdev->ddd, 28, 0);
  if (name == nullptr) return -1;
  const bool plain = GenIsPlainFileName(name);
  LPWSTR folder = plain ? RmGetDriverDirectory(pdev->printer) : nullptr;
  // No separator is inserted, so the folder must already end with one.
  std::u16string path = folder != nullptr ? std::u16string(folder) + name : std::u16string();
  RmFree(name);
  if (folder != nullptr) RmFree(folder);
  if (path.empty()) return -1;
  // Share mode 0 makes the open fail while another handle to the file is open.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return -1;
  std::vector<BYTE> block(kGenBlock);
  int result = 0;
  for (;;) {
    DWORD filled = 0;
    bool failed = false;
    while (filled < kGenBlock) {
      DWORD got = 0;
      if (!ReadFile(file, block.data() + filled, kGenRead, &got, nullptr)) {
        failed = true;
        break;
      }
      // At the end of the file the partly filled block is still sent; the next round then finds
      // nothing and ends the outer loop.
      if (got == 0) break;
      filled += got;
    }
    if (failed || filled == 0) break;  // a block whose read failed is dropped
    // After a failed write the rest of the file is read but no longer sent, and the result stays
    // -1.
    if (result == 0 && OutWriteJobBytes(pdev, filled, block.data()) != 0) result = -1;
  }
  CloseHandle(file);
  return result;
}

// Collects settings, lays out the lines, measures them and builds the whole block in memory before
// sending it, so a failure while building puts nothing into the job.
int GenPageWriteTextPage(RenderPDev* pdev, const GenPageDestination* destination) {
  if (!Qvpf::RenderPDevIsValid(pdev) || destination == nullptr) return -1;
  GenPageSettings settings;
  Qvpf::GenPageLayout layout;
  int rc = GenPageReadSettings(pdev, &settings);
  if (rc != 0) return rc;
  // Refuses a paper without a printable area before any line is built.
  rc = GenPageReadLayout(pdev, &layout);
  if (rc != 0) return rc;
  // The prefix texts hold 6 wide characters with their terminator.
  GenTexts t{&settings, destination, GenWideCut(GenItemText(pdev, 5141), 5),
             GenWideCut(GenItemText(pdev, 5143), 5)};
  std::vector<GenPageLine> lines(Qvpf::kGenPageMaxLines);
  const int count = GenPageBuildLines(t, lines.data(), Qvpf::kGenPageMaxLines);
  // Must see the same lines, in the same order, as the build below, since the size depends on
  // changes between neighbouring lines.
  const LONG size = GenPageMeasureText(lines.data(), count);
  if (size <= 0) return -1;
  // Zero-filled because the full measured size is sent, even when the records end earlier.
  std::vector<BYTE> block(static_cast<size_t>(size), 0);
  if (GenPageBuildText(pdev, lines.data(), count, block.data(), size) != 0) return -1;
  return OutWriteJobBytes(pdev, static_cast<DWORD>(size), block.data());
}
