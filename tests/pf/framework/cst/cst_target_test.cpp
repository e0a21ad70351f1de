// tests/pf/framework/cst/cst_target_test.cpp - constraint targets and macros

#include "qvpf/cst_target.h"

#include "cst/cst_sample.h"
#include "support/settings_mgr.h"
#include "vnf/sample_desc.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace cst_target_test {

using namespace Qvpf;
using csttest::Names;

// Checks how constraint target texts are parsed, matched and expanded into option lists, together
// with the macros they may call. Table rows or single tests pass a text through CTarget::Create,
// then ask the target through IsMatch, IsTextMatch or ApplyToList. Most targets read settings
// through an overlay in front of the manager, so a test can set a tentative value and leave the
// committed one alone. The Macro helper reads the manager directly and so does not see the
// overlay. Several tests change a setting between two expectations, so their steps depend on the
// order they stand in.
class CstTargetSampleTest : public csttest::CstSampleTest {};

// --- The factory and the prefixes ------------------------------------------------------

struct TargetTextCase {
  // Becomes the test name suffix, so it must be unique in the table and hold just letters, digits
  // or underscores.
  const char* name;
  const char* text;
  // Follows the prefix character: "." gives 1, "&" 2, "$" 3, "#" 4, "^" 5 and ":" 6. A macro or
  // logic text built from "." operands reports 1 as well.
  int32_t kind;
  const char* cls;  ///< "Option", "PreOption", "String", "Value", "PairValue", "Macro", "Logic"
  // How the target changes a list: 0 adds (no mode character, or "+"), 1 removes ("-"), 2
  // intersects ("*").
  int32_t mode;
  // True when "!" covers the whole text. In "!(.A4)+.A5" it belongs to the first operand alone, so
  // the target itself is not negated and the "!" stays in the parsed text.
  bool negated;
  // What remains after the mode, the kind prefix, a whole-text "!" and enclosing parentheses are
  // taken off: "*.(A4)" leaves "A4". A macro keeps its "@", and a logic text keeps the prefixes of
  // its operands.
  const char* parsed;
};

// A dynamic_cast also succeeds for a derived object, so a class that derives from another has to
// be asked for first. Keep PreOption ahead of Option for that reason.
const char* ClassOf(CTarget* t) {
  if (dynamic_cast<CTarget_PreOption*>(t)) return "PreOption";
  if (dynamic_cast<CTarget_Option*>(t)) return "Option";
  if (dynamic_cast<CTarget_String*>(t)) return "String";
  if (dynamic_cast<CTarget_Value*>(t)) return "Value";
  if (dynamic_cast<CTarget_PairValue*>(t)) return "PairValue";
  if (dynamic_cast<CTarget_Macro*>(t)) return "Macro";
  if (dynamic_cast<CTarget_Logic*>(t)) return "Logic";
  // Reached for an unlisted class and for a null pointer, whose casts all give null. No row
  // expects "?", so either one fails the comparison.
  return "?";
}

// An operator makes a logic target where it joins operands outside parentheses. The minus in
// "#>-5" is the sign of a number and the one in "(LONGEDGE(PaperSize)-10)" is enclosed, so both
// rows stay a single target, while ".A4+.LETTER" splits.
const TargetTextCase kTargetTexts[] = {
    {"Option", ".A5", 1, "Option", 0, false, "A5"},
    {"NegatedList", ".!LIST(A4,A5)", 1, "Option", 0, true, "LIST(A4,A5)"},
    {"PreOption", "&On", 2, "PreOption", 0, false, "On"},
    {"Text", "$<1", 3, "String", 0, false, "<1"},
    {"TextNegated", "$!<1", 3, "String", 0, true, "<1"},
    {"Range", "#RANGE(1,10)", 4, "Value", 0, false, "RANGE(1,10)"},
    {"MinusDigitIsANumber", "#>-5", 4, "Value", 0, false, ">-5"},
    {"Paper", "^>=WIDTH?(LONGEDGE(PaperSize))", 5, "PairValue", 0, false,
     ">=WIDTH?(LONGEDGE(PaperSize))"},
    {"PaperArithmeticInParentheses", "^>=WIDTH?(LONGEDGE(PaperSize)-10)", 5, "PairValue", 0, false,
     ">=WIDTH?(LONGEDGE(PaperSize)-10)"},
    {"Event", ":OPEN", 6, "Option", 0, false, "OPEN"},
    {"Macro", ".@CM_StapleOnOff", 1, "Macro", 0, false, "@CM_StapleOnOff"},
    {"Logic", ".A4+.LETTER", 1, "Logic", 0, false, "A4+.LETTER"},
    {"LogicNegatedWhole", "!(.A4+.A5)", 1, "Logic", 0, true, ".A4+.A5"},
    {"LogicNegationNotWhole", "!(.A4)+.A5", 1, "Logic", 0, false, "!(.A4)+.A5"},
    {"RemoveMode", "-.A4", 1, "Option", 1, false, "A4"},
    {"IntersectModeInParentheses", "*.(A4)", 1, "Option", 2, false, "A4"},
    {"AddModeNumber", "+#>3", 4, "Value", 0, false, ">3"},
};

class TargetFactoryTest : public csttest::CstSampleTest,
                          public ::testing::WithParamInterface<TargetTextCase> {};

TEST_P(TargetFactoryTest, KindClassAndPrefixes) {
  const TargetTextCase& c = GetParam();
  // PaperSize is the context feature of every row, even for number and event texts. This works
  // because the test looks at the parse result and matches no option.
  auto t = Target("PaperSize", c.text);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetKind(), c.kind);
  EXPECT_STREQ(ClassOf(t.get()), c.cls);
  EXPECT_EQ(t->GetMode(), c.mode);
  EXPECT_EQ(t->IsNegated(), c.negated);
  EXPECT_EQ(t->GetText(), c.parsed);
}
INSTANTIATE_TEST_SUITE_P(Texts, TargetFactoryTest, ::testing::ValuesIn(kTargetTexts),
                         [](const auto& i) { return std::string(i.param.name); });

// Because "none" is answered with the last position and not with npos, a caller has to look at the
// character found there. In "a(b,c),d" the comma at 3 is enclosed and the one at 6 counts. For
// "(a)" the answer 2 is a real hit that is also the last position, and for an empty text 0 is not
// a valid index.
TEST(CstDepthZeroFind, CountsOnlyOutsideParenthesesAndAnswersTheLastPositionForNone) {
  EXPECT_EQ(CstDepthZeroFind("a(b,c),d", ",", 0), 6u);
  EXPECT_EQ(CstDepthZeroFind("(a+b)", "+", 0), 4u);  // none: the last position
  EXPECT_EQ(CstDepthZeroFind("(a)", ")", 0), 2u);
  EXPECT_EQ(CstDepthZeroFind("", "+", 0), 0u);
}

// --- Option, value and text targets over the sample ------------------------------------

struct MatchCase {
  const char* name;
  const char* feature;
  const char* text;
  std::vector<std::pair<const char*, bool>> matches;
};

// RANGE includes both ends: 1 and 10 match, 0 and 11 do not. A number beyond what a double holds,
// such as 1e999, gives no match on either side, so "#>5" rejects it where an infinity would pass.
// Intersection is taken before union: ".A4+.LIST(A4,A5)*.A5" is A4 plus {A5}, so A4 matches;
// working from left to right would leave A5 alone.
const MatchCase kMatches[] = {
    {"List", "PaperSize", ".LIST(A4,A5)", {{"A4", true}, {"A5", true}, {"LETTER", false}}},
    {"NegatedList", "PaperSize", ".!LIST(A4,A5)", {{"LETTER", true}, {"A4", false}, {"A5", false}}},
    {"Range",
     "JobCopies",
     "#RANGE(1,10)",
     {{"1", true}, {"10", true}, {"11", false}, {"0", false}}},
    {"AboveMinusFive", "JobCopies", "#>-5", {{"-4", true}, {"-5", false}}},
    {"NegatedAtMost", "JobCopies", "#!<=2", {{"3", true}, {"2", false}}},
    {"BoundTooLarge", "JobCopies", "#>=1e999", {{"5", false}}},
    {"RangeTooLarge", "JobCopies", "#RANGE(1,1e999)", {{"5", false}}},
    {"ValueTooLarge", "JobCopies", "#>5", {{"1e999", false}, {"6", true}}},
    {"TextNeverMatchesAChoice", "JobPIN", "$<1", {{"", false}}},
    {"Union", "PaperSize", ".A4+.LETTER", {{"A4", true}, {"LETTER", true}, {"A5", false}}},
    {"Difference", "PaperSize", ".LIST(A4,A5)-.A5", {{"A4", true}, {"A5", false}}},
    {"Intersection",
     "PaperSize",
     ".LIST(A4,A5)*.LIST(A5,LETTER)",
     {{"A5", true}, {"A4", false}, {"LETTER", false}}},
    {"IntersectionBindsTighter",
     "PaperSize",
     ".A4+.LIST(A4,A5)*.A5",
     {{"A4", true}, {"A5", true}, {"LETTER", false}}},
    {"NegatedLogic", "PaperSize", "!(.A4+.A5)", {{"LETTER", true}, {"A4", false}}},
    {"Event", "AllProp", ":OPEN", {{"OPEN", true}, {"CLOSE", false}}},
};

class TargetMatchTest : public csttest::CstSampleTest,
                        public ::testing::WithParamInterface<MatchCase> {};

TEST_P(TargetMatchTest, MatchesTheOptionsItNames) {
  auto t = Target(GetParam().feature, GetParam().text);
  ASSERT_NE(t, nullptr);
  // One target answers all options of its row, so a match must not leave anything behind that
  // changes the next answer.
  for (const auto& [option, expected] : GetParam().matches)
    EXPECT_EQ(t->IsMatch(option), expected) << option;
}
INSTANTIATE_TEST_SUITE_P(Texts, TargetMatchTest, ::testing::ValuesIn(kMatches),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(CstTargetSampleTest, OptionListsCombineByMode) {
  EXPECT_EQ(OptionsOf(*Target("PaperSize", ".LIST(A4,A5)")), (Names{"A4", "A5"}));
  // A negated list expands to the remaining options of the context feature. The test checks
  // membership instead of the full list, so it does not depend on what else the description
  // offers.
  const Names others = OptionsOf(*Target("PaperSize", ".!LIST(A4,A5)"));
  EXPECT_NE(std::find(others.begin(), others.end(), "LETTER"), others.end());
  EXPECT_EQ(std::find(others.begin(), others.end(), "A4"), others.end());
  EXPECT_EQ(std::find(others.begin(), others.end(), "A5"), others.end());
  EXPECT_EQ(OptionsOf(*Target("PaperSize", ".A4+.LETTER")), (Names{"A4", "LETTER"}));
  EXPECT_EQ(OptionsOf(*Target("PaperSize", ".LIST(A4,A5)-.A5")), (Names{"A4"}));
  EXPECT_EQ(OptionsOf(*Target("PaperSize", ".LIST(A4,A5)*.LIST(A5,LETTER)")), (Names{"A5"}));
  EXPECT_EQ(OptionsOf(*Target("PaperSize", ".A4+.LIST(A4,A5)*.A5")), (Names{"A4", "A5"}));
  // Number and text targets list nothing.
  EXPECT_EQ(OptionsOf(*Target("JobCopies", "#>1")), Names{});

  // The starting list is ordered differently from the target's own list, to show whose order
  // survives. Removing LETTER and A4 leaves A5.
  Names list = {"A4", "LETTER", "A5"};
  ASSERT_TRUE(Target("PaperSize", "-.LIST(LETTER,A4)")->ApplyToList(list, 0, 0));
  EXPECT_EQ(list, Names{"A5"});
  list = {"A4", "LETTER", "A5"};
  // Intersecting filters the list in place: the result keeps the list's order A4, A5 and not the
  // target's order A5, A4.
  ASSERT_TRUE(Target("PaperSize", "*.LIST(A5,A4)")->ApplyToList(list, 0, 0));
  EXPECT_EQ(list, (Names{"A4", "A5"}));
}

TEST_F(CstTargetSampleTest, ItemWordsReadDefaultsAndCommittedValues) {
  Setting("Duplex") = "DuplexLongEdge";
  m_overlay->SetTentative("Duplex", "DuplexShortEdge");  // "CURRENT" is the committed value
  // DEFAULT gives None and CURRENT gives the committed DuplexLongEdge. The second DEFAULT would
  // repeat None and is dropped, and "Other" stays as written.
  EXPECT_EQ(OptionsOf(*Target("Duplex", ".LIST(DEFAULT,CURRENT,DEFAULT,Other)")),
            (Names{"None", "DuplexLongEdge", "Other"}));
  Names paperDefault;  // the paper size's factory default follows the country
  ASSERT_EQ(m_mgr.GetFeatureKeywordValue("PaperSize", "*FactoryDefault:", paperDefault), S_OK);
  // Guards the use of paperDefault[0] below.
  ASSERT_FALSE(paperDefault.empty());
  // The _PAPERSIZE words read the PaperSize feature although the context feature is Staple.
  EXPECT_EQ(OptionsOf(*Target("Staple", ".LIST(DEFAULT_PAPERSIZE,CURRENT_PAPERSIZE)")),
            (Names{paperDefault[0], "A4"}));
  // A value that cannot be read adds nothing.
  EXPECT_EQ(OptionsOf(*Target("SelectedFormName", ".LIST(DEFAULT,None)")), Names{"None"});
}

// The target reads the committed value at each match, not when it is created. With None committed
// it matches although both the overlay and the option passed in say DuplexLongEdge. Once
// DuplexShortEdge is committed, the same target rejects even "None".
TEST_F(CstTargetSampleTest, PreOptionTestsTheValueBeforeThePendingChange) {
  auto t = Target("Duplex", "&LIST(None)");
  m_overlay->SetTentative("Duplex", "DuplexLongEdge");
  EXPECT_TRUE(t->IsMatch("DuplexLongEdge"));  // the option given does not count
  Setting("Duplex") = "DuplexShortEdge";
  EXPECT_FALSE(t->IsMatch("None"));
}

TEST_F(CstTargetSampleTest, OutputPaperSizeListsHoldSameAsPaperSizeWithTheCurrentPaper) {
  EXPECT_EQ(OptionsOf(*Target("OutputPaperSize", ".LIST(A4)")), (Names{"A4", "SameAsPaperSize"}));
  // The current paper is read through the overlay. With A5 tentative, a list of A4 no longer holds
  // the current paper, so SameAsPaperSize is not added.
  m_overlay->SetTentative("PaperSize", "A5");
  EXPECT_EQ(OptionsOf(*Target("OutputPaperSize", ".LIST(A4)")), Names{"A4"});
  EXPECT_EQ(OptionsOf(*Target("Staple", ".LIST(A5)")), Names{"A5"});  // other features: as is
}

struct LengthCase {
  const char* text;
  // UTF-16 text, because the length is counted in 16-bit units and not in bytes of an encoded
  // string.
  const char16_t* value;
  bool expected;
};

TEST(CstTextTarget, TestsTheLengthAndIgnoresTheNegation) {
  // The rows with "!" expect the same answers as those without it, unlike the other kinds of
  // target. 99999999999 does not fit 32 bits; the match then fails, although the length 0 is below
  // that number.
  const LengthCase cases[] = {
      {"$<1", u"", true},
      {"$<1", u"a", false},
      {"$!<1", u"", true},
      {"$!<1", u"a", false},
      {"$>=2", u"ab", true},
      {"$>=2", u"a", false},
      {"$>1", u"\u00e9\u00e9", true},  // UTF-16 units
      {"$<=0", u"", true},
      {"$", u"anything", true},       // no operator: always
      {"$<99999999999", u"", false},  // too large: no match
  };
  for (const LengthCase& c : cases) {
    // Length tests get by without a description access or an overlay, so both are null here.
    std::unique_ptr<CTarget> t(CTarget::Create("JobPIN", c.text, nullptr, nullptr));
    EXPECT_EQ(t->IsTextMatch(c.value), c.expected) << c.text;
  }
}

// --- Paper dimensions ------------------------------------------------------------------

/// A manager whose papers measure as the model reports them: Base 2100 x 2970 is current.
class PairValueTest : public ::testing::Test {
 protected:
  // The dimensions are strings, as a description would give them, and may come in either order.
  // Big is stored as 4200 x 2950, so its short edge is the second value. Huge holds a number that
  // does not fit 32 bits.
  void SetUp() override {
    m_mgr.options["PaperSize"] = "Base";
    m_mgr.optionNames["PaperSize"] = {"Base", "Big", "Near", "Huge"};
    Dims("Base", "2100", "2970");
    Dims("Big", "4200", "2950");  // short edge 2950
    Dims("Near", "2899", "4000");
    Dims("Huge", "99999999999", "1");
    // Stored under OutputPaperSize alone, so a PaperSize target finds no dimensions for it.
    Dims("OwnA", "100", "200", "OutputPaperSize");
  }
  // The lookup key is feature, option and keyword joined by single spaces, for example "PaperSize
  // Base PaperDimension".
  void Dims(const char* option, const char* a, const char* b, const char* feature = "PaperSize") {
    m_mgr.optionKeywords[std::string(feature) + " " + option + " PaperDimension"] = {a, b};
  }
  std::unique_ptr<CTarget> Target(const char* text, const char* feature = "PaperSize") {
    return std::unique_ptr<CTarget>(CTarget::Create(feature, text, nullptr, &m_overlay));
  }
  pftest::SettingsMgr m_mgr;
  // Holds a pointer to m_mgr, so it must stay declared after it: members are built in this order
  // and destroyed in reverse.
  CCstDMM m_overlay{&m_mgr};
};

struct PairCase {
  const char* name;
  // RANGE takes both lower bounds first, then both upper ones: (2000,2900,3000,4100) means a short
  // edge of 2000 to 3000 and a long edge of 2900 to 4100. Base at 2100 x 2970 fits, while Big
  // fails with its long edge of 4200.
  const char* text;
  std::vector<std::pair<const char*, bool>> matches;
};

const PairCase kPairs[] = {
    // The bound is the current paper's long edge 2970 truncated to 2900.
    {"WidthAtLeastLongEdge",
     "^>=WIDTH?(LONGEDGE(PaperSize))",
     {{"Big", true}, {"Near", false}, {"Base", false}, {"Huge", false}}},
    {"ArithmeticInParentheses",
     "^>=WIDTH?(LONGEDGE(PaperSize)-10)",
     {{"Big", true}, {"Near", false}}},
    // A reference left in the text counts as 0 from there: 2900 + 0.
    {"UnreadableReferenceAfter",
     "^>=WIDTH?(LONGEDGE(PaperSize)+SHORTEDGE(NoPaper))",
     {{"Big", true}, {"Near", false}}},
    // LONGEDGE is replaced first; the SHORTEDGE left in front stops the sum at 0.
    {"UnreadableReferenceFirst",
     "^>=WIDTH?(SHORTEDGE(NoPaper)+LONGEDGE(PaperSize))",
     {{"Base", true}, {"Near", true}}},
    {"BothEdgesBelow", "^<(2500,3000)", {{"Base", true}, {"Near", false}, {"Big", false}}},
    {"Ratio", "^>=RATIO(1.4)", {{"Base", true}, {"Big", true}, {"Near", false}}},
    {"Range", "^RANGE(2000,2900,3000,4100)", {{"Base", true}, {"Near", true}, {"Big", false}}},
    {"LengthNegated", "^!<LENGTH(3000)", {{"Base", false}, {"Near", true}}},
    {"BoundTooLarge", "^>=WIDTH(1e999)", {{"Base", false}, {"Big", false}}},
    {"NoDimensions", "^!>=WIDTH(1)", {{"Missing", false}}},
    {"NoOperator", "^WIDTH(1)", {{"Base", false}}},
    {"OwnPaperFeature", "^<(150,250)", {{"OwnA", false}}},
};

class PairValueCaseTest : public PairValueTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(PairValueCaseTest, ComparesShortAndLongEdges) {
  auto t = Target(GetParam().text);
  for (const auto& [option, expected] : GetParam().matches)
    EXPECT_EQ(t->IsMatch(option), expected) << option;
}
INSTANTIATE_TEST_SUITE_P(Texts, PairValueCaseTest, ::testing::ValuesIn(kPairs),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(PairValueTest, ListsThePaperSizesThatMatchAndReadsOwnPaperFeatures) {
  Names list;
  ASSERT_TRUE(Target("^>=WIDTH?(LONGEDGE(PaperSize))")->ApplyToList(list, 0, 0));
  EXPECT_EQ(list, Names{"Big"});
  list.clear();
  ASSERT_TRUE(Target("^!>=WIDTH?(LONGEDGE(PaperSize))")->ApplyToList(list, 0, 0));
  // Huge appears here because it has dimensions to compare and its short edge lies below the
  // bound. An option without dimensions would stay out even under negation.
  EXPECT_EQ(list, (Names{"Base", "Near", "Huge"}));
  // The target looks up dimensions under its own context feature: 100 < 150 and 200 < 250, so OwnA
  // matches here but not as a PaperSize option.
  EXPECT_TRUE(Target("^<(150,250)", "OutputPaperSize")->IsMatch("OwnA"));
  m_mgr.optionNames.clear();
  list.clear();
  // Without option names there is nothing to enumerate, which is reported as a failure and not as
  // an empty list.
  EXPECT_FALSE(Target("^>(1,1)")->ApplyToList(list, 0, 0));
}

TEST_F(CstTargetSampleTest, PaperDimensionsOfTheSamplePrinter) {
  // A4 is current: its short edge 209973 micrometres truncates to 209900.
  auto t = Target("PaperSize", "^<=WIDTH?(SHORTEDGE(PaperSize))");
  // The option's edge has to be truncated like the bound. Its full 209973 would exceed 209900, and
  // A4 would not match its own width.
  EXPECT_TRUE(t->IsMatch("A4"));
  EXPECT_TRUE(t->IsMatch("A5"));
  EXPECT_FALSE(t->IsMatch("LETTER"));
}

// --- Macros ----------------------------------------------------------------------------

TEST_F(CstTargetSampleTest, MacroSwitchesPickTheResult) {
  // CM_StapleOnOff: Off for A5 and LETTER, else On and Off.
  EXPECT_EQ(Macro("@CM_StapleOnOff", "Staple"), (Names{"On", "Off"}));
  Setting("PaperSize") = "A5";
  EXPECT_EQ(Macro("@CM_StapleOnOff", "Staple"), Names{"Off"});
  // Back to A4, for which the macro yields On and Off, so that the "Off" below can come from the
  // tentative LETTER alone.
  Setting("PaperSize") = "A4";
  m_overlay->SetTentative("PaperSize", "LETTER");  // a target's reads see the overlay
  EXPECT_EQ(OptionsOf(*Target("Staple", "@CM_StapleOnOff")), Names{"Off"});
  // Negation works on the options of the context feature: Collate's options without the macro's
  // "Off" leave "On".
  auto negated = Target("Collate", ".!@CM_StapleOnOff");
  EXPECT_EQ(OptionsOf(*negated), Names{"On"});
  EXPECT_TRUE(negated->IsMatch("On"));
  EXPECT_FALSE(negated->IsMatch("Off"));

  // A "$" switch reads the keyword "*StapleUnit:"; its case nests a switch on Duplex.
  EXPECT_EQ(Macro("@CM_StapleUnitTrays"), (Names{"Tray1", "Tray2"}));
  Setting("Duplex") = "DuplexLongEdge";
  EXPECT_EQ(Macro("@CM_StapleUnitTrays"), Names{"Tray2"});
  // A feature the device lacks switches on "E_FAIL"; an unreadable keyword on nothing.
  EXPECT_EQ(Macro("@CM_NoSuchSwitch"), Names{"Auto"});
  EXPECT_EQ(Macro("@CM_NoSuchKeyword"), Names{"Manual"});
}

// A macro that is unknown or runs into itself has to end with false and leave the caller's list
// untouched. The "kept" entry would show a partial result or a cleared list. A target over such a
// macro matches nothing.
TEST_F(CstTargetSampleTest, MacrosThatCannotResolveAddNothing) {
  for (const char* text : {"@CM_NoSuchMacro", "@CM_LoopA", "@CM_LoopB", "@CM_LoopCase",
                           // "Standard" leaves the device model's macros without a result
                           "@CM_Staple", "@CM_PaperSize_Fixed_CannotOutput"}) {
    Names list = {"kept"};
    EXPECT_FALSE(EvaluateConstraintMacro(m_desc.get(), &m_mgr, text, "", list)) << text;
    EXPECT_EQ(list, Names{"kept"}) << text;
    EXPECT_FALSE(Target("PaperSize", text)->IsMatch("A4")) << text;
  }
  Names list = {"kept"};
  EXPECT_FALSE(EvaluateConstraintMacro(m_desc.get(), &m_mgr, ".A4", "", list));  // no macro
  EXPECT_FALSE(EvaluateConstraintMacro(nullptr, &m_mgr, "@CM_StaplePicture", "", list));
  EXPECT_EQ(list, Names{"kept"});
  // On success the results are appended, so entries already in the list stay in front.
  EXPECT_TRUE(EvaluateConstraintMacro(m_desc.get(), &m_mgr, "@CM_StaplePicture", "", list));
  EXPECT_EQ(list, (Names{"kept", "staple_on.bmp", "staple_off.bmp"}));
}

TEST_F(CstTargetSampleTest, AnAttachedCollectorRecordsTheSwitchesConsulted) {
  // The overlay is given its address, so it must stay alive while targets read through the
  // overlay.
  CCstSettingCollector collector;
  m_overlay->SetCollector(&collector);
  EXPECT_EQ(OptionsOf(*Target("InputBin", "@CM_StapleUnitTrays")), (Names{"Tray1", "Tray2"}));
  // Both the outer switch and the one nested in its case are recorded. A keyword switch is stored
  // with a leading "$", which keeps it apart from a feature of the same name.
  const std::map<std::string, std::string> expected = {{"$StapleUnit", "Installed"},
                                                       {"Duplex", "None"}};
  EXPECT_EQ(collector.GetMap(), expected);
  std::string feature, value;
  EXPECT_TRUE(Target("Staple", "@CM_StapleOnOff")->GetFirstSwitchSetting(feature, value));
  EXPECT_EQ(feature + "=" + value, "PaperSize=A4");
  feature.clear();
  // The first operand has no switch, so the search moves on to the macro on the right. It reports
  // the outer switch and not the nested one on Duplex.
  EXPECT_TRUE(Target("Staple", ".A4+@CM_StapleUnitTrays")->GetFirstSwitchSetting(feature, value));
  EXPECT_EQ(feature + "=" + value, "$StapleUnit=Installed");
  EXPECT_FALSE(Target("Staple", ".A4")->GetFirstSwitchSetting(feature, value));
}

struct DeviceMacroCase {
  const char* macro;
  const char* feature;
  const char* configuration;
  // Compared with its order, which is the macro's own: one row expects A5 before A4.
  Names yields;
};

const DeviceMacroCase kDeviceMacros[] = {
    {"@CM_InputBin_CannotSelectWhen_HCFTray", "InputBin", "HCFTray", {"Tray1"}},
    {"@CM_PaperSize_Fixed_CannotOutput", "PaperSize", "CFinisher", {"LETTER"}},
    {"@CM_PaperSize_LONGX", "", "AFinisher", {"A5", "A4"}},
    {"@CM_OutputPaperSize", "", "BFinisher", {"SameAsPaperSize", "A3"}},
    {"@CM_Staple", "", "AFinisher", {"DualLeft", "None", "Elsewhere"}},
    {"@CM_PaperSize", "", "BFinisher", {"A4", "A5"}},
};

TEST_F(CstTargetSampleTest, TheDeviceModelsMacrosFollowTheDeviceConfiguration) {
  for (const DeviceMacroCase& c : kDeviceMacros) {
    // Each row starts from the configuration that gives no result, so its yield must come from the
    // configuration set next and not from the row before.
    Setting("pfsst_DeviceConfiguration") = "Standard";
    EXPECT_EQ(Macro(c.macro, c.feature), Names{"(failed)"}) << c.macro;
    Setting("pfsst_DeviceConfiguration") = c.configuration;
    EXPECT_EQ(Macro(c.macro, c.feature), c.yields) << c.macro;
  }
  // The filtered lists of the device model.
  Setting("pfsst_DeviceConfiguration") = "AFinisher";
  Names staple;
  ASSERT_EQ(m_mgr.GetOptionNames("Staple", staple), S_OK);
  // The feature's list keeps its own order and its own options. The macro's result for the same
  // configuration starts with DualLeft and also holds "Elsewhere", which does not appear here.
  EXPECT_EQ(staple, (Names{"None", "DualLeft"}));
}

}  // namespace cst_target_test
