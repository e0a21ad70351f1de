// pf/render/xl/include/qvrender/text_output.h - text output and glyph handling
// One batch of glyphs of a GDI text call becomes one PCL XL Text operator in one of three
// font kinds: a device font (kind 0) named with its symbol set, a downloaded TrueType
// soft font (kind 1) or a downloaded bitmap soft font (kind 2). The character attributes
// come from the font's transform, decomposed with single-precision series. Red text is
// found by its colour and marked with an underline bar or a shading pattern.
#pragma once

#include "qvrender/font_download.h"
#include "qvrender/render_pdev.h"
#include "qvrender/text_attributes.h"
#include "win/types.h"
#include "win/winddi.h"

namespace Qvpf {

/// Font kinds of a batch of glyphs.
enum TextFontKind : int {
  kTextKindDevice = 0,
  kTextKindTrueType = 1,
  kTextKindBitmap = 2,
};

/// No device font.
inline constexpr DWORD kTextNoDeviceFont = 0xFFFF;

/// The ROP pair of \p mix: the background ROP3 in the high byte, the foreground's low.
ROP4 TextMixRop(MIX mix);

/// One batch of \p count glyphs with their characters \p chars; \p pass 1 draws the
/// stamp's second pass. 1, or 0 (also for null \p chars with glyphs).
int TextOutputGlyphRun(RenderPDev* pdev, BRUSHOBJ* foreground, ULONG count, GLYPHPOS* glyphs,
                       FONTOBJ* font, STROBJ* str, LPCWSTR chars, MIX mix, int pass);
/// The text ROP, transfer modes and a solid (or stamp) brush of the foreground colour.
/// 1, or 0.
int TextSelectBrush(RenderPDev* pdev, BRUSHOBJ* foreground, MIX mix, int pass);
/// The kind of the batch and, for kind 0, its index in the device-font table
/// (kTextNoDeviceFont otherwise). 0, or -1 for a device font that is not in the table or
/// a failed substitution.
int TextSelectFontKind(RenderPDev* pdev, FONTOBJ* font, STROBJ* str, int* kind, DWORD* index);
/// The device font standing in for a TrueType font by item 292 (0 or 2): \p index set,
/// or kTextNoDeviceFont. 0; -1 when the lookups fail; 1 for another item value.
int FontFindSubstitute(RenderPDev* pdev, FONTOBJ* font, DWORD* index);
/// Rewrites the \p count characters \p chars for the device font's character set and,
/// for a substituted TrueType font, falls back to a downloaded kind when the device font
/// lacks a character. Always 0.
int TextCheckDeviceChars(RenderPDev* pdev, FONTOBJ* font, ULONG count, int* kind, WCHAR* chars,
                         DWORD index);
/// The attributes of the batch: transform, size, font name, modes, shear and bold; kind 1
/// becomes kind 2 for a vertical font or one whose tables cannot be loaded. 0, or -1.
int TextComputeAttributes(RenderPDev* pdev, FONTOBJ* font, STROBJ* str, int* kind, DWORD index,
                          TextAttributes* attrs, TtFontTables* tables, IFIMETRICS* ifi);
/// angle, scaleX, scaleY and shearX of the matrix (shearY 0). 0.
int TextDecomposeTransform(FLOAT m11, FLOAT m12, FLOAT m21, FLOAT m22, TextAttributes* attrs);
/// fontName and symbolSet of \p kind; kind 2 then takes angle 0 and scale 1. 0.
int TextBuildFontName(RenderPDev* pdev, FONTOBJ* font, STROBJ* str, int kind, DWORD index,
                      IFIMETRICS* ifi, TextAttributes* attrs);
/// The text state, font, cursor, codes and spacing of one batch, then Text. 0, or -1.
int TextWriteRun(RenderPDev* pdev, FONTOBJ* font, STROBJ* str, ULONG count, const GLYPHPOS* glyphs,
                 const WORD* codes, const TextAttributes* attrs);

/// Whether the face name (\p ifi, may be null) begins with '@'.
bool TextIsVerticalFace(const IFIMETRICS* ifi);
/// The face name of \p ifi; an empty text when it has none.
LPCWSTR TextFaceName(const IFIMETRICS* ifi);

// --- Red-text marks --------------------------------------------------------------------

/// 1 when \p colour (red in bits 16-23) is a saturated red and the string is neither all
/// spaces nor scattered over the page; else 0.
int TextIsRedColour(ULONG colour, STROBJ* str);
/// 0 none (fewer than 2 glyphs or scattered), 1 horizontal, 2 vertical.
int TextRunDirection(const STROBJ* str, ULONG count, const GLYPHPOS* glyphs);
/// The mark of the job's marking mode (1 light and 2 dark shading, 3 underline) over or
/// under the string's background; rotated text gets none. 1, or 0.
int TextDrawRedMark(RenderPDev* pdev, BRUSHOBJ* foreground, STROBJ* str, FONTOBJ* font);

}  // namespace Qvpf

// --- Single-precision arithmetic of the character transform ---------------------------

/// The sine by ten terms of its series, folded at 3.141592.
FLOAT XfSine(FLOAT x);
/// The square root by Newton steps from above; 0 for x <= 0.
FLOAT XfSqrt(FLOAT x);
/// The arc tangent by a continued fraction of ten levels.
FLOAT XfArcTan(FLOAT x);
/// The square root of a * a + b * b (compare XfHypot, which avoids overflow).
FLOAT XfHypotSqrt(FLOAT a, FLOAT b);
/// The direction of (\p a, \p b) in whole degrees, 0-359.
int XfVectorAngle(FLOAT a, FLOAT b);
