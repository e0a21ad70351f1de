// tests/pf/render/xl/pclxl_image_decoder_test.cpp - the test decoder's image blocks: rows
// rebuilt from hand-written blocks, and the refusal of blocks that do not make their rows

#include "pclxl_decoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace pclxl_image_decoder_test {

using Bytes = std::vector<uint8_t>;

// An indexed 8-bit image of 4 x 2 pixels.
const Bytes kBeginImage = {0xC0, 0x01, 0xF8, 0x64, 0xC0, 0x02, 0xF8, 0x62, 0xC1, 0x04, 0x00,
                           0xF8, 0x6C, 0xC1, 0x02, 0x00, 0xF8, 0x6B, 0xD1, 0x04, 0x00, 0x02,
                           0x00, 0xF8, 0x67, 0xB0};

Bytes readImage(uint8_t startLine, uint8_t rows, uint8_t mode, const Bytes& data) {
  Bytes b = {0xC1, startLine, 0x00, 0xF8, 0x6D, 0xC1, rows, 0x00, 0xF8, 0x63,
             0xC0, mode,      0xF8, 0x65, 0xB1, 0xFB, uint8_t(data.size())};
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

Bytes image(std::initializer_list<Bytes> blocks, bool end = true) {
  Bytes b = kBeginImage;
  for (const Bytes& block : blocks) b.insert(b.end(), block.begin(), block.end());
  if (end) b.push_back(0xB2);
  return b;
}

pclxl::ImageResult decode(const Bytes& bytes) {
  const pclxl::Result r = pclxl::decodeOperators(bytes);
  EXPECT_TRUE(r.ok) << r.error;
  return pclxl::decodeImages(r.stream);
}

TEST(PclxlImageDecoderTest, DeltaRowRowsBuildOnTheSeedAcrossBlocks) {
  // Row 0 raw; row 1 as delta row against it: offset 2, one byte.
  const pclxl::ImageResult r = decode(image(
      {readImage(0, 1, 0, {9, 9, 1, 1}), readImage(1, 1, 3, {0x02, 0x00, 0x02, 0x07})}));
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.images.size(), 1u);
  EXPECT_EQ(r.images[0].pixels, (Bytes{9, 9, 1, 1, 9, 9, 7, 1}));
  EXPECT_EQ(r.images[0].compressModes, (std::vector<unsigned>{0, 3}));
}

struct RefusalCase {
  const char* name;
  Bytes bytes;
  const char* error;
};

const RefusalCase kRefusals[] = {
    {"RunLengthShort", image({readImage(0, 2, 1, {0xFD, 0x05})}),
     "run-length data not the block's rows"},
    {"RunLengthOver", image({readImage(0, 2, 1, {0xF8, 0x05, 0x00, 0x01})}),
     "run-length data not the block's rows"},
    {"DeltaRowPastTheRow", image({readImage(0, 2, 3, {0x02, 0x00, 0x04, 0x07, 0x00, 0x00})}),
     "delta-row bytes beyond the row"},
    {"DeltaRowBytesLeft", image({readImage(0, 2, 3, {0x00, 0x00, 0x00, 0x00, 0x00})}),
     "delta-row data beyond the block's rows"},
    {"RawLength", image({readImage(0, 2, 0, Bytes(7, 0))}), "raw block length"},
    {"StartLineGap", image({readImage(1, 1, 0, Bytes(4, 0))}), "StartLine not the next row"},
    {"RowsShort", image({readImage(0, 1, 0, Bytes(4, 0))}), "EndImage before the last row"},
    {"NoEndImage", image({readImage(0, 2, 0, Bytes(8, 0))}, false), "image without EndImage"},
};

class PclxlImageRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(PclxlImageRefusalTest, IsRefused) {
  const pclxl::ImageResult r = decode(GetParam().bytes);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Cases, PclxlImageRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace pclxl_image_decoder_test
