// tests/pf/framework/cst/cst_info_test.cpp - constraint result records

#include "qvpf/cst.h"

#include <gtest/gtest.h>

namespace cst_info_test {

using namespace Qvpf;

TEST(CstInfo, FeatureMergeKeepsDisplayStatesAndAppendsNewNames) {
  CCstFeaturesInfo ordinary;
  ordinary.AddFeature("Duplex", kCstDimOut);
  ordinary.AddFeature("Staple", kCstMarked);
  ordinary.AddFeature("Staple", kCstSilentChange);  // the higher state stays
  CCstFeaturesInfo forced;
  forced.AddFeature("Punch", kCstHide);
  forced.AddFeature("Duplex", kCstChange);    // below 6: does not lower DIMOUT
  forced.AddFeature("Staple", kCstNotAllow);  // replaces MARKED
  ordinary.Merge(forced);
  // Features already present keep their places, and the new name Punch goes to the end.
  const auto& list = ordinary.GetList();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].feature, "Duplex");
  EXPECT_EQ(list[0].state, kCstDimOut);
  EXPECT_EQ(list[1].state, kCstNotAllow);
  EXPECT_EQ(list[2].feature, "Punch");
}

// One pair of states for the same name: the one already held, the one merged in, and the one that
// must remain.
struct MergeCase {
  int32_t existing;
  int32_t forced;
  int32_t expected;
};

TEST(CstInfo, AForcedStateReplacesAnOrdinaryOneButNeverLowersADisplayState) {
  // The held state survives only when it is 6 or more and the forced one is below 6, as in 9 with
  // 1 or 6 with 5. When both are 6 or more the forced one wins even if it is smaller: 10 with 9
  // gives 9.
  const MergeCase cases[] = {{9, 1, 9}, {9, 10, 10}, {3, 1, 1}, {6, 5, 6}, {5, 6, 6}, {10, 9, 9}};
  for (const MergeCase& c : cases) {
    CCstFeaturesInfo ordinary, forced;
    ordinary.AddFeature("F", c.existing);
    forced.AddFeature("F", c.forced);
    ordinary.Merge(forced);
    EXPECT_EQ(ordinary.GetList()[0].state, c.expected) << c.existing << " " << c.forced;
    CCstOptionsInfo options, forcedOptions;
    options.AddOption("O", c.existing, "ordinary");
    forcedOptions.AddOption("O", c.forced, "forced");
    options.Merge(forcedOptions);
    EXPECT_EQ(options.GetList()[0].state, c.expected);
    // The message must come from the side whose state won. Comparing with the forced state is
    // enough to tell, because no case has equal states.
    EXPECT_EQ(options.GetList()[0].messageId, c.expected == c.forced ? "forced" : "ordinary");
  }
  CCstFeaturesInfo f;
  f.AddFeature("F", 9);
  f.AddFeature("F", 4);
  // Adding within one list goes by size alone, so 4 does not replace 9. Merge follows a different
  // rule and must not be swapped for repeated adding.
  EXPECT_EQ(f.GetList()[0].state, 9);
}

TEST(CstInfo, OptionsTakeAHigherStateWithItsMessage) {
  CCstOptionsInfo info;
  info.AddOption("A3", kCstMarked, "@CM_one");
  info.AddOption("A3", kCstMarked, "@CM_two");  // equal state keeps its own message
  info.AddOption("A3", kCstNotAllow, "@CM_three");
  ASSERT_EQ(info.GetList().size(), 1u);
  EXPECT_EQ(info.GetList()[0].state, kCstNotAllow);
  EXPECT_EQ(info.GetList()[0].messageId, "@CM_three");
}

TEST(CstInfo, FinalSolutionsHoldOneChangePerFeature) {
  CFinalSolutionsInfo s;
  s.SetSolution("Duplex", "None");
  s.SetSolution("Staple", "Off");
  s.SetSolution("Duplex", "DuplexLongEdge");
  ASSERT_EQ(s.GetList().size(), 2u);
  EXPECT_EQ(s.GetList()[0].feature, "Duplex");  // in the first entry's place
  EXPECT_TRUE(s.Contains("Duplex", "DuplexLongEdge"));
  EXPECT_FALSE(s.Contains("Duplex", "None"));
  // Clearing removes the changes only: a warning raised for a locked setting survives the
  // substitute paper size that replaces the changes.
  s.SetWarning(true);
  s.SetInstallableOption(true);
  s.applyAnyway = true;
  s.Clear();
  EXPECT_TRUE(s.GetList().empty());
  EXPECT_TRUE(s.GetWarning());
  EXPECT_TRUE(s.GetInstallableOption());
  EXPECT_TRUE(s.applyAnyway);
}

// The first entry wins here, even against a different state, while final solutions take the last
// one. The overall state is set separately from the states of the settings.
TEST(CstInfo, WhyKeepsTheFirstSettingOfAFeature) {
  CWhyCstInfo why;
  why.AddCstOption("Duplex", "None", kCstNotAllow);
  why.AddCstOption("Duplex", "DuplexLongEdge", kCstHide);
  why.SetState(kCstNotAllow);
  ASSERT_EQ(why.GetConstrainingSettings().size(), 1u);
  EXPECT_EQ(why.GetConstrainingSettings()[0].option, "None");
  // Reset empties the whole record, state included, unlike Clear on the final solutions, which
  // leaves the flags.
  why.Reset();
  EXPECT_EQ(why.GetState(), 0);
  EXPECT_TRUE(why.GetConstrainingSettings().empty());
}

}  // namespace cst_info_test
