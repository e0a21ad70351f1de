// pf/render/src/context/rm_devfont_info.cpp - the description block of a device font
// Built from a font record's data: header, 256-entry width table, IFIMETRICS with its
// simulations and names, kerning pairs and a copy of the data for its width map. The
// record comes from the device-data files: every offset and count is checked against it.

#include "qvrender/rm_devfont.h"

#include "win/memory.h"
#include "win/text.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace Qvpf {

namespace {

/// Bounded reads of a font record; a read outside it clears ok and yields 0.
struct DevFontInfoReader {
  // Borrowed from the caller; the reader keeps no copy, so the record has to outlive it.
  const BYTE* data;
  DWORD size;
  // Sticky: one failed read leaves it false for good, so a run of reads can be followed by a
  // single test. DevFontCreateInfo tests it before allocating and again at the end.
  bool ok = true;

  BYTE u8(DWORD at) {
    if (at >= size) return Fail();
    return data[at];
  }
  // Little-endian and put together from bytes, so odd offsets such as 57 are fine: bytes 34 12
  // give 0x1234. The test at > size comes first because size - at would wrap without it.
  WORD u16(DWORD at) {
    if (at > size || size - at < 2) return Fail();
    return static_cast<WORD>(data[at] | (data[at + 1] << 8));
  }
  SHORT i16(DWORD at) { return static_cast<SHORT>(u16(at)); }
  // Compares with the space left instead of forming at + bytes, which could wrap. It leaves ok
  // alone, so the caller decides whether a misfit is an error.
  bool fits(DWORD at, uint64_t bytes) const { return at <= size && bytes <= size - at; }
  BYTE Fail() {
    ok = false;
    return 0;
  }
};

constexpr DWORD kDevFontInfoWidths = sizeof(DevFontInfoHeader);
// Rounded up to a multiple of 8 so that the IFIMETRICS start aligned: a width table ending at 596
// puts them at 600.
constexpr DWORD kDevFontInfoIfi = (kDevFontInfoWidths + 256 * 2 + 7) & ~7u;
constexpr DWORD kDevFontInfoSim = kDevFontInfoIfi + sizeof(IFIMETRICS);
constexpr DWORD kDevFontInfoDiffs = kDevFontInfoSim + sizeof(FONTSIM);
constexpr DWORD kDevFontInfoFamily = kDevFontInfoDiffs + 3 * sizeof(FONTDIFF);
constexpr DWORD kDevFontInfoFace = kDevFontInfoFamily + 32 * sizeof(WCHAR);
constexpr DWORD kDevFontInfoEnd = kDevFontInfoFace + 32 * sizeof(WCHAR);
static_assert(kDevFontInfoEnd <= kDevFontInfoFixedSize, "the fixed parts fit in the block");

// The same four charsets have a double-byte page in DevFontCodePage; keep both lists in step.
bool DevFontIsDoubleByte(BYTE charset) {
  return charset == 0x80 || charset == 0x81 || charset == 0x86 || charset == 0x88;
}

UINT DevFontCodePage(BYTE charset) {
  switch (charset) {
    case 0x80: return 932;
    case 0x81: return 949;
    case 0x86: return 936;
    case 0x88: return 950;
    default: return 1252;
  }
}

/// One byte of \p codePage as UTF-16; the byte itself when the page has no character.
WCHAR DevFontByteToWide(BYTE c, UINT codePage) {
  const char in = static_cast<char>(c);
  WCHAR out = 0;
  // MB_ERR_INVALID_CHARS makes a lone lead byte of a double-byte page fail instead of turning into
  // a default character, which leads to the fallback below.
  if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, &in, 1, &out, 1) == 1) return out;
  return c;
}

// Copies at most 31 characters and writes no terminator: the 32-character field was zeroed with
// the block, so the last one stays 0. A null name leaves the field empty.
void DevFontCopyName(BYTE* block, DWORD at, const WCHAR* name) {
  auto* out = reinterpret_cast<WCHAR*>(block + at);
  for (size_t i = 0; name != nullptr && i < 31 && name[i] != 0; ++i) out[i] = name[i];
}

}  // namespace

// Parses hexadecimal text that ends at a zero byte or at the end of the record. Offset 0, an
// offset outside the record or a character that is no hex digit gives 0xFFFFFFFF; an empty text
// gives 0.
DWORD DevFontReadId(const BYTE* record, DWORD size, DWORD offset) {
  if (record == nullptr || offset == 0 || offset >= size) return 0xFFFFFFFFu;
  DWORD id = 0;
  for (DWORD at = offset; at < size && record[at] != 0; ++at) {
    const BYTE c = record[at];
    DWORD digit = 0;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return 0xFFFFFFFFu;
    // "1aF" goes 1, 26, 431 (0x1AF). With more than eight digits the leading ones are shifted out.
    id = id * 16 + digit;
  }
  return id;
}

// Points into the block, so it must not be freed and lasts only as long as the block does.
IFIMETRICS* DevFontInfoMetrics(BYTE* block) {
  return block == nullptr ? nullptr : reinterpret_cast<IFIMETRICS*>(block + kDevFontInfoIfi);
}

// Sizes and tables are checked first, then one zeroed block is allocated and filled front to back.
// The block comes from the context's heap, so it goes with that heap at the latest. Null means a
// bad record or no memory, with nothing left allocated.
BYTE* DevFontCreateInfo(RenderPDev* pdev, const BYTE* record, DWORD size) {
  if (pdev == nullptr || pdev->heap == nullptr || record == nullptr ||
      size < kDevFontRecordHeaderSize)
    return nullptr;
  DevFontInfoReader r{record, size};
  const BYTE charset = r.u8(19);
  const BYTE pitchAndFamily = r.u8(24);
  const BYTE first = r.u8(29), last = r.u8(30);
  const DWORD directTable = r.u16(57);
  // Both ends count: 32 to 255 gives 224 characters. A last code below the first gives 0, not a
  // wrapped count.
  const DWORD chars = last >= first ? last - first + 1u : 0u;
  if (directTable != 0 && !r.fits(directTable, 2ull * chars)) return nullptr;

  // Extended metrics: a given offset must hold them; the default place may be missing.
  DWORD ext = r.u16(53);
  bool hasExt = true;
  // Offset 0 means the place right behind the record header. If the record is too short for that,
  // the metrics count as absent and the font is still accepted.
  if (ext == 0) {
    ext = kDevFontRecordHeaderSize;
    hasExt = r.fits(ext, kDevFontExtMetricsSize);
  } else if (!r.fits(ext, kDevFontExtMetricsSize)) {
    return nullptr;
  }
  // Without extended metrics every field reads as 0, so such a font also has no kerning pairs.
  auto etm = [&](DWORD field) -> SHORT { return hasExt ? r.i16(ext + field) : 0; };
  // Through WORD so that a large count is not sign-extended: 40000 arrives as the SHORT -25536 and
  // becomes 40000 again.
  const DWORD kernCount = static_cast<WORD>(etm(48));
  const DWORD kernTable = r.u16(65);
  if (kernCount != 0 && (kernTable == 0 || !r.fits(kernTable, 4ull * kernCount))) return nullptr;
  const bool glyphMap = directTable != 0 || r.u16(77) != 0;

  // One entry more than there are pairs: the extra one stays zero and ends the list for GDI. Three
  // pairs take 24 bytes.
  const DWORD kernBytes = kernCount != 0 ? 6 * (kernCount + 1) : 0;
  const DWORD total = kDevFontInfoFixedSize + kernBytes + (glyphMap ? size : 0);
  // Tested before the allocation, so total never rests on a read that failed.
  if (!r.ok) return nullptr;
  // The zero fill is relied on below: for name terminators, the closing kerning pair, and the flag
  // words that are built up with |=.
  auto* block = static_cast<BYTE*>(HeapAlloc(pdev->heap, HEAP_ZERO_MEMORY, total));
  if (block == nullptr) return nullptr;

  auto* header = reinterpret_cast<DevFontInfoHeader*>(block);
  header->version = 0x10000;
  header->fontId = DevFontReadId(record, size, r.u16(73));
  std::memcpy(header->record, record, sizeof header->record);
  header->widthTable = kDevFontInfoWidths;
  header->ifiMetrics = kDevFontInfoIfi;
  header->size = total;

  // Widths: the default character's everywhere, then the record's own; without a table
  // the fixed pitch, halved for the double-byte character sets.
  auto* widths = reinterpret_cast<WORD*>(block + kDevFontInfoWidths);
  const WORD fixedPitch = r.u16(20);
  DWORD widthSum = 0;
  if (directTable != 0) {
    // Counted from the first character, not a character code; an index past the table falls back
    // to the fixed pitch.
    const DWORD defaultIndex = r.u8(31);
    const SHORT d = defaultIndex < chars ? r.i16(directTable + 2 * defaultIndex)
                                         : static_cast<SHORT>(fixedPitch);
    // All 256 entries are filled first, because the loop below covers only the codes from first to
    // last. Negative widths become 0.
    std::fill(widths, widths + 256, static_cast<WORD>(std::max<SHORT>(d, 0)));
    for (DWORD i = 0; i < chars; ++i) {
      const SHORT w = std::max<SHORT>(r.i16(directTable + 2 * i), 0);
      // Stays inside the table, since first + i is at most last, a byte.
      widths[first + i] = static_cast<WORD>(w);
      widthSum += static_cast<WORD>(w);
    }
  } else {
    const WORD w = DevFontIsDoubleByte(charset) ? fixedPitch / 2 : fixedPitch;
    std::fill(widths, widths + 256, w);
  }

  IFIMETRICS& ifi = *DevFontInfoMetrics(block);
  // The length takes in the simulations and names that follow. Offsets stored in the IFIMETRICS
  // count from their own start, hence the subtractions, while those in the block header count from
  // the block.
  ifi.cjThis = kDevFontInfoEnd - kDevFontInfoIfi;
  ifi.dpwszFamilyName = kDevFontInfoFamily - kDevFontInfoIfi;
  ifi.dpwszFaceName = kDevFontInfoFace - kDevFontInfoIfi;
  ifi.dpwszStyleName = ifi.dpwszFaceName;
  ifi.dpwszUniqueName = ifi.dpwszFaceName;
  ifi.dpFontSim = kDevFontInfoSim - kDevFontInfoIfi;
  ifi.jWinCharSet = charset;
  ifi.jWinPitchAndFamily = pitchAndFamily;
  WORD weight = r.u16(17);
  if (weight == 0 || weight > 1000) weight = 400;
  ifi.usWinWeight = weight;
  ifi.flInfo = FM_INFO_TECH_OUTLINE_NOT_TRUETYPE | FM_INFO_ARB_XFORMS | FM_INFO_INTEGER_WIDTH |
               FM_INFO_1BPP | FM_INFO_RIGHT_HANDED;
  // Bit 0 is set for variable pitch, the reverse of what its Windows name suggests.
  if ((pitchAndFamily & 0x01) == 0) ifi.flInfo |= FM_INFO_CONSTANT_WIDTH;
  if (DevFontIsDoubleByte(charset)) ifi.flInfo |= FM_INFO_DBCS_FIXED_PITCH;
  const bool italic = r.u8(14) != 0, bold = weight >= 600;
  if (italic) ifi.fsSelection |= FM_SEL_ITALIC;
  if (bold) ifi.fsSelection |= FM_SEL_BOLD;
  if (r.u8(15) != 0) ifi.fsSelection |= FM_SEL_UNDERSCORE;
  if (r.u8(16) != 0) ifi.fsSelection |= FM_SEL_STRIKEOUT;
  if (!italic && !bold) ifi.fsSelection |= FM_SEL_REGULAR;
  ifi.fwdUnitsPerEm = 1000;
  ifi.fwdLowestPPEm = 1;
  const SHORT ascent = r.i16(8);
  // What is left of the height at 22 below the ascent, but not less than 0: 1200 with an ascent of
  // 950 gives 250.
  const SHORT descent = static_cast<SHORT>(std::max(0, r.i16(22) - ascent));
  const SHORT externalLeading = r.i16(12);
  ifi.fwdWinAscender = ifi.fwdMacAscender = ifi.fwdTypoAscender = ascent;
  ifi.fwdWinDescender = descent;
  // The Windows descender is a positive distance; the Mac and typographic ones are negative below
  // the baseline.
  ifi.fwdMacDescender = ifi.fwdTypoDescender = static_cast<FWORD>(-descent);
  ifi.fwdMacLineGap = ifi.fwdTypoLineGap = externalLeading;
  SHORT average = r.i16(25);
  // An average of 0 counts as not given. It is then the rounded mean of the table's own widths, so
  // a sum of 1005 over 10 characters gives 101, or the common width where there is no table.
  if (average == 0)
    average = static_cast<SHORT>(directTable != 0 && chars != 0 ? (widthSum + chars / 2) / chars
                                                                : widths[0]);
  ifi.fwdAveCharWidth = average;
  ifi.fwdMaxCharInc = r.i16(27) != 0 ? r.i16(27) : average;
  ifi.fwdCapHeight = etm(14);
  ifi.fwdXHeight = etm(16);
  ifi.fwdSuperscriptYOffset = static_cast<FWORD>(-etm(24));
  ifi.fwdSubscriptYOffset = static_cast<FWORD>(-etm(26));
  ifi.fwdSuperscriptXSize = ifi.fwdSuperscriptYSize = etm(28);
  ifi.fwdSubscriptXSize = ifi.fwdSubscriptYSize = etm(30);
  ifi.fwdUnderscorePosition = static_cast<FWORD>(-etm(32));
  ifi.fwdUnderscoreSize = etm(34);
  ifi.fwdStrikeoutPosition = etm(44);
  ifi.fwdStrikeoutSize = etm(46);
  ifi.chFirstChar = first;
  ifi.chLastChar = last;
  // The record stores default and break characters relative to the first one: first 0x20 with
  // index 0x0E gives 0x2E.
  ifi.chDefaultChar = static_cast<BYTE>(first + r.u8(31));
  ifi.chBreakChar = static_cast<BYTE>(first + r.u8(32));
  if (charset == 0x80) {
    ifi.wcFirstChar = first;
    ifi.wcLastChar = last;
    ifi.chDefaultChar = 0xA5;
    ifi.wcDefaultChar = 0xA5;
    ifi.chBreakChar = 0x20;
    ifi.wcBreakChar = 0x20;
  } else {
    ifi.wcFirstChar = DevFontByteToWide(first, 1252);
    ifi.wcLastChar = DevFontByteToWide(last, 1252);
    ifi.wcDefaultChar = DevFontByteToWide(ifi.chDefaultChar, 1252);
    ifi.wcBreakChar = DevFontByteToWide(ifi.chBreakChar, 1252);
  }
  ifi.ptlBaseline = POINTL{1, 0};
  ifi.ptlAspect = POINTL{1, 1};
  ifi.ptlCaret = POINTL{0, 1};
  // The y axis points up, so the bottom is negative. RmQueryFontData takes ascent and descent from
  // this box.
  ifi.rclFontBox = RECTL{0, ascent, ifi.fwdMaxCharInc, -descent};
  std::memcpy(ifi.achVendId, "Unkn", 4);
  ifi.cKerningPairs = kernCount;

  // Bold, italic and bold-italic simulations.
  auto* sim = reinterpret_cast<FONTSIM*>(block + kDevFontInfoSim);
  auto* diffs = reinterpret_cast<FONTDIFF*>(block + kDevFontInfoDiffs);
  const USHORT styles[3] = {FM_SEL_BOLD, FM_SEL_ITALIC, FM_SEL_BOLD | FM_SEL_ITALIC};
  // Same order as styles, so that index i names one style in both. The offsets stored through
  // these links count from the FONTSIM.
  PTRDIFF* links[3] = {&sim->dpBold, &sim->dpItalic, &sim->dpBoldItalic};
  for (int i = 0; i < 3; ++i) {
    FONTDIFF& d = diffs[i];
    const bool simBold = (styles[i] & FM_SEL_BOLD) != 0;
    // Bold adds 300 up to a limit of 1000: 400 becomes 700, 800 becomes 1000. Italic alone keeps
    // the weight.
    d.usWinWeight = simBold ? static_cast<USHORT>(std::min(1000, weight + 300)) : weight;
    d.fsSelection = static_cast<USHORT>((ifi.fsSelection | styles[i]) & ~FM_SEL_REGULAR);
    d.fwdAveCharWidth = ifi.fwdAveCharWidth;
    d.fwdMaxCharInc = ifi.fwdMaxCharInc;
    d.ptlCaret = ifi.ptlCaret;
    *links[i] = static_cast<PTRDIFF>(kDevFontInfoDiffs + i * sizeof(FONTDIFF) - kDevFontInfoSim);
  }

  // Face and family from the name table by the record's device name.
  const DWORD nameAt = r.u16(39);
  if (nameAt != 0 && nameAt < size) {
    // Passes on no more than the bytes left in the record, as the name may run to its end without
    // a terminator.
    const DWORD bytes = std::min<DWORD>(size - nameAt, 64);
    const DevFontNameRow* row =
        ResolveDeviceFontName(reinterpret_cast<const char*>(record + nameAt), bytes);
    if (row != nullptr) {
      DevFontCopyName(block, kDevFontInfoFamily, row->family);
      DevFontCopyName(block, kDevFontInfoFace, row->face);
    }
  }

  // The variable parts follow in the order in which total was added up: kerning pairs, then the
  // record copy.
  DWORD at = kDevFontInfoFixedSize;
  if (kernCount != 0) {
    header->kerningPairs = at;
    header->kerningCount = kernCount;
    const UINT codePage = DevFontCodePage(charset);
    auto* pairs = reinterpret_cast<FD_KERNINGPAIR*>(block + at);
    for (DWORD i = 0; i < kernCount; ++i) {
      // Four bytes a pair in the record: two character codes, then the signed amount.
      const DWORD e = kernTable + 4 * i;
      pairs[i].wcFirst = DevFontByteToWide(r.u8(e), codePage);
      pairs[i].wcSecond = DevFontByteToWide(r.u8(e + 1), codePage);
      pairs[i].fwdKern = r.i16(e + 2);
    }
    at += kernBytes;
  }
  if (glyphMap) {
    header->glyphMap = at;
    header->glyphMapSize = size;
    // The whole record is copied, so the offsets inside it hold for the copy too. A header
    // glyphMap of 0 tells FontDataWidth that there is no copy.
    std::memcpy(block + at, record, size);
    at += size;
  }
  // Reads made while filling may also have failed; a half-filled block is given back instead of
  // returned.
  if (!r.ok || at != total) {
    HeapFree(pdev->heap, 0, block);
    return nullptr;
  }
  return block;
}

}  // namespace Qvpf
