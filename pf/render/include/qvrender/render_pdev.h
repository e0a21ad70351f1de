// pf/render/include/qvrender/render_pdev.h - the render module's per-PDEV record
// Allocated zero-filled at enable time and checked by every DDI hook through its two
// signatures. Each group of fields belongs to the code that fills it; groups are added
// where their code lands, the signatures stay first and last.
#pragma once

#include "qvrender/esc_state.h"
#include "qvrender/item_override.h"
#include "qvrender/jobinfo_state.h"
#include "qvrender/pg_records.h"
#include "qvrender/xl_state.h"
#include "win/types.h"

struct DevDataRecord;
struct DevDataView;
struct DriverData;
struct ImageBandStore;
struct BandList;
struct ColorMatch;
struct RotateCache;

namespace Qvpf {

class COemPDEVUni;
struct OutputStream;
struct DeviceFontEntry;
struct DevFontNameRow;
struct DownloadedFont;
struct GenPageTextTable;

/// The five header/footer parts of the job, each made at first use (global heap).
struct HeaderFooterData {
  BYTE* parts[5];
};

/// 'XPLD' (the bytes read "DLPX" in memory).
inline constexpr DWORD kRenderPDevSignature = 0x58504C44u;

/// Job state flag word (bits not listed stay clear).
enum RenderJobFlags : DWORD {
  kJobDocumentOpen = 0x4,
  kJobFailed = 0x8,
  kJobOverridesLoaded = 0x1000,
  kJobOutputBegun = 0x4000,
  kJobPageOpen = 0x8000,
  kJobDrawingSuppressed = 0x200000,  // declared, cleared at each page start, never set
  kJobContinued = 0x100000,
  kJobHandedOver = 0x80000000u,
};

/// The colour record of the page being recorded (76 bytes, copied into the page's
/// information entry when it ends).
struct PageRecordHeader {
  DWORD colorFound;
  WORD counter;
  WORD colorCount;  ///< at most 15 when the page begins
  DWORD value;
  DWORD cachedColors[16];  ///< 0xFFFFFF: free
};
static_assert(sizeof(PageRecordHeader) == 76);

/// A paper of the job, lengths in 1/18432 inch (1/256 point).
struct RmPaperRecord {
  WCHAR formName[32];
  char keyword[32];                ///< the "PaperSize" option
  DWORD left, top, right, bottom;  ///< the printable rectangle on the paper
  DWORD width, length;
  DWORD turned;                 ///< turned for landscape (requested paper only)
  DWORD fromDeviceTable;        ///< the size came from the device's paper table
  DevDataRecord* deviceRecord;  ///< the device-data paper record (kind 10), owned
};

/// Margins the user gave for the paper (tenths of a millimetre).
struct RmUserMargins {
  SHORT dmPaperSize, paperId, left, right, top, bottom;
};

/// The device and paper set-up that enabling fills, as the job's first page output found
/// it. The device-data records stay with the live papers: the copies' pointers are null.
struct RmSetupBlock {
  LONG logicalResolution;
  SHORT copiesItem;
  RmPaperRecord requestedPaper;
  RmPaperRecord devicePaper;
  RmUserMargins userMargins;
  DWORD userMarginsFound;
  DWORD outputColorEnforced;
  DWORD directFax;
};

/// The distinct colours of a page, gathered for the colour counting (a colour is
/// first byte << 16 | second << 8 | third).
struct ColorCollector {
  int32_t active;  ///< 1 while collecting
  WORD count;
  WORD maximum;         ///< at most 15
  int32_t ignoreRule;   ///< 0 white, 1 white and black, 2 white, greys count as 0
  int32_t colours[16];  ///< 0xFFFFFF: free
};
static_assert(sizeof(ColorCollector) == 76);

/// Sizes of the two opaque blocks of the record.
inline constexpr size_t kRenderReservedBlockSize = 5880;
inline constexpr size_t kRenderCarriedBlockSize = 5880;
inline constexpr size_t kRenderWorkBufferSize = 6148;

struct RenderPDev {
  DWORD startSignature = kRenderPDevSignature;
  DWORD jobId = 0;
  /// Handed to the job-settings and page-layout code, which only checks it is there.
  BYTE reservedBlock[kRenderReservedBlockSize] = {};
  /// Scratch space of the job-settings and job-header code (from the private heap).
  BYTE* workBuffer = nullptr;

  /// Every block of the record and of its device fonts comes from here.
  HANDLE heap = nullptr;
  HANDLE printer = nullptr;
  HANDLE engine = nullptr;

  DWORD jobFlags = 0;

  // --- Render context (rm_context.h) -------------------------------------------------
  /// Item 20 scaled by the scaling percentage: the GDIINFO logical pixels.
  LONG logicalResolution = 0;
  /// Item 12, for the copy-count escape.
  SHORT copiesItem = 0;
  HPALETTE palette = nullptr;
  RmPaperRecord requestedPaper{};
  RmPaperRecord devicePaper{};
  /// Opened at enable time under lock 0; the views point into it.
  DriverData* driverData = nullptr;
  DevDataView* ddd = nullptr;
  DevDataView* cdd = nullptr;
  RmUserMargins userMargins{};
  DWORD userMarginsFound = 0;
  DWORD outputColorEnforced = 0;
  DWORD directFax = 0;  ///< "*RMDeviceMode:" is DIRECTFAX
  /// From the printer's data, else built from the driver data (RmFree).
  LPWSTR fontSubstTable = nullptr;
  /// Carried to the successor by every reset.
  BYTE carriedBlock[kRenderCarriedBlockSize] = {};
  /// Set by the job's first page output; a reset hands the job over with it.
  DWORD jobMark = 0;
  /// Page-state flags of the job and page sequencing (PageFlags, pg_records.h).
  DWORD pageState = 0;

  // --- Device fonts (rm_devfont.h) ---------------------------------------------------
  /// One description block per offered font (from the private heap).
  BYTE** fontInfos = nullptr;
  DWORD fontCount = 0;
  /// One entry per font record.
  DeviceFontEntry** fontItems = nullptr;
  WORD* fontItemIds = nullptr;
  DWORD fontItemCount = 0;
  const DevFontNameRow* fontNameTable = nullptr;

  /// Created at start of document.
  OutputStream* output = nullptr;
  /// Page recording: its flag word and the record header of the page being recorded;
  /// cleared when the job output opens.
  DWORD recordFlags = 0;
  PageRecordHeader recordHeader{};

  /// Back pointer to the plug-in's PDEV object.
  COemPDEVUni* pdevObject = nullptr;

  // --- Item store (rm_items.h) -------------------------------------------------------
  /// Job-level item overrides, reset and captured by ItemSnapshotLoad.
  ItemOverride itemOverrides[kItemOverrideCount] = {};
  /// "*RMColorDevice:" (RmGetColorDeviceCode): 1 selects the black-and-white model's
  /// built-in data, anything else the colour model's.
  BYTE colorDeviceCode = 0;

  // --- PCL XL writer (xl_emit.h, xl_matrix.h) ------------------------------------------
  /// The device's graphics state, the page matrix last written and the page direction
  /// code (0-4) that turns the page matrix.
  XlGraphicsState xl{};
  XlMatrixCache matrixCache{};
  DWORD pageDirectionCode = 0;

  // --- Downloaded soft fonts (font_list.h) ---------------------------------------------
  /// The fonts sent on this page, most recently used first, and their number; emptied at
  /// every page start, carried over by a reset.
  DownloadedFont* fontList = nullptr;
  WORD fontListCount = 0;

  // --- Images (img_jpeg.h) -------------------------------------------------------------
  /// The JPEG work file with the image compression mode, and the pending image bands;
  /// from start of document.
  ImageBandStore* bandStore = nullptr;
  BandList* bandList = nullptr;

  // --- Job and page sequencing (pg_job.h) ---------------------------------------------
  JobSettings jobSettings{};
  PageLayout layout{};
  PgJobState jobState{};
  /// Copied at the job's first page output (jobState.setupSaved), handed on by a reset.
  RmSetupBlock savedSetup{};
  /// From the job information: a 32-bit byte count, 4 further bytes, then the bytes;
  /// written once after the session start (not owned).
  const BYTE* pendingPageData = nullptr;

  // --- Colour matching (color_match.h) ----------------------------------------------
  /// The job's record, from the job start to its end.
  ColorMatch* colorMatch = nullptr;
  /// 0 off, 2-6 a simulation table; 1 selects the second set of tables.
  DWORD colorSimulationMode = 0;
  DWORD simulationSet = 0;

  // --- Colour detection (color_detect.h) ----------------------------------------------
  /// The last result code of a pixel test, and the colours of the page being recorded.
  LONG colourResult = 4;
  ColorCollector colorCollector{};

  // --- Clip tracker (xl_clip.h) -------------------------------------------------------
  /// 0 the page, 1 clipKindRect, 2 the cached clip path, 3 unknown (reset before drawing).
  DWORD clipKind = 3;
  RECTL clipKindRect{};
  /// The last complex clip as path records (from the private heap), one slot.
  BYTE* clipPathRecords = nullptr;
  DWORD clipPathSize = 0;
  DWORD clipPathRecordCount = 0;

  // --- Job-information comments (jobinfo_render.h) -----------------------------------
  JobInfoRenderState jobInfoState{};

  // --- Private escapes (esc_private.h) ------------------------------------------------
  /// The job values of the private escapes (kJobOwnerInfoSize bytes at their offsets);
  /// copied whole by the job-owner escapes, read into the job information at job start.
  BYTE jobOwnerInfo[850] = {};
  /// Gate, protocol version, direct-blit transfer and the requested layout values.
  EscLayoutState esc{};
  /// The anti-copy marking data (GlobalAlloc, GlobalFree with the record) and its bytes.
  BYTE* qmbData = nullptr;
  DWORD qmbSize = 0;

  // --- Form overlays (form_overlay.h) --------------------------------------------------
  /// The sheet's paper a turned form is placed on; code 0 while not in use (the physical
  /// paper then).
  PaperGeometry formSheetPaper{};

  // --- Generated pages (gen_page.h) ----------------------------------------------------
  /// The job's generated-page text table (not owned; null: none) and the generated-page
  /// mode: 1 the driver's data file goes in front of the text, 2 a title record does.
  const GenPageTextTable* genPageTable = nullptr;
  DWORD genPageMode = 0;

  // --- Raster images (img_bitmap.h) ----------------------------------------------------
  /// Cut an image drawn 1:1 to a rectangular clip; turn images of more than 64 x 64
  /// pixels by 90 degrees (set at each page start when the job asks for turned images),
  /// with the rotation's buffer (GlobalAlloc'd, freed with the job's resources).
  DWORD imageClipTrim = 0;
  DWORD imageRotation = 0;
  RotateCache* imageRotateCache = nullptr;

  // --- Escapes (rm_escape.h, pg_escape.h) ---------------------------------------------
  /// PLWESC_GETPESC_STATUS / PLWESC_SETPESC_STATUS: the status word and its companions.
  DWORD escStatus = 0;
  DWORD escStatusCompanion = 0;
  WORD escStatusCompanion16 = 0;
  /// PLWESC_DISABLEFORMFILE.
  DWORD formFileSwitch = 0;
  /// PLWESC_GETSETCALLSTARTPAGE.
  DWORD startPageCall = 0;
  /// Bit 0x10 refuses PLWESC_SET_JOBOWNERINFO.
  BYTE escapeFlags = 0;
  /// Set while a booklet N-up cell clip is built for a paper offset.
  DWORD nupClipMarker = 0;
  /// The page matrix saved by stamp mode for booklet headers and footers.
  XlMatrix savedPageMatrix{};
  /// The header/footer data of the job (global heap), freed with the job.
  HeaderFooterData* headerFooter = nullptr;

  // --- Page recording and replay (pg_record.h) -----------------------------------------
  /// The page the recording began at and the pages recorded since.
  WORD firstRecordedPage = 0;
  WORD recordedPageCount = 0;
  /// The tray flag of the current page, kept with a recorded page start.
  DWORD pageTrayFlag = 0;
  /// While a replay only counts sides (the manual-duplex sheet count), and their number.
  DWORD countingMode = 0;
  LONG countedSides = 0;
  /// The manual-duplex pass of the replay: 0 none, 1 fronts, 2 backs.
  DWORD duplexPass = 0;
  /// The copy being replayed, from 1.
  DWORD replayCopy = 0;

  DWORD endSignature = kRenderPDevSignature;
};

/// Frees the header/footer data of \p pdev (at the end of the job, and at disable time).
void PgFreeHeaderFooter(RenderPDev* pdev);

/// Both signatures in place.
inline bool RenderPDevIsValid(const RenderPDev* pdev) {
  return pdev != nullptr && pdev->startSignature == kRenderPDevSignature &&
         pdev->endSignature == kRenderPDevSignature;
}

}  // namespace Qvpf
