// pf/render/include/qvrender/pg_job.h - job settings and job and page sequencing
// The job settings and page layout read at the start of a job and at its first page, the
// choice of tray and paper per sheet, and the sequence that turns the core driver's
// document and page calls into one job stream: jobs, sheets (physical pages) and the
// application's (logical) pages. Functions answer 0 for success and -1 for failure.
#pragma once

#include "qvrender/pg_records.h"
#include "qvrender/render_pdev.h"
#include "win/types.h"
#include "win/winddi.h"

namespace Qvpf {

/// Job types of the job's job-type text.
enum PgJobType : LONG {
  kJobTypeNormal = 0,
  kJobTypeSecurePrint = 1,
  kJobTypeSamplePrint = 2,
  kJobTypeSaveToMailBox = 3,
  kJobTypePrivateMailBox = 4,
  kJobTypePublicMailBox = 5,
  kJobTypeFax = 6,
  kJobTypeDelayedPrint = 7,
};

/// Options of PgWriteJobLogComment.
inline constexpr DWORD kJobLogResetTimer = 1;
inline constexpr DWORD kJobLogElapsed = 2;
inline constexpr DWORD kJobLogStamp = 4;

/// Trays (DMBIN values) the sequencing treats apart.
inline constexpr WORD kTrayManual = 4;
inline constexpr WORD kTrayAuto = 7;

// --- Job settings and page layout ---------------------------------------------------

/// Fills \p settings (zeroed first) from the items, capability keys and features of
/// \p pdev. -1 when a value lies outside its list.
int PgReadJobSettings(JobSettings* settings, RenderPDev* pdev, DWORD protocolClass);
/// Fills the layout fields of \p layout (the papers and the tray are kept). -1 when a
/// value lies outside its list or range.
int PgReadPageLayout(PageLayout* layout, RenderPDev* pdev, const JobSettings* settings);
/// The staple code of the comment extension for \p code (item 326).
SHORT PgRewriteStapleCode(RenderPDev* pdev, SHORT code);
/// The punch code of the comment extension for \p code (item 344).
SHORT PgRewritePunchCode(RenderPDev* pdev, SHORT code);
/// The job initialisation at the first page output.
int PgInitJob(RenderPDev* pdev);
/// The logical paper from the requested paper of \p pdev.
int PgComputeLogicalLayout(RenderPDev* pdev, PageLayout* layout);
/// The physical paper from the device paper of \p pdev.
int PgComputePhysicalLayout(RenderPDev* pdev, PaperGeometry* paper);
/// The physical paper's offsets of \p pdev, which put the application's origin of the
/// logical page (upright or turned) where GDIINFO's printable area starts; the half-margins
/// when the device paper is not the requested paper.
void PgAlignPhysicalOffsets(RenderPDev* pdev);
/// The input tray of the next sheet into \p tray. 0.
int PgChooseInputTray(RenderPDev* pdev, WORD* tray);
/// Whether the tray, the paper or the sides changed for the next sheet. On the Tolvar
/// family a sheet on another paper than the job's first switches manual duplex off
/// (\p sidesChanged) and leaves the deferred job header to the end of the job.
int PgCheckPaperChange(RenderPDev* pdev, BOOL* changed, BOOL* autoTray, BOOL* sidesChanged);
/// The duplex-direction code into \p code (left as it is for N-up without \p full). 0.
int PgComputeDuplexDirection(const JobSettings* settings, const PageLayout* layout, DWORD* code,
                             bool full);
/// The media-source code of \p tray. -1 when the device data has no record for it.
int PgMediaSourceCode(RenderPDev* pdev, WORD tray, BYTE* code);
/// The media-size code of \p paper and its custom size in millimetres.
int PgMediaSize(RenderPDev* pdev, const PaperGeometry* paper, BYTE* code, FLOAT* width,
                FLOAT* length);
/// Whether \p tray may print a back face with \p paper (null: the physical paper).
bool PgTrayAllowsDuplex(RenderPDev* pdev, const PaperGeometry* paper, WORD tray);
/// The duplex byte of the device-data record \p id of \p kind (true without a record).
bool RmTrayRecordFlag(RenderPDev* pdev, WORD id, DWORD kind);
/// Capability \p bit into \p flag (16 is always set). 0.
int RmHasCapability(RenderPDev* pdev, DWORD bit, BOOL* flag);
/// Capability bit of "*CapSupport_BOOKLET_ORDER_FACEUP:".
inline constexpr DWORD kCapBookletOrderFaceUp = 1024;

// --- Job and page sequencing ----------------------------------------------------------

/// First half of DrvStartDoc: the job records cleared and read, the output stream made.
int PgPrepareJob(RenderPDev* pdev, HANDLE printer);
/// Second half of DrvStartDoc: the job's writer, band store, timers and output opened.
int PgStartJob(RenderPDev* pdev, LPCWSTR documentName);
/// Called before any page content is written: opens the page when none is open.
int PgPrepareForDrawing(RenderPDev* pdev);
int PgStartPageOutput(RenderPDev* pdev);
int PgFirstSendPage(RenderPDev* pdev);
int PgApplyPendingSetup(RenderPDev* pdev);
int PgBeginSheet(RenderPDev* pdev);
int PgBeginSheetOutput(RenderPDev* pdev);
int PgBeginLogicalPage(RenderPDev* pdev);
int PgWriteSideComment(RenderPDev* pdev);
int PgFinishLogicalPage(RenderPDev* pdev);
int PgFinishPhysicalPage(RenderPDev* pdev);
int PgSkipBackFace(RenderPDev* pdev, bool force);
int PgSkipBackFaceWithTray(RenderPDev* pdev, WORD tray);
/// Kind 0 at a paper change, 1 at the job end, 2 for interposer sheets.
bool PgIsBackFacePrintable(RenderPDev* pdev, int kind);
int PgWriteBlankPage(RenderPDev* pdev, WORD tray);
int PgWriteBlankBackSide(RenderPDev* pdev, WORD tray, int kind);
int PgEndJob(RenderPDev* pdev);
int PgAbortJob(RenderPDev* pdev);
void PgReleaseJob(RenderPDev* pdev);
void PgFreeJobResources(RenderPDev* pdev);
/// One job-log comment: "\"[stamp][document][port][Nms]text\"" as \p options ask. A
/// null \p text only resets the timer.
int PgWriteJobLogComment(RenderPDev* pdev, LPCWSTR text, DWORD options);

// --- The render parts of the document and page calls -----------------------------------

BOOL PgDrvStartDoc(RenderPDev* pdev, HANDLE printer, LPCWSTR documentName, DWORD jobId);
BOOL PgDrvStartPage(RenderPDev* pdev);
BOOL PgDrvSendPage(RenderPDev* pdev);
BOOL PgDrvEndDoc(RenderPDev* pdev, DWORD flags);
/// The PDEV object of a hooked call's surface (its dhpdev is the DEVOBJ), or null.
COemPDEVUni* PgSurfaceObject(SURFOBJ* surface);
/// The intact render context of \p surface's PDEV; null with ERROR_INVALID_PARAMETER.
RenderPDev* PgSurfaceContext(SURFOBJ* surface);
/// Puts the document and page entries (DrvStartDoc, DrvStartPage, DrvSendPage, DrvEndDoc)
/// and the escape entry (PgInstallEscapeHook) into the plug-in's hook tables.
void PgInstallDocumentHooks();
/// Hands the private escapes' direct blit the page preparation and the logical page size.
void PgInstallEscapeServices();

}  // namespace Qvpf
