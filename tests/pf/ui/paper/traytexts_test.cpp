// tests/pf/ui/paper/traytexts_test.cpp - the tray texts over the sample
// The sample's strings give the feed-direction words and the bracket pairs ("()" for
// sizes, "[]" for types); the tray values, the names of the loaded sizes, types and
// colours and the unit default are put over the sample for each case.
#include "screen_bench.h"

#include "qvpf/cst.h"
#include "qvpf/devicemodelmgr.h"
#include "qvui/paper/traytexts.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace traytexts_test {
namespace {

using namespace Qvpf;

// Checks the texts shown for paper trays: sizes in the menu and the summary, feed direction, type,
// colour, and the list of short size names that several trays share. The data manager lies over
// the sample's and answers from maps and optionals that a test fills; some questions fall back to
// the sample where nothing was put in. The fixture ties it to the bench's parts. The text
// functions read it when called, so a test fills the answers first.
class TrayDataMgr : public pftest::ScreenDataMgr {
 public:
  using ScreenDataMgr::GetOptionDisplayName;
  std::map<std::pair<std::string, std::string>, std::u16string> names;  // display names
  std::map<std::string, std::u16string> bases;   // "DisplayNameBase" of "PaperSize"
  std::map<std::string, std::u16string> wide;    // GetOptionWide answers
  std::optional<std::string> units;              // "Units" "DefaultOption"; "" fails
  std::optional<std::vector<std::string>> bins;  // "InputBin" options
  std::vector<std::string> hiddenBins;

  // A pair missing from names fails and is not looked up in the sample, so a test sees only the
  // names it put in.
  bool GetOptionDisplayName(const std::string& feature, const std::string& option,
                            std::u16string& name) override {
    auto it = names.find({feature, option});
    if (it == names.end()) return false;
    name = it->second;
    return true;
  }
  // Replaces only the base names of paper sizes; a size missing from bases fails. The pointer
  // handed out lies in the map's own string and holds only while that entry stays unchanged. The
  // size is in bytes with the terminator: "A4" gives (2 + 1) * 2 = 6.
  HRESULT GetOptionAttribute(const char* feature, const char* option, const char* keyword,
                             DWORD* type, const BYTE** value, DWORD* size) override {
    if (std::string(feature) == "PaperSize" && std::string(keyword) == "DisplayNameBase") {
      auto it = bases.find(option);
      if (it == bases.end()) return E_FAIL;
      *type = kAttrTypeWideText;
      *value = reinterpret_cast<const BYTE*>(it->second.c_str());
      *size = static_cast<DWORD>((it->second.size() + 1) * 2);
      return S_OK;
    }
    return ScreenDataMgr::GetOptionAttribute(feature, option, keyword, type, value, size);
  }
  // With units unset the sample answers, an empty string fails the read, and another text is given
  // back as the single value.
  HRESULT GetFeatureKeywordValue(const std::string& feature, const std::string& keyword,
                                 std::vector<std::string>& values) override {
    if (feature == "Units" && keyword == "DefaultOption" && units) {
      if (units->empty()) return E_FAIL;
      values = {*units};
      return S_OK;
    }
    return ScreenDataMgr::GetFeatureKeywordValue(feature, keyword, values);
  }
  HRESULT GetOptionWide(const std::string& feature, std::u16string& value) override {
    auto it = wide.find(feature);
    if (it == wide.end()) return ScreenDataMgr::GetOptionWide(feature, value);
    value = it->second;
    return S_OK;
  }
  // Once bins is set, flags has no effect: the list is given back in the test's order, which
  // decides the tray positions.
  HRESULT GetOptionNames(const std::string& feature, std::vector<std::string>& out,
                         DWORD flags) override {
    if (feature == "InputBin" && bins) {
      out = *bins;
      return S_OK;
    }
    return ScreenDataMgr::GetOptionNames(feature, out, flags);
  }
  using ScreenDataMgr::GetOptionNames;
  // The sample's constraints are collected first and the hidden bins added to them. The return
  // value stays the sample's, whether or not a bin was added.
  bool GetConstrainedOptions(UINT_PTR a, DWORD b, const char* feature,
                             CCstOptionsInfo& info) override {
    const bool answered = ScreenDataMgr::GetConstrainedOptions(a, b, feature, info);
    if (std::string(feature) == "InputBin")
      for (const std::string& bin : hiddenBins) info.AddOption(bin, kCstHide, "");
    return answered;
  }
};

class TrayTextTest : public pftest::ControlBenchTest {
 protected:
  // A fatal failure in the base SetUp only returns from that function, so it is checked before the
  // bench's parts are used.
  void SetUp() override {
    ControlBenchTest::SetUp();
    if (HasFatalFailure()) return;
    m_td.SetDeviceModelMgr(&m_mgr);
    m_td.SetLayoutHandler(&m_layout);
    m_td.SetCstHandler(m_cst.get());
    m_td.SetResourceHandler(m_resources.get());
    m_td.description = m_desc.get();
    m_td.units = "Millimeter";
  }
  TrayDataMgr m_td;
};

// --- Sizes -----------------------------------------------------------------------------------

struct SizeCase {
  const char* name;
  const char* value;  // "PaperSize_Tray2"; nullptr: unreadable
  const char* units;  // "": unreadable
  // Short names shared by trays, each between bars as in "|A4|": the form CountTrayPaperSizes
  // writes.
  const char16_t* duplicates;
  const char16_t* menu;     // nullptr: nothing shown
  const char16_t* summary;  // nullptr: nothing shown
};

// Custom sizes are width and length in micrometres, cut and not rounded: 215900 is 215.9 mm and
// shows as 215, and 100000 / 25400 = 3.93 inches shows as 3.9. The largest number accepted is
// 922337203685477580: ten times that still fits a signed 64-bit integer, ten times the next one
// does not. Malformed pairs, unreadable units and missing names expect no text.
const SizeCase kSizeCases[] = {
    {"LetterInInches", "*Size:215900,279400", "Inches", u"", u"8.5x11.0\"", u"8.5x11.0\""},
    {"LetterInMillimetres", "*Size:215900,279400", "Millimeter", u"", u"215x279mm", u"215x279mm"},
    {"PostcardInMillimetres", "*Size:100000,148000", "Millimeter", u"", u"100x148mm", u"100x148mm"},
    {"PostcardInInches", "*Size:100000,148000", "Inches", u"", u"3.9x5.8\"", u"3.9x5.8\""},
    {"NoComma", "*Size:100000", "Millimeter", u"", nullptr, nullptr},
    {"NoWidth", "*Size:,148000", "Millimeter", u"", nullptr, nullptr},
    {"NoLength", "*Size:100000,", "Millimeter", u"", nullptr, nullptr},
    {"CommaBeforeColon", "*Size,1:2", "Millimeter", u"", nullptr, nullptr},
    {"NegativeWidth", "*Size:-100000,148000", "Millimeter", u"", nullptr, nullptr},
    {"TrailingText", "*Size:100000,148000mm", "Millimeter", u"", nullptr, nullptr},
    {"WidthOverflows", "*Size:922337203685477581,1000", "Inches", u"", nullptr, nullptr},
    {"LargestWidth", "*Size:922337203685477580,1000", "Millimeter", u"", u"922337203685477x1mm",
     u"922337203685477x1mm"},
    {"UnitsUnreadable", "*Size:100000,148000", "", u"", nullptr, nullptr},
    {"NamedShortName", "A4", "Millimeter", u"", u"A4", u"A4 Sheet"},
    {"NamedSharedByTwoTrays", "A4", "Millimeter", u"|A4|", u"A4 (210 x 297 mm)", u"A4 Sheet"},
    {"NamedOtherSizeShared", "A4", "Millimeter", u"|A5|", u"A4", u"A4 Sheet"},
    {"NameUnknown", "LETTER", "Millimeter", u"", nullptr, nullptr},
    {"NoName", "A5", "Millimeter", u"", nullptr, nullptr},
    {"EmptyValue", "", "Millimeter", u"", nullptr, nullptr},
    {"Unreadable", nullptr, "Millimeter", u"", nullptr, nullptr},
};

class TraySizeTest : public TrayTextTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(TraySizeTest, MenuAndSummaryText) {
  const SizeCase& c = GetParam();
  m_td.answers["PaperSize_Tray2"] = c.value != nullptr ? c.value : "";
  m_td.units = c.units;
  // The menus name sizes by their base name, the summary by their display name.
  m_td.bases["A4"] = u"A4 (210 x 297 mm)";
  // The text "unknown" counts as no name: both lookups succeed for LETTER, yet both texts must
  // come out empty. A5 gets no entries, so its lookups fail.
  m_td.bases["LETTER"] = u"unknown";
  m_td.names[{"PaperSize", "A4"}] = u"A4 Sheet";
  m_td.names[{"PaperSize", "LETTER"}] = u"unknown";
  // Both outputs start with old text, so a call that fails must also clear its output to pass.
  std::u16string menu = u"stale", summary = u"stale";
  // With no shared name the menu drops the bracketed part and shows "A4"; with "|A4|" in the list
  // it keeps "A4 (210 x 297 mm)". The summary is "A4 Sheet" either way.
  EXPECT_EQ(GetTrayPaperSizeText("PaperSize_Tray2", menu, &m_td, c.duplicates), c.menu != nullptr);
  EXPECT_EQ(menu, c.menu != nullptr ? c.menu : u"");
  EXPECT_EQ(
      MakeTrayPaperSizeText(&m_td, "PaperSize_Tray2", c.duplicates, TrayTextForm::Summary, summary),
      c.summary != nullptr);
  EXPECT_EQ(summary, c.summary != nullptr ? c.summary : u"");
}
INSTANTIATE_TEST_SUITE_P(Table, TraySizeTest, ::testing::ValuesIn(kSizeCases),
                         [](const auto& i) { return std::string(i.param.name); });

// The largest accepted number on both sides gives 15 digits each, which with "x" and "mm" makes 33
// characters. The formatter needs no data manager, so there is no fixture.
TEST(TrayCustomSizeText, StaysInItsBuffer) {
  std::u16string text;
  ASSERT_TRUE(FormatTrayCustomSize("*Size:922337203685477580,922337203685477580", false, text));
  EXPECT_LE(text.size(), kTraySizeTextLimit);
  // The flag selects inches: 922337203685477580 / 25400 = 36312488334073.92, cut to one decimal.
  ASSERT_TRUE(FormatTrayCustomSize("*Size:922337203685477580,922337203685477580", true, text));
  EXPECT_EQ(text, u"36312488334073.9x36312488334073.9\"");
}

// --- Brackets --------------------------------------------------------------------------------

struct BracketCase {
  const char16_t* in;
  UINT id;
  const char16_t* out;
};

TEST_F(TrayTextTest, BracketedPartIsDropped) {
  // The space before the bracket goes with the pair, so "Tab (9) Stock" keeps a single space. In
  // "Odd ) order (" the closing bracket comes first, so there is no pair to drop.
  const BracketCase cases[] = {
      {u"A4 (210 x 297 mm)", kPaperSizeBracketsString, u"A4"},
      {u"A4(210 x 297 mm)", kPaperSizeBracketsString, u"A4"},
      {u"Tab (9) Stock", kPaperSizeBracketsString, u"Tab Stock"},
      {u"A (1) B (2)", kPaperSizeBracketsString, u"A (1) B"},  // the last pair only
      {u"Odd ) order (", kPaperSizeBracketsString, u"Odd ) order ("},
      {u"Letter", kPaperSizeBracketsString, u"Letter"},
      {u"Plain [64-105 g]", kPaperTypeBracketsString, u"Plain"},
      {u"Plain (64-105 g)", kPaperTypeBracketsString, u"Plain (64-105 g)"},
      {u"A4 (210 x 297 mm)", 42599, u"A4 (210 x 297 mm)"},  // no such string
  };
  for (const BracketCase& c : cases) {
    std::u16string text = c.in;
    StripBracketedPart(text, c.id, &m_td);
    // The texts are plain ASCII, so narrowing them character by character keeps the failure
    // message readable.
    EXPECT_EQ(text, c.out) << std::string(c.in, c.in + std::char_traits<char16_t>::length(c.in));
  }
}

// --- Feed direction, type and colour ---------------------------------------------------------

TEST_F(TrayTextTest, FeedDirectionWordByTrayAndFeed) {
  struct Row {
    const char* feed;
    const char* direction;
    UINT id;  // 0: nothing
  };
  // Feed and direction decide the word together: changing one of them swaps 35089 and 35090,
  // changing both gives the same word again. The comparison minds case, so "Lef" gives nothing.
  const Row rows[] = {{"FB", "LEF", 35090}, {"FB", "SEF", 35089}, {"LR", "LEF", 35089},
                      {"LR", "SEF", 35090}, {"FB", "", 0},        {"LR", "Lef", 0}};
  for (const Row& r : rows) {
    m_td.answers["pfsst_FeedDirection"] = r.feed;
    m_td.answers["PaperDirection_Tray2"] = r.direction;
    std::u16string text, expected;
    EXPECT_EQ(GetTrayFeedDirectionText("PaperDirection_Tray2", text, &m_td), r.id != 0)
        << r.feed << " " << r.direction;
    if (r.id != 0) {
      ASSERT_TRUE(m_td.LoadString(r.id, expected));
    }
    EXPECT_EQ(text, expected) << r.feed << " " << r.direction;
  }
}

TEST_F(TrayTextTest, TypeAndColourTexts) {
  m_td.names[{"PaperType", "Plain"}] = u"Plain [64-105 g]";
  m_td.names[{"PaperType", "CustomType1"}] = u"User Type 1 [custom]";
  m_td.names[{"PaperColor", "Yellow"}] = u"Yellow [light]";
  m_td.names[{"PaperType", "Thick"}] = u"unknown";
  struct Row {
    const char* type;
    const char16_t* customName;  // "CustomType1_CustomName"
    const char16_t* expected;    // nullptr: nothing
  };
  // A custom name that is not empty wins and keeps its brackets; otherwise the display name is
  // used without its square brackets. "Thick" is named "unknown" and "Recycled" has no name, so
  // both give no text.
  const Row rows[] = {{"Plain", u"", u"Plain"},
                      {"CustomType1", u"Letterhead [blue]", u"Letterhead [blue]"},
                      {"CustomType1", u"", u"User Type 1"},
                      {"Thick", u"", nullptr},
                      {"Recycled", u"", nullptr},
                      {"", u"", nullptr}};
  for (const Row& r : rows) {
    m_td.answers["PaperType_Tray1"] = r.type;
    // Set for each row, or "Letterhead [blue]" would still be there for the row after it, which
    // needs an empty custom name.
    m_td.wide["CustomType1_CustomName"] = r.customName;
    std::u16string text;
    EXPECT_EQ(GetTrayPaperTypeText("PaperType_Tray1", text, &m_td), r.expected != nullptr)
        << r.type;
    EXPECT_EQ(text, r.expected != nullptr ? r.expected : u"") << r.type;
  }
  m_td.answers["PaperColor_Tray1"] = "Yellow";
  std::u16string colour;
  EXPECT_TRUE(GetTrayPaperColorText("PaperColor_Tray1", colour, &m_td));
  EXPECT_EQ(colour, u"Yellow [light]") << "colours keep their brackets";
}

// --- Sizes shared by trays -------------------------------------------------------------------

struct CountCase {
  const char* name;
  std::vector<std::string> bins;
  std::vector<std::string> hidden;
  std::map<std::string, std::string> trays;  // "PaperSize_Tray<n>" values
  const char16_t* expected;
};

// Each bin that is neither hidden nor an "Auto" option takes the next position n and reads
// "PaperSize_Tray<n>", whatever its own name. In HiddenTrayTakesNoPosition, Tray2 and Tray3 read
// positions 1 and 2, both A4; if Tray1 kept its position, they would read A4 and A5 and share
// nothing.
const CountCase kCountCases[] = {
    {"TwoTraysOfA4",
     {"Auto", "Tray1", "Tray2"},
     {},
     {{"PaperSize_Tray1", "A4"}, {"PaperSize_Tray2", "A4"}},
     u"|A4|"},
    {"A4AndLetter",
     {"Auto", "Tray1", "Tray2"},
     {},
     {{"PaperSize_Tray1", "A4"}, {"PaperSize_Tray2", "A5"}},
     u""},
    {"SingleA4", {"Tray1"}, {}, {{"PaperSize_Tray1", "A4"}}, u""},
    // "Auto" and "Auto_Type_Color" take no position: the trays are 1 and 2, "Bypass" 3.
    {"AutoOptionsTakeNoPosition",
     {"Auto", "Auto_Type_Color", "Tray1", "Tray2", "Bypass"},
     {},
     {{"PaperSize_Tray1", "A4"}, {"PaperSize_Tray2", "A4"}, {"PaperSize_Tray3", "A5"}},
     u"|A4|"},
    // "Bypass" takes position 1, so the trays read 2 and 3.
    {"BypassTakesAPosition",
     {"Bypass", "Tray1", "Tray2"},
     {},
     {{"PaperSize_Tray1", "A4"}, {"PaperSize_Tray2", "A5"}, {"PaperSize_Tray3", "A5"}},
     u"|A5|"},
    // A hidden tray takes no position: the next tray reads position 1.
    {"HiddenTrayTakesNoPosition",
     {"Tray1", "Tray2", "Tray3"},
     {"Tray1"},
     {{"PaperSize_Tray1", "A4"}, {"PaperSize_Tray2", "A4"}, {"PaperSize_Tray3", "A5"}},
     u"|A4|"},
    {"CustomSizesAreNotCounted",
     {"Tray1", "Tray2"},
     {},
     {{"PaperSize_Tray1", "*Size:1000,1000"}, {"PaperSize_Tray2", "*Size:1000,1000"}},
     u""},
    // Two sizes that differ only in their bracketed part share the short name.
    {"ShortNamesCount",
     {"Tray1", "Tray2"},
     {},
     {{"PaperSize_Tray1", "A4"}, {"PaperSize_Tray2", "A4R"}},
     u"|A4|"},
};

class TrayCountTest : public TrayTextTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(TrayCountTest, SharedShortNames) {
  const CountCase& c = GetParam();
  m_td.bins = c.bins;
  m_td.hiddenBins = c.hidden;
  // Positions 1 to 4 are emptied before the row's values go in, so a position the row leaves out
  // has no size. In the other order the loop would wipe the row.
  for (int tray = 1; tray <= 4; ++tray) m_td.answers["PaperSize_Tray" + std::to_string(tray)] = "";
  for (const auto& [feature, value] : c.trays) m_td.answers[feature] = value;
  // No base names are given here, so the short names come from the display names without their
  // round brackets. A4 and A4R both become "A4" and count together.
  m_td.names[{"PaperSize", "A4"}] = u"A4 (210 x 297 mm)";
  m_td.names[{"PaperSize", "A4R"}] = u"A4 (297 x 210 mm)";
  m_td.names[{"PaperSize", "A5"}] = u"A5";
  std::u16string duplicates = u"stale";
  CountTrayPaperSizes(duplicates, &m_td);
  EXPECT_EQ(duplicates, c.expected);
}
INSTANTIATE_TEST_SUITE_P(Table, TrayCountTest, ::testing::ValuesIn(kCountCases),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace traytexts_test
