// vek/src/core/convertdatatype/source/vek_convertdatatype1bitengine.h - linear conversion
// engines from and to 1-bit samples
#pragma once

#include <cstdint>

#include "core/convertdatatype/source/vek_sampletype.h"
#include "vek/vek_engine.h"

namespace vek {

/// 1-bit samples to samples of T: a 0 bit gives the saturated offset, a 1 bit the
/// saturated scale + offset.
template <class T>
class VEK_ConvertDataTypeFrom1bitEngine : public VEK_ProcessLineToLineWSEngine {
 public:
  using VEK_ProcessLineToLineWSEngine::initiate;
  using VEK_ProcessLineToLineWSEngine::VEK_ProcessLineToLineWSEngine;

  bool process(const void* src_line, void* dst_line) override {
    const uint8_t* in = static_cast<const uint8_t*>(src_line);
    T* out = static_cast<T*>(dst_line);
    // Local copies, because writes through out could alias the members of type T and force them to
    // be reloaded for each sample.
    const T one = m_one_value;
    const T zero = m_zero_value;
    for (uint64_t i = 0; i < m_full_bytes; ++i, out += 8) {
      const unsigned b = in[i];
      // The most significant bit is the leftmost sample: 0xA0 gives one, zero, one, then five
      // zeros.
      for (unsigned k = 0; k < 8; ++k) out[k] = (b & (0x80u >> k)) != 0 ? one : zero;
    }
    // Without this test a line that ends on a byte boundary would read one byte past its end.
    if (m_rest_bits != 0) {
      const unsigned b = in[m_full_bytes];
      for (unsigned k = 0; k < m_rest_bits; ++k) out[k] = (b & (0x80u >> k)) != 0 ? one : zero;
    }
    return true;
  }

  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                        const VEK_DataType* data_type, uint16_t bits, double scale, double offset) {
    const char* kText = "VEK_ConvertDataTypeFrom1bitEngine::initiate()";
    const char* kFile = "vek_convertdatatypefrom1bitengine_templ";
    if (!check_interface(kText, kFile, 94)) return false;
    if (!VEK_ProcessLineToLineWSEngine::initiate(header, src, dst)) return false;
    if (!header->palette.empty() || header->bits_per_sample != 1) {
      m_manager->report(kStatusUnsupported, kText, kFile, 104);
      return false;
    }
    // Wider samples than the header names would overrun the destination line.
    if (bits != kSampleBits<T>) {
      m_manager->report(kStatusUnsupported, kText, kFile, 111);
      return false;
    }
    // Only two results are possible, so scaling and saturation happen once here and process()
    // merely selects. Scale 255 with offset 0 gives 255 and 0 for unsigned 8-bit samples.
    m_one_value = vek_saturate<T>(scale + offset);
    m_zero_value = vek_saturate<T>(offset);
    // All channels count as one run: 3 channels of width 10 make 30 samples, so 3 full bytes and 6
    // remaining bits.
    const uint64_t samples = uint64_t{header->channels} * header->width;
    m_full_bytes = samples / 8;
    m_rest_bits = static_cast<uint8_t>(samples % 8);
    if (!m_header.data_type(data_type)) return false;
    m_header.bits_per_sample = bits;
    return m_dst->block_bytes((samples * bits + 7) / 8);
  }

 private:
  T m_one_value = 0;
  T m_zero_value = 0;
  uint64_t m_full_bytes = 0;
  uint8_t m_rest_bits = 0;
};

/// Samples of S to 1 bit: a sample sets its bit when sample x scale >= 0.5 - offset.
template <class S>
class VEK_ConvertDataTypeTo1bitEngine : public VEK_ProcessLineToLineWSEngine {
 public:
  using VEK_ProcessLineToLineWSEngine::initiate;
  using VEK_ProcessLineToLineWSEngine::VEK_ProcessLineToLineWSEngine;

  bool process(const void* src_line, void* dst_line) override {
    const S* in = static_cast<const S*>(src_line);
    uint8_t* out = static_cast<uint8_t*>(dst_line);
    const double scale = m_scale;
    const double limit = m_limit;
    // The comparison is done in double, so 64-bit integers beyond 2 to the power 53 are rounded
    // first. A NaN sample fails it and leaves its bit clear.
    auto bit = [scale, limit](S x, unsigned mask) {
      return static_cast<double>(x) * scale >= limit ? mask : 0u;
    };
    // Eight samples form one byte, the first in the highest bit, the same order that the opposite
    // conversion reads.
    for (uint64_t i = 0; i < m_full_bytes; ++i, in += 8) {
      out[i] = static_cast<uint8_t>(bit(in[0], 0x80) | bit(in[1], 0x40) | bit(in[2], 0x20) |
                                    bit(in[3], 0x10) | bit(in[4], 0x08) | bit(in[5], 0x04) |
                                    bit(in[6], 0x02) | bit(in[7], 0x01));
    }
    if (m_rest_bits != 0) {
      // Starting from 0 leaves the unused low bits clear: three remaining samples of set, clear,
      // set give 0xA0.
      unsigned b = 0;
      for (unsigned k = 0; k < m_rest_bits; ++k) b |= bit(in[k], 0x80u >> k);
      out[m_full_bytes] = static_cast<uint8_t>(b);
    }
    return true;
  }

  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                        const VEK_DataType* data_type, double scale, double offset) {
    const char* kText = "VEK_ConvertDataTypeTo1bitEngine::initiate()";
    const char* kFile = "vek_convertdatatypeto1bitengine_templ";
    if (!check_interface(kText, kFile, 93)) return false;
    if (!VEK_ProcessLineToLineWSEngine::initiate(header, src, dst)) return false;
    const uint16_t in_bits = header->bits_per_sample;
    // Besides the palette test, this limits S to whole-byte samples, which process() reads through
    // a typed pointer.
    if ((in_bits != 8 && in_bits != 16 && in_bits != 32 && in_bits != 64) ||
        !header->palette.empty()) {
      m_manager->report(kStatusUnsupported, kText, kFile, 103);
      return false;
    }
    m_scale = scale;
    // Moving the offset to the other side saves an addition per sample. With scale 1/255 and
    // offset 0 the limit is 0.5, so 128 (about 0.502) sets its bit and 127 (about 0.498) does not.
    m_limit = 0.5 - offset;
    const uint64_t samples = uint64_t{header->channels} * header->width;
    m_full_bytes = samples / 8;
    m_rest_bits = static_cast<uint8_t>(samples % 8);
    if (!m_header.data_type(data_type)) return false;
    m_header.bits_per_sample = 1;
    // Rounded up to whole bytes: 30 samples take 4 bytes, the last one partly filled.
    return m_dst->block_bytes((samples + 7) / 8);
  }

 private:
  double m_scale = 0;
  double m_limit = 0;
  uint64_t m_full_bytes = 0;
  uint8_t m_rest_bits = 0;
};

}  // namespace vek
