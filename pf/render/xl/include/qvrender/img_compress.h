// pf/render/xl/include/qvrender/img_compress.h - image data: ReadImage blocks with
// run-length or delta-row compression, and the image operators
// An image is cut into ReadImage blocks of at most 350,000 bytes of padded rows. The first
// block decides whether compression pays: when its encoding is not smaller than its raw
// rows, the whole image goes out without compression. Sizes are reckoned in 64 bits; a
// size the stream's fields cannot carry is refused, never wrapped.
#pragma once

#include "qvrender/render_pdev.h"
#include "win/types.h"

/// Compression choices of an image.
inline constexpr WORD kImgCompressNone = 0;
inline constexpr WORD kImgCompressDeltaRow = 1;
inline constexpr WORD kImgCompressRle = 2;

/// CompressMode values of ReadImage.
inline constexpr BYTE kXlCompressNone = 0;
inline constexpr BYTE kXlCompressRle = 1;
inline constexpr BYTE kXlCompressJpeg = 2;
inline constexpr BYTE kXlCompressDeltaRow = 3;

/// Padded raw row bytes one ReadImage block carries at most.
inline constexpr DWORD kImgBlockMaxBytes = 350000;

/// The output state of one image: set by the image writer, completed by the block writer.
struct ImageOutputFormat {
  LONG cursorX, cursorY;
  BYTE colorMapping;  ///< 0 direct, 1 indexed
  BYTE colorSpace;    ///< 1 grey, 2 RGB
  BYTE colorDepth;    ///< 0 one bit, 1 four bits, 2 eight bits
  WORD compression;   ///< kImgCompress*; 0 after a first block that did not shrink
  DWORD rowsDone;     ///< rows written before the current block
  DWORD blockRows;    ///< rows in the current block
  DWORD paddedRowBytes;
  DWORD rawBlockBytes, compressedBlockBytes;
  WORD padBytes;        ///< zero bytes added to each row (0-3)
  WORD encodedPadSize;  ///< run-length size of the pad bytes, 0 unless run-length
  BYTE* rawBlock;
  BYTE* compressedBlock;
};

/// PackBits encoding of \p length bytes into \p output (null only counts).
/// \returns the encoded size.
DWORD ImgRleEncode(BYTE* output, const BYTE* input, DWORD length);

/// Delta-row commands of \p row against \p seed (both \p rowBytes long) into \p output
/// (null only counts), without the row's 2-byte count. \returns the command bytes.
DWORD ImgDeltaRowEncode(BYTE* output, const BYTE* row, const BYTE* seed, DWORD rowBytes);

/// Writes \p rows rows of \p rowBytes unpadded bytes as ReadImage blocks with the
/// compression of \p format. \returns 1 when every block was written, 0 on failure (also
/// for sizes the stream cannot carry: no rows bytes, more than 65535 rows, a row longer
/// than a block).
int ImgWriteImageBlocks(Qvpf::RenderPDev* pdev, DWORD rowBytes, DWORD rows,
                        ImageOutputFormat* format, const BYTE* pixels);

/// ColorMapping, ColorDepth, SourceWidth, SourceHeight, DestinationSize and BeginImage.
/// A destination size outside 0..65535: -1, nothing written.
int XlWriteBeginImage(Qvpf::RenderPDev* pdev, BYTE colorMapping, BYTE colorDepth, WORD width,
                      WORD height, LONG destinationWidth, LONG destinationHeight);
/// StartLine, BlockHeight, CompressMode, PadBytesMultiple (only when not 4), ReadImage and
/// the data length; the caller writes the data.
int XlWriteReadImage(Qvpf::RenderPDev* pdev, WORD startLine, WORD blockHeight, BYTE compressMode,
                     BYTE padBytesMultiple, DWORD length);
/// EndImage.
int XlWriteEndImage(Qvpf::RenderPDev* pdev);
