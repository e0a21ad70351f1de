// platform/src/printhost/bitmap_file.cpp - Windows bitmap files as a script's images
// An uncompressed BMP: the 14-byte file header, a BITMAPINFOHEADER (or a larger header of
// the same start), the colour table of 1-, 4- and 8-bit images, then the rows, each padded
// to four bytes, bottom row first unless the height is negative.

#include "common/read_file.h"
#include "host/printhost.h"

#include <fstream>
#include <iterator>

namespace host {
namespace {

// Little-endian read. The top byte is widened before its shift, since moving it 24 places as an
// int could reach the sign bit. The caller must ensure that four bytes exist at this offset.
uint32_t bfU32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16)) |
         (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t bfU16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

// Lets each check leave in one statement, with the reason stored only if the caller wants it.
std::optional<ImageSpec> bfFail(std::string* why, const std::string& text) {
  if (why != nullptr) *why = text;
  return std::nullopt;
}

}  // namespace

std::optional<ImageSpec> readBitmapFile(const std::filesystem::path& file, std::string* why) {
  std::error_code ec;
  auto size = std::filesystem::file_size(file, ec);
  if (ec) return bfFail(why, "cannot read " + file.string());
  // The largest file worth loading: headers, 256 colours of four bytes, four bytes per pixel and
  // up to four of padding per row. It is tested before the file is read into memory.
  constexpr uint64_t kMostBytes = 54 + 1024 + static_cast<uint64_t>(kMaxImagePixels) * 4 +
                                  static_cast<uint64_t>(kMaxImageSide) * 4;
  if (size > kMostBytes) return bfFail(why, "image file too large: " + file.string());
  const std::vector<uint8_t> b = qv::readWholeFile<std::vector<uint8_t>>(file);
  const std::string name = file.filename().string();
  // 54 bytes cover both headers, so the fixed offsets read below are in range.
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return bfFail(why, "not a bitmap file: " + name);
  uint32_t bitsAt = bfU32(b, 10), header = bfU32(b, 14);
  auto width = static_cast<int32_t>(bfU32(b, 18)), height = static_cast<int32_t>(bfU32(b, 22));
  uint16_t planes = bfU16(b, 26), bpp = bfU16(b, 28);
  uint32_t compression = bfU32(b, 30), used = bfU32(b, 46);
  if (header < 40 || header > b.size() - 14 || planes != 1 || compression != 0)
    return bfFail(why, "not an uncompressed bitmap: " + name);
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
    return bfFail(why, "bitmap of " + std::to_string(bpp) + " bits: " + name);
  bool topDown = height < 0;
  // Widened before negating, because the smallest 32-bit height has no positive counterpart.
  int64_t h = topDown ? -static_cast<int64_t>(height) : height;
  if (width <= 0 || h <= 0 || width > kMaxImageSide || h > kMaxImageSide ||
      static_cast<int64_t>(width) * h > kMaxImagePixels)
    return bfFail(why, "bitmap size out of range: " + name);
  ImageSpec img;
  img.width = width;
  img.height = static_cast<LONG>(h);
  img.bitsPerPixel = bpp;
  if (bpp <= 8) {
    // A count of 0 means the full table, for instance 16 colours at 4 bits.
    uint32_t colours = used == 0 ? (1u << bpp) : used;
    if (colours > (1u << bpp)) return bfFail(why, "too many colours: " + name);
    size_t table = 14 + static_cast<size_t>(header);
    if (table + colours * size_t{4} > b.size()) return bfFail(why, "short colour table: " + name);
    for (uint32_t i = 0; i < colours; ++i)
      img.palette.push_back(bfU32(b, table + i * size_t{4}) & 0xFFFFFFu);
  }
  // Rounds the row up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, which gives 16
  // bytes.
  size_t stride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
  // Compared by subtraction after bitsAt is known to be in range, so the difference cannot wrap.
  if (bitsAt > b.size() || stride * static_cast<size_t>(h) > b.size() - bitsAt)
    return bfFail(why, "short bitmap rows: " + name);
  img.pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(h));
  for (int64_t y = 0; y < h; ++y) {
    // Output rows run from the top down, so a bottom-up file is read from its last row backwards.
    size_t row = bitsAt + stride * static_cast<size_t>(topDown ? y : h - 1 - y);
    for (int32_t x = 0; x < width; ++x) {
      size_t ux = static_cast<size_t>(x);
      ULONG v = 0;
      switch (bpp) {
        // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
        case 1: v = (b[row + ux / 8] >> (7 - ux % 8)) & 1; break;
        case 4: v = (b[row + ux / 2] >> (ux % 2 == 0 ? 4 : 0)) & 0xF; break;
        case 8: v = b[row + ux]; break;
        case 24:
          v = static_cast<ULONG>(b[row + ux * 3] | (b[row + ux * 3 + 1] << 8) |
                                 (b[row + ux * 3 + 2] << 16));
          break;
        default: v = bfU32(b, row + ux * 4);
      }
      // A table may be shorter than the bit depth allows, so each index is checked before it is
      // stored.
      if (bpp <= 8 && v >= img.palette.size())
        return bfFail(why, "pixel beyond the colours: " + name);
      img.pixels.push_back(v);
    }
  }
  return img;
}

}  // namespace host
