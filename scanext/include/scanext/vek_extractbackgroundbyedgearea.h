// scanext/include/scanext/vek_extractbackgroundbyedgearea.h - edge level of the image border
// The four border strips of an edge image (gray: a strong edge is dark) each give the level
// reached by their darkest few pixels; the strip levels combine into one border edge level,
// from which the object-edge binarisation takes its gain.
#pragma once

#include <array>
#include <cstdint>

#include "vek/vek_engine.h"

namespace vek {

/// Parameters of the border measurement, scaled for a resolution.
struct VEK_ExtractBackgroundByEdgeAreaOption {
  /// Strip width 4 at 75 dpi; at any other \p resolution round(max(r, 50) / 75 x 4).
  explicit VEK_ExtractBackgroundByEdgeAreaOption(uint32_t resolution);

  uint32_t resolution;
  uint32_t strip_width = 4;  ///< pixels of each border strip
  double quantile = 0.05;    ///< share of a strip's pixels that fixes its level
  int32_t spread = 5;        ///< tolerance when strip levels are combined
  int32_t ceiling = 60;      ///< levels above it are unusable
};

class VEK_ExtractBackgroundByEdgeArea : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  /// An analysis engine at the end of \p upstream (8-bit one-channel gray); once it has been
  /// executed to its end, \p level holds the border edge level. \returns the engine or null
  /// after a report (0x80800000 for no upstream, header, level or option).
  VEK_Engine* engine(VEK_Engine* upstream, uint32_t* level,
                     const VEK_ExtractBackgroundByEdgeAreaOption* option);
};

/// Counts one source line per execute into the four strip histograms (a corner pixel counts
/// in two) and sets the level after the last line.
class VEK_ExtractBackgroundByEdgeAreaEngine : public VEK_AnalyzeEngine {
 public:
  using Histogram = std::array<uint32_t, 256>;

  using VEK_AnalyzeEngine::initiate;
  using VEK_AnalyzeEngine::VEK_AnalyzeEngine;
  /// Raw unsigned 8-bit one-channel gray without palette, else 0x81000000.
  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, uint32_t* level,
                        const VEK_ExtractBackgroundByEdgeAreaOption& option);
  bool execute() override;

  /// 256 - k, k being the bins added from bin 0 until their counts reach \p target (256
  /// for a target of 0).
  static uint32_t strip_level(const Histogram& histogram, uint64_t target);
  /// The border level from the four strip levels (any order).
  static uint32_t combine(std::array<uint32_t, 4> levels,
                          const VEK_ExtractBackgroundByEdgeAreaOption& option);

 private:
  void count_line(const uint8_t* line);

  uint64_t m_width = 0;
  uint64_t m_height = 0;
  uint64_t m_line = 0;
  uint32_t* m_level = nullptr;
  VEK_ExtractBackgroundByEdgeAreaOption m_option{75};
  // top, right, bottom, left
  std::array<Histogram, 4> m_histograms{};
};

}  // namespace vek
