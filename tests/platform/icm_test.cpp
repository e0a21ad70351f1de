// tests/platform/icm_test.cpp - colour management: the colour folder, profile validity, the
// transform's fixed conversion and the records

#include <gtest/gtest.h>

#include "host/icm.h"
#include "win/error.h"
#include "win/file.h"

namespace platform_icm_test {

// Takes the colour management calls from the colour folder through opening and checking profiles
// to translating pixels. A transform needs an opened destination profile and a signed
// LOGCOLORSPACEW, and its handle then serves the bitmap calls. The host counts open profile
// handles and records transforms and translated bitmaps, so the tests check the records as well as
// the results.
class IcmTest : public ::testing::Test {
 protected:
  void SetUp() override { host::resetAll(); }
  // The size counts bytes with the terminator: good.icm has 8 characters, so 2 * 9 = 18. PROFILE
  // only points at the name's characters, so the string must live through the call. A failed open
  // gives nullptr.
  HPROFILE open(const std::u16string& name) {
    PROFILE p{PROFILE_FILENAME, const_cast<char16_t*>(name.c_str()),
              static_cast<DWORD>(2 * (name.size() + 1))};
    return OpenColorProfileW(&p, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
  }
};

TEST_F(IcmTest, ColourDirectoryAsksForEnoughBytes) {
  WCHAR buf[MAX_PATH];
  // Four bytes hold one character and the terminator. The refused call writes the needed size
  // back: 39 characters and the terminator make 80 bytes.
  DWORD size = 4;
  EXPECT_FALSE(GetColorDirectoryW(nullptr, buf, &size));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(size, 2 * (host::colorDirectory().size() + 1));
  size = sizeof buf;
  ASSERT_TRUE(GetColorDirectoryW(nullptr, buf, &size));
  EXPECT_EQ(std::u16string(buf), u"C:\\Windows\\System32\\spool\\drivers\\color");
  host::setColorDirectoryMissing(true);
  EXPECT_FALSE(GetColorDirectoryW(nullptr, buf, &size));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(IcmTest, ProfilesAreValidWithTheIccSignature) {
  host::installColorProfile(u"good.icm");
  host::installColorProfile(u"bad.icm", false);
  HPROFILE good = open(u"good.icm");  // found in the colour folder
  HPROFILE bad = open(host::colorDirectory() + u"\\bad.icm");
  ASSERT_TRUE(good && bad);
  BOOL valid = FALSE;
  EXPECT_TRUE(IsColorProfileValid(good, &valid));
  EXPECT_TRUE(valid);
  // The return value only says that the check ran; the verdict is in valid.
  EXPECT_TRUE(IsColorProfileValid(bad, &valid));
  EXPECT_FALSE(valid);
  EXPECT_EQ(open(u"none.icm"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // The failed open of none.icm adds no handle to the count.
  EXPECT_EQ(host::openColorHandles(), 2u);
  EXPECT_TRUE(CloseColorProfile(good));
  EXPECT_TRUE(CloseColorProfile(bad));
  EXPECT_FALSE(CloseColorProfile(bad));
  EXPECT_EQ(host::openColorHandles(), 0u);
}

TEST_F(IcmTest, TransformInvertsEverySampleAndIsRecorded) {
  host::installColorProfile(u"s.icm");
  HPROFILE dest = open(u"s.icm");
  LOGCOLORSPACEW cs{};
  EXPECT_EQ(CreateColorTransformW(&cs, dest, nullptr, BEST_MODE), nullptr);  // no signature
  cs.lcsSignature = LCS_SIGNATURE;
  cs.lcsSize = sizeof cs;
  HTRANSFORM t = CreateColorTransformW(&cs, dest, nullptr, BEST_MODE);
  ASSERT_NE(t, nullptr);
  // Two rows of one pixel, each three samples and a padding byte, so the second row starts at
  // index 4. Each sample v becomes 255 - v: 10 gives 245 and 200 gives 55.
  uint8_t in[8] = {0, 10, 200, 255, 0, 0, 9, 9}, out[8] = {};
  ASSERT_TRUE(
      TranslateBitmapBits(t, in, BM_RGBTRIPLETS, 1, 2, 4, out, BM_RGBTRIPLETS, 4, nullptr, 0));
  EXPECT_EQ(out[0], 255);
  EXPECT_EQ(out[1], 245);
  EXPECT_EQ(out[2], 55);
  EXPECT_EQ(out[3], 0);  // padding untouched
  EXPECT_EQ(out[4], 255);
  ASSERT_TRUE(
      TranslateBitmapBits(t, in, BM_RGBTRIPLETS, 1, 1, 4, out, BM_BGRTRIPLETS, 4, nullptr, 0));
  EXPECT_EQ(out[0], 55);  // triplet order reversed
  EXPECT_EQ(out[2], 255);
  // Two pixels need 6 bytes, more than the row length of 4, so the call is refused.
  EXPECT_FALSE(
      TranslateBitmapBits(t, in, BM_RGBTRIPLETS, 2, 1, 4, out, BM_RGBTRIPLETS, 4, nullptr, 0));
  ASSERT_EQ(host::colorTransforms().size(), 1u);
  // The whole LOGCOLORSPACEW is kept: 68 bytes of fixed fields and 260 two-byte characters of file
  // name.
  EXPECT_EQ(host::colorTransforms()[0].logColorSpace.size(), 588u);
  EXPECT_EQ(host::colorTransforms()[0].flags, BEST_MODE);
  // Only the two calls that succeeded are recorded.
  EXPECT_EQ(host::translatedBitmaps().size(), 2u);
  EXPECT_TRUE(DeleteColorTransform(t));
  EXPECT_FALSE(
      TranslateBitmapBits(t, in, BM_RGBTRIPLETS, 1, 1, 4, out, BM_RGBTRIPLETS, 4, nullptr, 0));
  CloseColorProfile(dest);
}

}  // namespace platform_icm_test
