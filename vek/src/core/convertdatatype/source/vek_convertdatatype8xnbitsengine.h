// vek/src/core/convertdatatype/source/vek_convertdatatype8xnbitsengine.h - linear conversion
// engine between whole-byte sample types
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/convertdatatype/source/vek_sampletype.h"
#include "vek/vek_engine.h"

namespace vek {

/// |x| within this of 0 counts as 0 when the conversion picks its form.
constexpr double kConvertEpsilon = std::numeric_limits<double>::epsilon();

/// Samples of S become saturate<T>(x * scale + offset).
template <class S, class T>
class VEK_ConvertDataType8xNbitsEngine : public VEK_ProcessLineToLineWSEngine {
 public:
  using VEK_ProcessLineToLineWSEngine::initiate;
  using VEK_ProcessLineToLineWSEngine::VEK_ProcessLineToLineWSEngine;

  // With 8-bit input each sample is looked up in the table that initiate() filled; wider samples
  // are computed one by one by convert(). Both ways cover m_samples values, so the two buffers
  // must hold a line of that many S and T.
  bool process(const void* src_line, void* dst_line) override {
    const S* in = static_cast<const S*>(src_line);
    T* out = static_cast<T*>(dst_line);
    if constexpr (kTable) {
      // The cast to uint8_t maps a signed sample to an index from 0 to 255, so -1 reads entry 255.
      // Without it a negative sample would index in front of the table.
      for (uint64_t i = 0; i < m_samples; ++i) out[i] = m_table[static_cast<uint8_t>(in[i])];
    } else {
      convert(in, out, m_samples);
    }
    return true;
  }

  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                        const VEK_DataType* data_type, uint16_t bits, double scale, double offset) {
    const char* kText = "VEK_ConvertDataType8xNbitsEngine::initiate()";
    const char* kFile = "vek_convertdatatype8xnbitsengine_templ";
    if (!check_interface(kText, kFile, 93)) return false;
    if (!VEK_ProcessLineToLineWSEngine::initiate(header, src, dst)) return false;
    // process() reads the line as an array of S, so the header has to state exactly the width of
    // S.
    if (!header->palette.empty() || header->bits_per_sample != kSampleBits<S>) {
      m_manager->report(kStatusUnsupported, kText, kFile, 103);
      return false;
    }
    if (bits != kSampleBits<T>) {
      m_manager->report(kStatusUnsupported, kText, kFile, 110);
      return false;
    }
    // Scale and offset are stored before the table is built because convert() reads them from the
    // members.
    m_scale = scale;
    m_offset = offset;
    // Counts samples, not pixels: 100 columns of 3 channels give 300, and with 16-bit output a
    // destination block of 600 bytes.
    m_samples = uint64_t{header->channels} * header->width;
    if constexpr (kTable) {
      // Entry b: the sample whose bits are b, through the same loop as the lines would take.
      S values[256];
      for (unsigned b = 0; b < 256; ++b) values[b] = static_cast<S>(static_cast<uint8_t>(b));
      convert(values, m_table, 256);
    }
    if (!m_header.data_type(data_type)) return false;
    m_header.bits_per_sample = bits;
    return m_dst->block_bytes(m_samples * (bits / 8));
  }

 private:
  /// 8-bit samples go through a table of every value.
  static constexpr bool kTable = sizeof(S) == 1;

  // The form is chosen once, outside the loops. A scale of 1 drops the multiplication, and is
  // tested first, so scale 1 with offset 0 also lands there; an offset of 0 drops the addition.
  // With scale 2, offset 10 and 8-bit unsigned output, 100 becomes 210, while 130 gives 270 and is
  // saturated to 255.
  void convert(const S* in, T* out, uint64_t n) const {
    const double scale = m_scale;
    const double offset = m_offset;
    if (std::fabs(scale - 1.0) <= kConvertEpsilon) {
      for (uint64_t i = 0; i < n; ++i)
        out[i] = vek_saturate<T>(static_cast<double>(in[i]) + offset);
    } else if (std::fabs(offset) <= kConvertEpsilon) {
      for (uint64_t i = 0; i < n; ++i) out[i] = vek_saturate<T>(static_cast<double>(in[i]) * scale);
    } else {
      for (uint64_t i = 0; i < n; ++i)
        out[i] = vek_saturate<T>(static_cast<double>(in[i]) * scale + offset);
    }
  }

  // Shrinks to a single unused element when S is wider than 8 bits.
  T m_table[kTable ? 256 : 1] = {};
  double m_scale = 0;
  double m_offset = 0;
  uint64_t m_samples = 0;
};

}  // namespace vek
