// tests/pf/framework/papercodes/papercodes_test.cpp - paper, orientation and finishing codes
#include "qvpf/papercodes.h"

#include "support/settings_mgr.h"

#include "host/host.h"
#include "host/system.h"
#include "win/system.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>

namespace papercodes_test {

using namespace Qvpf;
using Options = std::map<std::string, std::string>;

class PaperCodesTest : public ::testing::Test {
 protected:
  // Host state such as the locale set by a signature test is shared between tests, so each one
  // starts from a reset.
  void SetUp() override { host::resetAll(); }
  pftest::SettingsMgr m_settings;
};

// --- Sheet orientation ------------------------------------------------------------------

TEST_F(PaperCodesTest, SheetOrientationTurnsWithNonSquareLayouts) {
  struct Case {
    const char* orientation;
    const char* up;
    const char* sheet;
  };
  // 2Up and 6Up swap portrait and landscape, while 4Up, 9Up and 16Up keep the page's orientation,
  // as does None. A layout that cannot be read is not None and also turns the sheet.
  const Case cases[] = {{"Portrait", "None", "Portrait"},   {"Portrait", "4Up", "Portrait"},
                        {"Portrait", "9Up", "Portrait"},    {"Portrait", "16Up", "Portrait"},
                        {"Portrait", "2Up", "Landscape"},   {"Portrait", "6Up", "Landscape"},
                        {"Landscape", "None", "Landscape"}, {"Landscape", "2Up", "Portrait"},
                        {"Portrait", nullptr, "Landscape"}};  // unreadable counts as empty
  for (const Case& c : cases) {
    // Assigning replaces the whole map, so a "MultipleUp" from the case before cannot leak into
    // the one where it must be missing.
    m_settings.options = {{"Orientation", c.orientation}};
    if (c.up != nullptr) m_settings.options["MultipleUp"] = c.up;
    EXPECT_EQ(GetSheetOrientation(&m_settings), c.sheet)
        << c.orientation << " " << (c.up ? c.up : "-");
  }
}

// --- Staple, punch and fold codes ---------------------------------------------------------

struct CodeCase {
  // Also the suffix of the generated test name, so it must be unique within its table and hold
  // only letters, digits or underscores.
  const char* name;
  Options options;
  uint16_t code;
};

// Mixed sizes off and a portrait sheet unless a case says otherwise.
Options Sheet(Options options, bool portrait = true) {
  // Here emplace leaves an existing key alone, so a value given by the case wins over the default:
  // "MultipleUp" set to "2Up" stays "2Up".
  options.emplace("EnableMixSizePrint", "False");
  options.emplace("Orientation", portrait ? "Portrait" : "Landscape");
  // Needed even for plain sheets: without it the layout would be unreadable and the sheet would
  // count as turned.
  options.emplace("MultipleUp", "None");
  return options;
}

// Rules by precedence. An unreadable "StapleInMenu" gives 0, even with a stapling fold; otherwise
// that fold gives 11, even with stapling off. Mixed sizes give 9 or 10 and ignore the edge
// options; a missing mixed-size option counts as on. After that the sheet's orientation picks the
// code: "P_TL_L_TR" gives 2 on portrait and 4 on landscape. Four staples read the "2Staple" option
// too, and their codes 12 to 15 follow the two-staple codes 1, 3, 5 and 7 in the same order. The
// last case is portrait but 2-up, so "P_BL_L_TL" gives 2 instead of 8.
const CodeCase kStapleCodes[] = {
    {"Unreadable", {{"FoldingType", "BiFoldAndStapleMultiple"}}, 0},
    {"BiFoldAndStaple",
     Sheet({{"StapleInMenu", "Off"}, {"FoldingType", "BiFoldAndStapleMultiple"}}), 11},
    {"MixedOff", {{"StapleInMenu", "Off"}, {"EnableMixSizePrint", "True"}}, 0},
    {"MixedOne", {{"StapleInMenu", "Staple1"}, {"EnableMixSizePrint", "True"}}, 9},
    {"MixedTwo", {{"StapleInMenu", "Staple2"}, {"EnableMixSizePrint", "On"}}, 10},
    {"MixedUnreadableCountsOn", {{"StapleInMenu", "Staple1"}}, 9},
    {"Off", Sheet({{"StapleInMenu", "Off"}}), 0},
    {"OneTLTLPortrait", Sheet({{"StapleInMenu", "Staple1"}, {"1Staple", "P_TL_L_TL"}}), 2},
    {"OneTLTLLandscape", Sheet({{"StapleInMenu", "Staple1"}, {"1Staple", "P_TL_L_TL"}}, false), 2},
    {"OneTLTRPortrait", Sheet({{"StapleInMenu", "Staple1"}, {"1Staple", "P_TL_L_TR"}}), 2},
    {"OneTLTRLandscape", Sheet({{"StapleInMenu", "Staple1"}, {"1Staple", "P_TL_L_TR"}}, false), 4},
    {"OneBLTLPortrait", Sheet({{"StapleInMenu", "Staple1"}, {"1Staple", "P_BL_L_TL"}}), 8},
    {"OneBLTLLandscape", Sheet({{"StapleInMenu", "Staple1"}, {"1Staple", "P_BL_L_TL"}}, false), 2},
    {"OneTRBRPortrait", Sheet({{"StapleInMenu", "Staple1"}, {"1Staple", "P_TR_L_BR"}}), 4},
    {"OneTRBRLandscape", Sheet({{"StapleInMenu", "Staple1"}, {"1Staple", "P_TR_L_BR"}}, false), 6},
    {"OneOtherPortrait", Sheet({{"StapleInMenu", "Staple1"}, {"1Staple", "X"}}), 6},
    {"OneOtherLandscape", Sheet({{"StapleInMenu", "Staple1"}}, false), 8},
    {"TwoLTPortrait", Sheet({{"StapleInMenu", "Staple2"}, {"2Staple", "P_L_L_T"}}), 1},
    {"TwoLTLandscape", Sheet({{"StapleInMenu", "Staple2"}, {"2Staple", "P_L_L_T"}}, false), 3},
    {"TwoTRPortrait", Sheet({{"StapleInMenu", "Staple2"}, {"2Staple", "P_T_L_R"}}), 3},
    {"TwoTRLandscape", Sheet({{"StapleInMenu", "Staple2"}, {"2Staple", "P_T_L_R"}}, false), 5},
    {"TwoBLPortrait", Sheet({{"StapleInMenu", "Staple2"}, {"2Staple", "P_B_L_L"}}), 7},
    {"TwoBLLandscape", Sheet({{"StapleInMenu", "Staple2"}, {"2Staple", "P_B_L_L"}}, false), 1},
    {"TwoOtherPortrait", Sheet({{"StapleInMenu", "Staple2"}, {"2Staple", "X"}}), 5},
    {"TwoOtherLandscape", Sheet({{"StapleInMenu", "Staple2"}}, false), 7},
    {"FourLTPortrait", Sheet({{"StapleInMenu", "Staple4"}, {"2Staple", "P_L_L_T"}}), 12},
    {"FourLTLandscape", Sheet({{"StapleInMenu", "Staple4"}, {"2Staple", "P_L_L_T"}}, false), 13},
    {"FourTRPortrait", Sheet({{"StapleInMenu", "Staple4"}, {"2Staple", "P_T_L_R"}}), 13},
    {"FourTRLandscape", Sheet({{"StapleInMenu", "Staple4"}, {"2Staple", "P_T_L_R"}}, false), 14},
    {"FourBLPortrait", Sheet({{"StapleInMenu", "Staple4"}, {"2Staple", "P_B_L_L"}}), 15},
    {"FourBLLandscape", Sheet({{"StapleInMenu", "Staple4"}, {"2Staple", "P_B_L_L"}}, false), 12},
    {"FourOtherPortrait", Sheet({{"StapleInMenu", "Staple4"}}), 14},
    {"FourOtherLandscape", Sheet({{"StapleInMenu", "Staple4"}}, false), 15},
    // A 2-up layout turns a portrait page onto a landscape sheet.
    {"TwoUpTurnsTheSheet",
     Sheet({{"StapleInMenu", "Staple1"}, {"1Staple", "P_BL_L_TL"}, {"MultipleUp", "2Up"}}), 2},
};

// "None" gives 0 before mixed sizes are looked at, and mixed sizes give 5. Only "True" turns them
// on here, while stapling also accepts "On". The edge comes from "2Staple", as with two staples,
// and the codes run in the same order: where stapling gives 1, 3, 5 or 7, punching gives 1, 2, 3
// or 4. "P_B_L_L" is thus 4 on portrait and 1 on landscape. The last two cases share one fallback
// row although one has two holes and the other three.
const CodeCase kPunchCodes[] = {
    {"Unreadable", {{"2Staple", "P_L_L_T"}}, 0},
    {"None", Sheet({{"PunchHoleInMenu", "None"}}), 0},
    {"NoneWithMixed", {{"PunchHoleInMenu", "None"}, {"EnableMixSizePrint", "True"}}, 0},
    {"Mixed", {{"PunchHoleInMenu", "2Holes"}, {"EnableMixSizePrint", "True"}}, 5},
    {"MixedOnIsNotTrue",
     Sheet({{"PunchHoleInMenu", "2Holes"}, {"EnableMixSizePrint", "On"}, {"2Staple", "P_T_L_R"}}),
     2},
    {"LTPortrait", Sheet({{"PunchHoleInMenu", "2Holes"}, {"2Staple", "P_L_L_T"}}), 1},
    {"LTLandscape", Sheet({{"PunchHoleInMenu", "2Holes"}, {"2Staple", "P_L_L_T"}}, false), 2},
    {"TRPortrait", Sheet({{"PunchHoleInMenu", "2Holes"}, {"2Staple", "P_T_L_R"}}), 2},
    {"TRLandscape", Sheet({{"PunchHoleInMenu", "2Holes"}, {"2Staple", "P_T_L_R"}}, false), 3},
    {"BLPortrait", Sheet({{"PunchHoleInMenu", "2Holes"}, {"2Staple", "P_B_L_L"}}), 4},
    {"BLLandscape", Sheet({{"PunchHoleInMenu", "2Holes"}, {"2Staple", "P_B_L_L"}}, false), 1},
    {"OtherPortrait", Sheet({{"PunchHoleInMenu", "2Holes"}}), 3},
    {"OtherLandscape", Sheet({{"PunchHoleInMenu", "3Holes"}}, false), 4},
};

// "ZFoldHalfSheet" at "On" wins over the folding type: an inside bi-fold that would give 4 gives
// 1, or 6 with mixed sizes on. A missing mixed-size option counts as off here, unlike in stapling.
// With the half-sheet fold off, the folding type decides, inside and outside share a code, and an
// unknown or missing type gives 0. The spelling "BiFoldMutiple" is the option text that is
// compared, so it must stay as it is.
const CodeCase kFoldCodes[] = {
    {"Nothing", {}, 0},
    {"Off", {{"FoldingType", "Off"}}, 0},
    {"BiInside", {{"FoldingType", "BiFoldSingleInside"}}, 4},
    {"BiOutside", {{"FoldingType", "BiFoldSingleOutside"}}, 4},
    {"BiMultiple", {{"FoldingType", "BiFoldMutiple"}}, 5},
    {"BiStaple", {{"FoldingType", "BiFoldAndStapleMultiple"}}, 5},
    {"CInside", {{"FoldingType", "CTriFoldSingleInside"}}, 3},
    {"COutside", {{"FoldingType", "CTriFoldSingleOutside"}}, 3},
    {"ZInside", {{"FoldingType", "ZTriFoldSingleInside"}}, 2},
    {"ZOutside", {{"FoldingType", "ZTriFoldSingleOutside"}}, 2},
    {"Other", {{"FoldingType", "GateFold"}}, 0},
    {"HalfSheet", {{"FoldingType", "BiFoldSingleInside"}, {"ZFoldHalfSheet", "On"}}, 1},
    {"HalfSheetMixed",
     {{"FoldingType", "BiFoldSingleInside"},
      {"ZFoldHalfSheet", "On"},
      {"EnableMixSizePrint", "True"}},
     6},
    {"HalfSheetOff", {{"FoldingType", "ZTriFoldSingleInside"}, {"ZFoldHalfSheet", "Off"}}, 2},
};

// Three empty fixtures, because a parameter table is bound to a suite by its class; with one
// shared class each code test would run over the cases of all three tables.
class StapleCodeTest : public PaperCodesTest, public ::testing::WithParamInterface<CodeCase> {};
class PunchCodeTest : public PaperCodesTest, public ::testing::WithParamInterface<CodeCase> {};
class FoldCodeTest : public PaperCodesTest, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(StapleCodeTest, Code) {
  // Replaces the options outright, so whatever a case does not list is unreadable for the
  // function.
  m_settings.options = GetParam().options;
  EXPECT_EQ(GetStapleLayoutCode(&m_settings), GetParam().code);
}
TEST_P(PunchCodeTest, Code) {
  m_settings.options = GetParam().options;
  EXPECT_EQ(GetPunchLayoutCode(&m_settings), GetParam().code);
}
TEST_P(FoldCodeTest, Code) {
  m_settings.options = GetParam().options;
  EXPECT_EQ(GetFoldLayoutCode(&m_settings), GetParam().code);
}
// Generic over the parameter type and shared by the three suites; it turns the case's own name
// into the test's name.
const auto kCodeName = [](const auto& i) { return std::string(i.param.name); };
INSTANTIATE_TEST_SUITE_P(Table, StapleCodeTest, ::testing::ValuesIn(kStapleCodes), kCodeName);
INSTANTIATE_TEST_SUITE_P(Table, PunchCodeTest, ::testing::ValuesIn(kPunchCodes), kCodeName);
INSTANTIATE_TEST_SUITE_P(Table, FoldCodeTest, ::testing::ValuesIn(kFoldCodes), kCodeName);

// --- Signature (booklet) sheets -----------------------------------------------------------

TEST_F(PaperCodesTest, SignatureTableOfEachDeviceClass) {
  // Each pair is the paper first and the sheet it is printed on second. Both directions are listed
  // for A3 with A4 and for Tabloid with Letter.
  const std::pair<const char*, const char*> a3Pairs[] = {{"A3", "A3"},
                                                         {"A3", "A4"},
                                                         {"A4", "A3"},
                                                         {"A4", "A4"},
                                                         {"A5", "A4"},
                                                         {"A5", "A3"},
                                                         {"B4", "B4"},
                                                         {"B5", "B4"},
                                                         {"Tabloid", "Tabloid"},
                                                         {"Tabloid", "Letter"},
                                                         {"Letter", "Tabloid"},
                                                         {"Letter", "Letter"},
                                                         {"Statement", "Letter"},
                                                         {"Statement", "Tabloid"}};
  // Without A3 support the sheets are just A4 and Letter; the B sizes and the larger sheets drop
  // out.
  const std::pair<const char*, const char*> otherPairs[] = {
      {"A4", "A4"}, {"A5", "A4"}, {"Letter", "Letter"}, {"Statement", "Letter"}};
  // No manager at all is treated like an unreadable option: the device counts as an A3 one.
  EXPECT_TRUE(IsA3Device(nullptr));
  EXPECT_TRUE(IsA3Device(&m_settings)) << "unreadable counts as an A3 device";
  for (const auto& [paper, sheet] : a3Pairs)
    EXPECT_TRUE(IsSignaturePaperPair(&m_settings, paper, sheet));
  // Sizes of different series do not pair, even though A4 and Letter are each valid with
  // themselves.
  EXPECT_FALSE(IsSignaturePaperPair(&m_settings, "A4", "B4"));
  EXPECT_FALSE(IsSignaturePaperPair(&m_settings, "A4", "Letter"));

  // Only now does the smaller table apply; the checks above relied on this option being missing.
  m_settings.options["pfsst_A3Device"] = "False";
  EXPECT_FALSE(IsA3Device(&m_settings));
  for (const auto& [paper, sheet] : otherPairs)
    EXPECT_TRUE(IsSignaturePaperPair(&m_settings, paper, sheet));
  // These four pairs were accepted above, so the refusal comes from the device class and not from
  // the sizes.
  for (const auto& [paper, sheet] :
       {std::pair{"A3", "A3"}, {"A4", "A3"}, {"B5", "B4"}, {"Letter", "Tabloid"}})
    EXPECT_FALSE(IsSignaturePaperPair(&m_settings, paper, sheet)) << paper << " " << sheet;
}

TEST_F(PaperCodesTest, SignatureSheetSelection) {
  struct Case {
    const char* name;
    bool a3;
    const char* fit;  // "BookletFitToNewPage", null: unreadable
    const char* country;
    const char* paper;
    const char* output;
    const char* sheet;
  };
  // With the fit option on or unreadable, a valid pair keeps the paper (A4 on A3 gives A4) and any
  // other gives the output size, except that the from-tray output keeps B5, which the A3 table
  // knows. With it off, a paper in the device's table is kept, otherwise the country decides: "1"
  // gives Letter, or Tabloid on an A3 device, and "49" gives A4 or A3. The A3 rows use Legal
  // because B5 is in the A3 table and would be kept.
  const Case cases[] = {
      {"PairKeepsPaper", true, "On", "49", "A4", "A3", "A4"},
      {"NoPairGivesOutput", true, "On", "49", "B5", "A4", "A4"},
      {"UnreadableFitCountsOn", true, nullptr, "49", "A4", "B4", "B4"},
      {"FromTrayPaperInTable", true, "On", "49", "B5", "A4PaperFromTray", "B5"},
      {"FitOffPaperInTable", false, "Off", "49", "Statement", "A3", "Statement"},
      {"NotA3LetterRegion", false, "Off", "1", "B5", "A4", "Letter"},
      {"A3LetterRegion", true, "Off", "1", "Legal", "A4", "Tabloid"},
      {"NotA3Elsewhere", false, "Off", "49", "B5", "A4", "A4"},
      {"A3Elsewhere", true, "Off", "49", "Legal", "A4", "A3"},
  };
  for (const Case& c : cases) {
    // The settings are shared by the loop, so they are emptied first; a case that sets neither
    // option then really has an A3 device and an unreadable fit option.
    m_settings.options.clear();
    if (!c.a3) m_settings.options["pfsst_A3Device"] = "False";
    if (c.fit != nullptr) m_settings.options["BookletFitToNewPage"] = c.fit;
    // Widens the text character by character, which is enough for the digits used here.
    host::setLocaleInfo(LOCALE_ICOUNTRY, std::u16string(c.country, c.country + strlen(c.country)));
    std::string sheet;
    EXPECT_TRUE(SelectSignaturePaperSize(&m_settings, c.paper, c.output, &sheet));
    EXPECT_EQ(sheet, c.sheet) << c.name;
  }
}

TEST_F(PaperCodesTest, PostScriptSignatureSheetFallsBackToA4) {
  host::setLocaleInfo(LOCALE_ICOUNTRY, u"1");
  // B5 is not in the table of a device without A3, and the fit option is off, so the country picks
  // Letter. That is the sheet the keywords act on below.
  m_settings.options = {{"pfsst_A3Device", "False"}, {"BookletFitToNewPage", "Off"}};
  std::string sheet;
  EXPECT_TRUE(GetPSSignaturePaperSize(&m_settings, "B5", "A4", &sheet));
  EXPECT_EQ(sheet, "Letter") << "keywords unreadable: nothing changes";
  // With this keyword at "False" the Letter found above is replaced by A4. The key is matched as
  // text, so its star and colon belong to it.
  m_settings.keywords["*CapSupport_PSSignatureSizeTabloid:"] = "False";
  EXPECT_TRUE(GetPSSignaturePaperSize(&m_settings, "B5", "A4", &sheet));
  EXPECT_EQ(sheet, "A4");

  m_settings.keywords["*CapSupport_PSSignatureSizeTabloid:"] = "True";
  // Statement is in the table and is kept while the Tabloid keyword reads "True" and the Letter
  // keyword is still missing.
  EXPECT_TRUE(GetPSSignaturePaperSize(&m_settings, "Statement", "A4", &sheet));
  EXPECT_EQ(sheet, "Statement");
  // This keyword alone is enough to turn Statement into A4, as the Tabloid one still reads "True".
  m_settings.keywords["*CapSupport_PSSignatureSizeLetter:"] = "False";
  EXPECT_TRUE(GetPSSignaturePaperSize(&m_settings, "Statement", "A4", &sheet));
  EXPECT_EQ(sheet, "A4");
}

// --- Paper numbers of the settings interface ---------------------------------------------

class PaperNumberTest : public PaperCodesTest {
 protected:
  void SetUp() override {
    // The base reset runs first, then the lists are filled.
    PaperCodesTest::SetUp();
    using pftest::SettingsMgr;
    // Three lists with three ways to a number. Names under 1 take theirs from the "*DdmMap:"
    // keyword, names under 20 are 20000 plus their index, and names under 8 are 10000 plus their
    // index. "Odd" is listed without a keyword, and "Hidden" has a keyword but is in no list.
    m_settings.optionNames[SettingsMgr::Key("PaperSize", 1)] = {"A4", "LETTER", "A5", "Odd"};
    m_settings.optionNames[SettingsMgr::Key("PaperSize", 20)] = {"Common0", "Common1", "Common2"};
    m_settings.optionNames[SettingsMgr::Key("PaperSize", 8)] = {"Local0", "Local1"};
    m_settings.optionKeywords["PaperSize A4 *DdmMap:"] = {"9"};
    m_settings.optionKeywords["PaperSize LETTER *DdmMap:"] = {"0x1"};
    m_settings.optionKeywords["PaperSize A5 *DdmMap:"] = {"11"};
    m_settings.optionKeywords["PaperSize Hidden *DdmMap:"] = {"0x105"};
  }
};

TEST_F(PaperNumberTest, OptionToNumber) {
  // A keyword value may be decimal or hexadecimal: "0x1" gives 1 and "0x105" gives 261, even for
  // "Hidden", which no list names. "Common2" has index 2 and gives 20002. A name without a keyword
  // gives 256, whether it is listed like "Odd" or not like "Unknown".
  const std::pair<const char*, const char*> cases[] = {
      {"NotDefined", "0"}, {"A4", "9"},          {"LETTER", "1"},
      {"Odd", "256"},      {"Common0", "20000"}, {"Common2", "20002"},
      {"Local1", "10001"}, {"Hidden", "261"},    {"Unknown", "256"}};
  for (const auto& [option, number] : cases)
    EXPECT_EQ(GetPaperSizeDdmValue(&m_settings, option), number) << option;
}

TEST_F(PaperNumberTest, NumberToOption) {
  // The number itself must be decimal: "0x9" and "x9" find nothing, although keyword values may be
  // hexadecimal. An index past the end of its list, such as 20003 with three names or 10002 with
  // two, gives "NotDefined". So does 256, which means that "Odd" does not survive the way there
  // and back.
  const std::pair<const char*, const char*> cases[] = {
      {"0", "NotDefined"},  {"", "NotDefined"},    {"x9", "NotDefined"},    {"9", "A4"},
      {"1", "LETTER"},      {"0x9", "NotDefined"}, {"20002", "Common2"},    {"20003", "NotDefined"},
      {"10000", "Local0"},  {"10001", "Local1"},   {"10002", "NotDefined"}, {"11", "A5"},
      {"256", "NotDefined"}};
  for (const auto& [number, option] : cases)
    EXPECT_EQ(GetPaperSizeFromDdmValue(&m_settings, number), option) << number;
}

TEST_F(PaperNumberTest, UnreadableListsGiveTheEmptyAnswer) {
  // Takes away the list behind the 10000 numbers. "Local1" then gives "0" and not the 256 of an
  // unknown name, since an unreadable list stops the search, while "Common1" is found before that
  // list is needed.
  m_settings.optionNames.erase(pftest::SettingsMgr::Key("PaperSize", 8));
  EXPECT_EQ(GetPaperSizeDdmValue(&m_settings, "Local1"), "0");
  EXPECT_EQ(GetPaperSizeDdmValue(&m_settings, "Common1"), "20001") << "found before";
  EXPECT_EQ(GetPaperSizeFromDdmValue(&m_settings, "10001"), "NotDefined");
  // With no list left, even A4 gives "0", although its keyword is still there.
  m_settings.optionNames.clear();
  EXPECT_EQ(GetPaperSizeDdmValue(&m_settings, "A4"), "0");
  EXPECT_EQ(GetPaperSizeFromDdmValue(&m_settings, "9"), "NotDefined");
}

// --- Edges and bleed ----------------------------------------------------------------------

TEST_F(PaperCodesTest, PaperEdgesShortThenLong) {
  // The preset -1 values show that a failed call leaves the caller's pair alone.
  std::pair<int32_t, int32_t> edges{-1, -1};
  // First failure: the option itself cannot be read. The second one below has the option but no
  // "PaperDimension" for it.
  EXPECT_FALSE(GetPaperDimensionEdges(&m_settings, "FinishingSize", &edges));
  m_settings.options["FinishingSize"] = "A4L";
  EXPECT_FALSE(GetPaperDimensionEdges(&m_settings, "FinishingSize", &edges));
  EXPECT_EQ(edges, std::pair(-1, -1));
  // Listed long edge first to show the swap. Each value is divided by 100 and the rest dropped:
  // 29700 gives 297 and 21099 gives 210, not 211.
  m_settings.optionKeywords["FinishingSize A4L PaperDimension"] = {"29700", "21099"};
  EXPECT_TRUE(GetPaperDimensionEdges(&m_settings, "FinishingSize", &edges));
  EXPECT_EQ(edges, std::pair(210, 297));
}

TEST(BleedModeTest, FinishedAgainstPaper) {
  struct Case {
    std::pair<int32_t, int32_t> finished;
    const char* mode;
  };
  const std::pair<int32_t, int32_t> paper{210, 297};
  // Compared edge by edge with 210 x 297. Equal gives "OFF", a smaller first edge alone "FACE",
  // and both smaller "FULLBLEED". A smaller second edge alone has no mode, nor has a size that is
  // larger on either edge, as 200 x 300 is.
  const Case cases[] = {{{210, 297}, "OFF"}, {{200, 297}, "FACE"}, {{200, 290}, "FULLBLEED"},
                        {{210, 290}, ""},    {{220, 297}, ""},     {{200, 300}, ""}};
  for (const Case& c : cases) {
    // The preset text shows that a size without a mode clears the name instead of leaving the old
    // one; the call returns false in just those cases.
    std::string mode = "kept";
    EXPECT_EQ(GetBleedModeName(paper, c.finished, &mode), *c.mode != '\0') << c.mode;
    EXPECT_EQ(mode, c.mode);
  }
}

}  // namespace papercodes_test
