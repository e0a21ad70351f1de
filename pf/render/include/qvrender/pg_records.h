// pf/render/include/qvrender/pg_records.h - the job's records in the render context
// The page-state flags, the job settings condensed from items, capability keys and
// features, the page layout, and the counters of the job and page sequencing. Both the
// render core and the page content read and write them through the RenderPDev.
#pragma once

#include "win/types.h"

namespace Qvpf {

/// Page-state flag word (`RenderPDev::pageState`); all clear while no job is active.
enum PageFlags : DWORD {
  kPageJobStarted = 0x0001,
  kPageOutputBegun = 0x0002,
  kPageSideOpen = 0x0004,
  kPageLogicalOpen = 0x0008,
  kPageBlankWriting = 0x0010,
  kPageSetupChanged = 0x0040,
  kPageDrawn = 0x0080,
  kPageAborted = 0x8000,
};

/// A paper of the page layout: sixteen 16-bit values, lengths in tenths of a millimetre.
struct PaperGeometry {
  SHORT code;
  SHORT width, length;
  SHORT printableWidth, printableLength;
  SHORT centreX, centreY;  ///< (width - printable + 1) / 2
  SHORT offsetX, offsetY;
  SHORT left, right, top, bottom;
  SHORT turned;      ///< the logical paper is turned for landscape
  SHORT customSize;  ///< physical paper: a custom size inside the device's range
  SHORT reserved;
};
static_assert(sizeof(PaperGeometry) == 32);

inline constexpr int kInterposerSheetSlots = 20;

/// The job settings: what decides how the job is sequenced.
struct JobSettings {
  DWORD protocolClass;
  LONG colorMode;  ///< 0 automatic, 1 monochrome, 2 colour
  DWORD colorAutoDetect;
  SHORT sides;  ///< 1 simplex, 2 duplex
  WORD nup;
  SHORT headerAtEnd;
  LONG skipBlankPages;
  LONG poster;
  SHORT posterColumns, posterRows;
  LONG posterCropMarks;
  LONG booklet;
  LONG bookletKind;
  SHORT bookletSubset;
  LONG bookletFaceDown;
  LONG coverFromInterposer;
  LONG bookletDeviceFinishing;
  LONG stampTargetA, stampTargetB, stampValueA, stampPassValue;
  LONG paperFollowsApplication;
  LONG trayPerPage;
  DWORD sideFlagA, sideFlagB;  ///< -1: no side comment
  LONG formFile;
  LONG resetGraphicsPerPage;
  LONG interposerMode;  ///< 0 none, 1/3 first sheet from the interposer, 2 sheet before the job
  LONG headerFooterPresent;
  SHORT headerFooter[6];
  LONG switchBookletHeaderFooter;
  DWORD perJobExtras;
  SHORT staplePosition, punchPosition;
  DWORD borderless;
  DWORD userMarginsOn;
  SHORT copies;
  DWORD recordForCopies;
  LONG driverCollation;
  LONG reverseOrder;
  LONG manualDuplex;
  LONG antiCopyTempOutput;
  SHORT interposerTray;
  LONG informOrientation;
  LONG jobInfoComments;
  LONG collate, item1320;
  LONG jobType;
  LONG mailboxKind;
  LONG markingFlag, markingValue;
  LONG backInterposer;
  SHORT backInterposerTray;
  LONG insertInterposer;
  SHORT insertionTray;
  SHORT interposerSheets[kInterposerSheetSlots];
  LONG newSectionCommand;
  LONG emphasisPrint;
  LONG item29253;
  LONG dualColor;
  LONG dualColorSaturation;
  LONG dualColorOn;
  SHORT transparencyMethod;
  LONG stapleInMenu, punchInMenu;
  // The comment extension (all 0 while it is off).
  LONG commentExtension;
  LONG landscapeItem;
  LONG biFoldMultiple;
  SHORT stapleCode;
  BYTE item445;
  SHORT punchCode;
  DWORD mixedSizePattern;
  LONG greyRuleSwitch;  ///< 0 exact grey rule, other values the tolerant rule
};

/// The page layout the page content places pages with.
struct PageLayout {
  PaperGeometry logical;
  PaperGeometry physical;
  LONG shiftKind;
  LONG duplexBinding;
  LONG bindingEdge;
  SHORT bindingMargin[2];
  SHORT zoomOn, zoomPercent;
  WORD scaleX, scaleY;  ///< 1/10000; up to 40000, past the signed 16-bit range
  LONG fitItem;
  WORD inputTray;
  LONG nupOrder;
  LONG nupCount, nupColumns, nupRows;
  LONG cellsTurned;
  LONG landscape;
  LONG pageTurned;
  SHORT xResolution, yResolution;
  SHORT posterColumns, posterRows;
  LONG borderKind;
  LONG gutterOn;
  SHORT gutter;
  LONG bookletBindingSide;
  LONG bookletNup;
  LONG creepOn;
  LONG creep;
  LONG creepMarginSwitch;
  LONG creepMargin;
  LONG imageShiftKind;
  SHORT imageShift[2];
  DWORD userMarginsOn;
  LONG scaleMode;    ///< explicit x/y scales instead of the zoom
  LONG quarterTurn;  ///< 0, 1 or 2; set only in the poster layout's working copy
};

/// The job's page-range record (32 bytes).
struct PgPageRange {
  DWORD word;  ///< the job's page-range word
  /// Manual duplex: the paper of the job's first sheet (code, width, length) is kept.
  DWORD firstPaperKept;
  SHORT firstPaperCode, firstPaperWidth, firstPaperLength;
  BYTE reserved[18];
};
static_assert(sizeof(PgPageRange) == 32);

/// The counters and state words of the running job.
struct PgJobState {
  WORD physicalPages;  ///< sides output; stops at 0xFFFF
  WORD logicalPages;   ///< stops at 0xFFFF, clearing logicalCountValid
  WORD pagesOnSide;
  WORD sideIndex;  ///< 0 front, 1 back
  DWORD sheets;
  WORD headerFooterPage;
  DWORD logicalCountValid;
  DWORD noCountLogical;  ///< while set, logical page ends are not counted
  HANDLE printer;
  WCHAR documentName[261];
  DWORD logTimer;    ///< tick count of the last reset
  DWORD setupSaved;  ///< RenderPDev::savedSetup holds the first page's set-up
  WORD firstTray;
  WORD mediaSource;
  LONG pageColorMode;
  LONG pageColorAnalysis;
  LONG pageBeginMode;
  LONG blankPageMarker;
  LONG finishingSide;
  DWORD writerOpen;  ///< the PCL XL writer of the job exists
  DWORD* workWord;
  BYTE imageWork[16];
  void* colorMatch;
  void* jobInfo;
  PgPageRange pageRange;
  DWORD stampMode, headerMode;
  /// With header mode on, the header is clipped only while this is set.
  DWORD headerClip;
  LONG extraHeaderPass;            ///< the deferred job header is written at the end of the job
  LONG markingFlag, markingValue;  ///< from the job information
  LONG defaultPaperSetup;          ///< the requested paper's device record is the default paper
  WCHAR antiCopyFile[260];
  DWORD bordersDrawing;  ///< 1 while the N-up borders are drawn
};

struct RenderPDev;
/// Moves the running job's records of \p oldPdev to \p newPdev at a reset.
void PgHandOverJob(RenderPDev* oldPdev, RenderPDev* newPdev);

}  // namespace Qvpf
