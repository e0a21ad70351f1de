// platform/src/gdi/dib.cpp - device-independent bitmaps: DIB sections, reading and setting
// rows, drawing a caller's DIB, and the bitmaps that resources and files load
// A DIB's header, bit count, colour table (at most 1 << bits entries) and row bytes (64-bit
// arithmetic) must fit; one that does not is refused with ERROR_INVALID_DATA.

#include "gdi/blit.h"

#include "gdi/mapping.h"
#include "resource/image_objects.h"
#include "win/error.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace qv::gdi {
namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

constexpr size_t kUnknownSize = SIZE_MAX;

struct DibLayout {
  int width = 0;
  int height = 0;
  bool topDown = false;
  int bitCount = 0;
  size_t stride = 0;
  uint64_t imageBytes = 0;
  size_t colorsAt = 0;  ///< the colour table's offset from the header
  size_t bitsAt = 0;    ///< where the rows follow a packed DIB
  std::vector<RGBQUAD> palette;
  uint32_t masks[3] = {0, 0, 0};  ///< BI_BITFIELDS other than the usual layout
};

bool dibInvalidData() {
  SetLastError(ERROR_INVALID_DATA);
  return false;
}

// Reads a DIB header of \p available bytes (kUnknownSize: a caller's BITMAPINFO, whose
// size no one gives). \p withColours: the colour table is read too; with \p palDc
// (DIB_PAL_COLORS) its entries are 16-bit indexes into that DC's logical palette.
bool dibParseDib(const BYTE* p, size_t available, bool withColours, DibLayout& f,
                 const DcObj* palDc = nullptr) {
  if (p == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (available < sizeof(BITMAPINFOHEADER)) return dibInvalidData();
  BITMAPINFOHEADER h;
  std::memcpy(&h, p, sizeof h);
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > available) return dibInvalidData();
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN || h.biPlanes != 1 ||
      !validBitCount(h.biBitCount))
    return dibInvalidData();
  // BI_BITFIELDS rows of 16 or 32 bits: three masks after a 40-byte header, or within a
  // longer one.
  bool fields = h.biCompression == BI_BITFIELDS;
  if (fields && h.biBitCount != 16 && h.biBitCount != 32) return dibInvalidData();
  if (h.biCompression != BI_RGB && !fields) return dibInvalidData();
  if (fields) {
    uint64_t masksEnd = uint64_t{sizeof(BITMAPINFOHEADER)} + 12;
    if (available != kUnknownSize && masksEnd > available) return dibInvalidData();
    uint32_t m[3];
    std::memcpy(m, p + sizeof(BITMAPINFOHEADER), sizeof m);
    // Three disjoint masks within the pixel's bits.
    if (m[0] == 0 || m[1] == 0 || m[2] == 0 || (m[0] & m[1]) || (m[1] & m[2]) || (m[0] & m[2]) ||
        (h.biBitCount == 16 && ((m[0] | m[1] | m[2]) >> 16) != 0))
      return dibInvalidData();
    bool usual = h.biBitCount == 16 ? m[0] == 0x7C00 && m[1] == 0x03E0 && m[2] == 0x001F
                                    : m[0] == 0xFF0000 && m[1] == 0xFF00 && m[2] == 0xFF;
    if (!usual) std::copy(m, m + 3, f.masks);
  }
  f.width = h.biWidth;
  f.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  f.topDown = h.biHeight < 0;
  f.bitCount = h.biBitCount;
  uint64_t stride = dibStride(f.width, f.bitCount);
  f.stride = static_cast<size_t>(stride);
  f.imageBytes = stride * static_cast<uint64_t>(f.height);
  uint64_t colours = h.biClrUsed;
  if (f.bitCount <= 8) {
    if (colours > (1u << f.bitCount)) return dibInvalidData();
    if (colours == 0) colours = 1u << f.bitCount;
  }
  f.colorsAt = h.biSize + (fields && h.biSize == sizeof(BITMAPINFOHEADER) ? 12 : 0);
  uint64_t entrySize = palDc != nullptr ? 2 : 4;
  uint64_t bitsAt = uint64_t{f.colorsAt} + colours * entrySize;
  if (available != kUnknownSize) {
    if (bitsAt > available) return dibInvalidData();
    if (f.imageBytes > available - bitsAt) return dibInvalidData();
  }
  if (!surfaceFits(f.imageBytes)) return false;
  f.bitsAt = static_cast<size_t>(bitsAt);
  if (withColours && f.bitCount <= 8 && palDc != nullptr) {
    // An index past the palette's end stands for its first entry.
    auto* pal = find<PaletteObj>(palDc->palette, ObjKind::Palette);
    for (uint64_t i = 0; i < colours; ++i) {
      WORD index = static_cast<WORD>(p[f.colorsAt + 2 * i] | p[f.colorsAt + 2 * i + 1] << 8);
      PALETTEENTRY e{0, 0, 0, 0};
      if (pal != nullptr && !pal->entries.empty())
        e = pal->entries[index < pal->entries.size() ? index : 0];
      f.palette.push_back(RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0});
    }
  } else if (withColours && f.bitCount <= 8) {
    f.palette.resize(static_cast<size_t>(colours));
    std::memcpy(f.palette.data(), p + f.colorsAt, f.palette.size() * 4);
    for (auto& q : f.palette) q.rgbReserved = 0;
  }
  return true;
}

// A surface over a caller's rows (not owned).
Surface dibViewOf(const DibLayout& f, const void* bits) {
  Surface s;
  s.width = f.width;
  s.height = f.height;
  s.bitCount = f.bitCount;
  s.stride = f.stride;
  s.topDown = f.topDown;
  s.palette = f.palette;
  std::copy(std::begin(f.masks), std::end(f.masks), s.masks);
  s.bits = static_cast<BYTE*>(const_cast<void*>(bits));
  return s;
}

// The rows [top, top + rows) of a surface that DIB scan lines [start, start + lines) are.
bool dibScanRows(const DibLayout& f, UINT start, UINT lines, int& top, int& rows) {
  if (start >= static_cast<UINT>(f.height)) return false;
  rows = static_cast<int>(std::min<uint64_t>(lines, static_cast<UINT>(f.height) - start));
  top = f.topDown ? static_cast<int>(start) : f.height - static_cast<int>(start) - rows;
  return rows > 0;
}

HBITMAP dibNewDibSection(const DibLayout& f, void** bits) {
  auto b = std::make_unique<BitmapObj>();
  if (!makeSurface(b->surface, f.width, f.height, f.bitCount, f.topDown, f.stride)) return nullptr;
  if (f.bitCount <= 8) b->surface.palette = f.palette;
  std::copy(std::begin(f.masks), std::end(f.masks), b->surface.masks);
  b->dibSection = true;
  if (bits != nullptr) *bits = b->surface.bits;
  return static_cast<HBITMAP>(addObject(std::move(b)));
}

// The bitmap maker of loaded resources and files: a packed DIB becomes a DIB section.
HBITMAP bitmapFromPackedDib(const BYTE* dib, size_t size) {
  Guard g(gdiLock());
  DibLayout f;
  if (!dibParseDib(dib, size, true, f)) return nullptr;
  void* bits = nullptr;
  HBITMAP h = dibNewDibSection(f, &bits);
  if (h != nullptr) std::memcpy(bits, dib + f.bitsAt, static_cast<size_t>(f.imageBytes));
  return h;
}

const bool kBitmapMakerInstalled =
    (qv::setImageMakers(bitmapFromPackedDib, iconFromImage, destroyIconObject, markIconShared,
                        systemIcon),
     true);

}  // namespace
}  // namespace qv::gdi

using namespace qv::gdi;

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits,
                         HANDLE hSection, DWORD) {
  if (ppvBits != nullptr) *ppvBits = nullptr;
  Guard g(gdiLock());
  DcObj* dc = hdc != nullptr ? findDc(hdc) : nullptr;
  if (hdc != nullptr && dc == nullptr) return nullptr;
  // Sections of file mappings are not kept here; palette indexes need the DC's palette.
  if ((usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS) || hSection != nullptr ||
      (usage == DIB_PAL_COLORS && dc == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  DibLayout f;
  if (!dibParseDib(reinterpret_cast<const BYTE*>(pbmi), kUnknownSize, true, f,
                   usage == DIB_PAL_COLORS ? dc : nullptr))
    return nullptr;
  return dibNewDibSection(f, ppvBits);
}

int SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, const void* lpBits,
              const BITMAPINFO* lpbmi, UINT ColorUse) {
  Guard g(gdiLock());
  DcObj* palDc = nullptr;
  if (ColorUse == DIB_PAL_COLORS && (palDc = findDc(hdc)) == nullptr) return 0;
  BitmapObj* b = findBitmap(hbm);
  if (b == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  DibLayout f;
  if ((ColorUse != DIB_RGB_COLORS && ColorUse != DIB_PAL_COLORS) || lpBits == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (!dibParseDib(reinterpret_cast<const BYTE*>(lpbmi), kUnknownSize, true, f, palDc)) return 0;
  Surface& dst = b->surface;
  if (f.width != dst.width || f.height != dst.height) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int top, rows;
  if (!dibScanRows(f, start, cLines, top, rows)) return 0;
  // lpBits holds the scan lines from start on.
  DibLayout part = f;
  part.height = rows;
  Surface src = dibViewOf(part, lpBits);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < dst.width; ++x) {
      uint32_t v = src.raw(x, y);
      dst.setRaw(x, top + y, dst.rawOf(src.colorOf(v)));
    }
  return rows;
}

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* pbmih, DWORD flInit, const void* pjBits,
                       const BITMAPINFO* pbmi, UINT iUsage) {
  Guard g(gdiLock());
  if (pbmih == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  DcObj* dc = hdc == nullptr ? nullptr : findDc(hdc);
  if (hdc != nullptr && dc == nullptr) return nullptr;
  // The bitmap takes the DC's format: monochrome on a memory DC that still has its first
  // bitmap, 32-bit otherwise.
  Surface* s = dc == nullptr ? nullptr : dcSurface(*dc);
  LONG height = pbmih->biHeight < 0 ? -pbmih->biHeight : pbmih->biHeight;
  HBITMAP h = CreateBitmap(pbmih->biWidth, height, 1, s != nullptr && s->mono ? 1 : 32, nullptr);
  if (h == nullptr) return nullptr;
  if ((flInit & CBM_INIT) &&
      SetDIBits(hdc, h, 0, static_cast<UINT>(height), pjBits, pbmi, iUsage) == 0) {
    DeleteObject(h);
    return nullptr;
  }
  return h;
}

int GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, LPBITMAPINFO lpbmi,
              UINT usage) {
  Guard g(gdiLock());
  if (findDc(hdc) == nullptr) return 0;
  BitmapObj* b = findBitmap(hbm);
  if (b == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (lpbmi == nullptr || lpbmi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) ||
      usage != DIB_RGB_COLORS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const Surface& src = b->surface;
  BITMAPINFOHEADER& h = lpbmi->bmiHeader;
  if (h.biBitCount == 0) {
    // The size query: the bitmap's own format, no colours, no rows.
    h.biWidth = src.width;
    h.biHeight = src.topDown && b->dibSection ? -src.height : src.height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(src.bitCount);
    h.biCompression = BI_RGB;
    h.biSizeImage =
        static_cast<DWORD>(dibStride(src.width, src.bitCount) * static_cast<uint64_t>(src.height));
    h.biClrUsed = 0;
    h.biClrImportant = 0;
    return 1;
  }
  if (!validBitCount(h.biBitCount) || h.biCompression != BI_RGB || h.biPlanes != 1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  LONG wantHeight = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  if (h.biWidth != src.width || wantHeight != src.height) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  uint64_t bytes = dibStride(src.width, h.biBitCount) * static_cast<uint64_t>(src.height);
  if (!surfaceFits(bytes)) return 0;
  h.biSizeImage = static_cast<DWORD>(bytes);
  // The colour table: the bitmap's own when the bit counts agree, else the default one.
  std::vector<RGBQUAD> colours;
  if (h.biBitCount <= 8) {
    colours = src.bitCount == h.biBitCount ? src.palette : defaultPalette(h.biBitCount);
    std::memcpy(lpbmi->bmiColors, colours.data(), colours.size() * sizeof(RGBQUAD));
    h.biClrUsed = 0;
  }
  if (lpvBits == nullptr) return static_cast<int>(src.height);
  DibLayout f;
  f.width = src.width;
  f.height = src.height;
  f.topDown = h.biHeight < 0;
  f.bitCount = h.biBitCount;
  f.stride = static_cast<size_t>(dibStride(src.width, h.biBitCount));
  f.palette = colours;
  int top, rows;
  if (!dibScanRows(f, start, cLines, top, rows)) return 0;
  // lpvBits receives the scan lines from start on.
  DibLayout part = f;
  part.height = rows;
  Surface dst = dibViewOf(part, lpvBits);
  std::memset(lpvBits, 0, part.stride * static_cast<size_t>(rows));
  bool same = dst.sameLayout(src) && src.bitCount > 8;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < src.width; ++x) {
      uint32_t v = src.raw(x, top + y);
      dst.setRaw(x, y, same ? v : dst.rawOf(src.colorOf(v)));
    }
  return rows;
}

int StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc,
                  int SrcWidth, int SrcHeight, const void* lpBits, const BITMAPINFO* lpbmi,
                  UINT iUsage, DWORD rop) {
  Guard g(gdiLock());
  // The record keeps the header (and no pixels).
  journal(hdc, "StretchDIBits",
          {xDest, yDest, DestWidth, DestHeight, xSrc, ySrc, SrcWidth, SrcHeight, iUsage, rop}, {},
          lpbmi, lpbmi != nullptr ? sizeof(BITMAPINFOHEADER) : 0);
  Canvas c;
  if (!openCanvas(hdc, c)) return static_cast<int>(GDI_ERROR);
  bool useSource = rop3UsesSource(rop3Table(rop));
  // The destination is in logical units.
  {
    int dx = 0, dy = 0, dw = 0, dh = 0;
    mapBox(*c.dc, xDest, yDest, DestWidth, DestHeight, dx, dy, dw, dh);
    xDest = dx;
    yDest = dy;
    DestWidth = dw;
    DestHeight = dh;
  }
  if (!useSource) {
    if (!blit(c, xDest, yDest, DestWidth, DestHeight, nullptr, nullptr, 0, 0, 0, 0, rop))
      return static_cast<int>(GDI_ERROR);
    return DestHeight < 0 ? -DestHeight : DestHeight;
  }
  if ((iUsage != DIB_RGB_COLORS && iUsage != DIB_PAL_COLORS) || lpBits == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return static_cast<int>(GDI_ERROR);
  }
  DibLayout f;
  if (!dibParseDib(reinterpret_cast<const BYTE*>(lpbmi), kUnknownSize, true, f,
                   iUsage == DIB_PAL_COLORS ? c.dc : nullptr))
    return static_cast<int>(GDI_ERROR);
  Surface src = dibViewOf(f, lpBits);
  // The source origin of a bottom-up DIB is its lower-left corner.
  int top = f.topDown ? ySrc : f.height - ySrc - SrcHeight;
  printerRenderImage(*c.dc, src, xSrc, top, SrcWidth, SrcHeight, xDest, yDest, DestWidth,
                     DestHeight, rop);
  if (!blit(c, xDest, yDest, DestWidth, DestHeight, &src, nullptr, xSrc, top, SrcWidth, SrcHeight,
            rop))
    return static_cast<int>(GDI_ERROR);
  return SrcHeight < 0 ? -SrcHeight : SrcHeight;
}
