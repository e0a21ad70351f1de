// tests/pf/render/xl/icc_lcms_test.cpp - the ICC transforms against LittleCMS
// The same profile bytes go to both. LittleCMS decodes the colours to connection-space XYZ
// (relative colorimetric: media white to D50); the test then takes them to sRGB with the
// transform's own adaptation (IccAdaptToD65 of the media white, von Kries over its cone
// primaries, not LittleCMS's Bradford) in doubles. What is compared is thus the reading of
// curves, matrix tags and lut tables and the integer pipeline.

#include "qvrender/icc_profile.h"

#include "devdata_writer.h"
#include "icc_writer.h"

#include "host/host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifdef QV_HAVE_LCMS2
#include <lcms2.h>

namespace {

class IccPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    std::memset(&m_t, 0, sizeof m_t);
  }
  void TearDown() override { IccFreeProfile(&m_t); }

  // The largest difference of any channel over a 16-step cube of colours.
  int MaxDifference(const pftest::IccBytes& profile) {
    pftest::writeHostFile(u"C:\\Profiles\\peer.icc", profile);
    EXPECT_EQ(IccLoadProfile(&m_t, "C:\\Profiles\\peer.icc"), 0);
    std::vector<BYTE> in;
    for (int r = 0; r <= 255; r += 17)
      for (int g = 0; g <= 255; g += 17)
        for (int b = 0; b <= 255; b += 17) in.insert(in.end(), {BYTE(b), BYTE(g), BYTE(r)});
    const size_t n = in.size() / 3;
    std::vector<BYTE> ours(in.size()), peer(in.size());
    IccApplyTransform(&m_t, in.data(), ours.data(), n);

    cmsHPROFILE src = cmsOpenProfileFromMem(profile.data(), cmsUInt32Number(profile.size()));
    cmsHPROFILE xyz = cmsCreateXYZProfile();
    EXPECT_NE(src, nullptr);
    cmsHTRANSFORM x = cmsCreateTransform(src, TYPE_BGR_8, xyz, TYPE_XYZ_DBL,
                                         INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
    EXPECT_NE(x, nullptr);
    if (x == nullptr) return 255;
    std::vector<cmsCIEXYZ> pcs(n);
    cmsDoTransform(x, in.data(), pcs.data(), cmsUInt32Number(n));
    cmsDeleteTransform(x);
    cmsCloseProfile(src);
    cmsCloseProfile(xyz);
    // The profiles' media white is D50, so the relative values need no white scaling.
    double a[9];
    IccAdaptToD65(pftest::kIccD50[0], pftest::kIccD50[1], pftest::kIccD50[2], a);
    for (size_t i = 0; i < n; ++i) {
      const double v[3] = {pcs[i].X, pcs[i].Y, pcs[i].Z};
      for (int c = 0; c < 3; ++c) {
        const double lin =
            std::clamp(a[c * 3] * v[0] + a[c * 3 + 1] * v[1] + a[c * 3 + 2] * v[2], 0.0, 1.0);
        const double e = lin <= 0.0031308 ? 12.92 * lin : 1.055 * std::pow(lin, 1 / 2.4) - 0.055;
        peer[i * 3 + 2 - c] = BYTE(std::lround(255.0 * e));
      }
    }
    int worst = 0;
    for (size_t i = 0; i < in.size(); ++i) worst = std::max(worst, std::abs(ours[i] - peer[i]));
    return worst;
  }

  IccTransform m_t;
};

TEST_F(IccPeerTest, DisplayMatrixProfileAgreesWithLittleCms) {
  EXPECT_LE(MaxDifference(pftest::iccDisplayProfile()), 2);
  EXPECT_EQ(m_t.mode, kIccMatrix);
}

// A 17-node table of clamped nodes cannot follow colours that leave the gamut, so the
// input profile's primaries are those that the transform's adaptation takes to sRGB's.
TEST_F(IccPeerTest, InputLut16ProfileAgreesWithLittleCms) {
  double a[9], m[9];
  IccAdaptToD65(pftest::kIccD50[0], pftest::kIccD50[1], pftest::kIccD50[2], a);
  const double det = a[0] * (a[4] * a[8] - a[5] * a[7]) - a[1] * (a[3] * a[8] - a[5] * a[6]) +
                     a[2] * (a[3] * a[7] - a[4] * a[6]);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
      m[i * 3 + j] = (a[r0 * 3 + c0] * a[r1 * 3 + c1] - a[r0 * 3 + c1] * a[r1 * 3 + c0]) / det;
    }
  EXPECT_LE(MaxDifference(pftest::iccInputLutProfile(33, "scnr", false, m)), 2);
  EXPECT_EQ(m_t.mode, kIccTable);
}

}  // namespace
#endif
