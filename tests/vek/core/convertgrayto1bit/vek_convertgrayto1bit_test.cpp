// tests/vek/core/convertgrayto1bit/vek_convertgrayto1bit_test.cpp - binarisation and widening
// engines
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "vek/vek_convert1bit.h"
#include "support/vek_test_bits.h"
#include "support/vek_test_lines.h"

namespace vek {
namespace vek_convertgrayto1bit_test {

using test::bits;
using test::drain;
using test::expectNoError;
using test::expectStatus;

// Covers the two directions between gray and 1-bit images: thresholding gray samples to packed
// bits, and widening bits to two chosen values. The tests build an engine over in-memory lines,
// drain it and compare bytes, or expect null and check the code, function, file and line in the
// manager's status. Refusals come from two places, the operator's engine() and the engine's
// initiate(), and the expected reports tell them apart. Where several requests share one manager,
// it is reset after a refusal so that the next case starts with a clean status.
constexpr const char* kBinText = "VEK_ConvertGrayTo1BitEngine::initiate()";
constexpr const char* kBinFile = "vek_convertgrayto1bitengine";

class ConvertGrayTo1BitTest : public test::EngineTest {};

TEST_F(ConvertGrayTo1BitTest, BinarisesLinesAboveTheThreshold) {
  const std::vector<uint8_t> in = {190, 189, 0, 255, 200, 189, 190, 10, 255, 100,   // line 0
                                   0,   0,   0, 0,   0,   0,   0,   0,  0,   189};  // line 1
  // Both polarities run on the same samples, so a bit set in one result must be clear in the
  // other, padding excepted.
  for (bool reverse : {false, true}) {
    SCOPED_TRACE(reverse);
    VEK_Engine* e =
        VEK_ConvertGrayTo1Bit(&manager).engine(lines(header(10, 2, 8, 1), in), 189, reverse);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->header()->bits_per_sample, 1);
    std::vector<uint8_t> want = bits("10011010 10");
    std::vector<uint8_t> second = bits("00000000 00");
    if (reverse) {
      want = bits("01100101 01");  // padding stays 0
      second = bits("11111111 11");
    }
    // Ten pixels take two bytes, and the second line starts on a fresh byte rather than in the six
    // spare bits of the first, so the expected image is four bytes long.
    want.insert(want.end(), second.begin(), second.end());
    EXPECT_EQ(drain(e), want);
  }
  expectNoError(manager);
}

TEST_F(ConvertGrayTo1BitTest, SixteenBitSamples) {
  const uint16_t samples[] = {65535, 65534, 300};
  std::vector<uint8_t> in(sizeof samples);
  // Copies the samples in the machine's own byte order, which is how the engine is expected to
  // read them.
  std::memcpy(in.data(), samples, sizeof samples);
  VEK_Engine* e =
      VEK_ConvertGrayTo1Bit(&manager).engine(lines(header(3, 1, 16, 1), in), 65534, false);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(drain(e), bits("100"));
  expectNoError(manager);
}

// A threshold equal to the largest sample could never be exceeded: with 8 bits nothing lies above
// 255. The largest accepted value is therefore one less, 254, 65534 or 4294967294, and the limit
// itself is refused when the engine is initiated.
TEST_F(ConvertGrayTo1BitTest, ThresholdMustStayBelowTheLargestSample) {
  struct Case {
    uint16_t sample_bits;
    uint64_t threshold;
    bool accepted;
  };
  const Case cases[] = {{8, 254, true},     {8, 255, false},         {16, 65534, true},
                        {16, 65535, false}, {32, 4294967294u, true}, {32, 4294967295u, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.threshold);
    const VEK_Header& h = header(2, 1, c.sample_bits, 1);
    VEK_Engine* e = VEK_ConvertGrayTo1Bit(&manager).engine(
        lines(h, std::vector<uint8_t>(h.plane_bytes())), c.threshold, false);
    EXPECT_EQ(e != nullptr, c.accepted);
    if (c.accepted)
      expectNoError(manager);
    else
      expectStatus(manager, {0x80800000u, kBinText, kBinFile, 68});
    // Clears the report of a refused threshold, which would otherwise still be there for the next
    // case.
    manager.reset();
  }
}

// The same engine is returned, so neither threshold nor reverse has an effect on 1-bit input: 0x5A
// stays 0x5A although reverse is true.
TEST_F(ConvertGrayTo1BitTest, OneBitInputComesBackUnchanged) {
  VEK_Engine* src = lines(header(8, 1, 1, 1), {0x5A});
  EXPECT_EQ(VEK_ConvertGrayTo1Bit(&manager).engine(src, 189, true), src);
  EXPECT_EQ(drain(src), (std::vector<uint8_t>{0x5A}));
}

TEST_F(ConvertGrayTo1BitTest, RefusesOtherInputs) {
  // A null upstream is reported by the operator itself; the unsuitable headers below get as far as
  // the engine.
  EXPECT_EQ(VEK_ConvertGrayTo1Bit(&manager).engine(nullptr, 1, false), nullptr);
  expectStatus(manager,
               {0x80800000u, "VEK_ConvertGrayTo1Bit::engine()", "vek_convertgrayto1bit", 47});
  manager.reset();
  // Three channels and signed samples are refused by the same check. Both headers are in use at
  // once, so a second call of header() must leave the first reference valid.
  const VEK_Header* refused[] = {&header(2, 1, 8, 3),
                                 &header(2, 1, 8, 1, VEK_DataType_s_integer::instance())};
  for (const VEK_Header* h : refused) {
    EXPECT_EQ(VEK_ConvertGrayTo1Bit(&manager).engine(
                  lines(*h, std::vector<uint8_t>(h->plane_bytes())), 100, false),
              nullptr);
    expectStatus(manager, {0x81000000u, kBinText, kBinFile, 59});
    manager.reset();
  }
}

class Convert1To8xNBitsTest : public test::EngineTest {};

constexpr const char* kWideOp = "VEK_Convert1To8xNBits::engine()";
constexpr const char* kWideText = "VEK_Convert1To8xNBitsEngine::initiate()";

// The last two arguments are the values for a clear and a set bit, in that order. The top bit of a
// byte is the leftmost pixel, so 0x80 gives 255 followed by seven zeros.
TEST_F(Convert1To8xNBitsTest, WidensEachBitToItsValue) {
  VEK_Engine* e = VEK_Convert1To8xNBits(&manager).engine(
      lines(header(8, 1, 1, 1), {0x80}), VEK_DataType_u_integer::instance(), 8, 0, 255);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->header()->bits_per_sample, 8);
  EXPECT_EQ(drain(e), (std::vector<uint8_t>{255, 0, 0, 0, 0, 0, 0, 0}));
  expectNoError(manager);
}

// The channels of a pixel follow one another as single bits. 0xA5 is 10100101 and 0x3D is
// 00111101, whose last bit is padding: it is set, and would add a sixteenth sample if the engine
// widened whole bytes.
TEST_F(Convert1To8xNBitsTest, ThreeChannelLineWithPartialByte) {
  // 3 channels x 5 pixels = 15 samples: one whole byte and 7 bits of the next.
  VEK_Engine* e = VEK_Convert1To8xNBits(&manager).engine(
      lines(header(5, 1, 1, 3), {0xA5, 0x3D}), VEK_DataType_s_integer::instance(), 16, -5, 300);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->header()->data_type(), VEK_DataType_s_integer::instance());
  const std::vector<uint8_t> got = drain(e);
  // 15 samples of 2 bytes. Checked with ASSERT because the memcpy below reads exactly that many.
  ASSERT_EQ(got.size(), 30u);
  std::vector<int16_t> samples(15);
  std::memcpy(samples.data(), got.data(), 30);
  const std::vector<int16_t> want = {300, -5, 300, -5,  -5,  300, -5, 300,
                                     -5,  -5, 300, 300, 300, 300, -5};
  EXPECT_EQ(samples, want);
  expectNoError(manager);
}

// The value for a clear bit may be the larger one: 0xA0 starts with 101, which becomes 0, 255, 0.
TEST_F(Convert1To8xNBitsTest, InvertedValuesAreAllowed) {
  VEK_Engine* e = VEK_Convert1To8xNBits(&manager).engine(
      lines(header(3, 1, 1, 1), {0xA0}), VEK_DataType_u_integer::instance(), 8, 255, 0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(drain(e), (std::vector<uint8_t>{0, 255, 0}));
}

// The input already has the requested size and type, so the upstream is returned and the two
// values go unused: 1 and 2 are not mapped to 0 or 255.
TEST_F(Convert1To8xNBitsTest, PassesMatchingInputThrough) {
  VEK_Engine* src = lines(header(2, 1, 8, 1), {1, 2});
  EXPECT_EQ(
      VEK_Convert1To8xNBits(&manager).engine(src, VEK_DataType_u_integer::instance(), 8, 0, 255),
      src);
  expectNoError(manager);
}

TEST_F(Convert1To8xNBitsTest, RefusesBadRequests) {
  struct Case {
    const char* name;
    uint16_t in_bits;
    const VEK_DataType* type;
    uint16_t bits;
    // Value for a set bit; the value for a clear bit is 0 in all these requests.
    int32_t one;
    uint32_t code;
    const char* function;
    const char* file;
    int32_t line;
  };
  const VEK_DataType* u = VEK_DataType_u_integer::instance();
  const VEK_DataType* s = VEK_DataType_s_integer::instance();
  // The operator refuses target formats, here 32-bit integers and floating samples, while the
  // engine refuses an unsuitable input or a value outside the target's range. 200 doesn't fit
  // signed 8 bits, whose limit is 127, and is refused rather than limited. NotOneBit asks for
  // signed samples from an unsigned 8-bit image, because a matching format would simply be passed
  // through.
  const Case cases[] = {
      {"SignedOutOfRange", 1, s, 8, 200, 0x80800000u, kWideText, "vek_convert1to8xnbitsengine",
       194},
      {"Unsigned32", 1, u, 32, 1, 0x80800000u, kWideOp, "vek_convert1to8xnbits", 78},
      {"Signed32", 1, s, 32, 1, 0x80800000u, kWideOp, "vek_convert1to8xnbits", 90},
      {"Floating", 1, VEK_DataType_floating::instance(), 32, 1, 0x80800000u, kWideOp,
       "vek_convert1to8xnbits", 93},
      {"NotOneBit", 8, s, 8, 1, 0x81000000u, kWideText, "vek_convert1to8xnbitsengine", 183},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const VEK_Header& h = header(8, 1, c.in_bits, 1);
    EXPECT_EQ(VEK_Convert1To8xNBits(&manager).engine(
                  lines(h, std::vector<uint8_t>(h.plane_bytes())), c.type, c.bits, 0, c.one),
              nullptr);
    expectStatus(manager, {c.code, c.function, c.file, c.line});
    manager.reset();
  }
  EXPECT_EQ(VEK_Convert1To8xNBits(&manager).engine(nullptr, u, 8, 0, 1), nullptr);
  expectStatus(manager, {0x80800000u, kWideOp, "vek_convert1to8xnbits", 49});
}

}  // namespace vek_convertgrayto1bit_test
}  // namespace vek
