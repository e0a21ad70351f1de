// tests/pf/render/xl/img_compress_test.cpp - image data: the run-length and delta-row
// encodings, the ReadImage blocks with their padding and sizes, the image operators, and
// images read back through the test decoder

#include "xl_test_base.h"

#include "qvrender/img_compress.h"

#include <random>

namespace img_compress_test {

using xltest::Bytes;

// --- Run-length --------------------------------------------------------------------------

struct RleCase {
  const char* name;
  Bytes input;
  Bytes encoded;
};

// The parentheses matter: braces would build a two-element vector of n and value instead of n
// copies.
Bytes repeated(size_t n, uint8_t value) { return Bytes(n, value); }

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A control byte below 0x80 announces that many literals plus one, so 0x03 is followed by four.
// Above 0x80 the next byte is repeated 257 minus the control byte times: 0xFD gives 4. Two hundred
// equal bytes split into 0x82 for 127 and 0xB8 for 73. For 129 literals, 0x7E carries 127 and 0x01
// the last two.
const RleCase kRleCases[] = {
    {"FourEqual", {1, 1, 1, 1}, {0xFD, 0x01}},
    {"FourDifferent", {1, 2, 3, 4}, {0x03, 0x01, 0x02, 0x03, 0x04}},
    {"PairThenLone", {1, 1, 2}, {0xFF, 0x01, 0x00, 0x02}},
    {"TwoHundredEqual", repeated(200, 0x5A), {0x82, 0x5A, 0xB8, 0x5A}},
    {"LiteralPairLiteral", {1, 2, 2, 3}, {0x00, 0x01, 0xFF, 0x02, 0x00, 0x03}},
    {"OneByte", {9}, {0x00, 0x09}},
    {"Empty", {}, {}},
    // A literal run that reaches the end may hold 128 bytes; otherwise 127.
    {"FinalLiteralOf128", outputtest::ramp(128), concat({{0x7F}, outputtest::ramp(128)})},
    {"LiteralOf129",
     outputtest::ramp(129),
     concat({{0x7E}, outputtest::ramp(127), {0x01, 127, 128}})},
};

class RleTest : public ::testing::TestWithParam<RleCase> {};

TEST_P(RleTest, EncodesAndCounts) {
  const RleCase& c = GetParam();
  // Isolated literals cost two bytes for one of input, so twice the input is enough, and the extra
  // two keep the buffer non-empty for the empty case. The 0xEE fill makes a byte that was counted
  // but not written visible.
  Bytes out(c.input.size() * 2 + 2, 0xEE);
  const DWORD size = ImgRleEncode(out.data(), c.input.data(), DWORD(c.input.size()));
  out.resize(size);
  EXPECT_EQ(out, c.encoded);
  // A null target makes the encoder count without writing. Both passes must agree, or a buffer
  // sized by the first would not fit the second.
  EXPECT_EQ(ImgRleEncode(nullptr, c.input.data(), DWORD(c.input.size())), size);
  std::vector<uint8_t> back;
  EXPECT_TRUE(pclxl::unpackRle(out.data(), out.size(), c.input.size(), &back));
  EXPECT_EQ(back, c.input);
}

INSTANTIATE_TEST_SUITE_P(Cases, RleTest, ::testing::ValuesIn(kRleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RleSizeTest, AWideColourRowCountsPast65535) {
  // 65535 pixels of 3 bytes: "a b b" encodes as 00 a FF b, 4 bytes for every 3.
  Bytes row;
  for (int i = 0; i < 65535; ++i) row.insert(row.end(), {0x10, 0x20, 0x20});
  // The expected size is 65535 * 4. A 16-bit counter would wrap and report 65532.
  EXPECT_EQ(ImgRleEncode(nullptr, row.data(), DWORD(row.size())), 262140u);
}

// --- Delta row ---------------------------------------------------------------------------

struct DeltaCase {
  const char* name;
  // The seed is the row that the new row is compared with; commands holds the changes alone,
  // without the byte count that precedes a row in a ReadImage block.
  Bytes seed, row, commands;
};

// The base is taken by value, so calls can be nested to layer several changes. The caller keeps
// from + n within the row, as no bound is checked.
Bytes changedAt(Bytes base, size_t from, size_t n, uint8_t value) {
  for (size_t i = from; i < from + n; ++i) base[i] = value;
  return base;
}

// The top three bits of a command hold the number of replaced bytes minus one, the low five the
// offset from the end of the previous run. 0xE0 replaces 8 bytes at offset 0. An offset field of
// 31 means that more offset bytes follow until one is below 255: 0x1F 9 is 31 + 9 = 40, 0x1F 0 is
// exactly 31, and 0x3F 255 3 is 289 with two bytes replaced. In the last case the first run ends
// at 3, so offset 3 reaches byte 6.
const DeltaCase kDeltaCases[] = {
    {"Unchanged", Bytes(16, 7), Bytes(16, 7), {}},
    {"NineChangedAsEightAndOne",
     Bytes(12, 0),
     changedAt(Bytes(12, 0), 0, 9, 5),
     {0xE0, 5, 5, 5, 5, 5, 5, 5, 5, 0x00, 5}},
    {"AfterFortyUnchanged",
     Bytes(48, 0),
     changedAt(Bytes(48, 0), 40, 1, 3),
     {0x1F, 9, 3}},
    {"OffsetOf31",
     Bytes(40, 0),
     changedAt(Bytes(40, 0), 31, 1, 3),
     {0x1F, 0, 3}},
    {"OffsetPast255", Bytes(300, 0), changedAt(Bytes(300, 0), 289, 2, 4), {0x3F, 255, 3, 4, 4}},
    {"OffsetFromRunEnd",
     Bytes(10, 0),
     changedAt(changedAt(Bytes(10, 0), 1, 2, 8), 6, 1, 9),
     {0x21, 8, 8, 0x03, 9}},
};

class DeltaRowTest : public ::testing::TestWithParam<DeltaCase> {};

TEST_P(DeltaRowTest, EncodesAgainstTheSeed) {
  const DeltaCase& c = GetParam();
  Bytes out(c.row.size() * 2 + 8, 0xEE);
  const DWORD size = ImgDeltaRowEncode(out.data(), c.row.data(), c.seed.data(), DWORD(c.row.size()));
  out.resize(size);
  EXPECT_EQ(out, c.commands);
  // As with the run-length encoder, a null target only counts. An unchanged row must give 0 in
  // both passes.
  EXPECT_EQ(ImgDeltaRowEncode(nullptr, c.row.data(), c.seed.data(), DWORD(c.row.size())), size);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeltaRowTest, ::testing::ValuesIn(kDeltaCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Image operators and blocks -------------------------------------------------------------

class ImageBlocksTest : public xltest::XlTest {
 protected:
  /// An indexed 8-bit image of \p rowBytes x \p rows written with \p compression.
  int writeImage(DWORD rowBytes, DWORD rows, WORD compression, const Bytes& pixels) {
    // The two layers report success differently: the XlWrite calls return 0, ImgWriteImageBlocks
    // returns 1. This helper returns 1 for a complete image, 0 when the blocks fail and -1 when
    // the begin or end operator fails.
    if (XlWriteBeginImage(pdev(), 1, 2, WORD(rowBytes), WORD(rows), LONG(rowBytes), LONG(rows)) !=
        0)
      return -1;
    ImageOutputFormat format{};
    format.compression = compression;
    const int written = ImgWriteImageBlocks(pdev(), rowBytes, rows, &format, pixels.data());
    // Kept even when the write failed, because the writer changes the format: tests read the
    // padding and the compression finally used from it.
    m_format = format;
    if (written != 1) return 0;
    return XlWriteEndImage(pdev()) == 0 ? 1 : -1;
  }
  /// The one image of the bytes since the last take.
  pclxl::Image readBack() {
    const Bytes b = take();
    const pclxl::Result r = pclxl::decodeOperators(b);
    EXPECT_TRUE(r.ok) << r.error << " at " << r.errorOffset;
    // blocks() and readImage() search this copy, so they show the image of the latest readBack()
    // and need that call first.
    m_elements = r.stream.elements;
    const pclxl::ImageResult images = pclxl::decodeImages(r.stream);
    EXPECT_TRUE(images.ok) << images.error << " at element " << images.element;
    EXPECT_EQ(images.images.size(), 1u);
    // A failed EXPECT does not stop the function, so an empty result needs its own path; front()
    // on an empty vector is undefined.
    return images.images.empty() ? pclxl::Image{} : images.images.front();
  }
  /// StartLine and BlockHeight of each ReadImage read back.
  std::vector<std::pair<unsigned, unsigned>> blocks() const {
    std::vector<std::pair<unsigned, unsigned>> out;
    for (const pclxl::Element& e : m_elements)
      if (e.op == 0xB1)
        out.emplace_back(unsigned(e.find(0x6D)->value.numbers[0]),
                         unsigned(e.find(0x63)->value.numbers[0]));
    return out;
  }
  const pclxl::Element* readImage(size_t n) const {
    // The counter goes down only on a ReadImage, because && skips n-- for other operators. The
    // returned pointer refers into m_elements and is stale after the next readBack().
    for (const pclxl::Element& e : m_elements)
      if (e.op == 0xB1 && n-- == 0) return &e;
    return nullptr;
  }

  ImageOutputFormat m_format{};
  std::vector<pclxl::Element> m_elements;
};

TEST_F(ImageBlocksTest, BeginImageAndReadImageBytes) {
  ASSERT_EQ(XlWriteBeginImage(pdev(), 1, 0, 300, 2, 1200, 8), 0);
  // C0 introduces a byte, C1 a 16-bit value and D1 a pair of them, low byte first: 300 is 2C 01
  // and 1200 is B0 04. F8 precedes the attribute number, and the operator B0 comes after its
  // attributes.
  EXPECT_EQ(take(), (Bytes{0xC0, 0x01, 0xF8, 0x64, 0xC0, 0x00, 0xF8, 0x62, 0xC1, 0x2C, 0x01,
                           0xF8, 0x6C, 0xC1, 0x02, 0x00, 0xF8, 0x6B, 0xD1, 0xB0, 0x04, 0x08,
                           0x00, 0xF8, 0x67, 0xB0}));
  // PadBytesMultiple 4 is left out; any other value is written.
  ASSERT_EQ(XlWriteReadImage(pdev(), 350, 300, kXlCompressDeltaRow, 4, 600), 0);
  // The data length follows the operator: 600 takes four bytes after FA, while the 20 of the next
  // call fits in one byte after FB.
  EXPECT_EQ(take(), (Bytes{0xC1, 0x5E, 0x01, 0xF8, 0x6D, 0xC1, 0x2C, 0x01, 0xF8, 0x63, 0xC0, 0x03,
                           0xF8, 0x65, 0xB1, 0xFA, 0x58, 0x02, 0x00, 0x00}));
  ASSERT_EQ(XlWriteReadImage(pdev(), 0, 1, kXlCompressJpeg, 3, 20), 0);
  EXPECT_EQ(take(), (Bytes{0xC1, 0x00, 0x00, 0xF8, 0x6D, 0xC1, 0x01, 0x00, 0xF8, 0x63, 0xC0, 0x02,
                           0xF8, 0x65, 0xC0, 0x03, 0xF8, 0x6E, 0xB1, 0xFB, 0x14}));
}

TEST_F(ImageBlocksTest, DestinationSizeOutsideSixteenBitsIsRefused) {
  // 65536 is one more than 16 bits can hold. The refusal has to come before the first byte is
  // written, or half an operator would remain in the stream.
  EXPECT_EQ(XlWriteBeginImage(pdev(), 0, 2, 10, 10, 65536, 10), -1);
  EXPECT_EQ(XlWriteBeginImage(pdev(), 0, 2, 10, 10, 10, -1), -1);
  EXPECT_TRUE(take().empty());
}

TEST_F(ImageBlocksTest, RowsOfFiveArePaddedAndRunLengthRowsEndInTheirPad) {
  const Bytes pixels = concat({repeated(5, 7), repeated(5, 1)});
  ASSERT_EQ(writeImage(5, 2, kImgCompressRle, pixels), 1);
  EXPECT_EQ(m_format.padBytes, 3);
  EXPECT_EQ(m_format.paddedRowBytes, 8u);
  EXPECT_EQ(m_format.encodedPadSize, 2);
  const pclxl::Image image = readBack();
  EXPECT_EQ(image.pixels, pixels);
  ASSERT_NE(readImage(0), nullptr);
  EXPECT_EQ(pclxl::listing(*readImage(0)),
            "ReadImage StartLine=uint16(0) BlockHeight=uint16(2) CompressMode=ubyte(1) data[8]");
  // FC repeats the pixel 5 times and FE 00 adds the 3 pad zeros as a run of its own, which is the
  // encodedPadSize of 2. Two rows of 4 bytes make the 8 bytes of data, against 16 raw.
  EXPECT_EQ(readImage(0)->data, (Bytes{0xFC, 0x07, 0xFE, 0x00, 0xFC, 0x01, 0xFE, 0x00}));
}

TEST_F(ImageBlocksTest, RowsOfEightHaveNoPad) {
  const Bytes pixels = concat({repeated(8, 2), repeated(8, 3)});
  ASSERT_EQ(writeImage(8, 2, kImgCompressRle, pixels), 1);
  EXPECT_EQ(m_format.padBytes, 0);
  EXPECT_EQ(m_format.encodedPadSize, 0);
  EXPECT_EQ(readBack().pixels, pixels);
  // Eight is already a multiple of 4, so a row is the single run F9, 257 - 249 = 8 copies, with no
  // pad run behind it.
  EXPECT_EQ(readImage(0)->data, (Bytes{0xF9, 0x02, 0xF9, 0x03}));
}

TEST_F(ImageBlocksTest, ALargeImageIsCutIntoBlocksOf350000Bytes) {
  const Bytes pixels(1000 * 1000, 0x33);
  for (WORD compression : {kImgCompressNone, kImgCompressRle, kImgCompressDeltaRow}) {
    SCOPED_TRACE(compression);
    ASSERT_EQ(writeImage(1000, 1000, compression, pixels), 1);
    EXPECT_EQ(readBack().pixels, pixels);
    using Block = std::pair<unsigned, unsigned>;
    // 350000 / 1000 gives 350 whole rows a block, and the last block takes the remaining 300. The
    // rows need no padding, so the division is exact.
    EXPECT_EQ(blocks(), (std::vector<Block>{{0, 350}, {350, 350}, {700, 300}}));
  }
}

TEST_F(ImageBlocksTest, TheDeltaRowSeedRunsOnAcrossBlocks) {
  // Every row alike: the first row carries its bytes, every later one, also the first
  // rows of the second and third blocks, is the count 00 00.
  const Bytes pixels(1000 * 1000, 0x44);
  ASSERT_EQ(writeImage(1000, 1000, kImgCompressDeltaRow, pixels), 1);
  EXPECT_EQ(readBack().pixels, pixels);
  ASSERT_NE(readImage(2), nullptr);
  // Two count bytes for 350 unchanged rows make 700, and 300 rows make 600. A seed reset at the
  // block border would put commands into the first row and lengthen the data.
  EXPECT_EQ(readImage(1)->data, Bytes(700, 0x00));
  EXPECT_EQ(readImage(2)->data, Bytes(600, 0x00));
  EXPECT_EQ(readImage(1)->find(0x65)->value.numbers[0], kXlCompressDeltaRow);
}

TEST_F(ImageBlocksTest, AFirstBlockThatDoesNotShrinkSendsTheWholeImageRaw) {
  // A fixed seed gives the same noise in each run, so whether the first block shrinks does not
  // vary.
  std::mt19937 rng(7);
  Bytes pixels(1000 * 1000);
  for (uint8_t& b : pixels) b = uint8_t(rng());
  // The later blocks would shrink; the first alone decides.
  std::fill(pixels.begin() + 350 * 1000, pixels.end(), 0);
  for (WORD compression : {kImgCompressRle, kImgCompressDeltaRow}) {
    SCOPED_TRACE(compression);
    ASSERT_EQ(writeImage(1000, 1000, compression, pixels), 1);
    // The writer stores its decision in the caller's format, and the three blocks must then agree
    // on mode 0.
    EXPECT_EQ(m_format.compression, kImgCompressNone);
    const pclxl::Image image = readBack();
    EXPECT_EQ(image.pixels, pixels);
    EXPECT_EQ(image.compressModes, (std::vector<unsigned>{0, 0, 0}));
  }
}

TEST_F(ImageBlocksTest, ABlockAsLargeAsItsRawRowsGoesRaw) {
  // 1 2 3 4 encodes in 5 bytes; its padded row is 4.
  const Bytes pixels = {1, 2, 3, 4};
  ASSERT_EQ(writeImage(4, 1, kImgCompressRle, pixels), 1);
  const pclxl::Image image = readBack();
  // The comparison is not strict: a block is compressed only if that makes it smaller than its
  // padded rows.
  EXPECT_EQ(image.compressModes, (std::vector<unsigned>{0}));
  EXPECT_EQ(image.pixels, pixels);
}

TEST_F(ImageBlocksTest, RandomImagesRoundTripThroughEachEncoder) {
  std::mt19937 rng(20261216);
  for (int round = 0; round < 40; ++round) {
    // Widths from 1 to 23 meet all four remainders modulo 4, hence each pad size from 0 to 3. With
    // at most 40 rows the image stays far below one block.
    const DWORD rowBytes = 1 + rng() % 23;
    const DWORD rows = 1 + rng() % 40;
    // Runs, noise and rows repeated from the one before: every road of both encoders.
    Bytes pixels(size_t(rowBytes) * rows);
    for (DWORD r = 0; r < rows; ++r) {
      uint8_t* row = pixels.data() + size_t(r) * rowBytes;
      // Row 0 has no predecessor to copy. The byte changes below are applied after the copy, so
      // some rows differ from the one above in a few places, which suits delta row.
      if (r > 0 && rng() % 3 == 0) std::memcpy(row, row - rowBytes, rowBytes);
      for (DWORD i = 0; i < rowBytes; ++i) {
        if (rng() % 4 == 0) row[i] = uint8_t(rng() % 4 == 0 ? rng() : 0);
      }
    }
    for (WORD compression : {kImgCompressNone, kImgCompressRle, kImgCompressDeltaRow}) {
      SCOPED_TRACE(testing::Message() << rowBytes << "x" << rows << " mode " << compression);
      ASSERT_EQ(writeImage(rowBytes, rows, compression, pixels), 1);
      // Only the pixels are compared, since a small image may fall back to raw whichever mode was
      // asked for.
      EXPECT_EQ(readBack().pixels, pixels);
    }
  }
}

TEST_F(ImageBlocksTest, SizesTheStreamCannotCarryAreRefused) {
  ImageOutputFormat format{};
  const Bytes pixels(400000, 1);
  // The refusals are, in order: an empty row, a row count beyond 16 bits, a row longer than one
  // block and missing pixels. None may write a byte.
  EXPECT_EQ(ImgWriteImageBlocks(pdev(), 0, 4, &format, pixels.data()), 0);
  EXPECT_EQ(ImgWriteImageBlocks(pdev(), 1, 65536, &format, pixels.data()), 0);
  EXPECT_EQ(ImgWriteImageBlocks(pdev(), 350001, 1, &format, pixels.data()), 0);
  EXPECT_EQ(ImgWriteImageBlocks(pdev(), 10, 1, &format, nullptr), 0);
  EXPECT_TRUE(take().empty());
  // A row of exactly one block's bytes is one row a block.
  format.compression = kImgCompressRle;
  EXPECT_EQ(ImgWriteImageBlocks(pdev(), 350000, 1, &format, pixels.data()), 1);
  EXPECT_EQ(format.compression, kImgCompressRle);
}

TEST_F(ImageBlocksTest, AWideColourRowSkipsDeltaRowWhenItsCountCouldNotFit) {
  // 60,000 bytes: the commands of a row that changes every other byte pass 65535.
  const Bytes pixels(60000 * 2, 0x10);
  ImageOutputFormat format{};
  format.compression = kImgCompressDeltaRow;
  // The pixels are uniform and would shrink, so the change to raw comes from the row width. A
  // wholly changed row of 60000 bytes needs 7500 commands besides its data, 67500 bytes, more than
  // a two-byte row count can express.
  ASSERT_EQ(ImgWriteImageBlocks(pdev(), 60000, 2, &format, pixels.data()), 1);
  EXPECT_EQ(format.compression, kImgCompressNone);
  EXPECT_FALSE(take().empty());
}

TEST_F(ImageBlocksTest, AFailedWriteEndsTheImage) {
  const Bytes pixels(1000 * 1000, 0x55);
  // With the sink closed the block writes fail; the writer must return 0 and leave no raw block
  // pointer in the format. The sink is opened again at the end.
  closeSink(true);
  ImageOutputFormat format{};
  format.compression = kImgCompressNone;
  EXPECT_EQ(ImgWriteImageBlocks(pdev(), 1000, 1000, &format, pixels.data()), 0);
  EXPECT_EQ(format.rawBlock, nullptr);
  closeSink(false);
}

}  // namespace img_compress_test
