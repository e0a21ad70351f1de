// pf/render/job/include/qvrender/pg_place.h - page placement: the matrices that put
// logical pages, booklet halves and poster tiles on the sheet, the booklet page order,
// N-up borders, crop marks and the finishing turn
// Matrices apply to row vectors; A x B applies A first. Inside the placement y grows
// upwards from the sheet's bottom edge; the final composition flips it to device y.
#pragma once

#include "qvrender/pg_records.h"
#include "qvrender/render_pdev.h"
#include "qvrender/xl_state.h"

struct DriverData;

namespace Qvpf {

/// Bits of RenderPDev::recordFlags that describe the current page matrix.
inline constexpr DWORD kRecordCropMarkMatrix = 0x0040;
inline constexpr DWORD kRecordBorderMatrix = 0x0080;
inline constexpr DWORD kRecordOffsetMatrix = 0x0100;

/// The page state the placement depends on (XfPlacementFlags).
enum PlacementFlags : DWORD {
  kPlaceHeaderMode = 0x01,
  kPlaceStampMode = 0x02,
  kPlaceOffset = 0x04,   ///< paper-offset placement is active
  kPlaceBorders = 0x08,  ///< the N-up borders are being drawn
};
/// The placement flags of the PDEV's page state.
DWORD XfPlacementFlags(const RenderPDev* pdev);

/// The placement values of one page, lengths in device units.
struct PlacementParams {
  FLOAT paperX, paperY;
  FLOAT pageX0, pageY1, pageX1, pageY0;
  FLOAT sheetX, sheetY;
  FLOAT sheetX0, sheetY1, sheetX1, sheetY0;
  LONG turnMode;
  LONG zoomOn;
  LONG zoomPercent;
  LONG scaleMode;
  WORD scaleX, scaleY;
  LONG landscape;
  LONG reserved18;
  LONG nupLandscape;
  LONG duplex;
  LONG imageOrder;
  LONG nup;
  LONG nupTurned;
  WORD nupColumns, nupRows;
  LONG rotatedNup;
  LONG bindingEdge;
  FLOAT bindMarginFront, bindMarginBack;
  FLOAT bindShrinkAdjust;
  LONG shrinkOnBinding;
  LONG corner;
  FLOAT marginL, marginR, marginT, marginB;
  LONG reserved36, reserved37;
  LONG sheetShiftMode;
  FLOAT sheetShiftX, sheetShiftY;
};
static_assert(sizeof(PlacementParams) == 41 * 4);

/// A cell rectangle in placement coordinates (y up): x0, y1, x1, y0.
struct PlacementRect {
  FLOAT x0, y1, x1, y0;
};

/// The cell information of one computation.
struct CellInfo {
  LONG nup, imageOrder, nupLandscape, rotatedNup;
  LONG columns, rows;
  LONG walkMode;
};

// --- Conversions ----------------------------------------------------------------------

/// \p value (0.1 mm) in device units of axis \p axis (1 x, else y); a resolution of 0
/// leaves the value.
FLOAT XfTenthMmToDevice(const PageLayout* layout, LONG value, int axis);
/// 0; -1 without a layout or output (the output then untouched).
int XfTenthMmToDeviceEx(const PageLayout* layout, FLOAT* out, LONG value, int axis);
LONG XfTenthMmToDeviceInt(const PageLayout* layout, LONG value, int axis);

// --- The placement computation ----------------------------------------------------------

/// The params of \p layout. 0; -1 without arguments.
int XfBuildPlacementParams(const RenderPDev* pdev, DWORD flags, const PageLayout* layout,
                           PlacementParams* out);
/// The walk mode of the cell information (nup, imageOrder, rotatedNup set).
LONG XfWalkMode(LONG nup, LONG rotatedNup, LONG imageOrder);
/// Column and row of cell \p i in walk mode \p mode.
void XfWalkCell(LONG mode, LONG i, LONG columns, LONG rows, LONG* column, LONG* row);
/// The matrix of page \p k (from 1) on side \p side (from 1); \p cellOut (optional) gets
/// the cell in device orientation (y down). -1 for a zero page, printable area or cell.
int XfComputePageMatrix(const PlacementParams* params, LONG k, LONG side, XlMatrix* out,
                        PlacementRect* cellOut);
/// The cell fit h; -1 for a zero page or cell.
int XfComputeCellFitScale(const PlacementParams& p, const PlacementRect& cell, FLOAT* h);
/// Moves the sheet's printable area for the binding margin of side \p side (from 1).
void XfApplyBindingMargin(PlacementParams* p, LONG side);

/// The N-up placement of page \p index (0-31) on side \p side (0, 1). 0 or -1.
int XfComputeNupPlacement(const RenderPDev* pdev, DWORD flags, XlMatrix* out,
                          const PageLayout* layout, LONG index, LONG side);
/// The placement of a manual-duplex page of the Tolvar family. 0 or -1.
int XfComputeManualDuplexPlacement(const RenderPDev* pdev, DWORD flags, XlMatrix* out,
                                   const PageLayout* layout, LONG index, LONG side);
/// (translation pageX0, pageY0) x (flip about paperY) x M x (flip about sheetX for a
/// 2 x 1 poster, else sheetY).
void XfComposeSheetPlacement(const PageLayout* layout, const PlacementParams& p, XlMatrix* m);
/// \p m x (-1, 0, 0, -1, width, height); width and height in 0.1 mm.
void XfRotateSheet180(const PageLayout* layout, DWORD flags, XlMatrix* m, LONG width, LONG height);

/// The matrix of the current logical page. 0 or -1.
int XfSetLogicalPageMatrix(RenderPDev* pdev, XlMatrix* out);
/// Whole-sheet matrices: for crop marks, for the N-up borders, and for a page shifted by
/// a paper offset of \p dx, \p dy device pixels.
int XfComputeCropMarkMatrix(RenderPDev* pdev, XlMatrix* out, LONG landscape);
int XfComputeSheetMatrix(RenderPDev* pdev, XlMatrix* out);
int XfComputeOffsetPlacement(RenderPDev* pdev, XlMatrix* out, LONG dx, LONG dy, LONG landscape);
/// True when a paper offset of \p dx, \p dy device pixels moves the page by no more than the
/// sheet's width and length.
bool XfPaperOffsetFits(const PageLayout& layout, LONG dx, LONG dy, LONG landscape);
/// The cell of page \p index on side \p side (0, 1) as (x0, top, x1, bottom), y down.
int XfComputePageRect(RECTL* out, DWORD flags, const PageLayout* layout, LONG index, LONG side);
/// 1 when the output page is turned against the application's page (also without a PDEV).
bool PgIsEffectiveLandscape(RenderPDev* pdev);

// --- Booklets ---------------------------------------------------------------------------

/// The empty slot of BookletMapPage (-100 as 16 bits).
inline constexpr WORD kBookletEmptySlot = 65436;
/// A subset's first and last page.
struct BookletPair {
  WORD first, last;
};
/// The number of subsets without \p pairs, else 0 with the pairs written. -1 for 0 pages
/// or 0 sheets per subset.
LONG BookletSplitSubsets(LONG pages, BOOL reverse, LONG sheetsPerSubset, BookletPair* pairs);
LONG BookletSheetSides(LONG first, LONG last, BOOL cover);
WORD BookletMapPage(LONG first, LONG last, LONG sideIndex, LONG binding, LONG half, LONG direction,
                    BOOL cover);
LONG XfMapCorner(LONG a, LONG turned, LONG code);
/// The half-sheet cell of a booklet-N-up page: \p rect (x0, y1, x1, y0) and \p size.
void XfComputeNupCell(LONG resolution, const PaperGeometry* paper, LONG x0, LONG y0, LONG gutter1,
                      LONG gutter2, FLOAT rect[4], FLOAT size[2]);

/// The placement input of one booklet page (device units).
struct BookletInput {
  FLOAT paperWidth, paperHeight;
  FLOAT x0, y1, x1, y0;
  LONG landscape;
  FLOAT sheetWidth, sheetHeight;
  FLOAT sheetX0, sheetY1, sheetX1, sheetY0;
  LONG nupLandscape;
  FLOAT marginL, marginR, marginT, marginB;
  LONG corner;
  SHORT xResolution, yResolution;
  FLOAT gutter, creepMargin, creepSize;
  LONG half;
  LONG turn;
  LONG turnMode;
  LONG creepSwitch;
  LONG sheetShiftMode;
  FLOAT sheetShiftX, sheetShiftY;
  LONG nup;
  LONG lastSheet, currentSheet;
};
/// The matrix of a booklet page. 0 or -1.
int XfComputePlacementMatrix(XlMatrix* out, const BookletInput* input);

// --- Borders and crop marks -----------------------------------------------------------

/// The borders of \p count logical pages of the current side. 0 or -1.
int NupDrawPageBorders(RenderPDev* pdev, LONG count);
int PgDrawCropMarks(RenderPDev* pdev);
/// NewPath, the two points, PaintPath.
int XlDrawLine(RenderPDev* pdev, SHORT x1, SHORT y1, SHORT x2, SHORT y2);

// --- Posters and the finishing turn ---------------------------------------------------

struct PosterLayout {
  XlMatrix matrix;
  FLOAT tileWidth, tileHeight;
  WORD columns, rows;
  DWORD rowMajor;
  WORD firstColumn, lastColumn;
  WORD lastRow;
  WORD columnStep;
  WORD firstRow;
  SHORT rowStep;
};
int PosterComputeLayout(const RenderPDev* pdev, DWORD flags, const PageLayout* layout,
                        PosterLayout* out);
/// The walk of the poster matrix's signs. 0; -1 when it is no multiple of a quarter turn.
int PosterInitWalk(PosterLayout* out);
/// The matrix of tile \p n.
XlMatrix PosterTileMatrix(const PosterLayout& poster, LONG n);

struct FinishingTurnInput {
  LONG landscape;
  const PaperGeometry* paper;
  WORD tray;
  WORD item438;
  LONG mode;  ///< 0 by orientation, 1 the explicit side
  WORD nup;
  LONG side;
  const WORD* positions;  ///< first and second finishing position
};
/// 0, 90 or 270.
WORD FinishingGetTurnAngle(RenderPDev* pdev, const FinishingTurnInput* input);
LONG FinishingSideFromDeviceData(RenderPDev* pdev, WORD tray, WORD item438, WORD paper);
LONG FinishingLookupSide(::DriverData* data, WORD tray, WORD paper);

}  // namespace Qvpf
