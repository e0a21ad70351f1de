// tests/vek/core/colorspace/vek_cspointconverter_test.cpp - colour point converters: goldens
// of the documented values, round trips through the XYZ hub, the integer converters
#include "core/colorspace/source/vek_cspointconverter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "support/vek_test_support.h"

namespace vek {
namespace {

using Pixel = std::array<double, 4>;

// Holds the manager that the converters are created with. The converters made by run() are locals,
// so they are gone before TearDown() terminates the manager.
class CsPointConverterTest : public ::testing::Test {
 protected:
  void TearDown() override {
    VEK_Status status(&manager);
    manager.terminate(status);
  }
  template <class C>
  Pixel run(Pixel in) {
    // The pixel always has four entries and both arrays start at zero where nothing is given, so
    // one helper serves converters of one, three and four channels. Entries that a converter does
    // not write stay 0.
    C converter(&manager);
    Pixel out{};
    converter.convert(in.data(), out.data());
    return out;
  }
  test::TestManager manager;
};

// n is the number of channels that count for the target type. A tolerance of 0 asks for exact
// equality.
void expectNear(const Pixel& got, const Pixel& want, int n, double tolerance) {
  for (int c = 0; c < n; ++c) EXPECT_NEAR(got[c], want[c], tolerance) << "channel " << c;
}

TEST_F(CsPointConverterTest, SrgbWhiteIsTheD50WhiteAndLabHundred) {
  // White must hit the reference white closely, because Lab divides by it: ratios of 1 give L* =
  // 116 - 16 = 100 and no a* or b*.
  const Pixel xyz = run<Srgb2xyz<double>>({1, 1, 1});
  expectNear(xyz, {0.9643, 1.0, 0.8251}, 3, 1e-12);
  const Pixel lab = run<Xyz2cielab<double>>(xyz);
  EXPECT_NEAR(lab[0], 100, 1e-9);
  EXPECT_NEAR(lab[1], 0, 0.001);
  EXPECT_NEAR(lab[2], 0, 0.001);
}

TEST_F(CsPointConverterTest, SrgbCurveIsLinearUpToTheKnee) {
  // Y of a neutral is its linear value (the Y row sums to 1).
  EXPECT_NEAR(run<Srgb2xyz<double>>({0.0392768, 0.0392768, 0.0392768})[1], 0.0392768 / 12.92,
              1e-12);
  // The curve switches between 0.0392768 and 0.04, so the first value is divided by 12.92 and this
  // one takes the power branch.
  const double power = std::pow((0.04 + 0.055) / 1.055, 2.4);
  EXPECT_NEAR(run<Srgb2xyz<double>>({0.04, 0.04, 0.04})[1], power, 1e-12);
  // Guards the test itself: the branches must differ by far more than the tolerance of 1e-12, or
  // the check above could not tell which one ran.
  EXPECT_GT(std::fabs(power - 0.04 / 12.92), 1e-7);  // the two branches differ there
}

TEST_F(CsPointConverterTest, XyzToSrgbClampsBeforeTheCurve) {
  // X = 2 and X = 3 both push red above 1 and green below 0. Clamped before the curve they become
  // the same colour; without the clamp the larger X would give a larger red.
  const Pixel a = run<Xyz2srgb<double>>({2, 0, 0});
  const Pixel b = run<Xyz2srgb<double>>({3, 0, 0});
  EXPECT_EQ(a[1], 0.0);  // G' < 0
  EXPECT_NEAR(a[0], 1.0, 1e-15);
  EXPECT_EQ(a[0], b[0]);  // R' clamped to 1 before the curve
  EXPECT_EQ(a[1], b[1]);
}

TEST_F(CsPointConverterTest, HslGoldens) {
  struct Case {
    const char* name;
    Pixel hsl, rgb;
  };
  // Hue is a fraction of the full circle. 0.9999 x 360 = 359.96 rounds to 360, which has to count
  // as 0 and give red. For the light blue the weak channels are 2 x 0.75 - 1 = 0.5.
  const Case cases[] = {
      {"GrayIgnoresHue", {0.3, 0, 0.25}, {0.25, 0.25, 0.25}},
      {"HueZeroIsRed", {0, 1, 0.5}, {1, 0, 0}},
      {"HueRoundsTo360AndWraps", {0.9999, 1, 0.5}, {1, 0, 0}},
      {"Green", {1.0 / 3, 1, 0.5}, {0, 1, 0}},
      {"LightBlue", {2.0 / 3, 1, 0.75}, {0.5, 0.5, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectNear(run<Hsl2rgbDEC<double>>(c.hsl), c.rgb, 3, 1e-12);
  }
  expectNear(run<Rgb2hslDEC<double>>({0, 0, 1}), {2.0 / 3, 1, 0.5}, 3, 1e-12);
  expectNear(run<Rgb2hslDEC<double>>({0.5, 0.5, 1}), {2.0 / 3, 1, 0.75}, 3, 1e-12);
  expectNear(run<Rgb2hslDEC<double>>({0.4, 0.4, 0.4}), {0, 0, 0.4}, 3, 1e-12);
  // Red is the maximum and green the minimum, so the hue is 60 x (0 - 0.5) = -30 degrees, which
  // must wrap to 330 and not stay negative.
  expectNear(run<Rgb2hslDEC<double>>({1, 0, 0.5}), {330.0 / 360, 1, 0.5}, 3, 1e-12);
}

TEST_F(CsPointConverterTest, CmykDecimalGoldens) {
  expectNear(run<Rgb2cmykDEC<double>>({0, 0, 0}), {0, 0, 0, 1}, 4, 0);
  expectNear(run<Rgb2cmykDEC<double>>({1, 0, 0}), {0, 1, 1, 0}, 4, 0);
  expectNear(run<Rgb2cmykDEC<double>>({1, 1, 1}), {0, 0, 0, 0}, 4, 0);
  // C + K = 1.2 is limited to 1, so red is 0 and not -0.2. The others are 1 - 0.4 = 0.6.
  expectNear(run<Cmyk2rgbDEC<double>>({0.8, 0, 0, 0.4}), {0, 0.6, 0.6}, 3, 1e-12);
  expectNear(run<Rgb2cmyDEC<double>>({0.25, 0.5, 1}), {0.75, 0.5, 0}, 3, 0);
}

template <class T>
std::vector<T> runInt(VEK_Manager& m, VEK_CsPointConverter<T>&& c, std::vector<T> in, size_t n) {
  // The output size is passed in, because it differs from the input size for CMYK. It must cover
  // what the converter writes, since convert() gets bare pointers.
  std::vector<T> out(n);
  c.convert(in.data(), out.data());
  (void)m;
  return out;
}

TEST_F(CsPointConverterTest, CmykIntegerGoldens) {
  using U8 = unsigned char;
  EXPECT_EQ(runInt<U8>(manager, Rgb2cmykINT<U8>(&manager), {255, 255, 255}, 4),
            (std::vector<U8>{0, 0, 0, 0}));
  EXPECT_EQ(runInt<U8>(manager, Rgb2cmykINT<U8>(&manager), {0, 0, 0}, 4),
            (std::vector<U8>{0, 0, 0, 255}));
  // The complements are 0, 200 and 255. The smallest is 0, so K is 0 and the inks stay as they
  // are.
  EXPECT_EQ(runInt<U8>(manager, Rgb2cmykINT<U8>(&manager), {255, 55, 0}, 4),
            (std::vector<U8>{0, 200, 255, 0}));
  // C + K = 300 is capped at 255.
  EXPECT_EQ(runInt<U8>(manager, Cmyk2rgbINT<U8>(&manager), {200, 0, 0, 100}, 3),
            (std::vector<U8>{0, 155, 155}));
  using U16 = unsigned short;
  // The sums go beyond 16 bits: 1 + 65535 = 65536 would wrap to 0 in a 16-bit type and turn green
  // into 65535. They have to be formed in a wider type and then capped.
  EXPECT_EQ(runInt<U16>(manager, Cmyk2rgbINT<U16>(&manager), {65535, 1, 0, 65535}, 3),
            (std::vector<U16>{0, 0, 0}));
  EXPECT_EQ(runInt<U16>(manager, Rgb2cmykINT<U16>(&manager), {0, 0, 0}, 4),
            (std::vector<U16>{0, 0, 0, 65535}));
  EXPECT_EQ(runInt<U16>(manager, Gray2grayrevINT<U16>(&manager), {1000}, 1),
            (std::vector<U16>{64535}));
  EXPECT_EQ(runInt<U8>(manager, Rgb2cmyINT<U8>(&manager), {0, 100, 255}, 3),
            (std::vector<U8>{255, 155, 0}));
}

TEST_F(CsPointConverterTest, HslIntegerRoundsAndClamps) {
  using U8 = unsigned char;
  // Blue: H = 240/360 = 0.667 -> 170.
  EXPECT_EQ(runInt<U8>(manager, Rgb2hslINT<U8, double>(&manager), {0, 0, 255}, 3),
            (std::vector<U8>{170, 255, 128}));
  // Lightness 128/255 is a little over one half, so the weak channels are 1/255 and come out as 1.
  EXPECT_EQ(runInt<U8>(manager, Hsl2rgbINT<U8, double>(&manager), {0, 255, 128}, 3),
            (std::vector<U8>{255, 1, 1}));
  using U16 = unsigned short;
  // With saturation 0 the hue of 12345 must have no effect, and the lightness is returned exactly
  // in the three channels.
  EXPECT_EQ(runInt<U16>(manager, Hsl2rgbINT<U16, double>(&manager), {12345, 0, 40000}, 3),
            (std::vector<U16>{40000, 40000, 40000}));
}

TEST_F(CsPointConverterTest, LightnessGoldens) {
  // 116 x 0.18^(1/3) - 16 = 49.50, scaled to 0.4950. X and Z are not those of a neutral, which
  // shows that Y alone counts.
  EXPECT_NEAR(run<Xyz2lstar<double>>({0.5, 0.18, 0.1})[0], 0.4950, 5e-5);
  const Pixel xyz = run<Lstar2xyz<double>>({0.5});
  // The reverse: L* = 50 gives (66 / 116)^3 = 0.1842. X and Z then follow as the white point times
  // Y, so the result is neutral.
  EXPECT_NEAR(xyz[1], 0.1842, 5e-5);
  EXPECT_DOUBLE_EQ(xyz[0], 0.9643 * xyz[1]);
  EXPECT_DOUBLE_EQ(xyz[2], 0.8251 * xyz[1]);
  // Below the knee L* is linear in Y.
  EXPECT_NEAR(run<Lstar2xyz<double>>({0.05})[1], 5.0 / 116 / 7.787037037037036, 1e-12);
}

TEST_F(CsPointConverterTest, LabEncodingsPutNeutralOnWholeSamples) {
  const Pixel white = {0.9643, 1.0, 0.8251};
  const Pixel itu8 = run<Xyz2itulab<double, unsigned char>>(white);
  EXPECT_NEAR(itu8[0] * 255, 255, 1e-9);
  EXPECT_NEAR(itu8[1] * 255, 128, 1e-9);
  EXPECT_NEAR(itu8[2] * 255, 96, 1e-9);
  // The encoding depends on the sample type: 128/255 = 0.50196 but 32768/65535 = 0.50001. One set
  // of decimals could not put the neutral on a whole sample at both depths.
  const Pixel itu16 = run<Xyz2itulab<double, unsigned short>>(white);
  EXPECT_NEAR(itu16[1] * 65535, 32768, 1e-7);
  EXPECT_NEAR(itu16[2] * 65535, 24576, 1e-7);
  const Pixel icc = run<Xyz2icclab<double>>(white);
  EXPECT_NEAR(icc[0], 1, 1e-9);
  EXPECT_NEAR(icc[1] * 255, 128, 1e-9);
  EXPECT_NEAR(icc[2] * 255, 128, 1e-9);
}

// Every type's pair of converters through the factory: to XYZ after from XYZ gives the
// XYZ back, for colours inside the gamut of the type (neutrals for the one-channel ones).
template <class T>
void roundTrips(VEK_Manager& manager) {
  struct Case {
    const VEK_ColorType* color;
    // An sRGB colour for each type, whatever its own channels are. It is turned into XYZ first,
    // and that XYZ is what the type has to encode and give back.
    Pixel rgb;
    double tolerance;
  };
  const Case cases[] = {
      {VEK_ColorType_s_rgb::instance(), {0.2, 0.6, 0.9}, 2e-3},
      {VEK_ColorType_adobe_rgb::instance(), {0.3, 0.5, 0.4}, 2e-3},
      {VEK_ColorType_ycbcr::instance(), {0.7, 0.2, 0.4}, 2e-3},
      {VEK_ColorType_hsl::instance(), {0.7, 0.2, 0.4}, 1e-2},  // whole degrees of hue
      {VEK_ColorType_cmy::instance(), {0.1, 0.8, 0.3}, 2e-3},
      {VEK_ColorType_cmyk::instance(), {0.1, 0.8, 0.3}, 2e-3},
      {VEK_ColorType_icc_lab::instance(), {0.5, 0.4, 0.3}, 1e-6},
      {VEK_ColorType_itu_lab::instance(), {0.5, 0.4, 0.3}, 1e-6},
      {VEK_ColorType_gray::instance(), {0.6, 0.6, 0.6}, 2e-3},
      {VEK_ColorType_gray_reverse::instance(), {0.3, 0.3, 0.3}, 2e-3},
      {VEK_ColorType_lstar::instance(), {0.45, 0.45, 0.45}, 2e-3},
  };
  VEK_CsPointConverterFactory<T> factory(&manager);
  Srgb2xyz<double> srgb(&manager);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.color->name());
    // The factory hands over ownership, and the converters have to go through
    // VEK_Utility::destroy, so that function is the deleter in place of delete.
    std::unique_ptr<VEK_CsPointConverter<double>, bool (*)(VEK_Utility*)> to(
        factory.to_xyz(c.color), &VEK_Utility::destroy);
    std::unique_ptr<VEK_CsPointConverter<double>, bool (*)(VEK_Utility*)> from(
        factory.from_xyz(c.color), &VEK_Utility::destroy);
    ASSERT_NE(to, nullptr);
    ASSERT_NE(from, nullptr);
    Pixel xyz{}, encoded{}, back{};
    srgb.convert(c.rgb.data(), xyz.data());
    from->convert(xyz.data(), encoded.data());
    to->convert(encoded.data(), back.data());
    // Compares in XYZ and not in the channels of the type. One-channel types keep lightness alone,
    // so they return the same XYZ just for neutral input.
    expectNear(back, xyz, 3, c.tolerance);
  }
  // XYZ is the hub and needs no step to reach itself, so null is the answer for it and not an
  // error; none has no converter either.
  EXPECT_EQ(factory.to_xyz(VEK_ColorType_xyz::instance()), nullptr);
  EXPECT_EQ(factory.from_xyz(VEK_ColorType_none::instance()), nullptr);
}

TEST_F(CsPointConverterTest, EveryTypeRoundTripsThroughXyz8) { roundTrips<unsigned char>(manager); }
// Run for both sample types because T selects the encoding in the factory, as with the ITU Lab
// neutrals.
TEST_F(CsPointConverterTest, EveryTypeRoundTripsThroughXyz16) {
  roundTrips<unsigned short>(manager);
}

}  // namespace
}  // namespace vek
