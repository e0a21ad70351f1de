// vek/src/core/affine/source/vek_affinenn.cpp - the nearest-neighbour affine operator and
// engine
// A stretch of samples is taken in 16.16 fixed point when both its end pixels, computed in
// the same integer steps, lie in the source plane: the steps are linear, so every pixel
// between does too. Otherwise (and in double mode) each position is clamped to the plane, so
// rounding at the edge of the stretch can never read outside it.
#include <cmath>
#include <cstring>

#include "vek/vek_affine.h"

namespace vek {

namespace {

constexpr double kTwo31 = 2147483648.0;

/// 16.16 step of \p d: rounded half away from zero; outside 32 bits -2^31.
int64_t fixedStep(double d) {
  const double s = d * 65536.0;
  const double r = s < 0 ? std::ceil(s - 0.5) : std::floor(s + 0.5);
  if (!(r >= -kTwo31 && r < kTwo31)) return INT32_MIN;
  return static_cast<int64_t>(r);
}

/// Index of position \p v (already + 0.5) clamped to 0..n - 1.
uint64_t clampedIndex(double v, uint64_t n) {
  if (!(v >= 1.0)) return 0;
  if (v >= static_cast<double>(n)) return n - 1;
  return static_cast<uint64_t>(v);
}

template <uint32_t B>
inline void copyPixel(uint8_t* to, const uint8_t* from) {
  std::memcpy(to, from, B);
}

}  // namespace

VEK_Engine* VEK_AffineNN::engine(VEK_Engine* upstream, const VEK_AffineData<int>& data) {
  if (upstream == nullptr) {
    m_manager->report(kStatusArgument, "VEK_AffineNN::engine()", "vek_affinenn", 56);
    return nullptr;
  }
  return make_engine<VEK_AffineNNEngine>(upstream, data);
}

VEK_Engine* VEK_AffineNN::engine(VEK_Engine* upstream, const VEK_AffineData<unsigned int>& data) {
  if (upstream == nullptr) {
    m_manager->report(kStatusArgument, "VEK_AffineNN::engine()", "vek_affinenn", 66);
    return nullptr;
  }
  return make_engine<VEK_AffineNNEngine>(upstream, data);
}

bool VEK_AffineNNEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                                  const VEK_AffineData<int>& data) {
  return initiate_nn(header, src, dst, data);
}

bool VEK_AffineNNEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                                  const VEK_AffineData<unsigned int>& data) {
  return initiate_nn(header, src, dst, data);
}

template <class T>
bool VEK_AffineNNEngine::initiate_nn(const VEK_Header* header, VEK_SrcBuffer* src,
                                     VEK_DstBuffer* dst, const VEK_AffineData<T>& data) {
  if (!check_interface("VEK_AffineNNEngine::initiate()", "vek_affinennengine", 61)) return false;
  VEK_AffineData<T> copy(m_manager);
  if (!copy.assign(data)) return false;
  copy.margin_fill = 0;
  if (!VEK_AffineEngine::initiate(header, src, dst, copy, 0, 0, 0, 0)) return false;
  const uint16_t bits = header->bits_per_sample;
  if (!((bits == 1 && header->channels == 1) || bits == 8 || bits == 16)) {
    m_manager->report(kStatusUnsupported, "VEK_AffineNNEngine::initiate()", "vek_affinennengine",
                      75);
    return false;
  }
  return true;
}

void VEK_AffineNNEngine::sample(uint8_t*& cursor, uint32_t& bit, double x, double y,
                                uint64_t count) {
  const uint8_t* plane = m_plane;
  const uint64_t stride = m_stride, pb = m_pixel_bytes;
  const uint64_t pw = m_padded_width, ph = m_padded_height;
  // Writes source pixel (ix, iy) at the cursor.
  auto put = [&](uint64_t ix, uint64_t iy) {
    if (m_bits == 1) {
      const uint8_t v = (plane[iy * stride + (ix >> 3)] >> (7 - (ix & 7))) & 1;
      m_acc = static_cast<uint8_t>(m_acc | (v << (7 - bit)));
      if (++bit == 8) {
        *cursor++ = m_acc;
        m_acc = 0;
        bit = 0;
      }
      return;
    }
    std::memcpy(cursor, plane + iy * stride + ix * pb, pb);
    cursor += pb;
  };
  if (!m_double && x > -0.5 && y > -0.5 && x < 32768.0 && y < 32768.0) {
    uint64_t fx = static_cast<uint64_t>(x * 65536.0 + 32768.5);
    uint64_t fy = static_cast<uint64_t>(y * 65536.0 + 32768.5);
    const uint64_t sx = static_cast<uint64_t>(fixedStep(m_dxx));
    const uint64_t sy = static_cast<uint64_t>(fixedStep(m_dxy));
    const uint64_t lx = fx + (count - 1) * sx, ly = fy + (count - 1) * sy;
    if ((fx >> 16) < pw && (fy >> 16) < ph && (lx >> 16) < pw && (ly >> 16) < ph) {
      if (m_bits == 1) {
        for (uint64_t i = 0; i < count; ++i, fx += sx, fy += sy) put(fx >> 16, fy >> 16);
        return;
      }
      // The common pixel sizes get their own loops.
      auto walk = [&](auto copy) {
        for (uint64_t i = 0; i < count; ++i, fx += sx, fy += sy) {
          copy(cursor, plane + (fy >> 16) * stride + (fx >> 16) * pb);
          cursor += pb;
        }
      };
      switch (pb) {
        case 1: walk([](uint8_t* to, const uint8_t* from) { *to = *from; }); return;
        case 2: walk(copyPixel<2>); return;
        case 3: walk(copyPixel<3>); return;
        case 4: walk(copyPixel<4>); return;
        default:
          for (uint64_t i = 0; i < count; ++i, fx += sx, fy += sy) put(fx >> 16, fy >> 16);
          return;
      }
    }
  }
  double px = x + 0.5, py = y + 0.5;
  for (uint64_t i = 0; i < count; ++i, px += m_dxx, py += m_dxy) {
    put(clampedIndex(px, pw), clampedIndex(py, ph));
  }
}

}  // namespace vek
