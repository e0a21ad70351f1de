// tests/scanext/imageprocessingtableselector_test.cpp - the per-model tables by their
// stated values
#include "scanext/imageprocessingtable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

namespace vek {
namespace imageprocessingtableselector_test {

// Checks the curves, colour tables and records that the three model selectors hand out against
// values stated or worked out here. Brightness and Contrast collect the three curve pointers of a
// call in a Curves, so a test can compare contents by index and sharing by pointer. The Tum2_8
// tests use the shared constant selector, the record and Kob tests run once for each row of their
// case tables, and the last test builds selectors by model index in local memory.
struct Curves {
  const uint8_t* c[3] = {};
};

// The pointers start null and are filled through out-parameters. A kind the selector does not know
// leaves them null, so index the result only for a known kind.
Curves Brightness(const IImageProcessingTableSelector& s, int32_t kind, int32_t level) {
  Curves r;
  s.GetBrightnessCurves(kind, level, &r.c[0], &r.c[1], &r.c[2]);
  return r;
}

Curves Contrast(const IImageProcessingTableSelector& s, int32_t kind, int32_t level) {
  Curves r;
  s.GetContrastCurves(kind, level, &r.c[0], &r.c[1], &r.c[2]);
  return r;
}

// Works on int so that sums outside a byte saturate instead of wrapping: 250 + 20 gives 255, 10 -
// 40 gives 0.
int Clamp255(int v) { return std::clamp(v, 0, 255); }

// Flattens three node indices, 17 nodes an axis, with the last index running fastest: (1, 1, 1) is
// entry 307 and (16, 16, 16) is entry 4912.
int Entry(int a, int b, int c) { return (a * 17 + b) * 17 + c; }

// The case tables below keep pointers to these selectors, so they have to live as long as the
// parameterised tests.
const tum2_8::Tum2_8_ImageProcessingTableSelector kTum;
const kob4e::Kob4e_ImageProcessingTableSelector kKob4e;
const kob9h::Kob9h_ImageProcessingTableSelector kKob9h;

TEST(Tum2_8SelectorTest, BrightnessCurvesShiftByTwentyALevel) {
  for (int level = -5; level <= 5; ++level) {
    const Curves gray = Brightness(kTum, kImageKindGray, level);
    const Curves color = Brightness(kTum, kImageKindColor, level);
    for (int in = 0; in < 256; ++in) {
      ASSERT_EQ(gray.c[0][in], Clamp255(in + 20 * level)) << level << " " << in;
      // Colour channel 0 moves against the level: at level 2 an input of 100 becomes 140 in gray
      // but 60 here.
      ASSERT_EQ(color.c[0][in], Clamp255(in - 20 * level)) << level << " " << in;
      ASSERT_EQ(color.c[1][in], in);
      ASSERT_EQ(color.c[2][in], in);
    }
  }
}

TEST(Tum2_8SelectorTest, LevelsBeyondTheRangeSaturate) {
  // Comparing pointers asks for more than equal contents: a level past the end must return the
  // very curve of the end level.
  EXPECT_EQ(Brightness(kTum, kImageKindGray, 9).c[0], Brightness(kTum, kImageKindGray, 5).c[0]);
  EXPECT_EQ(Brightness(kTum, kImageKindGray, -70).c[0], Brightness(kTum, kImageKindGray, -5).c[0]);
  EXPECT_EQ(Contrast(kTum, kImageKindColor, 6).c[2], Contrast(kTum, kImageKindColor, 5).c[2]);
  // The lowest int32_t would overflow in a range check that negates the level or subtracts from it
  // before clamping.
  EXPECT_EQ(Contrast(kTum, kImageKindColor, INT32_MIN).c[0],
            Contrast(kTum, kImageKindColor, -5).c[0]);
}

// Fixed point of each contrast family: channel 0, 1, 2 of colour, then gray.
constexpr int kFixedPoint[4] = {64, 128, 96, 192};

// Families 0-2 are the colour channels and 3 is gray, the order that kFixedPoint and kRange rely
// on. The Curves is a temporary, but only the pointer inside it is returned.
const uint8_t* ContrastFamily(int family, int level) {
  return family < 3 ? Contrast(kTum, kImageKindColor, level).c[family]
                    : Contrast(kTum, kImageKindGray, level).c[0];
}

TEST(Tum2_8SelectorTest, ContrastCurvesKeepTheirFixedPointAndSteepenWithTheLevel) {
  for (int family = 0; family < 4; ++family) {
    const int p = kFixedPoint[family];
    for (int level = -5; level <= 5; ++level) {
      const uint8_t* curve = ContrastFamily(family, level);
      ASSERT_EQ(curve[p], p) << family << " " << level;
      for (int in = 0; in < 256; ++in) {
        if (in > 0) {
          ASSERT_GE(curve[in], curve[in - 1]);
        }
        // Distances from the fixed point tell flattening from steepening: gray at level -5 sends
        // input 0 to 182, so its distance shrinks from 192 to 10.
        const int spread = std::abs(curve[in] - p), given = std::abs(in - p);
        if (level < 0) {
          ASSERT_LE(spread, given) << family << " " << level << " " << in;
        }
        // Entries at 0 or 255 are left out because there the limit of a byte sets the value, not
        // the slope.
        if (level > 0 && curve[in] != 0 && curve[in] != 255) {
          ASSERT_GE(spread, given);
        }
      }
    }
  }
}

// At level 0 colour channels 1 and 2 may be off by one, so callers cannot count on contrast 0
// leaving those channels untouched.
TEST(Tum2_8SelectorTest, ContrastLevelZeroIsIdentityOrWithinOneStep) {
  for (int in = 0; in < 256; ++in) {
    EXPECT_EQ(ContrastFamily(0, 0)[in], in);
    EXPECT_EQ(ContrastFamily(3, 0)[in], in);
    EXPECT_LE(std::abs(ContrastFamily(1, 0)[in] - in), 1);
    EXPECT_LE(std::abs(ContrastFamily(2, 0)[in] - in), 1);
  }
}

TEST(Tum2_8SelectorTest, ContrastExtremeLevels) {
  // Level -5 leaves these ranges of gray and of colour channels 0-2.
  constexpr int kRange[4][2] = {{61, 74}, {122, 134}, {91, 104}, {182, 195}};
  // The curves do not fall, as the test above checks, so the entries at 0 and 255 bound the whole
  // output range.
  for (int family = 0; family < 4; ++family) {
    const uint8_t* curve = ContrastFamily(family, -5);
    EXPECT_EQ(curve[0], kRange[family][0]) << family;
    EXPECT_EQ(curve[255], kRange[family][1]) << family;
  }
  // Level +5 gray: 0-93 to 0, 225-255 to 255, 192 stays.
  const uint8_t* gray = ContrastFamily(3, 5);
  // The neighbouring pairs 93/94 and 224/225 pin the exact inputs where clipping to 0 ends and
  // clipping to 255 begins.
  EXPECT_EQ(gray[93], 0);
  EXPECT_GT(gray[94], 0);
  EXPECT_LT(gray[224], 255);
  EXPECT_EQ(gray[225], 255);
  EXPECT_EQ(gray[192], 192);
}

TEST(Tum2_8SelectorTest, ColorInputTableMapsBlackAndWhiteToTheNeutralAxis) {
  const Table3D& t = *kTum.GetInputTable(kImageKindColor);
  // Channel 0 is inverted, with black at 255 and white at 0. The 128 and 96 are also the contrast
  // fixed points of channels 1 and 2, so contrast leaves those two channels of black and white
  // where they are.
  const double kBlack[3] = {255, 128, 96}, kWhite[3] = {0, 128, 96};
  for (int c = 0; c < 3; ++c) {
    EXPECT_DOUBLE_EQ(t.entry[0][c], kBlack[c]);
    EXPECT_DOUBLE_EQ(t.entry[kTableEntries - 1][c], kWhite[c]);
  }
  // Input 255 lies 15/16 of the way from node 15 to node 16, so node 15 still weighs 1/16. The
  // casts to int drop the fraction this leaves.
  const Point3 white = InterpolateTetrahedral({255, 255, 255}, t);
  EXPECT_EQ(int(white[0]), 0);
  EXPECT_EQ(int(white[1]), 128);
  EXPECT_EQ(int(white[2]), 96);
}

TEST(Tum2_8SelectorTest, GrayInputTableDiagonal) {
  constexpr double kDiagonal[17] = {0,      11.50,  23.60,  36.31,  49.62,  63.53,
                                    78.04,  93.16,  108.88, 125.20, 142.12, 159.64,
                                    177.77, 196.50, 215.83, 235.76, 255.00};
  const Table3D& t = *kTum.GetInputTable(kImageKindGray);
  // Node k stands for input 16 * k, so node 16 belongs to 256, one past the largest byte. Input
  // 255 therefore stays a little short of the last value.
  for (int k = 0; k < 17; ++k) EXPECT_DOUBLE_EQ(t.entry[Entry(k, k, k)][0], kDiagonal[k]) << k;
}

TEST(Tum2_8SelectorTest, GrayKindsShareTablesAndTakeTheGrayCurveThrice) {
  for (int32_t kind : {kImageKindGray, kImageKindMono}) {
    EXPECT_EQ(kTum.GetInputTable(kind), kTum.GetInputTable(kImageKindGray));
    EXPECT_EQ(kTum.GetOutputTable(kind), kTum.GetOutputTable(kImageKindGray));
    const Curves b = Brightness(kTum, kind, 2), c = Contrast(kTum, kind, -1);
    // Pointer equality again: the three channels must get one and the same gray curve, not copies
    // of it.
    EXPECT_EQ(b.c[0], b.c[1]);
    EXPECT_EQ(b.c[0], b.c[2]);
    EXPECT_EQ(c.c[0], c.c[2]);
    EXPECT_EQ(b.c[0], Brightness(kTum, kImageKindGray, 2).c[0]);
  }
  // Without this, a selector that returned a single table for any kind would pass the checks
  // above.
  EXPECT_NE(kTum.GetInputTable(kImageKindColor), kTum.GetInputTable(kImageKindGray));
}

TEST(SelectorTest, UnknownKindGivesNothing) {
  const IImageProcessingTableSelector* all[] = {&kTum, &kKob4e, &kKob9h};
  for (const auto* s : all)
    for (int32_t kind : {-1, 3}) {
      EXPECT_EQ(s->GetInputTable(kind), nullptr);
      EXPECT_EQ(s->GetOutputTable(kind), nullptr);
      EXPECT_EQ(s->GetAesRecord(kind, 0), nullptr);
      EXPECT_EQ(s->GetAerRecord(kind, 0), nullptr);
      EXPECT_EQ(s->GetDfRecord(kind, 0), nullptr);
      // The address of a local marker tells an untouched out-pointer from one that was set to
      // null.
      const uint8_t marker = 0;
      const uint8_t *c0 = &marker, *c1 = &marker, *c2 = &marker;
      s->GetBrightnessCurves(kind, 0, &c0, &c1, &c2);
      s->GetContrastCurves(kind, 0, &c0, &c1, &c2);
      EXPECT_TRUE(c0 == &marker && c1 == &marker && c2 == &marker);
    }
}

// A DF55 level plus df_offset, clamped to 0 through df_records - 1, picks the record. Tum2_8 thus
// covers levels -1 to 1, and the Kob models -2 to 2.
struct RecordCase {
  const char* name;
  const IImageProcessingTableSelector* selector;
  int records;     // AES_ / AER_ records a kind
  int df_offset;   // DF55 level + offset is the index
  int df_records;  // DF55 records a kind
};
const RecordCase kRecordCases[] = {
    {"Tum2_8", &kTum, 4, 1, 3}, {"Kob4e", &kKob4e, 2, 2, 5}, {"Kob9h", &kKob9h, 2, 2, 5}};

class SelectorRecordTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(SelectorRecordTest, RecordsAreTaggedAndClamped) {
  const RecordCase& rc = GetParam();
  const auto& s = *rc.selector;
  for (int32_t kind = 0; kind < 3; ++kind) {
    // The length of 4 is given so that the tag needs no terminating zero.
    EXPECT_EQ(std::string(s.GetAesRecord(kind, 0)->tag, 4), "AES_");
    EXPECT_EQ(std::string(s.GetAerRecord(kind, 0)->tag, 4), "AER_");
    EXPECT_EQ(std::string(s.GetDfRecord(kind, 0)->tag, 4), "DF55");
    EXPECT_EQ(s.GetAesRecord(kind, 99), s.GetAesRecord(kind, rc.records - 1));
    EXPECT_EQ(s.GetAesRecord(kind, -4), s.GetAesRecord(kind, 0));
    // Proves that the stated count is not too high: with three records instead of four, indices 3
    // and 2 would both clamp to the last one.
    EXPECT_NE(s.GetAesRecord(kind, rc.records - 1), s.GetAesRecord(kind, rc.records - 2));
    EXPECT_EQ(s.GetDfRecord(kind, 50), s.GetDfRecord(kind, rc.df_records - 1 - rc.df_offset));
    EXPECT_EQ(s.GetDfRecord(kind, -50), s.GetDfRecord(kind, -rc.df_offset));
    EXPECT_NE(s.GetDfRecord(kind, -rc.df_offset), s.GetDfRecord(kind, 1 - rc.df_offset));
  }
  const uint8_t* inversion = s.GetInversionCurve();
  for (int in = 0; in < 256; ++in) EXPECT_EQ(inversion[in], 255 - in);
}

// The name becomes part of the test name, so it has to be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Models, SelectorRecordTest, ::testing::ValuesIn(kRecordCases),
                         [](const auto& i) { return std::string(i.param.name); });

// Holds only what differs between the two models; the points for brightness +1 are common to both
// and stand in the test.
struct KobCase {
  const char* name;
  const IImageProcessingTableSelector* selector;
  std::array<int, 5> minus_one;     // gray brightness -1 at 0, 64, 128, 192, 255
  int contrast_low, contrast_high;  // gray contrast -2 range
};
const KobCase kKobCases[] = {{"Kob4e", &kKob4e, {0, 49, 118, 187, 255}, 49, 253},
                             {"Kob9h", &kKob9h, {0, 47, 114, 182, 248}, 45, 249}};

class KobSelectorTest : public ::testing::TestWithParam<KobCase> {};

TEST_P(KobSelectorTest, BrightnessCurvesAtTheStatedPoints) {
  const KobCase& kc = GetParam();
  const auto& s = *kc.selector;
  constexpr int kIn[5] = {0, 64, 128, 192, 255};
  constexpr int kPlusOne[5] = {5, 72, 139, 207, 255};
  const Curves up = Brightness(s, kImageKindGray, 1), down = Brightness(s, kImageKindGray, -1);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(up.c[0][kIn[i]], kPlusOne[i]) << kIn[i];
    EXPECT_EQ(down.c[0][kIn[i]], kc.minus_one[i]) << kIn[i];
  }
  // Seven levels: +3 and beyond share a curve; colour channel 0 runs the other way.
  EXPECT_EQ(Brightness(s, kImageKindGray, 4).c[0], Brightness(s, kImageKindGray, 3).c[0]);
  // Shows that the range really reaches +3; if it ended at +2, both levels would give the same
  // curve.
  EXPECT_NE(Brightness(s, kImageKindGray, 3).c[0], Brightness(s, kImageKindGray, 2).c[0]);
  for (int level = -3; level <= 3; ++level) {
    const Curves color = Brightness(s, kImageKindColor, level);
    const Curves gray = Brightness(s, kImageKindGray, level);
    for (int in = 0; in < 256; ++in) {
      ASSERT_EQ(color.c[1][in], in);
      ASSERT_EQ(color.c[2][in], in);
      // Equality is allowed because inputs at the end of the range cannot move further: 255 stays
      // 255 at level +1.
      if (level > 0) {
        ASSERT_GE(gray.c[0][in], in);
      }
      if (level > 0) {
        ASSERT_LE(color.c[0][in], in);
      }
      if (level < 0) {
        ASSERT_GE(color.c[0][in], in);
      }
    }
  }
}

TEST_P(KobSelectorTest, ContrastCompressesAtLevelMinusTwo) {
  const KobCase& kc = GetParam();
  const uint8_t* low = Contrast(*kc.selector, kImageKindGray, -2).c[0];
  EXPECT_EQ(low[0], kc.contrast_low);
  EXPECT_EQ(low[255], kc.contrast_high);
  // Contrast has the range -2 to 2, so -9 must return the curve of -2, and 7 the curve of 2.
  EXPECT_EQ(Contrast(*kc.selector, kImageKindGray, -9).c[0], low);
  EXPECT_EQ(Contrast(*kc.selector, kImageKindGray, 2).c[0],
            Contrast(*kc.selector, kImageKindGray, 7).c[0]);
  const uint8_t* level0 = Contrast(*kc.selector, kImageKindGray, 0).c[0];
  for (int in = 0; in < 256; ++in) EXPECT_EQ(level0[in], in);
}

INSTANTIATE_TEST_SUITE_P(Models, KobSelectorTest, ::testing::ValuesIn(kKobCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(SelectorTest, ModelIndexPicksTheSelector) {
  struct Case {
    int32_t model;
    int at255;  // gray brightness -1 at 255: 235 default, 255 Kob4e, 248 Kob9h
    int at64;   // 44 default, 49 Kob4e, 47 Kob9h
  };
  // Model 1 is Kob9h and 2 is Kob4e; 0, 3 and -1 get the default, whose values are those of
  // Tum2_8: 255 - 20 = 235 and 64 - 20 = 44.
  const Case cases[] = {{0, 235, 44}, {1, 248, 47}, {2, 255, 49}, {3, 235, 44}, {-1, 235, 44}};
  for (const Case& c : cases) {
    // The caller provides the storage, with the size and alignment the selector needs. The
    // selector is therefore ended by a direct destructor call, as delete would try to free stack
    // memory.
    alignas(kTableSelectorAlign) unsigned char memory[kTableSelectorSize];
    IImageProcessingTableSelector* s = ConstructTableSelector(c.model, memory);
    const uint8_t* curve = Brightness(*s, kImageKindGray, -1).c[0];
    EXPECT_EQ(curve[255], c.at255) << c.model;
    EXPECT_EQ(curve[64], c.at64) << c.model;
    s->~IImageProcessingTableSelector();
  }
}

}  // namespace imageprocessingtableselector_test
}  // namespace vek
