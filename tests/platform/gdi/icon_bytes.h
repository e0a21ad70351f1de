// tests/platform/gdi/icon_bytes.h - the bytes of small icon images and .ico files
#pragma once

#include "win/gdi.h"

#include <cstdint>
#include <vector>

namespace gdi_test {

// Builds icon data in memory, low byte first, so that tests can feed an icon loader small images
// of known pixels. iconImage writes a header, the colour rows and then the mask rows; icoFile puts
// the file header and one directory entry in front of that image.
inline void put16(std::vector<BYTE>& b, uint32_t v) {
  b.push_back(static_cast<BYTE>(v));
  b.push_back(static_cast<BYTE>(v >> 8));
}
inline void put32(std::vector<BYTE>& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

// The alpha value reaches the image only at 32 bits; at 24 bits it is dropped.
struct IconPixel {
  COLORREF colour;
  BYTE alpha;
  bool masked;  // the destination shows through
};

// An icon image of \p w x \p h pixels (top row first) at 24 or 32 bits.
inline std::vector<BYTE> iconImage(int w, int h, int bits, const std::vector<IconPixel>& px) {
  std::vector<BYTE> b;
  put32(b, 40);
  put32(b, static_cast<uint32_t>(w));
  // The header's height covers the colour rows and the mask rows together, hence twice the image's
  // own.
  put32(b, static_cast<uint32_t>(2 * h));
  put16(b, 1);
  put16(b, static_cast<uint32_t>(bits));
  for (int i = 0; i < 6; ++i) put32(b, 0);
  // Rows are padded to 4 bytes: 2 pixels at 24 bits are 48 bits, which round up to 64, or 8 bytes.
  size_t stride = ((static_cast<size_t>(w) * static_cast<size_t>(bits) + 31) / 32) * 4;
  size_t maskStride = ((static_cast<size_t>(w) + 31) / 32) * 4;
  for (int y = h - 1; y >= 0; --y) {
    std::vector<BYTE> row(stride, 0);
    for (int x = 0; x < w; ++x) {
      const IconPixel& p = px[static_cast<size_t>(y * w + x)];
      BYTE* q = &row[static_cast<size_t>(x) * static_cast<size_t>(bits / 8)];
      q[0] = GetBValue(p.colour);
      q[1] = GetGValue(p.colour);
      q[2] = GetRValue(p.colour);
      if (bits == 32) q[3] = p.alpha;
    }
    b.insert(b.end(), row.begin(), row.end());
  }
  // The mask has 1 bit a pixel, bottom row first, with the leftmost pixel in the highest bit.
  for (int y = h - 1; y >= 0; --y) {
    std::vector<BYTE> row(maskStride, 0);
    for (int x = 0; x < w; ++x)
      if (px[static_cast<size_t>(y * w + x)].masked)
        row[static_cast<size_t>(x >> 3)] |= static_cast<BYTE>(0x80 >> (x & 7));
    b.insert(b.end(), row.begin(), row.end());
  }
  return b;
}

// An .ico file of one image.
inline std::vector<BYTE> icoFile(const std::vector<BYTE>& image, int w, int h) {
  std::vector<BYTE> b;
  put16(b, 0);
  put16(b, 1);
  put16(b, 1);
  b.push_back(static_cast<BYTE>(w));
  b.push_back(static_cast<BYTE>(h));
  b.push_back(0);
  b.push_back(0);
  put16(b, 1);
  put16(b, 32);
  put32(b, static_cast<uint32_t>(image.size()));
  // The image starts after the 6-byte file header and one 16-byte entry.
  put32(b, 22);
  b.insert(b.end(), image.begin(), image.end());
  return b;
}

}  // namespace gdi_test
