// tests/pf/render/xl/icc_profile_test.cpp - ICC profile reader and colour transform
// Profiles are written here (icc_writer.h) onto the stand-in drive and read by path.

#include "qvrender/icc_profile.h"

#include "devdata_writer.h"
#include "icc_writer.h"

#include "host/host.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>

namespace {

using pftest::IccBytes;

// Names the same file as the wide literal in Load; the two must be changed together.
constexpr char kProfilePath[] = "C:\\Profiles\\test.icc";

class IccProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    // Gives the transform a null table, so that the IccFreeProfile in TearDown has nothing to
    // release when a test never loaded a profile.
    std::memset(&m_t, 0, sizeof m_t);
  }
  void TearDown() override { IccFreeProfile(&m_t); }

  // Each call overwrites the same file, so a test can load several profiles in turn through one
  // path. The result is the reader's code: 0 for success, negative for a refusal.
  int Load(const IccBytes& bytes) {
    pftest::writeHostFile(u"C:\\Profiles\\test.icc", bytes);
    return IccLoadProfile(&m_t, kProfilePath);
  }
  // One colour (red, green, blue) through the transform, as red, green, blue.
  std::array<int, 3> Apply(int r, int g, int b) const {
    // Pixels lie in memory as blue, green, red. Both ends are swapped here, so the tests can speak
    // of red, green, blue throughout.
    const BYTE in[3] = {BYTE(b), BYTE(g), BYTE(r)};
    BYTE out[3];
    IccApplyTransform(&m_t, in, out, 1);
    return {out[2], out[1], out[0]};
  }

  IccTransform m_t;
};

// --- Paths and header checks ---------------------------------------------------------

TEST_F(IccProfileTest, RefusesPipeAndEmptyPathsWithoutOpening) {
  // The marker differs from kIccUnusable, so a reset by a refused path would show.
  m_t.mode = kIccMatrix;  // a refused path leaves the transform as it was
  EXPECT_EQ(IccLoadProfile(&m_t, "\\\\.\\PIPE\\profile"), kIccBadPath);
  EXPECT_EQ(IccLoadProfile(&m_t, "\\\\.\\pipe\\x"), kIccBadPath);
  // Forward and mixed slashes must be recognised like backslashes, and the word "pipe" in either
  // case.
  EXPECT_EQ(IccLoadProfile(&m_t, "//./pipe/x"), kIccBadPath);
  EXPECT_EQ(IccLoadProfile(&m_t, "\\\\server\\share\\p.icc"), kIccBadPath);
  EXPECT_EQ(IccLoadProfile(&m_t, "/\\server\\share\\p.icc"), kIccBadPath);
  EXPECT_EQ(IccLoadProfile(&m_t, ""), kIccBadPath);
  EXPECT_EQ(m_t.mode, kIccMatrix);
  EXPECT_EQ(IccLoadProfile(&m_t, "C:\\Profiles\\missing.icc"), kIccCannotOpen);
  // Here the path itself was accepted, so the failed open does reset the transform, unlike the
  // refusals above.
  EXPECT_EQ(m_t.mode, kIccUnusable);
}

// The four strings replace the header fields at offsets 12, 16, 20 and 36. Each must have exactly
// four characters, trailing spaces included, because four bytes are copied without a terminator.
struct HeaderCase {
  const char* name;
  const char* cls;
  const char* space;
  const char* pcs;
  const char* signature;
  int expected;
};
// The two refused connection spaces give different codes: "Luv " ends in kIccNoTransform, while
// "Lab " in a display profile counts as kIccBadClass.
constexpr HeaderCase kHeaderCases[] = {
    {"Display", "mntr", "RGB ", "XYZ ", "acsp", 0},
    {"OldSignature", "mntr", "RGB ", "XYZ ", "nicc", 0},
    {"BadSignature", "mntr", "RGB ", "XYZ ", "abcd", kIccBadSignature},
    {"CmykData", "mntr", "CMYK", "XYZ ", "acsp", kIccBadClass},
    {"LuvConnection", "mntr", "RGB ", "Luv ", "acsp", kIccNoTransform},
    {"PrinterClass", "prtr", "RGB ", "XYZ ", "acsp", kIccBadClass},
    {"DisplayWithLab", "mntr", "RGB ", "Lab ", "acsp", kIccBadClass},
    // The signature is checked before the class.
    {"SignatureFirst", "prtr", "CMYK", "Lab ", "abcd", kIccBadSignature},
};

class IccHeaderTest : public IccProfileTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(IccHeaderTest, ChecksHeaderInOrder) {
  const HeaderCase& c = GetParam();
  const IccBytes display = pftest::iccDisplayProfile();
  IccBytes p = display;
  std::memcpy(p.data() + 12, c.cls, 4);
  std::memcpy(p.data() + 16, c.space, 4);
  std::memcpy(p.data() + 20, c.pcs, 4);
  std::memcpy(p.data() + 36, c.signature, 4);
  EXPECT_EQ(Load(p), c.expected);
  // Every refusal in the table, whichever check it comes from, must leave the transform unusable.
  EXPECT_EQ(m_t.mode, c.expected == 0 ? kIccMatrix : kIccUnusable);
}
INSTANTIATE_TEST_SUITE_P(Icc, IccHeaderTest, ::testing::ValuesIn(kHeaderCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(IccProfileTest, ShortHeaderIsAReadFailure) {
  IccBytes p = pftest::iccDisplayProfile();
  // One byte less than the 128-byte header and the 4-byte tag count, so the count cannot be read
  // in full.
  p.resize(131);
  EXPECT_EQ(Load(p), kIccReadFailed);
}

// --- Curves ----------------------------------------------------------------------------

TEST_F(IccProfileTest, SingleEntryCurveIsAGamma) {
  ASSERT_EQ(Load(pftest::iccDisplayProfile(0x0233)), 0);
  const double gamma = 2.19921875;  // 0x0233 / 256
  for (int i : {0, 1, 64, 128, 200, 254, 255}) {
    // The cast cuts the fraction off instead of rounding, and the comparison is exact, so the
    // reader has to truncate too. The white point curves further down are rounded instead.
    const WORD expected = WORD(std::pow(i / 255.0, gamma) * 65535.0);
    EXPECT_EQ(m_t.curves[0][i], expected) << i;
    EXPECT_EQ(m_t.curves[2][i], expected) << i;
  }
}

TEST_F(IccProfileTest, LongCurveIsResampledKeepingItsEnds) {
  std::vector<uint16_t> curve(1024);
  // The last value, 59434, still fits 16 bits, so the ramp rises without wrapping. With 1024
  // entries the curve has to be reduced to the 256 of the transform.
  for (size_t i = 0; i < curve.size(); ++i) curve[i] = uint16_t(100 + i * 58);  // 100..59434
  ASSERT_EQ(Load(pftest::iccDisplayProfile(0, curve)), 0);
  EXPECT_EQ(m_t.curves[1][0], 100);
  EXPECT_EQ(m_t.curves[1][255], 100 + 1023 * 58);
  // Entry 85 sits at 85 * 1023 / 255 = 341: entry 341 exactly.
  EXPECT_EQ(m_t.curves[1][85], 100 + 341 * 58);
}

TEST_F(IccProfileTest, EmptyCurveIsIdentity) {
  IccBytes p = pftest::iccProfile("mntr", "RGB ", "XYZ ",
                                  {{"rXYZ", pftest::iccXyzTag(0.4361, 0.2225, 0.0139)},
                                   {"gXYZ", pftest::iccXyzTag(0.3851, 0.7169, 0.0971)},
                                   {"bXYZ", pftest::iccXyzTag(0.1431, 0.0606, 0.7141)},
                                   {"wtpt", pftest::iccXyzTag(0.9642, 1.0, 0.8249)},
                                   {"rTRC", pftest::iccCurveTag({})},
                                   {"gTRC", pftest::iccCurveTag({})},
                                   {"bTRC", pftest::iccCurveTag({})}});
  ASSERT_EQ(Load(p), 0);
  // A curve without entries stands for a straight line. The factor 257 stretches 8 bits to exactly
  // 16: 255 x 257 = 65535.
  for (int i : {0, 77, 255}) EXPECT_EQ(m_t.curves[0][i], i * 257);
}

// --- Transform kinds -------------------------------------------------------------------

TEST_F(IccProfileTest, InputLut16GivesATableTransform) {
  ASSERT_EQ(Load(pftest::iccInputLutProfile(33, "scnr")), 0);
  EXPECT_EQ(m_t.mode, kIccTable);
  ASSERT_NE(m_t.table, nullptr);
  // The grid's black node stays black, its white node reaches white.
  EXPECT_EQ(Apply(0, 0, 0), (std::array<int, 3>{0, 0, 0}));
  // White may lose up to two levels on its way through the table; black above must be exact.
  const auto white = Apply(255, 255, 255);
  for (int c : white) EXPECT_GE(c, 253);
}

TEST_F(IccProfileTest, DisplayClassIgnoresTheTableAndNeedsMatrixTags) {
  // The table that serves the "scnr" class is not used for "mntr". Without matrix tags nothing
  // remains to build from; the load below adds them and succeeds.
  EXPECT_EQ(Load(pftest::iccInputLutProfile(33, "mntr")), kIccNoTransform);
  EXPECT_EQ(m_t.mode, kIccUnusable);
  EXPECT_EQ(m_t.table, nullptr);
  ASSERT_EQ(Load(pftest::iccInputLutProfile(33, "mntr", true)), 0);
  EXPECT_EQ(m_t.mode, kIccMatrix);
  EXPECT_EQ(m_t.table, nullptr);
}

TEST_F(IccProfileTest, InputClassWithoutWhitePointFallsBackToTheMatrix) {
  IccBytes lut = pftest::iccInputLutProfile(9, "scnr", true);
  // Rename 'wtpt' (second tag) so only the matrix tags remain usable... which need it too.
  std::memcpy(lut.data() + 132 + 12, "wtpX", 4);
  EXPECT_EQ(Load(lut), kIccNoTransform);
}

TEST_F(IccProfileTest, WhitePoint6500Gamma22HasPlainCurvesAndNoNearWhite) {
  // The second argument is the gamma times ten: 22 stands for 2.2, and the 10 used in the next
  // test for 1.0.
  ASSERT_EQ(IccBuildFromWhitePoint(&m_t, 6500, 22), 0);
  EXPECT_EQ(m_t.mode, kIccMatrix);
  EXPECT_EQ(m_t.nearWhiteOn, 0);
  for (int i : {0, 1, 100, 254, 255})
    EXPECT_EQ(m_t.curves[1][i], WORD(std::lround(65535.0 * std::pow(i / 255.0, 2.2)))) << i;
  // The sRGB matrix against its inverse: close to the identity.
  EXPECT_NEAR(m_t.matrix[0], 65536, 700);
  // 65536 is 1.0 in 16.16 fixed point, so the tolerance of 700 is about 0.011.
  EXPECT_NEAR(m_t.matrix[4], 65536, 700);
  EXPECT_NEAR(m_t.matrix[1], 0, 700);
}

TEST_F(IccProfileTest, WarmAndCoolWhitePointsMapWhiteThroughTheCorners) {
  for (int kelvin : {5000, 9300}) {
    ASSERT_EQ(IccBuildFromWhitePoint(&m_t, kelvin, 10), 0) << kelvin;
    EXPECT_EQ(m_t.nearWhiteOn, 1);
    EXPECT_EQ(m_t.nearWhite[21], 0xFFFF);
    EXPECT_EQ(Apply(255, 255, 255), (std::array<int, 3>{255, 255, 255})) << kelvin;
    EXPECT_EQ(m_t.curves[0][3], 3 * 257);  // gamma 1.0
  }
  // Without the corners the 5000 K matrix would tint white: its rows do not sum to 1.
  ASSERT_EQ(IccBuildFromWhitePoint(&m_t, 5000, 10), 0);
  // Switched off by hand to let the bare matrix act on white; the result shows that the corners,
  // and not the matrix, keep white neutral.
  m_t.nearWhiteOn = 0;
  EXPECT_NE(Apply(255, 255, 255), (std::array<int, 3>{255, 255, 255}));
}

TEST_F(IccProfileTest, UnknownWhitePointOrGammaIsUnusable) {
  // One pair has an unknown white point, one an unknown gamma and one a zero white point: a known
  // value on one side does not make up for the other.
  for (auto [k, g] : {std::pair{5500, 22}, std::pair{6500, 20}, std::pair{0, 10}}) {
    // Set anew in each round, so that every refusal has to change the mode itself and cannot pass
    // on the result of the round before.
    m_t.mode = kIccMatrix;
    EXPECT_EQ(IccBuildFromWhitePoint(&m_t, k, g), -1);
    EXPECT_EQ(m_t.mode, kIccUnusable);
  }
  const auto same = Apply(10, 200, 30);  // an unusable transform copies
  EXPECT_EQ(same, (std::array<int, 3>{10, 200, 30}));
}

TEST_F(IccProfileTest, RowsSummingToOneTakeWhiteToFullScale) {
  m_t.mode = kIccMatrix;
  for (int i = 0; i < 256; ++i)
    m_t.curves[0][i] = m_t.curves[1][i] = m_t.curves[2][i] = WORD(i * 257);
  // Each row adds up to 65536, that is 1.0. Thirds do not divide evenly, so the last row has 21846
  // once to make up the sum.
  const LONG rows[9] = {32768, 16384, 16384, 0, 65536, 0, 21846, 21845, 21845};
  std::memcpy(m_t.matrix, rows, sizeof rows);
  // A full row gives (65536 / 4 x 65535) >> 18 = 4095, the last entry of the sRGB table.
  EXPECT_EQ(Apply(255, 255, 255), (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ(Apply(0, 0, 0), (std::array<int, 3>{0, 0, 0}));
  // Green alone: the second row passes it, the first takes a quarter.
  const auto g = Apply(0, 255, 0);
  EXPECT_EQ(g[1], 255);
  // 4096 x 65535 / 262144 is 1023.98, cut to 1023.
  EXPECT_EQ(g[0], IccSrgbTable()[1023]);  // (16384 / 4 * 65535) >> 18
}

TEST_F(IccProfileTest, SrgbTableFollowsTheTransferFunction) {
  const BYTE* t = IccSrgbTable();
  EXPECT_EQ(t[0], 0);
  EXPECT_EQ(t[4095], 255);
  // 12 / 4095 is 0.00293, just under the limit of 0.0031308, which makes this the last entry on
  // the linear part. 9.65 is rounded to 10.
  EXPECT_EQ(t[12], 10);     // 12.92 * 12 / 4095 * 255 = 9.65: the linear part
  // 0.7354 x 255 = 187.5, rounded up.
  EXPECT_EQ(t[2048], 188);  // 1.055 * 0.50012^(1/2.4) - 0.055 = 0.7354
}

TEST_F(IccProfileTest, FreeMarksUnusable) {
  ASSERT_EQ(Load(pftest::iccInputLutProfile(5)), 0);
  EXPECT_EQ(IccFreeProfile(&m_t), 0);
  // The cleared pointer matters because TearDown frees the same transform a second time.
  EXPECT_EQ(m_t.table, nullptr);
  EXPECT_EQ(m_t.mode, kIccUnusable);
  EXPECT_EQ(IccFreeProfile(nullptr), -1);
}

// --- Bounds: everything is held to the file and to its tag -----------------------------

struct BoundsCase {
  const char* name;
  // A plain function pointer is enough, since the lambdas in the table capture nothing.
  void (*mutate)(IccBytes&);
  int expected;
};

// Walks the 12-byte entries behind the big-endian count at 128. An entry holds the signature, the
// offset at +4 and the size at +8. The result 0 means not found, which cannot be mistaken for an
// entry because the first lies at 132.
size_t TagEntry(const IccBytes& p, const char* sig) {
  const size_t n = size_t(p[128]) << 24 | size_t(p[129]) << 16 | size_t(p[130]) << 8 | p[131];
  for (size_t i = 0; i < n; ++i)
    if (std::memcmp(p.data() + 132 + 12 * i, sig, 4) == 0) return 132 + 12 * i;
  return 0;
}
// Expects the tag to be present: with an entry position of 0 it would read header bytes as an
// offset.
size_t TagOffset(const IccBytes& p, const char* sig) {
  const size_t e = TagEntry(p, sig);
  return size_t(p[e + 4]) << 24 | size_t(p[e + 5]) << 16 | size_t(p[e + 6]) << 8 | p[e + 7];
}

// Every case spoils one thing in an otherwise valid profile. An offset equal to the file size
// already lies behind the last byte. The size 0xFFFFFFF0 would wrap to a small end position if
// added to the offset in 32 bits. An XYZ tag of 16 bytes ends before its third number, which needs
// 20.
const BoundsCase kBoundsCases[] = {
    {"TagCountPastFile", [](IccBytes& p) { pftest::iccPatch32(p, 128, 0x10000000u); },
     kIccReadFailed},
    {"TagOffsetPastFile",
     [](IccBytes& p) { pftest::iccPatch32(p, TagEntry(p, "rTRC") + 4, uint32_t(p.size())); },
     kIccReadFailed},
    {"TagSizePastFile",
     [](IccBytes& p) { pftest::iccPatch32(p, TagEntry(p, "gXYZ") + 8, 0xFFFFFFF0u); },
     kIccReadFailed},
    {"CurveCountPastTag", [](IccBytes& p) { pftest::iccPatch32(p, TagOffset(p, "bTRC") + 8, 3); },
     kIccReadFailed},
    {"ShortXyzTag", [](IccBytes& p) { pftest::iccPatch32(p, TagEntry(p, "wtpt") + 8, 16); },
     kIccReadFailed},
    // First row's colorants summing to 1/65536: the matrix leaves 16.16 fixed point.
    {"MatrixPastFixedPoint",
     [](IccBytes& p) {
       pftest::iccPatch32(p, TagOffset(p, "rXYZ") + 8, pftest::iccS15(1.0));
       // One unit above -1.0, so that the sum with 1.0 and 0 is the smallest value above zero and
       // its inverse becomes huge.
       pftest::iccPatch32(p, TagOffset(p, "gXYZ") + 8, pftest::iccS15(-1.0) + 1);
       pftest::iccPatch32(p, TagOffset(p, "bXYZ") + 8, 0);
     },
     kIccReadFailed},
};

class IccBoundsTest : public IccProfileTest, public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(IccBoundsTest, RefusesWhatLeavesTheFileOrTag) {
  IccBytes p = pftest::iccDisplayProfile();
  GetParam().mutate(p);
  EXPECT_EQ(Load(p), GetParam().expected);
  EXPECT_EQ(m_t.mode, kIccUnusable);
}
INSTANTIATE_TEST_SUITE_P(Icc, IccBoundsTest, ::testing::ValuesIn(kBoundsCases),
                         [](const auto& i) { return std::string(i.param.name); });

struct LutCase {
  const char* name;
  size_t at;  // offset inside the 'A2B0' tag
  int width;  // 1 or 2 bytes
  unsigned value;
};
// In the lut16 layout, 8 is the number of inputs, 10 the grid size, and 48 and 50 the entries of
// the input and output tables. A grid of 255 would need 255 x 255 x 255 nodes, and 65535 output
// entries for three channels take 393210 bytes; both go far beyond the tag.
constexpr LutCase kLutCases[] = {
    {"GridOfOne", 10, 1, 1},      {"GridOfZero", 10, 1, 0},         {"OneInputEntry", 48, 2, 1},
    {"OneOutputEntry", 50, 2, 1}, {"TablesPastTag", 50, 2, 0xFFFF}, {"GridPastTag", 10, 1, 255},
    {"FourInputs", 8, 1, 4},
};

class IccLutBoundsTest : public IccProfileTest, public ::testing::WithParamInterface<LutCase> {};

TEST_P(IccLutBoundsTest, RefusesALutThatDoesNotFitItsTag) {
  IccBytes p = pftest::iccInputLutProfile(9);
  const size_t at = TagOffset(p, "A2B0") + GetParam().at;
  if (GetParam().width == 1) {
    p[at] = uint8_t(GetParam().value);
  } else {
    // Two-byte fields are big-endian, so the high byte goes first.
    p[at] = uint8_t(GetParam().value >> 8);
    p[at + 1] = uint8_t(GetParam().value);
  }
  EXPECT_EQ(Load(p), kIccReadFailed);
  EXPECT_EQ(m_t.mode, kIccUnusable);
  // A refusal must not leave a table behind, whether the fault is in the grid or in the curves.
  EXPECT_EQ(m_t.table, nullptr);
}
INSTANTIATE_TEST_SUITE_P(Icc, IccLutBoundsTest, ::testing::ValuesIn(kLutCases),
                         [](const auto& i) { return std::string(i.param.name); });

// Truncated and mutated profiles: every answer is one of the reader's, nothing leaks or
// reads outside a buffer (the sanitizer build runs this too).
TEST_F(IccProfileTest, SurvivesTruncatedAndMutatedProfiles) {
  // One seed for the matrix, one for the table and one with both, so that the damage reaches each
  // way of reading.
  const IccBytes seeds[] = {pftest::iccDisplayProfile(), pftest::iccInputLutProfile(5),
                            pftest::iccInputLutProfile(3, "scnr", true)};
  // The fixed seed makes a failure repeatable.
  std::mt19937 rng(20261216);
  for (const IccBytes& seed : seeds) {
    // Tries each length up to 16 and then takes growing steps: at 160 the next is 171. The header
    // and tag table are thus cut more densely than the data behind them.
    for (size_t len = 0; len < seed.size(); len += 1 + len / 16) {
      IccBytes p(seed.begin(), seed.begin() + long(len));
      const int rc = Load(p);
      EXPECT_LE(rc, 0);
      // kIccNoMemory is the lowest code the reader may return, so the two checks enclose the
      // allowed range.
      EXPECT_GE(rc, kIccNoMemory);
      if (rc != 0) {
        EXPECT_EQ(m_t.mode, kIccUnusable);
      }
      IccFreeProfile(&m_t);
    }
    for (int round = 0; round < 300; ++round) {
      IccBytes p = seed;
      const int edits = 1 + int(rng() % 8);
      for (int e = 0; e < edits; ++e) {
        // Mostly the header and tag table, where offsets and counts live.
        const size_t limit = rng() % 2 ? std::min<size_t>(p.size(), 132 + 12 * 9) : p.size();
        p[rng() % limit] = uint8_t(rng());
      }
      const int rc = Load(p);
      EXPECT_LE(rc, 0);
      EXPECT_GE(rc, kIccNoMemory);
      BYTE px[6] = {1, 2, 3, 250, 251, 252};
      // Runs in place, with input and output in the same buffer, and also after a failed load,
      // when the transform only copies.
      IccApplyTransform(&m_t, px, px, 2);
      IccFreeProfile(&m_t);
    }
  }
}

}  // namespace
