// wia/scanfilt/src/filter_image.cpp - ProcessFilterImage
// The page is worked on in its one block, in place: crop or deskew, colour conversion and
// the final processing all write over the pixels they read. Only a result that needs more
// bytes than the block has (a deskewed document, a quarter turn, the 1-bit result of a
// narrow colour page) moves the page to a larger block.

#include "scanfilt/filter_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "qvwia/dib_stream.h"
#include "scanfilt/rgb2srgb.h"
#include "win/error.h"
#include "win/wia.h"

// The exports of scanip, declared by their entry-point types.
extern "C" {
std::remove_pointer_t<ImageProcessingProc> ImageProcessing;
std::remove_pointer_t<ClipDeskewImageProc> ClipDeskewImage;
std::remove_pointer_t<ImageClipProc> ImageClip;
}

namespace scanfilt {
namespace {

using qvwia::DibHeaderSize;
using qvwia::DibLineBytes;

using PixelKind = qvwia::DibSamples;

PixelKind KindOfBitCount(LONG bits) { return qvwia::DibSamplesOf(static_cast<DWORD>(bits)); }

// Tone levels of scanip run from -5 to +5.
int32_t ToneLevel(LONG value) { return std::clamp<LONG>(value / 200, -5, 5); }
int32_t Margin(LONG mm) { return std::max<LONG>(mm, 0); }

// Frees the page block on every way out.
struct PageBlock {
  BYTE* block = nullptr;
  ~PageBlock() { qvwia::FreeDib(block); }
};

// The crop rectangle within a width x height page; false for negative sizes or no overlap.
bool ClipToPage(const FilterCrop& in, LONG width, LONG height, FilterCrop& out) {
  if (in.width == 0 || in.height == 0) {
    out = {0, 0, width, height};
    return true;
  }
  if (in.width < 0 || in.height < 0) return false;
  const int64_t left = std::max<int64_t>(in.x, 0), top = std::max<int64_t>(in.y, 0);
  const int64_t right = std::min<int64_t>(int64_t{in.x} + in.width, width);
  const int64_t bottom = std::min<int64_t>(int64_t{in.y} + in.height, height);
  if (right <= left || bottom <= top) return false;
  out = {static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right - left),
         static_cast<LONG>(bottom - top)};
  return true;
}

// Room for what ClipDeskewImage makes of a region of w x h with the corner offsets p and q:
// the document turned upright, whose size follows from the offsets as the crop-and-rotate
// operator takes them (the offset with the larger error recomputed, then the side lengths),
// plus a pixel each way for the rounding of the turn. Without a turn it is the region.
// false when the operator refuses the offsets.
bool DeskewRoom(uint64_t w, uint64_t h, uint64_t p, uint64_t q, uint64_t& roomWidth,
                uint64_t& roomHeight) {
  constexpr double kEpsilon = 2.220446049250313e-16;
  const bool fits = w * w >= 4 * q * (h - q) || h * h >= 4 * p * (w - p);
  if (!(w >= 2 || h >= 2) || p > w || q > h || !fits) return false;
  const double fw = static_cast<double>(w), fh = static_cast<double>(h);
  double fp = static_cast<double>(p), fq = static_cast<double>(q);
  const double u = fw * fw - 4 * fq * (fh - fq), v = fh * fh - 4 * fp * (fw - fp);
  if (u / (fw * fw) > v / (fh * fh))
    fp = fp < fw / 2 ? (fw - std::sqrt(u)) / 2 : (fw + std::sqrt(u)) / 2;
  else
    fq = fq >= fh / 2 ? (fh + std::sqrt(v)) / 2 : (fh - std::sqrt(v)) / 2;
  double angle = 0;
  if (std::fabs(fq) > kEpsilon && fq > 0) {
    const volatile double d = std::atan(fp / fq) * 90 * 0.6366197723675814;
    angle = std::fabs(d - 45) > kEpsilon && d > 45 ? 90 - d : -d;
  }
  roomWidth = w;
  roomHeight = h;
  if (std::fabs(angle) <= kEpsilon) return true;
  const double s1 = std::sqrt(fp * fp + fq * fq);
  const double s2 = std::sqrt((fw - fp) * (fw - fp) + (fh - fq) * (fh - fq));
  const double ow = angle >= 0 ? s1 : s2, oh = angle >= 0 ? s2 : s1;
  if (!(ow < 0x7FFFFF00 && oh < 0x7FFFFF00)) return false;
  roomWidth = static_cast<uint64_t>(ow) + 2;
  roomHeight = static_cast<uint64_t>(oh) + 2;
  return true;
}

// Rotation in degrees of a WIA rotation value.
int32_t TurnOf(LONG rotation) {
  switch (rotation) {
    case LANDSCAPE: return 270;
    case ROT270: return 90;
    case ROT180: return 180;
    default: return 0;
  }
}

HRESULT WriteAll(IStream* to, const BYTE* from, DWORD bytes) {
  ULONG put = 0;
  return to->Write(from, bytes, &put);
}

}  // namespace

const ScanipEntries& LinkedScanipEntries() {
  static const ScanipEntries entries{&ImageProcessing, &ClipDeskewImage, &ImageClip};
  return entries;
}

HRESULT ProcessFilterImage(const FilterImageSettings& s, IStream* source, IStream* destination,
                           ULONG64* written, const FilterCrop& crop, const ScanipEntries& scanip) {
  ULONG64 ignored = 0;
  ULONG64& count = written != nullptr ? *written : ignored;
  count = 0;
  if (destination == nullptr) return E_POINTER;

  // 1. The page.
  PageBlock page;
  BYTE* pixels = nullptr;
  DWORD size = 0;
  HRESULT hr = S_OK;
  page.block = qvwia::ReadDibFromStream(source, &pixels, &size, &hr);
  if (page.block == nullptr) return hr;
  if (hr != S_OK) return hr;
  // The headers are worked on here and stored back before the write-out.
  BITMAPFILEHEADER file = qvwia::LoadDibFileHeader(page.block);
  BITMAPINFOHEADER info = qvwia::LoadDibInfoHeader(page.block);
  const LONG bitCount = info.biBitCount;
  // Pages of 16 and 32 bits have no layout in the core; the depth is the page's or 1.
  if (bitCount != 1 && bitCount != 8 && bitCount != 24) return HRESULT_FROM_WIN32(ERROR_BAD_FORMAT);
  if (s.depth != bitCount && s.depth != 1) return E_INVALIDARG;

  // 2. The part to keep.
  FilterCrop rect;
  if (!ClipToPage(crop, info.biWidth, info.biHeight, rect)) return E_INVALIDARG;

  // 3. The page's layout.
  const PixelKind kind = KindOfBitCount(bitCount);

  // 4. Deskew or crop in place.
  const bool wholePage =
      rect.x == 0 && rect.y == 0 && rect.width == info.biWidth && rect.height == info.biHeight;
  bool cut = false;
  if (s.deskewX != 0 && s.deskewY != 0) {
    // The upright document may need more bytes than the page: it is then written to a
    // block of its own size, never past the page's.
    uint64_t roomWidth = 0, roomHeight = 0;
    if (!DeskewRoom(static_cast<uint64_t>(rect.width), static_cast<uint64_t>(rect.height),
                    static_cast<uint64_t>(int64_t{s.deskewX}),
                    static_cast<uint64_t>(int64_t{s.deskewY}), roomWidth, roomHeight))
      return E_ABORT;
    // Lines of 1, 8 and 24 bits padded to 4 bytes.
    const uint64_t room =
        file.bfOffBits + (static_cast<uint64_t>(bitCount) * roomWidth + 31) / 32 * 4 * roomHeight;
    BYTE* target = page.block;
    if (room > size) {
      target = room > 0xFFFFFFFFu ? nullptr : qvwia::AllocDib(static_cast<SIZE_T>(room));
      if (target == nullptr) return WIA_ERROR_GENERAL_ERROR;
      std::memcpy(target, page.block, file.bfOffBits);
    }
    int32_t w = 0, h = 0;
    const HRESULT clipped = scanip.clipDeskewImage(
        pixels, info.biWidth, info.biHeight, kind.bits, kind.channels, target + file.bfOffBits,
        rect.x, rect.y, rect.width, rect.height, s.deskewX, s.deskewY, &w, &h);
    if (target != page.block) {
      qvwia::FreeDib(page.block);
      page.block = target;
      pixels = target + file.bfOffBits;
      size = static_cast<DWORD>(room);
    }
    if (clipped < 0) return E_ABORT;
    if (w <= 0 || h <= 0 || static_cast<uint64_t>(w) > roomWidth ||
        static_cast<uint64_t>(h) > roomHeight)
      return E_ABORT;
    info.biWidth = w;
    info.biHeight = h;
    cut = true;
  } else if (!wholePage) {
    if (scanip.imageClip(pixels, info.biWidth, info.biHeight, kind.bits, kind.channels, pixels,
                         rect.x, rect.y, rect.width, rect.height) < 0)
      return E_ABORT;
    info.biWidth = rect.width;
    info.biHeight = rect.height;
    cut = true;
  }
  if (cut) {
    info.biSizeImage = DibLineBytes(bitCount, info.biWidth) * static_cast<DWORD>(info.biHeight);
    file.bfSize = file.bfOffBits + info.biSizeImage;
  }

  // 5. Colour to the destination profile; a converter that is not set up converts nothing.
  if (s.colorConversionOff == 0 && bitCount == 24) {
    CRgb2sRgb converter;
    converter.Setup(s.deviceProfile, s.destinationProfile, s.appColorMapping);
    if (!converter.Convert(pixels, info.biWidth, info.biHeight)) return E_FAIL;
  }

  // 6. Line and image sizes now.
  const LONG width = info.biWidth, height = info.biHeight;
  const DWORD bpp = static_cast<DWORD>(kind.channels * kind.bits);
  const uint64_t current = uint64_t{DibLineBytes(bpp, width)} * static_cast<uint64_t>(height);

  // 7. A quarter turn may need a larger block; so may a 1-bit result, whose pixels start 8
  // bytes further than a colour page's.
  const int32_t turn = TurnOf(s.rotation);
  const bool toOneBit = s.depth == 1 && bitCount != 1;
  const DWORD headers = DibHeaderSize(static_cast<DWORD>(bitCount));
  uint64_t needed = headers + current;
  LONG outWidth = width, outHeight = height;
  if (s.rotation == LANDSCAPE || s.rotation == ROT270) {
    std::swap(info.biWidth, info.biHeight);
    std::swap(outWidth, outHeight);
    needed = std::max<uint64_t>(
        needed, headers + uint64_t{DibLineBytes(bpp, height)} * static_cast<uint64_t>(width));
  }
  if (toOneBit)
    needed = std::max<uint64_t>(needed, DibHeaderSize(1) + uint64_t{DibLineBytes(1, outWidth)} *
                                                               static_cast<uint64_t>(outHeight));
  if (needed > size) {
    BYTE* larger = needed > 0xFFFFFFFFu ? nullptr : qvwia::AllocDib(static_cast<SIZE_T>(needed));
    if (larger == nullptr) return WIA_ERROR_GENERAL_ERROR;
    std::memcpy(larger, page.block, static_cast<size_t>(headers + current));
    qvwia::FreeDib(page.block);
    page.block = larger;
    pixels = larger + headers;
    size = static_cast<DWORD>(needed);
  }

  // 8. The record of ImageProcessing.
  ImageProcessingParam p{};
  // Both images are width x height (no scaling) at the item's resolution.
  auto describe = [&](ImageDescriptor& d, void* at, PixelKind k) {
    d = {at,
         k.channels,
         k.bits,
         width,
         height,
         static_cast<uint32_t>(s.xResolution),
         s.xResolution,
         s.appColorMapping};
  };
  describe(p.source, pixels, kind);
  describe(p.destination, toOneBit ? page.block + DibHeaderSize(1) : pixels,
           KindOfBitCount(s.depth));
  p.contrast = ToneLevel(s.contrast);
  p.brightness = ToneLevel(s.brightness);
  p.threshold = ToneLevel(s.brightness);
  p.error_diffusion = s.dataType == WIA_DATA_DITHER ? 1 : 0;
  p.mirror = 0;
  p.rotation = turn;
  p.reserved = 0;
  p.reverse_source = 1;
  if (s.edgeErase != 0) {
    p.erase_left = p.erase_right = Margin(s.eraseLeftRight);
    p.erase_top = p.erase_bottom = Margin(s.eraseTopBottom);
    p.erase_centre = Margin(s.eraseCentre);
  }

  // 9.
  if (scanip.imageProcessing(&p) == 0) return E_FAIL;

  // 10. The header of the result.
  if (toOneBit) {
    const RGBQUAD blackAndWhite[2] = {{0, 0, 0, 0}, {0xFF, 0xFF, 0xFF, 0}};
    std::memcpy(page.block + qvwia::kDibHeadersSize, blackAndWhite, sizeof blackAndWhite);
    info.biBitCount = 1;
    info.biClrUsed = 2;
  }
  info.biSizeImage =
      DibLineBytes(info.biBitCount, info.biWidth) * static_cast<DWORD>(info.biHeight);
  const DWORD outHeaders = DibHeaderSize(info.biBitCount);
  file.bfOffBits = outHeaders;
  file.bfSize = info.biSizeImage + outHeaders;

  // 11. Write-out, top-down, at the destination's end.
  if (file.bfType != qvwia::kBitmapType || outHeaders == 0 || outHeaders >= file.bfSize)
    return E_FAIL;
  info.biHeight = -info.biHeight;
  qvwia::StoreDibFileHeader(page.block, file);
  qvwia::StoreDibInfoHeader(page.block, info);
  LARGE_INTEGER zero{};
  hr = destination->Seek(zero, STREAM_SEEK_END, nullptr);
  if (FAILED(hr)) return hr;
  hr = WriteAll(destination, page.block, outHeaders);
  if (FAILED(hr)) return hr;
  hr = WriteAll(destination, page.block + outHeaders, file.bfSize - outHeaders);
  if (hr == HRESULT_FROM_WIN32(ERROR_DISK_FULL)) return WIA_ERROR_GENERAL_ERROR;
  if (FAILED(hr)) return hr;

  // 12.
  count = file.bfSize;
  return S_OK;
}

}  // namespace scanfilt
