// pf/render/src/context/rm_paper.cpp - the paper set-up of a render context
// Two paper records: the paper the job asks for (from the description, the job's items or
// the forms database, with the device's margins) and the paper the device is given. Lengths
// are kept in 1/18432 inch; the printable area is worked in tenths of a millimetre.

#include "qvrender/rm_context.h"

#include "qvrender/devdata.h"
#include "qvrender/rm_access.h"
#include "qvrender/rm_items.h"
#include "qvrender/rm_memory.h"
#include "qvrender/rm_spool.h"

#include "context/ctx_items.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace Qvpf {

namespace {

// Works out two papers for a render context, the one asked for and the one the device is given,
// and from the first its printable area. RmSetupPaper drives this: PaperRequested tries its
// sources in turn, PaperDefault steps in when none works, PaperDevice derives the device's sheet,
// and PaperTurn rotates the requested paper last. A paper owns the DevDataRecord it points to, so
// the two papers must not share one. RmComputePrintableArea reads the requested paper and
// therefore needs RmSetupPaper to have run.
constexpr WORD kPaperCustomRecord = 262;

const DevDataPaperRecord* PaperRecordOf(const DevDataRecord* r) {
  return r != nullptr && r->kind == 10 ? static_cast<const DevDataPaperRecord*>(r) : nullptr;
}

void PaperFreeRecord(RmPaperRecord* p) {
  if (p->deviceRecord != nullptr) DevDataFreeRecord(&p->deviceRecord, -1);
}

// The caller owns the record returned and has to free it or hand it to a paper. Null stands for an
// unknown code as well as a failed read.
DevDataRecord* PaperFind(RenderPDev* pdev, WORD code) {
  DevDataRecord* r = nullptr;
  if (DevDataFindPaperRecord(pdev->ddd, pdev->cdd, code, &r) != kDevDataOk) return nullptr;
  return r;
}

bool PaperFormKnown(RenderPDev* pdev, LPCWSTR name) {
  if (name == nullptr || name[0] == 0) return false;
  FORM_INFO_1W* form = nullptr;
  const int r = RmGetFormByName(pdev->printer, name, &form);
  RmFree(form);
  return r == kRmFormOk;
}

void PaperSetForm(RmPaperRecord* p, const WCHAR* name) {
  std::memset(p->formName, 0, sizeof p->formName);
  for (size_t i = 0; name != nullptr && i < 31 && name[i] != 0; ++i) p->formName[i] = name[i];
}

void PaperSetKeyword(RmPaperRecord* p, const char* keyword) {
  std::memset(p->keyword, 0, sizeof p->keyword);
  if (keyword != nullptr) std::memcpy(p->keyword, keyword, strnlen(keyword, sizeof p->keyword - 1));
}

/// The record's margins as an imageable rectangle of a paper of the record's size or of the
/// size already in \p p.
void PaperApplyMargins(const DevDataPaperRecord& r, RmPaperRecord* p, bool borderless) {
  const DWORD l = borderless ? 0 : RmTenthsToUnits(r.bDims.first.a);
  const DWORD t = borderless ? 0 : RmTenthsToUnits(r.bDims.first.b);
  const DWORD rt = borderless ? 0 : RmTenthsToUnits(r.bDims.second.a);
  const DWORD b = borderless ? 0 : RmTenthsToUnits(r.bDims.second.b);
  p->left = l;
  p->top = t;
  // Width and length must be set before this runs. They are unsigned, so a margin larger than the
  // sheet gives 0 instead of wrapping. With a width of 254 tenths (18432 units) and a right margin
  // of 50 tenths (3628), right becomes 14804.
  p->right = p->width > rt ? p->width - rt : 0;
  p->bottom = p->length > b ? p->length - b : 0;
}

bool PaperBorderless(const RenderPDev* pdev) { return CtxItemNumber(pdev, 383) == 1; }

/// The default paper: the description's default "PaperSize" with its device record.
bool PaperDefault(RenderPDev* pdev, RmPaperRecord* p) {
  char keyword[32] = {};
  const int id = PdevGetDefaultPaperId(pdev->pdevObject, keyword, sizeof keyword);
  DevDataRecord* r = PaperFind(pdev, static_cast<WORD>(id));
  if (r == nullptr) return false;
  PaperFreeRecord(p);
  // On success the paper takes over r; on failure r is still ours, hence the free below. The call
  // resets the whole paper, which is why the old record is freed before it and the keyword is set
  // after it.
  if (PaperFromDeviceRecord(r, p, PaperBorderless(pdev)) != 1) {
    DevDataFreeRecord(&r, -1);
    return false;
  }
  PaperSetKeyword(p, keyword);
  p->fromDeviceTable = 1;
  return true;
}

/// A custom paper of \p width x \p length tenths of a millimetre with the margins of the
/// custom record and the description's paper unit.
bool PaperCustom(RenderPDev* pdev, RmPaperRecord* p, LONG width, LONG length) {
  // The failure returns all come before p is written, so PaperRequested can go on to its next
  // source. A form name known to the forms database overrides the size passed in.
  RmFormSize form{};
  if (p->formName[0] != 0 && RmGetFormSize(pdev->printer, p->formName, 0, &form) == kRmFormOk) {
    width = form.width;
    length = form.height;
  }
  char unitText[32] = {};
  if (!PdevGetKeywordValue(pdev->pdevObject, "*RMUserPaperUnit:", sizeof unitText, unitText))
    return false;
  // Text that is not a number gives 0, and the test for unit > 1 below then keeps it from being
  // used as a divisor.
  const LONG unit = std::atol(unitText);
  DevDataRecord* record = PaperFind(pdev, kPaperCustomRecord);
  const DevDataPaperRecord* r = PaperRecordOf(record);
  if (r == nullptr) {
    DevDataFreeRecord(&record, -1);
    return false;
  }
  LONG left = r->bDims.first.a, top = r->bDims.first.b;
  LONG right = r->bDims.second.a, bottom = r->bDims.second.b;
  const LONG largestWidth = r->c.second.a, largestLength = r->c.second.b;
  if (PaperBorderless(pdev)) left = top = right = bottom = 0;
  // A sheet wider than the record's largest width plus margins gets margins that centre that
  // width, even if borderless has just cleared them. With width 3001, largest 2900 and margins of
  // 30, 2960 is below 3001, so left becomes (101 + 1) / 2 = 51 and right 50.
  if (largestWidth + left + right < width) {
    left = (width - largestWidth + 1) / 2;
    right = width - largestWidth - left;
  }
  if (largestLength + top + bottom < length) {
    top = (length - largestLength + 1) / 2;
    bottom = length - largestLength - top;
  }
  // Whatever does not fill a whole paper unit goes to the right and bottom margins: with a unit of
  // 10, a width of 2155 adds 5 to the right margin.
  if (unit > 1) {
    right += width % unit;
    bottom += length % unit;
  }
  PaperFreeRecord(p);
  p->width = RmTenthsToUnits(width);
  p->length = RmTenthsToUnits(length);
  p->left = RmTenthsToUnits(left);
  p->top = RmTenthsToUnits(top);
  p->right = RmTenthsToUnits(width - right);
  p->bottom = RmTenthsToUnits(length - bottom);
  p->deviceRecord = record;
  return true;
}

/// The first source of the requested paper that works.
bool PaperRequested(RenderPDev* pdev) {
  // Sources run from the device's own paper down to a form picked by index. A false result may
  // leave a keyword or form name behind; PaperDefault, which RmSetupPaper calls next, overwrites
  // the whole record.
  RmPaperRecord& p = pdev->requestedPaper;
  COemPDEVUni* object = pdev->pdevObject;
  const DWORD flags6 = ItemGetFlags6(pdev);
  const bool borderless = PaperBorderless(pdev);

  char keyword[32] = {};
  PdevGetPaperName(object, keyword);
  PaperSetKeyword(&p, keyword);
  WCHAR form[32] = {};
  // Item 19 is consulted when the description yields no form name and flag 0x10000 is set.
  // Otherwise the form buffer is used, which starts out as an empty name.
  if (!PdevGetFormName(object, keyword, form) && (flags6 & 0x10000) != 0) {
    const auto* text = reinterpret_cast<const WCHAR*>(ItemGetValue(pdev, 19, kItemTypeText));
    if (text != nullptr) PaperSetForm(&p, text);
  } else {
    PaperSetForm(&p, form);
  }

  CCWPaperUtility paper(object);
  LONG dimWidth = 0, dimLength = 0;
  const bool haveDimension = PdevGetPaperDimension(object, keyword, &dimWidth, &dimLength) == 1 &&
                             dimWidth != 0 && dimLength != 0;
  // The device's own paper.
  const int id = paper.GetPaperSizeId();
  if (id != 0 && id != 256 && haveDimension && PaperFormKnown(pdev, p.formName)) {
    if (DevDataRecord* record = PaperFind(pdev, static_cast<WORD>(id))) {
      p.width = RmMicronsToUnits(dimWidth);
      p.length = RmMicronsToUnits(dimLength);
      PaperApplyMargins(*PaperRecordOf(record), &p, borderless);
      p.deviceRecord = record;
      return true;
    }
  }
  // The description's size.
  if (haveDimension) {
    p.width = RmMicronsToUnits(dimWidth);
    p.length = RmMicronsToUnits(dimLength);
    // The whole sheet is the starting point. The imageable area replaces it if its four edges are
    // nonzero; they arrive in the order bottom, top, right, left.
    p.left = p.top = 0;
    p.right = p.width;
    p.bottom = p.length;
    LONG v[4] = {};
    if (PdevGetImageableArea(object, keyword, &v[0], &v[1], &v[2], &v[3]) == 1 && v[0] != 0 &&
        v[1] != 0 && v[2] != 0 && v[3] != 0) {
      p.bottom = RmMicronsToUnits(v[0]);
      p.top = RmMicronsToUnits(v[1]);
      p.right = RmMicronsToUnits(v[2]);
      p.left = RmMicronsToUnits(v[3]);
    }
    // Keywords starting with QVC skip the match by size, and the match itself may find nothing.
    // The record then stays null, and RmSetupPaper fills it in with the custom record.
    if (std::strncmp(keyword, "QVC", 3) != 0) {
      const int bySize = paper.FindPaperSizeIdBySize(dimWidth, dimLength);
      if (bySize != 0) p.deviceRecord = PaperFind(pdev, static_cast<WORD>(bySize));
    }
    return true;
  }
  // The job's own size.
  const LONG itemWidth = CtxItemNumber(pdev, 10), itemLength = CtxItemNumber(pdev, 9);
  if ((flags6 & 0xC) != 0 && itemWidth != 0 && itemLength != 0 &&
      PaperCustom(pdev, &p, itemWidth, itemLength))
    return true;
  if ((flags6 & 0x10000) != 0) {
    RmFormSize size{};
    if (p.formName[0] != 0 && RmGetFormSize(pdev->printer, p.formName, 0, &size) == kRmFormOk &&
        PaperCustom(pdev, &p, size.width, size.height))
      return true;
  }
  if ((flags6 & 0x2) == 0) return false;  // the default paper
  RmFormSize size{};
  const DWORD index = static_cast<DWORD>(CtxItemNumber(pdev, 8));
  if (index == 0 || RmGetFormSize(pdev->printer, nullptr, index, &size) != kRmFormOk) return false;
  // The name is stored first because PaperCustom looks the form up by it.
  PaperSetForm(&p, size.name);
  return PaperCustom(pdev, &p, size.width, size.height);
}

bool PaperRecordFixed(const DevDataPaperRecord& r) {
  return r.c.first.a == r.c.second.a && r.c.first.b == r.c.second.b;
}

/// The requested paper with its own copy of \p record.
void PaperCopyRequested(RenderPDev* pdev, DevDataRecord* record) {
  PaperFreeRecord(&pdev->devicePaper);
  // This also copies the requested paper's record pointer. It is replaced below by the separately
  // read record; otherwise both papers would free the same one.
  pdev->devicePaper = pdev->requestedPaper;
  pdev->devicePaper.turned = 0;
  pdev->devicePaper.deviceRecord = record;
}

bool PaperDevice(RenderPDev* pdev) {
  RmPaperRecord& d = pdev->devicePaper;
  COemPDEVUni* object = pdev->pdevObject;
  const bool borderless = PaperBorderless(pdev);
  if (CtxItemNumber(pdev, 262) != 267) {
    int id = CCWPaperUtility(object).GetOutputPaperSizeId();
    if (id == 256) id = kPaperCustomRecord;
    char name[32] = {};
    LONG w = 0, l = 0;
    if (id != 0 && PdevGetOutputPaperName(object, name) &&
        PdevGetOutputPaperDimension(object, name, &w, &l) && w != 0 && l != 0) {
      if (DevDataRecord* record = PaperFind(pdev, static_cast<WORD>(id))) {
        PaperFreeRecord(&d);
        d = RmPaperRecord{};
        d.width = RmMicronsToUnits(w);
        d.length = RmMicronsToUnits(l);
        PaperApplyMargins(*PaperRecordOf(record), &d, borderless);
        WCHAR form[32] = {};
        PdevGetFormName(object, name, form);
        PaperSetForm(&d, form);
        PaperSetKeyword(&d, name);
        d.deviceRecord = record;
        return true;
      }
    }
  }
  const RmPaperRecord& q = pdev->requestedPaper;
  const DevDataPaperRecord* own = PaperRecordOf(q.deviceRecord);
  // The record is read again even if the requested paper already holds it, so that the device
  // paper gets a copy of its own to free.
  DevDataRecord* record = PaperFind(pdev, own != nullptr ? own->id : kPaperCustomRecord);
  if (const DevDataPaperRecord* r = PaperRecordOf(record)) {
    // A fixed-size record is accepted without comparing sizes; a ranged one has to contain the
    // requested size.
    if (PaperRecordFixed(*r) || PaperInRecordRange(r, q.width, q.length)) {
      PaperCopyRequested(pdev, record);
      return true;
    }
    if (r->a.first.a == 0xFFFF) {
      DevDataFreeRecord(&record, -1);
      RmPaperRecord fallback{};
      if (!PaperDefault(pdev, &fallback)) return false;
      const bool large = fallback.width >= q.width && fallback.length >= q.length;
      fallback.fromDeviceTable = large ? 1 : 0;
      PaperFreeRecord(&d);
      // Plain assignment passes fallback's record on to the device paper, so fallback must not be
      // freed.
      d = fallback;
      return true;
    }
  }
  DevDataFreeRecord(&record, -1);
  record = PaperFind(pdev, kPaperCustomRecord);
  if (record != nullptr && PaperInRecordRange(record, q.width, q.length)) {
    PaperCopyRequested(pdev, record);
    return true;
  }
  DevDataFreeRecord(&record, -1);
  RmPaperRecord fallback{};
  if (!PaperDefault(pdev, &fallback)) return false;
  PaperFreeRecord(&d);
  d = fallback;
  return true;
}

// Turns the sheet a quarter, so that the old right edge becomes the new top. A 100 x 200 sheet
// with left 10, top 5, right 90 and bottom 180 becomes 200 x 100 with left 5, top 10, right 180
// and bottom 90. A second call would give a half turn, not the original.
void PaperTurn(RmPaperRecord* p) {
  const DWORD w = p->width;
  const RmPaperRecord old = *p;
  p->width = old.length;
  p->length = w;
  p->left = old.top;
  p->top = w - old.right;
  p->right = old.bottom;
  p->bottom = w - old.left;
  p->turned = 1;
}

}  // namespace

// A failed read and a text or binary item both give 0, so callers cannot tell them from a stored
// 0.
LONG CtxItemNumber(const RenderPDev* pdev, WORD id) {
  WORD type = 0;
  DWORD length = 0;
  BYTE buffer[8] = {};
  if (ItemRead(id, pdev, &type, &length, buffer) != kItemOk) return 0;
  switch (type) {
    case kItemTypeInt16: {
      SHORT v = 0;
      std::memcpy(&v, buffer, 2);
      return v;
    }
    case kItemTypeUInt16: {
      WORD v = 0;
      std::memcpy(&v, buffer, 2);
      return v;
    }
    case kItemTypeUInt8: return buffer[0];
    case kItemTypeText:
    case kItemTypeBinary: return 0;
    default: {
      LONG v = 0;
      std::memcpy(&v, buffer, 4);
      return v;
    }
  }
}

LONG CtxScalePercent(const RenderPDev* pdev) {
  return (ItemGetFlags6(pdev) & 0x10) != 0 ? CtxItemNumber(pdev, 11) : 100;
}

DWORD RmMicronsToUnits(LONG microns) {
  return static_cast<DWORD>(static_cast<float>(microns) * 18432.0f / 25400.0f);
}

DWORD RmTenthsToUnits(LONG tenths) {
  return static_cast<DWORD>(static_cast<float>(tenths) * 100.0f * 18432.0f / 25400.0f);
}

// Adding 50 microns rounds to the nearest tenth and makes up for the truncation on the way in:
// 152390 units is 209999 microns, which gives 2100 rather than 2099.
LONG RmUnitsToTenths(DWORD units) {
  return static_cast<LONG>((50 + static_cast<int64_t>(units) * 25400 / 18432) / 100);
}

// Works out ten times the pixel count and rounds on its last digit: 2100 tenths at 600 dpi gives
// 49606, so 4960 plus 1 for the 6. The product is 64 bits wide to avoid overflow.
LONG RmTenthsToPixels(LONG tenths, LONG dpi) {
  const int64_t tenfold = static_cast<int64_t>(tenths) * dpi * 10 / 254;
  return static_cast<LONG>(tenfold / 10 + (tenfold % 10 > 4 ? 1 : 0));
}

int DevDataFindPaperRecord(DevDataView* ddd, DevDataView* cdd, WORD code, DevDataRecord** out) {
  if (out == nullptr) return kDevDataBadFormat;
  *out = nullptr;
  // Positions count from 1, and reading past the last entry ends the loop with kDevDataNotFound.
  // Another read error ends it too, even if a match lies further on.
  for (DWORD position = 1;; ++position) {
    DevDataRecord* r = nullptr;
    const int code2 = DevDataReadRecord(TRUE, ddd, cdd, 10, position, &r);
    if (code2 != kDevDataOk) return code2;
    if (r->id == code) {
      *out = r;
      return kDevDataOk;
    }
    DevDataFreeRecord(&r, -1);
  }
}

// Returns 1 when paper has taken over record, or 0 with both untouched. A record that paper
// already holds is overwritten, not freed, so the caller frees it first.
int PaperFromDeviceRecord(DevDataRecord* record, RmPaperRecord* paper, bool borderless) {
  const DevDataPaperRecord* r = PaperRecordOf(record);
  if (r == nullptr || paper == nullptr || r->refB == 0) return 0;
  *paper = RmPaperRecord{};
  PaperSetForm(paper, r->name.c_str());
  paper->width = RmTenthsToUnits(r->a.first.a);
  paper->length = RmTenthsToUnits(r->a.first.b);
  PaperApplyMargins(*r, paper, borderless);
  paper->deviceRecord = record;
  return 1;
}

// The limits go through the same truncating conversion as the size, so a paper exactly at a limit
// counts as inside.
bool PaperInRecordRange(const DevDataRecord* record, DWORD width, DWORD length) {
  const DevDataPaperRecord* r = PaperRecordOf(record);
  if (r == nullptr) return false;
  return width >= RmTenthsToUnits(r->c.first.a) && width <= RmTenthsToUnits(r->c.second.a) &&
         length >= RmTenthsToUnits(r->c.first.b) && length <= RmTenthsToUnits(r->c.second.b);
}

int RmSetupPaper(RenderPDev* pdev) {
  if (!RenderPDevIsValid(pdev)) return -1;
  PaperFreeRecord(&pdev->requestedPaper);
  pdev->requestedPaper = RmPaperRecord{};
  bool ok = PaperRequested(pdev);
  if (!ok) ok = PaperDefault(pdev, &pdev->requestedPaper);
  if (!ok) return -1;
  // A paper with a size but no record gets the custom record. If that cannot be read either, the
  // whole paper gives way to the default one.
  if (pdev->requestedPaper.deviceRecord == nullptr) {
    pdev->requestedPaper.deviceRecord = PaperFind(pdev, kPaperCustomRecord);
    if (pdev->requestedPaper.deviceRecord == nullptr && !PaperDefault(pdev, &pdev->requestedPaper))
      return -1;
  }
  // This has to come before the turn, because the range checks compare the unturned size with the
  // device's records.
  if (!PaperDevice(pdev)) return -1;
  if (CtxItemNumber(pdev, 7) == 2) PaperTurn(&pdev->requestedPaper);
  return 0;
}

void RmComputePrintableArea(RenderPDev* pdev, bool userMargins, RmPrintableArea* area) {
  *area = RmPrintableArea{};
  const RmPaperRecord& p = pdev->requestedPaper;
  const DevDataPaperRecord* r = PaperRecordOf(p.deviceRecord);
  RmFormSize form{};
  if (p.formName[0] != 0 && r != nullptr &&
      RmGetFormSize(pdev->printer, p.formName, 0, &form) == kRmFormOk) {
    const LONG left = r->bDims.first.a, top = r->bDims.first.b;
    const LONG right = r->bDims.second.a, bottom = r->bDims.second.b;
    area->paperWidth = form.width;
    area->paperLength = form.height;
    // The form less its margins is held within the record's limits: 2100 less 50 and 50 is 2000,
    // which a largest width of 1900 cuts to 1900.
    area->printableWidth =
        std::max<LONG>(std::min<LONG>(form.width - left - right, r->c.second.a), r->c.first.a);
    area->printableHeight =
        std::max<LONG>(std::min<LONG>(form.height - top - bottom, r->c.second.b), r->c.first.b);
    area->offsetX = left;
    area->offsetY = bottom;
    // Form sizes describe the unturned sheet, so the sides are swapped here. The other branch uses
    // the record's own size, which PaperTurn has already swapped.
    if (p.turned != 0) {
      std::swap(area->paperWidth, area->paperLength);
      std::swap(area->printableWidth, area->printableHeight);
      area->offsetX = top;
      area->offsetY = left;
    }
  } else {
    area->paperWidth = RmUnitsToTenths(p.width);
    area->paperLength = RmUnitsToTenths(p.length);
    area->printableWidth = RmUnitsToTenths(p.right - p.left);
    area->printableHeight = RmUnitsToTenths(p.bottom - p.top);
    area->offsetX = (area->paperWidth - area->printableWidth) / 2;
    area->offsetY = (area->paperLength - area->printableHeight) / 2;
  }
  if (CtxItemNumber(pdev, 383) == 1 || CtxItemNumber(pdev, 473) != 0) {
    area->printableWidth = area->paperWidth;
    area->printableHeight = area->paperLength;
    area->offsetX = area->offsetY = 0;
  }
  if (userMargins && pdev->userMarginsFound != 0 && CtxItemNumber(pdev, 387) == 1) {
    const RmUserMargins& m = pdev->userMargins;
    if (CtxItemNumber(pdev, 7) == 1) {
      area->offsetX = m.left;
      area->offsetY = m.top;
      area->printableWidth = area->paperWidth - (m.left + m.right);
      area->printableHeight = area->paperLength - (m.top + m.bottom);
    } else {
      // Here the width runs along the original length, so the top and bottom margins reduce it and
      // the left margin becomes the vertical offset.
      area->offsetX = m.bottom;
      area->offsetY = m.left;
      area->printableWidth = area->paperWidth - (m.top + m.bottom);
      area->printableHeight = area->paperLength - (m.left + m.right);
    }
  }
}

}  // namespace Qvpf
