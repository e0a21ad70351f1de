// tests/pf/render/xl/img_jpeg_test.cpp - the band store and JPEG image blocks: the choice,
// the compressor's answers, the work file, and JPEG images read back through the decoder

#include "xl_test_base.h"

#include "qvrender/img_jpeg.h"
#include "qvrender/img_rows.h"

#include "host/file.h"
#include "host/messagebox.h"
#include "win/user.h"

#include <cstdlib>
#include <random>

namespace img_jpeg_test {

using xltest::Bytes;
using xltest::Lines;

// --- Band store ---------------------------------------------------------------------------

class BandStoreTest : public xltest::XlTest {};

// Each pass creates its own store and list and gives both back through ImgDeleteBandStore, so no
// setting sees state left by another.
TEST_F(BandStoreTest, TheSettingGivesTheMode) {
  const std::pair<DWORD, BYTE> cases[] = {{0, kBandStoreNone},
                                          {2, kBandStoreJpeg},
                                          {1, kBandStoreRunLength},
                                          {3, kBandStoreRunLength}};
  for (const auto& [setting, mode] : cases) {
    ImageBandStore* store = nullptr;
    BandList* list = nullptr;
    ASSERT_EQ(ImgCreateBandStore(&store, pdev(), &list, setting, m_resources), 0);
    // Both pointers are asserted, not just expected, because the checks below read through them.
    ASSERT_NE(store, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(store->compressionMode, mode) << setting;
    EXPECT_EQ(store->spool.open, 0);  // the work file comes with the first JPEG
    EXPECT_EQ(list->count, 0);
    ImgDeleteBandStore(store, list);
  }
  ImageBandStore* store = nullptr;
  BandList* list = nullptr;
  // Each refused call leaves out one pointer and keeps the valid setting 2, so -1 can only come
  // from the missing device, store or list pointer.
  EXPECT_EQ(ImgCreateBandStore(&store, nullptr, &list, 2, m_resources), -1);
  EXPECT_EQ(ImgCreateBandStore(nullptr, pdev(), &list, 2, m_resources), -1);
  EXPECT_EQ(ImgCreateBandStore(&store, pdev(), nullptr, 2, m_resources), -1);
}

// --- Choice -------------------------------------------------------------------------------

struct ChoiceCase {
  // Becomes part of the test's name through the generator below, so it must be unique and made of
  // letters, digits and underscores.
  const char* name;
  BYTE sourceKind, bits, formatCode;
  DWORD byteCount;
  BYTE copyMode, rop3;
  BYTE method;
};

// The first four rows show what JPEG needs: source kind 2, copy mode 2, rop 0xCC, at least 1,024
// bytes, and either 8-bit grey, 24-bit RGB or an 8-bit grey palette. The Plain rows each break one
// of these conditions, so a failing name points at the condition that changed. Grey1023 and
// Grey1024 pin the limit from both sides.
const ChoiceCase kChoices[] = {
    {"Grey1023", 2, 8, kImgFormatGray, 1023, 2, 0xCC, kImgMethodPlain},
    {"Grey1024", 2, 8, kImgFormatGray, 1024, 2, 0xCC, kImgMethodJpeg},
    {"Rgb24", 2, 24, kImgFormatRgb, 30000, 2, 0xCC, kImgMethodJpeg},
    {"GreyPalette8", 2, 8, kImgFormatGrayPalette, 30000, 2, 0xCC, kImgMethodJpeg},
    {"RgbOf8Bits", 2, 8, kImgFormatRgb, 30000, 2, 0xCC, kImgMethodPlain},
    {"GreyPalette4", 2, 4, kImgFormatGrayPalette, 30000, 2, 0xCC, kImgMethodPlain},
    {"ColourPalette", 2, 8, kImgFormatColorPalette, 30000, 2, 0xCC, kImgMethodPlain},
    {"NotASourceBitmap", 1, 8, kImgFormatGray, 30000, 2, 0xCC, kImgMethodPlain},
    {"OtherCopyMode", 2, 8, kImgFormatGray, 30000, 1, 0xCC, kImgMethodPlain},
    {"Rop66", 2, 8, kImgFormatGray, 30000, 2, 0x66, kImgMethodPlain},
};

class JpegChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(JpegChoiceTest, Answers) {
  // A local copy, because the request holds pointers to the format code and the byte count. Both
  // must stay alive until ImgChooseJpeg has returned.
  ChoiceCase c = GetParam();
  JpegRequest r{};
  r.sourceKind = c.sourceKind;
  r.bits = c.bits;
  r.formatCode = &c.formatCode;
  r.byteCount = &c.byteCount;
  r.copyMode = c.copyMode;
  r.rop3 = c.rop3;
  EXPECT_EQ(ImgChooseJpeg(r), c.method);
}

INSTANTIATE_TEST_SUITE_P(Cases, JpegChoiceTest, ::testing::ValuesIn(kChoices),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Compressor and image writer ----------------------------------------------------------

/// A smooth image: JPEG makes it much smaller and keeps it close.
Bytes gradient(unsigned width, unsigned height, unsigned components) {
  // Neighbouring values differ by 1, but the sum wraps at 256. A 64 x 48 image of three components
  // peaks at 63 + 47 + 80 = 190 and has no edge; one 256 wide jumps from 255 to 0 in its second
  // row. Tests that compare decoded pixels use the small sizes, where the loss stays low.
  Bytes b(size_t(width) * height * components);
  for (unsigned y = 0; y < height; ++y)
    for (unsigned x = 0; x < width; ++x)
      for (unsigned c = 0; c < components; ++c)
        b[(size_t(y) * width + x) * components + c] = uint8_t((x + y + c * 40) & 0xFF);
  return b;
}

/// Black and white at random: its JPEG is larger than its pixels.
Bytes noise(size_t n, unsigned seed) {
  // A fixed seed gives the same bytes, and so the same JPEG size, on every run.
  std::mt19937 rng(seed);
  Bytes b(n);
  for (uint8_t& v : b) v = (rng() & 1) != 0 ? 255 : 0;
  return b;
}

int maxDifference(const Bytes& a, const Bytes& b) {
  // Two bytes differ by at most 255, so 1000 fails whatever limit a caller compares with, and the
  // loop below never reads past the shorter buffer.
  if (a.size() != b.size()) return 1000;
  int worst = 0;
  for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
  return worst;
}

// Installs a band store in JPEG mode in the device itself, because ImgWriteJpegImage is given only
// the device and has no store argument.
class JpegTest : public xltest::XlTest {
 protected:
  // The base class goes first: creating the store needs its device and resources.
  void SetUp() override {
    xltest::XlTest::SetUp();
    ASSERT_EQ(ImgCreateBandStore(&m_pdev.bandStore, pdev(), &m_pdev.bandList, 2, m_resources), 0);
  }
  // The reverse order of SetUp: the store goes while the base fixture still stands, and the
  // pointers are cleared so that the base TearDown cannot meet freed memory through m_pdev.
  void TearDown() override {
    ImgDeleteBandStore(m_pdev.bandStore, m_pdev.bandList);
    m_pdev.bandStore = nullptr;
    m_pdev.bandList = nullptr;
    xltest::XlTest::TearDown();
  }
  ImageBandStore* store() { return m_pdev.bandStore; }

  /// Compresses \p pixels as grey with \p length as the raw length.
  int compressGrey(Bytes& pixels, unsigned width, unsigned rows, DWORD* length, BYTE* code,
                   BYTE* method) {
    *code = kImgFormatGray;
    *method = kImgMethodPlain;
    // The code and method are reset before every call, so a test that finds them changed knows
    // that this call did it. A kept JPEG is written over the pixels, and length then holds its
    // size.
    return ImgJpegCompress(store(), code, 8, width, rows, method, length, pixels.data());
  }

  // The destination is twice the source on both axes, so swapped source and destination sizes
  // would show: 64 x 48 becomes DestinationSize 128,96. For RGB, bits is 8 here, one component,
  // while the choice table above uses 24 for the whole pixel.
  static ImageHeader header(BYTE code, BYTE bits, WORD width, WORD height, DWORD bytes) {
    ImageHeader h{};
    h.sourceKind = 2;
    h.formatCode = code;
    h.bits = bits;
    h.width = width;
    h.height = height;
    h.byteCount = bytes;
    h.method = kImgMethodPlain;
    h.destinationWidth = width * 2;
    h.destinationHeight = height * 2;
    return h;
  }
  // The cursor's two values differ, so an exchange of x and y would show in the listing.
  static ImageOutputFormat format(BYTE mapping, BYTE space) {
    ImageOutputFormat f{};
    f.cursorX = 10;
    f.cursorY = 20;
    f.colorMapping = mapping;
    f.colorSpace = space;
    f.colorDepth = 2;
    return f;
  }
  /// The JPEG image written since the last take, EndImage added.
  pclxl::Image readJpegImage(Lines* listing) {
    // ImgWriteJpegImage stops after ReadImage. The image has to be closed before the bytes are
    // taken, or the decoder would meet an unfinished image.
    EXPECT_EQ(XlWriteEndImage(pdev()), 0);
    const Bytes b = take();
    const pclxl::Result r = pclxl::decodeOperators(b);
    EXPECT_TRUE(r.ok) << r.error << " at " << r.errorOffset;
    *listing = pclxl::listing(r.stream);
    const pclxl::ImageResult images = pclxl::decodeImages(r.stream);
    EXPECT_TRUE(images.ok) << images.error << " at element " << images.element;
    EXPECT_EQ(images.images.size(), 1u);
    // An empty image stands in when none was decoded: front() on an empty vector is undefined,
    // while an empty image merely fails the caller's size checks.
    return images.images.empty() ? pclxl::Image{} : images.images.front();
  }
};

TEST_F(JpegTest, ASmallerJpegReplacesThePixels) {
  Bytes pixels = gradient(64, 64, 1);
  DWORD length = DWORD(pixels.size());
  BYTE code, method;
  ASSERT_EQ(compressGrey(pixels, 64, 64, &length, &code, &method), kJpegSmaller);
  // 64 x 64 grey pixels are 4,096 bytes, the raw length passed in.
  EXPECT_LT(length, 4096u);
  EXPECT_EQ(code, kImgFormatJpeg);
  EXPECT_EQ(method, kImgMethodJpeg);
  EXPECT_EQ(pixels[0], 0xFF);  // SOI
  EXPECT_EQ(pixels[1], 0xD8);
  // The vector keeps its 4,096 bytes; only the first length bytes are the JPEG. The end marker is
  // therefore looked for at length - 2, not at the end of the buffer.
  EXPECT_EQ(pixels[length - 2], 0xFF);  // EOI
  EXPECT_EQ(pixels[length - 1], 0xD9);
  // The first compression opens the work file; creating the store left it closed.
  EXPECT_EQ(store()->spool.open, 1);
}

TEST_F(JpegTest, AJpegOfExactlyTheRawLengthIsDropped) {
  // Noise does not shrink: its JPEG is longer than its 1,024 pixels. Given a larger raw
  // length, the JPEG is kept only when it is shorter.
  const Bytes original = noise(32 * 32, 3);
  // The first run only measures. With 8,192 as raw length the JPEG of the 32 x 32 pixels is kept,
  // and its size becomes the limit for the two runs below. The bytes after the first 1,024 are
  // padding that the 32 rows do not reach.
  Bytes big = original;
  big.resize(8192);
  DWORD length = DWORD(big.size());
  BYTE code, method;
  ASSERT_EQ(compressGrey(big, 32, 32, &length, &code, &method), kJpegSmaller);
  const DWORD jpegSize = length;
  // If the JPEG were shorter than the pixels, the resize to jpegSize below would cut pixels off
  // and the next run would compress another image.
  ASSERT_GT(jpegSize, original.size());

  Bytes exact = original;
  exact.resize(jpegSize);
  const Bytes before = exact;
  length = jpegSize;
  // Equal counts as not smaller. The length, code, method and pixels must all stay as they were,
  // since the image is then still a plain one.
  EXPECT_EQ(compressGrey(exact, 32, 32, &length, &code, &method), kJpegNotSmaller);
  EXPECT_EQ(length, jpegSize);
  EXPECT_EQ(code, kImgFormatGray);
  EXPECT_EQ(method, kImgMethodPlain);
  EXPECT_EQ(exact, before);

  Bytes oneMore = original;
  oneMore.resize(jpegSize + 1);
  length = jpegSize + 1;
  // One byte more of raw length is enough to keep the same JPEG, which puts the limit at strictly
  // shorter.
  EXPECT_EQ(compressGrey(oneMore, 32, 32, &length, &code, &method), kJpegSmaller);
  EXPECT_EQ(length, jpegSize);
}

TEST_F(JpegTest, MissingArgumentsAnswer16) {
  // The buffer is exactly 32 x 32 = 1,024 bytes. Each call drops one pointer, and the last one
  // asks for 33 rows, which would need 1,056.
  Bytes pixels = gradient(32, 32, 1);
  DWORD length = DWORD(pixels.size());
  BYTE code = kImgFormatGray, method = 1;
  EXPECT_EQ(ImgJpegCompress(nullptr, &code, 8, 32, 32, &method, &length, pixels.data()),
            kJpegMissingArguments);
  EXPECT_EQ(ImgJpegCompress(store(), nullptr, 8, 32, 32, &method, &length, pixels.data()),
            kJpegMissingArguments);
  EXPECT_EQ(ImgJpegCompress(store(), &code, 8, 32, 32, nullptr, &length, pixels.data()),
            kJpegMissingArguments);
  EXPECT_EQ(ImgJpegCompress(store(), &code, 8, 32, 32, &method, nullptr, pixels.data()),
            kJpegMissingArguments);
  EXPECT_EQ(ImgJpegCompress(store(), &code, 8, 32, 32, &method, &length, nullptr),
            kJpegMissingArguments);
  // Rows that would pass the buffer are refused, not read.
  EXPECT_EQ(ImgJpegCompress(store(), &code, 8, 32, 33, &method, &length, pixels.data()),
            kJpegMissingArguments);
}

TEST_F(JpegTest, AWorkFileThatCannotBeWrittenLeavesThePixels) {
  // The record says open, but there is no file: the destination's write fails inside the
  // library, which is left through the error exit.
  Bytes pixels = gradient(256, 64, 1);
  const Bytes before = pixels;
  // With the flag set, the compressor does not create a file and goes straight to writing.
  store()->spool.open = 1;
  DWORD length = DWORD(pixels.size());
  BYTE code, method;
  // The caller can still send the image uncompressed after this answer, so nothing it passed in
  // may have changed. The retry below relies on that too: it reuses pixels and length without
  // restoring them.
  EXPECT_EQ(compressGrey(pixels, 256, 64, &length, &code, &method), kJpegWorkFileFailed);
  EXPECT_EQ(pixels, before);
  EXPECT_EQ(length, before.size());
  EXPECT_EQ(code, kImgFormatGray);
  // A new work file and the next JPEG is made.
  store()->spool.open = 0;
  EXPECT_EQ(compressGrey(pixels, 256, 64, &length, &code, &method), kJpegSmaller);
}

TEST_F(JpegTest, AFullDiskAsksTheUserWhileTheJpegIsWritten) {
  Bytes pixels = gradient(256, 64, 1);
  const Bytes before = pixels;
  DWORD length = DWORD(pixels.size());
  BYTE code, method;
  // The user frees space: the JPEG is made.
  host::setDiskFullAfter(100, 1);
  // The answer must be queued before the call, because the message box comes up inside
  // ImgJpegCompress.
  host::queueMessageBoxAnswer(IDOK);
  EXPECT_EQ(compressGrey(pixels, 256, 64, &length, &code, &method), kJpegSmaller);
  EXPECT_EQ(host::messageBoxes().size(), 1u);
  // The user gives up: the work file is closed, the pixels stay; the next JPEG makes a
  // new work file.
  pixels = before;
  // The successful run above left a JPEG in pixels and its size in length, so both go back to the
  // 16,384 raw bytes.
  length = DWORD(pixels.size());
  host::setDiskFullAfter(100);
  host::queueMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(compressGrey(pixels, 256, 64, &length, &code, &method), kJpegWorkFileFailed);
  // The cleared flag is what lets the last call below open a new file without help, where the test
  // above had to reset it by hand.
  EXPECT_EQ(store()->spool.open, 0);
  EXPECT_EQ(pixels, before);
  host::setDiskFullAfter(std::nullopt);
  EXPECT_EQ(compressGrey(pixels, 256, 64, &length, &code, &method), kJpegSmaller);
}

TEST_F(JpegTest, AnRgbImageIsWrittenAsOneJpegBlock) {
  const Bytes pixels = gradient(64, 48, 3);
  ImageHeader h = header(kImgFormatRgb, 8, 64, 48, DWORD(pixels.size()));
  ImageOutputFormat f = format(0, kXlSpaceRgb);
  ASSERT_TRUE(ImgWriteJpegImage(pdev(), &h, &f, pixels.data()));
  // The header is the caller's only account of what was written: method, format code and byte
  // count now describe the JPEG instead of the 9,216 raw bytes.
  EXPECT_EQ(h.method, kImgMethodJpeg);
  EXPECT_EQ(h.formatCode, kImgFormatJpeg);
  EXPECT_LT(h.byteCount, pixels.size());
  Lines listing;
  const pclxl::Image image = readJpegImage(&listing);
  // The four operators checked below and the EndImage that readJpegImage added.
  ASSERT_EQ(listing.size(), 5u);
  EXPECT_EQ(listing[0], "SetCursor Point=ubyte_xy(10,20)");
  EXPECT_EQ(listing[1], "SetColorSpace ColorSpace=ubyte(2)");
  EXPECT_EQ(listing[2],
            "BeginImage ColorMapping=ubyte(0) ColorDepth=ubyte(2) SourceWidth=uint16(64) "
            "SourceHeight=uint16(48) DestinationSize=uint16_xy(128,96)");
  // A single block covers all 48 lines, and its data length is the header's new byte count, so no
  // padding is added to the JPEG.
  EXPECT_EQ(listing[3], "ReadImage StartLine=uint16(0) BlockHeight=uint16(48) "
                        "CompressMode=ubyte(2) PadBytesMultiple=ubyte(3) data[" +
                            std::to_string(h.byteCount) + "]");
  EXPECT_EQ(image.components, 3u);
  Bytes rgb = pixels;  // the stream's order
  ImgSwapRedBlue(rgb.data(), 64, 48);
  // JPEG loses detail, so the pixels are compared within a limit and not for equality.
  EXPECT_LE(maxDifference(image.pixels, rgb), 24);
}

TEST_F(JpegTest, AJpegCarriesRedGreenBlueOfThePixelsInMemory) {
  // Blue in memory order (blue, green, red) must read back as blue in the stream.
  Bytes pixels(64 * 32 * 3);
  // Sets the first byte of every three, which is blue in memory.
  for (size_t i = 0; i < pixels.size(); i += 3) pixels[i] = 0xFF;
  const Bytes kept = pixels;
  ImageHeader h = header(kImgFormatRgb, 8, 64, 32, DWORD(pixels.size()));
  ImageOutputFormat f = format(0, kXlSpaceRgb);
  ASSERT_TRUE(ImgWriteJpegImage(pdev(), &h, &f, pixels.data()));
  // With another method nothing would have been written, and there would be no image to read back.
  ASSERT_EQ(h.method, kImgMethodJpeg);
  EXPECT_EQ(pixels, kept);  // the caller's pixels are not swapped
  Lines listing;
  const pclxl::Image image = readJpegImage(&listing);
  ASSERT_EQ(image.pixels.size(), pixels.size());
  // The first, a middle and the last pixel. Dividing by 3 and multiplying again rounds down to the
  // start of a pixel: 6,144 / 2 = 3,072, which is pixel 1,024.
  for (size_t i : {size_t(0), pixels.size() / 2 / 3 * 3, pixels.size() - 3}) {
    EXPECT_LE(image.pixels[i], 8) << i;         // red
    EXPECT_LE(image.pixels[i + 1], 8) << i;     // green
    EXPECT_GE(image.pixels[i + 2], 247) << i;   // blue
  }
}

TEST_F(JpegTest, AGreyPaletteImageIsAGreyJpegOfThePaletteValues) {
  BYTE palette[256];
  // A reversed palette, so index 0 is white. With an identity palette, compressing the indices by
  // mistake would give the same image.
  for (int i = 0; i < 256; ++i) palette[i] = BYTE(255 - i);
  const Bytes indices = gradient(64, 32, 1);
  ImageHeader h = header(kImgFormatGrayPalette, 8, 64, 32, DWORD(indices.size()));
  h.palette = palette;
  h.paletteEntries = 256;
  h.paletteBytes = 256;
  ImageOutputFormat f = format(1, kXlSpaceGray);
  ASSERT_TRUE(ImgWriteJpegImage(pdev(), &h, &f, indices.data()));
  // The JPEG already holds grey values, so the mapping changes from indexed to direct; otherwise
  // the values would be looked up a second time.
  EXPECT_EQ(f.colorMapping, 0);
  EXPECT_EQ(h.method, kImgMethodJpeg);
  Lines listing;
  const pclxl::Image image = readJpegImage(&listing);
  EXPECT_EQ(image.colorMapping, 0u);
  EXPECT_EQ(image.components, 1u);
  Bytes expected(indices.size());
  for (size_t i = 0; i < indices.size(); ++i) expected[i] = palette[indices[i]];
  EXPECT_LE(maxDifference(image.pixels, expected), 16);
}

TEST_F(JpegTest, ImagesThatDoNotQualifyOrShrinkWriteNothing) {
  // 1,023 bytes: never tried.
  const Bytes small = gradient(31, 33, 1);
  ImageHeader h = header(kImgFormatGray, 8, 31, 33, DWORD(small.size()));
  ImageOutputFormat f = format(0, kXlSpaceGray);
  // TRUE with the method still plain means no error and nothing written. The closed work file
  // shows that the compressor was not reached.
  EXPECT_TRUE(ImgWriteJpegImage(pdev(), &h, &f, small.data()));
  EXPECT_EQ(h.method, kImgMethodPlain);
  EXPECT_EQ(store()->spool.open, 0);
  // Noise through a grey palette: tried, not smaller; the mapping stays indexed.
  BYTE palette[256];
  for (int i = 0; i < 256; ++i) palette[i] = BYTE(i);
  const Bytes rough = noise(32 * 32, 9);
  // 32 x 32 is exactly 1,024 bytes, the smallest size that is tried.
  h = header(kImgFormatGrayPalette, 8, 32, 32, DWORD(rough.size()));
  h.palette = palette;
  h.paletteBytes = 256;
  f = format(1, kXlSpaceGray);
  EXPECT_TRUE(ImgWriteJpegImage(pdev(), &h, &f, rough.data()));
  EXPECT_EQ(h.method, kImgMethodPlain);
  EXPECT_EQ(h.formatCode, kImgFormatGrayPalette);
  EXPECT_EQ(h.byteCount, rough.size());
  EXPECT_EQ(f.colorMapping, 1);
  // The open work file proves that a JPEG was attempted, unlike the first image.
  EXPECT_EQ(store()->spool.open, 1);
  // Nothing was taken in between, so this covers both images.
  EXPECT_TRUE(take().empty());
}

TEST_F(JpegTest, AFailedWriteOfTheJpegFailsTheImage) {
  const Bytes pixels = gradient(512, 256, 3);
  ImageHeader h = header(kImgFormatRgb, 8, 512, 256, DWORD(pixels.size()));
  ImageOutputFormat f = format(0, kXlSpaceRgb);
  closeSink(true);
  // FALSE is kept for output that failed. An image that merely stays plain answers TRUE, as in the
  // test above.
  EXPECT_FALSE(ImgWriteJpegImage(pdev(), &h, &f, pixels.data()));
  closeSink(false);
}

}  // namespace img_jpeg_test
