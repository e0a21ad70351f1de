// pf/render/xl/src/xl_brush.cpp - brush realisation, pen and brush selection, patterns
// Every colour is recorded by the colour detection and converted by the colour matching
// before it is written; uniform patterns and one-colour bitmaps become solid sources.

#include "qvrender/xl_brush.h"

#include "qvrender/color_detect.h"
#include "qvrender/color_match.h"
#include "qvrender/oem_pdev.h"
#include "qvrender/pg_stamp.h"
#include "qvrender/rm_items.h"
#include "qvrender/rm_output.h"
#include "qvrender/xl_emit.h"
#include "qvrender/xl_writer.h"

#include "win/error.h"
#include "win/memory.h"

#include <algorithm>
#include <cstring>
#include <vector>

using Qvpf::RenderPDev;

// Indexed by the low four bits of a mix code, so code 16 (R2_WHITE) wraps to slot 0 and gives
// 0xFF. Code 13 (R2_COPYPEN) gives 0xF0 and code 11 (R2_NOP) gives 0xAA, the value BrushSelect
// looks for in the background byte.
const BYTE kRop2ToRop3[16] = {0xFF, 0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A,
                              0x5F, 0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA};

namespace xl_brush {

// One hatch row: the two pattern bytes, then 0xFF 0xFF.
constexpr void PutRow(BYTE* row, WORD bits) {
  // High byte first, so the top bit of the word is the leftmost pixel. The two filler bytes bring
  // the row to the four-byte multiple that MonoPatternOne announces with padBytesMultiple.
  row[0] = BYTE(bits >> 8);
  row[1] = BYTE(bits);
  row[2] = 0xFF;
  row[3] = 0xFF;
}

struct HatchTable {
  BYTE rows[6][64];
};

// Evaluated at compile time. The first index is the hatch style, so the order of kRows must follow
// the HS_ codes; a clear bit belongs to the line and a set bit to the background, which is why
// BrushSelect hands over its two colours swapped.
constexpr HatchTable MakeHatches() {
  constexpr WORD kRows[6][16] = {
      {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0x0000, 0x0000, 0xFFFF, 0xFFFF,
       0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
      {0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F,
       0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F},
      {0x3FFF, 0x9FFF, 0xCFFF, 0xE7FF, 0xF3FF, 0xF9FF, 0xFCFF, 0xFE7F, 0xFF3F, 0xFF9F, 0xFFCF,
       0xFFE7, 0xFFF3, 0xFFF9, 0xFFFC, 0x7FFE},
      {0x7FFE, 0xFFFC, 0xFFF9, 0xFFF3, 0xFFE7, 0xFFCF, 0xFF9F, 0xFF3F, 0xFE7F, 0xFCFF, 0xF9FF,
       0xF3FF, 0xE7FF, 0xCFFF, 0x9FFF, 0x3FFF},
      {0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F, 0x0000, 0x0000, 0xFE7F, 0xFE7F,
       0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F},
      {0x3FFE, 0x9FFC, 0xCFF9, 0xE7F3, 0xF3E7, 0xF9CF, 0xFC9F, 0xFE3F, 0xFE3F, 0xFC9F, 0xF9CF,
       0xF3E7, 0xE7F3, 0xCFF9, 0x9FFC, 0x3FFE},
  };
  HatchTable t{};
  for (int s = 0; s < 6; ++s)
    for (int r = 0; r < 16; ++r) PutRow(&t.rows[s][r * 4], kRows[s][r]);
  return t;
}

constexpr HatchTable kHatches = MakeHatches();

constexpr BYTE kWhite[3] = {0xFF, 0xFF, 0xFF};
constexpr BYTE kBlack[3] = {0, 0, 0};

// Packs the three bytes into one value so that two colours can be compared in one step; the
// padding byte stays 0.
DWORD Rgb(const BYTE* bgr) { return DWORD(bgr[0]) | DWORD(bgr[1]) << 8 | DWORD(bgr[2]) << 16; }

// Both transparency modes go back to opaque first, because an earlier pattern may have left them
// at 1.
void SetSolid(RenderPDev* pdev, int kind, const BYTE* bgr) {
  XlSetPaintTxMode(pdev, 0);
  XlSetSourceTxMode(pdev, 0);
  BrushSetSolidColor(pdev, bgr, kind, 0);
}

// Whether every pixel of a one-bit pattern equals the first; \p first receives its bit.
bool MonoUniform(LONG cx, LONG cy, const BYTE* bits, int* first) {
  *first = bits != nullptr && (bits[0] & 0x80) != 0 ? 1 : 0;
  // A null or empty pattern counts as uniform, which keeps it away from the pattern writer; with
  // null bits, first is 0 and the caller uses c0.
  if (cy <= 0 || cx <= 0 || bits == nullptr) return true;
  // Rows are padded to 32 bits: cx = 33 gives 64 / 32 * 4 = 8 bytes.
  const size_t stride = size_t((int64_t(cx) + 31) / 32 * 4);
  const size_t full = size_t(cx) / 8;
  const int rest = int(cx % 8);
  const BYTE all = *first ? 0xFF : 0x00;
  for (LONG y = 0; y < cy; ++y) {
    const BYTE* row = bits + size_t(y) * stride;
    for (size_t i = 0; i < full; ++i)
      if (row[i] != all) return false;
    if (rest != 0) {
      // Only the pixels inside the width may decide. With cx = 12 there is one full byte and rest
      // = 4, so the mask is 0xF0 and the padding bits are ignored.
      const BYTE mask = BYTE(0xFF << (8 - rest));
      if ((row[full] & mask) != (all & mask)) return false;
    }
  }
  return true;
}

// Converts n pattern pixels to the size written for the device. At dpi 600 with scale 4, 8 pixels
// become 600 * 8 * 4 / 1200 = 16. The product is formed in 64 bits and the result is held within a
// WORD.
WORD DestinationSize(const RenderPDev* pdev, LONG n, LONG scale) {
  const int64_t dpi = Qvpf::ItemGetUInt16(pdev, 20);
  const int64_t size = dpi * n * scale / 1200;
  // An interpreter refuses a pattern of no size: it then goes at its pixel size.
  if (size <= 0) return WORD(std::clamp<int64_t>(n, 1, 0xFFFF));
  return WORD(std::min<int64_t>(size, 0xFFFF));
}

// Keeps the low 16 bits of each coordinate, and a null origin means 0,0.
void Origin(const POINTL* origin, XlPattern* p) {
  p->originX = origin != nullptr ? SHORT(origin->x & 0xFFFF) : 0;
  p->originY = origin != nullptr ? SHORT(origin->y & 0xFFFF) : 0;
}

// Expects a single target, 2 for the brush or 1 for the pen; the public entry points split a
// combined kind of 3 before they get here.
void WritePattern(RenderPDev* pdev, int kind, const XlPattern& p) {
  if (kind == 2)
    XlSetBrushPattern(pdev, p);
  else
    XlSetPenPattern(pdev, p);
}

// Tries the cheap forms first: equal colours, then uniform bits, and only then a real pattern.
// Transparency 2 means that set bits leave the page alone, so c1 plays no part in that case.
void MonoPatternOne(RenderPDev* pdev, int kind, int transparency, const BYTE* c0, const BYTE* c1,
                    const POINTL* origin, LONG cx, LONG cy, const BYTE* bits, int scaleSelector) {
  const bool transparent = transparency == 2;
  // Equal colours make a solid only when opaque. In a transparent pattern the set bits must still
  // show the page, so the bits keep their meaning.
  if (!transparent && Rgb(c0) == Rgb(c1)) {
    SetSolid(pdev, kind, c0);
    return;
  }
  int first = 0;
  if (MonoUniform(cx, cy, bits, &first)) {
    if (!transparent) {
      SetSolid(pdev, kind, first ? c1 : c0);
    } else if (first) {
      // All bits set in a transparent pattern paint nothing, so the source becomes a null brush or
      // pen instead of a colour.
      XlSetPaintTxMode(pdev, 0);
      XlSetSourceTxMode(pdev, 0);
      if (kind == 2)
        XlSetBrushNull(pdev);
      else
        XlSetPenNull(pdev);
    } else {
      SetSolid(pdev, kind, c0);
    }
    return;
  }
  const BYTE mode = transparent ? 1 : 0;
  XlSetPaintTxMode(pdev, mode);
  XlSetSourceTxMode(pdev, mode);

  // Selector 1, used for hatches, asks for half the scale; other selectors take the full one.
  const LONG l = BrushPatternScale(pdev, scaleSelector != 1);
  XlPattern p{};
  p.destinationWidth = DestinationSize(pdev, cx, l);
  p.destinationHeight = DestinationSize(pdev, cy, l);
  Origin(origin, &p);

  // A transparent pattern converts just c0, with a count of 1. The colour of the unpainted bits
  // therefore never reaches the colour detection and cannot make a grey page count as coloured.
  BYTE in[6] = {c0[0], c0[1], c0[2], c1[0], c1[1], c1[2]};
  if (transparent) std::memcpy(in + 3, kWhite, 3);
  BYTE out[6] = {};
  const int kindOfColour = BrushConvertColors(pdev, in, transparent ? 1 : 2, 1, out, 0);
  BYTE palette[6] = {};
  if (kindOfColour == 2) {
    palette[0] = out[0];
    palette[1] = transparent ? 255 : out[1];
    // In transparent mode white is the value that is not painted. A foreground that converts to
    // 255 is moved to 254 so that it still prints; the RGB branch does the same when all three
    // components are 255.
    if (transparent && palette[0] == 255) palette[0] = 254;
    p.space = kXlSpaceGray;
    p.paletteLength = 2;
  } else if (kindOfColour == 1) {
    // Converted colours come back blue first, while the palette is written red first, hence the
    // crossed indices.
    palette[0] = out[2];
    palette[1] = out[1];
    palette[2] = out[0];
    if (transparent) {
      if (palette[0] == 255 && palette[1] == 255 && palette[2] == 255)
        palette[0] = palette[1] = palette[2] = 254;
      palette[3] = palette[4] = palette[5] = 255;
    } else {
      palette[3] = out[5];
      palette[4] = out[4];
      palette[5] = out[3];
    }
    p.space = kXlSpaceRgb;
    p.paletteLength = 6;
  } else {
    // The conversion failed: no pattern is written, and the transparency modes set above stay
    // changed.
    return;
  }
  p.paletteDepth = 2;
  p.palette = palette;
  p.colorMapping = 1;
  p.colorDepth = 0;
  p.sourceWidth = WORD(cx);
  p.sourceHeight = WORD(cy);
  p.padBytesMultiple = 4;
  // For a 16 by 16 hatch this is 47 / 32 * 4 * 16 = 64 bytes, the size of one kHatches entry; for
  // an 8 by 8 mesh it is 32.
  p.dataLength = DWORD((int64_t(cx) + 31) / 32 * 4 * cy);
  p.data = bits;
  WritePattern(pdev, kind, p);
}

// The first pixel of a direct-colour brush, and whether all pixels equal it.
bool DirectUniform(const RealizedBrush* b) {
  // Compares each three-byte pixel with pixel 0 and relies on the direct format having no padding
  // between rows.
  const int64_t n = int64_t(b->cx) * b->cy;
  for (int64_t i = 1; i < n; ++i)
    if (std::memcmp(BrushBits(b) + i * 3, BrushBits(b), 3) != 0) return false;
  return true;
}

// Handles one target at a time. A brush that comes down to a single colour becomes a solid source;
// otherwise direct pixels are converted one by one, while indexed pixels are sent unchanged and
// only their palette is converted.
void BitmapPatternOne(RenderPDev* pdev, int kind, const POINTL* origin, const RealizedBrush* b) {
  XlSetPaintTxMode(pdev, 0);
  XlSetSourceTxMode(pdev, 0);
  const auto* base = reinterpret_cast<const BYTE*>(b);
  // The palette lies in the same block as the header and the bits, at the offset
  // RenderRealizeBrush stored.
  const auto* table = reinterpret_cast<const DWORD*>(base + b->paletteOffset);
  // The cap keeps the copy loop below inside the 768 bytes of the local palette, 256 entries of
  // three bytes.
  const DWORD entries = std::min<DWORD>(b->paletteCount, 256);
  if (b->format == kBrushFormatDirect) {
    if (int64_t(b->cx) * b->cy <= 1 || DirectUniform(b)) {
      BrushSetSolidColor(pdev, BrushBits(b), kind, 0);
      return;
    }
  } else if (entries >= 1) {
    bool same = true;
    // Only the palette is examined, not the pixels: when all entries agree, every index gives the
    // same colour.
    for (DWORD i = 1; i < entries && same; ++i) same = table[i] == table[0];
    if (same) {
      const BYTE c[3] = {BYTE(table[0]), BYTE(table[0] >> 8), BYTE(table[0] >> 16)};
      BrushSetSolidColor(pdev, c, kind, 0);
      return;
    }
  }

  XlPattern p{};
  const LONG l = BrushPatternScale(pdev, 1);
  p.destinationWidth = DestinationSize(pdev, b->cx, l);
  p.destinationHeight = DestinationSize(pdev, b->cy, l);
  p.sourceWidth = WORD(b->cx);
  p.sourceHeight = WORD(b->cy);
  Origin(origin, &p);

  if (b->format == kBrushFormatDirect) {
    const size_t n = size_t(b->cx) * size_t(b->cy);
    std::vector<BYTE> copy;
    try {
      // The conversion writes into a copy, so the realised brush keeps its source colours. The
      // same brush may be converted again, for instance when both pen and brush are asked for.
      copy.assign(BrushBits(b), BrushBits(b) + n * 3);
    } catch (const std::bad_alloc&) {
      return;  // the pattern is dropped
    }
    const int k =
        BrushConvertColors(pdev, BrushBits(b), DWORD(b->cx), DWORD(b->cy), copy.data(), 0);
    if (k == 1) {
      for (size_t i = 0; i < n; ++i) std::swap(copy[i * 3], copy[i * 3 + 2]);
      p.space = kXlSpaceRgb;
      p.dataLength = DWORD(n * 3);
    } else if (k == 2) {
      p.space = kXlSpaceGray;
      // BrushConvertColors has already packed grey to one byte per pixel at the front of the
      // buffer, so only n of its n * 3 bytes are sent.
      p.dataLength = DWORD(n);
    } else {
      return;
    }
    p.colorMapping = 0;
    p.colorDepth = 2;
    // Direct rows follow each other without filler, unlike the indexed rows below, which are
    // padded to four bytes.
    p.padBytesMultiple = 1;
    p.data = copy.data();
    WritePattern(pdev, kind, p);
    return;
  }

  // Zero filled because the palette goes out at the full size of its format: a 4-bit brush with 10
  // colours still sends 16 entries, the last six converted from black.
  BYTE in[768] = {};
  for (DWORD i = 0; i < entries; ++i) {
    in[i * 3] = BYTE(table[i]);
    in[i * 3 + 1] = BYTE(table[i] >> 8);
    in[i * 3 + 2] = BYTE(table[i] >> 16);
  }
  WORD paletteBytes;
  int64_t rowBytes;
  if (b->format == 1) {
    p.colorDepth = 0;
    paletteBytes = 6;
    rowBytes = (int64_t(b->cx) + 31) / 32 * 4;
  } else if (b->format == 2) {
    p.colorDepth = 1;
    paletteBytes = 48;
    // Two pixels share a byte and rows end on four bytes: cx = 9 needs 5 bytes and takes 16 / 8 *
    // 4 = 8.
    rowBytes = (int64_t(b->cx) + 7) / 8 * 4;
  } else {
    p.colorDepth = 2;
    paletteBytes = 768;
    rowBytes = (int64_t(b->cx) + 3) / 4 * 4;
  }
  // Gives 2, 16 or 256 entries. An RGB palette is sent with three bytes for each, a grey one with
  // a single byte.
  const DWORD colours = paletteBytes / 3u;
  BYTE out[768] = {};
  const int k = BrushConvertColors(pdev, in, colours, 1, out, 0);
  if (k == 1) {
    for (DWORD i = 0; i < colours; ++i) std::swap(out[i * 3], out[i * 3 + 2]);
    p.space = kXlSpaceRgb;
    p.paletteLength = paletteBytes;
  } else if (k == 2) {
    p.space = kXlSpaceGray;
    p.paletteLength = WORD(colours);
  } else {
    return;
  }
  p.palette = out;
  p.paletteDepth = 2;
  p.colorMapping = 1;
  p.padBytesMultiple = 4;
  p.dataLength = DWORD(rowBytes * b->cy);
  p.data = BrushBits(b);
  WritePattern(pdev, kind, p);
}

}  // namespace xl_brush

const BYTE (&kHatchPatterns)[6][64] = xl_brush::kHatches.rows;

// Returns null for a null surface, a missing device object or a context that fails the validity
// check, so callers need to test only the result.
RenderPDev* RenderPDevOfSurface(SURFOBJ* surface) {
  if (surface == nullptr) return nullptr;
  Qvpf::COemPDEVUni* object = Qvpf::PdevObjectOf(reinterpret_cast<DEVOBJ*>(surface->dhpdev));
  auto* pdev = object != nullptr ? static_cast<RenderPDev*>(object->m_renderContext) : nullptr;
  return Qvpf::RenderPDevIsValid(pdev) ? pdev : nullptr;
}
// Eight rows of four bytes for an 8 pixel wide pattern: the first byte of a row holds its pixels,
// the other three are padding.
const BYTE kStampMesh[32] = {0xBB, 0, 0, 0, 0xBB, 0, 0, 0, 0xEE, 0, 0, 0, 0xEE, 0, 0, 0,
                             0xBB, 0, 0, 0, 0xBB, 0, 0, 0, 0xEE, 0, 0, 0, 0xEE, 0, 0, 0};
// Indexed by alpha >> 5, so each entry covers 32 alpha values: alpha 128 picks entry 4, {300,
// 0x55}. A resolution of 0 leaves item 348 as it is.
const AlphaDither kAlphaDither[8] = {{0, 0x00},   {600, 0x11}, {600, 0x11}, {300, 0x55},
                                     {300, 0x55}, {600, 0x77}, {600, 0x77}, {0, 0xFF}};

// Builds one block that BrushSelect reads later: header, pattern bits, then the palette. Rows are
// stored top down. A hatch stores no bits, and its cx, cy and format are not filled in, so
// hatchStyle must be tested before those fields are read.
BOOL RenderRealizeBrush(BRUSHOBJ* brush, SURFOBJ* target, SURFOBJ* pattern, SURFOBJ*,
                        XLATEOBJ* xlate, ULONG hatch) {
  if (brush == nullptr || target == nullptr || pattern == nullptr || xlate == nullptr ||
      RenderPDevOfSurface(target) == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const int64_t cx = pattern->sizlBitmap.cx, cy = pattern->sizlBitmap.cy;
  int64_t rowBits = 0;
  DWORD format = pattern->iBitmapFormat;
  if (hatch >= HS_DDI_MAX) {
    if (cx < 0 || cy < 0) return FALSE;
    switch (pattern->iBitmapFormat) {
      case BMF_1BPP: rowBits = cx; break;
      case BMF_4BPP: rowBits = 4 * cx; break;
      case BMF_8BPP: rowBits = 8 * cx; break;
      case BMF_16BPP:
      case BMF_24BPP:
      case BMF_32BPP:
        // The three deeper formats are all flattened to three bytes per pixel and marked as direct
        // colour.
        rowBits = 24 * cx;
        format = kBrushFormatDirect;
        break;
      default: return FALSE;
    }
  }
  // Rounds the row up to four bytes. Direct pixels are then written without row padding, so their
  // area can have spare room at its end: cx = 5 reserves 16 bytes per row and uses 15.
  const int64_t rowBytes = (rowBits + 31) / 32 * 4;
  const int64_t bitsSize = rowBytes * cy;
  const DWORD entries = (xlate->flXlate & XO_TABLE) != 0 ? xlate->cEntries : 0;
  const int64_t total = kRealizedBrushHeader + bitsSize + int64_t(entries) * 4;
  // The sum is taken in 64 bits and checked before it is narrowed for the allocation.
  if (total > 0x7FFFFFFF) return FALSE;
  auto* rb = static_cast<RealizedBrush*>(BRUSHOBJ_pvAllocRbrush(brush, ULONG(total)));
  if (rb == nullptr) return FALSE;
  rb->hatchStyle = hatch;
  rb->paletteCount = entries;
  rb->paletteOffset = DWORD(kRealizedBrushHeader + bitsSize);
  auto* base = reinterpret_cast<BYTE*>(rb);
  if (entries != 0 && xlate->pulXlate != nullptr)
    std::memcpy(base + rb->paletteOffset, xlate->pulXlate, size_t(entries) * 4);
  if (hatch >= HS_DDI_MAX) {
    rb->cx = LONG(cx);
    rb->cy = LONG(cy);
    rb->flags = DWORD(pattern->fjBitmap) | 1u;
    rb->format = format;
    const auto* src = static_cast<const BYTE*>(pattern->pvScan0);
    BYTE* dst = BrushBits(rb);
    // Stepping by lDelta follows the surface's own row order, including a negative step for
    // bottom-up bitmaps.
    for (int64_t y = 0; y < cy && src != nullptr; ++y, src += pattern->lDelta) {
      if (format != kBrushFormatDirect) {
        std::memcpy(dst, src, size_t(rowBytes));
        dst += rowBytes;
        continue;
      }
      for (int64_t x = 0; x < cx; ++x, dst += 3) {
        ULONG v;
        if (pattern->iBitmapFormat == BMF_24BPP) {
          std::memcpy(dst, src + x * 3, 3);
          continue;
        }
        if (pattern->iBitmapFormat == BMF_16BPP)
          v = ULONG(src[x * 2]) | ULONG(src[x * 2 + 1]) << 8;
        else
          std::memcpy(&v, src + x * 4, 4);
        // 16 and 32 bit pixels are translated to the target's colours here, since the direct
        // format has no palette to do it later.
        v = XLATEOBJ_iXlate(xlate, v);
        dst[0] = BYTE(v);
        dst[1] = BYTE(v >> 8);
        dst[2] = BYTE(v >> 16);
      }
    }
  }
  return TRUE;
}

// Kind 1 sets up the stroke, 2 the fill, other values both. It returns 1 on success, whereas
// several of the writer calls it makes return 0 on success, so the tests differ from line to line.
int PathSetPenBrush(RenderPDev* pdev, BRUSHOBJ* stroke, LINEATTRS* line, BRUSHOBJ* fill,
                    const POINTL* origin, MIX mix, FLONG fillOptions, int kind, int pass) {
  if (kind != 2 && XlSetLineAttributes(pdev, line) == 0) return 0;
  // The low byte holds the foreground operation and the high byte the background one. Mix 0x0B0D
  // becomes 0xAAF0: copy the pen, leave the background, which BrushSelect turns into a transparent
  // pattern.
  const ROP4 rop4 = ROP4(kRop2ToRop3[(mix >> 8) & 15]) << 8 | kRop2ToRop3[mix & 15];
  // The second pass is passed on as a negative role; BrushSelect splits it into pass and role
  // again.
  if (kind != 2 && BrushSelect(pdev, pass == 1 ? -1 : 1, origin, stroke, &rop4) == 0) return 0;
  if (kind != 1) {
    if (BrushSelect(pdev, pass == 1 ? -2 : 2, origin, fill, &rop4) == 0) return 0;
    BYTE mode;
    if (fillOptions == FP_ALTERNATEMODE)
      mode = 1;
    else if (fillOptions == FP_WINDINGMODE)
      mode = 0;
    else
      return 0;
    if (XlSetFillMode(pdev, mode) != 0) return 0;
  }
  return 1;
}

namespace xl_brush {

// A pen keeps only these four operations and falls back to 0xF0, plain copy: 0x5A becomes 0xF0 for
// role 1 but stays 0x5A for a brush.
BYTE PenRop(int role, BYTE rop3) {
  if (role == 1 && rop3 != 0xA0 && rop3 != 0xAA && rop3 != 0xF0 && rop3 != 0xFA) return 0xF0;
  return rop3;
}

}  // namespace xl_brush

int BrushSelect(RenderPDev* pdev, int role, const POINTL* origin, BRUSHOBJ* brush,
                const ROP4* rop4) {
  const int pass = role < 0 ? 1 : 0;
  role = role < 0 ? -role : role;
  // Without a brush only the raster operation and the opaque modes are set; the source selected
  // before stays in force.
  if (brush == nullptr) {
    if (rop4 != nullptr && XlSetROP(pdev, xl_brush::PenRop(role, BYTE(*rop4))) != 0) return 0;
    if (XlSetPaintTxMode(pdev, 0) != 0 || XlSetSourceTxMode(pdev, 0) != 0) return 0;
    return 1;
  }
  const RealizedBrush* rb = nullptr;
  if (brush->iSolidColor == kBrushNotSolid) {
    // GDI realises the brush on demand through the driver's realise call, so null means that it
    // could not be built.
    rb = static_cast<const RealizedBrush*>(BRUSHOBJ_pvGetRbrush(brush));
    if (rb == nullptr) return 0;
  }
  int transparency = 1;
  if (rop4 != nullptr) {
    if (XlSetROP(pdev, xl_brush::PenRop(role, BYTE(*rop4))) != 0) return 0;
    // Background operation 0xAA leaves the destination unchanged, so a two-colour pattern must not
    // paint its background.
    if (BYTE(*rop4 >> 8) == 0xAA) transparency = 2;
  }
  if (rb == nullptr) {
    const ULONG c = brush->iSolidColor;
    const BYTE bgr[3] = {BYTE(c), BYTE(c >> 8), BYTE(c >> 16)};
    if (PgIsStampOrHeaderMode(pdev) && PgGetStampPassValue(pdev) != 0) {
      LONG result = 0;
      // The colour is recorded here because the first stamp pass draws only in black and white;
      // without this the detection would not see the real colour until the second pass.
      if (ColorDetectPixels(&result, &pdev->colorCollector, pdev, bgr, 1, 1, nullptr, 0, 4, 24) !=
          0)
        return 0;
      if (XlSetPaintTxMode(pdev, 1) != 0 || XlSetSourceTxMode(pdev, 1) != 0) return 0;
      BrushSetStampPattern(pdev, role, bgr, pass);
      return 1;
    }
    if (XlSetPaintTxMode(pdev, 0) != 0 || XlSetSourceTxMode(pdev, 0) != 0) return 0;
    return BrushSetSolidColor(pdev, bgr, role, 0) != 0 ? 1 : 0;
  }
  const auto* base = reinterpret_cast<const BYTE*>(rb);
  const auto* table = reinterpret_cast<const DWORD*>(base + rb->paletteOffset);
  // Without a colour table a hatch draws black lines on white, a bitmap 0 as black.
  const bool hatch = rb->hatchStyle < HS_DDI_MAX;
  auto entry = [&](DWORD i, BYTE* out) {
    const DWORD v = i < rb->paletteCount ? table[i] : ((i == 0) == hatch ? 0xFFFFFFu : 0u);
    out[0] = BYTE(v);
    out[1] = BYTE(v >> 8);
    out[2] = BYTE(v >> 16);
  };
  BYTE e0[3], e1[3];
  entry(0, e0);
  entry(1, e1);
  if (hatch) {
    // The colours go in swapped, as the clear bits of a hatch are its lines: entry 1 colours the
    // lines and entry 0 the background, the part dropped when transparent.
    BrushSetMonoPattern(pdev, role, transparency, e1, e0, origin, 16, 16,
                        kHatchPatterns[rb->hatchStyle], 1);
    return 1;
  }
  // Just the one-bit format honours the transparency; deeper bitmaps are drawn opaque.
  if (rb->format == 1) {
    BrushSetMonoPattern(pdev, role, transparency, e0, e1, origin, rb->cx, rb->cy, BrushBits(rb), 0);
    return 1;
  }
  BrushSetBitmapPattern(pdev, role, origin, rb);
  return 1;
}

// Returns 1 for colour, with three bytes per pixel and blue first, 2 for grey, with one byte per
// pixel, and 0 on failure. The output needs room for three bytes per pixel even when the result is
// grey. Detection runs first because the matching takes its result.
int BrushConvertColors(RenderPDev* pdev, const BYTE* colours, DWORD count, DWORD rows, BYTE* out,
                       int text) {
  if (pdev == nullptr || colours == nullptr || out == nullptr) return 0;
  LONG result = 0;
  if (ColorDetectPixels(&result, &pdev->colorCollector, pdev, colours, count, rows, nullptr, 0, 4,
                        24) != 0)
    return 0;
  const DWORD detection = DWORD(result);
  const int k = ColorMatchSolidColor(pdev->colorMatch, &detection, pdev, pdev, colours, out, count,
                                     rows, text == 1 ? 0 : 1, FALSE);
  if (k == 2) {
    // The matching leaves three equal bytes a grey colour; one byte each goes on.
    const size_t n = size_t(count) * rows;
    // Packing in place works from the front: the read position i * 3 is never behind the write
    // position i, so no unread value is overwritten.
    for (size_t i = 0; i < n; ++i) out[i] = out[i * 3];
  }
  return k == 1 || k == 2 ? k : 0;
}

// Kind is a bit mask here, so 3 sets pen and brush from a single conversion. The colour space is
// set before the colour that is to be read in it.
int BrushSetSolidColor(RenderPDev* pdev, const BYTE* bgr, int kind, int text) {
  BYTE out[3] = {};
  const int k = BrushConvertColors(pdev, bgr, 1, 1, out, text);
  if (k == 0) return 0;
  if (k == 2) {
    XlSetColorSpace(pdev, kXlSpaceGray);
    if (kind & 1) XlSetPenGray(pdev, out[0]);
    if (kind & 2) XlSetBrushGray(pdev, out[0]);
  } else {
    XlSetColorSpace(pdev, kXlSpaceRgb);
    if (kind & 1) XlSetPenRGB(pdev, out[2], out[1], out[0]);
    if (kind & 2) XlSetBrushRGB(pdev, out[2], out[1], out[0]);
  }
  return 1;
}

// Writes the pen first and then the brush, each with its own conversion. Null bits are accepted
// and end as a solid in c0.
void BrushSetMonoPattern(RenderPDev* pdev, int kind, int transparency, const BYTE* c0,
                         const BYTE* c1, const POINTL* origin, LONG cx, LONG cy, const BYTE* bits,
                         int scaleSelector) {
  if (pdev == nullptr || c0 == nullptr || c1 == nullptr) return;
  if (kind & 1)
    xl_brush::MonoPatternOne(pdev, 1, transparency, c0, c1, origin, cx, cy, bits, scaleSelector);
  if (kind & 2)
    xl_brush::MonoPatternOne(pdev, 2, transparency, c0, c1, origin, cx, cy, bits, scaleSelector);
}

void BrushSetBitmapPattern(RenderPDev* pdev, int kind, const POINTL* origin,
                           const RealizedBrush* brush) {
  if (pdev == nullptr || brush == nullptr) return;
  if (kind & 1) xl_brush::BitmapPatternOne(pdev, 1, origin, brush);
  if (kind & 2) xl_brush::BitmapPatternOne(pdev, 2, origin, brush);
}

// Gives the size of a pattern pixel in 1/1200 units. With item 386 at 1 it cancels the dpi in
// DestinationSize, so 8 pixels stay 8. Otherwise item 348 sets the coarseness: 300 gives 4. Whole
// division can reach 0, for example 1200 halved, and DestinationSize then falls back to the pixel
// count.
LONG BrushPatternScale(const RenderPDev* pdev, int fullSize) {
  if (Qvpf::ItemGetUInt16(pdev, 386) == 1) {
    const WORD dpi = Qvpf::ItemGetUInt16(pdev, 20);
    return dpi != 0 ? 1200 / dpi : 1;
  }
  const WORD res = Qvpf::ItemGetUInt16(pdev, 348);
  LONG l = res != 0 ? 1200 / res : 1;
  if (fullSize == 0) l /= 2;
  return l;
}

// Two passes over the same area, in this order. The first ANDs black into the clear bits of the
// mesh and leaves the rest through white; the second ORs the colour into those blackened pixels,
// with black leaving the others alone.
void BrushSetStampPattern(RenderPDev* pdev, int kind, const BYTE* bgr, int secondPass) {
  if (secondPass == 0) {
    XlSetROP(pdev, 0xA0);
    BrushSetMonoPattern(pdev, kind, 1, xl_brush::kBlack, xl_brush::kWhite, nullptr, 8, 8,
                        kStampMesh, -1);
    return;
  }
  XlSetROP(pdev, 0xFA);
  BrushSetMonoPattern(pdev, kind, 1, bgr, xl_brush::kBlack, nullptr, 8, 8, kStampMesh, -1);
}

// Item 348 is overwritten before the pattern is made, because BrushPatternScale reads it there;
// the caller has to save and restore it. The set bits are white and leave the page under AND, so
// alpha 224 and above gives a solid white that changes nothing.
void BrushSetAlphaPattern(RenderPDev* pdev, BYTE alpha) {
  const AlphaDither& d = kAlphaDither[alpha >> 5];
  if (d.resolution != 0) {
    const DWORD v = d.resolution;
    Qvpf::ItemWrite(348, pdev, &v);
  }
  XlSetROP(pdev, 0xA0);
  BYTE rows[32] = {};
  for (int r = 0; r < 8; ++r) rows[r * 4] = d.row;
  BrushSetMonoPattern(pdev, 2, 1, xl_brush::kBlack, xl_brush::kWhite, nullptr, 8, 8, rows, -1);
}

BOOL RenderAlphaBlendSetup(SURFOBJ* surface, const BLENDFUNCTION* blend, ROP4* rop4) {
  if (blend == nullptr || rop4 == nullptr || blend->BlendOp != AC_SRC_OVER ||
      blend->BlendFlags != 0 || blend->AlphaFormat > AC_SRC_ALPHA)
    return FALSE;
  RenderPDev* pdev = RenderPDevOfSurface(surface);
  if (pdev == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const BYTE alpha = blend->SourceConstantAlpha;
  // The two ends need no dither: 255 copies the source and 0 leaves the destination, and the
  // caller's rop4 is replaced to match.
  if (alpha == 255) {
    *rop4 = 0xCCCC;
    return XlSetROP(pdev, 0xCC) == 0;
  }
  if (alpha == 0) {
    *rop4 = 0xAAAA;
    return XlSetROP(pdev, 0xAA) == 0;
  }
  if (XlSetROP(pdev, BYTE(*rop4 >> 8)) != 0) return FALSE;
  // BrushSetAlphaPattern may change this item, and later patterns would be drawn at the wrong
  // scale if it were not put back.
  const DWORD saved = Qvpf::ItemGetUInt16(pdev, 348);
  XlSetPaintTxMode(pdev, 1);
  XlSetSourceTxMode(pdev, 1);
  BrushSetAlphaPattern(pdev, alpha);
  Qvpf::ItemWrite(348, pdev, &saved);
  return TRUE;
}

// Returns 1 on success. Geometric lines carry their width and dashes as floats, cosmetic ones as
// integers, so each branch must read its own member of the unions.
int XlSetLineAttributes(RenderPDev* pdev, LINEATTRS* line) {
  if (pdev == nullptr || line == nullptr) return 0;
  if ((line->fl & LA_GEOMETRIC) != 0) {
    const BYTE join = line->iJoin == JOIN_BEVEL ? 2 : line->iJoin == JOIN_MITER ? 0 : 1;
    const BYTE cap = line->iEndCap == ENDCAP_ROUND ? 1 : line->iEndCap == ENDCAP_SQUARE ? 2 : 0;
    if (XlSetLineJoin(pdev, join) != 0 || XlSetLineCap(pdev, cap) != 0) return 0;
    // Raises a limit below 1 in the caller's structure, not just in a local copy.
    if (line->eMiterLimit < 1.0f) line->eMiterLimit = 1.0f;
    const FLOAT limit = line->eMiterLimit;
    // Whole limits such as 10.0 take the integer call; 2.5 is written as a real and remembered
    // separately, so it is not sent again while unchanged.
    if (limit <= 65535.0f && limit == FLOAT(WORD(limit))) {
      if (XlSetMiterLimit(pdev, WORD(limit)) != 0) return 0;
    } else if (limit != pdev->xl.miterLimitReal) {
      if (XlWriteReal32(pdev, limit) != 0 || XlWriteAttrId(pdev, kXlaMiterLength) != 0 ||
          OutPutByte(pdev, kXlOpSetMiterLimit) != 0)
        return 0;
      pdev->xl.miterLimitReal = limit;
      pdev->xl.miterLimit = 0xFFFFFFFFu;  // no integer limit known
    }
    const FLOAT w = line->elWidth.e;
    // The fraction is cut, 2.7 becoming 2, and a width outside the WORD range becomes 0.
    if (XlSetPenWidth(pdev, WORD(w > 0 && w < 65536.0f ? LONG(w) : 0)) != 0) return 0;
    return XlSetDashStyle(pdev, line->cstyle, line->pstyle, line->elStyleState, line->fl, 1);
  }
  if (XlSetPenWidth(pdev, WORD(line->elWidth.l)) != 0) return 0;
  if ((line->fl & LA_ALTERNATE) != 0) {
    // An alternate line is one unit on and one off, unscaled, whatever style array the caller
    // gave.
    FLOAT_LONG alt[2];
    alt[0].l = 1;
    alt[1].l = 1;
    return XlSetDashStyle(pdev, 2, alt, line->elStyleState, line->fl, 1);
  }
  ULONG_PTR u = Qvpf::ItemGetValueOrDefault(pdev, 467, Qvpf::kItemTypeUInt8, 1);
  if (u == Qvpf::kItemNoValue) u = 0;
  u &= 0xFF;
  // Missing, zero or too large values all become 24. At dpi 1200 a value of 3 gives a scale of 3 *
  // 1200 / 600 = 6 per style unit.
  if (u == 0 || u > 24) u = 24;
  const LONG scale = LONG(u) * Qvpf::ItemGetUInt16(pdev, 20) / 600;
  return XlSetDashStyle(pdev, line->cstyle, line->pstyle, line->elStyleState, line->fl, scale);
}

int XlSetDashStyle(RenderPDev* pdev, ULONG count, const FLOAT_LONG* style, FLOAT_LONG state,
                   FLONG flags, LONG scale) {
  if (count == 0 || style == nullptr) {
    XlSetLineSolid(pdev);
    return 1;
  }
  const bool geometric = (flags & LA_GEOMETRIC) != 0;
  auto whole = [geometric](FLOAT_LONG v) -> int64_t {
    return geometric ? int64_t(v.e) : int64_t(v.l);
  };
  std::vector<WORD> entries;
  try {
    entries.resize(count);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  auto element = [&](ULONG i) -> WORD {
    const int64_t e = geometric ? int64_t(style[i].e) : int64_t(style[i].l & 0xFFFF);
    return WORD(e * scale);
  };
  int64_t offset = whole(state);
  // The device pattern has to begin with a dash. For a start gap the last element moves to the
  // front and the offset skips it: {3, 7} becomes {7, 3} with 7 added, so drawing starts in the
  // gap of 3.
  if ((flags & LA_STARTGAP) != 0) {
    entries[0] = element(count - 1);
    for (ULONG i = 1; i < count; ++i) entries[i] = element(i - 1);
    offset += whole(style[count - 1]);
  } else {
    for (ULONG i = 0; i < count; ++i) entries[i] = element(i);
  }
  // The offset takes the same scale as the entries; otherwise the start would fall at another
  // place in the pattern.
  XlSetLineDash(pdev, WORD(std::min<ULONG>(count, 0xFFFF)), entries.data(),
                SHORT(int64_t(scale) * offset));
  return 1;
}

// Turns the image clockwise into unpadded rows and returns 0 on success, 1 on failure. The result
// lies in the cache's own buffer, so it lasts only until the next call with that cache and is not
// for the caller to free.
int ImgRotatePixels90(RotateCache* cache, DWORD width, DWORD height, LONG stride,
                      DWORD bitsPerPixel, const BYTE* source, BYTE** out) {
  if (bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) return 1;
  if (cache == nullptr || source == nullptr || out == nullptr) return 1;
  const size_t bpp = bitsPerPixel / 8;
  const uint64_t need = uint64_t(width) * height * bpp;
  if (need > 0xFFFFFFFFu) return 1;
  if (cache->buffer == nullptr || cache->capacity < need) {
    // The new block is obtained before the old one is freed, so a failed allocation leaves the
    // cache as it was.
    auto* block = static_cast<BYTE*>(GlobalAlloc(GPTR, SIZE_T(std::max<uint64_t>(need, 1))));
    if (block == nullptr) return 1;
    if (cache->buffer != nullptr) GlobalFree(cache->buffer);
    cache->buffer = block;
    cache->capacity = DWORD(std::max<uint64_t>(need, 1));
  } else {
    std::memset(cache->buffer, 0, cache->capacity);
  }
  const size_t outRow = size_t(height) * bpp;
  for (DWORD j = 0; j < height; ++j) {
    // The stride is signed and multiplied in 64 bits, so bottom-up sources work.
    const BYTE* row = source + int64_t(j) * stride;
    for (DWORD i = 0; i < width; ++i)
      std::memcpy(cache->buffer + i * outRow + (height - 1 - j) * bpp, row + i * bpp, bpp);
  }
  *out = cache->buffer;
  return 0;
}
