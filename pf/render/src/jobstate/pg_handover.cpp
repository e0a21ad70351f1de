// pf/render/src/jobstate/pg_handover.cpp - a running job moves to the successor record
// A reset in the middle of a job hands over the job's records with the output stream
// (the image bands move with the reset itself). The header/footer data is freed here too,
// by the job's end and by disabling.

#include "qvrender/render_pdev.h"

#include "win/memory.h"

#include <cstring>
#include <utility>

namespace Qvpf {

void PgHandOverJob(RenderPDev* oldPdev, RenderPDev* newPdev) {
  if (!RenderPDevIsValid(oldPdev) || !RenderPDevIsValid(newPdev)) return;
  newPdev->jobSettings = oldPdev->jobSettings;
  newPdev->layout = oldPdev->layout;
  newPdev->jobState = oldPdev->jobState;
  newPdev->savedSetup = oldPdev->savedSetup;
  oldPdev->jobState.workWord = nullptr;
  oldPdev->jobState.writerOpen = 0;
  // The colour matching goes on with the job.
  newPdev->colorMatch = oldPdev->colorMatch;
  oldPdev->colorMatch = nullptr;
  // The comment record now belongs to the new context alone.
  oldPdev->jobState.jobInfo = nullptr;
  newPdev->jobInfoState = oldPdev->jobInfoState;
  // The escapes' job values; the held blocks move.
  newPdev->escStatus = oldPdev->escStatus;
  newPdev->escStatusCompanion = oldPdev->escStatusCompanion;
  newPdev->escStatusCompanion16 = oldPdev->escStatusCompanion16;
  newPdev->formFileSwitch = oldPdev->formFileSwitch;
  newPdev->startPageCall = oldPdev->startPageCall;
  newPdev->escapeFlags = oldPdev->escapeFlags;
  newPdev->esc = oldPdev->esc;
  std::memcpy(newPdev->jobOwnerInfo, oldPdev->jobOwnerInfo, sizeof newPdev->jobOwnerInfo);
  newPdev->savedPageMatrix = oldPdev->savedPageMatrix;
  newPdev->qmbData = std::exchange(oldPdev->qmbData, nullptr);
  newPdev->qmbSize = std::exchange(oldPdev->qmbSize, 0);
  newPdev->headerFooter = std::exchange(oldPdev->headerFooter, nullptr);
  newPdev->firstRecordedPage = oldPdev->firstRecordedPage;
  newPdev->recordedPageCount = oldPdev->recordedPageCount;
  newPdev->pageTrayFlag = oldPdev->pageTrayFlag;
}

void PgFreeHeaderFooter(RenderPDev* pdev) {
  if (pdev == nullptr || pdev->headerFooter == nullptr) return;
  for (BYTE*& part : pdev->headerFooter->parts)
    if (part != nullptr) GlobalFree(std::exchange(part, nullptr));
  GlobalFree(std::exchange(pdev->headerFooter, nullptr));
}

}  // namespace Qvpf
