// pf/ui/src/watermark/minigdi/minigdi_bitmap.cpp - CBitmap: a BMP file as 24-bit rows
// The file's headers are checked before GDI reads it: the palette stays within the bit
// count, the sizes are positive and bounded, and the pixel bytes lie inside the file.
#include "qvui/watermark/minigdi.h"

#include "win/file.h"
#include "win/handle.h"
#include "win/resource.h"

#include <algorithm>
#include <cstring>

namespace Qvpf {
namespace {

/// The largest 24-bit block a watermark bitmap may take.
constexpr uint64_t kMaxBitmapBytes = uint64_t{1} << 28;

// Closes the file in its destructor, so the many early returns in ReadHeaders need no cleanup.
// Reads advance through the file, and their order must follow its layout.
class BmpFileReader {
 public:
  explicit BmpFileReader(const std::u16string& path)
      : m_file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~BmpFileReader() {
    if (Open()) CloseHandle(m_file);
  }
  bool Open() const { return m_file != INVALID_HANDLE_VALUE; }
  bool Read(void* out, DWORD bytes) {
    DWORD got = 0;
    // A short read at the end of the file counts as failure, so no caller works on a half-filled
    // buffer.
    return ReadFile(m_file, out, bytes, &got, nullptr) && got == bytes;
  }
  uint64_t Size() const {
    LARGE_INTEGER size{};
    // A size of 0 on failure makes the final range check in ReadHeaders fail too.
    return GetFileSizeEx(m_file, &size) ? static_cast<uint64_t>(size.QuadPart) : 0;
  }

 private:
  HANDLE m_file;
};

}  // namespace

CBitmap::CBitmap(std::u16string path) : m_path(std::move(path)) {}

CBitmap::~CBitmap() {
  if (m_bitmap != nullptr) DeleteObject(m_bitmap);
}

// Null until a conversion has succeeded; the pointer is invalid after the next Load or Resample,
// which replace the block.
const BITMAPINFO* CBitmap::Info() const {
  return m_block.empty() ? nullptr : reinterpret_cast<const BITMAPINFO*>(m_block.data());
}

bool CBitmap::ReadHeaders() {
  BmpFileReader file(m_path);
  if (!file.Open()) return false;
  uint8_t head[14];
  if (!file.Read(head, sizeof head) || head[0] != 'B' || head[1] != 'M') return false;
  BITMAPINFOHEADER info;
  if (!file.Read(&info, sizeof info)) return false;
  m_width = info.biWidth;
  m_height = info.biHeight;
  // 3780 pixels per metre is about 96 dots per inch (3780 * 0.0254 = 96.01), used when the file
  // gives no resolution.
  m_pelsX = info.biXPelsPerMeter != 0 ? info.biXPelsPerMeter : 3780;
  m_pelsY = info.biYPelsPerMeter != 0 ? info.biYPelsPerMeter : 3780;
  // The longer V4 and V5 headers continue for another 68 or 84 bytes, which must be read past for
  // the palette to start at the right place.
  if (info.biSize == 108 || info.biSize == 124) {
    uint8_t rest[124 - 40];
    if (!file.Read(rest, info.biSize - 40)) return false;
  }
  if (info.biBitCount == 0) return false;
  // This also turns away top-down bitmaps, which have a negative height; the later loops count
  // rows from 0 to m_height.
  if (m_width <= 0 || m_height <= 0) return false;
  const uint64_t width = static_cast<uint64_t>(m_width), height = static_cast<uint64_t>(m_height);
  if ((width * 3 + 3) / 4 * 4 * height > kMaxBitmapBytes) return false;

  m_palette.clear();
  m_paletteCount = 0;
  if (info.biBitCount == 1 || info.biBitCount == 4 || info.biBitCount == 8) {
    const uint32_t most = 1u << info.biBitCount;
    // A count of 0 means the full palette, 256 entries for 8 bits, and a larger count in the file
    // is cut to that.
    const uint32_t count = info.biClrUsed == 0 ? most : std::min(info.biClrUsed, most);
    m_palette.resize(count);
    if (!file.Read(m_palette.data(), count * sizeof(RGBQUAD))) return false;
    m_paletteCount = static_cast<uint16_t>(count);
  }

  uint32_t offset = 0;
  std::memcpy(&offset, head + 10, sizeof offset);
  // Uncompressed rows are padded to 4 bytes: 100 pixels at 1 bit give (100 + 31) / 32 * 4 = 16
  // bytes. Compressed data has no computable size, so the header's own figure is taken.
  const uint64_t rows = info.biCompression == BI_RGB || info.biCompression == BI_BITFIELDS
                            ? (width * info.biBitCount + 31) / 32 * 4 * height
                            : info.biSizeImage;
  return rows != 0 && uint64_t{offset} + rows <= file.Size();
}

// Drops the earlier picture first, so a failed load leaves no old rows behind. True means that GDI
// read the file; whether the 24-bit rows exist is told by m_loaded.
bool CBitmap::Load() {
  m_loaded = false;
  m_block.clear();
  m_rows = nullptr;
  if (m_bitmap != nullptr) {
    DeleteObject(m_bitmap);
    m_bitmap = nullptr;
  }
  if (!ReadHeaders()) return false;
  m_bitmap = static_cast<HBITMAP>(LoadImageW(nullptr, m_path.c_str(), IMAGE_BITMAP, 0, 0,
                                             LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  if (m_bitmap == nullptr) return false;
  m_loaded = Convert();
  return true;
}

bool CBitmap::Convert() {
  CDC* context = CGSToken::Instance().current;
  HDC dc = context != nullptr ? context->m_hdc : nullptr;
  HPALETTE palette = nullptr, oldPalette = nullptr;
  if (!m_palette.empty()) {
    // LOGPALETTE already contains one entry, so the buffer is one entry larger than needed.
    std::vector<uint8_t> store(sizeof(LOGPALETTE) + m_palette.size() * sizeof(PALETTEENTRY));
    auto* logical = reinterpret_cast<LOGPALETTE*>(store.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = static_cast<WORD>(m_palette.size());
    for (size_t i = 0; i < m_palette.size(); ++i)
      logical->palPalEntry[i] = {m_palette[i].rgbRed, m_palette[i].rgbGreen, m_palette[i].rgbBlue,
                                 0};
    palette = CreatePalette(logical);
    if (palette != nullptr) {
      oldPalette = SelectPalette(dc, palette, FALSE);
      RealizePalette(dc);
    }
  }

  // Header and pixels share one vector, which lets Info hand out the start as a BITMAPINFO with
  // the rows at kHeaderBytes.
  std::vector<uint8_t> block(kHeaderBytes);
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(block.data());
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = m_width;
  header->biHeight = m_height;
  header->biPlanes = 1;
  header->biBitCount = 24;
  header->biCompression = BI_RGB;
  // Without a pixel buffer GetDIBits just completes the header, including the image size.
  GetDIBits(dc, m_bitmap, 0, static_cast<UINT>(m_height), nullptr,
            reinterpret_cast<BITMAPINFO*>(block.data()), DIB_RGB_COLORS);
  header = reinterpret_cast<BITMAPINFOHEADER*>(block.data());
  if (header->biSizeImage == 0)
    header->biSizeImage = static_cast<DWORD>(((24 * m_width + 31) >> 5) * 4 * m_height);
  const size_t size = header->biSizeImage;
  // Resizing may move the block, so header must not be used after this. The larger of both sizes
  // is taken, since the row loops step by Stride.
  block.resize(kHeaderBytes + std::max(size, Stride() * static_cast<size_t>(m_height)));
  const int lines =
      GetDIBits(dc, m_bitmap, 0, static_cast<UINT>(m_height), block.data() + kHeaderBytes,
                reinterpret_cast<BITMAPINFO*>(block.data()), DIB_RGB_COLORS);
  if (palette != nullptr) {
    // The palette has to be out of the device context before it can be deleted.
    SelectPalette(dc, oldPalette, FALSE);
    DeleteObject(palette);
  }
  if (lines != m_height) return false;
  m_block = std::move(block);
  m_rows = m_block.data() + kHeaderBytes;
  return true;
}

// Moves the samples towards white: density 100 leaves them as they are and 0 gives white. A sample
// of 100 at density 30 becomes 100 + 155 * 70 / 100 = 208. Row padding is not touched.
bool CBitmap::Lighten(uint16_t density) {
  if (m_rows == nullptr) return false;
  const int keep = 100 - static_cast<int>(density);
  const size_t stride = Stride();
  for (int y = 0; y < m_height; ++y) {
    uint8_t* row = m_rows + stride * static_cast<size_t>(y);
    for (size_t i = 0; i < static_cast<size_t>(m_width) * 3; ++i)
      row[i] = static_cast<uint8_t>(row[i] + (255 - row[i]) * keep / 100);
  }
  return true;
}

bool CBitmap::ToGrey() {
  if (m_rows == nullptr) return false;
  const size_t stride = Stride();
  for (int y = 0; y < m_height; ++y) {
    // The pointer is set anew for each row because padding may follow the last pixel.
    uint8_t* p = m_rows + stride * static_cast<size_t>(y);
    for (int x = 0; x < m_width; ++x, p += 3) {
      const auto g = static_cast<uint8_t>(p[0] * 0.3 + p[1] * 0.6 + p[2] * 0.1);
      p[0] = p[1] = p[2] = g;
    }
  }
  return true;
}

// Picks the nearest source pixel and does not enlarge: a factor above 1, or not above 0, is taken
// as 1. Five columns at 0.5 become three, taken from columns 0, 2 and 4. m_bitmap keeps the
// picture at its loaded size.
bool CBitmap::Resample(double factor) {
  if (m_rows == nullptr) return false;
  if (factor > 1 || factor <= 0) factor = 1;
  const int width = std::max(1, static_cast<int>(m_width * factor + 0.5));
  const int height = std::max(1, static_cast<int>(m_height * factor + 0.5));
  const size_t oldStride = Stride();
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
  std::vector<uint8_t> block(kHeaderBytes + stride * static_cast<size_t>(height), 0);
  std::memcpy(block.data(), m_block.data(), kHeaderBytes);
  uint8_t* rows = block.data() + kHeaderBytes;
  for (int i = 0; i < height; ++i) {
    const int from = static_cast<int>(i / factor + 0.5);
    // Guards the read against rounding past the last row; rows not reached stay zero.
    if (from >= m_height) break;
    const uint8_t* src = m_rows + oldStride * static_cast<size_t>(from);
    uint8_t* dst = rows + stride * static_cast<size_t>(i);
    for (int j = 0; j < width; ++j) {
      const int col = static_cast<int>(j / factor + 0.5);
      if (col >= m_width) break;
      std::memcpy(dst + 3 * static_cast<size_t>(j), src + 3 * static_cast<size_t>(col), 3);
    }
  }
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(block.data());
  header->biWidth = width;
  header->biHeight = height;
  header->biSizeImage = static_cast<DWORD>(stride * static_cast<size_t>(height));
  m_width = width;
  m_height = height;
  m_block = std::move(block);
  // The old rows went away with the old block, so the pointer must be set again after the move.
  m_rows = m_block.data() + kHeaderBytes;
  return true;
}

}  // namespace Qvpf
