// pf/render/src/output/spool_pages.cpp - recorded pages in the spool file and their tables
// A recorded page is the stream bytes written while it was open, with records between
// them: an 8-byte header {kind, length, link} and its data. Each record's link is patched
// when the next one is appended, so a reader walks the records without scanning bytes.

#include "qvrender/rm_output.h"

#include <cstring>

using Qvpf::OutputStream;
using Qvpf::PageIndexEntry;
using Qvpf::PageInfoEntry;
using Qvpf::SpoolRecordHeader;

namespace {

// The table slot of \p page, or -1.
LONG SpoolSlot(const OutputStream* s, const Qvpf::GrowableTable& t, WORD page) {
  if (s == nullptr || t.data == nullptr || page < s->firstRecordedPage) return -1;
  // With first page 5, page 7 has slot 2. The limit is the table's capacity, so a slot not yet
  // recorded also passes.
  const LONG slot = LONG(page) - s->firstRecordedPage;
  return slot < t.capacity ? slot : -1;
}

// The stream must not be null here, since its table is read before SpoolSlot tests it. The pointer
// is valid until TableGrow replaces the block.
PageIndexEntry* SpoolIndexOf(OutputStream* s, WORD page) {
  const LONG slot = SpoolSlot(s, s->pageIndex, page);
  return slot < 0 ? nullptr : static_cast<PageIndexEntry*>(s->pageIndex.data) + slot;
}

// Lowest byte first, whatever the processor's order: 0x01020304 is stored as 04 03 02 01.
void SpoolPutInt(BYTE* at, INT v) {
  const DWORD u = static_cast<DWORD>(v);
  at[0] = BYTE(u), at[1] = BYTE(u >> 8), at[2] = BYTE(u >> 16), at[3] = BYTE(u >> 24);
}

INT SpoolGetInt(const BYTE* at) {
  return static_cast<INT>(DWORD(at[0]) | DWORD(at[1]) << 8 | DWORD(at[2]) << 16 |
                          DWORD(at[3]) << 24);
}

// Writes \p count bytes at \p offset (SpoolFileWrite asks to retry a failed write).
int SpoolWriteAt(Qvpf::SpoolFile* spool, LONG offset, const void* bytes, DWORD count) {
  // No seek is made when the file already stands at the offset, so consecutive records do not
  // raise the seek count.
  if (spool->position != DWORD(offset) && SpoolFileSeek(spool, offset) < 0) return -1;
  return SpoolFileWrite(spool, bytes, count) == static_cast<int>(count) ? 0 : -1;
}

int SpoolReadAt(Qvpf::SpoolFile* spool, LONG offset, void* bytes, DWORD count) {
  if (spool->position != DWORD(offset) && SpoolFileSeek(spool, offset) < 0) return -1;
  // A short read counts as a failure.
  return SpoolFileRead(spool, bytes, count) == static_cast<int>(count) ? 0 : -1;
}

}  // namespace

int SpoolBeginPage(OutputStream* stream, WORD page) {
  if (stream == nullptr || stream->readerState == Qvpf::kSpoolWriting) return -1;
  // Pages are recorded without gaps: with first page 5 and three recorded, 8 is the one page
  // accepted.
  if (DWORD(page) != DWORD(stream->firstRecordedPage) + stream->recordedPages) return -1;
  const LONG size = SpoolFileGetSize(&stream->spool);
  // Flushed while the earlier sink is still set, so that bytes from before the page do not land in
  // it.
  if (size < 0 || OutFlush(stream) != 0) return -1;
  const LONG slot = LONG(page) - stream->firstRecordedPage;
  // Each pass grows one table, until both have the slot; the two are indexed alike but may differ
  // in capacity.
  while (slot >= stream->pageIndex.capacity || slot >= stream->pageInfo.capacity) {
    Qvpf::GrowableTable& t =
        slot >= stream->pageIndex.capacity ? stream->pageIndex : stream->pageInfo;
    if (TableGrow(&t) != 0) return -1;
  }
  std::memset(static_cast<PageInfoEntry*>(stream->pageInfo.data) + slot, 0, sizeof(PageInfoEntry));
  // The page starts out empty, with start and end both at the current file size and -1 for no
  // record yet.
  static_cast<PageIndexEntry*>(stream->pageIndex.data)[slot] = PageIndexEntry{size, size, -1};
  if (SpoolFileSeekEnd(&stream->spool) < 0) return -1;
  stream->readerState = Qvpf::kSpoolWriting;
  stream->writePage = page;
  stream->lastRecord = -1;
  return OutSetSink(stream, Qvpf::kOutSinkSpool);
}

int SpoolEndPage(OutputStream* stream, WORD page) {
  if (stream == nullptr || stream->readerState != Qvpf::kSpoolWriting || page != stream->writePage)
    return -1;
  // Must come before the size is taken, or the page's last bytes would lie beyond its recorded
  // end.
  int result = OutFlush(stream);
  PageIndexEntry* entry = SpoolIndexOf(stream, page);
  const LONG size = SpoolFileGetSize(&stream->spool);
  if (entry == nullptr || size < 0)
    result = -1;
  else
    entry->end = size;
  // From here on a failure no longer stops the steps: the stream leaves the writing state, returns
  // to the printer sink and counts the page, so the next page number stays in sequence.
  stream->readerState = Qvpf::kSpoolIdle;
  stream->lastRecord = -1;
  result |= OutSetSink(stream, Qvpf::kOutSinkPrinter);
  ++stream->recordedPages;
  return result != 0 ? -1 : 0;
}

int SpoolWriteMark(OutputStream* stream, WORD kind, WORD length, const void* data) {
  if (stream == nullptr || stream->readerState != Qvpf::kSpoolWriting ||
      (length != 0 && data == nullptr))
    return -1;
  PageIndexEntry* entry = SpoolIndexOf(stream, stream->writePage);
  // Pending stream bytes go out first, so the record lands after the bytes written before it.
  if (entry == nullptr || OutFlush(stream) != 0) return -1;
  Qvpf::SpoolFile* spool = &stream->spool;
  const LONG offset = SpoolFileGetSize(spool);
  if (offset < 0) return -1;
  if (stream->lastRecord < 0) {
    entry->firstRecord = offset;
  } else {
    BYTE link[4];
    // The link is the distance between two headers. A record at 1000 with 20 data bytes and 50
    // stream bytes after it ends at 1078, so 78 is written at 1004.
    SpoolPutInt(link, offset - stream->lastRecord);
    if (SpoolWriteAt(spool, stream->lastRecord + 4, link, 4) != 0) return -1;
  }
  // The link stays 0 until another record follows; 0 thus marks the page's last record.
  BYTE header[8] = {BYTE(kind), BYTE(kind >> 8), BYTE(length), BYTE(length >> 8), 0, 0, 0, 0};
  // Patching the link moved the file position back, so the header is written at an explicit
  // offset; the data then follows it directly.
  if (SpoolWriteAt(spool, offset, header, sizeof header) != 0 ||
      (length != 0 && SpoolFileWrite(spool, data, length) != length))
    return -1;
  stream->lastRecord = offset;
  return 0;
}

int SpoolBeginReadPage(OutputStream* stream, WORD page) {
  if (stream == nullptr || stream->readerState == Qvpf::kSpoolWriting) return -1;
  const PageIndexEntry* e = SpoolIndexOf(stream, page);
  const LONG size = SpoolFileGetSize(&stream->spool);
  if (e == nullptr || size < 0 || e->start < 0 || e->end < e->start || e->end > size) return -1;
  // The first header needs 8 bytes before the page end. A slot that is still all zero fails here
  // too, as 0 > 0 - 8.
  if (e->firstRecord != -1 && (e->firstRecord < e->start || e->firstRecord > e->end - 8)) return -1;
  // Reading starts at the page's first byte, so stream bytes ahead of the first record can be
  // fetched with SpoolReadRecordData.
  stream->readPosition = e->start;
  stream->pageEnd = e->end;
  // Without records the next one is put at the page end, and the first header read reports the end
  // at once.
  stream->nextRecord = e->firstRecord != -1 ? e->firstRecord : e->end;
  stream->readerState = Qvpf::kSpoolReading;
  return 0;
}

int SpoolReadRecordHeader(OutputStream* stream, SpoolRecordHeader* header) {
  if (stream == nullptr || header == nullptr || stream->readerState != Qvpf::kSpoolReading)
    return -1;
  // Taken from the link and not from readPosition, so data the caller left unread is skipped.
  const INT at = stream->nextRecord;
  if (at >= stream->pageEnd) {
    // 3 means the page is finished; another SpoolBeginReadPage is needed before reading again.
    stream->readerState = Qvpf::kSpoolIdle;
    return 3;
  }
  BYTE b[8];
  if (at > stream->pageEnd - 8 || SpoolReadAt(&stream->spool, at, b, sizeof b) != 0) return -1;
  const SpoolRecordHeader h{WORD(b[0] | b[1] << 8), WORD(b[2] | b[3] << 8), SpoolGetInt(b + 4)};
  // A damaged file must not make the reader go back or stand still.
  const INT dataEnd = at + 8 + h.length;
  if (dataEnd > stream->pageEnd) return -1;
  // A link must clear its own record and stay within the page: with 20 data bytes, anything from 1
  // to 27 is refused.
  if (h.link != 0 && (h.link < 8 + h.length || h.link > stream->pageEnd - at)) return -1;
  *header = h;
  stream->readPosition = at + 8;
  stream->nextRecord = h.link != 0 ? at + h.link : stream->pageEnd;
  return 0;
}

int SpoolReadRecordData(OutputStream* stream, DWORD count, void* buffer) {
  if (stream == nullptr || stream->readerState != Qvpf::kSpoolReading ||
      (count != 0 && buffer == nullptr))
    return -1;
  if (count == 0) return 0;
  // The limit is the page end, not the record's length. A caller reading past that length gets the
  // stream bytes that follow the record.
  if (count > DWORD(stream->pageEnd - stream->readPosition) ||
      SpoolReadAt(&stream->spool, stream->readPosition, buffer, count) != 0)
    return -1;
  stream->readPosition += static_cast<INT>(count);
  return 0;
}

int OutGetPageInfo(OutputStream* stream, WORD page, PageInfoEntry* entry) {
  const LONG slot = stream != nullptr ? SpoolSlot(stream, stream->pageInfo, page) : -1;
  if (slot < 0 || entry == nullptr) return -1;
  // The caller gets a copy, which stays valid when the table grows.
  std::memcpy(entry, static_cast<const PageInfoEntry*>(stream->pageInfo.data) + slot,
              sizeof *entry);
  return 0;
}

int OutPutPageInfo(OutputStream* stream, WORD page, const PageInfoEntry* entry) {
  const LONG slot = stream != nullptr ? SpoolSlot(stream, stream->pageInfo, page) : -1;
  if (slot < 0 || entry == nullptr) return -1;
  // SpoolBeginPage zeroes this slot, so information stored before the page begins is lost.
  std::memcpy(static_cast<PageInfoEntry*>(stream->pageInfo.data) + slot, entry, sizeof *entry);
  return 0;
}

int OutGetPageIndex(OutputStream* stream, WORD page, PageIndexEntry* entry) {
  const PageIndexEntry* e = stream != nullptr ? SpoolIndexOf(stream, page) : nullptr;
  if (e == nullptr || entry == nullptr) return -1;
  *entry = *e;
  return 0;
}
