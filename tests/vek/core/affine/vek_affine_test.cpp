// tests/vek/core/affine/vek_affine_test.cpp - the nearest-neighbour affine engine
#include "vek/vek_affine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "support/vek_test_chain.h"
#include "support/vek_test_samples.h"

namespace vek {
namespace affine_test {

/// Runs \p in through VEK_AffineNN with matrix rows \p m (2 x 3, last row 0 0 1).
template <class T = unsigned int>
test::Result affine(const test::Image& in, const std::vector<double>& m, bool fit,
                    const std::vector<T>& fill = {}) {
  // The matrix data and fill vector take the manager, which runChain hands to this callback, so
  // they can only be built in here.
  return test::runChain(in, [&](VEK_Manager& manager, VEK_Engine* up) {
    VEK_AffineData<T> data(&manager);
    // Row-major order: m[2] lands in (0, 2) and m[5] in (1, 2), the two translations. m must hold
    // at least six numbers.
    for (uint32_t i = 0; i < 6; ++i) data(i / 3, i % 3) = m[i];
    data.fit = fit ? 1 : 0;
    // With no fill given, an empty vector is still set, and it is then up to the engine what
    // uncovered pixels get.
    VEK_Vector<T> values(&manager);
    for (T v : fill) values.push_back(v);
    data.set_fill_values(values);
    return VEK_AffineNN(&manager).engine(up, data);
  });
}

// Entries 0, 1, 3 and 4 are the linear part; entries 2 and 5 shift x and y.
const std::vector<double> kIdentity = {1, 0, 0, 0, 1, 0};

// The name becomes the suffix of each generated test, so it has to be unique and made of letters,
// digits or underscores.
struct Layout {
  const char* name;
  uint16_t bits, channels;
};
const Layout kLayouts[] = {{"Bw", 1, 1}, {"Gray", 8, 1}, {"Rgb", 8, 3}, {"Gray16", 16, 1}};

class AffineLayoutTest : public ::testing::TestWithParam<Layout> {};

// A width of 37 leaves the last byte of a one-bit line partly used, and comparing whole buffers
// covers those padding bits too.
TEST_P(AffineLayoutTest, IdentityWithFitGivesTheInput) {
  const test::Image in = test::randomImage(37, 11, GetParam().bits, GetParam().channels, 9);
  test::Result r = affine(in, kIdentity, true);
  EXPECT_EQ(r.code, 0u);
  EXPECT_EQ(r.width, 37u);
  EXPECT_EQ(r.height, 11u);
  EXPECT_EQ(r.data, in.data);
}

TEST_P(AffineLayoutTest, TranslationFillsTheUncoveredColumns) {
  const Layout& l = GetParam();
  const test::Image in = test::randomImage(24, 5, l.bits, l.channels, 4);
  test::Result fitted = affine(in, {1, 0, 10, 0, 1, 0}, true);
  EXPECT_EQ(fitted.data, in.data);  // the box takes the translation away
  // One bit can hold no fill above 1; the other layouts use 7, repeated for each channel.
  const unsigned value = l.bits == 1 ? 1 : 7;
  test::Result moved =
      affine(in, {1, 0, 10, 0, 1, 0}, false, std::vector<unsigned>(l.channels, value));
  ASSERT_EQ(moved.data.size(), in.data.size());
  // Bytes per line come from the buffer itself, which holds for packed bits and whole bytes alike:
  // 24 one-bit pixels give 3.
  const uint64_t line = in.data.size() / in.height;
  for (uint64_t y = 0; y < in.height; ++y) {
    for (uint64_t x = 0; x < in.width; ++x) {
      for (uint16_t c = 0; c < l.channels; ++c) {
        uint32_t got, want;
        if (l.bits == 1) {
          // The leftmost pixel is the highest bit of its byte. Pixel 10 is in byte 1, shifted
          // right by 5.
          got = moved.data[y * line + x / 8] >> (7 - x % 8) & 1;
          want = x < 10 ? 1 : in.data[y * line + (x - 10) / 8] >> (7 - (x - 10) % 8) & 1;
        } else {
          const uint64_t b = l.bits / 8, at = y * line + (x * l.channels + c) * b;
          // For x below 10 the unsigned subtraction wraps, but the offset is then never used,
          // because the fill branch of want is taken first.
          const uint64_t from = y * line + ((x - 10) * l.channels + c) * b;
          // Sixteen-bit samples are stored low byte first, so the second byte is shifted up by 8
          // before the two are joined.
          got = moved.data[at] | (b == 2 ? moved.data[at + 1] << 8 : 0);
          want = x < 10 ? 7 : in.data[from] | (b == 2 ? in.data[from + 1] << 8 : 0);
        }
        ASSERT_EQ(got, want) << x << "," << y;
      }
    }
  }
}
INSTANTIATE_TEST_SUITE_P(Layouts, AffineLayoutTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& i) { return std::string(i.param.name); });

// Pixel positions 0 to 2 scale to 0 to 4, so the fitted box is five pixels wide and high, not six.
TEST(AffineTest, ScaleByTwoRoundsPositionsHalfUp) {
  test::Image in;
  in.width = in.height = 3;
  in.data = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  test::Result r = affine(in, {2, 0, 0, 0, 2, 0}, true);
  ASSERT_EQ(r.width, 5u);
  ASSERT_EQ(r.height, 5u);
  // Output x takes source x / 2 rounded half up: 0 1 1 2 2.
  const int map[5] = {0, 1, 1, 2, 2};
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 5; ++x) EXPECT_EQ(r.data[y * 5 + x], in.data[map[y] * 3 + map[x]]);
  }
  EXPECT_EQ(r.data[6], 5);  // (1, 1) from source (0.5, 0.5): pixel (1, 1)
}

// Thirteen pixels take two bytes per line and leave three spare bits. The fill is 1, so fill
// running past the line's end would show up in them.
TEST(AffineTest, OneBitPaddingStaysClear) {
  test::Image in = test::randomImage(13, 4, 1, 1, 2);
  test::Result r = affine(in, {1, 0, 3, 0, 1, 0}, false, std::vector<unsigned>{1});
  for (uint64_t y = 0; y < 4; ++y) {
    EXPECT_EQ(r.data[y * 2] >> 5, 7) << y;        // three fill bits
    EXPECT_EQ(r.data[y * 2 + 1] & 0x07, 0) << y;  // bits after the 13th pixel
  }
}

// One bad request and the status code it must produce; the matrix and fill are passed on
// unchanged.
struct Refusal {
  const char* name;
  uint16_t bits, channels;
  std::vector<double> matrix;
  std::vector<unsigned> fill;
  uint32_t code;
};

class AffineRefusalTest : public ::testing::TestWithParam<Refusal> {};

// The chain must fail while it is being built, not later when lines are read, hence the check on
// built as well as on the code.
TEST_P(AffineRefusalTest, IsReported) {
  const Refusal& c = GetParam();
  test::Result r = affine(test::randomImage(8, 8, c.bits, c.channels, 1), c.matrix, true, c.fill);
  EXPECT_FALSE(r.built);
  EXPECT_EQ(r.code, c.code);
}
// The first four have a usable layout but bad parameters: a fill too big for the depth (2 in one
// bit, 256 in eight), two fills for three channels, or a determinant of 0. The last two have a
// refused layout and expect the other code.
INSTANTIATE_TEST_SUITE_P(
    Cases, AffineRefusalTest,
    ::testing::Values(Refusal{"OneBitFillTwo", 1, 1, kIdentity, {2}, 0x80800000u},
                      Refusal{"RgbTwoFillValues", 8, 3, kIdentity, {1, 2}, 0x80800000u},
                      Refusal{"Fill256", 8, 1, kIdentity, {256}, 0x80800000u},
                      Refusal{"Singular", 8, 1, {0, 0, 0, 0, 1, 0}, {}, 0x80800000u},
                      Refusal{"FourBits", 4, 1, kIdentity, {}, 0x81000000u},
                      Refusal{"OneBitRgb", 1, 3, kIdentity, {}, 0x81000000u}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(AffineTest, RgbWithoutFillValuesFillsZeros) {
  test::Image in = test::randomImage(5, 2, 8, 3, 3);
  // Setting the low bit makes every source byte nonzero, so a sampled byte cannot pass for zero
  // fill.
  for (auto& b : in.data) b = static_cast<uint8_t>(b | 1);
  test::Result r = affine(in, {1, 0, 2, 0, 1, 0}, false);
  for (uint64_t y = 0; y < 2; ++y) {
    // A shift of 2 uncovers two RGB pixels, 6 of the 15 bytes in a line; byte 6 is then the first
    // source sample.
    for (uint64_t i = 0; i < 6; ++i) EXPECT_EQ(r.data[y * 15 + i], 0);
    EXPECT_EQ(r.data[y * 15 + 6], in.data[y * 15]);
  }
}

// Parameter type and sample type must agree in both directions: int is refused for the default
// samples, unsigned for signed ones. Floating samples get a different code.
TEST(AffineTest, DataOfTheOtherSignIsABadArgument) {
  test::Result r = affine<int>(test::randomImage(4, 4, 8, 1, 1), kIdentity, true);
  EXPECT_EQ(r.code, 0x80800000u);
  test::Image s = test::randomImage(4, 4, 8, 1, 1);
  s.type = VEK_DataType_s_integer::instance();
  // The fill of -5 only has to be accepted; identity covers every pixel, so it never appears in
  // the output.
  test::Result signed_ok = affine<int>(s, kIdentity, true, {-5});
  EXPECT_EQ(signed_ok.code, 0u);
  EXPECT_EQ(signed_ok.data, s.data);
  EXPECT_EQ(affine(s, kIdentity, true).code, 0x80800000u);
  test::Image f = test::randomImage(4, 4, 32, 1, 1);
  f.type = VEK_DataType_floating::instance();
  EXPECT_EQ(affine(f, kIdentity, true).code, 0x81000000u);
}

TEST(AffineTest, StepThatMovesNowhereIsReported) {
  // Invertible, but each output pixel moves 1e-17 source pixels: no line could be sampled.
  test::TestManager manager;
  VEK_Header h(&manager);
  test::setHeader(h, 4, 4, 8, 1);
  std::vector<uint8_t> data(16, 1);
  VEK_Engine* src = VEK_ReadMemory(&manager).engine(&h, data.data(), data.size(), nullptr);
  VEK_AffineData<unsigned int> d(&manager);
  // Doubles near 1 lie about 2e-16 apart, so adding a step of 1e-17 to such a position changes
  // nothing.
  d(0, 0) = d(1, 1) = 1e17;
  d.fit = 0;
  EXPECT_EQ(VEK_AffineNN(&manager).engine(src, d), nullptr);
  test::expectStatus(manager,
                     {0x80800000u, "VEK_AffineEngine::initiate()", "vek_affineengine", 258});
  VEK_Status status(&manager);
  manager.terminate(status);
}

TEST(AffineTest, WideImagesAndSixteenBitsUseDoubleArithmetic) {
  test::TestManager manager;
  VEK_Header h(&manager);
  struct Case {
    uint64_t width;
    uint16_t bits;
    bool doubles;
  };
  // Eight-bit lines switch to doubles somewhere above 32767 and by 40000, while sixteen-bit
  // samples use them even at width 100.
  for (const Case& c :
       {Case{40000, 8, true}, Case{100, 16, true}, Case{32767, 8, false}, Case{100, 1, false}}) {
    test::setHeader(h, c.width, 2, c.bits, 1);
    // plane_bytes follows the header, so the header must be set for this case before the buffer is
    // sized.
    std::vector<uint8_t> data(h.plane_bytes(), 3);
    VEK_Engine* src = VEK_ReadMemory(&manager).engine(&h, data.data(), data.size(), nullptr);
    VEK_AffineData<unsigned int> d(&manager);
    // The cast reaches double_arithmetic on the concrete engine. It gives null both for a failed
    // build and for another engine type, and the assertion stops on either.
    auto* e = dynamic_cast<VEK_AffineNNEngine*>(VEK_AffineNN(&manager).engine(src, d));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->double_arithmetic(), c.doubles) << c.width << " " << c.bits;
  }
  VEK_Status status(&manager);
  manager.terminate(status);
}

// Random matrices (turns, shears, large and near-singular scales), sizes and depths: every
// output pixel well inside the source is one of the 3 x 3 source pixels around its position,
// every one well outside is the fill, and nothing is read outside the plane (sanitizers).
TEST(AffineRandomTest, SamplesOnlyInsideTheSource) {
  // The fixed seed repeats the same rounds on every run. Adding or reordering a draw changes all
  // the cases after it.
  std::mt19937 random(77);
  std::uniform_real_distribution<double> unit(-1, 1);
  int built = 0;
  for (int round = 0; round < 400; ++round) {
    const Layout& l = kLayouts[random() % 4];
    const uint64_t w = 1 + random() % 40, h = 1 + random() % 30;
    test::Image in = test::randomImage(w, h, l.bits, l.channels, static_cast<unsigned>(round));
    double a, b, c, d;
    switch (round % 4) {
      case 0: {  // turn and scale
        const double t = unit(random) * 3.2, s = 0.3 + 2 * std::fabs(unit(random));
        a = s * std::cos(t), b = -s * std::sin(t), c = s * std::sin(t), d = s * std::cos(t);
        break;
      }
      case 1:  // any matrix
        a = 3 * unit(random), b = 3 * unit(random), c = 3 * unit(random), d = 3 * unit(random);
        break;
      case 2:  // nearly singular
        // With b = 2a and d = 2c + e, the determinant reduces to a * e, at most about 1e-9 in
        // size.
        a = unit(random), b = 2 * a, c = unit(random), d = 2 * c + 1e-9 * unit(random);
        break;
      default:  // large or tiny scale
        a = random() % 2 ? 6 : 0.02, b = 0, c = 0.01 * unit(random), d = random() % 2 ? 4 : 0.05;
        break;
    }
    const double tx = 20 * unit(random), ty = 20 * unit(random);
    const bool fit = random() % 2 == 0;
    const std::vector<unsigned> fill(l.channels, l.bits == 1 ? 1u : 200u);
    test::Result r = affine(in, {a, b, tx, c, d, ty}, fit, fill);
    // A refusal is allowed for these matrices, but only with this code, and it does not count
    // towards built.
    if (!r.built) {
      EXPECT_EQ(r.code, 0x80800000u) << round;  // singular, degenerate or too large
      continue;
    }
    ASSERT_EQ(r.code, 0u) << round;
    ++built;
    // The inverse of the matrix the engine used: with fit, the box moved to the origin.
    double ox = 0, oy = 0;
    if (fit) {
      // Corners are pixel positions 0 to w - 1, without the translation. Adding tx to the smallest
      // and negating cancels it: a shift of 10 with unit scale gives ox = -10.
      const double xs[4] = {0, a * (w - 1), b * (h - 1), a * (w - 1) + b * (h - 1)};
      const double ys[4] = {0, c * (w - 1), d * (h - 1), c * (w - 1) + d * (h - 1)};
      ox = -(*std::min_element(xs, xs + 4) + tx);
      oy = -(*std::min_element(ys, ys + 4) + ty);
    }
    const double det = a * d - b * c;
    const uint64_t in_line = in.data.size() / h, out_line = r.data.size() / r.height;
    // Zero marks the one-bit layout, whose pixels are not whole bytes; otherwise 3 for Rgb and 2
    // for Gray16.
    const uint64_t pb = l.bits == 1 ? 0 : l.bits / 8 * l.channels;
    auto pixel = [&](const std::vector<uint8_t>& im, uint64_t line, uint64_t x, uint64_t y) {
      if (pb == 0)
        return std::vector<uint8_t>{static_cast<uint8_t>(im[y * line + x / 8] >> (7 - x % 8) & 1)};
      return std::vector<uint8_t>(im.begin() + y * line + x * pb,
                                  im.begin() + y * line + (x + 1) * pb);
    };
    std::vector<uint8_t> fill_pixel{1};
    if (pb != 0) {
      fill_pixel.clear();
      for (uint16_t k = 0; k < l.channels; ++k) {
        fill_pixel.push_back(200);
        if (l.bits == 16) fill_pixel.push_back(0);
      }
    }
    // The step keeps the check to at most 12 rows and 12 columns: a height of 100 gives a step of
    // 9 and rows 0, 9, up to 99.
    for (uint64_t y = 0; y < r.height; y += 1 + r.height / 12) {
      for (uint64_t x = 0; x < r.width; x += 1 + r.width / 12) {
        const double u = static_cast<double>(x) - tx - ox, v = static_cast<double>(y) - ty - oy;
        // Inverse of the 2 x 2 part, applied once the translation is undone. With a = d = 2 and b
        // = c = 0, u = 3 gives 6 / 4 = 1.5.
        const double sx = (d * u - b * v) / det, sy = (-c * u + a * v) / det;
        const std::vector<uint8_t> got = pixel(r.data, out_line, x, y);
        // Positions within 1.5 pixels of the border are left unchecked, as rounding may decide
        // either way there. The margin also keeps the 3 x 3 search inside the source: sx >= 1.5
        // gives cx >= 2, and sx <= w - 2.5 gives cx + 1 <= w - 1.
        const double margin = 1.5;
        const bool inner =
            sx >= margin && sy >= margin && sx <= w - 1 - margin && sy <= h - 1 - margin;
        const bool outer =
            sx < -margin || sy < -margin || sx > w - 1 + margin || sy > h - 1 + margin;
        if (outer) {
          EXPECT_EQ(got, fill_pixel) << round << " at " << x << "," << y;
        } else if (inner) {
          bool found = false;
          const int64_t cx = static_cast<int64_t>(sx + 0.5), cy = static_cast<int64_t>(sy + 0.5);
          for (int64_t j = cy - 1; j <= cy + 1 && !found; ++j) {
            for (int64_t i = cx - 1; i <= cx + 1 && !found; ++i) {
              found = pixel(in.data, in_line, static_cast<uint64_t>(i), static_cast<uint64_t>(j)) ==
                      got;
            }
          }
          EXPECT_TRUE(found) << round << " at " << x << "," << y;
        }
      }
    }
  }
  // Without this floor, an engine that refused nearly all 400 rounds would still pass.
  EXPECT_GT(built, 250);
}

}  // namespace affine_test
}  // namespace vek
