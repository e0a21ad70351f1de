// scanext/src/SegmentationFilter/vek_calculatedeskewinfo.cpp - the deskew operator and its
// option
#include "scanext/vek_calculatedeskewinfo.h"

#include <algorithm>
#include <cmath>

namespace vek {

// Sizes are scaled for a resolution other than 75, with 50 as the lowest that counts: 300 dpi
// gives f = 4, hence 20 and 12, and 40 dpi is treated as 50, hence 3 and 2.
VEK_CalculateDeskewInfoOption::VEK_CalculateDeskewInfoOption(uint32_t r) : resolution(r) {
  if (r != 75) {
    const double f = std::max(static_cast<double>(r), 50.0) / 75.0;
    edge_window = static_cast<int32_t>(std::round(f * 5));
    jump_limit = static_cast<int32_t>(std::round(f * 3));
  }
}

// The engine copies region and option, but keeps result and rank as pointers and writes them when
// the plane is analysed, so both must outlive the run.
VEK_Engine* VEK_CalculateDeskewInfo::engine(VEK_Engine* upstream, const Region* region,
                                            Result* result, Rank* rank,
                                            const VEK_CalculateDeskewInfoOption* option) {
  if (upstream == nullptr || upstream->header() == nullptr || region == nullptr ||
      result == nullptr || rank == nullptr || option == nullptr) {
    m_manager->report(kStatusArgument, "VEK_CalculateDeskewInfo::engine()",
                      "vek_calculatedeskewinfo", 64);
    return nullptr;
  }
  VEK_SrcBuffer* src = upstream->src_buffer();
  auto* engine = vek_new<VEK_CalculateDeskewInfoEngine>(m_manager);
  const bool ok = engine != nullptr &&
                  engine->initiate(upstream->header(), src, *region, result, rank, *option);
  return settle_engine(engine, ok, src, nullptr);
}

}  // namespace vek
