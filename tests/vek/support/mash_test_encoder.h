// tests/vek/support/mash_test_encoder.h - a writer of the "mash" lossless format for the
// decoder's tests and benchmark
// MashBits builds a stream from a header and a bit string written by hand ("0101 1..." with
// spaces ignored). MashEncoder codes whole images: per block it picks a mode, a residual
// layout, Rice parameters and residual codes, either at random among those that code the
// block exactly (to reach every code of the format) or by the least estimated size.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace vek::test {

/// Bits appended most significant first.
class MashBitWriter {
 public:
  void put(uint32_t value, uint32_t bits) {
    for (uint32_t i = bits; i-- > 0;) bit((value >> i) & 1);
  }
  /// '0' and '1' of \p text; anything else is skipped.
  void put(const std::string& text) {
    for (char ch : text)
      if (ch == '0' || ch == '1') bit(ch == '1');
  }
  void bit(bool one) {
    if (used_ % 8 == 0) bytes_.push_back(0);
    if (one) bytes_.back() = static_cast<uint8_t>(bytes_.back() | (0x80 >> (used_ % 8)));
    ++used_;
  }
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  uint64_t bitCount() const { return used_; }

 private:
  std::vector<uint8_t> bytes_;
  uint64_t used_ = 0;
};

/// The 32-byte header.
inline std::vector<uint8_t> mashHeader(uint32_t width, uint32_t height, uint16_t bits_per_pixel,
                                       uint8_t transform = 0, const char* magic = "mash") {
  std::vector<uint8_t> h(32, 0);
  for (int i = 0; i < 4; ++i) h[static_cast<size_t>(i)] = static_cast<uint8_t>(magic[i]);
  for (int i = 0; i < 4; ++i) {
    h[static_cast<size_t>(4 + i)] = static_cast<uint8_t>(width >> (24 - 8 * i));
    h[static_cast<size_t>(8 + i)] = static_cast<uint8_t>(height >> (24 - 8 * i));
  }
  h[12] = static_cast<uint8_t>(bits_per_pixel >> 8);
  h[13] = static_cast<uint8_t>(bits_per_pixel);
  h[14] = transform;
  return h;
}

/// A stream of the header and the hand-written \p bits (padded with zeros to a byte).
inline std::vector<uint8_t> mashBits(uint32_t width, uint32_t height, uint16_t bits_per_pixel,
                                     const std::string& bits, uint8_t transform = 0) {
  std::vector<uint8_t> s = mashHeader(width, height, bits_per_pixel, transform);
  MashBitWriter w;
  w.put(bits);
  s.insert(s.end(), w.bytes().begin(), w.bytes().end());
  return s;
}

/// The prefix codes of list positions, front first.
inline const char* const kMashModeCodes[6] = {"1", "01", "0011", "0010", "0001", "0000"};
inline const char* const kMashLayoutCodes[10] = {"1",     "01",    "00111", "00110", "00101",
                                                 "00100", "00011", "00010", "00001", "00000"};
inline const char* const kMashRiceCodes[7] = {"1", "01", "001", "00011", "00010", "00001", "00000"};

/// The mapped value of a signed residual: 0, -1, 1, -2, ... as 0, 1, 2, 3, ...
inline uint32_t mashMapped(uint8_t residual) {
  const int s = static_cast<int8_t>(residual);
  return s >= 0 ? static_cast<uint32_t>(2 * s) : static_cast<uint32_t>(-2 * s - 1);
}

/// Codes images of 1 to 4 channels of 8 bits.
class MashEncoder {
 public:
  enum class Policy { Random, Small };

  MashEncoder(uint32_t width, uint32_t height, uint32_t channels, uint8_t transform, Policy policy,
              uint32_t seed = 1)
      : width_(width),
        height_(height),
        c_(channels),
        transform_(transform),
        policy_(policy),
        rng_(seed) {
    for (uint8_t i = 0; i < 6; ++i) modes_.push_back(i);
    for (uint8_t i = 0; i < 10; ++i) layouts_.push_back(i);
    for (auto& list : rice_) {
      list.clear();
      for (uint8_t i = 0; i < 7; ++i) list.push_back(i);
    }
  }

  /// The stream of \p image (height lines of width x channels bytes).
  std::vector<uint8_t> encode(const std::vector<uint8_t>& image) {
    const uint64_t line = uint64_t{width_} * c_;
    const uint64_t blocks = (width_ + 31) / 32;
    std::vector<uint8_t> zero(line, 0);
    for (uint32_t y = 0; y < height_; ++y) {
      const uint8_t* cur = image.data() + y * line;
      const uint8_t* up = y == 0 ? zero.data() : image.data() + (y - 1) * line;
      for (uint64_t b = 0; b < blocks; ++b) {
        const uint32_t n = b + 1 == blocks && width_ % 32 != 0 ? width_ % 32 : 32;
        if (repeat_ > 0) {  // the block equals the one above, checked when the count was set
          --repeat_;
          continue;
        }
        block(image, y, b, n, cur + b * 32 * c_, up + b * 32 * c_, b == 0);
      }
    }
    std::vector<uint8_t> s = mashHeader(width_, height_, static_cast<uint16_t>(8 * c_), transform_);
    s.insert(s.end(), bits_.bytes().begin(), bits_.bytes().end());
    return s;
  }

  /// Blocks coded in each mode (0 to 4) and layouts used (0 to 9), for the tests' coverage.
  uint64_t modeCount[5] = {};
  uint64_t layoutCount[10] = {};
  uint64_t riceCount[7] = {};
  uint64_t escapes = 0;
  uint64_t repeatLengths[82] = {};

 private:
  uint32_t pick(uint32_t n) { return static_cast<uint32_t>(rng_() % n); }

  void putListValue(std::vector<uint8_t>& list, const char* const* codes, uint8_t value,
                    bool layout_rule) {
    const auto at = std::find(list.begin(), list.end(), value);
    bits_.put(codes[at - list.begin()]);
    uint8_t moved = value;
    if (layout_rule && value >= 6 && value <= 8) moved = value == 6 ? 7 : value == 7 ? 8 : 6;
    list.erase(std::find(list.begin(), list.end(), moved));
    list.insert(list.begin(), moved);
  }

  /// Blocks from (y, b) on, in stream order, equal to the block above, up to \p most.
  uint32_t equalRun(const std::vector<uint8_t>& image, uint32_t y, uint64_t b, uint32_t most) {
    const uint64_t line = uint64_t{width_} * c_;
    const uint64_t blocks = (width_ + 31) / 32;
    uint32_t run = 0;
    while (run < most && y < height_) {
      const uint32_t n = b + 1 == blocks && width_ % 32 != 0 ? width_ % 32 : 32;
      const uint8_t* cur = image.data() + y * line + b * 32 * c_;
      for (uint64_t i = 0; i < uint64_t{n} * c_; ++i) {
        const uint8_t above = y == 0 ? 0 : (cur - line)[i];
        if (cur[i] != above) return run;
      }
      ++run;
      if (++b == blocks) b = 0, ++y;
    }
    return run;
  }

  void putRepeat(uint32_t count) {
    ++repeatLengths[count];
    if (count == 1) {
      bits_.put("1");
    } else if (count <= 17) {
      bits_.put("00");
      bits_.put(count - 2, 4);
    } else {
      bits_.put("01");
      bits_.put(count - 18, 6);
    }
  }

  /// Residuals of mode \p mode, after the channel transform, as residual[ch][position].
  void residualsFor(uint32_t mode, uint32_t n, const uint8_t* cur, const uint8_t* up, bool first,
                    uint8_t (&res)[4][32]) {
    for (auto& r : res) std::fill(std::begin(r), std::end(r), uint8_t{0});
    for (uint32_t ch = 0; ch < c_; ++ch) {
      uint32_t left = first ? 0 : (cur - c_)[ch], upper_left = first ? 0 : (up - c_)[ch];
      for (uint32_t x = 0; x < n; ++x) {
        const uint32_t above = up[x * c_ + ch], value = cur[x * c_ + ch];
        const uint32_t predicted = mode == 0   ? left + above - upper_left
                                   : mode == 1 ? (left + above + 1) / 2
                                               : left;
        res[ch][x] = static_cast<uint8_t>(value - predicted);
        left = value;
        upper_left = above;
      }
    }
    if (c_ > 1) {
      const uint32_t base = transform_ >> 4;
      for (uint32_t ch = 0; ch < c_; ++ch) {
        if (ch == base || ((transform_ >> (3 - ch)) & 1) == 0) continue;
        for (uint32_t p = 0; p < 32; ++p)
          res[ch][p] = static_cast<uint8_t>(res[ch][p] - res[base][p]);
      }
    }
  }

  static std::vector<uint8_t> layoutPositions(uint32_t layout) {
    std::vector<uint8_t> at;
    const uint32_t first[6] = {0, 1, 0, 1, 2, 0}, step[6] = {2, 2, 3, 3, 3, 1};
    if (layout >= 4)
      for (uint32_t p = first[layout - 4]; p < 32; p += step[layout - 4])
        at.push_back(static_cast<uint8_t>(p));
    return at;
  }

  /// Estimated bits of the residuals \p res in \p layout with the best parameters.
  uint64_t estimate(const uint8_t (&res)[4][32], uint32_t layout) {
    if (layout == 3) return 0;
    uint64_t total = 0;
    for (uint32_t ch = 0; ch < c_; ++ch) {
      uint64_t sum = 0;
      for (uint32_t p = 0; p < 32; ++p) sum += mashMapped(res[ch][p]);
      total += sum + 32;
    }
    return total;
  }

  void putResidual(uint8_t residual, uint32_t k) {
    const uint32_t m = mashMapped(residual);
    std::vector<uint32_t> qs;  // the q that code m exactly with k bits of remainder
    for (uint32_t q = 0; q < 7; ++q) {
      const uint32_t r = (m + 256 - ((q << k) & 0xFF)) & 0xFF;
      if (r < (1u << k)) qs.push_back(q << 8 | r);
    }
    const bool escape = qs.empty() || (policy_ == Policy::Random && pick(8) == 0);
    if (escape) {
      ++escapes;
      bits_.put("0000000");
      bits_.put(policy_ == Policy::Random ? pick(2) : 0, 1);
      bits_.put((m + 255) % 256, 8);
      return;
    }
    const uint32_t qr =
        policy_ == Policy::Random ? qs[pick(static_cast<uint32_t>(qs.size()))] : qs[0];
    for (uint32_t i = 0; i < (qr >> 8); ++i) bits_.put("0");
    bits_.put("1");
    bits_.put(qr & 0xFF, k);
  }

  uint32_t riceFor(const uint8_t* res, const std::vector<uint8_t>& at) {
    if (policy_ == Policy::Random) return pick(7);
    uint64_t best_bits = ~uint64_t{0};
    uint32_t best = 0;
    for (uint32_t k = 0; k < 7; ++k) {
      uint64_t bits = 0;
      for (uint8_t p : at) {
        const uint32_t q = mashMapped(res[p]) >> k;
        bits += q < 7 ? q + 1 + k : 16;
      }
      if (bits < best_bits) best_bits = bits, best = k;
    }
    return best;
  }

  void block(const std::vector<uint8_t>& image, uint32_t y, uint64_t b, uint32_t n,
             const uint8_t* cur, const uint8_t* up, bool first) {
    const uint32_t equal = equalRun(image, y, b, 81);
    uint32_t mode;
    uint8_t res[4][32];
    uint32_t layout = 9;
    if (policy_ == Policy::Random) {
      mode = pick(5);
      if (mode == 3 && equal == 0) mode = pick(3);
      if (mode <= 2) residualsFor(mode, n, cur, up, first, res);
    } else if (equal > 0) {
      mode = 3;
    } else {
      uint64_t best = ~uint64_t{0};
      mode = 4;
      for (uint32_t m = 0; m < 3; ++m) {
        uint8_t r[4][32];
        residualsFor(m, n, cur, up, first, r);
        const uint64_t cost = estimate(r, 9);
        if (cost < best && cost < 8ull * n * c_) {
          best = cost, mode = m;
          std::copy(&r[0][0], &r[0][0] + 128, &res[0][0]);
        }
      }
    }
    putListValue(modes_, kMashModeCodes, static_cast<uint8_t>(mode), false);
    ++modeCount[mode];
    if (mode == 3) {
      const uint32_t count = policy_ == Policy::Random ? 1 + pick(equal) : equal;
      putRepeat(count);
      repeat_ = count - 1;
      return;
    }
    if (mode == 4) {
      for (uint32_t i = 0; i < n * c_; ++i) bits_.put(cur[i], 8);
      return;
    }
    // Layouts that hold every non-zero residual.
    uint32_t nonzero = 0;
    for (uint32_t ch = 0; ch < c_; ++ch)
      for (uint32_t p = 0; p < 32; ++p)
        if (res[ch][p] != 0) nonzero |= 1u << p;
    std::vector<uint32_t> fits = {0, 1, 2, 9};
    if (nonzero == 0) fits.push_back(3);
    for (uint32_t l = 4; l < 9; ++l) {
      uint32_t mask = 0;
      for (uint8_t p : layoutPositions(l)) mask |= 1u << p;
      if ((nonzero & ~mask) == 0) fits.push_back(l);
    }
    if (policy_ == Policy::Random) {
      layout = fits[pick(static_cast<uint32_t>(fits.size()))];
    } else {
      layout = nonzero == 0 ? 3 : 9;
      for (uint32_t l = 4; l < 9; ++l)
        if (std::find(fits.begin(), fits.end(), l) != fits.end()) layout = l;
    }
    putListValue(layouts_, kMashLayoutCodes, static_cast<uint8_t>(layout), true);
    ++layoutCount[layout];
    if (layout == 3) return;
    std::vector<uint8_t> at;
    if (layout == 0) {
      for (uint32_t p = 0; p < 32; ++p) {
        const bool marked = (nonzero >> p & 1) || pick(6) == 0;
        bits_.put(marked ? 1 : 0, 1);
        if (marked) at.push_back(static_cast<uint8_t>(p));
      }
    } else if (layout == 1) {
      static const char* const kPair[4] = {"1", "001", "01", "000"};  // by marks, first bit 0
      for (uint32_t j = 0; j < 16; ++j) {
        uint32_t marks = (nonzero >> (2 * j)) & 3;
        if (pick(6) == 0) marks |= pick(4);
        bits_.put(kPair[marks]);
        for (uint32_t i = 0; i < 2; ++i)
          if (marks >> i & 1) at.push_back(static_cast<uint8_t>(2 * j + i));
      }
    } else if (layout == 2) {
      // by marks, bit 0 the first position
      static const char* const kTriple[8] = {"1",   "0011", "0101", "0001",
                                             "011", "0010", "0100", "0000"};
      for (uint32_t j = 0; j < 11; ++j) {
        uint32_t marks = (nonzero >> (3 * j)) & 7;
        if (pick(6) == 0) marks |= pick(8);
        if (j == 10) marks &= 3;
        bits_.put(kTriple[marks]);
        for (uint32_t i = 0; i < 3; ++i)
          if (marks >> i & 1) at.push_back(static_cast<uint8_t>(3 * j + i));
      }
    } else {
      at = layoutPositions(layout);
    }
    for (uint32_t ch = 0; ch < c_; ++ch) {
      const uint32_t k = riceFor(res[ch], at);
      putListValue(rice_[ch], kMashRiceCodes, static_cast<uint8_t>(k), false);
      ++riceCount[k];
      for (uint8_t p : at) putResidual(res[ch][p], k);
    }
  }

  uint32_t width_, height_, c_;
  uint8_t transform_;
  Policy policy_;
  std::mt19937 rng_;
  MashBitWriter bits_;
  std::vector<uint8_t> modes_, layouts_;
  std::vector<uint8_t> rice_[4];
  uint32_t repeat_ = 0;
};

/// A photo-like image: smooth gradients with a little noise, \p c bytes a pixel.
inline std::vector<uint8_t> mashPhotoImage(uint32_t w, uint32_t h, uint32_t c, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> im(uint64_t{w} * h * c);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x)
      for (uint32_t ch = 0; ch < c; ++ch) {
        const uint32_t v = (x * (ch + 1) + y * (3 - ch % 3) + (x * y >> 7)) / 3 + rng() % 5;
        im[(uint64_t{y} * w + x) * c + ch] = static_cast<uint8_t>(v);
      }
  return im;
}

/// A text-like image: white with short dark strokes on lines of text, \p c bytes a pixel.
inline std::vector<uint8_t> mashTextImage(uint32_t w, uint32_t h, uint32_t c, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> im(uint64_t{w} * h * c, 0xFF);
  for (uint32_t top = 8; top + 24 < h; top += 40) {
    for (uint32_t x = 16; x + 20 < w; x += 6 + rng() % 14) {
      const uint32_t len = 4 + rng() % 10, tall = 6 + rng() % 14;
      const uint8_t ink = static_cast<uint8_t>(rng() % 60);
      for (uint32_t y = top; y < top + tall; ++y)
        for (uint32_t i = 0; i < len && x + i < w; i += (y % 3 == 0 ? 1 : len - 1))
          for (uint32_t ch = 0; ch < c; ++ch) im[(uint64_t{y} * w + x + i) * c + ch] = ink;
    }
  }
  return im;
}

}  // namespace vek::test
