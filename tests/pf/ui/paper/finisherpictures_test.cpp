// tests/pf/ui/paper/finisherpictures_test.cpp - the finisher pictures' numbers
// Every row of the decision tables as one case over the sample: a case names only the
// settings it changes from "nothing finished" (no folding, Z-fold, booklet, stapling or
// punching, no binding, no mixed sizes); "" makes a setting unreadable.
#include "screen_bench.h"

#include "qvui/paper/finisherpictures.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace finisherpictures_test {
namespace {

using namespace Qvpf;

// One row of the table: the settings it changes and the number expected from each of the two
// picture controls. 0 is compared like any other number, so a row with 0 checks that the control
// names no picture there.
struct PictureCase {
  // Becomes the last part of the test's name, so it has to be unique in the table and made of
  // letters and digits, or googletest refuses it.
  const char* name;
  std::map<std::string, std::string> settings;
  uint32_t a;
  // Nonzero in this table only where the row chooses punching. With a Z-fold the punched picture
  // stands alone: ZFoldPunchedLeft expects 0 and 55248. Without one it can stand beside another:
  // PunchCollated expects 10022 and 55189.
  uint32_t b;
};

// Each setting that a row changes has its neutral value here, so what a row leaves out does not
// come from the sample. Punching takes its side from "2Staple" even when no staple is chosen, so
// that position needs a neutral value as well.
const std::map<std::string, std::string> kNothingFinished = {
    {"FoldingType", "Off"},
    {"ZFoldHalfSheet", "Off"},
    {"BookletFinishing", "Off"},
    {"StapleInMenu", "Off"},
    {"PunchHoleInMenu", "None"},
    {"Collate", "Off"},
    {"EnableMixSizePrint", "False"},
    {"pfsst_MixSizeSettingPattern", "First"},
    {"FitToOrientation", "Off"},
    {"ZFoldHalfSheetOrientation", "Neither"},
    {"HolePunchingSettings", "None"},
    {"pfsst_FeatureSet", "MN"},
    {"CoilPunch", "False"},
    {"1Staple", "None"},
    {"2Staple", "None"}};

// Some rows set two finishings at once to fix which one wins. FoldCOutsideWithStapling adds one
// staple at P_TL_L_TL, which alone gives 58014, and still expects 55683. FoldingUnreadable adds
// two staples at P_L_L_T, which alone give 55151, and expects 0: a folding that cannot be read is
// not taken as "Off", so stapling is not reached. Values outside the listed ones, such as
// Gatefold, Trim or Saddle, also expect 0.
const PictureCase kCases[] = {
    {"NothingFinished", {}, 0, 0},
    // Folding wins over everything else.
    {"FoldBiInside", {{"FoldingType", "BiFoldSingleInside"}}, 55678, 0},
    {"FoldBiOutside", {{"FoldingType", "BiFoldSingleOutside"}}, 55679, 0},
    {"FoldBiMultiple", {{"FoldingType", "BiFoldMutiple"}}, 55680, 0},
    {"FoldBiStapled", {{"FoldingType", "BiFoldAndStapleMultiple"}}, 55681, 0},
    {"FoldCInside", {{"FoldingType", "CTriFoldSingleInside"}}, 55682, 0},
    {"FoldCOutsideWithStapling",
     {{"FoldingType", "CTriFoldSingleOutside"},
      {"StapleInMenu", "Staple1"},
      {"1Staple", "P_TL_L_TL"}},
     55683,
     0},
    {"FoldZInside", {{"FoldingType", "ZTriFoldSingleInside"}}, 55684, 0},
    {"FoldZOutside", {{"FoldingType", "ZTriFoldSingleOutside"}}, 55685, 0},
    {"FoldOtherValue", {{"FoldingType", "Gatefold"}}, 0, 0},
    {"FoldingUnreadable",
     {{"FoldingType", ""}, {"StapleInMenu", "Staple2"}, {"2Staple", "P_L_L_T"}},
     0,
     0},
    // Z-fold, by stapling and binding; the rotated pattern counts as left binding.
    {"ZFoldLeft", {{"ZFoldHalfSheet", "On"}, {"ZFoldHalfSheetOrientation", "LeftBind"}}, 55252, 0},
    {"ZFoldRight",
     {{"ZFoldHalfSheet", "On"}, {"ZFoldHalfSheetOrientation", "RightBind"}},
     55239,
     0},
    {"ZFoldNoBinding", {{"ZFoldHalfSheet", "On"}}, 0, 0},
    {"ZFoldPunchedLeft",
     {{"ZFoldHalfSheet", "On"},
      {"ZFoldHalfSheetOrientation", "LeftBind"},
      {"PunchHoleInMenu", "Punch"},
      {"HolePunchingSettings", "2_Holes"}},
     0,
     55248},
    {"ZFoldPunchedRight24",
     {{"ZFoldHalfSheet", "On"},
      {"ZFoldHalfSheetOrientation", "RightBind"},
      {"PunchHoleInMenu", "Punch"},
      {"HolePunchingSettings", "2_4_Holes"}},
     0,
     55251},
    {"ZFoldPunchedLeft24",
     {{"ZFoldHalfSheet", "On"},
      {"ZFoldHalfSheetOrientation", "LeftBind"},
      {"PunchHoleInMenu", "Punch"},
      {"HolePunchingSettings", "2_4_Holes"}},
     0,
     55250},
    {"ZFoldPunchRight3",
     {{"ZFoldHalfSheet", "On"},
      {"ZFoldHalfSheetOrientation", "RightBind"},
      {"PunchHoleInMenu", "Punch"},
      {"HolePunchingSettings", "3_Holes"}},
     0,
     55249},
    {"ZFoldPunchNotChosen",
     {{"ZFoldHalfSheet", "On"},
      {"HolePunchingSettings", "2_Holes"},
      {"ZFoldHalfSheetOrientation", "LeftBind"}},
     55252,
     0},
    {"ZFoldPunchOtherSet",
     {{"ZFoldHalfSheet", "On"},
      {"ZFoldHalfSheetOrientation", "LeftBind"},
      {"PunchHoleInMenu", "Punch"},
      {"HolePunchingSettings", "4_Holes"}},
     0,
     0},
    {"ZFoldOneStapleMixedLeft",
     {{"ZFoldHalfSheet", "On"},
      {"StapleInMenu", "Staple1"},
      {"EnableMixSizePrint", "True"},
      {"ZFoldHalfSheetOrientation", "LeftBind"}},
     55240,
     0},
    {"ZFoldOneStapleMixedRight",
     {{"ZFoldHalfSheet", "On"},
      {"StapleInMenu", "Staple1"},
      {"EnableMixSizePrint", "True"},
      {"ZFoldHalfSheetOrientation", "RightBind"}},
     55241,
     0},
    {"ZFoldOneStapleLeftTop",
     {{"ZFoldHalfSheet", "On"},
      {"StapleInMenu", "Staple1"},
      {"1Staple", "P_BL_L_TL"},
      {"ZFoldHalfSheetOrientation", "LeftBind"}},
     55240,
     0},
    {"ZFoldOneStapleLeftBottom",
     {{"ZFoldHalfSheet", "On"},
      {"StapleInMenu", "Staple1"},
      {"1Staple", "P_BR_L_BL"},
      {"ZFoldHalfSheetOrientation", "LeftBind"}},
     55243,
     0},
    {"ZFoldOneStapleRightTop",
     {{"ZFoldHalfSheet", "On"},
      {"StapleInMenu", "Staple1"},
      {"1Staple", "P_TL_L_TR"},
      {"ZFoldHalfSheetOrientation", "RightBind"}},
     55241,
     0},
    {"ZFoldOneStapleRightBottom",
     {{"ZFoldHalfSheet", "On"},
      {"StapleInMenu", "Staple1"},
      {"1Staple", "P_TR_L_BR"},
      {"ZFoldHalfSheetOrientation", "RightBind"}},
     55242,
     0},
    {"ZFoldOneStapleRightOtherCorner",
     {{"ZFoldHalfSheet", "On"},
      {"StapleInMenu", "Staple1"},
      {"1Staple", "P_BR_L_BL"},
      {"ZFoldHalfSheetOrientation", "RightBind"}},
     0,
     0},
    {"ZFoldTwoStaplesRight",
     {{"ZFoldHalfSheet", "On"},
      {"StapleInMenu", "Staple2"},
      {"ZFoldHalfSheetOrientation", "RightBind"}},
     55245,
     0},
    {"ZFoldTwoStaplesRotated",
     {{"ZFoldHalfSheet", "On"},
      {"StapleInMenu", "Staple2"},
      {"ZFoldHalfSheetOrientation", "RightBind"},
      {"pfsst_MixSizeSettingPattern", "Second"},
      {"FitToOrientation", "On"},
      {"EnableMixSizePrint", "True"}},
     55244,
     0},
    {"ZFoldFourStaplesLeft",
     {{"ZFoldHalfSheet", "On"},
      {"StapleInMenu", "Staple4"},
      {"ZFoldHalfSheetOrientation", "LeftBind"}},
     55246,
     0},
    {"ZFoldFourStaplesRight",
     {{"ZFoldHalfSheet", "On"},
      {"StapleInMenu", "Staple4"},
      {"ZFoldHalfSheetOrientation", "RightBind"}},
     55247,
     0},
    {"ZFoldOtherStapling",
     {{"ZFoldHalfSheet", "On"},
      {"StapleInMenu", "Saddle"},
      {"ZFoldHalfSheetOrientation", "LeftBind"}},
     0,
     0},
    // Booklet, then stapling, then collation.
    {"BookletFold", {{"BookletFinishing", "Fold"}}, 55680, 0},
    {"BookletFoldAndStaple", {{"BookletFinishing", "FoldAndStaple"}}, 55681, 0},
    {"BookletOther", {{"BookletFinishing", "Trim"}}, 0, 0},
    {"OneStapleTopLeft", {{"StapleInMenu", "Staple1"}, {"1Staple", "P_TL_L_TL"}}, 58014, 0},
    {"OneStapleTopLeftRight", {{"StapleInMenu", "Staple1"}, {"1Staple", "P_TL_L_TR"}}, 55122, 0},
    {"OneStapleBottomLeft", {{"StapleInMenu", "Staple1"}, {"1Staple", "P_BL_L_TL"}}, 55120, 0},
    {"OneStapleTopRight", {{"StapleInMenu", "Staple1"}, {"1Staple", "P_TR_L_BR"}}, 55123, 0},
    {"OneStapleBottomRight", {{"StapleInMenu", "Staple1"}, {"1Staple", "P_BR_L_BL"}}, 55121, 0},
    {"OneStapleOtherPlace", {{"StapleInMenu", "Staple1"}, {"1Staple", "P_C"}}, 0, 0},
    {"TwoStaplesLeft", {{"StapleInMenu", "Staple2"}, {"2Staple", "P_L_L_T"}}, 55151, 0},
    {"TwoStaplesTop", {{"StapleInMenu", "Staple2"}, {"2Staple", "P_T_L_R"}}, 55152, 0},
    {"TwoStaplesBottom", {{"StapleInMenu", "Staple2"}, {"2Staple", "P_B_L_L"}}, 55153, 0},
    {"TwoStaplesRight", {{"StapleInMenu", "Staple2"}, {"2Staple", "P_R_L_B"}}, 55154, 0},
    {"FourStaplesLeft", {{"StapleInMenu", "Staple4"}, {"2Staple", "P_L_L_T"}}, 58005, 0},
    {"FourStaplesTop", {{"StapleInMenu", "Staple4"}, {"2Staple", "P_T_L_R"}}, 58007, 0},
    {"FourStaplesBottom", {{"StapleInMenu", "Staple4"}, {"2Staple", "P_B_L_L"}}, 58004, 0},
    {"FourStaplesRight", {{"StapleInMenu", "Staple4"}, {"2Staple", "P_R_L_B"}}, 58006, 0},
    {"OtherStapling", {{"StapleInMenu", "Saddle"}}, 0, 0},
    // Punching alone: the collation picture beside the punch picture.
    {"PunchCollated",
     {{"PunchHoleInMenu", "Punch"},
      {"Collate", "On"},
      {"HolePunchingSettings", "2_Holes"},
      {"2Staple", "P_L_L_T"}},
     10022,
     55189},
    {"PunchUncollated",
     {{"PunchHoleInMenu", "Punch"}, {"HolePunchingSettings", "3_Holes"}, {"2Staple", "P_T_L_R"}},
     10023,
     55190},
    {"PunchCollateUnreadable",
     {{"PunchHoleInMenu", "Punch"},
      {"Collate", ""},
      {"HolePunchingSettings", "2_3_Holes"},
      {"2Staple", "P_B_L_L"}},
     0,
     55191},
    {"PunchSetOneRight",
     {{"PunchHoleInMenu", "Punch"}, {"HolePunchingSettings", "2_Holes"}, {"2Staple", "P_R_L_B"}},
     10023,
     55192},
    {"PunchCoilWithoutSet",
     {{"PunchHoleInMenu", "Punch"}, {"CoilPunch", "True"}, {"2Staple", "P_L_L_T"}},
     10023,
     55189},
    {"PunchCoilWithoutSetOnQV",
     {{"PunchHoleInMenu", "Punch"},
      {"CoilPunch", "True"},
      {"pfsst_FeatureSet", "QV"},
      {"2Staple", "P_L_L_T"}},
     10023,
     0},
    {"PunchTwoFourOnQV",
     {{"PunchHoleInMenu", "Punch"},
      {"HolePunchingSettings", "2_4_Holes"},
      {"pfsst_FeatureSet", "QV"},
      {"2Staple", "P_T_L_R"}},
     10023,
     55194},
    {"PunchTwoFourLeft",
     {{"PunchHoleInMenu", "Punch"}, {"HolePunchingSettings", "2_4_Holes"}, {"2Staple", "P_L_L_T"}},
     10023,
     55193},
    {"PunchTwoFourBottom",
     {{"PunchHoleInMenu", "Punch"}, {"HolePunchingSettings", "2_4_Holes"}, {"2Staple", "P_B_L_L"}},
     10023,
     55195},
    {"PunchTwoFourRight",
     {{"PunchHoleInMenu", "Punch"}, {"HolePunchingSettings", "2_4_Holes"}, {"2Staple", "P_R_L_B"}},
     10023,
     55196},
    {"PunchTwoFourCoil",
     {{"PunchHoleInMenu", "CoilPunch"},
      {"HolePunchingSettings", "2_4_Holes"},
      {"2Staple", "P_T_L_R"}},
     10023,
     55190},
    {"PunchTwoFourCoilTab",
     {{"PunchHoleInMenu", "CoilPunchTab"},
      {"HolePunchingSettings", "2_4_Holes"},
      {"2Staple", "P_B_L_L"}},
     10023,
     55191},
    {"PunchPositionNotListed",
     {{"PunchHoleInMenu", "Punch"}, {"HolePunchingSettings", "2_Holes"}, {"2Staple", "P_C"}},
     10023,
     0},
    {"PunchOtherSet",
     {{"PunchHoleInMenu", "Punch"}, {"HolePunchingSettings", "4_Holes"}},
     10023,
     0},
    // An unreadable punching "is not" "None": the collation picture, and no listed position.
    {"PunchUnreadable", {{"PunchHoleInMenu", ""}, {"HolePunchingSettings", "2_Holes"}}, 10023, 0},
    {"ZFoldTwoHolesNotPunched",
     {{"ZFoldHalfSheet", "On"},
      {"HolePunchingSettings", "2_Holes"},
      {"PunchHoleInMenu", "None"},
      {"ZFoldHalfSheetOrientation", "RightBind"}},
     55239,
     0},
};

// googletest builds a fresh fixture for each row, so settings do not carry over from one row to
// the next. WithParamInterface is mixed in because ScreenBenchTest already brings the test base
// class.
class FinisherPictureTest : public pftest::ScreenBenchTest,
                            public ::testing::WithParamInterface<PictureCase> {};

// Both controls are asked in the same row, so a stapling row also proves that the second control
// stays at 0, and a punching row fixes the pair of numbers.
TEST_P(FinisherPictureTest, BothPictures) {
  m_sd.answers = kNothingFinished;
  // operator[] replaces the neutral value. insert would keep the value already there, and the row
  // would then test "nothing finished".
  for (const auto& [feature, value] : GetParam().settings) m_sd.answers[feature] = value;
  // The answers are complete before the controls are built, so the result does not depend on
  // whether a control reads its settings when it is made or when it is asked.
  CBitmapCtrl_FinisherSummaryA a(m_info.get(), &m_sd, nullptr, "BMP_T003_SelectFinishingA");
  CBitmapCtrl_FinisherSummaryB b(m_info.get(), &m_sd, nullptr, "BMP_T003_SelectFinishingB");
  // The numbers follow table rows, not arithmetic. For left, top, bottom and right, two staples
  // give 55151 to 55154, but four staples give 58005, 58007, 58004 and 58006 from the same
  // "2Staple" positions. A Z-fold with two staples and right binding gives 55245, and the rotated
  // mixed-size pattern turns that into 55244. With mixed sizes one staple needs no position: left
  // binding gives 55240 while "1Staple" is still "None".
  EXPECT_EQ(a.GetBitmapId(), GetParam().a);
  // The side comes from "2Staple", the group of numbers from the hole set. 2_Holes, 3_Holes and
  // 2_3_Holes share 55189 to 55192 for left, top, bottom and right. 2_4_Holes has 55193 to 55196
  // with "Punch", but "CoilPunchTab" goes back to the first group, so at the bottom 55195 becomes
  // 55191. "CoilPunch" set to "True" without a hole set gives 55189 on the left under "MN" and 0
  // under "QV".
  EXPECT_EQ(b.GetBitmapId(), GetParam().b);
  // Asked after the numbers have been read, so reading a number must not make the control count as
  // up to date.
  EXPECT_TRUE(a.NeedsRedraw(0, false)) << "redrawn at every refresh";
  EXPECT_TRUE(b.NeedsRedraw(0, false));
}
INSTANTIATE_TEST_SUITE_P(Table, FinisherPictureTest, ::testing::ValuesIn(kCases),
                         [](const auto& i) { return std::string(i.param.name); });

class PaperSettingTest : public pftest::ScreenBenchTest {};

// Breaks one setting at a time, with another value and with an unreadable one: three settings by
// two values give six refusals.
TEST_F(PaperSettingTest, RotatedPatternNeedsAllThree) {
  const std::map<std::string, std::string> on = {{"pfsst_MixSizeSettingPattern", "Second"},
                                                 {"FitToOrientation", "On"},
                                                 {"EnableMixSizePrint", "True"}};
  m_sd.answers = on;
  // Checked first with everything in place, otherwise a helper that always said no would pass the
  // refusals below.
  EXPECT_TRUE(IsRotatedMixedSize(&m_sd));
  for (const auto& [feature, value] : on) {
    for (const char* other : {"First", ""}) {
      // Starts again from the full set. Without this the setting broken in the last round would
      // stay broken and hide whether the current one is needed at all.
      m_sd.answers = on;
      m_sd.answers[feature] = other;
      EXPECT_FALSE(IsRotatedMixedSize(&m_sd)) << feature << " " << other;
    }
  }
}

TEST_F(PaperSettingTest, FeatureValueEqualsTheCurrentOption) {
  EXPECT_TRUE(FeatureValueEquals(&m_sd, "ZFoldHalfSheet", "Off")) << "the sample's default";
  EXPECT_FALSE(FeatureValueEquals(&m_sd, "ZFoldHalfSheet", "off")) << "exact text";
  // Comparing with an empty text separates a failed read from a match: an untouched, empty result
  // would equal "" if the helper ignored the failure.
  EXPECT_FALSE(FeatureValueEquals(&m_sd, "NoSuchFeature", "")) << "unreadable";
  // The same trap with a feature that exists: the answer "" turns the "Off" read above into a
  // failed read.
  m_sd.answers["ZFoldHalfSheet"] = "";
  EXPECT_FALSE(FeatureValueEquals(&m_sd, "ZFoldHalfSheet", ""));
}

}  // namespace
}  // namespace finisherpictures_test
