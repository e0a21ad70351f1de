// vek/src/core/rotate/source/vek_rotate90.h - raw images turned by quarter turns
// Angles are degrees clockwise: 90 sends input pixel (x, y) to (H - 1 - y, x), 270 to
// (y, W - 1 - x), 180 to (W - 1 - x, H - 1 - y). The quarter turns write the whole output
// plane in their first execute: 1-bit images in strips of lines, 8- and 16-bit images in
// tiles; the half turn of 8- and 16-bit images reads its input plane as one block and writes
// a line per execute, the last input line first.
#pragma once

#include <cstdint>
#include <type_traits>

#include "vek/vek.h"

namespace vek {

/// The angle in 0..359 (negative angles counted back from 360).
inline uint64_t vek_normal_angle(int64_t angle) {
  int64_t a = angle % 360;
  return static_cast<uint64_t>(a < 0 ? a + 360 : a);
}

/// Rotates the pixels of a strip (1 bit) or a tile (8xN bits) of sample type T.
template <class T>
class Rotate90Block {
 public:
  virtual ~Rotate90Block() = default;
  /// 1 bit: turns \p lines input lines starting at line \p first into \p out (the plane).
  /// 8xN: turns a tile of \p columns x \p lines pixels (rows \p in_stride samples apart)
  /// into \p out, whose rows are \p lines pixels long.
  virtual void rotate(const T* in, uint64_t first, uint64_t lines, uint64_t columns,
                      uint64_t in_stride, T* out) = 0;
  bool m_clear = true;
};

/// Geometry of a 1-bit image for the strip rotators.
struct VEK_Rotate1Layout {
  uint64_t width = 0, height = 0, in_bytes = 0, out_bytes = 0;
};

class Rotate90Block1_90 : public Rotate90Block<unsigned char> {
 public:
  explicit Rotate90Block1_90(const VEK_Rotate1Layout& l) : m_l(l) {}
  void rotate(const unsigned char* in, uint64_t first, uint64_t lines, uint64_t columns,
              uint64_t in_stride, unsigned char* out) override;

 private:
  VEK_Rotate1Layout m_l;
};

class Rotate90Block1_180 : public Rotate90Block<unsigned char> {
 public:
  explicit Rotate90Block1_180(const VEK_Rotate1Layout& l);
  void rotate(const unsigned char* in, uint64_t first, uint64_t lines, uint64_t columns,
              uint64_t in_stride, unsigned char* out) override;
  const uint8_t* table() const { return m_table; }

 private:
  VEK_Rotate1Layout m_l;
  uint8_t m_table[256];
};

class Rotate90Block1_270 : public Rotate90Block<unsigned char> {
 public:
  explicit Rotate90Block1_270(const VEK_Rotate1Layout& l) : m_l(l) {}
  void rotate(const unsigned char* in, uint64_t first, uint64_t lines, uint64_t columns,
              uint64_t in_stride, unsigned char* out) override;

 private:
  VEK_Rotate1Layout m_l;
};

/// Copies pixel \p p to \p q: C samples, or \p channels when C is 0.
template <class T, uint16_t C>
inline void vek_copy_pixel(const T* p, T* q, uint16_t channels) {
  if constexpr (C == 0) {
    for (uint16_t c = 0; c < channels; ++c) q[c] = p[c];
  } else {
    for (uint16_t c = 0; c < C; ++c) q[c] = p[c];
  }
}

/// Calls \p f with std::integral_constant of the channel count for 1 to 4 channels,
/// of 0 (any count) otherwise, so that the pixel loops have fixed widths.
template <class F>
inline void vek_with_channels(uint16_t channels, F&& f) {
  switch (channels) {
    case 1: f(std::integral_constant<uint16_t, 1>{}); break;
    case 2: f(std::integral_constant<uint16_t, 2>{}); break;
    case 3: f(std::integral_constant<uint16_t, 3>{}); break;
    case 4: f(std::integral_constant<uint16_t, 4>{}); break;
    default: f(std::integral_constant<uint16_t, 0>{}); break;
  }
}

/// Turns a tile of \p columns x \p lines pixels into \p out, whose rows are \p lines
/// pixels long: tile pixel (i, k) goes to row i, column lines - 1 - k (90 degrees) or to
/// row columns - 1 - i, column k (270 degrees). The lines are taken sixteen at a time, so
/// that the pages and cache lines they touch stay in the first-level caches while every
/// output row gets its sixteen pixels in order.
template <class T, uint16_t C>
void vek_turn_tile(const T* in, uint64_t lines, uint64_t columns, uint64_t in_stride, T* out,
                   uint16_t channels, bool clockwise) {
  constexpr uint64_t kGroup = 16;
  const uint64_t n = C == 0 ? channels : C;
  for (uint64_t k0 = 0; k0 < lines; k0 += kGroup) {
    const uint64_t g = lines - k0 < kGroup ? lines - k0 : kGroup;
    for (uint64_t i = 0; i < columns; ++i) {
      if (clockwise) {
        // Columns lines - k0 - g .. lines - 1 - k0 of row i, from line k0 + g - 1 up.
        T* q = out + (i * lines + lines - k0 - g) * n;
        const T* p = in + (k0 + g - 1) * in_stride + i * n;
        for (uint64_t j = 0; j < g; ++j, p -= in_stride, q += n)
          vek_copy_pixel<T, C>(p, q, channels);
      } else {
        T* q = out + ((columns - 1 - i) * lines + k0) * n;
        const T* p = in + k0 * in_stride + i * n;
        for (uint64_t j = 0; j < g; ++j, p += in_stride, q += n)
          vek_copy_pixel<T, C>(p, q, channels);
      }
    }
  }
}

/// Tile rotators over pixels of \p channels samples.
template <class T>
class Rotate90Block8xN90 : public Rotate90Block<T> {
 public:
  explicit Rotate90Block8xN90(uint16_t channels) : m_channels(channels) {}
  void rotate(const T* in, uint64_t, uint64_t lines, uint64_t columns, uint64_t in_stride,
              T* out) override {
    // Tile pixel (i, k) goes to row i, column lines - 1 - k.
    vek_with_channels(m_channels, [&](auto c) {
      vek_turn_tile<T, decltype(c)::value>(in, lines, columns, in_stride, out, m_channels, true);
    });
  }

 private:
  uint16_t m_channels;
};

template <class T>
class Rotate90Block8xN270 : public Rotate90Block<T> {
 public:
  explicit Rotate90Block8xN270(uint16_t channels) : m_channels(channels) {}
  void rotate(const T* in, uint64_t, uint64_t lines, uint64_t columns, uint64_t in_stride,
              T* out) override {
    // Tile pixel (i, k) goes to row columns - 1 - i, column k.
    vek_with_channels(m_channels, [&](auto c) {
      vek_turn_tile<T, decltype(c)::value>(in, lines, columns, in_stride, out, m_channels, false);
    });
  }

 private:
  uint16_t m_channels;
};

class VEK_Rotate90_1Engine : public VEK_ProcessEngine {
 public:
  using VEK_ProcessEngine::initiate;
  using VEK_ProcessEngine::VEK_ProcessEngine;
  ~VEK_Rotate90_1Engine() override;
  bool finish() override;
  bool execute() override;
  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                        int64_t angle, uint64_t block);

 private:
  uint64_t m_angle = 0;
  uint64_t m_width = 0;
  uint64_t m_height = 0;
  uint64_t m_strip = 0;
  uint64_t m_in_bytes = 0;
  uint64_t m_out_bytes = 0;
  bool m_done = false;
  Rotate90Block<unsigned char>* m_rotator = nullptr;
};

template <class T>
class VEK_Rotate90_8xNEngine : public VEK_ProcessEngine {
 public:
  using VEK_ProcessEngine::initiate;
  using VEK_ProcessEngine::VEK_ProcessEngine;
  ~VEK_Rotate90_8xNEngine() override;
  bool finish() override;
  bool execute() override;
  /// A half turn gives one line.
  bool skip() override;
  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                        int64_t angle, uint64_t block);

 private:
  /// The next output lines of a half turn: as many as the destination takes in a row
  /// with \p run, else one.
  bool turn_half_lines(bool run);
  bool turn_quarter(T* plane);

  uint64_t m_angle = 0;
  uint64_t m_width = 0;
  uint64_t m_height = 0;
  uint16_t m_channels = 0;
  uint64_t m_tile = 0;
  uint64_t m_in_samples = 0;
  uint64_t m_out_samples = 0;
  T* m_tile_buffer = nullptr;
  Rotate90Block<T>* m_rotator = nullptr;
  bool m_done = false;
  uint64_t m_line = 0;         // half turn: output lines written
  const T* m_plane = nullptr;  // half turn: the input plane
};

class VEK_Rotate90 : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  virtual VEK_Engine* engine(VEK_Engine* upstream, int64_t angle);
};

class VEK_Rotate90_1 : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  virtual VEK_Engine* engine(VEK_Engine* upstream, int64_t angle, uint64_t block);
};

class VEK_Rotate90_8xN : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  virtual VEK_Engine* engine(VEK_Engine* upstream, int64_t angle, uint64_t block);
};

}  // namespace vek
