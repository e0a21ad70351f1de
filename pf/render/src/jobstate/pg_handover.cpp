// pf/render/src/jobstate/pg_handover.cpp - a running job moves to the successor record
// A reset in the middle of a job hands over the job's records with the output stream
// (the image bands move with the reset itself).

#include "qvrender/render_pdev.h"

namespace Qvpf {

void PgHandOverJob(RenderPDev* oldPdev, RenderPDev* newPdev) {
  if (!RenderPDevIsValid(oldPdev) || !RenderPDevIsValid(newPdev)) return;
  newPdev->jobSettings = oldPdev->jobSettings;
  newPdev->layout = oldPdev->layout;
  newPdev->jobState = oldPdev->jobState;
  oldPdev->jobState.workWord = nullptr;
  oldPdev->jobState.writerOpen = 0;
  // The colour matching goes on with the job.
  newPdev->colorMatch = oldPdev->colorMatch;
  oldPdev->colorMatch = nullptr;
  // The comment record now belongs to the new context alone.
  oldPdev->jobState.jobInfo = nullptr;
  newPdev->jobInfoState = oldPdev->jobInfoState;
  newPdev->firstRecordedPage = oldPdev->firstRecordedPage;
  newPdev->recordedPageCount = oldPdev->recordedPageCount;
  newPdev->pageTrayFlag = oldPdev->pageTrayFlag;
  newPdev->formFileSwitch = oldPdev->formFileSwitch;
}

}  // namespace Qvpf
