// vek/src/core/scale/source/vek_scalewidthire8xnbitsengine.h - whole-factor widening, 8/16 bits
// Every pixel, all its channels, is repeated factor times along the line. Samples are only
// copied, so signed and unsigned data behave alike.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "vek/vek.h"

namespace vek {

/// One line of \p width pixels of \p channels samples of T, each pixel written \p factor
/// times into \p out, as factor passes: pass i puts input pixel j at output pixel j x f + i.
template <class T>
void vek_repeat_pixels(const T* in, T* out, uint64_t width, uint64_t channels, uint64_t factor) {
  const uint64_t step = factor * channels;
  switch (channels) {
    case 1:
      for (uint64_t i = 0; i < factor; ++i) {
        T* q = out + i;
        for (uint64_t j = 0; j < width; ++j, q += step) *q = in[j];
      }
      break;
    case 3:
      for (uint64_t i = 0; i < factor; ++i) {
        const T* p = in;
        T* q = out + i * 3;
        for (uint64_t j = 0; j < width; ++j, p += 3, q += step) {
          q[0] = p[0];
          q[1] = p[1];
          q[2] = p[2];
        }
      }
      break;
    case 4:
      for (uint64_t i = 0; i < factor; ++i) {
        const T* p = in;
        T* q = out + i * 4;
        for (uint64_t j = 0; j < width; ++j, p += 4, q += step) {
          q[0] = p[0];
          q[1] = p[1];
          q[2] = p[2];
          q[3] = p[3];
        }
      }
      break;
    default:
      for (uint64_t i = 0; i < factor; ++i) {
        const T* p = in;
        T* q = out + i * channels;
        for (uint64_t j = 0; j < width; ++j, p += channels, q += step) {
          for (uint64_t c = 0; c < channels; ++c) q[c] = p[c];
        }
      }
      break;
  }
}

/// Widening engine for samples of type T: unsigned char, char, unsigned short, short.
template <class T>
class VEK_ScaleWidthIRE8xNBitsEngine : public VEK_ProcessLineToLineWSEngine {
 public:
  using VEK_ProcessLineToLineWSEngine::initiate;
  using VEK_ProcessLineToLineWSEngine::VEK_ProcessLineToLineWSEngine;

  bool process(const void* src_line, void* dst_line) override {
    vek_repeat_pixels(static_cast<const T*>(src_line), static_cast<T*>(dst_line), m_width,
                      m_channels, m_factor);
    return true;
  }

  /// Output width = \p factor x input width. Factor 0 (or a product beyond 64 bits) is a
  /// bad argument; data other than integers of T's width is refused.
  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                        uint64_t factor) {
    const char* kText = "VEK_ScaleWidthIRE8xNBitsEngine::initiate()";
    const char* kFile = "vek_scalewidthire8xnbitsengine";
    if (!check_interface(kText, kFile, 58)) return false;
    if (!VEK_ProcessLineToLineWSEngine::initiate(header, src, dst)) return false;
    uint64_t width = 0;
    if (factor == 0 || __builtin_mul_overflow(header->width, factor, &width)) {
      m_manager->report(kStatusArgument, kText, kFile, 64);
      return false;
    }
    const VEK_DataType* type = header->data_type();
    if ((type != VEK_DataType_u_integer::instance() &&
         type != VEK_DataType_s_integer::instance()) ||
        header->bits_per_sample != 8 * sizeof(T)) {
      m_manager->report(kStatusUnsupported, kText, kFile, 71);
      return false;
    }
    m_factor = factor;
    m_width = header->width;
    m_channels = header->channels;
    m_header.width = width;
    const uint64_t bytes = m_header.line_bytes();
    if (bytes == 0) {
      m_manager->report(kStatusArgument, kText, kFile, 80);
      return false;
    }
    return m_dst->block_bytes(bytes);
  }

 private:
  static_assert(sizeof(T) == 1 || sizeof(T) == 2);
  uint64_t m_factor = 0;
  uint64_t m_width = 0;
  uint64_t m_channels = 0;
};

}  // namespace vek
