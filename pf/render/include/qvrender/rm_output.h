// pf/render/include/qvrender/rm_output.h - the job's output stream, its sinks and files
// Every byte of a job passes one OutputStream: a 2048-byte buffer in front of a sink that
// is the job's printer handle (WritePrinter, at most 1,000,000 bytes a call), the spool
// file that pages are recorded into, or an output file. Functions answer 0 (or a count)
// for success and -1 for failure.
#pragma once

#include "qvrender/render_pdev.h"
#include "win/types.h"

#include <cstring>

namespace Qvpf {

inline constexpr DWORD kOutBufferSize = 2048;
/// The largest block handed to WritePrinter in one call.
inline constexpr DWORD kOutPrinterChunk = 1000000;

/// Sink modes of an OutputStream.
enum OutSinkMode : WORD {
  kOutSinkNone = 0,
  kOutSinkPrinter = 1,
  kOutSinkSpool = 2,
  kOutSinkFile = 3,
};

/// String ids of the resource-string library.
inline constexpr UINT kIdsFolderCaption = 4117;
inline constexpr UINT kIdsFolderFailed = 4118;
inline constexpr UINT kIdsWriteErrorCaption = 4121;
inline constexpr UINT kIdsFormFileWriteError = 4122;
inline constexpr UINT kIdsDiskFullCaption = 4123;
inline constexpr UINT kIdsDiskFullText = 4124;

/// A table of fixed-size entries that grows by a step.
struct GrowableTable {
  WORD capacity;   ///< entries
  WORD entrySize;  ///< bytes
  WORD growBy;     ///< entries added by a growth (the first count)
  void* data;      ///< capacity x entrySize zero-filled bytes (GlobalAlloc)
};

/// A temporary file written, read and positioned by the render module.
struct SpoolFile {
  HMODULE resourceModule;  ///< for the disk-full box; may be null
  HANDLE file;             ///< INVALID_HANDLE_VALUE when none is open
  WCHAR fileName[MAX_PATH];
  DWORD sizeReached;  ///< highest position written; reads and seeks stay below it
  DWORD position;
  INT open;     ///< 1 while the file may be used
  DWORD seeks;  ///< positioning calls so far (for the benchmarks)
};

/// The job's output (GlobalAlloc, zero-filled).
struct OutputStream {
  WORD sinkMode;
  HANDLE printer;  ///< the job's printer handle while the output is open
  DWORD fill;      ///< bytes waiting in the buffer
  WORD firstRecordedPage;
  WORD recordedPages;
  GrowableTable pageInfo;  ///< 116-byte entries
  BYTE buffer[kOutBufferSize];
  SpoolFile spool;
  HANDLE outputFile;  ///< sink 3; INVALID_HANDLE_VALUE (or null) when none
  HMODULE resourceModule;
  DWORD writeErrorTextId;   ///< text of the output-file write-error box; 0 by default
  GrowableTable pageIndex;  ///< 12-byte entries
  DWORD readerState;        ///< SpoolState
  INT readPosition;
  INT pageEnd;     ///< end of the page being read
  INT nextRecord;  ///< the next record of the page being read, or its end
  INT lastRecord;  ///< the last record appended to the page being written; -1 none
  WORD writePage;  ///< the page being written (state 2)
};

/// Reader and writer states of the spool file's pages.
enum SpoolState : DWORD {
  kSpoolIdle = 0,
  kSpoolReading = 1,
  kSpoolWriting = 2,
};

/// Record kinds of a recorded page.
enum SpoolRecordKind : WORD {
  kSpoolPageStart = 0,  ///< 52 bytes
  kSpoolPageEnd = 1,    ///< after PopGS
  kSpoolEndMark = 2,
  kSpoolMatrix = 3,     ///< 76 bytes
  kSpoolClipReset = 4,  ///< of the paper-offset escape
};

/// The 8-byte header of a record: \p link is the distance from this record's start to the
/// next one's, 0 for the last record of its page.
struct SpoolRecordHeader {
  WORD kind;
  WORD length;
  INT link;
};
static_assert(sizeof(SpoolRecordHeader) == 8);

/// A recorded page's place in the spool file: [start, end), its first record or -1.
struct PageIndexEntry {
  INT start;
  INT end;
  INT firstRecord;
};
static_assert(sizeof(PageIndexEntry) == 12);

/// What is kept of a recorded page besides its bytes.
struct PageInfoEntry {
  PaperGeometry logical;  ///< of the page layout
  LONG turned;
  LONG colorMode;
  PageRecordHeader recordHeader;
};
static_assert(sizeof(PageInfoEntry) == 116);

}  // namespace Qvpf

// --- Tables ---------------------------------------------------------------------------

/// Allocates \p count zero-filled entries of \p entrySize bytes, growth step \p count.
/// -1 for a missing table or a count of 0 (the table unchanged), or when the memory cannot
/// be had (the table all zero).
int TableAlloc(Qvpf::GrowableTable* table, WORD entrySize, WORD count);
/// Enlarges the table by its step, keeping its entries. -1 when it cannot (unchanged).
int TableGrow(Qvpf::GrowableTable* table);
/// Frees the entries and zeroes the descriptor; nothing for null.
void TableFree(Qvpf::GrowableTable* table);

// --- The stream -------------------------------------------------------------------------

/// Resets the stream: empty page tables, spool file reset without clean-up, no output
/// file. -1 without a stream.
int OutInit(Qvpf::OutputStream* stream);
/// Opens the job output on \p printer: clears the PDEV's recording state, resets the
/// spool file with clean-up of stale temporary files, mode 1. -1 without a stream or with
/// a null printer (mode 0 then).
int OutOpenJob(Qvpf::RenderPDev* pdev, HANDLE printer);
/// Ends the job output (output file closed first, buffer flushed, mode 0); the printer
/// handle stays open, it belongs to the PDEV. The flush result; -1 without a printer.
int OutClose(Qvpf::OutputStream* stream);

/// Appends \p count bytes: into the buffer when they fit, else the buffer is flushed and
/// the bytes go to the sink directly, never split. \returns \p count, or -1 when there is
/// no sink or a write failed (bytes of a failed flush are dropped).
int OutWrite(Qvpf::OutputStream* stream, DWORD count, const void* bytes);
/// Writes the buffer to the sink and empties it, also when the write fails. -1 without
/// a sink or after a failed or short write.
int OutFlush(Qvpf::OutputStream* stream);
/// Flushes into the current sink, then switches to \p mode. -1 for an unknown current or
/// new mode (nothing switched then).
int OutSetSink(Qvpf::OutputStream* stream, WORD mode);
/// Creates \p name (always new, no sharing) and makes it the sink (mode 3); -1 when it
/// cannot be created or positioned (no output file then, the sink unchanged).
int OutOpenFileSink(Qvpf::OutputStream* stream, LPCWSTR name);
/// Flushes into the output file, closes it and returns to the printer (mode 1).
int OutCloseFileSink(Qvpf::OutputStream* stream);
/// \p length bytes into the job output, only while it is open (page state 0x02). 0, or -1
/// when it is not open or the write fails.
int OutWriteJobBytes(Qvpf::RenderPDev* pdev, DWORD length, const void* bytes);

/// The slow path of OutPutByte: the byte through OutWrite.
int OutPutByteSlow(Qvpf::RenderPDev* pdev, BYTE value);
/// One byte into the job's stream, as OutWrite of one byte.
inline int OutPutByte(Qvpf::RenderPDev* pdev, BYTE value) {
  Qvpf::OutputStream* s = pdev != nullptr ? pdev->output : nullptr;
  if (s != nullptr && s->sinkMode != Qvpf::kOutSinkNone && s->fill < Qvpf::kOutBufferSize) {
    s->buffer[s->fill++] = value;
    return 0;
  }
  return OutPutByteSlow(pdev, value);
}

/// The slow path of the value writers: the bytes through OutWrite (flush, then whole).
int OutPutValueSlow(Qvpf::RenderPDev* pdev, const void* bytes, DWORD n);
/// \p n bytes (1, 2 or 4) of one value: into the buffer when they fit, else whole to the
/// sink after a flush, never split. -1 without a stream, with no sink (buffer untouched)
/// or when a write failed.
inline int OutPutValue(Qvpf::RenderPDev* pdev, const void* bytes, DWORD n) {
  Qvpf::OutputStream* s = pdev != nullptr ? pdev->output : nullptr;
  if (s != nullptr && s->sinkMode != Qvpf::kOutSinkNone && s->fill + n <= Qvpf::kOutBufferSize) {
    std::memcpy(s->buffer + s->fill, bytes, n);
    s->fill += n;
    return 0;
  }
  return OutPutValueSlow(pdev, bytes, n);
}
/// Values low byte first; a real value as IEEE 754 single precision.
inline int OutPutUInt16(Qvpf::RenderPDev* pdev, WORD value) {
  const BYTE b[2] = {BYTE(value), BYTE(value >> 8)};
  return OutPutValue(pdev, b, 2);
}
inline int OutPutUInt32(Qvpf::RenderPDev* pdev, DWORD value) {
  const BYTE b[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
  return OutPutValue(pdev, b, 4);
}
inline int OutPutReal32(Qvpf::RenderPDev* pdev, FLOAT value) {
  DWORD bits;
  std::memcpy(&bits, &value, 4);
  return OutPutUInt32(pdev, bits);
}

/// PCL XL uint16: 0xC1 and the value, low byte first.
int XlWriteUInt16(Qvpf::RenderPDev* pdev, WORD value);
/// PCL XL ubyte_array: 0xC8, the count as a tagged uint16, the bytes.
int XlWriteUByteArray(Qvpf::RenderPDev* pdev, WORD count, const BYTE* bytes);

/// Body of the PASSTHROUGH escape: \p input starts with a 16-bit little-endian count n
/// followed by n bytes; writes PassThrough (0xBF), dataLength (0xFA) with n as 32 bits,
/// then the bytes. \returns n; -1 for a missing or short input, n 0 or beyond the input,
/// or a failed write.
int EscPassThrough(Qvpf::RenderPDev* pdev, DWORD inputSize, const void* input);
/// Whether the PASSTHROUGH escape is offered (item 1358 non-zero): 1 or 0.
int EscPassThroughSupported(Qvpf::RenderPDev* pdev);

// --- Files and the printer ----------------------------------------------------------------

inline constexpr DWORD kRmFileCreateAlways = 1;
inline constexpr DWORD kRmFileReadOnly = 2;

/// WritePrinter in chunks of at most 1,000,000 bytes; FALSE (0 written) when any chunk
/// fails or is short.
BOOL RmWritePrinter(HANDLE printer, const void* bytes, DWORD count, DWORD* written);
/// Opens \p name without sharing: read-only with kRmFileReadOnly, else read/write;
/// CREATE_ALWAYS with kRmFileCreateAlways, else OPEN_ALWAYS.
HANDLE RmCreateFile(LPCWSTR name, DWORD flags);
BOOL RmReadFile(HANDLE file, void* buffer, DWORD count, DWORD* done);
BOOL RmWriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* done);
/// Moves to the end of the file: the new position, -1 for an invalid handle or failure.
LONG RmSeekEnd(HANDLE file);

// --- Spool files ------------------------------------------------------------------------

/// A new empty temporary file "QVP????.tmp" in the temporary, Windows, system or current
/// folder (the first that works), its path into \p out (MAX_PATH characters). 1, or 0 when
/// no folder gives one.
int RmGetTempFileName(LPWSTR out);

/// Resets \p spool (no file, not open), cleaning up stale temporary files first with
/// \p cleanUp. -1 only for a null record.
int SpoolFileInit(Qvpf::SpoolFile* spool, int cleanUp, HMODULE resourceModule);
/// Deletes an earlier file, then creates and registers a new temporary file. -1 when none
/// can be created.
int SpoolFileCreate(Qvpf::SpoolFile* spool);
/// Closes and deletes the file and its registration (kept when the file stays); resets
/// the record. -1 when closing or deleting failed.
int SpoolFileDelete(Qvpf::SpoolFile* spool);
/// Writes at the position; on a failure asks the user (SpoolFileAskRetry) and continues
/// with the rest on OK. \returns the bytes written, -1 (record no longer open) on cancel.
int SpoolFileWrite(Qvpf::SpoolFile* spool, const void* bytes, DWORD count);
/// Reads at the position; -1 when the read would pass the size reached.
int SpoolFileRead(Qvpf::SpoolFile* spool, void* buffer, DWORD count);
/// Answers 0 for an open record (nothing is held back), -1 otherwise.
int SpoolFileFlush(Qvpf::SpoolFile* spool);
LONG SpoolFileSeek(Qvpf::SpoolFile* spool, LONG position);
LONG SpoolFileSeekEnd(Qvpf::SpoolFile* spool);
LONG SpoolFileGetSize(Qvpf::SpoolFile* spool);
/// The disk-full box (OK retries): its answer; IDCANCEL for a null record.
int SpoolFileAskRetry(Qvpf::SpoolFile* spool);

/// Appends \p count bytes at the end of the stream's spool file. -1 when it is not open.
int SpoolWrite(Qvpf::OutputStream* stream, DWORD count, const void* bytes);

// --- Recorded pages in the spool file ---------------------------------------------------
// Pages are numbered from the stream's first recorded page; each has a page-index and a
// page-info entry. While a page is written the stream's sink is the spool file (2).

/// Starts page \p page, which must be the next one: the buffer flushed, the tables grown
/// when full, the page's entries reset, the sink switched to 2. 0 or -1.
int SpoolBeginPage(Qvpf::OutputStream* stream, WORD page);
/// Ends page \p page (the one being written): flushed into the spool file, its end noted,
/// the sink back to 1, the page counted. 0 or -1.
int SpoolEndPage(Qvpf::OutputStream* stream, WORD page);
/// Appends a record of \p kind with \p length bytes of \p data to the page being written,
/// linking the previous record to it. -1 unless a page is being written, or when a write
/// fails.
int SpoolWriteMark(Qvpf::OutputStream* stream, WORD kind, WORD length, const void* data);
/// Starts reading page \p page: the read position at its start, the next record its first
/// one (or its end). -1 for a page outside the table, an entry outside the file, or
/// without a spool file.
int SpoolBeginReadPage(Qvpf::OutputStream* stream, WORD page);
/// Reads the header of the next record and moves on to the one after it. 0; 3 at the end
/// of the page (reading ends); -1 for a record that does not lie inside the page, whose
/// data does not fit before the next record, or whose link does not move forward.
int SpoolReadRecordHeader(Qvpf::OutputStream* stream, Qvpf::SpoolRecordHeader* header);
/// Reads \p count bytes at the read position and advances it; never past the page end.
/// 0 or -1.
int SpoolReadRecordData(Qvpf::OutputStream* stream, DWORD count, void* buffer);
/// Copies the 116-byte entry of page \p page. -1 outside the table.
int OutGetPageInfo(Qvpf::OutputStream* stream, WORD page, Qvpf::PageInfoEntry* entry);
int OutPutPageInfo(Qvpf::OutputStream* stream, WORD page, const Qvpf::PageInfoEntry* entry);
/// The page-index entry of page \p page. -1 outside the table.
int OutGetPageIndex(Qvpf::OutputStream* stream, WORD page, Qvpf::PageIndexEntry* entry);

// --- Temporary-file bookkeeping -----------------------------------------------------------

/// Sets the driver's registry key path ("Software\<sub-key>\") under which temporary
/// files are registered (lock 2); the job start refreshes it. Null or a text of 512
/// characters or more empties it.
void RmSetTempFileRegistryKey(LPCWSTR keyPath);
/// Registers \p path under HKEY_LOCAL_MACHINE\<key>TempFile\<path with '/' for '\'>, the
/// local creation time as its default value. -1 without a path or key, or when the
/// registry refuses.
int RmRegisterTempFile(LPCWSTR path);
int RmUnregisterTempFile(LPCWSTR path);
/// Deletes the registered files that no job holds any more and drops their entries.
/// Only "QVP*.tmp" files in a folder that RmGetTempFileName uses are deleted; other
/// entries are dropped leaving their file. -1 when the key cannot be read.
int RmCleanStaleTempFiles();

/// Creates the folder \p path; 0 also when it exists. Otherwise a warning box (text 4118,
/// caption 4117) and -1, or -2 when the box could not be shown.
int RmCreateFolder(HMODULE resourceModule, LPCWSTR path);
/// Called for each folder of a path in turn, with the path up to it; non-zero stops.
using RmFolderStep = int (*)(void* context, LPCWSTR folder);
/// Walks \p path as RmCreateFolderTree does, calling \p step for each folder to create.
/// The result of the last step (0 for an empty path); -1 without a step for a device path
/// or a ".." component.
int RmWalkFolderTree(LPCWSTR path, RmFolderStep step, void* context);
/// Creates every folder of \p path in turn (separators '\', '/' and U+00A5; no folder for
/// a drive, server or share). The result of the last creation, 0 when all succeeded;
/// -1 without creating anything for a device path ("\\?\", "\\.\") or a ".." component.
int RmCreateFolderTree(HMODULE resourceModule, LPCWSTR path);
