// pf/render/xl/include/qvrender/font_subst.h - device fonts standing in for TrueType fonts
// Either the printer's font substitution table names the device font, refined by
// character set and style, or every device font is scored against the TrueType font's
// character set, face name (with a built-in table of equivalent faces), pitch, family,
// italic and weight.
#pragma once

#include "qvrender/rm_devfont.h"
#include "win/gdi.h"
#include "win/winddi.h"

namespace Qvpf {

/// Results of the two lookups.
enum FontSubstResult : int {
  kFontSubstNone = 1,
  kFontSubstChosen = 2,
  kFontSubstNoMemory = 3,
  kFontSubstNoMetrics = 4,
  kFontSubstInvalid = 5,
};

/// Score arrays up to this many device fonts live on the stack.
inline constexpr DWORD kFontSubstStackScores = 80;
/// Groups of the equivalence table.
inline constexpr DWORD kFontEquivGroups = 15;

/// The printer's table (\p tableCache, fetched with RmGetFontSubstTable on first use)
/// names the device font for \p faceName; of the device fonts with exactly that name the
/// one of a fitting character set and the closest style is chosen (\p outIndex).
int FontSubstLookup(LPWSTR* tableCache, FONTOBJ* font, LPCWSTR faceName, HANDLE printer,
                    PVOID unused, DWORD deviceCount, DeviceFontEntry** deviceFonts,
                    DWORD* outIndex);
/// The substitution table first; else the best-scoring device font.
int FontMatchDevice(LPWSTR* tableCache, FONTOBJ* font, LPCWSTR faceName, HANDLE printer,
                    PVOID unused, DWORD deviceCount, DeviceFontEntry** deviceFonts,
                    DWORD* outIndex);

enum FontEquivRequest : DWORD {
  kFontEquivCount = 1,
  kFontEquivName = 2,
};
/// Request 1: the group count in \p count. Request 2: a GlobalAlloc copy of entry \p index
/// of \p group in \p name, null past the group's end. 0 for another group or request, or
/// when the copy fails; else 1.
int FontEquivTableGet(DWORD request, DWORD* count, DWORD group, DWORD index, LPWSTR* name);

/// The collector of FontEnumTrueTypeProc: wide characters so far and the buffer (none:
/// only counted).
struct FontNameCollector {
  DWORD count;
  WCHAR* buffer;
};
/// EnumFontFamiliesW callback: appends the face name of every TrueType font with its NUL
/// to the collector (a FontNameCollector*). Always 1.
int FontEnumTrueTypeProc(const LOGFONTW* logFont, const TEXTMETRICW* metrics, DWORD fontType,
                         LPARAM collector);

}  // namespace Qvpf
