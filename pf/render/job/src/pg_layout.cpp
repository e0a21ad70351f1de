// pf/render/src/job/pg_layout.cpp - page layout, papers, trays and media codes of a job
// Lengths of the layout are tenths of a millimetre, converted from the paper records'
// 1/18432 inch with rounding.

#include "qvrender/pg_job.h"

#include "pg_items.h"
#include "qvpf/devicemodelmgr.h"
#include "qvrender/color_match.h"
#include "qvrender/devdata.h"
#include "qvrender/esc_private.h"
#include "qvrender/document_info.h"
#include "qvrender/oem_pdev.h"
#include "qvrender/pg_services.h"
#include "qvrender/rm_access.h"
#include "qvrender/rm_context.h"
#include "qvrender/rm_items.h"
#include "qvrender/rm_lock.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace Qvpf {

namespace pg_layout {

// Turns the job's items and paper records into the settings and page geometry used to print it.
// PgInitJob runs the main sequence: settings, logical paper, physical paper, input tray, then the
// rest of the layout. Steps read what earlier ones stored in pdev, so their order matters.
// PgCheckPaperChange compares the logical with the physical paper, picks the tray again where
// needed and reports what changed. The remaining functions answer questions about duplex
// direction, media codes and tray abilities from the same state and the device data.
SHORT Tenths(DWORD units) {
  // Adding 9216, half the divisor, rounds to nearest: 156672 units (8.5 inches) give 2159. The
  // product is 64-bit because it passes 32 bits from about 16.9 million units.
  return static_cast<SHORT>((static_cast<uint64_t>(units) * 254 + 9216) / 18432);
}

// The kind is tested before the downcast; another kind of record is treated like a missing one.
const DevDataPaperRecord* PaperRecord(const DevDataRecord* r) {
  return r != nullptr && r->kind == 10 ? static_cast<const DevDataPaperRecord*>(r) : nullptr;
}

/// The feature's range clamp of \p value; the value itself without a range.
LONG Clamp(RenderPDev* pdev, const char* feature, LONG value) {
  LONG low = 0, high = 0;
  if (PdevGetFeatureRange(pdev->pdevObject, feature, &low, &high) != 1) return value;
  // std::clamp needs low <= high. If the range comes back reversed, say 5 to 3, the upper bound is
  // raised to 5 and the result is 5.
  return std::clamp(value, low, std::max(low, high));
}

// Without a range this answers false, whereas Clamp lets the value through. A creep margin is
// therefore refused on a device that reports no range for it.
bool InRange(RenderPDev* pdev, const char* feature, LONG value) {
  LONG low = 0, high = 0;
  return PdevGetFeatureRange(pdev->pdevObject, feature, &low, &high) == 1 && value >= low &&
         value <= high;
}

// Runs only for booklet jobs, after PgReadPageLayout has filled the fields that all jobs share. A
// -1 from here fails the whole layout read.
int ReadBooklet(PageLayout* l, RenderPDev* pdev, const JobSettings* s) {
  l->gutterOn = PgItem(pdev, 1291, kItemType32) != 0 ? 1 : 0;
  if (l->gutterOn != 0) {
    l->gutter = static_cast<SHORT>(PgItem(pdev, 324, kItemTypeInt16));
    // The same item is read again under creepOn, so either the gutter or the creep setting can
    // bring the creep margin into use.
    l->creepMarginSwitch = PgItem(pdev, 1292, kItemType32) != 0 ? 1 : 0;
  }
  switch (PgItem(pdev, 322, kItemTypeUInt16)) {
    case 0: l->bookletBindingSide = 1; break;
    case 1: l->bookletBindingSide = 2; break;
    default: return -1;
  }
  // Makes PgComputeDuplexDirection go by the turn of the composed page instead of that of the
  // logical paper.
  if (s->nup > 1) l->bookletNup = 1;
  l->creepOn = PgItem(pdev, 1363, kItemType32) != 0 ? 1 : 0;
  if (l->creepOn != 0) {
    l->creepMarginSwitch = PgItem(pdev, 1292, kItemType32) != 0 ? 1 : 0;
    // The value selects which item holds the creep and which feature limits it. An unknown value
    // leaves creep as it was and is not an error.
    switch (PgItem(pdev, 480, kItemTypeUInt8)) {
      case 0:
        l->creep = Clamp(pdev, "NormalPaperCreepSize", PgItem(pdev, 4370, kItemTypeInt16));
        break;
      case 1:
        l->creep = Clamp(pdev, "ThickPaperCreepSize", PgItem(pdev, 4371, kItemTypeInt16));
        break;
      case 2: l->creep = Clamp(pdev, "CreepSize", PgItem(pdev, 481, kItemTypeInt16)); break;
      default: break;
    }
  }
  if (l->creepMarginSwitch != 0) {
    l->creepMargin = PgItem(pdev, 482, kItemTypeInt16);
    // Unlike the creep sizes above, which are pulled into range, a margin outside its range is
    // rejected.
    if (!InRange(pdev, "CreepMarginSize", l->creepMargin)) return -1;
  }
  return 0;
}

}  // namespace pg_layout

using namespace pg_layout;

// Fields are stored as their items are checked, so a -1 return leaves the later ones with their
// previous values. The settings in s must already be read, because poster, booklet, mailbox and
// n-up override items here.
int PgReadPageLayout(PageLayout* l, RenderPDev* pdev, const JobSettings* s) {
  if (l == nullptr || s == nullptr || !RenderPDevIsValid(pdev)) return -1;
  l->shiftKind = PgItem(pdev, 437, kItemTypeUInt8);
  if (l->shiftKind > 3) return -1;
  const bool mailbox = s->jobType == kJobTypeSaveToMailBox;
  // The codes are not in item order: 2 is stored as 2 but 3 as 1. An unknown value fails even for
  // jobs whose binding is cleared just below.
  switch (PgItem(pdev, 16, kItemTypeInt16)) {
    case 1: l->duplexBinding = 0; break;
    case 2: l->duplexBinding = 2; break;
    case 3: l->duplexBinding = 1; break;
    default: return -1;
  }
  if (s->poster != 0 || s->booklet != 0 || mailbox) l->duplexBinding = 0;
  switch (PgItem(pdev, 267, kItemTypeUInt16)) {
    case 0: l->bindingEdge = 0; break;
    case 1:
    case 3: l->bindingEdge = 1; break;
    case 2:
    case 7: l->bindingEdge = 2; break;
    case 4:
    case 8: l->bindingEdge = 4; break;
    case 5:
    case 6: l->bindingEdge = 3; break;
    default: return -1;
  }
  // A mailbox job loses its binding edge only if the device has this capability, while its duplex
  // binding is cleared above in any case.
  if (s->poster != 0 || s->booklet != 0 ||
      (mailbox && RmIsCapabilitySupported(pdev->pdevObject, 0xFFFF002A)))
    l->bindingEdge = 0;
  l->bindingMargin[0] = l->bindingMargin[1] = 0;
  // The margins are read only with a binding edge; otherwise they stay at the zeros just set.
  if (l->bindingEdge != 0) {
    l->bindingMargin[0] = static_cast<SHORT>(PgItem(pdev, 268, kItemTypeInt16));
    l->bindingMargin[1] = static_cast<SHORT>(PgItem(pdev, 269, kItemTypeInt16));
  }

  l->zoomOn = PgItem(pdev, 1281, kItemType32) != 0 ? 1 : 0;
  l->zoomPercent = l->zoomOn != 0 ? static_cast<SHORT>(PgItem(pdev, 263, kItemTypeUInt16)) : 100;
  l->scaleX = l->scaleY = 10000;
  // With zoom off the percentage is 100 and passes. The test comes before the n-up reset, so a
  // zoom of 20 fails an n-up job too.
  if (l->zoomPercent < 25 || l->zoomPercent > 400) return -1;
  if (l->scaleX < 2500 || l->scaleX > 40000 || l->scaleY < 2500 || l->scaleY > 40000) return -1;
  // Zoom takes precedence over fitting. As this is decided before the n-up reset, an n-up job with
  // zoom on ends with both zoomOn and fitItem at 0.
  l->fitItem = l->zoomOn != 0 ? 0 : PgItem(pdev, 1283, kItemTypeUInt16);
  if (s->nup > 1) {
    l->zoomOn = 0;
    l->zoomPercent = 100;
    l->scaleX = l->scaleY = 10000;
  }

  l->nupOrder = PgItem(pdev, 264, kItemTypeUInt16);
  if (l->nupOrder > 6) return -1;
  l->nupCount = PgItem(pdev, 295, kItemTypeUInt16);
  // Columns times rows equals the count, and a count without a grid here is refused.
  switch (l->nupCount) {
    case 1:
      l->nupColumns = 1;
      l->nupRows = 1;
      break;
    case 2:
      l->nupColumns = 1;
      l->nupRows = 2;
      break;
    case 4:
      l->nupColumns = 2;
      l->nupRows = 2;
      break;
    case 8:
      l->nupColumns = 2;
      l->nupRows = 4;
      break;
    case 9:
      l->nupColumns = 3;
      l->nupRows = 3;
      break;
    case 16:
      l->nupColumns = 4;
      l->nupRows = 4;
      break;
    case 32:
      l->nupColumns = 4;
      l->nupRows = 8;
      break;
    default: return -1;
  }
  // These are the grids with twice as many rows as columns (1x2, 2x4 and 4x8), whose cells lie
  // across the sheet.
  l->cellsTurned = l->nupCount == 2 || l->nupCount == 8 || l->nupCount == 32 ? 1 : 0;
  LONG orientation = PgItem(pdev, 294, kItemTypeUInt16);
  // Item 294 takes precedence when set; 0 falls back to the orientation in item 7.
  if (orientation == 0) orientation = PgItem(pdev, 7, kItemTypeInt16);
  switch (orientation) {
    case 1: l->landscape = 0; break;
    case 2: l->landscape = 1; break;
    default: return -1;
  }
  // Two quarter turns cancel out: landscape 2-up gives 1 ^ 1 = 0, portrait 2-up gives 0 ^ 1 = 1,
  // and 4-up simply follows the orientation.
  l->pageTurned = l->landscape ^ l->cellsTurned;
  LONG dpi = PgItem(pdev, 20, kItemTypeInt16);
  if (dpi <= 0) dpi = 600;
  l->xResolution = l->yResolution = static_cast<SHORT>(dpi);
  // Down the page the session's units follow item 21, as GDIINFO's vertical figures do.
  if (PgItem(pdev, 21, kItemTypeInt16) > 0)
    l->yResolution = static_cast<SHORT>(PgItem(pdev, 21, kItemTypeInt16));
  // Without a poster the grid is 1x1, so the range test below can only fail for a poster job.
  l->posterColumns = s->poster != 0 ? s->posterColumns : 1;
  l->posterRows = s->poster != 0 ? s->posterRows : 1;
  if (l->posterColumns < 1 || l->posterColumns > 4 || l->posterRows < 1 || l->posterRows > 4)
    return -1;
  const LONG border = PgItem(pdev, 382, kItemTypeUInt16);
  // A border kind outside 1 to 4, or any border on a poster, becomes 0 without failing the read.
  l->borderKind = s->poster == 0 && border >= 1 && border <= 4 ? border : 0;
  if (s->booklet != 0 && ReadBooklet(l, pdev, s) != 0) return -1;
  switch (PgItem(pdev, 459, kItemTypeUInt8)) {
    case 1:
      l->imageShiftKind = 1;
      l->imageShift[0] = static_cast<SHORT>(PgItem(pdev, 460, kItemTypeInt16));
      l->imageShift[1] = static_cast<SHORT>(PgItem(pdev, 461, kItemTypeInt16));
      break;
    case 2: l->imageShiftKind = 2; break;
    default: l->imageShiftKind = 0; break;
  }
  l->userMarginsOn = s->userMarginsOn;
  return 0;
}

// Works from the requested paper and the settings in pdev. PgAlignPhysicalOffsets reads the
// result, so this has to run before the physical layout is computed.
int PgComputeLogicalLayout(RenderPDev* pdev, PageLayout* layout) {
  if (!RenderPDevIsValid(pdev) || layout == nullptr) return -1;
  const RmPaperRecord& q = pdev->requestedPaper;
  PaperGeometry& g = layout->logical;
  g = PaperGeometry{};
  const DevDataRecord* record = q.deviceRecord;
  g.code = record != nullptr ? static_cast<SHORT>(record->id) : 0;
  // PgCheckPaperChange looks at this flag: with no device record behind the request, it does not
  // copy the logical paper over the physical one.
  pdev->jobState.defaultPaperSetup = record == nullptr ? 1 : 0;
  g.width = Tenths(q.width);
  g.length = Tenths(q.length);
  g.printableWidth = Tenths(q.right - q.left);
  g.printableLength = Tenths(q.bottom - q.top);
  // Width and length change places along with their printable sizes, before margins are derived,
  // so all that follows is in the turned page's directions.
  if (q.turned != 0) {
    std::swap(g.width, g.length);
    std::swap(g.printableWidth, g.printableLength);
  }
  switch (PgItem(pdev, 7, kItemTypeInt16)) {
    case 1: g.turned = 0; break;
    case 2: g.turned = 1; break;
    default: return -1;
  }
  // Borderless jobs print to the edge, except on paper code 256, which keeps its own printable
  // area.
  if (pdev->jobSettings.borderless != 0 && g.code != 256) {
    g.printableWidth = g.width;
    g.printableLength = g.length;
  }
  // The added 1 rounds an odd margin up. Width 2100 with 2015 printable leaves 85: centreX and
  // left become 43, and right gets the remaining 42.
  g.centreX = static_cast<SHORT>((g.width - g.printableWidth + 1) / 2);
  g.centreY = static_cast<SHORT>((g.length - g.printableLength + 1) / 2);
  g.offsetX = g.centreX;
  g.offsetY = g.centreY;
  g.left = g.offsetX;
  g.right = static_cast<SHORT>(g.width - g.offsetX - g.printableWidth);
  g.top = g.offsetY;
  g.bottom = static_cast<SHORT>(g.length - g.offsetY - g.printableLength);
  const RmUserMargins& m = pdev->userMargins;
  // The user's margins apply only if they leave some page in both directions. They replace the
  // four edges but not the centre or offset values, and that difference is what
  // PgAlignPhysicalOffsets works with.
  if (pdev->jobSettings.userMarginsOn != 0 && pdev->userMarginsFound != 0 &&
      m.left + m.right < g.width && m.top + m.bottom < g.length) {
    g.left = m.left;
    g.right = m.right;
    g.top = m.top;
    g.bottom = m.bottom;
  }
  return 0;
}

void PgAlignPhysicalOffsets(RenderPDev* pdev) {
  PaperGeometry* g = &pdev->layout.physical;
  const PaperGeometry& l = pdev->layout.logical;
  // Centred placement is the starting point and stays in force whenever one of the tests below
  // returns early.
  g->offsetX = g->centreX;
  g->offsetY = g->centreY;
  const RmPaperRecord& q = pdev->requestedPaper;
  const RmPaperRecord& d = pdev->devicePaper;
  const bool turned = l.turned != 0;
  if ((q.turned != 0) != turned) return;
  // A turned page is compared crosswise, its width with the sheet's length. The comparison uses
  // the records' own units, so sizes that merely round to the same tenths do not match.
  if (turned ? q.width != d.length || q.length != d.width
             : q.width != d.width || q.length != d.length)
    return;
  // The offsets move the placed page so that the application's origin lands where
  // GDIINFO told it the printable area starts (area.offsetX across and area.offsetY down
  // the application's page).
  RmPrintableArea area{};
  RmComputePrintableArea(pdev, true, &area);
  if (!turned) {
    // Upright, the placement puts that origin across at centreX - offsetX + ex and down
    // (it flips y about the full length) at length - centreY - printable + offsetY - ey,
    // where ex, ey are what the logical paper's margins and half-margins leave of it.
    const LONG ex = l.left - l.centreX;
    // Without user margins and with an even split this is 0: length 2970, printable 2886 and 42
    // for both centreY and top give 5940 - 126 - 5772 - 42.
    const LONG ey = 2 * l.length - 3 * l.centreY - 2 * l.printableLength - l.top;
    // If both papers have even margins of 42 and the area's offset is also 42, this gives 42 + 0 -
    // 42 = 0. A user margin of 100 makes ex 58 and moves the page by that much.
    g->offsetX = static_cast<SHORT>(g->centreX + ex - area.offsetX);
    g->offsetY =
        static_cast<SHORT>(area.offsetY - g->length + g->centreY + g->printableLength + ey);
    return;
  }
  // Turned a quarter counter-clockwise, the application's left edge runs along the
  // sheet's bottom: its origin must land across at area.offsetY and at area.offsetX above
  // the sheet's bottom. The placement puts it across at centreX - offsetX + ex and up from
  // the bottom at centreY - offsetY + ey.
  const LONG ex = 3 * l.centreX + 2 * l.printableWidth + l.left - 2 * l.width;
  // Takes up the difference between the two lengths. A turned page 2100 long with 2016 printable,
  // on a sheet with 2886 printable and margins of 42, gives 42 - 42 - 2016 + 2886 = 870.
  const LONG ey = l.bottom - l.centreY - l.printableLength + g->printableLength;
  g->offsetX = static_cast<SHORT>(g->centreX + ex - area.offsetY);
  g->offsetY = static_cast<SHORT>(g->centreY + ey - area.offsetX);
}

// Fills g from the device paper. The target may be a separate geometry, in which case pdev's own
// layout is left alone.
int PgComputePhysicalLayout(RenderPDev* pdev, PaperGeometry* g) {
  if (!RenderPDevIsValid(pdev) || g == nullptr) return -1;
  const RmPaperRecord& d = pdev->devicePaper;
  *g = PaperGeometry{};
  g->code = static_cast<SHORT>(PgItem(pdev, 262, kItemTypeInt16));
  const DevDataPaperRecord* record = PaperRecord(d.deviceRecord);
  // On these devices code 267 is replaced by the id of the paper record actually in use; without a
  // record it stays 267.
  if (PdevIsTolvarDevice() && g->code == 267 && record != nullptr)
    g->code = static_cast<SHORT>(record->id);
  g->width = Tenths(d.width);
  g->length = Tenths(d.length);
  g->printableWidth = Tenths(d.right - d.left);
  g->printableLength = Tenths(d.bottom - d.top);
  if (record != nullptr) {
    RmEnterLock(kRmLockDeviceData);
    // The version is copied under the lock and the lock released at once, so the range check below
    // runs without holding it.
    const DWORD version = DevDataGetProcessVersion();
    RmLeaveLock(kRmLockDeviceData);
    // Below version 512 b2 is not consulted and customSize keeps its initial value. From 512 on, 0
    // means no, 2 depends on the sheet's size, and other values mean yes.
    if (version >= 512) {
      if (record->b2 == 0)
        g->customSize = 0;
      else if (record->b2 == 2)
        g->customSize = PaperInRecordRange(record, d.width, d.length) ? 1 : 0;
      else
        g->customSize = 1;
    }
  }
  if (pdev->jobSettings.borderless != 0) {
    g->printableWidth = g->width;
    g->printableLength = g->length;
  }
  g->centreX = static_cast<SHORT>((g->width - g->printableWidth + 1) / 2);
  g->centreY = static_cast<SHORT>((g->length - g->printableLength + 1) / 2);
  g->left = g->right = g->centreX;
  g->top = g->bottom = g->centreY;
  g->offsetX = g->centreX;
  g->offsetY = g->centreY;
  // The alignment writes to pdev->layout.physical directly, so it runs only when that is the
  // target. Another geometry keeps the centred offsets.
  if (g == &pdev->layout.physical) PgAlignPhysicalOffsets(pdev);
  return 0;
}

// More than a lookup: it can clear interposerMode and, before the first page, stores firstTray and
// coverFromInterposer. An extra call can therefore change the tray of later pages.
int PgChooseInputTray(RenderPDev* pdev, WORD* out) {
  if (!RenderPDevIsValid(pdev) || out == nullptr) return -1;
  JobSettings& s = pdev->jobSettings;
  PgJobState& j = pdev->jobState;
  const bool tolvar = PdevIsTolvarDevice() != FALSE;
  const WORD source = static_cast<WORD>(PgItem(pdev, 13, kItemTypeInt16));
  const WORD form = static_cast<WORD>(PgItem(pdev, 265, kItemTypeUInt16));
  bool fromSource;
  WORD tray;
  // With item 457 at 2 the form's tray wins unless it is 258; otherwise the source wins unless it
  // is 15. Source 15 with form 3 thus gives tray 3 both ways.
  if (PgItem(pdev, 457, kItemTypeUInt8) == 2) {
    fromSource = form == 258;
    tray = fromSource ? source : form;
  } else {
    fromSource = source != 15;
    tray = fromSource ? source : form;
  }
  // A tray taken from the source item switches the interposer off. The flag below is computed
  // after this and so sees the new mode.
  if (fromSource && (s.interposerMode == 1 || (tolvar && s.interposerMode == 3)))
    s.interposerMode = 0;
  const bool interposer = s.interposerMode == 1 || (tolvar && s.interposerMode == 3);
  // The duplex query gets no paper and falls back to pdev->layout.physical, so the physical layout
  // must be ready before the first call.
  if (j.physicalPages == 0) {
    j.firstTray = tray;
    s.coverFromInterposer =
        (s.interposerMode == 1 &&
         !PgTrayAllowsDuplex(pdev, nullptr, static_cast<WORD>(s.interposerTray))) ||
                (tolvar && s.interposerMode == 3)
            ? 1
            : 0;
  }
  // Pages that share sheets must come from one tray, so the first choice is kept for the whole
  // job.
  if (s.booklet != 0 || s.nup > 1) {
    tray = j.firstTray;
  } else if (interposer) {
    // In a two-sided job the interposer sheet takes pages 0 and 1, but only page 0 when
    // coverFromInterposer is set. Afterwards the mode is cleared and the normal trays apply.
    const bool firstSide =
        s.sides == 2 ? j.physicalPages == 0 || (j.physicalPages == 1 && s.coverFromInterposer == 0)
                     : j.physicalPages == 0;
    if (firstSide)
      tray = static_cast<WORD>(s.interposerTray);
    else
      s.interposerMode = 0;
  }
  *out = tray;
  return 0;
}

int PgCheckPaperChange(RenderPDev* pdev, BOOL* changed, BOOL* autoTray, BOOL* sidesChanged) {
  if (!RenderPDevIsValid(pdev) || changed == nullptr || autoTray == nullptr ||
      sidesChanged == nullptr)
    return -1;
  *changed = *autoTray = *sidesChanged = FALSE;
  JobSettings& s = pdev->jobSettings;
  PageLayout& l = pdev->layout;
  const bool tolvar = PdevIsTolvarDevice() != FALSE;
  // Taken before PgChooseInputTray runs, because that call may clear the mode while the
  // second-side test further down still needs the old state.
  const bool interposer = s.interposerMode == 1 || (tolvar && s.interposerMode == 3);
  if (s.trayPerPage != 0 || interposer) {
    WORD tray = kTrayAuto;
    if (PgChooseInputTray(pdev, &tray) != 0) tray = kTrayAuto;
    // Compared before the new tray is stored; the other way round no change would show.
    if (tray != l.inputTray) *changed = TRUE;
    l.inputTray = tray;
  }
  if (s.paperFollowsApplication != 0 &&
      (l.logical.code != l.physical.code || l.logical.width != l.physical.width ||
       l.logical.length != l.physical.length)) {
    // Without a device record for the request the physical paper stays as it is, yet the mismatch
    // is still reported as a change.
    if (pdev->jobState.defaultPaperSetup == 0) {
      // PgComputeLogicalLayout does not work out customSize, so the physical value is kept across
      // the copy; duplex checks depend on it.
      const SHORT custom = l.physical.customSize;
      l.physical = l.logical;
      l.physical.customSize = custom;
    }
    if (interposer && s.sides == 2 && pdev->jobState.physicalPages == 1 &&
        PgItem(pdev, 265, kItemTypeUInt16) == kTrayAuto)
      l.inputTray = kTrayAuto;
    *changed = TRUE;
  }
  // An automatic tray counts as a change on every call, even when the paper is the same.
  if (l.inputTray == kTrayAuto) {
    *autoTray = TRUE;
    *changed = TRUE;
  }
  // Manual duplex turns the stack over: the whole job must be on the first sheet's paper.
  if (tolvar && s.manualDuplex != 0) {
    PgPageRange& r = pdev->jobState.pageRange;
    // The first call records the paper and later ones compare with it.
    if (r.firstPaperKept == 0) {
      r.firstPaperKept = 1;
      r.firstPaperCode = l.physical.code;
      r.firstPaperWidth = l.physical.width;
      r.firstPaperLength = l.physical.length;
    } else if (r.firstPaperCode != l.physical.code || r.firstPaperWidth != l.physical.width ||
               r.firstPaperLength != l.physical.length) {
      // Switching manual duplex off also disables this check for later calls, so the change of
      // sides is reported once.
      s.manualDuplex = 0;
      pdev->jobState.extraHeaderPass = 1;
      *sidesChanged = TRUE;
    }
  }
  return 0;
}

// The return value is 0 in all cases. With full false, booklet and n-up jobs leave *code
// untouched, so the caller's value must already be valid.
int PgComputeDuplexDirection(const JobSettings* s, const PageLayout* l, DWORD* code, bool full) {
  if (s == nullptr || l == nullptr || code == nullptr) return 0;
  if (s->booklet != 0) {
    if (!full) return 0;
    const LONG a = l->bookletNup != 0 ? l->pageTurned : l->logical.turned;
    // Binding side 1 gives 3 for an unturned page and 2 for a turned one; side 2 gives 4 and 1.
    if (l->bookletBindingSide == 1)
      *code = a == 0 ? 3 : a == 1 ? 2 : 0;
    else if (l->bookletBindingSide == 2)
      *code = a == 1 ? 1 : a == 0 ? 4 : 0;
    else
      *code = 0;
    return 0;
  }
  if (s->nup < 2) {
    // A poster two columns wide and one row high swaps the usual codes: 3 upright and 1 turned,
    // where other jobs get 1 and 3.
    if (s->poster != 0 && s->posterColumns == 2 && s->posterRows == 1)
      *code = l->logical.turned == 0 ? 3 : 1;
    else
      *code = l->logical.turned == 0 ? 1 : l->logical.turned == 1 ? 3 : 0;
    return 0;
  }
  if (full) *code = l->pageTurned == 0 ? 1 : 3;
  return 0;
}

int PgMediaSourceCode(RenderPDev* pdev, WORD tray, BYTE* code) {
  if (!RenderPDevIsValid(pdev) || code == nullptr) return -1;
  // Stored before the lookup, so mediaSource holds the requested tray even when -1 is returned.
  pdev->jobState.mediaSource = tray;
  const DWORD query = 0x8002;
  const DWORD key = tray;
  int kind = 0;
  void* record = nullptr;
  if (pdev->ddd == nullptr ||
      DevDataQueryRecord(FALSE, pdev->ddd, pdev->cdd, query, &key, &kind, &record) != 0 ||
      record == nullptr)
    return -1;
  auto* r = static_cast<DevDataRecord*>(record);
  int result = -1;
  // Only a kind 5 record carries the code. The record is freed below whether or not it fits.
  if (r->kind == 5) {
    *code = static_cast<BYTE>(static_cast<DevDataMappingRecord*>(r)->w);
    result = 0;
  }
  DevDataFreeRecord(&r, -1);
  return result;
}

int PgMediaSize(RenderPDev* pdev, const PaperGeometry* paper, BYTE* code, FLOAT* width,
                FLOAT* length) {
  if (!RenderPDevIsValid(pdev) || paper == nullptr || code == nullptr || width == nullptr ||
      length == nullptr)
    return -1;
  const DevDataPaperRecord* r = PaperRecord(pdev->devicePaper.deviceRecord);
  if (r == nullptr) return -1;
  BYTE letter = r->b;
  // Equal ends of the size range mean a fixed size. A record with a real range is accepted only
  // with the letter 'Q', which sends explicit dimensions.
  const bool fixed = r->c.first.a == r->c.second.a && r->c.first.b == r->c.second.b;
  if (!fixed && letter != 'Q') return -1;
  // A sheet of 210 by 297 mm goes out under code 2 with zero dimensions. Other 'Q' sizes are given
  // in millimetres, so 2159 becomes 215.9.
  if (letter == 'Q' && paper->width == 2100 && paper->length == 2970) letter = 2;
  *code = letter;
  if (letter != 'Q') {
    *width = *length = 0.0f;
    return 0;
  }
  *width = static_cast<FLOAT>(paper->width) / 10.0f;
  *length = static_cast<FLOAT>(paper->length) / 10.0f;
  return 0;
}

// The answer is true unless a record says otherwise: a missing record, another kind or device data
// below version 512 all allow the use.
bool RmTrayRecordFlag(RenderPDev* pdev, WORD id, DWORD kind) {
  if (!RenderPDevIsValid(pdev) || pdev->ddd == nullptr) return true;
  const DWORD key = id;
  int found = 0;
  void* record = nullptr;
  if (DevDataQueryRecord(FALSE, pdev->ddd, pdev->cdd, kind, &key, &found, &record) != 0 ||
      record == nullptr)
    return true;
  auto* r = static_cast<DevDataRecord*>(record);
  bool flag = true;
  RmEnterLock(kRmLockDeviceData);
  const DWORD version = DevDataGetProcessVersion();
  RmLeaveLock(kRmLockDeviceData);
  if (version >= 512 && (r->kind == 5 || r->kind == 6))
    flag = static_cast<DevDataMappingRecord*>(r)->b != 0;
  // The flag is read from the record, so the record can be freed only now.
  DevDataFreeRecord(&r, -1);
  return flag;
}

// A null paper stands for the current physical one. The tray is judged first, then the paper type,
// and both must agree.
bool PgTrayAllowsDuplex(RenderPDev* pdev, const PaperGeometry* paper, WORD tray) {
  if (!RenderPDevIsValid(pdev)) return false;
  if (paper == nullptr) paper = &pdev->layout.physical;
  if (tray == kTrayAuto) {
    // With an automatic tray there is no tray record to ask, so only the paper's customSize
    // decides.
    if (paper->customSize == 0) return false;
  } else {
    // Tray 0 skips the record lookup and goes straight on to the paper type.
    if (tray != 0 && !RmTrayRecordFlag(pdev, tray, 0x8002)) return false;
    if (tray == kTrayManual) {
      if (paper->customSize == 0) return false;
      char option[64] = {};
      // The bypass paper type can forbid duplex only if the device reports the feature; without it
      // this test is passed over.
      if (PdevGetFeatureValue(pdev->pdevObject, "BypassPaperType", sizeof option, option) == 1 &&
          PdevIsBypassPaperTypeAllowed(pdev->pdevObject, option) != 1)
        return false;
    }
  }
  const WORD paperType = static_cast<WORD>(PgItem(pdev, 266, kItemTypeUInt16));
  // Paper type 0 is accepted without a lookup; other types are looked up with query 0x8003.
  return paperType == 0 || RmTrayRecordFlag(pdev, paperType, 0x8003);
}

// Capability 16 is reported as present even without a context, and other bits need one. The answer
// is in *flag, as the return value is 0 in all cases.
int RmHasCapability(RenderPDev* pdev, DWORD bit, BOOL* flag) {
  if (flag == nullptr) return 0;
  *flag = bit == 16
              ? TRUE
              : (pdev != nullptr && RmIsCapabilitySupported(pdev->pdevObject, bit) ? TRUE : FALSE);
  return 0;
}

// A failing step is noted in result and the rest still run, so the context is filled as far as
// possible even when -1 is returned.
int PgInitJob(RenderPDev* pdev) {
  if (!RenderPDevIsValid(pdev)) return -1;
  int result = 0;
  if (EscApplyLayoutSettings(pdev) != 0) result = -1;
  // The job owner's values of the private escapes go into the job information.
  COemPDEVUni* object = pdev->pdevObject;
  if (object != nullptr && object->GetDocumentInfo() != nullptr) {
    JobInfoRecord& record = object->GetDocumentInfo()->jobInfo;
    // The record gets its model manager before the owner values are set on it.
    record.SetDeviceModelMgr(object->GetDeviceModelMgr());
    if (!JobInfoSetJobOwnerInfo(&record, pdev->jobOwnerInfo)) result = -1;
  }
  const DWORD protocolClass = RmGetProtocolClass(pdev);
  // While the job holds anti-copy marking data, item 1339 reads 1 for the settings read.
  const bool marking = pdev->qmbData != nullptr && pdev->qmbSize != 0;
  DWORD saved1339 = 0;
  if (marking) {
    // Kept so that the temporary 1 does not outlast the settings read. The item is put back below
    // even if that read fails.
    saved1339 = static_cast<DWORD>(PgItem(pdev, 1339, kItemTypeInt16));
    const DWORD one = 1;
    ItemWrite(1339, pdev, &one);
  }
  // Must precede the layout steps, which use borderless, userMarginsOn, booklet, nup and the
  // interposer settings from here.
  if (PgReadJobSettings(&pdev->jobSettings, pdev, protocolClass) != 0) result = -1;
  if (marking) ItemWrite(1339, pdev, &saved1339);
  PageLayout& l = pdev->layout;
  LONG dpi = PgItem(pdev, 20, kItemTypeInt16);
  if (dpi <= 0) dpi = 600;
  l.xResolution = l.yResolution = static_cast<SHORT>(dpi);
  if (PgItem(pdev, 21, kItemTypeInt16) > 0)
    l.yResolution = static_cast<SHORT>(PgItem(pdev, 21, kItemTypeInt16));
  if (PgComputeLogicalLayout(pdev, &l) != 0) result = -1;
  // Needs the logical layout for aligning the offsets, and in turn supplies the paper that the
  // tray choice checks for duplex.
  if (PgComputePhysicalLayout(pdev, &l.physical) != 0) result = -1;
  WORD tray = 0;
  if (PgChooseInputTray(pdev, &tray) != 0) result = -1;
  l.inputTray = tray;
  if (PgReadPageLayout(&l, pdev, &pdev->jobSettings) != 0) result = -1;
  PgJobState& j = pdev->jobState;
  // A physicalPages of 0 makes the next PgChooseInputTray call count as the job's first page.
  // defaultPaperSetup, set by the logical layout, is not reset here.
  j.physicalPages = j.logicalPages = j.pagesOnSide = j.sideIndex = 0;
  j.sheets = 0;
  j.headerFooterPage = 1;
  j.logicalCountValid = 1;
  j.stampMode = j.headerMode = 0;
  // Comes after the layout read because it needs pageTurned, and asks for the full answer so that
  // booklet and n-up jobs get a code as well.
  PgComputeDuplexDirection(&pdev->jobSettings, &l, &pdev->pageDirectionCode, true);
  if (ColorMatchCreate(&pdev->colorMatch, pdev, pdev->reservedBlock, RmGetResourceModule(),
                       pdev->printer) != 0)
    result = -1;
  return result;
}

}  // namespace Qvpf
