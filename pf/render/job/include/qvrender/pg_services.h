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

/// The protocol class of the device's PCL XL stream: item 8205 within 0x2000000 (class
/// 2.0) to 0x2010000 (class 2.1); 0x2000000 without a context.
DWORD RmGetProtocolClass(RenderPDev* pdev);
/// The whole header: job control (not for form files), the stream header, BeginSession
/// and the job-log header (not for form files), "QVPT=01" with item 1358. The first
/// failing step ends it with its error.
int PgWriteJobHeader(RenderPDev* pdev, WORD pageIndex);
/// "EndJob", CloseDataSource and EndSession, the job values, the job-control trailer
/// (the last two steps not for form files). -1 when a byte failed, else the trailer's
/// result.
int PgWriteJobTrailer(RenderPDev* pdev);
/// \p header 1: the job-control text of PdevGetJclData with the booklet and manual-duplex
/// counts, then the inserted fax cover page. 0: the universal exit, the job-information
/// comment lines (513-byte pieces) and "@PJL EOJ" with a line feed. 0 or -1.
int PgWriteJobControl(RenderPDev* pdev, int header);
/// ") HP-PCL XL;2;1;QVXPL2-x.y.z,WINNT-<major>.<minor>,XPL2DRV-6.7.5.1" and a line feed.
int PgWriteStreamHeader(RenderPDev* pdev);
/// The job-log comments that name the driver: stamp, device data and system, version.
int PgWriteJobLogHeader(RenderPDev* pdev);

// Page recording and replay and the physical page: pg_record.h.

/// The paper-offset escape's clip reset as a record of the page being recorded.
int PgRecordClipReset(RenderPDev* pdev);

// --- Generated pages -------------------------------------------------------------------

/// Text field 17 of the job information into \p out (256 bytes). 1, or 0 with an empty
/// text when there is none.
int PdevGetJobTypeText(RenderPDev* pdev, char* out);
/// The generated text pages of the job's destinations, each on its own sheet.
int GenPageWriteDestinationPages(RenderPDev* pdev);

}  // namespace Qvpf
