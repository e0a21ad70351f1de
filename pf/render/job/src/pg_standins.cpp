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

int PgStartRecording(RenderPDev* pdev, WORD firstPage, WORD) {
  if (pdev == nullptr || pdev->output == nullptr) return -1;
  pdev->recordFlags |= kRecordOn;
  pdev->output->firstRecordedPage = firstPage;
  return StandInMark(pdev, "StartRecording");
}
int PgRecordPosterPage(RenderPDev* pdev) { return StandInMark(pdev, "RecordPosterPage"); }
int PgRecordBookletPage(RenderPDev* pdev) { return StandInMark(pdev, "RecordBookletPage"); }
int PgRecordColourPage(RenderPDev* pdev) { return StandInMark(pdev, "RecordColourPage"); }
int PgRecordCopiesPage(RenderPDev* pdev) { return StandInMark(pdev, "RecordCopiesPage"); }
int PgBeginRecordedPage(RenderPDev* pdev, WORD, LONG, DWORD) {
  return StandInMark(pdev, "BeginRecordedPage");
}
int PgEndRecordedPage(RenderPDev* pdev, WORD) { return StandInMark(pdev, "EndRecordedPage"); }
int PgCloseRecordedPage(RenderPDev* pdev) { return StandInMark(pdev, "CloseRecordedPage"); }
int PgRecordSheetEnd(RenderPDev* pdev) { return StandInMark(pdev, "RecordSheetEnd"); }
int PgReplayCopies(RenderPDev* pdev) { return StandInMark(pdev, "ReplayCopies"); }
int PgReplayBooklet(RenderPDev* pdev) { return StandInMark(pdev, "ReplayBooklet"); }
int PgWriteFormFile(RenderPDev* pdev) { return StandInMark(pdev, "WriteFormFile"); }
int PgResetRecording(RenderPDev* pdev) {
  if (pdev == nullptr) return -1;
  pdev->recordFlags = 0;
  return 0;
}
int PgWritePageEndMark(RenderPDev*) { return 0; }
// Nothing recorded is counted yet.
int PgCountRecordedSides(RenderPDev* pdev, DWORD* sides) {
  if (pdev == nullptr || sides == nullptr) return -1;
  *sides = 0;
  return 0;
}

int PgBeginPhysicalPage(RenderPDev* pdev, BYTE, BYTE mediaSource, BYTE mediaSize, FLOAT customWidth,
                        FLOAT customLength) {
  // Media size 'Q' stands for the custom size.
  const WORD size = mediaSize == 'Q' ? WORD{0x8000} : WORD{mediaSize};
  return XlWriteBeginPage(pdev, mediaSource, size, customWidth, customLength);
}
int PgEndPhysicalPage(RenderPDev* pdev) { return OutPutByte(pdev, 0x44) < 0 ? -1 : 0; }
int PgMarkRecordedPageEnd(RenderPDev* pdev) { return StandInMark(pdev, "RecordedPageEnd"); }
int PgSetPageMatrix(RenderPDev* pdev, const XlMatrix*) { return StandInMark(pdev, "PageMatrix"); }
int PgRecordClipReset(RenderPDev* pdev) { return StandInMark(pdev, "ClipResetRecord"); }

}  // namespace Qvpf
