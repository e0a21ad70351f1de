// tests/vek/core/rotate/vek_rotate90_test.cpp - quarter turns and the vertical mirror
#include "core/rotate/source/vek_rotate90.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/crop/source/vek_crop.h"
#include "core/mirror/source/vek_mirrory.h"
#include "support/vek_test_chain.h"

namespace vek {
namespace vek_rotate90_test {

using test::expectStatus;
using test::Image;
using test::randomImage;
using test::TestManager;

// Output pixel (ox, oy) is input pixel `from(ox, oy)`; pixels are copied bit by bit.
template <class F>
std::vector<uint8_t> mapPixels(const Image& im, uint64_t ow, uint64_t oh, F from) {
  // Bits of a whole pixel over all its channels, for example 3 * 16 = 48. Copying them in order
  // keeps channels and the bytes of a sample as they were.
  uint64_t px = uint64_t{im.bits} * im.channels;
  // Lines are padded to whole bytes: 100 one-bit pixels take (100 + 7) / 8 = 13 bytes.
  uint64_t in_line = (im.width * px + 7) / 8, out_line = (ow * px + 7) / 8;
  // Only set bits are written below, so the zero fill also provides the clear pixels and the
  // padding bits.
  std::vector<uint8_t> out(out_line * oh, 0);
  for (uint64_t oy = 0; oy < oh; ++oy) {
    for (uint64_t ox = 0; ox < ow; ++ox) {
      auto [x, y] = from(ox, oy);
      for (uint64_t k = 0; k < px; ++k) {
        // Bit position in the whole plane, counted from the top bit of each byte. In a one-bit
        // image 37 wide, with 5-byte lines, pixel (9, 2) is bit 2 * 40 + 9 = 89: byte 11, shifted
        // right by 7 - 1 = 6.
        uint64_t s = y * in_line * 8 + x * px + k;
        if ((im.data[s / 8] >> (7 - s % 8)) & 1) {
          uint64_t d = oy * out_line * 8 + ox * px + k;
          out[d / 8] |= static_cast<uint8_t>(0x80 >> (d % 8));
        }
      }
    }
  }
  return out;
}

// The image turned clockwise by \p angle (0, 90, 180 or 270).
std::vector<uint8_t> turned(const Image& im, int angle) {
  const uint64_t W = im.width, H = im.height;
  using P = std::pair<uint64_t, uint64_t>;
  if (angle == 90)
    return mapPixels(im, H, W, [&](uint64_t ox, uint64_t oy) { return P{oy, H - 1 - ox}; });
  if (angle == 270)
    return mapPixels(im, H, W, [&](uint64_t ox, uint64_t oy) { return P{W - 1 - oy, ox}; });
  if (angle == 180) {
    return mapPixels(im, W, H, [&](uint64_t ox, uint64_t oy) { return P{W - 1 - ox, H - 1 - oy}; });
  }
  // Any angle other than the three above also ends here, so callers must pass the normalised
  // angle: 450 would give the image unturned.
  return im.data;
}

// The engine is given angle, while normal is the same turn brought into 0 to 270 by hand for the
// reference, so the engine's own reduction is tested and not repeated.
struct TurnCase {
  const char* name;
  uint64_t width, height;
  uint16_t bits, channels;
  int64_t angle;
  int normal;
};

// Angles outside 0 to 270 are reduced by full turns: 450 - 360 = 90, -90 + 360 = 270 and -270 +
// 360 = 90.
const TurnCase kTurns[] = {
    {"OneBitHundredLinesBy90", 37, 100, 1, 1, 90, 90},  // strips of 64 and 36, 13-byte lines
    {"OneBitHundredLinesBy270", 37, 100, 1, 1, 270, 270},
    {"OneBitTenWideBy180", 10, 5, 1, 1, 180, 180},
    {"OneBitByteWideBy180", 16, 3, 1, 1, 180, 180},
    {"OneBit450Is90", 21, 70, 1, 1, 450, 90},
    {"OneBitMinus90Is270", 21, 70, 1, 1, -90, 270},
    {"OneBitShortHeight", 9, 5, 1, 1, 90, 90},
    // Lines of 18 bytes (read eight at a time, then two alone, 5 pad bits) and a height of
    // whole bytes, so that every block fills whole output bytes.
    {"OneBitWholeBytesBy90", 141, 136, 1, 1, 90, 90},
    {"OneBitWholeBytesBy270", 141, 136, 1, 1, 270, 270},
    {"Gray8By90", 13, 7, 8, 1, 90, 90},
    {"Rgb8By90", 230, 210, 8, 3, 90, 90},
    {"Rgb8By270", 230, 210, 8, 3, 270, 270},
    {"Rgb8By180", 23, 11, 8, 3, 180, 180},
    // Half turns of lines taken eight bytes at a time with a rest, and of lines too short
    // for the overlapping copies of 3- and 6-byte pixels.
    {"Gray8By180", 37, 5, 8, 1, 180, 180},
    {"Gray16By180", 21, 4, 16, 1, 180, 180},
    {"Rgb8TwoWideBy180", 2, 3, 8, 3, 180, 180},
    {"Rgb8ThreeWideBy180", 3, 2, 8, 3, 180, 180},
    {"Rgb8SixWideBy180", 6, 2, 8, 3, 180, 180},
    {"Rgb8SevenWideBy180", 7, 2, 8, 3, 180, 180},
    {"Rgb8TwelveWideBy180", 12, 2, 8, 3, 180, 180},
    {"Rgb16By180Wide", 31, 3, 16, 3, 180, 180},
    {"Rgb16TwoWideBy180", 2, 2, 16, 3, 180, 180},
    {"Gray16_250x130By270", 250, 130, 16, 1, 270, 270},
    {"Gray16By90", 250, 130, 16, 1, -270, 90},
    {"Rgb16By180", 17, 9, 16, 3, -180, 180},
    {"Gray8Minus90Is270", 201, 3, 8, 1, -90, 270},
    // Every pixel width the copies are written for, and a generic one; heights that end
    // inside a group of sixteen lines and inside a second strip.
    {"TwoChannels8By90", 45, 37, 8, 2, 90, 90},
    {"FourChannels8By270", 33, 203, 8, 4, 270, 270},
    {"FiveChannels8By90", 19, 23, 8, 5, 90, 90},
    {"FourChannels16By90", 21, 17, 16, 4, 90, 90},
    {"FiveChannels16By270", 6, 41, 16, 5, 270, 270},
    {"TwoChannels16By180", 9, 4, 16, 2, 180, 180},
    {"FourChannels8By180", 11, 6, 8, 4, 180, 180},
    {"FiveChannels16By180", 7, 5, 16, 5, 180, 180},
};

class TurnTest : public ::testing::TestWithParam<TurnCase> {};

TEST_P(TurnTest, MovesEveryPixel) {
  const TurnCase& c = GetParam();
  Image im = randomImage(c.width, c.height, c.bits, c.channels, 11);
  // Only one and three channels keep the colour type the image comes with; 2, 4 and 5 are marked
  // unknown.
  if (c.channels != 1 && c.channels != 3) im.color = VEK_ColorType_unknown::instance();
  test::Result r = test::runChain(
      im, [&](VEK_Manager& m, VEK_Engine* up) { return VEK_Rotate90(&m).engine(up, c.angle); });
  ASSERT_TRUE(r.built);
  EXPECT_EQ(r.code, 0u);
  // Only quarter turns exchange width and height. It is taken from normal, as the raw angle may be
  // 450 or -90.
  bool quarter = c.normal == 90 || c.normal == 270;
  EXPECT_EQ(r.width, quarter ? c.height : c.width);
  EXPECT_EQ(r.height, quarter ? c.width : c.height);
  EXPECT_EQ(r.data, turned(im, c.normal));
}
INSTANTIATE_TEST_SUITE_P(Angles, TurnTest, ::testing::ValuesIn(kTurns),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(TurnTest, HundredLinesOneBitLayout) {
  // Turned by 90, a 100-line image has 100-pixel lines: 13 bytes with 4 padding bits of 0.
  // The first input line becomes the right-most output column.
  Image im;
  im.width = 8;
  im.height = 100;
  im.bits = 1;
  im.data.assign(100, 0);
  // At 8 pixels a line is one byte, so the index into data is the line number. All eight pixels
  // are set, which is why each of the eight output rows has column 99 set.
  im.data[0] = 0xFF;   // line 0 -> column 99
  im.data[64] = 0x80;  // line 64, pixel 0 (second strip) -> row 0, column 35
  test::Result r = test::runChain(
      im, [&](VEK_Manager& m, VEK_Engine* up) { return VEK_Rotate90(&m).engine(up, 90); });
  // The loop below builds iterators from fixed offsets, so the size must hold before it runs.
  ASSERT_EQ(r.data.size(), 8u * 13);
  for (uint64_t row = 0; row < 8; ++row) {
    std::vector<uint8_t> expect(13, 0);
    // 99 = 12 * 8 + 3, and 0x80 >> 3 is 0x10; the four bits after it are padding and must be 0.
    expect[12] = 0x10;               // column 99: bit 3 of byte 12
    if (row == 0) expect[4] = 0x10;  // column 35: bit 3 of byte 4
    EXPECT_EQ(std::vector<uint8_t>(r.data.begin() + row * 13, r.data.begin() + row * 13 + 13),
              expect)
        << "row " << row;
  }
}

TEST(TurnTest, FullTurnsGiveTheUpstreamBack) {
  for (uint16_t bits : {1, 8}) {
    TestManager manager;
    VEK_Header h(&manager);
    Image im = randomImage(9, 4, bits, 1, 3);
    im.header(h);
    VEK_Engine* reader =
        VEK_ReadMemory(&manager).engine(&h, im.data.data(), im.data.size(), nullptr);
    // The same pointer must come back: a whole number of turns adds no engine to the chain.
    for (int64_t angle : {0, 360, -720})
      EXPECT_EQ(VEK_Rotate90(&manager).engine(reader, angle), reader);
    test::expectNoError(manager);
  }
}

TEST(TurnTest, HalfTurnsBehindAnotherEngine) {
  // The second half turn reads its plane from the first one's lines rather than from the
  // reader's memory; two half turns and a quarter turn with a half turn behind it.
  for (uint16_t bits : {8, 16}) {
    const Image im = randomImage(19, 13, bits, 3, 7);
    test::Result twice = test::runChain(im, [](VEK_Manager& m, VEK_Engine* up) {
      VEK_Engine* e = VEK_Rotate90(&m).engine(up, 180);
      return e == nullptr ? e : VEK_Rotate90(&m).engine(e, 180);
    });
    EXPECT_EQ(twice.code, 0u);
    // Two half turns cancel out, so the input itself is the reference.
    EXPECT_EQ(twice.data, im.data) << bits << " bits";
    test::Result three = test::runChain(im, [](VEK_Manager& m, VEK_Engine* up) {
      VEK_Engine* e = VEK_Rotate90(&m).engine(up, 90);
      return e == nullptr ? e : VEK_Rotate90(&m).engine(e, 180);
    });
    EXPECT_EQ(three.code, 0u);
    // 90 followed by 180 is 270 in one turn, so the reference needs no second step.
    EXPECT_EQ(three.data, turned(im, 270)) << bits << " bits";
  }
}

TEST(TurnTest, LinesSkippedBehindHalfTurnsAndMirrors) {
  // A height crop behind the engine passes over its first lines one at a time and then
  // takes the rest line by line, where the writer alone takes the whole plane at once.
  const Image im = randomImage(19, 13, 8, 3, 5);
  const uint64_t line = 19 * 3;
  // Cuts whole lines out of a plane. It counts in line, 57 bytes, and so fits 8-bit planes only;
  // the 16-bit case below slices with its own line size.
  auto rows = [&](const std::vector<uint8_t>& plane, uint64_t first, uint64_t count) {
    return std::vector<uint8_t>(
        plane.begin() + static_cast<std::ptrdiff_t>(first * line),
        plane.begin() + static_cast<std::ptrdiff_t>((first + count) * line));
  };
  const uint64_t H = im.height;
  const std::vector<uint8_t> mirrored = mapPixels(im, im.width, H, [&](uint64_t ox, uint64_t oy) {
    return std::pair<uint64_t, uint64_t>{ox, H - 1 - oy};
  });
  for (uint16_t bits : {8, 16}) {
    const Image wide = randomImage(19, 13, bits, 3, 5);
    test::Result r = test::runChain(wide, [](VEK_Manager& m, VEK_Engine* up) {
      VEK_Engine* e = VEK_Rotate90(&m).engine(up, 180);
      return e == nullptr ? e : VEK_CropHeight(&m).engine(e, 4, 6);
    });
    EXPECT_EQ(r.code, 0u);
    // 57 bytes at 8 bits and 114 at 16.
    const uint64_t wide_line = line * (bits / 8);
    const std::vector<uint8_t> all = turned(wide, 180);
    EXPECT_EQ(r.data,
              std::vector<uint8_t>(all.begin() + static_cast<std::ptrdiff_t>(4 * wide_line),
                                   all.begin() + static_cast<std::ptrdiff_t>(10 * wide_line)))
        << bits << " bits";
  }
  test::Result r = test::runChain(im, [](VEK_Manager& m, VEK_Engine* up) {
    VEK_Engine* e = VEK_MirrorY(&m).engine(up);
    return e == nullptr ? e : VEK_CropHeight(&m).engine(e, 4, 6);
  });
  EXPECT_EQ(r.code, 0u);
  EXPECT_EQ(r.data, rows(mirrored, 4, 6));
}

struct TurnRefusal {
  const char* name;
  uint16_t bits, channels;
  int64_t angle;
  uint32_t code;
  const char* function;
};

// The bit depth alone chooses the path: one bit with three channels is refused by the one-bit
// engine, not passed to the other. Depths 4 and 32 are refused in engine(), while the 45-degree
// angle is found only in initiate().
const TurnRefusal kTurnRefusals[] = {
    {"OneBit45", 1, 1, 45, 0x80800000, "VEK_Rotate90_1Engine::initiate()"},
    {"Gray8At45", 8, 1, 45, 0x80800000, "VEK_Rotate90_8xNEngine::initiate()"},
    {"OneBitThreeChannels", 1, 3, 90, 0x81000000, "VEK_Rotate90_1Engine::initiate()"},
    {"FourBits", 4, 1, 90, 0x81000000, "VEK_Rotate90_8xN::engine()"},
    {"ThirtyTwoBits", 32, 1, 180, 0x81000000, "VEK_Rotate90_8xN::engine()"},
};

class TurnRefusalTest : public ::testing::TestWithParam<TurnRefusal> {};

TEST_P(TurnRefusalTest, Reports) {
  const TurnRefusal& c = GetParam();
  test::Result r =
      test::runChain(randomImage(8, 8, c.bits, c.channels, 5), [&](VEK_Manager& m, VEK_Engine* up) {
        VEK_Engine* e = VEK_Rotate90(&m).engine(up, c.angle);
        // The function name is checked inside the step, where the manager holding the status is at
        // hand; the code is checked from the result afterwards.
        EXPECT_STREQ(m.status().function(), c.function);
        return e;
      });
  EXPECT_FALSE(r.built);
  EXPECT_EQ(r.code, c.code);
}
INSTANTIATE_TEST_SUITE_P(Refusals, TurnRefusalTest, ::testing::ValuesIn(kTurnRefusals),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(TurnTest, NullUpstreamIsABadArgument) {
  TestManager manager;
  EXPECT_EQ(VEK_Rotate90(&manager).engine(nullptr, 90), nullptr);
  // The cast compares the bit pattern, since 0x80800000 has its top bit set and would be negative
  // as a signed 32-bit value.
  EXPECT_EQ(static_cast<uint32_t>(manager.status().code()), 0x80800000u);
  EXPECT_STREQ(manager.status().function(), "VEK_Rotate90::engine()");
}

TEST(TurnTest, ReversalTableReversesBitOrder) {
  Rotate90Block1_180 block(VEK_Rotate1Layout{});
  EXPECT_EQ(block.table()[0x01], 0x80);
  EXPECT_EQ(block.table()[0x80], 0x01);
  EXPECT_EQ(block.table()[0xF0], 0x0F);
  // 0xB1 is 10110001 and reads 10001101, 0x8D, backwards. Unlike 0xF0, it tells a bit reversal
  // from a mere swap of the two halves, which would give 0x1B.
  EXPECT_EQ(block.table()[0xB1], 0x8D);
}

struct MirrorCase {
  const char* name;
  uint16_t bits, channels;
  bool floating;
};

const MirrorCase kMirrors[] = {
    {"OneBit", 1, 1, false},  {"Gray8", 8, 1, false},   {"Rgb8", 8, 3, false},
    {"Gray16", 16, 1, false}, {"Float32", 32, 1, true}, {"Float64", 64, 1, true},
};

class MirrorTest : public ::testing::TestWithParam<MirrorCase> {};

TEST_P(MirrorTest, LinesComeBottomUp) {
  const MirrorCase& c = GetParam();
  Image im = randomImage(13, 6, c.bits, c.channels, 9);
  // The samples are still random bits, some of which may be NaN patterns; the comparison is on
  // bytes, so they do no harm.
  if (c.floating) im.type = VEK_DataType_floating::instance();
  test::Result r = test::runChain(
      im, [&](VEK_Manager& m, VEK_Engine* up) { return VEK_MirrorY(&m).engine(up); });
  ASSERT_TRUE(r.built);
  EXPECT_EQ(r.code, 0u);
  uint64_t H = im.height;
  // Only the line changes; x is kept, which sets the mirror apart from a half turn.
  EXPECT_EQ(r.data, mapPixels(im, im.width, H, [&](uint64_t ox, uint64_t oy) {
              return std::pair<uint64_t, uint64_t>{ox, H - 1 - oy};
            }));
}
INSTANTIATE_TEST_SUITE_P(Layouts, MirrorTest, ::testing::ValuesIn(kMirrors),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(MirrorTest, OneLineComesBackAndOddLayoutsAreRefused) {
  {
    TestManager manager;
    VEK_Header h(&manager);
    Image im = randomImage(9, 1, 8, 1, 3);
    im.header(h);
    VEK_Engine* reader =
        VEK_ReadMemory(&manager).engine(&h, im.data.data(), im.data.size(), nullptr);
    // A single line is its own mirror image, so the upstream itself comes back and no engine is
    // added.
    EXPECT_EQ(VEK_MirrorY(&manager).engine(reader), reader);
  }
  // Four-bit samples and one-bit pixels of three channels are refused, though one bit and three
  // 8-bit channels are each accepted in the cases above.
  for (auto [bits, channels] : {std::pair<uint16_t, uint16_t>{4, 1}, {1, 3}}) {
    test::Result r =
        test::runChain(randomImage(9, 3, bits, channels, 4), [](VEK_Manager& m, VEK_Engine* up) {
          VEK_Engine* e = VEK_MirrorY(&m).engine(up);
          EXPECT_STREQ(m.status().function(), "VEK_MirrorYEngine::initiate()");
          return e;
        });
    EXPECT_FALSE(r.built);
    EXPECT_EQ(r.code, 0x81000000u);
  }
}

}  // namespace vek_rotate90_test
}  // namespace vek
