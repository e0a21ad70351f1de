// platform/include/win/gdi_modes.h - hatch styles, stretch modes and gradient meshes
// One set of values for GDI (CreateHatchBrush, SetStretchBltMode) and the driver
// interface (brush hatches, DrvStretchBlt modes).
#pragma once

#include "win/types.h"

inline constexpr int HS_HORIZONTAL = 0;
inline constexpr int HS_VERTICAL = 1;
inline constexpr int HS_FDIAGONAL = 2;
inline constexpr int HS_BDIAGONAL = 3;
inline constexpr int HS_CROSS = 4;
inline constexpr int HS_DIAGCROSS = 5;

inline constexpr int BLACKONWHITE = 1;
inline constexpr int WHITEONBLACK = 2;
inline constexpr int COLORONCOLOR = 3;
inline constexpr int HALFTONE = 4;

// Gradient fills (GradientFill, DrvGradientFill).
struct TRIVERTEX {
  LONG x;
  LONG y;
  USHORT Red;
  USHORT Green;
  USHORT Blue;
  USHORT Alpha;
};
using PTRIVERTEX = TRIVERTEX*;
struct GRADIENT_RECT {
  ULONG UpperLeft;
  ULONG LowerRight;
};
struct GRADIENT_TRIANGLE {
  ULONG Vertex1;
  ULONG Vertex2;
  ULONG Vertex3;
};
inline constexpr ULONG GRADIENT_FILL_RECT_H = 0x00000000;
inline constexpr ULONG GRADIENT_FILL_RECT_V = 0x00000001;
inline constexpr ULONG GRADIENT_FILL_TRIANGLE = 0x00000002;

// Escapes (ExtEscape, DrvEscape): whether an escape is served.
inline constexpr ULONG QUERYESCSUPPORT = 8;

// Device technologies (GetDeviceCaps TECHNOLOGY, GDIINFO ulTechnology).
inline constexpr ULONG DT_RASPRINTER = 2;
