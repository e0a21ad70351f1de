// pf/render/job/src/pg_jobheader.cpp - the job header and trailer of the job stream
// Header: the job-control text (XML job ticket, PJL lines), the PCL XL stream header
// line, BeginSession and the driver's job-log comments. Trailer: CloseDataSource and
// EndSession, the universal exit, the job-information comment lines and "@PJL EOJ".
// A form-file job is the bare PCL XL stream: no job control, session or log header.

#include "qvrender/pg_services.h"

#include "qvjobticket/jclmaker.h"
#include "qvrender/devdata.h"
#include "qvrender/document_info.h"
#include "qvrender/oem_pdev.h"
#include "qvrender/pg_job.h"
#include "qvrender/pdev_jcl.h"
#include "qvrender/pg_place.h"
#include "qvrender/pg_record.h"
#include "qvrender/pg_session.h"
#include "qvrender/rm_access.h"
#include "qvrender/rm_items.h"
#include "qvrender/rm_output.h"
#include "qvrender/xl_emit.h"
#include "qvrender/xl_writer.h"
#include "win/memory.h"
#include "win/system.h"
#include "win/text.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace Qvpf {

namespace pg_jobheader {

// Puts the opening and closing sections of a print job on the output stream. PgWriteJobHeader and
// PgWriteJobTrailer are the two ends; both read item 336 to see whether the job is a form file and
// leave out the steps such a job must not have. The header steps run in a fixed order and stop at
// the first failure, while the trailer carries on after a failed write and reports it at the end.
// PgWriteJobControl forwards to WriteHeaderControl or WriteTrailerControl, which send their text
// through Write.
constexpr DWORD kClassLow = 0x2000000u;
// Both bounds have a top byte of 2, which PgWriteStreamHeader masks off: the low bound prints as
// 0.0.0 and this one as 1.0.0.
constexpr DWORD kClassHigh = 0x2010000u;
constexpr BYTE kOpCloseDataSource = 0x49;
constexpr BYTE kOpEndSession = 0x42;
// Enough for "@PJL EOJ", a newline and a terminator, 10 bytes in all.
constexpr size_t kSmallBuffer = 14;
constexpr size_t kCommentBuffer = 513;

bool FormFile(const RenderPDev* pdev) { return ItemGetValue(pdev, 336, kItemType32) == 1; }

// An empty block counts as written and does not reach OutWrite. The caller must have checked that
// pdev->output is set.
int Write(RenderPDev* pdev, const void* bytes, size_t count) {
  if (count == 0) return 0;
  return OutWrite(pdev->output, static_cast<DWORD>(count), bytes) < 0 ? -1 : 0;
}

std::string Ansi(const WCHAR* text) {
  if (text == nullptr || text[0] == 0) return {};
  // The length -1 makes the count include the terminator, so "abc" gives 4; 0 means that the
  // conversion failed.
  const int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, -1, out.data(), n, nullptr, nullptr);
  // Drops the terminator that the conversion stored in the string, taking "abc" from size 4 to 3.
  out.resize(std::strlen(out.c_str()));
  return out;
}

/// A block of the context's private heap, freed when it goes.
struct HeapBuffer {
  // A missing heap and a failed allocation both leave bytes null, so users must test bytes before
  // writing to it.
  HeapBuffer(RenderPDev* pdev, size_t size)
      : heap(pdev->heap),
        bytes(heap != nullptr ? static_cast<char*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, size))
                              : nullptr) {}
  ~HeapBuffer() {
    if (bytes != nullptr) HeapFree(heap, 0, bytes);
  }
  // A copy would free the same block a second time.
  HeapBuffer(const HeapBuffer&) = delete;
  HeapBuffer& operator=(const HeapBuffer&) = delete;
  HANDLE heap;
  char* bytes;
};

/// The manual-duplex count handed to the job-control text (Tolvar family only).
WORD ManualDuplexCount(RenderPDev* pdev) {
  if (PdevIsTolvarDevice() == FALSE) return 0;
  const JobSettings& s = pdev->jobSettings;
  // 0xFFFF marks manual duplex as switched off, distinct from the 0 given for other devices.
  if (s.manualDuplex == 0) return 0xFFFF;
  const LONG counted = PgCountRecordedSides(pdev);
  const DWORD sides = counted > 0 ? DWORD(counted) : 0;
  const DWORD copies = s.driverCollation != 0 && s.copies > 0 ? DWORD(s.copies) : 1;
  // Ten recorded sides and three collated copies give 3 * (10 / 2) + 1 = 16. The division drops an
  // odd last side, so 7 sides and one copy give 4.
  return static_cast<WORD>(copies * (sides / 2) + 1);
}

int WriteHeaderControl(RenderPDev* pdev) {
  JclPageCounts counts;
  const JobSettings& s = pdev->jobSettings;
  const WORD recorded = pdev->output != nullptr ? pdev->output->recordedPages : 0;
  // The pages are passed as indexes 0 to recorded - 1, so a job with none recorded skips the call;
  // its last index would be -1.
  counts.bookletSheetSides =
      s.booklet != 0 && s.bookletDeviceFinishing != 0 && recorded != 0
          ? BookletSheetSides(0, LONG{recorded} - 1, s.coverFromInterposer != 0 ? TRUE : FALSE)
          : 0;
  counts.secondPassStartPage = ManualDuplexCount(pdev);
  BYTE* text = nullptr;
  DWORD size = 0;
  if (!PdevGetJclData(pdev->pdevObject, &text, &size, true, &counts)) return -1;
  const int result = Write(pdev, text, size);
  // Freed before the result is tested, so a failed write does not leak the text.
  GlobalFree(text);
  if (result != 0) return -1;
  // A fax cover page of the job information is written after the session start and
  // counted as an inserted page.
  DocumentInfoUni* info =
      pdev->pdevObject != nullptr ? pdev->pdevObject->GetDocumentInfo() : nullptr;
  uint32_t coverSize = 0;
  const BYTE* cover = info != nullptr ? info->jobInfo.GetAuxBuffer(0, &coverSize) : nullptr;
  // The first 4 bytes are read below, and coverSize - 8 is unsigned: a smaller item would wrap it
  // to a huge limit.
  if (cover != nullptr && coverSize >= 8) {
    pdev->jobInfoState.coverPageItem = cover;
    pdev->jobInfoState.coverPageItemSize = coverSize;
    DWORD used = 0;
    // With coverSize 108, a used value of 100 passes the next test and 101 does not. The inserted
    // page is counted either way.
    std::memcpy(&used, cover, sizeof used);
    // The page bytes are written only when the item really holds them.
    if (used <= coverSize - 8) pdev->pendingPageData = cover;
    JobInfoAddInsertedPage(pdev);
  }
  return 0;
}

int WriteTrailerControl(RenderPDev* pdev) {
  // Checked first, so that without a record not even the exit sequence goes out.
  JobInfoComments* record = JobInfoOf(pdev);
  if (record == nullptr) return -1;
  {
    HeapBuffer uel(pdev, kSmallBuffer);
    if (uel.bytes == nullptr) return -1;
    const int n = JobInfoWriteUel(uel.bytes, kSmallBuffer);
    if (n < 0 || Write(pdev, uel.bytes, size_t(n)) != 0) return -1;
  }
  {
    HeapBuffer lines(pdev, kCommentBuffer);
    if (lines.bytes == nullptr) return -1;
    int more = 1;
    while (more != 0) {
      // Cleared before each call, so the loop goes on only if JobInfoWriteComments asks for
      // another round with the same record.
      more = 0;
      const int n = JobInfoWriteComments(record, lines.bytes, kCommentBuffer, &more);
      if (n < 0 || Write(pdev, lines.bytes, size_t(n)) != 0) return -1;
    }
  }
  HeapBuffer eoj(pdev, kSmallBuffer);
  if (eoj.bytes == nullptr) return -1;
  const int a = JobInfoAppendAnsi(u"@PJL EOJ", eoj.bytes, kSmallBuffer);
  if (a < 0) return -1;
  // The first result serves as offset and as space used: after 8 characters the newline goes to
  // offset 8 with 6 bytes left.
  const int b = JobInfoAppendAnsi(u"\n", eoj.bytes + a, kSmallBuffer - size_t(a));
  if (b < 0) return -1;
  return Write(pdev, eoj.bytes, size_t(a + b));
}

}  // namespace pg_jobheader

using namespace pg_jobheader;

DWORD RmGetProtocolClass(RenderPDev* pdev) {
  if (pdev == nullptr) return kClassLow;
  const auto value = static_cast<DWORD>(ItemGetValueOrDefault(pdev, 8205, kItemTypeUInt32, 4));
  // A value between the bounds, such as 0x2008000, passes unchanged; a smaller one such as 4
  // becomes kClassLow.
  if (value < kClassLow) return kClassLow;
  return value > kClassHigh ? kClassHigh : value;
}

int PgWriteJobControl(RenderPDev* pdev, int header) {
  if (!RenderPDevIsValid(pdev) || pdev->output == nullptr) return -1;
  return header != 0 ? WriteHeaderControl(pdev) : WriteTrailerControl(pdev);
}

int PgWriteStreamHeader(RenderPDev* pdev) {
  if (!RenderPDevIsValid(pdev) || pdev->output == nullptr) return -1;
  const DWORD c = RmGetProtocolClass(pdev);
  char first[64];
  // At most 23 fixed characters and "255.255.255," make 35, so nothing is cut and n1 can serve as
  // the write count.
  const int n1 =
      std::snprintf(first, sizeof first, ") HP-PCL XL;2;1;QVXPL2-%u.%u.%u,",
                    unsigned((c >> 16) & 0xFF), unsigned((c >> 8) & 0xFF), unsigned(c & 0xFF));
  OSVERSIONINFOW v{};
  v.dwOSVersionInfoSize = sizeof v;
  // A failed version query is no error; the line then carries 5.0.
  if (!GetVersionExW(&v)) {
    v.dwMajorVersion = 5;
    v.dwMinorVersion = 0;
  }
  char second[64];
  // Completes the line begun in the first text: the final %c prints 10, the newline. The system
  // version is in hex, so 10.0 shows as a.0.
  const int n2 = std::snprintf(second, sizeof second, "%s%x.%x,%s%d.%d.%d.%d%c", "WINNT-",
                               unsigned(v.dwMajorVersion), unsigned(v.dwMinorVersion), "XPL2DRV-",
                               6, 7, 5, 1, 10);
  if (n1 <= 0 || n2 <= 0) return -1;
  return Write(pdev, first, size_t(n1)) | Write(pdev, second, size_t(n2));
}

int PgWriteJobLogHeader(RenderPDev* pdev) {
  if (!RenderPDevIsValid(pdev)) return -1;
  int result = PgWriteJobLogComment(pdev, u"", kJobLogStamp);
  // The view keeps the file name after the last backslash of the dependent file's path.
  const WCHAR* name = pdev->ddd != nullptr ? pdev->ddd->fileName : nullptr;
  OSVERSIONINFOW v{};
  v.dwOSVersionInfoSize = sizeof v;
  // Without a file name or a system version the two detail comments are left out, and that alone
  // is not a failure.
  if (name == nullptr || name[0] == 0 || !GetVersionExW(&v)) return result;
  const std::string file = Ansi(name);
  const std::string pack = Ansi(v.szCSDVersion);
  const unsigned long dddId = pdev->ddd->formatVersion;
  const unsigned long cddId = pdev->cdd != nullptr ? pdev->cdd->formatVersion : 0;
  // Read straight from the item, so the log shows the value before the clamp in
  // RmGetProtocolClass.
  const auto item = static_cast<unsigned long>(ItemGetValue(pdev, 8205, kItemTypeUInt32));
  char text[600];
  std::snprintf(text, sizeof text, "[%s:%lx:%lx][%lx:%lx:%lx:%lx:%s][%lx]", file.c_str(), dddId,
                cddId, static_cast<unsigned long>(v.dwMajorVersion),
                static_cast<unsigned long>(v.dwMinorVersion),
                static_cast<unsigned long>(v.dwBuildNumber),
                static_cast<unsigned long>(v.dwPlatformId), pack.c_str(), item);
  std::u16string wide;
  // The BYTE cast prevents sign extension: 0xE9 becomes 0x00E9, where a signed char would give
  // 0xFFE9.
  for (const char* p = text; *p != 0; ++p) wide += static_cast<char16_t>(BYTE(*p));
  // Or-ing keeps an earlier -1 while the remaining comments are still attempted.
  result |= PgWriteJobLogComment(pdev, wide.c_str(), kJobLogElapsed);
  result |= PgWriteJobLogComment(pdev, u"[PF06070501][DRV-x64]", kJobLogElapsed);
  return result;
}

int PgWriteJobHeader(RenderPDev* pdev, WORD) {
  if (!RenderPDevIsValid(pdev)) return -1;
  const bool form = FormFile(pdev);
  int result = 0;
  if (!form) result = PgWriteJobControl(pdev, 1);
  if (result == 0) result = PgWriteStreamHeader(pdev);
  if (result == 0 && !form) result = XlWriteBeginSession(pdev);
  if (result == 0 && !form) result = PgWriteJobLogHeader(pdev);
  // Independent of the form flag, so a form file can carry this comment too.
  if (result == 0 && ItemGetValue(pdev, 1358, kItemType32) != 0)
    result = XlWriteComment(pdev, "QVPT=01") < 0 ? -1 : 0;
  return result;
}

int PgWriteJobTrailer(RenderPDev* pdev) {
  if (!RenderPDevIsValid(pdev)) return -1;
  // The result is dropped: a failed log comment does not fail the trailer.
  PgWriteJobLogComment(pdev, u"EndJob", kJobLogElapsed);
  const bool form = FormFile(pdev);
  int bytes = 0;
  if (!form) {
    // PCL XL needs the data source closed before the session ends. A failure is only remembered,
    // so the job-control trailer is still attempted.
    if (OutPutByte(pdev, kOpCloseDataSource) < 0) bytes = -1;
    if (OutPutByte(pdev, kOpEndSession) < 0) bytes = -1;
  }
  // Runs for form files as well, and ahead of the trailer text that is built from the job
  // information.
  JobInfoSetJobValues(pdev);
  int control = 0;
  if (!form) control = PgWriteJobControl(pdev, 0);
  return bytes != 0 ? -1 : control;
}

}  // namespace Qvpf
