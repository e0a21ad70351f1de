// pf/render/job/src/record/pg_replay_page.cpp - replaying one recorded page
// The page's bytes are copied to the output as they lie between its records; each record
// is acted on as the replay flags ask: the page start written with the sheet's colour, the
// page end, the matrix placed on the sheet, the clip reset.

#include "qvrender/pg_record.h"

#include "qvrender/color_detect.h"
#include "qvrender/form_overlay.h"
#include "qvrender/pg_place.h"
#include "qvrender/pg_session.h"
#include "qvrender/rm_output.h"
#include "qvrender/xl_emit.h"
#include "qvrender/xl_matrix.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Qvpf {

namespace pg_replay_page {

constexpr DWORD kCopyPiece = 1024;
constexpr DWORD kReadBlock = 65536;
constexpr BYTE kOpEndPage = 0x44;
constexpr BYTE kOpSetClipToPage = 0x69;

/// Little-endian reader of record data.
struct RecordReader {
  const BYTE* at;
  WORD U16() {
    const WORD v = WORD(at[0] | at[1] << 8);
    at += 2;
    return v;
  }
  DWORD U32() {
    const DWORD lo = U16();
    return lo | DWORD(U16()) << 16;
  }
  FLOAT Real() {
    const DWORD bits = U32();
    FLOAT v;
    std::memcpy(&v, &bits, 4);
    return v;
  }
  PaperGeometry Paper() {
    SHORT v[16];
    for (SHORT& x : v) x = static_cast<SHORT>(U16());
    return PaperGeometry{v[0], v[1], v[2],  v[3],  v[4],  v[5],  v[6],  v[7],
                         v[8], v[9], v[10], v[11], v[12], v[13], v[14], v[15]};
  }
};

/// The page's colour mode and colour record (PgReadPageInfo).
int ReadPageInfo(RenderPDev* pdev, LONG page, LONG* mode, ColorCollector* record) {
  PageInfoEntry e{};
  if (page < 0 || page > 0xFFFF || OutGetPageInfo(pdev->output, WORD(page), &e) != 0) return -1;
  *mode = e.colorMode;
  static_assert(sizeof *record == sizeof e.recordHeader);
  std::memcpy(record, &e.recordHeader, sizeof *record);
  return 0;
}

/// The bytes of the page from the read position up to its next record or its end, read
/// in large blocks and handed to the output in pieces of at most 1024 bytes.
int CopyRawBytes(OutputStream* s, std::vector<BYTE>& block) {
  while (s->readPosition < s->nextRecord) {
    const DWORD n = std::min<DWORD>(kReadBlock, DWORD(s->nextRecord - s->readPosition));
    if (block.size() < n) block.resize(kReadBlock);
    if (SpoolReadRecordData(s, n, block.data()) != 0) return -1;
    for (DWORD done = 0; done < n;) {
      const DWORD piece = std::min(kCopyPiece, n - done);
      if (OutWrite(s, piece, block.data() + done) != static_cast<int>(piece)) return -1;
      done += piece;
    }
  }
  return 0;
}

int ReplayPageStart(RenderPDev* pdev, WORD length, DWORD flags, BYTE colourFlags,
                    LONG mediaSource) {
  if (length != kPageStartRecordSize) return -1;
  const JobSettings& job = pdev->jobSettings;
  // A registered form starts with its resolution and colour instead of a page header.
  if (job.formFile != 0) FormWriteRegistrationComments(pdev, colourFlags);
  BYTE data[kPageStartRecordSize];
  if (SpoolReadRecordData(pdev->output, length, data) != 0) return -1;
  if ((flags & kReplayPageStarts) == 0) return 0;
  // A booklet's sheet is only known now: its overlay is defined and run here.
  DWORD overlaySize = 0, overlayColour = 0;
  int result = 0;
  if (job.booklet != 0) result = FormDefineOverlay(pdev, TRUE, &overlaySize, &overlayColour);
  RecordReader r{data + 4};
  const FLOAT width = r.Real(), height = r.Real();
  pdev->layout.physical = r.Paper();
  pdev->layout.inputTray = r.U16();
  r.U16();
  pdev->pageTrayFlag = r.U32();
  if (job.formFile == 0) {
    // A colour form turns a monochrome page into a colour one.
    if (overlayColour == kFormColourColour && (colourFlags & 0x0F) == 1)
      colourFlags = BYTE((colourFlags & 0xF0) | 2);
    const BYTE source = mediaSource >= 0 ? BYTE(mediaSource) : data[1];
    result |= PgWritePageHeader(pdev, colourFlags, source, data[2], width, height);
  }
  if (job.booklet != 0 && FormOverlayIsOn(pdev) && overlaySize != 0 && FormRunOverlay(pdev) != 0)
    result = -1;
  return result != 0 ? -1 : 0;
}

const XlMatrix* ChoosePlacement(const XlMatrix* placements, DWORD border, DWORD offset) {
  if (placements == nullptr) return nullptr;
  if (offset != 0) return &placements[2];
  if (border != 0) return &placements[1];
  return &placements[0];
}

int ReplayMatrixRecord(RenderPDev* pdev, WORD length, bool place, const XlMatrix* placements) {
  if (length != kMatrixRecordSize) return -1;
  BYTE data[kMatrixRecordSize];
  if (SpoolReadRecordData(pdev->output, length, data) != 0) return -1;
  if (!place) return 0;
  RecordReader r{data};
  XlMatrix m{};
  m.m11 = r.Real(), m.m12 = r.Real(), m.m21 = r.Real(), m.m22 = r.Real();
  m.dx = r.Real(), m.dy = r.Real();
  r.U32();  // the crop-mark flag: those matrices take the normal placement
  const DWORD border = r.U32(), offset = r.U32(), drawing = r.U32();
  const PaperGeometry logical = r.Paper();
  const DWORD landscape = r.U32();
  XlMatrix t = m;
  if (const XlMatrix* p = ChoosePlacement(placements, border, offset); p != nullptr)
    XfMatrixProduct(&t, m, *p);
  const PageLayout& l = pdev->layout;
  if (l.bookletNup == 0) return XlApplyMatrix(pdev, t);
  const PaperGeometry& ph = l.physical;
  const auto dev = [&](LONG v) { return XfTenthMmToDevice(&l, v, 1); };
  const FLOAT hf = dev(ph.length), wp = dev(ph.printableWidth), hp = dev(ph.printableLength);
  const FLOAT lw = dev(logical.width), lh = dev(logical.length);
  const FLOAT ll = dev(logical.centreX), lt = dev(logical.centreY);
  FLOAT shift, tx = ll, ty = lt;
  if (border != 0) {
    const FLOAT s = wp > 0 && hp > 0 ? std::min(wp / hp, 0.5f * hp / wp) : 1.0f;
    if (drawing == 0 && l.pageTurned != 0)
      shift = dev(ph.left) + dev(ph.right) + 0.5f * hp / s;
    else
      shift = dev(ph.top) + dev(ph.bottom) + wp / s;
  } else if (drawing == 0 && landscape != 0) {
    shift = lw;
    tx = lt, ty = ll;
  } else {
    shift = lh;
  }
  XlMatrix out;
  XfComposeFlippedPlacement(&out, tx, ty, shift, t, hf);
  return XlApplyMatrix(pdev, out);
}

/// Copies the page and acts on its records; the cached matrix's validity is cleared so
/// that the page's first matrix is written, and restored however the replay ends.
int ReplayPageRecords(RenderPDev* pdev, WORD page, DWORD flags, const XlMatrix* placements,
                      BYTE colourFlags, LONG mediaSource) {
  OutputStream* s = pdev->output;
  // Bytes copied into the spool file itself would overwrite what is read.
  if (s->sinkMode == kOutSinkSpool || SpoolBeginReadPage(s, page) != 0) return -1;
  const DWORD valid = pdev->matrixCache.valid;
  pdev->matrixCache.valid = 0;
  std::vector<BYTE> block;
  int result = 0;
  for (;;) {
    if (CopyRawBytes(s, block) != 0) {
      result = -1;
      break;
    }
    SpoolRecordHeader h{};
    const int next = SpoolReadRecordHeader(s, &h);
    if (next == 3) break;
    if (next != 0) {
      result = -1;
      break;
    }
    int rc = 0;
    switch (h.kind) {
      case kSpoolPageStart:
        rc = ReplayPageStart(pdev, h.length, flags, colourFlags, mediaSource);
        break;
      case kSpoolPageEnd:
        rc = h.length != 0 ? -1 : (flags & kReplayPageEnds) != 0 ? OutPutByte(pdev, kOpEndPage) : 0;
        break;
      case kSpoolEndMark: rc = h.length != 0 ? -1 : 0; break;
      case kSpoolMatrix:
        rc = ReplayMatrixRecord(pdev, h.length, (flags & kReplayPlacement) != 0, placements);
        break;
      case kSpoolClipReset:
        if (h.length != 0) {
          rc = -1;
        } else if ((flags & kReplayClipResets) != 0) {
          rc = OutPutByte(pdev, kOpSetClipToPage);
          if (rc == 0) pdev->xl.clipState = kXlClipPage;
        }
        break;
      default: rc = -1; break;
    }
    if (rc != 0) {
      result = -1;
      break;
    }
  }
  if (s->readerState == kSpoolReading) s->readerState = kSpoolIdle;
  pdev->matrixCache.valid = valid;
  return result;
}

}  // namespace pg_replay_page

using namespace pg_replay_page;

void XfComposeFlippedPlacement(XlMatrix* out, FLOAT tx, FLOAT ty, FLOAT shift, const XlMatrix& t,
                               FLOAT height) {
  XlMatrix m{1, 0, 0, 1, tx, ty};
  XfMatrixMultiplyInPlace(&m, XlMatrix{1, 0, 0, -1, 0, shift});
  XfMatrixMultiplyInPlace(&m, t);
  XfMatrixMultiplyInPlace(&m, XlMatrix{1, 0, 0, -1, 0, height});
  *out = m;
}

int PgResolveSheetColour(RenderPDev* pdev, LONG pageA, LONG pageB, BOOL fixedColour, BYTE* flags) {
  if (!RenderPDevIsValid(pdev) || flags == nullptr) return -1;
  if (pageA < 0 && pageB < 0) {
    *flags = fixedColour ? 3 : 1;
    pdev->jobState.pageColorMode = 1;
    pdev->jobInfoState.pageColorCount = 0;
    return 0;
  }
  LONG mode = 0;
  ColorCollector record{};
  if (ReadPageInfo(pdev, pageA >= 0 ? pageA : pageB, &mode, &record) != 0) return -1;
  if (pageA >= 0 && pageB >= 0) {
    LONG modeB = 0;
    ColorCollector recordB{};
    if (ReadPageInfo(pdev, pageB, &modeB, &recordB) != 0) return -1;
    for (int i = 0; i < 16 && record.active != 0; ++i)
      if (recordB.colours[i] != 0xFFFFFF &&
          ColorCollectorAdd(&record, DWORD(recordB.colours[i])) != 0)
        return -1;
    mode = mode == 2 || modeB == 2 ? 2 : 1;
  }
  BYTE f;
  if (fixedColour)
    f = 3;
  else if (mode == 0 || mode == 1)
    f = 1;
  else if (mode == 2)
    f = 2;
  else
    return -1;
  const bool detecting = record.active != 0;
  if (f == 2 && detecting) f = static_cast<BYTE>(record.count * 16 + 2);
  *flags = f;
  pdev->jobInfoState.pageColorCount = detecting ? record.count : 0;
  pdev->jobState.pageColorMode = mode;
  return 0;
}

int PgReplayRecordedPage(RenderPDev* pdev, LONG pageA, DWORD flags, const XlMatrix* placements,
                         LONG pageB, BOOL fixedColour, LONG mediaSource) {
  if (!RenderPDevIsValid(pdev)) return -1;
  if ((pdev->recordFlags & kRecordOn) == 0) return 0;
  if (pageA >= 0 && pageA == pageB) return -1;
  if (pageA < 0 || pageA > 0xFFFF || pdev->output == nullptr) return -1;
  BYTE colourFlags = 0;
  if (PgResolveSheetColour(pdev, pageA, pageB, fixedColour, &colourFlags) != 0) return -1;
  return ReplayPageRecords(pdev, WORD(pageA), flags, placements, colourFlags, mediaSource);
}

}  // namespace Qvpf
