// pf/render/xl/include/qvrender/img_jpeg.h - the band store and JPEG image blocks
// An image qualifies for JPEG when it comes from a source bitmap, holds more than 1023
// bytes, is 24-bit colour or 8-bit grey (direct or through a grey palette) and is copied
// with ROP3 0xCC. The JPEG is made with libjpeg into the band store's work file and kept
// only when it is smaller than the raw pixels; every other outcome short of a failed
// write leaves the image to go out uncompressed.
#pragma once

#include "qvrender/img_compress.h"
#include "qvrender/render_pdev.h"
#include "qvrender/rm_output.h"
#include "win/types.h"

/// Compression modes of the band store.
inline constexpr BYTE kBandStoreNone = 1;
inline constexpr BYTE kBandStoreJpeg = 4;
inline constexpr BYTE kBandStoreRunLength = 7;

/// The job's JPEG work file and image compression mode.
struct ImageBandStore {
  Qvpf::SpoolFile spool;
  BYTE compressionMode;
};

struct ImageBand;
/// The pending images of a page and the colour-matching batch they belong to.
struct BandList {
  DWORD batchState;
  DWORD batchBitsPerPixel;
  DWORD batchWidth, batchHeight;
  LONG count;
  ImageBand* first;
  ImageBand* last;
};

/// Pixel format codes of an image header.
inline constexpr BYTE kImgFormatGray = 3;
inline constexpr BYTE kImgFormatRgb = 4;
inline constexpr BYTE kImgFormatJpeg = 5;
inline constexpr BYTE kImgFormatGrayPalette = 10;
inline constexpr BYTE kImgFormatColorPalette = 11;

/// Image methods: written plainly, or already written as JPEG.
inline constexpr BYTE kImgMethodPlain = 1;
inline constexpr BYTE kImgMethodJpeg = 4;

/// One image as written, kept with its pixels while it is pending.
struct ImageHeader {
  FLOAT x, y;
  FLOAT matrix[6];
  WORD width, height;
  BYTE sourceKind;  ///< 2: from a source bitmap
  BYTE formatCode;  ///< kImgFormat*
  BYTE paletteEntryBits;
  WORD paletteEntries;
  WORD paletteBytes;
  BYTE* palette;  ///< blue, green, red an entry; grey palettes one byte an entry
  BYTE bits;      ///< per index or per colour component
  BYTE method;    ///< kImgMethod*
  DWORD byteCount;
  LONG destinationWidth, destinationHeight;
};

/// What the JPEG choice looks at.
struct JpegRequest {
  BYTE sourceKind;
  BYTE bits;
  DWORD width;
  DWORD rows;
  BYTE method;
  BYTE* formatCode;
  DWORD* byteCount;
  ImageBandStore* store;
  BYTE copyMode;
  BYTE rop3;
};

/// Answers of ImgJpegCompress.
inline constexpr int kJpegSmaller = 0;
inline constexpr int kJpegNotSmaller = 3;
inline constexpr int kJpegWorkFileFailed = 5;
inline constexpr int kJpegMissingArguments = 16;
inline constexpr int kJpegReadBackFailed = 0x1005;

/// Creates the band store (its work file not yet opened) with the mode of the image
/// compression setting (0: none, 2: JPEG, other: run-length or delta row) and an empty
/// band list. 0; -1 for null arguments or a failed SpoolFileInit; -2 without memory.
int ImgCreateBandStore(ImageBandStore** store, Qvpf::RenderPDev* pdev, BandList** list,
                       DWORD setting, HMODULE resourceModule);
/// Deletes the work file and frees both records (either may be null).
void ImgDeleteBandStore(ImageBandStore* store, BandList* list);

/// kImgMethodJpeg when the image may go out as JPEG, else kImgMethodPlain.
BYTE ImgChooseJpeg(const JpegRequest& request);

/// Compresses \p rows rows of \p width pixels in \p buffer (3 bytes a pixel, red, green,
/// blue, for kImgFormatRgb, else 1) through the work file. When the JPEG is smaller than
/// \p *length, it replaces the pixels in \p buffer, \p *length becomes its size, the
/// format code kImgFormatJpeg and the method kImgMethodJpeg. \returns a kJpeg* answer; a
/// library error answers kJpegNotSmaller (kJpegWorkFileFailed for a failed work-file write).
int ImgJpegCompress(ImageBandStore* store, BYTE* formatCode, BYTE bits, DWORD width, DWORD rows,
                    BYTE* method, DWORD* length, BYTE* buffer);

/// Writes the image as one JPEG block (cursor, colour space, BeginImage, ReadImage) when
/// it qualifies and the JPEG is smaller; the header's method is then kImgMethodJpeg.
/// \returns true when the JPEG was written or nothing was written (the caller then writes
/// the image plainly), false when writing the JPEG failed.
bool ImgWriteJpegImage(Qvpf::RenderPDev* pdev, ImageHeader* header, ImageOutputFormat* format,
                       const BYTE* pixels);
