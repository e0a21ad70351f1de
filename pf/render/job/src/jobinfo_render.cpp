// pf/render/job/src/jobinfo_render.cpp - the job-information comment record of a render
// context, filled from its job settings, page layout, counters and page state

#include "qvrender/jobinfo_render.h"

#include "qvrender/rm_items.h"

namespace Qvpf {

// The context stores the record as an untyped pointer, and this is the one place that casts it
// back. Null stands for both no context and no record.
JobInfoComments* JobInfoOf(RenderPDev* pdev) {
  return pdev != nullptr ? static_cast<JobInfoComments*>(pdev->jobState.jobInfo) : nullptr;
}

// A record that already exists is kept with its contents; a repeated call only sets the line end
// again.
int JobInfoCreate(RenderPDev* pdev) {
  if (pdev == nullptr) return -1;
  if (pdev->jobState.jobInfo == nullptr) {
    JobInfoComments* record = JobInfoNewComments();
    if (record == nullptr) return -1;
    pdev->jobState.jobInfo = record;
  }
  JobInfoSetLineEnd(JobInfoOf(pdev));
  return 0;
}

// Takes a snapshot of the settings, layout and page state as they are at the call, so these must
// already describe the page being added. Without a record the answer is -1.
int JobInfoAddPage(RenderPDev* pdev, BOOL customSize) {
  JobInfoComments* record = JobInfoOf(pdev);
  if (record == nullptr) return -1;
  const JobSettings& s = pdev->jobSettings;
  const PageLayout& l = pdev->layout;
  const JobInfoRenderState& st = pdev->jobInfoState;
  // Zeroed first, so any input field not assigned below reaches the record as 0.
  JobInfoPageInput in{};
  in.paperWidth = l.physical.width;
  in.paperLength = l.physical.length;
  in.customSize = customSize;
  in.colorMode = s.colorMode;
  in.contentKind = st.pageContentKind;
  in.detectedColor = pdev->jobState.pageColorMode;
  in.colorCount = st.pageColorCount;
  in.colorCountSwitch = st.colorCountSwitch;
  in.paperSource = l.inputTray;
  in.booklet = s.booklet;
  in.pageDuplexSwitch = st.pageDuplexSwitch;
  in.pageDuplex = st.pageDuplex;
  in.setupDuplex = l.duplexBinding;
  return JobInfoAppendPage(record, in);
}

int JobInfoAddInsertedPage(RenderPDev* pdev) {
  JobInfoComments* record = JobInfoOf(pdev);
  if (record == nullptr) return -1;
  const JobInfoRenderState& st = pdev->jobInfoState;
  if (JobInfoAppendInsertedPage(record, st.coverPageItem, st.coverPageItemSize) != 0) return -1;
  // The sheet counter moves only after the page was appended, so a failed append leaves it
  // unchanged. JobInfoSetJobValues later reports this counter.
  ++pdev->jobState.sheets;
  return 0;
}

// Having no record is not an error here and answers 0, unlike the two page functions, which answer
// -1.
int JobInfoSetJobValues(RenderPDev* pdev) {
  JobInfoComments* record = JobInfoOf(pdev);
  if (record == nullptr) return 0;
  const JobSettings& s = pdev->jobSettings;
  const PageLayout& l = pdev->layout;
  const PgJobState& j = pdev->jobState;
  const JobInfoRenderState& st = pdev->jobInfoState;
  JobInfoJobInput in{};
  // The class keeps major and minor in its two high bytes.
  in.protocolVersion = s.protocolClass >> 8;
  in.colorMode = s.colorMode;
  in.dualColor = s.dualColor;
  in.poster = s.poster;
  in.posterAcross = s.posterColumns;
  in.posterDown = s.posterRows;
  in.booklet = s.booklet;
  in.bookletDivision = s.bookletKind;
  in.bookletThreshold = s.bookletSubset;
  in.copies = s.copies;
  in.driverRepeatsCopies = s.driverCollation;
  in.collate = s.collate;
  in.reverseOrder = s.reverseOrder;
  in.tonerSave = s.item1320;
  in.jobType = s.jobType;
  in.slipSheet = st.slipSheet;
  in.stapleOn = s.stapleInMenu;
  in.punchOn = s.punchInMenu;
  in.extended = s.commentExtension;
  in.landscape = s.landscapeItem;
  in.saddleStitch = s.biFoldMultiple;
  in.staplePosition = s.stapleCode;
  in.punchHoles = s.item445;
  in.punchLocation = s.punchCode;
  in.mixedSize = static_cast<LONG>(s.mixedSizePattern);
  in.emphasis = s.emphasisPrint;
  in.pagesPerSheet = s.nup;
  in.nupOrder = l.nupOrder;
  in.duplexCode = l.duplexBinding;
  in.rotationCode = st.rotationCode;
  in.bindingEdge = l.bindingEdge;
  in.faxOn = st.faxOn;
  in.faxSendMode = st.faxSendMode;
  in.faxCoverPage = st.faxCoverPage;
  in.faxDeferred = st.faxDeferred;
  // The counters are copied at this moment, so pages added after the call are not in these totals
  // unless it is made again.
  in.sheets = j.sheets;
  in.bookletPages = st.bookletPages;
  in.logicalPages = j.logicalPages;
  in.logicalValid = static_cast<LONG>(j.logicalCountValid);
  // Any non-zero item value is reduced to 1.
  in.passThrough = ItemGetValue(pdev, 1358, kItemType32) != 0 ? 1 : 0;
  JobInfoApplyJobValues(record, in);
  return 0;
}

// Clearing the pointer keeps JobInfoOf from returning the freed record and lets a later
// JobInfoCreate allocate a new one.
void JobInfoDestroy(RenderPDev* pdev) {
  if (pdev == nullptr) return;
  JobInfoFreeComments(JobInfoOf(pdev));
  pdev->jobState.jobInfo = nullptr;
}

}  // namespace Qvpf
