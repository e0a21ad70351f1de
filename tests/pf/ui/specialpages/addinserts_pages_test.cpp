// tests/pf/ui/specialpages/addinserts_pages_test.cpp - the page list of Add Inserts
// A scripted user on the sample's Add Inserts template (dialog 1843: the insert position,
// the page list, OK and Cancel): typing enables OK and emptying disables it while the
// inserts go after pages, choosing "Before" empties the list and "InsertPages" and needs
// no list, and in multi-edit the position and the list are disabled; a golden picture at
// 96 dpi. After a reviewed change of the looks the golden is written again with
//   QV_WRITE_GOLDENS=tests/fixtures/pictures build/dev/tests/pf/ui/ui_tests
//   --gtest_filter='*AddInsertsGolden*'
#include "qvui/controls/dspinfo.h"
#include "qvui/featurecontrols/fc_combos.h"
#include "qvui/specialpages/editbox_pages.h"
#include "qvui/specialpages/sp_listviewdisplayinfo.h"

#include "control_bench.h"
#include "golden_picture.h"
#include "qvpf/datamgr.h"
#include "win/error.h"
#include "win/user.h"

#include "host/messagebox.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace addinserts_pages_test {
namespace {

using namespace Qvpf;

constexpr int kAddInserts = 1843;
constexpr int kPosition = 4451;
constexpr int kPagesEdit = 4453;
constexpr int kCancel = 2;

class AddInsertsPagesTest : public pftest::ControlBenchTest {
 protected:
  void SetUp() override {
    ControlBenchTest::SetUp();
    if (HasFatalFailure()) return;
    MakeSheet(kSheetKindDocument, true, kAddInserts);
    Set("IsOpenAddInsertsDialog", "True");
    Set("InsertOptions", "After");
  }
  void TearDown() override {
    DestroySPDisplayInfoMap();
    ControlBenchTest::TearDown();
  }
  void Set(const char* feature, const char* option) {
    ASSERT_EQ(m_data.SetOptionString(feature, option), S_OK) << feature;
  }
  std::u16string Pages() {
    std::u16string value;
    EXPECT_EQ(m_data.GetOptionWide("InsertPages", value), S_OK);
    return value;
  }
  /// The position, the page list and OK as the dialog makes them, ready.
  CEditBox_Pages* MakeControls() {
    m_position = Add<CComboBox_InsertOptions>("CMB_D036_InsertOptions");
    auto* box = Add<CEditBox_Pages>("EDT_D036_InsertPages");
    m_ok = Add<CButton_AddSPPages>("BTN_D036_OK", "DLG_D036_AddInserts");
    m_screen->InitDone();
    m_screen->Refresh();
    host::pump();
    return box;
  }
  bool OkEnabled() { return IsWindowEnabled(m_screen->Item(IDOK)) != FALSE; }
  /// The position's item of option \p option.
  int PositionIndex(const char16_t* option) {
    const LRESULT index = SendMessageW(m_screen->Item(kPosition), CB_FINDSTRINGEXACT,
                                       static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(option));
    EXPECT_NE(index, CB_ERR) << "no item for the option";
    return static_cast<int>(index);
  }

  CComboBox_InsertOptions* m_position = nullptr;
  CButton_AddSPPages* m_ok = nullptr;
};

TEST_F(AddInsertsPagesTest, TypingEnablesOkAndEmptyingDisablesItWhileInsertsGoAfterPages) {
  CEditBox_Pages* box = MakeControls();
  ASSERT_NE(box, nullptr);
  ASSERT_NE(m_ok, nullptr);
  EXPECT_FALSE(OkEnabled()) << "no page yet";
  Retype(kPagesEdit, u"0, 3-5");
  EXPECT_TRUE(OkEnabled());
  EXPECT_EQ(Pages(), u"") << "nothing written while typing";
  ASSERT_TRUE(host::focus(m_screen->Item(kCancel)));
  EXPECT_EQ(Pages(), u"0, 3-5") << "page 0 is before the first page, within the list's bounds";
  EXPECT_TRUE(host::messageBoxes().empty());
  Retype(kPagesEdit, u"");
  EXPECT_FALSE(OkEnabled());
  m_ok->RefreshShowState();
  EXPECT_FALSE(OkEnabled()) << "the button's own refresh agrees";
}

TEST_F(AddInsertsPagesTest, ChoosingBeforeEmptiesTheListAndNeedsNone) {
  CEditBox_Pages* box = MakeControls();
  ASSERT_NE(box, nullptr);
  ASSERT_NE(m_position, nullptr);
  Retype(kPagesEdit, u"3, 8");
  ASSERT_TRUE(host::focus(m_screen->Item(kPosition)));
  ASSERT_EQ(Pages(), u"3, 8");
  ASSERT_TRUE(host::choose(m_screen->Item(kPosition), PositionIndex(u"Before the First Page")));
  host::pump();
  m_screen->Refresh();
  host::pump();
  EXPECT_EQ(Current("InsertOptions"), "Before");
  EXPECT_EQ(m_screen->ItemText(kPagesEdit), u"");
  EXPECT_EQ(box->GetDspInfo()->GetText(), u"");
  EXPECT_EQ(Pages(), u"");
  EXPECT_TRUE(OkEnabled()) << "an insert before the first page takes no list";
  EXPECT_TRUE(m_screen->AreControlsValid());
  // Back to "After": the empty list keeps OK disabled again.
  ASSERT_TRUE(host::choose(m_screen->Item(kPosition), PositionIndex(u"After Pages")));
  host::pump();
  m_screen->Refresh();
  host::pump();
  EXPECT_EQ(Current("InsertOptions"), "After");
  EXPECT_FALSE(OkEnabled());
}

TEST_F(AddInsertsPagesTest, RefusedListRestoresTheStoredTextAndKeepsTheFocus) {
  ASSERT_EQ(m_data.SetOptionWide("InsertPages", u"2"), S_OK);
  ASSERT_NE(MakeControls(), nullptr);
  ASSERT_EQ(m_screen->ItemText(kPagesEdit), u"2");
  host::clearMessageBoxes();
  Retype(kPagesEdit, u"10000");  // above the highest page, 9999
  ASSERT_TRUE(host::focus(m_screen->Item(kCancel)));
  const auto boxes = host::messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, u"Page List");
  EXPECT_EQ(Pages(), u"2");
  EXPECT_EQ(m_screen->ItemText(kPagesEdit), u"2");
  EXPECT_EQ(GetFocus(), m_screen->Item(kPagesEdit));
}

TEST_F(AddInsertsPagesTest, PositionAndListAreDisabledWhileSeveralInsertsAreEdited) {
  CSP_ListViewDisplayInfo* model = GetSPDisplayInfo(GetSPDisplayInfoMap(), 0);
  for (int page = 1; page <= 2; ++page)
    model->Elements().push_back(std::make_unique<CSP_InsertElement>(
        "After", "A4", "White", "Plain", "Off", "", 1, page, 0, 0, kSPSelected));
  model->SetOpenDialog(4);
  ASSERT_NE(MakeControls(), nullptr);
  EXPECT_FALSE(IsWindowEnabled(m_screen->Item(kPosition)));
  EXPECT_FALSE(IsWindowEnabled(m_screen->Item(kPagesEdit)));
  // One insert edited alone: both are enabled again.
  model->Elements().back()->SetState(kSPNotSelected);
  m_screen->Refresh();
  host::pump();
  EXPECT_TRUE(IsWindowEnabled(m_screen->Item(kPosition)));
  EXPECT_TRUE(IsWindowEnabled(m_screen->Item(kPagesEdit)));
}

TEST_F(AddInsertsPagesTest, AddInsertsGoldenAt96Dpi) {
  host::setScreenDpi(96);
  MakeSheet(kSheetKindDocument, true, kAddInserts);
  ASSERT_NE(MakeControls(), nullptr);
  Retype(kPagesEdit, u"0, 3-5, 9");
  ASSERT_TRUE(host::focus(m_screen->Item(kCancel)));
  m_screen->Refresh();
  host::pump();
  auto fresh = host::renderWindow(m_screen->Dialog());
  ASSERT_TRUE(fresh);
  const std::string why = qvtest::matchReviewedPicture(
      *fresh, "ui_spinserts_bench_96dpi", host::fixturesDir() / "pictures", QV_PICTURE_OUTPUT_DIR);
  EXPECT_TRUE(why.empty()) << why;
}

}  // namespace
}  // namespace addinserts_pages_test
