// scanext/include/scanext/vek_calculatedeskewinfo.h - skew and true extent of a region mask
// The four sides of an object mask are scanned for their edge distances, a line is fitted
// to each side, and the sides that agree give the object's tilt, its size and the deskew
// pair that the crop-and-rotate operator straightens it with.
#pragma once

#include <cstdint>

#include "vek/vek_engine.h"

namespace vek {

/// Verdict on a region's sides.
enum Rank : int32_t {
  kRankRegular = 0,    ///< all four sides, or three with the fourth left out, agree
  kRankIrregular = 1,  ///< the sides do not agree on one tilt
};

/// Parameters of the measurement; the two pixel sizes scale with the resolution.
struct VEK_CalculateDeskewInfoOption {
  /// Edge window 5 and jump limit 3 at 75 dpi; at any other \p resolution each becomes
  /// round(max(r, 50) / 75 x base).
  explicit VEK_CalculateDeskewInfoOption(uint32_t resolution);

  uint32_t resolution;
  double relative_window = 0.035;  ///< window share of a side; also the tilt taken as none
  int32_t edge_window = 5;         ///< S: the absolute part of the window is 2S
  double straight_share = 0.9;     ///< share of scans inside the window for a straight side
  int32_t jump_limit = 3;          ///< largest step of edge distance a fit accepts
  double length_tolerance = 0.02;  ///< share of the longer edge two edges may differ by
};

class VEK_CalculateDeskewInfo : public VEK_EngineCreator {
 public:
  /// The region's label rectangle in the coordinates the result is wanted in.
  struct Region {
    int64_t x = 0;
    int64_t y = 0;
    uint64_t width = 0;
    uint64_t height = 0;
  };
  /// The object's rectangle and deskew pair; (0, height) means no tilt.
  struct Result {
    int64_t x = 0;
    int64_t y = 0;
    uint64_t width = 0;
    uint64_t height = 0;
    uint64_t deskew_x = 0;
    uint64_t deskew_y = 0;
  };

  using VEK_EngineCreator::VEK_EngineCreator;
  /// An analysis engine over \p upstream, the region mask (8-bit one-channel reversed gray,
  /// 255 = object) of the size of \p region. Executed to its end, it fills \p result and
  /// \p rank. \returns the engine or null after a report (0x80800000 for a missing
  /// argument).
  VEK_Engine* engine(VEK_Engine* upstream, const Region* region, Result* result, Rank* rank,
                     const VEK_CalculateDeskewInfoOption* option);
};

/// Measures the whole mask in its one execute.
class VEK_CalculateDeskewInfoEngine : public VEK_AnalyzePlaneEngine {
 public:
  explicit VEK_CalculateDeskewInfoEngine(VEK_Manager* manager)
      : VEK_AnalyzePlaneEngine(manager), m_option(75) {}

  using VEK_AnalyzePlaneEngine::initiate;
  /// Raw unsigned 8-bit one-channel reversed gray without palette, else 0x81000000.
  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src,
                        const VEK_CalculateDeskewInfo::Region& region,
                        VEK_CalculateDeskewInfo::Result* result, Rank* rank,
                        const VEK_CalculateDeskewInfoOption& option);
  bool analyze(const void* plane) override;
  bool finish() override;

  /// The consistency class of the last analysis (0 all sides agree, 1 one side left out,
  /// 2 or more the sides disagree).
  int consistency() const { return m_class; }
  /// 0 undecided, 1 and 2 tilted one way or the other, 3 upright.
  int32_t mode() const { return m_mode; }
  /// The fitted slope of side \p k (0 top, 1 right, 2 bottom, 3 left).
  double slope(int k) const { return m_fits[k].slope; }
  /// Edge distance of side \p k at scan position \p s after the analysis (-1: none), until
  /// the engine is finished.
  int64_t edge_distance(int k, uint64_t s) const { return distances(k)[s]; }

  /// The consistency class from the judgement of the six side pairs (0,1), (0,2), (0,3),
  /// (1,2), (1,3), (2,3): \p bad pairs and the tilt difference \p value of each; \p used
  /// tells which sides the result may use. Three bad pairs that are not the pairs of one side
  /// give 2, as the sides then do not agree.
  static int consistency_class(const bool bad[6], const double value[6], bool used[4]);

 private:
  struct SideFit {
    double slope = 0;
    double mean = 0;
    bool usable = false;
  };

  uint64_t side_length(int k) const;
  uint64_t scan_length(int k) const;
  bool object(int k, uint64_t s, uint64_t depth) const;
  int64_t plain_scan(int k, uint64_t s) const;
  int64_t tilt_scan(int k, uint64_t s) const;
  int64_t window(int k) const;
  int64_t* distances(int k) const;
  void find_corners();
  void measure_distances();
  void fit(int k);
  void compute_result();

  uint64_t m_width = 0;
  uint64_t m_height = 0;
  VEK_CalculateDeskewInfo::Result* m_result = nullptr;
  Rank* m_rank = nullptr;
  int64_t* m_distances = nullptr;
  int32_t m_mode = 0;
  uint64_t m_corners[4] = {};
  VEK_CalculateDeskewInfo::Region m_region;
  VEK_CalculateDeskewInfoOption m_option;
  const uint8_t* m_plane = nullptr;
  SideFit m_fits[4];
  bool m_used[4] = {};
  int m_class = 0;
};

}  // namespace vek
