// platform/include/win/gdi_modes.h - hatch styles and stretch modes
// One set of values for GDI (CreateHatchBrush, SetStretchBltMode) and the driver
// interface (brush hatches, DrvStretchBlt modes).
#pragma once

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
