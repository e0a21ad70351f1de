// pf/render/job/src/record/pg_record.cpp - the recording state and the recording steps
// A recording opens (0x8000), begins a page (its kind | 0x8001), ends it (0x8000 again)
// and is reset, which deletes the spool file. One-page recordings (colour, posters) live
// for one page; 80-entry ones (copies, booklets) until the job ends.

#include "qvrender/pg_record.h"

#include "qvrender/color_detect.h"
#include "qvrender/pg_job.h"
#include "qvrender/pg_place.h"
#include "qvrender/rm_access.h"
#include "qvrender/rm_output.h"

#include <cstring>

namespace Qvpf {

namespace pg_record {

// Moves a recording through its states, which live in recordFlags, and keeps the page tables and
// spool file of the output stream in step with them. A PgRecord... step runs at the start of a
// sheet side, returns 0 when the job settings do not concern it, and otherwise opens a recording
// if it has to and begins the page. PgRecordSheetEnd then closes the page and, for jobs that need
// not keep it, has it replayed and the recording reset. The number of the page in progress is
// firstRecordedPage + recordedPageCount, because the count rises only when a page ends.
bool PageRecorded(const RenderPDev* pdev) { return (pdev->recordFlags & kRecordPage) != 0; }

bool RecordingOpen(const RenderPDev* pdev) { return (pdev->recordFlags & kRecordOn) != 0; }

WORD CurrentPage(const RenderPDev* pdev) { return pdev->jobState.physicalPages; }

/// Begins the current physical page as \p kind and stores its layout.
int BeginPage(RenderPDev* pdev, DWORD kind) {
  const WORD page = CurrentPage(pdev);
  // The current colour mode is passed back in, so PgBeginRecordedPage leaves it as it is.
  if (PgBeginRecordedPage(pdev, page, pdev->jobState.pageColorMode, kind, 0, 0, 0) != 0) return -1;
  return PgStorePageLayout(pdev, &pdev->layout, PgIsEffectiveLandscape(pdev) ? 1 : 0, page);
}

/// The 80-entry recording of the job, opened once.
int OpenJobRecording(RenderPDev* pdev) {
  return RecordingOpen(pdev) ? 0 : PgStartRecording(pdev, CurrentPage(pdev), 80);
}

// Pages must follow without gaps: after first page 3 and two recorded pages only page 5 is
// accepted. The sum is taken in 32 bits, so it does not wrap at 65535.
bool IsNextPage(const RenderPDev* pdev) {
  return DWORD(CurrentPage(pdev)) == DWORD(pdev->firstRecordedPage) + pdev->recordedPageCount;
}

}  // namespace pg_record

using namespace pg_record;

int PgStartRecording(RenderPDev* pdev, WORD firstPage, WORD tableSize) {
  if (!RenderPDevIsValid(pdev) || pdev->output == nullptr ||
      (pdev->pageState & kPageOutputBegun) == 0 || RecordingOpen(pdev))
    return -1;
  OutputStream* s = pdev->output;
  pdev->recordFlags = kRecordOn;
  pdev->recordedPageCount = 0;
  pdev->firstRecordedPage = firstPage;
  s->firstRecordedPage = firstPage;
  s->recordedPages = 0;
  s->readerState = kSpoolIdle;
  s->readPosition = s->pageEnd = s->nextRecord = s->lastRecord = -1;
  if (TableAlloc(&s->pageInfo, sizeof(PageInfoEntry), tableSize) != 0 ||
      TableAlloc(&s->pageIndex, sizeof(PageIndexEntry), tableSize) != 0 ||
      SpoolFileCreate(&s->spool) != 0) {
    // Whichever step failed, both tables are released and the flags cleared; otherwise
    // RecordingOpen would refuse the next start.
    TableFree(&s->pageInfo);
    TableFree(&s->pageIndex);
    pdev->recordFlags = 0;
    return -1;
  }
  return 0;
}

int PgBeginRecordedPage(RenderPDev* pdev, WORD page, LONG colorMode, DWORD kind, DWORD colorFound,
                        WORD counter, DWORD value) {
  // The flags must equal kRecordOn exactly, which refuses both a closed recording and one with a
  // page still in progress.
  if (!RenderPDevIsValid(pdev) || pdev->output == nullptr || pdev->recordFlags != kRecordOn ||
      kind == 0 || (kind & ~kRecordKindBits) != 0 || counter > 15)
    return -1;
  pdev->jobState.pageColorMode = colorMode;
  if (SpoolBeginPage(pdev->output, page) != 0) return -1;
  // Set only once the spool has accepted the page, so a failed begin leaves the recording open
  // with no page in progress.
  pdev->recordFlags = kind | kRecordOn | kRecordPage;
  PageRecordHeader& h = pdev->recordHeader;
  h = PageRecordHeader{colorFound, 0, counter, value, {}};
  // 0xFFFFFF marks a free colour slot; PgResolveSheetColour skips such slots when it merges two
  // pages.
  for (DWORD& c : h.cachedColors) c = 0xFFFFFF;
  // The drawing code gathers the page's colours in the collector of the same layout.
  ColorCollectorReset(&pdev->colorCollector, static_cast<int>(colorFound), counter,
                      static_cast<int>(value));
  return 0;
}

// Ending when no page is in progress is harmless and returns 0. Once past the checks, the state
// moves on even if a table or spool step fails: the page bits are cleared and the count rises, and
// only the return value tells of the failure.
int PgEndRecordedPage(RenderPDev* pdev, WORD page) {
  if (!RenderPDevIsValid(pdev)) return -1;
  if (!PageRecorded(pdev)) return 0;
  if (pdev->recordFlags < 0x8000 || pdev->recordFlags > 0x803F) return -1;
  static_assert(sizeof(ColorCollector) == sizeof(PageRecordHeader));
  // The collector gathered the colours while the page was drawn. It is copied over the header byte
  // for byte, hence the size check above.
  std::memcpy(&pdev->recordHeader, &pdev->colorCollector, sizeof pdev->recordHeader);
  OutputStream* s = pdev->output;
  PageInfoEntry entry{};
  int result = OutGetPageInfo(s, page, &entry);
  const PgJobState& j = pdev->jobState;
  // A stored mode of 0 is later resolved like 1, the monochrome flag, unless the replay uses fixed
  // colour.
  entry.colorMode =
      pdev->jobSettings.dualColorOn != 0 && j.pageColorAnalysis == 0 ? 0 : j.pageColorMode;
  entry.recordHeader = pdev->recordHeader;
  result |= OutPutPageInfo(s, page, &entry);
  result |= SpoolEndPage(s, page);
  pdev->recordFlags &= ~(kRecordKindBits | kRecordPage);
  ++pdev->recordedPageCount;
  return result != 0 ? -1 : 0;
}

int PgResetRecording(RenderPDev* pdev) {
  if (!RenderPDevIsValid(pdev)) return -1;
  if (!RecordingOpen(pdev)) return 0;
  // A page in progress must be ended first, since its tables and spool file would vanish under it.
  if (PageRecorded(pdev)) return -1;
  OutputStream* s = pdev->output;
  int result = 0;
  if (s != nullptr) {
    s->firstRecordedPage = 0;
    s->recordedPages = 0;
    TableFree(&s->pageInfo);
    TableFree(&s->pageIndex);
    // A failed delete is reported, but the state below is cleared all the same, so a new recording
    // can start.
    result = SpoolFileDelete(&s->spool) != 0 ? -1 : 0;
  }
  pdev->recordFlags = 0;
  pdev->firstRecordedPage = 0;
  pdev->recordedPageCount = 0;
  return result;
}

int PgStorePageLayout(RenderPDev* pdev, const PageLayout* layout, LONG turned, WORD page) {
  if (!RenderPDevIsValid(pdev) || layout == nullptr) return -1;
  PageInfoEntry entry{};
  // The entry is read before it is written back, so the colour mode and colour record in it
  // survive.
  if (OutGetPageInfo(pdev->output, page, &entry) != 0) return -1;
  entry.logical = layout->logical;
  entry.turned = turned;
  return OutPutPageInfo(pdev->output, page, &entry);
}

int PgLoadPageLayout(RenderPDev* pdev, PageLayout* layout, LONG* turned, WORD page) {
  if (!RenderPDevIsValid(pdev) || layout == nullptr) return -1;
  PageInfoEntry entry{};
  if (OutGetPageInfo(pdev->output, page, &entry) != 0) return -1;
  // Only the logical paper is replaced; the caller must have filled the other layout fields
  // beforehand, as the replay does by copying the current layout.
  layout->logical = entry.logical;
  if (turned != nullptr) *turned = entry.turned;
  return 0;
}

// --- Recording steps at the start of a sheet side ------------------------------------------

int PgRecordPosterPage(RenderPDev* pdev) {
  const JobSettings& s = pdev->jobSettings;
  if (s.poster == 0 || s.booklet != 0 || s.nup != 1 || PageRecorded(pdev)) return 0;
  int result = 0;
  if (s.recordForCopies != 0)
    result = OpenJobRecording(pdev);
  else
    result = PgStartRecording(pdev, CurrentPage(pdev), 1);
  return result != 0 ? -1 : BeginPage(pdev, kRecordKindPoster);
}

int PgRecordBookletPage(RenderPDev* pdev) {
  const JobSettings& s = pdev->jobSettings;
  if (s.booklet == 0 || s.poster != 0) return 0;
  // This step opens no recording itself: if none is open, PgBeginRecordedPage refuses the page.
  if (!IsNextPage(pdev)) return -1;
  return BeginPage(pdev, kRecordKindBooklet);
}

int PgRecordColourPage(RenderPDev* pdev) {
  if (pdev->jobSettings.colorMode != 0) return 0;
  if (pdev->jobSettings.recordForCopies != 0) {
    if (OpenJobRecording(pdev) != 0) return -1;
    return BeginPage(pdev, kRecordKindCopies);
  }
  if (PgStartRecording(pdev, CurrentPage(pdev), 1) != 0) return -1;
  return BeginPage(pdev, kRecordKindColour);
}

int PgRecordCopiesPage(RenderPDev* pdev) {
  const JobSettings& s = pdev->jobSettings;
  if (s.recordForCopies == 0 || s.booklet != 0 || s.poster != 0) return 0;
  if (OpenJobRecording(pdev) != 0 || !IsNextPage(pdev)) return -1;
  return BeginPage(pdev, kRecordKindCopies);
}

// --- The end of a recorded sheet side --------------------------------------------------------

int PgEndBookletPage(RenderPDev* pdev) {
  // Taken before the page ends, because PgEndRecordedPage raises the count.
  const WORD page = WORD(pdev->firstRecordedPage + pdev->recordedPageCount);
  int result = PgEndRecordedPage(pdev, page);
  const JobSettings& s = pdev->jobSettings;
  const LONG subset = s.bookletSubset;
  if (result != 0 || s.bookletKind != 2 || subset == 0 || s.recordForCopies != 0) return result;
  // A subset of 5 sheets is full after 20 pages, or after 18 if it is the first one and its cover
  // comes from the interposer.
  LONG pages = 4 * subset;
  if (s.coverFromInterposer != 0 && pdev->firstRecordedPage == 0) pages -= 2;
  if (pdev->recordedPageCount < pages) return 0;
  // The full subset goes out at once and the recording is reset even if the replay failed.
  result |= PgReplayBooklet(pdev);
  result |= PgResetRecording(pdev);
  return result != 0 ? -1 : 0;
}

int PgRecordSheetEnd(RenderPDev* pdev) {
  if (!PageRecorded(pdev)) return 0;
  const JobSettings& s = pdev->jobSettings;
  const WORD page = WORD(pdev->firstRecordedPage + pdev->recordedPageCount);
  if (s.booklet != 0) return PgEndBookletPage(pdev);
  // Tested before poster and colour, because a recording kept for copies must outlive the page
  // whatever kind of page it is.
  if (s.recordForCopies != 0) return PgEndRecordedPage(pdev, page);
  if (s.poster != 0) {
    int result = PgEndRecordedPage(pdev, page);
    // The page has to be ended before its replay, which reads the colour data stored at the end.
    result |= PgReplayPosterPage(pdev, page);
    result |= PgResetRecording(pdev);
    return result != 0 ? -1 : 0;
  }
  if (s.colorMode == 0) return PgCloseRecordedPage(pdev);
  return PgEndRecordedPage(pdev, page);
}

}  // namespace Qvpf
