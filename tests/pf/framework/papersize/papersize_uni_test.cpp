// tests/pf/framework/papersize/papersize_uni_test.cpp - "PaperSize" under the Unidrv core
// The sample description gives the GPD's sizes in master units of 600 per inch: a value v
// is v x 254 / 6 micrometres, truncated (600 gives 25400).

#include "qvpf/papersize_core.h"

#include "papersize/sample_coresize.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace papersize_uni_test {

using namespace Qvpf;
using pftest::Longs;

using PaperSizeUniTest = pftest::CoreSizeTest<CFeature_PaperSize_Uni>;

// ---- master units ---------------------------------------------------------------------

struct MasterUnitsCase {
  // Becomes the suffix of the generated test name, so it must be unique in its table and hold only
  // letters, digits and underscores, as gtest requires.
  const char* name;
  std::optional<std::string> keyword;  // "*MasterUnits:"; none: the description lacks it
  // The units per inch GetMasterUnits must return; 1200 is the fallback when the keyword is
  // missing or unusable.
  int32_t units;
  int64_t value;
  int64_t microns;
};

// The rows pin down value x 254 / (units / 100) with integer division. For 4960 at 600 units: 4960
// x 254 = 1259840, divided by 6 gives 209973, the rest dropped. The same formula gives 600 x 254 /
// 12 = 12700 for each row that falls back to 1200.
const MasterUnitsCase kMasterUnitsCases[] = {
    {"Sample", "(600,600)", 600, 600, 25400},
    {"SampleA4Width", "(600,600)", 600, 4960, 209973},
    {"GpdPairText", "PAIR(2400,2400)", 2400, 600, 6350},
    {"Coarse", "(300,300)", 300, 600, 50800},
    {"Missing", std::nullopt, 1200, 600, 12700},
    // Fewer than 100 units per inch would divide by 0: taken as missing.
    {"BelowHundred", "(50,50)", 1200, 600, 12700},
    {"Zero", "(0,0)", 1200, 600, 12700},
    {"NoPair", "600", 1200, 600, 12700},
    // 2 x 10^7 units of 1/100 inch: the product leaves 32 bits.
    {"LargeValue", "(100,100)", 100, 20000000, 5080000000},
};

class MasterUnitsTest : public PaperSizeUniTest,
                        public ::testing::WithParamInterface<MasterUnitsCase> {};

// GetMasterUnits parses the first number of the pair and MasterUnitsToMicrons converts with it, so
// a row that falls back must show the fallback in both results.
TEST_P(MasterUnitsTest, ConvertsWithTheFirstNumber) {
  const MasterUnitsCase& c = GetParam();
  // Set before the object first asks for its units, since an object keeps the first result. A
  // nullopt replaces the sample's own (600,600) with "no such keyword".
  m_scripted.keywords["*MasterUnits:"] = c.keyword;
  auto paper = NewPaperSize();
  EXPECT_EQ(paper->GetMasterUnits(), c.units);
  EXPECT_EQ(paper->MasterUnitsToMicrons(c.value), c.microns);
}

INSTANTIATE_TEST_SUITE_P(Units, MasterUnitsTest, ::testing::ValuesIn(kMasterUnitsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The units are read at the first request and then kept per object: changing the keyword
// afterwards affects only objects that have not read it yet.
TEST_F(PaperSizeUniTest, MasterUnitsAreReadOnce) {
  auto paper = NewPaperSize();
  EXPECT_EQ(paper->GetMasterUnits(), 600);  // the sample description's own
  m_scripted.keywords["*MasterUnits:"] = "(1200,1200)";
  EXPECT_EQ(paper->GetMasterUnits(), 600);
  m_scripted.keywords["*MasterUnits:"] = std::nullopt;
  // A second object must not inherit the 600 of the first; it meets the missing keyword and falls
  // back to 1200.
  auto fresh = NewPaperSize();
  EXPECT_EQ(fresh->GetMasterUnits(), 1200);
  EXPECT_EQ(fresh->GetMasterUnits(), 1200);
}

// ---- the sample's sizes -----------------------------------------------------------------

// A4 (4960,7015) area (4760,6815); LETTER (5100,6600) area (4900,6400); A5 (3496,4960)
// area (3296,4760); the origin 100 is 4233.
const std::vector<pftest::StandardSize> kSizes = {
    {"A4", 9, u"A4", {209973, 296968}, {4233, 4233 + 288501, 4233 + 201506, 4233}},
    {"LETTER", 1, u"Letter", {215900, 279400}, {4233, 4233 + 270933, 4233 + 207433, 4233}},
    {"A5", 11, u"A5", {147997, 209973}, {4233, 4233 + 201506, 4233 + 139530, 4233}},
};

TEST_F(PaperSizeUniTest, TheFactoryMakesTheUnidrvClass) { ExpectTheFactorysClass(); }

// Areas are listed left, bottom, right, top, measured from the top left corner. Origin and extent
// are converted separately and then added, so each is truncated by itself: A4's bottom is 4233 +
// 288501 = 292734, whereas converting 100 + 6815 = 6915 in one step would give 292735.
TEST_F(PaperSizeUniTest, StandardSizesComeFromTheGpdKeywordsInMasterUnits) {
  ExpectStandardSizes(kSizes);
}

// Origin and area are usable only as a pair: with either one missing, the other is ignored too and
// the form's rectangle stands.
TEST_F(PaperSizeUniTest, ASizeWithoutPrintableOriginOrAreaKeepsTheFormsArea) {
  // The spooler's predefined A4 is printable to its edges.
  const Longs whole{0, 297000, 210000, 0};
  for (const char* keyword : {"*PrintableOrigin:", "*PrintableArea:"}) {
    SCOPED_TRACE(keyword);
    // The assignment replaces the list, so each pass lacks exactly one keyword.
    m_scripted.withheld = {std::string("A4 ") + keyword};
    auto paper = NewPaperSize();
    EXPECT_EQ(Values(*paper, "A4", "ImageableArea"), whole);
  }
  // The size falls back in the same way: the form's round 210000 x 297000 appears instead of the
  // 209973 x 296968 converted from master units.
  m_scripted.withheld = {"A4 *PageDimensions:"};
  auto paper = NewPaperSize();
  EXPECT_EQ(Values(*paper, "A4", "PaperDimension"), (Longs{210000, 297000}));
}

// A form has no printable area in the description, so the custom size's origin is used as the
// margin on all four sides: 4233 to 95767 across and 4233 to 143767 down.
TEST_F(PaperSizeUniTest, AFormTakesTheCustomSizesPrintableOrigin) {
  // The printer's own form "TQ Postcard" (100 x 148 mm) is the 119th of the database.
  ASSERT_EQ(WideText(Paper(), "QVC_119", "FormName"), u"TQ Postcard");
  EXPECT_EQ(Values(Paper(), "QVC_119", "ImageableArea"),
            (Longs{4233, 148000 - 4233, 100000 - 4233, 4233}));
}

TEST_F(PaperSizeUniTest, TheFormNameIsTheRegisteredNameAsWideText) {
  // The description model answers "*rcRegisterNameID:" as UTF-16 with its terminator.
  const std::u16string wide = u"B5 (JIS)";
  const BYTE* raw = reinterpret_cast<const BYTE*>(wide.c_str());
  // The terminator is copied too, 8 + 1 characters. The name returned must come back without it,
  // or the comparison below would fail on length.
  std::vector<BYTE> bytes(raw, raw + (wide.size() + 1) * sizeof(WCHAR));
  // A4 is given a name that is not its own, so a match can only come from this answer and not from
  // the form database.
  m_scripted.answers["A4 *rcRegisterNameID:"] = {kAnswerWideText, bytes};
  std::u16string name;
  ASSERT_TRUE(Paper().GetFormNameOfOption("A4", &name));
  EXPECT_EQ(name, u"B5 (JIS)");
  // Withholding takes precedence over the answer still scripted above, and the missing name is
  // reported as false.
  m_scripted.withheld = {"A4 *rcRegisterNameID:"};
  EXPECT_FALSE(Paper().GetFormNameOfOption("A4", &name));
}

// ---- the custom size ------------------------------------------------------------------

struct CustomCase {
  const char* name;
  const char* width;   // "CustomPageWidth", tenths of a millimetre
  const char* length;  // "CustomPageLength"
  // Left, bottom, right, top in micrometres. Centring moves only left and right; top and bottom
  // keep the 4233 origin.
  Longs area;
};

// Origin (100,100) = 4233, maximum printable width 7000 = 296333.
const CustomCase kCustomCases[] = {
    // 210 mm leaves 201534 between the origins, less than the printable width: the
    // origin is the left edge.
    {"OriginIsTheEdge", "2100", "2970", {4233, 297000 - 4233, 210000 - 4233, 4233}},
    // 310 mm leaves 301534: the printable width is centred, (310000 - 296333) / 2.
    {"WidthIsCentred", "3100", "2970", {6833, 297000 - 4233, 310000 - 6833, 4233}},
};

class CustomAreaTest : public PaperSizeUniTest, public ::testing::WithParamInterface<CustomCase> {};

TEST_P(CustomAreaTest, CentresThePrintableWidthWhenItLeavesWiderMargins) {
  const CustomCase& c = GetParam();
  // The custom size lives in two settings as decimal text, and both must be present before the
  // record is read.
  Settings() = {{"CustomPageWidth", c.width}, {"CustomPageLength", c.length}};
  // 256 is DMPAPER_USER, the Windows paper number for a user-defined size.
  EXPECT_EQ(Number(Paper(), "SpecifySize", "FormID"), 256);
  EXPECT_EQ(Number(Paper(), "SpecifySize", "FormType"), 3);
  // Tenths of a millimetre become micrometres by a factor of 100: "2100" gives 210000. No master
  // units are involved, so nothing is truncated.
  EXPECT_EQ(Values(Paper(), "SpecifySize", "PaperDimension"),
            (Longs{std::atoi(c.width) * 100, std::atoi(c.length) * 100}));
  EXPECT_EQ(Values(Paper(), "SpecifySize", "ImageableArea"), c.area);
}

INSTANTIATE_TEST_SUITE_P(Custom, CustomAreaTest, ::testing::ValuesIn(kCustomCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Any one of the three missing keywords empties the whole geometry, the paper dimension included,
// although that comes from the settings alone. The attribute getter reports the missing value as
// 0.
TEST_F(PaperSizeUniTest, ACustomSizeWithoutItsPrintableOriginHasNoGeometry) {
  for (const char* keyword :
       {"*CustPrintableOriginX:", "*CustPrintableOriginY:", "*MaxPrintableWidth:"}) {
    SCOPED_TRACE(keyword);
    m_scripted.withheld = {std::string("SpecifySize ") + keyword};
    EXPECT_EQ(Values(Paper(), "SpecifySize", "PaperDimension"), Longs{});
    EXPECT_EQ(Values(Paper(), "SpecifySize", "ImageableArea"), Longs{});
    EXPECT_EQ(Paper().GetCustomSizeAttributeMicrons(keyword), 0u);
  }
  m_scripted.withheld.clear();
  // With all three back, the sample's 100 converts to 4233 and 7000 x 254 / 6 to 296333.
  EXPECT_EQ(Paper().GetCustomPrintableOriginX(), 4233u);
  EXPECT_EQ(Paper().GetCustomPrintableOriginY(), 4233u);
  EXPECT_EQ(Paper().GetMaxPrintableWidth(), 296333u);
}

TEST_F(PaperSizeUniTest, WritingTheCustomSizeStoresAUserSize) {
  // These are Letter's measurements, yet the result must be the user paper number and not Letter's
  // 1: the option chosen decides, not the size. DEVMODE also counts in tenths of a millimetre, so
  // the numbers are stored unchanged.
  Settings() = {{"CustomPageWidth", "2159"}, {"CustomPageLength", "2794"}};
  Devmode()->dmFields |= 0x10000;  // the form name is set
  const PRINT_FEATURE_OPTION pair{"PaperSize", "SpecifySize"};
  DWORD written = 0, result = 0;
  ASSERT_EQ(
      Paper().SetOptionsInDevmode(Devmode(), DevmodeSize(), TRUE, &pair, 1, &written, &result),
      S_OK);
  EXPECT_EQ(Devmode()->dmPaperSize, 256);
  EXPECT_EQ(Devmode()->dmPaperWidth, 2159);
  EXPECT_EQ(Devmode()->dmPaperLength, 2794);
  // 0xE combines DM_PAPERSIZE (2), DM_PAPERLENGTH (4) and DM_PAPERWIDTH (8); all three must be set
  // for the custom size to be complete.
  EXPECT_EQ(Devmode()->dmFields & 0xE, 0xEu);
  // DM_FORMNAME must be cleared, because a form name still marked valid would contradict the user
  // size.
  EXPECT_EQ(Devmode()->dmFields & 0x10000, 0u);
}

TEST_F(PaperSizeUniTest, ADevmodeWithTheUserPaperNumberReadsAsTheCustomSize) {
  // Nothing has been loaded: the description feature's reading answers, then the number.
  Devmode()->dmPaperSize = 256;
  const char* option = nullptr;
  ASSERT_EQ(Paper().GetOptionInDevmode(Devmode(), DevmodeSize(), &option), S_OK);
  EXPECT_STREQ(option, "SpecifySize");
  Devmode()->dmPaperSize = 9;
  // A marker replaces the pointer left by the first call. Otherwise a call that succeeds without
  // touching its output would still show "SpecifySize" and fail the check wrongly.
  const char* unchanged = "(unchanged)";
  option = unchanged;
  ASSERT_EQ(Paper().GetOptionInDevmode(Devmode(), DevmodeSize(), &option), S_OK);
  EXPECT_STRNE(option, "SpecifySize");
}

// ---- margins --------------------------------------------------------------------------

struct MarginsCase {
  const char* name;
  // Margin values are text in tenths of a millimetre, so "50" is 5000 micrometres.
  std::map<std::string, std::string> settings;
  Longs area;  // of A4: 209973 x 296968
};

// Right and bottom margins are subtracted from the paper size, while left and top are used as they
// are. Specified margins replace the printable origin entirely, and they apply only while
// "SpecifyMargins" is "On".
const MarginsCase kMarginsCases[] = {
    {"Standard", {{"Margins", "Standard"}}, {4233, 292734, 205739, 4233}},
    {"Borderless", {{"Margins", "None"}}, {0, 296968, 209973, 0}},
    // Left 5 mm, right 6 mm, top 7 mm, bottom 8 mm, each from its own edge.
    {"Specified",
     {{"SpecifyMargins", "On"},
      {"Margins_Left", "50"},
      {"Margins_Right", "60"},
      {"Margins_Top", "70"},
      {"Margins_Bottom", "80"}},
     {5000, 296968 - 8000, 209973 - 6000, 7000}},
    {"SpecifiedWinOverBorderless",
     {{"Margins", "None"}, {"SpecifyMargins", "On"}, {"Margins_Left", "50"}, {"Margins_Top", "70"}},
     {5000, 296968, 209973, 7000}},
    {"UnreadableMarginsCountZero", {{"SpecifyMargins", "On"}}, {0, 296968, 209973, 0}},
    {"SpecifiedOff",
     {{"SpecifyMargins", "Off"}, {"Margins_Left", "50"}},
     {4233, 292734, 205739, 4233}},
};

class MarginsTest : public PaperSizeUniTest, public ::testing::WithParamInterface<MarginsCase> {};

TEST_P(MarginsTest, GiveTheImageableAreaOfAStandardSize) {
  Settings() = GetParam().settings;
  EXPECT_EQ(Values(Paper(), "A4", "ImageableArea"), GetParam().area);
}

INSTANTIATE_TEST_SUITE_P(Settings, MarginsTest, ::testing::ValuesIn(kMarginsCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct PrefixCase {
  const char* name;
  std::map<std::string, std::string> settings;
  // The prefix expected for each size; "_Left", "_Right", "_Top" or "_Bottom" is appended to it to
  // name the setting that holds a margin.
  const char* a4;
  const char* letter;
  const char* a5;
};

// Entries are tried in rising number from 1, and the plain "Margins" prefix is the answer when
// none matches. In EntriesBySize, A4 passes entry 1 (LETTER) and matches entry 2, while A5 matches
// neither.
const PrefixCase kPrefixCases[] = {
    {"NoEntries", {}, "Margins", "Margins", "Margins"},
    {"EntriesBySize",
     {{"SpecifyMarginsPaperSize", "On"},
      {"MarginsEntry1_PaperSize", "LETTER"},
      {"MarginsEntry2_PaperSize", "A4"}},
     "MarginsEntry2",
     "MarginsEntry1",
     "Margins"},
    {"EntriesOff",
     {{"SpecifyMarginsPaperSize", "Off"},
      {"MarginsEntry1_PaperSize", "LETTER"},
      {"MarginsEntry2_PaperSize", "A4"}},
     "Margins",
     "Margins",
     "Margins"},
    // The search ends at the first entry that cannot be read (the sample description has
    // entries 1 to 3).
    {"SearchEndsAtAGap",
     {{"SpecifyMarginsPaperSize", "On"}, {"MarginsEntry5_PaperSize", "A4"}},
     "Margins",
     "Margins",
     "Margins"},
    {"FirstMatchWins",
     {{"SpecifyMarginsPaperSize", "On"},
      {"MarginsEntry1_PaperSize", "A5"},
      {"MarginsEntry2_PaperSize", "A5"}},
     "Margins",
     "Margins",
     "MarginsEntry1"},
};

class MarginsPrefixTest : public PaperSizeUniTest,
                          public ::testing::WithParamInterface<PrefixCase> {};

TEST_P(MarginsPrefixTest, NamesTheEntryOfTheRecordsSize) {
  const PrefixCase& c = GetParam();
  Settings() = c.settings;
  const std::vector<std::pair<const char*, const char*>> expected = {
      {"A4", c.a4}, {"LETTER", c.letter}, {"A5", c.a5}};
  for (const auto& [option, prefix] : expected) {
    // Only the option name is filled in, as the entries are matched by that name.
    FormEntry entry;
    entry.optionName = option;
    std::string got;
    Paper().GetMarginsSettingPrefix(&got, entry);
    EXPECT_EQ(got, prefix) << option;
  }
}

INSTANTIATE_TEST_SUITE_P(Settings, MarginsPrefixTest, ::testing::ValuesIn(kPrefixCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Follows the prefix through to the rectangle, with different numbers for each edge and each
// prefix so that a mix-up of either would show.
TEST_F(PaperSizeUniTest, AnEntrysMarginsApplyToItsSizeOnly) {
  Settings() = {{"SpecifyMargins", "On"},
                {"SpecifyMarginsPaperSize", "On"},
                {"MarginsEntry1_PaperSize", "LETTER"},
                {"MarginsEntry2_PaperSize", "A4"},
                {"MarginsEntry2_Left", "100"},
                {"MarginsEntry2_Right", "110"},
                {"MarginsEntry2_Top", "120"},
                {"MarginsEntry2_Bottom", "130"},
                {"Margins_Left", "10"},
                {"Margins_Right", "20"},
                {"Margins_Top", "30"},
                {"Margins_Bottom", "40"}};
  // Entry 2 gives 10, 11, 12 and 13 mm for left, right, top and bottom: the right edge is 198973
  // and the bottom edge 283968.
  EXPECT_EQ(Values(Paper(), "A4", "ImageableArea"),
            (Longs{10000, 296968 - 13000, 209973 - 11000, 12000}));
  // A5 has no entry: the other sizes' margins.
  EXPECT_EQ(Values(Paper(), "A5", "ImageableArea"),
            (Longs{1000, 209973 - 4000, 147997 - 2000, 3000}));
  // LETTER's entry 1 gives no margins of its own: all 0.
  EXPECT_EQ(Values(Paper(), "LETTER", "ImageableArea"), (Longs{0, 279400, 215900, 0}));
}

}  // namespace papersize_uni_test
