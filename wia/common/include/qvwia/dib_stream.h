// wia/common/include/qvwia/dib_stream.h - BMP file images read from a stream
// The filters work on one heap block holding the whole file image: file header, info
// header, full palette and pixels, the lines top-down while they work on it.
#pragma once

#include "win/bitmap.h"
#include "win/objidl.h"

namespace qvwia {

inline constexpr WORD kBitmapType = 0x4D42;  // "BM"
inline constexpr DWORD kDibHeadersSize = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);

/// Bytes of one line of \p bits per pixel, padded to 4 bytes; for bit counts other than
/// 1, 8 and 24 the width itself.
DWORD DibLineBytes(DWORD bits, LONG width);
/// Headers and full palette before the pixels: 62 (1 bit), 1078 (8 bits), 54 (24 and
/// 32 bits), 0 for any other bit count.
DWORD DibHeaderSize(DWORD bits);

/// How scanip reads the pixels of a bit count.
struct DibSamples {
  int32_t channels = 0, bits = 0;  ///< bits per sample
};
/// 1 bit: 1 x 1; 8 bits: 1 x 8; 24 bits: 3 x 8; any other bit count 0 x 0.
DibSamples DibSamplesOf(DWORD bits);

/// The file header at the start of an image block, and the info header behind it (at
/// offset 14, so not aligned: they are copied in and out).
BITMAPFILEHEADER LoadDibFileHeader(const BYTE* block);
BITMAPINFOHEADER LoadDibInfoHeader(const BYTE* block);
void StoreDibFileHeader(BYTE* block, const BITMAPFILEHEADER& header);
void StoreDibInfoHeader(BYTE* block, const BITMAPINFOHEADER& header);

/// Reads the whole BMP file image of \p stream (from its start) into a new block of
/// bfSize bytes from the process heap, its lines turned top-down and its height made
/// positive. \p pixels gets block + bfOffBits, \p size bfSize. On failure null is
/// returned and \p status says why, in this precedence: E_POINTER (no stream); the
/// stream's own failure; ERROR_BAD_FORMAT (reserved words set), ERROR_NO_MATCH (not "BM"),
/// ERROR_BAD_LENGTH (short headers, bfOffBits not below bfSize); ERROR_INVALID_PIXEL_FORMAT
/// (bad width, height, planes, bit count or compression); ERROR_BAD_FORMAT again for a
/// layout other than the 40-byte info header, the full palette and every line of pixels
/// (all as HRESULT_FROM_WIN32); WIA_ERROR_GENERAL_ERROR (a size beyond 2 GiB, no
/// memory); S_FALSE when the file ends early. Free the block with FreeDib.
BYTE* ReadDibFromStream(IStream* stream, BYTE** pixels, DWORD* size, HRESULT* status);

/// Frees a block of ReadDibFromStream (null is accepted).
void FreeDib(BYTE* block);
/// A zeroed block of \p bytes from the same heap; null when it cannot be had.
BYTE* AllocDib(SIZE_T bytes);

}  // namespace qvwia
