// tests/pf/framework/layout/layouthandler_test.cpp - the sheet layout of the sample device
#include "qvpf/layouthandler.h"

#include "support/settings_mgr.h"
#include "vnf/sample_desc.h"

#include <gtest/gtest.h>

#include <list>
#include <stdexcept>
#include <string>
#include <vector>

namespace layouthandler_test {

using namespace Qvpf;
using Names = std::list<std::string>;
using Features = std::vector<std::string>;

// Sets up a handler on the sample description. The settings manager is passed by address, so a
// test can change its options after Init and the next query follows them.
class LayoutHandlerTest : public vnftest::SampleDescriptionTest {
 protected:
  void SetUp() override {
    // Must come first: it is the base class that provides the description Desc() refers to.
    SampleDescriptionTest::SetUp();
    ASSERT_TRUE(m_layout.Init(&Desc(), &m_settings));
  }

  // Turns a failed query into "none", so that tests can compare one string for both outcomes.
  std::string Feature(const std::string& element) {
    std::string feature = "none";
    return m_layout.GetFeature(element, feature) ? feature : "none";
  }
  // Also checks that the returned text and the output argument agree. The argument starts as
  // "kept", so for a missing attribute the handler has to clear it to give the empty answer.
  std::string Attr(const std::string& keyword, const std::string& element) {
    std::string text = "kept";
    const std::string answer = m_layout.GetLayoutAttrID(text, keyword, element);
    EXPECT_EQ(answer, text);
    return answer;
  }

  // Declared before the handler and so destroyed after it, which keeps the pointer given to Init
  // valid for the handler's whole life.
  pftest::SettingsMgr m_settings;
  CLayoutHandler m_layout;
};

// The level counts from 1 for a page or dialog and grows by one with each nesting: PaperMenu is 2,
// PaperTreeSize 3, PaperTreeSizeValue 4. The type number depends on the kind of element alone, so
// both combos give 9.
struct ElementCase {
  const char* name;
  int32_t level;
  int32_t typeId;
};

// Pages at the top, groups and controls below them; a sub-node four deep.
const ElementCase kElements[] = {
    {"Paper", 1, 1},
    {"Finishing", 1, 1},
    {"StapleDialog", 1, 2},
    {"DeviceOptions", 1, 4},
    {"OptionCombo", 2, 9},
    {"DuplexCombo", 2, 9},
    {"PaperMenu", 2, 26},
    {"PaperMenuRestore", 3, 27},
    {"PaperMenuSeparator", 3, 28},
    {"PaperTreeSize", 3, 30},
    {"PaperTreeSizeValue", 4, 31},
    {"StapleRadios", 2, 15},
    {"StapleNoneRadio", 3, 17},
    {"StapleDetailsButton", 2, 14},
    {"FinishingOptionCheck", 2, 18},
};

TEST_F(LayoutHandlerTest, LevelAndTypeOfEveryKind) {
  for (const ElementCase& c : kElements) {
    EXPECT_EQ(m_layout.GetLayoutLevel(c.name), c.level) << c.name;
    EXPECT_EQ(m_layout.GetLayoutTypeID(c.name), c.typeId) << c.name;
  }
}

// An unknown element is an error of the caller and is reported by exception, not by a false
// result. The tests compare what() because the text names the method that gave up; for EnumLayout
// that is the shared lookup.
TEST_F(LayoutHandlerTest, UnknownNamesThrow) {
  std::list<std::string> names;
  std::string text;
  try {
    m_layout.EnumLayout("NoSuchElement", names, false);
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "CLayoutHandler::GetInterpreter()");
  }
  try {
    m_layout.GetLayoutTypeID("NoSuchElement");
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "CLayoutHandler::GetLayoutTypeID()");
  }
  // Names are compared byte by byte, so "paper" does not find "Paper".
  EXPECT_THROW(m_layout.GetFeature("paper", text), std::invalid_argument) << "byte compare";
  EXPECT_THROW(m_layout.GetLayoutAttrID(text, "*HelpTopic:", ""), std::invalid_argument);
}

TEST_F(LayoutHandlerTest, FirstElementOfANameWins) {
  // StapleDialog and TrayDialog both hold an "OptionCombo"; the first dialog's answers.
  m_settings.options["Duplex"] = "None";
  EXPECT_EQ(Feature("OptionCombo"), "Staple") << "its own feature before its switch";
  Features features;
  EXPECT_TRUE(m_layout.GetFeatures("OptionCombo", features));
  EXPECT_EQ(features, Features{"Staple"});
}

// FinishingOptionCheck has no fixed feature; a switch on Staple picks one. For DualLeft a second
// switch on Duplex decides: "None" leads to InputBin, while DuplexLongEdge matches nothing and the
// query fails.
TEST_F(LayoutHandlerTest, SwitchFollowsTheCurrentOption) {
  struct Case {
    const char* staple;
    const char* duplex;
    const char* feature;
  };
  const Case cases[] = {{"None", "None", "Collate"},
                        {"TopLeft", "None", "Duplex"},
                        {"DualLeft", "None", "InputBin"},        // a switch inside a case
                        {"DualLeft", "DuplexLongEdge", "none"},  // no case and no default
                        {"Other", "None", "none"},
                        {nullptr, "None", "none"}};  // the feature unreadable
  for (const Case& c : cases) {
    // Starts each case with no options, so that a null staple leaves the option truly absent and
    // not at the value of the previous case.
    m_settings.options.clear();
    if (c.staple != nullptr) m_settings.options["Staple"] = c.staple;
    m_settings.options["Duplex"] = c.duplex;
    EXPECT_EQ(Feature("FinishingOptionCheck"), c.feature)
        << (c.staple ? c.staple : "-") << " " << c.duplex;
  }
  // GetFeatures collects the features of all branches whatever the current options are; Staple is
  // not even set at this point. It adds to the caller's vector, where the earlier entry stays.
  Features features{"kept"};
  EXPECT_TRUE(m_layout.GetFeatures("FinishingOptionCheck", features));
  EXPECT_EQ(features, (Features{"Collate", "Duplex", "InputBin", "kept"}));
}

TEST_F(LayoutHandlerTest, DefaultBranchAndOwnAttributes) {
  m_settings.options["Duplex"] = "None";
  EXPECT_EQ(Attr("*HelpTopic:", "StapleDetailsButton"), "staple_simplex.htm");
  m_settings.options["Duplex"] = "DuplexShortEdge";
  EXPECT_EQ(Attr("*HelpTopic:", "StapleDetailsButton"), "staple_duplex.htm");
  // With Duplex unreadable no branch is taken, not even the default one, and the attribute comes
  // back empty.
  m_settings.options.clear();
  EXPECT_EQ(Attr("*HelpTopic:", "StapleDetailsButton"), "");
  EXPECT_EQ(Attr("*HelpTopic:", "Finishing"), "finishing.htm");
  EXPECT_EQ(Attr("*Feature:", "DuplexCombo"), "Duplex");
  EXPECT_EQ(Attr("*FavoriteID:", "DuplexCombo"), "");
  // An element without any feature is a success with nothing added, unlike GetFeature, which
  // returns false when it finds none.
  Features none;
  EXPECT_TRUE(m_layout.GetFeatures("StapleDetailsButton", none));
  EXPECT_TRUE(none.empty());
}

// A reference consists of a library list and a number, and the two can fail separately. If the
// attribute or its option is missing, the libraries stay untouched. If only the number is
// malformed, they are already set although the result is false. A caller must therefore go by the
// result and not by the filled string.
TEST_F(LayoutHandlerTest, ResourceReferences) {
  struct Case {
    const char* element;
    const char* attribute;
    bool found;
    const char16_t* libraries;
    uint32_t id;
  };
  const Case cases[] = {
      {"Finishing", "Resource", true, u"tq7140res.dll, tq7140ui.dll", 1100},
      {"Finishing", "Name", true, u"tq7140res.dll, tq7140ui.dll", 210},
      {"DeviceOptions", "Resource", true, u"tq7140res.dll", 1000},
      {"PaperSizeCombo", "Name", true, u"tq7140res.dll, tq7140ui.dll", 101},
      {"TrayDialog", "Title", true, u"tq7140res.dll", 0},            // no number: 0
      {"DeviceOptions", "SubResource", false, u"tq7140res.dll", 0},  // not plain decimal
      {"DeviceOptions", "FavoriteName", false, u"kept", 0},          // option missing
      {"StapleDetailsButton", "Name", false, u"kept", 0},            // no "RESDLL."
      {"Paper", "SubResource", false, u"kept", 0},                   // attribute missing
  };
  for (const Case& c : cases) {
    std::u16string libraries = u"kept";
    // Neither 0 nor an expected id, so the cases show that the id is set to 0 on failure as well.
    uint32_t id = 77;
    EXPECT_EQ(m_layout.GetResource(c.element, c.attribute, libraries, id), c.found)
        << c.element << " " << c.attribute;
    EXPECT_EQ(libraries, c.libraries) << c.element << " " << c.attribute;
    EXPECT_EQ(id, c.id) << c.element << " " << c.attribute;
  }
  std::u16string libraries;
  uint32_t id = 0;
  try {
    // An attribute that is no resource reference at all throws, while a permitted one that is
    // merely missing returns false.
    m_layout.GetResource("Finishing", "HelpTopic", libraries, id);
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "CVNFInterpreter::GetResource");
  }
}

// With true as the last argument the children come grouped by kind, with false in the order of the
// description. The order of kinds is not that of the type numbers: the radio group (15) comes
// before the button (14).
TEST_F(LayoutHandlerTest, ChildrenByKindOrInDescriptionOrder) {
  Names names;
  EXPECT_TRUE(m_layout.EnumLayout("Finishing", names, true));
  EXPECT_EQ(names,
            (Names{"DuplexCombo", "StapleRadios", "StapleDetailsButton", "FinishingOptionCheck"}));
  names.clear();
  EXPECT_TRUE(m_layout.EnumLayout("Finishing", names, false));
  EXPECT_EQ(names,
            (Names{"StapleRadios", "DuplexCombo", "StapleDetailsButton", "FinishingOptionCheck"}));
  names.clear();
  EXPECT_TRUE(m_layout.EnumLayout("StapleRadios", names, false));
  EXPECT_EQ(names, (Names{"StapleNoneRadio", "StapleTopLeftRadio"}));
}

// EnumTabs gives only the tabs, in the order of the hierarchy. EnumTopLevels gives dialogs and
// property pages too, sorted by bytes, which puts "PS_D902_Sheet" before "Paper" because capitals
// sort before small letters.
TEST_F(LayoutHandlerTest, SheetPagesAndTabs) {
  Names names;
  EXPECT_TRUE(m_layout.EnumTabs("DOCPROP", names));
  EXPECT_EQ(names, (Names{"TAB_T920_Basics", "Paper", "Finishing", "TAB_T018_PerfectBinding",
                          "TAB_T013_Basic", "TAB_T006_LayoutWatermark", "TAB_T014_WatermarkForm",
                          "TAB_T010_SpecialPages"}));
  names.clear();
  EXPECT_TRUE(m_layout.EnumTabs("DEVPROP", names));
  EXPECT_EQ(names, Names{"TAB_T016_TrayOutput"}) << "the property page is no tab";
  names.clear();
  EXPECT_TRUE(m_layout.EnumTopLevels("DOCPROP", names));
  EXPECT_EQ(names, (Names{"CTAB_C004_EdgeErase", "Finishing", "PP_D902_First", "PP_D902_Second",
                          "PS_C004_EdgeErase", "PS_D902_Sheet", "Paper", "PerfectBindingSizes",
                          "StapleDialog", "TAB_T006_LayoutWatermark", "TAB_T010_SpecialPages",
                          "TAB_T013_Basic", "TAB_T014_WatermarkForm", "TAB_T018_PerfectBinding",
                          "TAB_T920_Basics"}));
  names.clear();
  EXPECT_TRUE(m_layout.EnumTopLevels("DEVPROP", names));
  EXPECT_EQ(names, (Names{"DeviceOptions", "TAB_T016_TrayOutput", "TrayDialog"}));

  // A sheet name other than the known ones throws. The comparison is exact, so "docprop" is
  // unknown too. A known sheet that the description lacks gives false instead, see the last test.
  try {
    m_layout.EnumTopLevels("XYZ", names);
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "CRootInterpreter::EnumTopLevels");
  }
  try {
    m_layout.EnumTabs("docprop", names);
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "CRootInterpreter::EnumTabs");
  }
}

// "Root" stands for both sheets together. With false, each page is followed by the pages below it,
// as with Finishing and StapleDialog; with true, the names are sorted by bytes.
TEST_F(LayoutHandlerTest, HierarchyOfBothSheets) {
  Names names;
  EXPECT_TRUE(m_layout.EnumHierarchy("Root", names, false));
  EXPECT_EQ(names,
            (Names{"TAB_T920_Basics", "Paper", "Finishing", "StapleDialog",
                   "TAB_T018_PerfectBinding", "PerfectBindingSizes", "TAB_T013_Basic",
                   "TAB_T006_LayoutWatermark", "TAB_T014_WatermarkForm", "TAB_T010_SpecialPages",
                   "PS_D902_Sheet", "PP_D902_First", "PP_D902_Second", "PS_C004_EdgeErase",
                   "CTAB_C004_EdgeErase", "TAB_T016_TrayOutput", "DeviceOptions", "TrayDialog"}));
  names.clear();
  EXPECT_TRUE(m_layout.EnumHierarchy("Root", names, true));
  EXPECT_EQ(names, (Names{"CTAB_C004_EdgeErase", "DeviceOptions", "Finishing", "PP_D902_First",
                          "PP_D902_Second", "PS_C004_EdgeErase", "PS_D902_Sheet", "Paper",
                          "PerfectBindingSizes", "StapleDialog", "TAB_T006_LayoutWatermark",
                          "TAB_T010_SpecialPages", "TAB_T013_Basic", "TAB_T014_WatermarkForm",
                          "TAB_T016_TrayOutput", "TAB_T018_PerfectBinding", "TAB_T920_Basics",
                          "TrayDialog"}));
  names.clear();
  // The element asked for is not part of its own result, only what lies below it.
  EXPECT_TRUE(m_layout.EnumHierarchy("Finishing", names, false));
  EXPECT_EQ(names, Names{"StapleDialog"});
  names.clear();
  EXPECT_TRUE(m_layout.EnumHierarchy("PaperSizeCombo", names, true));
  EXPECT_TRUE(names.empty()) << "no page below a control";
}

// Each entry is a complete library list as the description writes it, so "tq7140res.dll,
// tq7140ui.dll" is one name and is not split. The names are added behind what the list already
// holds.
TEST_F(LayoutHandlerTest, ResourceLibraries) {
  Names libraries{"kept"};
  EXPECT_TRUE(m_layout.GetResourceDllList(libraries));
  EXPECT_EQ(libraries, (Names{"kept", "tq7140res.dll", "tq7140res.dll, tq7140ui.dll"}));
  std::u16string list;
  EXPECT_TRUE(m_layout.GetDefaultResourceDll(u"String", list));
  EXPECT_EQ(list, u"tq7140res.dll, tq7140ui.dll");
  // The default depends on the kind of resource, and the second call replaces the text of the
  // first.
  EXPECT_TRUE(m_layout.GetDefaultResourceDll(u"Layout", list));
  EXPECT_EQ(list, u"tq7140res.dll");
}

// The walk lists the repeated page once more and then stops going down: from "Root" it gives A, B,
// A. Without that stop it would never end, as A leads to B and B back to A.
TEST(LayoutHandlerTextTest, CyclicHierarchyEndsTheBranch) {
  // Page A holds B, which holds A again.
  host::resetAll();
  auto desc = vnftest::DescriptionOf(
      "*LayoutHierarchy: DOCPROP\n{\n*Tab: A\n{\n*Dialog: B\n{\n*Tab: A\n}\n}\n}\n"
      "*Tab: A\n*Dialog: B\n");
  CLayoutHandler layout;
  // The handler accepts a null settings manager, and walking the hierarchy doesn't need one.
  ASSERT_TRUE(layout.Init(desc.get(), nullptr));
  Names names;
  EXPECT_TRUE(layout.EnumHierarchy("Root", names, false));
  EXPECT_EQ(names, (Names{"A", "B", "A"}));
  names.clear();
  // A appears below itself here because B leads back to it.
  EXPECT_TRUE(layout.EnumHierarchy("A", names, true));
  EXPECT_EQ(names, (Names{"A", "B"}));
  names.clear();
  // The sheet holds A twice, but each name is listed once.
  EXPECT_TRUE(layout.EnumTopLevels("DOCPROP", names));
  EXPECT_EQ(names, (Names{"A", "B"}));
}

// What the description lacks is reported as false, not by exception: here the DEVPROP sheet and
// the library lists. None of these calls may add a name, which the check for an empty list covers
// for all three.
TEST(LayoutHandlerTextTest, MissingSheetAndLibraries) {
  host::resetAll();
  auto desc = vnftest::DescriptionOf("*LayoutHierarchy: DOCPROP\n{\n*Tab: A\n}\n*Tab: A\n");
  CLayoutHandler layout;
  ASSERT_TRUE(layout.Init(desc.get(), nullptr));
  Names names;
  EXPECT_FALSE(layout.EnumTabs("DEVPROP", names));
  EXPECT_FALSE(layout.EnumTopLevels("DEVPROP", names));
  EXPECT_FALSE(layout.GetResourceDllList(names));
  EXPECT_TRUE(names.empty());
  std::string feature = "kept";
  EXPECT_FALSE(layout.GetFeature("A", feature)) << "no feature and no manager";
}

}  // namespace layouthandler_test
