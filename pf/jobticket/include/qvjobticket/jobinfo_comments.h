// pf/jobticket/include/qvjobticket/jobinfo_comments.h - the job-information comment record
// The render module collects a job's values and one entry per physical page in a
// JobInfoComments record; at the end of the job the writer turns it into the
// "@PJL COMMENT QVJOBINFO " lines of the trailer, piece by piece into the caller's buffer.
// Results: 0 or -1; the text helpers a length, -310 (missing or too small buffer, failed
// copy) or -340 (failed conversion to the ANSI code page).
#pragma once

#include "win/types.h"

#include <cstddef>
#include <cstdint>

namespace Qvpf {

inline constexpr int kJobInfoBadBuffer = -310;
inline constexpr int kJobInfoBadConversion = -340;

/// Key indices of the record, in writing order; 39 and up are the page-line parts.
enum JobInfoKey : int {
  kJiVersion = 1,
  kJiBegin = 2,
  kJiPdlType = 3,
  kJiJobType = 4,
  kJiStoredJobType = 5,
  kJiJobCopies = 6,
  kJiPageCopies = 7,
  kJiDuplexType = 8,
  kJiColorMode = 9,
  kJiNup = 10,
  kJiNupEx = 11,
  kJiPoster = 12,
  kJiBookletType = 13,
  kJiPageOrder = 15,
  kJiStaple = 16,
  kJiStapleEx = 18,
  kJiSaddleStaple = 19,
  kJiPunch = 20,
  kJiPunchEx = 22,
  kJiSlipSheet = 24,
  kJiTonerSave = 25,
  kJiOrientation = 26,
  kJiMixedSizeType = 27,
  kJiBindMargin = 28,
  kJiCud = 29,
  kJiPhysicalPages = 30,
  kJiLogicalPages = 31,
  kJiEstimatedSheets = 32,
  kJiPassThrough = 33,
  kJiPageInfoBegin = 34,
  kJiPageInfo = 35,
  kJiPageInfoEnd = 36,
  kJiEnd = 37,
  kJiLastKey = 38,
  kJiPartSize = 39,
  kJiPartMode = 40,
  kJiPartColors = 41,
  kJiPartTray = 42,
  kJiPartDuplex = 43,
};
inline constexpr int kJobInfoKeySlots = 46;

/// One physical page (zero when created).
struct JobInfoPageEntry {
  int32_t mode;    ///< 0 UNKNOWN, 1 COLOR, 2 MONOCHROME, 3 EMPTY
  int32_t colors;  ///< colour count
  int32_t tray;    ///< tray number written in INTRAY
  int32_t duplex;  ///< 0 SIMPLEX, 1 DUPLEX, 2 TUMBLE
  char size[16];   ///< paper-size text, at most 15 characters
};

/// The page entries in the order they were added, numbered from 1. Storage grows by 100
/// entries in blocks of at most 1600, so growing copies at most one block.
class JobInfoPageTable {
 public:
  static constexpr uint32_t kGrowth = 100;
  static constexpr uint32_t kBlockEntries = 1600;

  JobInfoPageTable() = default;
  ~JobInfoPageTable();
  JobInfoPageTable(const JobInfoPageTable&) = delete;
  JobInfoPageTable& operator=(const JobInfoPageTable&) = delete;

  /// Room for the first 100 entries. False when it cannot be had.
  bool Init();
  /// Adds a zeroed entry at the end and makes it current; null (entries kept) when
  /// memory for a block or the block list cannot be had.
  JobInfoPageEntry* Append();
  /// Makes entry \p number (1-based) current; null when there is no such entry.
  JobInfoPageEntry* Seek(uint32_t number);
  const JobInfoPageEntry* At(uint32_t number) const;
  JobInfoPageEntry* Current() const { return m_current; }

  uint32_t Count() const { return m_count; }
  uint32_t Room() const { return m_room; }
  uint32_t Blocks() const { return m_blocksUsed; }

 private:
  bool Grow();

  JobInfoPageEntry** m_blocks = nullptr;
  uint32_t m_blocksUsed = 0;
  uint32_t m_blocksAllocated = 0;
  uint32_t m_count = 0;
  uint32_t m_room = 0;
  JobInfoPageEntry* m_current = nullptr;
};

/// The comment record of one render context.
struct JobInfoComments {
  JobInfoPageTable* pages = nullptr;  ///< owned
  uint32_t value[kJobInfoKeySlots] = {};
  uint32_t present[kJobInfoKeySlots] = {};
  char pdlVersion[65] = {};     ///< version text of PDLTYPE
  int32_t bookletThreshold = 0;  ///< second value of BOOKLETTYPE
  int32_t punchLocation = 0;     ///< second value of PUNCHEX
  BYTE lineEnd[2] = {};
  uint32_t lineEndCount = 0;
  // The writer's position.
  uint32_t nextKey = 0;
  uint32_t nextPage = 0;
  uint32_t entriesAtStart = 0;
};

/// A new record with its page table and VERSION, BEGIN and END present; null when memory
/// cannot be had.
JobInfoComments* JobInfoNewComments();
/// Frees the record with its page table (null is ignored).
void JobInfoFreeComments(JobInfoComments* record);
/// Frees every block and the table.
void JobInfoFreeTable(JobInfoPageTable* table);
/// Sets the line end to LF.
void JobInfoSetLineEnd(JobInfoComments* record);

/// Writes the next whole lines into \p buffer of \p size bytes. \returns the bytes
/// written, with \p *more 1 while lines remain; -1 for a missing record or buffer, or
/// when the buffer cannot hold the next line.
int JobInfoWriteComments(JobInfoComments* record, char* buffer, size_t size, int* more);
/// ESC "%-12345X" with a terminating zero. \returns 9, or -310.
int JobInfoWriteUel(char* buffer, size_t size);
/// \p text in the ANSI code page with its terminator into \p buffer. \returns its length,
/// -340 when the conversion fails, -310 when it does not fit or a pointer is missing.
int JobInfoAppendAnsi(const WCHAR* text, char* buffer, size_t size);

// --- Values of the render module -------------------------------------------------------

/// The job values the render module holds at the end of the job.
struct JobInfoJobInput {
  DWORD protocolVersion;  ///< major in bits 16-23, minor 8-15, revision 0-7
  LONG colorMode;         ///< 0 automatic, 1 black and white, 2 colour
  LONG dualColor;         ///< 0 when dual-colour printing is off
  LONG poster, posterAcross, posterDown;
  LONG booklet, bookletDivision, bookletThreshold;
  LONG copies;
  LONG driverRepeatsCopies;
  LONG collate;
  LONG reverseOrder;
  LONG tonerSave;
  LONG jobType;    ///< 0 normal ... 7 DelayedPrint
  LONG slipSheet;  ///< 0 none, 1 empty sheets, 2 copy sheets
  LONG stapleOn, punchOn;
  LONG extended;  ///< "pfsst_PJLJobInfoCommentExtention" is "On"
  LONG landscape;
  LONG saddleStitch;
  LONG staplePosition;  ///< 0x101 ... 0xC0C
  LONG punchHoles;      ///< 0 two, 1 four, 2 three, 3 coil
  LONG punchLocation;   ///< 0x101 top, 0x202 bottom, 0x303 left, 0x404 right
  LONG mixedSize;       ///< 1 none, 2, 3
  LONG emphasis;        ///< 0 off
  // Page setup.
  LONG pagesPerSheet, nupOrder;
  LONG duplexCode;    ///< 1 short edge, 2 long edge
  LONG rotationCode;  ///< bit 1 rotate in landscape, bit 2 rotate in portrait
  LONG bindingEdge;   ///< 0 none, 1 left, 2 right, 3 top, 4 bottom
  // Fax output.
  LONG faxOn, faxSendMode, faxCoverPage, faxDeferred;
  // Counters.
  DWORD sheets;        ///< sheets written per copy
  DWORD bookletPages;  ///< pages placed in the booklet
  WORD logicalPages;
  LONG logicalValid;
  LONG passThrough;  ///< device data item 1358 is not 0
};

/// The values of a page entry.
struct JobInfoPageInput {
  LONG paperWidth, paperLength;  ///< tenths of a millimetre
  BOOL customSize;
  LONG colorMode;      ///< the job's colour mode
  LONG contentKind;    ///< 0 blank, 1 black only, other marked
  LONG detectedColor;  ///< 1 black and white, 2 colour
  LONG colorCount;
  LONG colorCountSwitch;
  LONG paperSource;  ///< DEVMODE bin number
  LONG booklet;
  LONG pageDuplexSwitch;
  LONG pageDuplex;   ///< 2 long edge, 3 short edge
  LONG setupDuplex;  ///< 1 short edge, 2 long edge
};

/// Fills the job keys (each with its present flag); a value outside its mapping leaves
/// its key unset.
void JobInfoApplyJobValues(JobInfoComments* record, const JobInfoJobInput& in);
/// Appends and fills a page entry. 0, or -1 without a record or when it cannot be added.
int JobInfoAppendPage(JobInfoComments* record, const JobInfoPageInput& in);
/// Appends the entry of an inserted fax cover page from its container item (size by
/// byte 13: 2 A4, 0 Letter). 0, or -1.
int JobInfoAppendInsertedPage(JobInfoComments* record, const BYTE* item, size_t itemSize);

/// STAPLEEX from the staple position code.
void JobInfoSetStaplePosition(JobInfoComments* record, LONG code);
/// PUNCHEX from the holes and location codes (nothing while punch is off).
void JobInfoSetPunchPosition(JobInfoComments* record, LONG punchOn, LONG holes, LONG location);
/// "%d.%dX%d.%d" of the two dimensions (tenths of a millimetre), the smaller first, "*"
/// before it for a custom size; cut to 15 characters. \returns its length.
int JobInfoFormatPageSize(LONG width, LONG length, BOOL custom, char out[16]);
void JobInfoSetPageMode(JobInfoComments* record, JobInfoPageEntry* entry,
                        const JobInfoPageInput& in);
/// The tray number of a paper-source code (32768 for an unlisted code).
int32_t JobInfoTrayOfSource(LONG paperSource);
void JobInfoSetPageTray(JobInfoComments* record, JobInfoPageEntry* entry, LONG paperSource);
void JobInfoSetPageSize(JobInfoComments* record, JobInfoPageEntry* entry, const char* text);

}  // namespace Qvpf
