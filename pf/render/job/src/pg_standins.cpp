// pf/render/src/job/pg_standins.cpp - stand-ins of the services not built yet
// Each stand-in keeps the signature of pg_services.h. Those that would write into the
// stream leave a PCL XL comment with their name instead, so that the sequence of a job
// reads back as a trace; the page begin and end write the real operators.

#include "qvrender/pg_services.h"

#include "qvrender/jobinfo_render.h"

#include "qvrender/pg_job.h"
#include "qvrender/rm_access.h"
#include "qvrender/rm_output.h"
#include "qvrender/xl_emit.h"
#include "qvrender/xl_writer.h"

namespace Qvpf {

namespace {

int StandInMark(RenderPDev* pdev, const char* name) {
  if (pdev == nullptr || pdev->output == nullptr || pdev->output->sinkMode == kOutSinkNone)
    return 0;
  return XlWriteComment(pdev, name);
}

}  // namespace

int PgRecordClipReset(RenderPDev* pdev) { return StandInMark(pdev, "ClipResetRecord"); }

}  // namespace Qvpf
