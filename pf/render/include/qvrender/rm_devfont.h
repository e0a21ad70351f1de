// pf/render/include/qvrender/rm_devfont.h - the device's resident fonts
// Font records (device-data kind 11) are sorted into the fonts offered to GDI and the
// substitution fonts; each offered font gets a description block (header, width table,
// IFIMETRICS, kerning pairs, glyph-map data), each record a font item.
#pragma once

#include "qvrender/render_pdev.h"
#include "win/winddi.h"

namespace Qvpf {

/// One font record as the text and substitution code sees it.
struct DeviceFontEntry {
  WCHAR name[32];       ///< the record's wide name, at most 31 characters
  BYTE pitchAndFamily;  ///< bit 0 variable pitch, high nibble the family
  BYTE charset;         ///< 128 Shift-JIS, 2 symbol, 255 OEM, ...
  WORD weight;
  BYTE italic;          ///< non-zero for italic
  char xlFontName[17];  ///< the 16-byte PCL XL font name, NUL-terminated
  WORD xlSymbolSet;     ///< 590 (18N) unless the record gives its own
  DWORD fontId;         ///< the record's id text as a hexadecimal number
};

/// The font data of a font record (offsets in bytes, little-endian). The layout is that of
/// a Windows printer font metrics file without its version, size and copyright prefix:
///   0 type, 2 points, 4 vertical and 6 horizontal resolution, 8 ascent, 10 internal and
///   12 external leading (u16); 14 italic, 15 underline, 16 strike-out (bytes); 17 weight
///   (u16); 19 character set (byte); 20 fixed pitch, 22 height (u16); 24 pitch and family
///   (byte, bit 0 variable pitch); 25 average and 27 largest width (u16); 29 first, 30 last,
///   31 default (from the first) and 32 break character (bytes); 33 (u16); 35 offset of
///   the device name, 39 offset of the face name (u32; NUL-terminated, a second text
///   follows); 43, 47 (u32); 51 (u16); then u32 offsets: 53 extended metrics (0: at 81),
///   57 direct width table, 61 (unused), 65 kerning pairs, 69 (unused), 73 the id text,
///   77 the width-map section. The offsets are read as their low 16 bits.
/// Extended metrics: 26 i16 values; those read are the cap height (+14), the x-height
/// (+16), the sub- and superscript offsets and sizes (+24 to +30), the underline offset
/// (+32) and width (+34), the strike-out offset (+44) and width (+46) and the kerning
/// pair count (+48). Kerning pairs: 4 bytes each {first, second character, i16 amount}.
/// Metrics are in design units of 1000 per em.
inline constexpr DWORD kDevFontRecordHeaderSize = 81;
inline constexpr DWORD kDevFontExtMetricsSize = 52;

/// The header of a device-font description block. Offsets are from the block's start.
struct DevFontInfoHeader {
  DWORD version;       ///< 0x10000
  DWORD fontId;        ///< the record's id text as a hexadecimal number
  BYTE record[52];     ///< the record's first 52 bytes
  DWORD widthTable;    ///< 256 u16 widths
  DWORD ifiMetrics;    ///< IFIMETRICS with its names and simulations
  DWORD kerningPairs;  ///< FD_KERNINGPAIR array ended by a zero pair; 0: none
  DWORD kerningCount;
  DWORD glyphMap;  ///< a copy of the record data for its width map; 0: none
  DWORD glyphMapSize;
  DWORD size;  ///< the block's size
};

/// The fixed part of a description block: header, width table, IFIMETRICS, simulations
/// and names, before the kerning pairs (6 bytes each and a zero pair) and glyph-map data.
inline constexpr DWORD kDevFontInfoFixedSize = 1088;

/// The description block of the font data \p record of \p size bytes, from the PDEV's
/// heap (HeapFree it), or null when the record's header does not fit, an offset or count
/// leads outside it, or the parts do not fit in the block.
BYTE* DevFontCreateInfo(RenderPDev* pdev, const BYTE* record, DWORD size);
/// The IFIMETRICS inside a description block.
IFIMETRICS* DevFontInfoMetrics(BYTE* block);
/// The record id text at \p offset as a hexadecimal number: digits 0-9, a-f, A-F up to
/// the NUL or the record's end; any other character, or an offset outside, gives -1.
DWORD DevFontReadId(const BYTE* record, DWORD size, DWORD offset);

/// DrvQueryFontData of a device font: modes QFD_GLYPHANDBITMAP and QFD_MAXEXTENTS.
/// \returns the size written (0 for mode 1), 124 for mode 3 without \p output, or -1
/// (ERROR_INVALID_PARAMETER for an invalid record, no font object or another mode).
LONG RmQueryFontData(RenderPDev* pdev, FONTOBJ* font, ULONG mode, HGLYPH glyph, GLYPHDATA* data,
                     PVOID output, ULONG size);

/// A row of the device-font name table.
struct DevFontNameRow {
  WCHAR face[32];
  WCHAR family[32];
  WCHAR device[32];
};

/// The 80 rows of the name table.
inline constexpr size_t kDevFontNameRows = 80;
const DevFontNameRow* DevFontNameTable();
/// The row whose device name equals \p deviceName (code page 932, else UTF-8), or null.
const DevFontNameRow* ResolveDeviceFontName(const char* deviceName, size_t bytes);

/// Sorts the font records (kind 11, positions 1, 2, ...): a record of the previous record's
/// family is a substitution font only; any other becomes the previous one, is offered unless
/// its face name is an installed family (EnumFontFamiliesW on the desktop's DC), and is a
/// substitution font. The position lists come from the record's heap and end with 0.
/// \returns 1 when the records ended normally, else 0 (the lists are then null).
int RmSortDeviceFonts(RenderPDev* pdev, WORD** offered, DWORD* offeredCount, WORD** substitutes,
                      DWORD* substituteCount);
/// Loads font record \p index (1-based): a zeroed copy of its font data from the record's
/// heap into \p block and \p size; with more than one value, the face name of value 1 (a
/// text) converted into the 16 bytes of \p faceName and the pitch of value 2 (16 bits), 590
/// when missing or 0. Outputs the caller does not get stay as they were. 1 or 0.
int DevFontLoadMetrics(RenderPDev* pdev, BYTE** block, DWORD* size, DWORD index, char* faceName,
                       WORD* pitch);
/// The device fonts: the records sorted, one description block per offered font and one
/// entry per font record, the name table attached. No records at all: no device fonts.
/// A failure frees what was built and leaves no device fonts. 0 or -1.
int RmBuildDeviceFonts(RenderPDev* pdev);

/// The reader of a font record's width map: every read stays inside the record's data; one
/// that would leave it yields 0 and clears \p valid.
struct DevFontGlyphMap {
  const BYTE* data = nullptr;
  DWORD size = 0;
  bool valid = false;
  BYTE firstChar = 0, lastChar = 0;
  WORD directTable = 0;                           ///< 0: none
  WORD mapSection = 0;                            ///< 0: none
  WORD ranges = 0, indexedRanges = 0, pairs = 0;  ///< section offsets
  WORD rangeCount = 0, indexedCount = 0, pairCount = 0;
};

/// Reads the width map of the record data \p data of \p size bytes. 0, or -1 when the
/// data is missing or its header does not fit.
int DevFontInitGlyphMap(const BYTE* data, DevFontGlyphMap* reader, DWORD size);
/// The design width of \p code: the direct table, the pairs (binary search), the ranges,
/// the indexed ranges; 0xFFFF when no table holds the code.
WORD DevFontMapChar(DevFontGlyphMap* reader, DWORD code);

/// A glyph set from a resource (16-byte header of size, acceleration flags, glyph and run
/// counts; 8-byte run entries of first character and glyph count; then the 32-bit glyph
/// handles of all runs) as one GlobalAlloc block whose runs point to their own copies of
/// the handles. Null when the counts do not fit inside \p size bytes.
FD_GLYPHSET* DevFontBuildGlyphSet(const BYTE* resource, ULONG size);

/// The process glyph set (EngComputeGlyphSet(0, 0, 256)), made once under the glyph-set
/// lock; null when it cannot be made.
FD_GLYPHSET* RmGetGlyphSet();
/// The Shift-JIS glyph set from resource 6 of type 260 of \p library, made once under the
/// glyph-set lock; null without the resource or when it does not fit.
FD_GLYPHSET* RmGetShiftJisGlyphSet(HMODULE library);

}  // namespace Qvpf
