// tests/platform/gdi/dib_test.cpp - DIB sections, reading rows, drawing a caller's DIB, and
// bitmap files of outside bytes

#include "gdi_canvas.h"

#include "host/gdi.h"
#include "host/host.h"
#include "win/error.h"
#include "win/gdi.h"
#include "win/resource.h"

#include <gtest/gtest.h>

#include <cstring>

#include <filesystem>
#include <fstream>
#include <random>

namespace dib_test {

using gdi_test::MemoryCanvas;

// Red is 0x0000FF and blue 0xFF0000 as a COLORREF, so a swapped byte order turns one into the
// other and fails a comparison instead of passing unnoticed.
constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);

// A BITMAPINFO with room for 256 colours.
struct Info {
  // The header has to come first with the table straight after it, because the tests cast an Info
  // pointer to BITMAPINFO*.
  BITMAPINFOHEADER header;
  RGBQUAD colours[256];
};

// A negative height makes the rows top-down. The colour count goes into biClrUsed, so an empty
// list leaves it 0, which means a full table at 8 bits and below. The list must not exceed 256
// entries, as the copy does not check.
Info infoOf(int width, int height, int bits, std::vector<RGBQUAD> colours = {}) {
  Info i{};
  i.header.biSize = sizeof(BITMAPINFOHEADER);
  i.header.biWidth = width;
  i.header.biHeight = height;
  i.header.biPlanes = 1;
  i.header.biBitCount = static_cast<WORD>(bits);
  i.header.biClrUsed = static_cast<DWORD>(colours.size());
  std::copy(colours.begin(), colours.end(), i.colours);
  return i;
}

// A COLORREF holds red in its low byte while an RGBQUAD starts with blue, hence the reversed
// shifts: kBlue, 0xFF0000, becomes {255, 0, 0, 0}.
RGBQUAD quad(COLORREF c) {
  return RGBQUAD{static_cast<BYTE>(c >> 16), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c), 0};
}

void put16(std::vector<BYTE>& b, uint32_t v) {
  b.push_back(static_cast<BYTE>(v));
  b.push_back(static_cast<BYTE>(v >> 8));
}
// The low half goes first, so the bytes come out little-endian as the BMP format wants: 0x12345678
// is written as 78 56 34 12.
void put32(std::vector<BYTE>& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

// A BMP file of \p bits per pixel, bottom-up, whose pixel (x, y) is colour (x + y) % 2 of
// {red, blue}: palette indexes 0 and 1 up to 8 bits, the colours themselves at 24.
std::vector<BYTE> checkerBmp(int width, int height, int bits, uint32_t clrUsed = 0) {
  std::vector<RGBQUAD> palette;
  if (bits <= 8) {
    // The filler colour is neither red nor blue, so a pixel read with a wrong index shows up.
    // Entries 0 and 1 are set next, so clrUsed must be 0 or at least 2.
    palette.assign(static_cast<size_t>(clrUsed != 0 ? clrUsed : 1u << bits), quad(RGB(9, 9, 9)));
    palette[0] = quad(kRed);
    palette[1] = quad(kBlue);
  }
  // Rows are padded to a multiple of four bytes: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 =
  // 3 DWORDs, so 12 bytes.
  size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
  std::vector<BYTE> f = {'B', 'M'};
  // The rows follow the 14-byte file header, the 40-byte info header and four bytes per colour: 54
  // + 16 * 4 = 118 for a 4-bit file with a full palette.
  uint32_t offBits = 14 + 40 + static_cast<uint32_t>(palette.size()) * 4;
  put32(f, offBits + static_cast<uint32_t>(stride) * height);
  put32(f, 0);
  put32(f, offBits);
  put32(f, 40);
  put32(f, static_cast<uint32_t>(width));
  put32(f, static_cast<uint32_t>(height));
  put16(f, 1);
  put16(f, static_cast<uint32_t>(bits));
  // The last six DWORDs of the info header, from biCompression to biClrImportant. Index 4 is
  // biClrUsed; the zeros elsewhere mean uncompressed rows and an image size left to be computed.
  for (int i = 0; i < 6; ++i) put32(f, i == 4 ? clrUsed : 0);
  for (const RGBQUAD& q : palette) f.insert(f.end(), {q.rgbBlue, q.rgbGreen, q.rgbRed, 0});
  // The lowest row is written first, yet row still counts from the top, so the checker pattern
  // below is in picture coordinates.
  for (int row = height - 1; row >= 0; --row) {
    std::vector<BYTE> line(stride, 0);
    for (int x = 0; x < width; ++x) {
      int index = (x + row) % 2;
      if (bits == 24) {
        COLORREF c = index ? kBlue : kRed;
        line[3 * x] = static_cast<BYTE>(c >> 16);
        line[3 * x + 1] = static_cast<BYTE>(c >> 8);
        line[3 * x + 2] = static_cast<BYTE>(c);
      } else {
        int perByte = 8 / bits;
        // The leftmost pixel sits in the highest bits of its byte. For x = 1 the shift is (8 - 1 -
        // 1) * 1 = 6 at 1 bit, and (2 - 1 - 1) * 4 = 0, the low nibble, at 4 bits.
        line[x / perByte] |= static_cast<BYTE>(index << ((perByte - 1 - x % perByte) * bits));
      }
    }
    f.insert(f.end(), line.begin(), line.end());
  }
  return f;
}

class DibTest : public ::testing::Test {
 protected:
  void SetUp() override { host::resetAll(); }

  // Each call overwrites the same file, and the result is null when the loader refuses the bytes.
  // A bitmap that is returned belongs to the caller, who deletes it.
  static HBITMAP loadFile(const std::vector<BYTE>& bytes) {
    std::filesystem::path real = host::hostPath(u"C:\\Images\\pic.bmp");
    std::filesystem::create_directories(real.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // LoadImageW opens the file.
    std::ofstream(real, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // Zero sizes without LR_DEFAULTSIZE keep the file's own dimensions. LR_CREATEDIBSECTION keeps
    // its format too, which is what lets a test ask for a DIBSECTION afterwards.
    return static_cast<HBITMAP>(LoadImageW(nullptr, u"C:\\Images\\pic.bmp", IMAGE_BITMAP, 0, 0,
                                           LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  }
};

struct LayoutCase {
  int bits;
  bool topDown;
  size_t at;                  // where pixel (1, 0) starts in its row
  std::vector<BYTE> encoded;  // its bytes there, red being palette index 1 up to 8 bits
};

class DibLayoutTest : public DibTest, public ::testing::WithParamInterface<LayoutCase> {};

// Sets one pixel through the DC, then compares the raw bytes behind the section with the expected
// encoding. A width of 5 leaves every row below 32 bits in need of padding, so a stride without
// rounding would be noticed.
TEST_P(DibLayoutTest, PixelsLieWhereTheFormatPutsThem) {
  const LayoutCase& k = GetParam();
  const int width = 5, height = 3;
  std::vector<RGBQUAD> colours;
  if (k.bits <= 8) colours = {quad(RGB(0, 0, 0)), quad(kRed)};
  Info info = infoOf(width, k.topDown ? -height : height, k.bits, colours);
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                 &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  ASSERT_NE(bits, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, dib);
  ASSERT_NE(SetPixel(dc, 1, 0, kRed), CLR_INVALID);
  size_t stride = ((static_cast<size_t>(width) * k.bits + 31) / 32) * 4;
  // Finds the top picture row in memory: the first row when top-down, otherwise the last. At 4
  // bits the stride is 4, so the bottom-up top row starts at byte (3 - 1) * 4 = 8.
  const BYTE* top = static_cast<BYTE*>(bits) + (k.topDown ? 0 : (height - 1) * stride);
  EXPECT_EQ(std::vector<BYTE>(top + k.at, top + k.at + k.encoded.size()), k.encoded);
  EXPECT_EQ(GetPixel(dc, 1, 0), kRed);
  // The pixel just below was not drawn and must still be black, so the write stayed in its own
  // row.
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 0, 0));

  DIBSECTION ds{};
  ASSERT_EQ(GetObjectW(dib, sizeof ds, &ds), static_cast<int>(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmBits, bits);
  EXPECT_EQ(ds.dsBm.bmWidthBytes, static_cast<LONG>(stride));
  EXPECT_EQ(ds.dsBmih.biHeight, k.topDown ? -height : height);
  // The bitmap is taken out of the DC first, since GDI does not delete a bitmap that is still
  // selected.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(dib);
}

// Pixel (1, 0) as index 1 is the second-highest bit, 0x40, at 1 bit and the low nibble at 4 bits.
// At 16 bits red is 0x7C00 in the default 5-5-5 layout, stored low byte first; at 24 and 32 bits
// blue comes first and red third.
INSTANTIATE_TEST_SUITE_P(
    Formats, DibLayoutTest,
    ::testing::Values(LayoutCase{1, false, 0, {0x40}}, LayoutCase{1, true, 0, {0x40}},
                      LayoutCase{4, false, 0, {0x01}}, LayoutCase{8, true, 1, {0x01}},
                      LayoutCase{16, false, 2, {0x00, 0x7C}},
                      LayoutCase{24, true, 3, {0x00, 0x00, 0xFF}},
                      LayoutCase{32, false, 4, {0x00, 0x00, 0xFF, 0x00}}),
    [](const ::testing::TestParamInfo<LayoutCase>& i) {
      // Test names must be unique within the suite; the depth alone would clash for the two 1-bit
      // cases, so the direction is added.
      return std::to_string(i.param.bits) + (i.param.topDown ? "TopDown" : "BottomUp");
    });

TEST_F(DibTest, EightBitDibDrawsThroughItsPalette) {
  Info info =
      infoOf(2, 2, 8, {quad(kRed), quad(RGB(0, 255, 0)), quad(kBlue), quad(RGB(255, 255, 255))});
  // Bottom-up: the first row in memory is the lower one.
  const BYTE rows[8] = {2, 3, 0, 0, 0, 1, 0, 0};
  // The starting grey matches none of the four palette colours, so a pixel that was not drawn
  // fails its check.
  MemoryCanvas c(2, 2, RGB(7, 7, 7));
  const auto* bmi = reinterpret_cast<BITMAPINFO*>(&info);
  ASSERT_EQ(StretchDIBits(c.dc(), 0, 0, 2, 2, 0, 0, 2, 2, rows, bmi, DIB_RGB_COLORS, SRCCOPY), 2);
  EXPECT_EQ(c.at(0, 0), kRed);
  EXPECT_EQ(c.at(1, 0), RGB(0, 255, 0));
  EXPECT_EQ(c.at(0, 1), kBlue);
  EXPECT_EQ(c.at(1, 1), RGB(255, 255, 255));
  // The source's origin is its lower-left corner: its first line is the lower row.
  MemoryCanvas one(2, 1);
  StretchDIBits(one.dc(), 0, 0, 2, 1, 0, 0, 2, 1, rows, bmi, DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(one.at(0, 0), kBlue);
  EXPECT_EQ(one.at(1, 0), RGB(255, 255, 255));
}

TEST_F(DibTest, GetDibitsAnswersTheSizeThenGivesBottomUpRows) {
  MemoryCanvas c(3, 2);
  SetPixel(c.dc(), 0, 0, kRed);
  SetPixel(c.dc(), 2, 1, kBlue);
  Info info{};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  HDC dc = c.dc();
  // With a zero biBitCount and no buffer, GetDIBits only describes the bitmap in the header and
  // copies no rows.
  ASSERT_NE(GetDIBits(dc, c.bitmap(), 0, 2, nullptr, reinterpret_cast<BITMAPINFO*>(&info),
                      DIB_RGB_COLORS),
            0);
  EXPECT_EQ(info.header.biWidth, 3);
  EXPECT_EQ(info.header.biHeight, 2);
  EXPECT_EQ(info.header.biBitCount, 32);

  info = infoOf(3, 2, 24);
  // The header now names a format but there is still no buffer, so the call works out biSizeImage
  // for that format.
  ASSERT_NE(GetDIBits(dc, c.bitmap(), 0, 2, nullptr, reinterpret_cast<BITMAPINFO*>(&info),
                      DIB_RGB_COLORS),
            0);
  EXPECT_EQ(info.header.biSizeImage, 24u);  // rows of 9 bytes padded to 12
  // Filled with 0xEE so that the comparison also proves the three padding bytes of each row are
  // written as zero.
  std::vector<BYTE> rows(24, 0xEE);
  ASSERT_EQ(GetDIBits(dc, c.bitmap(), 0, 2, rows.data(), reinterpret_cast<BITMAPINFO*>(&info),
                      DIB_RGB_COLORS),
            2);
  const std::vector<BYTE> want = {255, 255, 255, 255, 255, 255, 255, 0,   0,   0, 0, 0,  // lower
                                  0,   0,   255, 255, 255, 255, 255, 255, 255, 0, 0, 0};
  EXPECT_EQ(rows, want);
  // One scan line from line 1 on: the upper row.
  std::vector<BYTE> line(12);
  ASSERT_EQ(GetDIBits(dc, c.bitmap(), 1, 5, line.data(), reinterpret_cast<BITMAPINFO*>(&info),
                      DIB_RGB_COLORS),
            1);
  EXPECT_EQ(std::vector<BYTE>(line.begin(), line.begin() + 3), (std::vector<BYTE>{0, 0, 255}));

  SetLastError(0);
  // A DC handle stands in for the bitmap: a live handle of the wrong kind has to be refused like
  // an invalid one.
  EXPECT_EQ(GetDIBits(dc, reinterpret_cast<HBITMAP>(dc), 0, 2, rows.data(),
                      reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS),
            0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(DibTest, BitmapFilesOfEveryDepthReadAs24BitRows) {
  HDC dc = CreateCompatibleDC(nullptr);
  for (int bits : {1, 4, 8, 24}) {
    HBITMAP bm = loadFile(checkerBmp(3, 2, bits));
    ASSERT_NE(bm, nullptr) << bits;
    Info info = infoOf(3, 2, 24);
    std::vector<BYTE> rows(24, 0);
    ASSERT_EQ(
        GetDIBits(dc, bm, 0, 2, rows.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS),
        2)
        << bits;
    for (int line = 0; line < 2; ++line)
      for (int x = 0; x < 3; ++x) {
        int y = 1 - line;  // bottom-up
        COLORREF want = (x + y) % 2 ? kBlue : kRed;
        const BYTE* p = &rows[static_cast<size_t>(line) * 12 + 3 * static_cast<size_t>(x)];
        EXPECT_EQ(RGB(p[2], p[1], p[0]), want) << bits << " bits at " << x << "," << y;
      }
    DeleteObject(bm);
  }
  // An 8-bit file with biClrUsed 0 has 256 colours before its rows.
  HBITMAP full = loadFile(checkerBmp(3, 2, 8, 0));
  DIBSECTION ds{};
  ASSERT_EQ(GetObjectW(full, sizeof ds, &ds), static_cast<int>(sizeof ds));
  // The section reports the resolved number of colours, not the 0 stored in the file.
  EXPECT_EQ(ds.dsBmih.biClrUsed, 256u);
  DeleteObject(full);
  DeleteDC(dc);
}

// The file with \p gap bytes between its colours and its rows, bfOffBits moved past them.
std::vector<BYTE> withGap(std::vector<BYTE> f, uint32_t gap) {
  // bfOffBits is a little-endian DWORD at byte 10. Its top byte is widened to unsigned before the
  // shift, so a high bit cannot land in the sign of an int.
  uint32_t offBits = f[10] | f[11] << 8 | f[12] << 16 | static_cast<uint32_t>(f[13]) << 24;
  f.insert(f.begin() + offBits, gap, BYTE{0xEE});
  offBits += gap;
  for (int i = 0; i < 4; ++i)
    f[10 + static_cast<size_t>(i)] = static_cast<BYTE>(offBits >> (8 * i));
  return f;
}

TEST_F(DibTest, RowsStartWhereTheFileHeaderSays) {
  HDC dc = CreateCompatibleDC(nullptr);
  for (int bits : {4, 24}) {
    // If the gap were read as pixels, its 0xEE bytes would give index 14, a filler colour, at 4
    // bits and a light grey at 24.
    HBITMAP bm = loadFile(withGap(checkerBmp(3, 2, bits), 6));
    ASSERT_NE(bm, nullptr) << bits;
    HGDIOBJ old = SelectObject(dc, bm);
    // Top-left red, its neighbour blue: the gap's bytes are not read as pixels.
    EXPECT_EQ(GetPixel(dc, 0, 0), kRed) << bits;
    EXPECT_EQ(GetPixel(dc, 1, 0), kBlue) << bits;
    EXPECT_EQ(GetPixel(dc, 2, 1), kBlue) << bits;
    SelectObject(dc, old);
    DeleteObject(bm);
  }
  // bfOffBits inside the colours, or past the end, is no file.
  for (uint32_t offBits : {14u + 40u + 4u, 100000u}) {
    // This file is 54 + 64 + 2 * 4 = 126 bytes long, so offset 58 points at its second colour and
    // 100000 lies far beyond its end.
    std::vector<BYTE> f = checkerBmp(3, 2, 4);
    for (int i = 0; i < 4; ++i)
      f[10 + static_cast<size_t>(i)] = static_cast<BYTE>(offBits >> (8 * i));
    SetLastError(0);
    EXPECT_EQ(loadFile(f), nullptr) << offBits;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA) << offBits;
  }
  DeleteDC(dc);
}

// A BITMAPINFO of BI_BITFIELDS rows: the three masks in place of the colours.
Info fieldsInfo(int width, int height, int bits, uint32_t r, uint32_t g, uint32_t b) {
  Info i = infoOf(width, height, bits);
  i.header.biCompression = BI_BITFIELDS;
  const uint32_t masks[3] = {r, g, b};
  // For BI_BITFIELDS the masks are three plain DWORDs right behind the 40-byte header, in the
  // order red, green, blue.
  std::memcpy(i.colours, masks, sizeof masks);
  return i;
}

TEST_F(DibTest, BitfieldRowsReadAndWriteThroughTheirMasks) {
  // 5-6-5: red in the top five bits, green in six, blue in the low five.
  Info info = fieldsInfo(2, -1, 16, 0xF800, 0x07E0, 0x001F);
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                     &bits, nullptr, 0);
  ASSERT_NE(section, nullptr);
  // The height of -1 gives a single row, so px[0] and px[1] are the two pixels from left to right.
  auto* px = static_cast<uint16_t*>(bits);
  px[0] = 0xF800;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, section);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
  SetPixel(dc, 1, 0, RGB(0, 255, 0));
  // Green 255 fills all six bits of its field: 63 << 5 = 0x07E0.
  EXPECT_EQ(px[1], 0x07E0);
  DIBSECTION ds{};
  ASSERT_EQ(GetObjectW(section, sizeof ds, &ds), static_cast<int>(sizeof ds));
  EXPECT_EQ(ds.dsBmih.biCompression, BI_BITFIELDS);
  EXPECT_EQ(ds.dsBitfields[1], 0x07E0u);
  // Drawn from a caller's rows of 32-bit blue-in-the-top-byte pixels.
  Info wide = fieldsInfo(1, 1, 32, 0x0000FF00, 0x00FF0000, 0xFF000000);
  const uint32_t blue = 0xFF000000;
  EXPECT_EQ(StretchDIBits(dc, 0, 0, 1, 1, 0, 0, 1, 1, &blue, reinterpret_cast<BITMAPINFO*>(&wide),
                          DIB_RGB_COLORS, SRCCOPY),
            1);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 255));
  SelectObject(dc, old);
  DeleteObject(section);
  DeleteDC(dc);
  // Masks that overlap or pass the pixel's bits are refused.
  for (Info bad : {fieldsInfo(1, 1, 16, 0xF800, 0x0FE0, 0x001F),
                   fieldsInfo(1, 1, 16, 0x1F0000, 0x07E0, 0x001F),
                   fieldsInfo(1, 1, 24, 0xFF0000, 0xFF00, 0xFF)}) {
    // In the first case green 0x0FE0 shares bit 0x0800 with red; in the second red lies above bit
    // 15. The third has masks that fit, but bitfields go only with 16 and 32 bits per pixel.
    SetLastError(0);
    EXPECT_EQ(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&bad), DIB_RGB_COLORS, &bits,
                               nullptr, 0),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
  }
}

TEST_F(DibTest, PaletteIndexColoursComeFromTheDcsPalette) {
  // The DC's palette: red, then blue; the DIB's colour table names them the other way round.
  struct {
    // LOGPALETTE declares a single entry, so the second one must lie directly behind it for
    // CreatePalette to read both.
    LOGPALETTE head;
    PALETTEENTRY more[1];
  } lp{};
  lp.head.palVersion = 0x300;
  lp.head.palNumEntries = 2;
  lp.head.palPalEntry[0] = PALETTEENTRY{255, 0, 0, 0};
  lp.more[0] = PALETTEENTRY{0, 0, 255, 0};
  HPALETTE pal = CreatePalette(&lp.head);
  MemoryCanvas c(3, 1);
  HPALETTE oldPal = SelectPalette(c.dc(), pal, FALSE);
  Info info = infoOf(3, 1, 8);
  info.header.biClrUsed = 3;
  const WORD indexes[3] = {1, 0, 7};  // 7 is past the palette: its first entry
  // Under DIB_PAL_COLORS the colour table holds 16-bit palette indexes instead of RGBQUADs. Pixel
  // value 0 looks up index 1, blue; value 1 looks up index 0, red; value 2 looks up 7 and falls
  // back to red.
  std::memcpy(info.colours, indexes, sizeof indexes);
  const BYTE row[4] = {0, 1, 2, 0};
  EXPECT_EQ(StretchDIBits(c.dc(), 0, 0, 3, 1, 0, 0, 3, 1, row, reinterpret_cast<BITMAPINFO*>(&info),
                          DIB_PAL_COLORS, SRCCOPY),
            1);
  EXPECT_EQ(c.at(0, 0), kBlue);
  EXPECT_EQ(c.at(1, 0), kRed);
  EXPECT_EQ(c.at(2, 0), kRed);
  // A DIB section of palette indexes needs a DC.
  void* bits = nullptr;
  EXPECT_EQ(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_PAL_COLORS, &bits,
                             nullptr, 0),
            nullptr);
  HBITMAP section = CreateDIBSection(c.dc(), reinterpret_cast<BITMAPINFO*>(&info), DIB_PAL_COLORS,
                                     &bits, nullptr, 0);
  ASSERT_NE(section, nullptr);
  static_cast<BYTE*>(bits)[0] = 0;
  // The palette was never selected into this DC, so reading blue through it shows that the section
  // took its colours from the DC given at creation.
  HDC other = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(other, section);
  EXPECT_EQ(GetPixel(other, 0, 0), kBlue);
  SelectObject(other, old);
  DeleteDC(other);
  DeleteObject(section);
  // The old palette goes back in before the test's own is deleted, so the DC does not hold a
  // deleted object.
  SelectPalette(c.dc(), oldPal, FALSE);
  DeleteObject(pal);
}

TEST_F(DibTest, HeadersThatDoNotFitAreRefused) {
  struct Bad {
    const char* what;
    Info info;
    DWORD error;
  };
  // Starts from a valid 4 by 4 header at 8 bits and changes only what the case is about, so the
  // refusal can be put down to that change.
  auto with = [](auto change) {
    Info i = infoOf(4, 4, 8);
    change(i.header);
    return i;
  };
  // One bit can index just two colours, so three are too many, and 12 is the size of the older
  // BITMAPCOREHEADER. The huge case has valid fields but needs 2^30 * 2^18 = 2^48 bytes, so its
  // error is about memory and not about the data.
  const Bad bad[] = {
      {"too many colours", with([](BITMAPINFOHEADER& h) { h.biBitCount = 1, h.biClrUsed = 3; }),
       ERROR_INVALID_DATA},
      {"bit count 3", with([](BITMAPINFOHEADER& h) { h.biBitCount = 3; }), ERROR_INVALID_DATA},
      {"two planes", with([](BITMAPINFOHEADER& h) { h.biPlanes = 2; }), ERROR_INVALID_DATA},
      {"no width", with([](BITMAPINFOHEADER& h) { h.biWidth = 0; }), ERROR_INVALID_DATA},
      {"no height", with([](BITMAPINFOHEADER& h) { h.biHeight = 0; }), ERROR_INVALID_DATA},
      {"core header", with([](BITMAPINFOHEADER& h) { h.biSize = 12; }), ERROR_INVALID_DATA},
      {"run-length", with([](BITMAPINFOHEADER& h) { h.biCompression = BI_RLE8; }),
       ERROR_INVALID_DATA},
      {"huge", with([](BITMAPINFOHEADER& h) { h.biWidth = 0x40000000, h.biHeight = 0x40000; }),
       ERROR_NOT_ENOUGH_MEMORY},
  };
  for (const Bad& b : bad) {
    // Starts as a non-null value so that the check below proves a failed call sets the pointer to
    // null.
    void* bits = reinterpret_cast<void*>(1);
    SetLastError(0);
    EXPECT_EQ(CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&b.info),
                               DIB_RGB_COLORS, &bits, nullptr, 0),
              nullptr)
        << b.what;
    EXPECT_EQ(bits, nullptr) << b.what;
    EXPECT_EQ(GetLastError(), b.error) << b.what;
  }
  // A refused header must not leave a half-made bitmap behind.
  EXPECT_EQ(host::gdiObjectCount(), 0u);
}

TEST_F(DibTest, CutAndMutatedBitmapFilesGiveNullOrABitmap) {
  const std::vector<BYTE> good = checkerBmp(5, 3, 8, 16);
  ASSERT_NE(loadFile(good), nullptr);
  // The file is 54 + 64 + 3 * 8 = 142 bytes. The cuts run from just after the headers to one byte
  // short, so even a file lacking only the last row's padding is refused.
  for (size_t n = 14 + 40; n < good.size(); ++n) {
    SetLastError(0);
    EXPECT_EQ(loadFile(std::vector<BYTE>(good.begin(), good.begin() + static_cast<long>(n))),
              nullptr)
        << n;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA) << n;
  }
  // The fixed seed gives the same mutations on each run, so a failing round can be repeated.
  std::mt19937 random(90);
  HDC dc = CreateCompatibleDC(nullptr);
  for (int round = 0; round < 400; ++round) {
    std::vector<BYTE> bytes = good;
    int flips = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < flips; ++i) {
      // Offsets 14 to 53 cover the info header only; the file header, with its bfOffBits, stays as
      // it was.
      size_t at = 14 + random() % 40;  // the header, where sizes and counts live
      bytes[at] = static_cast<BYTE>(random());
    }
    HBITMAP bm = loadFile(bytes);
    if (bm == nullptr) continue;
    // What was accepted is a whole bitmap: every pixel can be read.
    Info info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    ASSERT_NE(
        GetDIBits(dc, bm, 0, 0, nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 0);
    HGDIOBJ old = SelectObject(dc, bm);
    // A mutated height may be negative, meaning top-down rows, so its magnitude is the number of
    // rows to read.
    for (int y = 0; y < std::abs(info.header.biHeight); ++y)
      for (int x = 0; x < info.header.biWidth; ++x) GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteObject(bm);
  }
  DeleteDC(dc);
}

}  // namespace dib_test
