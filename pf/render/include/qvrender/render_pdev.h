// pf/render/include/qvrender/render_pdev.h - the render module's per-PDEV record
// Allocated zero-filled at enable time and checked by every DDI hook through its two
// signatures. Each group of fields belongs to the code that fills it; groups are added
// where their code lands, the signatures stay first and last.
#pragma once

#include "qvrender/item_override.h"
#include "qvrender/xl_state.h"
#include "win/types.h"

namespace Qvpf {

class COemPDEVUni;
struct OutputStream;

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

struct RenderPDev {
  DWORD startSignature = kRenderPDevSignature;
  DWORD jobId = 0;

  HANDLE heap = nullptr;
  HANDLE printer = nullptr;
  HANDLE engine = nullptr;

  DWORD jobFlags = 0;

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

  DWORD endSignature = kRenderPDevSignature;
};

/// Both signatures in place.
inline bool RenderPDevIsValid(const RenderPDev* pdev) {
  return pdev != nullptr && pdev->startSignature == kRenderPDevSignature &&
         pdev->endSignature == kRenderPDevSignature;
}

}  // namespace Qvpf
