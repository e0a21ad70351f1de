// vek/src/core/scale/source/vek_scalewidthire1bitengine.h - whole-factor widening of 1-bit lines
// A table of 256 entries of factor bytes holds every byte value with each bit repeated
// factor times; each source line is expanded from its block into the output block.
#pragma once

#include <cstdint>

#include "vek/vek.h"

namespace vek {

/// Fills \p table (256 x \p factor bytes, zero on entry): entry v, at byte v x factor, is
/// the 8 bits of v, most significant first, each repeated \p factor times.
void vek_fill_enlarge_table(uint8_t* table, uint64_t factor);

/// Expands \p in, a 1-bit line of \p width pixels, to \p width x \p factor pixels in \p out
/// (another line); the bits behind the last pixel are 0.
void vek_enlarge_bits(const uint8_t* in, uint8_t* out, uint64_t width, uint64_t factor,
                      const uint8_t* table);

class VEK_ScaleWidthIRE1BitEngine : public VEK_ProcessEngine {
 public:
  using VEK_ProcessEngine::initiate;
  using VEK_ProcessEngine::VEK_ProcessEngine;
  ~VEK_ScaleWidthIRE1BitEngine() override { release_table(); }

  /// One output line per call; false once the source has no further line.
  bool execute() override;
  /// Frees the table, then the process-engine finish.
  bool finish() override;
  /// Raw 1-bit one-channel input only; factor 0 is a bad argument.
  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                        uint64_t factor);

  const uint8_t* table() const { return m_table; }

 private:
  void release_table();

  uint64_t m_factor = 0;
  uint64_t m_width = 0;
  uint64_t m_line_bytes = 0;
  uint8_t* m_table = nullptr;
};

}  // namespace vek
