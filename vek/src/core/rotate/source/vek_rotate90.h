// vek/src/core/rotate/source/vek_rotate90.h - raw images turned by quarter turns
// Angles are degrees clockwise: 90 sends input pixel (x, y) to (H - 1 - y, x), 270 to
// (y, W - 1 - x), 180 to (W - 1 - x, H - 1 - y). The engines write the whole output plane
// in their first execute: 1-bit images in strips of lines, 8- and 16-bit images in tiles.
#pragma once

#include <cstdint>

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

/// Tile rotators over pixels of \p channels samples.
template <class T>
class Rotate90Block8xN90 : public Rotate90Block<T> {
 public:
  explicit Rotate90Block8xN90(uint16_t channels) : m_channels(channels) {}
  void rotate(const T* in, uint64_t, uint64_t lines, uint64_t columns, uint64_t in_stride,
              T* out) override {
    // Tile pixel (i, k) goes to row i, column lines - 1 - k.
    for (uint64_t k = 0; k < lines; ++k) {
      const T* p = in + k * in_stride;
      T* q = out + (lines - 1 - k) * m_channels;
      for (uint64_t i = 0; i < columns; ++i, p += m_channels, q += lines * m_channels) {
        for (uint16_t c = 0; c < m_channels; ++c) q[c] = p[c];
      }
    }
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
    for (uint64_t k = 0; k < lines; ++k) {
      const T* p = in + k * in_stride;
      T* q = out + ((columns - 1) * lines + k) * m_channels;
      for (uint64_t i = 0; i < columns; ++i, p += m_channels, q -= lines * m_channels) {
        for (uint16_t c = 0; c < m_channels; ++c) q[c] = p[c];
      }
    }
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
  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                        int64_t angle, uint64_t block);

 private:
  bool turn_half(T* plane);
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
