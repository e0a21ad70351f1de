// tests/scanext/mash/mashdecoder_test.cpp - the "mash" line decoder: header, hand-written
// bit strings for each code, error numbers, and round trips of the test encoder

#include "scanext/mashdecoder.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/mash_test_encoder.h"

namespace vek::test {
namespace mash_decoder {

using namespace scanip_mash;

struct MemoryInput {
  const uint8_t* at;
  size_t left;
  int calls = 0;
};

size_t ReadMemoryInput(uint8_t* buffer, size_t wanted, void* context) {
  auto* in = static_cast<MemoryInput*>(context);
  ++in->calls;
  const size_t n = std::min(wanted, in->left);
  std::memcpy(buffer, in->at, n);
  in->at += n;
  in->left -= n;
  return n;
}

struct Decoded {
  int error = 0;
  uint32_t lines = 0;  // lines decoded without error
  std::vector<uint8_t> pixels;
};

/// Every line of \p stream, each kept as the previous line of the next.
Decoded decodeAll(const std::vector<uint8_t>& stream) {
  MemoryInput in{stream.data(), stream.size()};
  MashDecoder decoder;
  Decoded d;
  d.error = decoder.open(ReadMemoryInput, &in);
  if (d.error != 0) return d;
  const MashHeader& h = decoder.header();
  d.pixels.assign(h.line_bytes * h.height, 0xEE);
  for (; d.lines < h.height; ++d.lines) {
    uint8_t* line = d.pixels.data() + d.lines * h.line_bytes;
    d.error = decoder.decode_line(line);
    if (d.error != 0) break;
    std::memcpy(decoder.previous_line(), line, h.line_bytes);
  }
  return d;
}

std::string raw(std::initializer_list<uint8_t> bytes) {
  std::string s;
  for (uint8_t b : bytes)
    for (int i = 7; i >= 0; --i) s += (b >> i & 1) ? '1' : '0';
  return s;
}
std::string raw(uint32_t count, uint8_t (*value)(uint32_t)) {
  std::string s;
  for (uint32_t i = 0; i < count; ++i) s += raw({value(i)});
  return s;
}
std::string repeatBits(const std::string& code, uint32_t times) {
  std::string s;
  for (uint32_t i = 0; i < times; ++i) s += code;
  return s;
}

// ---- header --------------------------------------------------------------------------

TEST(MashHeaderTest, FieldsAreBigEndianAndDeriveTheBlocks) {
  const std::vector<uint8_t> bytes = mashHeader(70, 0x010203, 24, 0x2C);
  MashHeader h;
  ASSERT_EQ(ParseMashHeader(bytes.data(), bytes.size(), &h), kMashOk);
  EXPECT_EQ(h.width, 70u);
  EXPECT_EQ(h.height, 0x010203u);
  EXPECT_EQ(h.bits_per_pixel, 24);
  EXPECT_EQ(h.transform, 0x2C);
  EXPECT_EQ(h.channels, 3u);
  EXPECT_EQ(h.line_bytes, 210u);
  EXPECT_EQ(h.blocks, 3u);
  EXPECT_EQ(h.last_block, 6u);

  const std::vector<uint8_t> whole = mashHeader(64, 1, 8);
  ASSERT_EQ(ParseMashHeader(whole.data(), whole.size(), &h), kMashOk);
  EXPECT_EQ(h.blocks, 2u);
  EXPECT_EQ(h.last_block, 32u);
}

TEST(MashHeaderTest, RefusedHeaders) {
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    int error;
  } kCases[] = {
      {"short",
       [] {
         auto h = mashHeader(8, 8, 8);
         h.pop_back();
         return h;
       }(),
       kMashBadHeader},
      {"magic", mashHeader(8, 8, 8, 0, "masH"), kMashBadHeader},
      {"bits12", mashHeader(8, 8, 12), kMashBadHeader},
      {"bits0", mashHeader(8, 8, 0), kMashBadHeader},
      {"bits40", mashHeader(8, 8, 40), kMashBadHeader},
      {"width0", mashHeader(0, 8, 8), kMashBadSize},
      {"height0", mashHeader(8, 0, 8), kMashBadSize},
      {"plane2^31", mashHeader(0x10000, 0x8000, 8), kMashBadSize},
      {"colourPlane", mashHeader(0x2AAAAAAB, 1, 24), kMashBadSize},
      {"widthAbove2^31", mashHeader(0x80000000u, 1, 8), kMashBadSize},
      {"largestPlane", mashHeader(0x7FFFFFFF, 1, 8), kMashOk},
      {"largestColour", mashHeader(0x2AAAAAAA, 1, 24), kMashOk},
  };
  for (const auto& c : kCases) {
    MashHeader h;
    EXPECT_EQ(ParseMashHeader(c.bytes.data(), c.bytes.size(), &h), c.error) << c.name;
  }
  // The decoder reads the header through its callback and refuses it the same way.
  for (const auto& c : kCases) {
    if (c.error == kMashOk) continue;
    MemoryInput in{c.bytes.data(), c.bytes.size()};
    MashDecoder decoder;
    EXPECT_EQ(decoder.open(ReadMemoryInput, &in), c.error) << c.name;
  }
}

// ---- hand-written streams ---------------------------------------------------------------

uint8_t Ramp7(uint32_t i) { return static_cast<uint8_t>(7 * i + 3); }
uint8_t Ramp5(uint32_t i) { return static_cast<uint8_t>(200 - 5 * i); }

TEST(MashDecoderTest, FirstBlockRepeatCopiesTheZeroLine) {
  // mode 3 (position 3), count "1"; then mode 4, now at position 4, and four raw bytes
  const Decoded d = decodeAll(mashBits(4, 2, 8, "0010 1 0001" + raw({0x11, 0x22, 0x33, 0x44})));
  ASSERT_EQ(d.error, 0);
  EXPECT_EQ(d.pixels, (std::vector<uint8_t>{0, 0, 0, 0, 0x11, 0x22, 0x33, 0x44}));
}

TEST(MashDecoderTest, RepeatCountCarriesAcrossTheLineEnd) {
  // line 0: two raw blocks (mode 4 at position 4, then at the front); line 1: mode 3 at
  // position 4 with count "00" 0001 = 3 covers both blocks of line 1 and block 0 of line 2;
  // line 2 block 1: mode 4, now at position 1.
  const std::string bits = "0001" + raw(32, Ramp7) + "1" + raw(32, Ramp5) + "0001 00 0001" + "01" +
                           raw(32, [](uint32_t i) { return static_cast<uint8_t>(i); });
  const Decoded d = decodeAll(mashBits(64, 3, 8, bits));
  ASSERT_EQ(d.error, 0);
  for (uint32_t x = 0; x < 32; ++x) {
    for (uint32_t y = 0; y < 3; ++y) EXPECT_EQ(d.pixels[y * 64 + x], Ramp7(x)) << x << " " << y;
    EXPECT_EQ(d.pixels[32 + x], Ramp5(x));
    EXPECT_EQ(d.pixels[64 + 32 + x], Ramp5(x));
    EXPECT_EQ(d.pixels[128 + 32 + x], x);
  }
}

TEST(MashDecoderTest, LayoutThreeReadsNoRiceParameter) {
  // block 0 raw; block 1 (8 pixels): mode 2 at position 3, layout 3 at position 3 and no
  // Rice code: every pixel is the left one. Line 1 block 0 is raw again, read right after.
  const std::string bits = "0001" + raw(32, Ramp7) + "0010 00110" + "01" + raw(32, Ramp5) + "1" +
                           raw({1, 2, 3, 4, 5, 6, 7, 8});
  const Decoded d = decodeAll(mashBits(40, 2, 8, bits));
  ASSERT_EQ(d.error, 0);
  for (uint32_t x = 32; x < 40; ++x) EXPECT_EQ(d.pixels[x], Ramp7(31)) << x;
  for (uint32_t x = 0; x < 32; ++x) EXPECT_EQ(d.pixels[40 + x], Ramp5(x));
  for (uint32_t x = 32; x < 40; ++x) EXPECT_EQ(d.pixels[40 + x], x - 31);
}

TEST(MashDecoderTest, EscapeOfAllOnesIsResidualZero) {
  // mode 2 (left), layout 9, k = 0: "001" m = 2 (+1), escape v = 255 (m = 0), escape with
  // the unexamined bit 0 and v = 2 (m = 3, -2), then zeros.
  const std::string bits =
      "0011 00000 1"
      "001"
      "0000000 1 11111111"
      "0000000 0 00000010" +
      repeatBits("1", 29);
  const Decoded d = decodeAll(mashBits(32, 1, 8, bits));
  ASSERT_EQ(d.error, 0);
  EXPECT_EQ(d.pixels[0], 1);
  EXPECT_EQ(d.pixels[1], 1);
  for (uint32_t x = 2; x < 32; ++x) EXPECT_EQ(d.pixels[x], 0xFF) << x;
}

TEST(MashDecoderTest, RiceSixWithQSixWrapsTheMappedValue) {
  // k = 6 at position 6 ("00000"); q = 6, r = 5: m = 389 mod 256 = 133, residual -67.
  const std::string bits =
      "0011 00000 00000"
      "0000001 000101" +
      repeatBits("1000000", 31);
  const Decoded d = decodeAll(mashBits(32, 1, 8, bits));
  ASSERT_EQ(d.error, 0);
  for (uint32_t x = 0; x < 32; ++x) EXPECT_EQ(d.pixels[x], 0xBD) << x;
}

TEST(MashDecoderTest, LayoutSixBringsSevenToTheFront) {
  // block 0: mode 2, layout 6 (positions 0, 3, .. 30), k = 0, "001" then zeros: all 1.
  // block 1: mode 2 ("1"), layout "1" = 7 (positions 1, 4, .. 31), k = 0, "001" at 1.
  const std::string bits =
      "0011 00011 1 001" + repeatBits("1", 10) + "1 1 1 001" + repeatBits("1", 10);
  const Decoded d = decodeAll(mashBits(64, 1, 8, bits));
  ASSERT_EQ(d.error, 0);
  for (uint32_t x = 0; x < 32; ++x) EXPECT_EQ(d.pixels[x], 1) << x;
  EXPECT_EQ(d.pixels[32], 1);
  for (uint32_t x = 33; x < 64; ++x) EXPECT_EQ(d.pixels[x], 2) << x;
}

TEST(MashDecoderTest, PredictionsWrapModulo256) {
  // line 0 raw 250, 10, 255, 0 ...; line 1 in mode 0 (gradient) and line 2 in mode 1
  // (average), both layout 3: the block is the prediction alone.
  const auto line0 = [](uint32_t i) { return static_cast<uint8_t>(i % 2 ? 10 + i : 250 - i); };
  const std::string bits = "0001" + raw(8, line0) + "01 00110" + "0011 1";
  const Decoded d = decodeAll(mashBits(8, 3, 8, bits));
  ASSERT_EQ(d.error, 0);
  // gradient with zero residuals: left + above - upper-left reproduces the line above
  for (uint32_t x = 0; x < 8; ++x) EXPECT_EQ(d.pixels[8 + x], line0(x)) << x;
  // average: (left + above + 1) / 2 from left 0
  uint32_t left = 0;
  for (uint32_t x = 0; x < 8; ++x) {
    left = (left + line0(x) + 1) / 2;
    EXPECT_EQ(d.pixels[16 + x], left) << x;
  }
}

TEST(MashDecoderTest, ChannelTransformAddsTheBaseResiduals) {
  // 24 bits, base channel 1, channels 0 and 2 marked (0x1A): mode 2, layout 4 (even
  // positions), channel 0 k = 0 all zero, channel 1 k = 0 "001" (+1) first, channel 2
  // k = 0 "01" (-1) first: pixel 0 = (0 + 1, 1, -1 + 1).
  const std::string bits =
      "0011 00101"
      "1" +
      repeatBits("1", 16) + "1 001" + repeatBits("1", 15) + "1 01" + repeatBits("1", 15);
  const Decoded d = decodeAll(mashBits(32, 1, 24, bits, 0x1A));
  ASSERT_EQ(d.error, 0);
  for (uint32_t x = 0; x < 32; ++x) {
    EXPECT_EQ(d.pixels[3 * x + 0], 1) << x;
    EXPECT_EQ(d.pixels[3 * x + 1], 1) << x;
    EXPECT_EQ(d.pixels[3 * x + 2], 0) << x;
  }
}

TEST(MashDecoderTest, LayoutsZeroOneTwoMarkPositions) {
  // layout 0 at position 0: positions 1 and 31 marked; layout 1 (now position 1): pair 0
  // "000" both; layout 2 (position 2): triple 0 "0010" first and third.
  std::string bits =
      "0011 1"
      "01" +
      repeatBits("0", 29) +
      "1"
      "1 001 001";
  bits +=
      "1 01"
      "000" +
      repeatBits("1", 15) + "1 001 001";
  bits +=
      "1 00111"
      "0010" +
      repeatBits("1", 10) + "1 001 001";
  const Decoded d = decodeAll(mashBits(32, 3, 8, bits));
  ASSERT_EQ(d.error, 0);
  for (uint32_t x = 0; x < 32; ++x) {
    EXPECT_EQ(d.pixels[x], x >= 31 ? 2 : x >= 1 ? 1 : 0) << x;
    EXPECT_EQ(d.pixels[32 + x], x >= 1 ? 2 : 1) << x;
    EXPECT_EQ(d.pixels[64 + x], x >= 2 ? 2 : 1) << x;
  }
}

TEST(MashDecoderTest, ErrorNumbers) {
  const struct {
    const char* name;
    std::vector<uint8_t> stream;
    int error;
    uint32_t lines;
  } kCases[] = {
      {"mode5", mashBits(8, 2, 8, "0000"), kMashBadMode, 0},
      {"mode5SecondLine", mashBits(4, 2, 8, "0001" + raw({1, 2, 3, 4}) + "0000"), kMashBadMode, 1},
      {"noBits", mashBits(8, 1, 8, ""), kMashEndOfStream, 0},
      {"rawCut", mashBits(8, 1, 8, "0001" + raw({1, 2, 3, 4, 5, 6})), kMashEndOfStream, 0},
      {"residualCut", mashBits(32, 1, 8, "0011 00000 1" + repeatBits("1", 20)), kMashEndOfStream,
       0},
      {"repeatCut", mashBits(8, 1, 8, "0010 01"), kMashEndOfStream, 0},
      {"secondLineCut", mashBits(4, 2, 8, "0001" + raw({1, 2, 3, 4}) + "1" + raw({5, 6, 7})),
       kMashEndOfStream, 1},
      {"baseChannel3Of3", mashBits(32, 1, 24, "0011 00110", 0x38), kMashBadBaseChannel, 0},
      {"baseChannel9Of4", mashBits(32, 1, 32, "0011 00110", 0x91), kMashBadBaseChannel, 0},
      {"layout2Position32", mashBits(32, 1, 8, "0011 00111" + repeatBits("1", 10) + "0000 1"),
       kMashLayoutOutside, 0},
  };
  for (const auto& c : kCases) {
    const Decoded d = decodeAll(c.stream);
    EXPECT_EQ(d.error, c.error) << c.name;
    EXPECT_EQ(d.lines, c.lines) << c.name;
  }
}

TEST(MashDecoderTest, UnknownBaseChannelPassesBlocksWithoutResiduals) {
  // raw and repeated blocks never add channels: a base outside the channels is no error
  const Decoded d =
      decodeAll(mashBits(2, 2, 24, "0001" + raw({1, 2, 3, 4, 5, 6}) + "0001 1", 0x38));
  ASSERT_EQ(d.error, 0);
  EXPECT_EQ(d.pixels, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6}));
}

TEST(MashDecoderTest, LastByteExactlyUsedIsNoError) {
  // 4 + 32 bits: mode 4 and four bytes end inside the fifth byte; 4 bits of padding
  const std::vector<uint8_t> s = mashBits(4, 1, 8, "0001" + raw({9, 8, 7, 6}));
  ASSERT_EQ(s.size(), 32u + 5u);
  const Decoded d = decodeAll(s);
  ASSERT_EQ(d.error, 0);
  EXPECT_EQ(d.pixels, (std::vector<uint8_t>{9, 8, 7, 6}));
}

TEST(MashDecoderTest, WindowTopsUpAndStopsAfterAShortDelivery) {
  // a stream far longer than the input window: topped up through the callback line by line
  const uint32_t w = 64, h = 1200;
  std::vector<uint8_t> image(w * h);
  std::mt19937 rng(3);
  for (auto& b : image) b = static_cast<uint8_t>(rng());
  MashEncoder enc(w, h, 1, 0, MashEncoder::Policy::Random, 3);
  const std::vector<uint8_t> stream = enc.encode(image);
  ASSERT_GT(stream.size(), 3u * 14312);  // the window: (1797 - 8) x 8 bytes
  MemoryInput in{stream.data(), stream.size()};
  MashDecoder decoder;
  ASSERT_EQ(decoder.open(ReadMemoryInput, &in), kMashOk);
  std::vector<uint8_t> out(image.size());
  for (uint32_t y = 0; y < h; ++y) {
    ASSERT_EQ(decoder.decode_line(out.data() + y * w), kMashOk) << y;
    std::memcpy(decoder.previous_line(), out.data() + y * w, w);
  }
  EXPECT_EQ(out, image);
  EXPECT_GT(in.calls, 5);
  // the last call delivered less than asked: no call after it
  const int calls = in.calls;
  EXPECT_NE(decoder.decode_line(out.data()), kMashOk);
  EXPECT_EQ(in.calls, calls);
}

// ---- round trips ------------------------------------------------------------------------

TEST(MashDecoderTest, RandomCodesRoundTripEveryChannelCountAndTransform) {
  uint64_t modes[5] = {}, layouts[10] = {}, rices[7] = {}, escapes = 0, repeats[82] = {};
  std::mt19937 rng(0x3A54);
  for (int i = 0; i < 160; ++i) {
    const uint32_t c = 1 + i % 4;
    const uint32_t base = c > 1 ? rng() % c : 0;
    const uint8_t transform = static_cast<uint8_t>(base << 4 | (rng() % 16));
    const uint32_t w = 1 + rng() % 110;
    uint32_t h = 1 + rng() % 7;
    std::vector<uint8_t> image;
    switch (i % 3) {
      case 0:
        image.resize(uint64_t{w} * h * c);
        for (auto& b : image) b = static_cast<uint8_t>(rng());
        break;
      case 1: image = mashPhotoImage(w, h, c, static_cast<uint32_t>(i)); break;
      default:
        image = mashTextImage(w, h * 8, c, static_cast<uint32_t>(i));
        h *= 8;
        break;
    }
    MashEncoder enc(w, h, c, transform, MashEncoder::Policy::Random, static_cast<uint32_t>(i));
    const Decoded d = decodeAll(enc.encode(image));
    ASSERT_EQ(d.error, 0) << i;
    ASSERT_EQ(d.pixels, image) << i << " w " << w << " h " << h << " c " << c;
    for (int k = 0; k < 5; ++k) modes[k] += enc.modeCount[k];
    for (int k = 0; k < 10; ++k) layouts[k] += enc.layoutCount[k];
    for (int k = 0; k < 7; ++k) rices[k] += enc.riceCount[k];
    for (int k = 0; k < 82; ++k) repeats[k] += enc.repeatLengths[k];
    escapes += enc.escapes;
  }
  for (int k = 0; k < 5; ++k) EXPECT_GT(modes[k], 0u) << "mode " << k;
  for (int k = 0; k < 10; ++k) EXPECT_GT(layouts[k], 0u) << "layout " << k;
  for (int k = 0; k < 7; ++k) EXPECT_GT(rices[k], 0u) << "k " << k;
  EXPECT_GT(escapes, 0u);
  uint64_t short_repeats = 0, mid_repeats = 0, long_repeats = 0;
  for (int k = 2; k <= 17; ++k) short_repeats += repeats[k];
  for (int k = 18; k <= 81; ++k) long_repeats += repeats[k];
  mid_repeats = repeats[1];
  EXPECT_GT(mid_repeats, 0u);
  EXPECT_GT(short_repeats, 0u);
  EXPECT_GT(long_repeats, 0u);
}

TEST(MashDecoderTest, SmallCodesRoundTripPhotoAndText) {
  for (uint32_t c : {1u, 3u, 4u}) {
    for (int kind = 0; kind < 2; ++kind) {
      const uint32_t w = 301, h = 90;
      const std::vector<uint8_t> image =
          kind == 0 ? mashPhotoImage(w, h, c, 5) : mashTextImage(w, h, c, 5);
      MashEncoder enc(w, h, c, c == 3 ? 0x1A : 0x0, MashEncoder::Policy::Small);
      const std::vector<uint8_t> stream = enc.encode(image);
      EXPECT_LT(stream.size(), image.size()) << c << " " << kind;
      const Decoded d = decodeAll(stream);
      ASSERT_EQ(d.error, 0);
      EXPECT_EQ(d.pixels, image) << c << " " << kind;
    }
  }
}

}  // namespace mash_decoder
}  // namespace vek::test
