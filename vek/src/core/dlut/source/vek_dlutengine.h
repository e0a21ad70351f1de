// vek/src/core/dlut/source/vek_dlutengine.h - common base of the multi-dimensional table engines
// The engines map each pixel of N unsigned 8- or 16-bit channels to R channels through a
// table sampled on a grid of G points per input axis. Node g of axis k stands for input
// value g x (2^bits - 1) / (G - 1); node (g_0 .. g_N-1) starts at entry sum g_k x s_k.
#pragma once

#include <cstdint>

#include "vek/vek.h"

namespace vek {

/// Largest channel counts, in and out.
constexpr uint32_t kDLutMaxChannels = 16;

class VEK_DLutEngine : public VEK_ProcessLineToLineWSEngine {
 public:
  using VEK_ProcessLineToLineWSEngine::initiate;
  using VEK_ProcessLineToLineWSEngine::VEK_ProcessLineToLineWSEngine;
  ~VEK_DLutEngine() override { release_tables(); }

  /// Returns the table copy and the index table, then the process-engine finish.
  bool finish() override;
  /// The common part of the initiates: checks the input (raw unsigned 8 or 16 bits, 1..16
  /// channels, no palette; else 0x81000000) and the parameters (\p table_bits 8 or 16,
  /// \p table present, \p grid 2..65, \p out_channels 1..16; else 0x80800000), gives the
  /// output \p out_channels channels and \p color unless it is null, copies the table
  /// (G^N x R entries, at most 2^32 - 1) converted to the image's sample width, takes the
  /// index table and sets the strides and the block sizes. With \p last_fastest the last
  /// input channel varies fastest in \p table, else the first.
  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                        uint16_t table_bits, uint16_t out_channels, uint16_t grid,
                        bool last_fastest, const void* table, const VEK_ColorType* color);

 protected:
  uint32_t m_in_channels = 0;
  uint32_t m_out_channels = 0;
  uint32_t m_grid = 0;
  void* m_table = nullptr;  // G^N x R samples of the image's width
  double m_step = 0;        // (G - 1) / (2^bits - 1)
  uint64_t m_strides[kDLutMaxChannels + 1] = {};
  uint32_t m_max_value = 0;
  uint64_t* m_index = nullptr;  // grid cell of each input value

 private:
  void release_tables();
};

}  // namespace vek
