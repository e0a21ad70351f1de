// pf/render/xl/include/qvrender/xl_brush.h - pens, brushes, patterns and raster operations
// Turns GDI brushes, line attributes and mixes into PCL XL pen and brush sources, raster
// patterns, transfer modes, ROP3 codes and line attributes; realises pattern brushes and
// approximates a constant-alpha blend by a dither pattern. Colours here are three bytes
// blue, green, red; the stream receives red, green, blue.
#pragma once

#include "qvrender/render_pdev.h"
#include "win/types.h"
#include "win/winddi.h"

/// The driver's realisation of a brush (allocated through BRUSHOBJ_pvAllocRbrush): the
/// header, the pixel bits, then paletteCount 32-bit entries at paletteOffset.
struct RealizedBrush {
  LONG cx, cy;
  DWORD format;  ///< 1 one bit, 2 four bits, 3 eight bits a pixel, 5 blue, green, red
  DWORD flags;   ///< the pattern surface's bitmap flags with bit 0 set
  DWORD paletteCount;
  DWORD paletteOffset;  ///< from the start of the record
  DWORD hatchStyle;     ///< 0-5 a standard hatch, 6 or more a bitmap pattern
};
/// The header's size; the pixel bits follow it.
inline constexpr DWORD kRealizedBrushHeader = sizeof(RealizedBrush);
inline BYTE* BrushBits(RealizedBrush* b) {
  return reinterpret_cast<BYTE*>(b) + kRealizedBrushHeader;
}
inline const BYTE* BrushBits(const RealizedBrush* b) {
  return reinterpret_cast<const BYTE*>(b) + kRealizedBrushHeader;
}
inline constexpr DWORD kBrushFormatDirect = 5;

/// Binary raster operation (code & 15) to ROP3, the pen as the pattern operand.
extern const BYTE kRop2ToRop3[16];
/// Hatch styles 0-5: 16 rows of four bytes (two pattern bytes, then 0xFF 0xFF).
extern const BYTE (&kHatchPatterns)[6][64];
/// The see-through mesh of stamps: 8 rows of four bytes.
extern const BYTE kStampMesh[32];
/// The alpha dither table by SourceConstantAlpha >> 5.
struct AlphaDither {
  WORD resolution;  ///< 0 leaves the pattern resolution unchanged
  BYTE row;
};
extern const AlphaDither kAlphaDither[8];

/// The render context of a drawing surface's PDEV when both signatures are in place, else
/// null.
Qvpf::RenderPDev* RenderPDevOfSurface(SURFOBJ* surface);

/// DrvRealizeBrush: the realisation of \p pattern (or of hatch \p hatch below 6).
BOOL RenderRealizeBrush(BRUSHOBJ* brush, SURFOBJ* target, SURFOBJ* pattern, SURFOBJ* mask,
                        XLATEOBJ* xlate, ULONG hatch);

/// Line attributes, ROP, pen and brush of a path call. \p kind 1 stroke, 2 fill, 3 both;
/// \p pass 1 the second stamp pass. 1, or 0 (also for fill options other than 1 and 2).
int PathSetPenBrush(Qvpf::RenderPDev* pdev, BRUSHOBJ* stroke, LINEATTRS* line, BRUSHOBJ* fill,
                    const POINTL* origin, MIX mix, FLONG fillOptions, int kind, int pass);

/// ROP and the pen (role 1) or brush (role 2) source of \p brush; -1 and -2 select the
/// second stamp pass. \p rop4 null: no ROP. 1, or 0.
int BrushSelect(Qvpf::RenderPDev* pdev, int role, const POINTL* origin, BRUSHOBJ* brush,
                const ROP4* rop4);

/// A solid colour for \p kind 1 pen, 2 brush, 3 both; \p text 1 converts as text. 1, or 0.
int BrushSetSolidColor(Qvpf::RenderPDev* pdev, const BYTE* bgr, int kind, int text);

/// Records \p count x \p rows colours for the colour detection and matches them into
/// \p out. 1 colour (three bytes a colour), 2 grey (one byte a colour), 0 failure.
int BrushConvertColors(Qvpf::RenderPDev* pdev, const BYTE* colours, DWORD count, DWORD rows,
                       BYTE* out, int text);

/// A two-colour one-bit pattern; \p transparency 1 opaque, 2 transparent; \p c0 for 0 bits.
void BrushSetMonoPattern(Qvpf::RenderPDev* pdev, int kind, int transparency, const BYTE* c0,
                         const BYTE* c1, const POINTL* origin, LONG cx, LONG cy, const BYTE* bits,
                         int scaleSelector);
void BrushSetBitmapPattern(Qvpf::RenderPDev* pdev, int kind, const POINTL* origin,
                           const RealizedBrush* brush);
void BrushSetStampPattern(Qvpf::RenderPDev* pdev, int kind, const BYTE* bgr, int secondPass);
void BrushSetAlphaPattern(Qvpf::RenderPDev* pdev, BYTE alpha);
/// The multiplier of pattern destination sizes (1200ths of an inch a pattern pixel).
LONG BrushPatternScale(const Qvpf::RenderPDev* pdev, int fullSize);

/// ROP and dither pattern of a constant-alpha blend; \p rop4 in: the caller's, out: the one
/// to blit with. TRUE when the SetROP was written.
BOOL RenderAlphaBlendSetup(SURFOBJ* surface, const BLENDFUNCTION* blend, ROP4* rop4);

/// Join, cap, miter limit, width and dash of \p line (its miter limit may be raised to 1).
int XlSetLineAttributes(Qvpf::RenderPDev* pdev, LINEATTRS* line);
/// The dash of \p count elements of \p style (floats with LA_GEOMETRIC) times \p scale.
int XlSetDashStyle(Qvpf::RenderPDev* pdev, ULONG count, const FLOAT_LONG* style, FLOAT_LONG state,
                   FLONG flags, LONG scale);

/// The result buffer of ImgRotatePixels90, kept by the caller.
struct RotateCache {
  DWORD capacity;
  BYTE* buffer;  ///< GlobalAlloc'd; freed by the owner with GlobalFree
};
/// A quarter turn clockwise of \p width x \p height pixels of \p bitsPerPixel (8-32) into
/// \p cache: h pixels a row, w rows, packed. 0, or 1.
int ImgRotatePixels90(RotateCache* cache, DWORD width, DWORD height, LONG stride,
                      DWORD bitsPerPixel, const BYTE* source, BYTE** out);
