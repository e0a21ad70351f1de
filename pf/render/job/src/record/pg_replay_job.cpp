// pf/render/job/src/record/pg_replay_job.cpp - replaying the recorded job
// Copies made by the driver, reverse order and the two passes of manual duplex replay
// the whole recording; booklets impose two recorded pages per sheet side; posters replay
// one page once per tile; a form-registration job replays its page into the form file.
// In counting mode nothing is written: the replay only counts the sheet sides.

#include "qvrender/pg_record.h"

#include "qvrender/form_file.h"
#include "qvrender/form_overlay.h"
#include "qvrender/pg_job.h"
#include "qvrender/pg_place.h"
#include "qvrender/pg_services.h"
#include "qvrender/rm_access.h"
#include "qvrender/rm_items.h"
#include "qvrender/rm_output.h"
#include "qvrender/xl_emit.h"
#include "win/handle.h"

#include <cstring>
#include <vector>

namespace Qvpf {

namespace pg_replay_job {

// Turns the recorded pages into sheet sides in the order the job needs. PgReplayCopies is the
// outer loop over duplex passes and copies; it sets duplexPass and replayCopy, writes the covers,
// and hands over to the booklet or the plain page replay. Those work out page numbers, placements
// and order, and the pages themselves go out through PgReplayRecordedPage. Results are mostly
// OR-ed together, so one failed page does not stop the rest but still turns the final result into
// -1. The replay reads and changes the live layout and matrix cache, so the order of calls
// matters.
bool Tolvar() { return PdevIsTolvarDevice() != FALSE; }

bool ManualDuplex(const RenderPDev* pdev) {
  return Tolvar() && pdev->jobSettings.manualDuplex != 0;
}

// TRUE makes PgResolveSheetColour return the flags 3 whatever colour mode was recorded for the
// page.
BOOL FixedColour(const RenderPDev* pdev) { return pdev->jobSettings.colorMode != 0 ? TRUE : FALSE; }

/// Forgets the cached page matrix: the next one is written.
void ForgetMatrix(RenderPDev* pdev) { pdev->matrixCache.matrix = XlMatrix{}; }

/// One page as the recorded job replays it.
int ReplayJobPage(RenderPDev* pdev, WORD page) {
  if (pdev->jobSettings.poster != 0) return PgReplayPosterPage(pdev, page);
  // The two -1 values mean that no second page shares the side and that the media source comes
  // from the recorded page start.
  return PgReplayRecordedPage(pdev, page, kReplayPageStarts, nullptr, -1, FixedColour(pdev), -1);
}

bool BypassIsSsf(RenderPDev* pdev) {
  char value[64] = {};
  return PdevGetFeatureValue(pdev->pdevObject, "pfsst_BypassTrayType", sizeof value, value) == 1 &&
         std::strcmp(value, "SSF") == 0;
}

/// The booklet placement input of \p layout for one half of a sheet.
BookletInput BookletInputOf(const PageLayout& l, LONG half, LONG lastSheet, LONG currentSheet) {
  const auto x = [&](LONG v) { return XfTenthMmToDevice(&l, v, 1); };
  const auto y = [&](LONG v) { return XfTenthMmToDevice(&l, v, 2); };
  // The logical paper is that of the recorded page, the physical one that of the sheet it is
  // placed on. Both are in tenths of a millimetre and are converted per axis.
  const PaperGeometry& g = l.logical;
  const PaperGeometry& s = l.physical;
  BookletInput in{};
  in.paperWidth = x(g.width), in.paperHeight = y(g.length);
  in.x0 = x(g.centreX), in.y1 = y(g.centreY) + y(g.printableLength);
  in.x1 = x(g.centreX) + x(g.printableWidth), in.y0 = y(g.centreY);
  in.landscape = g.turned != 0 ? 1 : 0;
  in.sheetWidth = x(s.width), in.sheetHeight = y(s.length);
  in.sheetX0 = x(s.centreX) - x(s.offsetX), in.sheetY0 = y(s.centreY) - y(s.offsetY);
  in.sheetX1 = in.sheetX0 + x(s.printableWidth), in.sheetY1 = in.sheetY0 + y(s.printableLength);
  in.nupLandscape = l.landscape;
  in.marginL = x(g.left), in.marginR = x(g.right), in.marginT = y(g.top), in.marginB = y(g.bottom);
  in.corner = l.borderKind;
  in.xResolution = l.xResolution, in.yResolution = l.yResolution;
  // Gutter and creep count as 0 while their switches are off, whatever values the layout still
  // holds.
  in.gutter = l.gutterOn != 0 ? x(l.gutter) : 0;
  in.creepMargin = l.creepOn != 0 ? x(l.creepMargin) : 0;
  in.creepSize = l.creepOn != 0 ? x(l.creep) : 0;
  in.half = half;
  in.turnMode = l.shiftKind & 0xFF;
  in.creepSwitch = l.creepMarginSwitch;
  in.sheetShiftMode = l.imageShiftKind;
  in.sheetShiftX = x(l.imageShift[0]), in.sheetShiftY = x(l.imageShift[1]);
  in.nup = l.nupCount;
  in.lastSheet = lastSheet, in.currentSheet = currentSheet;
  return in;
}

/// The blank pages and covers a copy starts (\p atStart) or ends with.
int WriteCopyCovers(RenderPDev* pdev, bool atStart) {
  const JobSettings& s = pdev->jobSettings;
  const bool reverse = s.reverseOrder != 0;
  int result = 0;
  // Reverse order swaps the front interposer sheet and the back cover.
  if (atStart == reverse && s.backInterposer != 0) {
    const WORD tray = static_cast<WORD>(s.backInterposerTray);
    ForgetMatrix(pdev);
    // Forward, the back cover ends the copy, and a blank back side goes ahead of it only if it
    // comes from the current input tray. In reverse order the cover starts the copy and its back
    // side follows it.
    if (reverse) {
      result |= PgWriteBlankPage(pdev, tray);
      result |= PgWriteBlankBackSide(pdev, tray, 2);
    } else {
      if (tray == pdev->layout.inputTray) result |= PgWriteBlankBackSide(pdev, tray, 2);
      result |= PgWriteBlankPage(pdev, tray);
    }
  } else if (atStart != reverse && s.interposerMode == 2) {
    const WORD tray = static_cast<WORD>(s.interposerTray);
    result |= PgWriteBlankPage(pdev, tray);
    if (!reverse) result |= PgWriteBlankBackSide(pdev, tray, 2);
  }
  return result;
}

}  // namespace pg_replay_job

using namespace pg_replay_job;

int PgReplayRecordedPages(RenderPDev* pdev) {
  const WORD first = pdev->firstRecordedPage;
  const WORD count = pdev->recordedPageCount;
  // Must come before the last page is computed: with first 0 and count 0 that would wrap to 65535.
  if (count == 0) return 0;
  const WORD last = WORD(first + count - 1);
  const bool reverse = pdev->jobSettings.reverseOrder != 0;
  // Reverse order takes the plain loop below even on a manual duplex job.
  if (ManualDuplex(pdev) && !reverse) return PgReplayManualDuplex(pdev, first, last);
  if (pdev->countingMode != 0) {
    pdev->countedSides += count;
    return 0;
  }
  int result = 0;
  for (LONG i = 0; i < count; ++i)
    result |= ReplayJobPage(pdev, WORD(reverse ? last - i : first + i));
  return result != 0 ? -1 : 0;
}

// Maps position a to a page index; the first h positions give the odd indices, the rest the even
// ones. With 6 pages (last 5, h 3) the order is 5, 3, 1, then 0, 2, 4. If the manual tray is in
// use and the bypass reports SSF, the first half runs upwards instead: 1, 3, 5.
LONG PgManualDuplexPageOrder(RenderPDev* pdev, LONG a, LONG last, LONG h) {
  if (a >= h) return 2 * (a - h);
  if (pdev->layout.inputTray == kTrayManual && BypassIsSsf(pdev)) return 2 * a + 1;
  return last - 2 * a;
}

int PgReplayManualDuplex(RenderPDev* pdev, WORD first, WORD last) {
  if (last < first) return -1;
  const LONG count = LONG(last) - first + 1;
  if (pdev->countingMode != 0) {
    pdev->countedSides += count;
    return 0;
  }
  // Taken from the whole recording, so first and last must span all of it for the halves to fit.
  const LONG h = pdev->recordedPageCount / 2;
  // Outside the two passes both halves go out, the first pass's first.
  const LONG from = pdev->duplexPass == 2 ? h : 0;
  // With 6 pages the first pass covers positions 0 to 2 and the second 3 to 5.
  const LONG to = pdev->duplexPass == 1 ? h : count;
  int result = 0;
  for (LONG a = from; a < to; ++a) {
    const LONG index = PgManualDuplexPageOrder(pdev, a, count - 1, h);
    if (index < 0 || index >= count) {
      result = -1;
      continue;
    }
    result |= ReplayJobPage(pdev, WORD(first + index));
  }
  return result != 0 ? -1 : 0;
}

int PgReplayCopies(RenderPDev* pdev) {
  if (!RenderPDevIsValid(pdev)) return -1;
  const JobSettings& s = pdev->jobSettings;
  // Without driver collation, or with a copy count of 0 or less, the recording is replayed once.
  const LONG copies = s.driverCollation != 0 && s.copies > 0 ? s.copies : 1;
  const DWORD cache = pdev->matrixCache.valid;
  // With the cache marked invalid the first matrix is written rather than taken as already set;
  // the caller's value is put back at the end.
  pdev->matrixCache.valid = 0;
  const int passes = ManualDuplex(pdev) ? 2 : 1;
  int result = 0;
  // The overlay streams, once ahead of every replayed page (booklets define them per sheet).
  if (s.booklet == 0 && pdev->countingMode == 0) {
    DWORD overlaySize = 0, overlayColour = 0;
    result |= FormDefineOverlay(pdev, TRUE, &overlaySize, &overlayColour);
  }
  // The passes enclose the copies: the first pass of every copy goes out before the second pass of
  // any.
  for (int pass = 1; pass <= passes; ++pass) {
    pdev->duplexPass = passes == 2 ? DWORD(pass) : 0;
    for (LONG j = 0; j < copies; ++j) {
      if (j != 0) result |= PgWriteBlankBackSide(pdev, pdev->layout.inputTray, 1);
      pdev->replayCopy = DWORD(j + 1);
      result |= WriteCopyCovers(pdev, true);
      result |= s.booklet != 0 ? PgReplayBooklet(pdev) : PgReplayRecordedPages(pdev);
      result |= WriteCopyCovers(pdev, false);
    }
  }
  pdev->duplexPass = 0;
  pdev->replayCopy = 0;
  pdev->matrixCache.valid = cache;
  return result != 0 ? -1 : 0;
}

int PgReplayBooklet(RenderPDev* pdev) {
  if (!RenderPDevIsValid(pdev) || (pdev->pageState & kPageOutputBegun) == 0) return -1;
  const LONG count = pdev->recordedPageCount;
  if (count == 0) return 0;
  const JobSettings& s = pdev->jobSettings;
  const LONG subset = s.bookletSubset;
  // The index of the innermost sheet of a full subset, counted from 0: 4 for 5 sheets.
  const LONG creep = subset != 0 ? subset - 1 : 0;
  const LONG d = pdev->firstRecordedPage;
  const bool cover = s.coverFromInterposer != 0;
  int result = 0;
  if (s.bookletKind == 2 && s.recordForCopies != 0 && subset > 0) {
    const LONG p = 4 * subset;
    // Without a cover this is the page count divided by p, rounded up: 45 pages at 20 per subset
    // give (45 + 20 + 2 - 3) / 20 = 3 subsets, pages 0-19, 20-39 and 40-44.
    const LONG n = (count + p + (cover ? 0 : 2) - 3) / p;
    // The first manual duplex pass also takes the subsets backwards, unless the sheets come from
    // the manual tray.
    const bool reverse = s.reverseOrder != 0 || (Tolvar() && pdev->duplexPass == 1 &&
                                                 pdev->layout.inputTray != kTrayManual);
    for (LONG k = 0; k < n; ++k) {
      const LONG i = reverse ? n - 1 - k : k;
      LONG j = d + p * i;
      // The cover takes the place of two pages in the first subset, so with p 20 and a recording
      // from page 0 the second subset starts at 18 instead of 20. PgEndBookletPage shortens the
      // first subset by the same two pages.
      if (cover && j != 0) j -= 2;
      LONG end = j + p - 1;
      if (i == n - 1)
        end = count + j - p * (n - 1) - 1;
      else if (cover && j == 0)
        end = p - 3;
      if (end < j) return -1;
      result |= PgReplayBookletRange(pdev, j, end, creep);
    }
    return result != 0 ? -1 : 0;
  }
  // Other kinds, and kind 2 when not recorded for copies, go out as one range; in the latter case
  // PgEndBookletPage has already cut the recording into subsets.
  if (s.bookletKind != 1) return PgReplayBookletRange(pdev, d, d + count - 1, creep);
  // The first call, without an array, gives the number of pairs; the second fills the array and
  // returns 0 on success.
  const LONG n = BookletSplitSubsets(count, s.reverseOrder != 0 ? TRUE : FALSE, subset, nullptr);
  if (n <= 0) return -1;
  std::vector<BookletPair> pairs(static_cast<size_t>(n));
  if (BookletSplitSubsets(count, s.reverseOrder != 0 ? TRUE : FALSE, subset, pairs.data()) != 0)
    return -1;
  // The first pair sets the creep for all of them: pages 0 to 19 give 19 / 4 = 4.
  const LONG creepIndex = (LONG(pairs[0].last) - pairs[0].first) / 4;
  // The pairs count from 0, so the first recorded page is added to both ends.
  for (const BookletPair& pair : pairs)
    result |= PgReplayBookletRange(pdev, d + pair.first, d + pair.last, creepIndex);
  return result != 0 ? -1 : 0;
}

int PgReplayBookletRange(RenderPDev* pdev, LONG first, LONG last, LONG creepIndex) {
  if (!RenderPDevIsValid(pdev) || (pdev->pageState & kPageOutputBegun) == 0 || last < first)
    return -1;
  const JobSettings& s = pdev->jobSettings;
  // This is a reference to the live layout. Replaying a page start overwrites its input tray and
  // physical paper, so blank pages written later in the loop use the tray of the page replayed
  // last.
  const PageLayout& l = pdev->layout;
  const BOOL cover = s.coverFromInterposer != 0 ? TRUE : FALSE;
  const LONG sides = BookletSheetSides(first, last, cover);
  if (sides < 1) return -1;
  // The index of the last sheet in this range: 10 sides give 4.
  LONG g = (sides - 1) / 2, offset = 0;
  // A later range with fewer sheets is counted as the inner sheets of a full one. With creepIndex
  // 4 and 6 sides, g is 2, the offset becomes 2, and the sheets count as 2, 3 and 4 of 4.
  if (g < creepIndex && first != 0 && l.creepMarginSwitch != 0) {
    offset = creepIndex - g;
    g = creepIndex;
  }
  const bool manual = ManualDuplex(pdev);
  if (manual && pdev->countingMode != 0) {
    pdev->countedSides += sides;
    return 0;
  }
  if (pdev->countingMode != 0) return 0;
  // Face-down output and reverse order cancel each other: the direction is 1 only when exactly one
  // of them is set.
  const LONG direction = (s.bookletFaceDown != 0) != (s.reverseOrder != 0) ? 1 : 0;
  const LONG binding = l.bookletBindingSide;
  int result = 0;
  for (LONG a = 0; a < sides; ++a) {
    LONG side = a;
    if (manual && pdev->duplexPass != 0) {
      // Both passes walk all positions and keep their own sides: even ones in pass 1, odd ones in
      // pass 2. With 6 sides the order 5, 3, 1, 0, 2, 4 leaves 0, 2, 4 for the first pass and 5,
      // 3, 1 for the second.
      side = PgManualDuplexPageOrder(pdev, a, sides - 1, sides / 2);
      if (side < 0 || side >= sides || (side % 2 == 0) != (pdev->duplexPass == 1)) continue;
    }
    const WORD left = BookletMapPage(first, last, side, binding, 0, direction, cover);
    const WORD right = BookletMapPage(first, last, side, binding, 1, direction, cover);
    // 0xFFFF means the mapping failed, unlike kBookletEmptySlot, which stands for a half that
    // stays blank.
    if (left == 0xFFFF || right == 0xFFFF) {
      result = -1;
      continue;
    }
    LONG source = -1;
    // Only sides 0 and 1 of the range that starts at page 0 are drawn from the interposer. If the
    // tray has no code, source stays -1 and the recorded source is used.
    if ((s.interposerMode == 1 || s.interposerMode == 3) && first == 0 && side / 2 == 0) {
      BYTE code = 0;
      if (PgMediaSourceCode(pdev, static_cast<WORD>(s.interposerTray), &code) == 0) source = code;
    }
    const LONG current = offset + side / 2;
    const bool leftEmpty = left == kBookletEmptySlot, rightEmpty = right == kBookletEmptySlot;
    if (leftEmpty && rightEmpty) {
      if (direction == 0) result |= PgWriteBlankPage(pdev, l.inputTray);
    } else if (leftEmpty || rightEmpty) {
      const WORD page = leftEmpty ? right : left;
      result |= PgReplayBookletSide(pdev, page, 31, -1, leftEmpty ? 1 : 0, g, current, source);
    } else {
      const bool leftFirst = left < right;
      // The lower page number goes first, whichever half it lies on. With 7 on the left and 0 on
      // the right, page 0 is replayed on half 1 with flags 9, then page 7 on half 0 with flags 14.
      // Each names the other as partner, so the sheet colour takes both pages into account.
      const WORD lower = leftFirst ? left : right, upper = leftFirst ? right : left;
      result |= PgReplayBookletSide(pdev, lower, 9, upper, leftFirst ? 0 : 1, g, current, source);
      result |= PgReplayBookletSide(pdev, upper, 14, lower, leftFirst ? 1 : 0, g, current, source);
    }
  }
  if (first == last && s.driverCollation != 0 && s.newSectionCommand == 0)
    result |= PgWriteBlankPage(pdev, l.inputTray);
  ForgetMatrix(pdev);
  return result != 0 ? -1 : 0;
}

int PgReplayBookletSide(RenderPDev* pdev, WORD page, DWORD sideKind, LONG partner, LONG half,
                        LONG lastSheet, LONG currentSheet, LONG mediaSource) {
  if (!RenderPDevIsValid(pdev)) return -1;
  // Working on a copy keeps the recorded page's logical paper out of the live layout, while the
  // sheet's own geometry is carried over.
  PageLayout copy = pdev->layout;
  if (PgLoadPageLayout(pdev, &copy, nullptr, page) != 0) return -1;
  const BookletInput in = BookletInputOf(copy, half, lastSheet, currentSheet);
  XlMatrix placement{};
  if (XfComputePlacementMatrix(&placement, &in) != 0) return -1;
  // The replay picks one of three placements by the border and offset fields of each matrix
  // record; here all three are the same.
  const XlMatrix placements[3] = {placement, placement, placement};
  return PgReplayRecordedPage(pdev, page, sideKind, placements, partner, FixedColour(pdev),
                              mediaSource);
}

int PgReplayPosterPage(RenderPDev* pdev, WORD page) {
  if (!RenderPDevIsValid(pdev)) return -1;
  PageLayout copy = pdev->layout;
  if (PgLoadPageLayout(pdev, &copy, nullptr, page) != 0) return -1;
  PosterLayout poster{};
  if (PosterComputeLayout(pdev, XfPlacementFlags(pdev), &copy, &poster) != 0) return -1;
  // Tiles are numbered from 0 and walked backwards in reverse order: 6 tiles go out as 5 down to
  // 0.
  const LONG tiles = LONG(poster.columns) * poster.rows;
  const bool reverse = pdev->jobSettings.reverseOrder != 0;
  int result = 0;
  for (LONG i = 0; i < tiles; ++i)
    result |= PgReplayPosterTile(pdev, page, &poster, reverse ? tiles - 1 - i : i);
  ForgetMatrix(pdev);
  return result != 0 ? -1 : 0;
}

int PgReplayPosterTile(RenderPDev* pdev, WORD page, const PosterLayout* poster, LONG tile) {
  if (!RenderPDevIsValid(pdev) || poster == nullptr || poster->columns == 0 || poster->rows == 0)
    return -1;
  LONG column, row;
  // With 3 columns and 2 rows, tile 4 is column 1, row 1 when counted along the rows, but column
  // 2, row 0 when counted down the columns.
  if (poster->rowMajor != 0)
    column = tile % poster->columns, row = tile / poster->columns;
  else
    column = tile / poster->rows, row = tile % poster->rows;
  // The tile must lie on the grid's walk.
  bool columnFound = false, rowFound = false;
  for (LONG c = poster->firstColumn, n = 0; n < poster->columns; c += poster->columnStep, ++n)
    columnFound |= c == column;
  for (LONG r = poster->firstRow, n = 0; n < poster->rows; r += poster->rowStep, ++n)
    rowFound |= r == row;
  const bool found = columnFound && rowFound;
  // A tile off the walk is still replayed, with the poster's base matrix, but the call then
  // returns -1.
  const XlMatrix m = found ? PosterTileMatrix(*poster, tile) : poster->matrix;
  const XlMatrix placements[3] = {m, m, m};
  int result = PgReplayRecordedPage(pdev, page, kReplayPageStarts | kReplayPlacement, placements,
                                    -1, FixedColour(pdev), -1);
  return found && result == 0 ? 0 : -1;
}

int PgWriteFormFile(RenderPDev* pdev) {
  if (!RenderPDevIsValid(pdev) || pdev->output == nullptr) return -1;
  int result = 0;
  // A page still in progress has to be ended first, so that its colour data is in the page table
  // when the replay reads it.
  if ((pdev->recordFlags & kRecordPage) != 0)
    result |= PgEndRecordedPage(pdev, WORD(pdev->firstRecordedPage + pdev->recordedPageCount));
  OutputStream* s = pdev->output;
  bool opened = false;
  if (pdev->formFileSwitch == 0) {
    if (OutOpenFormFile(pdev) != 0) return -1;
    // Remembers that this call opened the file, so that a sink set up elsewhere is not closed
    // below.
    opened = s->sinkMode == kOutSinkFile;
  }
  PgWriteJobHeader(pdev, 0);  // the form is written without it when it fails
  // Only the first recorded page goes into the form.
  result |= PgReplayRecordedPage(pdev, pdev->firstRecordedPage, kReplayPageStarts, nullptr, -1,
                                 FixedColour(pdev), -1);
  result |= PgWriteJobTrailer(pdev);
  if (opened && OutCloseFileSink(s) != 0) {
    // A form file that could not be created or finished: the job's output is the printer
    // again, without the bytes that failed.
    s->fill = 0;
    s->sinkMode = kOutSinkPrinter;
    result = -1;
  }
  return result != 0 ? -1 : 0;
}

LONG PgCountRecordedSides(RenderPDev* pdev) {
  if (!RenderPDevIsValid(pdev)) return -1;
  // The replay is entered below PgReplayCopies, so copies and covers are not part of the figure.
  // The mode is switched off again before returning, whether or not the replay failed, or later
  // replays would write nothing.
  pdev->countingMode = 1;
  pdev->countedSides = 0;
  const int result =
      pdev->jobSettings.booklet != 0 ? PgReplayBooklet(pdev) : PgReplayRecordedPages(pdev);
  pdev->countingMode = 0;
  return result != 0 ? -1 : pdev->countedSides;
}

int PgSendTempOutput(RenderPDev* pdev) {
  if (!RenderPDevIsValid(pdev) || pdev->output == nullptr) return -1;
  const WCHAR* name = pdev->jobState.antiCopyFile;
  // An empty name means there is nothing to send, which counts as success.
  if (name[0] == 0) return 0;
  HANDLE file = RmCreateFile(name, kRmFileReadOnly);
  if (file == INVALID_HANDLE_VALUE) return -1;
  int result = 0;
  BYTE piece[4096];
  for (;;) {
    DWORD n = 0;
    if (!RmReadFile(file, piece, sizeof piece, &n)) {
      result = -1;
      break;
    }
    // A successful read of 0 bytes is the end of the file.
    if (n == 0) break;
    // A short write counts as a failure. The loop is left by break, not return, so the handle is
    // closed on every path.
    if (OutWrite(pdev->output, n, piece) != static_cast<int>(n)) {
      result = -1;
      break;
    }
  }
  CloseHandle(file);
  return result;
}

}  // namespace Qvpf
