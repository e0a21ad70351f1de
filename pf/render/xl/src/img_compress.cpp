// pf/render/xl/src/img_compress.cpp - ReadImage blocks, run-length and delta-row encoding
// The block buffers live for one image. Run-length blocks carry every row followed by the
// encoding of its pad bytes; delta-row rows are unpadded, each behind its 2-byte command
// count, against a seed row that runs on from block to block.

#include "qvrender/img_compress.h"

#include "qvrender/rm_output.h"
#include "qvrender/xl_emit.h"
#include "qvrender/xl_writer.h"
#include "win/memory.h"

#include <algorithm>
#include <cstring>

using Qvpf::RenderPDev;

namespace img_compress {

constexpr BYTE kZeroPad[3] = {0, 0, 0};
constexpr BYTE kXlOpBeginImage = 0xB0;
constexpr BYTE kXlOpReadImage = 0xB1;
constexpr BYTE kXlOpEndImage = 0xB2;
// Start line and block height are written as 16-bit attributes, so an image with more rows could
// not be addressed.
constexpr DWORD kMaxRows = 0xFFFF;
// The command count in front of a delta row has two bytes.
constexpr DWORD kMaxRowCommandBytes = 0xFFFF;

// The largest delta-row encoding of a row: every byte, a command for each 8 changed bytes
// or each gap, and the extension bytes of long gaps.
uint64_t DeltaRowBound(uint64_t rowBytes) { return rowBytes + (rowBytes + 7) / 8 + rowBytes / 31 + 2; }

// The largest run-length encoding of a row: a one-byte literal before each pair costs
// 4 bytes for 3, a lone last byte 2.
uint64_t RleRowBound(uint64_t rowBytes) { return (4 * rowBytes + 2) / 3 + 2; }

// The seed belongs to the caller's local state and the two blocks to the format structure, which
// outlives the call; their pointers are cleared so that nobody frees or reads them later.
void FreeBlocks(ImageOutputFormat* f, BYTE* seed) {
  if (f->rawBlock != nullptr) GlobalFree(f->rawBlock);
  if (f->compressedBlock != nullptr) GlobalFree(f->compressedBlock);
  if (seed != nullptr) GlobalFree(seed);
  f->rawBlock = nullptr;
  f->compressedBlock = nullptr;
}

// The zero fill matters for the seed row: the first delta row of an image is encoded against
// zeros. At least one byte is requested, so null means failure.
BYTE* AllocZeroed(uint64_t bytes) {
  return static_cast<BYTE*>(GlobalAlloc(GPTR, SIZE_T(std::max<uint64_t>(bytes, 1))));
}

}  // namespace img_compress

// Encodes runs behind a control byte: 0 to 127 announces one more literal byte than its value, and
// 257 minus the count announces a repeat. AA AA AA becomes FE AA. With a null output it merely
// measures, so both uses return the same size.
DWORD ImgRleEncode(BYTE* output, const BYTE* input, DWORD length) {
  if (input == nullptr || length == 0) return 0;
  DWORD size = 0;
  DWORD i = 0;
  while (i < length) {
    // One byte remains when the input has a single byte or a repeat run ended just before the last
    // one. It becomes a literal of one, since input[i + 1] below would lie outside the input.
    if (length - i == 1) {
      if (output != nullptr) {
        output[size] = 0;
        output[size + 1] = input[i];
      }
      return size + 2;
    }
    const BYTE a = input[i];
    if (a == input[i + 1]) {
      DWORD count = 2;
      while (count < 127 && i + count < length && input[i + count] == a) ++count;
      if (output != nullptr) {
        // Counts from 2 to 127 give control bytes from 255 down to 130, clear of the literal
        // range.
        output[size] = BYTE(257 - count);
        output[size + 1] = a;
      }
      size += 2;
      i += count;
      continue;
    }
    // Literal run: stops before a byte equal to its successor; a last lone byte joins it.
    DWORD j = i;
    while (j - i < 127 && j + 1 < length && input[j] != input[j + 1]) ++j;
    // For 01 02 03 03 the scan stops at the first 03 and writes 01 01 02, and the pair follows as
    // FF 03. When the scan reaches the last byte, that byte is included, which can raise the count
    // to 128, still within the control range at 127.
    if (j + 1 == length) ++j;
    const DWORD count = j - i;
    if (output != nullptr) {
      output[size] = BYTE(count - 1);
      std::memcpy(output + size + 1, input + i, count);
    }
    size += count + 1;
    i = j;
  }
  return size;
}

// Encodes the differences from the seed as commands, each with a count, a gap and the replacement
// bytes. Trailing equal bytes cost nothing, so a row equal to its seed gives 0 bytes. The seed is
// not changed here; the caller has to update it.
DWORD ImgDeltaRowEncode(BYTE* output, const BYTE* row, const BYTE* seed, DWORD rowBytes) {
  DWORD size = 0;
  DWORD i = 0;
  DWORD runEnd = 0;
  auto put = [&](BYTE b) {
    if (output != nullptr) output[size] = b;
    ++size;
  };
  while (i < rowBytes) {
    if (row[i] == seed[i]) {
      ++i;
      continue;
    }
    DWORD k = 1;
    while (i + k < rowBytes && row[i + k] != seed[i + k] && k < 8) ++k;
    const DWORD offset = i - runEnd;
    // The upper three bits hold the count less one, hence the limit of 8 bytes per command. The
    // lower five hold the gap since the last replaced byte: two changed bytes after a gap of 5
    // give 0x25.
    const BYTE count = BYTE((k - 1) << 5);
    if (offset < 31) {
      put(BYTE(count | offset));
    } else {
      put(BYTE(count | 31));
      // A gap of 31 or more continues in extra bytes, and a byte of 255 means another follows. A
      // gap of 300 leaves 269, written as 255 and 14; a gap of exactly 31 still needs a closing 0.
      DWORD rest = offset - 31;
      for (; rest >= 255; rest -= 255) put(255);
      put(BYTE(rest));
    }
    if (output != nullptr) std::memcpy(output + size, row + i, k);
    size += k;
    i += k;
    runEnd = i;
  }
  return size;
}

int XlWriteBeginImage(RenderPDev* pdev, BYTE colorMapping, BYTE colorDepth, WORD width,
                      WORD height, LONG destinationWidth, LONG destinationHeight) {
  // The destination goes out as two 16-bit values, so sizes that do not fit are refused before
  // anything is written.
  if (destinationWidth < 0 || destinationWidth > 0xFFFF || destinationHeight < 0 ||
      destinationHeight > 0xFFFF)
    return -1;
  // In PCL XL the attributes stand ahead of the operator that uses them, so the operator byte must
  // come last.
  if (XlWriteUByteAttr(pdev, colorMapping, kXlaColorMapping) != 0 ||
      XlWriteUByteAttr(pdev, colorDepth, kXlaColorDepth) != 0 ||
      XlWriteUInt16Attr(pdev, width, kXlaSourceWidth) != 0 ||
      XlWriteUInt16Attr(pdev, height, kXlaSourceHeight) != 0 ||
      XlWriteUInt16XY(pdev, WORD(destinationWidth), WORD(destinationHeight)) != 0 ||
      XlWriteAttrId(pdev, kXlaDestinationSize) != 0)
    return -1;
  return OutPutByte(pdev, img_compress::kXlOpBeginImage);
}

int XlWriteReadImage(RenderPDev* pdev, WORD startLine, WORD blockHeight, BYTE compressMode,
                     BYTE padBytesMultiple, DWORD length) {
  if (XlWriteUInt16Attr(pdev, startLine, kXlaStartLine) != 0 ||
      XlWriteUInt16Attr(pdev, blockHeight, kXlaBlockHeight) != 0 ||
      XlWriteUByteAttr(pdev, compressMode, kXlaCompressMode) != 0)
    return -1;
  // PCL XL takes a multiple of 4 when the attribute is absent, so it is written for other values
  // only.
  if (padBytesMultiple != 4 && XlWriteUByteAttr(pdev, padBytesMultiple, kXlaPadBytesMultiple) != 0)
    return -1;
  if (OutPutByte(pdev, img_compress::kXlOpReadImage) != 0) return -1;
  // Announces the length of the data; the caller must follow with exactly that many bytes.
  return XlWriteDataLength(pdev, length);
}

int XlWriteEndImage(RenderPDev* pdev) { return OutPutByte(pdev, img_compress::kXlOpEndImage); }

// Expects unpadded rows of rowBytes, one after another, and splits them into blocks. Returns 1 on
// success, also for no rows, and 0 on failure. It may lower f->compression to plain on the way.
int ImgWriteImageBlocks(RenderPDev* pdev, DWORD rowBytes, DWORD rows, ImageOutputFormat* f,
                        const BYTE* pixels) {
  using namespace img_compress;
  if (pdev == nullptr || f == nullptr) return 0;
  if (rows == 0) return 1;
  if (pixels == nullptr || rowBytes == 0 || rows > kMaxRows) return 0;

  const DWORD pad = rowBytes % 4 == 0 ? 0 : 4 - rowBytes % 4;
  const uint64_t padded = uint64_t(rowBytes) + pad;
  // A block holds whole rows, so a row that exceeds a block by itself cannot be written. The test
  // also guarantees at least one row per block below.
  if (padded > kImgBlockMaxBytes) return 0;
  if (f->compression > kImgCompressRle) f->compression = kImgCompressNone;
  // A row whose delta-row commands could pass the 16-bit row count goes out plain.
  if (f->compression == kImgCompressDeltaRow && DeltaRowBound(rowBytes) > kMaxRowCommandBytes)
    f->compression = kImgCompressNone;
  f->padBytes = WORD(pad);
  f->paddedRowBytes = DWORD(padded);
  // Measured with a null output: 2 bytes for a pad of 1 to 3, and 0 when the row needs none.
  f->encodedPadSize =
      f->compression == kImgCompressRle ? WORD(ImgRleEncode(nullptr, kZeroPad, pad)) : 0;

  const uint64_t total = padded * rows;
  const DWORD rowsPerBlock = total > kImgBlockMaxBytes ? DWORD(kImgBlockMaxBytes / padded) : rows;
  const uint64_t rawBytes = total > kImgBlockMaxBytes ? kImgBlockMaxBytes : total;

  f->rawBlock = AllocZeroed(rawBytes);
  f->compressedBlock = nullptr;
  if (f->rawBlock == nullptr) return 0;
  BYTE* seed = nullptr;
  if (f->compression == kImgCompressDeltaRow) {
    // The second figure covers the worst encoding of every row with its 2-byte count, so the
    // encoder can write without checking the space left.
    const uint64_t bytes = std::max<uint64_t>(rawBytes * 12 / 10 + 3 * uint64_t(rowsPerBlock),
                                              (DeltaRowBound(rowBytes) + 2) * rowsPerBlock);
    f->compressedBlock = AllocZeroed(bytes);
    seed = AllocZeroed(rowBytes);
  } else if (f->compression == kImgCompressRle) {
    const uint64_t bytes = std::max<uint64_t>(
        rawBytes * 15 / 10, (RleRowBound(rowBytes) + f->encodedPadSize) * rowsPerBlock);
    f->compressedBlock = AllocZeroed(bytes);
  }
  // Lacking memory for the encoding is no failure: the raw block suffices to write the rows plain.
  if (f->compression != kImgCompressNone &&
      (f->compressedBlock == nullptr || (f->compression == kImgCompressDeltaRow && seed == nullptr)))
    f->compression = kImgCompressNone;

  for (DWORD done = 0; done < rows;) {
    const DWORD n = std::min(rows - done, rowsPerBlock);
    f->rowsDone = done;
    f->blockRows = n;
    f->rawBlockBytes = n * f->paddedRowBytes;
    // Counts the encoded pads of all rows in advance, so the loop adds just the encoded row data.
    // For delta rows the pad size is 0.
    f->compressedBlockBytes = n * f->encodedPadSize;
    DWORD at = 0;  // write position in the compressed block
    // A copy, because the choice after the loop may change f->compression for the blocks that
    // follow.
    const WORD compression = f->compression;
    for (DWORD r = 0; r < n; ++r) {
      const BYTE* src = pixels + size_t(done + r) * rowBytes;
      BYTE* raw = f->rawBlock + size_t(r) * f->paddedRowBytes;
      // The raw form is built beside the encoded one, since which of them is sent is known only
      // once the block is complete.
      std::memcpy(raw, src, rowBytes);
      std::memset(raw + rowBytes, 0, pad);
      if (compression == kImgCompressDeltaRow) {
        BYTE* out = f->compressedBlock + at;
        const DWORD count = ImgDeltaRowEncode(out + 2, src, seed, rowBytes);
        // The count goes low byte first into the two bytes that the encoder left free, and does
        // not include those two bytes.
        out[0] = BYTE(count);
        out[1] = BYTE(count >> 8);
        at += count + 2;
        f->compressedBlockBytes += count + 2;
        // Must follow the encoding, which still needs the previous row as its seed.
        std::memcpy(seed, src, rowBytes);
      } else if (compression == kImgCompressRle) {
        const DWORD count = ImgRleEncode(f->compressedBlock + at, src, rowBytes);
        at += count;
        at += ImgRleEncode(f->compressedBlock + at, kZeroPad, pad);
        f->compressedBlockBytes += count;
      }
    }
    BYTE mode = kXlCompressNone;
    const BYTE* data = f->rawBlock;
    DWORD length = f->rawBlockBytes;
    if (compression != kImgCompressNone) {
      // The first block decides for the whole image: if encoding does not make it smaller, all
      // blocks go out plain. Later blocks stay encoded even when they grow, so the delta rows keep
      // an unbroken chain of seeds.
      if (done == 0 && f->rawBlockBytes <= f->compressedBlockBytes) {
        f->compression = kImgCompressNone;
      } else {
        mode = compression == kImgCompressDeltaRow ? kXlCompressDeltaRow : kXlCompressRle;
        data = f->compressedBlock;
        length = f->compressedBlockBytes;
      }
    }
    if (XlWriteReadImage(pdev, WORD(done), WORD(n), mode, 4, length) != 0 ||
        OutWrite(pdev->output, length, data) != int(length)) {
      FreeBlocks(f, seed);
      return 0;
    }
    done += n;
  }
  FreeBlocks(f, seed);
  return 1;
}
