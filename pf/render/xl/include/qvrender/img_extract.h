// pf/render/xl/include/qvrender/img_extract.h - scan-line extraction and pixel conversion
// The source area of a surface is copied row by row into one packed block: rows aligned
// to a byte boundary, 16, 24 and 32-bit pixels turned into 3 bytes a pixel (the
// translated colour's low, middle and high byte), optionally a 1-bit mask of the white
// pixels, rows fed through the resolution reduction, mirrored, or walked bottom-up.
#pragma once

#include "qvrender/img_reduce.h"
#include "win/types.h"
#include "win/winddi.h"

/// Translation kinds: each pixel through XLATEOBJ_iXlate, red and blue swapped by byte
/// copies, the fourth byte of 32-bit pixels dropped by byte copies; the callers add
/// kXlateShift when rows must be shifted to a byte boundary.
inline constexpr DWORD kXlateShift = 0x1;
inline constexpr DWORD kXlatePerPixel = 0x2;
inline constexpr DWORD kXlateSwapRedBlue = 0x4;
inline constexpr DWORD kXlateDropFourth = 0x8;

/// Flip flags of an extraction: mirror each row (target right to left), walk the rows
/// from the last to the first (target bottom to top).
inline constexpr DWORD kExtractMirror = 0x1;
inline constexpr DWORD kExtractBottomUp = 0x2;

/// The translation kind of \p xlate for sources of \p bits bits a pixel: 0 without a
/// translation and for palette sources (1, 4, 8 bits); 2 for 16 bits; for 24 and 32
/// bits 6 (a red/blue swap), 2 or 10 (identity with the fourth byte dropped), 0 (a full
/// identity of a 24-bit source), 2 for anything else.
DWORD ImgGetXlateKind(XLATEOBJ* xlate, DWORD bits);
/// Writes \p width pixels of \p source (16, 24 or 32 bits) as 3 bytes a pixel into
/// \p target, by translation or by byte copies as \p kind says.
void ImgTranslateRow(const BYTE* source, BYTE* target, XLATEOBJ* xlate, DWORD kind, DWORD bits,
                     DWORD width);
/// Writes (width + 7) / 8 bytes into \p target: a set bit, most significant first, for
/// each white pixel of \p source (4, 8, 16, 24 or 32 bits).
void ImgRowToMask(const BYTE* source, BYTE* target, XLATEOBJ* xlate, DWORD kind, DWORD bits,
                  DWORD width);

/// Copies \p size pixels of \p source from \p origin into a new moveable block, packed:
/// palette indices of 1, 4 or 8 bits stay as they are, deeper pixels become 3 bytes a
/// pixel; \p toMask gives a 1-bit mask of the white pixels instead. With an active
/// \p reduction the rows go through it and the block holds its output size. \p flip:
/// kExtractMirror, kExtractBottomUp. \returns the locked block (its handle in \p handle),
/// or null for an unknown format, an area outside the surface, a size that does not fit,
/// or no memory.
BYTE* ImgExtractScanLines(SURFOBJ* source, SIZEL size, POINTL origin, XLATEOBJ* xlate, BOOL toMask,
                          HGLOBAL* handle, ImageReductionState* reduction, DWORD flip);
