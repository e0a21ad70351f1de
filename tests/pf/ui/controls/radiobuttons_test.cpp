// tests/pf/ui/controls/radiobuttons_test.cpp - radio-button groups on the choice bench
// The buttons' states by the option rules, a click selecting the option of the checked
// button (also behind a hidden one) with one refresh, an unavailable group, the unit group
// set back to its default, the buttons' tips and help topics, and the edges of the
// current index.
#include "qvui/controls/radiobuttons.h"

#include "control_bench.h"
#include "qvui/controls/dspinfo.h"

#include "host/htmlhelp.h"
#include "host/messagebox.h"
#include "host/system.h"
#include "host/window.h"
#include "win/system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace radiobuttons_test {
namespace {

using namespace Qvpf;

constexpr int kChoiceBench = 1401;
// The buttons in the order of the options they stand for: the first option belongs to kLeft, the
// third to kRight.
constexpr int kLeft = 1421, kTop = 1422, kRight = 1423;

// A test sets the options first and then opens the group, so that the first refresh already shows
// them.
class RadioButtonsTest : public pftest::ControlBenchTest {
 protected:
  void SetUp() override {
    ControlBenchTest::SetUp();
    if (HasFatalFailure()) return;
    MakeSheet(kSheetKindDocument, true, kChoiceBench);
  }
  /// The binding-side group as the screen makes it, filled and refreshed.
  CRadioButtons* OpenGroup() {
    // The cast gives null both when the screen made no control and when it made one of another
    // class, so callers check the result before they use it.
    auto* group = dynamic_cast<CRadioButtons*>(Create("RBN_D901_BindingSide"));
    if (group == nullptr) return nullptr;
    m_screen->InitDone();
    // The group reads its buttons at its first update, not when it is created. Until then its list
    // of buttons is empty.
    m_screen->Refresh();
    return group;
  }
  // IsWindowVisible also asks the parent windows, so a button counts as shown only while the
  // dialog itself is visible.
  bool Shown(int id) { return IsWindowVisible(m_screen->Item(id)) != FALSE; }
  bool Enabled(int id) { return IsWindowEnabled(m_screen->Item(id)) != FALSE; }
  bool Checked(int id) { return IsDlgButtonChecked(m_screen->Dialog(), id) == BST_CHECKED; }
};

TEST_F(RadioButtonsTest, ButtonsCarryTheOptionTextsAndTheCurrentOneIsChecked) {
  Set("BindingSide", "Top");
  ASSERT_NE(OpenGroup(), nullptr);
  EXPECT_EQ(m_screen->ItemText(1420), u"Binding Side:") << "label with suffix 3";
  EXPECT_EQ(m_screen->ItemText(kLeft), u"&Left");
  // The blank before the mark comes from the option text and stays on the button. Only the tip
  // drops it.
  EXPECT_EQ(m_screen->ItemText(kTop), u" &Top");
  EXPECT_EQ(m_screen->ItemText(kRight), u"&Right");
  EXPECT_FALSE(Checked(kLeft));
  EXPECT_TRUE(Checked(kTop));
  EXPECT_FALSE(Checked(kRight));
  Set("BindingSide", "Right");
  m_screen->Refresh();
  EXPECT_FALSE(Checked(kTop));
  EXPECT_TRUE(Checked(kRight));
}

struct StateCase {
  const char* level;  // BenchLevel, which switches the option rules
  bool shown[3];
  bool enabled[3];
};
// A hidden option also disables its button, so that it cannot be reached by its access key.
// "Mixed" greys the second button and hides the third.
const StateCase kStates[] = {
    {"Normal", {true, true, true}, {true, true, true}},
    {"DimSecond", {true, true, true}, {true, false, true}},
    {"HideSecond", {true, false, true}, {true, false, true}},
    {"Mixed", {true, true, false}, {true, false, false}},
};

class RadioStateTest : public RadioButtonsTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(RadioStateTest, EachButtonShowsItsOptionsState) {
  const StateCase& c = GetParam();
  Set("BenchLevel", c.level);
  ASSERT_NE(OpenGroup(), nullptr);
  const int ids[] = {kLeft, kTop, kRight};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Shown(ids[i]), c.shown[i]) << "button " << i;
    EXPECT_EQ(Enabled(ids[i]), c.enabled[i]) << "button " << i;
  }
}
INSTANTIATE_TEST_SUITE_P(Table, RadioStateTest, ::testing::ValuesIn(kStates),
                         [](const auto& i) { return std::string(i.param.level); });

struct ClickCase {
  const char* name;
  const char* level;
  int button;
  const char* selected;
};
// The HideFirst row tells a button's place from its place among the visible ones: kRight is then
// the second visible button, but must still select the third option, "Right".
const ClickCase kClicks[] = {
    {"ThirdOfThree", "Normal", kRight, "Right"},
    {"ThirdBehindHiddenFirst", "HideFirst", kRight, "Right"},
    {"SecondOfThree", "Normal", kTop, "Top"},
};

class RadioClickTest : public RadioButtonsTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(RadioClickTest, ClickSelectsTheOptionOfTheButtonWithOneRefresh) {
  const ClickCase& c = GetParam();
  Set("BenchLevel", c.level);
  // Moves the current option off the first one, which this level hides, so that the group opens
  // with a visible button checked.
  if (std::string(c.level) == "HideFirst") Set("BindingSide", "Top");
  ASSERT_NE(OpenGroup(), nullptr);
  const int before = m_screen->RefreshPasses();
  ASSERT_TRUE(host::click(m_screen->Item(c.button)));
  EXPECT_EQ(Current("BindingSide"), c.selected);
  EXPECT_EQ(m_screen->RefreshPasses() - before, 1) << "one WM_APP+1 for the click";
  EXPECT_TRUE(Checked(c.button));
}
INSTANTIATE_TEST_SUITE_P(Table, RadioClickTest, ::testing::ValuesIn(kClicks),
                         [](const auto& i) { return std::string(i.param.name); });

// The screen gets no control back, yet the buttons exist in the dialog template. Creation itself
// has to hide and disable them, since no later refresh would reach a group that was not kept.
TEST_F(RadioButtonsTest, UnavailableGroupHidesAndDisablesEveryButton) {
  EXPECT_EQ(Create("RBN_D901_Missing"), nullptr) << "not kept";
  for (int id : {1428, 1429}) {
    EXPECT_FALSE(Shown(id)) << id;
    EXPECT_FALSE(Enabled(id)) << id;
  }
}

struct UnitCase {
  const char* name;
  const char* before;
  int writes;
};
// A metric user: the binding unit's default is "Millimeter", its first option.
const UnitCase kUnits[] = {{"NotAtDefault", "Inches", 1}, {"AtDefault", "Millimeter", 0}};

class RadioUnitsTest : public RadioButtonsTest, public ::testing::WithParamInterface<UnitCase> {};

TEST_P(RadioUnitsTest, UnitGroupShowsTheDefaultAndWritesOnlyOnADifference) {
  const UnitCase& c = GetParam();
  // "0" stands for the metric system. It has to be set before the default is read and before the
  // group is made, because the default unit depends on it.
  host::setLocaleInfo(LOCALE_IMEASURE, u"0");
  std::vector<std::string> defaults;
  // Makes sure of the default that both rows build on. With another default the expected write
  // counts would mean nothing.
  ASSERT_EQ(m_data.GetFeatureKeywordValue("PerfectBindingUnits", "DefaultOption", defaults), S_OK);
  ASSERT_EQ(defaults, std::vector<std::string>{"Millimeter"});
  Set("PerfectBindingUnits", c.before);
  // Read after the Set above, so that only writes made by the group itself are counted.
  const int before = m_data.directWrites["PerfectBindingUnits"];
  // The group goes back to the default while it is being added, so the write is already visible
  // before InitDone and any refresh.
  auto* units = Add<CRadioButtons_Units>("RBN_D901_Units", 0);
  ASSERT_NE(units, nullptr);
  EXPECT_EQ(m_data.directWrites["PerfectBindingUnits"] - before, c.writes);
  EXPECT_EQ(Current("PerfectBindingUnits"), "Millimeter");
  m_screen->InitDone();
  EXPECT_EQ(m_screen->ItemText(1426), u"&Millimetres");
  EXPECT_TRUE(Checked(1426));
  EXPECT_FALSE(Checked(1427));
  EXPECT_TRUE(host::messageBoxes().empty()) << "no constraint pass";
  // The null argument shows that the repeated call returns before it needs its parameter. The
  // count below proves that it does not write again either.
  EXPECT_TRUE(units->Init(nullptr)) << "a second Init answers at once";
  EXPECT_EQ(m_data.directWrites["PerfectBindingUnits"] - before, c.writes);
}
INSTANTIATE_TEST_SUITE_P(Table, RadioUnitsTest, ::testing::ValuesIn(kUnits),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(RadioButtonsTest, ButtonTipIsItsOptionTextWithoutMarksAndBlanks) {
  ASSERT_NE(OpenGroup(), nullptr);
  EXPECT_EQ(host::showTip(m_screen->Item(kTop)), u"Top");
  EXPECT_EQ(host::showTip(m_screen->Item(kLeft)), u"Left");
}

// A text that does not fit the notification's buffer: 78 letters, then a surrogate pair.
class LongTextRadioButtons : public CRadioButtons {
 public:
  using CRadioButtons::CRadioButtons;
  // Replaces the text of every button whatever its option says. The pair takes two UTF-16 units,
  // at index 78 and 79.
  std::u16string& SelectTextForControl(std::u16string& out, const std::u16string&) override {
    out = std::u16string(78, u'a') + u"\U0001F600" + u"tail";
    return out;
  }
};

// The buffer has 80 units, one of them for the closing zero, which leaves 79. After the 78 letters
// one unit is free, enough for only half of the pair, so the cut goes back to 78.
TEST_F(RadioButtonsTest, LongTipIsCutBeforeASurrogatePairIsSplit) {
  auto* group = Add<LongTextRadioButtons>("RBN_D901_BindingSide", 3);
  ASSERT_NE(group, nullptr);
  m_screen->InitDone();
  NMTTDISPINFOW request{};
  request.hdr.hwndFrom = nullptr;
  // The tip's tool is named by its window handle, not by a control id, so the group has to find
  // the button through the handle.
  request.hdr.idFrom = reinterpret_cast<UINT_PTR>(m_screen->Item(kLeft));
  request.hdr.code = TTN_GETDISPINFOW;
  CMsgInfo message(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&request), m_screen->Dialog());
  EXPECT_EQ(group->OnGetToolTipText(message), 0);
  // The text must lie in the request's own buffer. A pointer to a local string of the handler
  // would be dead by the time the tip is drawn.
  ASSERT_EQ(request.lpszText, request.szText);
  EXPECT_EQ(std::u16string(request.szText), std::u16string(78, u'a'))
      << "the pair at 79 and 80 would not fit whole";
}

TEST_F(RadioButtonsTest, HelpOfAButtonShowsItsOwnTopicElseTheGroups) {
  auto* group = OpenGroup();
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(group->IsControlId(kRight));
  EXPECT_TRUE(group->IsControlWindow(m_screen->Item(kTop)));
  // Neither 0 nor null names a button. If they matched, the group would claim messages that belong
  // to no control.
  EXPECT_FALSE(group->IsControlId(0));
  EXPECT_FALSE(group->IsControlWindow(nullptr));
  const std::u16string file = SampleHelpFile();
  ASSERT_TRUE(host::help(m_screen->Item(kLeft)));
  ASSERT_TRUE(host::help(m_screen->Item(kRight)));
  const auto calls = host::htmlHelpCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].file, file + u"::binding_left.htm") << "the button's own topic";
  EXPECT_EQ(calls[1].file, file + u"::binding.htm") << "the group's";
}

// Three buttons have the indexes 0 to 2, so 3 is the first one past the end. The button checked
// before must be cleared too, not just left as it was.
TEST_F(RadioButtonsTest, CurrentIndexPastTheButtonsChecksNone) {
  Set("BindingSide", "Top");
  auto* group = OpenGroup();
  ASSERT_NE(group, nullptr);
  ASSERT_TRUE(Checked(kTop));
  group->GetDspInfo()->SetCurrentIndex(3);
  group->UpdateState();
  EXPECT_FALSE(Checked(kLeft));
  EXPECT_FALSE(Checked(kTop));
  EXPECT_FALSE(Checked(kRight));
}

// Neither InitDone nor Refresh is called, so the list of buttons is still empty when an update and
// a click arrive.
TEST_F(RadioButtonsTest, GroupWithoutButtonsDoesNothing) {
  Set("BindingSide", "Right");
  // Before its first update the group has read no buttons.
  auto* group = Add<CRadioButtons>("RBN_D901_BindingSide", 3);
  ASSERT_NE(group, nullptr);
  ASSERT_TRUE(group->GetButtons().empty());
  group->UpdateState();
  // A click as the dialog gets it: the button's id in the low word, the notification in the high
  // word, and the button's window in the last parameter.
  CMsgInfo click(WM_COMMAND, static_cast<WPARAM>(kLeft) | (static_cast<WPARAM>(BN_CLICKED) << 16),
                 reinterpret_cast<LPARAM>(m_screen->Item(kLeft)), m_screen->Dialog());
  EXPECT_EQ(group->OnCommand(click), 0);
  // With no button found there is no option to select, so no refresh may be asked for and the
  // setting stays at "Right".
  EXPECT_FALSE(click.IsUpdatePosted());
  EXPECT_EQ(Current("BindingSide"), "Right");
}

}  // namespace
}  // namespace radiobuttons_test
