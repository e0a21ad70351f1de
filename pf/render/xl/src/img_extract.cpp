// pf/render/xl/src/img_extract.cpp - scan-line extraction and pixel conversion
// Each source row is read once; shifting, translation, masking, reduction and mirroring
// work on that row before it is appended. Identity translations and red/blue swaps are
// byte copies, never a translation call a pixel.

#include "qvrender/img_extract.h"

#include "qvrender/img_rows.h"
#include "win/memory.h"

#include <cstring>
#include <vector>

namespace img_extract {

// Copies a rectangle of a surface into a global memory block, as a 1-bit mask, at the source's own
// depth up to 8 bits, or as 3 bytes a pixel. ImgExtractScanLines sizes and allocates the block and
// asks ImgGetXlateKind once what the colour translation amounts to. That kind then goes with each
// row to ImgRowToMask or ImgTranslateRow, which choose their shortcuts by it, so it has to come
// from the same depth and translation object. A converted row may still pass through the reduction
// record before it lands in the block.
constexpr ULONG kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kFourth = 0xFF000000;

// The pixel value of \p bits bits (16, 24, 32) at \p p, little-endian.
ULONG PixelAt(const BYTE* p, DWORD bits) {
  ULONG v = ULONG(p[0]) | ULONG(p[1]) << 8;
  if (bits >= 24) v |= ULONG(p[2]) << 16;
  if (bits == 32) v |= ULONG(p[3]) << 24;
  return v;
}

bool AllWhite(const BYTE* p) { return p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF; }

// Releases the block of a failed extraction.
BYTE* Fail(HGLOBAL block, HGLOBAL* handle) {
  if (block != nullptr) {
    GlobalUnlock(block);
    GlobalFree(block);
  }
  *handle = nullptr;
  return nullptr;
}

}  // namespace img_extract

// Probes the translation with pure red, green, blue and the fourth byte and compares the answers.
// Red answered as 0xFF0000, blue as 0x0000FF, green unchanged and the fourth byte gone mean a
// plain swap. Depths of 8 bits or less give 0, since their pixels are indexes, not colours.
DWORD ImgGetXlateKind(XLATEOBJ* xlate, DWORD bits) {
  using namespace img_extract;
  if (xlate == nullptr || bits <= 8) return 0;
  if (bits == 16) return kXlatePerPixel;
  const ULONG r = XLATEOBJ_iXlate(xlate, kRed), g = XLATEOBJ_iXlate(xlate, kGreen),
              b = XLATEOBJ_iXlate(xlate, kBlue), f = XLATEOBJ_iXlate(xlate, kFourth);
  if (r == kBlue && g == kGreen && b == kRed && f == 0) return kXlatePerPixel | kXlateSwapRedBlue;
  const bool same = r == kRed && g == kGreen && b == kBlue;
  if (same && f == 0) return bits == 24 ? kXlatePerPixel : kXlatePerPixel | kXlateDropFourth;
  if (same && f == kFourth && bits == 24) return 0;
  return kXlatePerPixel;
}

void ImgTranslateRow(const BYTE* source, BYTE* target, XLATEOBJ* xlate, DWORD kind, DWORD bits,
                     DWORD width) {
  const DWORD step = bits / 8;
  if (bits == 24 || bits == 32) {
    if ((kind & kXlateSwapRedBlue) != 0) {
      for (DWORD i = 0; i < width; ++i, source += step, target += 3) {
        target[0] = source[2];
        target[1] = source[1];
        target[2] = source[0];
      }
      return;
    }
    if ((kind & kXlateDropFourth) != 0) {
      for (DWORD i = 0; i < width; ++i, source += step, target += 3) std::memcpy(target, source, 3);
      return;
    }
  } else if (bits != 16) {
    return;
  }
  for (DWORD i = 0; i < width; ++i, source += step, target += 3) {
    const ULONG t = XLATEOBJ_iXlate(xlate, img_extract::PixelAt(source, bits));
    target[0] = BYTE(t);
    target[1] = BYTE(t >> 8);
    target[2] = BYTE(t >> 16);
  }
}

// Sets one bit for each white pixel, the first pixel in the high bit: a white pixel 10 sets 0x80
// >> 2 = 0x20 in byte 1.
void ImgRowToMask(const BYTE* source, BYTE* target, XLATEOBJ* xlate, DWORD kind, DWORD bits,
                  DWORD width) {
  using namespace img_extract;
  std::memset(target, 0, (size_t(width) + 7) / 8);
  const DWORD step = bits / 8;
  for (DWORD i = 0; i < width; ++i) {
    bool white = false;
    if (bits == 4 || bits == 8) {
      const DWORD index =
          bits == 8 ? source[i] : (i % 2 == 0 ? source[i / 2] >> 4 : source[i / 2] & 0xF);
      white = XLATEOBJ_iXlate(xlate, index) == 0xFFFFFF;
    } else if (bits == 16 || bits == 24 || bits == 32) {
      const BYTE* p = source + size_t(i) * step;
      // White stays white when red and blue trade places or the fourth byte is dropped, so these
      // kinds compare the raw bytes and spare the translation call.
      if ((kind & kXlatePerPixel) == 0 || (kind & (kXlateSwapRedBlue | kXlateDropFourth)) != 0)
        white = bits != 16 && AllWhite(p);
      else
        white = (XLATEOBJ_iXlate(xlate, PixelAt(p, bits)) & 0xFFFFFF) == 0xFFFFFF;
    }
    if (white) target[i / 8] = BYTE(target[i / 8] | (0x80 >> (i % 8)));
  }
}

BYTE* ImgExtractScanLines(SURFOBJ* source, SIZEL size, POINTL origin, XLATEOBJ* xlate, BOOL toMask,
                          HGLOBAL* handle, ImageReductionState* reduction, DWORD flip) {
  using namespace img_extract;
  if (handle == nullptr) return nullptr;
  *handle = nullptr;
  // The sums are taken in 64 bits, so a large origin plus size cannot wrap round and pass as
  // inside the bitmap.
  if (source == nullptr || source->pvScan0 == nullptr || size.cx <= 0 || size.cy <= 0 ||
      origin.x < 0 || origin.y < 0 || int64_t(origin.x) + size.cx > source->sizlBitmap.cx ||
      int64_t(origin.y) + size.cy > source->sizlBitmap.cy)
    return nullptr;
  const DWORD c = ImgBitsPerPixel(source->iBitmapFormat);
  if (c == 0) return nullptr;
  const DWORD kind = ImgGetXlateKind(xlate, c);
  const DWORD width = DWORD(size.cx), height = DWORD(size.cy);
  // A 1-bit source already has one bit a pixel and is copied as it stands.
  const bool mask = toMask != FALSE && c != 1;
  // The reduction record takes 24-bit rows alone, so masks and depths up to 8 bits keep their full
  // size.
  const bool reduce = !mask && reduction != nullptr && reduction->active != 0 &&
                      reduction->record != nullptr && c > 8;
  const DWORD h = c <= 8 ? c : 24;
  // Rows as they come out of the conversion, and as they are appended.
  const uint64_t convertedBytes = mask ? (uint64_t(width) + 7) / 8 : (uint64_t(h) * width + 7) / 8;
  const DWORD outWidth = reduce ? reduction->outputWidth : width;
  const DWORD outHeight = reduce ? reduction->outputHeight : height;
  const uint64_t outRowBytes = reduce ? uint64_t(outWidth) * 3 : convertedBytes;
  const uint64_t total = outRowBytes * outHeight;
  if (total == 0 || total > 0x7FFFFFFFu || (reduce && (outWidth > width || outHeight > height)))
    return nullptr;

  HGLOBAL block = GlobalAlloc(GHND, SIZE_T(total));
  if (block == nullptr) return nullptr;
  auto* out = static_cast<BYTE*>(GlobalLock(block));
  if (out == nullptr) {
    GlobalFree(block);
    return nullptr;
  }
  // At 4 bits a pixel and origin.x 3 the rectangle starts 12 bits in: one whole byte, added to the
  // row pointer below, and a shift of 4 bits.
  const DWORD shift = DWORD((uint64_t(c) * DWORD(origin.x)) % 8);
  const uint64_t sourceBits = uint64_t(c) * width;
  std::vector<BYTE> shifted, converted;
  // A failed allocation ends as a null result here; let out, the exception would leave the locked
  // block without an owner.
  try {
    if (shift != 0) shifted.resize(size_t((sourceBits + 7) / 8));
    converted.resize(size_t(convertedBytes));
  } catch (const std::bad_alloc&) {
    return Fail(block, handle);
  }

  // lDelta is negative for a surface stored bottom-up, so the stride stays signed and the row
  // address comes out right for both layouts.
  const ptrdiff_t stride = source->lDelta;
  const BYTE* row = static_cast<const BYTE*>(source->pvScan0) + stride * origin.y +
                    ptrdiff_t(uint64_t(c) * DWORD(origin.x) / 8);
  ptrdiff_t step = stride;
  if ((flip & kExtractBottomUp) != 0) {
    row += stride * ptrdiff_t(height - 1);
    step = -stride;
  }
  // A 16 or 32-bit source without a translation still becomes 3 bytes a pixel.
  const bool translate = !mask && c > 8 && ((kind & kXlatePerPixel) != 0 || c != 24);
  // Without a translation object the kind is 0, and a 32-bit row would reach the XLATEOBJ_iXlate
  // loop. The added flag makes ImgTranslateRow copy three bytes a pixel instead.
  const DWORD rowKind = xlate == nullptr && c == 32 ? kind | kXlateDropFourth : kind;
  BYTE* next = out;
  DWORD appended = 0;
  for (DWORD y = 0; y < height; ++y, row += step) {
    const BYTE* p = row;
    if (shift != 0) {
      ImgShiftRow(row, shifted.data(), DWORD(sourceBits), shift);
      p = shifted.data();
    }
    if (mask) {
      ImgRowToMask(p, converted.data(), xlate, kind, c, width);
      p = converted.data();
    } else if (translate) {
      ImgTranslateRow(p, converted.data(), xlate, rowKind, c, width);
      p = converted.data();
    }
    if (reduce) {
      const int n = ImgReductionAddRow(reduction->record, p, DWORD(convertedBytes), 24);
      // Zero means the record is still collecting source rows for its next output row, so there is
      // nothing to append yet.
      if (n <= 0) continue;
      p = reduction->record->output;
    }
    if (appended == outHeight) break;
    std::memcpy(next, p, size_t(outRowBytes));
    // Mirrors the copy in the block, not p, which may still point into the source surface.
    if ((flip & kExtractMirror) != 0)
      ImgMirrorRow(next, outWidth, DWORD(outRowBytes), mask ? 1 : h);
    next += outRowBytes;
    ++appended;
  }
  *handle = block;
  // The block stays locked: the caller receives pointer and handle and has to unlock and free it.
  return out;
}
