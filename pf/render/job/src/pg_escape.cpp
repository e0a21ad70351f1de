// pf/render/job/src/pg_escape.cpp - SETCOPYCOUNT and the page-state PLWESC_ escapes
// The UI plug-in's stamp and header/footer drawing asks per page whether and where to
// draw, brackets its drawing with the stamp or header mode, may shift the page by a paper
// offset, and stores or reads the header/footer texts.

#include "qvrender/pg_escape.h"

#include "qvrender/esc_bytes.h"
#include "pg_items.h"
#include "qvrender/esc_state.h"
#include "qvrender/img_bands.h"
#include "qvrender/pg_job.h"
#include "qvrender/pg_place.h"
#include "qvrender/pg_stamp.h"
#include "qvrender/pg_services.h"
#include "qvrender/rm_access.h"
#include "qvrender/rm_context.h"
#include "qvrender/rm_items.h"
#include "qvrender/rm_output.h"
#include "qvrender/xl_emit.h"
#include "qvrender/xl_matrix.h"
#include "win/memory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace Qvpf {

namespace pg_escape {

// Answers the UI plug-in's escapes about copies, stamps, headers/footers and paper offsets,
// working on the state kept in the render context. EscGetPageInfo tells the plug-in whether and
// where to draw; the two mode escapes then bracket the drawing, EscSetPaperOffset moves it, and
// the header/footer pair stores and returns the texts. Stamp mode comes before header mode,
// because header mode may restore the page matrix that stamp mode saved. The escapes answer 1 on
// success and -1 on failure; PgInitEscapeValues sets the starting values and must run before the
// state is used.
constexpr DWORD kSideOpenBits = kPageJobStarted | kPageOutputBegun | kPageSideOpen;

// The three bits must be set together; a started job whose side is not yet open does not count.
bool SideOpen(const RenderPDev* pdev) { return (pdev->pageState & kSideOpenBits) == kSideOpenBits; }

bool StampTarget(const RenderPDev* pdev) {
  return pdev->jobSettings.stampTargetA != 0 || pdev->jobSettings.stampTargetB != 0;
}

/// The job switches booklet headers/footers with stamp target A.
bool BookletHeaderFooterA(const RenderPDev* pdev) {
  return pdev->jobSettings.switchBookletHeaderFooter != 0 && pdev->jobSettings.stampTargetA != 0;
}

/// A stamp for the whole side of an N-up sheet (target A, no booklet).
bool NupSideStamp(const RenderPDev* pdev) {
  return pdev->jobSettings.stampTargetA != 0 && pdev->jobSettings.booklet == 0 &&
         pdev->layout.nupCount > 1;
}

// Depends on stampMode, so it turns true only after stamp mode has been entered.
bool BookletNupStampA(const RenderPDev* pdev) {
  return pdev->layout.bookletNup != 0 && pdev->jobSettings.stampTargetA != 0 &&
         pdev->jobState.stampMode != 0;
}

/// 1/18432 inch to device pixels at \p r dots per inch.
LONG ToPixels(int64_t v, LONG r) { return static_cast<LONG>(v * r / 18432); }

/// Tenths of a millimetre to 1/18432 inch.
int64_t TenthMmToPaper(LONG v) { return int64_t{v} * 100 * 18432 / 25400; }

/// The printable rectangle of the logical page (steps 5 of the page information), at \p r
/// dots per inch across the page and \p ry down it.
void LogicalRect(const RenderPDev* pdev, bool inset, LONG r, LONG ry, LONG rect[4]) {
  const RmPaperRecord& p = pdev->requestedPaper;
  int64_t left = p.left, top = p.top, right = p.right, bottom = p.bottom;
  // The inset narrows the paper's rectangle by the logical page's edges, measured from its centreX
  // and centreY in tenths of a millimetre. An edge of 50 becomes 3628 paper units, or 118 pixels
  // at 600 dots per inch.
  if (inset) {
    const PaperGeometry& g = pdev->layout.logical;
    LONG dl = g.left - g.centreX, dr = g.right - g.centreX;
    LONG dt = g.top - g.centreY, db = g.bottom - g.centreY;
    // On a turned page the edges change places by a quarter turn: left takes bottom, top takes
    // left, right takes top and bottom takes right.
    if (g.turned != 0) {
      dl = g.bottom - g.centreY;
      db = g.right - g.centreX;
      dr = g.top - g.centreY;
      dt = g.left - g.centreX;
    }
    left += TenthMmToPaper(dl);
    right -= TenthMmToPaper(dr);
    top += TenthMmToPaper(dt);
    bottom -= TenthMmToPaper(db);
  }
  rect[0] = ToPixels(left, r), rect[1] = ToPixels(top, ry);
  rect[2] = ToPixels(right, r), rect[3] = ToPixels(bottom, ry);
}

/// Scales the sheet rectangle's right and bottom into the booklet N-up cell.
void ScaleIntoNupCell(const RenderPDev* pdev, LONG r, LONG rect[4]) {
  const PageLayout& l = pdev->layout;
  const LONG gutter = l.gutterOn != 0 ? l.gutter : 0;
  const LONG creep = l.creepOn != 0 ? l.creep : 0;
  FLOAT cell[4], size[2];
  XfComputeNupCell(r, &l.physical, 0, 0, gutter, creep, cell, size);
  const FLOAT w = static_cast<FLOAT>(ToPixels(pdev->devicePaper.width, r));
  const FLOAT h = static_cast<FLOAT>(ToPixels(pdev->devicePaper.length, r));
  // An empty paper size would divide by zero below; the rectangle then stays as it was.
  if (w <= 0 || h <= 0) return;
  // One factor serves both directions, the smaller of the two, so the sheet keeps its proportions
  // and fits the cell. A 5100 pixel wide sheet in a 2550 pixel cell gives at most 0.5. The height
  // is cell[1] - cell[3], as the cell's top has the larger value.
  const FLOAT s = std::min((cell[2] - cell[0]) / w, (cell[1] - cell[3]) / h);
  // Written as a negation so that a factor that is not a number is refused too.
  if (!(s > 0)) return;
  rect[2] = static_cast<LONG>(static_cast<FLOAT>(rect[2]) * s);
  rect[3] = static_cast<LONG>(static_cast<FLOAT>(rect[3]) * s);
}

/// The clip of a stamp drawn per logical page: the logical paper's printable area.
int ClipToLogicalPaper(RenderPDev* pdev) {
  const LONG r = PgItem(pdev, 20, kItemTypeInt16);
  const PaperGeometry& g = pdev->layout.logical;
  // Tenths of a millimetre to pixels: 2100 at 600 dots per inch gives 2100 * 600 / 254 = 4960.
  LONG w = g.printableWidth * r / 254, h = g.printableLength * r / 254;
  if (g.turned != 0) std::swap(w, h);
  // The clip goes back to the whole page first, so that the new rectangle does not depend on an
  // earlier, smaller clip.
  if (XlClipToPage(pdev) != 0) return -1;
  return XlSetClipRectangle(pdev, 0, 0, w, h);
}

/// The page matrix as a recorded matrix change, with \p marks set around the call.
int SetMarkedPageMatrix(RenderPDev* pdev, const XlMatrix& m, DWORD marks) {
  pdev->recordFlags |= marks;
  const int rc = PgSetPageMatrix(pdev, &m);
  // The marks are cleared whether or not the call succeeded. A mark that was already set on entry
  // is lost as well, so callers should not nest these calls with the same bits.
  pdev->recordFlags &= ~marks;
  return rc;
}

// Allocates the part zeroed on its first use and keeps it in headerFooter. Null means that there
// is no header/footer record or no memory. The index is not checked; it must be one that
// kHeaderFooterPartSize covers.
BYTE* PartOf(RenderPDev* pdev, int i) {
  HeaderFooterData* d = pdev->headerFooter;
  if (d == nullptr) return nullptr;
  if (d->parts[i] == nullptr)
    d->parts[i] =
        static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, kHeaderFooterPartSize[i]));
  return d->parts[i];
}

bool NonZero(const BYTE* p, size_t n) {
  return std::any_of(p, p + n, [](BYTE b) { return b != 0; });
}

/// The text item \p id when it reads as a text that is not empty, else null.
const WCHAR* TextItem(RenderPDev* pdev, WORD id) {
  WORD type = kItemTypeText;
  DWORD length = sizeof(const WCHAR*);
  const WCHAR* text = nullptr;
  // The item yields a pointer, which is why the length is that of a pointer. The caller gets that
  // pointer and no copy, so it must not free it.
  if (ItemRead(id, pdev, &type, &length, &text) != kItemOk) return nullptr;
  return text != nullptr && text[0] != 0 ? text : nullptr;
}

/// The device's own text for header/footer part 1, or null to keep the given one.
const WCHAR* Part1Substitute(RenderPDev* pdev) {
  const auto byteItem = [pdev](WORD id) { return PgItem(pdev, id, kItemTypeUInt8); };
  const LONG item5178 = PgItem(pdev, 5178, kItemTypeUInt16);
  // With a device record and this capability, item 5164 (or 5165 when item 5163 is set) is asked
  // first, and the value 1 picks text 5174. Otherwise the value 7 decides, in item 5178 or 5127,
  // and picks text 5150 or 5121. Item 5178 is 16 bits wide and 5127 a byte, hence the two ways of
  // reading.
  if (pdev->devicePaper.deviceRecord != nullptr &&
      RmIsCapabilitySupported(pdev->pdevObject, 0x2000000)) {
    const bool s = byteItem(5163) != 0;
    if (byteItem(static_cast<WORD>(5164 + (s ? 1 : 0))) == 1) return TextItem(pdev, 5174);
    if ((s ? item5178 : byteItem(5127)) == 7) return TextItem(pdev, s ? 5150 : 5121);
    return nullptr;
  }
  const bool s = byteItem(5163) != 0;
  if ((s ? item5178 : byteItem(5127)) == 7) return TextItem(pdev, s ? 5150 : 5121);
  return nullptr;
}

}  // namespace pg_escape

int PgInitEscapeValues(RenderPDev* pdev) {
  if (!RenderPDevIsValid(pdev)) return -1;
  EscLayoutState& e = pdev->esc;
  EscResetLayoutState(e);
  const DWORD protocol = RmGetProtocolClass(pdev);
  // The protocol is used as the version only from 0x2000000 to 0x2010000 and with item 1332 set;
  // anything else falls back to 0x2000000.
  e.escapeVersion = protocol >= 0x2000000 && protocol <= 0x2010000 && ItemGetDword(pdev, 1332) != 0
                        ? protocol
                        : 0x2000000;
  e.layoutCapability = ItemGetDword(pdev, 4103);
  BYTE colour = 0;
  // All bits set stands for a colour code that could not be read, 1 for code 2 and 0 for any other
  // code.
  e.pageColourSwitch = RmGetColorDeviceCode(pdev, &colour) != 0 ? 0xFFFFFFFFu : colour == 2 ? 1 : 0;
  pdev->jobState.pageRange = PgPageRange{};
  return 0;
}

LONG EscSetCopyCount(RenderPDev* pdev, DWORD inSize, const void* in, DWORD outSize, void* out) {
  if (in == nullptr || inSize < 4) return -1;
  DWORD copies = static_cast<WORD>(pdev->copiesItem);
  char text[64] = {};
  const DWORD maximum =
      PdevGetFeatureKeywordValue(pdev->pdevObject, "Copies", "*MaxValue:", sizeof text, text) == 1
          ? static_cast<DWORD>(std::strtoul(text, nullptr, 10))
          : 0;
  // The requested count is used only when the device states a maximum; otherwise the present count
  // stays. With a maximum of 999, a request for 1500 gives 999 and a request for 0 ends as 1
  // below.
  if (maximum != 0) copies = std::min(EscReadDword(in), maximum);
  if (copies == 0) copies = 1;
  // Capped because the field is a signed 16-bit number.
  pdev->copiesItem = static_cast<SHORT>(std::min<DWORD>(copies, 0x7FFF));
  if (out != nullptr && outSize >= 4) EscWriteDword(out, copies);
  const DWORD value = static_cast<DWORD>(pdev->copiesItem);
  ItemWrite(12, pdev, &value);
  return 1;
}

LONG EscGetPageInfo(RenderPDev* pdev, DWORD inSize, const void* in, DWORD outSize, void* out) {
  using namespace pg_escape;
  if (out == nullptr || outSize != kPageInfoSize) return -1;
  // A nonzero input asks about the pages counted so far; without input, or with zero, the question
  // is about the page that is being finished.
  const bool current = in != nullptr && inSize == 4 && EscReadDword(in) != 0;
  LONG info[11] = {};
  const JobSettings& s = pdev->jobSettings;
  const PgJobState& j = pdev->jobState;
  bool stampLogical = false;
  if (SideOpen(pdev)) {
    const LONG n = pdev->layout.nupCount;
    // Guards the remainders taken by n below.
    if (n <= 0) return -1;
    LONG l = j.logicalPages;
    LONG p = j.physicalPages;
    const LONG next = p == 0xFFFF ? p : p + 1;
    const bool logicalOpen = (pdev->pageState & kPageLogicalOpen) != 0;
    const bool eligible = s.skipBlankPages == 0 || logicalOpen;
    bool newSide;
    if (!current) {
      if (l != 0xFFFF) ++l;
      // The page being finished is counted first. With four pages a side and 3 counted, l becomes
      // 4, 4 % 4 is 0 and the side is complete, so p moves on to the next side. With blank pages
      // skipped, an open logical page is needed as well.
      newSide = l % n == 0 && eligible;
      if (l % n == 0) p = next;
    } else {
      if (l % n != 0) p = next;
      // For the current state a side is reported when it is partly filled: with four pages a side,
      // 2 counted gives true. At a full side, such as 4, the result is true only when the side is
      // not eligible.
      newSide = !(l % n != 0 ? false : eligible);
    }
    const bool firstOnly = PgItem(pdev, 1286, kItemType32) != 0;
    stampLogical = !current && s.stampTargetB != 0 && logicalOpen && (!firstOnly || l == 1);
    bool side = newSide && (pdev->pageState & kPageDrawn) != 0;
    LONG headerFooter = 0;
    // Headers/footers are reported for a drawn side even when the side stamp itself is refused by
    // its target or by the first-page rule.
    if (side) {
      side = s.stampTargetA != 0 && (!firstOnly || p == 1);
      headerFooter = s.headerFooterPresent;
    }
    info[0] = side ? 1 : 0;
    info[1] = stampLogical ? 1 : 0;
    info[2] = headerFooter;
  }
  // Before output has begun the eight rectangle values stay zero.
  if ((pdev->pageState & kPageOutputBegun) != 0) {
    const LONG r = PgItem(pdev, 20, kItemTypeInt16);
    // Down the page the device's pixels follow item 21, as GDIINFO's vertical figures do.
    const LONG item21 = PgItem(pdev, 21, kItemTypeInt16);
    const LONG ry = item21 > 0 ? item21 : r;
    LogicalRect(pdev, stampLogical || s.switchBookletHeaderFooter != 0, r, ry, &info[3]);
    const RmPaperRecord& d = pdev->devicePaper;
    LONG* sheet = &info[7];
    sheet[0] = ToPixels(d.left, r), sheet[1] = ToPixels(d.top, ry);
    sheet[2] = ToPixels(d.right, r), sheet[3] = ToPixels(d.bottom, ry);
    // Scaling comes before the landscape swap, because the cell factor is computed from the
    // paper's unswapped width and length.
    if (pdev->layout.bookletNup != 0 && j.headerMode != 0) ScaleIntoNupCell(pdev, r, sheet);
    if (PgIsEffectiveLandscape(pdev)) {
      std::swap(sheet[0], sheet[1]);
      std::swap(sheet[2], sheet[3]);
    }
  }
  std::memcpy(out, info, sizeof info);
  return 1;
}

int PgSetStampHeaderMode(RenderPDev* pdev, DWORD stamp, DWORD header) {
  using namespace pg_escape;
  if (!SideOpen(pdev)) return -1;
  PgJobState& j = pdev->jobState;
  if (stamp != 0) {
    j.stampMode = 1;
    // Entering stamp mode needs a stamp target or headers/footers in the job.
    if (!StampTarget(pdev) && pdev->jobSettings.headerFooterPresent == 0) return -1;
  } else {
    j.stampMode = 0;
  }
  j.headerMode = header;
  return 0;
}

LONG EscGetSetStampMode(RenderPDev* pdev, DWORD inSize, const void* in, DWORD outSize, void* out) {
  using namespace pg_escape;
  // The old mode is written before any change, so one call can read and set. Without a 4-byte
  // input the call is a pure query.
  if (out != nullptr && outSize == 4) EscWriteDword(out, PgIsStampOrHeaderMode(pdev) ? 1 : 0);
  if (in == nullptr || inSize != 4) return 1;
  // Any value other than 1 leaves both stamp and header mode.
  if (EscReadDword(in) != 1) return PgSetStampHeaderMode(pdev, 0, 0) == 0 ? 1 : -1;
  const JobSettings& s = pdev->jobSettings;
  const bool perLogicalPage = s.stampTargetB != 0 && (s.booklet != 0 || pdev->layout.nupCount > 1);
  if (perLogicalPage || BookletHeaderFooterA(pdev)) {
    // Saved before the clip changes; EscGetSetHeaderMode puts this matrix back for booklet
    // headers/footers.
    pdev->savedPageMatrix = pdev->matrixCache.matrix;
    if (ClipToLogicalPaper(pdev) != 0) return -1;
  }
  // The side's stamp goes on the sheet, placed as an offset of (0, 0) places it, not
  // through the last page's cell (turned a quarter and shrunk with that page).
  if (NupSideStamp(pdev) && SideOpen(pdev)) {
    XlMatrix m{};
    if (XfComputeOffsetPlacement(pdev, &m, 0, 0, pdev->layout.landscape != 0 ? 1 : 0) != 0 ||
        XlApplyMatrix(pdev, m) != 0 || XlClipToPage(pdev) != 0)
      return -1;
    // Records that the clip is now the whole page with no rectangle, as EscSetPaperOffset does
    // after its own XlClipToPage.
    pdev->clipKind = 3;
    pdev->clipKindRect = RECTL{};
  }
  return PgSetStampHeaderMode(pdev, 1, 0) == 0 ? 1 : -1;
}

LONG EscGetSetHeaderMode(RenderPDev* pdev, DWORD inSize, const void* in, DWORD outSize, void* out) {
  using namespace pg_escape;
  if (out != nullptr && outSize == 4) EscWriteDword(out, pdev->jobState.headerMode);
  if (in == nullptr || inSize != 4) return 1;
  if (EscReadDword(in) != 1) return PgSetStampHeaderMode(pdev, 0, 0) == 0 ? 1 : -1;
  // Undoes the page matrix that the stamp drawing left behind. It relies on stamp mode having been
  // entered earlier on the page, which is where the matrix was saved.
  if (BookletHeaderFooterA(pdev) && PgSetPageMatrix(pdev, &pdev->savedPageMatrix) != 0) return -1;
  return PgSetStampHeaderMode(pdev, 0, 1) == 0 ? 1 : -1;
}

LONG EscSetPaperOffset(RenderPDev* pdev, DWORD inSize, const void* in, DWORD, void*) {
  using namespace pg_escape;
  if (in == nullptr || inSize != 8) return 1;
  const auto* i = static_cast<const BYTE*>(in);
  const auto dx = static_cast<LONG>(EscReadDword(i));
  const auto dy = static_cast<LONG>(EscReadDword(i + 4));
  // Checked before anything is written, so an offset that does not fit leaves the page untouched.
  if (!XfPaperOffsetFits(pdev->layout, dx, dy, pdev->layout.landscape != 0 ? 1 : 0)) return -1;
  if ((pdev->pageState & kPageLogicalOpen) == 0 && PgStartPageOutput(pdev) != 0) return -1;
  // Pending image bands must go out before the matrix changes, or they would be placed with the
  // new one.
  if (ImgFlushPendingBands(pdev, 1) != 0) return -1;
  const PageLayout& l = pdev->layout;
  const LONG landscape = l.landscape != 0 ? 1 : 0;
  const bool cellStamp = BookletNupStampA(pdev);
  XlMatrix m{};
  // A booklet N-up stamp is first placed at offset (0, 0) and clipped to the size of its cell;
  // only then is the requested offset applied. The marker is set just for these calls and is
  // cleared on failure too.
  if (cellStamp) {
    pdev->nupClipMarker = 1;
    int rc = XfComputeOffsetPlacement(pdev, &m, 0, 0, landscape);
    if (rc == 0) rc = SetMarkedPageMatrix(pdev, m, kRecordBorderMatrix | kRecordOffsetMatrix);
    FLOAT cell[4], size[2];
    XfComputeNupCell(l.xResolution, &l.physical, l.physical.centreX - l.physical.offsetX,
                     l.physical.centreY - l.physical.offsetY, 0, 0, cell, size);
    if (rc == 0) rc = XlClipToPage(pdev);
    if (rc == 0)
      rc = XlSetClipRectangle(pdev, 0, 0, static_cast<LONG>(cell[2] - cell[0]),
                              static_cast<LONG>(cell[1] - cell[3]));
    pdev->nupClipMarker = 0;
    if (rc != 0) return -1;
  }
  if (XfComputeOffsetPlacement(pdev, &m, dx, dy, landscape) != 0) return -1;
  // In header mode on a booklet N-up sheet the matrix goes through the page-matrix call with the
  // border mark; otherwise it is applied directly.
  const int applied = l.bookletNup != 0 && pdev->jobState.headerMode != 0
                          ? SetMarkedPageMatrix(pdev, m, kRecordBorderMatrix)
                          : XlApplyMatrix(pdev, m);
  if (applied != 0) return -1;
  if (cellStamp) {
    if ((pdev->pageState & kPageOutputBegun) == 0) return -1;
    // While a page is being recorded the clip reset is recorded as well. Otherwise the operator is
    // written here directly, and clipState must be updated by hand to match the output.
    if ((pdev->recordFlags & kRecordPage) != 0) return PgRecordClipReset(pdev) == 0 ? 1 : -1;
    if (OutPutByte(pdev, kXlOpSetClipToPage) != 0) return -1;
    pdev->xl.clipState = kXlClipPage;
    return 1;
  }
  // Booklet headers/footers keep the clip that stamp mode set to the logical paper.
  if (!BookletHeaderFooterA(pdev)) {
    if (XlClipToPage(pdev) != 0) return -1;
    pdev->clipKind = 3;
    pdev->clipKindRect = RECTL{};
  }
  return 1;
}

LONG EscGetHeaderFooter(RenderPDev* pdev, DWORD, const void*, DWORD outSize, void* out) {
  using namespace pg_escape;
  if (out == nullptr || outSize != kHeaderFooterRecordSize) return -1;
  auto* o = static_cast<BYTE*>(out);
  std::memset(o, 0, kHeaderFooterRecordSize);
  const PgJobState& j = pdev->jobState;
  const HeaderFooterData* d = pdev->headerFooter;
  // Without stored data the caller still gets the physical page count, although the answer is -1.
  if (d == nullptr) {
    const WORD pages = j.physicalPages;
    std::memcpy(o + kHfPageNumberOffset, &pages, sizeof pages);
    return -1;
  }
  const JobSettings& s = pdev->jobSettings;
  EscWriteDword(o + kHfPresentOffset, static_cast<DWORD>(s.headerFooterPresent));
  std::memcpy(o + kHfValuesOffset, s.headerFooter, sizeof s.headerFooter);
  // A part is copied when its setting is not -1 and it has been stored; otherwise its bytes stay
  // zero. Part and setting numbers differ after the second: parts 3 and 4 follow settings 4 and 5.
  const auto part = [&](int i, DWORD offset, int value) {
    if (s.headerFooter[value] != -1 && d->parts[i] != nullptr)
      std::memcpy(o + offset, d->parts[i], kHeaderFooterPartSize[i]);
  };
  part(0, kHfPart0Offset, 0);
  part(1, kHfPart1Offset, 1);
  // This text comes from the job's document name, not from the stored part 2.
  if (s.headerFooter[2] != -1) std::memcpy(o + kHfPart2Offset, j.documentName, 520);
  const WORD page = j.headerFooterPage;
  std::memcpy(o + kHfPageNumberOffset, &page, sizeof page);
  part(3, kHfPart3Offset, 4);
  part(4, kHfPart4Offset, 5);
  return 1;
}

LONG EscSetHeaderFooter(RenderPDev* pdev, DWORD inSize, const void* in, DWORD, void*) {
  using namespace pg_escape;
  if (in == nullptr || inSize != kHeaderFooterRecordSize) return -1;
  const auto* i = static_cast<const BYTE*>(in);
  if (pdev->headerFooter == nullptr) {
    pdev->headerFooter = static_cast<HeaderFooterData*>(
        GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, sizeof(HeaderFooterData)));
    if (pdev->headerFooter == nullptr) return -1;
  }
  const auto store = [&](int n, DWORD offset) {
    BYTE* part = PartOf(pdev, n);
    if (part == nullptr) return false;
    std::memcpy(part, i + offset, kHeaderFooterPartSize[n]);
    return true;
  };
  // A part counts as given when its first character is not zero, or for parts 3 and 4 when one of
  // its first 8 bytes is not. A part not given keeps what an earlier call stored.
  if (NonZero(i + kHfPart0Offset, 2) && !store(0, kHfPart0Offset)) return -1;
  if (NonZero(i + kHfPart1Offset, 2)) {
    if (!store(1, kHfPart1Offset)) return -1;
    if (const WCHAR* text = Part1Substitute(pdev); text != nullptr) {
      auto* part = reinterpret_cast<WCHAR*>(pdev->headerFooter->parts[1]);
      constexpr size_t kChars = 66 / sizeof(WCHAR);
      size_t n = 0;
      // The part holds 33 characters, so at most 32 are copied. The rest is filled with zeros,
      // which ends the text and wipes what remains of the given one.
      for (; n + 1 < kChars && text[n] != 0; ++n) part[n] = text[n];
      std::fill(part + n, part + kChars, u'\0');
    }
  }
  if (NonZero(i + kHfPart2Offset, 2) && !store(2, kHfPart2Offset)) return -1;
  if (NonZero(i + kHfPart3Offset, 8) && !store(3, kHfPart3Offset)) return -1;
  if (NonZero(i + kHfPart4Offset, 8) && !store(4, kHfPart4Offset)) return -1;
  return 1;
}

}  // namespace Qvpf
