// pf/render/include/qvrender/pd_fonthooks.h - the device-font hooks of the drawing-hook tables
#pragma once

#include "win/winddi.h"

/// The IFIMETRICS of device font \p iFace (1 to the device-font count), else null with
/// ERROR_INVALID_PARAMETER. *\p pid becomes 0.
IFIMETRICS* PdDrvQueryFont(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG_PTR* pid);
/// QFT_KERNPAIRS: the font's kerning pairs (null without); QFT_GLYPHSET: the Shift-JIS
/// set for character set 0x80, else the process set; other modes null. *\p pid becomes 0.
PVOID PdDrvQueryFontTree(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG iMode, ULONG_PTR* pid);
LONG PdDrvQueryFontData(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH hg, GLYPHDATA* pgd,
                        PVOID pv, ULONG cjSize);
/// The advance of each glyph as USHORT 28.4 values rounded to whole pixels.
BOOL PdDrvQueryAdvanceWidths(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH* phg, PVOID pvWidths,
                             ULONG cGlyphs);
/// Always 1.
ULONG PdDrvGetGlyphMode(DHPDEV dhpdev, FONTOBJ* pfo);
