// pf/render/include/qvrender/pg_services.h - services the job and page sequencing calls
// in the job header and trailer, page recording, page placement, finishing, fonts, the
// layout escape and generated pages (the job-information comments: jobinfo_render.h). Each is
// declared with its own signature; pg_standins.cpp holds the stand-ins of the ones not
// built yet, each leaving a PCL XL comment with its name in the stream (or only its
// answer), so that a job can be read as a trace.
#pragma once

#include "qvrender/jobinfo_render.h"
#include "qvrender/pg_record.h"
#include "qvrender/render_pdev.h"
#include "qvrender/xl_state.h"
#include "win/types.h"

namespace Qvpf {

// --- Job header and trailer ------------------------------------------------------------

/// The protocol class of the device's PCL XL stream.
DWORD RmGetProtocolClass(RenderPDev* pdev);
int PgWriteJobHeader(RenderPDev* pdev, WORD pageIndex);
int PgWriteJobTrailer(RenderPDev* pdev);

// Page recording and replay and the physical page: pg_record.h.

// --- Generated pages -------------------------------------------------------------------

/// The job's job-type text (256 bytes). 1, or 0 with an empty text.
int PdevGetJobTypeText(RenderPDev* pdev, char* out);
/// The generated text pages of the job's destinations, each on its own sheet.
int GenPageWriteDestinationPages(RenderPDev* pdev);

}  // namespace Qvpf
