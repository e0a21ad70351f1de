// bench/vek/bm_page.h - A4 pages shared by the vek benchmarks and a read -> step -> write run
// noisePage() fills a page with hashed bytes; textPage() is a 600 dpi one-bit text page:
// text lines of a 100-pixel pitch between 600-pixel margins, glyph cells of strokes and bars,
// about 8 % of the pixels set; photoPage() is a one-bit photograph: smooth shading and
// round shapes through a 4 x 4 ordered dither, about half the pixels set, in busy runs.
#pragma once

#include <cstdint>
#include <vector>

#include "vek/vek.h"
#include "vek/vek_memory.h"

namespace bench {

struct Page {
  uint64_t width, height;
  uint16_t bits, channels;
};

constexpr Page kRgb300{2480, 3508, 8, 3};  // A4 at 300 dpi, 24 bits
constexpr Page kBw600{4960, 7016, 1, 1};   // A4 at 600 dpi, 1 bit

inline uint64_t lineBytes(const Page& p) {
  return (uint64_t{p.channels} * p.bits * p.width + 7) / 8;
}
inline uint64_t planeBytes(const Page& p) { return lineBytes(p) * p.height; }

inline std::vector<uint8_t> noisePage(const Page& p) {
  std::vector<uint8_t> data(planeBytes(p));
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
  return data;
}

inline uint32_t mix(uint32_t v) {
  v ^= v >> 16;
  v *= 0x7feb352du;
  v ^= v >> 15;
  v *= 0x846ca68bu;
  return v ^ (v >> 16);
}

/// The text page in the layout of kBw600.
inline std::vector<uint8_t> textPage() {
  const int width = static_cast<int>(kBw600.width), height = static_cast<int>(kBw600.height);
  const size_t row_bytes = lineBytes(kBw600);
  std::vector<uint8_t> page(row_bytes * height, 0);
  auto set = [&](int x, int y) {
    page[y * row_bytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
  };
  for (int y = 600; y < height - 600; ++y) {
    const int band = (y - 600) % 100;  // 100-pixel line pitch
    const int line = (y - 600) / 100;
    if (band < 20 || band >= 75) continue;  // ascender room and line gap
    for (int cell = 0; 600 + cell * 48 + 40 < width - 600; ++cell) {
      const uint32_t g = mix(static_cast<uint32_t>(line * 1000 + cell));
      if (g % 7 == 0) continue;  // word space
      const int x0 = 600 + cell * 48;
      const bool x_height = band >= 40;
      for (int s = 0; s < 3; ++s) {  // up to three vertical strokes of 6 pixels
        if (!((g >> s) & 1) || (!x_height && !((g >> (s + 3)) & 1))) continue;
        for (int x = x0 + 4 + s * 13; x < x0 + 10 + s * 13; ++x) set(x, y);
      }
      const bool bar = (band == 40 + static_cast<int>(g % 4) * 10) || band == 70 || band == 71;
      if (bar && (g & 0x40))
        for (int x = x0 + 4; x < x0 + 36; ++x) set(x, y);
    }
  }
  return page;
}

/// The dithered photograph in the layout of kBw600.
inline std::vector<uint8_t> photoPage() {
  static constexpr uint8_t kBayer[4][4] = {
      {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  const int width = static_cast<int>(kBw600.width), height = static_cast<int>(kBw600.height);
  const size_t row_bytes = lineBytes(kBw600);
  std::vector<uint8_t> page(row_bytes * height, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // A diagonal ramp, two soft discs and a ring, in 0..255.
      int v = (x * 160 / width + y * 95 / height);
      const int dx = x - width / 3, dy = y - height / 3, ex = x - 2 * width / 3,
                ey = y - 3 * height / 5;
      const long d1 = long{dx} * dx + long{dy} * dy, d2 = long{ex} * ex + long{ey} * ey;
      if (d1 < 1200L * 1200) v = v / 2 + static_cast<int>(d1 * 120 / (1200L * 1200));
      if (d2 > 700L * 700 && d2 < 1100L * 1100) v = 255 - v;
      const int level = v * 17 / 256;  // 0..16
      if (level > kBayer[y & 3][x & 3])
        page[y * row_bytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  }
  return page;
}

/// Reads \p in as page \p p (of colour type \p color when given), applies \p step to the
/// reader and writes the result into \p out (sized by the caller). \returns whether the
/// manager ended without an error.
template <class Step>
bool runChain(const Page& p, const std::vector<uint8_t>& in, std::vector<uint8_t>& out, Step step,
              const vek::VEK_ColorType* color = nullptr) {
  vek::VEK_DefaultManager manager;
  vek::VEK_Header h(&manager);
  h.width = p.width;
  h.height = p.height;
  h.bits_per_sample = p.bits;
  h.channels = p.channels;
  if (color != nullptr) h.color_type(color);
  vek::VEK_Engine* reader = vek::VEK_ReadMemory(&manager).engine(&h, in.data(), in.size(), nullptr);
  vek::VEK_Engine* end = reader == nullptr ? nullptr : step(manager, reader);
  vek::VEK_Engine* writer =
      end == nullptr ? nullptr
                     : vek::VEK_WriteMemory(&manager).engine(end, out.data(), out.size(), nullptr);
  while (writer != nullptr && writer->execute()) {
  }
  vek::VEK_Status status(&manager);
  return manager.terminate(status) && writer != nullptr;
}

}  // namespace bench
