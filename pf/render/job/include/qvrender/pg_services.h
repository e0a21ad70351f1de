// pf/render/include/qvrender/pg_services.h - services the job and page sequencing calls
// in the job header and trailer, page recording, page placement, finishing, fonts, the
// layout escape and generated pages (the job-information comments: jobinfo_render.h). Each is
// declared with its own signature; pg_standins.cpp holds the stand-ins of the ones not
// built yet, each leaving a PCL XL comment with its name in the stream (or only its
// answer), so that a job can be read as a trace.
#pragma once

#include "qvrender/jobinfo_render.h"
#include "qvrender/render_pdev.h"
#include "qvrender/xl_state.h"
#include "win/types.h"

namespace Qvpf {

// --- Job header and trailer ------------------------------------------------------------

/// The protocol class of the device's PCL XL stream.
DWORD RmGetProtocolClass(RenderPDev* pdev);
int PgWriteJobHeader(RenderPDev* pdev, WORD pageIndex);
int PgWriteJobTrailer(RenderPDev* pdev);

// --- Page recording and replay ------------------------------------------------------------

/// Recording flag bits (RenderPDev::recordFlags).
inline constexpr DWORD kRecordOn = 0x8000;
inline constexpr DWORD kRecordPage = 0x0001;
inline constexpr DWORD kRecordKindIdentity = 0x0002;

int PgStartRecording(RenderPDev* pdev, WORD firstPage, WORD tableSize);
int PgRecordPosterPage(RenderPDev* pdev);
int PgRecordBookletPage(RenderPDev* pdev);
int PgRecordColourPage(RenderPDev* pdev);
int PgRecordCopiesPage(RenderPDev* pdev);
int PgBeginRecordedPage(RenderPDev* pdev, WORD page, LONG colorMode, DWORD kind);
int PgEndRecordedPage(RenderPDev* pdev, WORD page);
int PgCloseRecordedPage(RenderPDev* pdev);
/// The recording step at the end of a recorded sheet.
int PgRecordSheetEnd(RenderPDev* pdev);
int PgReplayCopies(RenderPDev* pdev);
int PgReplayBooklet(RenderPDev* pdev);
int PgWriteFormFile(RenderPDev* pdev);
int PgResetRecording(RenderPDev* pdev);
/// The end-of-page mark of the spool file (nothing while no page is recorded).
int PgWritePageEndMark(RenderPDev* pdev);
/// The paper-offset escape's clip reset as a record of the page being recorded.
int PgRecordClipReset(RenderPDev* pdev);

// --- Page content: page begin and end, the page matrix (placement: pg_place.h) ------------------------------

/// BeginPage with the page's vendor comments.
int PgBeginPhysicalPage(RenderPDev* pdev, BYTE colorCode, BYTE mediaSource, BYTE mediaSize,
                        FLOAT customWidth, FLOAT customLength);
/// EndPage of the current sheet.
int PgEndPhysicalPage(RenderPDev* pdev);
/// The end of a recorded page in the spool file.
int PgMarkRecordedPageEnd(RenderPDev* pdev);
int PgSetPageMatrix(RenderPDev* pdev, const XlMatrix* matrix);

// --- Generated pages -------------------------------------------------------------------

/// The job's job-type text (256 bytes). 1, or 0 with an empty text.
int PdevGetJobTypeText(RenderPDev* pdev, char* out);
/// The generated text pages of the job's destinations, each on its own sheet.
int GenPageWriteDestinationPages(RenderPDev* pdev);

}  // namespace Qvpf
