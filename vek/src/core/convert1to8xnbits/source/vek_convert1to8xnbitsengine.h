// vek/src/core/convert1to8xnbits/source/vek_convert1to8xnbitsengine.h - 1-bit widening engine
// Each source byte is one row copy from a 256 x 8 table built at initiate.
#pragma once

#include <cstdint>
#include <limits>

#include "core/convert1to8xnbits/source/vek_expand_line.h"
#include "vek/vek_engine.h"

namespace vek {

/// Widens 1-bit samples to samples of type T (signed or unsigned, 8 or 16 bits).
template <class T>
class VEK_Convert1To8xNBitsEngine : public VEK_ProcessLineToLineWSEngine {
 public:
  using VEK_ProcessLineToLineWSEngine::initiate;
  using VEK_ProcessLineToLineWSEngine::VEK_ProcessLineToLineWSEngine;
  ~VEK_Convert1To8xNBitsEngine() override { release_table(); }

  bool finish() override {
    // Runs again from the destructor; release_table() clears the pointer, so the second call frees
    // nothing.
    release_table();
    return VEK_ProcessLineToLineWSEngine::finish();
  }
  bool process(const void* src_line, void* dst_line) override {
    vek_expand_line(static_cast<const uint8_t*>(src_line), static_cast<T*>(dst_line), m_table,
                    m_full_bytes, m_rest_bits);
    return true;
  }
  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                        const VEK_DataType* data_type, uint16_t bits, int32_t zero_value,
                        int32_t one_value) {
    const char* kText = "VEK_Convert1To8xNBitsEngine::initiate()";
    const char* kFile = "vek_convert1to8xnbitsengine";
    if (!check_interface(kText, kFile, 174)) return false;
    if (!VEK_ProcessLineToLineWSEngine::initiate(header, src, dst)) return false;
    // These checks read header, the source description; m_header is changed further down to
    // describe the output.
    if (header->data_type() != VEK_DataType_u_integer::instance() || header->bits_per_sample != 1 ||
        !header->palette.empty()) {
      m_manager->report(kStatusUnsupported, kText, kFile, 183);
      return false;
    }
    // Both values are tested before the casts below, which would otherwise wrap: 300 would become
    // 44 in an unsigned 8-bit T.
    if ((bits != 8 && bits != 16) || !fits(zero_value) || !fits(one_value) ||
        (data_type != VEK_DataType_u_integer::instance() &&
         data_type != VEK_DataType_s_integer::instance())) {
      m_manager->report(kStatusArgument, kText, kFile, 194);
      return false;
    }
    m_zero_value = static_cast<T>(zero_value);
    m_one_value = static_cast<T>(one_value);
    // Channels are interleaved, so a line is one run of samples. With 3 channels and a width of 10
    // there are 30: 3 full bytes and 6 remaining bits, and at 16 bits the output line takes 60
    // bytes.
    const uint64_t samples = uint64_t{header->channels} * header->width;
    m_full_bytes = samples / 8;
    m_rest_bits = static_cast<uint16_t>(samples % 8);
    m_table = static_cast<T*>(m_manager->allocate(kExpandTableSamples * sizeof(T)));
    // If a later step fails, the table stays in m_table and the destructor frees it.
    if (m_table == nullptr) return false;
    vek_fill_expand_table(m_table, m_zero_value, m_one_value);
    if (!m_header.data_type(data_type)) return false;
    m_header.bits_per_sample = bits;
    return m_dst->block_bytes((samples * bits + 7) / 8);
  }

 private:
  // The limits of an 8- or 16-bit T promote to int, so the comparison is signed and -1 is refused
  // for an unsigned T.
  static bool fits(int32_t v) {
    return v >= std::numeric_limits<T>::min() && v <= std::numeric_limits<T>::max();
  }
  void release_table() {
    if (m_table != nullptr) m_manager->free(m_table);
    m_table = nullptr;
  }

  T m_zero_value = 0;
  T m_one_value = 0;
  uint64_t m_full_bytes = 0;
  uint16_t m_rest_bits = 0;
  T* m_table = nullptr;
};

}  // namespace vek
