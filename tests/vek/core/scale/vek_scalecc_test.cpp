// tests/vek/core/scale/vek_scalecc_test.cpp - cubic-convolution scaling in both number types
// The weights, the 2x mapping and the clamped overshoot are checked against the values worked
// out by hand; random sizes and ratios are checked against a one-dimensional reference of the
// kernel, mapping and rounding written out here, in double and in the build's fixed point.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/scale/share/vek_scaleheightccengine.h"
#include "core/scale/share/vek_scalewidthccengine.h"
#include "core/scale/source/vek_scaleheightireengine.h"
#include "core/scale/source/vek_scalewidthire8xnbitsengine.h"
#include "support/vek_test_chain.h"
#include "support/vek_test_lines.h"
#include "support/vek_test_samples.h"
#include "vek/vek_scale.h"

namespace vek {
namespace vek_scalecc_test {

using test::drain;

// These pointers are set during dynamic initialisation, which follows the order of definition
// within a file. They must stay above kRefusals, which copies them.
const VEK_DataType* kU = VEK_DataType_u_integer::instance();
const VEK_DataType* kS = VEK_DataType_s_integer::instance();
const VEK_DataType* kF = VEK_DataType_floating::instance();

constexpr int kFraction = VEK_FixedReal::kFractionBits;
// The fixed-point value of 1.0. The weights of one position have to add up to exactly this number.
constexpr int64_t kOne = int64_t{1} << kFraction;

// ---- the reference --------------------------------------------------------------------

struct Weights {
  // In order of position: w[j] multiplies the sample at image position b - 3 + j in refPass().
  double w[4];
};

// The kernel with parameter a at fraction t; w1 is the remainder.
Weights refWeights(double t, double a) {
  // Worked for t = 0.25 and a = -1, where u = 0.75: w0 = -0.1875 * 0.75 = -0.140625, w2 = -1.1875
  // * -0.25 = 0.296875, w3 = -0.1875 * 0.25 = -0.046875, which leaves w1 = 0.890625.
  const double u = 1 - t;
  Weights k;
  k.w[0] = ((t - 1) * t) * (a * (t - 1));
  k.w[2] = ((a + 2) * u * u - u - 1) * (u - 1);
  k.w[3] = (u * (-t)) * (a * (-t));
  k.w[1] = 1 - k.w[0] - k.w[2] - k.w[3];
  return k;
}

// Raw fixed-point weights: w0, w2, w3 rounded half away from zero, w1 the remainder.
void refFixedWeights(const Weights& k, int64_t* raw) {
  for (int i : {0, 2, 3}) {
    // The cast cuts towards zero, so the added half must carry the sign of the weight. With 12
    // fraction bits -0.140625 becomes -576.5 and then -576; a zero weight becomes -0.5 and then 0.
    raw[i] = static_cast<int64_t>(k.w[i] * static_cast<double>(kOne) + (k.w[i] > 0 ? 0.5 : -0.5));
  }
  // Taking the remainder keeps the sum at kOne whatever the other three rounded to. Rounding w1 on
  // its own could miss it by a few units, and flat areas could then change their value.
  raw[1] = kOne - raw[0] - raw[2] - raw[3];
}

struct Range {
  // Chooses the rounding rule in refPass() as well as describing the limits.
  bool is_unsigned;
  int64_t min, max;
};

int64_t clampTo(int64_t v, const Range& r) { return v < r.min ? r.min : v > r.max ? r.max : v; }

struct Plane {
  uint64_t width = 0, height = 0, channels = 1;
  std::vector<int64_t> v;  // samples, line by line
  std::vector<bool> half;  // the double sum lay at (or next to) an exact half
  // Channels are interleaved: with width 5 and 3 channels, x = 2, y = 1, c = 0 is entry (5 + 2) *
  // 3 = 21. Nothing checks the bounds, so callers must hold x and y inside the plane.
  int64_t at(uint64_t x, uint64_t y, uint64_t c) const { return v[(y * width + x) * channels + c]; }
};

// One pass of the reference along x (\p horizontal) or y to \p size positions.
Plane refPass(const Plane& in, bool horizontal, uint64_t size, bool fixed, const Range& range) {
  const uint64_t n = horizontal ? in.width : in.height;
  Plane out;
  out.width = horizontal ? size : in.width;
  out.height = horizontal ? in.height : size;
  out.channels = in.channels;
  out.v.resize(out.width * out.height * out.channels);
  out.half.assign(out.v.size(), false);
  const double f = static_cast<double>(n) / static_cast<double>(size);
  // The centre of output position i lies at (i + 0.5) * f - 0.5 in the input; adding 2 makes the
  // whole part of p the last of the four taps. For 5 to 10 positions f is 0.5 and p starts at
  // 1.75, so b = 1, t = 0.75 and the taps are -2 to 1.
  double p = 0.5 * f + 1.5;
  // p is summed step by step, so its rounding error builds up along the line. Computing it afresh
  // from i could shift weights slightly and turn results that lie near a half.
  for (uint64_t i = 0; i < size; ++i, p += f) {
    const auto b = static_cast<uint64_t>(p);
    const Weights k = refWeights(p - static_cast<double>(b), -1.0);
    int64_t raw[4];
    refFixedWeights(k, raw);
    uint64_t tap[4];  // image positions b - 3 .. b, held inside the image
    for (int j = 0; j < 4; ++j) {
      // Signed arithmetic is needed because b - 3 can be negative: b = 1 gives -2, which the next
      // line turns into position 0. In unsigned numbers it would wrap and pick the last position
      // instead.
      const int64_t q = static_cast<int64_t>(b) - 3 + j;
      tap[j] = q < 0 ? 0 : q >= static_cast<int64_t>(n) ? n - 1 : static_cast<uint64_t>(q);
    }
    const uint64_t lines = horizontal ? in.height : in.width;
    for (uint64_t l = 0; l < lines; ++l) {
      for (uint64_t c = 0; c < in.channels; ++c) {
        int64_t s[4];
        // l runs across the direction of the pass, so it stands for y in a width pass and for x in
        // a height pass.
        for (int j = 0; j < 4; ++j) s[j] = horizontal ? in.at(tap[j], l, c) : in.at(l, tap[j], c);
        int64_t v = 0;
        bool half = false;
        if (fixed) {
          // Samples of 16 bits times weights with up to 24 fraction bits stay far below the limit
          // of 64 bits, so the sum cannot overflow.
          const int64_t sum = raw[0] * s[0] + raw[1] * s[1] + raw[2] * s[2] + raw[3] * s[3];
          const int64_t h = kOne / 2;
          if (range.is_unsigned) {
            v = sum < 0 ? 0 : (sum + h) >> kFraction;
          } else {
            // Negative sums are rounded on their magnitude, h - sum being |sum| + h, so halves
            // move away from zero: -64.5 gives -65. Adding h and shifting directly would give -64.
            v = sum > 0 ? (sum + h) >> kFraction : sum < 0 ? -((h - sum) >> kFraction) : 0;
          }
        } else {
          // The width pass sums the four products; the height pass works around s1.
          const double d0 = static_cast<double>(s[0]), d1 = static_cast<double>(s[1]);
          const double d2 = static_cast<double>(s[2]), d3 = static_cast<double>(s[3]);
          // Both forms are equal on paper because the weights sum to 1, but their last bits differ
          // in double. Swapping them could change a result next to a half.
          const double sum =
              horizontal ? k.w[0] * d0 + k.w[1] * d1 + k.w[2] * d2 + k.w[3] * d3
                         : d1 + k.w[0] * (d0 - d1) + k.w[2] * (d2 - d1) + k.w[3] * (d3 - d1);
          // So close to a half, a tiny difference in the order of operations decides which way the
          // value goes. The mark lets the property test accept a neighbouring level at this sample
          // alone.
          half = std::fabs(sum - std::floor(sum) - 0.5) < 1e-6;
          if (range.is_unsigned) {
            // A negative sum is caught before the cast, which cuts towards zero and therefore
            // rounds correctly for non-negative values.
            v = sum < 0 ? 0 : static_cast<int64_t>(sum + 0.5);
          } else {
            v = static_cast<int64_t>(sum > 0 ? sum + 0.5 : sum - 0.5);
          }
        }
        const uint64_t x = horizontal ? i : l, y = horizontal ? l : i;
        const uint64_t at = (y * out.width + x) * out.channels + c;
        // Clamping follows rounding, because the negative outer weights can push a sum past either
        // end of the range.
        out.v[at] = clampTo(v, range);
        out.half[at] = half;
      }
    }
  }
  return out;
}

// ---- images ---------------------------------------------------------------------------

struct Layout {
  const char* name;
  // The helpers below know two sample sizes: 8 bits, and everything else handled as 16. A new
  // layout of another depth would need changes in imageOf() and samplesOf().
  uint16_t bits, channels;
  bool is_signed;
};

Range rangeOf(const Layout& l) {
  // For 8 bits this gives 0 to 255 here and -128 to 127 in the signed case below.
  if (!l.is_signed) return {true, 0, (int64_t{1} << l.bits) - 1};
  return {false, -(int64_t{1} << (l.bits - 1)), (int64_t{1} << (l.bits - 1)) - 1};
}

test::Image imageOf(const Plane& p, const Layout& l) {
  test::Image im;
  im.width = p.width;
  im.height = p.height;
  im.bits = l.bits;
  im.channels = l.channels;
  im.type = l.is_signed ? kS : kU;
  for (int64_t s : p.v) {
    if (l.bits == 8) {
      // The narrowing keeps the two's complement bits, so -1 is stored as 255; samplesOf() undoes
      // this with a signed cast of the same width.
      im.data.push_back(static_cast<uint8_t>(s));
    } else {
      const auto v = static_cast<uint16_t>(s);
      const auto bytes = test::sampleBytes(std::vector<uint16_t>{v});
      im.data.insert(im.data.end(), bytes.begin(), bytes.end());
    }
  }
  return im;
}

std::vector<int64_t> samplesOf(const std::vector<uint8_t>& d, const Layout& l) {
  std::vector<int64_t> out;
  if (l.bits == 8) {
    // The cast to int8_t has to come before widening: byte 255 becomes -1 through it, and would
    // stay 255 without it.
    for (uint8_t b : d) out.push_back(l.is_signed ? static_cast<int8_t>(b) : b);
  } else {
    for (uint16_t s : test::samplesOf<uint16_t>(d)) {
      out.push_back(l.is_signed ? static_cast<int16_t>(s) : s);
    }
  }
  return out;
}

// Runs \p im (any channel count, no colour type) through \p step and drains the result.
test::Result runScale(const test::Image& im, const test::Step& step) {
  test::Result r;
  test::TestManager manager;
  VEK_Header h(&manager);
  test::setHeader(h, im.width, im.height, im.bits, im.channels, im.type);
  VEK_Engine* end = step(manager, test::Lines(&manager).engine(h, im.data));
  // A refused step leaves built false and the data empty, so callers check built before they look
  // at the samples.
  if (end != nullptr) {
    r.built = true;
    r.width = end->header()->width;
    r.height = end->header()->height;
    r.data = drain(end);
  }
  // The code is read after draining and terminate(), so an error raised while lines are being
  // produced counts too, not just one from building the chain. The result holds its own copy of
  // size and data, since the manager ends with this function.
  VEK_Status status(&manager);
  manager.terminate(status);
  r.code = static_cast<uint32_t>(status.code());
  return r;
}

Plane randomPlane(uint64_t w, uint64_t h, const Layout& l, std::mt19937& random) {
  Plane p;
  p.width = w;
  p.height = h;
  p.channels = l.channels;
  const Range r = rangeOf(l);
  std::uniform_int_distribution<int64_t> sample(r.min, r.max);
  for (uint64_t i = 0; i < w * h * l.channels; ++i) p.v.push_back(sample(random));
  return p;
}

// A new size for ratio 0.1 .. 8, enlarging or reducing.
uint64_t newSize(uint64_t old, std::mt19937& random) {
  // Drawing the logarithm evenly gives shrinking and enlarging by the same factor equal weight;
  // drawing the ratio itself would make most cases enlargements.
  std::uniform_real_distribution<double> ratio(std::log(0.1), std::log(8.0));
  const double s = std::round(static_cast<double>(old) * std::exp(ratio(random)));
  // Two positions at ratio 0.1 round to 0, a size the passes refuse, so the result is held at 1 or
  // more.
  return s < 1 ? 1 : static_cast<uint64_t>(s);
}

const Layout kLayouts[] = {{"U8Gray", 8, 1, false},   {"U8Rgb", 8, 3, false},
                           {"U8Cmyk", 8, 4, false},   {"S8TwoChannels", 8, 2, true},
                           {"U16Gray", 16, 1, false}, {"S16Rgb", 16, 3, true}};

class ScaleCCPropertyTest : public ::testing::TestWithParam<Layout> {};

// Each pass against the reference over random sizes and ratios: double equal but for
// exact halves, fixed point equal to its integer reference and within one level of double.
TEST_P(ScaleCCPropertyTest, PassesFollowTheReference) {
  const Layout& l = GetParam();
  const Range range = rangeOf(l);
  // The seed depends on the layout alone, so a failing round comes back on the next run of the
  // same build.
  std::mt19937 random(7 + l.bits + l.channels);
  // Sides start at 2 because a single pixel or line is scaled by nearest neighbour and would not
  // follow this reference.
  std::uniform_int_distribution<uint64_t> side(2, 40);
  for (int round = 0; round < 24; ++round) {
    const bool horizontal = round % 2 == 0;
    const Plane in = randomPlane(side(random), side(random), l, random);
    const uint64_t old = horizontal ? in.width : in.height;
    uint64_t size = newSize(old, random);
    // Makes sure that each round really changes the size: an unchanged one would not exercise the
    // kernel. The replacement, old + 3, is neither 1 nor the old size.
    if (size == old || size == 1) size = old + 3;
    const test::Image im = imageOf(in, l);
    for (bool fixed : {false, true}) {
      test::Result r = runScale(im, [&](VEK_Manager& m, VEK_Engine* up) {
        return horizontal ? VEK_ScaleWidthCC(&m).engine(up, size, fixed, -1.0)
                          : VEK_ScaleHeightCC(&m).engine(up, size, fixed, -1.0);
      });
      SCOPED_TRACE(std::to_string(in.width) + "x" + std::to_string(in.height) + " to " +
                   std::to_string(size) + (horizontal ? " wide" : " high") +
                   (fixed ? " fixed" : " double"));
      ASSERT_TRUE(r.built);
      ASSERT_EQ(r.code, 0u);
      const std::vector<int64_t> got = samplesOf(r.data, l);
      const Plane want = refPass(in, horizontal, size, fixed, range);
      ASSERT_EQ(got.size(), want.v.size());
      // The fixed-point run is also measured against the double reference, so that an error shared
      // by the engine and the integer reference would still show.
      const Plane real = fixed ? refPass(in, horizontal, size, false, range) : want;
      for (size_t i = 0; i < got.size(); ++i) {
        if (fixed) {
          ASSERT_EQ(got[i], want.v[i]) << i;
          if (l.bits == 8) {
            // Limited to 8 bits because the weight error grows with the sample. With 12 fraction
            // bits a weight is off by up to 1/8192, which is about 0.03 of a level at 255 but
            // about 8 levels at 65535.
            ASSERT_LE(std::abs(got[i] - real.v[i]), 1) << i;
          }
        } else if (want.half[i]) {
          ASSERT_LE(std::abs(got[i] - want.v[i]), 1) << i;
        } else {
          ASSERT_EQ(got[i], want.v[i]) << i;
        }
      }
    }
  }
}

TEST_P(ScaleCCPropertyTest, ConstantImageStaysConstant) {
  const Layout& l = GetParam();
  const Range range = rangeOf(l);
  std::mt19937 random(11 + l.bits * l.channels);
  std::uniform_int_distribution<uint64_t> side(2, 30);
  std::uniform_int_distribution<int64_t> value(range.min, range.max);
  for (int round = 0; round < 12; ++round) {
    Plane in;
    in.width = side(random);
    in.height = side(random);
    in.channels = l.channels;
    // The first two rounds use the ends of the range, where a weight sum slightly off 1 would run
    // into clamping or overflow; later rounds draw a value at random.
    const int64_t v = round == 0 ? range.max : round == 1 ? range.min : value(random);
    in.v.assign(in.width * in.height * l.channels, v);
    // Unlike the test above, this one keeps sizes of 1 and unchanged sizes, since a constant image
    // must survive every path that VEK_ScaleCC can choose.
    const uint64_t w = newSize(in.width, random), h = newSize(in.height, random);
    for (bool fixed : {false, true}) {
      test::Result r = runScale(imageOf(in, l), [&](VEK_Manager& m, VEK_Engine* up) {
        return VEK_ScaleCC(&m).engine(up, w, h, fixed);
      });
      ASSERT_TRUE(r.built);
      ASSERT_EQ(r.code, 0u);
      EXPECT_EQ(r.width, w);
      EXPECT_EQ(r.height, h);
      // Equality is exact for fixed point as well: four equal samples s add up to s * kOne, which
      // shifts back to s without any remainder.
      EXPECT_EQ(samplesOf(r.data, l), std::vector<int64_t>(w * h * l.channels, v))
          << in.width << "x" << in.height << " to " << w << "x" << h << (fixed ? " fixed" : "");
    }
  }
}
INSTANTIATE_TEST_SUITE_P(Layouts, ScaleCCPropertyTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- goldens --------------------------------------------------------------------------

class ScaleCCTest : public test::EngineTest {};

TEST_F(ScaleCCTest, WeightsAtAQuarterAndAHalf) {
  double w[4];
  // Both fractions give weights that are exact in binary, such as -9/64 for w[0], so the expected
  // decimals carry no rounding of their own.
  VEK_CCNumber<double>::weights(0.25, -1.0, w);
  EXPECT_DOUBLE_EQ(w[0], -0.140625);
  EXPECT_DOUBLE_EQ(w[1], 0.890625);
  EXPECT_DOUBLE_EQ(w[2], 0.296875);
  EXPECT_DOUBLE_EQ(w[3], -0.046875);
  VEK_CCNumber<double>::weights(0.5, -1.0, w);
  EXPECT_DOUBLE_EQ(w[0], -0.125);
  EXPECT_DOUBLE_EQ(w[1], 0.625);
  EXPECT_DOUBLE_EQ(w[2], 0.625);
  EXPECT_DOUBLE_EQ(w[3], -0.125);

  VEK_FixedReal f[4];
  VEK_CCNumber<VEK_FixedReal>::weights(0.25, -1.0, f);
#if defined(VEK_FIXED32) && VEK_FIXED32
  // Each entry is the weight above times 4096, as in 0.890625 * 4096 = 3648, and the four add up
  // to 4096, the fixed-point one.
  const int64_t want[4] = {-576, 3648, 1216, -192};  // x 2^12
#else
  const int64_t want[4] = {-2359296, 14942208, 4980736, -786432};  // x 2^24
#endif
  for (int k = 0; k < 4; ++k) EXPECT_EQ(f[k].raw(), want[k]) << k;
}

TEST_F(ScaleCCTest, DoublingTheWidthAlternatesThreeQuartersAndAQuarter) {
  VEK_Engine* e = VEK_ScaleWidthCC(&manager).engine(
      lines(header(5, 1, 8, 3, kU), std::vector<uint8_t>(15, 9)), 10, false, -1.0);
  // The cast pins down the sample and number types and gives access to the weight table, which is
  // checked directly, so the chain need not be drained.
  auto* cc = dynamic_cast<VEK_ScaleWidthCCEngine<unsigned char, double>*>(e);
  ASSERT_NE(cc, nullptr);
  // At t = 0.75 the weights are those of t = 0.25 in reverse order.
  const double quarter[4] = {-0.140625, 0.890625, 0.296875, -0.046875};
  for (uint64_t i = 0; i < 10; ++i) {
    const auto& entry = cc->table()[i];
    // Position 1.75 + 0.5 i: padded taps from floor - 1, three samples a pixel.
    EXPECT_EQ(entry.offset, ((7 + 2 * i) / 4 - 1) * 3) << i;
    for (int k = 0; k < 4; ++k) {
      // Even positions have the fraction 0.75 and odd ones 0.25, because every step adds half a
      // pixel to 1.75.
      EXPECT_DOUBLE_EQ(entry.w[k], i % 2 == 0 ? quarter[3 - k] : quarter[k]) << i << " " << k;
    }
  }
  test::expectNoError(manager);
}

struct Step {
  const char* name;
  bool horizontal, fixed, is_signed;
};

const Step kSteps[] = {
    {"WidthDouble", true, false, false},   {"WidthFixed", true, true, false},
    {"HeightDouble", false, false, false}, {"HeightFixed", false, true, false},
    {"WidthSigned", true, false, true},    {"HeightSignedFixed", false, true, true}};

class ScaleCCStepTest : public test::EngineTest, public ::testing::WithParamInterface<Step> {};

// A step of four low and four high samples doubled: the sums next to it are about -36
// (-11.95 and -35.86) and 291 (290.86 and 266.95), written as the range's ends; in between
// 63.75 and 191.25 (unsigned) or -64.25 and 63.25 (signed).
TEST_P(ScaleCCStepTest, OvershootIsClamped) {
  // Output 7 lies at 1.75 + 3.5 = 5.25, so its taps are 2 to 5 with two low and two high samples.
  // The high ones weigh 0.296875 - 0.046875 = 0.25, which gives 63.75 and rounds to 64. Output 8
  // mirrors this with 0.75, giving 191.25 and 191.
  const Step& c = GetParam();
  const int lo = c.is_signed ? -128 : 0, hi = c.is_signed ? 127 : 255;
  std::vector<uint8_t> in;
  for (int i = 0; i < 8; ++i) in.push_back(static_cast<uint8_t>(i < 4 ? lo : hi));
  VEK_Header& h = header(c.horizontal ? 8 : 1, c.horizontal ? 1 : 8, 8, 1, c.is_signed ? kS : kU);
  VEK_Engine* up = lines(h, in);
  VEK_Engine* e = c.horizontal ? VEK_ScaleWidthCC(&manager).engine(up, 16, c.fixed, -1.0)
                               : VEK_ScaleHeightCC(&manager).engine(up, 16, c.fixed, -1.0);
  ASSERT_NE(e, nullptr);
  std::vector<int> want(7, lo);
  want.push_back(c.is_signed ? -64 : 64);
  want.push_back(c.is_signed ? 63 : 191);
  want.insert(want.end(), 7, hi);
  std::vector<int> got;
  // Signed bytes are widened through int8_t, otherwise a stored -128 would be compared as 128.
  for (uint8_t b : drain(e)) got.push_back(c.is_signed ? static_cast<int8_t>(b) : b);
  EXPECT_EQ(got, want);
  test::expectNoError(manager);
}
INSTANTIATE_TEST_SUITE_P(Passes, ScaleCCStepTest, ::testing::ValuesIn(kSteps),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(ScaleCCTest, OrderOfThePassesAndNumberType) {
  auto source = [&](uint16_t bits) {
    return lines(header(6, 6, bits, 1), std::vector<uint8_t>(36 * bits / 8, 1));
  };
  // A shrinking height runs first: the pipe end is the width pass.
  VEK_Engine* shrink = VEK_ScaleCC(&manager).engine(source(8), 9, 4);
  // The engine returned is the one that runs last, so its type reveals the order: the height
  // shrinks from 6 to 4 before the width grows to 9.
  EXPECT_NE((dynamic_cast<VEK_ScaleWidthCCEngine<unsigned char, VEK_FixedReal>*>(shrink)), nullptr);
  VEK_Engine* grow = VEK_ScaleCC(&manager).engine(source(8), 3, 8);
  EXPECT_NE((dynamic_cast<VEK_ScaleHeightCCEngine<unsigned char, VEK_FixedReal>*>(grow)), nullptr);
  // 16 bits run on double, 8 bits on fixed point; an explicit choice holds.
  VEK_ScaleCC cc(&manager);
  // Calling through the base class shows that the automatic choice of number type also works for
  // code that knows just this interface.
  VEK_ScaleUsingFixedReal& front = cc;
  VEK_Engine* wide = front.engine(source(16), 9, 6);
  EXPECT_NE((dynamic_cast<VEK_ScaleWidthCCEngine<unsigned short int, double>*>(wide)), nullptr);
  VEK_Engine* forced = VEK_ScaleCC(&manager).engine(source(16), 9, 6, true);
  EXPECT_NE((dynamic_cast<VEK_ScaleWidthCCEngine<unsigned short int, VEK_FixedReal>*>(forced)),
            nullptr);
  // The type of the fourth argument selects the overload: a bool sets the number type, a double
  // sets the kernel parameter. With the parameter given, 8-bit data still runs on fixed point.
  VEK_Engine* param = VEK_ScaleCC(&manager).engine(source(8), 6, 7, -0.5);
  EXPECT_NE((dynamic_cast<VEK_ScaleHeightCCEngine<unsigned char, VEK_FixedReal>*>(param)), nullptr);
  test::expectNoError(manager);
}

TEST_F(ScaleCCTest, SameSizeAndOneDimension) {
  VEK_Engine* up = lines(header(6, 4, 8, 1), std::vector<uint8_t>(24, 3));
  // Read after the source is built, so that the comparison covers the same-size call alone and
  // shows that it allocates nothing.
  const uint64_t before = manager.memory_manager().allocations();
  EXPECT_EQ(VEK_ScaleCC(&manager).engine(up, 6, 4), up);
  EXPECT_EQ(manager.memory_manager().allocations(), before);
  // Only the width changes: one width engine reading the source.
  VEK_Engine* e = VEK_ScaleCC(&manager).engine(up, 9, 4);
  EXPECT_NE((dynamic_cast<VEK_ScaleWidthCCEngine<unsigned char, VEK_FixedReal>*>(e)), nullptr);
  EXPECT_EQ(drain(e), std::vector<uint8_t>(36, 3));
  test::expectNoError(manager);
}

TEST_F(ScaleCCTest, OnePixelOrOneLineGoesToNearestNeighbour) {
  // 1 x 3 to 4 x 3: a whole multiple, so every pixel four times.
  VEK_Engine* column = lines(header(1, 3, 8, 1), {1, 2, 3});
  VEK_Engine* wide = VEK_ScaleWidthCC(&manager).engine(column, 4, true, -1.0);
  // The nearest-neighbour engine is chosen although fixed point was asked for, and likewise below
  // although double was, so the number type has no say for a single pixel or line.
  EXPECT_NE(dynamic_cast<VEK_ScaleWidthIRE8xNBitsEngine<unsigned char>*>(wide), nullptr);
  EXPECT_EQ(drain(wide), (std::vector<uint8_t>{1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3}));
  VEK_Engine* row = lines(header(2, 1, 8, 1), {5, 6});
  VEK_Engine* high = VEK_ScaleHeightCC(&manager).engine(row, 3, false, -1.0);
  EXPECT_NE(dynamic_cast<VEK_ScaleHeightIREEngine*>(high), nullptr);
  EXPECT_EQ(drain(high), (std::vector<uint8_t>{5, 6, 5, 6, 5, 6}));
  test::expectNoError(manager);
}

// Lines skipped downstream: the lines read afterwards are those of a full run.
TEST_F(ScaleCCTest, SkippedLinesLeaveTheOthersUnchanged) {
  test::Image im = test::randomImage(7, 13, 8, 1, 3);
  for (bool horizontal : {true, false}) {
    for (uint64_t size : {5u, 31u}) {
      auto build = [&]() {
        VEK_Engine* up = lines(header(7, 13, 8, 1), im.data);
        return horizontal ? VEK_ScaleWidthCC(&manager).engine(up, size, true, -1.0)
                          : VEK_ScaleHeightCC(&manager).engine(up, size, true, -1.0);
      };
      const std::vector<uint8_t> full = drain(build());
      const uint64_t line = horizontal ? size : 7;
      const uint64_t count = full.size() / line;
      VEK_SrcBuffer* src = take(build());
      ASSERT_NE(src, nullptr);
      for (uint64_t y = 0; y < count; ++y) {
        // Two lines are skipped before each one read. A height pass mixes several input lines, so
        // skipping must still move its input along or the next line read would differ.
        if (y % 3 != 2) {
          ASSERT_TRUE(src->skip()) << y;
          continue;
        }
        const uint8_t* p = src->get_block();
        ASSERT_NE(p, nullptr) << y;
        EXPECT_EQ(std::vector<uint8_t>(p, p + line),
                  std::vector<uint8_t>(full.begin() + y * line, full.begin() + (y + 1) * line))
            << (horizontal ? "width " : "height ") << size << " line " << y;
        // Balances the get_block() of this line before the loop moves on; skipped lines leave the
        // loop earlier without a release.
        src->release();
      }
    }
  }
  test::expectNoError(manager);
}

struct Refusal {
  const char* name;
  uint64_t width, height;
  uint16_t bits;
  const VEK_DataType* type;
  bool palette, coded, horizontal;
  uint64_t size;
  uint32_t code;
  // Tells which stage refuses: unsuitable sample types are reported by the operator's engine(),
  // while palettes, coded data and a size of zero are reported by an engine's initiate().
  const char* function;
};

const Refusal kRefusals[] = {
    {"OneBit", 4, 4, 1, kU, false, false, true, 7, 0x81000000, "VEK_ScaleWidthCC::engine()"},
    {"Floating", 4, 4, 32, kF, false, false, false, 7, 0x81000000, "VEK_ScaleHeightCC::engine()"},
    {"ThirtyTwoBits", 4, 4, 32, kU, false, false, true, 7, 0x81000000,
     "VEK_ScaleWidthCC::engine()"},
    {"Palette", 4, 4, 8, kU, true, false, true, 7, 0x81000000,
     "VEK_ScaleWidthCCEngine::initiate()"},
    {"PaletteHeight", 4, 4, 8, kU, true, false, false, 7, 0x81000000,
     "VEK_ScaleHeightCCEngine::initiate()"},
    {"Coded", 4, 4, 8, kU, false, true, false, 3, 0x81000000,
     "VEK_ScaleHeightCCEngine::initiate()"},
    {"WidthZero", 4, 4, 8, kU, false, false, true, 0, 0x80800000,
     "VEK_ScaleWidthEngine::initiate()"},
    {"HeightZero", 4, 4, 16, kS, false, false, false, 0, 0x80800000,
     "VEK_ScaleHeightEngine::initiate()"},
};

class ScaleCCRefusalTest : public test::EngineTest,
                           public ::testing::WithParamInterface<Refusal> {};

TEST_P(ScaleCCRefusalTest, ReportsAndGivesNull) {
  const Refusal& c = GetParam();
  VEK_Header& h = header(c.width, c.height, c.bits, 1, c.type);
  // Palette and coding are set before lines() takes the header, so that the source already
  // announces them to the scaling engine.
  if (c.palette) addPalette(h);
  if (c.coded) h.encode_type(VEK_EncodeType_qv_rle::instance());
  VEK_Engine* up = lines(h, std::vector<uint8_t>(h.plane_bytes(), 0));
  ASSERT_NE(up, nullptr);
  // The two passes get different number types, so refusals are seen with fixed point for the width
  // and with double for the height.
  VEK_Engine* e = c.horizontal ? VEK_ScaleWidthCC(&manager).engine(up, c.size, true, -1.0)
                               : VEK_ScaleHeightCC(&manager).engine(up, c.size, false, -1.0);
  EXPECT_EQ(e, nullptr);
  EXPECT_EQ(static_cast<uint32_t>(manager.status().code()), c.code);
  EXPECT_STREQ(manager.status().function(), c.function);
}
INSTANTIATE_TEST_SUITE_P(Inputs, ScaleCCRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(ScaleCCOperatorTest, NullUpstreamIsABadArgument) {
  struct Case {
    const char* function;
    // A plain function pointer is enough because the lambdas below capture nothing.
    VEK_Engine* (*make)(VEK_Manager&);
  };
  const Case cases[] = {
      {"VEK_ScaleUsingFixedReal::engine()",
       [](VEK_Manager& m) { return VEK_ScaleCC(&m).engine(nullptr, 2, 2); }},
      {"VEK_ScaleCC::engine()",
       [](VEK_Manager& m) { return VEK_ScaleCC(&m).engine(nullptr, 2, 2, true); }},
      {"VEK_ScaleCC::engine()",
       [](VEK_Manager& m) { return VEK_ScaleCC(&m).engine(nullptr, 2, 2, -0.5); }},
      {"VEK_ScaleWidthCC::engine()",
       [](VEK_Manager& m) { return VEK_ScaleWidthCC(&m).engine(nullptr, 2, true, -1.0); }},
      {"VEK_ScaleHeightCC::engine()",
       [](VEK_Manager& m) { return VEK_ScaleHeightCC(&m).engine(nullptr, 2, true, -1.0); }},
  };
  for (const Case& c : cases) {
    // A new manager for every case is needed because the first report is kept; a shared one would
    // go on showing the first case's function name.
    test::TestManager manager;
    EXPECT_EQ(c.make(manager), nullptr);
    EXPECT_EQ(static_cast<uint32_t>(manager.status().code()), 0x80800000u);
    EXPECT_STREQ(manager.status().function(), c.function);
  }
}

// After a refused first pass the second still runs and reports the null upstream; the
// first report is the one kept.
TEST_F(ScaleCCTest, SecondPassRunsAfterANullFirstPass) {
  test::RecordingManager m;
  VEK_Header h(&m);
  test::setHeader(h, 4, 4, 1, 1);
  VEK_Engine* up = test::Lines(&m).engine(h, std::vector<uint8_t>(4, 0));
  // The height shrinks from 4 to 2, so its pass comes first and refuses the one-bit samples. Its
  // null result then becomes the upstream of the width pass, which adds the second report.
  EXPECT_EQ(VEK_ScaleCC(&m).engine(up, 9, 2, true), nullptr);
  const auto& reports = m.error_handler()->reports;
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0], "81000000 VEK_ScaleHeightCC::engine()");
  EXPECT_EQ(reports[1], "80800000 VEK_ScaleWidthCC::engine()");
  // The status keeps the root cause, the unsuitable format, and not the null upstream that merely
  // followed from it.
  EXPECT_EQ(static_cast<uint32_t>(m.status().code()), 0x81000000u);
  VEK_Status status(&m);
  m.terminate(status);
}

}  // namespace vek_scalecc_test
}  // namespace vek
