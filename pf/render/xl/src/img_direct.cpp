// pf/render/xl/src/img_direct.cpp - direct JPEG images: the chunks of a PESC_DIRECT_BLT
// transfer written undecoded as one JPEG-compressed image
// The first chunk positions and clips the image and writes BeginImage and ReadImage with
// the transfer's total; every chunk adds its bytes; the last one ends the image.

#include "qvrender/esc_private.h"

#include "esc_input.h"
#include "qvrender/img_compress.h"
#include "qvrender/rm_output.h"
#include "qvrender/xl_clip.h"
#include "qvrender/xl_emit.h"

using Qvpf::RenderPDev;
using namespace esc_input;

namespace img_direct {

inline constexpr DWORD kBiJpeg = 4;
inline constexpr BYTE kSpaceGray = 1;  // eGray
inline constexpr BYTE kSpaceSrgb = 6;  // eSRGB

/// Step 1 of the checks: -5 for reserved values or a bitmap size that is not the source's.
int CheckParams(const DirectBlt& d) {
  if (U16(d.params + 12) != 0 || U16(d.params + 14) != 0) return kEscBadValue;
  if (d.bitmapInfo != nullptr &&
      (static_cast<LONG>(U32(d.bitmapInfo + 4)) != LONG{U16(d.params + 16)} ||
       static_cast<LONG>(U32(d.bitmapInfo + 8)) != LONG{U16(d.params + 18)}))
    return kEscBadValue;
  return 0;
}

bool IsJpeg(const DirectBlt& d) {
  return d.bitmapInfo != nullptr && U32(d.bitmapInfo + 16) == kBiJpeg;
}

bool ValidRotation(WORD r) { return r == 0 || r == 90 || r == 180 || r == 270; }

bool IsFrameHeader(BYTE m) {
  return (m >= 0xC0 && m <= 0xC3) || (m >= 0xC5 && m <= 0xC7) || (m >= 0xC9 && m <= 0xCB) ||
         (m >= 0xCD && m <= 0xCF);
}

/// Where the image goes on the page turned by \p rotation.
POINTL Position(const DirectBlt& d) {
  const LONG x = S16(d.params + 4), y = S16(d.params + 6);
  const LONG w = U16(d.params + 8), h = U16(d.params + 10);
  switch (d.rotation) {
    case 90: return {y, -(x + h)};
    case 180: return {-(x + w), -(y + h)};
    case 270: return {-(y + w), x};
    default: return {x, y};
  }
}

/// The given clip rectangle, else the logical page, as the device clip.
int ApplyClip(RenderPDev* pdev, const DirectBlt& d, const EscJobServices& services) {
  SavedClip clip{};
  clip.complexity = DC_RECT;
  if (d.clip != nullptr) {
    clip.bounds = {S16(d.clip), S16(d.clip + 2), S16(d.clip + 4), S16(d.clip + 6)};
  } else {
    if (pdev->clipKind != 0) {
      if (XlClipToPage(pdev) != 0) return -1;
      pdev->clipKind = 0;
    }
    LONG width = 0, height = 0;
    if (services.logicalPageSize == nullptr || services.logicalPageSize(pdev, &width, &height) != 0)
      return -1;
    clip.bounds = {0, 0, width + 1, height + 1};
  }
  return ClipApply(pdev, nullptr, nullptr, &clip) == 1 ? 0 : -1;
}

/// Step 4: everything the image needs before its data. -5 for a rotation of no kind, -1
/// for a failed write (nothing more written then); \p scanFailed tells a failed scan.
int BeginDirectImage(RenderPDev* pdev, const DirectBlt& d, bool* scanFailed) {
  if (!ValidRotation(d.rotation)) return kEscBadValue;
  if (ApplyClip(pdev, d, InstalledJobServices()) != 0) return -1;
  const BYTE rop3 = static_cast<BYTE>(U32(d.params + 28) >> 16);
  if (XlSetFillMode(pdev, 1) != 0 || XlSetPaintTxMode(pdev, 0) != 0 ||
      XlSetSourceTxMode(pdev, 0) != 0 || XlSetROP(pdev, rop3) != 0)
    return -1;
  BYTE components = 0;
  *scanFailed = d.jpeg == nullptr || JpegScanComponents(d.jpeg, &components, d.chunkSize) != 0;
  const BYTE space = !*scanFailed && components == 1 ? kSpaceGray : kSpaceSrgb;
  if (XlSetColorSpace(pdev, space) != 0) return -1;
  if (d.rotation != 0 && XlSetPageRotation(pdev, 360 - LONG{d.rotation}) != 0) return -1;
  if (XlSetCursor(pdev, Position(d)) != 0) return -1;
  const WORD sourceWidth = U16(d.params + 16), sourceHeight = U16(d.params + 18);
  if (XlWriteBeginImage(pdev, 0, 2, sourceWidth, sourceHeight, U16(d.params + 8),
                        U16(d.params + 10)) != 0)
    return -1;
  Qvpf::EscLayoutState& s = pdev->esc;
  s.imageOpen = 1;
  s.imageOwed = d.total;
  s.imageRotation = d.rotation;
  if (XlWriteReadImage(pdev, 0, sourceHeight, 2, 3, d.total) != 0) return -1;
  return 0;
}

}  // namespace img_direct

int ImgWriteDirectImage(RenderPDev* pdev, const BYTE* input, const BYTE* header, DWORD size) {
  DirectBlt d;
  if (pdev == nullptr || !ParseDirectBlt(input, header, size, &d) || d.params == nullptr)
    return kEscFailed;
  const int check = img_direct::CheckParams(d);
  if ((pdev->pageState & 0x7) == 0x7 && pdev->jobState.pageColorMode == 0 &&
      JpegIsColour(input, header, size))
    pdev->jobState.pageColorMode = 2;
  if (check != 0) return check;
  if (!img_direct::IsJpeg(d)) return kEscFailed;
  if (d.chunkSize != 0 && d.jpeg == nullptr) return kEscFailed;

  Qvpf::EscLayoutState& s = pdev->esc;
  int result = 0;
  if (d.chunkOffset == 0) {
    if (!img_direct::ValidRotation(d.rotation)) return kEscBadValue;
    // A new image never starts inside an unfinished one.
    if (s.imageOpen != 0) {
      const WORD id = s.bltTransferId;
      const DWORD expected = s.bltExpected, received = s.bltReceived;
      if (EscFinishDirectImage(pdev) != 0) return kEscFailed;
      s.bltTransferId = id;
      s.bltExpected = expected;
      s.bltReceived = received;
    }
    bool scanFailed = false;
    const int begun = img_direct::BeginDirectImage(pdev, d, &scanFailed);
    if (begun != 0) return begun;
    if (scanFailed) result = kEscFailed;
  } else if (s.imageOpen == 0) {
    // The image of this chunk was never begun: its bytes would break the stream.
    return kEscFailed;
  }
  const DWORD n = d.chunkSize < s.imageOwed ? d.chunkSize : s.imageOwed;
  if (n != 0 && OutWrite(pdev->output, n, d.jpeg) < 0) return kEscFailed;
  s.imageOwed -= n;
  if (s.imageOwed == 0 || s.bltTransferId == 0) {
    if (EscFinishDirectImage(pdev) != 0) return kEscFailed;
  }
  return result;
}

int JpegScanComponents(const BYTE* jpeg, BYTE* components, DWORD length) {
  if (jpeg == nullptr || components == nullptr) return -1;
  int seen = 0;
  DWORD i = 0;
  while (true) {
    // Outside a marker: on to the next 0xFF that is not a stuffed data byte.
    while (i < length && !(jpeg[i] == 0xFF && i + 1 < length && jpeg[i + 1] != 0x00)) ++i;
    if (i + 1 >= length) return -1;
    const BYTE marker = jpeg[i + 1];
    if (marker == 0xFF) {  // a fill byte
      ++i;
      continue;
    }
    if (marker == 0xD8) {
      if (i != 0) return seen;
      seen |= 1;
      i += 2;
    } else if (marker >= 0xD0 && marker <= 0xD7) {
      i += 2;
    } else if (img_direct::IsFrameHeader(marker)) {
      if (length - i <= 9) return -1;
      *components = jpeg[i + 9];
      return 0;
    } else if (marker == 0xD9) {
      return seen | 2;
    } else {
      if (length - i < 4) return -1;
      i += 2 + ((DWORD{jpeg[i + 2]} << 8) | jpeg[i + 3]);
    }
  }
}

bool JpegIsColour(const BYTE* input, const BYTE* header, DWORD size) {
  DirectBlt d;
  if (!ParseDirectBlt(input, header, size, &d) || d.params == nullptr) return false;
  if (img_direct::CheckParams(d) != 0 || !img_direct::IsJpeg(d)) return false;
  if (d.chunkOffset != 0 || !img_direct::ValidRotation(d.rotation) || d.jpeg == nullptr)
    return false;
  BYTE components = 0;
  return JpegScanComponents(d.jpeg, &components, d.chunkSize) == 0 && components > 1;
}
