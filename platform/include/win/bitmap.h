// platform/include/win/bitmap.h - device-independent bitmap file and info headers
// The file header is packed as on Windows (14 bytes); a BMP file is these two headers,
// the palette and the pixel lines.
#pragma once

#include "win/types.h"

#pragma pack(push, 2)
struct BITMAPFILEHEADER {
  WORD bfType;  ///< "BM", 0x4D42
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
};
#pragma pack(pop)

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  ///< negative: the first line is the top line
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};

struct RGBQUAD {
  BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
};

inline constexpr DWORD BI_RGB = 0;

static_assert(sizeof(BITMAPFILEHEADER) == 14 && sizeof(BITMAPINFOHEADER) == 40,
              "DIB header layouts");
