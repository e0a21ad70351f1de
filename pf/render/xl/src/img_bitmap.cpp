// pf/render/xl/src/img_bitmap.cpp - raster images of the blit bodies
// ImgDrawBitmap cuts the source area and sets ROP, brush and clip; ImgWriteBitmap extracts,
// tests, matches and writes (or queues) the pixels; ImgWriteMaskBitmap writes a
// black-and-white area as a two-colour mask. Sizes are reckoned in 64 bits.

#include "qvrender/img_bitmap.h"

#include "qvrender/color_detect.h"
#include "qvrender/color_match.h"
#include "qvrender/img_bands.h"
#include "qvrender/img_compress.h"
#include "qvrender/img_extract.h"
#include "qvrender/img_rows.h"
#include "qvrender/xl_brush.h"
#include "qvrender/xl_clip.h"
#include "qvrender/xl_emit.h"

#include "win/memory.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

using Qvpf::RenderPDev;

namespace img_bitmap {

// The depth code handed to XlSetColorSpacePalette: palette entries are written with 8 bits per
// channel, whatever the index width of the image.
constexpr BYTE kPaletteDepth8 = 2;  // e8Bit
// Compared with a strict greater-than against both sides, so an image of 64 x 200 pixels is left
// unturned and one of 65 x 65 can be turned.
constexpr DWORD kRotateMinimum = 64;

// The ROP3 codes that do not read the pattern.
bool IgnoresPattern(BYTE rop3) {
  // The high nibble of a ROP3 code gives the results for a pattern bit of 1, the low nibble those
  // for 0. Equal nibbles therefore mean that the pattern has no influence, as in 0xCC, which
  // copies the source. For a code not listed, ImgDrawBitmap selects the brush if it was given one.
  switch (rop3) {
    case 0x11:
    case 0x22:
    case 0x33:
    case 0x44:
    case 0x66:
    case 0x77:
    case 0x88:
    case 0x99:
    case 0xBB:
    case 0xCC:
    case 0xDD:
    case 0xEE: return true;
    default: return false;
  }
}

// Orders the edges, so {100, 50, 20, 80} becomes {20, 50, 100, 80}. The mirroring that the edge
// order expressed is lost here, so FlipOf has to read the rectangle as it was before.
RECTL Normalized(const RECTL& r) {
  return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
          std::max(r.top, r.bottom)};
}

// A device without a band store counts as uncompressed, so callers can compare the result without
// a null test of their own.
BYTE StoreMode(const RenderPDev* pdev) {
  return pdev->bandStore != nullptr ? pdev->bandStore->compressionMode : kBandStoreNone;
}

// Entry \p i of the translation as 0x00RRGGBB.
ULONG XlateEntry(XLATEOBJ* xlate, ULONG i) {
  // Without a translation the index itself is the result, so entry 1 yields 1, which is neither
  // black nor white. Otherwise the table is read directly where it reaches, and the engine is
  // asked for the rest. The mask drops the top byte so that results can be compared with 0xFFFFFF.
  if (xlate == nullptr) return i;
  if (xlate->pulXlate != nullptr && i < xlate->cEntries) return xlate->pulXlate[i] & 0xFFFFFF;
  return XLATEOBJ_iXlate(xlate, i) & 0xFFFFFF;
}

// Expects a value already masked to 24 bits; a set top byte would make white fail the test.
bool BlackOrWhite(ULONG v) { return v == 0 || v == 0xFFFFFF; }

// Everything an image holds while it is written: freed once, whichever way it ends.
struct ImageBuffers {
  // This handle is what gets unlocked and freed; pixels is just the view into it. To hand the
  // block to another owner, set this to null first, as ImgWriteBitmap does after queueing.
  HGLOBAL pixelBlock = nullptr;
  BYTE* pixels = nullptr;  // locked pixels of pixelBlock
  BYTE* converted = nullptr;
  BYTE* palette = nullptr;
  BYTE* convertedPalette = nullptr;
  ~ImageBuffers() {
    if (pixelBlock != nullptr) {
      GlobalUnlock(pixelBlock);
      GlobalFree(pixelBlock);
    }
    if (converted != nullptr) GlobalFree(converted);
    if (palette != nullptr) GlobalFree(palette);
    if (convertedPalette != nullptr) GlobalFree(convertedPalette);
  }
};

// A GMEM_FIXED block's handle is its address, so the pointer can go straight to GlobalFree. An
// empty request still takes one byte, which keeps null as the sign of failure, for example with a
// palette of no entries.
BYTE* AllocFixed(uint64_t bytes) {
  if (bytes > 0x7FFFFFFFu) return nullptr;
  return static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, SIZE_T(std::max<uint64_t>(bytes, 1))));
}

// Image flip flags of a target rectangle.
DWORD FlipOf(const RECTL& target) {
  // Needs the target with its original edge order: {100, 0, 20, 50} is mirrored, while {20, 50,
  // 100, 0} is bottom-up.
  DWORD flip = 0;
  if (target.right < target.left) flip |= kExtractMirror;
  if (target.bottom < target.top) flip |= kExtractBottomUp;
  return flip;
}

// Position, destination size, matrix and written size of an image (step 2 of the writer).
void FillHeader(ImageHeader* h, const RECTL& target, const ImageScale* scale, SIZEL size,
                const ImageReductionState* reduction) {
  *h = ImageHeader{};
  const RECTL n = Normalized(target);
  h->x = FLOAT(n.left);
  h->y = FLOAT(n.top);
  // The subtraction runs in 64 bits because edges far apart, with opposite signs, would overflow a
  // LONG; the result is capped at the largest LONG.
  h->destinationWidth = LONG(std::min<int64_t>(int64_t(n.right) - n.left, 0x7FFFFFFF));
  h->destinationHeight = LONG(std::min<int64_t>(int64_t(n.bottom) - n.top, 0x7FFFFFFF));
  if (scale != nullptr) std::memcpy(h->matrix, scale->m, sizeof h->matrix);
  const bool reduced = reduction != nullptr && reduction->active != 0;
  // The cast to WORD cuts larger sizes silently: 65537 would become 1. Callers must therefore
  // reject the image through WrittenSizeFits before they use these fields.
  h->width = WORD(reduced ? reduction->outputWidth : DWORD(size.cx));
  h->height = WORD(reduced ? reduction->outputHeight : DWORD(size.cy));
  h->sourceKind = 2;
  h->method = kImgMethodPlain;
}

// The written size of an area: the reduced size when the reduction is on.
bool WrittenSizeFits(SIZEL size, const ImageReductionState* reduction) {
  // Tests the full sizes, before any narrowing, with the same choice between reduced and source
  // size as FillHeader. The two must stay in step.
  const bool reduced = reduction != nullptr && reduction->active != 0;
  const uint64_t w = reduced ? reduction->outputWidth : uint64_t(size.cx);
  const uint64_t h = reduced ? reduction->outputHeight : uint64_t(size.cy);
  return w <= 0xFFFF && h <= 0xFFFF;
}

}  // namespace img_bitmap

// Frees the cache that ImgWriteBitmap creates on first use and keeps in the device from image to
// image. The buffer goes before the structure that points to it, and clearing the pointer makes a
// second call harmless and lets a later image create a new cache.
void ImgFreeRotateCache(RenderPDev* pdev) {
  if (pdev == nullptr || pdev->imageRotateCache == nullptr) return;
  if (pdev->imageRotateCache->buffer != nullptr) GlobalFree(pdev->imageRotateCache->buffer);
  GlobalFree(pdev->imageRotateCache);
  pdev->imageRotateCache = nullptr;
}

// Returns 1 if every pixel of the area translates to pure black or pure white, which lets
// ImgDrawBitmap take the mask path. It returns 0 on the first other colour, and also when the test
// cannot be made, so that the image takes the general path.
int ImgIsBlackWhiteSource(SURFOBJ* source, POINTL origin, XLATEOBJ* xlate, BRUSHOBJ* brush,
                          BYTE rop3, DWORD width, DWORD height) {
  using namespace img_bitmap;
  // These two codes use a black-and-white source as a switch: 0xB8 paints the brush where the
  // source is black and keeps the destination where it is white, 0xE2 does the reverse. The test
  // is further limited to a solid brush.
  if ((rop3 != 0xB8 && rop3 != 0xE2) || brush == nullptr || brush->iSolidColor == kBrushNotSolid ||
      source == nullptr || source->pvScan0 == nullptr)
    return 0;
  const DWORD bits = ImgBitsPerPixel(source->iBitmapFormat);
  if (bits == 0) return 0;
  // One-bit pixels can take no more than two colours, so the two translated entries decide and no
  // pixel is read.
  if (bits == 1) return BlackOrWhite(XlateEntry(xlate, 0)) && BlackOrWhite(XlateEntry(xlate, 1));
  // The scan below reads memory directly, so the area must lie wholly within the bitmap. The sums
  // are made in 64 bits so that a large width cannot wrap past the test.
  if (width == 0 || height == 0 || origin.x < 0 || origin.y < 0 ||
      int64_t(origin.x) + width > source->sizlBitmap.cx ||
      int64_t(origin.y) + height > source->sizlBitmap.cy)
    return 0;
  const uint64_t rowBits = uint64_t(bits) * width;
  // Bits by which the first pixel lies inside its byte. At 4 bits per pixel and x = 3 the offset
  // is 12 bits: the row starts at byte 1 with a shift of 4.
  const DWORD shift = DWORD(uint64_t(bits) * DWORD(origin.x) % 8);
  const DWORD kind = ImgGetXlateKind(xlate, bits);
  // The colour test below reads three bytes per pixel. Rows of 24 bits without a per-pixel
  // translation have that form already; 16-bit and 32-bit rows must be converted first.
  const bool translate = bits > 8 && ((kind & kXlatePerPixel) != 0 || bits != 24);
  // A 32-bit row without a translation still has to shrink to three bytes per pixel, hence the
  // extra flag.
  const DWORD rowKind = xlate == nullptr && bits == 32 ? kind | kXlateDropFourth : kind;
  std::vector<BYTE> shifted, converted;
  try {
    if (shift != 0) shifted.resize(size_t((rowBits + 7) / 8));
    if (translate) converted.resize(size_t(width) * 3);
  } catch (const std::bad_alloc&) {
    // Too little memory for the test is no error for the image, which is then written the general
    // way.
    return 0;
  }
  // lDelta is negative when the rows are stored upwards in memory, so the row offset is reckoned
  // in signed arithmetic.
  const BYTE* row = static_cast<const BYTE*>(source->pvScan0) +
                    ptrdiff_t(source->lDelta) * origin.y +
                    ptrdiff_t(uint64_t(bits) * DWORD(origin.x) / 8);
  for (DWORD y = 0; y < height; ++y, row += source->lDelta) {
    const BYTE* p = row;
    if (shift != 0) {
      ImgShiftRow(row, shifted.data(), DWORD(rowBits), shift);
      p = shifted.data();
    }
    if (bits == 4 || bits == 8) {
      for (DWORD x = 0; x < width; ++x) {
        // At 4 bits the left pixel of a pair is in the high nibble: byte 0x3A holds index 3, then
        // index 10.
        const ULONG index = bits == 8 ? p[x] : (x % 2 == 0 ? p[x / 2] >> 4 : p[x / 2] & 0xF);
        if (!BlackOrWhite(XlateEntry(xlate, index))) return 0;
      }
      continue;
    }
    if (translate) {
      ImgTranslateRow(p, converted.data(), xlate, rowKind, bits, width);
      p = converted.data();
    }
    for (DWORD x = 0; x < width; ++x) {
      const BYTE* c = p + size_t(x) * 3;
      // Black and white have three equal bytes, so the test holds whichever order the channels are
      // in.
      if (!((c[0] == 0 && c[1] == 0 && c[2] == 0) ||
            (c[0] == 0xFF && c[1] == 0xFF && c[2] == 0xFF)))
        return 0;
    }
  }
  return 1;
}

// Returns 1 when the image was written, was queued, or has no source, and 0 on failure. The pixels
// are extracted once, shown to the colour detection, and then either given to the band list or
// matched and written at once. The same route serves indexed and 24-bit images; for indexed ones
// the palette is converted in place of the pixels.
int ImgWriteBitmap(RenderPDev* pdev, SURFOBJ* source, SIZEL size, POINTL origin, CLIPOBJ* clip,
                   const RECTL* target, XLATEOBJ* xlate, const ImageScale* scale,
                   ImageReductionState* reduction, BOOL copy) {
  using namespace img_bitmap;
  if (pdev == nullptr || target == nullptr) return 0;
  bool defer = pdev->colorMatch != nullptr && (pdev->colorMatch->bitmapFlags & kCmBmpLibrary) != 0;

  ImageHeader header;
  FillHeader(&header, *target, scale, size, reduction);
  const DWORD flip = FlipOf(*target);
  const RECTL rect = Normalized(*target);
  ImageOutputFormat format{};
  format.cursorX = rect.left;
  format.cursorY = rect.top;
  if (source == nullptr) return 1;
  if (!WrittenSizeFits(size, reduction)) return 0;

  const DWORD bitsPerPixel = ImgBitsPerPixel(source->iBitmapFormat);
  // Anything deeper than 8 bits is handled as 24-bit pixels from here on; lower depths keep their
  // indices.
  const DWORD dataBits = bitsPerPixel > 8 ? 24 : bitsPerPixel;
  header.formatCode = dataBits <= 8 && dataBits != 0 ? kImgFormatColorPalette : kImgFormatRgb;
  // Bits per channel for true colour, bits per index otherwise: 24 gives 8, while 1, 4 and 8 stay
  // as they are.
  header.bits = BYTE(std::min<DWORD>(dataBits, 8));
  // Rows are rounded up to whole bytes without further padding: 5 pixels of 4 bits are 20 bits, so
  // 3 bytes. ImgWriteImageBlocks steps through the pixels with the same row length.
  const uint64_t rowBytes = (uint64_t(dataBits) * header.width + 7) / 8;
  const uint64_t byteCount = rowBytes * header.height;
  if (byteCount > 0xFFFFFFFFu) return 0;
  header.byteCount = DWORD(byteCount);

  ImageBuffers buffers;
  buffers.pixels =
      ImgExtractScanLines(source, size, origin, xlate, FALSE, &buffers.pixelBlock, reduction, flip);
  if (buffers.pixels == nullptr) {
    // If extraction fails while images are being queued, the waiting bands are flushed and it is
    // tried once more. This image is then written directly, after those that were queued before
    // it.
    if (!defer || ImgFlushPendingBands(pdev, 0) != 0) return 0;
    defer = false;
    buffers.pixels = ImgExtractScanLines(source, size, origin, xlate, FALSE, &buffers.pixelBlock,
                                         reduction, flip);
    if (buffers.pixels == nullptr) return 0;
  }

  DWORD entries = 0;
  bool blackWhitePalette = false;
  if (header.formatCode == kImgFormatColorPalette) {
    // Indices of n bits reach no further than 2^n entries.
    entries = xlate != nullptr && xlate->pulXlate != nullptr ? xlate->cEntries : 0;
    // A table of 256 entries given with a 4-bit image is cut to 16. It also keeps the count and
    // three times the count within the WORD fields below.
    entries = std::min<DWORD>(entries, DWORD{1} << header.bits);
    buffers.palette = AllocFixed(uint64_t(entries) * 3);
    if (buffers.palette == nullptr) return 0;
    // Starts true for ROPs other than the plain copy and is cleared by the first entry that is
    // neither black nor white. The colour matching receives it with the palette.
    blackWhitePalette = copy == FALSE;
    for (DWORD i = 0; i < entries; ++i) {
      const ULONG v = xlate->pulXlate[i];
      buffers.palette[i * 3] = BYTE(v);
      buffers.palette[i * 3 + 1] = BYTE(v >> 8);
      buffers.palette[i * 3 + 2] = BYTE(v >> 16);
      if (!BlackOrWhite(v & 0xFFFFFF)) blackWhitePalette = false;
    }
    header.paletteEntryBits = 8;
    header.paletteEntries = WORD(entries);
    header.paletteBytes = WORD(entries * 3);
    header.palette = buffers.palette;
  }

  LONG detected = 0;
  // Runs ahead of the queueing, so that queued images are seen by the detection as well as those
  // written at once.
  if (ColorDetectPixels(&detected, &pdev->colorCollector, pdev, buffers.pixels, header.width,
                        header.height, buffers.palette, entries, header.formatCode, dataBits) != 0)
    return 0;

  if (defer) {
    HGLOBAL handle = buffers.pixelBlock;
    BYTE* pixels = buffers.pixels;
    // A result of 0 means the band list took the pixels, and -2 that the queued bands must be
    // flushed and this image written directly; other results fail.
    const int queued = ImgQueueBand(pdev->bandList, clip, target, &header, &pixels, &handle);
    if (queued == 0) {
      // Without this the destructor of buffers would free memory that the queued band still uses.
      buffers.pixelBlock = nullptr;  // the band owns them now
      buffers.pixels = nullptr;
      return 1;
    }
    if (queued != -2 || ImgFlushPendingBands(pdev, 0) != 0) return 0;
  }

  // Immediate output: the colours of the pixels, or of the palette, through the matching.
  BYTE* pixels = buffers.pixels;
  const BYTE* palette = buffers.palette;
  int matched;
  if (header.formatCode == kImgFormatColorPalette) {
    buffers.convertedPalette = AllocFixed(uint64_t(entries) * 3);
    if (buffers.convertedPalette == nullptr) return 0;
    // Pixels are passed as both input and output because the indices stay valid; the colours
    // change in the separate converted palette.
    matched = ColorMatchConvertPixels(pdev, pdev->colorMatch, pixels, pixels, header.width,
                                      header.height, buffers.palette, buffers.convertedPalette,
                                      entries, header.formatCode, dataBits, blackWhitePalette);
    palette = buffers.convertedPalette;
  } else {
    buffers.converted = AllocFixed(header.byteCount);
    if (buffers.converted == nullptr) return 0;
    matched = ColorMatchConvertPixels(pdev, pdev->colorMatch, pixels, buffers.converted,
                                      header.width, header.height, nullptr, nullptr, 0,
                                      header.formatCode, dataBits, FALSE);
    pixels = buffers.converted;
  }
  // A result of 2 means the matching produced grey: one byte replaces three, per palette entry or
  // per pixel. A 10 x 10 image of 300 bytes then has 100, and 16 palette entries take 16 bytes
  // instead of 48.
  if (matched == 2) {
    format.colorSpace = kXlSpaceGray;
    if (header.formatCode == kImgFormatColorPalette) {
      header.formatCode = kImgFormatGrayPalette;
      header.paletteBytes = WORD(entries);
    } else {
      header.formatCode = kImgFormatGray;
      header.byteCount /= 3;
    }
  } else if (matched == 1) {
    format.colorSpace = kXlSpaceRgb;
  } else {
    return 0;
  }
  header.palette = const_cast<BYTE*>(palette);
  const bool indexed =
      header.formatCode == kImgFormatColorPalette || header.formatCode == kImgFormatGrayPalette;
  format.colorMapping = indexed ? 1 : 0;
  // Depth codes of the image: 1 bit gives 0, 4 bits give 1 and 8 bits give 2. True colour and grey
  // images have 8 bits per channel and so take 2.
  format.colorDepth = header.bits == 1 ? 0 : header.bits == 4 ? 1 : 2;

  // A large image is turned by a quarter when the device wants it so.
  bool rotated = false;
  if (pdev->imageRotation != 0 && header.width > kRotateMinimum && header.height > kRotateMinimum) {
    const DWORD bpp = header.formatCode == kImgFormatRgb ? 24 : header.bits;
    const LONG stride = LONG((uint64_t(bpp) * header.width + 7) / 8);
    // GPTR zeroes the new cache, so its buffer starts as null. If the allocation or the turn
    // fails, the image is written unturned.
    if (pdev->imageRotateCache == nullptr)
      pdev->imageRotateCache = static_cast<RotateCache*>(GlobalAlloc(GPTR, sizeof(RotateCache)));
    BYTE* turned = nullptr;
    if (pdev->imageRotateCache != nullptr &&
        ImgRotatePixels90(pdev->imageRotateCache, header.width, header.height, stride, bpp, pixels,
                          &turned) == 0) {
      // Both size pairs are swapped before the cursor is reckoned below, which relies on
      // destinationWidth being the former height.
      std::swap(header.width, header.height);
      std::swap(header.destinationWidth, header.destinationHeight);
      const FLOAT* m = header.matrix;
      // A pure scale {sx, 0, 0, sy} becomes {0, sx, -sy, 0}.
      const FLOAT turnedMatrix[6] = {-m[1], m[0], -m[3], m[2], 0, 0};
      std::memcpy(header.matrix, turnedMatrix, sizeof header.matrix);
      if (XlSetPageRotation(pdev, 90) != 0) return 0;
      rotated = true;
      pixels = turned;
      // On the turned page the old vertical position runs along the negative x axis. With top 100
      // and a former height of 50 the cursor goes to x = -150, and y takes the old left edge.
      format.cursorX = LONG(-(int64_t(rect.top) + header.destinationWidth));
      format.cursorY = rect.left;
    }
  }
  // After a turn the page goes back before the call ends, whatever happens.
  const auto fail = [&]() {
    // 90 and 270 degrees add up to a full turn, which brings the page back for whatever is drawn
    // next.
    if (rotated) XlSetPageRotation(pdev, 270);
    return 0;
  };

  // JPEG is tried for plain source copies alone. Success by itself does not mean the image was
  // written: header.method tells whether it became JPEG, and if not, the ordinary output below
  // runs.
  if (StoreMode(pdev) == kBandStoreJpeg && copy != FALSE &&
      !ImgWriteJpegImage(pdev, &header, &format, pixels))
    return fail();
  if (header.method != kImgMethodJpeg) {
    if (XlSetCursor(pdev, POINTL{format.cursorX, format.cursorY}) != 0) return fail();
    int rc;
    if (indexed) {
      const bool rgb = header.formatCode == kImgFormatColorPalette;
      // The swap works in place on the converted palette, so it must run just once, before the
      // palette is written. Grey entries are single bytes and have nothing to swap.
      if (rgb) ImgSwapRedBlue(header.palette, entries, 1);
      rc = XlSetColorSpacePalette(pdev, rgb ? kXlSpaceRgb : kXlSpaceGray, kPaletteDepth8,
                                  header.paletteBytes, header.palette);
    } else {
      rc = XlSetColorSpace(pdev, format.colorSpace);
      if (format.colorSpace == kXlSpaceRgb) ImgSwapRedBlue(pixels, header.width, header.height);
    }
    if (rc != 0 ||
        XlWriteBeginImage(pdev, format.colorMapping, format.colorDepth, header.width, header.height,
                          header.destinationWidth, header.destinationHeight) != 0)
      return fail();
    // In run-length mode grey images, with or without a palette, get run-length coding and colour
    // ones delta-row. ImgWriteImageBlocks may still fall back to plain rows.
    format.compression = StoreMode(pdev) != kBandStoreRunLength ? kImgCompressNone
                         : format.colorSpace == kXlSpaceGray    ? kImgCompressRle
                                                                : kImgCompressDeltaRow;
    const DWORD rowBits = !indexed ? (format.colorSpace == kXlSpaceRgb ? 24 : 8) : header.bits;
    // Reckoned anew from header.width, because a turn has swapped the sides and grey conversion
    // has changed the bits per pixel.
    const DWORD imageRowBytes = DWORD((uint64_t(rowBits) * header.width + 7) / 8);
    // This call reports failure as 0, whereas the Xl calls around it report success as 0.
    if (ImgWriteImageBlocks(pdev, imageRowBytes, header.height, &format, pixels) == 0)
      return fail();
  }
  // Closes the image for the JPEG way too, which skips the block above.
  if (XlWriteEndImage(pdev) != 0) return fail();
  if (rotated && XlSetPageRotation(pdev, 270) != 0) return 0;
  return 1;
}

// Writes the area with one bit per pixel and a palette of two entries; ImgDrawBitmap has already
// set the solid brush and the ROP that combine with it. Returns 1 on success and 0 on failure.
int ImgWriteMaskBitmap(RenderPDev* pdev, SURFOBJ* source, SIZEL size, POINTL origin,
                       const RECTL* target, XLATEOBJ* xlate, const ImageScale* scale, BYTE rop3,
                       ImageReductionState* reduction) {
  using namespace img_bitmap;
  (void)rop3;  // the brush and ROP are set already
  if (pdev == nullptr || target == nullptr || source == nullptr) return 0;
  // Index 0 is black and 1 white by default. A one-bit source keeps its own indices, so its
  // entries follow the translation: if index 0 translates to white, the palette becomes white,
  // black.
  BYTE palette[6] = {0, 0, 0, 0xFF, 0xFF, 0xFF};
  if (ImgBitsPerPixel(source->iBitmapFormat) == 1)
    for (ULONG i = 0; i < 2; ++i)
      std::memset(palette + i * 3, XlateEntry(xlate, i) == 0xFFFFFF ? 0xFF : 0, 3);
  const bool space = XlSetColorSpacePalette(pdev, kXlSpaceRgb, kPaletteDepth8, 6, palette) == 0;

  ImageHeader header;
  FillHeader(&header, *target, scale, size, reduction);
  const RECTL rect = Normalized(*target);
  if (!WrittenSizeFits(size, reduction)) return 0;
  ImageBuffers buffers;
  // TRUE asks for the mask form, whose rows take (width + 7) / 8 bytes: 20 pixels need 3. A null
  // result is caught after the cursor has been set.
  buffers.pixels = ImgExtractScanLines(source, size, origin, xlate, TRUE, &buffers.pixelBlock,
                                       reduction, FlipOf(*target));
  if (XlSetCursor(pdev, POINTL{rect.left, rect.top}) != 0) return 0;
  if (!space || buffers.pixels == nullptr) return 0;
  ImageOutputFormat format{};
  format.cursorX = rect.left;
  format.cursorY = rect.top;
  format.colorMapping = 1;
  format.colorSpace = kXlSpaceRgb;
  format.colorDepth = 0;
  format.compression = StoreMode(pdev) == kBandStoreRunLength ? kImgCompressRle : kImgCompressNone;
  // Mapping 1 and depth 0 stand for indexed pixels of one bit, the same codes ImgWriteBitmap
  // derives.
  if (XlWriteBeginImage(pdev, 1, 0, header.width, header.height, header.destinationWidth,
                        header.destinationHeight) != 0 ||
      ImgWriteImageBlocks(pdev, (DWORD(header.width) + 7) / 8, header.height, &format,
                          buffers.pixels) == 0 ||
      XlWriteEndImage(pdev) != 0)
    return 0;
  return 1;
}

// Entry point for an image. The steps depend on their order: the source is cropped before it is
// tested or measured, ROP, brush and clip are set before a writer runs, and the scale is taken
// from the sizes left after trimming and reduction. An area with nothing left to draw counts as
// success.
int ImgDrawBitmap(RenderPDev* pdev, CLIPOBJ* clip, SURFOBJ* source, SIZEL size, POINTL origin,
                  const RECTL* target, XLATEOBJ* xlate, BRUSHOBJ* brush, const POINTL* brushOrigin,
                  BYTE rop3, int kind) {
  using namespace img_bitmap;
  if (pdev == nullptr || target == nullptr) return 0;
  RECTL drawn = *target;
  if (source != nullptr) {
    // Without a translation only 24-bit pixels can be taken as colours directly.
    if (xlate == nullptr && ImgBitsPerPixel(source->iBitmapFormat) != 24) return 0;
    int64_t x = origin.x, y = origin.y, w = size.cx, h = size.cy;
    // A negative origin shortens the area: x = -10 with width 100 becomes x = 0 with width 90.
    // Afterwards the area is cut at the far edges of the bitmap, in 64 bits so that nothing wraps.
    if (x < 0) {
      w += x;
      x = 0;
    }
    if (y < 0) {
      h += y;
      y = 0;
    }
    w = std::min<int64_t>(w, int64_t(source->sizlBitmap.cx) - x);
    h = std::min<int64_t>(h, int64_t(source->sizlBitmap.cy) - y);
    if (w <= 0 || h <= 0) return 1;  // nothing of the source is left to draw
    origin = POINTL{LONG(x), LONG(y)};
    size = SIZEL{LONG(w), LONG(h)};
  }
  // Runs on the cropped area, which therefore passes the bounds test in ImgIsBlackWhiteSource.
  const int blackWhite = kind == 2 ? ImgIsBlackWhiteSource(source, origin, xlate, brush, rop3,
                                                           DWORD(size.cx), DWORD(size.cy))
                                   : 0;
  if (XlSetROP(pdev, rop3) != 0) return 0;
  // The plain source copy; in ImgWriteBitmap it permits JPEG and rules out the black-and-white
  // palette flag.
  const BOOL copy = rop3 == 0xCC ? TRUE : FALSE;
  if (brush != nullptr && !IgnoresPattern(rop3)) {
    const POINTL zero{0, 0};
    // BrushSelect reports failure as 0, unlike the Xl calls nearby; a missing brush origin counts
    // as (0, 0).
    if (BrushSelect(pdev, 2, brushOrigin != nullptr ? brushOrigin : &zero, brush, nullptr) == 0)
      return 0;
  } else if (XlSetPaintTxMode(pdev, 0) != 0 || XlSetSourceTxMode(pdev, 0) != 0) {
    return 0;
  }
  RECTL rect = Normalized(drawn);
  const bool deferred =
      pdev->colorMatch != nullptr && (pdev->colorMatch->bitmapFlags & kCmBmpLibrary) != 0;
  // An image that will be queued gets no clip here, since ImgWriteBitmap passes the clip on to the
  // band list.
  if (!deferred && ClipApply(pdev, clip, &rect, nullptr) == 0) return 0;

  // A 1:1 image is cut to a rectangular clip; the target is cut with its source.
  if (pdev->imageClipTrim != 0 && clip != nullptr && clip->iDComplexity == DC_RECT &&
      int64_t(size.cx) == int64_t(rect.right) - rect.left &&
      int64_t(size.cy) == int64_t(rect.bottom) - rect.top) {
    const RECTL& c = clip->rclBounds;
    RECTL cut = rect;
    // One source pixel equals one target unit here, so both are cut by the same amount. With a
    // target from 10 to 110 and a clip starting at 30, the origin moves by 20, the width falls
    // from 100 to 80 and the left edge becomes 30.
    if (rect.left <= c.left) {
      origin.x += c.left - rect.left;
      size.cx -= c.left - rect.left;
      cut.left = c.left;
    }
    if (rect.top <= c.top) {
      origin.y += c.top - rect.top;
      size.cy -= c.top - rect.top;
      cut.top = c.top;
    }
    if (c.right <= rect.right) {
      size.cx -= rect.right - c.right;
      cut.right = c.right;
    }
    if (c.bottom <= rect.bottom) {
      size.cy -= rect.bottom - c.bottom;
      cut.bottom = c.bottom;
    }
    if (size.cx <= 0 || size.cy <= 0) return 1;  // wholly outside the clip
    // cut has ordered edges, so the original edge order is put back; the writers read the flips
    // from it.
    drawn = RECTL{drawn.left <= drawn.right ? cut.left : cut.right,
                  drawn.top <= drawn.bottom ? cut.top : cut.bottom,
                  drawn.left <= drawn.right ? cut.right : cut.left,
                  drawn.top <= drawn.bottom ? cut.bottom : cut.top};
    rect = cut;
  }

  ImageReductionState reduction{0, nullptr, DWORD(size.cx), DWORD(size.cy)};
  // When the setup reports a reduction but its initialisation returns 0, the image is written at
  // full size. The record stays set and is freed at the end.
  if (kind == 2 && source != nullptr &&
      ImgSetupReduction(pdev, &reduction, source, &drawn, rop3, DWORD(size.cx), DWORD(size.cy)) ==
          1 &&
      ImgReductionInit(reduction.record, DWORD(size.cx), DWORD(size.cy), reduction.outputWidth,
                       reduction.outputHeight) == 0) {
    reduction.active = 0;
    reduction.outputWidth = DWORD(size.cx);
    reduction.outputHeight = DWORD(size.cy);
  }
  const auto written = [](DWORD n, LONG extent) {
    const int64_t e = extent < 0 ? -int64_t(extent) : int64_t(extent);
    // Written pixels per target unit: 300 pixels over an extent of 600 give 0.5. An empty extent
    // gives 0 instead of a division by zero.
    return e == 0 ? 0.0f : FLOAT(double(n) / double(e));
  };
  const DWORD outWidth = reduction.active != 0 ? reduction.outputWidth : DWORD(size.cx);
  const DWORD outHeight = reduction.active != 0 ? reduction.outputHeight : DWORD(size.cy);
  const ImageScale scale{{written(outWidth, rect.right - rect.left), 0, 0,
                          written(outHeight, rect.bottom - rect.top), 0, 0}};

  const int rc = blackWhite == 1 ? ImgWriteMaskBitmap(pdev, source, size, origin, &drawn, xlate,
                                                      &scale, rop3, &reduction)
                                 : ImgWriteBitmap(pdev, source, size, origin, clip, &drawn, xlate,
                                                  &scale, &reduction, copy);
  // The writers use the record during extraction, so it is released after them, whatever they
  // returned: first what it holds, then the record itself.
  if (reduction.record != nullptr) {
    ImgReductionFree(reduction.record);
    GlobalFree(reduction.record);
  }
  return rc == 1 ? 1 : 0;
}
