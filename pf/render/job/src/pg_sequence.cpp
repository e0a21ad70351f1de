// pf/render/src/job/pg_sequence.cpp - job and page sequencing
// A job is prepared and started at start of document; its output begins with the first
// page that is drawn or sent. A sheet side (physical page) opens with the first logical
// page on it and closes when it holds the N-up count, at a paper change or at the end of
// the job. Results of one sequence are OR-ed, so any failing step fails it.

#include "qvrender/pg_job.h"

#include "qvjobticket/jclitem.h"
#include "qvrender/color_match.h"
#include "qvrender/esc_private.h"
#include "qvrender/font_list.h"
#include "qvrender/img_bands.h"
#include "qvrender/img_bitmap.h"
#include "qvrender/img_jpeg.h"
#include "qvrender/oem_pdev.h"
#include "qvrender/pg_escape.h"
#include "qvrender/pg_place.h"
#include "qvrender/pg_services.h"
#include "qvrender/rm_access.h"
#include "qvrender/rm_items.h"
#include "qvrender/rm_lock.h"
#include "qvrender/rm_memory.h"
#include "qvrender/rm_output.h"
#include "qvrender/rm_spool.h"
#include "qvrender/xl_emit.h"
#include "qvrender/xl_matrix.h"
#include "win/file.h"
#include "win/memory.h"
#include "win/system.h"
#include "win/text.h"
#include "win/winddi.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace Qvpf {

namespace pg_sequence {

// Every bit in the mask must be set, unlike the "!= 0" tests elsewhere, which are met by a single
// bit. PgPrepareForDrawing passes 0xF to require the low four state bits together.
bool Has(const RenderPDev* pdev, DWORD bits) { return (pdev->pageState & bits) == bits; }

bool Aborted(const RenderPDev* pdev) { return (pdev->pageState & kPageAborted) != 0; }

bool Started(const RenderPDev* pdev) { return (pdev->pageState & kPageJobStarted) != 0; }

bool Recording(const RenderPDev* pdev) { return (pdev->recordFlags & kRecordOn) != 0; }

bool PageRecorded(const RenderPDev* pdev) { return (pdev->recordFlags & kRecordPage) != 0; }

bool Tolvar() { return PdevIsTolvarDevice() != FALSE; }

/// Forgets the cached page matrix; the whole graphics state too when the job asks.
int ResetXlState(RenderPDev* pdev, bool force) {
  // PgFirstSendPage forces this branch at the start of output. SetupPageColorMode runs for each
  // side and leaves the choice to the job setting.
  if (force || pdev->jobSettings.resetGraphicsPerPage != 0) return XlResetMatrix(pdev);
  pdev->matrixCache.matrix = XlMatrix{};
  return 0;
}

int WriteIdentityMatrix(RenderPDev* pdev) {
  XlMatrix m{};
  XfMatrixIdentity(&m);
  return PgSetPageMatrix(pdev, &m);
}

/// The application's colour request for the pages (PESC_SET_PAGE_COLORMODE), or -1.
LONG PageColorRequest(const RenderPDev* pdev) {
  const EscLayoutState& e = pdev->esc;
  // The override counts only when it is exactly 1 and the code is not kEscKeep. The answer -1
  // sends SetupPageColorMode back to the job's own colour mode.
  return e.colourOverride == 1 && e.pageColourCode != kEscKeep ? LONG{e.pageColourCode} : -1;
}

// Settles the side's colour mode, with the application's request taking precedence over the job
// setting. Request 2 gives mode 2 and analysis 2; request 5 gives mode 0 and analysis 0. Request
// 12 returns -1 before the analysis, the cached matrix and the duplex direction are touched.
int SetupPageColorMode(RenderPDev* pdev) {
  PgJobState& j = pdev->jobState;
  if (const LONG request = PageColorRequest(pdev); request >= 0) {
    // 1 monochrome, 2 colour and 3 are taken as they are; 0 and the two-colour codes 4-9
    // leave the page automatic.
    if (request >= 1 && request <= 3)
      j.pageColorMode = request;
    else if (request == 0 || (request >= 4 && request <= 9))
      j.pageColorMode = 0;
    else
      return -1;
  } else {
    j.pageColorMode = pdev->jobSettings.colorMode;
  }
  j.pageColorAnalysis = j.pageColorMode != 0 ? 2 : 0;
  int result = ResetXlState(pdev, false);
  PgComputeDuplexDirection(&pdev->jobSettings, &pdev->layout, &pdev->pageDirectionCode, false);
  return result;
}

// Starts the recording a sheet side needs, at most once per side: the caller's flag is shared with
// InsertInterposerSheets, so an inserted sheet may start it early and the later call does nothing.
// The first matching mode wins, in the order poster, booklet, automatic colour, copies.
int StartSheetRecording(RenderPDev* pdev, bool* started) {
  if (*started) return 0;
  *started = true;
  JobSettings& s = pdev->jobSettings;
  if (s.poster != 0) return PgRecordPosterPage(pdev);
  if (s.booklet != 0) {
    int result = 0;
    // Only the first booklet side starts the recording and derives the face-down setting; later
    // sides find recording on and just add their page.
    if (!Recording(pdev)) {
      result |= PgStartRecording(pdev, pdev->jobState.physicalPages, 80);
      BOOL faceUp = FALSE;
      RmHasCapability(pdev, kCapBookletOrderFaceUp, &faceUp);
      s.bookletFaceDown = faceUp ? 0 : 1;
    }
    return result | PgRecordBookletPage(pdev);
  }
  // Tested before the copies setting, so a job with both automatic colour and recordForCopies
  // takes the colour recording here.
  if (s.colorMode == 0) return PgRecordColourPage(pdev);
  if (s.recordForCopies != 0) return PgRecordCopiesPage(pdev);
  return 0;
}

// Writes the blank sheets due before the sheet that is about to open. Jobs that produce a form
// file get none.
int InsertInterposerSheets(RenderPDev* pdev, bool* recordingStarted) {
  JobSettings& s = pdev->jobSettings;
  if (s.insertInterposer == 0 || s.formFile != 0) return 0;
  int result = 0;
  // PgWriteBlankPage clears the side-open bit when it ends, but PgBeginSheet has already set it
  // for the real side. The bit is remembered here and put back after each insert.
  const bool sideWasOpen = (pdev->pageState & kPageSideOpen) != 0;
  for (SHORT& sheet : s.interposerSheets) {
    // Entries are sheet numbers counted from 1, and j.sheets holds the sheets already completed.
    // Entry 3 therefore matches when j.sheets is 2; zero marks an unused or spent entry.
    if (sheet == 0 || static_cast<DWORD>(sheet) != pdev->jobState.sheets + 1) continue;
    result |= StartSheetRecording(pdev, recordingStarted);
    pdev->matrixCache.matrix = XlMatrix{};
    const WORD tray = static_cast<WORD>(s.insertionTray);
    result |= PgWriteBlankPage(pdev, tray);
    // Deals with the back of the inserted sheet: a comment stands in for it when newSectionCommand
    // is set, otherwise a second blank page goes out if the back can be printed.
    if (s.newSectionCommand != 0)
      result |= XlWriteComment(pdev, "QVSN=00");
    else if (PgIsBackFacePrintable(pdev, 2))
      result |= PgWriteBlankPage(pdev, tray);
    // Spent, so the back side of the same sheet, which sees the same sheet count, does not insert
    // it again.
    sheet = 0;
    if (sideWasOpen) pdev->pageState |= kPageSideOpen;
  }
  return result;
}

/// Keeps the set-up of the job's first page output aside, once per job.
void SaveSetup(RenderPDev* pdev) {
  PgJobState& j = pdev->jobState;
  // PgFreeJobResources clears this flag together with the saved block, so the next job saves its
  // own set-up.
  if (j.setupSaved != 0) return;
  RmSetupBlock& b = pdev->savedSetup;
  b.logicalResolution = pdev->logicalResolution;
  b.copiesItem = pdev->copiesItem;
  b.requestedPaper = pdev->requestedPaper;
  // The paper is copied by value but the device record pointer is dropped, so the saved block does
  // not depend on that record's lifetime.
  b.requestedPaper.deviceRecord = nullptr;
  b.devicePaper = pdev->devicePaper;
  b.devicePaper.deviceRecord = nullptr;
  b.userMargins = pdev->userMargins;
  b.userMarginsFound = pdev->userMarginsFound;
  b.outputColorEnforced = pdev->outputColorEnforced;
  b.directFax = pdev->directFax;
  j.setupSaved = 1;
}

/// Counts one side: physical pages stop at 0xFFFF.
void CountSide(PgJobState& j) {
  // Stopping at the limit keeps the count from wrapping to 0, which PgBeginSheet would read as the
  // first side of the job.
  if (j.physicalPages != 0xFFFF) ++j.physicalPages;
  j.pagesOnSide = 0;
  // Becomes 1 after a front and 2 after a back; PgBeginSheet sets it to 0 again for a new sheet.
  ++j.sideIndex;
}

std::string Ansi(LPCWSTR text, size_t maxBytes) {
  if (text == nullptr || text[0] == 0) return {};
  std::string out(maxBytes + 1, '\0');
  // The length -1 makes the conversion include the terminator, hence the extra byte in the buffer.
  // Text that does not fit makes the call return 0, so the result is then empty rather than cut
  // short.
  const int n = WideCharToMultiByte(CP_ACP, 0, text, -1, out.data(), static_cast<int>(out.size()),
                                    nullptr, nullptr);
  out.resize(n > 0 ? std::strlen(out.c_str()) : 0);
  if (out.size() > maxBytes) out.resize(maxBytes);
  return out;
}

/// The port of the job's printer from the spooler (ANSI); empty when it cannot be had.
std::string PortName(const RenderPDev* pdev) {
  HANDLE printer = pdev->jobState.printer != nullptr ? pdev->jobState.printer : pdev->printer;
  PRINTER_INFO_5W* info = printer != nullptr ? RmGetPrinterInfo5(printer) : nullptr;
  if (info == nullptr) return {};
  // The name is copied into a string before the information block that supplied it is freed.
  std::string port = Ansi(info->pPortName, 260);
  RmFree(info);
  return port;
}

// Logs a step of the job with the milliseconds passed since the log timer was last restarted.
int JobLog(RenderPDev* pdev, LPCWSTR text) {
  return PgWriteJobLogComment(pdev, text, kJobLogElapsed);
}

}  // namespace pg_sequence

using namespace pg_sequence;

// Writes one quoted comment built in a fixed order: time stamp, document name, port, elapsed time,
// text. With kJobLogElapsed alone, "StartPage" logged 120 ms after the timer started becomes
// "[120ms]StartPage". A null text restarts the timer and writes nothing.
int PgWriteJobLogComment(RenderPDev* pdev, LPCWSTR text, DWORD options) {
  if (!RenderPDevIsValid(pdev)) return -1;
  PgJobState& j = pdev->jobState;
  if ((options & kJobLogResetTimer) != 0 || text == nullptr) j.logTimer = GetTickCount();
  if (text == nullptr) return 0;
  std::string comment = "\"";
  char part[64];
  if ((options & kJobLogStamp) != 0) {
    SYSTEMTIME t{};
    GetLocalTime(&t);
    std::snprintf(part, sizeof part, "[%04d,%02d/%02d,%02d:%02d:%02d]", t.wYear, t.wMonth, t.wDay,
                  t.wHour, t.wMinute, t.wSecond);
    comment += part;
    std::u16string name(j.documentName);
    if (name.size() > 64) name.resize(64);
    // The name is the application's: a control code (CR, LF, ESC, ...) in it leaves it out,
    // as the header's texts do, and a double quote cannot close the comment's.
    std::string ansiName = Ansi(name.c_str(), 260);
    if (!SanitizeJclValue(ansiName)) ansiName.clear();
    comment += "[" + ansiName + "]";
    comment += "[" + PortName(pdev) + "]";
  }
  if ((options & kJobLogElapsed) != 0) {
    std::snprintf(part, sizeof part, "[%ldms]", static_cast<long>(GetTickCount() - j.logTimer));
    comment += part;
  }
  comment += Ansi(text, 260);
  comment += "\"";
  return XlWriteComment(pdev, comment.c_str());
}

// Clears what an earlier job left, reads the settings and provides the output stream that
// PgStartJob insists on. A failed read of the settings does not stop the remaining steps, but the
// result makes PgDrvStartDoc refuse the document.
int PgPrepareJob(RenderPDev* pdev, HANDLE printer) {
  if (!RenderPDevIsValid(pdev)) return -1;
  pdev->jobSettings = JobSettings{};
  pdev->layout = PageLayout{};
  pdev->pageState = 0;
  pdev->recordFlags = 0;
  pdev->recordHeader = PageRecordHeader{};
  int result = PgReadJobSettings(&pdev->jobSettings, pdev, RmGetProtocolClass(pdev));
  pdev->jobState.printer = printer;
  pdev->printer = printer;
  // A stream that is still attached is kept as it is. PgReleaseJob frees the stream and nulls the
  // pointer, so a job that follows a release allocates a zero-filled one here.
  if (pdev->output == nullptr) {
    pdev->output = static_cast<OutputStream*>(GlobalAlloc(GPTR, sizeof(OutputStream)));
    if (pdev->output == nullptr) return -1;
    pdev->output->resourceModule = RmGetResourceModule();
    if (OutInit(pdev->output) != 0) result = -1;
  }
  return result;
}

// Resets the job state and acquires what the job holds until PgFreeJobResources. A failing step is
// noted and the others still run, so a failed start can leave some resources allocated;
// PgReleaseJob frees them.
int PgStartJob(RenderPDev* pdev, LPCWSTR documentName) {
  if (!RenderPDevIsValid(pdev) || pdev->output == nullptr) return -1;
  int result = 0;
  pdev->pageState &= ~DWORD{kPageAborted};
  PgJobState& j = pdev->jobState;
  // The state is wiped as a whole two lines below. PgPrepareJob has already stored the printer in
  // it, so the handle and the two marking values have to be carried across.
  const HANDLE printer = j.printer;
  const LONG marking = j.markingFlag, markingValue = j.markingValue;
  j = PgJobState{};
  j.printer = printer;
  j.markingFlag = marking;
  j.markingValue = markingValue;
  j.logicalCountValid = 1;
  j.headerFooterPage = 1;
  j.writerOpen = 1;
  pdev->matrixCache = XlMatrixCache{1, XlMatrix{}};
  j.workWord = static_cast<DWORD*>(GlobalAlloc(GPTR, sizeof(DWORD)));
  if (j.workWord == nullptr) result = -1;
  // A band store that already exists is kept; only a missing one is created.
  if (pdev->bandStore == nullptr &&
      ImgCreateBandStore(&pdev->bandStore, pdev, &pdev->bandList,
                         static_cast<DWORD>(ItemGetValue(pdev, 330, kItemTypeUInt16)),
                         RmGetResourceModule()) != 0)
    result = -1;
  LPWSTR key = RmGetDriverRegistryKeyPath(printer);
  if (key != nullptr) {
    RmSetTempFileRegistryKey(key);
    RmFree(key);
  }
  // Null text restarts the log timer, so later elapsed times count from the start of the job.
  PgWriteJobLogComment(pdev, nullptr, 0);
  // A plain assignment, not an OR: page, side and output bits of a former job all go.
  pdev->pageState = kPageJobStarted;
  pdev->recordFlags = 0;
  if (documentName != nullptr) {
    // Copies at most 260 characters and then terminates, so the buffer must hold 261. A longer
    // name is cut.
    size_t n = 0;
    for (; n < 260 && documentName[n] != 0; ++n) j.documentName[n] = documentName[n];
    j.documentName[n] = 0;
  }
  if (JobInfoCreate(pdev) != 0) result = -1;
  if (OutOpenJob(pdev, printer) != 0) result = -1;
  return result;
}

// Begins the job's output, called by PgStartPageOutput while kPageOutputBegun is clear. The bit is
// set before anything is written because PgWriteBlankPage begins a physical page only when it is
// set. Any failure aborts the whole job.
int PgFirstSendPage(RenderPDev* pdev) {
  if (!RenderPDevIsValid(pdev) || Aborted(pdev) || !Started(pdev) || PageRecorded(pdev)) return -1;
  pdev->pageState |= kPageOutputBegun;
  pdev->jobMark = 1;
  int result = PgInitJob(pdev);
  SaveSetup(pdev);
  if (result == 0) {
    result |= ResetXlState(pdev, true);
    JobSettings& s = pdev->jobSettings;
    if (s.formFile != 0) {
      // A form file is written by PgEndJob from the recording, so recording is forced on and no
      // header goes out at this point.
      s.recordForCopies = 1;
    } else {
      // A deferred header is written by PgEndJob just before the recorded pages are replayed. The
      // destination pages are left out along with it.
      const bool deferred = s.headerAtEnd != 0 || (Tolvar() && s.manualDuplex != 0);
      if (!deferred) result |= PgWriteJobHeader(pdev, 0);
      if (result == 0 && !deferred && ItemGetValue(pdev, 4111, kItemType32) != 0)
        result |= GenPageWriteDestinationPages(pdev);
    }
    // Puts a blank sheet from the interposer tray ahead of the first page. Form file jobs are
    // excluded as well, since recordForCopies was set for them just above.
    if (result == 0 && s.interposerMode == 2 && s.recordForCopies == 0) {
      const WORD tray = static_cast<WORD>(s.interposerTray);
      result |= PgWriteBlankPage(pdev, tray);
      result |= PgWriteBlankBackSide(pdev, tray, 2);
    }
  }
  if (result != 0) PgAbortJob(pdev);
  return result != 0 ? -1 : 0;
}

// Takes over a set-up change between logical pages, never inside one. The change bit is not
// cleared here but in PgFinishLogicalPage, once the page using the new set-up has ended.
int PgApplyPendingSetup(RenderPDev* pdev) {
  if ((pdev->pageState & kPageLogicalOpen) != 0) return -1;
  if ((pdev->pageState & kPageSetupChanged) == 0) return 0;
  int result = PgComputeLogicalLayout(pdev, &pdev->layout);
  // The physical paper is computed anew only when both settings ask for it; otherwise the paper
  // stays and just its offsets are aligned to the new logical layout.
  if (pdev->jobState.defaultPaperSetup != 0 && pdev->jobSettings.paperFollowsApplication != 0)
    result |= PgComputePhysicalLayout(pdev, &pdev->layout.physical);
  else if (result == 0)
    PgAlignPhysicalOffsets(pdev);  // a new orientation moves the application's origin
  return result;
}

int PgBeginSheetOutput(RenderPDev* pdev) {
  if ((pdev->pageState & kPageOutputBegun) == 0) return -1;
  JobSettings& s = pdev->jobSettings;
  PgJobState& j = pdev->jobState;
  int result = 0;
  if (s.informOrientation != 0) result |= XlWriteComment(pdev, "InformOrientation");
  BYTE color = 0;
  // A fixed job mode of 1 or 2 is passed on as the page colour. An automatic job takes the page's
  // own mode: 0 or 1 gives 1, and 2 gives 2. A job mode outside 0 to 2 leaves the colour at 0.
  if (s.colorMode == 1 || s.colorMode == 2) {
    color = static_cast<BYTE>(s.colorMode);
  } else if (s.colorMode == 0) {
    if (j.pageColorMode == 0 || j.pageColorMode == 1)
      color = 1;
    else if (j.pageColorMode == 2)
      color = 2;
    else
      return -1;
  }
  j.pageBeginMode = 2;
  BYTE source = 0, size = 0;
  FLOAT w = 0, h = 0;
  result |= PgMediaSourceCode(pdev, pdev->layout.inputTray, &source);
  result |= PgMediaSize(pdev, &pdev->layout.physical, &size, &w, &h);
  result |= PgBeginPhysicalPage(pdev, color, source, size, w, h);
  return result;
}

// Opens a sheet side. The order matters: the paper check may have to complete the previous sheet,
// the sheet count must be current before inserts are matched against it, and recording must be
// running before the side's page begins.
int PgBeginSheet(RenderPDev* pdev) {
  if ((pdev->pageState & (kPageSideOpen | kPageLogicalOpen)) != 0) return -1;
  pdev->pageState |= kPageSideOpen;
  JobSettings& s = pdev->jobSettings;
  PgJobState& j = pdev->jobState;
  int result = SetupPageColorMode(pdev);
  BOOL changed = FALSE, autoTray = FALSE, sidesChanged = FALSE;
  result |= PgCheckPaperChange(pdev, &changed, &autoTray, &sidesChanged);
  // A switch between one and two sides is handled like a paper change, so it too starts a new
  // sheet.
  if (sidesChanged) changed = TRUE;
  // If only the front of the current sheet is done, its back is passed over first, so the new
  // paper starts on a front. PgSkipBackFace does nothing when no back is pending.
  if (changed && s.sides == 2) result |= PgSkipBackFace(pdev, PgIsBackFacePrintable(pdev, 0));
  // The first side of a job has no earlier sheet to count. In a duplex job the index is 1 after a
  // front, so the back stays on the same sheet; after the back it is 2, so the sheet is counted
  // and the index returns to 0.
  if (j.physicalPages != 0) {
    const WORD sides = static_cast<WORD>(s.sides == 2 ? 2 : 1);
    if (changed) {
      ++j.sheets;
      if (j.sideIndex >= sides) j.sideIndex = 0;
    } else if (j.sideIndex >= sides) {
      ++j.sheets;
      j.sideIndex = 0;
    }
  }
  bool recordingStarted = false;
  result |= InsertInterposerSheets(pdev, &recordingStarted);
  result |= StartSheetRecording(pdev, &recordingStarted);
  result |= PgBeginSheetOutput(pdev);
  return result != 0 ? -1 : 0;
}

// Writes a two-digit code in which sideFlagB equal to 1 adds 4 and sideFlagA equal to 1 adds 1:
// both give QVSR=05, A alone QVSR=01, neither QVSR=00. If either flag is 0xFFFFFFFF, no comment is
// written.
int PgWriteSideComment(RenderPDev* pdev) {
  const JobSettings& s = pdev->jobSettings;
  if (s.sideFlagA == 0xFFFFFFFFu || s.sideFlagB == 0xFFFFFFFFu) return 0;
  char text[16];
  std::snprintf(text, sizeof text, "QVSR=%02d", 4 * (s.sideFlagB == 1) + (s.sideFlagA == 1));
  return XlWriteComment(pdev, text);
}

namespace pg_sequence {

int SetLogicalPageMatrix(RenderPDev* pdev) {
  XlMatrix m{};
  if (XfSetLogicalPageMatrix(pdev, &m) != 0) return -1;
  return PgSetPageMatrix(pdev, &m);
}

/// The finishing turn's input of the current page: its orientation, paper, tray and the
/// staple and punch positions.
struct PageFinishingInput {
  // The input's positions pointer refers to this array, so the struct must outlive the use of the
  // input, and a copy would still point into the original.
  WORD positions[2];
  FinishingTurnInput input;
};
// Fills the caller's struct and returns a reference into it, valid only as long as that struct.
const FinishingTurnInput& FinishingInputOf(RenderPDev* pdev, PageFinishingInput* f) {
  const PageLayout& l = pdev->layout;
  const JobSettings& s = pdev->jobSettings;
  f->positions[0] = static_cast<WORD>(s.staplePosition);
  f->positions[1] = static_cast<WORD>(s.punchPosition);
  f->input.landscape = l.logical.turned;
  // For paper code 267 the logical page's paper stands in for the physical one.
  f->input.paper = l.physical.code == 267 ? &l.logical : &l.physical;
  f->input.tray = l.inputTray;
  f->input.item438 = static_cast<WORD>(ItemGetValue(pdev, 438, kItemTypeUInt16));
  f->input.mode = 0;
  // A booklet counts as two pages per side, whatever the N-up setting says.
  f->input.nup = s.booklet != 0 ? 2 : s.nup;
  f->input.side = 0;
  f->input.positions = f->positions;
  return f->input;
}

}  // namespace pg_sequence

// Opens a logical page on a side that is already open. Its failure makes PgStartPageOutput abort
// the job.
int PgBeginLogicalPage(RenderPDev* pdev) {
  if ((pdev->pageState & kPageLogicalOpen) != 0) return -1;
  pdev->pageState |= kPageLogicalOpen;
  int result = JobLog(pdev, u"StartPage");
  // While matrices are being recorded the page gets an identity matrix instead of its placement.
  // Posters are the exception and keep the logical page matrix.
  if ((pdev->recordFlags & kRecordMatrices) != 0 && pdev->jobSettings.poster == 0)
    result |= WriteIdentityMatrix(pdev);
  else
    result |= SetLogicalPageMatrix(pdev);
  result |= PgWriteSideComment(pdev);
  PageFinishingInput finishing{};
  const WORD angle = FinishingGetTurnAngle(pdev, &FinishingInputOf(pdev, &finishing));
  // Tolvar devices get the angle itself, the others only whether there is a turn: an angle of 90
  // is stored as 90 or as 1.
  pdev->jobState.finishingSide = Tolvar() ? angle : (angle != 0 ? 1 : 0);
  return result != 0 ? -1 : 0;
}

// Brings a job from any point between pages to an open logical page: job output first, then the
// pending set-up, the sheet side and the logical page. Each stage runs only if those before it
// succeeded, and a failure past the entry checks ends the job.
int PgStartPageOutput(RenderPDev* pdev) {
  if (!RenderPDevIsValid(pdev) || Aborted(pdev) || pdev->jobState.writerOpen == 0 ||
      !Started(pdev) || (pdev->pageState & kPageLogicalOpen) != 0)
    return -1;
  // PgDrvEndDoc clears this flag, so the overrides are loaded afresh for the next document.
  if ((pdev->jobFlags & kJobOverridesLoaded) == 0) ItemSnapshotLoad(pdev, true);
  if ((pdev->pageState & kPageOutputBegun) == 0) {
    if (PgFirstSendPage(pdev) != 0 || Aborted(pdev)) return -1;
  }
  int result = XlResetGraphicsState(pdev);
  pdev->jobFlags &= ~DWORD{kJobDrawingSuppressed};
  result |= PgApplyPendingSetup(pdev);
  // With 2-up, the second logical page finds the side still open and skips this step.
  if (result == 0 && (pdev->pageState & kPageSideOpen) == 0) result |= PgBeginSheet(pdev);
  if (result == 0) result |= PgBeginLogicalPage(pdev);
  if (result != 0) {
    PgAbortJob(pdev);
    return -1;
  }
  return 0;
}

// Makes sure a logical page is open before anything is drawn, which is how the first drawing on a
// page starts its output. PgFinishLogicalPage also uses it to open a page that stayed empty. A
// failure sets kJobFailed, after which PgDrvStartPage refuses further pages.
int PgPrepareForDrawing(RenderPDev* pdev) {
  if (!RenderPDevIsValid(pdev)) return -1;
  // Other drawing ends a direct image the application left unfinished.
  if (pdev->esc.imageOpen != 0 && pdev->esc.inDirectBlt == 0) EscFinishDirectImage(pdev);
  int result = 0;
  if (Aborted(pdev) || !Started(pdev)) {
    result = -1;
  } else {
    pdev->pageState |= kPageDrawn;
    // Stamps and headers are drawn without opening a logical page, so this returns before the page
    // is started.
    if (pdev->jobState.stampMode != 0 || pdev->jobState.headerMode != 0) return 0;
    if ((pdev->pageState & kPageLogicalOpen) == 0) result = PgStartPageOutput(pdev);
    if (result == 0 && (pdev->pageState & kPageLogicalOpen) == 0) result = -1;
    // Closes the recorded page as soon as its colour question is settled: the page mode is fixed,
    // no colour has been found, and kRecordKeep does not demand that the recording go on.
    if (result == 0 && Has(pdev, 0xF) && PageRecorded(pdev) &&
        (pdev->recordFlags & kRecordKeep) == 0 && pdev->jobState.pageColorMode != 0 &&
        pdev->recordHeader.colorFound == 0)
      result = PgCloseRecordedPage(pdev);
  }
  if (result != 0) pdev->jobFlags |= kJobFailed;
  return result;
}

// Ends a logical page and, once the side holds its N-up count, the side too. A page on which
// nothing was drawn is not open yet; it is opened now so that it still takes its place, unless
// blank pages are to be skipped.
int PgFinishLogicalPage(RenderPDev* pdev) {
  PgJobState& j = pdev->jobState;
  if ((pdev->pageState & kPageLogicalOpen) == 0) {
    if (pdev->jobSettings.skipBlankPages != 0) return 0;
    const bool drawn = (pdev->pageState & kPageDrawn) != 0;
    if (PgPrepareForDrawing(pdev) != 0) return -1;
    // PgPrepareForDrawing marks the page as drawn. For a page opened only because it was empty,
    // the mark is taken back.
    if (!drawn) pdev->pageState &= ~DWORD{kPageDrawn};
  }
  JobLog(pdev, u"EndPage of Logical");
  pdev->pageState &= ~DWORD{kPageLogicalOpen | kPageSetupChanged};
  if (j.noCountLogical == 0) {
    // The count stops at 0xFFFF and is marked invalid instead of wrapping to 0. PgEndJob accepts
    // an invalid count as proof that the job has pages.
    if (j.logicalPages == 0xFFFF)
      j.logicalCountValid = 0;
    else
      ++j.logicalPages;
    ++j.pagesOnSide;
    // With nup 4 the side stays open for three pages and closes on the fourth. A side left partly
    // filled is closed by PgEndJob.
    if (j.pagesOnSide >= pdev->jobSettings.nup) PgFinishPhysicalPage(pdev);
  }
  return 0;
}

// Closes a sheet side. Crop marks and page borders each set their own matrix and are drawn first,
// while the physical page can still take output; the counters move only afterwards.
int PgFinishPhysicalPage(RenderPDev* pdev) {
  if ((pdev->pageState & kPageLogicalOpen) != 0) return -1;
  JobSettings& s = pdev->jobSettings;
  PgJobState& j = pdev->jobState;
  int result = 0;
  if (s.poster != 0 && s.posterCropMarks != 0) {
    XlMatrix m{};
    result |= XfComputeCropMarkMatrix(pdev, &m, pdev->layout.logical.turned);
    result |= PgSetPageMatrix(pdev, &m);
    result |= PgDrawCropMarks(pdev);
  }
  if (ItemGetValue(pdev, 1337, kItemType32) != 0) {
    XlMatrix m{};
    result |= XfComputeSheetMatrix(pdev, &m);
    result |= PgSetPageMatrix(pdev, &m);
    // Needs the number of pages on this side, which CountSide sets back to 0 below.
    result |= NupDrawPageBorders(pdev, j.pagesOnSide);
  }
  if (s.formFile == 0) result |= PgEndPhysicalPage(pdev);
  result |= PgMarkRecordedPageEnd(pdev);
  result |= JobLog(pdev, u"EndPage of Physical");
  if (PageRecorded(pdev)) result |= PgRecordSheetEnd(pdev);
  // Taken before CountSide raises it, so the test below can recognise the job's first side by 0.
  const WORD before = j.physicalPages;
  CountSide(j);
  ++j.headerFooterPage;
  pdev->pageState &= ~DWORD{kPageSideOpen | kPageDrawn};
  // When the first side is a cover from the interposer tray, its back is written blank from that
  // tray, so the next page begins a new sheet. CountSide has just moved the index to 1, which the
  // skip requires.
  if (Tolvar() && PdevIsSelvoDevice() && s.booklet == 0 && s.sides == 2 &&
      s.coverFromInterposer != 0 && before == 0)
    result |= PgSkipBackFaceWithTray(pdev, static_cast<WORD>(s.interposerTray));
  return result != 0 ? -1 : 0;
}

namespace pg_sequence {

// Passes over a back side yet counts it like a printed one, so the next side starts a new sheet.
// When recording for copies, the back gets a recorded page of its own, and it fails if recording
// is not on.
int SkipBack(RenderPDev* pdev, bool writeBlank, WORD tray) {
  PgJobState& j = pdev->jobState;
  const JobSettings& s = pdev->jobSettings;
  int result = 0;
  if (s.recordForCopies != 0) {
    if (!Recording(pdev)) return -1;
    result |=
        PgBeginRecordedPage(pdev, j.physicalPages, j.pageColorMode, kRecordKindBackFace, 0, 0, 0);
  }
  if (writeBlank) result |= PgWriteBlankPage(pdev, tray);
  result |= JobLog(pdev, u"skip backface of duplex");
  if (s.recordForCopies != 0) result |= PgEndRecordedPage(pdev, j.physicalPages);
  CountSide(j);
  return result != 0 ? -1 : 0;
}

}  // namespace pg_sequence

// Index 1 means a front is done and its back still pending; in any other position there is nothing
// to skip. A blank page is really written only when forced, in reverse order or for manual duplex
// on a Tolvar device; otherwise the side is just counted.
int PgSkipBackFace(RenderPDev* pdev, bool force) {
  if (pdev->jobState.sideIndex != 1) return 0;
  const JobSettings& s = pdev->jobSettings;
  const bool blank = force || s.reverseOrder != 0 || (Tolvar() && s.manualDuplex != 0);
  return SkipBack(pdev, blank, pdev->layout.inputTray);
}

int PgSkipBackFaceWithTray(RenderPDev* pdev, WORD tray) {
  if (pdev->jobState.sideIndex != 1) return 0;
  return SkipBack(pdev, true, tray);
}

// Tells whether a back needs a blank page of its own. Callers pass 0 at a paper change, 1 at the
// end of the job and 2 for a blank sheet's back. Driver collation counts for kind 1 only, so with
// nothing else set it gives false at a paper change and true at the end.
bool PgIsBackFacePrintable(RenderPDev* pdev, int kind) {
  const JobSettings& s = pdev->jobSettings;
  if (s.sides != 2) return false;
  // Kind 2 depends only on whether the interposer tray allows duplex. The other kinds need a
  // pending back, an input tray that allows duplex and no booklet, or the answer is false.
  if (kind == 2 || pdev->jobState.sideIndex != 1 ||
      !PgTrayAllowsDuplex(pdev, nullptr, pdev->layout.inputTray) || s.booklet != 0)
    return kind == 2 && PgTrayAllowsDuplex(pdev, nullptr, static_cast<WORD>(s.interposerTray));
  if (s.reverseOrder != 0) return true;
  if (Tolvar() && s.manualDuplex != 0) return true;
  return kind == 1 && s.driverCollation != 0;
}

// Writes a complete empty page from the given tray. It opens and closes the side itself, leaving
// the side-open bit clear, and does not count the side; SkipBack does that for skipped backs.
int PgWriteBlankPage(RenderPDev* pdev, WORD tray) {
  pdev->pageState |= kPageSideOpen;
  int result = 0;
  if ((pdev->pageState & kPageOutputBegun) != 0) {
    pdev->pageState |= kPageBlankWriting;
    const LONG mode = pdev->jobSettings.colorMode;
    pdev->jobState.pageBeginMode = 0;
    BYTE source = 0, size = 0;
    FLOAT w = 0, h = 0;
    result |= PgMediaSourceCode(pdev, tray, &source);
    result |= PgMediaSize(pdev, &pdev->layout.physical, &size, &w, &h);
    // The marker is set only around the page begin, so later physical pages do not see it.
    if (Tolvar()) pdev->jobState.blankPageMarker = 1;
    result |= PgBeginPhysicalPage(pdev, mode != 0 ? 3 : 1, source, size, w, h);
    pdev->jobState.blankPageMarker = 0;
    pdev->pageState &= ~DWORD{kPageBlankWriting};
  }
  result |= WriteIdentityMatrix(pdev);
  result |= XlWriteComment(pdev, "QVCC=00");
  // A negative answer becomes -1 so that it can be OR-ed with the other results.
  result |= OutPutByte(pdev, 0x44) < 0 ? -1 : 0;
  result |= PgMarkRecordedPageEnd(pdev);
  pdev->pageState &= ~DWORD{kPageSideOpen};
  return result != 0 ? -1 : 0;
}

int PgWriteBlankBackSide(RenderPDev* pdev, WORD tray, int kind) {
  if (pdev->jobSettings.newSectionCommand != 0) return XlWriteComment(pdev, "QVSN=00");
  return PgIsBackFacePrintable(pdev, kind) ? PgWriteBlankPage(pdev, tray) : 0;
}

// Frees what the job holds. It normally runs twice, in PgEndJob or PgAbortJob and again in
// PgReleaseJob, so the work word and the band store are nulled and the second run passes over
// them.
void PgFreeJobResources(RenderPDev* pdev) {
  if (!RenderPDevIsValid(pdev)) return;
  PgJobState& j = pdev->jobState;
  if (pdev->colorMatch != nullptr) ColorMatchDestroy(pdev->colorMatch);
  j.colorMatch = nullptr;
  if (j.workWord != nullptr) GlobalFree(j.workWord);
  j.workWord = nullptr;
  if (pdev->bandStore != nullptr || pdev->bandList != nullptr)
    ImgDeleteBandStore(pdev->bandStore, pdev->bandList);
  pdev->bandStore = nullptr;
  pdev->bandList = nullptr;
  ImgFreeRotateCache(pdev);
  // From here on PgStartPageOutput and PgDrvSendPage refuse to work on a page.
  j.writerOpen = 0;
  JobInfoDestroy(pdev);
  PgFreeHeaderFooter(pdev);
  j.setupSaved = 0;
  pdev->savedSetup = RmSetupBlock{};
  if (j.antiCopyFile[0] != 0) {
    if (!DeleteFileW(j.antiCopyFile)) RmRegisterTempFile(j.antiCopyFile);
    j.antiCopyFile[0] = 0;
  }
}

// Ends the job without completing its pages or writing a trailer. The aborted bit stays set to
// block further drawing until PgStartJob or PgReleaseJob clears it. A second call returns -1.
int PgAbortJob(RenderPDev* pdev) {
  if (!RenderPDevIsValid(pdev) || Aborted(pdev) || !Started(pdev)) return -1;
  pdev->pageState |= kPageAborted;
  if (pdev->output != nullptr) OutClose(pdev->output);
  PgFreeJobResources(pdev);
  pdev->pageState &= ~DWORD{kPageJobStarted | kPageOutputBegun};
  return 0;
}

// Ends the job in the order the output needs: open logical page, partly filled side, pending back,
// then the recorded pages or the trailer, and only then the stream and the resources.
int PgEndJob(RenderPDev* pdev) {
  if (!RenderPDevIsValid(pdev) || Aborted(pdev) || !Started(pdev)) return -1;
  JobSettings& s = pdev->jobSettings;
  PgJobState& j = pdev->jobState;
  if ((pdev->pageState & kPageLogicalOpen) != 0) {
    JobLog(pdev, u"EndJob without EndPage");
    PgFinishLogicalPage(pdev);
    // If the page is still open it could not be closed, so the job is left as it is and
    // PgReleaseJob does the clearing up.
    if ((pdev->pageState & kPageLogicalOpen) != 0) return -1;
  }
  if ((pdev->pageState & kPageSideOpen) != 0) {
    JobLog(pdev, u"EndJob with left Nup");
    PgFinishPhysicalPage(pdev);
    if ((pdev->pageState & kPageSideOpen) != 0) return -1;
  }
  if (PgIsBackFacePrintable(pdev, 1)) PgSkipBackFace(pdev, true);
  // PgBeginSheet counts a sheet only when the next one opens, so the last is added here. A
  // one-sided job of three pages reaches this line with 2 and ends with 3.
  ++j.sheets;
  // A job without a single logical page gets neither a replay nor a trailer.
  if (j.logicalPages != 0 || j.logicalCountValid == 0) {
    if (Recording(pdev)) {
      if (s.formFile != 0) {
        PgWriteFormFile(pdev);
      } else {
        bool tempOutput = false;
        // The output is diverted only if a file name was obtained and the file sink opened;
        // otherwise the replay goes out by the normal route.
        if (s.antiCopyTempOutput != 0 && RmGetTempFileName(j.antiCopyFile) == 1)
          tempOutput = OutOpenFileSink(pdev->output, j.antiCopyFile) == 0;
        // Once: a manual-duplex job switched off by a paper change still owes its header.
        if (s.headerAtEnd != 0 || (Tolvar() && (s.manualDuplex != 0 || j.extraHeaderPass != 0)))
          PgWriteJobHeader(pdev, 0);
        // The replay sits between header and trailer. Copies take precedence when a booklet job is
        // also recorded for copies.
        if (s.recordForCopies != 0)
          PgReplayCopies(pdev);
        else if (s.booklet != 0)
          PgReplayBooklet(pdev);
        PgWriteJobTrailer(pdev);
        // The anti-copy output reaches the printer before the file is deleted.
        if (tempOutput && OutCloseFileSink(pdev->output) == 0) PgSendTempOutput(pdev);
      }
      PgResetRecording(pdev);
    } else {
      if (s.backInterposer != 0) {
        pdev->matrixCache.matrix = XlMatrix{};
        const WORD tray = static_cast<WORD>(s.backInterposerTray);
        if (tray == pdev->layout.inputTray) PgWriteBlankBackSide(pdev, tray, 2);
        PgWriteBlankPage(pdev, tray);
      }
      PgWriteJobTrailer(pdev);
    }
    if (pdev->directFax != 0) {
      const auto* name = reinterpret_cast<const WCHAR*>(ItemGetValue(pdev, 375, kItemTypeText));
      if (name != nullptr && name[0] != 0) DeleteFileW(name);
    }
  }
  if (pdev->output != nullptr) OutClose(pdev->output);
  PgFreeJobResources(pdev);
  j.pageRange.word = 0;
  pdev->pageState &= ~DWORD{kPageJobStarted | kPageOutputBegun};
  return 0;
}

// Returns the device to its state without a job, whether the job was ended, aborted or never
// started. It also frees whatever a failed PgStartJob left behind.
void PgReleaseJob(RenderPDev* pdev) {
  if (!RenderPDevIsValid(pdev)) return;
  pdev->jobState.printer = nullptr;
  pdev->pageState = 0;
  pdev->recordFlags = 0;
  pdev->jobState.pageRange = PgPageRange{};
  if (OutputStream* out = pdev->output; out != nullptr) {
    // A printer still set means the stream was not closed before. Closing comes first, then the
    // spool file is deleted, and the stream itself is freed last.
    if (out->printer != nullptr) OutClose(out);
    SpoolFileDelete(&out->spool);
    OutInit(out);
    GlobalFree(out);
    pdev->output = nullptr;
  }
  PgFreeJobResources(pdev);
}

// --- The render parts of the document and page calls ------------------------------------

BOOL PgDrvStartDoc(RenderPDev* pdev, HANDLE printer, LPCWSTR documentName, DWORD jobId) {
  if (!RenderPDevIsValid(pdev)) return FALSE;
  if ((pdev->jobFlags & kJobFailed) != 0) return FALSE;
  pdev->jobFlags |= kJobDocumentOpen;
  // An id of 0 leaves the earlier id in place.
  if (jobId != 0) pdev->jobId = jobId;
  int result = 0;
  if ((pdev->jobFlags & kJobContinued) == 0) {
    result = PgPrepareJob(pdev, printer);
    if (result == 0) result = PgStartJob(pdev, documentName);
    pdev->jobFlags &= ~DWORD{kJobOutputBegun | kJobPageOpen};
  } else {
    // A job handed over by a reset keeps its end-of-job flag, or it would end without
    // its trailer.
    pdev->jobFlags &= ~DWORD{kJobPageOpen};
  }
  if (result != 0) {
    pdev->jobFlags |= kJobFailed;
    return FALSE;
  }
  return TRUE;
}

namespace pg_sequence {

// For such a job PgDrvStartPage and PgDrvSendPage do nothing and report success, and PgDrvEndDoc
// aborts rather than ends it.
bool ApplicationJob(const RenderPDev* pdev) {
  return pdev->pdevObject != nullptr && pdev->pdevObject->m_applicationJob == 1;
}

}  // namespace pg_sequence

// Writes no output: it only notes that a page is open, and the first drawing or PgDrvSendPage
// starts it. A repeated call for the same page changes nothing.
BOOL PgDrvStartPage(RenderPDev* pdev) {
  if (!RenderPDevIsValid(pdev) || (pdev->jobFlags & kJobFailed) != 0) return FALSE;
  if (ApplicationJob(pdev)) return TRUE;
  if ((pdev->jobFlags & kJobPageOpen) == 0) {
    // PgDrvEndDoc calls PgEndJob only when this flag is set, so a document that never started a
    // page is released without that step.
    if (!Started(pdev) || (pdev->pageState & kPageOutputBegun) == 0)
      pdev->jobFlags |= kJobOutputBegun;
    pdev->xl.clipState = kXlClipUnknown;
    FontListDiscard(pdev);
    pdev->jobFlags |= kJobPageOpen;
    // The continued mark protects the job only until its first page after the reset.
    pdev->jobFlags &= ~DWORD{kJobContinued};
  }
  return TRUE;
}

// Completes the page. A pending direct image and the pending bands go out first, while the logical
// page is still open, and then the page is closed. Trouble with the image or the bands makes the
// answer FALSE but lets the job go on; failing to close the page aborts it.
BOOL PgDrvSendPage(RenderPDev* pdev) {
  if (!RenderPDevIsValid(pdev)) return FALSE;
  if (ApplicationJob(pdev)) return TRUE;
  int bands = 0;
  if (pdev->esc.imageOpen != 0 && EscFinishDirectImage(pdev) != 0) bands = -1;
  if (!Aborted(pdev) && (pdev->pageState & kPageOutputBegun) != 0 &&
      ImgFlushPendingBands(pdev, 1) != 0)
    bands = -1;
  FontRemoveDownloaded(pdev);
  BOOL answer = FALSE;
  if (!Aborted(pdev) && pdev->jobState.writerOpen != 0) {
    const int end = PgFinishLogicalPage(pdev);
    if (end != 0) PgAbortJob(pdev);
    answer = bands == 0 && end == 0 ? TRUE : FALSE;
  }
  pdev->jobFlags &= ~DWORD{kJobPageOpen};
  return answer;
}

// Aborts or ends the job and then releases it in either case. The answer is TRUE for a valid
// device even when PgEndJob fails.
BOOL PgDrvEndDoc(RenderPDev* pdev, DWORD flags) {
  if (!RenderPDevIsValid(pdev)) return FALSE;
  FontRemoveDownloaded(pdev);
  if (flags == ED_ABORTDOC || ApplicationJob(pdev))
    PgAbortJob(pdev);
  else if ((pdev->jobFlags & kJobOutputBegun) != 0)
    PgEndJob(pdev);
  PgReleaseJob(pdev);
  pdev->jobFlags &=
      ~DWORD{kJobDocumentOpen | kJobOverridesLoaded | kJobOutputBegun | kJobContinued};
  return TRUE;
}

}  // namespace Qvpf
