// pf/render/xl/include/qvrender/font_list.h - the soft fonts sent on the current page
// Each record holds the PCL XL name of a font sent to the device and the caller's glyph
// values in the order they were given the character codes 0, 1, 2, ... The list is kept
// most recently used first; RemoveFont takes a font off the device again.
#pragma once

#include "qvrender/render_pdev.h"
#include "win/types.h"

namespace Qvpf {

/// Codes of a small table.
inline constexpr DWORD kFontListSmallCodes = 1024;
/// The name field: the longest text-output name (97 bytes) and its NUL.
inline constexpr DWORD kFontListNameMax = 98;

/// One downloaded font (GlobalAlloc, zero-filled).
struct DownloadedFont {
  DownloadedFont* next;
  char name[kFontListNameMax];  ///< NUL-terminated PCL XL font name
  WORD glyphCount;              ///< codes assigned so far
  WORD codes[kFontListSmallCodes];
  DWORD largeTable;  ///< set: largeCodes holds the codes
  WORD* largeCodes;  ///< GlobalAlloc, of the capacity given when the record was made
  DWORD largeCapacity;
};

/// Moves the record named \p name to the front (found 1) or puts a new one there (found 0;
/// with \p large a zero-filled table of \p capacity codes). 0, or -1 without memory, for a
/// missing argument or a name that does not fit the record.
int FontListAdd(RenderPDev* pdev, int large, DWORD capacity, const char* name, int* found);
/// The code of \p value in the record named \p name, searched from \p list: an existing
/// code (found 1) or the next one, appended (found 0). No such record: found 0, nothing
/// changes. A full table gives found 0 and code 0xFFFF without appending. Always 0.
int FontListMapCode(WORD value, WORD* code, const char* name, int* found, DownloadedFont* list);
/// Unlinks the record named \p name, writes RemoveFont for it and frees it. -1 when no
/// record has the name or the write fails (the record is freed either way).
int FontListRemove(RenderPDev* pdev, const char* name);
/// Removes every font, least recently used first; when the list becomes empty the text
/// state is reset so that the next text writes its font again. A failed RemoveFont write
/// frees its record and stops, leaving the rest listed. 0, or -1 after a failed write.
int FontRemoveDownloaded(RenderPDev* pdev);
/// Empties the list at a page start, freeing what a failed removal left, writing nothing.
void FontListDiscard(RenderPDev* pdev);
/// The text state as a reset leaves it ("No Font", unit scale, every other value 0).
void FontResetTextState(XlGraphicsState* state);

}  // namespace Qvpf
