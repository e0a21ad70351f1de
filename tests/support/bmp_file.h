// tests/support/bmp_file.h - BMP file images for the WIA filter tests
// Bmp holds a picture as top-down lines padded to 4 bytes with its palette; file() writes
// the BMP file image a scanner driver delivers (bottom-up unless asked), parseBmp() reads
// one back, checking that its sizes agree with its lines.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace qvtest {

inline void putLe(std::vector<uint8_t>& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline uint32_t getLe(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

struct Bmp {
  int32_t width = 0, height = 0;
  uint16_t bits = 8;
  std::vector<uint32_t> palette;  ///< 0x00RRGGBB
  std::vector<uint8_t> lines;     ///< top-down, stride() bytes each

  Bmp() = default;
  Bmp(int32_t w, int32_t h, uint16_t b) : width(w), height(h), bits(b) {
    lines.assign(stride() * static_cast<size_t>(h), 0);
    if (b == 8)
      for (uint32_t i = 0; i < 256; ++i) palette.push_back(i * 0x010101u);
    if (b == 1) palette = {0x000000u, 0xFFFFFFu};
  }
  size_t stride() const { return ((static_cast<size_t>(width) * bits + 31) / 32) * 4; }
  uint8_t* line(int32_t y) { return lines.data() + stride() * static_cast<size_t>(y); }
  const uint8_t* line(int32_t y) const { return lines.data() + stride() * static_cast<size_t>(y); }
  /// One sample: for 24 bits \p c picks blue (0), green (1) or red (2).
  uint8_t at(int32_t x, int32_t y, int c = 0) const {
    if (bits == 1) return (line(y)[x / 8] >> (7 - x % 8)) & 1;
    if (bits == 8) return line(y)[x];
    return line(y)[3 * x + c];
  }
  size_t headerSize() const { return 54 + 4 * palette.size(); }

  /// The BMP file image; \p topDown writes a negative height and the lines in order.
  std::vector<uint8_t> file(bool topDown = false) const {
    std::vector<uint8_t> out;
    const size_t image = lines.size();
    putLe(out, 0x4D42, 2);
    putLe(out, headerSize() + image, 4);
    putLe(out, 0, 4);
    putLe(out, headerSize(), 4);
    putLe(out, 40, 4);
    putLe(out, static_cast<uint32_t>(width), 4);
    putLe(out, static_cast<uint32_t>(topDown ? -height : height), 4);
    putLe(out, 1, 2);
    putLe(out, bits, 2);
    putLe(out, 0, 4);
    putLe(out, image, 4);
    putLe(out, 11811, 4);  // 300 dpi
    putLe(out, 11811, 4);
    putLe(out, palette.size(), 4);
    putLe(out, 0, 4);
    for (uint32_t c : palette) putLe(out, c, 4);
    for (int32_t i = 0; i < height; ++i) {
      const uint8_t* l = line(topDown ? i : height - 1 - i);
      out.insert(out.end(), l, l + stride());
    }
    return out;
  }
};

/// Header fields of a file image as they stand in it.
struct BmpHeaders {
  uint16_t type = 0;
  uint32_t fileSize = 0, reserved = 0, offBits = 0, infoSize = 0;
  int32_t width = 0, height = 0;
  uint16_t planes = 0, bits = 0;
  uint32_t compression = 0, sizeImage = 0, clrUsed = 0;
};

inline std::optional<BmpHeaders> bmpHeaders(const std::vector<uint8_t>& f) {
  if (f.size() < 54) return std::nullopt;
  BmpHeaders h;
  h.type = static_cast<uint16_t>(getLe(&f[0], 2));
  h.fileSize = getLe(&f[2], 4);
  h.reserved = getLe(&f[6], 4);
  h.offBits = getLe(&f[10], 4);
  h.infoSize = getLe(&f[14], 4);
  h.width = static_cast<int32_t>(getLe(&f[18], 4));
  h.height = static_cast<int32_t>(getLe(&f[22], 4));
  h.planes = static_cast<uint16_t>(getLe(&f[26], 2));
  h.bits = static_cast<uint16_t>(getLe(&f[28], 2));
  h.compression = getLe(&f[30], 4);
  h.sizeImage = getLe(&f[34], 4);
  h.clrUsed = getLe(&f[46], 4);
  return h;
}

/// The picture of a file image (either line order); nullopt when its sizes do not agree.
inline std::optional<Bmp> parseBmp(const std::vector<uint8_t>& f) {
  auto h = bmpHeaders(f);
  if (!h || h->type != 0x4D42 || h->fileSize != f.size() || h->width <= 0 || h->height == 0)
    return std::nullopt;
  const int32_t height = h->height < 0 ? -h->height : h->height;
  Bmp b(h->width, height, h->bits);
  b.palette.clear();
  for (size_t at = 54; at + 4 <= h->offBits; at += 4) b.palette.push_back(getLe(&f[at], 4));
  if (h->offBits + b.lines.size() != f.size()) return std::nullopt;
  for (int32_t i = 0; i < height; ++i) {
    const uint8_t* src = f.data() + h->offBits + b.stride() * static_cast<size_t>(i);
    std::memcpy(b.line(h->height < 0 ? i : height - 1 - i), src, b.stride());
  }
  return b;
}

/// A page whose samples all differ along both axes: grey x * 7 + y * 13, colour per channel.
inline Bmp patternPage(int32_t w, int32_t h, uint16_t bits) {
  Bmp b(w, h, bits);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      if (bits == 8) b.line(y)[x] = static_cast<uint8_t>(x * 7 + y * 13);
      if (bits == 24)
        for (int c = 0; c < 3; ++c)
          b.line(y)[3 * x + c] = static_cast<uint8_t>(x * 7 + y * 13 + c * 50);
      if (bits == 1 && (x + y) % 3 == 0) b.line(y)[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  return b;
}

}  // namespace qvtest
