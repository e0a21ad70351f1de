// pf/render/include/qvrender/xl_state.h - the PCL XL graphics state the device holds
// The emitters of pf/render/xl/ write an operator only when this cache shows that the
// device holds another state, and record the new state after a successful write. A reset
// marks every value unknown, so that the next use of each operator writes it again.
#pragma once

#include "win/types.h"

namespace Qvpf {

/// A page matrix: (x, y) becomes (x*m11 + y*m21 + dx, x*m12 + y*m22 + dy).
struct XlMatrix {
  FLOAT m11, m12, m21, m22, dx, dy;
};
static_assert(sizeof(XlMatrix) == 24);

/// The page matrix last written, with its validity flag.
struct XlMatrixCache {
  DWORD valid;
  XlMatrix matrix;
};

/// Source states of the brush and the pen.
enum XlSourceState : DWORD {
  kXlSourceNull = 0,
  kXlSourceGray = 1,
  kXlSourceRgb = 2,
  kXlSourcePattern = 3,
  kXlSourceUnknown = 4,
};

/// Clip states of the device.
enum XlClipState : DWORD {
  kXlClipPage = 0,
  kXlClipRectangle = 1,
  kXlClipPath = 2,
  kXlClipUnknown = 4,
};

inline constexpr DWORD kXlPaletteMax = 768;
inline constexpr DWORD kXlPatternDataMax = 192;
inline constexpr DWORD kXlDashMax = 20;
inline constexpr DWORD kXlFontNameMax = 98;

/// The cached source of the brush or of the pen.
struct XlSourceCache {
  DWORD state;
  BYTE gray;
  BYTE rgb[3];  ///< red, green, blue
  BYTE patternSpace;
  BYTE patternPaletteDepth;
  WORD patternPaletteLength;
  BYTE patternPalette[kXlPaletteMax];
  WORD patternDataLength;  ///< 0 when the last pattern was longer than the cache
  BYTE patternData[kXlPatternDataMax];
};

struct XlGraphicsState {
  BYTE colorSpace;
  BYTE paletteDepth;
  WORD paletteLength;  ///< bytes; 0 when no palette is active
  BYTE palette[kXlPaletteMax];

  XlSourceCache brush;
  XlSourceCache pen;

  BYTE fillMode;
  DWORD miterLimit;  ///< 16-bit limit; 0xFFFFFFFF unknown
  FLOAT miterLimitReal;
  BYTE lineCap;
  BYTE lineJoin;
  DWORD dashCount;  ///< 0 solid, 1-20 cached entries, 0xFFFFFFFF unknown
  WORD dash[kXlDashMax];
  SHORT dashOffset;
  DWORD penWidth;  ///< 16-bit width; 0xFFFFFFFF unknown
  BYTE paintTxMode;
  BYTE sourceTxMode;
  WORD rop;  ///< a ROP3 byte; 0xFFFF unknown

  DWORD clipState;
  LONG clipRect[4];  ///< left, top, right, bottom of clip state 1
  BYTE clipMode;

  DWORD textStateUnknown;
  WORD charAngle;
  FLOAT charScale[2];
  FLOAT charShear[2];
  FLOAT charBold;
  BYTE charSubMode;
  BYTE writingMode;
  char fontName[kXlFontNameMax];  ///< NUL-terminated
  FLOAT charSize;
  WORD symbolSet;
};

}  // namespace Qvpf
