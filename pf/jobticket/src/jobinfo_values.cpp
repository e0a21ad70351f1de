// pf/jobticket/src/jobinfo_values.cpp - the job values and page entries of the comment
// record, mapped from the render module's values

#include "qvjobticket/jobinfo_comments.h"

#include <cstdio>
#include <cstring>

namespace Qvpf {

namespace jobinfo_values {

// Turns the render module's job and page settings into numbered record values, where a value
// counts only once its presence flag is set. JobInfoApplyJobValues fills the job-wide values and
// calls on the helpers for stored type, sheet estimate and extended values. JobInfoAppendPage and
// JobInfoAppendInsertedPage add an entry to the record's page list, fill it, and raise the
// presence flags, which belong to the record and not to the entry.
void Set(JobInfoComments* r, int key, uint32_t value) {
  r->value[key] = value;
  r->present[key] = 1;
}

// A deferred fax wins over the job type, and type 7 gives the same 3. Type 6 falls to 0 here
// because JobInfoApplyJobValues reports it through kJiJobType instead.
uint32_t StoredJobType(const JobInfoJobInput& in) {
  if (in.faxOn != 0 && in.faxDeferred != 0) return 3;
  switch (in.jobType) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 5;
    case 4: return 6;
    case 5: return 7;
    case 7: return 3;
    default: return 0;
  }
}

uint32_t Clamp32(unsigned long long v) { return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : uint32_t(v); }

// The first matching case decides: booklet, poster, fax with cover page, then plain copies times
// sheets. Zero or negative copies count as 0, and results past 32 bits stay at 0xFFFFFFFF instead
// of wrapping.
uint32_t EstimatedSheets(const JobInfoJobInput& in) {
  using U = unsigned long long;
  const U copies = in.copies > 0 ? U(in.copies) : 0;
  const U sheets = in.sheets;
  // Four booklet pages share a sheet, rounded up: 10 pages in 2 copies give 13 / 4 = 3, times 2 =
  // 6.
  if (in.booklet != 0) return Clamp32((U(in.bookletPages) + 3) / 4 * copies);
  if (in.poster != 0) {
    const U across = in.posterAcross > 0 ? U(in.posterAcross) : 0;
    const U down = in.posterDown > 0 ? U(in.posterDown) : 0;
    // Up to 2^16 x 2^31 x 2^31 x 2^32 overflows even 64 bits: cap step by step.
    U v = copies * across;
    v = v > 0xFFFFFFFFull ? 0xFFFFFFFFull : v;
    v *= down;
    v = v > 0xFFFFFFFFull ? 0xFFFFFFFFull : v;
    return Clamp32(v * sheets);
  }
  // Copies do not enter the fax estimate; the cover page adds one sheet.
  if (in.faxOn != 0 && in.faxCoverPage != 0 && in.faxSendMode != 1) return Clamp32(sheets + 1);
  return Clamp32(copies * sheets);
}

void SetExtended(JobInfoComments* r, const JobInfoJobInput& in) {
  const LONG rot = in.rotationCode;
  // The rotation code picks the flipped variant: 2 or 3 turns portrait 1 into 2, while 1 or 3
  // turns landscape 3 into 4.
  if (in.landscape == 0)
    Set(r, kJiOrientation, rot == 2 || rot == 3 ? 2 : 1);
  else
    Set(r, kJiOrientation, rot == 1 || rot == 3 ? 4 : 3);
  // Two pages per sheet accept orders 1 and 2, four or more accept 3 to 6. For another combination
  // the value is not set, so its presence flag stays as it was.
  if (in.pagesPerSheet == 2) {
    if (in.nupOrder == 1 || in.nupOrder == 2) Set(r, kJiNupEx, uint32_t(in.nupOrder));
  } else if (in.pagesPerSheet >= 4) {
    if (in.nupOrder >= 3 && in.nupOrder <= 6) Set(r, kJiNupEx, uint32_t(in.nupOrder));
  }
  Set(r, kJiSaddleStaple, in.saddleStitch != 0 ? 1 : 0);
  JobInfoSetStaplePosition(r, in.staplePosition);
  JobInfoSetPunchPosition(r, in.punchOn, in.punchHoles, in.punchLocation);
  if (in.mixedSize >= 1 && in.mixedSize <= 3) Set(r, kJiMixedSizeType, uint32_t(in.mixedSize));
  // Indexed by the binding edge, so edge 1 is stored as 5; an edge outside 0 to 4 sets nothing.
  static constexpr uint32_t kBind[] = {1, 5, 3, 2, 4};
  if (in.bindingEdge >= 0 && in.bindingEdge <= 4) Set(r, kJiBindMargin, kBind[in.bindingEdge]);
  Set(r, kJiCud, in.emphasis != 0 ? 1 : 0);
}

}  // namespace jobinfo_values

// Looks the code up in a fixed table, so 0x202 is stored as 6. A code without a row leaves the
// record unchanged.
void JobInfoSetStaplePosition(JobInfoComments* record, LONG code) {
  struct Row {
    LONG code;
    uint32_t value;
  };
  static constexpr Row kRows[] = {{0x101, 2},  {0x103, 1}, {0x104, 3},  {0x202, 6},
                                  {0x203, 7},  {0x204, 5}, {0x303, 8},  {0x404, 4},
                                  {0x909, 9},  {0xA0A, 11}, {0xB0B, 12}, {0xC0C, 10}};
  if (record == nullptr) return;
  for (const Row& row : kRows)
    if (row.code == code) jobinfo_values::Set(record, kJiStapleEx, row.value);
}

void JobInfoSetPunchPosition(JobInfoComments* record, LONG punchOn, LONG holes, LONG location) {
  if (record == nullptr || punchOn == 0) return;
  static constexpr uint32_t kHoles[] = {1, 3, 2, 4};
  // Checked before the location is written, so a bad hole index leaves both punch fields
  // untouched. An unknown location still records the hole count, with location 0.
  if (holes < 0 || holes > 3) return;
  switch (location) {
    case 0x101: record->punchLocation = 1; break;
    case 0x202: record->punchLocation = 3; break;
    case 0x303: record->punchLocation = 4; break;
    case 0x404: record->punchLocation = 2; break;
    default: record->punchLocation = 0; break;
  }
  jobinfo_values::Set(record, kJiPunchEx, kHoles[holes]);
}

void JobInfoApplyJobValues(JobInfoComments* record, const JobInfoJobInput& in) {
  using jobinfo_values::Set;
  if (record == nullptr) return;
  JobInfoComments* r = record;
  Set(r, kJiPdlType, 3);
  // One byte per part, with the top byte dropped: 0x00030201 becomes "3.2.1".
  const DWORD v = in.protocolVersion;
  std::snprintf(r->pdlVersion, sizeof r->pdlVersion, "%d.%d.%d", int((v >> 16) & 0xFF),
                int((v >> 8) & 0xFF), int(v & 0xFF));
  Set(r, kJiJobType, (in.faxOn != 0 && in.faxSendMode != 1) || in.jobType == 6 ? 1 : 0);
  Set(r, kJiStoredJobType, jobinfo_values::StoredJobType(in));
  // At most one of the two counts carries the copies: the job count for collated jobs or job type
  // 2, else the page count. Both stay 1 when the driver repeats the pages itself, or the copies
  // would be counted twice.
  uint32_t jobCopies = 1, pageCopies = 1;
  if (in.driverRepeatsCopies != 0) {
  } else if (in.collate != 0 || in.jobType == 2) {
    jobCopies = uint32_t(in.copies);
  } else {
    pageCopies = uint32_t(in.copies);
  }
  Set(r, kJiJobCopies, jobCopies);
  Set(r, kJiPageCopies, pageCopies);
  // A booklet forces 2 whatever the duplex code says. Otherwise codes 1 and 2 swap to 2 and 1.
  if (in.booklet != 0)
    Set(r, kJiDuplexType, 2);
  else
    Set(r, kJiDuplexType, in.duplexCode == 1 ? 2 : in.duplexCode == 2 ? 1 : 0);
  // Dual colour is looked at only when the colour mode is 0; mode 0 without it keeps the default
  // 1.
  uint32_t color = 1;
  if (in.colorMode == 1)
    color = 0;
  else if (in.colorMode == 2)
    color = 1;
  else if (in.colorMode != 0)
    color = 2;
  else if (in.dualColor != 0)
    color = 3;
  Set(r, kJiColorMode, color);
  Set(r, kJiNup, uint32_t(in.pagesPerSheet));
  Set(r, kJiPoster, in.poster != 0 ? uint32_t(in.posterAcross * in.posterDown) : 1);
  uint32_t booklet = 0;
  // The threshold is taken from the input only for divisions 1 and 2 and is otherwise 1.
  int32_t threshold = 1;
  if (in.booklet != 0) {
    booklet = in.bookletDivision == 0   ? 1
              : in.bookletDivision == 1 ? 2
              : in.bookletDivision == 2 ? 3
                                        : 0;
    if (booklet >= 2) threshold = in.bookletThreshold;
  }
  r->bookletThreshold = threshold;
  Set(r, kJiBookletType, booklet);
  Set(r, kJiPageOrder, in.reverseOrder != 0 ? 1 : 0);
  // Staple and punch are stored inverted: 0 means on and 1 means off, unlike the other switches
  // here.
  Set(r, kJiStaple, in.stapleOn != 0 ? 0 : 1);
  Set(r, kJiPunch, in.punchOn != 0 ? 0 : 1);
  Set(r, kJiSlipSheet, in.slipSheet == 1 ? 1 : in.slipSheet == 2 ? 2 : 0);
  Set(r, kJiTonerSave, in.tonerSave != 0 ? 1 : 0);
  if (in.logicalValid != 0) Set(r, kJiLogicalPages, in.logicalPages);
  Set(r, kJiEstimatedSheets, jobinfo_values::EstimatedSheets(in));
  Set(r, kJiPassThrough, in.passThrough != 0 ? 1 : 0);
  if (in.extended != 0) jobinfo_values::SetExtended(r, in);
}

// Takes sizes in tenths and puts the shorter side first, so 2794 by 2159 gives "215.9X279.4" in
// either orientation. Negative sides become 0, and a custom size gets a leading "*". Returns the
// length written.
int JobInfoFormatPageSize(LONG width, LONG length, BOOL custom, char out[16]) {
  if (out == nullptr) return 0;
  LONG a = width < length ? width : length;
  LONG b = width < length ? length : width;
  if (a < 0) a = 0;
  if (b < 0) b = 0;
  char text[64];
  std::snprintf(text, sizeof text, custom ? "*%ld.%ldX%ld.%ld" : "%ld.%ldX%ld.%ld",
                static_cast<long>(a / 10), static_cast<long>(a % 10), static_cast<long>(b / 10),
                static_cast<long>(b % 10));
  // Longer text is cut to 15 characters so that the terminator still fits in the 16 bytes of the
  // caller's buffer.
  const size_t n = std::strlen(text) < 15 ? std::strlen(text) : 15;
  std::memcpy(out, text, n);
  out[n] = 0;
  return static_cast<int>(n);
}

void JobInfoSetPageSize(JobInfoComments* record, JobInfoPageEntry* entry, const char* text) {
  if (record == nullptr || entry == nullptr || text == nullptr) return;
  const size_t n = strnlen(text, 15);
  std::memcpy(entry->size, text, n);
  entry->size[n] = 0;
  record->present[kJiPartSize] = 1;
}

// Content kind 0 settles the mode first, then an explicit colour mode. Only colour mode 0 falls
// back on content kind 1 and at last on the detected colour.
void JobInfoSetPageMode(JobInfoComments* record, JobInfoPageEntry* entry,
                        const JobInfoPageInput& in) {
  if (record == nullptr || entry == nullptr) return;
  int32_t mode = 0;
  if (in.contentKind == 0)
    mode = 3;
  else if (in.colorMode == 2)
    mode = 1;
  else if (in.colorMode == 1)
    mode = 2;
  else if (in.colorMode != 0)
    mode = 0;
  else if (in.contentKind == 1)
    mode = 2;
  else
    mode = in.detectedColor == 2 ? 1 : 2;
  entry->mode = mode;
  // A colour count is kept only for mode 1; other modes store 0, yet the part is still marked
  // present.
  entry->colors = in.colorCountSwitch != 0 && mode == 1 ? in.colorCount : 0;
  record->present[kJiPartMode] = record->present[kJiPartColors] = 1;
}

// Several source codes share a tray, for example 3 and 271 both give tray 2. A code without a row
// gives 32768.
int32_t JobInfoTrayOfSource(LONG paperSource) {
  struct Row {
    LONG code;
    int32_t tray;
  };
  static constexpr Row kRows[] = {{7, 0},     {1, 1},     {272, 1},   {3, 2},     {271, 2},
                                  {2, 3},     {261, 3},   {257, 4},   {262, 4},   {4, 5},
                                  {260, 5},   {277, 5},   {273, 6},   {274, 6},   {275, 6},
                                  {283, 6},   {268, 7},   {276, 7},   {264, 8},   {265, 201},
                                  {266, 202}, {267, 203}};
  for (const Row& row : kRows)
    if (row.code == paperSource) return row.tray;
  return 32768;
}

void JobInfoSetPageTray(JobInfoComments* record, JobInfoPageEntry* entry, LONG paperSource) {
  if (record == nullptr || entry == nullptr) return;
  entry->tray = JobInfoTrayOfSource(paperSource);
  record->present[kJiPartTray] = 1;
}

// Returns -1 without a page list or when no entry could be appended, before any presence flag
// changes.
int JobInfoAppendPage(JobInfoComments* record, const JobInfoPageInput& in) {
  if (record == nullptr || record->pages == nullptr) return -1;
  JobInfoPageEntry* e = record->pages->Append();
  if (e == nullptr) return -1;
  char size[16];
  JobInfoFormatPageSize(in.paperWidth, in.paperLength, in.customSize, size);
  JobInfoSetPageSize(record, e, size);
  JobInfoSetPageMode(record, e, in);
  JobInfoSetPageTray(record, e, in.paperSource);
  // Booklet comes first, then the page's own duplex, then the setup's. The two codes differ: page
  // duplex 2 and 3 give 1 and 2, while setup duplex 1 and 2 give 2 and 1.
  if (in.booklet != 0)
    e->duplex = 2;
  else if (in.pageDuplexSwitch != 0)
    e->duplex = in.pageDuplex == 2 ? 1 : in.pageDuplex == 3 ? 2 : 0;
  else
    e->duplex = in.setupDuplex == 1 ? 2 : in.setupDuplex == 2 ? 1 : 0;
  record->present[kJiPartDuplex] = 1;
  return 0;
}

int JobInfoAppendInsertedPage(JobInfoComments* record, const BYTE* item, size_t itemSize) {
  if (record == nullptr || record->pages == nullptr) return -1;
  JobInfoPageEntry* e = record->pages->Append();
  if (e == nullptr) return -1;
  // Byte 13 is read only when the item holds it.
  const int kind = item != nullptr && itemSize >= 14 ? item[13] : -1;
  // Another kind, or an item shorter than 14 bytes, leaves the size as Append gave it and does not
  // raise the size flag.
  if (kind == 2)
    JobInfoSetPageSize(record, e, "210.0X297.0");
  else if (kind == 0)
    JobInfoSetPageSize(record, e, "215.9X279.4");
  e->mode = 2;
  record->present[kJiPartMode] = record->present[kJiPartColors] = 1;
  // Tray, duplex and colour count are marked present with the values the new entry already holds.
  record->present[kJiPartTray] = record->present[kJiPartDuplex] = 1;
  return 0;
}

}  // namespace Qvpf
