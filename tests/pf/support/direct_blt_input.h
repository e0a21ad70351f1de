// tests/pf/support/direct_blt_input.h - PESC_DIRECT_BLT inputs built byte by byte
// The input: the 32-bit total size, the transfer header (36 bytes), the blit parameter
// block (32 bytes), a bitmap information header (40 bytes), an optional clip rectangle
// (8 bytes), then the chunk's JPEG bytes; every offset counts from the input's start.
#pragma once

#include <cstdint>
#include <vector>

namespace pftest {

struct DirectBltChunk {
  uint32_t total = 0;        ///< JPEG bytes of the whole transfer
  uint32_t chunkOffset = 0;  ///< of this chunk within the transfer
  uint16_t transferId = 0;
  uint16_t rotation = 0;
  int16_t x = 0, y = 0;
  uint16_t width = 0, height = 0;              ///< destination size
  uint16_t sourceWidth = 0, sourceHeight = 0;  ///< also the bitmap header's size
  uint32_t rop = 0xCC0020;
  uint32_t compression = 4;  ///< BI_JPEG
  bool withClip = false;
  int16_t clip[4] = {};  ///< left, top, right, bottom
  std::vector<uint8_t> data;
};

inline void putLe(std::vector<uint8_t>& b, size_t at, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i)
    b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

inline std::vector<uint8_t> directBltInput(const DirectBltChunk& c) {
  constexpr size_t kHeader = 4, kParams = 40, kBitmap = 72, kClip = 112;
  const size_t dataAt = c.withClip ? 120 : 112;
  std::vector<uint8_t> b(dataAt + c.data.size(), 0);
  putLe(b, 0, static_cast<uint32_t>(b.size()), 4);
  putLe(b, kHeader + 4, kParams, 4);
  putLe(b, kHeader + 8, c.total, 4);
  putLe(b, kHeader + 12, c.chunkOffset, 4);
  putLe(b, kHeader + 16, static_cast<uint32_t>(c.data.size()), 4);
  putLe(b, kHeader + 20, c.transferId, 2);
  putLe(b, kHeader + 22, c.rotation, 2);
  putLe(b, kHeader + 32, c.withClip ? static_cast<uint32_t>(kClip) : 0, 4);
  putLe(b, kParams + 4, static_cast<uint16_t>(c.x), 2);
  putLe(b, kParams + 6, static_cast<uint16_t>(c.y), 2);
  putLe(b, kParams + 8, c.width, 2);
  putLe(b, kParams + 10, c.height, 2);
  putLe(b, kParams + 16, c.sourceWidth, 2);
  putLe(b, kParams + 18, c.sourceHeight, 2);
  putLe(b, kParams + 20, static_cast<uint32_t>(dataAt), 4);
  putLe(b, kParams + 24, kBitmap, 4);
  putLe(b, kParams + 28, c.rop, 4);
  putLe(b, kBitmap + 0, 40, 4);  // biSize
  putLe(b, kBitmap + 4, c.sourceWidth, 4);
  putLe(b, kBitmap + 8, c.sourceHeight, 4);
  putLe(b, kBitmap + 12, 1, 2);  // biPlanes
  putLe(b, kBitmap + 16, c.compression, 4);
  if (c.withClip)
    for (int i = 0; i < 4; ++i)
      putLe(b, kClip + 2 * static_cast<size_t>(i), static_cast<uint16_t>(c.clip[i]), 2);
  for (size_t i = 0; i < c.data.size(); ++i) b[dataAt + i] = c.data[i];
  return b;
}

}  // namespace pftest
