// pf/render/xl/src/pg_stamp.cpp - the stamp and header drawing modes as the drawing code
// reads them (the escapes that switch them are the job code's)

#include "qvrender/pg_stamp.h"

namespace {

bool pgStampTargetSet(const Qvpf::RenderPDev* pdev) {
  return pdev->jobSettings.stampTargetA != 0 || pdev->jobSettings.stampTargetB != 0;
}

}  // namespace

bool PgIsStampOrHeaderMode(const Qvpf::RenderPDev* pdev) {
  if (pdev == nullptr) return false;
  if (pdev->jobState.stampMode != 0) return pgStampTargetSet(pdev);
  return pdev->jobState.headerMode != 0;
}

DWORD PgGetStampPassValue(const Qvpf::RenderPDev* pdev) {
  if (pdev == nullptr || pdev->jobState.stampMode == 0 || !pgStampTargetSet(pdev)) return 0;
  return static_cast<DWORD>(pdev->jobSettings.stampPassValue);
}

bool PgIsUnclippedStampOrHeader(const Qvpf::RenderPDev* pdev) {
  if (pdev == nullptr) return false;
  if (pdev->jobState.headerMode != 0) return pdev->jobState.headerClip == 0;
  return pdev->jobState.stampMode != 0 && pgStampTargetSet(pdev);
}
