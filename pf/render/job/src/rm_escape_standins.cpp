// pf/render/job/src/rm_escape_standins.cpp - interim form of the render module's escapes
// Only the three escapes the job information hands its items to are answered: the
// job-owner record is kept, the header/footer data and the status are taken (1); every
// other escape is not handled (0). The escape code replaces this file.

#include "qvrender/rm_escape.h"

#include "qvrender/document_info.h"
#include "qvrender/pg_job.h"

#include <cstring>

namespace Qvpf {

ULONG RmEscape(SURFOBJ* surface, ULONG escape, ULONG inSize, PVOID in, ULONG, PVOID) {
  RenderPDev* pdev = PgSurfaceContext(surface);
  if (pdev == nullptr) return 0;
  switch (escape) {
    case kEscSetJobOwnerInfo:
      if (inSize != kJobOwnerRecordSize || in == nullptr) return static_cast<ULONG>(-1);
      std::memcpy(pdev->jobOwnerInfo, in, kJobOwnerRecordSize);
      return 1;
    case kEscSetHeaderFooter: return in != nullptr ? 1 : static_cast<ULONG>(-1);
    case kEscSetPescStatus: return inSize == 12 && in != nullptr ? 1 : static_cast<ULONG>(-1);
    default: return 0;
  }
}

}  // namespace Qvpf
