// tests/pf/ui/specialpages/editbox_pages_test.cpp - the page-list box and its OK button
// Scripted typing on the page-list part of Add Exceptions (dialog 1625: the page list, OK and
// Cancel): OK follows the text, a valid list reaches the feature as typed at the loss of
// focus, each refusal shows its message, restores the feature's text and keeps the focus,
// OK's validity pass keeps a refused list from closing, the multi-edit rule and a golden
// picture at 96 dpi. After a reviewed change of the looks the golden is written again with
//   QV_WRITE_GOLDENS=tests/fixtures/pictures build/default/tests/pf/ui/ui_tests
//   --gtest_filter='*PagesBenchGolden*'
#include "qvui/specialpages/editbox_pages.h"
#include "qvui/specialpages/pagelist.h"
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

namespace editbox_pages_test {
namespace {

using namespace Qvpf;

constexpr int kPagesBench = 1625;
constexpr int kPagesEdit = 1627;
constexpr int kCancel = 2;

class PagesBoxTest : public pftest::ControlBenchTest {
 protected:
  void SetUp() override {
    ControlBenchTest::SetUp();
    if (HasFatalFailure()) return;
    MakeSheet(kSheetKindDocument, true, kPagesBench);
    Set("IsOpenAddExceptionsDialog", "True");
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
    EXPECT_EQ(m_data.GetOptionWide("ExceptionPages", value), S_OK);
    return value;
  }
  /// The page box and the OK button as the dialog makes them, ready.
  CEditBox_Pages* MakeBox() {
    auto* box = Add<CEditBox_Pages>("EDT_D037_ExceptionPages");
    m_ok = Add<CButton_AddSPPages>("BTN_D037_OK", "DLG_D037_AddExceptions");
    m_screen->InitDone();
    host::pump();
    return box;
  }
  bool OkEnabled() { return IsWindowEnabled(m_screen->Item(IDOK)) != FALSE; }

  CButton_AddSPPages* m_ok = nullptr;
};

TEST_F(PagesBoxTest, TypingEnablesOkAndAValidListReachesTheFeatureAsTyped) {
  CEditBox_Pages* box = MakeBox();
  ASSERT_NE(box, nullptr);
  ASSERT_NE(m_ok, nullptr);
  EXPECT_FALSE(OkEnabled()) << "an empty list keeps Add Exceptions' OK disabled";
  Retype(kPagesEdit, u"2, 5 - 7, 9-");
  EXPECT_TRUE(OkEnabled());
  EXPECT_EQ(box->GetDspInfo()->GetText(), u"2, 5 - 7, 9-");
  EXPECT_EQ(Pages(), u"") << "nothing written while typing";
  EXPECT_EQ(SendMessageW(m_screen->Item(kPagesEdit), EM_CANUNDO, 0, 0), FALSE);
  ASSERT_TRUE(host::focus(m_screen->Item(kCancel)));
  EXPECT_EQ(Pages(), u"2, 5 - 7, 9-");
  EXPECT_TRUE(host::messageBoxes().empty());
  EXPECT_TRUE(m_screen->AreControlsValid());
  // Emptied again: OK goes off, and the button's own refresh agrees.
  Retype(kPagesEdit, u"");
  EXPECT_FALSE(OkEnabled());
  m_ok->RefreshShowState();
  EXPECT_FALSE(OkEnabled());
}

TEST_F(PagesBoxTest, RefusedListShowsItsMessageRestoresTheFeatureTextAndKeepsTheFocus) {
  ASSERT_EQ(m_data.SetOptionWide("ExceptionPages", u"4"), S_OK);
  ASSERT_NE(MakeBox(), nullptr);
  ASSERT_EQ(m_screen->ItemText(kPagesEdit), u"4");
  struct Refused {
    const char16_t* typed;
    const char16_t* textPart;
  };
  const Refused cases[] = {
      {u"a", u"takes page numbers"},            // text rules
      {u"0", u"takes page numbers"},            // below the lowest page, 1
      {u"99999999999", u"takes page numbers"},  // saturates above 9999, never wraps
      {u"9-3", u"ends before it starts"},      {u"-3 7-", u"only one end open"},
      {u"--", u"only one end open"},
  };
  for (const Refused& r : cases) {
    host::clearMessageBoxes();
    Retype(kPagesEdit, r.typed);
    ASSERT_TRUE(host::focus(m_screen->Item(kCancel)));
    const auto boxes = host::messageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << std::string(r.typed, r.typed + 1);
    EXPECT_EQ(boxes[0].caption, u"Page List");
    EXPECT_NE(boxes[0].text.find(r.textPart), std::u16string::npos);
    EXPECT_EQ(boxes[0].owner, m_screen->Dialog());
    EXPECT_NE(boxes[0].style & MB_ICONEXCLAMATION, 0u);
    EXPECT_EQ(Pages(), u"4");
    EXPECT_EQ(m_screen->ItemText(kPagesEdit), u"4");
    EXPECT_EQ(GetFocus(), m_screen->Item(kPagesEdit));
  }
}

TEST_F(PagesBoxTest, OkKeepsTheDialogOpenOverARefusedList) {
  CEditBox_Pages* box = MakeBox();
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(m_data.SetOptionWide("ExceptionPages", u"3"), S_OK);
  // As the dialog's OK runs before the edit hears of the loss of focus.
  box->GetDspInfo()->SetText(u"8-6");
  EXPECT_FALSE(m_screen->AreControlsValid());
  EXPECT_EQ(host::messageBoxes().size(), 1u);
  EXPECT_EQ(m_screen->ItemText(kPagesEdit), u"3");
  box->GetDspInfo()->SetText(u"6-8");
  EXPECT_TRUE(m_screen->AreControlsValid());
  EXPECT_EQ(Pages(), u"6-8");
}

TEST_F(PagesBoxTest, ListIsDimmedAndUncheckedInMultiEdit) {
  CSP_ListViewDisplayInfo* model = GetSPDisplayInfo(GetSPDisplayInfoMap(), 0);
  for (int i = 0; i < 2; ++i)
    model->Elements().push_back(std::make_unique<CSP_ExceptionElement>(
        "A4", "White", "Plain", "", 0, 0, kSPSelected, "None", i + 1, i + 1));
  model->SetOpenDialog(4);
  CEditBox_Pages* box = MakeBox();
  ASSERT_NE(box, nullptr);
  m_screen->Refresh();
  host::pump();
  EXPECT_FALSE(IsWindowEnabled(m_screen->Item(kPagesEdit)));
  box->GetDspInfo()->SetText(u"9-3");
  EXPECT_TRUE(box->IsValid());
  EXPECT_TRUE(host::messageBoxes().empty());
}

TEST_F(PagesBoxTest, OkButtonStateFollowsTheListTheScreenAndAvailability) {
  ASSERT_NE(MakeBox(), nullptr);
  Retype(kPagesEdit, u"5");
  m_ok->RefreshShowState();
  EXPECT_TRUE(OkEnabled());
  Set("IsOpenAddExceptionsDialog", "False");
  Retype(kPagesEdit, u"");
  m_ok->RefreshShowState();
  EXPECT_TRUE(OkEnabled()) << "no list is needed outside Add Exceptions";
  // A screen that may not change settings keeps it disabled, whatever the list.
  MakeSheet(kSheetKindDocument, false, kPagesBench);
  Set("IsOpenAddExceptionsDialog", "True");
  ASSERT_NE(MakeBox(), nullptr);
  EXPECT_FALSE(IsWindowEnabled(m_screen->Item(kPagesEdit)));
  SetDlgItemTextW(m_screen->Dialog(), kPagesEdit, u"5");
  m_ok->RefreshShowState();
  EXPECT_FALSE(OkEnabled());
}

TEST_F(PagesBoxTest, RefreshWithBeforeEmptiesTheEditAndInsertPages) {
  ASSERT_EQ(m_data.SetOptionWide("InsertPages", u"3, 8"), S_OK);
  ASSERT_EQ(m_data.SetOptionWide("ExceptionPages", u"2"), S_OK);
  CEditBox_Pages* box = MakeBox();
  ASSERT_NE(box, nullptr);
  Set("IsOpenAddInsertsDialog", "True");
  Set("InsertOptions", "After");
  box->RefreshShowState();
  EXPECT_EQ(m_screen->ItemText(kPagesEdit), u"2");
  Set("InsertOptions", "Before");
  box->RefreshShowState();
  EXPECT_EQ(m_screen->ItemText(kPagesEdit), u"");
  EXPECT_EQ(box->GetDspInfo()->GetText(), u"");
  std::u16string inserts;
  ASSERT_EQ(m_data.GetOptionWide("InsertPages", inserts), S_OK);
  EXPECT_EQ(inserts, u"");
}

// A box whose length check takes at most three characters: a refused keystroke is undone
// alone, since every accepted one empties the undo buffer.
class ShortPagesBox : public CEditBox_Pages {
 public:
  using CEditBox_Pages::CEditBox_Pages;
  bool IsValueInRange(const std::u16string& text) override { return text.size() <= 3; }
};

TEST_F(PagesBoxTest, KeystrokeOutsideTheLengthLimitsIsUndoneAlone) {
  auto* box = Add<ShortPagesBox>("EDT_D037_ExceptionPages");
  ASSERT_NE(box, nullptr);
  m_screen->InitDone();
  Retype(kPagesEdit, u"1234");
  EXPECT_EQ(m_screen->ItemText(kPagesEdit), u"123");
  EXPECT_EQ(box->GetDspInfo()->GetText(), u"123");
  EXPECT_EQ(SendMessageW(m_screen->Item(kPagesEdit), EM_CANUNDO, 0, 0), FALSE);
}

TEST_F(PagesBoxTest, PagesBenchGoldenAt96Dpi) {
  host::setScreenDpi(96);
  MakeSheet(kSheetKindDocument, true, kPagesBench);
  ASSERT_NE(MakeBox(), nullptr);
  Retype(kPagesEdit, u"1, 3-5, 9-");
  ASSERT_TRUE(host::focus(m_screen->Item(kCancel)));
  m_screen->Refresh();
  host::pump();
  auto fresh = host::renderWindow(m_screen->Dialog());
  ASSERT_TRUE(fresh);
  const std::string why = qvtest::matchReviewedPicture(
      *fresh, "ui_sppages_bench_96dpi", host::fixturesDir() / "pictures", QV_PICTURE_OUTPUT_DIR);
  EXPECT_TRUE(why.empty()) << why;
}

}  // namespace
}  // namespace editbox_pages_test
