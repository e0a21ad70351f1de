// pf/render/xl/src/form_overlay.cpp - form overlays: the form reader and the overlay streams
// The form file is read token by token through two alternating 4096-byte buffers. Only
// the few attributes that depend on the resolution or the turn (PageAngle, PageOrigin,
// PageScale) and the form's own comments are decoded; every other byte is copied as it
// stands, so the stream keeps the file's length. A token the reader cannot place refuses
// the whole form: the stream length is announced before the copy, and a copy that stopped
// short would leave the stream open.

#include "qvrender/form_overlay.h"

#include "qvrender/form_file.h"
#include "qvrender/rm_items.h"
#include "qvrender/rm_output.h"
#include "qvrender/xl_emit.h"
#include "qvrender/xl_writer.h"
#include "win/error.h"
#include "win/file.h"
#include "win/handle.h"
#include "win/memory.h"
#include "win/system.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

using Qvpf::RenderPDev;

namespace {

constexpr DWORD kFormLoad = 4096;
constexpr WORD kFormItemOverlayName = 340;

constexpr BYTE kFormAttrPageAngle = 0x29;
constexpr BYTE kFormAttrPageOrigin = 0x2A;
constexpr BYTE kFormAttrPageScale = 0x2B;
constexpr BYTE kFormAttrCommentData = 0x81;
constexpr BYTE kFormAttrStreamName = 0x8B;
constexpr BYTE kFormAttrStreamDataLength = 0x8C;
constexpr BYTE kFormOpBeginStream = 0x5B;
constexpr BYTE kFormOpReadStream = 0x5C;
constexpr BYTE kFormOpEndStream = 0x5D;
constexpr BYTE kFormOpExecStream = 0x5E;
constexpr BYTE kFormOpPopGS = 0x60;
constexpr BYTE kFormOpPushGS = 0x61;
constexpr DWORD kFormCommentMost = 32;
// A stream header line longer than this is no header line.
constexpr DWORD kFormHeaderMost = 4096;

enum FormTokenClass : BYTE {
  kFormInvalid,
  kFormHeaderText,
  kFormOperator,
  kFormScalar,
  kFormArray,
  kFormAttribute,
  kFormData,
};

struct FormTokenKind {
  BYTE tokenClass;
  BYTE valueSize;  ///< of one element
  BYTE elements;   ///< 0 for an array: its count follows
};

constexpr std::array<FormTokenKind, 256> FormMakeTokenTable() {
  std::array<FormTokenKind, 256> t{};
  for (int b = 0x27; b <= 0x29; ++b) t[b] = {kFormHeaderText, 0, 0};
  for (int b = 0x41; b <= 0xB9; ++b) t[b] = {kFormOperator, 0, 0};
  t[0xBF] = {kFormOperator, 0, 0};  // PassThrough: its data follows as embedded data
  t[0xFF] = {kFormOperator, 0, 0};
  constexpr BYTE kSizes[6] = {1, 2, 4, 2, 4, 4};
  for (int i = 0; i < 6; ++i) {
    t[0xC0 + i] = {kFormScalar, kSizes[i], 1};
    t[0xC8 + i] = {kFormArray, kSizes[i], 0};
    t[0xD0 + i] = {kFormScalar, kSizes[i], 2};
    t[0xE0 + i] = {kFormScalar, kSizes[i], 4};
  }
  for (int b : {0xC6, 0xC7, 0xCE, 0xCF}) t[b] = {kFormScalar, 0, 0};
  for (int b = 0xD6; b <= 0xDF; ++b) t[b] = {kFormScalar, 0, 0};
  for (int b = 0xE6; b <= 0xEF; ++b) t[b] = {kFormScalar, 0, 0};
  t[0xF8] = {kFormAttribute, 1, 1};
  t[0xF9] = {kFormAttribute, 2, 1};
  t[0xFA] = {kFormData, 4, 1};
  t[0xFB] = {kFormData, 1, 1};
  return t;
}

constexpr std::array<FormTokenKind, 256> kFormTokens = FormMakeTokenTable();

// The reader of one pass (GlobalAlloc).
struct FormReader {
  HANDLE file;
  DWORD fill[2];    // bytes in each buffer
  DWORD totalRead;  // from the file
  DWORD current;    // buffer being consumed
  DWORD position;   // in the current buffer
  DWORD consumed;   // in all
  DWORD endOfFile;  // a load came back short
  DWORD allConsumed;
  BYTE buffers[2][kFormLoad + 1];
};

struct FormToken {
  BYTE tokenClass = kFormInvalid;
  BYTE first = 0;
  DWORD head = 0;       // bytes consumed by the classification
  DWORD remaining = 0;  // value or data bytes still to come
  DWORD count = 0;      // elements of an array
};

// The state of a pass.
struct FormPass {
  RenderPDev* out = nullptr;  // null: nothing is written
  LONG formX = 0, formY = 0;  // from the form's comments, 0 until seen
  DWORD colour = kFormColourUnknown;
  LONG targetX = 0, targetY = 0;
  BOOL turned = FALSE;
  LONG extentX = 0, extentY = 0;  // the paper in target pixels
  BYTE lastAttribute = 0;
};

int FormWrite(RenderPDev* pdev, const void* bytes, DWORD n) {
  if (n == 0) return 0;
  return OutWrite(pdev->output, n, bytes) == static_cast<int>(n) ? 0 : -1;
}

// Loads the next 4096 bytes into the other buffer and makes it current.
int FormReaderLoad(FormReader* r) {
  if (r->endOfFile != 0) return -1;
  const DWORD next = r->current ^ 1;
  DWORD got = 0;
  if (!ReadFile(r->file, r->buffers[next], kFormLoad, &got, nullptr)) got = 0;
  if (got < kFormLoad) r->endOfFile = 1;
  r->fill[next] = got;
  r->totalRead += got;
  r->current = next;
  r->position = 0;
  return 0;
}

// Moves to the other buffer once the current one is used up. -1 at the end of the file.
int FormReaderAdvance(FormReader* r) {
  if (r->position < r->fill[r->current]) return 0;
  if (FormReaderLoad(r) != 0 || r->fill[r->current] == 0) {
    r->allConsumed = 1;
    return -1;
  }
  return 0;
}

// Takes \p n bytes (into \p dest when given). \returns the bytes taken, fewer only at the
// end of the file; -1 for a request past the next load.
int FormReaderRead(FormReader* r, DWORD n, BYTE* dest) {
  DWORD taken = 0;
  while (taken < n) {
    if (FormReaderAdvance(r) != 0) break;
    const DWORD here = r->fill[r->current] - r->position;
    const DWORD part = n - taken < here ? n - taken : here;
    if (dest != nullptr) std::memcpy(dest + taken, r->buffers[r->current] + r->position, part);
    r->position += part;
    taken += part;
    if (taken < n && n - taken > kFormLoad) return -1;
  }
  r->consumed += taken;
  return static_cast<int>(taken);
}

// The last \p n bytes taken, which may begin in the other buffer, into \p dest.
int FormReaderLastBytes(const FormReader* r, DWORD n, BYTE* dest) {
  const DWORD cur = r->current;
  const DWORD inCurrent = n < r->position ? n : r->position;
  const DWORD inOther = n - inCurrent;
  if (inOther > r->fill[cur ^ 1] || n > r->consumed) return -1;
  std::memcpy(dest, r->buffers[cur ^ 1] + r->fill[cur ^ 1] - inOther, inOther);
  std::memcpy(dest + inOther, r->buffers[cur] + r->position - inCurrent, inCurrent);
  return 0;
}

// Writes the last \p n bytes taken to the output.
int FormEchoLast(FormPass* pass, const FormReader* r, DWORD n) {
  if (pass->out == nullptr || n == 0) return 0;
  BYTE bytes[kFormLoad];
  if (n > kFormLoad || FormReaderLastBytes(r, n, bytes) != 0) return -1;
  return FormWrite(pass->out, bytes, n);
}

// Takes and echoes \p n bytes in pieces of at most 4096.
int FormCopyBytes(FormPass* pass, FormReader* r, DWORD n) {
  while (n > 0) {
    const DWORD piece = n < kFormLoad ? n : kFormLoad;
    if (FormReaderRead(r, piece, nullptr) != static_cast<int>(piece)) return -1;
    if (FormEchoLast(pass, r, piece) != 0) return -1;
    n -= piece;
  }
  return 0;
}

DWORD FormLittleEndian(const BYTE* p, DWORD n) {
  DWORD v = 0;
  for (DWORD i = n; i > 0; --i) v = v << 8 | p[i - 1];
  return v;
}

// Classifies the token that begins with \p first, taking an array's count or a data
// length with it. -1 for a token that cannot be placed.
int FormClassifyToken(FormReader* r, BYTE first, FormToken* t) {
  const FormTokenKind& k = kFormTokens[first];
  t->tokenClass = k.tokenClass;
  t->first = first;
  t->head = 1;
  t->remaining = 0;
  t->count = 0;
  switch (k.tokenClass) {
    case kFormHeaderText:
    case kFormOperator: return 0;
    case kFormScalar: t->remaining = DWORD(k.valueSize) * k.elements; return 0;
    case kFormArray: {
      BYTE tag = 0;
      if (FormReaderRead(r, 1, &tag) != 1) return -1;
      if (tag != 0xC0 && tag != 0xC1 && tag != 0xC2) return -1;  // unsigned integers only
      const DWORD n = kFormTokens[tag].valueSize;
      BYTE value[4] = {};
      if (FormReaderRead(r, n, value) != static_cast<int>(n)) return -1;
      t->count = FormLittleEndian(value, n);
      const uint64_t bytes = uint64_t(t->count) * k.valueSize;
      if (bytes > 0xFFFFFFFFu) return -1;
      t->head = 2 + n;
      t->remaining = static_cast<DWORD>(bytes);
      return 0;
    }
    case kFormData: {
      BYTE value[4] = {};
      const DWORD n = k.valueSize;
      if (FormReaderRead(r, n, value) != static_cast<int>(n)) return -1;
      t->head = 1 + n;
      t->remaining = FormLittleEndian(value, n);
      return 0;
    }
    default: return -1;  // invalid, or an attribute id without its value
  }
}

// The stream header text: up to and including its line feed.
int FormCopyHeaderLine(FormPass* pass, FormReader* r) {
  DWORD pending = 1;  // the first byte, taken by the classification
  for (DWORD total = 1; total <= kFormHeaderMost; ++total) {
    BYTE b = 0;
    if (FormReaderRead(r, 1, &b) != 1) return -1;
    ++pending;
    if (b == '\n' || pending == 1024) {
      if (FormEchoLast(pass, r, pending) != 0) return -1;
      pending = 0;
    }
    if (b == '\n') return 0;
  }
  return -1;
}

void FormReadComment(FormPass* pass, const BYTE* text, DWORD n) {
  char s[kFormCommentMost + 1] = {};
  std::memcpy(s, text, n);
  static constexpr struct {
    const char* key;
    int which;
  } kKeys[] = {{"FormResoX=", 0}, {"FormResoY=", 1}, {"ColorMode=", 2}};
  for (const auto& k : kKeys) {
    const size_t len = std::strlen(k.key);
    if (std::strncmp(s, k.key, len) != 0) continue;
    LONG v = 0;
    for (const char* p = s + len; *p >= '0' && *p <= '9' && v < 100000; ++p)
      v = v * 10 + (*p - '0');
    if (k.which == 0) pass->formX = v;
    if (k.which == 1) pass->formY = v;
    if (k.which == 2) pass->colour = static_cast<DWORD>(v);
  }
}

// A value and the attribute id that must follow it. A value of up to 32 bytes is read
// whole with its id, so that the id decides how it is written; a longer one is copied as
// it stands.
int FormCopyAttribute(FormPass* pass, FormReader* r, const FormToken& t) {
  if (FormEchoLast(pass, r, t.head) != 0) return -1;
  if (t.remaining > kFormCommentMost) {
    BYTE id[2] = {};
    if (FormCopyBytes(pass, r, t.remaining) != 0 || FormReaderRead(r, 2, id) != 2 ||
        id[0] != 0xF8 || FormEchoLast(pass, r, 2) != 0)
      return -1;
    pass->lastAttribute = id[1];
    return 0;
  }
  BYTE v[kFormCommentMost + 2];
  const DWORD n = t.remaining;
  if (FormReaderRead(r, n + 2, v) != static_cast<int>(n + 2) || v[n] != 0xF8) return -1;
  const BYTE attribute = v[n + 1];
  if (attribute == kFormAttrPageAngle && t.first == 0xC3) {
    SHORT angle = static_cast<SHORT>(v[0] | v[1] << 8);
    if (pass->turned && pass->lastAttribute == kFormAttrPageScale)
      angle = static_cast<SHORT>((angle + 180) % 360);
    v[0] = BYTE(angle);
    v[1] = BYTE(angle >> 8);
  } else if (attribute == kFormAttrPageOrigin && t.first == 0xD3) {
    LONG x = static_cast<SHORT>(v[0] | v[1] << 8);
    LONG y = static_cast<SHORT>(v[2] | v[3] << 8);
    if (pass->formX != 0 && pass->targetX != 0) x = x * pass->targetX / pass->formX;
    if (pass->formY != 0 && pass->targetY != 0) y = y * pass->targetY / pass->formY;
    if (pass->turned) {
      x = pass->extentX - x;
      y = pass->extentY - y;
    }
    v[0] = BYTE(x);
    v[1] = BYTE(x >> 8);
    v[2] = BYTE(y);
    v[3] = BYTE(y >> 8);
  } else if (attribute == kFormAttrPageScale && t.first == 0xD5) {
    FLOAT s[2];
    std::memcpy(s, v, 8);
    if (pass->formX != 0 && pass->targetX != 0)
      s[0] *= static_cast<FLOAT>(pass->targetX) / static_cast<FLOAT>(pass->formX);
    if (pass->formY != 0 && pass->targetY != 0)
      s[1] *= static_cast<FLOAT>(pass->targetY) / static_cast<FLOAT>(pass->formY);
    std::memcpy(v, s, 8);
  } else if (attribute == kFormAttrCommentData && t.first == 0xC8) {
    FormReadComment(pass, v, n);
  }
  if (pass->out != nullptr && FormWrite(pass->out, v, n + 2) != 0) return -1;
  pass->lastAttribute = attribute;
  return 0;
}

int FormPlayTokens(FormPass* pass, FormReader* r) {
  for (;;) {
    BYTE first = 0;
    const int got = FormReaderRead(r, 1, &first);
    if (got == 0) return 0;  // every byte consumed
    if (got < 0) return -1;
    FormToken t;
    if (FormClassifyToken(r, first, &t) != 0) return -1;
    int rc = 0;
    switch (t.tokenClass) {
      case kFormHeaderText: rc = FormCopyHeaderLine(pass, r); break;
      case kFormOperator:
      case kFormData:
        rc = FormEchoLast(pass, r, t.head);
        if (rc == 0) rc = FormCopyBytes(pass, r, t.remaining);
        break;
      default: rc = FormCopyAttribute(pass, r, t); break;
    }
    if (rc != 0) return -1;
  }
}

LONG FormDeviceUnits(SHORT tenthsMm, LONG resolution) { return MulDiv(tenthsMm, resolution, 254); }

bool FormWriteName(RenderPDev* pdev, const char* name) {
  return XlWriteUByteArray(pdev, 5, reinterpret_cast<const BYTE*>(name)) == 0 &&
         XlWriteAttrId(pdev, kFormAttrStreamName) == 0;
}

}  // namespace

bool FormOverlayIsOn(const RenderPDev* pdev) { return pdev->jobSettings.resetGraphicsPerPage != 0; }

int FormWriteRegistrationComments(RenderPDev* pdev, DWORD colourFlags) {
  const DWORD low = colourFlags & 0x0F;
  const int colour = low == 1 ? 1 : low == 2 ? 2 : 0;
  const struct {
    const char* key;
    int value;
  } kComments[] = {{"FormResoX=", pdev->layout.xResolution},
                   {"FormResoY=", pdev->layout.yResolution},
                   {"ColorMode=", colour}};
  for (const auto& c : kComments) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%d", c.key, c.value);
    XlWriteComment(pdev, text);
  }
  return 1;
}

LPWSTR FormGetOverlayPath(RenderPDev* pdev) {
  WCHAR joined[MAX_PATH];
  WCHAR path[MAX_PATH];
  if (FormJoinPath(pdev, kFormItemOverlayName, joined) != 0 ||
      FormCompletePath(pdev, joined, path) != 0)
    return nullptr;
  auto* out = static_cast<LPWSTR>(GlobalAlloc(GPTR, MAX_PATH * sizeof(WCHAR)));
  if (out == nullptr) return nullptr;
  const DWORD n = GetShortPathNameW(path, out, MAX_PATH);
  if (n != 0 && n < MAX_PATH) return out;
  // A form that is not there keeps its long path: reading it fails and no overlay prints.
  const DWORD error = GetLastError();
  if (n == 0 && (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)) {
    std::memcpy(out, path, sizeof path);
    return out;
  }
  GlobalFree(out);
  return nullptr;
}

int FormPlayFile(RenderPDev* pdev, LPCWSTR path, BOOL turned, LONG targetX, LONG targetY,
                 DWORD* size, DWORD* colour) {
  if (size != nullptr) *size = 0;
  if (colour != nullptr) *colour = kFormColourUnknown;
  if (path == nullptr) return -1;
  auto* r = static_cast<FormReader*>(GlobalAlloc(GPTR, sizeof(FormReader)));
  if (r == nullptr) return -1;
  r->file = RmCreateFile(path, kRmFileReadOnly);
  if (r->file == INVALID_HANDLE_VALUE) {
    GlobalFree(r);
    return -1;
  }
  // The reader starts on an empty buffer 1, so the first read loads buffer 0.
  r->current = 1;
  FormPass pass;
  pass.out = pdev;
  pass.targetX = targetX;
  pass.targetY = targetY;
  pass.turned = turned;
  if (pdev != nullptr && turned) {
    const Qvpf::PaperGeometry& paper =
        pdev->formSheetPaper.code != 0 ? pdev->formSheetPaper : pdev->layout.physical;
    pass.extentX = FormDeviceUnits(paper.width, targetX);
    pass.extentY = FormDeviceUnits(paper.length, targetY);
  }
  const int rc = FormPlayTokens(&pass, r);
  if (size != nullptr) *size = r->totalRead;
  if (colour != nullptr) *colour = pass.colour;
  CloseHandle(r->file);
  GlobalFree(r);
  return rc;
}

int FormDefineOverlay(RenderPDev* pdev, BOOL defineNow, DWORD* overlaySize, DWORD* overlayColour) {
  if (overlaySize != nullptr) *overlaySize = 0;
  if (overlayColour != nullptr) *overlayColour = kFormColourUnknown;
  if (!Qvpf::RenderPDevIsValid(pdev) || !FormOverlayIsOn(pdev)) return 0;
  LPWSTR path = FormGetOverlayPath(pdev);
  if (path == nullptr) return -1;
  DWORD size = 0, colour = kFormColourUnknown;
  if (FormPlayFile(nullptr, path, FALSE, 0, 0, &size, &colour) != 0) size = 0;
  int result = 0;
  if (defineNow && size != 0) {
    static constexpr struct {
      const char* name;
      BOOL turned;
    } kStreams[] = {{"MACRO", FALSE}, {"ROTBK", TRUE}};
    for (const auto& s : kStreams) {
      DWORD copied = 0;
      if (!FormWriteName(pdev, s.name) || OutPutByte(pdev, kFormOpBeginStream) != 0 ||
          OutPutByte(pdev, kXlUInt32) != 0 || OutPutUInt32(pdev, size) != 0 ||
          XlWriteAttrId(pdev, kFormAttrStreamDataLength) != 0 ||
          OutPutByte(pdev, kFormOpReadStream) != 0 || XlWriteDataLength(pdev, size) != 0 ||
          FormPlayFile(pdev, path, s.turned, pdev->layout.xResolution, pdev->layout.yResolution,
                       &copied, nullptr) != 0 ||
          copied != size || OutPutByte(pdev, kFormOpEndStream) != 0) {
        result = -1;
        break;
      }
    }
  }
  GlobalFree(path);
  if (overlaySize != nullptr) *overlaySize = size;
  if (overlayColour != nullptr) *overlayColour = colour;
  return result;
}

int FormRunOverlay(RenderPDev* pdev) {
  if (!Qvpf::RenderPDevIsValid(pdev)) return -1;
  const Qvpf::PageLayout& l = pdev->layout;
  const bool back = (pdev->jobState.sideIndex & 1) != 0;
  const LONG binding = l.duplexBinding + (l.inputTray == 4 ? 1 : 0);
  const bool turned = pdev->jobSettings.manualDuplex != 0 && back && binding == 2;
  if (OutPutByte(pdev, kFormOpPushGS) != 0 || !FormWriteName(pdev, turned ? "ROTBK" : "MACRO") ||
      OutPutByte(pdev, kFormOpExecStream) != 0 || OutPutByte(pdev, kFormOpPopGS) != 0)
    return -1;
  return 0;
}
