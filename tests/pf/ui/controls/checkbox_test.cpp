// tests/pf/ui/controls/checkbox_test.cpp - check boxes and the list-view base on the bench
// The state option of "Off"/"On" and "True"/"False" boxes, a click the rules refuse (the
// rule's message shown, the box clear again after the refresh), the label in the box, and
// the list view's narrow change flags.
#include "qvui/controls/checkbox.h"

#include "control_bench.h"
#include "qvui/controls/dspinfo.h"
#include "qvui/controls/listview.h"

#include "host/messagebox.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <string>

namespace checkbox_test {
namespace {

using namespace Qvpf;

constexpr int kChoiceBench = 1401;

class CheckBoxTest : public pftest::ControlBenchTest {
 protected:
  void SetUp() override {
    ControlBenchTest::SetUp();
    if (HasFatalFailure()) return;
    MakeSheet(kSheetKindDocument, true, kChoiceBench);
  }
  bool Checked(int id) { return IsDlgButtonChecked(m_screen->Dialog(), id) == BST_CHECKED; }
};

struct BoxCase {
  const char* name;
  const char* control;
  int id;
  const char* feature;
  const char* on;
  const char* off;
  uint32_t onIndex, offIndex;  // "Off", "On" and "True", "False": both orders
};
const BoxCase kBoxes[] = {
    {"OffOn", "CHK_D901_EcoPrint", 1430, "EcoPrint", "On", "Off", 1, 0},
    {"TrueFalse", "CHK_D901_SkipBlankPages", 1431, "OmitBlankPages", "True", "False", 0, 1},
};

class CheckBoxStateTest : public CheckBoxTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(CheckBoxStateTest, BoxIsSetExactlyWhileTheOnOptionIsCurrent) {
  const BoxCase& c = GetParam();
  auto* box = dynamic_cast<CCheckBox*>(Create(c.control));
  ASSERT_NE(box, nullptr);
  m_screen->InitDone();
  EXPECT_EQ(box->FindStateOption(true), c.onIndex);
  EXPECT_EQ(box->FindStateOption(false), c.offIndex);
  EXPECT_FALSE(Checked(c.id)) << "starts at the off option";
  ASSERT_TRUE(host::click(m_screen->Item(c.id)));
  EXPECT_EQ(Current(c.feature), c.on);
  EXPECT_TRUE(Checked(c.id));
  Set(c.feature, c.off);
  m_screen->Refresh();
  EXPECT_FALSE(Checked(c.id));
  Set(c.feature, c.on);
  m_screen->Refresh();
  EXPECT_TRUE(Checked(c.id));
  ASSERT_TRUE(host::click(m_screen->Item(c.id)));
  EXPECT_EQ(Current(c.feature), c.off);
}
INSTANTIATE_TEST_SUITE_P(Table, CheckBoxStateTest, ::testing::ValuesIn(kBoxes),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(CheckBoxTest, LabelGoesIntoTheBoxItself) {
  auto* box = dynamic_cast<CCheckBox*>(Create("CHK_D901_EcoPrint"));
  ASSERT_NE(box, nullptr);
  m_screen->InitDone();
  EXPECT_EQ(m_screen->ItemText(1430), u"Save Toner(&S)") << "suffix 0: no colon";
  EXPECT_EQ(box->GetButtonWindow(), m_screen->Item(1430));
  EXPECT_EQ(CCtrlBase::SharedTitleFont(), nullptr) << "the box keeps its font";
}

TEST_F(CheckBoxTest, RefusedClickShowsTheRulesMessageAndTheRefreshClearsTheBox) {
  Set("FoldPosition", "Left");  // refuses EcoPrint On
  ASSERT_NE(Create("CHK_D901_EcoPrint"), nullptr);
  m_screen->InitDone();
  m_screen->Refresh();
  host::queueMessageBoxAnswer(IDOK);
  const int before = m_screen->RefreshPasses();
  ASSERT_TRUE(host::click(m_screen->Item(1430)));
  const auto boxes = host::messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].owner, m_screen->Dialog());
  EXPECT_EQ(boxes[0].caption, u"Settings Conflict");
  EXPECT_EQ(Current("EcoPrint"), "Off");
  EXPECT_EQ(m_screen->RefreshPasses() - before, 1);
  EXPECT_FALSE(Checked(1430)) << "put back by the refresh";
}

// --- The list-view base ------------------------------------------------------------------------

TEST_F(CheckBoxTest, ListViewReportsOnlyRebindingAndDisplayState) {
  // Bound to the list's feature: the option states change under the rules, but a list
  // view never reads them again.
  auto* view = Add<CListView>("LST_D901_MediaWeight", 3);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetChangeFlags(), kChangeFeature);
  EXPECT_EQ(view->GetChangeFlags(), 0);
  Set("BenchLevel", "Mixed");
  m_data.UpdateConstraintState();
  EXPECT_EQ(view->GetChangeFlags(), 0) << "option states are not looked at";
  CMsgInfo message(WM_NOTIFY, 0, 0, m_screen->Dialog());
  EXPECT_EQ(view->OnClick(message), TRUE);
  EXPECT_EQ(view->OnDblClk(message), TRUE);
  EXPECT_EQ(view->OnItemChanged(message), TRUE);
}

}  // namespace
}  // namespace checkbox_test
