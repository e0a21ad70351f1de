// tests/vek/core/colormatrix/vek_colormatrix_test.cpp - colour-matrix operators and engines
#include "vek/vek_colormatrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "support/vek_test_samples.h"
#include "support/vek_test_lines.h"

namespace vek {
namespace vek_colormatrix_test {

using test::drain;
using test::expectNoError;
using test::sampleBytes;
using test::samplesOf;

// The general and the 3x3 operator share the engine text and file, so a report with these two
// strings does not tell which of them ran. The operator texts below do.
constexpr const char* kEngineText = "VEK_ColorMatrixEngine::initiate()";
constexpr const char* kEngineFile = "vek_colormatrixengine_templ";
constexpr const char* kGeneralText = "VEK_ColorMatrix8xNbits::engine()";
constexpr const char* k3x3Text = "VEK_ColorMatrix3x3_8xNbits::engine()";

class ColorMatrixTest : public test::EngineTest {
 protected:
  // Builds an offset vector on the fixture's manager. The operators take offsets by pointer, with
  // null for none, so the tests keep the result in a local variable while the engine is built and
  // drained.
  VEK_Vector<double> vec(std::initializer_list<double> v) {
    VEK_Vector<double> out(&manager);
    for (double x : v) out.push_back(x);
    return out;
  }
};

// A rows x columns matrix of the values, row by row (matrices are not copied).
#define MATRIX(name, rows, columns, ...)              \
  VEK_Matrix<double> name(&manager, rows, columns);   \
  {                                                   \
    const double v_[] = {__VA_ARGS__};                \
    for (uint64_t i_ = 0; i_ < std::size(v_); ++i_) { \
      name.data()[i_] = v_[i_];                       \
    }                                                 \
  }

// Runs each case through the double and the fixed-point path and expects the same samples from
// both, so the two paths have to agree on clipping and rounding at these values.
TEST_F(ColorMatrixTest, ClipsAndRoundsIntegerSamplesInBothPaths) {
  struct Case {
    const char* name;
    double m, b;
    uint16_t bits;
    std::vector<uint16_t> in, out;
  };
  // Halves go up: 3 x 0.5 = 1.5 gives 2 and 255 x 0.5 = 127.5 gives 128. Results are clipped to
  // the sample range: 200 + 100 = 300 gives 255, 0 - 0.3 gives 0, and 40000 x 2 gives 65535. For 1
  // - 0.3 = 0.7 the result is 1, so the offset is added before rounding, not after.
  const Case cases[] = {
      {"Saturates", 1.0, 100, 8, {200, 0, 154, 155}, {255, 100, 254, 255}},
      {"HalvesRoundUp", 0.5, 0, 8, {3, 5, 1, 255}, {2, 3, 1, 128}},
      {"NegativeGivesZero", 1.0, -0.3, 8, {0, 1, 2}, {0, 1, 2}},
      {"SixteenBits", 0.5, 0, 16, {65535, 1, 0}, {32768, 1, 0}},
      {"SixteenBitsSaturate", 2.0, 0, 16, {40000, 32767}, {65535, 65534}},
  };
  for (const Case& c : cases) {
    for (bool fixed : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (fixed ? " fixed" : " double"));
      MATRIX(m, 1, 1, c.m);
      VEK_Vector<double> b = vec({c.b});
      std::vector<uint8_t> in;
      // A 16-bit sample goes in low byte first, 40000 = 0x9C40 as 0x40, 0x9C, and the loop over
      // the drained bytes joins them in the same order.
      for (uint16_t s : c.in) {
        in.push_back(static_cast<uint8_t>(s));
        if (c.bits == 16) in.push_back(static_cast<uint8_t>(s >> 8));
      }
      const VEK_Header& h = header(c.in.size(), 1, c.bits, 1);
      VEK_Engine* e =
          VEK_ColorMatrix8xNbits(&manager).engine(lines(h, in), m, nullptr, &b, nullptr, fixed);
      ASSERT_NE(e, nullptr);
      const std::vector<uint8_t> got = drain(e);
      std::vector<uint16_t> out;
      for (uint64_t i = 0; i < got.size(); i += c.bits / 8)
        out.push_back(c.bits == 8 ? got[i] : static_cast<uint16_t>(got[i] | got[i + 1] << 8));
      EXPECT_EQ(out, c.out);
      expectNoError(manager);
    }
  }
}

// Shows both uses of the offsets with an identity matrix. The input offset centres chroma: 128 -
// 128 = 0, 240 - 128 = 112, and 16 - 128 = -112 is clipped to 0. The output offset moves it back:
// 0 + 128 = 128. Luma has offset 0 and passes unchanged.
TEST_F(ColorMatrixTest, YCbCrOffsets) {
  MATRIX(identity, 3, 3, 1, 0, 0, 0, 1, 0, 0, 0, 1);
  VEK_Vector<double> centre = vec({0, -128, -128});
  VEK_Vector<double> back = vec({0, 128, 128});
  for (bool fixed : {false, true}) {
    SCOPED_TRACE(fixed);
    VEK_Engine* e = VEK_ColorMatrix3x3_8xNbits(&manager).engine(
        lines(
            header(2, 1, 8, 3, VEK_DataType_u_integer::instance(), VEK_ColorType_ycbcr::instance()),
            {16, 128, 128, 235, 240, 16}),
        identity, &centre, nullptr, nullptr, fixed);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(drain(e), (std::vector<uint8_t>{16, 0, 0, 235, 112, 0}));
    VEK_Engine* f = VEK_ColorMatrix3x3_8xNbits(&manager).engine(
        lines(header(1, 1, 8, 3), {16, 0, 0}), identity, nullptr, &back,
        VEK_ColorType_ycbcr::instance(), fixed);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->header()->color_type(), VEK_ColorType_ycbcr::instance());
    EXPECT_EQ(drain(f), (std::vector<uint8_t>{16, 128, 128}));
  }
  expectNoError(manager);
}

TEST_F(ColorMatrixTest, InputOffsetIsAddedBeforeTheMatrix) {
  // y = M (x + a) + b = [2 1] ((10, 20) + (1, -2)) + 3 = 22 + 18 + 3 = 43.
  MATRIX(m, 1, 2, 2, 1);
  VEK_Vector<double> a = vec({1, -2});
  VEK_Vector<double> b = vec({3});
  for (bool fixed : {false, true}) {
    VEK_Engine* e = VEK_ColorMatrix8xNbits(&manager).engine(
        lines(header(1, 1, 8, 2), {10, 20}), m, &a, &b, VEK_ColorType_gray::instance(), fixed);
    ASSERT_NE(e, nullptr);
    // The matrix has one row, so the two-channel input becomes a one-channel image. The colour
    // type has to change with it, here to gray.
    EXPECT_EQ(e->header()->channels, 1);
    EXPECT_EQ(drain(e), (std::vector<uint8_t>{43}));
  }
  expectNoError(manager);
}

// Columns match the input channels and rows the output channels. The first pixel gives 10 + 5, 20
// + 5 and 30 + 5. In the second, 250 + 10 = 260 is clipped to 255 and the two zeros become 10.
// Input pixels take four bytes and output pixels three, so the engine has to step through the two
// lines at different rates.
TEST_F(ColorMatrixTest, ThreeByFourWritesThreeSamplesPerPixel) {
  MATRIX(m, 3, 4, 1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1);  // adds the fourth channel
  const std::vector<uint8_t> in = {10, 20, 30, 5, 250, 0, 0, 10};
  const VEK_Header& h =
      header(2, 1, 8, 4, VEK_DataType_u_integer::instance(), VEK_ColorType_cmyk::instance());
  VEK_Engine* e = VEK_ColorMatrix8xNbits(&manager).engine(lines(h, in), m, nullptr, nullptr,
                                                          VEK_ColorType_s_rgb::instance(), false);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->header()->channels, 3);
  EXPECT_EQ(drain(e), (std::vector<uint8_t>{15, 25, 35, 255, 10, 10}));
  expectNoError(manager);
  // CMYK does not accept three channels, so the output needs a new colour type.
  EXPECT_EQ(
      VEK_ColorMatrix8xNbits(&manager).engine(lines(h, in), m, nullptr, nullptr, nullptr, false),
      nullptr);
  expectReport(0x80800000u, kEngineText, kEngineFile);
}

// Floating results may leave the range 0 to 1: 0.25 x 2 - 1 = -0.5 and 2 x 2 - 1 = 3 come out as
// they are. The values are exact in binary, so plain equality is enough.
TEST_F(ColorMatrixTest, FloatingSamplesAreNotClipped) {
  MATRIX(m, 1, 1, 2.0);
  VEK_Vector<double> b = vec({-1});
  VEK_Engine* e = VEK_ColorMatrix8xNbits(&manager).engine(
      lines(header(3, 1, 32, 1, VEK_DataType_floating::instance()),
            sampleBytes<float>({0.75f, 0.25f, 2.0f})),
      m, nullptr, &b, nullptr, true);  // fixed point is not used for floating data
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(samplesOf<float>(drain(e)), (std::vector<float>{0.5f, -0.5f, 3.0f}));
  // -4e300 is far beyond the range of float, so a detour through single precision would turn it
  // into infinity.
  VEK_Engine* d = VEK_ColorMatrix8xNbits(&manager).engine(
      lines(header(2, 1, 64, 1, VEK_DataType_floating::instance()),
            sampleBytes<double>({1.5, -4e300})),
      m, nullptr, nullptr, nullptr, false);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(samplesOf<double>(drain(d)), (std::vector<double>{3.0, -8e300}));
  expectNoError(manager);
}

// Each case goes through both operators. Signed samples are refused by the operator, before an
// engine reports anything. Unsigned 32-bit samples and offsets of the wrong length get as far as
// the engine's initiation. The 3 x 3 matrix needs three entries in either offset, and two has only
// two.
TEST_F(ColorMatrixTest, RefusesUnsupportedDataAndBadOffsets) {
  MATRIX(m, 3, 3, 1, 0, 0, 0, 1, 0, 0, 0, 1);
  VEK_Vector<double> two = vec({0, 0});
  struct Case {
    const char* name;
    uint16_t bits;
    const VEK_DataType* type;
    bool fixed;
    const VEK_Vector<double>* in;
    const VEK_Vector<double>* out;
    uint32_t code;
    // Used as a flag: a non-null value means that the operator reports the refusal, under its own
    // text, which the loop picks.
    const char* op_text;  // null: the engine's text
  };
  const VEK_DataType* s = VEK_DataType_s_integer::instance();
  const VEK_DataType* u = VEK_DataType_u_integer::instance();
  const Case cases[] = {
      {"SignedDouble", 8, s, false, nullptr, nullptr, 0x81000000u, ""},
      {"SignedFixed", 8, s, true, nullptr, nullptr, 0x81000000u, ""},
      {"Unsigned32Double", 32, u, false, nullptr, nullptr, 0x81000000u, nullptr},
      {"Unsigned32Fixed", 32, u, true, nullptr, nullptr, 0x81000000u, nullptr},
      {"ShortInputOffset", 8, u, false, &two, nullptr, 0x80800000u, nullptr},
      {"ShortOutputOffset", 8, u, true, nullptr, &two, 0x80800000u, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const VEK_Header& h = header(2, 1, c.bits, 3, c.type);
    // The data are zeros of the full plane size, so the refusal cannot come from a short input.
    const std::vector<uint8_t> in(h.plane_bytes());
    EXPECT_EQ(
        VEK_ColorMatrix3x3_8xNbits(&manager).engine(lines(h, in), m, c.in, c.out, nullptr, c.fixed),
        nullptr);
    if (c.op_text != nullptr)
      expectReport(c.code, k3x3Text, "vek_colormatrix3x3_8xnbits");
    else
      expectReport(c.code, kEngineText, kEngineFile);
    EXPECT_EQ(
        VEK_ColorMatrix8xNbits(&manager).engine(lines(h, in), m, c.in, c.out, nullptr, c.fixed),
        nullptr);
    if (c.op_text != nullptr)
      expectReport(c.code, kGeneralText, "vek_colormatrix8xnbits");
    else
      expectReport(c.code, kEngineText, kEngineFile);
  }
  EXPECT_EQ(VEK_ColorMatrix8xNbits(&manager).engine(nullptr, m, nullptr, nullptr, nullptr, false),
            nullptr);
  expectReport(0x80800000u, kGeneralText, "vek_colormatrix8xnbits");
  EXPECT_EQ(
      VEK_ColorMatrix3x3_8xNbits(&manager).engine(nullptr, m, nullptr, nullptr, nullptr, true),
      nullptr);
  expectReport(0x80800000u, k3x3Text, "vek_colormatrix3x3_8xnbits");
}

TEST_F(ColorMatrixTest, ThreeByThreeEngineNeedsThreeChannelsEachSide) {
  // The unrolled engine would read or write past the line with other shapes.
  MATRIX(m, 2, 2, 1, 0, 0, 1);
  for (bool fixed : {false, true}) {
    // The 2 x 2 matrix fits the two-channel input, so the shapes agree with each other. What is
    // refused is the count of two where the unrolled engine works with three.
    EXPECT_EQ(VEK_ColorMatrix3x3_8xNbits(&manager).engine(lines(header(2, 1, 8, 2), {1, 2, 3, 4}),
                                                          m, nullptr, nullptr, nullptr, fixed),
              nullptr);
    expectReport(0x80800000u, kEngineText, kEngineFile);
  }
}

// A YCbCr-style matrix on random 8-bit pixels: the double engines give the per-pixel
// formula, the fixed-point engines stay within one level of them.
TEST_F(ColorMatrixTest, FixedPointAgreesWithDoubleOnRandomPixels) {
  // The first row sums to 1 and the other two to 0. A gray pixel therefore keeps its value as luma
  // and gets chroma 128 from the offset.
  MATRIX(m, 3, 3, 0.299, 0.587, 0.114, -0.168736, -0.331264, 0.5, 0.5, -0.418688, -0.081312);
  const double bv[] = {0, 128, 128};
  VEK_Vector<double> b = vec({bv[0], bv[1], bv[2]});
  constexpr uint64_t kWidth = 61, kHeight = 7;
  std::vector<uint8_t> in(kWidth * kHeight * 3);
  // The fixed seed gives the same 61 x 7 pixels on each run.
  std::mt19937 random(22);
  for (auto& s : in) s = static_cast<uint8_t>(random());
  // White has to give 255, 128, 128 and black 0, 128, 128. Both put the first sample at an end of
  // its range, where a small error of the sum must not wrap around.
  in[0] = in[1] = in[2] = 255;  // extremes
  in[3] = in[4] = in[5] = 0;
  std::vector<uint8_t> want(in.size());
  for (uint64_t p = 0; p < kWidth * kHeight; ++p) {
    for (unsigned i = 0; i < 3; ++i) {
      double s = 0;
      for (unsigned j = 0; j < 3; ++j) s += m(i, j) * in[p * 3 + j];
      s += bv[i];
      // Clipping comes before the cast because converting a double outside the range of uint8_t is
      // undefined. After it the sum is at most 255, and floor(255 + 0.5) is still 255.
      want[p * 3 + i] = s < 0 ? 0 : s > 255 ? 255 : static_cast<uint8_t>(std::floor(s + 0.5));
    }
  }
  for (bool unrolled : {false, true}) {
    SCOPED_TRACE(unrolled);
    // Indexed by the fixed flag: got[0] holds the double result and got[1] the fixed-point one.
    std::vector<uint8_t> got[2];
    for (bool fixed : {false, true}) {
      const VEK_Header& h = header(kWidth, kHeight, 8, 3);
      VEK_Engine* e = unrolled ? VEK_ColorMatrix3x3_8xNbits(&manager).engine(
                                     lines(h, in), m, nullptr, &b, nullptr, fixed)
                               : VEK_ColorMatrix8xNbits(&manager).engine(lines(h, in), m, nullptr,
                                                                         &b, nullptr, fixed);
      ASSERT_NE(e, nullptr);
      got[fixed] = drain(e);
    }
    EXPECT_EQ(got[0], want);
    // An assertion that stops the test, since the loop below indexes got[1] up to the size of
    // want.
    ASSERT_EQ(got[1].size(), want.size());
    int worst = 0;
    for (uint64_t i = 0; i < want.size(); ++i)
      worst = std::max(worst, std::abs(int{got[1][i]} - int{got[0][i]}));
    // Fixed-point coefficients are approximations, so a sum close to a half may round to the
    // neighbouring level. A larger difference would mean a wrong coefficient, offset or shift.
    EXPECT_LE(worst, 1);
  }
  expectNoError(manager);
}

// Moves the point of failure through the setup one step at a time, for both paths and both
// operators. Each round must end either in a null engine with a memory error or in an engine that
// gives the right pixels; a half-built engine is not accepted.
TEST_F(ColorMatrixTest, RunsOutOfMemoryCleanly) {
  MATRIX(m, 3, 3, 0.5, 0.25, 0.25, 0, 1, 0, 0, 0, 1);
  VEK_Vector<double> a = vec({1, 2, 3});
  VEK_Vector<double> b = vec({4, 5, 6});
  for (bool fixed : {false, true}) {
    for (bool unrolled : {false, true}) {
      for (uint64_t n = 0; n < 12; ++n) {
        SCOPED_TRACE(n);
        VEK_Engine* src = lines(header(4, 2, 8, 3), std::vector<uint8_t>(24, 100));
        ASSERT_NE(src, nullptr);
        // Set after the source is built, so the failure falls on the operator and its engine and
        // not on the test's own input.
        manager.memory_manager().fail_after(n);
        VEK_Engine* e =
            unrolled ? VEK_ColorMatrix3x3_8xNbits(&manager).engine(src, m, &a, &b, nullptr, fixed)
                     : VEK_ColorMatrix8xNbits(&manager).engine(src, m, &a, &b, nullptr, fixed);
        // Switched off before the checks, because draining the engine may need memory too.
        manager.memory_manager().never_fail();
        if (e == nullptr) {
          // The mask drops the low 16 bits, which may vary with the place of the failure, and
          // compares the upper half of the code.
          EXPECT_EQ(static_cast<uint32_t>(manager.status().code()) & 0xFFFF0000u, 0x80010000u);
        } else {
          // (100 + 1) / 2 + (100 + 2) / 4 + (100 + 3) / 4 + 4 = 105.75; 102 + 5; 103 + 6
          std::vector<uint8_t> want;
          // Eight pixels for the 4 x 2 image. 105.75 rounds to 106, while 107 and 109 are already
          // whole.
          for (int p = 0; p < 8; ++p) want.insert(want.end(), {106, 107, 109});
          EXPECT_EQ(drain(e), want);
        }
        VEK_Status status(&manager);
        // Ends the round whether or not an engine was built, so that the next n starts afresh. The
        // matrix and the offsets were made before the loops and serve all rounds.
        manager.terminate(status);
      }
    }
  }
}

// The front operator returns its upstream when the work would change nothing: an identity matrix,
// no offsets and no new colour type. Otherwise it chooses between the 3x3 and the general
// operator.
TEST_F(ColorMatrixTest, FrontDropsIdentityAndPicksTheOperator) {
  MATRIX(identity, 3, 3, 1, 0, 0, 0, 1, 0, 0, 0, 1);
  VEK_Engine* src = lines(header(1, 1, 8, 3), {1, 2, 3});
  EXPECT_EQ(VEK_ColorMatrix(&manager).engine(src, identity, nullptr, nullptr, nullptr, true), src);
  EXPECT_EQ(VEK_ColorMatrix(&manager).engine(src, identity, nullptr, nullptr,
                                             VEK_ColorType_none::instance(), true),
            src);  // the input's own colour type
  // One step of double precision above 1 still counts as identity, so the comparison allows for
  // rounding errors in a computed matrix.
  identity(1, 1) = 1 + 2.220446049250313e-16;
  EXPECT_EQ(VEK_ColorMatrix(&manager).engine(src, identity, nullptr, nullptr, nullptr, false), src);
  // An offset vector prevents the shortcut even when its entries are zero: the front looks at
  // whether there is one, and a new engine comes back with the same pixels.
  VEK_Vector<double> zeros = vec({0, 0, 0});
  VEK_Engine* e = VEK_ColorMatrix(&manager).engine(src, identity, nullptr, &zeros, nullptr, false);
  ASSERT_NE(e, nullptr);
  EXPECT_NE(e, src);
  EXPECT_EQ(drain(e), (std::vector<uint8_t>{1, 2, 3}));
  expectNoError(manager);

  // 1 x 3 on three channels: the general operator, one output channel.
  MATRIX(mix, 1, 3, 0.25, 0.5, 0.25);
  // 0.25 x 100 + 0.5 x 200 + 0.25 x 40 = 25 + 100 + 10 = 135, without rounding.
  VEK_Engine* g =
      VEK_ColorMatrix(&manager).engine(lines(header(1, 1, 8, 3), {100, 200, 40}), mix, nullptr,
                                       nullptr, VEK_ColorType_gray::instance(), true);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(drain(g), (std::vector<uint8_t>{135}));
  expectNoError(manager);

  // Which operator ran shows in the report of data it refuses.
  const VEK_Header& signed3 = header(1, 1, 8, 3, VEK_DataType_s_integer::instance());
  // The zero offsets are needed here. Without them the near-identity matrix would be dropped, the
  // source returned, and the signed data never refused.
  EXPECT_EQ(VEK_ColorMatrix(&manager).engine(lines(signed3, {1, 2, 3}), identity, nullptr, &zeros,
                                             nullptr, false),
            nullptr);
  expectReport(0x81000000u, k3x3Text, "vek_colormatrix3x3_8xnbits");
  EXPECT_EQ(VEK_ColorMatrix(&manager).engine(lines(signed3, {1, 2, 3}), mix, nullptr, nullptr,
                                             nullptr, false),
            nullptr);
  expectReport(0x81000000u, kGeneralText, "vek_colormatrix8xnbits");
}

TEST_F(ColorMatrixTest, FrontRefusesMissingUpstreamAndWrongColumns) {
  MATRIX(mix, 1, 3, 0.25, 0.5, 0.25);
  EXPECT_EQ(VEK_ColorMatrix(&manager).engine(nullptr, mix, nullptr, nullptr, nullptr, false),
            nullptr);
  test::expectStatus(manager, {0x80800000u, "VEK_ColorMatrix::engine()", "vek_colormatrix", 52});
  manager.reset();
  // Three columns need three input channels and the source has one. The front reports this itself,
  // so neither of the operators behind it is named.
  EXPECT_EQ(VEK_ColorMatrix(&manager).engine(lines(header(1, 1, 8, 1), {1}), mix, nullptr, nullptr,
                                             nullptr, false),
            nullptr);
  test::expectStatus(manager, {0x80800000u, "VEK_ColorMatrix::engine()", "vek_colormatrix", 61});
}

// Truncation differs from rounding and from floor in the chosen values. With 12 fraction bits,
// 1224.67 gives 1224 where rounding would give 1225, and -1409.43 gives -1409 where floor would
// give -1410.
TEST_F(ColorMatrixTest, FixedMatrixTruncatesTowardZero) {
  MATRIX(m, 1, 3, 0.298992944, -0.3441, 1.0);
  // Starts as 2 x 2 on purpose: the function has to give the target the shape of m, here 1 x 3.
  VEK_Matrix<VEK_FixedReal> fixed(&manager, 2, 2);
  ASSERT_TRUE(VEK_ColorMatrix::fixed_matrix(m, fixed));
  EXPECT_EQ(fixed.rows(), 1u);
  EXPECT_EQ(fixed.columns(), 3u);
#if defined(VEK_FIXED32) && VEK_FIXED32
  // x 4096: 1224.67... and -1409.43...
  const int64_t want[] = {1224, -1409, 4096};
#else
  // x 2^24: 5,016,269.2... and -5,773,040.03...
  const int64_t want[] = {5016269, -5773040, 16777216};
#endif
  for (uint32_t c = 0; c < 3; ++c) EXPECT_EQ(fixed(0, c).raw(), want[c]) << c;
  MATRIX(big, 4, 4, 1);
  // A 4 x 4 result needs more room than the matrix has used so far, so the first allocation fails.
  // The target must then be empty, with no old coefficients left under a wrong shape.
  manager.memory_manager().fail_after(0);
  EXPECT_FALSE(VEK_ColorMatrix::fixed_matrix(big, fixed));
  EXPECT_EQ(fixed.rows(), 0u);
  EXPECT_EQ(fixed.columns(), 0u);
}

}  // namespace vek_colormatrix_test
}  // namespace vek
