// pf/render/include/qvrender/rm_context.h - the render context of a PDEV
// Enabling makes the RenderPDev on its own private heap with its palette, the two paper
// records, the device fonts and the GDIINFO and DEVINFO answers; a reset hands a running
// job to the successor record; disabling frees everything with the heap.
#pragma once

#include "qvrender/render_pdev.h"
#include "win/devmode.h"
#include "win/winddi.h"

namespace Qvpf {

class COemPDEVUni;

/// At most this many bytes of each answer reach the caller.
inline constexpr ULONG kRmGdiInfoSize = 320;
inline constexpr ULONG kRmDevInfoSize = 312;

/// Enables the render context of \p object: null for a missing GDIINFO, DEVINFO, engine or
/// printer handle, or when the heap, the record, the driver data, the paper set-up, the
/// font-substitution table, the answers or the palette cannot be made (nothing is left).
/// \p gdiInfo and \p devInfo receive at most \p gdiInfoSize and \p devInfoSize bytes.
RenderPDev* RmEnablePDEV(DEVMODEW* devmode, ULONG patternCount, HSURF* patterns, ULONG gdiInfoSize,
                         ULONG* gdiInfo, ULONG devInfoSize, DEVINFO* devInfo, HANDLE engine,
                         LPCWSTR printerName, HANDLE printer, COemPDEVUni* object);

/// The escapes' initial values of a new context, set by the job code (PgInitEscapeValues);
/// enabling runs what was installed here last (nothing until then).
using RmEscapeInitFn = int (*)(RenderPDev* pdev);
void RmSetEscapeInit(RmEscapeInitFn init);

/// Hands the job of \p oldPdev to \p newPdev. 1; 0 with ERROR_INVALID_PARAMETER when a
/// record is missing or not intact (neither is touched); 0 when the job is found ended.
int RmResetPDEV(RenderPDev* oldPdev, RenderPDev* newPdev);

/// The settings kind of the job settings: 0 without \p reservedBlock or \p workBuffer;
/// outside the Tolvar family 1 when item 8206 is set, else 2; in it 1 when items 8206 and
/// 1344 are both set, else 2.
int RmGetSettingKind(const BYTE* reservedBlock, const RenderPDev* pdev, const BYTE* workBuffer);

/// Frees everything \p pdev owns, then its heap (the record with it). A record that is not
/// intact is not touched.
void RmDisablePDEV(RenderPDev* pdev);

/// The printable and paper sizes in device pixels (item 20) of \p object's job, over a
/// temporary record. 1, or 0 when the record cannot be made.
int RmGetSurfaceSize(HANDLE engine, HANDLE printer, COemPDEVUni* object, DWORD* printableWidth,
                     DWORD* printableHeight, DWORD* paperWidth, DWORD* paperLength);

/// The record's set-up after the driver data is open: flags, signatures, colour device
/// code, item snapshot, work buffer, papers, item 12, font-substitution table, logical
/// resolution, direct-fax flag. 0 or -1.
int RmInitPDev(RenderPDev* pdev);

/// The requested paper, the device paper and the landscape turn. 0 or -1.
int RmSetupPaper(RenderPDev* pdev);

/// The printable area of the requested paper in tenths of a millimetre.
struct RmPrintableArea {
  LONG paperWidth, paperLength;
  LONG printableWidth, printableHeight;
  LONG offsetX, offsetY;
};
/// The printable area rules; \p userMargins applies the user margins when found.
void RmComputePrintableArea(RenderPDev* pdev, bool userMargins, RmPrintableArea* area);

/// The GDIINFO answer of \p pdev (a whole record). 0 or -1.
int RmBuildGdiInfo(RenderPDev* pdev, GDIINFO* out);
/// The DEVINFO answer of \p pdev (a whole record), with a new palette. 0 or -1.
int RmBuildDevInfo(RenderPDev* pdev, DEVINFO* out);
/// The default device font as a LOGFONT at \p resolution. 0, or -1 when there is none.
int RmGetDefaultFont(RenderPDev* pdev, LONG resolution, LOGFONTW* out);

/// Length conversions: micrometres and tenths of a millimetre to 1/18432 inch; back to
/// tenths of a millimetre; tenths of a millimetre to pixels at \p dpi, rounded to nearest.
DWORD RmMicronsToUnits(LONG microns);
DWORD RmTenthsToUnits(LONG tenths);
LONG RmUnitsToTenths(DWORD units);
LONG RmTenthsToPixels(LONG tenths, LONG dpi);

/// Paper records of the device data: the record whose paper code is \p code (0, else the
/// read's code); a paper record from \p record (1, or 0 for another kind); whether a size in
/// 1/18432 inch lies within the record's smallest and largest size.
int DevDataFindPaperRecord(DevDataView* ddd, DevDataView* cdd, WORD code, DevDataRecord** out);
int PaperFromDeviceRecord(DevDataRecord* record, RmPaperRecord* paper, bool borderless);
bool PaperInRecordRange(const DevDataRecord* record, DWORD width, DWORD length);

}  // namespace Qvpf
