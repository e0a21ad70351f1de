// tests/pf/jobticket/jclitem_finishing_test.cpp - finishing items: staple, punch, fold and trim
#include "qvjobticket/jclitem_finishing.h"

#include "jclitem_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace jclitem_finishing_test {

using namespace Qvpf;
using jclitemtest::Attr;
using jclitemtest::CaseName;
using jclitemtest::Pjl;

// Checks the lines written for staple, punch, finisher, fold, trim, square fold and mixed-size
// direction. The row tests take both the option and the expected code from shared tables, so they
// check which row and column is chosen; the TEST_F tests also spell out literal lines, which pin
// some of the codes themselves. Each step sets or unsets options and runs the item again. Options
// carry over from step to step within a test, so moving a step can change what the later ones
// prove.
class FinishingItemTest : public jclitemtest::JclItemTest {
 protected:
  std::string Staple() { return Run<CJclItem_Staple>(); }
  // Sets the three options that the staple tests need together for the second pattern.
  // BindPosition stays unset, which gives the same staple code as "Pattern2".
  void SecondPattern() {
    Set("EnableMixSizePrint", "True");
    Set("pfsst_MixSizeSettingPattern", "Second");
    Set("FitToOrientation", "On");
  }
};

// --- Staple, one paper size -----------------------------------------------------------

class StapleSingleRowTest : public FinishingItemTest,
                            public ::testing::WithParamInterface<JclStaplePosition> {};

// The row has one code for a portrait sheet and one for the rest. The last step keeps the
// landscape page but expects the portrait code again, because the sheet decides and not the page.
TEST_P(StapleSingleRowTest, PortraitAndLandscapeSheets) {
  Set("StapleInMenu", "Staple1");
  Set("1Staple", GetParam().option);
  Set("Orientation", "Portrait");
  EXPECT_EQ(Staple(), Pjl("STAPLE", GetParam().portrait));
  Set("Orientation", "Landscape");
  EXPECT_EQ(Staple(), Pjl("STAPLE", GetParam().other));
  Set("MultipleUp", "2Up");  // a landscape page on a portrait sheet
  EXPECT_EQ(Staple(), Pjl("STAPLE", GetParam().portrait));
}
INSTANTIATE_TEST_SUITE_P(Table, StapleSingleRowTest, ::testing::ValuesIn(kJclStapleSingle),
                         [](const auto& i) { return CaseName(i.param.option); });

// Keeps the staple count beside the position row, because two and four staples both read "2Staple"
// and differ only in the table used.
struct PositionCase {
  const char* staple;
  JclCodePair row;
};
class StapleDualQuadRowTest : public FinishingItemTest,
                              public ::testing::WithParamInterface<PositionCase> {};

TEST_P(StapleDualQuadRowTest, PositionFromTwoStaple) {
  Set("StapleInMenu", GetParam().staple);
  Set("2Staple", GetParam().row.option);
  Set("Orientation", "Landscape");
  EXPECT_EQ(Staple(), Pjl("STAPLE", GetParam().row.code));
}
// Joins both tables into one list, so that a single parameterized test covers them. The count is
// also put into the test name, which keeps an option found in both tables from giving the same
// name twice.
std::vector<PositionCase> DualQuadCases() {
  std::vector<PositionCase> cases;
  for (const auto& r : kJclStapleDual) cases.push_back({"Staple2", r});
  for (const auto& r : kJclStapleQuad) cases.push_back({"Staple4", r});
  return cases;
}
INSTANTIATE_TEST_SUITE_P(Table, StapleDualQuadRowTest, ::testing::ValuesIn(DualQuadCases()),
                         [](const auto& i) {
                           return CaseName(std::string(i.param.staple) + i.param.row.option);
                         });

TEST_F(FinishingItemTest, StapleDecisions) {
  EXPECT_EQ(Staple(), "");
  Set("StapleInMenu", "Off");
  EXPECT_EQ(Staple(), "@PJL SET STAPLE=NONE\n");
  // StapleInMenu is still "Off" here, so this shows that a fold with stapling is decided before
  // the staple menu is looked at.
  Set("FoldingType", "BiFoldAndStapleMultiple");
  EXPECT_EQ(Staple(), "@PJL SET STAPLE=SADDLE\n");
  Unset("FoldingType");
  // "P_TL_L_TL" on a portrait page: 2-up turns the sheet, 4-up does not.
  Set("StapleInMenu", "Staple1");
  Set("1Staple", "P_TL_L_TL");
  Set("Orientation", "Portrait");
  Set("MultipleUp", "2Up");
  EXPECT_EQ(Staple(), "@PJL SET STAPLE=BOTTOMLEFT\n");
  Set("MultipleUp", "4Up");
  EXPECT_EQ(Staple(), "@PJL SET STAPLE=TOPLEFT\n");
  // These layouts turn the sheet as 2-up does, so the portrait page gets the code of a landscape
  // sheet.
  for (const char* turned : {"6Up", "8Up", "32Up"}) {
    Set("MultipleUp", turned);
    EXPECT_EQ(Staple(), Pjl("STAPLE", "BOTTOMLEFT")) << turned;
  }
  Unset("MultipleUp");
  Unset("Orientation");  // counts as portrait
  EXPECT_EQ(Staple(), Pjl("STAPLE", "TOPLEFT"));
  // An unknown position writes no line at all; there is no default corner.
  Set("1Staple", "P_XX");
  EXPECT_EQ(Staple(), "");
  // Four staples take their position from "2Staple", so the unknown value left in "1Staple" no
  // longer matters.
  Set("StapleInMenu", "Staple4");
  Set("2Staple", "P_T_L_R");
  EXPECT_EQ(Staple(), "@PJL SET STAPLE=TOPQUAD\n");
  Set("StapleInMenu", "Staple3");
  EXPECT_EQ(Staple(), "");
  // Goes back to the choice that wrote TOPQUAD, so the empty results below come from the mode, the
  // PDL and the family. Run takes the PDL before the mode here, the reverse of the order in the
  // fax tests.
  Set("StapleInMenu", "Staple4");
  EXPECT_EQ(Run<CJclItem_Staple>(kJclPdlPclXl, kJclModeAttrList), "");
  EXPECT_EQ(Run<CJclItem_Staple>(kJclPdlPostScript), "");
  Set("pfsst_DevicePF", "Tolvar");
  EXPECT_EQ(Staple(), "");
}

// --- Staple, mixed sizes --------------------------------------------------------------

class MixedStapleRowTest : public FinishingItemTest,
                           public ::testing::WithParamInterface<JclMixedStaple> {};

// With an orientation set, it picks the column, and an A4 page size changes nothing. Without one,
// only the large papers give a code, and a row whose large code is null writes nothing even then.
TEST_P(MixedStapleRowTest, OrientationAndLargePaperDecide) {
  const JclMixedStaple& row = GetParam();
  Set("EnableMixSizePrint", "True");
  Set("StapleInMenu", row.staple);
  Set("1Staple", "P_TR_L_BR");  // the position features are not read
  Set("2Staple", "P_R_L_B");
  Set("Orientation", "Portrait");
  EXPECT_EQ(Staple(), Pjl("STAPLE", row.portrait));
  Set("Orientation", "Landscape");
  EXPECT_EQ(Staple(), Pjl("STAPLE", row.other));
  Set("MixPageSize_RM", "A4");
  EXPECT_EQ(Staple(), Pjl("STAPLE", row.other));
  Unset("Orientation");
  EXPECT_EQ(Staple(), "");
  for (const char* large : kJclLargeMixedPapers) {
    Set("MixPageSize_RM", large);
    EXPECT_EQ(Staple(), row.large ? Pjl("STAPLE", row.large) : "") << large;
  }
}
INSTANTIATE_TEST_SUITE_P(Table, MixedStapleRowTest, ::testing::ValuesIn(kJclMixedStaples),
                         [](const auto& i) { return CaseName(i.param.staple); });

TEST_F(FinishingItemTest, MixedSizesOnA3) {
  Set("EnableMixSizePrint", "True");
  Set("MixPageSize_RM", "A3");
  Set("StapleInMenu", "Staple2");
  EXPECT_EQ(Staple(), "@PJL SET STAPLE=LEFTDUAL\n");
  // For a single staple the orientation still decides on A3: the code moves from TOPLEFT to
  // BOTTOMLEFT while the paper stays the same.
  Set("StapleInMenu", "Staple1");
  Set("Orientation", "Portrait");
  EXPECT_EQ(Staple(), "@PJL SET STAPLE=TOPLEFT\n");
  Set("Orientation", "Landscape");
  EXPECT_EQ(Staple(), "@PJL SET STAPLE=BOTTOMLEFT\n");
}

class SecondPatternRowTest : public FinishingItemTest,
                             public ::testing::WithParamInterface<JclSecondPatternStaple> {};

// Two yes-or-no facts pick the row: whether BindPosition is "Pattern1" and whether the paper is
// large, with B4 as the large sample and A4 as the small one. The staple count then only separates
// "Staple1" from the others.
TEST_P(SecondPatternRowTest, BindPositionAndLargePaperDecide) {
  const JclSecondPatternStaple& row = GetParam();
  SecondPattern();
  if (row.pattern1) Set("BindPosition", "Pattern1");
  Set("MixPageSize_RM", row.large ? "B4" : "A4");
  Set("StapleInMenu", "Staple1");
  EXPECT_EQ(Staple(), Pjl("STAPLE", row.single));
  // "Staple9" is no real choice but still gets the row's code, unlike "Staple3" with one paper
  // size, which writes nothing.
  for (const char* other : {"Staple2", "Staple4", "Staple9"}) {
    Set("StapleInMenu", other);
    EXPECT_EQ(Staple(), Pjl("STAPLE", row.other)) << other;
  }
  // An unset BindPosition and "Pattern2" must give the same result. The loop above leaves
  // "Staple9" set, so the code for the other counts is expected.
  if (!row.pattern1) {
    Set("BindPosition", "Pattern2");
    EXPECT_EQ(Staple(), Pjl("STAPLE", row.other));
  }
}
INSTANTIATE_TEST_SUITE_P(Table, SecondPatternRowTest, ::testing::ValuesIn(kJclSecondPatternStaples),
                         [](const auto& i) {
                           return std::string(i.param.pattern1 ? "Pattern1" : "Other") +
                                  (i.param.large ? "Large" : "Small");
                         });

TEST_F(FinishingItemTest, SecondPatternNeedsFitToOrientation) {
  SecondPattern();
  Set("StapleInMenu", "Staple4");
  Set("Orientation", "Landscape");
  EXPECT_EQ(Staple(), "@PJL SET STAPLE=TOPDUAL\n");
  // The other options stay as they were, but the item now goes back to the ordinary mixed-size
  // choice, where four staples on a landscape page give BOTTOMQUAD.
  Set("FitToOrientation", "Off");
  EXPECT_EQ(Staple(), "@PJL SET STAPLE=BOTTOMQUAD\n");
}

// --- Punch ----------------------------------------------------------------------------

class PunchEdgeRowTest : public FinishingItemTest,
                         public ::testing::WithParamInterface<JclCodePair> {};

// The punch edge has no option of its own here: it follows "2Staple", even though no staple is
// chosen.
TEST_P(PunchEdgeRowTest, SingleSizeEdgeFromTwoStaple) {
  Set("PunchHoleInMenu", "2Hole");
  Set("2Staple", GetParam().option);
  EXPECT_EQ(Run<CJclItem_PunchPosition>(), Pjl("PUNCH", GetParam().code));
  // Mixed sizes without an orientation fall back to the same edge.
  Set("EnableMixSizePrint", "True");
  Set("MixPageSize_RM", "A4");
  EXPECT_EQ(Run<CJclItem_PunchPosition>(), Pjl("PUNCH", GetParam().code));
}
INSTANTIATE_TEST_SUITE_P(Table, PunchEdgeRowTest, ::testing::ValuesIn(kJclPunchEdges),
                         [](const auto& i) { return CaseName(i.param.option); });

TEST_F(FinishingItemTest, PunchPositionPaths) {
  EXPECT_EQ(Run<CJclItem_PunchPosition>(), "");
  Set("PunchHoleInMenu", "None");
  EXPECT_EQ(Run<CJclItem_PunchPosition>(), "@PJL SET PUNCH=NONE\n");
  Set("PunchHoleInMenu", "3Hole");
  EXPECT_EQ(Run<CJclItem_PunchPosition>(), "");  // no 2Staple
  Set("2Staple", "P_L_L_T");
  Set("EnableMixSizePrint", "True");
  EXPECT_EQ(Run<CJclItem_PunchPosition>(), Pjl("PUNCH", "LEFT"));  // no mixed paper
  Set("MixPageSize_RM", "Letter");
  // Once a mixed paper and an orientation are both known they win over "2Staple", which still asks
  // for the left edge.
  Set("Orientation", "Portrait");
  EXPECT_EQ(Run<CJclItem_PunchPosition>(), "@PJL SET PUNCH=TOP\n");
  Set("Orientation", "Landscape");
  EXPECT_EQ(Run<CJclItem_PunchPosition>(), "@PJL SET PUNCH=BOTTOM\n");
  // The orientation is still landscape, which gave BOTTOM just above. In the second pattern the
  // paper decides instead: Letter gives TOP and the larger Tabloid gives LEFT.
  SecondPattern();
  EXPECT_EQ(Run<CJclItem_PunchPosition>(), Pjl("PUNCH", "TOP"));
  Set("MixPageSize_RM", "Tabloid");
  EXPECT_EQ(Run<CJclItem_PunchPosition>(), Pjl("PUNCH", "LEFT"));
  Set("2Staple", "P_R_L_B");
  // "None" is decided before the mixed sizes and the edge, both of which are set at this point.
  Set("PunchHoleInMenu", "None");
  EXPECT_EQ(Run<CJclItem_PunchPosition>(), Pjl("PUNCH", "NONE"));
  Set("PunchHoleInMenu", "2Hole");
  Set("pfsst_DevicePF", "Tolvar");
  EXPECT_EQ(Run<CJclItem_PunchPosition>(), "");
}

class PunchKindRowTest : public FinishingItemTest,
                         public ::testing::WithParamInterface<JclCodePair> {};

TEST_P(PunchKindRowTest, WritesTheKind) {
  Set("PunchHoleInMenu", GetParam().option);
  Set("pfsst_DevicePF", "Tolvar");  // no family guard
  EXPECT_EQ(Run<CJclItem_Punch>(), Attr("PNHN", GetParam().code));
}
INSTANTIATE_TEST_SUITE_P(Table, PunchKindRowTest, ::testing::ValuesIn(kJclPunchKinds),
                         [](const auto& i) { return CaseName(i.param.option); });

TEST_F(FinishingItemTest, PunchKindEdges) {
  Set("PunchHoleInMenu", "CoilPunchTab");
  EXPECT_EQ(Run<CJclItem_Punch>(), "@PJL SET JOBATTR=\"@PNHN=COIL\"\n");
  // No punching writes no line here, whereas CJclItem_PunchPosition writes PUNCH=NONE for the same
  // option.
  Set("PunchHoleInMenu", "None");
  EXPECT_EQ(Run<CJclItem_Punch>(), "");
  Set("PunchHoleInMenu", "2Hole");
  EXPECT_EQ(Run<CJclItem_Punch>(kJclPdlPostScript), "");
  JobType("Form");
  EXPECT_EQ(Run<CJclItem_Punch>(), "");
}

// --- Finisher -------------------------------------------------------------------------

TEST_F(FinishingItemTest, FinisherUsedWhenAnyFinishingIsOn) {
  EXPECT_EQ(Run<CJclItem_Finisher>(), "");
  Set("Finisher", "None");
  // A staple is chosen on purpose, to show that a finisher of "None" wins over any finishing
  // feature.
  Set("StapleInMenu", "Staple1");
  EXPECT_EQ(Run<CJclItem_Finisher>(), "@PJL SET FINISH=NONE\n");
  Set("Finisher", "Installed");
  Set("StapleInMenu", "Off");
  Set("PunchHoleInMenu", "None");
  Set("FoldingType", "Off");
  Set("ZFoldHalfSheet", "Off");
  EXPECT_EQ(Run<CJclItem_Finisher>(), Pjl("FINISH", "NONE"));
  const std::pair<const char*, const char*> on[] = {{"StapleInMenu", "Staple2"},
                                                    {"PunchHoleInMenu", "2Hole"},
                                                    {"FoldingType", "BiFoldSingleInside"},
                                                    {"ZFoldHalfSheet", "On"}};
  for (const auto& [feature, value] : on) {
    // Takes a copy of the "off" value before Set replaces it. Putting it back after each round
    // means that every feature is shown to switch the finisher on by itself.
    const std::string before = m_mgr.options[feature];
    Set(feature, value);
    EXPECT_EQ(Run<CJclItem_Finisher>(), "@PJL SET FINISH=ON\n") << feature;
    Set(feature, before);
  }
  // Unreadable finishing features count as off.
  for (const char* f : {"StapleInMenu", "PunchHoleInMenu", "FoldingType", "ZFoldHalfSheet"})
    Unset(f);
  EXPECT_EQ(Run<CJclItem_Finisher>(), Pjl("FINISH", "NONE"));
}

// --- Fold, trim, square fold, mixed-size direction ------------------------------------

class FoldRowTest : public FinishingItemTest, public ::testing::WithParamInterface<JclCodePair> {};

TEST_P(FoldRowTest, WritesTheFold) {
  Set("FoldingType", GetParam().option);
  EXPECT_EQ(Run<CJclItem_Folding>(), Attr("FOLD", GetParam().code));
  Set("ZFoldHalfSheet", "On");  // without its orientation the folding type decides
  EXPECT_EQ(Run<CJclItem_Folding>(), Attr("FOLD", GetParam().code));
  // With both the switch and a known orientation, the half-sheet Z-fold replaces the folding type,
  // whichever row is being tested.
  Set("ZFoldHalfSheetOrientation", "RightBind");
  EXPECT_EQ(Run<CJclItem_Folding>(), Attr("FOLD", "ZFOLDRIGHT"));
}
INSTANTIATE_TEST_SUITE_P(Table, FoldRowTest, ::testing::ValuesIn(kJclFoldTypes),
                         [](const auto& i) { return CaseName(i.param.option); });

TEST_F(FinishingItemTest, FoldEdges) {
  Set("FoldingType", "BiFoldAndStapleMultiple");
  EXPECT_EQ(Run<CJclItem_Folding>(), "@PJL SET JOBATTR=\"@FOLD=BIFOLDMULTIOUTSIDE\"\n");
  Set("ZFoldHalfSheet", "On");
  Set("ZFoldHalfSheetOrientation", "LeftBind");
  EXPECT_EQ(Run<CJclItem_Folding>(), Attr("FOLD", "ZFOLDLEFT"));
  // An orientation other than left or right does not silence the item; it falls back to the
  // folding type.
  Set("ZFoldHalfSheetOrientation", "TopBind");
  EXPECT_EQ(Run<CJclItem_Folding>(), Attr("FOLD", "BIFOLDMULTIOUTSIDE"));
  Set("ZFoldHalfSheet", "Off");
  // This orientation gave ZFOLDLEFT while the switch was on. With the switch off it is ignored,
  // and the unknown type "Roll" then writes nothing.
  Set("ZFoldHalfSheetOrientation", "LeftBind");
  Set("FoldingType", "Roll");
  EXPECT_EQ(Run<CJclItem_Folding>(), "");
}

TEST_F(FinishingItemTest, BookletTrimFromTheStandardPaper) {
  // This option holds the name of another feature, and that feature holds the paper. The lookup
  // goes from "BookletOutputPaperSize" to "A3" and then to the keyword with the dimensions of A3.
  Set("StandardPaperSize", "BookletOutputPaperSize");
  Set("BookletOutputPaperSize", "A3");
  m_mgr.optionKeywords["PaperSize A3 PaperDimension"] = {"29700", "42000"};
  Set("TrimWidth", "10");
  EXPECT_EQ(Run<CJclItem_BookletTrim>(), "");  // no trim setting
  Set("BookletTrim", "On");
  // The longer side counts: 42000 / 100 is 420, half of that is 210, and 210 less the trim width
  // of 10 leaves 200.
  EXPECT_EQ(Run<CJclItem_BookletTrim>(), "@PJL SET JOBATTR=\"@TRMR=200\"\n");
  EXPECT_EQ(Run<CJclItem_BookletTrim>(kJclPdlPostScript), "@PJL SET JOBATTR=\"@TRMR=200\"\r\n");
  {
    // Calls the calculation directly, because Run shows no difference between a value of 0 and no
    // value. The same item is used while options change, so each call must read them afresh.
    CJclItem_BookletTrim item(&m_mgr, m_record.get());
    EXPECT_EQ(item.ComputeTrimValue(), 200);
    Set("TrimWidth", "210");
    EXPECT_EQ(item.ComputeTrimValue(), 0);
    // The unreadable second side is passed over and the first is used. 42049 counts as 420, so
    // half is again 210: a width of 210 leaves 0 and a width of 9 leaves 201.
    m_mgr.optionKeywords["PaperSize A3 PaperDimension"] = {"42049", "x"};  // 420 / 2
    EXPECT_EQ(item.ComputeTrimValue(), 0);
    Set("TrimWidth", "9");
    EXPECT_EQ(item.ComputeTrimValue(), 201);
  }
  Set("TrimWidth", "210");
  EXPECT_EQ(Run<CJclItem_BookletTrim>(), "");  // 0 writes nothing
  // 210 less 300 would be negative, and no line is written for it.
  Set("TrimWidth", "300");
  EXPECT_EQ(Run<CJclItem_BookletTrim>(), "");
  // Switching the trim off writes an explicit 0 without any calculation, so the oversized width of
  // 300 does not matter.
  Set("BookletTrim", "Off");
  EXPECT_EQ(Run<CJclItem_BookletTrim>(), "@PJL SET JOBATTR=\"@TRMR=0\"\n");
  Set("BookletTrim", "On");
  Set("TrimWidth", "10");
  Unset("BookletOutputPaperSize");
  EXPECT_EQ(Run<CJclItem_BookletTrim>(), "");
  Set("BookletOutputPaperSize", "A3");
  Unset("TrimWidth");
  EXPECT_EQ(Run<CJclItem_BookletTrim>(), "");
  // The width is put back so that the family is the only reason left for the empty result.
  Set("TrimWidth", "10");
  Set("pfsst_DevicePF", "Tolvar");
  EXPECT_EQ(Run<CJclItem_BookletTrim>(), "");
}

class SquareFoldRowTest : public FinishingItemTest,
                          public ::testing::WithParamInterface<JclCodePair> {};

TEST_P(SquareFoldRowTest, WritesTheLevel) {
  Set("SquareFold", "On");
  Set("Strength", GetParam().option);
  EXPECT_EQ(Run<CJclItem_SquareFold>(kJclPdlPostScript),
            "@PJL SET JOBATTR=\"@SQFD=" + std::string(GetParam().code) + "\"\r\n");
}
INSTANTIATE_TEST_SUITE_P(Table, SquareFoldRowTest, ::testing::ValuesIn(kJclSquareFoldLevels),
                         [](const auto& i) { return CaseName(i.param.option); });

TEST_F(FinishingItemTest, SquareFoldEdges) {
  EXPECT_EQ(Run<CJclItem_SquareFold>(), "");
  // "Off" is written whatever the strength says. With "On" the strength picks the code, and an
  // unknown one such as "Medium" writes nothing.
  Set("SquareFold", "Off");
  Set("Strength", "Strong");
  EXPECT_EQ(Run<CJclItem_SquareFold>(), Attr("SQFD", "OFF"));
  Set("SquareFold", "On");
  Set("Strength", "Medium");
  EXPECT_EQ(Run<CJclItem_SquareFold>(), "");
  Set("Strength", "Strong");
  JobType("Fax");
  EXPECT_EQ(Run<CJclItem_SquareFold>(), "");
}

TEST_F(FinishingItemTest, MixSizeDirection) {
  Set("EnablePerfectBinding", "True");
  Set("BindingPosition", "TopBind");
  EXPECT_EQ(Run<CJclItem_MixSizeDirection>(), "");  // not the second pattern
  // With perfect binding the binding position decides, and FitToOrientation may be off. The
  // mixed-size branch further down needs it on to give a direction.
  Set("pfsst_MixSizeSettingPattern", "Second");
  Set("FitToOrientation", "Off");
  EXPECT_EQ(Run<CJclItem_MixSizeDirection>(), "@PJL SET JOBATTR=\"@MSDA=ROTSEFLAND\"\n");
  Set("BindingPosition", "LeftBind");
  EXPECT_EQ(Run<CJclItem_MixSizeDirection>(), Attr("MSDA", "ROTSEFLAND"));
  Set("BindingPosition", "RightBind");
  EXPECT_EQ(Run<CJclItem_MixSizeDirection>(), Attr("MSDA", "ROTLEFPORT"));
  Set("BindingPosition", "Middle");
  EXPECT_EQ(Run<CJclItem_MixSizeDirection>(), "");
  JobType("Fax");  // a fax job is not excluded
  Set("EnablePerfectBinding", "False");
  EXPECT_EQ(Run<CJclItem_MixSizeDirection>(kJclPdlPostScript), "");  // mixed sizes unreadable
  // FitToOrientation is still "Off" from above, so mixed sizes give an explicit OFF here and
  // "Pattern1" has no effect until the switch is turned on.
  Set("EnableMixSizePrint", "True");
  Set("BindPosition", "Pattern1");
  EXPECT_EQ(Run<CJclItem_MixSizeDirection>(kJclPdlPostScript),
            "@PJL SET JOBATTR=\"@MSDA=OFF\"\r\n");
  Set("FitToOrientation", "On");
  EXPECT_EQ(Run<CJclItem_MixSizeDirection>(), Attr("MSDA", "ROTSEFLAND"));
  Set("BindPosition", "Pattern2");
  EXPECT_EQ(Run<CJclItem_MixSizeDirection>(), Attr("MSDA", "ROTLEFPORT"));
  Set("BindPosition", "Pattern3");
  EXPECT_EQ(Run<CJclItem_MixSizeDirection>(), "");
  // BindPosition is still the unknown "Pattern3", which wrote nothing a moment ago. OFF appears
  // now because the mixed-size switch is looked at first; the same options then write nothing for
  // a form job.
  Set("EnableMixSizePrint", "False");
  EXPECT_EQ(Run<CJclItem_MixSizeDirection>(), Attr("MSDA", "OFF"));
  JobType("Form");
  EXPECT_EQ(Run<CJclItem_MixSizeDirection>(), "");
}

}  // namespace jclitem_finishing_test
