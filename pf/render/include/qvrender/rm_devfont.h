// pf/render/include/qvrender/rm_devfont.h - the device's resident fonts
// Font records (device-data kind 11) are sorted into the fonts offered to GDI and the
// substitution fonts; each offered font gets a description block (header, width table,
// IFIMETRICS, kerning pairs, glyph-map data), each record a font item.
#pragma once

#include "qvrender/render_pdev.h"
#include "win/winddi.h"

namespace Qvpf {

/// One font record as the substitution and default-font code sees it.
struct DevFontItem {
  WCHAR name[32];  ///< the font's wide name
  BYTE pitchAndFamily;
  BYTE charSet;
  WORD weight;
  WORD flags;
  char deviceName[16];  ///< the multibyte face name of the record, blank padded
  WORD pitch;           ///< the record's substitution pitch (590 when it has none)
  DWORD id;             ///< the record's id text as a hexadecimal number
};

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
/// The font records and their sorting: the substitution list becomes the font item ids, the
/// name table is attached. No records at all: no device fonts. 0 or -1.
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
