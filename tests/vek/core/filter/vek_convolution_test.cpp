// tests/vek/core/filter/vek_convolution_test.cpp - kernels and the convolution engines
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "support/vek_test_chain.h"
#include "support/vek_test_samples.h"
#include "vek/vek_filter.h"

namespace vek {
namespace convolution_test {

// The flag becomes the last argument of VEK_Convolution::engine(), so each test of
// ConvolutionArithTest runs once with double sums and once with fixed-point ones and expects the
// same bytes from both.
struct Arith {
  const char* name;
  bool fixed;
};
constexpr Arith kArith[] = {{"Double", false}, {"Fixed", true}};

/// Fills \p k (of \p manager) with \p values row by row.
void setKernel(VEK_Kernel<double>& k, const std::vector<double>& values) {
  // Row r, column j of a kernel sits at r * width + j. Nothing checks the count here, so values
  // must not hold more than width * height entries.
  for (uint64_t i = 0; i < values.size(); ++i) k.table()[i] = values[i];
}

// Builds the kernel and the engine inside the callback that runChain() calls with its manager and
// source engine. The kernel is a local of that callback and is destroyed when the engine is
// returned, so the engine must not depend on it while the lines are pulled.
test::Result convolve(const test::Image& in, std::vector<double> values, VEK_KernelAttr attr,
                      bool absolute, bool fixed) {
  return test::runChain(in, [&](VEK_Manager& m, VEK_Engine* up) {
    VEK_Kernel<double> k(&m, attr.width, attr.height, attr.x, attr.y);
    setKernel(k, values);
    return VEK_Convolution(&m).engine(up, k, absolute, fixed);
  });
}

// Sets only the size and the samples, one byte per pixel. Bits, channels and data type stay at the
// defaults of test::Image, so callers that need another type set it afterwards.
test::Image constant(uint64_t w, uint64_t h, uint8_t v) {
  test::Image im;
  im.width = w;
  im.height = h;
  im.data.assign(w * h, v);
  return im;
}

class ConvolutionArithTest : public ::testing::TestWithParam<Arith> {};

TEST_P(ConvolutionArithTest, BoxOfNinthsKeepsAConstantImage) {
  // 1/9 has no exact binary form, so the nine products of 100 only come close to 100 and the final
  // rounding has to restore it. The edge pixels reach 100 only because the border samples are
  // repeated; a border of zeros would darken them.
  const std::vector<double> box(9, 1.0 / 9);
  test::Result r = convolve(constant(7, 5, 100), box, {3, 3, 1, 1}, false, GetParam().fixed);
  EXPECT_EQ(r.code, 0u);
  EXPECT_EQ(r.data, std::vector<uint8_t>(35, 100));
}

TEST_P(ConvolutionArithTest, LaplacianOnAStep) {
  // Columns 0-2 are 0, columns 3-5 are 200; the outline copy repeats the edge columns.
  test::Image step = constant(6, 4, 0);
  // Three bytes from column 3 on turn the right half of each line to 200, which leaves the step
  // between columns 2 and 3.
  for (uint64_t y = 0; y < 4; ++y) std::memset(step.data.data() + y * 6 + 3, 200, 3);
  const std::vector<double> laplace = {0, -1, 0, -1, 4, -1, 0, -1, 0};
  // Column 3 gives 4 * 200 - 0 - 3 * 200 = 200. Column 2 gives 0 - 200 = -200, which clamps to 0.
  // Column 5 sees its own value repeated on the right, so 800 - 800 = 0.
  const std::vector<uint8_t> plain = {0, 0, 0, 200, 0, 0};
  // With the flag the -200 of column 2 becomes 200, because the magnitude is taken before the
  // clamp.
  const std::vector<uint8_t> magnitude = {0, 0, 200, 200, 0, 0};
  for (bool absolute : {false, true}) {
    test::Result r = convolve(step, laplace, {3, 3, 1, 1}, absolute, GetParam().fixed);
    // Stops the test on a short result, since the loop below slices lines by iterator and would
    // run past the end.
    ASSERT_EQ(r.data.size(), 24u);
    for (uint64_t y = 0; y < 4; ++y) {
      EXPECT_EQ(std::vector<uint8_t>(r.data.begin() + y * 6, r.data.begin() + y * 6 + 6),
                absolute ? magnitude : plain)
          << "line " << y << (absolute ? " with" : " without") << " the flag";
    }
  }
}

TEST_P(ConvolutionArithTest, RoundsHalfUpAndClamps) {
  // 1 x 2 kernel (0.5, 0.5): 3 and 4 give 3.5 -> 4; a weight of 2 clamps 200 to 255.
  test::Image im = constant(2, 1, 3);
  im.data[1] = 4;
  // The window covers the pixel and its right neighbour. The last pixel has none, so its 4 is
  // repeated and (4 + 4) / 2 stays 4.
  test::Result half = convolve(im, {0.5, 0.5}, {2, 1, 0, 0}, false, GetParam().fixed);
  EXPECT_EQ(half.data, (std::vector<uint8_t>{4, 4}));
  // 2 * 200 = 400 lies above the 8-bit range and has to stop at 255 instead of wrapping to 144.
  test::Result high = convolve(constant(2, 1, 200), {2.0}, {1, 1, 0, 0}, false, GetParam().fixed);
  EXPECT_EQ(high.data, (std::vector<uint8_t>{255, 255}));
}
INSTANTIATE_TEST_SUITE_P(Arithmetic, ConvolutionArithTest, ::testing::ValuesIn(kArith),
                         [](const auto& i) { return std::string(i.param.name); });

// One sample layout for the identity test; the name becomes the suffix of the generated test, so
// it must be unique and made of characters that gtest accepts.
struct Layout {
  const char* name;
  uint16_t bits, channels;
  const VEK_DataType* type;
};

class ConvolutionIdentityTest : public ::testing::TestWithParam<Layout> {};

// A single weight of 1 makes each sum equal to its sample, so a difference in the output points to
// sample reading, rounding, clamping or writing and not to the kernel.
TEST_P(ConvolutionIdentityTest, OneByOneKernelOfOneReproducesTheImage) {
  const Layout& l = GetParam();
  test::Image in = test::randomImage(9, 4, l.bits, l.channels, 5);
  in.type = l.type;
  // Random bytes can spell NaN or huge floats, so the float layout gets 36 values from -3.0 to
  // 5.75 instead. Steps of 0.25 are exact in binary, and the negative and fractional ones show
  // that nothing is clamped to 0 or rounded.
  if (l.type == VEK_DataType_floating::instance()) {
    std::vector<float> f(in.data.size() / 4);
    for (size_t i = 0; i < f.size(); ++i) f[i] = static_cast<float>(i) * 0.25f - 3.0f;
    in.data = test::sampleBytes(f);
  }
  for (bool fixed : {false, true}) {
    test::Result r = convolve(in, {1.0}, {1, 1, 0, 0}, false, fixed);
    EXPECT_EQ(r.code, 0u);
    EXPECT_EQ(r.data, in.data) << (fixed ? "fixed" : "double");
  }
}
INSTANTIATE_TEST_SUITE_P(
    Layouts, ConvolutionIdentityTest,
    ::testing::Values(Layout{"Gray8", 8, 1, VEK_DataType_u_integer::instance()},
                      Layout{"Rgb8", 8, 3, VEK_DataType_u_integer::instance()},
                      Layout{"Gray16", 16, 1, VEK_DataType_u_integer::instance()},
                      Layout{"Float", 32, 1, VEK_DataType_floating::instance()}),
    [](const auto& i) { return std::string(i.param.name); });

// The rule written out over 8- or 16-bit unsigned samples: the window's samples (borders
// repeated) times the coefficients, summed in double row by row, then rounded half up and
// clamped, or its magnitude taken first.
std::vector<uint8_t> referenceConvolution(const test::Image& in, const std::vector<double>& k,
                                          VEK_KernelAttr a, bool absolute) {
  // Only 8 and 16 bits are handled: whatever is not one byte wide is read from the 16-bit view and
  // limited to 65535.
  const uint64_t c = in.channels, bytes = in.bits / 8;
  const double top = bytes == 1 ? 255.0 : 65535.0;
  const std::vector<uint16_t> wide = test::samplesOf<uint16_t>(in.data);
  // The coordinates are signed because a window at the left or top edge starts before 0; the clamp
  // then repeats the nearest edge sample. The index counts samples, not bytes.
  auto sample = [&](int64_t x, int64_t y, uint64_t ch) {
    x = std::clamp<int64_t>(x, 0, static_cast<int64_t>(in.width) - 1);
    y = std::clamp<int64_t>(y, 0, static_cast<int64_t>(in.height) - 1);
    const uint64_t at = ((static_cast<uint64_t>(y) * in.width + static_cast<uint64_t>(x)) * c + ch);
    return static_cast<double>(bytes == 1 ? in.data[at] : wide[at]);
  };
  std::vector<uint16_t> out;
  for (uint64_t y = 0; y < in.height; ++y) {
    for (uint64_t x = 0; x < in.width; ++x) {
      for (uint64_t ch = 0; ch < c; ++ch) {
        double acc = 0;
        for (uint64_t r = 0; r < a.height; ++r) {
          for (uint64_t j = 0; j < a.width; ++j) {
            // The casts come before the subtraction, as unsigned values would wrap: with x = 0, j
            // = 0 and a.x = 1 the column is -1, which sample() clamps to 0. The kernel is applied
            // as stored, not mirrored.
            acc += sample(static_cast<int64_t>(x + j) - static_cast<int64_t>(a.x),
                          static_cast<int64_t>(y + r) - static_cast<int64_t>(a.y), ch) *
                   k[r * a.width + j];
          }
        }
        if (absolute) acc = std::fabs(acc);
        // The cast truncates, so adding 0.5 rounds half up: 3.5 becomes 4. A sum equal to top
        // gives top + 0.5 and still truncates to top, so no value overflows the sample.
        out.push_back(static_cast<uint16_t>(acc < 0 ? 0 : acc > top ? top : acc + 0.5));
      }
    }
  }
  if (bytes == 2) return test::sampleBytes(out);
  return std::vector<uint8_t>(out.begin(), out.end());
}

// The kernel must hold attr.width * attr.height values row by row, because referenceConvolution()
// indexes it without a check.
struct ExactCase {
  const char* name;
  uint16_t bits, channels;
  VEK_KernelAttr attr;
  std::vector<double> kernel;
  bool absolute;
};

// Whole coefficients and single taps, which are summed in integers or as one product:
// gray 3 x 3, other channel counts and widths, sums past both ends, taps off the origin.
const ExactCase kExact[] = {
    {"LineKernelGray8", 8, 1, {3, 3, 1, 1}, {-1, -1, 2, -1, 2, -1, 2, -1, -1}, false},
    {"LineKernelGray8Magnitude", 8, 1, {3, 3, 1, 1}, {2, -1, -1, -1, 2, -1, -1, -1, 2}, true},
    {"WholeRgb8", 8, 3, {3, 3, 1, 1}, {1, -2, 1, 3, -4, 0, 1, 2, -1}, true},
    {"WholeGray16", 16, 1, {3, 2, 0, 1}, {7, -3, 1, 0, 2, -6}, false},
    {"Whole3x3Gray16", 16, 1, {3, 3, 1, 1}, {1, -2, 1, 3, -4, 0, 1, 2, -1}, false},
    {"Whole3x3Gray16PastInt32", 16, 1, {3, 3, 1, 1}, {1, 0, 0, 0, 40000, -1, 0, 0, -3}, true},
    {"WholeRgb16Magnitude", 16, 3, {2, 2, 1, 0}, {-5, 1, 2, -1}, true},
    {"SingleTapGray8", 8, 1, {3, 3, 1, 1}, {0, 0, 0, 0, 1.37, 0, 0, 0, 0}, false},
    {"SingleOffOriginRgb8", 8, 3, {3, 3, 1, 1}, {0, 0, 0, 0, 0, 0, 0, 0, -0.61}, true},
    {"SingleNegativeGray8", 8, 1, {2, 1, 0, 0}, {0, -2.5}, false},
    {"SingleTapGray16", 16, 1, {3, 3, 1, 1}, {0, 0.73, 0, 0, 0, 0, 0, 0, 0}, false},
};

class ConvolutionExactTest : public ::testing::TestWithParam<ExactCase> {};

// Byte equality is a fair demand here. Whole coefficients times whole samples add up exactly in
// double in whatever order, and a single tap leaves one product with nothing to add. The 40000 tap
// can reach 40000 * 65535 = 2621400000, above the 32-bit signed limit of 2147483647, so a sum kept
// in 32 bits would show.
TEST_P(ConvolutionExactTest, SameAsTheDoubleSum) {
  const ExactCase& c = GetParam();
  const test::Image in = test::randomImage(23, 9, c.bits, c.channels, 17);
  test::Result r = convolve(in, c.kernel, c.attr, c.absolute, false);
  EXPECT_EQ(r.code, 0u);
  EXPECT_EQ(r.data, referenceConvolution(in, c.kernel, c.attr, c.absolute));
}
INSTANTIATE_TEST_SUITE_P(Kernels, ConvolutionExactTest, ::testing::ValuesIn(kExact),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(ConvolutionTest, FloatingDataIsClampedToTheFloatRangeOnly) {
  test::Image in;
  in.width = 2;
  in.height = 1;
  in.bits = 32;
  in.type = VEK_DataType_floating::instance();
  in.data = test::sampleBytes(std::vector<float>{-1.5f, 300.25f});
  test::Result r = convolve(in, {2.0}, {1, 1, 0, 0}, true, false);
  EXPECT_EQ(test::samplesOf<float>(r.data), (std::vector<float>{-3.0f, 600.5f}));
}

TEST(ConvolutionTest, RefusesOriginOutsideAndSignedData) {
  // A kernel one column wide has only column 0, so an origin of x = 1 lies outside it.
  test::Result outside = convolve(constant(3, 3, 1), {1.0}, {1, 1, 1, 0}, false, false);
  EXPECT_EQ(outside.code, 0x80800000u);
  for (bool fixed : {false, true}) {
    test::Image s = constant(3, 3, 1);
    // Size, samples and kernel would be accepted with unsigned data; the signed type alone causes
    // the refusal.
    s.type = VEK_DataType_s_integer::instance();
    test::TestManager manager;
    VEK_Header h(&manager);
    s.header(h);
    VEK_Engine* src = VEK_ReadMemory(&manager).engine(&h, s.data.data(), s.data.size(), nullptr);
    VEK_Kernel<double> k(&manager, 1, 1, 0, 0);
    k.table()[0] = 1;
    EXPECT_EQ(VEK_Convolution(&manager).engine(src, k, false, fixed), nullptr);
    // The last expected value depends on the arithmetic because the fixed and double branches each
    // report the refusal from their own place in the source. Moving code there changes these
    // values.
    test::expectStatus(
        manager, {0x81000000u, "VEK_Convolution::engine()", "vek_convolution", fixed ? 73 : 95});
    // Clears the first refusal so that the next check sees only the status of the null source.
    manager.reset();
    EXPECT_EQ(VEK_Convolution(&manager).engine(nullptr, k, false, fixed), nullptr);
    test::expectStatus(manager, {0x80800000u, "VEK_Convolution::engine()", "vek_convolution", 57});
    VEK_Status status(&manager);
    manager.terminate(status);
  }
}

TEST(KernelTest, AssignCopiesAttributesAndTable) {
  test::TestManager manager;
  VEK_Kernel<double> a(&manager, 2, 3, 1, 2);
  for (int i = 0; i < 6; ++i) a.table()[i] = i * 1.5;
  VEK_Kernel<double> b(&manager);
  ASSERT_TRUE(b.assign(a));
  EXPECT_EQ(b.width, 2u);
  EXPECT_EQ(b.height, 3u);
  EXPECT_EQ(b.x, 1u);
  EXPECT_EQ(b.y, 2u);
  // at() takes the row first: row 2, column 1 of a table two wide is entry 2 * 2 + 1 = 5, and 5 *
  // 1.5 = 7.5.
  EXPECT_EQ(b.at(2, 1), 7.5);
  // Different pointers show that assign() copies the entries into a table of its own, so the two
  // kernels do not share storage.
  EXPECT_NE(b.table(), a.table());
  VEK_Kernel<VEK_FixedReal> f(&manager);
  EXPECT_FALSE(f.assign(VEK_Kernel<VEK_FixedReal>(&manager)));  // no table to copy
  EXPECT_FALSE(f.is_valid());
}

}  // namespace convolution_test
}  // namespace vek
