// tests/pf/framework/vnf/vnf_access_test.cpp - keyword access and layout enumerations
#include "qvpf/vnf_access.h"

#include "sample_desc.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

namespace vnf_access_test {

using namespace Qvpf;
using Names = std::list<std::string>;

class VnfAccessTest : public vnftest::SampleDescriptionTest {
 protected:
  void SetUp() override {
    SampleDescriptionTest::SetUp();
    m_access = std::make_unique<CVNFLayoutAccess>(&Desc());
  }
  CVNFLayoutAccess& Access() { return *m_access; }
  std::string ValueOf(const VnfNodeHandle& h) { return Desc().GetNodeValue(&h); }

 private:
  std::unique_ptr<CVNFLayoutAccess> m_access;
};

TEST_F(VnfAccessTest, CollectValuesAppendsCopiesInRunOrder) {
  const VnfNodeHandle paper = Feature("PaperSize");
  std::vector<std::string> values{"kept"};
  ASSERT_TRUE(Access().CollectValues(&paper, "*Option:", &values, false));
  EXPECT_EQ(values, (std::vector<std::string>{"kept", "A4", "LETTER", "A5", "SpecifySize"}));

  Names list;
  ASSERT_TRUE(Access().CollectValueList(&paper, "*Missing:", &list, false));
  EXPECT_TRUE(list.empty()) << "no match is still an answer";
  EXPECT_FALSE(Access().CollectValueList(&paper, "*Missing:", nullptr, false));

  // "*" with the prefix flag lists the value of every child.
  const VnfNodeHandle bin = Feature("InputBin");
  ASSERT_TRUE(Access().CollectValueList(&bin, "*", &list, true));
  EXPECT_EQ(list, (Names{"CHAR", "OEMDM_MUST", "020", "PickOne", "Auto", "RESDLL.StringRes.102",
                         "Auto", "Tray1", "Tray2", "Manual"}));
}

TEST_F(VnfAccessTest, WithoutDescriptionEverythingIsFalse) {
  CVNFLayoutAccess none(nullptr);
  std::vector<std::string> values;
  std::string text = "kept";
  VnfNodeHandle h;
  EXPECT_FALSE(none.CollectValues(nullptr, "*ModelName:", &values, false));
  EXPECT_FALSE(none.HasValue(nullptr, "*Feature:", "PaperSize", &h));
  EXPECT_FALSE(none.FindChild(nullptr, "*ModelName:", 0, &h));
  EXPECT_FALSE(none.GetAttribute(nullptr, "*ModelName:", 0, &text));
  EXPECT_FALSE(none.GetNodeText(&h, &text));
  std::vector<VnfNodeHandle> nodes;
  EXPECT_EQ(none.CollectNodes(nullptr, "*Feature:", &nodes), 0u);
  EXPECT_EQ(text, "kept");
  EXPECT_TRUE(values.empty());
}

TEST_F(VnfAccessTest, AttributeAndNodeText) {
  const VnfNodeHandle paper = Feature("PaperSize");
  std::string value = "kept";
  EXPECT_FALSE(Access().GetAttribute(&paper, "*Security:", 0, &value));
  EXPECT_EQ(value, "kept");
  ASSERT_TRUE(Access().GetAttribute(&paper, "*Option:", 1, &value));
  EXPECT_EQ(value, "LETTER");
  ASSERT_TRUE(Access().GetAttribute(nullptr, "*RegSubKey:", 0, &value));
  EXPECT_EQ(value, "Ravelline\\TQ7140");

  VnfNodeHandle option;
  ASSERT_TRUE(Access().FindChild(&paper, "*Option:", 2, &option));
  ASSERT_TRUE(Access().GetNodeText(&option, &value));
  EXPECT_EQ(value, "A5");
  EXPECT_FALSE(Access().FindChild(&paper, "*Option:", 4, &option));
  EXPECT_TRUE(Access().HasValue(&paper, "*Option:", "LETTER", &option));
  EXPECT_EQ(ValueOf(option), "LETTER");
  EXPECT_FALSE(Access().HasValue(&paper, "*Option:", "Tray1", &option));
}

TEST_F(VnfAccessTest, CollectNodesOfTopLevelFeatures) {
  std::vector<VnfNodeHandle> nodes;
  ASSERT_EQ(Access().CollectNodes(nullptr, "*Feature:", &nodes), 1012u);
  std::vector<std::string> names;
  for (const auto& n : nodes) names.push_back(ValueOf(n));
  names.resize(7);  // the settings features and the customised features follow
  EXPECT_EQ(names, (std::vector<std::string>{"RESDLL", "PaperSize", "InputBin", "Duplex", "Collate",
                                             "Staple", "QuietMode"}));
}

TEST_F(VnfAccessTest, CollectNodesOfFeatureNamesBelowTheTopLevel) {
  // The controls of the paper tab name features, each a top-level feature: each gives the
  // feature's handle (Orientation is the description's, mapped onto the core's).
  const VnfNodeHandle tab = PaperTab();
  std::list<VnfNodeHandle> combos;
  ASSERT_EQ(Access().CollectNodeList(&tab, "*ComboBox:", &combos), 3u);
  std::vector<VnfNodeHandle> features{VnfNodeHandle{0, 99}};
  for (const VnfNodeHandle& combo : combos)
    ASSERT_EQ(Access().CollectNodes(&combo, "*Feature:", &features), 1u);
  ASSERT_EQ(features.size(), 4u);
  EXPECT_EQ(features[0].index, 99u) << "kept";
  EXPECT_EQ(features[1].index, Feature("PaperSize").index);
  EXPECT_EQ(features[2].index, Feature("InputBin").index);
  EXPECT_EQ(features[3].index, Feature("Orientation").index);
}

TEST(LayoutKindTableTest, RowsOfTheFixedTable) {
  ASSERT_EQ(kLayoutKinds.size(), 35u);
  struct Row {
    size_t row;
    uint32_t typeId, level;
    const char* keyword;
  };
  const Row kRows[] = {
      {0, 0, 0, "Root"},          {1, 1, 1, "*Tab:"},       {4, 4, 1, "*PropPage:"},
      {5, 26, 1, "*Menu:"},       {6, 29, 1, "*Tree:"},     {7, 26, 2, "*Menu:"},
      {10, 29, 2, "*Tree:"},      {11, 30, 2, "*Node:"},    {14, 6, 2, "*StaticTextWithGroup:"},
      {15, 5, 3, "*StaticText:"}, {18, 9, 3, "*ComboBox:"}, {24, 17, 3, "*RadioButton:"},
      {32, 25, 3, "*Slider:"},    {33, 31, 3, "*SubNode:"}, {34, 32, 3, "*StaticControl:"}};
  for (const Row& r : kRows) {
    EXPECT_EQ(kLayoutKinds[r.row].typeId, r.typeId) << r.row;
    EXPECT_EQ(kLayoutKinds[r.row].level, r.level) << r.row;
    EXPECT_STREQ(kLayoutKinds[r.row].keyword, r.keyword) << r.row;
  }
  // Levels never decrease along the table: 1 row of level 0, 6 of 1, 8 of 2, 20 of 3.
  int perLevel[4] = {};
  for (size_t i = 0; i < kLayoutKinds.size(); ++i) {
    ++perLevel[kLayoutKinds[i].level];
    if (i > 0) {
      EXPECT_GE(kLayoutKinds[i].level, kLayoutKinds[i - 1].level);
    }
  }
  EXPECT_EQ(perLevel[0], 1);
  EXPECT_EQ(perLevel[1], 6);
  EXPECT_EQ(perLevel[2], 8);
  EXPECT_EQ(perLevel[3], 20);
}

struct LevelCase {
  const char* name;
  uint32_t level;
  bool deeper;
  bool documentOrder;
  Names names;
};

// Children of the paper tab, in the order of the description: the three combo boxes, the
// menu, the tree and the group (after "*Resource:" and "*Title:", which are no kind).
const LevelCase kLevelCases[] = {
    {"Level1DeeperGrouped",
     1,
     true,
     false,
     {"PaperMenu", "PaperTree", "PaperMenu", "PaperTree", "PaperGroup", "PaperSizeCombo",
      "InputBinCombo", "OrientationCombo"}},
    {"Level1DeeperDocumentOrder",
     1,
     true,
     true,
     {"PaperSizeCombo", "InputBinCombo", "OrientationCombo", "PaperMenu", "PaperTree",
      "PaperGroup"}},
    {"Level1Only", 1, false, false, {"PaperMenu", "PaperTree"}},
    {"Level2Grouped", 2, false, false, {"PaperMenu", "PaperTree", "PaperGroup"}},
    {"Level2DeeperDocumentOrder",
     2,
     true,
     true,
     {"PaperSizeCombo", "InputBinCombo", "OrientationCombo", "PaperMenu", "PaperTree",
      "PaperGroup"}},
    {"Level3Only", 3, false, false, {"PaperSizeCombo", "InputBinCombo", "OrientationCombo"}},
    {"Level3DocumentOrder",
     3,
     false,
     true,
     {"PaperSizeCombo", "InputBinCombo", "OrientationCombo"}},
    {"Level0FindsNothing", 0, false, false, {}},
};

class LevelNamesTest : public VnfAccessTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelNamesTest, NamesOfTheSelectedKinds) {
  const LevelCase& c = GetParam();
  const VnfNodeHandle tab = PaperTab();
  Names names;
  EXPECT_TRUE(Access().CollectLevelNames(&tab, c.level, &names, c.deeper, c.documentOrder));
  EXPECT_EQ(names, c.names);
}
INSTANTIATE_TEST_SUITE_P(PaperTab, LevelNamesTest, ::testing::ValuesIn(kLevelCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(VnfAccessTest, DocumentOrderListsChildrenOfOtherKindsWithASelectedName) {
  // The top-level pages in description order (the paper size's include comes before the
  // constraint blocks); the constraint block "Finishing" shares the name of a tab, so it
  // is listed too; the special-pages tab and its custom sizes, the UI
  // tests' control bench and its menus, then their screens, the picture bench, the
  // combo-box bench, the printer sheets' tabs, the edit-box bench, the watermark editor
  // and the watermark/form tab,
  // the defaults bench, the number-box bench, the favourite save dialog and the
  // favourite chooser's bench, the tree tabs with the tree's menu, the
  // push-button bench, the main tabs, the paper/output tab's pages, the paper, graphics
  // and unit benches, the font, header/footer, image-settings, creep and perfect-binding
  // dialogs, the entry dialogs, the custom paper-size and the margins dialogs, the
  // accounting screens, the finishing preview, the tray bench with its menu, the
  // special-page dialogs with their select-paper menus, the booklet and finishing
  // dialogs, the favourites edit dialog, the mixed-size dialogs, the job dialogs, the
  // summaries' menus, the colour profile page, the layout tab with its menu, the envelope
  // guide, the colour tab, the trimmer, the poster/booklet dialogs, the favourites tree
  // bench with its menu and the PostScript save and load dialogs with their bench come
  // last.
  Names names;
  ASSERT_TRUE(Access().CollectLevelNames(nullptr, 1, &names, false, true));
  EXPECT_EQ(names, (Names{"TAB_T018_PerfectBinding",
                          "PerfectBindingSizes",
                          "Finishing",
                          "Paper",
                          "Finishing",
                          "StapleDialog",
                          "DeviceOptions",
                          "TrayDialog",
                          "TAB_T010_SpecialPages",
                          "DLG_D034_SpecifyPaperSize",
                          "DLG_D040_SPSpecifyPaperSize",
                          "DLG_D040_SPSpecifyPaperSize2nd",
                          "DLG_D900_ControlBench",
                          "DLG_D900_FoldDetails",
                          "DLG_D900_Tools",
                          "MN_ContextMenu",
                          "MN_D900_Button",
                          "MN_D900_Separators",
                          "MN_D900_Choices",
                          "MN_D900_Staple",
                          "DLG_D901_ChoiceBench",
                          "DLG_D901_Screen",
                          "DLG_D903_NoResource",
                          "TAB_T900_Plain",
                          "TAB_T012_Fax",
                          "PS_D902_Sheet",
                          "PP_D902_First",
                          "PP_D902_Second",
                          "PS_D904_Empty",
                          "DLG_D910_PictureBench",
                          "DLG_D906_ComboBench",
                          "DLG_D906_ArchiveDetails",
                          "TAB_T920_Basics",
                          "TAB_T016_TrayOutput",
                          "MN_D907_Summary",
                          "DLG_D907_EditBench",
                          "DLG_D026_EditWatermark",
                          "TAB_T014_WatermarkForm",
                          "DLG_D940_UICmdDefaults",
                          "DLG_D908_NumEditBench",
                          "DLG_D058_SaveSetting",
                          "TAB_T913_FavoriteBench",
                          "TAB_T007_Advanced",
                          "MN_AdvancedContextMenu",
                          "TAB_T008_AdvancedConfiguration",
                          "TAB_T907_AdvancedBench",
                          "TAB_T908_ConfigurationBench",
                          "DLG_D043_SpecifyPage",
                          "DLG_D044_SpecifyCollate",
                          "DLG_D029_About",
                          "DLG_D911_ButtonBench",
                          "TAB_T013_Basic",
                          "PS_C004_EdgeErase",
                          "CTAB_C004_EdgeErase",
                          "TAB_T003_PaperOutput",
                          "TAB_T019_General",
                          "TAB_T016_Status",
                          "DLG_D007_AdvancedPaperSelection",
                          "DLG_D023_DensityAdjustment",
                          "DLG_D024_PrintPosition",
                          "DLG_D046_TabMarginShift",
                          "DLG_D914_GraphicsBench",
                          "DLG_D054_FontSetup",
                          "DLG_D056_HeaderFooter",
                          "DLG_D049_ImageSettings",
                          "DLG_D078_Creep",
                          "CTAB_C008_BodyFinishingSettings",
                          "CTAB_C010_PerfectBindingSummary",
                          "DLG_D027_EMailAddress",
                          "DLG_D075_EnterURL",
                          "DLG_D032_InstallableOptions",
                          "TAB_T020_ApplicationZoom",
                          "DLG_D038_DeviceConfiguration",
                          "DLG_D053_FormOverlay",
                          "TAB_T017_ImageSettings",
                          "DLG_D906_BrowseBench",
                          "DLG_D052_CustomForm",
                          "DLG_D071_Margins",
                          "DLG_D001_Accounting",
                          "DLG_D030_EnterUserDetails",
                          "TAB_T001_Configuration",
                          "DLG_D918_FinishingPreview",
                          "DLG_D925_TrayBench",
                          "MN_D925_PaperInDevice",
                          "DLG_D035_AddCovers",
                          "DLG_D036_AddInserts",
                          "DLG_D037_AddExceptions",
                          "DLG_D039_SPAdvancedPaperSelection",
                          "DLG_D045_SpecialPages",
                          "MN_CoverSelectPaper",
                          "MN_BackCoverSelectPaper",
                          "MN_InsertSelectPaper",
                          "MN_ExceptionSelectPaper",
                          "DLG_D016_BookletCreation",
                          "DLG_D025_BookletFinishing",
                          "DLG_D008_SeparatorsCovers",
                          "DLG_D009_TransparencySeparators",
                          "DLG_D060_TransparencySeparators",
                          "DLG_D014_Folding",
                          "DLG_D014_FoldingWithTrimmer",
                          "DLG_D048_EditSetting",
                          "DLG_D010_MixedSizeSettings",
                          "DLG_D010_MixedSizeSettings_Second",
                          "DLG_D002_SecurePrint",
                          "DLG_D003_SamplePrint",
                          "DLG_D092_PrivateMailBox",
                          "DLG_D093_PublicMailBox",
                          "DLG_D005_SaveToMailbox",
                          "DLG_D047_CreateBackgroundForm",
                          "DLG_D094_CACPassword",
                          "DLG_D066_AdvancedTraySelection",
                          "MN_SelectPaper",
                          "MN_SelectFinishing",
                          "CTAB_C002_ProFileSettings",
                          "TAB_T006_LayoutWatermark",
                          "MN_SelectWatermark",
                          "DLG_D091_Envowiz",
                          "TAB_T011_Color",
                          "DLG_D059_TrimmerSquareFold",
                          "DLG_D061_PosterBooklet",
                          "DLG_D061_PosterBookletWithTrimmer",
                          "DLG_D061_PosterBooklet_Creep",
                          "DLG_D061_PosterBookletWithTrimmer_Creep",
                          "DLG_D2025_FavoriteTreeBench",
                          "MN_D2025_Finishing",
                          "DLG_D018_SaveSetting",
                          "DLG_D019_LoadSetting",
                          "TAB_T914_PSFavoriteBench"}));
  auto desc = vnftest::DescriptionOf("*Tab: Main\n*Resource: Main\n*Dialog: Other\n");
  CVNFLayoutAccess access(desc.get());
  names.clear();
  ASSERT_TRUE(access.CollectLevelNames(nullptr, 1, &names, false, true));
  EXPECT_EQ(names, (Names{"Main", "Main", "Other"}));
}

TEST_F(VnfAccessTest, LevelNodesVisitTheSelectedRows) {
  const VnfNodeHandle tab = PaperTab();
  std::list<VnfNodeHandle> nodes;
  EXPECT_EQ(Access().CollectLevelNodes(&tab, 3, &nodes, false), 3u);  // the combo boxes
  std::vector<std::string> values;
  for (const auto& n : nodes) values.push_back(ValueOf(n));
  EXPECT_EQ(values,
            (std::vector<std::string>{"PaperSizeCombo", "InputBinCombo", "OrientationCombo"}));
  nodes.clear();
  EXPECT_EQ(Access().CollectLevelNodes(&tab, 0, &nodes, false), 0u);
  EXPECT_TRUE(nodes.empty());
  // Level 1 and deeper: menu and tree twice (rows 5, 6, 7, 10), the group, three combos.
  EXPECT_EQ(Access().CollectLevelNodes(&tab, 1, &nodes, true), 8u);
  EXPECT_EQ(nodes.size(), 8u);
  const VnfNodeHandle menu = Node("*Menu:", "PaperMenu", &tab);
  EXPECT_EQ(std::count_if(nodes.begin(), nodes.end(),
                          [&](const VnfNodeHandle& n) { return n.index == menu.index; }),
            2);
  // Inside the menu: its items and its separator are level 2.
  nodes.clear();
  EXPECT_EQ(Access().CollectLevelNodes(&menu, 2, &nodes, false), 3u);
  Names names;
  ASSERT_TRUE(Access().CollectLevelNames(&menu, 2, &names, false, false));
  EXPECT_EQ(names, (Names{"PaperMenuRestore", "PaperMenuAbout", "PaperMenuSeparator"}));
  names.clear();
  ASSERT_TRUE(Access().CollectLevelNames(&menu, 2, &names, false, true));
  EXPECT_EQ(names, (Names{"PaperMenuRestore", "PaperMenuSeparator", "PaperMenuAbout"}));
}

}  // namespace vnf_access_test
