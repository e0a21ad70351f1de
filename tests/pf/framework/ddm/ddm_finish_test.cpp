// tests/pf/framework/ddm/ddm_finish_test.cpp - the finishing items through the manager over
// the sample printer's staple, punch, fold, offset, separator, centring and margin settings

#include "qvpf/ddmadapters_finish.h"

#include "ddm/sample_ddm.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Qvpf;
using Values = std::vector<int32_t>;

// Drives the finishing items through the manager. A test puts driver options into the sample
// printer by name, reads or writes an item by number, then compares the item's value or the option
// text left behind. The adapters are built after the base fixture has set up the sample, so both
// exist before a test body runs. Reads come back as text, which lets a number and a failure share
// one comparison. The staple and margin suites reuse the fixture with one table row per test.
class DdmFinishTest : public ddmtest::SampleDdmTest {
 protected:
  void SetUp() override {
    SampleDdmTest::SetUp();
    Mgr().BuildAdapters();
  }
  /// The item's value, or a text naming the failure.
  std::string Read(uint16_t item) {
    int32_t value = 0;
    // SUCCEEDED accepts 1 as well as S_OK, so only a negative result turns into "E_FAIL" here.
    const HRESULT hr = Value(item, &value);
    return SUCCEEDED(hr) ? std::to_string(value) : "E_FAIL";
  }
  Values Allowed(uint16_t item) {
    Values values;
    // EXPECT rather than ASSERT, because ASSERT macros return without a value and do not compile
    // in a function that returns one.
    EXPECT_TRUE(Mgr().GetAllowedValues(item, values)) << item;
    return values;
  }
};

// --- Staples -----------------------------------------------------------------------------

struct StapleCase {
  // The count decides which position matters: oneStaple for "Staple1", twoStaples for both
  // "Staple2" and "Staple4".
  const char* count;
  const char* oneStaple;
  const char* twoStaples;
  int32_t code;
};
// A four-staple code is the two-staple code of the same position plus 2056 (0x0808): "P_T_L_R"
// gives 257 and 2313, "P_R_L_B" gives 1028 and 3084. A new row needs a code of its own, since the
// code also names the test.
const StapleCase kStapleCases[] = {
    {"Off", "P_TL_L_TR", "P_T_L_R", 0},        {"Staple1", "P_TL_L_TR", "P_T_L_R", 259},
    {"Staple1", "P_TR_L_BR", "P_T_L_R", 260},  {"Staple1", "P_BL_L_TL", "P_T_L_R", 515},
    {"Staple1", "P_BR_L_BL", "P_T_L_R", 516},  {"Staple1", "P_TL_L_TL", "P_T_L_R", 774},
    {"Staple2", "P_TL_L_TR", "P_T_L_R", 257},  {"Staple2", "P_TL_L_TR", "P_B_L_L", 514},
    {"Staple2", "P_TL_L_TR", "P_L_L_T", 771},  {"Staple2", "P_TL_L_TR", "P_R_L_B", 1028},
    {"Staple4", "P_TL_L_TR", "P_T_L_R", 2313}, {"Staple4", "P_TL_L_TR", "P_B_L_L", 2570},
    {"Staple4", "P_TL_L_TR", "P_L_L_T", 2827}, {"Staple4", "P_TL_L_TR", "P_R_L_B", 3084},
};

class DdmStapleTest : public DdmFinishTest, public ::testing::WithParamInterface<StapleCase> {};

TEST_P(DdmStapleTest, CodeNamesCountAndPosition) {
  const StapleCase& c = GetParam();
  // All three options are set before the read, because the code is put together from the count and
  // the position that belongs to it.
  Setting("StapleInMenu") = c.count;
  Setting("1Staple") = c.oneStaple;
  Setting("2Staple") = c.twoStaples;
  EXPECT_EQ(Read(326), std::to_string(c.code));

  // Written from another state, the code gives the same settings.
  Setting("StapleInMenu") = c.code == 0 ? "Staple2" : "Off";
  // The positions start out different from what the row expects, so a write that left them alone
  // could not pass.
  Setting("1Staple") = "P_TR_L_BR";
  Setting("2Staple") = "P_R_L_B";
  // Code 260 expects "P_TR_L_BR", the very position seeded above, so its start is moved elsewhere.
  // The next line does the same for 1028 and 3084, which expect "P_R_L_B".
  if (c.code == 260) Setting("1Staple") = "P_TL_L_TR";
  if (c.code == 1028 || c.code == 3084) Setting("2Staple") = "P_T_L_R";
  ASSERT_EQ(Set(326, c.code), S_OK);
  EXPECT_EQ(Option("StapleInMenu"), c.count);
  // Only the position that goes with the count is compared. For code 0 neither is, as "Off" says
  // nothing about a position.
  if (std::string(c.count) == "Staple1") {
    EXPECT_EQ(Option("1Staple"), c.oneStaple);
  } else if (c.code != 0) {
    EXPECT_EQ(Option("2Staple"), c.twoStaples);
  }
  EXPECT_EQ(Read(326), std::to_string(c.code));
}
INSTANTIATE_TEST_SUITE_P(Codes, DdmStapleTest, ::testing::ValuesIn(kStapleCases),
                         [](const auto& info) { return std::to_string(info.param.code); });

// With mixed sizes on, item 326 stops reporting a position and gives 1542 where item 342 reads 1,
// and 1799 where it reads 2.
TEST_F(DdmFinishTest, StapleCodesOfMixedSizesComeFromItem342) {
  Setting("StapleInMenu") = "Staple2";
  Setting("2Staple") = "P_B_L_L";
  EXPECT_EQ(Read(326), "514");
  // Item 342 stays 0 although "Staple2" is set, because mixed size printing is still off.
  EXPECT_EQ(Read(342), "0");
  Setting("EnableMixSizePrint") = "True";
  EXPECT_EQ(Read(342), "2");
  EXPECT_EQ(Read(326), "1799");
  Setting("StapleInMenu") = "Staple1";
  EXPECT_EQ(Read(326), "1542");

  // 1542 and 1799 are written as item 342.
  ASSERT_EQ(Set(326, 1799), S_OK);
  EXPECT_EQ(Option("StapleInMenu"), "Staple2");
  ASSERT_EQ(Set(326, 1542), S_OK);
  EXPECT_EQ(Option("StapleInMenu"), "Staple1");
  // A four-staple code clears item 342 first, then sets count and position.
  ASSERT_EQ(Set(326, 2827), S_OK);
  EXPECT_EQ(Option("StapleInMenu"), "Staple4");
  EXPECT_EQ(Option("2Staple"), "P_L_L_T");
  EXPECT_EQ(Read(326), "1799");  // with mixed sizes on, four staples read as two (item 342)
}

// Reading is lenient and writing strict. An unknown position still reads as a code of the right
// count, the same one that "P_BR_L_BL" or "P_R_L_B" would give, while an unknown count reads as 0.
TEST_F(DdmFinishTest, StaplePositionsOutsideTheTableFallBackPerCount) {
  for (const auto& [count, code] :
       {std::pair{"Staple1", "516"}, std::pair{"Staple2", "1028"}, std::pair{"Staple4", "3084"}}) {
    Setting("StapleInMenu") = count;
    // Both positions are made unknown, so whichever one the count looks at misses the table.
    Setting("1Staple") = "P_Elsewhere";
    Setting("2Staple") = "P_Elsewhere";
    EXPECT_EQ(Read(326), code) << count;
  }
  Setting("StapleInMenu") = "Saddle";
  EXPECT_EQ(Read(326), "0");
  // Neither 1 nor 0x0105 (261) is a code of the table, so the write fails instead of falling back
  // as the read does.
  EXPECT_EQ(Set(326, 1), E_FAIL);
  EXPECT_EQ(Set(326, 0x0105), E_FAIL);
}

TEST_F(DdmFinishTest, FourStapleCodesAreAllowedOnlyWhereOffered) {
  // The vectors are compared element by element, so the order of the codes is part of what is
  // checked.
  const Values common{0, 774, 259, 260, 516, 515, 257, 514, 771, 1028};
  Values withFour = common;
  withFour.insert(withFour.end(), {2313, 2570, 2827, 3084, 1542, 1799});
  EXPECT_EQ(Allowed(326), withFour);

  // Taking "Staple4" off the offered options removes the four codes from 2313 to 3084 but leaves
  // the mixed size codes 1542 and 1799.
  Mgr().optionLists["StapleInMenu"] = {"Off", "Staple1", "Staple2"};
  Values withoutFour = common;
  withoutFour.insert(withoutFour.end(), {1542, 1799});
  EXPECT_EQ(Allowed(326), withoutFour);
}

// --- Punching ----------------------------------------------------------------------------

TEST_F(DdmFinishTest, PunchPositionSharesTheTwoStaplePosition) {
  EXPECT_EQ(Read(344), "0");  // "None"
  // Any punch other than "None" will do here; the position itself is read from "2Staple", so
  // moving the punch also moves a two-staple position.
  Setting("PunchHoleInMenu") = "2Hole";
  for (const auto& [position, code] : {std::pair{"P_L_L_T", 771}, std::pair{"P_T_L_R", 257},
                                       std::pair{"P_B_L_L", 514}, std::pair{"P_R_L_B", 1028}}) {
    Setting("2Staple") = position;
    EXPECT_EQ(Read(344), std::to_string(code)) << position;
    // The position is spoiled before the write, so finding it again proves that the code was
    // translated back.
    Setting("2Staple") = "P_Elsewhere";
    ASSERT_EQ(Set(344, code), S_OK);
    EXPECT_EQ(Option("2Staple"), position);
  }
  Setting("2Staple") = "P_Elsewhere";
  // Unlike the staple item, the punch item has no fallback: an unknown position makes the read
  // fail.
  EXPECT_EQ(Read(344), "E_FAIL");
  // 259 is a one-staple code, which has no counterpart among the punch positions.
  EXPECT_EQ(Set(344, 259), E_FAIL);
  ASSERT_EQ(Set(344, 0), S_OK);
  EXPECT_EQ(Option("PunchHoleInMenu"), "None");

  // Mixed sizes: 1542 reads from item 343, which cannot be written.
  Setting("PunchHoleInMenu") = "4Hole";
  Setting("EnableMixSizePrint") = "True";
  EXPECT_EQ(Read(343), "1");
  EXPECT_EQ(Read(344), "1542");
  Setting("EnableMixSizePrint") = "False";
  Setting("2Staple") = "P_T_L_R";
  // The write reports success yet leaves both options as they were. The position is then read
  // normally again: "P_T_L_R" gives 257.
  ASSERT_EQ(Set(344, 1542), S_OK);
  EXPECT_EQ(Option("EnableMixSizePrint"), "False");
  EXPECT_EQ(Option("PunchHoleInMenu"), "4Hole");
  EXPECT_EQ(Read(344), "257");
  EXPECT_EQ(Allowed(344), (Values{0, 257, 514, 771, 1028, 1542}));
}

// The mapping is not one to one: "None" and "2Hole" both read as 0, both coil punches as 3. A
// write therefore has to pick one option out of such a pair.
TEST_F(DdmFinishTest, PunchKindFoldsTheHoleOptions) {
  for (const auto& [punch, kind] :
       {std::pair{"None", "0"}, std::pair{"2Hole", "0"}, std::pair{"4Hole", "1"},
        std::pair{"3Hole", "2"}, std::pair{"CoilPunch", "3"}, std::pair{"CoilPunchTab", "3"},
        std::pair{"Wire", "E_FAIL"}}) {
    Setting("PunchHoleInMenu") = punch;
    EXPECT_EQ(Read(445), kind) << punch;
  }
  // Kind 0 already reads back from "None", but writing it still switches the punch on as "2Hole".
  Setting("PunchHoleInMenu") = "None";
  ASSERT_EQ(Set(445, 0), S_OK);
  EXPECT_EQ(Option("PunchHoleInMenu"), "2Hole");
  ASSERT_EQ(Set(445, 1), S_OK);
  EXPECT_EQ(Option("PunchHoleInMenu"), "4Hole");
  ASSERT_EQ(Set(445, 2), S_OK);
  EXPECT_EQ(Option("PunchHoleInMenu"), "3Hole");
  // The coil punch keeps its tab form (item 1360).
  Setting("PunchHoleInMenu") = "CoilPunchTab";
  ASSERT_EQ(Set(445, 3), S_OK);
  EXPECT_EQ(Option("PunchHoleInMenu"), "CoilPunchTab");
  // Coming from a hole punch there is no tab form to keep, so kind 3 becomes the plain
  // "CoilPunch".
  Setting("PunchHoleInMenu") = "2Hole";
  ASSERT_EQ(Set(445, 3), S_OK);
  EXPECT_EQ(Option("PunchHoleInMenu"), "CoilPunch");
  EXPECT_EQ(Set(445, 4), E_FAIL);
  EXPECT_EQ(Allowed(445), (Values{0, 2, 1}));
  // The adapter is made by hand to ask it directly about an item number it does not serve; it must
  // answer false.
  CDdmAdpt_PunchHoleSetting adapter(&Mgr(), kDdmKindPickOne, 0);
  Values values;
  EXPECT_FALSE(adapter.GetAllowedValues(446, values));
}

TEST_F(DdmFinishTest, RefusedWritesAreReported) {
  // Writes to the options listed here are refused. The items then return 1, which SUCCEEDED would
  // accept, so the result is compared with the exact number.
  Mgr().refusedWrites = {"PunchHoleInMenu", "StapleInMenu"};
  EXPECT_EQ(Set(445, 1), 1);
  EXPECT_EQ(Option("PunchHoleInMenu"), "None");
  EXPECT_EQ(Set(342, 1), 1);
  EXPECT_EQ(Option("StapleInMenu"), "Off");
  // The staple position sees the refusal of item 342.
  EXPECT_EQ(Set(326, 1542), 1);
  EXPECT_EQ(Option("StapleInMenu"), "Off");
}

// Writing 0 only turns the tab form into "CoilPunch", whereas writing 1 sets the tab punch over
// another kind, as "3Hole" shows below.
TEST_F(DdmFinishTest, TabCoilPunchIsItem1360) {
  Setting("PunchHoleInMenu") = "CoilPunchTab";
  EXPECT_EQ(Read(1360), "1");
  ASSERT_EQ(Set(1360, 0), S_OK);
  EXPECT_EQ(Option("PunchHoleInMenu"), "CoilPunch");
  EXPECT_EQ(Read(1360), "0");
  // 0 while it is not the tab punch changes nothing.
  Setting("PunchHoleInMenu") = "3Hole";
  ASSERT_EQ(Set(1360, 0), S_OK);
  EXPECT_EQ(Option("PunchHoleInMenu"), "3Hole");
  ASSERT_EQ(Set(1360, 1), S_OK);
  EXPECT_EQ(Option("PunchHoleInMenu"), "CoilPunchTab");
  EXPECT_EQ(Allowed(1360), (Values{0, 1}));
}

TEST_F(DdmFinishTest, MixedSizeItemsNeedMixedSizePrinting) {
  // Staple and punch are both on before mixed sizes are, so the zeros that follow come from the
  // switch and not from empty settings.
  Setting("StapleInMenu") = "Staple1";
  Setting("PunchHoleInMenu") = "2Hole";
  EXPECT_EQ(Read(342), "0");
  EXPECT_EQ(Read(343), "0");
  Setting("EnableMixSizePrint") = "True";
  EXPECT_EQ(Read(342), "1");
  // Four staples fold into 2, the same value as two staples, so the count cannot be told from item
  // 342 alone.
  Setting("StapleInMenu") = "Staple4";
  EXPECT_EQ(Read(342), "2");
  Setting("StapleInMenu") = "Off";
  EXPECT_EQ(Read(342), "0");
  Setting("PunchHoleInMenu") = "None";
  EXPECT_EQ(Read(343), "0");
  // A value outside 0 to 2, such as 7, is accepted and switches stapling off; it is not an error
  // here as it is for item 326.
  for (const auto& [value, count] :
       {std::pair{1, "Staple1"}, std::pair{2, "Staple2"}, std::pair{7, "Off"}}) {
    ASSERT_EQ(Set(342, value), S_OK);
    EXPECT_EQ(Option("StapleInMenu"), count);
  }
  // Item 343 accepts the write but stores nothing, so the punch remains "None".
  EXPECT_EQ(Set(343, 1), S_OK);
  EXPECT_EQ(Option("PunchHoleInMenu"), "None");
  EXPECT_EQ(Allowed(342), (Values{0, 1, 2}));
  EXPECT_EQ(Allowed(343), (Values{0, 1}));
}

// --- Binding margin ----------------------------------------------------------------------

struct MarginCase {
  int32_t orientation;  ///< item 7
  int32_t sheet;        ///< item 295
  int32_t edge;         ///< item 325 written
  int32_t code;         ///< item 267 expected
};
// Sheets 1, 4, 9 and 16 behave as one class, 2, 8 and 32 as the other. An edge has two codes, and
// changing both orientation and class leads back to the same one: edge 1 is 6 for orientation 1
// with sheet 1 and for orientation 2 with sheet 8, but 5 for orientation 1 with sheet 2.
const MarginCase kMarginCases[] = {
    {1, 1, 1, 6},  {1, 2, 1, 5}, {2, 4, 1, 5}, {2, 8, 1, 6}, {1, 9, 2, 8}, {1, 32, 2, 4},
    {2, 16, 2, 4}, {2, 2, 2, 8}, {1, 1, 3, 1}, {1, 8, 3, 3}, {2, 1, 3, 3}, {2, 32, 3, 1},
    {1, 4, 4, 2},  {1, 2, 4, 7}, {2, 9, 4, 7}, {2, 8, 4, 2},
};

class DdmMarginTest : public DdmFinishTest, public ::testing::WithParamInterface<MarginCase> {};

TEST_P(DdmMarginTest, EdgeIsKeptByOrientationAndSheetClass) {
  const MarginCase& c = GetParam();
  // The orientation is the core driver's: item 7 writes it into the DEVMODE.
  ASSERT_EQ(Set(7, c.orientation), S_OK);
  Setting("BindingSheet") = std::to_string(c.sheet);
  // Orientation and sheet must be in place before this write, because they select which of the
  // edge's two codes is stored.
  ASSERT_EQ(Set(325, c.edge), S_OK);
  EXPECT_EQ(Option("BindingMarginCode"), std::to_string(c.code));
  EXPECT_EQ(Read(325), std::to_string(c.edge));
}
INSTANTIATE_TEST_SUITE_P(Edges, DdmMarginTest, ::testing::ValuesIn(kMarginCases),
                         [](const auto& info) {
                           // The name joins all three inputs, for example "O1S32E2", because no
                           // single one of them is unique and gtest needs distinct names.
                           return "O" + std::to_string(info.param.orientation) + "S" +
                                  std::to_string(info.param.sheet) + "E" +
                                  std::to_string(info.param.edge);
                         });

TEST_F(DdmFinishTest, MarginEdgeRefusesWhatItCannotPlace) {
  // A valid code is stored first so that the refused write below can be seen to leave it alone.
  Setting("BindingMarginCode") = "6";
  Setting("BindingSheet") = "3";  // in neither class
  EXPECT_EQ(Set(325, 1), E_FAIL);
  EXPECT_EQ(Option("BindingMarginCode"), "6");
  Setting("BindingSheet") = "1";
  EXPECT_EQ(Set(325, 5), E_FAIL);
  ASSERT_EQ(Set(325, 0), S_OK);
  EXPECT_EQ(Option("BindingMarginCode"), "0");
  EXPECT_EQ(Read(325), "0");
  // Codes 1 to 8 belong to edges and 0 to none. 9 is outside both, so the read fails rather than
  // reporting no edge.
  Setting("BindingMarginCode") = "9";
  EXPECT_EQ(Read(325), "E_FAIL");
  EXPECT_EQ(Allowed(325), (Values{0, 1, 2, 3, 4}));
}

// --- Row-table items ---------------------------------------------------------------------

TEST_F(DdmFinishTest, FoldKindKeepsTheSideAndSideKeepsTheKind) {
  // One option text holds both the kind (item 448) and the side (item 450: 0 inside, 1 outside).
  // Writing either item must carry the other half over, so the steps below build on one another.
  Setting("FoldingType") = "ZTriFoldSingleOutside";
  EXPECT_EQ(Read(448), "2");
  EXPECT_EQ(Read(450), "1");
  ASSERT_EQ(Set(448, 4), S_OK);
  EXPECT_EQ(Option("FoldingType"), "BiFoldSingleOutside");
  ASSERT_EQ(Set(450, 0), S_OK);
  EXPECT_EQ(Option("FoldingType"), "BiFoldSingleInside");
  ASSERT_EQ(Set(448, 3), S_OK);
  EXPECT_EQ(Option("FoldingType"), "CTriFoldSingleInside");
  ASSERT_EQ(Set(450, 1), S_OK);
  EXPECT_EQ(Option("FoldingType"), "CTriFoldSingleOutside");
  // A side other than inside or outside is refused instead of reaching another kind.
  EXPECT_EQ(Set(450, 2), E_FAIL);
  EXPECT_EQ(Set(450, -1), E_FAIL);
  EXPECT_EQ(Option("FoldingType"), "CTriFoldSingleOutside");
  // Multi-sheet folds by item 465.
  ASSERT_EQ(Set(448, 5), S_OK);
  EXPECT_EQ(Option("FoldingType"), "BiFoldMutiple");
  // The side of a kind without sides changes nothing.
  ASSERT_EQ(Set(450, 1), S_OK);
  EXPECT_EQ(Option("FoldingType"), "BiFoldMutiple");
  // Kind 5 has two texts, and "FoldStapling" chooses between them at the write. Both read back as
  // 5.
  Setting("FoldStapling") = "On";
  ASSERT_EQ(Set(448, 5), S_OK);
  EXPECT_EQ(Option("FoldingType"), "BiFoldAndStapleMultiple");
  EXPECT_EQ(Read(448), "5");
  ASSERT_EQ(Set(448, 0), S_OK);
  EXPECT_EQ(Option("FoldingType"), "Off");
  EXPECT_EQ(Set(448, 1), E_FAIL);
  EXPECT_EQ(Set(448, 6), E_FAIL);
  EXPECT_EQ(Allowed(448), (Values{0, 4, 5, 3, 2}));
}

TEST_F(DdmFinishTest, OffsetPerPageIsWrittenOnlyWithoutOffsetPerSet) {
  // The value 0 comes last on purpose: it leaves "None" behind, the state from which item 474 can
  // set "OffsetPerPage" below.
  for (const auto& [value, option] :
       {std::pair{1, "OffsetPerJob"}, std::pair{2, "OffsetPerSet"}, std::pair{0, "None"}}) {
    ASSERT_EQ(Set(331, value), S_OK);
    EXPECT_EQ(Option("OffsetStacking"), option);
  }
  ASSERT_EQ(Set(474, 1), S_OK);
  EXPECT_EQ(Option("OffsetStacking"), "OffsetPerPage");
  ASSERT_EQ(Set(474, 2), S_OK);
  EXPECT_EQ(Option("OffsetStacking"), "OffsetPerCollate");
  EXPECT_EQ(Read(474), "2");
  // "OffsetPerCollate" is not one of item 331's settings, so that item reads 0 although an offset
  // is set.
  EXPECT_EQ(Read(331), "0");
  // Item 474 reports success but does not replace an offset that belongs to item 331.
  Setting("OffsetStacking") = "OffsetPerJob";
  ASSERT_EQ(Set(474, 1), S_OK);
  EXPECT_EQ(Option("OffsetStacking"), "OffsetPerJob");
  // 3 is no value of item 331; the write succeeds and changes nothing.
  ASSERT_EQ(Set(331, 3), S_OK);
  EXPECT_EQ(Option("OffsetStacking"), "OffsetPerJob");
}

TEST_F(DdmFinishTest, SeparatorAndCentringKeepAnEqualSetting) {
  // "Printed" already counts as on, so writing 1 keeps it. Only from "None" does 1 choose "Blank".
  Setting("SeparatorOptions") = "Printed";
  ASSERT_EQ(Set(1313, 1), S_OK);
  EXPECT_EQ(Option("SeparatorOptions"), "Printed");
  // Item 441 works on the same option as item 1313, so switching it off also drops the "Printed"
  // choice.
  ASSERT_EQ(Set(441, 0), S_OK);
  EXPECT_EQ(Option("SeparatorOptions"), "None");
  ASSERT_EQ(Set(1313, 1), S_OK);
  EXPECT_EQ(Option("SeparatorOptions"), "Blank");
  EXPECT_EQ(Set(1313, 2), E_FAIL);

  Setting("CenterMargin") = "Auto";
  ASSERT_EQ(Set(1291, 1), S_OK);
  EXPECT_EQ(Option("CenterMargin"), "Auto");
  ASSERT_EQ(Set(1291, 7), S_OK);  // any value that is not 0 says "on" as "Auto" does
  EXPECT_EQ(Option("CenterMargin"), "Auto");
  ASSERT_EQ(Set(1292, 0), S_OK);
  EXPECT_EQ(Option("CenterMargin"), "Off");
  ASSERT_EQ(Set(1292, 1), S_OK);
  EXPECT_EQ(Option("CenterMargin"), "Auto");
  // The write fails even though 1 is a valid value, because the present setting is not one the
  // item knows.
  Setting("CenterMargin") = "Sideways";
  EXPECT_EQ(Set(1291, 1), E_FAIL);
}

}  // namespace
