// tests/vek/core/errordiffusion/vek_errordiffusion_test.cpp - the error-diffusion operators
// and engines in a chain: dispatch, refusals, weights and whole images
#include "vek/vek_errordiffusion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/vek_test_image.h"
#include "support/vek_test_support.h"

namespace vek {
namespace vek_errordiffusion_test {

using test::expectNoError;
using test::expectStatus;

class ErrorDiffusionTest : public ::testing::Test {
 protected:
  // Each call overwrites the shared header and pixels, and some tests call it just to size them,
  // then fill the pixels and build a second source.
  VEK_Engine* source(uint64_t w, uint64_t h, uint16_t bits, uint16_t channels,
                     const VEK_ColorType* color, uint8_t fill = 0) {
    test::imageHeader(header, w, h, bits, channels, color);
    pixels.assign(header.plane_bytes(), fill);
    return op.source(header, pixels);
  }
  VEK_Vector<unsigned char> weights(std::initializer_list<unsigned char> values) {
    VEK_Vector<unsigned char> v(&manager);
    for (unsigned char w : values) v.push_back(w);
    return v;
  }

  // Declared first because the members after it take its address: it is built before them and
  // destroyed after them.
  test::RecordingManager manager;
  test::ImageOperator op{&manager};
  VEK_ErrorDiffusion diffusion{&manager};
  VEK_Header header{&manager};
  std::vector<uint8_t> pixels;
};

TEST_F(ErrorDiffusionTest, ConstantGrayBecomesOneBitOfTheSameSize) {
  VEK_Engine* in = source(16, 3, 8, 1, VEK_ColorType_gray::instance(), 128);
  VEK_Engine* out = diffusion.engine(in, VEK_ErrorDiffusionKernel_floyd_steinberg);
  ASSERT_NE(out, nullptr);
  const VEK_Header* h = out->header();
  EXPECT_EQ(h->bits_per_sample, 1);
  EXPECT_EQ(h->width, 16u);
  EXPECT_EQ(h->height, 3u);
  EXPECT_EQ(h->channels, 1);
  EXPECT_EQ(h->color_type(), VEK_ColorType_gray::instance());
  const std::vector<uint8_t> bits = test::runImage(op, out);
  ASSERT_EQ(bits.size(), 6u);
  // First line: pixel 0 set (128 >= 128), pixel 1 clear (128 - 56 = 72).
  EXPECT_EQ(bits[0] & 0xC0, 0x80);
  // Every line follows the line step over error lines that start at zero.
  int32_t lines[2][18] = {};
  // This kernel needs two error rows, so the third pointer is null. Each row has two cells more
  // than the 16 pixels of the line.
  int32_t* rows[3] = {lines[0], lines[1], nullptr};
  unsigned char expected[2];
  for (int y = 0; y < 3; ++y) {
    vek_diffuse_line(pixels.data() + y * 16, expected, 16, rows, 1, kVEK_ConstType1);
    vek_rotate_error_lines(rows, 2, 18);
    EXPECT_EQ(bits[y * 2], expected[0]) << y;
    EXPECT_EQ(bits[y * 2 + 1], expected[1]) << y;
  }
  expectNoError(manager);
}

// The shortcut comes before any look at the type or the weights: even the unknown types 3 and -1
// give back the same pointer, and no engine is added.
TEST_F(ErrorDiffusionTest, OneBitGrayIsReturnedUnchangedForAnyType) {
  VEK_Engine* in = source(9, 2, 1, 1, VEK_ColorType_gray::instance());
  for (int32_t type : {0, 1, 2, 3, -1}) {
    EXPECT_EQ(diffusion.engine(in, type), in);
    EXPECT_EQ(diffusion.engine(in, type, weights({1, 2, 3, 4})), in);
  }
  expectNoError(manager);
}

// The input has 8 bits so that the one-bit shortcut does not apply. A caller learns of a wrong
// type from the null result alone, as the status stays free of errors.
TEST_F(ErrorDiffusionTest, UnknownTypeGivesNullWithoutReport) {
  VEK_Engine* in = source(9, 2, 8, 1, VEK_ColorType_gray::instance());
  EXPECT_EQ(diffusion.engine(in, 3), nullptr);
  EXPECT_EQ(diffusion.engine(in, -1, weights({1, 2, 3, 4})), nullptr);
  expectNoError(manager);
}

TEST_F(ErrorDiffusionTest, NullUpstreamIsABadArgument) {
  EXPECT_EQ(diffusion.engine(nullptr, 0), nullptr);
  // The last number is the line given in the report, so moving code in the reporting source file
  // changes what this test must expect.
  expectStatus(manager, {0x80800000u, "VEK_ErrorDiffusion::engine()", "vek_errordiffusion", 47});
}

struct OperatorReport {
  const char* name;
  // Counts from 0, so 0 means the operator named Type1. A negative value goes through the
  // dispatching operator instead.
  int32_t type;
  // Not read when type is negative, because that path passes weights in any case.
  bool weighted;
  test::Report report;
};
const OperatorReport kNullUpstream[] = {
    {"Dispatch3",
     -1,
     true,
     {0x80800000u, "VEK_ErrorDiffusion::engine()", "vek_errordiffusion", 89}},
    {"Type1",
     0,
     false,
     {0x80800000u, "VEK_ErrorDiffusionType1::engine()", "vek_errordiffusiontype1", 45}},
    {"Type2W",
     1,
     true,
     {0x80800000u, "VEK_ErrorDiffusionType2::engine()", "vek_errordiffusiontype2", 85}},
    {"Type3",
     2,
     false,
     {0x80800000u, "VEK_ErrorDiffusionType3::engine()", "vek_errordiffusiontype3", 45}},
};

class ErrorDiffusionOperatorTest : public ErrorDiffusionTest,
                                   public ::testing::WithParamInterface<OperatorReport> {
 protected:
  VEK_Engine* call(VEK_Engine* upstream) {
    const OperatorReport& c = GetParam();
    // Twelve weights are one more than the count Type2 refuses further down, and their sum of 78
    // stays well under 256, so the null upstream is the one thing to complain about.
    const auto w = weights({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    if (c.type < 0) return diffusion.engine(upstream, 0, w);
    VEK_ErrorDiffusionType1 t1(&manager);
    VEK_ErrorDiffusionType2 t2(&manager);
    VEK_ErrorDiffusionType3 t3(&manager);
    VEK_ErrorDiffusionTypeOperator* ops[3] = {&t1, &t2, &t3};
    // Indexing is unchecked, so a case must use 0, 1 or 2 here.
    auto* o = ops[c.type];
    return c.weighted ? o->engine(upstream, w) : o->engine(upstream);
  }
};

TEST_P(ErrorDiffusionOperatorTest, ReportsNullUpstream) {
  EXPECT_EQ(call(nullptr), nullptr);
  expectStatus(manager, GetParam().report);
}

INSTANTIATE_TEST_SUITE_P(Operators, ErrorDiffusionOperatorTest, ::testing::ValuesIn(kNullUpstream),
                         [](const auto& i) { return std::string(i.param.name); });

// The one-bit shortcut holds for gray but not for colour. Three channels of one bit pass through
// the dispatcher and are turned down by the operator of the chosen type.
TEST_F(ErrorDiffusionTest, OneBitColourReachesTheKernelOperator) {
  VEK_Engine* in = source(9, 2, 1, 3, VEK_ColorType_s_rgb::instance());
  EXPECT_EQ(diffusion.engine(in, 0), nullptr);
  expectStatus(manager,
               {0x81000000u, "VEK_ErrorDiffusionType1::engine()", "vek_errordiffusiontype1", 67});
}

TEST_F(ErrorDiffusionTest, OneBitColourWithWeightsReportsLine113) {
  // Type 2 selects the third operator, and its weighted overload reports from a different line
  // than the plain one would.
  VEK_Engine* in = source(9, 2, 1, 3, VEK_ColorType_s_rgb::instance());
  EXPECT_EQ(diffusion.engine(in, 2, weights({1, 1, 1, 1, 1, 1, 1, 1, 1})), nullptr);
  expectStatus(manager,
               {0x81000000u, "VEK_ErrorDiffusionType3::engine()", "vek_errordiffusiontype3", 113});
}

// The first four weights sum to exactly 256, the largest sum allowed. The fifth would bring it to
// 355, so acceptance also shows that it is not counted.
TEST_F(ErrorDiffusionTest, WeightsSummingTo256AreAccepted) {
  VEK_Engine* in = source(8, 2, 8, 1, VEK_ColorType_gray::instance(), 200);
  // w[3] right, w[2] below left, w[1] below, w[0] counts only toward the sum.
  EXPECT_NE(diffusion.engine(in, 0, weights({100, 50, 50, 56, 99})), nullptr);
  expectNoError(manager);
}

TEST_F(ErrorDiffusionTest, WeightsSummingTo257AreRefused) {
  VEK_Engine* in = source(8, 2, 8, 1, VEK_ColorType_gray::instance());
  // 101 + 50 + 50 + 56 is one over the limit. The sum is checked when the engine is initiated, not
  // in the operator, as the reported function shows.
  EXPECT_EQ(diffusion.engine(in, 0, weights({101, 50, 50, 56})), nullptr);
  expectStatus(manager, {0x80800000u, "VEK_ErrorDiffusionType1Engine::initiate()",
                         "vek_errordiffusiontype1engine", 191});
}

TEST_F(ErrorDiffusionTest, TooFewType2WeightsAreRefusedByTheOperator) {
  VEK_Engine* in = source(8, 2, 8, 1, VEK_ColorType_gray::instance());
  // Eleven weights are turned down by their number, before the sum matters, and the report names
  // the operator rather than an engine.
  EXPECT_EQ(diffusion.engine(in, 1, weights({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1})), nullptr);
  expectStatus(manager,
               {0x80800000u, "VEK_ErrorDiffusionType2::engine()", "vek_errordiffusiontype2", 91});
  // No buffer was taken: the upstream still gives its source buffer to a later engine.
  manager.reset();
  EXPECT_NE(diffusion.engine(in, 1), nullptr);
}

TEST_F(ErrorDiffusionTest, WeightedFloydSteinbergMatchesTheLineStep) {
  source(13, 4, 8, 1, VEK_ColorType_gray::instance());
  // The product wraps at 256, for example 7 x 37 = 259 becomes 3, which spreads light and dark
  // pixels over the lines.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 37);
  VEK_Engine* in = op.source(header, pixels);
  const auto w = weights({0, 80, 48, 112, 7, 7});  // extra elements are ignored
  const std::vector<uint8_t> bits = test::runImage(op, diffusion.engine(in, 0, w));
  ASSERT_EQ(bits.size(), 8u);
  int32_t lines[2][15] = {};
  int32_t* rows[3] = {lines[0], lines[1], nullptr};
  const unsigned char given[4] = {0, 80, 48, 112};
  // Puts the given weights into the order of the kernel's taps. The right neighbour comes first
  // there although it is the last of the four given, as the check below shows.
  const auto kernel = vek_weighted_taps(kVEK_ConstType1.tap, given, true);
  EXPECT_EQ(kernel.weight[0], 112);  // right neighbour
  for (int y = 0; y < 4; ++y) {
    unsigned char expected[2];
    vek_diffuse_line(pixels.data() + y * 13, expected, 13, rows, 1, kernel);
    vek_rotate_error_lines(rows, 2, 15);
    EXPECT_EQ(bits[y * 2], expected[0]) << y;
    EXPECT_EQ(bits[y * 2 + 1], expected[1]) << y;
    // Thirteen pixels fill one byte and five bits of the next, so the low three bits must stay
    // clear.
    EXPECT_EQ(bits[y * 2 + 1] & 0x07, 0) << y;  // bits after the last pixel
  }
}

TEST_F(ErrorDiffusionTest, SixteenBitInputThresholdsAt32768) {
  source(3, 1, 16, 1, VEK_ColorType_gray::instance());
  const uint16_t samples[3] = {32768, 32767, 65535};
  std::memcpy(pixels.data(), samples, sizeof samples);
  for (int32_t type : {0, 1, 2}) {
    SCOPED_TRACE(type);
    VEK_Engine* source16 = op.source(header, pixels);
    const std::vector<uint8_t> bits = test::runImage(op, diffusion.engine(source16, type));
    ASSERT_EQ(bits.size(), 1u);
    // Only the first pixel is checked, as no error has reached it yet and the result is the same
    // for all three kernels. The next ones depend on how much error each kernel passes on.
    EXPECT_EQ(bits[0] & 0x80, 0x80);  // 32768 is set
  }
  expectNoError(manager);
}

struct RefusedInput {
  const char* name;
  uint16_t bits, channels;
  // Each flag changes one property of the header after the source is built.
  bool is_signed, palette, coded;
  test::Report report;
};
// The run-length case is reported by the line-to-line engine, the other three by the
// error-diffusion engine.
const RefusedInput kRefused[] = {
    {"ThreeChannels",
     8,
     3,
     false,
     false,
     false,
     {0x81000000u, "VEK_ErrorDiffusionEngine::initiate()", "vek_errordiffusionengine", 53}},
    {"Signed",
     8,
     1,
     true,
     false,
     false,
     {0x81000000u, "VEK_ErrorDiffusionEngine::initiate()", "vek_errordiffusionengine", 53}},
    {"Palette",
     8,
     1,
     false,
     true,
     false,
     {0x81000000u, "VEK_ErrorDiffusionEngine::initiate()", "vek_errordiffusionengine", 53}},
    {"RunLength",
     8,
     1,
     false,
     false,
     true,
     {0x81000000u, "VEK_ProcessLineToLineEngine::initiate()", "vek_processlinetolineengine", 52}},
};

class ErrorDiffusionRefusalTest : public ErrorDiffusionTest,
                                  public ::testing::WithParamInterface<RefusedInput> {};

TEST_P(ErrorDiffusionRefusalTest, EngineRefusesTheInput) {
  const RefusedInput& c = GetParam();
  VEK_Engine* in =
      source(8, 2, c.bits, c.channels,
             c.channels == 3 ? static_cast<const VEK_ColorType*>(VEK_ColorType_s_rgb::instance())
                             : VEK_ColorType_gray::instance());
  // The header is altered in place through the engine, so the input under test carries properties
  // the source was not created with.
  auto* h = const_cast<VEK_Header*>(in->header());
  if (c.is_signed) h->data_type(VEK_DataType_s_integer::instance());
  if (c.coded) h->encode_type(VEK_EncodeType_qv_rle::instance());
  static uint8_t table[6] = {0, 0, 0, 255, 255, 255};
  if (c.palette) {
    h->palette.bits = 8;
    h->palette.channels = 1;
    h->palette.entries = 6;
    // Six entries of one 8-bit channel fill the six bytes taken from the manager.
    h->palette.table = static_cast<uint8_t*>(manager.allocate(6));
    std::memcpy(h->palette.table, table, 6);
  }
  EXPECT_EQ(diffusion.engine(in, 0), nullptr);
  expectStatus(manager, c.report);
}

INSTANTIATE_TEST_SUITE_P(Inputs, ErrorDiffusionRefusalTest, ::testing::ValuesIn(kRefused),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace vek_errordiffusion_test
}  // namespace vek
