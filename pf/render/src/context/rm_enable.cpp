// pf/render/src/context/rm_enable.cpp - enabling, resetting and disabling a render context
// The record lives on its own private heap, so that disabling frees it and every block it
// owns with one HeapDestroy.

#include "qvrender/rm_context.h"

#include "context/ctx_items.h"
#include "qvrender/devdata.h"
#include "qvrender/oem_pdev.h"
#include "qvrender/rm_access.h"
#include "qvrender/rm_devfont.h"
#include "qvrender/rm_items.h"
#include "qvrender/rm_lock.h"
#include "qvrender/rm_memory.h"
#include "qvrender/rm_spool.h"
#include "qvrender/rm_trace.h"
#include "win/error.h"
#include "win/memory.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <new>

namespace Qvpf {

int RmBuildDeviceFonts(RenderPDev* pdev);
int RmRunEscapeInit(RenderPDev* pdev);

namespace {

/// Log bits of the DEVMODE dumps.
constexpr DWORD kEnableDumpOccasion = 0x10000;
constexpr DWORD kResetDumpOccasion = 0x20000;

/// Page-state flags a reset looks at.
constexpr DWORD kEnablePageJobStarted = 0x1;
constexpr DWORD kEnablePageOutputBegun = 0x2;
constexpr DWORD kEnablePageLogicalOpen = 0x8;
constexpr DWORD kEnablePageSetupChanged = 0x40;
constexpr DWORD kEnablePageEnded = 0x8000;

/// Steps 2-5 of enabling: the heap, the zeroed record, the handles, the user margins and the
/// driver data. Null on failure, with nothing left behind.
RenderPDev* EnableCreateRecord(HANDLE engine, HANDLE printer, COemPDEVUni* object) {
  // A maximum size of 0 makes the heap growable; 8192 is only the initial size.
  HANDLE heap = HeapCreate(0, 8192, 0);
  if (heap == nullptr) return nullptr;
  void* block = HeapAlloc(heap, HEAP_ZERO_MEMORY, sizeof(RenderPDev));
  if (block == nullptr) {
    HeapDestroy(heap);
    return nullptr;
  }
  // Built in place because the memory belongs to the private heap. It therefore must not be
  // deleted: RmDisablePDEV runs the destructor itself and then destroys the heap.
  auto* pdev = new (block) RenderPDev;
  pdev->engine = engine;
  pdev->heap = heap;
  pdev->printer = printer;
  pdev->pdevObject = object;
  return pdev;
}

bool EnableOpenDriverData(RenderPDev* pdev) {
  pdev->userMarginsFound = PdevGetUserMargins(pdev->pdevObject, &pdev->userMargins) == 1 ? 1 : 0;
  pdev->outputColorEnforced = IsOutputColorEnforced(pdev->printer) != 0 ? 1 : 0;
  // Held until the function returns, so it covers the open and the two pointers taken from it.
  RmLockScope lock(kRmLockDeviceData);
  pdev->driverData = DriverDataOpen(pdev->printer);
  if (pdev->driverData == nullptr) return false;
  // Both point into driverData and are good only while it is open; RmDisablePDEV clears them with
  // it.
  pdev->ddd = &pdev->driverData->ddd;
  pdev->cdd = &pdev->driverData->cdd;
  return true;
}

// Copies the shorter of the two sizes: a small buffer gets the front part of the answer, and the
// tail of a larger one is left as it was.
void EnableCopyOut(const void* answer, size_t answerSize, void* out, ULONG outSize) {
  std::memcpy(out, answer, std::min<size_t>(answerSize, outSize));
}

}  // namespace

// Needs the driver data open, and both callers see to that first. It returns 0 or -1 and undoes
// nothing on failure; the caller disposes of the whole record.
int RmInitPDev(RenderPDev* pdev) {
  if (pdev == nullptr) return -1;
  pdev->jobFlags = 0;
  pdev->startSignature = kRenderPDevSignature;
  pdev->endSignature = kRenderPDevSignature;
  RmGetColorDeviceCode(pdev, &pdev->colorDeviceCode);
  ItemSnapshotLoad(pdev, true);
  // Taken from the private heap, so nothing frees it singly; it goes with the heap.
  pdev->workBuffer =
      static_cast<BYTE*>(HeapAlloc(pdev->heap, HEAP_ZERO_MEMORY, kRenderWorkBufferSize));
  if (pdev->workBuffer == nullptr) return -1;
  if (RmSetupPaper(pdev) != 0) return -1;
  pdev->copiesItem = ItemGetInt16(pdev, 12);
  // The printer's own table comes first, and one built from the driver data stands in for it.
  // Having neither fails the enabling. RmDisablePDEV releases the table with RmFree.
  pdev->fontSubstTable = RmGetFontSubstTable(pdev->printer);
  if (pdev->fontSubstTable == nullptr)
    pdev->fontSubstTable = RmBuildFontSubstTable(pdev->driverData);
  if (pdev->fontSubstTable == nullptr) return -1;
  // Multiplied before dividing to keep the precision: 600 at 50 percent gives 300.
  pdev->logicalResolution = CtxItemNumber(pdev, 20) * CtxScalePercent(pdev) / 100;
  BYTE mode = 0;
  // Set only if the query succeeded and reported mode 1; a failed query counts as no.
  pdev->directFax = RmGetDeviceMode(pdev, &mode) == 0 && mode == 1 ? 1 : 0;
  return 0;
}

// Both answers are built in locals and copied out only after every step that can fail, so a failed
// call leaves the caller's buffers untouched.
RenderPDev* RmEnablePDEV(DEVMODEW* devmode, ULONG patternCount, HSURF* patterns, ULONG gdiInfoSize,
                         ULONG* gdiInfo, ULONG devInfoSize, DEVINFO* devInfo, HANDLE engine,
                         LPCWSTR, HANDLE printer, COemPDEVUni* object) {
  if (gdiInfo == nullptr || devInfo == nullptr || engine == nullptr || printer == nullptr)
    return nullptr;
  RenderPDev* pdev = EnableCreateRecord(engine, printer, object);
  if (pdev == nullptr) return nullptr;
  // Comes before the first jump to failed, so the release there always matches a load. The earlier
  // returns have nothing to release.
  RmLoadResourceModule(object);
  // Declared ahead of the gotos because C++ does not allow a jump past an initialisation.
  GDIINFO gdi{};
  DEVINFO dev{};
  if (!EnableOpenDriverData(pdev)) goto failed;
  // The result is not tested: enabling goes on whatever it reports.
  RmBuildDeviceFonts(pdev);
  if (RmInitPDev(pdev) != 0) goto failed;
  if (RmBuildGdiInfo(pdev, &gdi) != 0 || RmBuildDevInfo(pdev, &dev) != 0) goto failed;
  RmRunEscapeInit(pdev);
  EnableCopyOut(&gdi, sizeof gdi, gdiInfo, std::min<ULONG>(gdiInfoSize, kRmGdiInfoSize));
  EnableCopyOut(&dev, sizeof dev, devInfo, std::min<ULONG>(devInfoSize, kRmDevInfoSize));
  if (patterns != nullptr)
    for (ULONG i = 0; i < patternCount; ++i) patterns[i] = nullptr;
  TraceDump(kEnableDumpOccasion, "<OUTPUT DEVMODE>", pdev, devmode);
  PdevUpdateFamilyFlags(object);
  return pdev;

failed:
  // RmDisablePDEV does not delete the palette, so it has to be done here while the record still
  // exists.
  if (pdev->palette != nullptr) EngDeletePalette(pdev->palette);
  pdev->palette = nullptr;
  RmDisablePDEV(pdev);
  RmReleaseResourceModule();
  return nullptr;
}

// Returns 1 when the new record can take over and 0 when it cannot. A job in progress is moved,
// not copied: each owning pointer taken over is cleared in the old record, so that disabling both
// releases it once.
int RmResetPDEV(RenderPDev* oldPdev, RenderPDev* newPdev) {
  if (!RenderPDevIsValid(oldPdev) || !RenderPDevIsValid(newPdev)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const bool documentOpen = (oldPdev->jobFlags & kJobDocumentOpen) != 0;
  if (documentOpen) {
    // The device's graphics state stays what the job wrote.
    newPdev->xl = oldPdev->xl;
    newPdev->matrixCache = oldPdev->matrixCache;
    newPdev->pageDirectionCode = oldPdev->pageDirectionCode;
  }
  // A job mark is enough to move the job, even with no document open.
  if (documentOpen || oldPdev->jobMark != 0) {
    newPdev->jobId = oldPdev->jobId;
    // The job's records move: only the new record releases them.
    newPdev->bandStore = std::exchange(oldPdev->bandStore, nullptr);
    newPdev->bandList = std::exchange(oldPdev->bandList, nullptr);
    newPdev->pageState = oldPdev->pageState;
    newPdev->output = oldPdev->output;
    newPdev->directFax = oldPdev->directFax;
    newPdev->recordFlags = oldPdev->recordFlags;
    newPdev->recordHeader = oldPdev->recordHeader;
    // Called while the old record still holds its output and page state; the old output is cleared
    // only afterwards.
    PgHandOverJob(oldPdev, newPdev);
    oldPdev->output = nullptr;
    // The paper record moves only when the job has started and output has begun; otherwise each
    // context keeps its own.
    if ((oldPdev->pageState & kEnablePageJobStarted) != 0 &&
        (oldPdev->pageState & kEnablePageOutputBegun) != 0) {
      // Freed before being overwritten, since no other pointer to it is kept here.
      if (newPdev->devicePaper.deviceRecord != nullptr)
        DevDataFreeRecord(&newPdev->devicePaper.deviceRecord, -1);
      newPdev->devicePaper.deviceRecord = oldPdev->devicePaper.deviceRecord;
      oldPdev->devicePaper.deviceRecord = nullptr;
    }
    // The new record is marked as continued in either case, but takes over the document-open and
    // output-begun bits only if the old one had them.
    newPdev->jobFlags |= kJobContinued | (oldPdev->jobFlags & (kJobDocumentOpen | kJobOutputBegun));
    oldPdev->jobFlags |= kJobHandedOver;
    newPdev->jobMark = oldPdev->jobMark;
    newPdev->colorDeviceCode = oldPdev->colorDeviceCode;
    // The fonts sent on the page stay on the device.
    newPdev->fontList = oldPdev->fontList;
    newPdev->fontListCount = oldPdev->fontListCount;
    oldPdev->fontList = nullptr;
    oldPdev->fontListCount = 0;
    // A page that has ended or is logically open makes the reset report 0. By now the job already
    // belongs to the new record, and the carried block has not been copied.
    if ((oldPdev->pageState & kEnablePageEnded) != 0 ||
        (newPdev->pageState & (kEnablePageEnded | kEnablePageLogicalOpen)) != 0)
      return 0;
    newPdev->pageState |= kEnablePageSetupChanged;
  }
  // Done with or without a job to move.
  std::memcpy(newPdev->carriedBlock, oldPdev->carriedBlock, sizeof newPdev->carriedBlock);
  const DEVMODEW* oldDevmode =
      oldPdev->pdevObject != nullptr ? oldPdev->pdevObject->m_publicDevmode : nullptr;
  const DEVMODEW* newDevmode =
      newPdev->pdevObject != nullptr ? newPdev->pdevObject->m_publicDevmode : nullptr;
  TraceDump(kResetDumpOccasion, "<OLD DEVMODE>", oldPdev, oldDevmode);
  TraceDump(kResetDumpOccasion, "<NEW DEVMODE>", newPdev, newDevmode);
  return 1;
}

void RmDisablePDEV(RenderPDev* pdev) {
  if (!RenderPDevIsValid(pdev)) return;
  // What does not live on the private heap has to be released one by one, before the heap goes.
  RmFree(pdev->fontSubstTable);
  pdev->fontSubstTable = nullptr;
  PgFreeHeaderFooter(pdev);
  if (pdev->driverData != nullptr) DriverDataClose(pdev->driverData);
  pdev->driverData = nullptr;
  pdev->ddd = pdev->cdd = nullptr;
  if (pdev->requestedPaper.deviceRecord != nullptr)
    DevDataFreeRecord(&pdev->requestedPaper.deviceRecord, -1);
  if (pdev->devicePaper.deviceRecord != nullptr)
    DevDataFreeRecord(&pdev->devicePaper.deviceRecord, -1);
  if (pdev->qmbData != nullptr) GlobalFree(pdev->qmbData);
  pdev->qmbData = nullptr;
  pdev->qmbSize = 0;
  // Saved first: the record lies in this heap, so its fields cannot be read once the destructor
  // has run.
  HANDLE heap = pdev->heap;
  pdev->~RenderPDev();
  if (heap != nullptr) HeapDestroy(heap);
}

// Sets up a throwaway record just far enough to compute the paper, without device fonts or GDI
// answers, and disposes of it on success and failure alike. Each output is optional, and none is
// written when 0 is returned.
int RmGetSurfaceSize(HANDLE engine, HANDLE printer, COemPDEVUni* object, DWORD* printableWidth,
                     DWORD* printableHeight, DWORD* paperWidth, DWORD* paperLength) {
  RenderPDev* pdev = EnableCreateRecord(engine, printer, object);
  if (pdev == nullptr) return 0;
  int result = 0;
  if (EnableOpenDriverData(pdev) && RmInitPDev(pdev) == 0) {
    RmPrintableArea area{};
    RmComputePrintableArea(pdev, true, &area);
    const LONG r = CtxItemNumber(pdev, 20);
    // Lengths use the vertical resolution and widths the horizontal one. If item 21 is 0 or
    // negative, item 20 serves for both.
    const LONG ry = CtxItemNumber(pdev, 21) > 0 ? CtxItemNumber(pdev, 21) : r;
    if (printableWidth != nullptr)
      *printableWidth = static_cast<DWORD>(RmTenthsToPixels(area.printableWidth, r));
    if (printableHeight != nullptr)
      *printableHeight = static_cast<DWORD>(RmTenthsToPixels(area.printableHeight, ry));
    if (paperWidth != nullptr)
      *paperWidth = static_cast<DWORD>(RmTenthsToPixels(area.paperWidth, r));
    if (paperLength != nullptr)
      *paperLength = static_cast<DWORD>(RmTenthsToPixels(area.paperLength, ry));
    result = 1;
  }
  RmDisablePDEV(pdev);
  return result;
}

}  // namespace Qvpf
