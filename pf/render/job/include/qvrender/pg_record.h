// pf/render/job/include/qvrender/pg_record.h - page recording and replay, and the page
// frame of the PCL XL content
// Pages that must wait (for their colour, their place on a booklet sheet or poster, or
// for the copies, order and passes of the job) are written into the job's spool file with
// records between their bytes, and replayed into the real output later. The physical page
// functions write the page start, page end and page matrix either to the output or, while
// a page is recorded, as records. Functions answer 0 for success and -1 for failure.
#pragma once

#include "qvrender/render_pdev.h"
#include "qvrender/xl_state.h"
#include "win/types.h"

namespace Qvpf {

/// Recording flag bits (RenderPDev::recordFlags).
inline constexpr DWORD kRecordOn = 0x8000;
inline constexpr DWORD kRecordPage = 0x0001;
/// The page stays recorded for a later replay (else it is replayed once its colour is known).
inline constexpr DWORD kRecordKeep = 0x0002;
inline constexpr DWORD kRecordPageStarts = 0x0004;
inline constexpr DWORD kRecordPageEnds = 0x0008;
inline constexpr DWORD kRecordEndMarks = 0x0010;
inline constexpr DWORD kRecordMatrices = 0x0020;
inline constexpr DWORD kRecordKindBits = 0x003E;
/// Tolvar blank pages (transient, like the matrix bits of pg_place.h).
inline constexpr DWORD kRecordBlankMarker = 0x0200;

/// Record kinds of the recorded pages.
inline constexpr DWORD kRecordKindBackFace = 2;  ///< a skipped back face under copies
inline constexpr DWORD kRecordKindColour = 4;    ///< one page for its colour
inline constexpr DWORD kRecordKindCopies = 6;
inline constexpr DWORD kRecordKindPoster = 38;
inline constexpr DWORD kRecordKindBooklet = 62;

/// Replay flags of PgReplayRecordedPage.
inline constexpr DWORD kReplayPageStarts = 0x01;
inline constexpr DWORD kReplayPageEnds = 0x02;
inline constexpr DWORD kReplayPlacement = 0x08;
inline constexpr DWORD kReplayClipResets = 0x10;

/// Sizes of the records' data.
inline constexpr WORD kPageStartRecordSize = 52;
inline constexpr WORD kMatrixRecordSize = 76;

// --- The recording -----------------------------------------------------------------------

/// Opens a recording at page \p firstPage with tables of \p tableSize entries (also their
/// growth step) and a new spool file. -1 unless the output has begun and no recording is
/// open, or when the tables or the file cannot be made.
int PgStartRecording(RenderPDev* pdev, WORD firstPage, WORD tableSize);
/// Begins recording page \p page (the next one) of \p kind (bits 0x02-0x20) with the page
/// colour mode and the colour record's found flag, colour maximum (at most 15) and rule.
int PgBeginRecordedPage(RenderPDev* pdev, WORD page, LONG colorMode, DWORD kind, DWORD colorFound,
                        WORD counter, DWORD value);
/// Ends the page being recorded: its colour mode and record into its information entry.
/// 0 without effect when none is recorded.
int PgEndRecordedPage(RenderPDev* pdev, WORD page);
/// Closes the recording and deletes the spool file. 0 without a recording; -1 while a
/// page is recorded (the file stays).
int PgResetRecording(RenderPDev* pdev);
/// The first 36 bytes of page \p page's information entry: the logical paper and the
/// turned flag.
int PgStorePageLayout(RenderPDev* pdev, const PageLayout* layout, LONG turned, WORD page);
/// \p layout's logical paper from page \p page's entry; \p turned may be null.
int PgLoadPageLayout(RenderPDev* pdev, PageLayout* layout, LONG* turned, WORD page);

/// The recording steps at the start of a sheet side.
int PgRecordPosterPage(RenderPDev* pdev);
int PgRecordBookletPage(RenderPDev* pdev);
int PgRecordColourPage(RenderPDev* pdev);
int PgRecordCopiesPage(RenderPDev* pdev);
/// The recording step at the end of a recorded sheet side: the page ended; a booklet
/// subset, a poster or a colour page replayed as the job needs.
int PgRecordSheetEnd(RenderPDev* pdev);
int PgEndBookletPage(RenderPDev* pdev);

// --- Replays -----------------------------------------------------------------------------

int PgReplayCopies(RenderPDev* pdev);
int PgReplayRecordedPages(RenderPDev* pdev);
int PgReplayManualDuplex(RenderPDev* pdev, WORD first, WORD last);
/// The page replayed for index \p a of a manual-duplex job of \p last + 1 pages, \p h of
/// them in the first pass.
LONG PgManualDuplexPageOrder(RenderPDev* pdev, LONG a, LONG last, LONG h);
int PgReplayBooklet(RenderPDev* pdev);
int PgReplayBookletRange(RenderPDev* pdev, LONG first, LONG last, LONG creepIndex);
/// Recorded page \p page on one half of a booklet side.
int PgReplayBookletSide(RenderPDev* pdev, WORD page, DWORD sideKind, LONG partner, LONG half,
                        LONG lastSheet, LONG currentSheet, LONG mediaSource);
int PgReplayPosterPage(RenderPDev* pdev, WORD page);
struct PosterLayout;
int PgReplayPosterTile(RenderPDev* pdev, WORD page, const PosterLayout* poster, LONG tile);
/// The form file of a form-registration job: header, its first page and trailer into the
/// form file, or into the job when the form file is switched off.
int PgWriteFormFile(RenderPDev* pdev);
/// Runs the recorded job through the replay in counting mode: nothing is written.
/// \returns the sheet sides of the manual-duplex passes (the header's manual-duplex sheet
/// count is copies x sides / 2 + 1), or -1.
LONG PgCountRecordedSides(RenderPDev* pdev);
/// The anti-copy output file to the job's printer: its bytes after the job's own. 0 or -1.
int PgSendTempOutput(RenderPDev* pdev);

// --- The physical page -----------------------------------------------------------------

/// The page start: as a record (and PushGS) while page starts are recorded, else the page
/// header (none in a form-registration job). \p colourFlags low 4 bits: 1 monochrome,
/// 2 colour, 3 not stated; \p mediaSize 81 selects the custom size in millimetres. -1 when
/// the output has not begun.
int PgBeginPhysicalPage(RenderPDev* pdev, BYTE colourFlags, BYTE mediaSource, BYTE mediaSize,
                        FLOAT customWidth, FLOAT customLength);
/// PopGS and a page-end record while page ends are recorded, else EndPage.
int PgEndPhysicalPage(RenderPDev* pdev);
/// The end-of-page record while end marks are recorded (0 without effect otherwise).
int PgMarkRecordedPageEnd(RenderPDev* pdev);
/// The page matrix: recorded (and cached without output) while matrices are recorded,
/// else written unless it is the cached one. Nothing unless a page is being output.
int PgSetPageMatrix(RenderPDev* pdev, const XlMatrix* matrix);
/// Ends the job's only recorded page, replays it and closes the recording. -1 when a
/// recorded page was already counted.
int PgCloseRecordedPage(RenderPDev* pdev);

/// Replays recorded page \p pageA: its bytes, and its records as \p flags ask; \p placements
/// (normal, border sheet, offset page; may be null) place its matrices. \p pageB (or -1)
/// shares the sheet for the colour decision. \p mediaSource (or -1) replaces the recorded
/// one. 0 without effect while nothing is recorded; -1 when \p pageA equals \p pageB.
int PgReplayRecordedPage(RenderPDev* pdev, LONG pageA, DWORD flags, const XlMatrix* placements,
                         LONG pageB, BOOL fixedColour, LONG mediaSource);
/// The colour flags of a sheet with pages \p pageA and \p pageB (each or both -1); sets the
/// page colour mode and count. 0 or -1.
int PgResolveSheetColour(RenderPDev* pdev, LONG pageA, LONG pageB, BOOL fixedColour, BYTE* flags);
/// The placed matrix of a booklet-N-up page: (translation) x (y to \p shift - y) x \p t x
/// (y to \p height - y).
void XfComposeFlippedPlacement(XlMatrix* out, FLOAT tx, FLOAT ty, FLOAT shift, const XlMatrix& t,
                               FLOAT height);

}  // namespace Qvpf
