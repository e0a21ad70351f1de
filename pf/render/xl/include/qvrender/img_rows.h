// pf/render/xl/include/qvrender/img_rows.h - scan-line helpers of the image writers
// Rows of 1, 4, 8 or 24 bits a pixel, packed, most significant bit (or high nibble) first.
#pragma once

#include "win/types.h"

/// Bits per pixel of a surface format (BMF_1BPP .. BMF_32BPP); 0 for any other.
DWORD ImgBitsPerPixel(ULONG format);
/// Moves \p bits bits of \p source left by \p shift (0-7) bits into \p target
/// ((bits + 7) / 8 bytes; the source holds the bits after the shift).
void ImgShiftRow(const BYTE* source, BYTE* target, DWORD bits, DWORD shift);
/// Reverses the pixel order of a row of \p width pixels and \p rowBytes bytes in place
/// (\p bits 1, 4, 8 or 24; others are left as they are).
void ImgMirrorRow(BYTE* row, DWORD width, DWORD rowBytes, DWORD bits);
/// Exchanges the first and third byte of each 3-byte pixel of \p rows x \p width pixels.
void ImgSwapRedBlue(BYTE* pixels, DWORD width, DWORD rows);
