// tests/pf/ui/paper/summaryboxes_test.cpp - the paper and finishing summaries and their menus
// The sample's paper/output tab runs in the core UI's sheet: both boxes' whole texts over
// a table of settings, the menu a click into the paper box opens (none with its button
// disabled, none on a right click), and the paper menu's entries as a user chooses them:
// the one separator and the positions after it, the custom size's label and its dialog,
// the trays with what they hold, and the dialog entries' check marks.
#include "screen_bench.h"

#include "qvpf/devicemodelmgr.h"
#include "qvui/controls/ctrcreator.h"
#include "qvui/controls/dspinfo.h"
#include "qvui/featurecontrols/fc_menus.h"
#include "qvui/featurecontrols/fc_rowclasses.h"
#include "qvui/screens/maintabs.h"
#include "win/user.h"

#include "host/window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace summaryboxes_test {
namespace {

using namespace Qvpf;

constexpr char kPaperTab[] = "TAB_T003_PaperOutput";
// Items of dialog 1860.
constexpr int kPaperBox = 6300, kPaperButton = 6301, kFinishingBox = 6302;

// Runs the paper and output tab over a fixed table of settings. Tests change m_sd before the tab
// or a menu entry is made, and RunTab hands the finished page to the test's script.
class SummaryTest : public pftest::ScreenBenchTest {
 protected:
  using Script = std::function<void(HWND page)>;

  void SetUp() override {
    ScreenBenchTest::SetUp();
    if (HasFatalFailure()) return;
    // A plain print job from the automatic tray, nothing finished but the collation.
    m_sd.answers = {{"PDLKind", "PCL"},          {"PaperSize", "A4"},
                    {"InputBin", "Auto"},        {"PaperColor", "White"},
                    {"PaperType", "Plain"},      {"pfsst_DeviceType", "Printer"},
                    {"JobType", "NormalPrint"},  {"EnableMixSizePrint", "False"},
                    {"StapleInMenu", "Off"},     {"PunchHoleInMenu", "None"},
                    {"FoldingType", "Off"},      {"ZFoldHalfSheet", "Off"},
                    {"Collate", "On"},           {"SeparatorOptions", "None"},
                    {"AddFrontCover", "Off"},    {"AddBackCover", "Off"},
                    {"InsertSeparators", "Off"}, {"BiDirectionalCommunication", "Off"}};
    // Titles the sample leaves out, some with accelerator marks and line breaks.
    m_sd.featureNames = {{"PaperSize", u"Paper &Size"},
                         {"PaperColor", u"Paper &Colour"},
                         {"PaperType", u"Paper T&ype"},
                         {"ZFoldHalfSheet", u"&Z-Fold Half Sheet"}};
    // Keyed by feature and option. The ampersands and the line feed matter to the expected texts:
    // the position "Left &Edge\nTop First" has to come out as the two lines "Left Edge" and "Top
    // First".
    m_sd.optionNames = {{{"PaperSize", "A4"}, u"A4 (210 x 297 mm)"},
                        {{"PaperSize", "A3"}, u"A3 (297 x 420 mm)"},
                        {{"PaperSize", "A5"}, u"A5"},
                        {{"PaperColor", "White"}, u"White"},
                        {{"PaperColor", "Yellow"}, u"Yellow"},
                        {{"PaperType", "Plain"}, u"Plain"},
                        {{"PaperType", "Tab2"}, u"Tab Stock 2"},
                        {{"InputBin", "Bypass"}, u"Bypass &Tray"},
                        {{"BypassPaperType", "Transparency"}, u"OHP Film"},
                        {{"StapleInMenu", "Staple2"}, u"2 Staples"},
                        {{"2Staple", "P_L_L_T"}, u"Left &Edge\nTop First"},
                        {{"PunchHoleInMenu", "2Hole"}, u"2 Holes"},
                        {{"FoldingType", "BiFoldMutiple"}, u"&Multiple Sheets"},
                        {{"ZFoldHalfSheetOrientation", "Portrait"}, u"&Portrait"},
                        {{"Collate", "On"}, u"Collated"}};
  }

  // Builds a sheet with this one tab, which is therefore page 0. The script runs while the sheet
  // is open, and Cancel closes it afterwards unless the script has already done so.
  void RunTab(const Script& script) {
    pftest::CoreSheet sheet(
        kSheetKindDocument, &m_params,
        [&](CSystemUIInfo* info, std::vector<std::unique_ptr<CDspTab>>& tabs) {
          tabs.push_back(std::make_unique<CTabPaperOutput>(info, &m_sd, kPaperTab, true));
        });
    sheet.Run([&](HWND s) {
      host::pump();
      script(host::sheetPage(s, 0));
      if (IsWindow(s)) host::clickSheetButton(s, IDCANCEL);
    });
  }
};

// --- Both boxes' texts -------------------------------------------------------------------------

struct LinesCase {
  const char* name;
  std::map<std::string, std::string> settings;
  // The whole text of the box, its lines parted by "\r\n" with none after the last; an empty text
  // means an empty box.
  const char16_t* paper;
  const char16_t* finishing;
};

// The copier row with device information adds the tray's size, colour and type in brackets. A tab
// stock is followed by its number: "Tab2" with 3 gives "Tab Stock 2(3)". Mixed sizes pair A4 with
// A3; A5 has no partner here, and its line keeps the label with nothing after it. Mixed sizes also
// drop the staple, punch and fold positions and the colons before them. The bypass keeps its
// ampersand on the tray's own line, but the cover lines drop it.
const LinesCase kLinesCases[] = {
    {"PlainJob",
     {},
     u"Paper Size: A4 (210 x 297 mm)\r\nPaper Colour: White\r\nPaper Type: Plain",
     u"Collated"},
    {"FaxKeepsOnlyThePaperSize",
     {{"JobType", "Fax"}, {"StapleInMenu", "Staple2"}},
     u"Paper Size: A4 (210 x 297 mm)",
     u""},
    {"TrayOfACopierWithoutDeviceInformation",
     {{"InputBin", "Tray2"}, {"pfsst_DeviceType", "MFP"}},
     u"Paper Size: A4 (210 x 297 mm)\r\nPaper Tray: Tray 2",
     u"Collated"},
    {"TrayOfACopierWithDeviceInformation",
     {{"InputBin", "Tray2"},
      {"pfsst_DeviceType", "MFP"},
      {"pfsst_FeatureSet", "TQ"},
      {"BiDirectionalCommunication", "On"},
      {"PaperSize_Tray2", "A3"},
      {"PaperColor_Tray2", "Yellow"},
      {"PaperType_Tray2", "Tab2"},
      {"NumberInSequence", "3"}},
     u"Paper Size: A4 (210 x 297 mm)\r\nPaper Tray: Tray 2(A3, Yellow, Tab Stock 2(3))",
     u"Collated"},
    {"BypassOfAPclPrinter",
     {{"InputBin", "Bypass"}, {"BypassPaperType", "Transparency"}},
     u"Paper Size: A4 (210 x 297 mm)\r\nBypass &Tray, OHP Film",
     u"Collated"},
    {"BypassOfAPostScriptPrinterTakesThePaperType",
     {{"InputBin", "Bypass"},
      {"PDLKind", "PS"},
      {"PaperType", "Tab2"},
      {"NumberInSequence", "3"},
      {"BypassPaperType", "Transparency"}},
     u"Paper Size: A4 (210 x 297 mm)\r\nBypass &Tray, Tab Stock 2(3)",
     u"Collated"},
    {"TabStockNumber",
     {{"PaperType", "Tab2"}, {"NumberInSequence", "3"}},
     u"Paper Size: A4 (210 x 297 mm)\r\nPaper Colour: White\r\nPaper Type: Tab Stock 2(3)",
     u"Collated"},
    {"PositionsShownWithoutMixedSizes",
     {{"StapleInMenu", "Staple2"},
      {"2Staple", "P_L_L_T"},
      {"PunchHoleInMenu", "2Hole"},
      {"ZFoldHalfSheet", "On"},
      {"ZFoldHalfSheetOrientation", "Portrait"}},
     u"Paper Size: A4 (210 x 297 mm)\r\nPaper Colour: White\r\nPaper Type: Plain",
     u"2 Staples:\r\nLeft Edge\r\nTop First\r\n2 Holes:\r\nLeft Edge\r\nTop First\r\n"
     u"Z-Fold Half Sheet: Portrait\r\nCollated"},
    {"MixedSizesDropThePositions",
     {{"EnableMixSizePrint", "True"},
      {"StapleInMenu", "Staple2"},
      {"2Staple", "P_L_L_T"},
      {"PunchHoleInMenu", "2Hole"},
      {"ZFoldHalfSheet", "On"}},
     u"Paper Size: A4 (210 x 297 mm)\r\nMixed Size: A3 (297 x 420 mm)\r\nPaper Colour: "
     u"White\r\nPaper Type: Plain",
     u"2 Staples\r\n2 Holes\r\nZ-Fold Half Sheet\r\nCollated"},
    {"MixedSizeWithoutPartner",
     {{"EnableMixSizePrint", "True"}, {"PaperSize", "A5"}},
     u"Paper Size: A5\r\nMixed Size: \r\nPaper Colour: White\r\nPaper Type: Plain",
     u"Collated"},
    {"MultipleBiFoldTitle",
     {{"FoldingType", "BiFoldMutiple"}},
     u"Paper Size: A4 (210 x 297 mm)\r\nPaper Colour: White\r\nPaper Type: Plain",
     u"Bi-Fold, Multiple Sheets: Multiple Sheets\r\nCollated"},
    {"TransparenciesFromTheDevicesTray",
     {{"SeparatorOptions", "Blank"}, {"OHPPaperTray", "Auto"}},
     u"Paper Size: A4 (210 x 297 mm)\r\nPaper Colour: White\r\nPaper Type: Plain\r\n"
     u"Transparency Separators: Selected by the device",
     u"Collated"},
    {"CoversFromTheBypassAndTheInterposer",
     {{"AddFrontCover", "On"},
      {"FrontCoverTray", "Bypass"},
      {"BypassPaperType", "Transparency"},
      {"AddBackCover", "On"},
      {"BackCoverTray", "Interposer"},
      {"InterposerPaperType", "TabStock"},
      {"InsertSeparators", "On"},
      {"SeparatorTray", "Tray1"}},
     u"Paper Size: A4 (210 x 297 mm)\r\nPaper Colour: White\r\nPaper Type: Plain\r\n"
     u"Front Cover: Bypass Tray, OHP Film\r\nBack Cover: Interposer, Tab Stock\r\n"
     u"Separators: Tray 1",
     u"Collated"},
};

// SummaryTest is already a gtest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class SummaryLinesTest : public SummaryTest, public ::testing::WithParamInterface<LinesCase> {};

TEST_P(SummaryLinesTest, BothBoxesShowTheirLines) {
  // The settings go in before the tab is made, so that its boxes are filled from them.
  for (const auto& [feature, value] : GetParam().settings) m_sd.answers[feature] = value;
  RunTab([&](HWND page) {
    EXPECT_EQ(host::itemText(page, kPaperBox), GetParam().paper);
    EXPECT_EQ(host::itemText(page, kFinishingBox), GetParam().finishing);
  });
}

INSTANTIATE_TEST_SUITE_P(Lines, SummaryLinesTest, ::testing::ValuesIn(kLinesCases),
                         [](const auto& i) { return std::string(i.param.name); });

// --- Opening the menus ------------------------------------------------------------------------

TEST_F(SummaryTest, ClickIntoThePaperBoxOpensThePaperMenuUnderIt) {
  // Puts the setting of one dialog in use, so that its entry must be checked and its two
  // neighbours must not.
  m_sd.answers["AddBackCover"] = "On";
  RunTab([&](HWND page) {
    HWND box = GetDlgItem(page, kPaperBox);
    // The host's list of shown menus may already hold some, so the test compares counts and does
    // not expect an empty list.
    const size_t before = host::shownMenus().size();
    ASSERT_TRUE(host::focus(box));  // the host's edit takes no focus from a click
    host::pump();
    const auto shown = host::shownMenus();
    ASSERT_EQ(shown.size(), before + 1);
    RECT r{};
    GetWindowRect(box, &r);
    // Both sides are screen coordinates: the menu opens at the lower left corner of the box.
    EXPECT_EQ(shown.back().point.x, r.left);
    EXPECT_EQ(shown.back().point.y, r.bottom);
    EXPECT_NE(GetFocus(), box) << "the focus moves on";
    // The dialog entries at its end: only the separators and covers are in use.
    const auto& items = shown.back().items;
    // Guards the n - 3 below: with fewer than three items the unsigned subtraction would wrap
    // round.
    ASSERT_GE(items.size(), 3u);
    const size_t n = items.size();
    EXPECT_EQ(items[n - 3], u"Mixed Size Settings...");
    EXPECT_EQ(items[n - 2], u"Separators and Covers...");
    EXPECT_EQ(items[n - 1], u"Transparency Separators...");
    EXPECT_EQ(shown.back().states[n - 3] & MFS_CHECKED, 0u);
    EXPECT_EQ(shown.back().states[n - 2] & MFS_CHECKED, static_cast<UINT>(MFS_CHECKED));
    EXPECT_EQ(shown.back().states[n - 1] & MFS_CHECKED, 0u);
  });
}

TEST_F(SummaryTest, DisabledSelectButtonOrARightClickOpensNoMenu) {
  RunTab([&](HWND page) {
    HWND box = GetDlgItem(page, kPaperBox);
    const size_t before = host::shownMenus().size();
    RECT r{};
    GetWindowRect(box, &r);
    ASSERT_TRUE(host::rightClick(box, POINT{r.left + 10, r.top + 10}));
    EXPECT_EQ(host::shownMenus().size(), before) << "right clicks are swallowed";

    // The button's state decides for the box as well: entering the box opens the menu only while
    // the button is enabled.
    EnableWindow(GetDlgItem(page, kPaperButton), FALSE);
    ASSERT_TRUE(host::focus(box));  // the host's edit takes no focus from a click
    host::pump();
    EXPECT_EQ(host::shownMenus().size(), before);
    EXPECT_NE(GetFocus(), box) << "the click only moves the focus on";
  });
}

TEST_F(SummaryTest, ChoosingATrayInThePaperMenuRewritesTheSummary) {
  // The fixed answer gives way to a value written through SetOptionString, so that the tray chosen
  // in the menu can replace it and be read back.
  m_sd.answers.erase("InputBin");
  ASSERT_EQ(m_sd.SetOptionString("InputBin", "Auto"), S_OK);
  RunTab([&](HWND page) {
    HWND box = GetDlgItem(page, kPaperBox);
    // The tray's item carries what the device reports after its name.
    ASSERT_TRUE(host::focus(box));
    // The first opening serves only to read the labels: the scripted choice is given the item's
    // whole text, and the test knows no more of it beforehand than that it begins with "Manual
    // Feed".
    const auto menus = host::shownMenus();
    ASSERT_FALSE(menus.empty());
    std::u16string manual;
    for (const std::u16string& item : menus.back().items)
      if (item.rfind(u"Manual Feed", 0) == 0) manual = item;
    ASSERT_FALSE(manual.empty());
    // Focus goes to another control so that the next call is a fresh entry into the box. The
    // choice has to be queued before that call, because the call opens the menu.
    ASSERT_TRUE(host::focus(GetDlgItem(page, 4603)));
    host::scriptMenuChoice(std::vector<std::u16string>{manual});
    ASSERT_TRUE(host::focus(box));
    host::pump();
    EXPECT_EQ(Setting("InputBin"), "Manual");
    EXPECT_EQ(host::itemText(page, kPaperBox),
              u"Paper Size: A4 (210 x 297 mm)\r\nPaper Type: Plain\r\nPaper Tray: Manual Feed")
        << "a printer shows the type of any tray but the bypass";
  });
}

// --- The paper menu's entries ----------------------------------------------------------------

/// A paper-size entry that records the option actions it runs.
class RecordingPaperSizes : public CMenuItems_PaperSize {
 public:
  using CMenuItems_PaperSize::CMenuItems_PaperSize;
  // The option indices passed to RunOptionAction, in order of the calls; the override records them
  // in place of running the action.
  std::vector<uint32_t> actions;
  LRESULT RunOptionAction(uint32_t index) override {
    actions.push_back(index);
    return 1;
  }
};

class PaperMenuTest : public SummaryTest {
 protected:
  /// The visible options of "PaperSize" get the form types \p types in order, any further
  /// one (a form an earlier case left in the store) type 0.
  void SetFormTypes(CMenuEntry& entry, const std::vector<int32_t>& types) {
    CDspInfo* info = entry.GetDspInfo();
    ASSERT_NE(info, nullptr);
    size_t given = 0;
    for (uint32_t i = 0; i < info->GetOptionCount(); ++i) {
      // Hidden options take no type, so the list matches the items of the menu: with the second
      // option hidden, types[1] goes to the third.
      if (info->GetOptionState(i) == kDspHidden) continue;
      const int32_t type = given < types.size() ? types[given] : 0;
      ++given;
      // The attribute is held as raw bytes, so the integer is copied as its 4 bytes in the
      // machine's own order, under a key of feature, option and attribute name.
      std::vector<BYTE> bytes(4);
      std::memcpy(bytes.data(), &type, 4);
      m_sd.optionAttributes["PaperSize/" + info->GetOptionName(i) + "/FormType"] = {kAttrTypeInt,
                                                                                    bytes};
    }
    // With fewer visible sizes than types a row would be only half applied, and its expected
    // records would mean nothing.
    ASSERT_GE(given, types.size()) << "the sample has fewer paper sizes";
  }
  static std::vector<UINT> Types(const CMenuEntry& entry) {
    std::vector<UINT> out;
    for (const auto& r : entry.GetItemRecords()) out.push_back(r->fType);
    return out;
  }
};

// The entry's ids start at 1 and the separator uses one up. In the first row the third item is the
// separator with id 3, so id 4 is the third visible option, position 2. Without a separator id 4
// is position 3.
struct SeparatorCase {
  const char* name;
  std::vector<int32_t> types;
  std::vector<UINT> records;  // of the first items
  UINT id;                    // a command id and its visible position
  uint32_t position;
};

constexpr UINT S = MFT_STRING, X = MFT_SEPARATOR;
// The step from type 0 to 2 parts the list, and the later step from 0 to 3 adds no second line. A
// step to type 4 adds none at all.
const SeparatorCase kSeparatorCases[] = {
    {"OneAfterTheStandardForms", {0, 0, 2, 0, 3}, {S, S, X, S, S, S}, 4, 2},
    {"NoneBetweenStandardForms", {0, 0, 0, 0, 0}, {S, S, S, S, S}, 4, 3},
    {"NoneBeforeAnUnknownType", {0, 4, 0, 0, 0}, {S, S, S, S, S}, 2, 1},
};

class PaperSeparatorTest : public PaperMenuTest,
                           public ::testing::WithParamInterface<SeparatorCase> {};

TEST_P(PaperSeparatorTest, PlacesAtMostOneSeparatorAndCountsPositionsPastIt) {
  const SeparatorCase& c = GetParam();
  CMenuItems_PaperSize entry(m_info.get(), &m_sd, nullptr, "MI_PaperSize", 1);
  // The types must be stored before Build, which places the separator by them.
  SetFormTypes(entry, c.types);
  entry.Build();
  std::vector<UINT> records = Types(entry);
  ASSERT_GE(records.size(), c.records.size());
  // The sample may have more sizes than the row describes, so only the leading items are compared.
  // The size check above matters: resize would pad a shorter list with 0, and MFT_STRING is 0, so
  // missing items would pass for plain ones.
  records.resize(c.records.size());
  EXPECT_EQ(records, c.records);
  EXPECT_EQ(entry.CommandToPosition(c.id), c.position);
  // GetValue has to be nonzero exactly when a separator was placed.
  EXPECT_EQ(entry.GetValue() != 0, std::count(c.records.begin(), c.records.end(), X) == 1);
}

INSTANTIATE_TEST_SUITE_P(FormTypes, PaperSeparatorTest, ::testing::ValuesIn(kSeparatorCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(PaperMenuTest, CustomSizeShowsItsMillimetresAndOpensItsDialogUnselected) {
  // The fixed answer is replaced by a kept option, since this test needs a current size that
  // changes when an item is chosen.
  m_sd.answers.erase("PaperSize");
  m_sd.keptOptions["PaperSize"] = "A4";
  // The description's text is the format: "%n" must stay text.
  m_sd.optionNames[{"PaperSize", "SpecifySize"}] = u"&Custom Size (%s x %s mm) %n";
  // Stored in tenths of a millimetre: 2100 by 2970 must read 210 x 297 in the label.
  ASSERT_EQ(m_sd.SetOptionInt("CustomPageWidth", 2100), S_OK);
  ASSERT_EQ(m_sd.SetOptionInt("CustomPageLength", 2970), S_OK);
  RecordingPaperSizes entry(m_info.get(), &m_sd, nullptr, "MI_PaperSize", 1);
  entry.Build();
  CDspInfo* info = entry.GetDspInfo();
  ASSERT_NE(info, nullptr);
  // The command ids of the custom size and of another visible size (forms that earlier
  // cases left in the store may add sizes and the separator).
  const uint32_t before = info->GetCurrentIndex();
  // Ids start at 1, so 0 can mean that no item was found.
  UINT custom = 0, other = 0;
  uint32_t otherIndex = 0;
  for (const auto& record : entry.GetItemRecords()) {
    if (record->fType != MFT_STRING) continue;
    // Goes from the command id to the visible position, which passes over the separator, and from
    // there to the option's index, which counts hidden options too.
    const uint32_t index = info->GetIndexOfVisible(entry.CommandToPosition(record->wID));
    if (info->GetOptionName(index) == "SpecifySize") {
      custom = record->wID;
      EXPECT_EQ(std::u16string(record->dwTypeData), u"&Custom Size (210 x 297 mm) %n");
    } else if (index != before && other == 0) {
      // This size has to differ from the current one, or the last selection check would pass
      // without any change.
      other = record->wID;
      otherIndex = index;
    }
  }
  ASSERT_NE(custom, 0u);
  ASSERT_NE(other, 0u);
  EXPECT_TRUE(entry.HandleCommand(custom));
  EXPECT_EQ(entry.actions.size(), 1u) << "its dialog opens";
  EXPECT_EQ(info->GetCurrentIndex(), before) << "the menu does not select it";
  EXPECT_TRUE(entry.HandleCommand(other));
  EXPECT_EQ(entry.actions.size(), 1u) << "no action after a plain size";
  EXPECT_EQ(info->GetCurrentIndex(), otherIndex);
  // The next free id is the first one past this entry, so the entry must leave it unhandled for
  // others in the menu.
  EXPECT_FALSE(entry.HandleCommand(entry.GetNextCommandId())) << "outside its ids";
}

TEST_F(PaperMenuTest, TraysShowWhatTheDeviceReportsOrTheirBareName) {
  // insert leaves existing keys alone, but none of these is in the table of SetUp. Tray 1 gets
  // empty answers on purpose: they stage a tray for which the device reports nothing.
  m_sd.answers.insert({{"pfsst_FeedDirection", "FB"},
                       {"PaperSize_Tray1", ""},
                       {"PaperDirection_Tray1", ""},
                       {"PaperType_Tray1", ""},
                       {"PaperColor_Tray1", ""},
                       {"PaperSize_Tray2", "A3"},
                       {"PaperDirection_Tray2", "LEF"},
                       {"PaperType_Tray2", "Plain"},
                       {"PaperColor_Tray2", "Yellow"}});
  const std::string base = "A3";
  // Gives A3 a short base name, so that the tray's label says "A3" and not the full title "A3 (297
  // x 420 mm)".
  m_sd.optionAttributes["PaperSize/A3/DisplayNameBase"] = {
      kAttrTypeText, std::vector<BYTE>(base.begin(), base.end())};
  CCtrCreator creator(m_info.get(), &m_sd);
  // The creator returns a raw pointer that the test has to own. The cast below also checks that
  // "MI_InputBin" makes the tray entry and no other type.
  std::unique_ptr<CMenuEntry> entry(
      creator.CreateMenuEntry(nullptr, kLayoutMenuItem, "MI_InputBin", 1));
  auto* bins = dynamic_cast<CMenuItems_InputBin*>(entry.get());
  ASSERT_NE(bins, nullptr);
  std::map<std::string, std::u16string> labels;
  CDspInfo* info = bins->GetDspInfo();
  for (uint32_t i = 0; i < info->GetOptionCount(); ++i)
    labels[info->GetOptionName(i)] = bins->GetItemLabel(i);
  EXPECT_EQ(labels["Auto"], u"Automatic");
  EXPECT_EQ(labels["Tray1"], u"Tray 1") << "nothing reported";
  EXPECT_EQ(labels["Tray2"], u"Tray 2 - A3, Short Edge First, Plain, Yellow");
}

struct CheckCase {
  const char* entry;
  std::map<std::string, std::string> settings;
  bool checked;
};

// One setting in use is enough for the separators and covers, whichever of the two shown here it
// is. For the transparency separators the value "None" counts as not in use and "Printed" as in
// use.
const CheckCase kCheckCases[] = {
    {"MI_SeparatorsCovers", {}, false},
    {"MI_SeparatorsCovers", {{"AddBackCover", "On"}}, true},
    {"MI_SeparatorsCovers", {{"InsertSeparators", "On"}}, true},
    {"MI_MixedSizeSettings", {}, false},
    {"MI_MixedSizeSettings", {{"EnableMixSizePrint", "True"}}, true},
    {"MI_TransparencySeparators", {{"SeparatorOptions", "Printed"}}, true},
    {"MI_TransparencySeparators", {{"SeparatorOptions", "None"}}, false},
};

class DialogEntryTest : public SummaryTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(DialogEntryTest, ChecksItsDialogWhileItsSettingIsInUse) {
  for (const auto& [feature, value] : GetParam().settings) m_sd.answers[feature] = value;
  CCtrCreator creator(m_info.get(), &m_sd);
  std::unique_ptr<CMenuEntry> entry(
      creator.CreateMenuEntry(nullptr, kLayoutMenuItem, GetParam().entry, 1));
  ASSERT_NE(entry, nullptr);
  // A dialog entry adds exactly one item, so record 0 carries its check mark.
  ASSERT_EQ(entry->GetItemRecords().size(), 1u);
  EXPECT_EQ((entry->GetItemRecords()[0]->fState & MFS_CHECKED) != 0, GetParam().checked);
}

INSTANTIATE_TEST_SUITE_P(CheckMarks, DialogEntryTest, ::testing::ValuesIn(kCheckCases),
                         [](const auto& i) {
                           // Drops the three characters "MI_" and appends the settings, because
                           // several rows share an entry and test names must be unique: the second
                           // row becomes "SeparatorsCoversAddBackCoverOn".
                           std::string n = std::string(i.param.entry).substr(3);
                           for (const auto& [feature, value] : i.param.settings)
                             n += feature + value;
                           return n;
                         });

}  // namespace
}  // namespace summaryboxes_test
