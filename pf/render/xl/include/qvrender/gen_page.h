// pf/render/xl/include/qvrender/gen_page.h - generated text pages
// A job that carries a generated-page text table (one entry a destination) gets a page of
// its own in front of the document for each entry: a title record, a data file of the
// driver folder copied as it stands, and a block of big-endian records that place lines
// of text in a device font, laid out from four fixed tables. All of it goes into the job
// output as raw bytes between a physical page's start and end.
#pragma once

#include "qvrender/render_pdev.h"
#include "win/types.h"

namespace Qvpf {

struct DevFontGlyphMap;

/// One entry of the generated-page text table: one destination.
struct GenPageEntry {
  WORD flag;  ///< 1: the rows of kinds 7 and 8 are left out
  WCHAR text1[129];
  WORD prefixChoice;  ///< 1 or 2: which prefix text goes before text 1
  WCHAR text2[41];
  WCHAR text3[199];
};

/// The generated-page text table the render context holds (not owned by it).
struct GenPageTextTable {
  WORD count;
  WCHAR sharedTextA[41];
  WCHAR sharedTextB[671];
  const GenPageEntry* entries;  ///< count entries
};

/// An entry with copies of the table's shared texts.
struct GenPageDestination {
  GenPageEntry entry;
  WCHAR sharedTextA[41];
  WCHAR sharedTextB[671];
};

/// The settings of a generated page (items 1804-1809, 1820-1823 and 379).
struct GenPageSettings {
  WORD variant;  ///< 0: the first variant of the layout tables
  WCHAR textA[5];
  WORD severalDestinations;  ///< item 379 when the table has more than one entry, else 0
  WCHAR textB[29];
  WORD selectorC, selectorD;
  WORD prefixSwitch;
  WCHAR textE[41];
  WCHAR textF[209];
  WCHAR textG[31];
  WCHAR textH[31];
};

/// The printable area of the physical paper, centred on it, in tenths of a millimetre.
struct GenPageLayout {
  LONG left, top;
  LONG width, height;
};

/// A row of a layout table: what one item of the page holds and where it goes.
struct GenPageLayoutRow {
  SHORT kind;          ///< 11 ends a table
  SHORT stringId;      ///< kind 1 and 7: the resource string shown
  SHORT fontKind;      ///< 2: the second font of the device data, else the first
  SHORT centred;       ///< 1: x is the line's centre
  SHORT baselineRule;  ///< 2: y is moved up to the baseline
  SHORT size;          ///< tenths of a point
  SHORT x, y;          ///< tenths of a millimetre
  SHORT bytesPerLine;
  SHORT lines;
  SHORT spacing;  ///< tenths of a millimetre between lines
};

/// A line of text placed on the page.
struct GenPageLine {
  SHORT x, y;  ///< tenths of a millimetre
  WORD size;   ///< tenths of a point
  WORD fontKind;
  WCHAR text[129];
};

inline constexpr int kGenPageMaxLines = 40;
/// Generated-page modes of the render context.
inline constexpr DWORD kGenPageModeDataFile = 1;
inline constexpr DWORD kGenPageModeTitle = 2;

}  // namespace Qvpf

/// Copies entry \p n of \p table into \p out. 1, or 0 when \p n is not below its count.
int GenPageGetTextEntry(const Qvpf::GenPageTextTable* table, WORD n, Qvpf::GenPageEntry* out);

/// Fills \p out from items 1804-1809, 1820-1823 and, when the render context's text table
/// has more than one entry, 379. \returns 0.
int GenPageReadSettings(Qvpf::RenderPDev* pdev, Qvpf::GenPageSettings* out);
/// The printable area of the physical paper centred on it. 0, or -1 without one.
int GenPageReadLayout(Qvpf::RenderPDev* pdev, Qvpf::GenPageLayout* out);

/// The title record: "Eg", the length n (16 bits), the file-name part of item 1830 (no
/// folder, no extension) in the ANSI code page, cut to 256 bytes at a character boundary,
/// the identity matrix as six floats and a 0 byte: n + 29 bytes. 0 (also when there is no
/// title), -1 when it cannot be written.
int GenPageWriteTitle(Qvpf::RenderPDev* pdev);
/// Copies the data file of the device data (header field 28, a plain file name in the
/// driver folder) into the job output in blocks of at most 16384 bytes. 0; -1 when it
/// cannot be opened or a write failed (what follows a failed write is read, not written).
int GenPageWriteDataFile(Qvpf::RenderPDev* pdev);
/// The text block of \p destination. 0, or non-zero when it cannot be built or written.
int GenPageWriteTextPage(Qvpf::RenderPDev* pdev, const Qvpf::GenPageDestination* destination);

/// Cuts \p text (in the ANSI code page) into at most \p maxLines lines of at most
/// \p bytesPerLine bytes (127 at most): CR LF ends a line, a double-byte character is
/// never split. Appends the lines (as wide text) to \p lines from \p count on.
/// \returns the new count.
int GenPageSplitLines(LPCWSTR text, int bytesPerLine, int maxLines, Qvpf::GenPageLine* lines,
                      int count, int capacity);
/// Lays out one row with \p text: its lines with their place and size appended to
/// \p lines from \p count on. \returns the new count.
int GenPageLayoutItem(const Qvpf::GenPageLayoutRow& row, LPCWSTR text, Qvpf::GenPageLine* lines,
                      int count, int capacity);
/// The size of the text block of \p lines: 19 and per line 4 for a new font kind, 26 for a
/// new size and 5 x its ANSI bytes (at most 258) + 15.
LONG GenPageMeasureText(const Qvpf::GenPageLine* lines, int count);
/// The widths of the characters of \p text (ANSI bytes) in the font of \p map at \p size
/// (tenths of a point) and \p resolution: one float per character into \p widths.
/// \returns the character count, or -1 for a character the font does not hold.
int GenPageMeasureWidths(Qvpf::DevFontGlyphMap* map, const BYTE* text, int bytes, WORD size,
                         LONG resolution, FLOAT* widths);
