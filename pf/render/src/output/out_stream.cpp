// pf/render/src/output/out_stream.cpp - the job's output buffer and its sinks
// Small writes collect in the 2048-byte buffer; a write that does not fit flushes it and
// goes to the sink by itself, so nothing is split and the stream keeps its byte order.

#include "qvrender/rm_output.h"

#include "output/out_links.h"
#include "win/handle.h"
#include "win/memory.h"
#include "win/resource.h"
#include "win/user.h"

#include <cstring>

using Qvpf::OutputStream;
using Qvpf::RenderPDev;

namespace {

// Carries the job's bytes to whichever sink is current: spool, printer or file. OutWrite gathers
// them in the stream's buffer, and OutFlushWith and OutWriteToSink pass them on according to
// sinkMode. OutOpenJob attaches the printer, OutOpenFileSink diverts the stream to a file,
// OutCloseFileSink returns it to the printer, and OutClose detaches the printer. A change of sink
// flushes first, so buffered bytes go to the sink they were written for.
constexpr int kOutCaptionShort = 32;  // OutWrite and the escape
constexpr int kOutCaptionLong = 512;  // OutFlush
constexpr int kOutTextChars = 512;

bool OutFileValid(HANDLE file) { return file != nullptr && file != INVALID_HANDLE_VALUE; }

// The output-file write-error box: the stream's text and caption 4121, no retry.
void OutShowWriteError(const OutputStream* s, int captionChars) {
  auto* text = static_cast<LPWSTR>(GlobalAlloc(GPTR, kOutTextChars * sizeof(WCHAR)));
  auto* caption = static_cast<LPWSTR>(GlobalAlloc(GPTR, kOutTextChars * sizeof(WCHAR)));
  if (text != nullptr && caption != nullptr) {
    LoadStringW(s->resourceModule, s->writeErrorTextId, text, kOutTextChars);
    // captionChars limits the caption, not the buffer size: from OutWrite it is cut to 31
    // characters and the terminator, from OutFlush to 511.
    LoadStringW(s->resourceModule, Qvpf::kIdsWriteErrorCaption, caption, captionChars);
    MessageBoxW(GetActiveWindow(), text, caption, MB_SETFOREGROUND | MB_ICONINFORMATION);
  }
  if (text != nullptr) GlobalFree(text);
  if (caption != nullptr) GlobalFree(caption);
}

// \p n bytes straight to the current sink.
int OutWriteToSink(OutputStream* s, DWORD n, const void* p, int captionChars) {
  DWORD written = 0;
  switch (s->sinkMode) {
    case Qvpf::kOutSinkSpool: return SpoolWrite(s, n, p);
    case Qvpf::kOutSinkPrinter:
      if (s->printer == nullptr) return -1;
      // RmWritePrinter also returns TRUE when its last piece was short, so the count has to be
      // compared as well.
      return RmWritePrinter(s->printer, p, n, &written) && written == n ? 0 : -1;
    case Qvpf::kOutSinkFile:
      if (OutFileValid(s->outputFile) && RmWriteFile(s->outputFile, p, n, &written) && written == n)
        return 0;
      OutShowWriteError(s, captionChars);
      return -1;
    default: return -1;
  }
}

int OutFlushWith(OutputStream* s, int captionChars) {
  if (s == nullptr || s->sinkMode == Qvpf::kOutSinkNone) return -1;
  if (s->fill == 0) return 0;
  const DWORD n = s->fill;
  s->fill = 0;  // bytes of a failed write are dropped
  return OutWriteToSink(s, n, s->buffer, captionChars);
}

}  // namespace

int OutWrite(OutputStream* stream, DWORD count, const void* bytes) {
  if (stream == nullptr || stream->sinkMode == Qvpf::kOutSinkNone) return -1;
  if (count == 0) return 0;
  if (bytes == nullptr) return -1;
  // With 2000 of the 2048 bytes filled, 48 more still fit exactly; 49 would flush the 2000 and
  // then go to the sink directly, leaving the buffer empty.
  if (stream->fill + count <= Qvpf::kOutBufferSize) {
    std::memcpy(stream->buffer + stream->fill, bytes, count);
    stream->fill += count;
    return static_cast<int>(count);
  }
  int flushed = OutFlushWith(stream, kOutCaptionShort);
  // This write is tried even when the flush failed; the caller gets count only if both succeeded.
  int direct = OutWriteToSink(stream, count, bytes, kOutCaptionShort);
  return flushed == 0 && direct == 0 ? static_cast<int>(count) : -1;
}

int OutFlush(OutputStream* stream) { return OutFlushWith(stream, kOutCaptionLong); }

int OutSetSink(OutputStream* stream, WORD mode) {
  if (stream == nullptr || stream->sinkMode > Qvpf::kOutSinkFile || mode > Qvpf::kOutSinkFile)
    return -1;
  // With no sink there is nothing to flush to and OutFlush would answer -1, so that case counts as
  // success. The mode changes even after a failed flush: -1 then reports lost bytes, not a refused
  // switch.
  int r = stream->sinkMode == Qvpf::kOutSinkNone ? 0 : OutFlush(stream);
  stream->sinkMode = mode;
  return r;
}

int OutInit(OutputStream* stream) {
  if (stream == nullptr) return -1;
  TableFree(&stream->pageInfo);
  TableFree(&stream->pageIndex);
  stream->firstRecordedPage = 0;
  stream->recordedPages = 0;
  stream->readerState = 0;
  stream->readPosition = stream->pageEnd = stream->nextRecord = stream->lastRecord = 0;
  // A handle that is already set is kept; only null is turned into the invalid value.
  if (stream->outputFile == nullptr) stream->outputFile = INVALID_HANDLE_VALUE;
  return SpoolFileInit(&stream->spool, 0, stream->resourceModule);
}

int OutOpenJob(RenderPDev* pdev, HANDLE printer) {
  if (!Qvpf::RenderPDevIsValid(pdev)) return -1;
  pdev->recordFlags = 0;
  pdev->recordHeader = Qvpf::PageRecordHeader{};
  for (DWORD& c : pdev->recordHeader.cachedColors) c = 0xFFFFFF;
  OutputStream* s = pdev->output;
  if (s == nullptr) return -1;
  SpoolFileInit(&s->spool, 1, s->resourceModule);
  s->printer = printer;
  // Without a printer the stream is left in kOutSinkNone, where OutWrite and OutFlush return -1.
  if (printer == nullptr) {
    s->sinkMode = Qvpf::kOutSinkNone;
    return -1;
  }
  // Bytes left over from earlier output are discarded, so they cannot precede the new job's data.
  s->fill = 0;
  s->sinkMode = Qvpf::kOutSinkPrinter;
  return 0;
}

int OutClose(OutputStream* stream) {
  if (stream == nullptr) return -1;
  // An open file is finished first: its close flushes the buffer into it and switches back to the
  // printer, so the flush below finds an empty buffer.
  if (stream->sinkMode == Qvpf::kOutSinkFile) OutCloseFileSink(stream);
  int r = OutFlush(stream);
  if (stream->printer == nullptr) return -1;
  stream->printer = nullptr;  // the PDEV's handle: not closed here
  stream->sinkMode = Qvpf::kOutSinkNone;
  return r;
}

int OutOpenFileSink(OutputStream* stream, LPCWSTR name) {
  if (stream == nullptr) return -1;
  // A second file sink would lose the first one's handle: that file is finished first.
  if (OutFileValid(stream->outputFile)) OutCloseFileSink(stream);
  HANDLE file = RmCreateFile(name, kRmFileCreateAlways);
  if (file == INVALID_HANDLE_VALUE || RmSeekEnd(file) < 0) {
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    stream->outputFile = INVALID_HANDLE_VALUE;
    return -1;
  }
  stream->outputFile = file;
  // OutSetSink flushes while the old mode is still current, so bytes buffered for the printer do
  // not land in the new file.
  return OutSetSink(stream, Qvpf::kOutSinkFile);
}

int OutCloseFileSink(OutputStream* stream) {
  if (stream == nullptr || !OutFileValid(stream->outputFile)) return -1;
  int r = OutFlush(stream);
  if (RmSeekEnd(stream->outputFile) < 0) r = -1;
  // The OR keeps an earlier failure: -1 | 0 is still -1. The switch comes before CloseHandle, so
  // the file is no longer the sink once its handle is gone.
  r |= OutSetSink(stream, Qvpf::kOutSinkPrinter);
  BOOL closed = CloseHandle(stream->outputFile);
  stream->outputFile = INVALID_HANDLE_VALUE;
  return closed ? r : -1;
}

int OutPutByteSlow(RenderPDev* pdev, BYTE value) {
  if (pdev == nullptr) return -1;
  return OutWrite(pdev->output, 1, &value) == 1 ? 0 : -1;
}

int OutPutValueSlow(RenderPDev* pdev, const void* bytes, DWORD n) {
  if (pdev == nullptr) return -1;
  // OutWrite returns the count, which becomes 0 or -1 here; n = 0 gives 0 == 0, a success, if the
  // stream has a sink.
  return OutWrite(pdev->output, n, bytes) == int(n) ? 0 : -1;
}

int XlWriteUInt16(RenderPDev* pdev, WORD value) {
  return OutPutByte(pdev, 0xC1) == 0 && OutPutUInt16(pdev, value) == 0 ? 0 : -1;
}

// For three bytes the stream gets 0xC8, then 0xC1 with the count, then the bytes themselves.
int XlWriteUByteArray(RenderPDev* pdev, WORD count, const BYTE* bytes) {
  if (OutPutByte(pdev, 0xC8) != 0 || XlWriteUInt16(pdev, count) != 0) return -1;
  return OutWrite(pdev->output, count, bytes) == count ? 0 : -1;
}

int EscPassThrough(RenderPDev* pdev, DWORD inputSize, const void* input) {
  if (!Qvpf::RenderPDevIsValid(pdev) || input == nullptr || inputSize < 2) return -1;
  if (OutEnsurePageOutput(pdev) != 0) return -1;
  const auto* in = static_cast<const BYTE*>(input);
  // The input starts with its data length, low byte first: 0x05, 0x01 means 5 + 256 = 261 bytes.
  const DWORD n = DWORD(in[0]) | DWORD(in[1]) << 8;
  // The length must fit behind its own two bytes: an inputSize of 10 allows at most 8. Input
  // beyond n is ignored.
  if (n == 0 || n > inputSize - 2) return -1;
  // The length is repeated in four bytes, low byte first, so 261 goes out as 05 01 00 00.
  const BYTE prefix[6] = {0xBF, 0xFA, in[0], in[1], 0, 0};
  if (OutWrite(pdev->output, sizeof(prefix), prefix) != int(sizeof(prefix))) return -1;
  if (OutWrite(pdev->output, n, in + 2) != int(n)) return -1;
  // Counts the data alone, without the six prefix bytes or the two length bytes.
  return static_cast<int>(n);
}

int EscPassThroughSupported(RenderPDev* pdev) {
  // An item that cannot be read gives 0, so the escape is then reported as not supported.
  return OutReadItemDword(pdev, kOutItemPassThrough) != 0 ? 1 : 0;
}
