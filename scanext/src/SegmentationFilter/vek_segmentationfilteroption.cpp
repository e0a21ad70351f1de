// scanext/src/SegmentationFilter/vek_segmentationfilteroption.cpp - the sizes of the
// segmentation at one resolution
#include "scanext/vek_segmentationfilter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

#include "scanext/vek_bynarizebyextractobjectedge.h"
#include "scanext/vek_calculatedeskewinfo.h"

namespace vek {

namespace {

// Scales the segmentation's pixel sizes from their values at resolution 75, and creates and owns
// the option objects for binarization and deskew.
constexpr const char* kSegmentationOption =
    "VEK_SegmentationFilterOption::VEK_SegmentationFilterOption()";

/// round(f x base), halves away from zero, kept within \p limit.
double segmentationScaled(double f, double base, double limit) {
  // The limit keeps the later integer casts in range; the largest resolution would scale 104 to
  // almost 6000000000.
  return std::min(std::round(f * base), limit);
}

// Returns null after reporting a failed allocation; VEK_SegmentationFilter::engine() then refuses
// the option.
template <class T, class... Args>
T* segmentationOptionNew(VEK_Manager* m, int32_t line, Args... args) {
  void* p = m->allocate(sizeof(T));
  if (p == nullptr) {
    m->report(kStatusMemory, kSegmentationOption, "vek_segmentationfilteroption", line);
    return nullptr;
  }
  return new (p) T(args...);
}

// Mirrors the placement new: destructor first, then the memory goes back to the manager.
template <class T>
void segmentationOptionDelete(VEK_Manager* m, T* option) {
  if (option == nullptr) return;
  option->~T();
  m->free(option);
}

}  // namespace

VEK_SegmentationFilterOption::VEK_SegmentationFilterOption(VEK_Manager* manager,
                                                           uint32_t resolution)
    : VEK_Utility(manager), resolution(resolution) {
  if (resolution != 75) {
    // Resolution 150 doubles the sizes, so 104 becomes 208. Below 50 the factor stays at 2/3,
    // giving 69.
    const double f = std::max(static_cast<double>(resolution), 50.0) / 75.0;
    constexpr double kU32 = UINT32_MAX, kI32 = INT32_MAX;
    minimum_width = minimum_height = static_cast<uint32_t>(segmentationScaled(f, 104, kU32));
    left_margin = right_margin = bottom_margin =
        static_cast<uint32_t>(segmentationScaled(f, 3, kU32));
    top_margin = static_cast<uint32_t>(segmentationScaled(f, 4, kU32));
    nesting_margin = static_cast<int32_t>(segmentationScaled(f, 5, kI32));
  }
  // Clamped because this option takes a signed value. Both nested options receive the resolution
  // without the lower bound of 50.
  const auto r32 = static_cast<int32_t>(std::min<uint32_t>(resolution, INT32_MAX));
  binarization = segmentationOptionNew<VEK_BynarizeByExtractObjectEdgeOption>(manager, 56, r32);
  deskew = segmentationOptionNew<VEK_CalculateDeskewInfoOption>(manager, 63, resolution);
}

VEK_SegmentationFilterOption::~VEK_SegmentationFilterOption() {
  segmentationOptionDelete(m_manager, binarization);
  segmentationOptionDelete(m_manager, deskew);
}

}  // namespace vek
