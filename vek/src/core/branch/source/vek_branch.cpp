// vek/src/core/branch/source/vek_branch.cpp - VEK_Branch
#include "vek/vek_branch.h"

namespace vek {

// Delegates to the upstream engine's own branch(); a null upstream or a zero count is reported and
// yields an empty vector.
VEK_Vector<VEK_Engine*> VEK_Branch::engine(VEK_Engine* upstream, uint64_t count) {
  if (upstream == nullptr || count == 0) {
    m_manager->report(kStatusArgument, "VEK_Branch::engine()", "vek_branch", 58);
    return VEK_Vector<VEK_Engine*>(m_manager);
  }
  return upstream->branch(count);
}

}  // namespace vek
