// pf/render/xl/include/qvrender/xl_emit.h - PCL XL operator emitters over the cached
// graphics state
// One emitter per operator. An emitter with a cache entry writes nothing (and answers 0)
// when the cache shows the device already holds that state; after a successful write it
// records the new state. On failure the cache stays as it was, so the state is written
// again at the next use. Coordinates are 32-bit device pixels, fitted into the stream's
// 16-bit values by a temporary page origin and scale around the operator.
#pragma once

#include "qvrender/render_pdev.h"
#include "qvrender/xl_state.h"
#include "win/types.h"

/// Attribute ids and operators the emitters write.
enum XlAttr : WORD {
  kXlaPaletteDepth = 0x02,
  kXlaColorSpace = 0x03,
  kXlaNullBrush = 0x04,
  kXlaNullPen = 0x05,
  kXlaPaletteData = 0x06,
  kXlaPatternSelectID = 0x08,
  kXlaGrayLevel = 0x09,
  kXlaRGBColor = 0x0B,
  kXlaPatternOrigin = 0x0C,
  kXlaMediaSize = 0x25,
  kXlaMediaSource = 0x26,
  kXlaOrientation = 0x28,
  kXlaPageAngle = 0x29,
  kXlaPageOrigin = 0x2A,
  kXlaPageScale = 0x2B,
  kXlaROP3 = 0x2C,
  kXlaTxMode = 0x2D,
  kXlaCustomMediaSize = 0x2F,
  kXlaCustomMediaSizeUnits = 0x30,
  kXlaBoundingBox = 0x42,
  kXlaDashOffset = 0x43,
  kXlaEndPoint = 0x45,
  kXlaFillMode = 0x46,
  kXlaLineCapStyle = 0x47,
  kXlaLineJoinStyle = 0x48,
  kXlaMiterLength = 0x49,
  kXlaLineDashStyle = 0x4A,
  kXlaPenWidth = 0x4B,
  kXlaPoint = 0x4C,
  kXlaSolidLine = 0x4E,
  kXlaClipRegion = 0x53,
  kXlaClipMode = 0x54,
  kXlaColorDepth = 0x62,
  kXlaBlockHeight = 0x63,
  kXlaColorMapping = 0x64,
  kXlaCompressMode = 0x65,
  kXlaDestinationSize = 0x67,
  kXlaPatternPersistence = 0x68,
  kXlaPatternDefineID = 0x69,
  kXlaSourceHeight = 0x6B,
  kXlaSourceWidth = 0x6C,
  kXlaStartLine = 0x6D,
  kXlaPadBytesMultiple = 0x6E,
  kXlaCommentData = 0x81,
  kXlaCharAngle = 0xA1,
  kXlaCharCode = 0xA2,
  kXlaCharDataSize = 0xA3,
  kXlaCharScale = 0xA4,
  kXlaCharShear = 0xA5,
  kXlaCharSize = 0xA6,
  kXlaFontHeaderLength = 0xA7,
  kXlaFontName = 0xA8,
  kXlaFontFormat = 0xA9,
  kXlaSymbolSet = 0xAA,
  kXlaTextData = 0xAB,
  kXlaCharSubModeArray = 0xAC,
  kXlaWritingMode = 0xAD,
  kXlaXSpacingData = 0xAF,
  kXlaYSpacingData = 0xB0,
  kXlaCharBoldValue = 0xB1,
};

enum XlOp : BYTE {
  kXlOpBeginPage = 0x43,
  kXlOpComment = 0x47,
  kXlOpBeginFontHeader = 0x4F,
  kXlOpReadFontHeader = 0x50,
  kXlOpReadChar = 0x53,
  kXlOpRemoveFont = 0x55,
  kXlOpSetCharAttributes = 0x56,
  kXlOpSetClipReplace = 0x62,
  kXlOpSetCharAngle = 0x64,
  kXlOpSetCharScale = 0x65,
  kXlOpSetCharShear = 0x66,
  kXlOpSetBrushSource = 0x63,
  kXlOpSetClipRectangle = 0x68,
  kXlOpSetClipToPage = 0x69,
  kXlOpSetColorSpace = 0x6A,
  kXlOpSetCursor = 0x6B,
  kXlOpSetFillMode = 0x6E,
  kXlOpSetFont = 0x6F,
  kXlOpSetLineDash = 0x70,
  kXlOpSetLineCap = 0x71,
  kXlOpSetLineJoin = 0x72,
  kXlOpSetMiterLimit = 0x73,
  kXlOpSetPageDefaultCTM = 0x74,
  kXlOpSetPageOrigin = 0x75,
  kXlOpSetPageRotation = 0x76,
  kXlOpSetPageScale = 0x77,
  kXlOpSetPaintTxMode = 0x78,
  kXlOpSetPenSource = 0x79,
  kXlOpSetPenWidth = 0x7A,
  kXlOpSetROP = 0x7B,
  kXlOpSetSourceTxMode = 0x7C,
  kXlOpSetCharBoldValue = 0x7D,
  kXlOpSetClipMode = 0x7F,
  kXlOpSetCharSubMode = 0x81,
  kXlOpPaintPath = 0x86,
  kXlOpEllipse = 0x98,
  kXlOpLinePath = 0x9B,
  kXlOpRectangle = 0xA0,
  kXlOpText = 0xA8,
  kXlOpBeginRastPattern = 0xB3,
  kXlOpReadRastPattern = 0xB4,
  kXlOpEndRastPattern = 0xB5,
};

/// Colour spaces.
inline constexpr BYTE kXlSpaceGray = 1;
inline constexpr BYTE kXlSpaceRgb = 2;

/// Sets every cached value to unknown (the page matrix and the font list are kept).
/// 0; -1 for a null PDEV.
int XlResetGraphicsState(Qvpf::RenderPDev* pdev);

// --- Colour space and sources --------------------------------------------------------

int XlSetColorSpace(Qvpf::RenderPDev* pdev, BYTE space);
/// The colour space with a palette of \p length bytes, padded with zeros to 6, 48 or 768
/// bytes (RGB) or 2, 16 or 256 bytes (other spaces). A longer palette: -1, nothing written.
int XlSetColorSpacePalette(Qvpf::RenderPDev* pdev, BYTE space, BYTE depth, WORD length,
                           const BYTE* palette);
int XlSetBrushNull(Qvpf::RenderPDev* pdev);
int XlSetPenNull(Qvpf::RenderPDev* pdev);
int XlSetBrushGray(Qvpf::RenderPDev* pdev, BYTE level);
int XlSetPenGray(Qvpf::RenderPDev* pdev, BYTE level);
int XlSetBrushRGB(Qvpf::RenderPDev* pdev, BYTE red, BYTE green, BYTE blue);
int XlSetPenRGB(Qvpf::RenderPDev* pdev, BYTE red, BYTE green, BYTE blue);

/// A raster pattern for the brush or pen (pattern id 0, temporary).
struct XlPattern {
  BYTE space;
  BYTE paletteDepth;
  WORD paletteLength;  ///< bytes; 0 without a palette
  const BYTE* palette;
  BYTE colorMapping;
  BYTE colorDepth;
  WORD sourceWidth, sourceHeight;
  WORD destinationWidth, destinationHeight;
  BYTE padBytesMultiple;  ///< 0 and 4 are not written
  DWORD dataLength;
  const BYTE* data;
  SHORT originX, originY;
};
/// Skipped when the brush holds a pattern of the same space, palette and bits (size and
/// origin are not compared); patterns over 192 bytes are written every time.
int XlSetBrushPattern(Qvpf::RenderPDev* pdev, const XlPattern& pattern);
int XlSetPenPattern(Qvpf::RenderPDev* pdev, const XlPattern& pattern);

// --- Line, fill and transfer attributes ------------------------------------------------

int XlSetFillMode(Qvpf::RenderPDev* pdev, BYTE mode);
int XlSetMiterLimit(Qvpf::RenderPDev* pdev, WORD limit);
int XlSetLineCap(Qvpf::RenderPDev* pdev, BYTE cap);
int XlSetLineJoin(Qvpf::RenderPDev* pdev, BYTE join);
int XlSetLineSolid(Qvpf::RenderPDev* pdev);
/// Dash arrays of more than 20 entries are written every time.
int XlSetLineDash(Qvpf::RenderPDev* pdev, WORD count, const WORD* entries, SHORT offset);
int XlSetPenWidth(Qvpf::RenderPDev* pdev, WORD width);
int XlSetPaintTxMode(Qvpf::RenderPDev* pdev, BYTE mode);
int XlSetSourceTxMode(Qvpf::RenderPDev* pdev, BYTE mode);
int XlSetROP(Qvpf::RenderPDev* pdev, BYTE rop3);

// --- Clip ----------------------------------------------------------------------------

/// The current path becomes the clip (never skipped).
int XlSetClipReplace(Qvpf::RenderPDev* pdev);
int XlSetClipRectangle(Qvpf::RenderPDev* pdev, LONG left, LONG top, LONG right, LONG bottom);
int XlClipToPage(Qvpf::RenderPDev* pdev);
int XlSetClipModeEvenOdd(Qvpf::RenderPDev* pdev);

// --- Coordinate fitting ------------------------------------------------------------

/// A temporary page origin and scale that lets 16-bit values stand for 32-bit pixels.
struct CoordinateFit {
  LONG originX, originY;
  SHORT angle;  ///< degrees; 0 as computed here
  FLOAT scaleX, scaleY;
};
inline constexpr CoordinateFit kXlIdentityFit{0, 0, 0, 1.0f, 1.0f};

/// Fits \p count points in place: the identity when all lie in -32768..32767; else moved
/// by the centre of their bounds and, when they span more than 65535, divided by the
/// smallest whole divisor that fits them. 0; -1 without points.
int XlFitCoordinates(Qvpf::RenderPDev* pdev, DWORD count, POINTL* points, CoordinateFit* fit);
/// A raw point through \p fit.
POINTL XlFitPoint(const CoordinateFit& fit, POINTL point);
/// The difference \p point - \p reference through \p fit (no origin).
POINTL XlFitDelta(const CoordinateFit& fit, POINTL point, POINTL reference);
/// Makes the device read fitted values as device pixels: origin steps, rotation, scale.
int XlPushFit(Qvpf::RenderPDev* pdev, const CoordinateFit& fit);
/// Undoes XlPushFit in reverse order.
int XlPopFit(Qvpf::RenderPDev* pdev, const CoordinateFit& fit);

// --- Coordinates, shapes and painting ----------------------------------------------------

int XlSetCursor(Qvpf::RenderPDev* pdev, POINTL point);
int XlWriteLineTo(Qvpf::RenderPDev* pdev, POINTL end);
int XlWriteEllipse(Qvpf::RenderPDev* pdev, const RECTL& box);
int XlWriteRectangle(Qvpf::RenderPDev* pdev, const RECTL& box);
/// Paint kinds: 1 stroke (brush made null first), 2 fill (pen made null first), 3 both.
int XlPaintPath(Qvpf::RenderPDev* pdev, int kind);
int XlSetPageOrigin(Qvpf::RenderPDev* pdev, SHORT x, SHORT y);
/// Angles beyond one turn are brought into -360..-1 or 1..360 by whole turns.
int XlSetPageRotation(Qvpf::RenderPDev* pdev, LONG angle);
int XlSetPageScale(Qvpf::RenderPDev* pdev, FLOAT sx, FLOAT sy);
/// The page matrix as page rotation, default CTM, origin steps, rotation and scale.
int XlWriteMatrix(Qvpf::RenderPDev* pdev, const Qvpf::XlMatrix& m);
/// The length of (a, b) without overflow (three rounds of Moler and Morrison).
FLOAT XfHypot(FLOAT a, FLOAT b);

/// The text (without its NUL) as CommentData of a Comment. -1 for a null text.
int XlWriteComment(Qvpf::RenderPDev* pdev, const char* text);
/// Bit 0x8000 of the media source leaves it out; of the media size selects the custom
/// size in millimetres.
int XlWriteBeginPage(Qvpf::RenderPDev* pdev, WORD mediaSource, WORD mediaSize, FLOAT customWidth,
                     FLOAT customHeight);

// --- Fonts ---------------------------------------------------------------------------

int XlWriteBeginFontHeader(Qvpf::RenderPDev* pdev, WORD nameLength, const BYTE* name);
int XlWriteReadFontHeader(Qvpf::RenderPDev* pdev, WORD length, const BYTE* data);
int XlWriteReadChar(Qvpf::RenderPDev* pdev, WORD code, DWORD size, const BYTE* data);
int XlWriteRemoveFont(Qvpf::RenderPDev* pdev, WORD nameLength, const BYTE* name);
/// Skipped while the text state is known and name, size and symbol set are the cached
/// ones; the cache takes the font only after it was written.
int XlSetFont(Qvpf::RenderPDev* pdev, WORD nameLength, const char* name, FLOAT size,
              WORD symbolSet);
