// tests/pf/ui/featurecontrols/fc_units_test.cpp - unit and margin-shift controls
// The unit decorators' verdicts as one table over the wrapped handler; on the print-position
// dialog (1812) the unit buttons and texts hidden while the position is not adjusted and the
// defaults button that keeps the position picture; on the tab-margin-shift dialog (1813) the
// page templates' unit and value, the greyed custom controls and the combo box's writes.
#include "qvui/featurecontrols/fc_buttons.h"
#include "qvui/featurecontrols/fc_combos.h"
#include "qvui/featurecontrols/fc_decorators.h"
#include "qvui/featurecontrols/fc_edits.h"
#include "qvui/featurecontrols/fc_radios.h"
#include "qvui/featurecontrols/fc_statics.h"

#include "control_bench.h"
#include "qvpf/cst.h"

#include "host/window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace fc_units_test {
namespace {

using namespace Qvpf;

constexpr int kPrintPositionDialog = 1812, kTabShiftDialog = 1813;
constexpr int kUnitsLabel = 4260, kUnitMm = 4261, kUnitInch = 4262, kLeftRightUnit = 4255,
              kUpDownUnit = 4259;
constexpr int kShiftKind = 4271, kTabUnitMm = 4273, kTabUnitInch = 4274, kTabValue = 4276,
              kTabValueSpin = 4277, kTabUnitText = 4278;

/// Answers one state for every feature.
class FixedStateHandler : public CCstHandler_Override {
 public:
  // The base gets no wrapped handler, since the one call the tests make is answered here. Any
  // other call would go to the base with nothing behind it.
  FixedStateHandler() : CCstHandler_Override(nullptr) {}
  int32_t GetFeatureState(const char*) override { return state; }
  int32_t state = kCstNormal;
};

class UnitsTest : public pftest::ControlBenchTest {
 protected:
  void Set(const char* feature, const char* option) {
    ASSERT_EQ(m_data.SetOptionString(feature, option), S_OK) << feature;
  }
  void SetInt(const char* feature, int32_t value) {
    ASSERT_EQ(m_data.SetOptionInt(feature, value), S_OK) << feature;
  }
  // The result is not checked: a read that leaves the variable alone gives -1, a value no test
  // here expects.
  int32_t Int(const char* feature) {
    int32_t value = -1;
    m_data.GetOptionInt(feature, value);
    return value;
  }
  // IsWindowVisible also looks at the parents, so a control counts as shown only while its dialog
  // is visible.
  bool Shown(int id) { return IsWindowVisible(m_screen->Item(id)) != FALSE; }
  bool Enabled(int id) { return IsWindowEnabled(m_screen->Item(id)) != FALSE; }
  bool Checked(int id) {
    return SendMessageW(m_screen->Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
  }
};

// --- Verdicts
// --------------------------------------------------------------------------------------

struct VerdictCase {
  const char* name;
  // Makes the decorator under test over a wrapped handler. It is a function because the rows name
  // different classes and one table has to hold them all.
  std::function<std::unique_ptr<ICstHandler>(ICstHandler*, IDataMgr*)> make;
  const char* feature;  // the setting the verdict reads
  const char* value;
  int32_t state;  // with the wrapped handler answering kCstNormal
};

template <class T>
std::function<std::unique_ptr<ICstHandler>(ICstHandler*, IDataMgr*)> Maker() {
  return [](ICstHandler* h, IDataMgr* d) { return std::make_unique<T>(h, d); };
}

// Two kinds of decorator are listed. Some step in for one value: "NotAdjust" hides and a centre
// margin of "Off" greys. Others step in unless one value is set: the units stay grey without
// "Booklet" and the shift controls without "Custom". Where a decorator does not step in, the
// wrapped handler's state comes through.
const VerdictCase kVerdicts[] = {
    {"PositionNotAdjusted", Maker<CCstHandler_PrintPositionUnits>(), "PrintPosition", "NotAdjust",
     kCstHide},
    {"PositionAdjusted", Maker<CCstHandler_PrintPositionUnits>(), "PrintPosition", "Adjust",
     kCstNormal},
    {"FinishingNoBooklet", Maker<CCstHandler_BookletFinishingUnits>(), "PageLayout", "None",
     kCstDimOut},
    {"FinishingBooklet", Maker<CCstHandler_BookletFinishingUnits>(), "PageLayout", "Booklet",
     kCstNormal},
    {"CreationNoBooklet", Maker<CCstHandler_BookletCreationUnits>(), "PageLayout", "Poster",
     kCstDimOut},
    {"FinishingTextNoMargin", Maker<CCstHandler_BookletFinishingUnitsText>(), "CenterMargin", "Off",
     kCstDimOut},
    {"CreationTextMargin", Maker<CCstHandler_BookletCreationUnitsText>(), "CenterMargin", "On",
     kCstNormal},
    {"TabShiftCustom", Maker<CCstHandler_TabMarginShift>(), "TabMarginShift", "Custom", kCstNormal},
    {"TabShiftTemplate", Maker<CCstHandler_TabMarginShift>(), "TabMarginShift", "LetterTemplate",
     kCstDimOut},
    {"TabShiftNone", Maker<CCstHandler_TabMarginShift>(), "TabMarginShift", "NoShift", kCstDimOut},
    {"GraphicsGeneral", Maker<CCstHandler_GraphicsMode>(), "GraphicsMode", "General", kCstHide},
    {"GraphicsExpert", Maker<CCstHandler_GraphicsMode>(), "GraphicsMode", "Expert", kCstNormal},
};

class VerdictTest : public UnitsTest, public ::testing::WithParamInterface<VerdictCase> {};

TEST_P(VerdictTest, OverridesTheWrappedStateOnlyForItsValue) {
  const VerdictCase& c = GetParam();
  Set(c.feature, c.value);
  // Declared before the decorator that points to it, so it is destroyed after it.
  FixedStateHandler wrapped;
  std::unique_ptr<ICstHandler> handler = c.make(&wrapped, &m_data);
  EXPECT_EQ(handler->GetFeatureState("Units"), c.state);
  // Where the verdict is the wrapped state, a hidden feature stays hidden.
  wrapped.state = kCstHide;
  // With the wrapped state now kCstHide, "PositionAdjusted" passes it on and answers kCstHide,
  // while "TabShiftNone" still answers kCstDimOut: a verdict of its own replaces even a hidden
  // state.
  EXPECT_EQ(handler->GetFeatureState("Units"), c.state == kCstNormal ? kCstHide : c.state);
}

INSTANTIATE_TEST_SUITE_P(Decorators, VerdictTest, ::testing::ValuesIn(kVerdicts),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(UnitsTest, OtherValuesGiveTheirOwnVerdicts) {
  FixedStateHandler wrapped;
  // kCstShow differs from the states the decorators give themselves, so getting it back proves
  // that the wrapped answer came through. An unknown value is not "NotAdjust" or "Off", so those
  // decorators pass the state on; nor is it "Custom" or "Booklet", so those answer kCstDimOut.
  wrapped.state = kCstShow;
  auto* data = static_cast<IDataMgr*>(&m_data);
  for (const char* f : {"TabMarginShift", "PrintPosition", "CenterMargin", "PageLayout"})
    ASSERT_EQ(m_data.SetOptionString(f, "(none)"), S_OK);
  // Values that are no option of theirs count as any other value.
  EXPECT_EQ(CCstHandler_TabMarginShift(&wrapped, data).GetFeatureState("Units"), kCstDimOut);
  EXPECT_EQ(CCstHandler_PrintPositionUnits(&wrapped, data).GetFeatureState("Units"), kCstShow);
  EXPECT_EQ(CCstHandler_BookletFinishingUnitsText(&wrapped, data).GetFeatureState("Units"),
            kCstShow);
  EXPECT_EQ(CCstHandler_BookletFinishingUnits(&wrapped, data).GetFeatureState("Units"), kCstDimOut);
}

// --- Print position
// --------------------------------------------------------------------------------

TEST_F(UnitsTest, NotAdjustedPositionHidesTheUnitButtonsAndTexts) {
  MakeSheet(kSheetKindDocument, true, kPrintPositionDialog);
  Set("PrintPosition", "NotAdjust");
  ASSERT_NE(Add<CRadioButtons_PrintPositionUnits>("RBN_D024_Units"), nullptr);
  ASSERT_NE(
      Add<CStaticText_PrintPositionUnits>("TXT_D024_LeftRightShift", "DLG_D024_PrintPosition"),
      nullptr);
  ASSERT_NE(Add<CStaticText_PrintPositionUnits>("TXT_D024_UpDownShift", "DLG_D024_PrintPosition"),
            nullptr);
  m_screen->InitDone();
  m_screen->Refresh();
  // Three controls govern five windows: the radio control takes the label along with its two
  // buttons.
  for (int id : {kUnitsLabel, kUnitMm, kUnitInch, kLeftRightUnit, kUpDownUnit})
    EXPECT_FALSE(Shown(id)) << id;
  Set("PrintPosition", "Adjust");
  m_screen->Refresh();
  for (int id : {kUnitsLabel, kUnitMm, kUnitInch, kLeftRightUnit, kUpDownUnit}) {
    EXPECT_TRUE(Shown(id)) << id;
    EXPECT_TRUE(Enabled(id)) << id;
  }
}

TEST_F(UnitsTest, PrintPositionDefaultsKeepThePositionPicture) {
  MakeSheet(kSheetKindDocument, true, kPrintPositionDialog);
  // Three values away from the defaults "NotAdjust", 0 and "Center", so a reset is visible in
  // each.
  Set("PrintPosition", "Adjust");
  SetInt("LeftRightShift", 120);
  Set("PrintPositionBitmap", "Shifted");
  CButton_PrintPosition_Default button(m_info.get(), &m_data, m_screen->Dialog(),
                                       "BTN_D024_Defaults", "DLG_D024_PrintPosition");
  button.ResetToDefault();
  EXPECT_EQ(Current("PrintPosition"), "NotAdjust");
  EXPECT_EQ(Int("LeftRightShift"), 0);
  EXPECT_EQ(Current("PrintPositionBitmap"), "Shifted");
  // The plain defaults button resets it with the rest of the screen.
  CButton plain(m_info.get(), &m_data, m_screen->Dialog(), "BTN_D024_Defaults",
                "DLG_D024_PrintPosition");
  // Both buttons have the same control name and dialog, so the different outcome comes from the
  // class alone.
  plain.ResetToDefault();
  EXPECT_EQ(Current("PrintPositionBitmap"), "Center");
}

// --- Tab margin shift
// ------------------------------------------------------------------------------

class TabMarginShiftTest : public UnitsTest {
 protected:
  void SetUp() override {
    UnitsTest::SetUp();
    // An assertion that fails in the base SetUp leaves just that function, so the failure has to
    // be looked for here before the sheet is made.
    if (HasFatalFailure()) return;
    MakeSheet(kSheetKindDocument, true, kTabShiftDialog);
  }
  void AddAll() {
    ASSERT_NE(Add<CComboBox_TabMarginShift>("CMB_D046_TabMarginShift"), nullptr);
    ASSERT_NE(Add<CRadioButtons_TabMarginShiftUnits>("RBN_D046_Units"), nullptr);
    ASSERT_NE(
        Add<CSpinEditBox_TabMarginShiftValue>("SPN_D046_TabMarginShiftValue", int16_t{1}, 10, true),
        nullptr);
    ASSERT_NE(Add<CStaticText_TabMarginShiftUnitsText>("TXT_D046_TabMarginShiftUnit",
                                                       "DLG_D046_TabMarginShift"),
              nullptr);
    // Comes last, once the combo box, buttons, value and unit text are all on the dialog.
    m_screen->InitDone();
  }
};

TEST_F(TabMarginShiftTest, TemplatesBringTheirUnitAndValueAndGreyTheRest) {
  struct Case {
    const char* shift;
    const char* unit;  // "MeasureUnits" after the refresh
    int32_t value;     // "TabMarginShiftValue" after the refresh
    bool enabled;
  };
  // The order matters, because each row starts from what the previous one left. "NoShift" keeps
  // the Inches of "LetterTemplate" and writes 0; "A4Template" then writes Millimeter and 127;
  // "Custom" writes nothing and so shows those two again.
  const Case cases[] = {
      {"LetterTemplate", "Inches", 127, false},
      {"NoShift", "Inches", 0, false},  // the unit stays
      {"A4Template", "Millimeter", 127, false},
      {"Custom", "Millimeter", 127, true},  // unit and value untouched
  };
  // 55 is no template's value, so the 127 of the first row must have been written by the refresh.
  SetInt("TabMarginShiftValue", 55);
  AddAll();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shift);
    Set("TabMarginShift", c.shift);
    m_screen->Refresh();
    EXPECT_EQ(Current("MeasureUnits"), c.unit);
    EXPECT_EQ(Int("TabMarginShiftValue"), c.value);
    // Both buttons are asked, so one that stays checked beside the other is caught.
    EXPECT_EQ(Checked(kTabUnitInch), std::string(c.unit) == "Inches");
    EXPECT_EQ(Checked(kTabUnitMm), std::string(c.unit) == "Millimeter");
    // Greyed means still visible, so both states are checked.
    for (int id : {kTabUnitMm, kTabUnitInch, kTabValue, kTabValueSpin, kTabUnitText}) {
      EXPECT_TRUE(Shown(id)) << id;
      EXPECT_EQ(Enabled(id), c.enabled) << id;
    }
  }
  // The box that picks the template stays enabled; greyed with the others, it would leave the user
  // no way back to "Custom".
  EXPECT_TRUE(Enabled(kShiftKind));
}

TEST_F(TabMarginShiftTest, CustomKeepsWhatTheUserSet) {
  AddAll();
  Set("TabMarginShift", "Custom");
  Set("MeasureUnits", "Inches");
  // 42 is neither 0 nor 127, the values the other choices write.
  SetInt("TabMarginShiftValue", 42);
  m_screen->Refresh();
  // A second pass shows that repeating the refresh does not change the values either.
  m_screen->Refresh();
  EXPECT_EQ(Current("MeasureUnits"), "Inches");
  EXPECT_EQ(Int("TabMarginShiftValue"), 42);
}

TEST_F(TabMarginShiftTest, ChoosingATemplateWritesItsValueAtOnce) {
  AddAll();
  Set("TabMarginShift", "Custom");
  SetInt("TabMarginShiftValue", 42);
  m_screen->Refresh();
  // Clears the counts of the setup, so a write found below comes from this choice.
  m_data.directWrites.clear();
  ASSERT_TRUE(host::choose(m_screen->Item(kShiftKind), 2));  // A4Template
  EXPECT_EQ(Current("TabMarginShift"), "A4Template");
  EXPECT_EQ(Int("TabMarginShiftValue"), 127) << "before any refresh";
  const int written = m_data.directWrites["TabMarginShiftValue"];
  EXPECT_GE(written, 1);
  SetInt("TabMarginShiftValue", 3);                          // as a stale value
  // The selected item does not change, yet the choice must write again; reacting to changes alone
  // would leave the 3.
  ASSERT_TRUE(host::choose(m_screen->Item(kShiftKind), 2));  // picked again
  EXPECT_EQ(Int("TabMarginShiftValue"), 127) << "its action runs again";
  ASSERT_TRUE(host::choose(m_screen->Item(kShiftKind), 0));  // NoShift
  EXPECT_EQ(Int("TabMarginShiftValue"), 0);
}

}  // namespace
}  // namespace fc_units_test
