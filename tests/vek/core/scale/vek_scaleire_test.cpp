// tests/vek/core/scale/vek_scaleire_test.cpp - whole-factor enlargement in width and height
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/scale/source/vek_scalewidthire1bit.h"
#include "core/scale/source/vek_scalewidthire1bitengine.h"
#include "core/scale/source/vek_scalewidthire8xnbits.h"
#include "core/scale/source/vek_scalewidthire8xnbitsengine.h"
#include "core/scale/scale_support.h"
#include "support/vek_test_chain.h"
#include "support/vek_test_bits.h"
#include "support/vek_test_lines.h"

namespace vek {
namespace vek_scaleire_test {

using test::kF;
using test::kS;
using test::kU;

using test::bits;
using test::BlockSource;
using test::drain;
using test::HeightOperator;

// The branch looks only at the sample width: one bit goes to the 1-bit operator and everything
// else to the 8xN one, which itself refuses widths it does not handle. The header is read before
// any check, so up must not be null.
VEK_Engine* widen(VEK_Manager& m, VEK_Engine* up, uint64_t factor) {
  if (up->header()->bits_per_sample == 1) return VEK_ScaleWidthIRE1Bit(&m).engine(up, factor);
  return VEK_ScaleWidthIRE8xNBits(&m).engine(up, factor);
}

// Bits count from the most significant end of byte 0, so k = 9 reads byte 1 shifted right by 6.
// There is no bounds check; k must lie inside d.
bool bitAt(const std::vector<uint8_t>& d, uint64_t k) { return (d[k / 8] >> (7 - k % 8)) & 1; }

// Output pixel x of a line is input pixel x / fx, output line y input line y / fy; worked
// out bit by bit so that it holds for every sample width.
std::vector<uint8_t> enlarged(const test::Image& im, uint64_t fx, uint64_t fy) {
  // px is the number of bits in one pixel over all its channels, which lets the same loop serve
  // packed 1-bit lines and 16-bit samples.
  const uint64_t px = uint64_t{im.bits} * im.channels;
  // Every line starts on a byte border, so both lengths round up. A 1-bit line of width 7 takes 1
  // byte, and at factor 3 its 21 bits take 3 bytes.
  const uint64_t in_line = (im.width * px + 7) / 8, out_line = (im.width * fx * px + 7) / 8;
  // The loop below only sets bits, so the zero fill supplies all 0 bits and also the padding at
  // the line ends, which is compared with the engine output too.
  std::vector<uint8_t> out(out_line * im.height * fy, 0);
  for (uint64_t y = 0; y < im.height * fy; ++y) {
    // k runs over pixel bits only and stops before the padding of the output line.
    for (uint64_t k = 0; k < im.width * fx * px; ++k) {
      const uint64_t from = (y / fy) * in_line * 8 + (k / px / fx) * px + k % px;
      if (bitAt(im.data, from)) out[y * out_line + k / 8] |= static_cast<uint8_t>(0x80 >> (k % 8));
    }
  }
  return out;
}

class ScaleIRETest : public test::EngineTest {};

TEST_F(ScaleIRETest, ExamplesOfTheWidthEngines) {
  // An RGB line of width 2, pixels A B, factor 3: A A A B B B.
  const std::vector<uint8_t> ab = {1, 2, 3, 4, 5, 6};
  VEK_Engine* rgb = VEK_ScaleWidthIRE8xNBits(&manager).engine(
      lines(header(2, 1, 8, 3, kU, VEK_ColorType_s_rgb::instance()), ab), 3);
  // The ASSERT form leaves the test here, since the next lines dereference the engine.
  ASSERT_NE(rgb, nullptr);
  EXPECT_EQ(rgb->header()->width, 6u);
  EXPECT_EQ(drain(rgb),
            (std::vector<uint8_t>{1, 2, 3, 1, 2, 3, 1, 2, 3, 4, 5, 6, 4, 5, 6, 4, 5, 6}));

  // 1 0 1, factor 3: 111 000 111 and seven padding bits.
  VEK_Engine* one =
      VEK_ScaleWidthIRE1Bit(&manager).engine(lines(header(3, 1, 1, 1), bits("101")), 3);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->header()->width, 9u);
  EXPECT_EQ(drain(one), (std::vector<uint8_t>{0xE3, 0x80}));  // 1110 0011, 1000 0000
  test::expectNoError(manager);
}

// Two 16-bit samples make a line of 4 bytes, so the 12 input bytes are three lines. Whole lines
// are repeated, 1 2 3 4 twice and then 5 6 7 8 twice, while the width stays 2.
TEST_F(ScaleIRETest, HeightFactorTwoGivesEachLineTwice) {
  VEK_Header& h = header(2, 3, 16, 1);
  const std::vector<uint8_t> in = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  VEK_Engine* e = HeightOperator(&manager).engine(lines(h, in), 2);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->header()->height, 6u);
  EXPECT_EQ(e->header()->width, 2u);
  EXPECT_EQ(drain(e), (std::vector<uint8_t>{1, 2, 3, 4, 1, 2,  3,  4,  5, 6,  7,  8,
                                            5, 6, 7, 8, 9, 10, 11, 12, 9, 10, 11, 12}));
  test::expectNoError(manager);
}

TEST(ScaleIRETableTest, EntriesRepeatEveryBit) {
  // A table has one entry for each of the 256 byte values. Eight input bits become 8 x factor
  // output bits, which is factor bytes, so the entry of value v starts at v * factor.
  std::vector<uint8_t> two(256 * 2, 0), three(256 * 3, 0), nine(256 * 9, 0);
  vek_fill_enlarge_table(two.data(), 2);
  vek_fill_enlarge_table(three.data(), 3);
  vek_fill_enlarge_table(nine.data(), 9);
  // 1010 0101 doubled: 1100 1100 0011 0011.
  EXPECT_EQ(two[0xA5 * 2], 0xCC);
  EXPECT_EQ(two[0xA5 * 2 + 1], 0x33);
  // 1000 0001 tripled: 111 000 000 000 000 000 000 111 = 1110 0000, 0000 0000, 0000 0111.
  EXPECT_EQ(std::vector<uint8_t>(three.begin() + 0x81 * 3, three.begin() + 0x82 * 3),
            (std::vector<uint8_t>{0xE0, 0x00, 0x07}));
  // 0100 0000 times 9: nine 0 bits, nine 1 bits, 54 0 bits.
  EXPECT_EQ(std::vector<uint8_t>(nine.begin() + 0x40 * 9, nine.begin() + 0x41 * 9),
            (std::vector<uint8_t>{0x00, 0x7F, 0xC0, 0, 0, 0, 0, 0, 0}));
  // 0xFF is the last entry, so its nine bytes must end exactly at the end of the table.
  EXPECT_EQ(std::vector<uint8_t>(nine.begin() + 0xFF * 9, nine.end()),
            std::vector<uint8_t>(9, 0xFF));
  EXPECT_EQ(std::vector<uint8_t>(nine.begin(), nine.begin() + 9), std::vector<uint8_t>(9, 0));
}

// One row of the layout test: the input format, its width in pixels and the factor. The name
// becomes part of the test name, so it must be unique and hold only characters GoogleTest accepts
// there.
struct Layout {
  const char* name;
  uint16_t bits, channels;
  const VEK_DataType* type;
  uint64_t width, factor;
};

// The 1-bit widths lie on and around byte borders so that both the input and the output end in
// partial bytes. Width 13 at factor 9, for example, fills 2 input bytes with 3 bits unused and
// gives 117 bits, which is 15 bytes with 3 bits of padding.
const Layout kLayouts[] = {
    {"U8Gray", 8, 1, kU, 13, 2},
    {"U8Rgb", 8, 3, kU, 7, 3},
    {"U8Cmyk", 8, 4, kU, 5, 4},
    {"U8TwoChannels", 8, 2, kU, 6, 3},
    {"S8Gray", 8, 1, kS, 9, 5},
    {"S8FiveChannels", 8, 5, kS, 4, 2},
    {"U16Gray", 16, 1, kU, 11, 3},
    {"U16Rgb", 16, 3, kU, 5, 2},
    {"S16Cmyk", 16, 4, kS, 3, 7},
    {"S16SixChannels", 16, 6, kS, 3, 2},
    {"Bit1Width1", 1, 1, kU, 1, 2},
    {"Bit1Width7", 1, 1, kU, 7, 3},
    {"Bit1Width8", 1, 1, kU, 8, 5},
    {"Bit1Width9", 1, 1, kU, 9, 2},
    {"Bit1Width17", 1, 1, kU, 17, 7},
    {"Bit1Width16F8", 1, 1, kU, 16, 8},
    {"Bit1Width13F9", 1, 1, kU, 13, 9},
    {"Bit1Width31F17", 1, 1, kU, 31, 17},
    // Several whole bytes at each factor with its own copy width, and a partial byte.
    {"Bit1Width45F2", 1, 1, kU, 45, 2},
    {"Bit1Width75F2", 1, 1, kU, 75, 2},
    {"Bit1Width301F2", 1, 1, kU, 301, 2},  // 2 x 16 bytes, 5 bytes, 5 bits
    {"Bit1Width23F3", 1, 1, kU, 23, 3},
    {"Bit1Width40F4", 1, 1, kU, 40, 4},
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one the fixture already has.
class ScaleWidthIRELayoutTest : public test::EngineTest,
                                public ::testing::WithParamInterface<Layout> {};

TEST_P(ScaleWidthIRELayoutTest, RepeatsEveryPixelFactorTimes) {
  const Layout& c = GetParam();
  // Four lines of random content make state carried from one line into the next show up as a
  // difference.
  test::Image im = test::randomImage(c.width, 4, c.bits, c.channels, 5);
  VEK_Engine* e =
      widen(manager, lines(header(c.width, 4, c.bits, c.channels, c.type), im.data), c.factor);
  ASSERT_NE(e, nullptr);
  const VEK_Header* out = e->header();
  EXPECT_EQ(out->width, c.width * c.factor);
  EXPECT_EQ(out->height, 4u);
  EXPECT_EQ(out->channels, c.channels);
  // Data types are compared by address, so the output header must refer to the very same type
  // object as the input.
  EXPECT_EQ(out->data_type(), c.type);
  // Height factor 1 keeps the reference to pure widening. The comparison covers length, pixels and
  // padding bits together.
  EXPECT_EQ(drain(e), enlarged(im, c.factor, 1));
  test::expectNoError(manager);
}
INSTANTIATE_TEST_SUITE_P(Layouts, ScaleWidthIRELayoutTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& i) { return std::string(i.param.name); });

// Signed and unsigned samples of the same width must get different template instances. No data is
// drained here; only the dynamic type of the engine is examined.
TEST_F(ScaleIRETest, WidthEngineFollowsTheSampleType) {
  struct Case {
    uint16_t bits;
    const VEK_DataType* type;
    // The lambdas capture nothing and so convert to plain function pointers. A dynamic_cast of a
    // null engine yields null, so a refused engine fails the expectation instead of crashing.
    bool (*is)(VEK_Engine*);
  };
  const Case cases[] = {
      {8, kU,
       [](VEK_Engine* e) {
         return !!dynamic_cast<VEK_ScaleWidthIRE8xNBitsEngine<unsigned char>*>(e);
       }},
      {16, kU,
       [](VEK_Engine* e) {
         return !!dynamic_cast<VEK_ScaleWidthIRE8xNBitsEngine<unsigned short int>*>(e);
       }},
      {8, kS,
       [](VEK_Engine* e) { return !!dynamic_cast<VEK_ScaleWidthIRE8xNBitsEngine<char>*>(e); }},
      {16, kS,
       [](VEK_Engine* e) { return !!dynamic_cast<VEK_ScaleWidthIRE8xNBitsEngine<short int>*>(e); }},
  };
  for (const Case& c : cases) {
    // Two samples of c.bits each take 2 x bits / 8 = bits / 4 bytes: 2 for 8 bits and 4 for 16.
    VEK_Engine* e = VEK_ScaleWidthIRE8xNBits(&manager).engine(
        lines(header(2, 1, c.bits, 1, c.type), std::vector<uint8_t>(c.bits / 4, 0)), 2);
    EXPECT_TRUE(c.is(e)) << c.bits;
  }
  test::expectNoError(manager);
}

TEST_F(ScaleIRETest, FactorOneGivesTheUpstreamBack) {
  BlockSource* gray = lines(header(4, 2, 8, 1), std::vector<uint8_t>(8, 0));
  BlockSource* one = lines(header(4, 2, 1, 1), std::vector<uint8_t>(2, 0));
  // The count is taken after both sources exist, so only allocations made by the operators can
  // change it. At factor 1 they must hand back the same pointer and allocate nothing.
  const uint64_t before = manager.memory_manager().allocations();
  EXPECT_EQ(VEK_ScaleWidthIRE8xNBits(&manager).engine(gray, 1), gray);
  EXPECT_EQ(VEK_ScaleWidthIRE1Bit(&manager).engine(one, 1), one);
  EXPECT_EQ(manager.memory_manager().allocations(), before);
  test::expectNoError(manager);
}

enum class Op { Width8xN, Width1Bit, Height };

// One input that must be refused, with the status code and the function name the manager must hold
// afterwards.
struct Refusal {
  const char* name;
  Op op;
  uint16_t bits, channels;
  const VEK_DataType* type;
  uint64_t factor;
  bool qv_rle;
  uint32_t code;
  const char* function;
};

// The function column pins down where a refusal arises. The 8xN operator turns away sample formats
// in engine(), while a zero factor and the 1-bit and height format checks are reported from
// initiate(). A bad factor gives 0x80800000 and an unsuitable format 0x81000000.
const Refusal kRefusals[] = {
    {"FactorZero8xN", Op::Width8xN, 8, 1, kU, 0, false, 0x80800000,
     "VEK_ScaleWidthIRE8xNBitsEngine::initiate()"},
    {"FactorZero1Bit", Op::Width1Bit, 1, 1, kU, 0, false, 0x80800000,
     "VEK_ScaleWidthIRE1BitEngine::initiate()"},
    {"FactorZeroHeight", Op::Height, 8, 3, kU, 0, false, 0x80800000,
     "VEK_ScaleHeightIREEngine::initiate()"},
    {"OneBitTwoChannels", Op::Width1Bit, 1, 2, kU, 2, false, 0x81000000,
     "VEK_ScaleWidthIRE1BitEngine::initiate()"},
    {"OneBitRunLength", Op::Width1Bit, 1, 1, kU, 2, true, 0x81000000,
     "VEK_ScaleWidthIRE1BitEngine::initiate()"},
    {"EightBitsTo1BitOperator", Op::Width1Bit, 8, 1, kU, 2, false, 0x81000000,
     "VEK_ScaleWidthIRE1BitEngine::initiate()"},
    {"ThirtyTwoBits8xN", Op::Width8xN, 32, 1, kU, 2, false, 0x81000000,
     "VEK_ScaleWidthIRE8xNBits::engine()"},
    {"Floating8xN", Op::Width8xN, 32, 1, kF, 2, false, 0x81000000,
     "VEK_ScaleWidthIRE8xNBits::engine()"},
    {"OneBitTo8xNOperator", Op::Width8xN, 1, 1, kU, 2, false, 0x81000000,
     "VEK_ScaleWidthIRE8xNBits::engine()"},
    {"RunLength8xN", Op::Width8xN, 1, 1, kU, 2, true, 0x81000000,
     "VEK_ScaleWidthIRE8xNBits::engine()"},
    {"HeightOneBitThreeChannels", Op::Height, 1, 3, kU, 2, false, 0x81000000,
     "VEK_ScaleHeightIREEngine::initiate()"},
    {"HeightThirtyTwoBits", Op::Height, 32, 1, kU, 2, false, 0x81000000,
     "VEK_ScaleHeightIREEngine::initiate()"},
    {"HeightFloating", Op::Height, 64, 1, kF, 2, false, 0x81000000,
     "VEK_ScaleHeightIREEngine::initiate()"},
    {"HeightRunLength", Op::Height, 1, 1, kU, 2, true, 0x81000000,
     "VEK_ScaleHeightIREEngine::initiate()"},
};

class ScaleIRERefusalTest : public test::EngineTest,
                            public ::testing::WithParamInterface<Refusal> {};

TEST_P(ScaleIRERefusalTest, ReportsAndGivesNull) {
  const Refusal& c = GetParam();
  VEK_Header& h = header(3, 2, c.bits, c.channels, c.type);
  // The encoding has to be set before the source is built from this header and before
  // plane_bytes() is asked for the buffer size.
  if (c.qv_rle) h.encode_type(VEK_EncodeType_qv_rle::instance());
  BlockSource* up = lines(h, std::vector<uint8_t>(h.plane_bytes(), 0));
  // The source itself must accept the odd header, otherwise the null result below would not come
  // from the operator under test.
  ASSERT_NE(up, nullptr);
  VEK_Engine* e = c.op == Op::Width8xN    ? VEK_ScaleWidthIRE8xNBits(&manager).engine(up, c.factor)
                  : c.op == Op::Width1Bit ? VEK_ScaleWidthIRE1Bit(&manager).engine(up, c.factor)
                                          : HeightOperator(&manager).engine(up, c.factor);
  EXPECT_EQ(e, nullptr);
  EXPECT_EQ(static_cast<uint32_t>(manager.status().code()), c.code);
  EXPECT_STREQ(manager.status().function(), c.function);
}
INSTANTIATE_TEST_SUITE_P(Inputs, ScaleIRERefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(ScaleIREOperatorTest, NullUpstreamIsABadArgument) {
  struct Case {
    const char* function;
    VEK_Engine* (*make)(VEK_Manager&);
  };
  const Case cases[] = {
      {"VEK_ScaleWidthIRE8xNBits::engine()",
       [](VEK_Manager& m) { return VEK_ScaleWidthIRE8xNBits(&m).engine(nullptr, 2); }},
      {"VEK_ScaleWidthIRE1Bit::engine()",
       [](VEK_Manager& m) { return VEK_ScaleWidthIRE1Bit(&m).engine(nullptr, 2); }},
  };
  for (const Case& c : cases) {
    // Each case gets its own manager, so a status left by the previous case cannot make this one
    // pass.
    test::TestManager manager;
    EXPECT_EQ(c.make(manager), nullptr);
    EXPECT_EQ(static_cast<uint32_t>(manager.status().code()), 0x80800000u);
    EXPECT_STREQ(manager.status().function(), c.function);
  }
}

// A size times the factor beyond 64 bits would give short output lines or blocks.
TEST(ScaleIREOperatorTest, FactorThatOverflowsTheSizeIsRefused) {
  struct Case {
    uint16_t bits;
    uint64_t width, height;
    Op op;
    const char* function;
  };
  // 2^40 times the factor 2^24 used below is 2^64, which wraps to exactly 0 in 64 bits. In the
  // last case the new height, 2^24, fits, but 2^40 bytes a line times 2^24 lines does not, so the
  // size of the whole output has to be checked as well.
  const uint64_t big = uint64_t{1} << 40;
  const Case cases[] = {{8, big, 1, Op::Width8xN, "VEK_ScaleWidthIRE8xNBitsEngine::initiate()"},
                        {1, big, 1, Op::Width1Bit, "VEK_ScaleWidthIRE1BitEngine::initiate()"},
                        {8, 1, big, Op::Height, "VEK_ScaleHeightIREEngine::initiate()"},
                        {8, big, 1, Op::Height, "VEK_ScaleHeightIREEngine::initiate()"}};
  for (const Case& c : cases) {
    test::TestManager m;
    VEK_Header h(&m);
    test::setHeader(h, c.width, c.height, c.bits, 1);
    // The source gets no data, since 2^40 pixels could not be supplied. The refusal therefore has
    // to come while the engine is being made, before any line is read.
    BlockSource* up = test::Lines(&m).engine(h, {});
    ASSERT_NE(up, nullptr);
    const uint64_t factor = uint64_t{1} << 24;
    VEK_Engine* e = c.op == Op::Width8xN    ? VEK_ScaleWidthIRE8xNBits(&m).engine(up, factor)
                    : c.op == Op::Width1Bit ? VEK_ScaleWidthIRE1Bit(&m).engine(up, factor)
                                            : HeightOperator(&m).engine(up, factor);
    EXPECT_EQ(e, nullptr);
    EXPECT_EQ(static_cast<uint32_t>(m.status().code()), 0x80800000u);
    EXPECT_STREQ(m.status().function(), c.function);
    // h and status are declared after m, so they are destroyed first and the manager outlives
    // both.
    VEK_Status status(&m);
    m.terminate(status);
  }
}

// The source is built before the limit is set, so its own allocations are unaffected. Factor 4
// needs a table of 256 x 4 = 1024 bytes; with the limit at 1023 that request fails while smaller
// ones still succeed.
TEST_F(ScaleIRETest, OneBitTableMemoryFailureIsReported) {
  BlockSource* up = lines(header(5, 1, 1, 1), bits("10110"));
  manager.memory_manager().fail_above(256 * 4 - 1);  // the table of factor 4
  EXPECT_EQ(VEK_ScaleWidthIRE1Bit(&manager).engine(up, 4), nullptr);
  EXPECT_EQ(static_cast<uint32_t>(manager.status().code()), 0x80010000u);
  // The limit is lifted again so that it does not reach into the fixture's teardown.
  manager.memory_manager().never_fail();
}

}  // namespace vek_scaleire_test
}  // namespace vek
