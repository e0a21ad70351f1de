// tests/pf/ui/controls/ctrcreator_test.cpp - the control factory over the sample's layout
// The generic control of each layout type that has one (and null for the types without),
// and the generic menu entries: a menu, an action, an option list, a separator, nothing
// for an item the rules hide, each built before it is handed back.
#include "qvui/controls/ctrcreator.h"

#include "control_bench.h"
#include "qvui/controls/checkbox.h"
#include "qvui/controls/combobox.h"
#include "qvui/controls/editbox.h"
#include "qvui/controls/editcombobox.h"
#include "qvui/controls/listbox.h"
#include "qvui/controls/menu.h"
#include "qvui/controls/numeditbox.h"
#include "qvui/controls/radiobuttons.h"
#include "qvui/controls/sliderctrl.h"
#include "qvui/controls/statictext.h"
#include "qvui/controls/timectrl.h"
#include "qvui/controls/treeview.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace ctrcreator_test {
namespace {

using namespace Qvpf;

// Runs the control factory over named items of the sample's layout and checks the exact class that
// comes back, or null. Tables drive the parameterised tests: a row is first checked against the
// sample's own layout type, then handed to a factory built on the spot from the bench's UI info
// and data manager, and the result is compared with the row. Menu entries also depend on feature
// values, so those tests set the feature and update the constraint state before they ask the
// factory. Results are held in unique_ptr, so they go away with the test.
class CtrCreatorTest : public pftest::ControlBenchTest {
 protected:
  CCtrCreator Creator() { return CCtrCreator(m_info.get(), &m_data); }
};

struct TypeCase {
  const char* name;
  int32_t layoutType;
  const std::type_info* made;  // null: no control
  // Expected label suffix string. Rows without a control leave it 0, and it is not read there
  // because the test returns first.
  int32_t suffixId;
};
const TypeCase kTypes[] = {
    {"TXT_D900_Collate", 5, &typeid(CStaticText), 0},
    {"PaperGroup", 6, &typeid(CStaticTextWithGroup), 0},
    {"TXT_D900_StapleTitle", 7, &typeid(CStaticTextTitle), 3},
    {"TXT_D900_FoldDescription", 8, &typeid(CStaticTextDescription), 0},
    {"TXT_D900_Template", 32, &typeid(CStaticControl), 3},
    {"CMB_D906_CoverStock", 9, &typeid(CComboBox), 3},
    {"CMB_D906_StampStyle", 10, &typeid(CIconicComboBox), 3},
    {"LST_D901_MediaWeight", 11, &typeid(CListBox), 3},
    {"EDT_D907_Note", 12, &typeid(CEditBox), 3},  // "*InputType:" "Text"
    {"CMB_D907_FavoriteName", 13, &typeid(CEditComboBox), 3},
    {"RBN_D901_BindingSide", 15, &typeid(CRadioButtons), 3},
    {"RBN_D901_Units", 16, &typeid(CRadioButtons_withGroupBox), 0},
    {"CHK_D901_EcoPrint", 18, &typeid(CCheckBox), 0},
    {"SPN_D908_Sheets", 19, &typeid(CSpinEditBox), 3},
    {"TIM_D901_WakeTime", 24, &typeid(CTimeCtrl), 3},
    {"SLD_D901_Darkness", 25, &typeid(CSliderCtrl), 3},
    {"TRE_D901_Settings", 29, &typeid(CTreeView), 3},
    {"StapleNoneRadio", 17, nullptr, 0},
    {"PaperMenu", 26, nullptr, 0},
    {"PaperMenuRestore", 27, nullptr, 0},
    {"PaperMenuSeparator", 28, nullptr, 0},
    {"PaperTreeSize", 30, nullptr, 0},
    {"PaperTreeSizeValue", 31, nullptr, 0},
};

class LayoutTypeTest : public CtrCreatorTest, public ::testing::WithParamInterface<TypeCase> {};

// Also checks that the name, UI info, data manager and dialog passed in can be read back unchanged
// from the new control.
TEST_P(LayoutTypeTest, MakesTheGenericControlOfTheLayoutType) {
  const TypeCase& c = GetParam();
  // Stops here if the layout has changed, so a stale table row is not mistaken for a factory
  // error.
  ASSERT_EQ(m_data.GetLayoutTypeID(c.name), c.layoutType) << "the sample's layout";
  std::unique_ptr<CCtrlBase> control(
      Creator().CreateControl(c.name, m_screen->Dialog(), kBenchTemplate, nullptr));
  if (c.made == nullptr) {
    EXPECT_EQ(control, nullptr);
    return;
  }
  ASSERT_NE(control, nullptr);
  // typeid gives the dynamic class only for a dereferenced polymorphic object, not for a pointer.
  // The comparison is exact, so a class derived from the expected one fails too.
  const CCtrlBase& made = *control;
  EXPECT_EQ(std::type_index(typeid(made)), std::type_index(*c.made));
  EXPECT_EQ(control->GetControlName(), c.name);
  EXPECT_EQ(control->GetUIInfo(), m_info.get());
  EXPECT_EQ(control->GetDataMgr(), &m_data);
  EXPECT_EQ(control->GetDialogWindow(), m_screen->Dialog());
  EXPECT_EQ(control->GetLabelSuffixId(), c.suffixId);
  // Runs for CStaticText and whatever derives from it; for other controls the cast is null and the
  // check is skipped.
  if (auto* text = dynamic_cast<CStaticText*>(control.get())) {
    EXPECT_EQ(text->GetTemplateName(), kBenchTemplate);
  }
}
// The suffix comes from the layout type, such as "Type5", and Google Test needs unique names, so a
// second row with the same layout type would clash.
INSTANTIATE_TEST_SUITE_P(Table, LayoutTypeTest, ::testing::ValuesIn(kTypes),
                         [](const auto& i) { return "Type" + std::to_string(i.param.layoutType); });

// Layout type 12 by the bound feature's "*InputType:".
struct InputTypeCase {
  const char* name;
  const char* inputType;  // of the bound feature; null: none
  const std::type_info* made;
};
// The last two rows both expect null, for different reasons: one feature has an input type that
// gets no edit box, the other has no input type.
const InputTypeCase kInputTypes[] = {
    {"EDT_D907_Note", "Text", &typeid(CEditBox)},
    {"EDT_D908_Copies", "Integer", &typeid(CEditBox_Value)},
    {"EDT_D908_Level", "PickOne", nullptr},
    {"EDT_D908_Units", nullptr, nullptr},
};

class InputTypeTest : public CtrCreatorTest, public ::testing::WithParamInterface<InputTypeCase> {};

TEST_P(InputTypeTest, EditBoxFollowsTheInputType) {
  const InputTypeCase& c = GetParam();
  ASSERT_EQ(m_data.GetLayoutTypeID(c.name), kLayoutEditBox);
  std::string feature;
  ASSERT_TRUE(m_data.GetFeature(c.name, feature));
  std::vector<std::string> values;
  const HRESULT read = m_data.GetFeatureKeywordValue(feature, "*InputType:", values);
  // The two branches check the sample, not the factory. The ASSERT on S_OK comes before front(),
  // which is undefined on an empty vector.
  if (c.inputType == nullptr) {
    EXPECT_TRUE(FAILED(read)) << "the sample's feature has no \"*InputType:\"";
  } else {
    ASSERT_EQ(read, S_OK);
    EXPECT_EQ(values.front(), c.inputType);
  }
  std::unique_ptr<CCtrlBase> control(
      Creator().CreateControl(c.name, m_screen->Dialog(), kBenchTemplate, nullptr));
  if (c.made == nullptr) {
    EXPECT_EQ(control, nullptr);
    return;
  }
  ASSERT_NE(control, nullptr);
  const CCtrlBase& made = *control;
  EXPECT_EQ(std::type_index(typeid(made)), std::type_index(*c.made));
  // Among these rows only the "Integer" one makes a CEditBox_Value, so the scale is checked once.
  if (auto* value = dynamic_cast<CEditBox_Value*>(control.get())) {
    EXPECT_EQ(value->GetScale(), 1);
  }
}
// A null input type is named "None", because a std::string must not be built from a null pointer.
INSTANTIATE_TEST_SUITE_P(Table, InputTypeTest, ::testing::ValuesIn(kInputTypes), [](const auto& i) {
  return std::string(i.param.inputType ? i.param.inputType : "None");
});

TEST_F(CtrCreatorTest, FactoryMadeStaticsWorkOnTheBench) {
  ASSERT_NE(Create("TXT_D900_Collate"), nullptr);
  ASSERT_NE(Create("TXT_D900_FoldDescription"), nullptr);
  EXPECT_EQ(Create("TXT_D900_Missing"), nullptr) << "kept only when Init succeeds";
  m_screen->InitDone();
  EXPECT_EQ(m_screen->ItemText(1407), u"Folded above the middle of the sheet");
}

// --- Menu entries -------------------------------------------------------------------------

struct EntryCase {
  const char* name;
  int32_t layoutType;
  const std::type_info* made;  // null: no entry
  size_t records;              // after Build
};
const EntryCase kEntries[] = {
    {"MN_D900_Button", 26, &typeid(CMenu), 1},       // its own item (children apart)
    {"MI_D900_Tools", 27, &typeid(CMenuAction), 1},  // "*Action:" OpenDialog
    {"MI_D900_Order", 27, &typeid(CMenuItems), 2},   // no "*Action:": one item an option
    {"MS_D900_Lead", 28, &typeid(CMenuSeparator), 1},
    {"MI_D900_Staple", 27, nullptr, 0},  // hidden while Collate is Off
    {"TXT_D900_Collate", 5, nullptr, 0},
    {"PaperTreeSize", 30, nullptr, 0},
};

class MenuEntryTest : public CtrCreatorTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(MenuEntryTest, MakesTheGenericEntryBuilt) {
  const EntryCase& c = GetParam();
  // Fixes the feature state for the whole table: with Collate at "Off" and the constraints
  // updated, the rule that hides MI_D900_Staple is in force before the factory is asked.
  Set("Collate", "Off");
  m_data.UpdateConstraintState();
  ASSERT_EQ(m_data.GetLayoutTypeID(c.name), c.layoutType) << "the sample's layout";
  std::unique_ptr<CMenuEntry> entry(
      Creator().CreateMenuEntry(m_screen->Dialog(), c.layoutType, c.name, 7));
  if (c.made == nullptr) {
    EXPECT_EQ(entry, nullptr);
    return;
  }
  ASSERT_NE(entry, nullptr);
  const CMenuEntry& made = *entry;
  EXPECT_EQ(std::type_index(typeid(made)), std::type_index(*c.made));
  // The 7 passed to the factory must come back as the entry's first command id.
  EXPECT_EQ(entry->GetFirstCommandId(), 7);
  EXPECT_EQ(entry->GetItemRecords().size(), c.records);
}
// Google Test names should hold no underscores, so "MN_D900_Button" becomes "MND900Button".
INSTANTIATE_TEST_SUITE_P(Table, MenuEntryTest, ::testing::ValuesIn(kEntries), [](const auto& i) {
  std::string n;
  for (const char* p = i.param.name; *p != 0; ++p)
    if (*p != '_') n += *p;
  return n;
});

// The counterpart of the hidden row in the table: the same item, now with Collate "On", yields an
// entry.
TEST_F(CtrCreatorTest, StapleItemComesBackWithItsFeature) {
  Set("Collate", "On");
  m_data.UpdateConstraintState();
  std::unique_ptr<CMenuEntry> entry(
      Creator().CreateMenuEntry(m_screen->Dialog(), kLayoutMenuItem, "MI_D900_Staple", 1));
  // A dynamic_cast of null is null, so this one check covers both a missing entry and a wrong
  // class before entry is used.
  ASSERT_NE(dynamic_cast<CMenuItems*>(entry.get()), nullptr);
  // Ids start at 1 and the three options take 1, 2 and 3, which leaves 4 as the next free one.
  EXPECT_EQ(entry->GetNextCommandId(), 4) << "None, TopLeft, DualLeft";
}

}  // namespace
}  // namespace ctrcreator_test
