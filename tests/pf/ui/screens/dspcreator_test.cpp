// tests/pf/ui/screens/dspcreator_test.cpp - the screen factories: every row of the three
// tables (class, base, the members made), the open flags the dialogs clear when deleted,
// the tool-tip answers, and the fall-backs by layout type, case and unknown names
#include "qvui/screens/dspcreator.h"

#include "screen_bench.h"

#include "qvpf/forms.h"
#include "qvui/favorites/favscreens.h"
#include "qvui/featurecontrols/dlgabout.h"
#include "qvui/layout/layoutscreens.h"
#include "qvui/layout/mixsize.h"
#include "qvui/paper/paperscreens.h"
#include "qvui/screens/maintabs.h"
#include "qvui/specialpages/spscreens.h"
#include "qvui/watermark/wmscreens.h"

#include <gtest/gtest.h>

#include <exception>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>

namespace dspcreator_test {
namespace {

using namespace Qvpf;

// The sample's facade that also answers templates the sample does not describe: a layout
// type a test gives, and no resource, help topic or children for them.
class FactoryDataMgr : public pftest::ScreenDataMgr {
 public:
  // Layout types by template name; an entry here wins over the sample's own answer.
  std::map<std::string, int32_t> types;

  int32_t GetLayoutTypeID(const std::string& name) override {
    if (auto it = types.find(name); it != types.end()) return it->second;
    return ScreenDataMgr::GetLayoutTypeID(name);
  }
  bool GetResource(const std::string& name, const std::string& attribute, std::u16string& libraries,
                   uint32_t& id) override {
    // The sample throws for a template it does not describe. The exception becomes a plain false,
    // so that a screen can be constructed for a name with no resource.
    try {
      return ScreenDataMgr::GetResource(name, attribute, libraries, id);
    } catch (const std::exception&) {
      return false;
    }
  }
  std::string GetLayoutAttrID(std::string& text, const std::string& keyword,
                              const std::string& name) override {
    try {
      return ScreenDataMgr::GetLayoutAttrID(text, keyword, name);
    } catch (const std::exception&) {
      // The comma expression empties the caller's buffer before returning it, so no text from an
      // earlier read is left in either place.
      return text.clear(), text;
    }
  }
};

// Chooses the creator method that is called, while Base below names the class the result must
// derive from.
enum class Factory { Tab, Dialog, Page };
enum class Base { Tab, Dialog, Page };

// One expected result: the name given to a factory, the exact class it must make and how that
// screen treats tips and its open flag.
struct Row {
  const char* name;
  Factory factory;
  // Held as a type_index because a type_info can be neither copied nor stored in a table by value.
  std::type_index type;
  Base base;
  // True for the classes that ignore the setting; the other rows must follow it and answer false.
  bool alwaysTips = false;         // IsToolTipEnabled true with "pfsst_UseToolTip" Off
  // Null for a screen without such a flag, which skips both flag checks.
  const char* openFlag = nullptr;  // the setting its destructor writes "False" into
};

template <class T>
std::type_index Type() {
  return std::type_index(typeid(T));
}

// Several names may lead to one class: TAB_T003_PaperOutput and TAB_T019_General both give
// CTabPaperOutput. The name doubles as the test's name, so it may appear only once. A new factory
// row belongs here with its exact class.
const Row kRows[] = {
    {"TAB_T003_PaperOutput", Factory::Tab, Type<CTabPaperOutput>(), Base::Tab},
    {"TAB_T019_General", Factory::Tab, Type<CTabPaperOutput>(), Base::Tab},
    {"TAB_T010_SpecialPages", Factory::Tab, Type<CTabSepcialPage>(), Base::Tab},
    {"TAB_T006_LayoutWatermark", Factory::Tab, Type<CTabLayoutWatermark>(), Base::Tab},
    {"TAB_T013_Basic", Factory::Tab, Type<CTabBasic>(), Base::Tab, true},
    {"TAB_T013_Basic_Kestro", Factory::Tab, Type<CTabBasic>(), Base::Tab, true},
    {"TAB_T014_WatermarkForm", Factory::Tab, Type<CTabWatermarkForm>(), Base::Tab},
    {"TAB_T012_Fax", Factory::Tab, Type<CTabFax>(), Base::Tab},
    {"TAB_T001_Configuration", Factory::Tab, Type<CTabConfiguration>(), Base::Tab},
    {"TAB_T016_TrayOutput", Factory::Tab, Type<CTabTrayOutput>(), Base::Tab, true},
    {"TAB_T016_TrayOutput_Kestro", Factory::Tab, Type<CTabTrayOutput>(), Base::Tab, true},
    {"DLG_D066_AdvancedTraySelection", Factory::Dialog, Type<CDlgAdvancedTraySelection>(),
     Base::Dialog, false, "IsOpenAdvancedTraySelection"},
    {"DLG_D008_SeparatorsCovers", Factory::Dialog, Type<CDlgSeparatorsCovers>(), Base::Dialog,
     false, "IsOpenSeparatorsCoversDialog"},
    {"DLG_D009_TransparencySeparators", Factory::Dialog, Type<CDlgTransparencySeparators>(),
     Base::Dialog, false, "IsOpenTransparencySeparatorsDialog"},
    {"DLG_D060_TransparencySeparators", Factory::Dialog, Type<CDlgTransparencySeparators>(),
     Base::Dialog, false, "IsOpenTransparencySeparatorsDialog"},
    {"DLG_D018_SaveSetting", Factory::Dialog, Type<CDlgSaveSetting>(), Base::Dialog},
    {"DLG_D019_LoadSetting", Factory::Dialog, Type<CDlgLoadSetting>(), Base::Dialog},
    {"DLG_D026_EditWatermark", Factory::Dialog, Type<CDlgEditWatermark>(), Base::Dialog},
    {"DLG_D029_About", Factory::Dialog, Type<CDlgAbout>(), Base::Dialog},
    {"DLG_D030_EnterUserDetails", Factory::Dialog, Type<CDlgEnterUserDetails>(), Base::Dialog},
    {"DLG_D035_AddCovers", Factory::Dialog, Type<CDlgAddCovers>(), Base::Dialog},
    {"DLG_D036_AddInserts", Factory::Dialog, Type<CDlgAddInserts>(), Base::Dialog},
    {"DLG_D037_AddExceptions", Factory::Dialog, Type<CDlgAddExceptions>(), Base::Dialog},
    {"DLG_D034_SpecifyPaperSize", Factory::Dialog, Type<CDlgSpecifyPaperSize>(), Base::Dialog},
    {"DLG_D010_MixedSizeSettings", Factory::Dialog, Type<CDlgMixedSizeSettings>(), Base::Dialog},
    {"DLG_D010_MixedSizeSettings_Second", Factory::Dialog, Type<CDlgMixedSizeSettings>(),
     Base::Dialog},
    {"D032_InstallableOptions", Factory::Dialog, Type<CDlgSpecifyPaperSize>(), Base::Dialog},
    {"DLG_D045_SpecialPages", Factory::Dialog, Type<CDlgSepcialPage>(), Base::Dialog},
    {"DLG_D040_SPSpecifyPaperSize", Factory::Dialog, Type<CDlgSPSpecifyPaperSize>(), Base::Dialog},
    {"DLG_D040_SPSpecifyPaperSize2nd", Factory::Dialog, Type<CDlgSPSpecifyPaperSize2nd>(),
     Base::Dialog},
    {"DLG_D052_CustomForm", Factory::Dialog, Type<CDlgCustomForm>(), Base::Dialog},
    {"DLG_D016_BookletCreation", Factory::Dialog, Type<CDlgBookletCreation>(), Base::Dialog, false,
     "IsOpenBookletCreationDialog"},
    {"DLG_D025_BookletFinishing", Factory::Dialog, Type<CDlgBookletCreation>(), Base::Dialog, false,
     "IsOpenBookletCreationDialog"},
    {"DLG_D048_EditSetting", Factory::Dialog, Type<CDlgEditSetting>(), Base::Dialog},
    {"DLG_D058_SaveSetting", Factory::Dialog, Type<CDlgFavoriteSaveSetting>(), Base::Dialog},
    {"DLG_D059_TrimmerSquareFold", Factory::Dialog, Type<CDlgTrimmerSquareFold>(), Base::Dialog,
     false, "IsOpenTrimmerSquareFoldDialog"},
    {"DLG_D014_Folding", Factory::Dialog, Type<CDlgFolding>(), Base::Dialog, false,
     "IsOpenFoldingDialog"},
    {"DLG_D014_FoldingWithTrimmer", Factory::Dialog, Type<CDlgFolding>(), Base::Dialog, false,
     "IsOpenFoldingDialog"},
    {"DLG_D061_PosterBooklet", Factory::Dialog, Type<CDlgPosterBooklet>(), Base::Dialog, true,
     "IsOpenPosterBookletDialog"},
    {"DLG_D061_PosterBookletWithTrimmer", Factory::Dialog, Type<CDlgPosterBooklet>(), Base::Dialog,
     true, "IsOpenPosterBookletDialog"},
    {"DLG_D061_PosterBooklet_Creep", Factory::Dialog, Type<CDlgPosterBooklet>(), Base::Dialog, true,
     "IsOpenPosterBookletDialog"},
    {"DLG_D061_PosterBookletWithTrimmer_Creep", Factory::Dialog, Type<CDlgPosterBooklet>(),
     Base::Dialog, true, "IsOpenPosterBookletDialog"},
    {"DLG_D001_Accounting", Factory::Dialog, Type<CDlgAccounting>(), Base::Dialog},
    {"DLG_D002_SecurePrint", Factory::Dialog, Type<CDlgSecurePrint>(), Base::Dialog},
    {"DLG_D003_SamplePrint", Factory::Dialog, Type<CDlgSamplePrint>(), Base::Dialog},
    {"DLG_D092_PrivateMailBox", Factory::Dialog, Type<CDlgPrivateMailbox>(), Base::Dialog},
    {"DLG_D093_PublicMailBox", Factory::Dialog, Type<CDlgPublicMailbox>(), Base::Dialog},
    {"DLG_D091_Envowiz", Factory::Dialog, Type<CDlgEnvowiz>(), Base::Dialog, true},
    {"DLG_D094_CACPassword", Factory::Dialog, Type<CDlgCACPassword>(), Base::Dialog},
    {"CTAB_C002_ProFileSettings", Factory::Page, Type<CDlgProFileSettings>(), Base::Page},
    {"CTAB_C004_EdgeErase", Factory::Page, Type<CPropPageEdgeErase>(), Base::Page},
    {"CTAB_C008_BodyFinishingSettings", Factory::Page, Type<CDlgBodyFinishingSettings>(),
     Base::Page},
};

// Gives the factories a facade of its own, wired to the bench's model, layout and resources, and a
// document-sheet info object that the made screens point to.
class DspCreatorTest : public pftest::ScreenBenchTest {
 protected:
  void SetUp() override {
    ScreenBenchTest::SetUp();
    if (HasFatalFailure()) return;
    // The facade has to be wired before any screen is made, since the constructors may already
    // read the template through it.
    m_fd.SetDeviceModelMgr(&m_mgr);
    m_fd.SetLayoutHandler(&m_layout);
    m_fd.SetCstHandler(m_cst.get());
    m_fd.SetResourceHandler(m_resources.get());
    m_fd.description = m_desc.get();
    m_info = MakeInfo(kSheetKindDocument);
  }

  std::unique_ptr<CDspBase> Make(Factory factory, const std::string& name) {
    // The creator lives only for this call; the screen it returns belongs to the caller and
    // outlives it.
    CDspCreator creator;
    switch (factory) {
      case Factory::Tab:
        return std::unique_ptr<CDspBase>(creator.CreateTab(m_info.get(), &m_fd, true, name));
      case Factory::Dialog:
        return std::unique_ptr<CDspBase>(creator.CreateDialog(m_info.get(), &m_fd, true, name));
      case Factory::Page:
        // The pages' factory asks the layout type first; the sample describes none of them.
        m_fd.types[name] = kLayoutTypePropPage;
        // The type entry set just above stays in the facade for the rest of the test.
        return std::unique_ptr<CDspBase>(creator.CreatePropPage(m_info.get(), &m_fd, true, name));
    }
    return nullptr;
  }
  std::string Value(const char* feature) {
    std::string value;
    // A failed read gives a text of its own, so it cannot be mistaken for an empty value or for
    // "False".
    return SUCCEEDED(m_fd.GetOptionString(feature, value)) ? value : "(failed)";
  }

  // The screens keep pointers to this facade and to the info object, so a test must let go of its
  // screens before the fixture ends. Locals in the test body do that.
  FactoryDataMgr m_fd;
  // Takes the place of the base fixture's member of the same name, so the tests here work with the
  // object made in this SetUp.
  std::unique_ptr<CSystemUIInfo> m_info;
};

class DspCreatorRowTest : public DspCreatorTest, public ::testing::WithParamInterface<Row> {};

// Makes the screen for one row, checks its class and what it was given, then deletes it to see the
// destructor's effect on the open flag.
TEST_P(DspCreatorRowTest, BuildsTheRowsClassOnItsBase) {
  const Row& row = GetParam();
  // Set to Off so that the two kinds of class differ: one that reads the setting answers false,
  // one that overrides it still answers true.
  m_fd.answers["pfsst_UseToolTip"] = "Off";
  std::unique_ptr<CDspBase> screen = Make(row.factory, row.name);
  ASSERT_NE(screen, nullptr);
  // typeid needs the object itself, not the smart pointer, to give the class that was really made.
  const CDspBase& made = *screen;
  // An exact match: a class derived from the expected one would fail here, while the casts below
  // accept derived classes.
  EXPECT_EQ(std::type_index(typeid(made)), row.type);
  switch (row.base) {
    case Base::Tab:
      EXPECT_NE(dynamic_cast<CDspTab*>(screen.get()), nullptr);
      // Rules out a property page, so a screen made by the wrong factory cannot pass as a tab.
      EXPECT_EQ(dynamic_cast<CDspPropPage*>(screen.get()), nullptr);
      break;
    case Base::Dialog: EXPECT_NE(dynamic_cast<CDspDlg*>(screen.get()), nullptr); break;
    case Base::Page: EXPECT_NE(dynamic_cast<CDspPropPage*>(screen.get()), nullptr); break;
  }
  // The four arguments reach the base unchanged.
  EXPECT_EQ(screen->GetTemplateName(), row.name);
  EXPECT_EQ(screen->GetUIInfo(), m_info.get());
  EXPECT_EQ(screen->GetDataMgr(), &m_fd);
  EXPECT_TRUE(screen->MayChangeSettings());
  EXPECT_EQ(screen->IsToolTipEnabled(), row.alwaysTips);

  // Deleted without being opened, a dialog with an open flag clears it.
  if (row.openFlag != nullptr) {
    // The flag must read "True" while the dialog exists; otherwise the "False" below could be an
    // old value and would say nothing about the destructor.
    ASSERT_EQ(Value(row.openFlag), "True");
  }
  // Runs the destructor while the facade is still alive, since that is where the flag is written.
  screen.reset();
  if (row.openFlag != nullptr) {
    EXPECT_EQ(Value(row.openFlag), "False");
  }
}
INSTANTIATE_TEST_SUITE_P(Tables, DspCreatorRowTest, ::testing::ValuesIn(kRows),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(DspCreatorTest, MadeWithTheMembersTheirScreensStartWith) {
  // The screens are not opened here, so the values seen are those left by construction alone.
  auto configuration = Make(Factory::Tab, "TAB_T001_Configuration");
  auto* tab = dynamic_cast<CTabConfiguration*>(configuration.get());
  ASSERT_NE(tab, nullptr);
  EXPECT_TRUE(tab->GetFirstText().empty());
  EXPECT_TRUE(tab->GetSecondText().empty());

  // The four job dialogs share CDlgJobEntry, so one cast and one check of the empty entry text
  // serve them all.
  for (const char* name : {"DLG_D002_SecurePrint", "DLG_D003_SamplePrint",
                           "DLG_D092_PrivateMailBox", "DLG_D093_PublicMailBox"}) {
    auto screen = Make(Factory::Dialog, name);
    auto* dialog = dynamic_cast<CDlgJobEntry*>(screen.get());
    ASSERT_NE(dialog, nullptr) << name;
    EXPECT_TRUE(dialog->GetEntryText().empty()) << name;
  }

  auto form = Make(Factory::Dialog, "DLG_D052_CustomForm");
  auto* custom = dynamic_cast<CDlgCustomForm*>(form.get());
  ASSERT_NE(custom, nullptr);
  EXPECT_NE(custom->GetForms(), nullptr);
  // The dialog must use the same object that GetInstance returns for this model, not a copy of its
  // own.
  EXPECT_EQ(custom->GetForms(), CForm::GetInstance(&m_mgr)) << "the process-wide forms object";

  auto edit = Make(Factory::Dialog, "DLG_D048_EditSetting");
  ASSERT_NE(dynamic_cast<CDlgEditSetting*>(edit.get()), nullptr);
  // The flag starts false in both favourites dialogs; the cast is checked first because a null
  // result would be dereferenced here.
  EXPECT_FALSE(dynamic_cast<CDlgEditSetting*>(edit.get())->GetFlag());
  auto save = Make(Factory::Dialog, "DLG_D058_SaveSetting");
  ASSERT_NE(dynamic_cast<CDlgFavoriteSaveSetting*>(save.get()), nullptr);
  EXPECT_FALSE(dynamic_cast<CDlgFavoriteSaveSetting*>(save.get())->GetFlag());
}

// A name outside the tables: what each factory makes of it by its layout type.
struct FallbackCase {
  // Names the test instead of the template name, because CTAB_C004_EdgeErase appears three times
  // with different types.
  const char* label;
  Factory factory;
  const char* name;
  // A nonzero type is put into the facade for this name. Names the sample lacks need it, as do
  // those whose type the case wants to change.
  int32_t type;      // the layout type answered; 0: the sample's own
  const char* made;  // "tab", "dialog", "sheet", "page", a table class's label, or null
};
// A name missing from a factory's table is decided by its layout type. "TAB_T013_basic" differs
// from the table's "TAB_T013_Basic" in one letter's case, misses it and, with the tab type,
// becomes a plain CDspTab. A type that the factory does not serve gives null, as when a tab is
// asked for with the dialog type.
const FallbackCase kFallbacks[] = {
    {"UnknownTabOfType1", Factory::Tab, "TAB_T900_Plain", 0, "tab"},
    {"UnknownTabOfType2", Factory::Tab, "TAB_T950_Odd", kLayoutTypeDialog, nullptr},
    {"DialogAskedForATab", Factory::Tab, "DLG_D901_Screen", 0, nullptr},
    {"UnknownDialogOfType2", Factory::Dialog, "DLG_D901_Screen", 0, "dialog"},
    {"UnknownDialogOfType3", Factory::Dialog, "PS_D902_Sheet", 0, "sheet"},
    {"UnknownDialogOfType4", Factory::Dialog, "PP_D902_First", 0, nullptr},
    {"PageNameAskedForADialogType4", Factory::Dialog, "CTAB_C004_EdgeErase", kLayoutTypePropPage,
     nullptr},
    {"PageNameAskedForADialogType2", Factory::Dialog, "CTAB_C004_EdgeErase", kLayoutTypeDialog,
     "dialog"},
    {"PageNameAskedForADialogType3", Factory::Dialog, "CTAB_C004_EdgeErase", kLayoutTypePropSheet,
     "sheet"},
    {"UnknownPageOfType4", Factory::Page, "PP_D902_First", 0, "page"},
    {"UnknownPageOfType1", Factory::Page, "TAB_T900_Plain", 0, nullptr},
    {"TabInOtherCase", Factory::Tab, "TAB_T013_basic", kLayoutTypeTab, "tab"},
    {"DialogInOtherCase", Factory::Dialog, "dlg_d029_About", kLayoutTypeDialog, "dialog"},
    {"NotInTheLayout", Factory::Tab, "TAB_T999_Missing", 0, nullptr},
    {"DialogNotInTheLayout", Factory::Dialog, "DLG_D999_Missing", 0, nullptr},
};

// Runs once for each fall-back case, with a fresh facade, so a type set for one case cannot leak
// into the next.
class DspCreatorFallbackTest : public DspCreatorTest,
                               public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(DspCreatorFallbackTest, NameOutsideTheTableGetsThePlainScreenOfItsType) {
  const FallbackCase& c = GetParam();
  // With 0 nothing is stored, and the sample answers for the name.
  if (c.type != 0) m_fd.types[c.name] = c.type;
  // The creator is called directly rather than through Make, which would force the property-page
  // type on every page name and hide the rejected case.
  CDspCreator creator;
  std::unique_ptr<CDspBase> screen;
  switch (c.factory) {
    case Factory::Tab: screen.reset(creator.CreateTab(m_info.get(), &m_fd, true, c.name)); break;
    case Factory::Dialog:
      screen.reset(creator.CreateDialog(m_info.get(), &m_fd, true, c.name));
      break;
    case Factory::Page:
      screen.reset(creator.CreatePropPage(m_info.get(), &m_fd, true, c.name));
      break;
  }
  // Returns before the object is looked at, since there is none.
  if (c.made == nullptr) {
    EXPECT_EQ(screen, nullptr);
    return;
  }
  ASSERT_NE(screen, nullptr);
  const std::string made = c.made;
  const CDspBase& object = *screen;
  // Compared with the plain class exactly, so a name that still found a special class in the table
  // would fail.
  const std::type_index type(typeid(object));
  // A word other than these four would pass unchecked, so a new kind of result needs a branch of
  // its own.
  if (made == "tab") {
    EXPECT_EQ(type, Type<CDspTab>());
  }
  if (made == "dialog") {
    EXPECT_EQ(type, Type<CDspDlg>());
  }
  if (made == "page") {
    EXPECT_EQ(type, Type<CDspPropPage>());
  }
  if (made == "sheet") {
    EXPECT_EQ(type, Type<CDspPropSheet>());
  }
}
INSTANTIATE_TEST_SUITE_P(Fallbacks, DspCreatorFallbackTest, ::testing::ValuesIn(kFallbacks),
                         [](const auto& i) { return std::string(i.param.label); });

TEST_F(DspCreatorTest, ModalSheetIsMadeWithThePagesOfItsTemplate) {
  // Held as a CDspDlg, the factory's return type; the cast below shows that the object is really a
  // sheet.
  std::unique_ptr<CDspDlg> dialog(
      CDspCreator().CreateDialog(m_info.get(), &m_fd, true, "PS_D902_Sheet"));
  auto* sheet = dynamic_cast<CDspPropSheet*>(dialog.get());
  ASSERT_NE(sheet, nullptr);
  // Fatal on a wrong count, because the next lines index both pages.
  ASSERT_EQ(sheet->GetPages().size(), 2u);
  // The pages follow the order of the template, and the sheet opens on the first, index 0.
  EXPECT_EQ(sheet->GetPages()[0]->GetTemplateName(), "PP_D902_First");
  EXPECT_EQ(sheet->GetPages()[1]->GetTemplateName(), "PP_D902_Second");
  EXPECT_EQ(sheet->GetStartPage(), 0);
}

// The names are ones the tables know, so the null results come from the absent data manager and
// not from a failed lookup.
TEST_F(DspCreatorTest, WithoutDataManagerNothingIsMade) {
  CDspCreator creator;
  EXPECT_EQ(creator.CreateTab(m_info.get(), nullptr, true, "TAB_T013_Basic"), nullptr);
  EXPECT_EQ(creator.CreateDialog(m_info.get(), nullptr, true, "DLG_D029_About"), nullptr);
  EXPECT_EQ(creator.CreatePropPage(m_info.get(), nullptr, true, "CTAB_C004_EdgeErase"), nullptr);
}

}  // namespace
}  // namespace dspcreator_test
