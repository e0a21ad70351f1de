// tests/vek/support/vek_test_raster.h - documents drawn on a platen-toned preview
// Polygons (tilted rectangles, L shapes) are filled with 4 x 4 supersampling over an 8-bit
// gray page, so their edges are anti-aliased as a scanner's preview would show them; a
// solid mask (255 inside, 0 outside, decided at pixel centres) serves the deskew tests.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace vek::test {

struct Point {
  double x, y;
};
using Polygon = std::vector<Point>;

/// The corners of a \p w x \p h rectangle centred at (\p cx, \p cy), turned by \p degrees
/// (positive turns clockwise on the page, y growing downward).
inline Polygon tiltedRectangle(double cx, double cy, double w, double h, double degrees) {
  const double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
  Polygon p;
  for (const Point& q :
       {Point{-w / 2, -h / 2}, Point{w / 2, -h / 2}, Point{w / 2, h / 2}, Point{-w / 2, h / 2}}) {
    p.push_back({cx + q.x * c - q.y * s, cy + q.x * s + q.y * c});
  }
  return p;
}

/// An L: a \p w x \p h box at (\p left, \p top) without its top-right \p cut_w x \p cut_h.
inline Polygon lShape(double left, double top, double w, double h, double cut_w, double cut_h) {
  return {{left, top},
          {left + w - cut_w, top},
          {left + w - cut_w, top + cut_h},
          {left + w, top + cut_h},
          {left + w, top + h},
          {left, top + h}};
}

/// Even-odd inside test.
inline bool insidePolygon(const Polygon& p, double x, double y) {
  bool in = false;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
    if ((p[i].y > y) != (p[j].y > y) &&
        x < (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y) + p[i].x) {
      in = !in;
    }
  }
  return in;
}

/// An 8-bit page of \p width x \p height in the platen's \p tone.
struct Page {
  uint64_t width, height;
  std::vector<uint8_t> pixels;
  Page(uint64_t w, uint64_t h, uint8_t tone) : width(w), height(h), pixels(w * h, tone) {}

  /// Blends \p value into the pixels \p p covers, by coverage of 16 samples a pixel.
  void fill(const Polygon& p, uint8_t value) {
    double x0 = width, y0 = height, x1 = 0, y1 = 0;
    for (const Point& q : p) {
      x0 = std::min(x0, q.x), y0 = std::min(y0, q.y);
      x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
    }
    const auto from_x = static_cast<uint64_t>(std::max(0.0, std::floor(x0)));
    const auto from_y = static_cast<uint64_t>(std::max(0.0, std::floor(y0)));
    const auto to_x = std::min<uint64_t>(width, static_cast<uint64_t>(std::ceil(x1)) + 1);
    const auto to_y = std::min<uint64_t>(height, static_cast<uint64_t>(std::ceil(y1)) + 1);
    // Each sample row crosses the edges at the same points insidePolygon computes; a sample
    // is inside where an odd number of them lie to its right.
    std::vector<int> hits(to_x > from_x ? to_x - from_x : 0);
    std::vector<double> crossings;
    for (uint64_t y = from_y; y < to_y; ++y) {
      std::fill(hits.begin(), hits.end(), 0);
      for (int j = 0; j < 4; ++j) {
        const double sy = y + (j + 0.5) / 4;
        crossings.clear();
        for (size_t e = 0, f = p.size() - 1; e < p.size(); f = e++) {
          if ((p[e].y > sy) != (p[f].y > sy)) {
            crossings.push_back((p[f].x - p[e].x) * (sy - p[e].y) / (p[f].y - p[e].y) + p[e].x);
          }
        }
        std::sort(crossings.begin(), crossings.end());
        size_t passed = 0;  // crossings at or left of the sample
        for (uint64_t x = from_x; x < to_x; ++x) {
          const double first = x + (0 + 0.5) / 4, last = x + (3 + 0.5) / 4;
          while (passed < crossings.size() && !(first < crossings[passed])) ++passed;
          if (passed == crossings.size() || last < crossings[passed]) {
            // No crossing among the four samples of this pixel and of those up to the one
            // that holds the next crossing: the run takes one parity.
            uint64_t end = to_x;
            if (passed < crossings.size()) {
              const double c = crossings[passed];
              end = c - 0.875 >= static_cast<double>(to_x)
                        ? to_x
                        : std::max(x + 1, static_cast<uint64_t>(std::floor(c - 0.875)) + 1);
              while (end > x + 1 && !((end - 1) + (3 + 0.5) / 4 < c)) --end;
              while (end < to_x && end + (3 + 0.5) / 4 < c) ++end;
            }
            if ((crossings.size() - passed) % 2 == 1) {
              for (uint64_t q = x; q < end; ++q) hits[q - from_x] += 4;
            }
            x = end - 1;
            continue;
          }
          for (int i = 0; i < 4; ++i) {
            const double sx = x + (i + 0.5) / 4;
            while (passed < crossings.size() && !(sx < crossings[passed])) ++passed;
            hits[x - from_x] += (crossings.size() - passed) % 2 == 1 ? 1 : 0;
          }
        }
      }
      for (uint64_t x = from_x; x < to_x; ++x) {
        const int h = hits[x - from_x];
        if (h == 0) continue;
        uint8_t& px = pixels[y * width + x];
        px = static_cast<uint8_t>(std::lround(px + (value - px) * h / 16.0));
      }
    }
  }
};

/// A preview of the glass in the platen's \p tone, darkening by up to 6 levels from left to
/// right (away from the lamp), with \p noise levels of sensor noise either way.
inline Page platenPreview(uint64_t width, uint64_t height, int noise = 0, uint8_t tone = 226) {
  Page page(width, height, tone);
  std::mt19937 random(7);
  for (uint64_t y = 0; y < height; ++y) {
    for (uint64_t x = 0; x < width; ++x) {
      const int shade = static_cast<int>(6 * x / width);
      const int n = noise == 0 ? 0 : static_cast<int>(random() % (2 * noise + 1)) - noise;
      page.pixels[y * width + x] = static_cast<uint8_t>(tone - shade + n);
    }
  }
  return page;
}

/// The tilt a deskew pair describes, in degrees (positive clockwise): the top corner lies
/// \p deskew_x from the left, the left corner \p deskew_y from the top.
inline double deskewPairDegrees(double deskew_x, double deskew_y) {
  return (deskew_x <= deskew_y ? std::atan(deskew_x / deskew_y) : -std::atan(deskew_y / deskew_x)) *
         180 / M_PI;
}

/// 255 where a pixel centre lies inside \p p, else 0.
inline std::vector<uint8_t> solidMask(uint64_t width, uint64_t height, const Polygon& p) {
  std::vector<uint8_t> m(width * height, 0);
  for (uint64_t y = 0; y < height; ++y) {
    for (uint64_t x = 0; x < width; ++x) {
      if (insidePolygon(p, x + 0.5, y + 0.5)) m[y * width + x] = 255;
    }
  }
  return m;
}

}  // namespace vek::test
