// pf/ui/src/watermark/wmpagebitmap.cpp - a bitmap watermark on the application's printer DC
// The file is read into one movable global block as a packed DIB (a 40-byte info header,
// the colour table, the rows), greyed and lightened there, and drawn with StretchDIBits:
// once at its place, or tiled over the page with a paper-offset escape before each tile.
#include "qvui/watermark/wmpagedraw.h"

#include "win/file.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Qvpf {
namespace {

constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint32_t kCoreHeaderBytes = 12;
/// Files above this are not read.
constexpr uint64_t kMaxBitmapFile = uint64_t{256} << 20;

// The value is built byte by byte, so it does not depend on the pointer's alignment.
uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Dword(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

/// c + (255 - c) * (100 - density) / 100, kept a byte.
uint8_t Lighten(uint8_t c, int density) {
  // Density 100 keeps the byte and 0 turns it white. With c = 100 and density 60 this is 100 + 155
  // * 40 / 100 = 162. The clamp matters for a density outside 0 to 100.
  const int v = c + (255 - c) * (100 - density) / 100;
  return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

/// The grey of a colour whose three bytes differ; the colour itself otherwise.
void Grey(uint8_t& b, uint8_t& g, uint8_t& r) {
  if (b == g && g == r) return;
  // The weights 85, 86 and 85 add up to 256, so the shift by 8 keeps the result within a byte. A
  // pure 255 in one outer channel gives 21675 >> 8 = 84.
  const auto v = static_cast<uint8_t>(((b + r) * 85 + g * 86) >> 8);
  b = g = r = v;
}

/// Entries a colour table holds for \p bits per pixel.
uint32_t TableFor(uint32_t bits) { return bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0; }

/// The area's sides for \p usePlacement.
void AreaOf(const PageInfo& info, int usePlacement, float& w, float& h) {
  // Only the value 1 selects the placement rectangle; any other value takes the tiling one. The
  // absolute differences make the order of the corners irrelevant.
  const int32_t* r = usePlacement == 1 ? info.placement : info.tiling;
  w = std::fabs(static_cast<float>(r[2]) - static_cast<float>(r[0]));
  h = std::fabs(static_cast<float>(r[3]) - static_cast<float>(r[1]));
}

/// Copies of \p size along \p area: the whole ones and one more for a remainder, bounded.
uint16_t TilesAlong(float area, int size) {
  if (size <= 0 || !(area > 0)) return 0;
  const float whole = std::floor(area / static_cast<float>(size));
  // The cap is tested before the cast, because a large quotient would not fit in 16 bits. An area
  // of 1000 with size 300 gives 3 whole copies, and 1000 > 900 adds the fourth; an area of 900
  // stays at 3.
  if (whole >= kMaxRepeatPerSide) return kMaxRepeatPerSide;
  auto n = static_cast<uint16_t>(whole);
  if (area > static_cast<float>(n) * static_cast<float>(size)) ++n;
  return std::min(n, kMaxRepeatPerSide);
}

// Sends both distances as little-endian 32-bit values in one 8-byte buffer, dx first. ExtEscape
// returns 0 for an escape that is not supported and a negative value for an error, so only 1 or
// more counts as success.
bool TilePaperOffset(HDC dc, int32_t dx, int32_t dy) {
  uint8_t in[8];
  for (int i = 0; i < 4; ++i) {
    in[i] = static_cast<uint8_t>(static_cast<uint32_t>(dx) >> (8 * i));
    in[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(dy) >> (8 * i));
  }
  return ExtEscape(dc, kEscSetPaperOffsetCode, sizeof in, reinterpret_cast<LPCSTR>(in), 0,
                   nullptr) >= 1;
}

}  // namespace

// A count in the header wins over the full table for the bit depth. The result is not bounded
// here; ReadWatermarkBitmapBytes checks it before using it.
uint32_t WatermarkBitmapPaletteSize(const BITMAPINFOHEADER& header) {
  const uint32_t table = TableFor(header.biBitCount);
  return header.biClrUsed != 0 ? header.biClrUsed : table;
}

// Checks every size against the file before allocating anything, and returns null for whatever it
// refuses. On success the caller gets an unlocked movable block and must release it with
// GlobalFree.
HGLOBAL ReadWatermarkBitmapBytes(std::span<const uint8_t> file, bool mono, int density) {
  const uint64_t fileSize = file.size();
  // This covers every fixed header field read below. A file with the 12-byte header must also
  // reach these 54 bytes.
  if (fileSize < kFileHeaderBytes + kInfoHeaderBytes) return nullptr;
  const uint8_t* f = file.data();
  if (f[0] != 'B' || f[1] != 'M') return nullptr;
  const uint32_t offBits = Dword(f + 10);
  const uint8_t* h = f + kFileHeaderBytes;
  const uint32_t headerSize = Dword(h);
  BITMAPINFOHEADER info{};
  const bool core = headerSize == kCoreHeaderBytes;
  if (core) {
    // The short header has unsigned 16-bit sides and no compression field, so the height is never
    // negative and biCompression stays 0, which is BI_RGB.
    info.biWidth = Word(h + 4);
    info.biHeight = Word(h + 6);
    info.biPlanes = Word(h + 8);
    info.biBitCount = Word(h + 10);
  } else if (headerSize == kInfoHeaderBytes) {
    info.biWidth = static_cast<LONG>(Dword(h + 4));
    info.biHeight = static_cast<LONG>(Dword(h + 8));
    info.biPlanes = Word(h + 12);
    info.biBitCount = Word(h + 14);
    info.biCompression = Dword(h + 16);
    info.biSizeImage = Dword(h + 20);
    info.biXPelsPerMeter = static_cast<LONG>(Dword(h + 24));
    info.biYPelsPerMeter = static_cast<LONG>(Dword(h + 28));
    info.biClrUsed = Dword(h + 32);
    info.biClrImportant = Dword(h + 36);
  } else {
    return nullptr;
  }
  const uint32_t bits = info.biBitCount;
  // A negative height means rows stored from the top and is accepted. INT32_MIN is refused because
  // its negation, which DrawPageBitmap needs, does not fit.
  if (info.biCompression != BI_RGB || info.biWidth <= 0 || info.biHeight == 0 ||
      info.biHeight == INT32_MIN)
    return nullptr;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return nullptr;
  const uint32_t palette = core ? TableFor(bits) : WatermarkBitmapPaletteSize(info);
  // The table cannot hold more colours than the pixels can index.
  if (palette > (bits <= 8 ? (uint32_t{1} << bits) : 256u)) return nullptr;
  info.biSize = kInfoHeaderBytes;
  // The actual count is stored even where the file had 0, because DrawPageBitmap finds the pixels
  // by skipping biClrUsed entries.
  info.biClrUsed = palette;
  const uint64_t rows = static_cast<uint64_t>(std::llabs(int64_t{info.biHeight}));
  // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) >> 5 = 4 words, so 16
  // bytes. The 64-bit arithmetic keeps the product with the row count from wrapping.
  const uint64_t stride = ((uint64_t{bits} * static_cast<uint64_t>(info.biWidth) + 31) >> 5) * 4;
  const uint64_t needed = stride * rows;
  if (info.biSizeImage == 0) {
    if (needed > UINT32_MAX) return nullptr;
    info.biSizeImage = static_cast<DWORD>(needed);
  }
  // A stated size may exceed the computed one, and the extra bytes are copied too. A smaller one
  // is refused, which keeps the pixel loop below inside the block.
  if (info.biSizeImage < needed) return nullptr;

  const uint64_t paletteStart = kFileHeaderBytes + headerSize;
  const uint64_t entryBytes = core ? 3 : 4;
  if (paletteStart + uint64_t{palette} * entryBytes > fileSize) return nullptr;
  // Pixels at the file header's offset when it gives one, else after the table.
  uint64_t pixels = paletteStart + uint64_t{palette} * entryBytes;
  if (offBits != 0) {
    if (offBits >= fileSize) return nullptr;
    pixels = offBits;
  }
  if (pixels + info.biSizeImage > fileSize) return nullptr;

  const SIZE_T headBytes = kInfoHeaderBytes + SIZE_T{palette} * 4;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, headBytes);
  if (block == nullptr) return nullptr;
  // A failed GlobalReAlloc leaves the old block valid, so its result goes to a separate handle and
  // the old block is freed.
  HGLOBAL grown = GlobalReAlloc(block, headBytes + info.biSizeImage, GMEM_MOVEABLE | GMEM_ZEROINIT);
  if (grown == nullptr) {
    GlobalFree(block);
    return nullptr;
  }
  block = grown;
  auto* out = static_cast<uint8_t*>(GlobalLock(block));
  if (out == nullptr) {
    GlobalFree(block);
    return nullptr;
  }
  std::memcpy(out, &info, kInfoHeaderBytes);
  uint8_t* table = out + kInfoHeaderBytes;
  for (uint32_t i = 0; i < palette; ++i) {
    const uint8_t* e = f + paletteStart + i * entryBytes;
    uint8_t* q = table + i * 4;
    q[0] = e[0], q[1] = e[1], q[2] = e[2];
    // Three-byte entries of the short header are widened to four here, so the block has one table
    // layout whatever the source.
    q[3] = core ? 0 : e[3];
    if (mono) Grey(q[0], q[1], q[2]);
    for (int c = 0; c < 3; ++c) q[c] = Lighten(q[c], density);
  }
  uint8_t* rowData = table + SIZE_T{palette} * 4;
  std::memcpy(rowData, f + pixels, info.biSizeImage);
  // Indexed pixels already changed through their table. Of the direct formats only 24-bit is
  // altered here; 16-bit and 32-bit pixels are copied as they are.
  if (palette == 0 && bits == 24 && (density != 100 || mono)) {
    const uint64_t width = static_cast<uint64_t>(info.biWidth);
    for (uint64_t y = 0; y < rows; ++y) {
      // Stepping by the stride skips the padding at the end of each row.
      uint8_t* p = rowData + y * stride;
      for (uint64_t x = 0; x < width; ++x, p += 3) {
        if (density != 100)
          for (int c = 0; c < 3; ++c) p[c] = Lighten(p[c], density);
        if (mono) Grey(p[0], p[1], p[2]);
      }
    }
  }
  GlobalUnlock(block);
  return block;
}

HGLOBAL ReadWatermarkBitmap(const std::u16string& path, bool mono, int density) {
  // Share mode 0 makes the open fail while another handle to the file is open.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  LARGE_INTEGER size{};
  std::vector<uint8_t> bytes;
  bool ok = GetFileSizeEx(file, &size) && size.QuadPart >= 0 &&
            static_cast<uint64_t>(size.QuadPart) <= kMaxBitmapFile;
  if (ok) {
    bytes.resize(static_cast<size_t>(size.QuadPart));
    size_t done = 0;
    while (ok && done < bytes.size()) {
      const DWORD piece = static_cast<DWORD>(std::min<size_t>(0x8000, bytes.size() - done));
      DWORD got = 0;
      // A short read counts as a failure. A file of 70000 bytes is read as 32768, 32768 and 4464.
      ok = ReadFile(file, bytes.data() + done, piece, &got, nullptr) && got == piece;
      done += got;
    }
  }
  CloseHandle(file);
  return ok ? ReadWatermarkBitmapBytes(bytes, mono, density) : nullptr;
}

bool DrawPageBitmap(const PageDrawContext& context, HDC dc, const PageInfo& info, int resolution,
                    uint16_t position, const std::u16string& path, bool transparent, int scale,
                    int usePlacement, bool mono, int density) {
  if (dc == nullptr) return false;
  const int saved = SaveDC(dc);
  if (saved == 0) return false;
  SetMapMode(dc, MM_TEXT);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  SelectClipRgn(dc, nullptr);
  float areaW = 0, areaH = 0;
  AreaOf(info, usePlacement, areaW, areaH);
  HGLOBAL block = ReadWatermarkBitmap(path, mono, density);
  // An unreadable bitmap is reported as success with nothing drawn. False is left for a null DC, a
  // failed SaveDC or a refused paper offset.
  if (block == nullptr) {
    RestoreDC(dc, saved);
    return true;
  }
  bool result = true;
  auto* packed = static_cast<const uint8_t*>(GlobalLock(block));
  BITMAPINFOHEADER header{};
  std::memcpy(&header, packed, sizeof header);
  // Without a stated resolution 3780 pixels per metre is assumed, about 96 per inch.
  const LONG pelsX = header.biXPelsPerMeter > 0 ? header.biXPelsPerMeter : 3780;
  const LONG pelsY = header.biYPelsPerMeter > 0 ? header.biYPelsPerMeter : 3780;
  const LONG rows = header.biHeight < 0 ? -header.biHeight : header.biHeight;
  // The factor 10 joins 1000 mm per metre with scale as a percentage. 378 pixels at 3780 per metre
  // and scale 100 are 100 mm; at resolution 600 that is 100 * 600 / 25.4, cut to 2362 device
  // pixels.
  const double dwd = 10.0 / pelsX * header.biWidth * scale * resolution / 25.4;
  const double dhd = 10.0 / pelsY * rows * scale * resolution / 25.4;
  const int dw = dwd > 0 ? DeviceInt(dwd) : 0;
  const int dh = dhd > 0 ? DeviceInt(dhd) : 0;
  // With SRCAND a white bitmap pixel leaves the page as it is, while SRCCOPY covers it.
  const DWORD rop = transparent ? SRCAND : SRCCOPY;
  const auto* bmi = reinterpret_cast<const BITMAPINFO*>(packed);
  const uint8_t* bits = packed + kInfoHeaderBytes + SIZE_T{header.biClrUsed} * 4;
  if (dw > 0 && dh > 0) {
    if (position == kPositionRepeated) {
      const uint16_t columns = TilesAlong(areaW, dw), lines = TilesAlong(areaH, dh);
      for (uint16_t i = 0; i < columns && result; ++i)
        for (uint16_t j = 0; j < lines; ++j) {
          // Each offset is the tile's full distance from the first, not from the previous one, and
          // the tile itself is drawn at 0, 0. With dw = 300 the columns send 0, 300, 600 and so
          // on. A refusal ends both loops through result.
          if (!TilePaperOffset(dc, DeviceInt(static_cast<double>(dw) * i),
                               DeviceInt(static_cast<double>(dh) * j))) {
            result = false;
            break;
          }
          StretchDIBits(dc, 0, 0, dw, dh, 0, 0, header.biWidth, rows, bits, bmi, DIB_RGB_COLORS,
                        rop);
        }
    } else {
      float ox = 0, oy = 0;
      if (context.noOffsets != 1) PlacedOffsets(context, areaW, areaH, ox, oy);
      const int column = position >> 8, row = position & 0xFF;
      // Column 1 keeps x at 0. For an area 1000 wide and dw = 300, column 2 gives 350 and column 3
      // gives 700; the rows work the same way downwards.
      int x = column == 2   ? DeviceInt((areaW - static_cast<float>(dw)) * 0.5f)
              : column == 3 ? DeviceInt(areaW - static_cast<float>(dw))
                            : 0;
      int y = row == 2   ? DeviceInt((areaH - static_cast<float>(dh)) * 0.5f)
              : row == 3 ? DeviceInt(areaH - static_cast<float>(dh))
                         : 0;
      x = DeviceInt(static_cast<double>(x) + DeviceInt(ox + 0.5f));
      // The vertical offset is subtracted because device y grows downwards, so a positive one
      // moves the bitmap up.
      y = DeviceInt(static_cast<double>(y) - DeviceInt(oy + 0.5f));
      StretchDIBits(dc, x, y, dw, dh, 0, 0, header.biWidth, rows, bits, bmi, DIB_RGB_COLORS, rop);
    }
  }
  // The header and pixel pointers point into the block, so it stays locked until the last
  // StretchDIBits is done.
  GlobalUnlock(block);
  GlobalFree(block);
  RestoreDC(dc, saved);
  return result;
}

}  // namespace Qvpf
