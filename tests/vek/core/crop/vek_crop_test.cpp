// tests/vek/core/crop/vek_crop_test.cpp - crop windows, engine choice, masks and refusals
#include "core/crop/source/vek_crop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/vek_test_chain.h"

namespace vek {
namespace vek_crop_test {

using test::expectStatus;
using test::Image;
using test::randomImage;
using test::TestManager;

// Crops random images and compares the result with a reference that moves one bit at a time,
// numbering bits from the top of a byte. The case table states the window as asked, the size left
// after clipping and the width engine expected, and the same windows run straight on the memory
// reader and behind another engine. Further tests cover windows that keep the whole image, refused
// requests with their exact reports, and the masks of the two 1-bit engines. One of these calls
// process() directly on a small allocation to check reads at the end of a line.
bool bitOf(const std::vector<uint8_t>& d, uint64_t k) { return (d[k / 8] >> (7 - k % 8)) & 1; }

// The window (x, y, w, h) of \p im cut bit by bit, sizes already clipped.
std::vector<uint8_t> cutBits(const Image& im, uint64_t x, uint64_t y, uint64_t w, uint64_t h) {
  // Bits per pixel over all channels, so that one loop serves 1-bit, 8-bit and 16-bit images.
  uint64_t px = uint64_t{im.bits} * im.channels;
  // Lines are padded to whole bytes on both sides, which is why input and output need separate
  // strides: 45 one-bit pixels take 6 bytes, and the 42 kept from x = 3 also take 6.
  uint64_t in_line = (im.width * px + 7) / 8, out_line = (w * px + 7) / 8;
  std::vector<uint8_t> out(out_line * h, 0);
  for (uint64_t r = 0; r < h; ++r) {
    for (uint64_t k = 0; k < w * px; ++k) {
      // Counts from the start of the padded input line. With three 1-bit channels and x = 1, the
      // first bit copied is bit 3 of the line.
      if (bitOf(im.data, (y + r) * in_line * 8 + x * px + k)) {
        // Only set bits are written. The buffer starts at zero, so the padding behind the last
        // pixel stays clear, and the engines must deliver it clear as well.
        out[r * out_line + k / 8] |= static_cast<uint8_t>(0x80 >> (k % 8));
      }
    }
  }
  return out;
}

struct CropCase {
  const char* name;
  uint64_t width, height;
  uint16_t bits, channels;
  uint64_t x, y, w, h;  // as asked
  // What remains inside the image: 50 columns asked from x = 90 of 100 leave 10.
  uint64_t kept_w, kept_h;
  const char* engine;  // the width engine chosen, "" for none
};

// For 1-bit images the start bit x * channels picks the engine: BS when it is a multiple of 8,
// otherwise IS. Three channels at x = 8 start at bit 24 and take BS, at x = 1 they start at bit 3
// and take IS. The kept width has no say in this, as OneBitTenPixels shows with 10 pixels from bit
// 16.
const CropCase kCases[] = {
    {"PastTheRightEdge", 100, 6, 8, 1, 90, 1, 50, 3, 10, 3, "8xN"},
    {"PastTheBottom", 20, 9, 8, 1, 2, 4, 5, 100, 5, 5, "8xN"},
    {"HeightOnly", 20, 9, 16, 1, 0, 3, 20, 2, 20, 2, ""},
    {"ThreeChannels16", 30, 5, 16, 3, 7, 0, 11, 5, 11, 5, "8xN"},
    {"OneBitByteAligned", 40, 7, 1, 1, 8, 2, 20, 3, 20, 3, "BS"},
    {"OneBitInsideAByte", 40, 7, 1, 1, 3, 0, 20, 7, 20, 7, "IS"},
    {"OneBitToTheLineEnd", 45, 4, 1, 1, 3, 1, 99, 2, 42, 2, "IS"},
    {"OneBitThreeChannelsAligned", 20, 4, 1, 3, 8, 0, 9, 4, 9, 4, "BS"},
    {"OneBitThreeChannelsShifted", 20, 4, 1, 3, 1, 1, 13, 3, 13, 3, "IS"},
    {"OneBitTenPixels", 33, 3, 1, 1, 16, 0, 10, 3, 10, 3, "BS"},
};

class CropTest : public ::testing::TestWithParam<CropCase> {};

TEST_P(CropTest, KeepsTheClippedWindow) {
  const CropCase& c = GetParam();
  Image im = randomImage(c.width, c.height, c.bits, c.channels, 7);
  // Stays "none" when no known class matches, which differs from "", the mark of a height crop
  // alone.
  std::string chosen = "none";
  test::Result r = test::runChain(im, [&](VEK_Manager& m, VEK_Engine* up) {
    VEK_Engine* e = VEK_Crop(&m).engine(up, c.x, c.y, c.w, c.h);
    if (dynamic_cast<VEK_CropWidth8xNBitsEngine*>(e) != nullptr) chosen = "8xN";
    if (dynamic_cast<VEK_CropWidth1BitBSEngine*>(e) != nullptr) chosen = "BS";
    if (auto* is = dynamic_cast<VEK_CropWidth1BitISEngine*>(e)) {
      chosen = "IS";
      // The shift is the position of the first kept bit within its byte: x = 1 with 3 channels
      // gives 3.
      EXPECT_EQ(is->shift(), (c.x * c.channels) % 8);
    }
    // Only the last engine of the chain is looked at. Windows that cut both ways expect a width
    // engine here, so the width crop has to come after the height crop.
    if (dynamic_cast<VEK_CropHeightEngine*>(e) != nullptr) chosen = "";
    return e;
  });
  ASSERT_TRUE(r.built);
  EXPECT_EQ(r.code, 0u);
  EXPECT_EQ(chosen, c.engine);
  EXPECT_EQ(r.width, c.kept_w);
  EXPECT_EQ(r.height, c.kept_h);
  EXPECT_EQ(r.data, cutBits(im, c.x, c.y, c.kept_w, c.kept_h));
}
// Lines of the memory reader are passed on in place; those of another engine's buffer are
// copied. Both give the same window.
TEST_P(CropTest, KeepsTheClippedWindowBehindAnotherEngine) {
  const CropCase& c = GetParam();
  Image im = randomImage(c.width, c.height, c.bits, c.channels, 7);
  test::Result r = test::runChain(im, [&](VEK_Manager& m, VEK_Engine* up) {
    // Puts an engine with a buffer of its own between the reader and the crop, so the crop no
    // longer sees the reader's lines.
    VEK_Engine* copy = VEK_Nop(&m).engine(up->header(), up->src_buffer());
    return VEK_Crop(&m).engine(copy, c.x, c.y, c.w, c.h);
  });
  ASSERT_TRUE(r.built);
  EXPECT_EQ(r.code, 0u);
  EXPECT_EQ(r.data, cutBits(im, c.x, c.y, c.kept_w, c.kept_h));
}
INSTANTIATE_TEST_SUITE_P(Windows, CropTest, ::testing::ValuesIn(kCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(CropOperatorTest, WholeImageGivesTheUpstreamBack) {
  TestManager manager;
  VEK_Header h(&manager);
  Image im = randomImage(10, 4, 4, 1, 1);  // 4 bits: refused by both engines, never built
  im.header(h);
  VEK_Engine* reader = VEK_ReadMemory(&manager).engine(&h, im.data.data(), im.data.size(), nullptr);
  EXPECT_EQ(VEK_Crop(&manager).engine(reader, 0, 0, 10, 4), reader);
  // Sizes are clipped before the window is compared with the image: 1000 x 1000 shrinks to 10 x 4,
  // which leaves nothing to cut.
  EXPECT_EQ(VEK_Crop(&manager).engine(reader, 0, 0, 1000, 1000), reader);
  EXPECT_EQ(VEK_CropHeight(&manager).engine(reader, 0, 4), reader);
  EXPECT_EQ(VEK_CropWidth(&manager).engine(reader, 0, 10), reader);
  test::expectNoError(manager);
}

struct Refusal {
  const char* name;
  uint16_t bits;
  uint64_t x, y, w, h;
  test::Report report;
};

// The image is 10 x 4 in all cases. YAtTheHeight would need a width crop too, but the height
// engine is built first and its report is the one that stays. The two four-bit cases cut in one
// direction only, so that each reaches a different engine's check of the sample size. An empty or
// outside window gives 0x80800000, an unsupported sample size 0x81000000.
const Refusal kRefusals[] = {
    {"YAtTheHeight",
     8,
     0,
     4,
     1,
     1,
     {0x80800000, "VEK_CropHeightEngine::initiate()", "vek_cropheightengine", 127}},
    {"ZeroHeight",
     8,
     0,
     1,
     1,
     0,
     {0x80800000, "VEK_CropHeightEngine::initiate()", "vek_cropheightengine", 127}},
    {"XAtTheWidth",
     8,
     10,
     0,
     1,
     4,
     {0x80800000, "VEK_CropWidthEngine::initiate()", "vek_cropwidthengine", 56}},
    {"ZeroWidth",
     1,
     3,
     0,
     0,
     4,
     {0x80800000, "VEK_CropWidthEngine::initiate()", "vek_cropwidthengine", 56}},
    {"FourBitsByTheHeightCrop",
     4,
     0,
     1,
     10,
     2,
     {0x81000000, "VEK_CropHeightEngine::initiate()", "vek_cropheightengine", 121}},
    {"FourBitsByTheWidthCrop",
     4,
     2,
     0,
     3,
     4,
     {0x81000000, "VEK_CropWidth8xNBitsEngine::initiate()", "vek_cropwidth8xnbitsengine", 74}},
};

class CropRefusalTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(CropRefusalTest, ReportsTheFirstFault) {
  const Refusal& c = GetParam();
  TestManager manager;
  VEK_Header h(&manager);
  Image im = randomImage(10, 4, c.bits, 1, 2);
  im.header(h);
  VEK_Engine* reader = VEK_ReadMemory(&manager).engine(&h, im.data.data(), im.data.size(), nullptr);
  EXPECT_EQ(VEK_Crop(&manager).engine(reader, c.x, c.y, c.w, c.h), nullptr);
  expectStatus(manager, c.report);
}
INSTANTIATE_TEST_SUITE_P(Refusals, CropRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(CropOperatorTest, NullUpstreamIsABadArgument) {
  struct Case {
    // A plain function pointer is enough, since the lambdas below capture nothing.
    VEK_Engine* (*engine)(VEK_Manager&);
    test::Report report;
  };
  const Case cases[] = {
      {[](VEK_Manager& m) { return VEK_Crop(&m).engine(nullptr, 0, 0, 1, 1); },
       {0x80800000, "VEK_Crop::engine()", "vek_crop", 50}},
      {[](VEK_Manager& m) { return VEK_CropWidth8xNBits(&m).engine(nullptr, 0, 1); },
       {0x80800000, "VEK_CropWidth8xNBits::engine()", "vek_cropwidth8xnbits", 52}},
      {[](VEK_Manager& m) { return VEK_CropWidth1BitBS(&m).engine(nullptr, 0, 1); },
       {0x80800000, "VEK_CropWidth1BitBS::engine()", "vek_cropwidth1bitbs", 52}},
      {[](VEK_Manager& m) { return VEK_CropWidth1BitIS(&m).engine(nullptr, 0, 1); },
       {0x80800000, "VEK_CropWidth1BitIS::engine()", "vek_cropwidth1bitis", 52}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report.function);
    // A new manager per case, so no report is carried over from the one before.
    TestManager manager;
    EXPECT_EQ(c.engine(manager), nullptr);
    expectStatus(manager, c.report);
  }
}

// A one-line 16-pixel 1-bit image with a width crop (x, w) on it.
template <class E>
E* widthCrop(TestManager& manager, VEK_Header& h, std::vector<uint8_t>& data, uint64_t x,
             uint64_t w) {
  // Supplies only the sizes for the header; the pixels come from the caller's data, so a test can
  // choose exact bit patterns.
  Image im;
  im.width = 16;
  im.height = 1;
  im.bits = 1;
  im.header(h);
  VEK_Engine* reader = VEK_ReadMemory(&manager).engine(&h, data.data(), data.size(), nullptr);
  // Null when the build fails or another engine was chosen, so callers have to check it before
  // using the result.
  return dynamic_cast<E*>(VEK_CropWidth(&manager).engine(reader, x, w));
}

TEST(CropWidthTest, OneBitMaskAndNoReadPastTheLine) {
  std::vector<uint8_t> data = {0xFF, 0xFF};
  {
    // 1 bit, kept width 10: two output bytes, the last masked with 0xC0.
    TestManager manager;
    VEK_Header h(&manager);
    auto* bs = widthCrop<VEK_CropWidth1BitBSEngine>(manager, h, data, 0, 10);
    ASSERT_NE(bs, nullptr);
    EXPECT_EQ(bs->mask(), 0xC0);
    test::expectNoError(manager);
  }
  // IS from x = 3 to the end of the line: the last byte is p[1] << 3 alone. The line
  // sits at the very end of its own allocation, so a read past it is caught by asan.
  TestManager manager;
  VEK_Header h(&manager);
  auto* is = widthCrop<VEK_CropWidth1BitISEngine>(manager, h, data, 3, 13);
  ASSERT_NE(is, nullptr);
  // 13 kept bits fill one byte and 5 bits of the next, hence five ones at the top of the mask.
  EXPECT_EQ(is->mask(), 0xF8);
  auto line = std::make_unique<uint8_t[]>(2);
  line[0] = 0x1F;
  line[1] = 0xA5;
  uint8_t out[2] = {0, 0};
  // Runs a single line through the engine without the reader. 3 + 13 = 16 bits end exactly at the
  // second byte, so there is no third one to take low bits from.
  EXPECT_TRUE(is->process(line.get(), out));
  EXPECT_EQ(out[0], 0xFD);  // 11111 from byte 0, 101 from byte 1
  EXPECT_EQ(out[1], 0x28);  // 00101 << 3, masked with 0xF8
  test::expectNoError(manager);
}

}  // namespace vek_crop_test
}  // namespace vek
