// vek/src/core/operation/source/vek_operationengine.h - constant-operator and complement engines
#pragma once

#include <cstdint>
#include <type_traits>

#include "vek/vek_engine.h"
#include "vek/vek_operation.h"

namespace vek {

/// Every sample of type DataType combined with one constant by the kind OPBin.
template <class OPBin, class DataType>
class VEK_OpConstEngine : public VEK_ProcessLineToLineEngine {
  // Selects the stricter type check in initiate(): bitwise kinds take unsigned 8-bit or 16-bit
  // samples.
  static constexpr bool kLogical = std::is_same_v<OPBin, VEK_PixelOperator::And> ||
                                   std::is_same_v<OPBin, VEK_PixelOperator::Or> ||
                                   std::is_same_v<OPBin, VEK_PixelOperator::Xor>;

 public:
  using VEK_ProcessLineToLineEngine::initiate;
  using VEK_ProcessLineToLineEngine::VEK_ProcessLineToLineEngine;

  bool process(const void* src_line, void* dst_line) override {
    // The loop below is written for Or alone; another kind must fail to compile instead of quietly
    // giving Or results.
    static_assert(std::is_same_v<OPBin, VEK_PixelOperator::Or>, "only Or is built");
    const DataType* in = static_cast<const DataType*>(src_line);
    DataType* out = static_cast<DataType*>(dst_line);
    // The local copy cannot be changed by writes through out, which for unsigned char could alias
    // the member and force a reload per sample.
    const DataType c = m_constant;
    for (uint64_t i = 0; i < m_samples; ++i) out[i] = static_cast<DataType>(in[i] | c);
    return true;
  }

  // An overload with the constant added, not an override; the using-declaration above keeps the
  // three-argument form visible beside it.
  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                        DataType constant) {
    const char* kText = "VEK_OpConstEngine::initiate()";
    const char* kFile = "vek_opconstengine_templ";
    if (!check_interface(kText, kFile, 52)) return false;
    if (!VEK_ProcessLineToLineEngine::initiate(header, src, dst)) return false;
    const uint16_t bits = header->bits_per_sample;
    // With a palette the samples are indexes, and combining them with a constant would pick
    // unrelated colours.
    bool accepted = header->palette.empty();
    if constexpr (kLogical) {
      accepted = accepted && (bits == 8 || bits == 16) &&
                 header->data_type() == VEK_DataType_u_integer::instance();
    } else {
      accepted = accepted && (bits == 8 || bits == 16 || bits == 32 || bits == 64);
    }
    if (!accepted) {
      m_manager->report(kStatusUnsupported, kText, kFile, 62);
      return false;
    }
    m_constant = constant;
    // Counts samples, not bytes or pixels, so DataType must have the size of bits_per_sample. Four
    // channels of width 100 at 16 bits give 400 samples and a block of 800 bytes.
    m_samples = uint64_t{header->channels} * header->width;
    return m_dst->block_bytes((uint64_t{bits} * header->channels * header->width + 7) / 8);
  }

 private:
  DataType m_constant = 0;
  uint64_t m_samples = 0;
};

/// Bytewise complement of a line; the padding bits of a 1-bit line's last byte stay 0.
class VEK_OpNotEngine : public VEK_ProcessLineToLineEngine {
 public:
  using VEK_ProcessLineToLineEngine::VEK_ProcessLineToLineEngine;

  // Sets both fields below, which process() needs for its loop bound and its final mask.
  bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst) override;
  bool process(const void* src_line, void* dst_line) override;

 private:
  uint64_t m_line_bytes = 0;
  // 0xFF leaves the last byte of a line untouched, the case for lines that end on a byte edge.
  uint8_t m_last_mask = 0xFF;
};

}  // namespace vek
