// tests/pf/ui/paper/paperindevice_test.cpp - the menu of the paper loaded in the device
// The trays the menu reads in "InputBin" order, the texts of named and custom sizes
// (millimetres and inches), trays left out (malformed sizes, "*Undefined", hidden
// options), the shown tree with its grey and check flags as goldens, and a user's choice
// of a tray, on the tray bench.
#include "qvui/paper/paperindevice.h"

#include "tray_bench.h"

#include "host/messagebox.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace paperindevice_test {
namespace {

using namespace Qvpf;

class PaperInDeviceTest : public pftest::TrayBenchTest {
 protected:
  void SetUp() override {
    TrayBenchTest::SetUp();
    if (HasFatalFailure()) return;
    MakeTraySheet(true);
  }
  /// The entry alone, built as its menu builds it.
  std::unique_ptr<CMenuItems_PaperInDevice> Built() {
    auto entry = std::make_unique<CMenuItems_PaperInDevice>(m_info.get(), &m_td, m_screen->Dialog(),
                                                            "MI_PaperInDevice", 1);
    entry->Build();
    return entry;
  }
  std::vector<std::u16string> Texts() {
    std::vector<std::u16string> out;
    const auto entry = Built();
    for (const TrayPaperEntry& e : entry->GetTrays()) out.push_back(e.text);
    return out;
  }
  /// The last shown menu's tree: each label with " [x]" when checked, " [grey]" when grayed.
  static std::vector<std::u16string> LastTree() {
    const auto shown = host::shownMenus();
    if (shown.empty()) return {u"(no menu)"};
    const host::MenuRecord& r = shown.back();
    std::vector<std::u16string> out;
    for (size_t i = 0; i < r.items.size(); ++i) {
      std::u16string line = r.items[i];
      const UINT state = i < r.states.size() ? r.states[i] : 0;
      if ((state & MFS_CHECKED) != 0) line += u" [x]";
      if ((state & MFS_GRAYED) == MFS_GRAYED) line += u" [grey]";
      out.push_back(line);
    }
    return out;
  }
};

// Trays 1 and 3 hold the same paper: one item; tray 2 a custom size.
const std::u16string kTray1 = u"A4 (210 x 297 mm), White, Plain";
const std::u16string kTray2 = u"100x148mm, Yellow, Recycled";

struct ReadCase {
  const char* name;
  std::vector<std::string> bins;  // "InputBin"; empty: the sample's (Auto, Tray1, Tray2, Manual)
  const char* composition;
  const char* tray2;  // "PaperSize_Tray2"
  const char* units;  // "Units" "DefaultOption"; nullptr: the sample's
  std::vector<std::u16string> texts;
  std::vector<std::pair<std::string, std::string>> answers = {};  // tray values put over
};
const ReadCase kReads[] = {
    {"SampleTrays", {}, "4Tray", "*Size:100000,148000", nullptr, {kTray1, kTray2}},
    {"CustomInInches",
     {},
     "4Tray",
     "*Size:215900,279400",
     "Inches",
     {kTray1, u"8.5x11.0\", Yellow, Recycled"}},
    {"CustomInMillimetres",
     {},
     "4Tray",
     "*Size:210000,297000",
     "Millimeter",
     {kTray1, u"210x297mm, Yellow, Recycled"}},
    {"NamedSize", {}, "4Tray", "LETTER", nullptr, {kTray1, u"Letter, Yellow, Recycled"}},
    // Auto, T1, Bypass, T2: T1 is tray 1, T2 tray 3 (the bypass tray counted).
    {"AroundBypass",
     {"Auto", "Tray1", "Bypass", "Tray2"},
     "4Tray",
     "LETTER",
     nullptr,
     {u"A4, White, Plain", u"Letter, White, Plain"},
     {{"PaperSize_Tray3", "LETTER"}}},
    // The same with a high-capacity composition: place 3 is tray 5.
    {"AroundBypassHighCapacity",
     {"Auto", "Auto_Type_Color", "Tray1", "Bypass", "Tray2"},
     "4TrayHC",
     "A4",
     nullptr,
     {u"A4, White, Plain", u"Letter, Yellow, Heavyweight Card Stock 220 g"},
     {{"PaperType_Tray5", "Thick"}, {"PaperColor_Tray5", "Yellow"}}},
    {"WidthBeyond32Bits", {}, "4Tray", "*Size:4294967396,148000", nullptr, {kTray1}},
    {"NegativeLength", {}, "4Tray", "*Size:100000,-148000", nullptr, {kTray1}},
    {"NoComma", {}, "4Tray", "*Size:100000", nullptr, {kTray1}},
    {"LengthNotDecimal", {}, "4Tray", "*Size:100000,148,000", nullptr, {kTray1}},
    {"Undefined", {}, "4Tray", "*Undefined", nullptr, {kTray1}},
};

class PaperInDeviceReadTest : public PaperInDeviceTest,
                              public ::testing::WithParamInterface<ReadCase> {};

TEST_P(PaperInDeviceReadTest, ListsEachReportedTrayOnce) {
  const ReadCase& c = GetParam();
  if (!c.bins.empty()) m_td.bins = c.bins;
  Set("TrayComposition", c.composition);
  Set("PaperSize_Tray2", c.tray2);
  // Tray 5 stands for the high-capacity composition's third place.
  Set("PaperSize_Tray5", "LETTER");
  if (c.units != nullptr) m_td.featureKeywords[{"Units", "DefaultOption"}] = {c.units};
  for (const auto& [feature, value] : c.answers) m_td.answers[feature] = value;
  EXPECT_EQ(Texts(), c.texts);
}
INSTANTIATE_TEST_SUITE_P(Trays, PaperInDeviceReadTest, ::testing::ValuesIn(kReads),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(PaperInDeviceTest, CustomSizeKeepsMicrometres) {
  auto entry = Built();
  ASSERT_EQ(entry->GetTrays().size(), 2u);
  const TrayPaperEntry& custom = entry->GetTrays()[1];
  EXPECT_EQ(custom.size, "SpecifySize");
  EXPECT_EQ(custom.width, 100000);
  EXPECT_EQ(custom.length, 148000);
  EXPECT_EQ(entry->GetDuplicateSizes(), u"|A4|");
}

TEST_F(PaperInDeviceTest, HiddenBinOrTypeLeavesTheTrayOut) {
  Set("TrayBenchLevel", "HideTray2");  // "InputBin" Tray2 hidden: Manual is tray 2
  m_td.UpdateConstraintState();
  EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"A4, White, Plain", kTray2}))
      << "Tray1 is tray 1, Manual reads tray 2: A4 once";
  Set("TrayBenchLevel", "Normal");
  m_td.UpdateConstraintState();
  Set("PaperType_Tray1", "Thick");
  Set("PaperType_Tray3", "Thick");
  m_td.names[{"PaperType", "Thick"}] = u"Thick";
  EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"A4 (210 x 297 mm), White, Thick", kTray2}));
}

// --- The shown menu ----------------------------------------------------------------------

struct ShownCase {
  const char* name;
  const char* level;
  const char* trayInformation;  // "GetTrayInfomation"
  std::vector<std::u16string> tree;
};
const ShownCase kShown[] = {
    {"Trays",
     "Normal",
     "On",
     {kTray1 + u" [x]", kTray2, u"Auto Select", u"Tray 1 [x]", u"Tray 2", u"Bypass Tray",
      u"Tray 3"}},
    // The recycled type (and the bench's Tray2) dimmed by the rules: tray 2 greyed.
    {"DimmedType",
     "Dimmed",
     "On",
     {kTray1 + u" [x]", kTray2 + u" [grey]", u"Auto Select", u"Tray 1 [x]", u"Tray 2 [grey]",
      u"Bypass Tray", u"Tray 3"}},
    // The device may not be asked: no tray items, the rest of the menu stays.
    {"NoDeviceQuery",
     "Normal",
     "Off",
     {u"Auto Select", u"Tray 1 [x]", u"Tray 2", u"Bypass Tray", u"Tray 3"}},
};

class PaperInDeviceShownTest : public PaperInDeviceTest,
                               public ::testing::WithParamInterface<ShownCase> {};

TEST_P(PaperInDeviceShownTest, TreeMatchesItsGolden) {
  const ShownCase& c = GetParam();
  Set("TrayBenchLevel", c.level);
  Set("GetTrayInfomation", c.trayInformation);
  m_td.UpdateConstraintState();
  auto menu = MakeTrayMenu("MN_D925_PaperInDevice");
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(menu->TrackAt(POINT{300, 200})) << "nothing chosen";
  EXPECT_EQ(LastTree(), c.tree);
}
INSTANTIATE_TEST_SUITE_P(Goldens, PaperInDeviceShownTest, ::testing::ValuesIn(kShown),
                         [](const auto& i) { return std::string(i.param.name); });

// --- Choices -----------------------------------------------------------------------------

TEST_F(PaperInDeviceTest, ChoiceSetsTheTraysPaperWithoutAMessage) {
  host::scriptMenuChoice({kTray2});
  ASSERT_TRUE(MakeTrayMenu("MN_D925_PaperInDevice")->TrackAt(POINT{10, 10}));
  EXPECT_EQ(m_td.silentChoices,
            (std::vector<std::string>{"PaperSize=SpecifySize", "PaperType=Recycled",
                                      "PaperColor=Yellow"}));
  EXPECT_EQ(TrayCurrent("PaperSize"), "SpecifySize");
  EXPECT_EQ(TrayCurrent("PaperType"), "Recycled");
  EXPECT_EQ(TrayCurrent("PaperColor"), "Yellow");
  int32_t width = 0, length = 0;
  ASSERT_EQ(m_td.GetOptionInt("CustomPageWidth", width), S_OK);
  ASSERT_EQ(m_td.GetOptionInt("CustomPageLength", length), S_OK);
  EXPECT_EQ(width, 1000) << "100 mm in tenths";
  EXPECT_EQ(length, 1480);
  EXPECT_TRUE(host::messageBoxes().empty());
  // The menu shown next checks the chosen tray.
  auto menu = MakeTrayMenu("MN_D925_PaperInDevice");
  ASSERT_NE(menu, nullptr);
  menu->TrackAt(POINT{10, 10});
  ASSERT_GE(LastTree().size(), 2u);
  EXPECT_EQ(LastTree()[0], kTray1);
  EXPECT_EQ(LastTree()[1], kTray2 + u" [x]");
}

TEST_F(PaperInDeviceTest, CustomSizeOfAnotherLengthIsNotCurrent) {
  auto entry = Built();
  ASSERT_EQ(entry->GetTrays().size(), 2u);
  ASSERT_TRUE(entry->ApplyTray(entry->GetTrays()[1]));
  EXPECT_TRUE(entry->IsCurrentTray(entry->GetTrays()[1]));
  ASSERT_EQ(m_td.SetOptionInt("CustomPageLength", 1481), S_OK);
  EXPECT_FALSE(entry->IsCurrentTray(entry->GetTrays()[1]));
  EXPECT_FALSE(entry->HandleCommand(3)) << "outside the entry's ids";
}

TEST_F(PaperInDeviceTest, WithoutAColourSettingTheAutomaticBinIsChosen) {
  auto entry = Built();
  ASSERT_EQ(entry->GetTrays().size(), 2u);
  m_td.answers["PaperColor"] = "";  // no colour setting to read
  Set("InputBin", "Tray1");
  EXPECT_TRUE(entry->ApplyTray(entry->GetTrays()[0]));
  EXPECT_EQ(m_td.silentChoices,
            (std::vector<std::string>{"PaperSize=A4", "PaperType=Plain", "InputBin=Auto"}));
  EXPECT_EQ(Current("InputBin"), "Auto");
  m_td.silentChoices.clear();
  EXPECT_TRUE(entry->ApplyTray(entry->GetTrays()[0]));
  EXPECT_EQ(m_td.silentChoices, (std::vector<std::string>{"PaperSize=A4", "PaperType=Plain"}))
      << "Auto already chosen";
}

}  // namespace
}  // namespace paperindevice_test
