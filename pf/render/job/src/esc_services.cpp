// pf/render/job/src/esc_services.cpp - what the private escapes' direct blit asks of the
// job and page sequencing

#include "qvrender/pg_job.h"

#include "qvrender/esc_private.h"
#include "qvrender/pg_place.h"

namespace Qvpf {

namespace esc_services {

/// The logical paper as the placement parameters give it (turned for landscape).
int LogicalPageSize(RenderPDev* pdev, LONG* width, LONG* height) {
  if (pdev == nullptr || width == nullptr || height == nullptr) return -1;
  PlacementParams p{};
  if (XfBuildPlacementParams(pdev, XfPlacementFlags(pdev), &pdev->layout, &p) != 0) return -1;
  *width = static_cast<LONG>(p.paperX);
  *height = static_cast<LONG>(p.paperY);
  return 0;
}

}  // namespace esc_services

void PgInstallEscapeServices() {
  EscSetJobServices({&PgPrepareForDrawing, &esc_services::LogicalPageSize});
}

}  // namespace Qvpf
