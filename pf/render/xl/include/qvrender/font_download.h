// pf/render/xl/include/qvrender/font_download.h - PCL XL soft fonts from TrueType fonts
// and from glyph bitmaps
// A TrueType batch sends a font header whose "GT" segment carries a subset of the font's
// sfnt tables, then one character record per glyph with its outline from "glyf"; a
// bitmap batch sends a bitmap font header and the glyph bitmaps GDI renders. Every read
// of the font file is checked against the size the font object gives.
#pragma once

#include "qvrender/render_pdev.h"
#include "qvrender/text_attributes.h"
#include "win/winddi.h"

namespace Qvpf {

/// Tag of a table as read big-endian from its four bytes.
constexpr DWORD TtTag(const char (&t)[5]) {
  return (DWORD{static_cast<BYTE>(t[0])} << 24) | (DWORD{static_cast<BYTE>(t[1])} << 16) |
         (DWORD{static_cast<BYTE>(t[2])} << 8) | DWORD{static_cast<BYTE>(t[3])};
}
inline constexpr DWORD kTtTagEnd = 0xFFFFFFFFu;
inline constexpr DWORD kTtVersionCollection = TtTag("ttcf");
inline constexpr DWORD kTtMaxTables = 19;

/// Kinds of downloaded fonts.
enum FontDownloadKind : int {
  kFontKindTrueType = 1,
  kFontKindBitmap = 2,
};

struct TtTableRecord {
  DWORD tag;
  const BYTE* data;
  DWORD length;
};

/// The index of one font file.
struct TtFontTables {
  DWORD version;         ///< the sfnt version, or "ttcf" for a font of a collection
  const BYTE* fontData;  ///< the font's offset table
  WORD numGlyphs;
  WORD numberOfHMetrics;
  WORD indexToLocFormat;
  TtTableRecord tables[kTtMaxTables];  ///< in file order, ended by kTtTagEnd
  const BYTE* file;  ///< the whole file and its size: every table lies inside
  DWORD fileSize;
};

/// Indexes the font's file. -1 when the font object has no file, a collection holds no
/// face of that name, a table lies outside the file or "maxp", "hhea" or "head" is missing.
int TtLoadFontTables(RenderPDev* pdev, FONTOBJ* font, LPCWSTR faceName, TtFontTables* tables);
/// TtLoadFontTables over the font file \p file of \p size bytes.
int TtIndexFontFile(RenderPDev* pdev, const BYTE* file, DWORD size, LPCWSTR faceName,
                    TtFontTables* tables);
/// The offset table of the collection's font whose full name (platform 3, name id 4)
/// equals \p faceName. -1 for none.
int TtFindCollectionFont(RenderPDev* pdev, LPCWSTR faceName, const BYTE* file, DWORD fileSize,
                         const BYTE** offsetTable);
/// The first table with \p tag; -1 with length 0 and null data when the font lacks it.
int TtFindTable(RenderPDev* pdev, const TtFontTables* tables, DWORD tag, DWORD* length,
                const BYTE** data);
/// numGlyphs from "maxp" (none: 0 and -1).
int TtReadNumGlyphs(RenderPDev* pdev, TtFontTables* tables);

/// Makes sure the batch's font is listed, removing a font whose table the batch would
/// overflow, and writes the header of a new one. 0 or -1.
int FontDownloadHeader(RenderPDev* pdev, FONTOBJ* font, STROBJ* str, DWORD glyphCount, int kind,
                       const TextAttributes* attrs, TtFontTables* tables);
/// Gives each glyph key of \p keys its character code (in place), downloading the glyphs
/// the font does not hold yet between one BeginChar and EndChar. 0 or -1.
int FontDownloadGlyphs(RenderPDev* pdev, FONTOBJ* font, STROBJ* str, DWORD count,
                       GLYPHPOS* glyphs, int kind, const TextAttributes* attrs,
                       TtFontTables* tables, WORD* keys, LPCWSTR characters);

/// The TrueType font header of \p numberOfChars characters. 0 or -1.
int FontWriteTrueTypeHeader(RenderPDev* pdev, WORD numberOfChars, const TextAttributes* attrs,
                            TtFontTables* tables);
/// Fills the GT segment's sfnt (from its version field) into \p out of \p size bytes. 0.
int TtBuildSfntSegment(RenderPDev* pdev, const TtFontTables* tables, DWORD size, BYTE* out,
                       const DWORD* tags, DWORD tagCount);
/// The bitmap font header of \p numberOfChars characters. 0 or -1.
int FontWriteBitmapHeader(RenderPDev* pdev, WORD numberOfChars, const TextAttributes* attrs);

/// The character record of glyph \p glyph with \p code, then its components. 0 or -1.
int FontDownloadTrueTypeGlyph(RenderPDev* pdev, WORD glyph, WORD code, const TextAttributes* attrs,
                              TtFontTables* tables);
/// Every component of composite \p glyph with code 0xFFFF (nested at most 8 deep; a glyph
/// that contains itself is refused). 0 or -1.
int FontDownloadComponents(RenderPDev* pdev, WORD glyph, const TextAttributes* attrs,
                           TtFontTables* tables);
/// The outline data of \p glyph inside "glyf". -1 without "loca" or "glyf", or for a
/// glyph index or loca entry outside the tables.
int TtLocateGlyph(RenderPDev* pdev, WORD glyph, DWORD* length, const BYTE** data,
                  int* composite, const TtFontTables* tables);
/// Advance width and left side bearing of \p glyph. -1 when "hmtx" does not hold them.
int TtReadHMetrics(WORD glyph, WORD* advance, SHORT* leftSideBearing, const TtFontTables* tables,
                   const BYTE* hmtx, DWORD hmtxLength);
/// The bitmap character record of one glyph. 0 or -1.
int FontDownloadBitmapGlyph(RenderPDev* pdev, FONTOBJ* font, GLYPHPOS* glyph, WORD code,
                            const TextAttributes* attrs);

/// Whether the font header goes without metrics ("*CapSupport_FONTHDR_WO_METRICS:" is
/// "True"): its six tables, and class 1 character records.
bool FontHeaderWithoutMetrics(RenderPDev* pdev);

}  // namespace Qvpf
