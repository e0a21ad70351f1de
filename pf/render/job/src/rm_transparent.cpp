// pf/render/job/src/rm_transparent.cpp - the transparent and alpha blit fall-backs
// The mask is built over a copy of the source, so the caller's bits stay untouched; the
// pixels dropped from the mask are made white in the copy when the source has a white.

#include "qvrender/rm_transparent.h"

#include "qvrender/img_rows.h"
#include "qvrender/pg_job.h"
#include "qvrender/render_blit.h"
#include "qvrender/xl_brush.h"
#include "win/error.h"
#include "win/memory.h"

#include <cstdint>
#include <cstring>

namespace Qvpf {

namespace rm_transparent {

/// Row \p y of \p s, or null when the row does not lie inside its bits.
BYTE* Row(const SURFOBJ* s, LONG y, size_t rowBytes) {
  if (s->pvBits == nullptr || s->pvScan0 == nullptr) return nullptr;
  const auto* base = static_cast<const BYTE*>(s->pvBits);
  // lDelta is negative for bottom-up bitmaps, where pvScan0 points at the last row in memory. With
  // three rows of 8 bytes the scan starts at 16, so row 2 is at 16 - 16 = 0. The product is taken
  // in 64 bits so that it cannot overflow a LONG.
  const int64_t at = (static_cast<const BYTE*>(s->pvScan0) - base) + int64_t{y} * s->lDelta;
  if (at < 0 || uint64_t(at) + rowBytes > s->cjBits) return nullptr;
  return const_cast<BYTE*>(base) + at;
}

// Rounds up to whole bytes and leaves out row padding: 10 pixels of 1 bit take 2 bytes, 3 pixels
// of 24 bits take 9.
size_t RowBytes(const SURFOBJ* s, ULONG bpp) { return (size_t(s->sizlBitmap.cx) * bpp + 7) / 8; }

/// Eight pixels to a mask byte, without a branch per pixel: \p read gives a pixel, \p
/// whiten makes it white in the copy when it is dropped.
template <class Read, class Whiten, class Test>
void WholeBytes(LONG w, BYTE* m, bool hasWhite, Read read, Whiten whiten, Test dropped) {
  for (LONG x0 = 0; x0 < w; x0 += 8) {
    // The last group may be short; its unused bits never enter drop and so stay set in the mask.
    const LONG n = w - x0 < 8 ? w - x0 : 8;
    unsigned drop = 0;
    for (LONG i = 0; i < n; ++i) {
      const bool d = dropped(read(x0 + i));
      // The leftmost pixel is the top bit. When only pixel 9 is dropped, x0 is 8 and i is 1, so
      // bit 6 is set and mask byte 1 goes from FF to BF.
      drop |= unsigned(d) << (7 - i);
      if (hasWhite) whiten(x0 + i, d);
    }
    m[x0 >> 3] = BYTE(m[x0 >> 3] & ~drop);
  }
}

/// One loop per pixel format over the rows of a source, its copy and the mask.
template <class Test>
int BuildMask(const SURFOBJ* source, RmSurfaceCopy* copy, RmSurfaceCopy* mask, LONG white,
              Test dropped) {
  const ULONG bpp = ImgBitsPerPixel(source->iBitmapFormat);
  // The mask must match the source in pixels, since one x and y index all three surfaces. A format
  // whose depth comes back as 0 ends here too.
  if (bpp == 0 || copy == nullptr || mask == nullptr || source->sizlBitmap.cx <= 0 ||
      source->sizlBitmap.cy <= 0 || mask->so.sizlBitmap.cx != source->sizlBitmap.cx ||
      mask->so.sizlBitmap.cy != source->sizlBitmap.cy)
    return 0;
  const LONG w = source->sizlBitmap.cx;
  const size_t rowBytes = RowBytes(source, bpp);
  const size_t maskBytes = size_t(mask->so.lDelta);
  // -1 stands for a source without white; dropped pixels then keep their colour in the copy and
  // only the mask changes.
  const bool hasWhite = white != -1;
  const auto wv = static_cast<ULONG>(white);
  for (LONG y = 0; y < source->sizlBitmap.cy; ++y) {
    const BYTE* in = Row(source, y, rowBytes);
    BYTE* out = Row(&copy->so, y, rowBytes);
    BYTE* m = Row(&mask->so, y, maskBytes);
    // A failure here can leave the copy and the mask half done; DrawMasked then draws nothing from
    // them and frees both.
    if (in == nullptr || out == nullptr || m == nullptr) return 0;
    switch (bpp) {
      case 1:
        for (LONG x = 0; x < w; ++x) {
          const BYTE bit = BYTE(0x80 >> (x & 7));
          if (!dropped(ULONG((in[x >> 3] & bit) != 0))) continue;
          m[x >> 3] &= BYTE(~bit);
          if (hasWhite) out[x >> 3] = BYTE((wv & 1) != 0 ? out[x >> 3] | bit : out[x >> 3] & ~bit);
        }
        break;
      case 4:
        for (LONG x = 0; x < w; ++x) {
          // The even pixel sits in the high half: x = 2 is in byte 1 with shift 4, x = 3 in the
          // same byte with shift 0.
          const int shift = (x & 1) != 0 ? 0 : 4;
          if (!dropped(ULONG(in[x >> 1] >> shift) & 0xF)) continue;
          m[x >> 3] &= BYTE(~(0x80 >> (x & 7)));
          if (hasWhite) out[x >> 1] = BYTE((out[x >> 1] & ~(0xF << shift)) | ((wv & 0xF) << shift));
        }
        break;
      case 8:
        WholeBytes(
            w, m, hasWhite, [&](LONG x) { return ULONG(in[x]); },
            [&](LONG x, bool d) { out[x] = d ? BYTE(wv) : out[x]; }, dropped);
        break;
      case 16:
        WholeBytes(
            w, m, hasWhite, [&](LONG x) { return ULONG(in[2 * x]) | ULONG(in[2 * x + 1]) << 8; },
            [&](LONG x, bool d) {
              out[2 * x] = d ? BYTE(wv) : out[2 * x];
              out[2 * x + 1] = d ? BYTE(wv >> 8) : out[2 * x + 1];
            },
            dropped);
        break;
      case 24:
        WholeBytes(
            w, m, hasWhite,
            [&](LONG x) {
              const BYTE* q = in + 3 * x;
              return ULONG(q[0]) | ULONG(q[1]) << 8 | ULONG(q[2]) << 16;
            },
            [&](LONG x, bool d) {
              BYTE* q = out + 3 * x;
              q[0] = d ? BYTE(wv) : q[0];
              q[1] = d ? BYTE(wv >> 8) : q[1];
              q[2] = d ? BYTE(wv >> 16) : q[2];
            },
            dropped);
        break;
      default:
        WholeBytes(
            w, m, hasWhite,
            [&](LONG x) {
              uint32_t v;
              std::memcpy(&v, in + 4 * x, 4);
              return ULONG(v);
            },
            [&](LONG x, bool d) {
              uint32_t v;
              std::memcpy(&v, out + 4 * x, 4);
              v = d ? uint32_t(wv) : v;
              std::memcpy(out + 4 * x, &v, 4);
            },
            dropped);
        break;
    }
  }
  return 1;
}

}  // namespace rm_transparent

using namespace rm_transparent;

// Copies the bits and redirects the header to them, so whitening never reaches the original. The
// result is to be released with RmFreeSurfaceCopy; null means no bits or no memory.
RmSurfaceCopy* RmCopySurface(const SURFOBJ* surface) {
  if (surface == nullptr || surface->pvBits == nullptr || surface->cjBits == 0) return nullptr;
  auto* copy = static_cast<RmSurfaceCopy*>(GlobalAlloc(GPTR, sizeof(RmSurfaceCopy)));
  if (copy == nullptr) return nullptr;
  copy->bits = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, surface->cjBits));
  if (copy->bits == nullptr) {
    GlobalFree(copy);
    return nullptr;
  }
  std::memcpy(copy->bits, surface->pvBits, surface->cjBits);
  copy->size = surface->cjBits;
  copy->so = *surface;
  copy->so.pvBits = copy->bits;
  // pvScan0 keeps its distance from pvBits, which for a bottom-up bitmap is the offset of the last
  // row. Pointing both at the start would put the rows after the first outside the copy.
  copy->so.pvScan0 = copy->bits + (static_cast<const BYTE*>(surface->pvScan0) -
                                   static_cast<const BYTE*>(surface->pvBits));
  return copy;
}

// Makes a top-down 1-bit surface of the same pixel size with every bit set. The mask builders only
// clear bits, so a pixel they leave alone is drawn.
RmSurfaceCopy* RmCreateMaskSurface(const SURFOBJ* surface) {
  if (surface == nullptr || surface->sizlBitmap.cx <= 0 || surface->sizlBitmap.cy <= 0)
    return nullptr;
  // Rows are padded to bytes only: 10 pixels give a stride of 2. The size is checked in 64 bits
  // before it is narrowed.
  const uint64_t stride = (uint64_t(surface->sizlBitmap.cx) + 7) / 8;
  const uint64_t size = stride * uint64_t(surface->sizlBitmap.cy);
  if (size > 0x7FFFFFFFu) return nullptr;
  auto* mask = static_cast<RmSurfaceCopy*>(GlobalAlloc(GPTR, sizeof(RmSurfaceCopy)));
  if (mask == nullptr) return nullptr;
  mask->bits = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, SIZE_T(size)));
  if (mask->bits == nullptr) {
    GlobalFree(mask);
    return nullptr;
  }
  std::memset(mask->bits, 0xFF, SIZE_T(size));
  mask->size = SIZE_T(size);
  mask->so = *surface;
  mask->so.iBitmapFormat = BMF_1BPP;
  mask->so.lDelta = LONG(stride);
  mask->so.cjBits = ULONG(size);
  mask->so.pvBits = mask->so.pvScan0 = mask->bits;
  mask->so.fjBitmap = BMF_TOPDOWN;
  return mask;
}

// Mask bit 0 becomes black and bit 1 white, which the raster codes of RenderBltThroughMask count
// on. pulXlate points into the same allocation, so one GlobalFree releases everything, and a
// bytewise copy would still point at the first object's palette.
RmMonoXlate* RmCreateMonoXlate() {
  auto* x = static_cast<RmMonoXlate*>(GlobalAlloc(GPTR, sizeof(RmMonoXlate)));
  if (x == nullptr) return nullptr;
  x->palette[0] = 0;
  x->palette[1] = 0xFFFFFF;
  x->xo.flXlate = XO_TABLE;
  x->xo.iSrcType = PAL_INDEXED;
  x->xo.iDstType = PAL_RGB;
  x->xo.cEntries = 2;
  x->xo.pulXlate = x->palette;
  return x;
}

void RmFreeSurfaceCopy(RmSurfaceCopy* copy) {
  if (copy == nullptr) return;
  if (copy->bits != nullptr) GlobalFree(copy->bits);
  GlobalFree(copy);
}

void RmFreeMonoXlate(RmMonoXlate* xlate) {
  if (xlate != nullptr) GlobalFree(xlate);
}

// Returns a pixel value that the translation turns into FFFFFF, or -1 when none is found. Palette
// formats are searched from index 0, and the lowest match wins.
LONG RmFindWhiteValue(const SURFOBJ* surface, XLATEOBJ* xlate) {
  if (surface == nullptr) return -1;
  auto white = [xlate](ULONG v) { return XLATEOBJ_iXlate(xlate, v) == 0xFFFFFF; };
  const ULONG bpp = ImgBitsPerPixel(surface->iBitmapFormat);
  switch (bpp) {
    case 1:
    case 4:
    case 8:
      for (ULONG i = 0; i < (1u << bpp); ++i)
        if (white(i)) return LONG(i);
      return -1;
    // White may fill all 16 bits or leave the top or the lowest bit clear, so each form is tried.
    case 16:
      for (ULONG v : {0xFFFFu, 0x7FFFu, 0xFFFEu})
        if (white(v)) return LONG(v);
      return -1;
    case 24: return white(0xFFFFFF) ? 0xFFFFFF : -1;
    // White may fill the low or the high three bytes. FFFFFF00 becomes -256 as a LONG, so it is
    // not mistaken for -1.
    case 32:
      for (ULONG v : {0xFFFFFFu, 0xFFFFFF00u})
        if (white(v)) return static_cast<LONG>(v);
      return -1;
    default: return -1;
  }
}

// Drops the pixels whose raw source value equals transparent. No translation is applied to either
// side, and at 32 bits the top byte takes part in the comparison as well.
int RmBuildTransparentMask(const SURFOBJ* source, XLATEOBJ* xlate, ULONG transparent,
                           RmSurfaceCopy* copy, RmSurfaceCopy* mask, BOOL* whiteFound) {
  if (source == nullptr) return 0;
  const LONG white = RmFindWhiteValue(source, xlate);
  if (whiteFound != nullptr) *whiteFound = white != -1 ? TRUE : FALSE;
  return BuildMask(source, copy, mask, white, [transparent](ULONG v) { return v == transparent; });
}

int RmBuildAlphaMask(const SURFOBJ* source, XLATEOBJ* xlate, RmSurfaceCopy* copy,
                     RmSurfaceCopy* mask, BOOL* whiteFound) {
  if (source == nullptr || source->iBitmapFormat != BMF_32BPP) return 0;
  const LONG white = RmFindWhiteValue(source, xlate);
  if (whiteFound != nullptr) *whiteFound = white != -1 ? TRUE : FALSE;
  // The top byte is the alpha and the mask has one bit, so the cut is at half: 127 is dropped, 128
  // is drawn.
  return BuildMask(source, copy, mask, white, [](ULONG v) { return (v >> 24) < 128; });
}

namespace rm_transparent {

SHORT MethodOf(SURFOBJ* target) {
  RenderPDev* pdev = PgSurfaceContext(target);
  // Without a context no method bit is set, and both blits go to the engine.
  return pdev != nullptr ? pdev->jobSettings.transparencyMethod : SHORT{0};
}

/// Copy, mask and translation made, the mask built, the copy drawn through it.
template <class Build>
BOOL DrawMasked(SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* targetRect,
                RECTL* sourceRect, Build build) {
  RmSurfaceCopy* copy = RmCopySurface(source);
  RmSurfaceCopy* mask = RmCreateMaskSurface(source);
  RmMonoXlate* mono = RmCreateMonoXlate();
  BOOL done = FALSE;
  BOOL whiteFound = FALSE;
  // The && order makes build run only when all three objects exist. whiteFound picks the variant:
  // 1 needs the dropped pixels to be white in the copy, 0 works with any colour.
  if (copy != nullptr && mask != nullptr && mono != nullptr && build(copy, mask, &whiteFound) == 1)
    done = RenderBltThroughMask(target, &copy->so, &mask->so, clip, xlate, &mono->xo, targetRect,
                                sourceRect, whiteFound ? 1 : 0);
  RmFreeSurfaceCopy(copy);
  RmFreeSurfaceCopy(mask);
  RmFreeMonoXlate(mono);
  return done;
}

}  // namespace rm_transparent

BOOL RmTransparentBlt(SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* xlate,
                      RECTL* targetRect, RECTL* sourceRect, ULONG transparent, ULONG reserved) {
  // What the plug-in does not draw goes to the engine rather than being lost.
  BOOL done = FALSE;
  if ((MethodOf(target) & kTransparencyColorKey) != 0) {
    if (sourceRect == nullptr) {
      // The error is set, but the call still goes on to the engine below.
      SetLastError(ERROR_INVALID_PARAMETER);
    } else if (source != nullptr && ImgBitsPerPixel(source->iBitmapFormat) != 0) {
      done = DrawMasked(target, source, clip, xlate, targetRect, sourceRect,
                        [&](RmSurfaceCopy* c, RmSurfaceCopy* m, BOOL* w) {
                          return RmBuildTransparentMask(source, xlate, transparent, c, m, w);
                        });
    }
  }
  if (done) return TRUE;
  return EngTransparentBlt(target, source, clip, xlate, targetRect, sourceRect, transparent,
                           reserved);
}

BOOL RmAlphaBlend(SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* xlate,
                  RECTL* targetRect, RECTL* sourceRect, BLENDOBJ* blend) {
  if ((MethodOf(target) & kTransparencyAlpha) == 0)
    return EngAlphaBlend(target, source, clip, xlate, targetRect, sourceRect, blend);
  if (sourceRect == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  BOOL done = FALSE;
  // Per-pixel alpha is reduced to the one-bit mask, and a blend without it takes the raster route
  // below. Per-pixel alpha in a format other than 32 bits leaves done FALSE and goes to the
  // engine.
  if (blend != nullptr && (blend->BlendFunction.AlphaFormat & AC_SRC_ALPHA) != 0) {
    if (source != nullptr && source->iBitmapFormat == BMF_32BPP)
      done = DrawMasked(target, source, clip, xlate, targetRect, sourceRect,
                        [&](RmSurfaceCopy* c, RmSurfaceCopy* m, BOOL* w) {
                          return RmBuildAlphaMask(source, xlate, c, m, w);
                        });
  } else if (blend != nullptr && targetRect != nullptr) {
    // 0xCA takes the source where the pattern is 1 and the destination where it is 0. Its two
    // bytes are equal, which leads RenderBitBlt to its Image path. The setup call receives the
    // code by pointer and may replace it, so it must come before the draw.
    ROP4 rop = 0xCACA;
    POINTL origin{targetRect->left, targetRect->top};
    const BOOL setup = RenderAlphaBlendSetup(target, &blend->BlendFunction, &rop);
    const BOOL drawn =
        RenderBitBlt(target, source, nullptr, clip, xlate, targetRect, sourceRect, nullptr, nullptr,
                     nullptr, &origin, rop, kBltStretchBltRop, nullptr, 3);
    done = setup && drawn ? TRUE : FALSE;
  }
  if (done) return TRUE;
  return EngAlphaBlend(target, source, clip, xlate, targetRect, sourceRect, blend);
}

}  // namespace Qvpf
