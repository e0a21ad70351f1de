// tests/wia/scanfilt/rgb2srgb_test.cpp - CRgb2sRgb: the scanner's colour space byte for byte,
// the destination profile look-up, the conversion and what it leaves open

#include "scanfilt/rgb2srgb.h"

#include <gtest/gtest.h>

#include "host/icm.h"

namespace scanfilt_rgb_test {

using scanfilt::CRgb2sRgb;

class Rgb2sRgbTest : public ::testing::Test {
 protected:
  void SetUp() override { host::resetAll(); }
};

// The calibrated RGB space handed to CreateColorTransformW: 588 bytes, little-endian.
const uint8_t kSourceSpaceHead[] = {
    0x43, 0x4F, 0x53, 0x50,  // lcsSignature LCS_SIGNATURE 0x50534F43
    0x00, 0x04, 0x00, 0x00,  // lcsVersion 0x400
    0x4C, 0x02, 0x00, 0x00,  // lcsSize 588
    0x00, 0x00, 0x00, 0x00,  // lcsCSType LCS_CALIBRATED_RGB
    0x04, 0x00, 0x00, 0x00,  // lcsIntent LCS_GM_IMAGES
    0x8F, 0xC2, 0xF5, 0x28,  // red X 0.64 x 2^30 = 687194767
    0x51, 0xB8, 0x1E, 0x15,  // red Y 0.33 -> 354334801
    0x1E, 0x85, 0xEB, 0x01,  // red Z 0.03 -> 32212254
    0x33, 0x33, 0x33, 0x13,  // green X 0.30 -> 322122547
    0x66, 0x66, 0x66, 0x26,  // green Y 0.60 -> 644245094
    0x66, 0x66, 0x66, 0x06,  // green Z 0.10 -> 107374182
    0x99, 0x99, 0x99, 0x09,  // blue X 0.15 -> 161061273
    0x3D, 0x0A, 0xD7, 0x03,  // blue Y 0.06 -> 64424509
    0x28, 0x5C, 0x8F, 0x32,  // blue Z 0.79 -> 848256040
    0x33, 0x73, 0x00, 0x00,  // gamma red 0.45 x 2^16 = 29491
    0x33, 0x73, 0x00, 0x00,  // gamma green
    0x33, 0x73, 0x00, 0x00,  // gamma blue
};

std::u16string FileNameOf(const std::vector<uint8_t>& space) {
  std::u16string name;
  for (size_t at = sizeof kSourceSpaceHead; at + 1 < space.size(); at += 2) {
    const char16_t c = static_cast<char16_t>(space[at] | (space[at + 1] << 8));
    if (c == 0) break;
    name += c;
  }
  return name;
}

TEST_F(Rgb2sRgbTest, SetupMakesTheTransformFromTheScannersSpace) {
  const std::u16string profile = host::installColorProfile(u"sRGB Color Space Profile.icm");
  CRgb2sRgb c;
  ASSERT_TRUE(c.Setup(u"TQ7140 Scanner.icm", u"sRGB Color Space Profile.icm", 1));
  const auto made = host::colorTransforms();
  ASSERT_EQ(made.size(), 1u);
  const std::vector<uint8_t>& space = made[0].logColorSpace;
  ASSERT_EQ(space.size(), 588u);
  EXPECT_EQ(0, std::memcmp(space.data(), kSourceSpaceHead, sizeof kSourceSpaceHead));
  EXPECT_EQ(FileNameOf(space), host::colorDirectory() + u"\\TQ7140 Scanner.icm");
  EXPECT_TRUE(std::all_of(space.begin() + sizeof kSourceSpaceHead + 2 * FileNameOf(space).size(),
                          space.end(), [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(made[0].destinationProfile, profile);
  EXPECT_FALSE(made[0].targetProfile);
  EXPECT_EQ(made[0].flags, 0x10003u);  // BEST_MODE | ENABLE_GAMUT_CHECKING
  c.Reset();
  EXPECT_EQ(host::openColorHandles(), 0u);
}

TEST_F(Rgb2sRgbTest, QualifiedProfileNamesAreUsedAsTheyStand) {
  host::installColorProfile(u"elsewhere.icm");
  const std::u16string full = host::colorDirectory() + u"\\elsewhere.icm";
  CRgb2sRgb c;
  EXPECT_TRUE(c.OpenTargetProfile(full.c_str()));
  c.Reset();
  // Joined to the colour folder, a name with a folder part would not be found there.
  EXPECT_FALSE(c.OpenTargetProfile(u"sub\\elsewhere.icm"));
  EXPECT_FALSE(c.OpenTargetProfile(nullptr));
  EXPECT_EQ(host::openColorHandles(), 0u);
}

TEST_F(Rgb2sRgbTest, SetupFailsWithoutProfileOrColourFolder) {
  CRgb2sRgb c;
  EXPECT_TRUE(c.Setup(u"a.icm", u"missing.icm", 0));  // not enabled: nothing to do
  EXPECT_FALSE(c.Setup(u"a.icm", u"missing.icm", 1));
  host::installColorProfile(u"bad.icm", /*valid=*/false);
  EXPECT_FALSE(c.Setup(u"a.icm", u"bad.icm", 1));
  host::installColorProfile(u"good.icm");
  const std::u16string good = host::colorDirectory() + u"\\good.icm";
  host::setColorDirectoryMissing(true);
  EXPECT_FALSE(c.Setup(u"a.icm", good.c_str(), 1));
  EXPECT_TRUE(host::colorTransforms().empty());
  uint8_t px[4] = {1, 2, 3, 4};
  EXPECT_TRUE(c.Convert(px, 1, 1));  // no transform: untouched
  EXPECT_EQ(px[0], 1);
  c.Reset();
  EXPECT_EQ(host::openColorHandles(), 0u);
}

TEST_F(Rgb2sRgbTest, ConvertTranslatesPaddedLinesAndReusesItsScratch) {
  host::installColorProfile(u"s.icm");
  CRgb2sRgb c;
  ASSERT_TRUE(c.Setup(u"d.icm", u"s.icm", 1));
  std::vector<uint8_t> px(8 * 2, 0);  // 2 x 2 pixels: lines of 6 bytes padded to 8
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 10);
  const std::vector<uint8_t> before = px;
  ASSERT_TRUE(c.Convert(px.data(), 2, 2));
  for (size_t y = 0; y < 2; ++y)
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(px[8 * y + i], 255 - before[8 * y + i]);
  ASSERT_TRUE(c.Convert(px.data(), 1, 1));  // smaller: the same scratch
  EXPECT_EQ(px[0], before[0]);
  const auto calls = host::translatedBitmaps();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].inputStride, 8u);
  EXPECT_EQ(calls[0].outputStride, 8u);
  EXPECT_EQ(calls[0].input, BM_RGBTRIPLETS);
  EXPECT_EQ(calls[1].inputStride, 4u);
}

}  // namespace scanfilt_rgb_test
