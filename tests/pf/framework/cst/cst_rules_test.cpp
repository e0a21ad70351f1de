// tests/pf/framework/cst/cst_rules_test.cpp - constraint rule lines and rule blocks

#include "qvpf/cst_rules.h"

#include "cst/cst_sample.h"
#include "support/settings_mgr.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace cst_rules_test {

using namespace Qvpf;
using csttest::Names;
using Solutions = std::vector<std::pair<std::string, std::string>>;

// Fixture for rules and blocks. It builds single rules from text, loads blocks of the sample and
// turns their results into short strings, so that a whole list can be compared at once.
class CstRulesTest : public csttest::CstSampleTest {
 protected:
  // Parses one line against the fixture's overlay, which matters because DEFAULT and CURRENT in a
  // line are resolved while it is read.
  std::unique_ptr<CConstraint> Rule(const std::string& line) {
    auto rule = std::make_unique<CConstraint>(m_overlay.get(), m_access.get());
    rule->LoadText(line);
    return rule;
  }
  /// {option, state, message id} of the block's options of \p feature.
  std::vector<std::string> OptionsOf(CConstraintsArray& block, const char* feature) {
    // An entry reads like "A5 6 CM_DuplexA5"; without a message id it ends in a blank, as in "A4 9
    // ".
    CCstOptionsInfo info;
    EXPECT_TRUE(block.CollectOptions(0, 0, feature, info));
    std::vector<std::string> out;
    for (const auto& e : info.GetList())
      out.push_back(e.option + " " + std::to_string(e.state) + " " + e.messageId);
    return out;
  }
  /// The why record of choosing \p option, tested as the handler does: the choice is the
  /// feature's tentative value while the block is asked.
  CWhyCstInfo Check(CConstraintsArray& block, const char* feature, const char* option) {
    CWhyCstInfo why;
    // The order matters: conditions on the chosen feature read the tentative value, so it must be
    // in place before the block is asked. It is removed afterwards so that the next check starts
    // from the stored setting. Tentative values of other features are left alone, which some tests
    // rely on.
    m_overlay->SetTentative(feature, option);
    EXPECT_TRUE(block.CheckChoice(0, 0, feature, option, why));
    m_overlay->RemoveTentative(feature);
    return why;
  }
  // An entry reads "Duplex=DuplexLongEdge 0": feature, option, then the state of the rule it came
  // from.
  static std::vector<std::string> Settings(const std::vector<CWhyCstInfo::Setting>& list) {
    std::vector<std::string> out;
    for (const auto& s : list)
      out.push_back(s.feature + "=" + s.option + " " + std::to_string(s.state));
    return out;
  }
};

// --- Line grammar ----------------------------------------------------------------------

struct LineCase {
  const char* name;
  const char* line;
  const char* feature;
  // Follows from the character after the feature name: 0 for none, 1 for a dot, 2 for &, 3 for $,
  // 4 for #, 5 for ^ and 6 for a colon.
  int32_t kind;
  // The position of the action word in the list of the CstActionWords test, from 0 for NORMAL to
  // 10 for HIDE. Unknown words give 0 too.
  int32_t action;
  // Pairs of feature and option in the order of the line, after DEFAULT and CURRENT have been
  // replaced by values.
  Solutions solutions;
  const char* messageId;
  const char* target;  ///< the parsed target text; null: none
};

// Fields are split only at commas outside parentheses, so LIST(A4,A5) stays one target. The third
// field holds the solutions, with NONE for no solutions, the fourth holds the message id, and
// anything later is ignored. Duplex.DEFAULT becomes "None" and Collate.CURRENT becomes "On", while
// a default that cannot be read drops its item. A name starting with @ is kept as text.
const LineCase kRuleLines[] = {
    {"OptionTarget", "LIST(PaperSize.A5,DIMOUT,NONE)", "PaperSize", 1, 9, {}, "", "A5"},
    {"FeatureRule", "LIST(Staple,HIDE,NONE,CM_X)", "Staple", 0, 10, {}, "CM_X", nullptr},
    {"CommaInsideParentheses",
     "LIST(PaperSize.LIST(A4,A5),NOTALLOW,NONE)",
     "PaperSize",
     1,
     6,
     {},
     "",
     "LIST(A4,A5)"},
    {"SolutionListAndFieldsPastTheFourth",
     "LIST(Duplex.None,CHANGE,LIST(Duplex.DEFAULT,Staple.None),CM_Y,extra)",
     "Duplex",
     1,
     2,
     {{"Duplex", "None"}, {"Staple", "None"}},
     "CM_Y",
     "None"},
    {"TwoFields", "LIST(Collate.On,SELECTION)", "Collate", 1, 4, {}, "", "On"},
    {"OneField", "LIST(Collate)", "Collate", 0, 0, {}, "", nullptr},
    {"EmptyLine", "", "", 0, 0, {}, "", nullptr},
    {"NoParenthesis", "Staple.TopLeft", "Staple", 1, 0, {}, "", "TopLef"},
    {"UnknownWordIsNormal",
     "LIST(JobCopies#RANGE(1,10),UNKNOWNWORD,NONE)",
     "JobCopies",
     4,
     0,
     {},
     "",
     "RANGE(1,10)"},
    {"TextTarget", "LIST(JobPIN$<1,NORMAL,NONE)", "JobPIN", 3, 0, {}, "", "<1"},
    {"PaperTarget",
     "LIST(PaperSize^>=WIDTH?(LONGEDGE(PaperSize)),MARKED,NONE)",
     "PaperSize",
     5,
     5,
     {},
     "",
     ">=WIDTH?(LONGEDGE(PaperSize))"},
    {"EventWithCurrent",
     "LIST(AllProp:OPEN,SILENTCHANGE,Collate.CURRENT)",
     "AllProp",
     6,
     1,
     {{"Collate", "On"}},
     "",
     "OPEN"},
    {"UnreadableDefaultDropped",
     "LIST(Collate&On,NORMAL,RecordedBin.DEFAULT)",
     "Collate",
     2,
     0,
     {},
     "",
     "On"},
    {"NotSameAsPaperSize",
     "LIST(OutputPaperSize_NotSameAsPaperSize.LIST(SameAsPaperSize,A4),DIMOUT,NONE)",
     "OutputPaperSize",
     1,
     9,
     {},
     "",
     "LIST(SameAsPaperSize,A4)"},
    {"LateSolutionKeptAsText",
     "LIST(Collate.@CM_StapleOnOff,CHECKED,Collate.@CM_StapleOnOff)",
     "Collate",
     1,
     8,
     {{"Collate", "@CM_StapleOnOff"}},
     "",
     "@CM_StapleOnOff"},
    {"ItemWithoutDot",
     "LIST(Collate.On,CHANGE,Staple)",
     "Collate",
     1,
     2,
     {{"Staple", "Staple"}},
     "",
     "On"},
    {"EmptyListItemsKept",
     "LIST(Collate.On,CHANGE,LIST(,Staple.None))",
     "Collate",
     1,
     2,
     {{"", ""}, {"Staple", "None"}},
     "",
     "On"},
    // Nothing is trimmed: " NOTALLOW" is no action word and " NONE" is an item.
    {"BlanksStay",
     "LIST(Collate.On, NOTALLOW, NONE)",
     "Collate",
     1,
     0,
     {{" NONE", " NONE"}},
     "",
     "On"},
};

class LineTest : public CstRulesTest, public ::testing::WithParamInterface<LineCase> {};

// Parses the row's line and compares every part of the result, so a row also shows which parts a
// malformed line leaves empty.
TEST_P(LineTest, SplitsIntoTargetActionSolutionsAndMessage) {
  const LineCase& c = GetParam();
  auto rule = Rule(c.line);
  EXPECT_EQ(rule->GetFeature(), c.feature);
  EXPECT_EQ(rule->GetTargetKind(), c.kind);
  EXPECT_EQ(rule->GetAction(), c.action);
  EXPECT_EQ(rule->GetSolutions(), c.solutions);
  EXPECT_EQ(rule->GetMessageId(), c.messageId);
  // A rule on a whole feature has no target object at all, which differs from a target with empty
  // text.
  if (c.target == nullptr) {
    EXPECT_EQ(rule->GetTarget(), nullptr);
  } else {
    // Fatal, because the next line dereferences the target.
    ASSERT_NE(rule->GetTarget(), nullptr);
    EXPECT_EQ(rule->GetTarget()->GetText(), c.target);
  }
}
INSTANTIATE_TEST_SUITE_P(Lines, LineTest, ::testing::ValuesIn(kRuleLines),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(CstRulesTest, TheSampleBlocksReadTheirLinesAsWritten) {
  auto block = Block("LineForms");
  std::vector<int32_t> kinds, actions;
  for (const auto& rule : block->GetRules()) {
    kinds.push_back(rule->GetTargetKind());
    actions.push_back(rule->GetAction());
  }
  // One entry for each of the twelve lines, in file order, so a rule that is dropped or moved
  // shows up here.
  EXPECT_EQ(kinds, (std::vector<int32_t>{1, 1, 0, 1, 1, 4, 3, 5, 6, 2, 1, 1}));
  EXPECT_EQ(actions, (std::vector<int32_t>{9, 0, 10, 9, 4, 0, 0, 5, 1, 0, 8, 0}));
  EXPECT_EQ(block->GetRules()[3]->GetSolutions(),
            (Solutions{{"Duplex", "None"}, {"Staple", "None"}}));
  // The conditions on A4 and A5 exclude each other: the feature rule never takes effect.
  CCstFeaturesInfo features;
  // Collecting succeeds even when nothing takes effect; an empty list is a normal result and no
  // error.
  EXPECT_TRUE(block->CollectFeatures(0, 0, features));
  EXPECT_TRUE(features.GetList().empty());
  // The block's name goes unread; the main file's rule on "PSIZE" names no feature.
  auto main = Block("Default");
  ASSERT_EQ(main->GetRules().size(), 2u);
  EXPECT_EQ(main->GetRules()[0]->GetFeature(), "PSIZE");
}

struct PolicyCase {
  const char* policy;  ///< null: no keyword
  int32_t action;
};

TEST(CstActionWords, DimoutNotAllowFollowsThePolicy) {
  // The comparison is exact: "NOTALLOW" gives 6, while the lower-case spelling counts as no policy
  // and gives 9, just like a missing keyword.
  const PolicyCase cases[] = {{"NOTALLOW", 6}, {"DIMOUT", 9}, {"notallow", 9}, {nullptr, 9}};
  for (const PolicyCase& c : cases) {
    pftest::SettingsMgr mgr;
    if (c.policy != nullptr) mgr.keywords["*DimoutNotAllowPolicy:"] = c.policy;
    CCstDMM overlay(&mgr);
    EXPECT_EQ(CstActionOfWord("DIMOUTNOTALLOW", &overlay), c.action) << (c.policy ? c.policy : "-");
  }
  const char* words[] = {"NORMAL",    "SILENTCHANGE", "CHANGE",   "SELECTIONCHANGE",
                         "SELECTION", "MARKED",       "NOTALLOW", "SHOW",
                         "CHECKED",   "DIMOUT",       "HIDE"};
  // The words stand in the order of their action numbers, so the index is the expected value. None
  // of them depends on the policy, which is why no overlay is needed.
  for (int32_t i = 0; i < 11; ++i) EXPECT_EQ(CstActionOfWord(words[i], nullptr), i) << words[i];
  // Action words are case-sensitive as well: "Hide" is unknown and gives 0, not 10.
  EXPECT_EQ(CstActionOfWord("Hide", nullptr), 0);
}

TEST_F(CstRulesTest, SampleWithoutAPolicyDimsAndDefaultsResolveWhenRead) {
  EXPECT_EQ(Rule("LIST(Duplex.!None,DIMOUTNOTALLOW,NONE)")->GetAction(), kCstDimOut);
  // Without a factory default of Duplex only the Staple change remains.
  pftest::SettingsMgr bare;
  CCstDMM overlay(&bare);
  CConstraint rule(&overlay, nullptr);
  rule.LoadText("LIST(Staple.TopLeft,CHANGE,LIST(Duplex.DEFAULT,Staple.None))");
  EXPECT_EQ(rule.GetSolutions(), (Solutions{{"Staple", "None"}}));
  // The first value of the keyword is taken as the default, hence "DuplexLongEdge" and not "None".
  bare.featureKeywords["Duplex *FactoryDefault:"] = {"DuplexLongEdge", "None"};
  // The line has to be read again, because the default is looked up during parsing. The second
  // reading replaces the earlier solutions instead of adding to them.
  rule.LoadText("LIST(Staple.TopLeft,CHANGE,LIST(Duplex.DEFAULT,Staple.None))");
  EXPECT_EQ(rule.GetSolutions(), (Solutions{{"Duplex", "DuplexLongEdge"}, {"Staple", "None"}}));
}

// --- Blocks ----------------------------------------------------------------------------

TEST_F(CstRulesTest, AConditionLetsItsBlocksRefusalTakeEffect) {
  auto block = Block("DuplexPaper");
  EXPECT_TRUE(OptionsOf(*block, "PaperSize").empty());  // Duplex is None
  EXPECT_EQ(Check(*block, "PaperSize", "A5").GetState(), 0);
  Setting("Duplex") = "DuplexLongEdge";
  // With long-edge duplex the condition is met, so the refusal of A5 appears with its state 6 and
  // its message id.
  EXPECT_EQ(OptionsOf(*block, "PaperSize"), std::vector<std::string>{"A5 6 CM_DuplexA5"});
  CWhyCstInfo why = Check(*block, "PaperSize", "A5");
  EXPECT_EQ(why.GetState(), kCstNotAllow);
  EXPECT_EQ(why.GetMessageId(), "CM_DuplexA5");
  // The condition itself is reported as the reason, with state 0 because its rule is NORMAL.
  EXPECT_EQ(Settings(why.GetConstrainingSettings()),
            std::vector<std::string>{"Duplex=DuplexLongEdge 0"});
  // The NORMAL rule is a condition only: choosing long-edge duplex is never refused.
  Setting("PaperSize") = "A5";
  EXPECT_EQ(Check(*block, "Duplex", "DuplexLongEdge").GetState(), 0);
  // Reads see tentative values first.
  Setting("Duplex") = "None";
  // The stored value is "None", so the refusal below can only come from the tentative one. Check
  // sets and removes only PaperSize and leaves this value in place.
  m_overlay->SetTentative("Duplex", "DuplexLongEdge");
  EXPECT_EQ(Check(*block, "PaperSize", "A5").GetState(), kCstNotAllow);
}

// Both rules of the block refuse, so each serves as the condition of the other. Neither choice is
// refused until the other value is set.
TEST_F(CstRulesTest, TwoRefusalsRefuseEachChoiceWhileTheOtherValueIsCurrent) {
  auto block = Block("ManualShortEdge");
  EXPECT_EQ(Check(*block, "InputBin", "Manual").GetState(), 0);
  EXPECT_EQ(Check(*block, "Duplex", "DuplexShortEdge").GetState(), 0);
  Setting("Duplex") = "DuplexShortEdge";
  EXPECT_EQ(Check(*block, "InputBin", "Manual").GetState(), kCstNotAllow);
  Setting("Duplex") = "None";
  Setting("InputBin") = "Manual";
  EXPECT_EQ(Check(*block, "Duplex", "DuplexShortEdge").GetState(), kCstNotAllow);
}

TEST_F(CstRulesTest, FeatureRulesActOnTheWholeFeature) {
  auto block = Block("StapleCollate");
  CCstFeaturesInfo on;
  block->CollectFeatures(0, 0, on);
  EXPECT_TRUE(on.GetList().empty());
  // Collate "Off" meets the condition, and the rule on Staple as a whole takes effect with HIDE.
  Setting("Collate") = "Off";
  CCstFeaturesInfo off;
  block->CollectFeatures(0, 0, off);
  ASSERT_EQ(off.GetList().size(), 1u);
  EXPECT_EQ(off.GetList()[0].feature, "Staple");
  EXPECT_EQ(off.GetList()[0].state, kCstHide);
  // A feature rule lists no options and constrains no choice.
  EXPECT_TRUE(OptionsOf(*block, "Staple").empty());
  EXPECT_EQ(Check(*block, "Staple", "TopLeft").GetState(), 0);
}

TEST_F(CstRulesTest, MissingFeaturesCountAsMetUnreadableOnesFail) {
  // The main file's block: "PSIZE" is no feature, so the Manual rule always takes effect.
  auto main = Block("Default");
  CWhyCstInfo why = Check(*main, "InputBin", "Manual");
  // The condition on the unknown feature counts as met, so the silent change takes effect whatever
  // the paper size is. It is still listed as a reason, with an empty option and its own state 9.
  EXPECT_EQ(why.GetState(), kCstSilentChange);
  ASSERT_EQ(why.GetSolutions().size(), 1u);
  EXPECT_EQ(why.GetSolutions()[0].feature, "Duplex");
  EXPECT_EQ(Settings(why.GetConstrainingSettings()), std::vector<std::string>{"PSIZE= 9"});
  // "SelectedFormName" exists but has no value: its condition fails the block.
  std::string form;
  // These two checks establish the case under test: the feature exists, but its value cannot be
  // read. Without them the last check could pass for another reason.
  ASSERT_TRUE(FAILED(m_overlay->GetOptionString("SelectedFormName", form)));
  ASSERT_TRUE(m_overlay->HasFeature("SelectedFormName"));
  auto selected = Block("SelectedForm");
  EXPECT_EQ(Check(*selected, "Collate", "Off").GetState(), 0);
}

TEST_F(CstRulesTest, TheOutputSizeNeverConstrainsSameAsPaperSize) {
  auto block = Block("OutputSize");
  EXPECT_EQ(OptionsOf(*block, "OutputPaperSize"), (std::vector<std::string>{"A4 9 ", "A5 9 "}));
  const auto& rule = block->GetRules()[0];
  EXPECT_TRUE(rule->IsNotSameAsPaperSize());
  // The rule matches the other sizes but leaves out SameAsPaperSize, although its target list
  // names that option.
  EXPECT_FALSE(rule->IsMatch("OutputPaperSize", "SameAsPaperSize"));
  EXPECT_TRUE(rule->IsMatch("OutputPaperSize", "A4"));
  EXPECT_FALSE(rule->IsMatch("PaperSize", "A4"));
}

TEST_F(CstRulesTest, FiringRulesCombineStateMessageAndSolutions) {
  auto block = Block("StapleSolutions");
  // Stays set during the check, which touches only Staple, and supplies the "A5" of the last
  // solution.
  m_overlay->SetTentative("PaperSize", "A5");  // read when the rule fires
  CWhyCstInfo why = Check(*block, "Staple", "TopLeft");
  // MARKED never raises the state; the last firing rule's message id wins.
  EXPECT_EQ(why.GetState(), kCstChange);
  EXPECT_EQ(why.GetMessageId(), "CM_StapleLast");
  std::vector<std::string> solutions;
  for (const auto& s : why.GetSolutions())
    solutions.push_back(s.feature + "=" + s.option + " " + std::to_string(s.state));
  EXPECT_EQ(solutions, (std::vector<std::string>{"Duplex=None 2", "Collate=On 2", "InputBin=Auto 5",
                                                 "PaperSize=A5 5"}));
  EXPECT_EQ(Settings(why.GetConstrainingSettings()), std::vector<std::string>{"Staple=TopLeft 2"});
  // Nothing is traced, because no collector is attached to the overlay.
  EXPECT_TRUE(why.GetTracedSettings().empty());
  // DualLeft fails the other rules' conditions on TopLeft.
  EXPECT_EQ(Check(*block, "Staple", "DualLeft").GetState(), 0);
}

TEST_F(CstRulesTest, ACollectorTracesTheSwitchesOfFiringMacroRules) {
  auto block = Block("CollateByPaper");
  // With A5 the macro's result does not contain "On", so the first check below finds no match,
  // while "Off" gives CHECKED.
  Setting("PaperSize") = "A5";  // the macro offers Off only
  EXPECT_EQ(Check(*block, "Collate", "On").GetState(), 0);
  CWhyCstInfo plain = Check(*block, "Collate", "Off");
  EXPECT_EQ(plain.GetState(), kCstChecked);
  EXPECT_TRUE(plain.GetTracedSettings().empty());
  CCstSettingCollector collector;
  // Tracing starts only now. The same check as before then also names PaperSize=A5, the setting
  // the macro read to reach its result.
  m_overlay->SetCollector(&collector);
  CWhyCstInfo traced = Check(*block, "Collate", "Off");
  EXPECT_EQ(Settings(traced.GetTracedSettings()), std::vector<std::string>{"PaperSize=A5 8"});
  EXPECT_EQ(OptionsOf(*block, "Collate"), std::vector<std::string>{"Off 8 CM_CollateChecked"});
  // Rules trace nothing without entries.
  collector.Clear();
  EXPECT_FALSE(block->GetRules()[0]->AddTracedSettings(traced, 0, 0));
  // Detached before the local collector goes out of scope, since the overlay belongs to the
  // fixture and outlives it. The last check shows that a rule traces nothing without a collector.
  m_overlay->SetCollector(nullptr);
  EXPECT_FALSE(block->GetRules()[0]->AddTracedSettings(traced, 0, 0));
}

}  // namespace cst_rules_test
