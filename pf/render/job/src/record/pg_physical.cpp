// pf/render/job/src/record/pg_physical.cpp - the start, end and matrix of a physical page
// While a page is recorded with the matching kind bits, its start, end, end mark and
// matrices become records of the spool file; they are written when the page is replayed.

#include "qvrender/pg_record.h"

#include "qvrender/form_overlay.h"
#include "qvrender/pg_place.h"
#include "qvrender/pg_session.h"
#include "qvrender/rm_output.h"
#include "qvrender/xl_matrix.h"

#include <cstring>
#include <initializer_list>

namespace Qvpf {

namespace pg_physical {

constexpr BYTE kOpPushGS = 0x61;
constexpr BYTE kOpPopGS = 0x60;
constexpr BYTE kOpEndPage = 0x44;

bool OutputOpen(const RenderPDev* pdev) {
  return pdev->output != nullptr && (pdev->pageState & kPageOutputBegun) != 0;
}

bool PageBeingOutput(const RenderPDev* pdev) {
  constexpr DWORD bits = kPageJobStarted | kPageOutputBegun | kPageSideOpen;
  return (pdev->pageState & bits) == bits;
}

bool Records(const RenderPDev* pdev, DWORD kindBit) {
  const DWORD bits = kRecordOn | kRecordPage | kindBit;
  return (pdev->recordFlags & bits) == bits;
}

/// Little-endian writer of record data.
struct RecordBytes {
  BYTE* at;
  void U16(WORD v) {
    at[0] = BYTE(v), at[1] = BYTE(v >> 8);
    at += 2;
  }
  void U32(DWORD v) {
    U16(WORD(v));
    U16(WORD(v >> 16));
  }
  void Real(FLOAT v) {
    DWORD bits;
    std::memcpy(&bits, &v, 4);
    U32(bits);
  }
  void Paper(const PaperGeometry& g) {
    const SHORT values[16] = {g.code,    g.width,   g.length,  g.printableWidth, g.printableLength,
                              g.centreX, g.centreY, g.offsetX, g.offsetY,        g.left,
                              g.right,   g.top,     g.bottom,  g.turned,         g.customSize,
                              g.reserved};
    for (SHORT v : values) U16(WORD(v));
  }
};

int Ok(int rc) { return rc < 0 ? -1 : 0; }

}  // namespace pg_physical

using namespace pg_physical;

int PgBeginPhysicalPage(RenderPDev* pdev, BYTE colourFlags, BYTE mediaSource, BYTE mediaSize,
                        FLOAT customWidth, FLOAT customLength) {
  if (!RenderPDevIsValid(pdev) || !OutputOpen(pdev)) return -1;
  const JobSettings& job = pdev->jobSettings;
  // The overlay streams go out once, ahead of the job's first page. A job replayed from
  // its recording defines them ahead of the replay instead: its first page is not
  // necessarily the first out, and may go out more than once.
  const BOOL defineNow =
      job.booklet == 0 && job.recordForCopies == 0 && pdev->jobState.physicalPages == 0;
  DWORD overlaySize = 0, overlayColour = 0;
  int result = FormDefineOverlay(pdev, defineNow, &overlaySize, &overlayColour);
  if (Records(pdev, kRecordPageStarts)) {
    BYTE data[kPageStartRecordSize] = {colourFlags, mediaSource, mediaSize, 0};
    RecordBytes w{data + 4};
    w.Real(customWidth);
    w.Real(customLength);
    w.Paper(pdev->layout.physical);
    w.U16(pdev->layout.inputTray);
    w.U16(0);
    w.U32(pdev->pageTrayFlag);
    if (SpoolWriteMark(pdev->output, kSpoolPageStart, sizeof data, data) != 0) return -1;
    result |= Ok(OutPutByte(pdev, kOpPushGS));
  } else if (job.formFile == 0) {
    result |=
        PgWritePageHeader(pdev, colourFlags, mediaSource, mediaSize, customWidth, customLength);
  }
  // Booklets run it when their sheets are replayed; blank back sides go without.
  if (job.booklet == 0 && (pdev->pageState & kPageBlankWriting) == 0 && FormOverlayIsOn(pdev) &&
      overlaySize != 0)
    result |= Ok(FormRunOverlay(pdev));
  return result != 0 ? -1 : 0;
}

int PgEndPhysicalPage(RenderPDev* pdev) {
  if (!RenderPDevIsValid(pdev) || !OutputOpen(pdev)) return -1;
  if (Records(pdev, kRecordPageEnds)) {
    if (OutPutByte(pdev, kOpPopGS) != 0) return -1;
    return SpoolWriteMark(pdev->output, kSpoolPageEnd, 0, nullptr);
  }
  return Ok(OutPutByte(pdev, kOpEndPage));
}

int PgMarkRecordedPageEnd(RenderPDev* pdev) {
  if (!RenderPDevIsValid(pdev) || !OutputOpen(pdev)) return -1;
  if (!Records(pdev, kRecordEndMarks)) return 0;
  return SpoolWriteMark(pdev->output, kSpoolEndMark, 0, nullptr);
}

int PgSetPageMatrix(RenderPDev* pdev, const XlMatrix* matrix) {
  if (!RenderPDevIsValid(pdev) || matrix == nullptr) return -1;
  if (!PageBeingOutput(pdev)) return 0;
  if (!Records(pdev, kRecordMatrices)) return XlApplyMatrix(pdev, *matrix);
  BYTE data[kMatrixRecordSize];
  RecordBytes w{data};
  for (FLOAT v : {matrix->m11, matrix->m12, matrix->m21, matrix->m22, matrix->dx, matrix->dy})
    w.Real(v);
  const DWORD f = pdev->recordFlags;
  w.U32((f & kRecordCropMarkMatrix) != 0 ? 1 : 0);
  w.U32((f & kRecordBorderMatrix) != 0 ? 1 : 0);
  w.U32((f & kRecordOffsetMatrix) != 0 ? 1 : 0);
  w.U32(pdev->jobState.bordersDrawing != 0 ? 1 : 0);
  w.Paper(pdev->layout.logical);
  w.U32(static_cast<DWORD>(pdev->layout.logical.turned));
  if (SpoolWriteMark(pdev->output, kSpoolMatrix, sizeof data, data) != 0) return -1;
  // The replay writes it: the cache only follows what the device will hold.
  XlMatrixCache& c = pdev->matrixCache;
  if (c.valid != 0 && std::memcmp(&c.matrix, matrix, sizeof *matrix) == 0) return 0;
  c.matrix = *matrix;
  return 0;
}

int PgCloseRecordedPage(RenderPDev* pdev) {
  if (!RenderPDevIsValid(pdev) || pdev->recordedPageCount != 0) return -1;
  const WORD page = pdev->firstRecordedPage;
  int result = PgEndRecordedPage(pdev, page);
  result |= PgReplayRecordedPage(pdev, page, kReplayPageStarts, nullptr, -1, FALSE, -1);
  result |= PgResetRecording(pdev);
  return result != 0 ? -1 : 0;
}

}  // namespace Qvpf
